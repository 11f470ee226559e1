// Boundary loops of a facet: the loop graph, its walk and the loop area.
#include "bsmmesh/bsm_facet_loops.h"

#include <algorithm>
#include <cmath>

#include "bsmmesh/bsm_facet.h"
#include "bsmmesh/bsm_mesh.h"
#include "bsmmesh/bsm_tolerance.h"
#include "halvane/Diagnostics.h"
#include "bsm_shared_helpers.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

// The pool of the calling thread: loop collection in one thread never sees
// the nodes of another.
struct NodePool {
    // Idle nodes owned by the pool. Nodes in use belong to an edge hash and come back through
    // ReleaseNode.
    std::vector<bsm_boundary_node*> spare;
    ~NodePool()
    {
        for (bsm_boundary_node* n : spare)
            delete n;
    }
};
NodePool& Pool()
{
    thread_local NodePool pool;
    return pool;
}

} // namespace

// Ordering by id does not depend on where points lie in memory, so it repeats from run to run. The
// address decides only between different points with the same id.
bool bsm_point_id_less::operator()(const bsm_point* a, const bsm_point* b) const
{
    if (a->id != b->id)
        return a->id < b->id;
    return a < b;
}

// A reused node comes empty because ReleaseNode cleared it on the way in. The caller owns the node
// until it is released.
bsm_boundary_node* GetNode()
{
    NodePool& pool = Pool();
    if (pool.spare.empty())
        return new bsm_boundary_node;
    bsm_boundary_node* n = pool.spare.back();
    pool.spare.pop_back();
    return n;
}

// The node goes to the pool of the calling thread and may be handed out again at once, so no hash
// may go on using it. Null is ignored.
void ReleaseNode(bsm_boundary_node* node)
{
    if (!node)
        return;
    node->point = nullptr;
    node->incoming.clear();
    node->outgoing.clear();
    Pool().spare.push_back(node);
}

// Frees the idle nodes of the calling thread only; nodes still held by a hash and other threads'
// pools are untouched.
void FreeLoopCollectionStack()
{
    NodePool& pool = Pool();
    for (bsm_boundary_node* n : pool.spare)
        delete n;
    pool.spare.clear();
}

int SpareLoopNodeCount() { return static_cast<int>(Pool().spare.size()); }

// Keeps one node for each point. Without `create` it is a plain lookup that gives null for an
// unknown point, so walks and removals never add nodes.
bsm_boundary_node* FindOrCreateNode(bsm_point* p, bsm_edge_hash& hash, bool create)
{
    auto it = hash.find(p);
    if (it != hash.end())
        return it->second;
    if (!create)
        return nullptr;
    bsm_boundary_node* n = GetNode();
    n->point = p;
    hash.emplace(p, n);
    return n;
}

// The direction is that of the loop and may run against the segment's own From and To. The segment
// is entered twice, as leaving `start` and as arriving at `end`, and RemoveEdgeFromHash has to
// undo both.
void AddBoundaryEdge(bsm_edge_hash& hash, bsm_lineseg* seg, bsm_point* start, bsm_point* end)
{
    FindOrCreateNode(start, hash, true)->outgoing.push_back(seg);
    FindOrCreateNode(end, hash, true)->incoming.push_back(seg);
}

bool VerifyEdgeHash(const bsm_edge_hash& hash)
{
    bool ok = true;
    // The size counts points, and a closed loop with an area needs at least three.
    if (hash.size() < 3) {
        TavDebug(L"", 1, L"  Error in hash. too few edges to form loops %d\n", static_cast<int>(hash.size()));
        ok = false;
    }
    for (const auto& [p, node] : hash) {
        // Equal counts mean that a walk arriving at a point can also leave it. An open chain A, B,
        // C fails: A has one segment out and none in, and C the reverse.
        if (node->incoming.size() != node->outgoing.size()) {
            TavDebug(L"", 1, L"  Error in hash. number of incoming and out going edges dont match\n");
            ok = false;
        }
    }
    return ok;
}

// The hash holds plain pointers, so the nodes must go back to the pool before the entries are
// cleared.
void ReleaseEdgeHash(bsm_edge_hash& hash)
{
    for (auto& [p, node] : hash)
        ReleaseNode(node);
    hash.clear();
}

// Chooses the way out of q, when arriving from p, that lies furthest counterclockwise from the
// direction back to p, looking at x and y only. With q at the origin and p at (-1, 0) the
// reference is 180 degrees; an exit to (0, 1) turns by 270 and one to (0, -1) by 90, so the first
// is taken.
bsm_lineseg* GetOutermostSegment(bsm_edge_hash& hash, bsm_point* p, bsm_point* q)
{
    bsm_boundary_node* node = FindOrCreateNode(q, hash, false);
    if (!node)
        return nullptr;
    auto angleTo = [q](const bsm_point* k) {
        double a = std::atan2(k->y() - q->y(), k->x() - q->x());
        return a < 0.0 ? a + 2.0 * kPi : a;
    };
    // The point p itself is measured first at angle 0, which can never exceed the starting best,
    // so it serves only as the reference.
    std::vector<bsm_point*> candidates{p};
    for (bsm_lineseg* s : node->outgoing)
        candidates.push_back(s->OtherEnd(q));
    double ref = angleTo(p);
    TavDebug(L"", 3, L"ref_angle = %lg\n", ref * 180.0 / kPi);
    double best = 0.0;
    bsm_point* kept = nullptr;
    for (size_t k = 0; k < candidates.size(); ++k) {
        if (!candidates[k])
            continue;
        double a = angleTo(candidates[k]);
        TavDebug(L"", 3, L"%d angle = %lg\n", static_cast<int>(k), a * 180.0 / kPi);
        // Both angles lie between 0 and a full turn, so adding one turn and taking at most one off
        // brings the difference back into that range.
        double e = a - ref + 2.0 * kPi;
        if (e >= 2.0 * kPi)
            e -= 2.0 * kPi;
        // The strict comparison keeps the earlier of equal angles and rules out an exit leading
        // straight back to p.
        if (e > best) {
            best = e;
            kept = candidates[k];
        }
        TavDebug(L"", 3, L"%d changed angle = %lg\n", static_cast<int>(k), e * 180.0 / kPi);
    }
    TavDebug(L"", 3, L"max_angle %lg\n", best * 180.0 / kPi);
    if (!kept) {
        TavDebug(nullptr, 0, L"How come corr_pt is NULL ? (GetOutermostSegment)\n");
        return nullptr;
    }
    // The choice was made among points, so the segment that joins q to the chosen one is looked up
    // again.
    for (bsm_lineseg* s : node->outgoing)
        if (s->JoinsPoints(q, kept))
            return s;
    TavDebug(nullptr, 0, L"Cannot come here inside GetOutermostSegment()\n");
    return nullptr;
}

// Walks one loop without changing the hash. On failure `loop` stays as passed in when no start was
// found, and otherwise holds the points reached so far; CollectFacetLoops tells the cases apart by
// that.
bool CollectLoops(bsm_edge_hash& hash, std::unique_ptr<bsm_loop>& loop, bool verbose, int stepLimit, bool quiet)
{
    if (hash.empty())
        return false;
    // Extreme points; ties keep the earlier node.
    bsm_boundary_node* ext[4] = {nullptr, nullptr, nullptr, nullptr}; // min x, max x, min y, max y
    for (auto& [p, node] : hash) {
        if (!ext[0]) {
            for (auto& e : ext)
                e = node;
            continue;
        }
        if (p->x() < ext[0]->point->x())
            ext[0] = node;
        if (p->x() > ext[1]->point->x())
            ext[1] = node;
        if (p->y() < ext[2]->point->y())
            ext[2] = node;
        if (p->y() > ext[3]->point->y())
            ext[3] = node;
    }
    bsm_boundary_node* start = nullptr;
    // An extreme point with a single way out leaves no doubt about the first segment, and puts the
    // walk on a loop that reaches the rim of what is left in the graph.
    for (bsm_boundary_node* e : ext)
        if (e->outgoing.size() == 1) {
            start = e;
            break;
        }
    if (!start) {
        TavDebug(L"", 2, L"CollectLoops : All bounding points have NOutgoingEdges()>1 ???\n");
        return false;
    }
    loop = std::make_unique<bsm_loop>();
    loop->push_back(start->point);
    bsm_lineseg* out = start->outgoing.front();
    if (verbose)
        TavDebug(L"", 2, L"    First node id= %d; Out Edge [%d %d]\n", Id(start->point), Id(out->From), Id(out->To));
    bsm_point* previous = start->point;
    bsm_point* current = out->OtherEnd(start->point);
    // A segment whose two ends are the same point closes at once as a loop of one point.
    if (current == start->point)
        return true;
    for (int step = 1;; ++step) {
        // Segments are not used up during the walk, so it could circle without meeting the start
        // again; the limit ends that. A square with four segments closes at step 3, well below its
        // limit of 4.
        if (step == stepLimit + 1) {
            TavDebug(L"", 2, L"End less loop detected. Loop Collection failed.\n");
            return false;
        }
        loop->push_back(current);
        bsm_boundary_node* node = FindOrCreateNode(current, hash, false);
        if (!node || node->outgoing.empty())
            return false; // the graph is unbalanced: the walk cannot go on
        bsm_lineseg* take = nullptr;
        if (node->outgoing.size() < 2) {
            take = node->outgoing.front();
        } else {
            take = GetOutermostSegment(hash, previous, current);
            if (!quiet)
                TavDebug(L"bsmmesh", 1, L"Self-intersection of loop detected at (%lf,%lf,%lf).\n", current->x(),
                         current->y(), current->z());
            if (!take)
                return false;
        }
        // The start is not added a second time: a loop is closed by implication, and its users
        // wrap from the last point to the first.
        bsm_point* next = take->OtherEnd(current);
        if (next == start->point)
            return true;
        previous = current;
        current = next;
    }
}

// Takes out one segment running from p to q, at both of its ends. A pair with no such segment
// changes nothing, which matters for the last side of a walk that broke off.
void RemoveEdgeFromHash(bsm_point* p, bsm_point* q, bsm_edge_hash& hash)
{
    bsm_boundary_node* np = FindOrCreateNode(p, hash, false);
    bsm_boundary_node* nq = FindOrCreateNode(q, hash, false);
    if (np) {
        auto it = std::find_if(np->outgoing.begin(), np->outgoing.end(),
                               [p, q](const bsm_lineseg* s) { return s->OtherEnd(p) == q; });
        if (it != np->outgoing.end())
            np->outgoing.erase(it);
    }
    if (nq) {
        auto it = std::find_if(nq->incoming.begin(), nq->incoming.end(),
                               [p, q](const bsm_lineseg* s) { return s->OtherEnd(q) == p; });
        if (it != nq->incoming.end())
            nq->incoming.erase(it);
    }
    // Points left without segments leave the hash, and this is how it becomes empty and ends the
    // loop in CollectFacetLoops.
    for (bsm_point* x : {p, q}) {
        auto it = hash.find(x);
        if (it != hash.end() && it->second->incoming.empty() && it->second->outgoing.empty()) {
            ReleaseNode(it->second);
            hash.erase(it);
        }
    }
}

void RemoveLoopFromHash(bsm_edge_hash& hash, const bsm_loop& loop)
{
    // The remainder supplies the closing side: with four points, i = 3 gives the pair 3 and 0.
    for (size_t i = 0; i < loop.size(); ++i)
        RemoveEdgeFromHash(loop[i], loop[(i + 1) % loop.size()], hash);
}

namespace {

// Adds up trapezoids for the projections on the three coordinate planes. The components are summed
// over all loops before the length is taken, so a hole running against its outer loop is
// subtracted. The unit square (0,0), (1,0), (1,1), (0,1) gives A[2] = -1 and area 1; the sign is
// common to all three components and drops out of the length.
double VectorAreaOf(bsm_loop_list::const_iterator first, bsm_loop_list::const_iterator last, bool verbose,
                    bool firstOnly)
{
    double A[3] = {0.0, 0.0, 0.0};
    int number = 0;
    for (auto it = first; it != last; ++it) {
        const auto& loop = *it;
        ++number;
        if (verbose)
            TavDebug(L"BsmMesh", 2, L"  iloop =%d; A=(%.12le %.12le %.12le)\n", number, A[0], A[1], A[2]);
        if (!loop->empty()) {
            // Starting from the last point includes the closing side.
            const bsm_point* prev = loop->back();
            int ipt = 0;
            for (const bsm_point* cur : *loop) {
                ++ipt;
                double d0 = 0.5 * (cur->z() + prev->z()) * (cur->y() - prev->y());
                double d1 = 0.5 * (cur->x() + prev->x()) * (cur->z() - prev->z());
                double d2 = 0.5 * (cur->y() + prev->y()) * (cur->x() - prev->x());
                A[0] += d0;
                A[1] += d1;
                A[2] += d2;
                if (verbose)
                    TavDebug(L"BsmMesh", 2, L"    ipt=%d; dela=[%.12le %.12le %.12le]\n", ipt, d0, d1, d2);
                prev = cur;
            }
        }
        if (firstOnly)
            break;
    }
    double area = std::sqrt(A[0] * A[0] + A[1] * A[1] + A[2] * A[2]);
    if (verbose)
        TavDebug(L"BsmMesh", 2, L"  Area= %.12le  [%.12le %.12le %.12le]\n", area, A[0], A[1], A[2]);
    return area;
}

} // namespace

double LoopVectorArea(const bsm_loop_list& loops, bool verbose, bool firstOnly)
{
    return VectorAreaOf(loops.begin(), loops.end(), verbose, firstOnly);
}

// Gathers the sides that belong to one element of the facet, directs them as their elements run,
// and peels loops off the resulting graph. Loops are appended to the list. A facet without
// elements adds nothing and gives true.
bool bsm_facet::CollectFacetLoops(bsm_loop_list& loops, bool verbose, bool quiet, bool firstOnly)
{
    if (elements.empty()) {
        TavDebug(L"BsmMesh", 2, L"  no elements in this facet %d?\n", id);
        return true;
    }
    if (verbose)
        TavDebug(L"", 2, L"Collecting loops for facet %d\n", id);
    bsm_edge_hash hash;
    double total = 0.0;
    int boundaryEdges = 0;
    for (auto& ref : elements) {
        bsm_element* e = ref.get();
        double a = e->GetArea();
        if (verbose) {
            TavDebug(L"BsmMesh", 2, L"  Elem %d\n", e->id);
            TavDebug(L"BsmMesh", 2, L"    Area =%lf tot= %lf\n", a, total + a);
        }
        total += a;
        for (int i = 0; i < e->NumLineSegs(); ++i) {
            bsm_lineseg* s = e->GetLineSeg(static_cast<unsigned>(i));
            if (!s)
                continue;
            if (verbose)
                TavDebug(L"BsmMesh", 2, L"    Edge [%d %d]  %d\n", Id(s->From), Id(s->To), s->id);
            if (!s->IsPreservedOrFacetBoundary()) {
                if (verbose)
                    TavDebug(L"BsmMesh", 2, L"      Not Preserved\n");
                continue;
            }
            if (CountElementsOfLineSeg(s) != 1) {
                if (verbose)
                    TavDebug(L"BsmMesh", 2, L"      Maybe part of an open polygon\n");
                continue;
            }
            ++boundaryEdges;
            // Taking the element's own direction makes neighbouring boundary sides run head to
            // tail, so segments in and out match at each point.
            if (e->LineSegSense(s) == 0) {
                if (verbose)
                    TavDebug(L"", 2, L"    [%d to %d] Found forward order\n", Id(s->From), Id(s->To));
                AddBoundaryEdge(hash, s, s->From, s->To);
            } else {
                if (verbose)
                    TavDebug(L"", 2, L"    [%d to %d] Found reverse order\n", Id(s->To), Id(s->From));
                AddBoundaryEdge(hash, s, s->To, s->From);
            }
        }
    }
    if (!VerifyEdgeHash(hash)) {
        ReleaseEdgeHash(hash);
        return false;
    }
    bool result = true;
    size_t before = loops.size();
    while (!hash.empty()) {
        std::unique_ptr<bsm_loop> loop;
        // The walk stands before `result`, so one failed loop leaves the answer false while the
        // remaining loops are still collected.
        result = CollectLoops(hash, loop, verbose, boundaryEdges, quiet) && result;
        if (!loop)
            break; // no start node: the remaining segments cannot be walked
        // Removing the loop takes at least its first segment out of the hash, so the outer loop is
        // bound to end.
        RemoveLoopFromHash(hash, *loop);
        loops.push_back(std::move(loop));
        if (firstOnly)
            break;
    }
    if (loops.size() > 1)
        TavDebug(L"", 2, L"Facet %d: Collected %d loops\n", id, static_cast<int>(loops.size()));
    // The area of this facet's loops (the list may hold loops of other facets).
    auto mine = loops.begin() + static_cast<std::ptrdiff_t>(before);
    // On a flat facet the summed element areas and the area inside the loops agree. A relative
    // difference above 1e-6 is only reported and does not change the result.
    double la = VectorAreaOf(mine, loops.end(), verbose, false);
    double diff = total != 0.0 ? 1.0 - la / total : 0.0;
    if (std::fabs(diff) > 1e-6)
        TavDebug(L"", 2, L"  Warning Facet %d: tas= %.12le; la= %.12le; diff= %le diff/tol= %le\n", id, total, la, diff,
                 diff / bsm::zerotol);
    // Leaving early, after the first loop or for want of a start, can leave nodes behind; they go
    // back to the pool here.
    ReleaseEdgeHash(hash);
    return result;
}
