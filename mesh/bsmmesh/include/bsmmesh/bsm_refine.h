#pragma once
// The machinery of refinement by longest-edge bisection (bsm_mesh's
// RefineForUniformity, RefineForQuality and their kin use it; the mesh
// generator, the stitcher and repair call it too).
//
// A protected edge is one for which bsm_lineseg::IsPreservedOrFacetBoundary
// holds. The angle measures are those the triangle caches: the squared
// cosines of its smallest, middle and largest angle.
#include <memory>
#include <vector>

class bsm_element;
class bsm_facet;
class bsm_lineseg;
class bsm_mesh;
class bsm_triangle;

// The end of the longest-edge path from an edge: while a triangle around the
// edge has an edge longer (by more than the zero tolerance) the path moves
// there. `count` counts the steps; a limit >= 0 ends the path after that many.
bsm_lineseg* FindTerminalLongestEdge(bsm_lineseg* edge, int& count, int limit);
// The middle edge of a triangle when it is protected and the angle opposite it
// lies between 60 and 120 degrees; else null (also for a rectangle).
bsm_lineseg* SelectEdgeToBreak(bsm_element* element);
// What SelectEdgeToBreak gives for the edge's first element, else for its
// second; the edge itself when neither gives an edge.
bsm_lineseg* SelectEdgeToBreakAround(bsm_lineseg* edge);
// 2 to 6 pieces for a protected edge by the largest angle opposite it (up to
// 120 degrees 2, below 135 3, below 150 4, below 165 5, else 6).
int PiecesForProtectedEdge(bsm_lineseg* edge);

// What IsBadTriangle passed over, by reason.
struct bsm_bad_triangle_counts {
    int allProtected = 0;
    int twoProtected = 0;
    int protectedCorner = 0;
    int good = 0;
    int smallAltitude = 0;
};
// True when the triangle's smallest angle is at or below the bound (cos2Bound
// the squared cosine of the bound angle) and refinement may break it: not on
// the skipped facet, its longest and middle edges not both protected, not a
// protected corner sharper than the bound, and an altitude above MinD times
// the ratio.
bool IsBadTriangle(bsm_triangle* t, const bsm_facet* skipFacet, double cos2Bound, double altitudeRatio,
                   bsm_bad_triangle_counts& counts);
// Appends a copy (the three points, never issued) of every bad triangle of the
// mesh, or of one facet. Both return true.
bool CollectBadTriangles(bsm_mesh& mesh, std::vector<std::unique_ptr<bsm_triangle>>& out, double cos2Bound,
                         double altitudeRatio, const bsm_facet* skipFacet);
bool CollectBadTrianglesInFacet(bsm_facet* facet, bsm_mesh& mesh, std::vector<std::unique_ptr<bsm_triangle>>& out,
                                double cos2Bound, double altitudeRatio);
