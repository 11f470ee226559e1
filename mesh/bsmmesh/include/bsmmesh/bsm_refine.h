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
#include <vector>

#include "bsmmesh/bsm_refine_data.h"
#include "bsmmesh/bsm_triangle.h"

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
