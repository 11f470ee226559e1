#pragma once
// The level-2 checks of mesh verification (bsm_mesh::VerifyMesh runs them):
// points inside or on other elements, crossing segments, and neighbours of
// unpreserved edges that are not coplanar. Each adds the errors it finds to
// the count and calls the mesh's verification callback with what it found:
// kind 0 (element, point), kind 1 (outer segment, inner segment, crossing
// point), kind 2 (the edge). With GenerateErrorMacro set, point and crossing
// errors are also written to "bsm_level2_errors.mac" as polylines.
#include "bsmmesh/bsm_mesh.h"

namespace bsm_verify {

bool CheckPointsInElements(bsm_mesh& mesh, int& errors, bsm_verify_fn callback);
bool CheckEdgesOnPoints(bsm_mesh& mesh, int& errors, bsm_verify_fn callback);
bool CheckUnpreservedEdges(bsm_mesh& mesh, int& errors, bsm_verify_fn callback);
// One pair of segments: an error when they cross properly away from their ends.
void CheckOuterInnerCrossing(bsm_mesh& mesh, bsm_lineseg* outer, bsm_lineseg* inner, int& errors,
                             bsm_verify_fn callback);
// The point against one element (nothing when the point is a node of it).
void FindTrianglesContainingPoint(bsm_mesh& mesh, bsm_point* p, bsm_element* e, int& errors,
                                  bsm_verify_fn callback);

} // namespace bsm_verify
