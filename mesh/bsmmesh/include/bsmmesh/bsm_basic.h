#pragma once
// Basic mesh checks and writers that the mesh generator and the model mesh
// library need: the consistency verification of a mesh (level 1: the links
// between points, segments, elements and facets and the indexes; level 2 adds
// points lying in or on other elements and crossing segments, each reported
// through the mesh's verification callback), the spread of a consistent
// element orientation, and the ASCII STL writer.
#include <cstdio>

class bsm_mesh;

namespace bsm_basic {

// How the level-2 check finds the pairs it tests exactly: from grids of
// cells, near-linear in the mesh, or from a box search around each element
// and segment (quadratic on a soup of long triangles). Both find the same.
enum class NearPairs { Grids, Boxes };

// True when no error is found. Verbosity 0 is quiet (without a verification
// callback it stops at the first error), 1 logs each error. A point that no
// element uses is an error unless allowFreePoints is set.
bool VerifyMesh(bsm_mesh* mesh, bool level2, int verbosity, bool allowFreePoints = false,
                NearPairs search = NearPairs::Grids);

// Spreads the orientation of the elements whose visit flag is set to the
// elements reached across segments used by exactly two elements, reversing
// those that disagree and flagging them; true when every element ends flagged.
bool SetNeighbourOrders(bsm_mesh* mesh);

// ASCII STL of the mesh's elements ("solid", facets, "endsolid"); a rectangle
// is written as two triangles. False for a null file or a failed write.
bool WriteStlFile(bsm_mesh* mesh, FILE* file);

} // namespace bsm_basic
