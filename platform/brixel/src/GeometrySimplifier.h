#pragma once
// Geometry simplification: replaces spline curves and surfaces by the
// straight lines, circular arcs, planes, cylinders, cones, spheres and tori
// they are within a tolerance of. Closed edges and faces with a seam are left
// as they are; so is a surface whose radius would exceed the largest radius
// allowed (when one is given).
#include <TopoDS_Shape.hxx>

#include "AttributeCarrier.h"

namespace brixel {

struct SimplifiedShape {
    TopoDS_Shape result;
    ImageFunction images;
    int curves = 0;   // edges given a simpler curve
    int surfaces = 0; // faces given a simpler surface
};

// `maxRadius` <= 0: no limit. The result is a new shape; the input stays.
SimplifiedShape SimplifyGeometry(const TopoDS_Shape& shape, double tolerance, double maxRadius, bool curves,
                                 bool surfaces);

// The same shape with every curve and surface turned into a spline.
SimplifiedShape ConvertToSplines(const TopoDS_Shape& shape);

} // namespace brixel
