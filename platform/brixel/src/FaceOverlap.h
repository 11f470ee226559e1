#pragma once
// Whether two faces overlap: they lie on one surface (within a tolerance) and
// share a region of positive area there.
#include <TopoDS_Face.hxx>

namespace brixel {

// True when the common part of the two faces, found with the tolerance as
// fuzzy value, has an area above tolerance squared. Faces that only touch
// along an edge or at a point, faces on different surfaces (crossing ones
// included) and faces whose boxes are farther apart than the tolerance do
// not overlap. Lengths in model units.
bool FacesOverlap(const TopoDS_Face& a, const TopoDS_Face& b, double tolerance);

} // namespace brixel
