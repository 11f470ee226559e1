/*
 * Decides whether two faces share area, going from cheap tests to the costly one: null and
 * identical faces, bounding boxes, planes, and last a boolean common whose area is measured. The
 * tests before the boolean settle only clear cases; pairs they leave open go on to it.
 */
#include "FaceOverlap.h"

#include <algorithm>
#include <cmath>

#include <BRepAdaptor_Surface.hxx>
#include <BRepAlgoAPI_Common.hxx>
#include <BRepBndLib.hxx>
#include <BRepGProp.hxx>
#include <Bnd_Box.hxx>
#include <GProp_GProps.hxx>
#include <gp_Pln.hxx>
#include <gp_Vec.hxx>

namespace brixel {

namespace {
// Planes that are not parallel, or parallel but apart, cannot overlap.
bool PlanesCanOverlap(const TopoDS_Face& a, const TopoDS_Face& b, double tolerance)
{
    BRepAdaptor_Surface sa(a), sb(b);
    if (sa.GetType() != GeomAbs_Plane || sb.GetType() != GeomAbs_Plane)
        return true; // only the common part can tell
    const gp_Pln pa = sa.Plane(), pb = sb.Plane();
    const gp_Dir na = pa.Axis().Direction(), nb = pb.Axis().Direction();
    // Parallel when the normals' cross product vanishes (as a vector).
    if (gp_Vec(na).Crossed(gp_Vec(nb)).Magnitude() > 1e-9)
        return false;
    return pa.Distance(pb.Location()) <= tolerance;
}
} // namespace

bool FacesOverlap(const TopoDS_Face& a, const TopoDS_Face& b, double tolerance)
{
    if (a.IsNull() || b.IsNull())
        return false;
    if (a.IsSame(b))
        return true;
    // A negative tolerance counts as zero.
    const double fuzzy = std::max(tolerance, 0.0);
    Bnd_Box boxA, boxB;
    BRepBndLib::Add(a, boxA);
    BRepBndLib::Add(b, boxB);
    boxA.Enlarge(fuzzy);
    boxB.Enlarge(fuzzy);
    if (boxA.IsOut(boxB) || !PlanesCanOverlap(a, b, fuzzy))
        return false;
    // Created without arguments, so that the fuzzy value can be set before Build does the work.
    BRepAlgoAPI_Common common;
    TopTools_ListOfShape arguments, tools;
    arguments.Append(a);
    tools.Append(b);
    common.SetArguments(arguments);
    common.SetTools(tools);
    common.SetRunParallel(false);
    if (fuzzy > 0)
        common.SetFuzzyValue(fuzzy);
    common.Build();
    if (!common.IsDone() || common.Shape().IsNull())
        return false;
    GProp_GProps props;
    BRepGProp::SurfaceProperties(common.Shape(), props);
    // Contact along an edge leaves no area. With tolerance 0.01 the area must exceed 0.0001; at
    // zero tolerance the floor of 1e-20 applies.
    return props.Mass() > std::max(fuzzy * fuzzy, 1e-20);
}

} // namespace brixel
