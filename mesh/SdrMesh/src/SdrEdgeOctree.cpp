// SdrMesh: the edge octree over the point octree's leaves and its upkeep.
#include <algorithm>
#include <cmath>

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

void SdrMesh::CollectLeavesBelow(SdrPointNode* node, const double b[6], std::vector<SdrPointNode*>& leaves) const
{
    if (node->IsLeaf()) {
        leaves.push_back(node);
        return;
    }
    for (int i = 0; i < 8; ++i) {
        SdrPointNode* c = node->GetChild(i);
        if (c && MeetsBox(c, b))
            CollectLeavesBelow(c, b, leaves);
    }
}

void SdrMesh::CollectLeaves(const CBox3D& box, std::vector<SdrPointNode*>& leaves) const
{
    leaves.clear();
    if (!point_tree || !box.IsLegal())
        return;
    SdrPointNode* root = point_tree->Root();
    const double b[6] = {box.Min().x(), box.Min().y(), box.Min().z(), box.Max().x(), box.Max().y(), box.Max().z()};
    if (root && MeetsBox(root, b))
        CollectLeavesBelow(root, b, leaves);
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
        for (int i = 0; i < entry->edges.Count(); ++i) {
            mPendingEdges.Push(entry->edges[i]);
            if (log)
                TavDebug(L"SdrIM", 2, L"      Edge %d is on nonleaf on %p; Gen= %d; stacksize= %d\n",
                         entry->edges[i]->GetId(), static_cast<void*>(n), generation, mPendingEdges.Count());
        }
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

void SdrMesh::RegisterPendingEdges()
{
    if (mPendingEdges.IsEmpty())
        return;
    SdrNewVisitMark();
    for (int i = 0; i < mPendingEdges.Count(); ++i) {
        SdrEdge* e = mPendingEdges[i];
        if (SdrIsVisited(e))
            continue;
        SdrSetVisited(e);
        AddEdgeToOctree(e, true, true);
    }
    mPendingEdges.Empty();
}

bool SdrMesh::AddEdgeToOctree(SdrEdge* edge, bool add, bool nested)
{
    if (!edge || !edge->From || !edge->To)
        return true;
    const double pad = 10.0 * bsm::MinD;
    CBox3D box;
    if (add) {
        edge->ComputeBox();
        edge->mOctreePad = pad;
        box = edge->OctreeBox();
    } else {
        if (!edge->InOctree())
            return true;
        box = edge->OctreeBox();
        edge->mOctreePad = -1.0;
    }
    bsm_vec d = *edge->To - *edge->From;
    if (!nested)
        mPendingEdges.Empty();
    // The leaf list reuses the mesh's buffer (a walk over the edges in a box
    // may hold it: then this list is a fresh one).
    std::vector<SdrPointNode*> leaves = std::move(mLeafBuffer);
    CollectLeaves(box, leaves);
    // The nodes above the leaves whose entries removal has looked at: the
    // leaves of a box share their ancestors, and a node's entry holds an
    // edge at most once, so each node is looked at once.
    std::vector<SdrPointNode*> ancestorsSeen;
    for (SdrPointNode* leaf : leaves) {
        // Removal looks at every leaf of the registered box: the segment may
        // have moved since.
        if (add && !EdgeOctNodeIntersection(leaf, *edge->From, *edge->To, d, pad))
            continue;
        if (add) {
            SdrEdgeOctNodeEntry* entry = GetOctreeEntry(leaf, true, false);
            if (!entry)
                TavDebug(L"SdrIM", 2, L"    ONEError Error in adding Edge %d to on %d\n", edge->GetId(), 0);
            else
                entry->edges.PushUnique(edge);
            continue;
        }
        for (SdrPointNode* n = leaf; n; n = point_tree ? point_tree->Parent(n) : nullptr) {
            if (n != leaf) {
                if (std::find(ancestorsSeen.begin(), ancestorsSeen.end(), n) != ancestorsSeen.end())
                    break;
                ancestorsSeen.push_back(n);
            }
            SdrEdgeOctNodeEntry* entry = GetOctreeEntry(n, false, false);
            if (entry && !entry->edges.IsEmpty())
                entry->edges.Remove(edge);
        }
    }
    mLeafBuffer = std::move(leaves);
    if (nested)
        return true;
    RegisterPendingEdges();
    return true;
}

bool SdrMesh::CheckEdgeOctree(bool detail)
{
    SdrNewVisitMark();
    bool ok = true;
    for (SdrEdgeOctNodeEntry* entry = mEdgeOctree.First(); entry; entry = mEdgeOctree.Next(entry)) {
        if (entry->edges.IsEmpty())
            continue;
        if (entry->node->IsLeaf()) {
            for (int i = 0; i < entry->edges.Count(); ++i)
                SdrSetVisited(entry->edges[i]);
            continue;
        }
        TavDebug(L"SdrIM", 2, L"    ONEError Non leaf on %p has %d edges! Error\n", static_cast<void*>(entry->node),
                 entry->edges.Count());
        if (detail)
            for (int i = 0; i < entry->edges.Count(); ++i)
                TavDebug(L"SdrIM", 2, L"      ONEError ie= %d, ed= %d\n", i, entry->edges[i]->GetId());
        ok = false;
    }
    for (SdrEdge* e = FirstEdge(); e; e = NextEdge(e)) {
        if (!SdrIsVisited(e)) {
            SdrEdge::LogEdge("    Edge Not Referred To By Any Oct Node ", e);
            ok = false;
        }
    }
    return ok;
}

void SdrMesh::ForgetUnissuedEdge(SdrEdge* edge)
{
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
    mEdgeOctree.Clear(true);
    mPendingEdges.Empty();
}
