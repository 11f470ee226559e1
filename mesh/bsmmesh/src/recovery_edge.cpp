/*
 * Keeps the splits of an edge as a binary tree: Split adds two children, Root climbs the parent
 * links, and CollectLeaves gathers the unsplit pieces.
 */
#include "bsmmesh/recovery_edge.h"

#include "halvane/Diagnostics.h"

recovery_edge::recovery_edge(bsm_point* from, bsm_point* to, int32_t edgeId) : bsm_lineseg(from, to) { id = edgeId; }

// Clears the back links so that Root() on a surviving child stops there instead of following a
// dead parent.
recovery_edge::~recovery_edge()
{
    if (left)
        left->parent = nullptr;
    if (right)
        right->parent = nullptr;
}

recovery_edge* recovery_edge::Root()
{
    recovery_edge* e = this;
    while (e->parent)
        e = e->parent;
    return e;
}

void recovery_edge::CollectLeaves(std::vector<recovery_edge*>& leaves)
{
    if (IsLeaf()) {
        leaves.push_back(this);
        return;
    }
    if (!left || !right)
        TavDebug(L"BsmMesh", 2, L"How come 1 child for a recovery_edge ???\n");
    if (left)
        left->CollectLeaves(leaves);
    if (right)
        right->CollectLeaves(leaves);
}

// Both halves keep the direction of the edge, so leaves collected left first run from From to To:
// A-B split at M gives A-M, M-B.
void recovery_edge::Split(bsm_point* point, int32_t leftId, int32_t rightId)
{
    left = new recovery_edge(From, point, leftId);
    right = new recovery_edge(point, To, rightId);
    left->parent = this;
    right->parent = this;
    split_point = point;
}
