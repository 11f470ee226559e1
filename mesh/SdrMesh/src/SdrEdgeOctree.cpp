// SdrMesh: the edge octree over the point octree's leaves and its upkeep.
#include <algorithm>
#include <cmath>
#include <utility>

#include "SdrMesh/SdrMesh.h"
#include "bsmmesh/bsm_tolerance.h"
#include "halvane/Diagnostics.h"

bool EdgeOctNodeIntersection(const SdrPointNode* node, const bsm_pos& from, const bsm_pos& to, const bsm_vec& d,
                             double tol)
{
    if (!node)
        return false;
    const double lo[3] = {node->xmin, node->ymin, node->zmin};
    const double hi[3] = {node->xmax, node->ymax, node->zmax};
    // An end within the cell's box widened by the tolerance (the box spans
    // the cell's corners whichever way round they are given).
    auto nearCell = [&](const bsm_pos& p) {
        for (int i = 0; i < 3; ++i)
            if (p[i] < std::min(lo[i], hi[i]) - tol || p[i] > std::max(lo[i], hi[i]) + tol)
                return false;
        return true;
    };
    if (nearCell(from) || nearCell(to))
        return true;
    // x faces test y then z, y faces z then x, z faces x then y.
    for (int face = 0; face < 6; ++face) {
        int axis = face / 2;
        double plane = face % 2 == 0 ? lo[axis] : hi[axis];
        if (std::fabs(d[axis]) < tol)
            continue;
        double g = (plane - from[axis]) / d[axis];
        if (g > 1.001 || g < -0.001)
            continue;
        int u = (axis + 1) % 3, v = (axis + 2) % 3;
        double cu = from[u] + g * d[u];
        double cv = from[v] + g * d[v];
        if (cu >= lo[u] - tol && cu <= hi[u] + tol && cv >= lo[v] - tol && cv <= hi[v] + tol)
            return true;
    }
    return false;
}

namespace {
// Closed box test: a flat query box on a cell face meets the cells on both sides.
bool MeetsBox(const SdrPointNode* n, const double b[6])
{
    return b[3] >= n->xmin && b[0] <= n->xmax && b[4] >= n->ymin && b[1] <= n->ymax && b[5] >= n->zmin &&
           b[2] <= n->zmax;
}
} // namespace

void SdrMesh::CollectLeavesBelow(SdrPointNode* node, const double b[6], std::vector<SdrPointNode*>& leaves,
                                 const SdrLeafSegment* segment) const
{
    if (node->IsLeaf()) {
        leaves.push_back(node);
        return;
    }
    for (int i = 0; i < 8; ++i) {
        SdrPointNode* c = node->GetChild(i);
        if (c && MeetsBox(c, b) && (!segment || segment->MayMeet(c)))
            CollectLeavesBelow(c, b, leaves, segment);
    }
}

void SdrMesh::CollectLeaves(const CBox3D& box, std::vector<SdrPointNode*>& leaves, const SdrLeafSegment* segment) const
{
    leaves.clear();
    if (!point_tree || !box.IsLegal())
        return;
    SdrPointNode* root = point_tree->Root();
    const double b[6] = {box.Min().x(), box.Min().y(), box.Min().z(), box.Max().x(), box.Max().y(), box.Max().z()};
    if (root && MeetsBox(root, b))
        CollectLeavesBelow(root, b, leaves, segment);
}

SdrEdgeOctNodeEntry* SdrMesh::GetOctreeEntry(SdrPointNode* node, bool create, bool log)
{
    if (!node)
        return nullptr;
    SdrEdgeOctNodeEntry probe;
    probe.node = node;
    if (SdrEdgeOctNodeEntry* found = mEdgeOctree.Find(&probe))
        return found;
    if (!create)
        return nullptr;
    auto* entry = new SdrEdgeOctNodeEntry;
    entry->node = node;
    mEdgeOctree.Insert(entry);
    if (mEdgeOctree.Find(&probe) != entry)
        TavDebug(L"SdrIM", 2, L"          ONEError inserted eoid not found in hash??\n");
    int before = mPendingEdges.Count();
    StackEdgesOfNonLeafNodes(node, log);
    if (log)
        TavDebug(L"SdrIM", 2, L"          Added %d edges to be updated\n", mPendingEdges.Count() - before);
    return entry;
}

bool SdrMesh::StackEdgesOfNonLeafNodes(SdrPointNode* node, bool log)
{
    int generation = 0;
    for (SdrPointNode* n = node; n; n = point_tree ? point_tree->Parent(n) : nullptr) {
        if (n->IsLeaf())
            continue;
        ++generation;
        SdrEdgeOctNodeEntry* entry = GetOctreeEntry(n, false, false);
        if (!entry)
            continue;
        entry->edges.ForEach([&](SdrEdge* e) {
            mPendingEdges.Push(e);
            mPendingNodes.Push(n);
            if (log)
                TavDebug(L"SdrIM", 2, L"      Edge %d is on nonleaf on %p; Gen= %d; stacksize= %d\n", e->GetId(),
                         static_cast<void*>(n), generation, mPendingEdges.Count());
        });
        entry->edges.Empty();
    }
    return true;
}

bool SdrMesh::RemoveEdgeFromNodeAndAncestors(SdrPointNode* node, SdrEdge* edge, bool log)
{
    int level = 0;
    for (SdrPointNode* n = node; n; n = point_tree ? point_tree->Parent(n) : nullptr, ++level) {
        SdrEdgeOctNodeEntry* entry = GetOctreeEntry(n, false, false);
        if (!entry || entry->edges.IsEmpty())
            continue;
        if (entry->edges.Remove(edge)) {
            if (log)
                TavDebug(L"SdrIM", 2, L"              Edge %d removed from %dth level ancestor\n", edge->GetId(), level);
        } else if (log) {
            TavDebug(L"SdrIM", 2, L"            Error in remving Edge %d removed from %dth level ancestor %p\n",
                     edge->GetId(), level, static_cast<void*>(n));
        }
    }
    return true;
}

// Edges moved off a node that has split are registered again below that node
// only: the leaves elsewhere along the edge have not changed and hold it
// already, so a split costs the new leaves' share, not the edges' whole walks.
void SdrMesh::RegisterPendingEdges(double pad)
{
    for (int i = 0; i < mPendingEdges.Count(); ++i)
        RegisterEdge(mPendingEdges[i], mPendingNodes[i], pad);
    mPendingEdges.Empty();
    mPendingNodes.Empty();
}

double SdrMesh::EdgeOctreePad() { return 10.0 * bsm::MinD; }

void SdrMesh::RegisterEdge(SdrEdge* edge, SdrPointNode* top, double pad)
{
    edge->ComputeBox();
    edge->mOctreePad = pad;
    const CBox3D box = edge->OctreeBox();
    const bsm_vec d = *edge->To - *edge->From;
    // Only the cells along the segment: a long edge's box holds far more
    // leaves than the segment meets. The margin covers the tolerance and the
    // rounding of either test.
    const double scale = std::fabs(edge->From->x()) + std::fabs(edge->From->y()) + std::fabs(edge->From->z()) +
                         std::fabs(d.x()) + std::fabs(d.y()) + std::fabs(d.z());
    const SdrLeafSegment segment{*edge->From, d, pad * 1.001 + 1e-12 * scale};
    // The leaf list reuses the mesh's buffer (a walk over the edges in a box
    // may hold it: then this list is a fresh one).
    std::vector<SdrPointNode*> leaves = std::move(mLeafBuffer);
    if (top) {
        leaves.clear();
        const double b[6] = {box.Min().x(), box.Min().y(), box.Min().z(),
                             box.Max().x(), box.Max().y(), box.Max().z()};
        if (box.IsLegal() && MeetsBox(top, b) && segment.MayMeet(top))
            CollectLeavesBelow(top, b, leaves, &segment);
    } else {
        CollectLeaves(box, leaves, &segment);
    }
    for (SdrPointNode* leaf : leaves) {
        if (!EdgeOctNodeIntersection(leaf, *edge->From, *edge->To, d, pad))
            continue;
        SdrEdgeOctNodeEntry* entry = GetOctreeEntry(leaf, true, false);
        if (!entry)
            TavDebug(L"SdrIM", 2, L"    ONEError Error in adding Edge %d to on %d\n", edge->GetId(), 0);
        else
            mEdgeRegistrations += entry->edges.PushUnique(edge) ? 1 : 0;
    }
    mLeafBuffer = std::move(leaves);
}

namespace {
// Takes the edge off every node of the tree below the node that meets the
// box: the leaves of the box and their ancestors, each once.
void RemoveEdgeBelow(SdrMesh& mesh, SdrPointNode* node, const double b[6], const SdrEdge* edge)
{
    SdrEdgeOctNodeEntry* entry = mesh.GetOctreeEntry(node, false, false);
    if (entry && !entry->edges.IsEmpty())
        entry->edges.Remove(edge);
    if (node->IsLeaf())
        return;
    for (int i = 0; i < 8; ++i) {
        SdrPointNode* c = node->GetChild(i);
        if (c && MeetsBox(c, b))
            RemoveEdgeBelow(mesh, c, b, edge);
    }
}
} // namespace

void SdrMesh::UnregisterEdge(SdrEdge* edge)
{
    if (!edge->InOctree())
        return;
    const CBox3D box = edge->OctreeBox();
    edge->mOctreePad = -1.0;
    // A waiting octree takes the edge off its nodes when it is read, before
    // the split leaves pass their edges down: each node then loses it as it
    // would have now. Only the address is kept (the edge may be freed and its
    // memory issued again meanwhile, as an edge that waits).
    if (mEdgeOctreeWaits) {
        FallBehind();
        mWaitingRemovals.push_back({edge, box});
        return;
    }
    RemoveFromOctree(edge, box);
}

void SdrMesh::RemoveFromOctree(const SdrEdge* edge, const CBox3D& box)
{
    // Every node of the registered box is looked at, not only those along
    // the segment: the segment may have moved since. Walking down from the
    // root meets each leaf's ancestors once; walking up from every leaf met
    // them once per leaf, which on a long edge through a deep tree cost the
    // square of its leaves.
    if (!point_tree || !box.IsLegal())
        return;
    SdrPointNode* root = point_tree->Root();
    const double b[6] = {box.Min().x(), box.Min().y(), box.Min().z(), box.Max().x(), box.Max().y(), box.Max().z()};
    if (root && MeetsBox(root, b))
        RemoveEdgeBelow(*this, root, b, edge);
}

void SdrMesh::ApplyWaitingRemovals()
{
    for (const WaitingRemoval& r : mWaitingRemovals)
        RemoveFromOctree(r.edge, r.box);
    mWaitingRemovals.clear();
}

bool SdrMesh::AddEdgeToOctree(SdrEdge* edge, bool add, bool nested)
{
    if (!edge || !edge->From || !edge->To)
        return true;
    if (mEdgeOctreeWaits && nested)
        BringEdgeOctreeUpToDate();
    else if (mEdgeOctreeWaits) {
        if (!add) {
            // A waiting edge leaves the list; a registered one leaves the
            // nodes of its box, as it would have (a node split meanwhile
            // still holds it, and its leaves would have).
            if (edge->WaitsForOctree())
                DropWaitingEdge(edge);
            else
                UnregisterEdge(edge);
            return true;
        }
        // Registered already (or waiting, then moved): the registration
        // again is made as it would have been, on the octree as it would be.
        if (edge->InOctree() || edge->WaitsForOctree())
            BringEdgeOctreeUpToDate();
        else {
            FallBehind();
            edge->SetOctreeWaitPlace(mWaitingEdges.size());
            mWaitingEdges.push_back(edge);
            return true;
        }
    }
    if (!nested) {
        mPendingEdges.Empty();
        mPendingNodes.Empty();
    }
    if (add)
        RegisterEdge(edge, nullptr, EdgeOctreePad());
    else
        UnregisterEdge(edge);
    if (!nested)
        RegisterPendingEdges(EdgeOctreePad());
    return true;
}

void SdrMesh::SetEdgeOctreeWaits(bool wait)
{
    if (!wait)
        BringEdgeOctreeUpToDate();
    mEdgeOctreeWaits = wait;
}

void SdrMesh::FallBehind()
{
    const double pad = EdgeOctreePad();
    if (mEdgeOctreeBehind && pad != mWaitingPad)
        CatchUpEdgeOctree();
    mWaitingPad = pad;
    mEdgeOctreeBehind = true;
}

void SdrMesh::DropWaitingEdge(SdrEdge* edge)
{
    const size_t place = edge->OctreeWaitPlace();
    if (place < mWaitingEdges.size() && mWaitingEdges[place] == edge)
        mWaitingEdges[place] = nullptr;
    edge->mOctreePad = -1.0;
}

void SdrMesh::CatchUpEdgeOctree()
{
    mEdgeOctreeBehind = false;
    const double pad = mWaitingPad;
    mPendingEdges.Empty();
    mPendingNodes.Empty();
    // The registered edges that left come off first, from the nodes holding
    // them when they left (a node split since still holds its edges).
    ApplyWaitingRemovals();
    // The leaves that split since the octree was last up to date (every node
    // holding edges was a leaf then) pass their edges down first, as each
    // split would have: they lie in separate branches, so their order among
    // themselves changes no leaf's list.
    if (std::exchange(mSplitsWaiting, false)) {
        for (SdrEdgeOctNodeEntry* entry = mEdgeOctree.First(); entry; entry = mEdgeOctree.Next(entry)) {
            if (entry->node->IsLeaf() || entry->edges.IsEmpty())
                continue;
            entry->edges.ForEach([&](SdrEdge* e) {
                mPendingEdges.Push(e);
                mPendingNodes.Push(entry->node);
            });
            entry->edges.Empty();
        }
        RegisterPendingEdges(pad);
    }
    // Then the edges listed, in their order, each as its issue would have.
    std::vector<SdrEdge*> waiting;
    waiting.swap(mWaitingEdges);
    for (SdrEdge* e : waiting) {
        if (!e)
            continue;
        e->mOctreePad = -1.0;
        RegisterEdge(e, nullptr, pad);
        RegisterPendingEdges(pad);
    }
    waiting.clear();
    if (mWaitingEdges.empty())
        mWaitingEdges.swap(waiting);
}

// A waiting octree is checked as it stands, without bringing it up to date
// (which the check would make for nothing): an edge listed to wait counts as
// held, and so does one held by a node that split meanwhile (it passes its
// edges down before the next read).
bool SdrMesh::CheckEdgeOctree(bool detail)
{
    // The registered edges that left meanwhile come off their nodes first
    // (they may be freed: the check must not meet them).
    ApplyWaitingRemovals();
    SdrNewVisitMark();
    bool ok = true;
    for (SdrEdgeOctNodeEntry* entry = mEdgeOctree.First(); entry; entry = mEdgeOctree.Next(entry)) {
        if (entry->edges.IsEmpty())
            continue;
        if (entry->node->IsLeaf() || mSplitsWaiting) {
            entry->edges.ForEach([](SdrEdge* e) { SdrSetVisited(e); });
            continue;
        }
        TavDebug(L"SdrIM", 2, L"    ONEError Non leaf on %p has %d edges! Error\n", static_cast<void*>(entry->node),
                 entry->edges.Count());
        if (detail) {
            int i = 0;
            entry->edges.ForEach(
                [&i](SdrEdge* e) { TavDebug(L"SdrIM", 2, L"      ONEError ie= %d, ed= %d\n", i++, e->GetId()); });
        }
        ok = false;
    }
    const auto waits = [this](const SdrEdge* e) {
        return e->WaitsForOctree() && e->OctreeWaitPlace() < mWaitingEdges.size() &&
               mWaitingEdges[e->OctreeWaitPlace()] == e;
    };
    for (SdrEdge* e = FirstEdge(); e; e = NextEdge(e)) {
        if (!SdrIsVisited(e) && !waits(e)) {
            SdrEdge::LogEdge("    Edge Not Referred To By Any Oct Node ", e);
            ok = false;
        }
    }
    return ok;
}

void SdrMesh::ForgetUnissuedEdge(SdrEdge* edge)
{
    BringEdgeOctreeUpToDate();
    for (SdrEdgeOctNodeEntry* entry = mEdgeOctree.First(); entry; entry = mEdgeOctree.Next(entry))
        while (entry->edges.Remove(edge))
            TavDebug(L"SdrIM", 2, L"    ONEError Octnod %p holding on to unissued edge %d. Fixed\n",
                     static_cast<void*>(entry->node), edge->GetId());
}

bool SdrMesh::CollectEdgesInBox(const CBox3D& box, SdrStack<SdrEdge*>& out)
{
    ForEachEdgeInBox(box, [&out](SdrEdge* e) { out.Push(e); });
    return false;
}

void SdrMesh::ClearIntersectionData()
{
    for (SdrEdge* e : mWaitingEdges)
        if (e)
            e->mOctreePad = -1.0;
    mWaitingEdges.clear();
    mWaitingRemovals.clear();
    mEdgeOctreeBehind = false;
    mSplitsWaiting = false;
    mEdgeOctree.Clear(true);
    mPendingEdges.Empty();
    mPendingNodes.Empty();
}
