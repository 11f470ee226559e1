#pragma once
// Refinement points of a mesh and the file helpers the mesher's writers share.
//
// A mesh keeps a list of pending refinement points (bsm_refine_data); they are
// added one by one, in batches or for triangles (bsm_mesh::AddRefinePoint...),
// and inserted into the mesh by bsm_mesh::InsertRefinePoints, each located by
// bsm_mesh::LocateForRefinement (the ink-blot search, then the facet, then
// every facet).
#include <cstdio>
#include <list>
#include <map>
#include <vector>

#include "bsmmesh/bsm_refine_data.h"
#include "bsmmesh/bsm_triangle.h"

class bsm_mesh;

// Appends a record unless one lies closer than MinD; false when refused.
bool AddRefineData(std::list<bsm::refptr<bsm_refine_data>>& list, const bsm_pos& position, bsm_facet* facet);
// The first vertex of the triangle within MinD of the position, or null.
bsm_point* FindCoincidentVertex(const bsm_pos& position, const bsm_triangle* t);
void AppendPointCopy(const bsm_pos& position, std::vector<bsm::refptr<bsm_point>>& points);
// The angle threshold of the refinement point: the squared cosine of 75 degrees.
double GetRefineAngleThreshold();

// Opens the file; logs "Fatal error in opening file..." on failure when report is set.
FILE* OpenFileChecked(const char* path, const char* mode, bool report);
// Closes the file; a failure is logged. Answers the close result.
int CloseFileChecked(FILE* file);

// ---- Refinement to an element length ----
// The number of parts of an edge of length `length` for the target: 0 below
// the target, else the ceiling of length / target.
int SegmentCount(double length, double target);
// Breaks the edge into n equal parts through point insertion (each new point
// in the first element of the remaining edge, with swapping). n of 1 or less
// inserts nothing. False when an insertion is refused.
bool BreakEdgeIntoSegments(bsm_mesh* mesh, bsm_lineseg* edge, int n);
// False at once for a locked edge (second preserved flag), else as above.
bool BreakEdgeUnlessLocked(bsm_mesh* mesh, bsm_lineseg* edge, int n);
// The longest unpreserved edge of the facet: from the front of its element
// index when built (the longest edge of each element only), else by a scan of
// its triangles. Null when there is none.
bsm_lineseg* LongestUnpreservedEdgeInFacet(const bsm_facet* facet);
// The part count of the edge for the smallest target the map gives its
// elements' facets; throws when none of them is in the map.
int SegmentCountForFacetTargets(bsm_lineseg* edge, const std::map<bsm_facet*, double>& targets);

namespace bsm_preproc {
// Checks the spread of the preserved edge lengths before edge meshing: false
// when no preserved edge is shorter than 100 or when the longest is more than
// 1000 times the desired boundary edge length.
bool CheckPreservedEdgeLengthRatio(bsm_mesh* mesh, double desiredLength);
} // namespace bsm_preproc
