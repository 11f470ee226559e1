// SdrMesh: construction, factories, hooks, entity walks, the swap test,
// mesh-wide edge classification, point-tree rebuilding and orphan clean-up.
#include "SdrMesh/SdrMesh.h"
#include "SdrMesh/SdrWork.h"

#include <cmath>
#include <cstdio>
#include <typeinfo>

#include "bsmmesh/bsm_ids.h"
#include "bsmmesh/bsm_predicates.h"
#include "bsmmesh/bsm_process_state.h"
#include "bsmmesh/bsm_tolerance.h"
#include "halvane/Diagnostics.h"
#include "threadlib/cmu_text_error.h"

namespace {

// Deletes the edge's coedges (with their place in their loops).
void DeleteCoedgesOfLeavingEdge(SdrEdge* e)
{
    while (SdrCoedge* c = e->FirstCoedge()) {
        e->RemoveCoedge(c);
        SdrLoop* loop = c->mLoop;
        if (loop)
            loop->mCoedges.Remove(c);
        TavDebug(L"SdrIM", 2, L"      Coedge id=%d points to loop %d on facet %d\n", c->GetId(), SdrIdOf(loop),
                 loop ? SdrIdOf(loop->mFacet) : -1);
        delete c;
    }
}

// Takes the edge off its two vertices' edge lists and deletes its coedges
// (with their place in their loops), as the edge leaves the mesh.
void DetachLeavingSdrEdge(SdrEdge* e)
{
    SdrVertex* v1 = e->GetFromVertex();
    SdrVertex* v2 = e->GetToVertex();
    if (!v1)
        TavDebug(L"SdrIM", 2, L"    what v1 is null?\n");
    else
        v1->RemoveEdge(e);
    if (!v2)
        TavDebug(L"SdrIM", 2, L"    what v2 is null?\n");
    else
        v2->RemoveEdge(e);
    DeleteCoedgesOfLeavingEdge(e);
}

// Takes the entity off the member list of the link it is on; true when it was on one.
template <class T>
bool LeaveLink(T* entity)
{
    SdrLink<T>* link = entity->mLink;
    if (!link)
        return false;
    link->Remove(entity);
    entity->mLink = nullptr;
    return true;
}

void LeaveEdgeLink(SdrEdge* e, const SdrReleaseLinks& links)
{
    if (links.passPreserved && e->preserved_a && e->mLink)
        if (SdrEdge* target = e->mLink->mTarget)
            target->preserved_a = 1;
    LeaveLink(e);
}

} // namespace

namespace {
// Hears of the points that bsm_mesh::MovePoint moved.
class SdrMoveWatcher : public cmu_event_watcher {
public:
    SdrMoveWatcher(SdrMesh* mesh) : cmu_event_watcher(L"SdrMesh moves", mesh->GetBulletinBoard()), m_mesh(mesh) {}
    bool WatchesEvent(int event) const override { return event == tet_moved; }
    bool Inform(int, void* entity, bulletin_board*) override
    {
        m_mesh->OnVertexMoved(SdrAsVertex(static_cast<bsm_point*>(entity)));
        return true;
    }

private:
    SdrMesh* m_mesh;
};
} // namespace

SdrMesh::SdrMesh(const AString& meshName) : bsm_mesh(meshName, -1)
{
    client_swaptest_fn = &SdrMesh::SdrSwapOneEdge;
    extra_level2_check = false;
    mMoveWatcher = std::make_unique<SdrMoveWatcher>(this);
    GetBulletinBoard()->AddWatcher(mMoveWatcher.get());
}

SdrMesh::~SdrMesh()
{
    if (HasBulletinBoard())
        GetBulletinBoard()->RemoveWatcher(mMoveWatcher.get());
    mSphereCache.clear();
    mOrphanVertices.Release();
    ClearIntersectionData();
    mPendingEdges.Release();
    mPendingNodes.Release();
    // Loops and coedges hang off the facets and edges of this mesh; they go
    // with it.
    for (auto& f : facet_list) {
        auto* sf = dynamic_cast<SdrFacet*>(f.get());
        if (!sf)
            continue;
        while (auto* loop = sf->FirstLoop()) {
            while (auto* c = loop->mCoedges.FirstAs<SdrCoedge>()) {
                if (c->mEdge)
                    c->mEdge->RemoveCoedge(c);
                delete c;
            }
            delete loop;
        }
    }
    for (auto& s : lineseg_list)
        if (auto* e = dynamic_cast<SdrEdge*>(s.get()))
            while (auto* c = e->FirstCoedge()) {
                e->RemoveCoedge(c);
                if (c->mLoop)
                    c->mLoop->mCoedges.Remove(c);
                delete c;
            }
}

// ---- Factories ----

bsm_point* SdrMesh::NewPoint(double x, double y, double z)
{
    SdrAdvanceEntityId();
    return new SdrVertex(x, y, z, id::invalidID);
}

bsm_lineseg* SdrMesh::NewLineSeg(bsm_point* p, bsm_point* q)
{
    SdrAdvanceEntityId();
    if (!p || !q || p == q)
        return nullptr;
    auto* a = SdrAsVertex(p);
    auto* b = SdrAsVertex(q);
    if (!a || !b)
        return nullptr;
    return new SdrEdge(a, b, id::invalidID);
}

bsm_triangle* SdrMesh::NewTriangle(bsm_point* p, bsm_point* q, bsm_point* r)
{
    SdrAdvanceEntityId();
    auto* a = SdrAsVertex(p);
    auto* b = SdrAsVertex(q);
    auto* c = SdrAsVertex(r);
    if (!a || !b || !c || a == b || b == c || a == c)
        return nullptr;
    return new SdrTriangle(a, b, c, id::invalidID);
}

bsm_facet* SdrMesh::NewFacet(int32_t facetId, int32_t, const AString&, int32_t) { return new SdrFacet(facetId); }

// ---- Hooks ----

void SdrMesh::OnUnissuePoint(bsm_point* p)
{
    auto* v = SdrAsVertex(p);
    if (!v)
        return;
    if (mOnUnissueVertex)
        mOnUnissueVertex(v);
    // A link never keeps a target that has left its mesh.
    if (v->mLink && v->mLink->mTarget == v)
        v->mLink->mTarget = nullptr;
}

void SdrMesh::OnUnissueLineSeg(bsm_lineseg* seg)
{
    auto* e = SdrAsEdge(seg);
    if (!e) {
        TavDebug(L"SdrIM", 2, L"    what ed =%d is null? ll=%d \n", seg ? seg->id : -1, 0);
        return;
    }
    DetachLeavingSdrEdge(e);
    if (mKeepEdgeOctree || e->WaitsForOctree())
        AddEdgeToOctree(e, false, false);
    if (mOnUnissueEdge)
        mOnUnissueEdge(e);
    if (e->mLink && e->mLink->mTarget == e)
        e->mLink->mTarget = nullptr;
}

void SdrMesh::OnUnissueElement(bsm_element* element)
{
    auto* t = SdrAsTriangle(element);
    if (!t)
        return;
    for (int i = 0; i < 3; ++i) {
        SdrVertex* v = t->GetVertex(i);
        if (!v || v->elem_link != t)
            continue;
        for (SdrEdge* e : v->mEdges) {
            for (SdrTriangle* o = e->FirstTriangle(); o; o = e->NextTriangle(o))
                if (o != t) {
                    v->elem_link = o;
                    break;
                }
            if (v->elem_link != t)
                break;
        }
    }
    // A removed triangle's circumsphere can never be asked for again.
    mSphereCache.erase(t);
    if (mOnUnissueTriangle)
        mOnUnissueTriangle(t);
    if (t->mLink && t->mLink->mTarget == t)
        t->mLink->mTarget = nullptr;
}

void SdrMesh::RestackAfterPointFiled(bsm_point* p)
{
    // A point may split a leaf of the point octree that holds edges: those
    // edges move down to the new leaves now, so that no query misses them.
    if (mKeepEdgeOctree && mEdgeOctree.Count() > 0 && point_tree && mEdgeOctreeWaits) {
        // The split leaves pass their edges down when the octree is read.
        FallBehind();
        mSplitsWaiting = true;
    } else if (mKeepEdgeOctree && mEdgeOctree.Count() > 0 && point_tree) {
        bsm_point* q = p;
        if (SdrPointNode* leaf = point_tree->FindLeafFromRoot(&q)) {
            mPendingEdges.Empty();
            mPendingNodes.Empty();
            StackEdgesOfNonLeafNodes(leaf, false);
            RegisterPendingEdges(EdgeOctreePad());
        }
    }
}

void SdrMesh::OnVertexMoved(SdrVertex* v)
{
    if (!v)
        return;
    RestackAfterPointFiled(v);
    if (!mKeepEdgeOctree)
        return;
    const std::vector<SdrEdge*> edges = v->mEdges;
    for (SdrEdge* e : edges) {
        AddEdgeToOctree(e, false, false);
        AddEdgeToOctree(e, true, false);
    }
}


void SdrMesh::OnMovingPoint(bsm_point*) { BringEdgeOctreeUpToDate(); }

void SdrMesh::OnIssuePoint(bsm_point* p)
{
    auto* v = SdrAsVertex(p);
    if (!v)
        return;
    if (v->mOwner && v->mOwner != mOwner)
        TavDebug(L"SdrIM", 2, L"    Why bvert belongs to another body?\n");
    v->mOwner = mOwner;
    RestackAfterPointFiled(p);
    if (mOnIssueVertex)
        mOnIssueVertex(v);
}

void SdrMesh::OnIssueLineSeg(bsm_lineseg* seg)
{
    auto* e = SdrAsEdge(seg);
    if (!e)
        return;
    SdrVertex* a = e->GetFromVertex();
    SdrVertex* b = e->GetToVertex();
    // The segment is new: it is in no vertex's list (once for a segment
    // that would join a vertex to itself).
    if (a)
        a->AddIssuedEdge(e);
    if (b && b != a)
        b->AddIssuedEdge(e);
    if (a && b && a->mOwner != b->mOwner)
        TavDebug(L"SdrIM", 2, L"    Creating an edge with verts from different bodies???\n");
    e->mOwner = a ? a->mOwner : nullptr;
    if (mOnIssueEdge)
        mOnIssueEdge(e);
    if (mKeepEdgeOctree)
        AddEdgeToOctree(e, true, false);
}

void SdrMesh::OnIssueElement(bsm_element* element)
{
    auto* t = SdrAsTriangle(element);
    if (!t)
        return;
    SdrVertex* v0 = t->GetVertex(0);
    SdrVertex* v1 = t->GetVertex(1);
    SdrVertex* v2 = t->GetVertex(2);
    if (v0 && ((v1 && v0->mOwner != v1->mOwner) || (v2 && v0->mOwner != v2->mOwner)))
        TavDebug(L"SdrIM", 2, L"    Creating a tri with verts from different bodies???\n");
    t->mOwner = v0 ? v0->mOwner : nullptr;
    if (mOnIssueTriangle)
        mOnIssueTriangle(t);
}

void SdrMesh::ClearCallbacks()
{
    mOnIssueTriangle = mOnUnissueTriangle = nullptr;
    mOnIssueEdge = mOnUnissueEdge = nullptr;
    mOnIssueVertex = mOnUnissueVertex = nullptr;
}

// ---- Walks ----

SdrFacet* SdrMesh::FirstFacet() const { return facet_list.empty() ? nullptr : SdrAsFacet(facet_list.front().get()); }
SdrFacet* SdrMesh::NextFacet(const SdrFacet* f) const
{
    if (!f || !f->has_mesh_pos)
        return nullptr;
    auto it = std::next(f->mesh_pos);
    return it == facet_list.end() ? nullptr : SdrAsFacet(it->get());
}
SdrEdge* SdrMesh::FindEdge(const bsm_point* p, const bsm_point* q) const { return SdrFindEdge(this, p, q); }
SdrTriangle* SdrMesh::FindSdrTriangle(bsm_point* p, bsm_point* q, bsm_point* r) const
{
    bsm_element* e = FindTriangle(p, q, r);
    return e ? SdrAsTriangle(e) : nullptr;
}

SdrEdge* SdrFindEdge(const bsm_mesh* mesh, const bsm_point* p, const bsm_point* q)
{
    if (!mesh || !p || !q)
        return nullptr;
    bsm_lineseg* s = mesh->FindLineSeg(p, q, false);
    return s ? SdrAsEdge(s) : nullptr;
}

SdrVertex* SdrFirstVertex(const bsm_mesh* mesh) { return mesh ? SdrAsVertex(mesh->FirstPoint()) : nullptr; }

SdrVertex* SdrNextVertex(const bsm_mesh* mesh, const SdrVertex* v)
{
    return mesh && v ? SdrAsVertex(mesh->NextPoint(v)) : nullptr;
}

// ---- Point-on-segment tests ----

bool SdrPointOnSeg(const bsm_lineseg* seg, const bsm_pos& point, double tolSqr, bool log)
{
    if (log)
        TavDebug(L"SdrIM", 2, L"      SdrPointOnSeg pt= %d on ed [%d %d] Test\n", -1, SdrPointId(seg->From), SdrPointId(seg->To));
    if ((point - *seg->From).LengthSquared() < tolSqr) {
        if (log)
            TavDebug(L"SdrIM", 2, L"      Ambig SdrPointOnSeg?A\n");
        return true;
    }
    if ((point - *seg->To).LengthSquared() < tolSqr) {
        if (log)
            TavDebug(L"SdrIM", 2, L"      Ambig SdrPointOnSeg?B\n");
        return true;
    }
    double mu = 0.0;
    bsm_pos foot = seg->ProjectPoint(point, mu);
    if (mu < 0.0 || mu > 1.0) {
        if (log)
            TavDebug(L"SdrIM", 2, L"      Mu= %le\n", mu);
        return false;
    }
    double d = (point - foot).LengthSquared();
    if (d < tolSqr) {
        if (log)
            TavDebug(L"SdrIM", 2, L"      dsqr = %le tolsqr= %le YES\n", d, tolSqr);
        return true;
    }
    if (log)
        TavDebug(L"SdrIM", 2, L"      dsqr = %le tolsqr= %le NO\n", d, tolSqr);
    return false;
}

bool SdrPointNearSegment(const SdrVertex* p, const SdrVertex* q, const bsm_pos& point, double, double catchSqr)
{
    if (!p || !q)
        return false;
    bsm_lineseg probe(const_cast<SdrVertex*>(p), const_cast<SdrVertex*>(q));
    double mu = 0.0;
    bsm_pos foot = probe.ProjectPoint(point, mu);
    return (foot - point).LengthSquared() < catchSqr && mu > 0.0 && mu < 1.0;
}

// ---- Swap test ----

int SdrMesh::SdrSwapOneEdge(bsm_lineseg* seg, bool, bsm_mesh* base, bool log)
{
    // Called once per swap test by the mesh itself, nearly always an SdrMesh
    // exactly: that is told without the search of the class tree.
    auto* mesh = base && typeid(*base) == typeid(SdrMesh) ? static_cast<SdrMesh*>(base) : dynamic_cast<SdrMesh*>(base);
    if (!seg || !mesh)
        return 2;
    bsm_element* e1 = seg->FirstElement();
    bsm_element* e2 = seg->SecondElement();
    if (!e1 || !e2 || !e1->IsTriangle() || !e2->IsTriangle())
        return 2;
    bsm_point* p1 = static_cast<bsm_triangle*>(e1)->GetOppositePoint(seg);
    bsm_point* p2 = static_cast<bsm_triangle*>(e2)->GetOppositePoint(seg);
    if (!p1 || !p2)
        return 2;
    bsm_lineseg d(p1, p2);
    if (SdrPointOnSeg(&d, *seg->From, mesh->mSwapTolSqr, false)) {
        if (log)
            TavDebug(L"SdrIM", 2, L"  SdrMesh::SdrSwapOneEdge p1 prevented a swap\n");
        return 1;
    }
    if (SdrPointOnSeg(&d, *seg->To, mesh->mSwapTolSqr, false)) {
        if (log)
            TavDebug(L"SdrIM", 2, L"  SdrMesh::SdrSwapOneEdge p2 prevented a swap\n");
        return 1;
    }
    if (mesh->FindTriangle(p1, p2, seg->From)) {
        if (log)
            TavDebug(L"SdrIM", 2, L"      SdrMesh::SdrSwapOneEdge tri(tp1,tp2,fr) exists. Dont Swap\n");
        return 1;
    }
    if (mesh->FindTriangle(p1, p2, seg->To)) {
        if (log)
            TavDebug(L"SdrIM", 2, L"      SdrMesh::SdrSwapOneEdge tri(tp1,tp2,to) exists. Dont Swap\n");
        return 1;
    }
    if (log)
        TavDebug(L"SdrIM", 2, L"  SdrMesh::SdrSwapOneEdge [%d %d %d] and [%d %d %d] do not exist\n", SdrPointId(p1), SdrPointId(p2),
                 SdrPointId(seg->From), SdrPointId(p1), SdrPointId(p2), SdrPointId(seg->To));
    return 2;
}

bool SdrMesh::CanSwapEdge(bsm_lineseg* seg, double tolSqr, SdrMesh* mesh)
{
    if (!seg || SdrSwapOneEdge(seg, false, mesh, false) == 1)
        return false;
    bsm_element* e1 = seg->FirstElement();
    bsm_element* e2 = seg->SecondElement();
    if (!e1 || !e2 || !e1->IsTriangle() || !e2->IsTriangle())
        return false;
    bsm_point* p1 = static_cast<bsm_triangle*>(e1)->GetOppositePoint(seg);
    bsm_point* p2 = static_cast<bsm_triangle*>(e2)->GetOppositePoint(seg);
    if (!p1 || !p2)
        return false;
    bsm_lineseg d(p1, p2);
    bsm_pos X, Y;
    double mu = 0.0, nu = 0.0, dsqr = 0.0;
    d.Intersect(*seg, X, mu, dsqr, false);
    seg->Intersect(d, Y, nu, dsqr, false);
    bsm_pos M((X.x() + Y.x()) * 0.5, (X.y() + Y.y()) * 0.5, (X.z() + Y.z()) * 0.5);
    for (const bsm_point* q : {seg->From, seg->To, p1, p2})
        if ((M - *q).LengthSquared() < tolSqr)
            return false;
    return mu >= 0.0 && mu <= 1.0 && nu >= 0.0 && nu <= 1.0;
}

// ---- Mesh-wide edge classification ----

namespace {

// The two triangles of an edge used by exactly two elements of one facet, or false.
bool TwoTrianglesOnOneFacet(SdrEdge* e, bool reset, SdrTriangle*& t1, SdrTriangle*& t2)
{
    if (reset)
        e->preserved_a = 0;
    else if (e->IsPreserved())
        return false;
    // Two elements of one facet (else a facet boundary), read in place as
    // the edge's triangle walk finds them.
    if (e->NumElements() != 2)
        return false;
    bsm_element* first = e->elements[0];
    bsm_element* second = e->elements[1];
    if (!first || !second || first->facet != second->facet)
        return false;
    t1 = SdrAsTriangle(first);
    t2 = t1 ? SdrAsTriangle(second) : nullptr;
    return t1 && t2;
}

} // namespace

bool SdrMesh::ProtectNonPlanarEdges(int& swappable, int& resets, double tolSqr, bool reset)
{
    int nSwappable = 0, nNew = 0, nExpected = 0;
    for (SdrEdge* e = FirstEdge(); e; e = NextEdge(e)) {
        bool wasPreserved = e->preserved_a != 0;
        SdrTriangle *t1 = nullptr, *t2 = nullptr;
        if (!TwoTrianglesOnOneFacet(e, reset, t1, t2))
            continue;
        bsm_point* a = t1->GetOppositePoint(e);
        bsm_point* b = t2->GetOppositePoint(e);
        if (!a || !b)
            continue;
        double da = (ProjectPointOntoPlane(*t2->P[0], *t2->P[1], *t2->P[2], *a) - *a).LengthSquared();
        double db = (ProjectPointOntoPlane(*t1->P[0], *t1->P[1], *t1->P[2], *b) - *b).LengthSquared();
        if (da > tolSqr || db > tolSqr) {
            ++nExpected;
            if (!(reset ? wasPreserved : e->preserved_a != 0))
                ++nNew;
            e->preserved_a = 1;
        } else {
            ++nSwappable;
        }
    }
    swappable += nSwappable;
    resets += nNew;
    if (nNew > 0)
        TavDebug(L"SdrIM", 2, L"    SdrMesh: N_resets= %d; N_swappable= %d; N_exp_pe= %d\n", nNew, nSwappable, nExpected);
    return true;
}

bool SdrMesh::MarkCreaseEdges(int& smooth, int& creases, double angleDegrees, bool reset)
{
    const double threshold = std::cos(angleDegrees * 3.141592653589793 / 180.0);
    for (SdrEdge* e = FirstEdge(); e; e = NextEdge(e)) {
        bool wasPreserved = e->preserved_a != 0;
        SdrTriangle *t1 = nullptr, *t2 = nullptr;
        if (!TwoTrianglesOnOneFacet(e, reset, t1, t2))
            continue;
        double sign = t1->EdgeSense(e) == t2->EdgeSense(e) ? -1.0 : 1.0;
        if (t1->GetNormal().Dot(t2->GetNormal()) * sign < threshold) {
            if (!(reset ? wasPreserved : false))
                ++creases;
            e->preserved_a = 1;
        } else {
            ++smooth;
        }
    }
    return true;
}

// ---- Point tree ----

bool SdrMesh::RebuildPointTree(double xmin, double ymin, double zmin, double xmax, double ymax, double zmax,
                               double minD)
{
    // The edge octree is keyed by the nodes of the point octree: it is rebuilt
    // with it, so that no entry keeps a node of the old tree.
    ClearIntersectionData();
    bsm_point_tree* tree = CreatePointTree(xmin, ymin, zmin, xmax, ymax, zmax, minD > 0 ? minD : bsm::MinD);
    int inserted = 0;
    for (auto& ref : point_list) {
        bsm_point* p = ref.get();
        if (p && tree->Insert(&p))
            ++inserted;
    }
    point_tree.reset(tree);
    box[0] = xmin;
    box[1] = xmax;
    box[2] = ymin;
    box[3] = ymax;
    box[4] = zmin;
    box[5] = zmax;
    bsm::RecalculateMinD(xmin, ymin, zmin, xmax, ymax, zmax);
    if (minD > 0)
        bsm::OverrideMinD(minD, -1);
    bsm::MinDFixed = true;
    bsm::UpdateManufTol();
    TavDebug(L"SdrIM", 2, L"  Rebuilt point tree with %d of %d points\n", inserted, static_cast<int>(point_list.size()));
    if (mKeepEdgeOctree)
        for (SdrEdge* e = FirstEdge(); e; e = NextEdge(e))
            AddEdgeToOctree(e, true, false);
    return true;
}

bool SdrMesh::ReplacePointTree(double xmin, double ymin, double zmin, double xmax, double ymax, double zmax,
                               double minD)
{
    return RebuildPointTree(xmin, ymin, zmin, xmax, ymax, zmax, minD);
}

bool SdrMesh::ReleaseEntities(SdrReleaseLinks* links)
{
    if (mOnUnissueTriangle || mOnUnissueEdge || mOnUnissueVertex || mKeepEdgeOctree || !mWaitingEdges.empty() ||
        num_rectangles > 0)
        return false;
    if (HasBulletinBoard())
        for (int event : {pt_unissued, lineseg_unissued, triangle_unissued})
            if (!GetBulletinBoard()->Watchers(event).empty())
                return false;
    // When the hashes hold just the listed edges and triangles (a segment is
    // in the hash exactly while it is in the list), every entity would leave
    // its hash on the way out: they are emptied whole at the end instead of
    // searched bucket by bucket for each.
    const bool wholeHashes = !keep_true_midpts &&
                             lineseg_hash.Count() == static_cast<int>(lineseg_list.size()) &&
                             element_hash.Count() == static_cast<int>(element_list.size());
    // The vertices that will be freed leave the point octree first (nothing
    // below reads it); when every vertex goes, the edges need not leave
    // their vertices' edge lists one by one.
    ReleaseScope scope;
    scope.wholeHashes = wholeHashes;
    scope.verticesOutOfTree = TakeVerticesOutOfTree(scope.verticesGo);
    if (wholeHashes && scope.verticesGo && AllTrianglesAndEdgesGoPlainly()) {
        ReleaseAllTrianglesAndEdges(links);
    } else {
        // The triangles in list order, as UnissueElement takes them out.
        while (!element_list.empty()) {
            SdrTriangle* t = SdrAsTriangle(element_list.front().get());
            if (!t || !t->has_list_pos)
                break;
            ReleaseFrontTriangle(t, scope, links);
        }
        // Edges without triangles, then the vertices.
        while (SdrEdge* e = FirstEdge())
            if (!ReleaseEdge(e, scope, links))
                break;
    }
    if (wholeHashes) {
        // Emptied above exactly when the lists are: else the hashes keep the
        // entities left in the lists.
        if (lineseg_list.empty())
            lineseg_hash.Clear(false);
        if (element_list.empty())
            element_hash.Clear(false);
    }
    ReleaseVertices(scope.verticesOutOfTree, links);
    // What a stop left in the lists (nearly always nothing) leaves its links too.
    if (links)
        LeaveLinks(*links);
    return true;
}

void SdrMesh::LeaveLinks(SdrReleaseLinks& links)
{
    for (SdrTriangle* t = FirstTriangle(); t; t = NextTriangle(t))
        LeaveLink(t);
    for (SdrEdge* e = FirstEdge(); e; e = NextEdge(e))
        LeaveEdgeLink(e, links);
    for (SdrVertex* v = FirstVertex(); v; v = NextVertex(v))
        if (LeaveLink(v))
            ++links.verticesLeft;
}

bool SdrMesh::ReleaseEmptyFacets(bool (*deleteCofacet)(SdrCofacet*))
{
    if (facet_hash.Count() != static_cast<int>(facet_list.size()))
        return false;
    for (const auto& ref : facet_list) {
        bsm_facet* f = ref.get();
        if (!SdrAsFacet(f) || f->NumElements() > 0 || !f->has_mesh_pos || GetFacetById(f->id) != f)
            return false;
    }
    while (!facet_list.empty()) {
        auto* f = static_cast<SdrFacet*>(facet_list.front().get());
        while (SdrCofacet* c = f->FirstCofacet())
            deleteCofacet(c);
        OnUnissueFacet(f);
        ++change_count;
        f->has_mesh_pos = false;
        facet_list.pop_front();
    }
    facet_hash.Clear(false);
    return true;
}

bool SdrMesh::AllTrianglesAndEdgesGoPlainly() const
{
    for (const auto& ref : element_list) {
        const SdrTriangle* t = SdrAsTriangle(ref.get());
        // Held by the list (and its facet, which lets it go) alone, its
        // edges listed.
        if (!t || t->has_facet_pos != (t->facet != nullptr) || t->RefCount() != (t->facet ? 2 : 1) ||
            (t->facet && t->facet->index_built && !t->has_index_pos))
            return false;
        for (const bsm_lineseg* s : t->E)
            if (s && !s->has_list_pos)
                return false;
    }
    for (const auto& ref : lineseg_list) {
        const SdrEdge* e = SdrAsEdge(ref.get());
        if (!e || !e->From || !e->To || e->NumCoedges() > 0)
            return false;
    }
    return true;
}

void SdrMesh::ReleaseAllTrianglesAndEdges(SdrReleaseLinks* links)
{
    // Every triangle and edge is freed as it leaves its list, and every
    // vertex after them: the edges' element lists, the vertices' edge lists
    // and the nodes' triangles need no removals.
    while (!element_list.empty()) {
        auto* t = static_cast<SdrTriangle*>(element_list.front().get());
        --num_triangles;
        if (!mSphereCache.empty())
            mSphereCache.erase(t);
        if (t->mLink) {
            if (t->mLink->mTarget == t)
                t->mLink->mTarget = nullptr;
            if (links)
                LeaveLink(t);
        }
        if (bsm_facet* f = t->facet)
            f->RemoveElement(t);
        if (element_cursor == element_list.begin())
            ++element_cursor;
        element_list.pop_front();
        ++change_count;
    }
    while (!lineseg_list.empty()) {
        auto* e = static_cast<SdrEdge*>(lineseg_list.front().get());
        if (e->mLink) {
            if (e->mLink->mTarget == e)
                e->mLink->mTarget = nullptr;
            if (links)
                LeaveEdgeLink(e, *links);
        }
        lineseg_list.pop_front();
        ++change_count;
    }
}

void SdrMesh::ReleaseFrontTriangle(SdrTriangle* t, const ReleaseScope& scope, SdrReleaseLinks* links)
{
    // The mesh holds all of its triangles: a node that names this one as its
    // triangle is left without one at the end, whichever neighbour it would
    // name meanwhile.
    bsm::refptr<bsm_element> hold(t);
    --num_triangles;
    if (!mSphereCache.empty())
        mSphereCache.erase(t);
    if (t->mLink && t->mLink->mTarget == t)
        t->mLink->mTarget = nullptr;
    if (links)
        LeaveLink(t);
    if (bsm_facet* f = t->facet) {
        f->RemoveElement(t);
        t->facet = f;
    }
    for (bsm_point* node : t->P)
        if (node && node->elem_link == t)
            node->elem_link = nullptr;
    bsm_lineseg* edges[3];
    int edgeCount = 0;
    for (bsm_lineseg* s : t->E)
        if (s) {
            s->RemoveElement(t);
            edges[edgeCount++] = s;
        }
    for (int i = 0; i < edgeCount; ++i)
        if (edges[i]->NumElements() == 0)
            ReleaseEdge(edges[i], scope, links);
    for (bsm_lineseg*& s : t->E)
        s = nullptr;
    if (!scope.wholeHashes) {
        TakeOutElement(t);
        return;
    }
    if (element_cursor == element_list.begin())
        ++element_cursor;
    t->has_list_pos = false;
    element_list.pop_front();
    ++change_count;
}

bool SdrMesh::ReleaseEdge(bsm_lineseg* s, const ReleaseScope& scope, SdrReleaseLinks* links)
{
    // As UnissueLineSeg takes it out (false where it would refuse: the edge
    // is not the one the hash finds for its ends).
    const bool wholeHashes = scope.wholeHashes;
    if (!wholeHashes && lineseg_hash.Find(s) != s)
        return false;
    bsm::refptr<bsm_lineseg> hold(s);
    if (SdrEdge* e = SdrAsEdge(s)) {
        if (!scope.verticesGo) {
            DetachLeavingSdrEdge(e);
        } else {
            // The edge lists of vertices that are freed below need no
            // removals (the mesh's points are all vertices).
            if (!e->From)
                TavDebug(L"SdrIM", 2, L"    what v1 is null?\n");
            if (!e->To)
                TavDebug(L"SdrIM", 2, L"    what v2 is null?\n");
            DeleteCoedgesOfLeavingEdge(e);
        }
        if (e->mLink && e->mLink->mTarget == e)
            e->mLink->mTarget = nullptr;
        if (links)
            LeaveEdgeLink(e, *links);
    } else {
        TavDebug(L"SdrIM", 2, L"    what ed =%d is null? ll=%d \n", s->id, 0);
    }
    if (!wholeHashes) {
        TakeOutLineSeg(s);
    } else if (s->has_list_pos) {
        s->has_list_pos = false;
        lineseg_list.erase(lineseg_list.position(s));
        ++change_count;
    }
    return true;
}

std::size_t SdrMesh::TakeVerticesOutOfTree(bool& allFreed)
{
    // As ReleaseVertices would, in list order up to the first vertex the
    // point octree does not hold.
    allFreed = false;
    if (!point_tree)
        return 0;
    std::size_t taken = 0;
    bool freed = true;
    for (SdrVertex* v = FirstVertex(); v; v = NextVertex(v)) {
        bsm_point* p = v;
        if (!point_tree->RemoveItem(&p))
            return taken;
        ++bsm::Counters().treeRemovals;
        ++taken;
        // Held by the list alone: the vertex is freed as it leaves.
        freed = freed && v->RefCount() == 1;
    }
    allFreed = freed && taken == point_list.size();
    return taken;
}

void SdrMesh::ReleaseVertices(std::size_t outOfTree, SdrReleaseLinks* links)
{
    // As UnissuePoint of each in list order, stopping at the first the point
    // octree does not hold; with no hook or watcher to hear of them, the
    // octree search that removes a vertex is its test too. The first
    // `outOfTree` have left the octree already.
    while (SdrVertex* v = FirstVertex()) {
        bsm_point* p = v;
        if (outOfTree > 0) {
            --outOfTree;
        } else if (point_tree) {
            if (!point_tree->RemoveItem(&p))
                break;
            ++bsm::Counters().treeRemovals;
        }
        bsm::refptr<bsm_point> hold(p);
        if (v->mLink && v->mLink->mTarget == v)
            v->mLink->mTarget = nullptr;
        if (links && LeaveLink(v))
            ++links->verticesLeft;
        TakeOutPoint(p);
    }
}

void SdrMesh::UnissueOrphanVertices(bool scanAll)
{
    for (int i = 0; i < mOrphanVertices.Count(); ++i)
        UnissuePoint(mOrphanVertices[i]);
    mOrphanVertices.Empty();
    if (!scanAll)
        return;
    for (SdrVertex* v = FirstVertex(); v; v = NextVertex(v))
        if (v->GetEdgeCount() == 0) {
            TavDebug(L"SdrIM", 2, L"      GMsh::UIOV Orphan %d not in stack? Unissued.\n", v->GetId());
            mOrphanVertices.Push(v);
        }
    for (int i = 0; i < mOrphanVertices.Count(); ++i)
        UnissuePoint(mOrphanVertices[i]);
    mOrphanVertices.Empty();
}

// ---- Repair services ----

SdrVertex* SdrMesh::GetVertexAt(const bsm_pos& position)
{
    auto* v = SdrAsVertex(IssuePoint(position.x(), position.y(), position.z(), true, false));
    if (!v)
        return nullptr;
    v->id = v->GetId();
    if (bsm::NextPointId() <= v->id)
        bsm::SetNextPointId(v->id + 1);
    return v;
}

SdrTriangle* SdrMesh::IssueTriangleChecked(SdrVertex* p, SdrVertex* q, SdrVertex* r, SdrFacet* facet)
{
    if (p == q || q == r || p == r)
        ThrowMeshTextAt("Trying to issue a triangle with more than 1 same vertex !!!", __LINE__, ".\\SdrMesh");
    bsm_triangle* t = IssueTriangle(p, q, r, facet);
    return t ? SdrAsTriangle(t) : nullptr;
}
