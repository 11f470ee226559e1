#pragma once
// Faceting of a body into the geometry core's CBasicBodyMesh.
class CBasicBodyMesh;
class CBasicBodyMeshFactory;
class TopoDS_Shape;

namespace brixel {

class CBrixelBody;

// Fills the (empty) mesh with the body's nodes and triangles; see
// IBody::Facet. Throws what OpenCASCADE throws.
bool FacetBody(const CBrixelBody& body, CBasicBodyMeshFactory& factory, CBasicBodyMesh& mesh,
               double surfaceTolerance, double normalTolerance);

// The linear deflection used for a shape: the surface tolerance when it is
// positive, else a small share of the shape's size.
double FacetingDeflection(const TopoDS_Shape& shape, double surfaceTolerance);
// The angular deflection in radians for a normal tolerance in degrees (15
// degrees when unset), kept between half a degree and a right angle.
double FacetingAngle(double normalTolerance);

} // namespace brixel
