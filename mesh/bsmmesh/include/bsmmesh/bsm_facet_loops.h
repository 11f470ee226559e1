#pragma once
// Boundary loops of a facet (and of a set of facets): the loop graph of the
// boundary segments, its check, the walk of one loop and the vector area of
// loops. Loop collection works in the x-y plane: the facet must lie in (or be
// projected onto) a plane parallel to x-y.
//
// A loop is the list of its points in walking order; the first point is not
// repeated at the end. Loops are made by CollectLoops and belong to the loop
// list they are appended to.
//
// The loop graph holds one node per boundary point with its incoming and
// outgoing boundary segments, in the order of the points' ids (then their
// addresses). Nodes come from a pool of spare nodes of the calling thread;
// FreeLoopCollectionStack frees the spare nodes.
#include <map>
#include <memory>
#include <vector>

class bsm_lineseg;
class bsm_point;

using bsm_loop = std::vector<bsm_point*>;
using bsm_loop_list = std::vector<std::unique_ptr<bsm_loop>>;

struct bsm_boundary_node {
    bsm_point* point = nullptr;
    std::vector<bsm_lineseg*> incoming;
    std::vector<bsm_lineseg*> outgoing;
};

struct bsm_point_id_less {
    bool operator()(const bsm_point* a, const bsm_point* b) const;
};
using bsm_edge_hash = std::map<bsm_point*, bsm_boundary_node*, bsm_point_id_less>;

// The pool of spare nodes.
bsm_boundary_node* GetNode();
void ReleaseNode(bsm_boundary_node* node);
void FreeLoopCollectionStack();
// Spare nodes of the calling thread's pool (for diagnostics).
int SpareLoopNodeCount();

// The node of a point; made from the pool and entered when missing and
// `create` is set, else null.
bsm_boundary_node* FindOrCreateNode(bsm_point* p, bsm_edge_hash& hash, bool create);
// Enters a directed boundary segment: outgoing at `start`, incoming at `end`.
void AddBoundaryEdge(bsm_edge_hash& hash, bsm_lineseg* seg, bsm_point* start, bsm_point* end);
// At least three nodes, and as many incoming as outgoing segments at every
// node; each problem is logged (level 1).
bool VerifyEdgeHash(const bsm_edge_hash& hash);
// Walks one loop of the remaining segments from a node of extreme x or y with
// a single outgoing segment. `loop` receives the new loop (null when no start
// node is found). False when there is no start node or the walk does not come
// back within stepLimit steps.
bool CollectLoops(bsm_edge_hash& hash, std::unique_ptr<bsm_loop>& loop, bool verbose, int stepLimit, bool quiet);
// Takes the segments of a walked loop out of the graph.
void RemoveLoopFromHash(bsm_edge_hash& hash, const bsm_loop& loop);
void RemoveEdgeFromHash(bsm_point* p, bsm_point* q, bsm_edge_hash& hash);
// Returns every node to the pool and empties the graph.
void ReleaseEdgeHash(bsm_edge_hash& hash);
// The outgoing segment of the node of q to take after coming from p at a
// node with several: the one with the largest counter-clockwise turn from the
// direction back to p. Null (logged) when there is none.
bsm_lineseg* GetOutermostSegment(bsm_edge_hash& hash, bsm_point* p, bsm_point* q);
// Length of the summed vector area of the loops (only the first with firstOnly).
double LoopVectorArea(const bsm_loop_list& loops, bool verbose, bool firstOnly);
