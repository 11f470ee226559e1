#pragma once
// Finds the small features of a solid that defeaturing and healing remove:
// holes, blends and chamfers up to a size, small and sliver faces, and small
// edges. Each feature is a group of faces (of the shape it was found on)
// that, removed together, leave the body without the feature.
//
// What counts as which feature:
// - hole: cylindrical or conical faces that curve around empty space (their
//   outward normal points to their axis) with a radius up to the size, meet
//   their neighbours at an angle (not tangentially), grouped when they share
//   an axis and touch; the bottom of a blind hole (a face bounded only by the
//   hole's faces) joins the group;
// - blend: a cylindrical, toroidal or spherical face of radius up to the
//   size (the minor radius of a torus) that meets at least two neighbours
//   tangentially;
// - chamfer: a planar face of four edges whose two longer, opposite edges are
//   parallel straight lines no further apart than the size, cutting a convex
//   corner (its normal leans towards both neighbours along those edges);
// - small face: a face of an area up to the size;
// - sliver face: a face whose width (that of the rectangle of the same area
//   and perimeter) is up to the size while it is at least four times longer.
#include <vector>

#include <TopTools_ListOfShape.hxx>
#include <TopoDS_Shape.hxx>

#include "AttributeCarrier.h"

namespace brixel {

using FeatureGroup = TopTools_ListOfShape;

std::vector<FeatureGroup> FindHoles(const TopoDS_Shape& shape, double maxRadius);
std::vector<FeatureGroup> FindBlends(const TopoDS_Shape& shape, double maxRadius);
std::vector<FeatureGroup> FindChamfers(const TopoDS_Shape& shape, double maxWidth);
std::vector<FeatureGroup> FindSmallFaces(const TopoDS_Shape& shape, double maxArea);
std::vector<FeatureGroup> FindSliverFaces(const TopoDS_Shape& shape, double maxWidth);

// Removes the groups' faces from the solid and closes the gaps by extending
// the neighbours: all groups at once, or, when that fails, group by group
// (a group that cannot be removed stays). `removed` tells how many groups
// went; `images` maps the input's entities to the result's.
struct FeatureRemoval {
    TopoDS_Shape result;
    ImageFunction images;
    int removed = 0;
};
FeatureRemoval RemoveFeatureGroups(const TopoDS_Shape& shape, const std::vector<FeatureGroup>& groups);

} // namespace brixel
