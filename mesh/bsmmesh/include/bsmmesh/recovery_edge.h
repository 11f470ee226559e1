#pragma once
// recovery_edge: one piece of an input polygon edge while the initial mesh
// builder recovers it as a chain of mesh edges. A root is the whole input edge;
// a split node has two children (From-split point, split point-To). The leaves
// of a tree are the mesh edges that now carry the input edge. Children are held
// by their parent; roots by their polygon and by the builder's pending list.
#include <vector>

#include "bsmmesh/bsm_lineseg.h"

class recovery_edge : public bsm_lineseg {
public:
    recovery_edge(bsm_point* from, bsm_point* to, int32_t edgeId);
    ~recovery_edge() override;

    bool IsLeaf() const { return !left && !right; }
    recovery_edge* Root();
    // The leaves of the tree in order (left subtree first).
    void CollectLeaves(std::vector<recovery_edge*>& leaves);
    // Makes the two children and records the split point.
    void Split(bsm_point* point, int32_t leftId, int32_t rightId);

    int state = 0;
    recovery_edge* parent = nullptr;
    bsm::refptr<recovery_edge> left;
    bsm::refptr<recovery_edge> right;
    bsm_point* split_point = nullptr;
    bsm_lineseg* mapped_segment = nullptr;
    // The mesh's change count when mapped_segment was found joining this
    // edge's ends: while the count stays, the segment stands.
    int32_t mapped_change = -1;
    int attempts = 0;
    int reserved = 0;
};
