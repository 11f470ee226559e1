/*
 * Inserts a vertex on a mesh edge and rebuilds the triangles around it. Run first asks whether
 * each triangle on the edge can just be split in two at the point; an edge without triangles is
 * split as a wire. Otherwise the general case spreads over the triangles that have the point on a
 * side, plans their replacements, exchanges them and then works off a stack of edges that have a
 * third vertex lying on them. The general case keeps its state in one static set of lists shared
 * by all inserters, so two such insertions must not overlap.
 */
#include "SdrMesh/SdrEdgePointInserter.h"

#include <vector>

#include "bsmmesh/bsm_basic.h"
#include "bsmmesh/bsm_tolerance.h"
#include "halvane/Diagnostics.h"
#include "threadlib/cmu_text_error.h"

namespace {

SdrVertex* Third(const SdrTriangle* t, const bsm_lineseg* e) { return SdrAsVertex(t->GetOppositePoint(e)); }

// The arguments are evaluated only while tracing, so they must have no side effects the insertion
// needs. The macro reads mTrace and so works in member functions only; the do/while makes it a
// single statement under an unbraced if.
#define EPI_TRACE(...)                                                                                                 \
    do {                                                                                                               \
        if (mTrace)                                                                                                    \
            TavDebug(L"SdrIM", 2, __VA_ARGS__);                                                                        \
    } while (0)

} // namespace

// The lists live as long as the program and keep their contents between insertions. Whoever uses
// them must empty them first, or triangles of an earlier insertion are taken for this one's.
SdrEdgePointInserter::Shared& SdrEdgePointInserter::Lists()
{
    static Shared lists;
    return lists;
}

// A negative tolSqr selects bsm::MinDSqr; zero is kept as given.
SdrEdgePointInserter::SdrEdgePointInserter(SdrMesh* mesh, SdrVertex* point, SdrEdge* edge, double tolSqr,
                                           bool swapAfter, bool trace)
    : mTolSqr(tolSqr < 0.0 ? bsm::MinDSqr : tolSqr), mMesh(mesh), mPoint(point), mEdge(edge), mSwapAfter(swapAfter),
      mTrace(trace)
{
    ++Lists().callCount;
}

bool SdrEdgePointInserter::OnSeg(const bsm_lineseg* s, const bsm_pos& p) const { return SdrPointOnSeg(s, p, mTolSqr, false); }

// Tests a pair of points that need not be joined by an edge of the mesh, through a temporary
// segment. The casts only satisfy the segment's constructor.
bool SdrEdgePointInserter::OnSeg(const bsm_point* a, const bsm_point* b, const bsm_pos& p) const
{
    bsm_lineseg s(const_cast<bsm_point*>(a), const_cast<bsm_point*>(b));
    return OnSeg(&s, p);
}

void SdrEdgePointInserter::RemoveTriangle(SdrTriangle* t)
{
    // The corners are read before the triangle is detached and unissued, because they are needed
    // afterwards to find those left without an edge. A caller that still reads the triangle after
    // this call must hold a reference to it.
    SdrVertex* nodes[3] = {t->GetVertex(0), t->GetVertex(1), t->GetVertex(2)};
    mMesh->DetachTriangleFromVertices(t);
    if (!mMesh->UnissueElement(t))
        TavDebug(L"SdrIM", 2, L"SdrEPI:    Error in unissue?\n");
    for (SdrVertex* v : nodes)
        if (v && v->GetEdgeCount() == 0)
            mMesh->mOrphanVertices.PushUnique(v);
}

bool SdrMesh::InsertEdgePoint(SdrMesh* mesh, SdrVertex* point, SdrEdge* edge, double tolSqr, bool swapAfter,
                              bool trace)
{
    if (!mesh || !point || !edge)
        return false;
    SdrEdgePointInserter inserter(mesh, point, edge, tolSqr, swapAfter, trace);
    return inserter.Run();
}

void SdrMesh::ClearInsertionLists()
{
    // Only the lists are emptied; the call, trace, swap and expansion counters run on across
    // insertions.
    SdrEdgePointInserter::Shared& s = SdrEdgePointInserter::Lists();
    s.visited.Empty();
    s.deleted.Empty();
    s.planned.Empty();
    s.newTriangles.Empty();
    s.illegalEdges.Empty();
    s.handledEdges.Empty();
}

bool SdrEdgePointInserter::Run()
{
    Shared& s = Lists();
    if (mTrace) {
        TavDebug(L"SdrIM", 2, L"SdrEPI: CC %d: [%d %d] <-- %d Check for simple case\n", s.callCount,
                 SdrPointId(mEdge->From), SdrPointId(mEdge->To), SdrPointId(mPoint));
        // The count is shared by all inserters: the 100th traced call, and each later one, prints
        // its opening line and this notice and then goes on untraced.
        if (++s.tracedCalls >= 100) {
            TavDebug(L"SdrIM", 2, L"SdrEPI: prt flag ignored. Too many prt calls\n");
            mTrace = false;
        }
    }
    // The test changes nothing in the mesh, so the general case still starts from the mesh as it
    // was handed in.
    if (IsASimpleCase()) {
        EPI_TRACE(L"SdrEPI:   Is A Simple Case\n");
        return InsertInSimpleCase();
    }
    if (mTrace) {
        TavDebug(L"SdrIM", 2, L"SdrEPI: CC %d: [%d %d] <-- %d NotSimpleCase\n", s.callCount, SdrPointId(mEdge->From),
                 SdrPointId(mEdge->To), SdrPointId(mPoint));
        TavDebug(L"SdrIM", 2, L"SdrEPI Verify Mesh on entry CC= %d\n", s.callCount);
        bsm_basic::VerifyMesh(mMesh, true, 2, true);
    }
    if (!InsertGeneralCase())
        return false;
    if (mTrace) {
        TavDebug(L"SdrIM", 2, L"SdrEPI Verify Mesh CC= %d\n", s.callCount);
        bsm_basic::VerifyMesh(mMesh, true, 2, true);
    }
    return true;
}

// Decides whether splitting each triangle on the edge at the point gives two proper halves. With
// no triangles on the edge the loop finds no objection, and the true result leads on to the wire
// edge.
bool SdrEdgePointInserter::IsASimpleCase()
{
    std::vector<SdrTriangle*> around = SdrTrianglesOn(mEdge);
    EPI_TRACE(L"SdrEPI:          NTRI on InsEdge %d\n", static_cast<int>(around.size()));
    SdrVertex* from = mEdge->GetFromVertex();
    SdrVertex* to = mEdge->GetToVertex();
    for (SdrTriangle* t : around) {
        SdrVertex* p3 = Third(t, mEdge);
        if (p3 == mPoint) {
            EPI_TRACE(L"SdrEPI: ins pt is thirdpt\n");
            return false;
        }
        EPI_TRACE(L"SdrEPI:          Third Pt %d \n", SdrPointId(p3));
        if (mTrace)
            for (SdrVertex* end : {from, to})
                if (mMesh->FindTriangle(end, mPoint, p3))
                    TavDebug(L"SdrIM", 2, L"SdrEPI:IASC          [%d %d %d] preexists.\n", SdrPointId(end), SdrPointId(mPoint), SdrPointId(p3));
        // Here an end of the edge lies between the point and the third vertex, so the half made of
        // those three would be flat.
        if (OnSeg(mPoint, p3, *from) || OnSeg(mPoint, p3, *to))
            return false;
        // The same from the other side: with an end at (0,0), the third vertex at (0,5) and the
        // point at (0,2), the half [end, point, third] has no area.
        for (SdrVertex* end : {from, to})
            if (OnSeg(end, p3, *mPoint)) {
                EPI_TRACE(L"SdrEPI:IASC          [%d %d] has %d\n", SdrPointId(end), SdrPointId(p3), SdrPointId(mPoint));
                return false;
            }
    }
    return true;
}

bool SdrEdgePointInserter::InsertInSimpleCase()
{
    // The number of triangles is taken once as the bound of the loop, since each pass removes one
    // and shortens the list.
    const int n = static_cast<int>(SdrTrianglesOn(mEdge).size());
    // Read before the loop takes the edge's triangles away; the mark is handed on to both halves
    // of the edge.
    const bool pres = mEdge->preserved_a != 0;
    if (n == 0)
        return InsertOnWireEdge();
    SdrVertex* from = mEdge->GetFromVertex();
    SdrVertex* to = mEdge->GetToVertex();
    for (int k = 0; k < n; ++k) {
        // The edge and its triangles are looked up anew in each pass, because the pass before has
        // changed the mesh around them.
        SdrEdge* now = mMesh->FindEdge(from, to);
        if (!now) {
            TavDebug(L"SdrIM", 2, L"What InsEdgeHasDisappeared????\n");
            continue;
        }
        if (now != mEdge)
            TavDebug(L"SdrIM", 2, L"What ins ed has changed??\n");
        std::vector<SdrTriangle*> around = SdrTrianglesOn(now);
        if (around.empty())
            break;
        SdrTriangle* t = around.front();
        // Keeps t readable to the end of the pass, while triangles around it are being removed.
        bsm::refptr<bsm_element> hold(t);
        // P1 and P2 follow the direction in which t runs along the edge, so the halves keep its
        // winding. With M the point, [A B C] gives [A M C] and [M B C]; a neighbour [B A D] gives
        // [B M D] and [M A D].
        bool along = t->EdgeSense(now) == 0;
        SdrVertex* P1 = along ? from : to;
        SdrVertex* P2 = along ? to : from;
        SdrVertex* p3 = Third(t, now);
        SdrFacet* facet = t->GetFacet();
        if (p3 == mPoint) {
            TavDebug(L"SdrIM", 2, L"SdrEPI: p3 is inspt. How come it is in simple case?\n");
        } else {
            struct Half {
                SdrVertex *a, *b, *c;
                SdrVertex *e0, *e1; // the half of the old edge
                const wchar_t* sameSense;
            } halves[2] = {{P1, mPoint, p3, P1, mPoint, L"SdrEPI:HSC  p1ip3 is in same sense. Cracks will happen\n"},
                           {mPoint, P2, p3, mPoint, P2, L"SdrEPI:HSC  ip2p3 is in same sense. Cracks will happen\n"}};
            for (const Half& h : halves) {
                // No second triangle is issued on three vertices that already carry one. If the
                // existing one runs the opposite way, the two would lie back to back, so it is
                // removed and the new half is left out as well.
                if (SdrTriangle* existing = mMesh->FindSdrTriangle(h.a, h.b, h.c)) {
                    if (existing->CompareNodeOrder(h.a, h.b, h.c) == 1) {
                        EPI_TRACE(L"SdrEPI:HSC  p1ip3 is in opp sense. Dont create this tri. UnIssue PreExisting "
                                  L"Tri\n");
                        RemoveTriangle(existing);
                    } else {
                        TavDebug(L"SdrIM", 2, h.sameSense);
                    }
                    continue;
                }
                bsm_triangle* made = mMesh->IssueTriangle(h.a, h.b, h.c, facet);
                EPI_TRACE(made ? L"SdrEPI:      Issued  [%d %d %d]\n" : L"SdrEPI:Error Issuing [%d %d %d]\n", SdrPointId(h.a),
                          SdrPointId(h.b), SdrPointId(h.c));
                // Only the half of the old edge inherits the mark, not the new side that leads to
                // p3.
                if (made && pres)
                    if (bsm_lineseg* half = mMesh->FindLineSeg(h.e0, h.e1, false))
                        half->preserved_a = 1;
            }
        }
        EPI_TRACE(L"SdrEPI:      Broken Tri UnIssued  [%d %d %d]\n", SdrPointId(t->GetVertex(0)), SdrPointId(t->GetVertex(1)),
                  SdrPointId(t->GetVertex(2)));
        // The old triangle goes after its halves are issued: the corners are then already tied to
        // new edges, and RemoveTriangle does not list them as orphans.
        if (t->has_list_pos)
            RemoveTriangle(t);
        if (mSwapAfter && p3 != mPoint) {
            // The three sides at p3 are noted as vertex pairs; the swapping itself waits for the
            // end of the loop.
            mMesh->AddSwapCandidate(p3, P1);
            mMesh->AddSwapCandidate(p3, P2);
            mMesh->AddSwapCandidate(p3, mPoint);
        }
    }
    // Swapping earlier could change the triangles on the edge while the loop is still splitting
    // them.
    if (mSwapAfter) {
        EPI_TRACE(L"SdrEPI:      Swapping after simple case\n");
        mMesh->SwapCandidates();
    }
    return true;
}

// Splits an edge that carries no triangles. This is accepted only where the vertices linked to
// both ends have a wire mark of 1; a missing link counts as unmarked, and the function then
// throws.
bool SdrEdgePointInserter::InsertOnWireEdge()
{
    SdrVertex* from = mEdge->GetFromVertex();
    SdrVertex* to = mEdge->GetToVertex();
    auto isWire = [](SdrVertex* v) {
        SdrVertex* model = v && v->GetLink() ? v->GetLink()->GetTarget() : nullptr;
        return model && model->mWireMark == 1;
    };
    if (!isWire(from) || !isWire(to))
        ThrowMeshTextAt("edge on non-wire body has zero triangles", 1578, ".\\SdrMesh");
    const bool pres = mEdge->preserved_a != 0;
    // Both halves are issued before the old edge is given up, so a failure here returns with mEdge
    // still in the mesh.
    bsm_lineseg* a = mMesh->IssueLineSeg(from, mPoint);
    bsm_lineseg* b = mMesh->IssueLineSeg(mPoint, to);
    if (!a || !b)
        return false;
    if (pres)
        a->preserved_a = b->preserved_a = 1;
    // The vertex linked to the new point is marked too, so that either half can itself be split
    // later and pass the isWire test.
    if (SdrVertex* model = mPoint->GetLink() ? mPoint->GetLink()->GetTarget() : nullptr)
        model->mWireMark = 1;
    return mMesh->UnissueLineSeg(mEdge);
}

// Up to the isolation test the mesh is only read, so a refusal there leaves it as it was. After
// ImplementNewTriangles it has changed, and a false result from FixIllegalEdges does not undo
// that.
bool SdrEdgePointInserter::InsertGeneralCase()
{
    Shared& s = Lists();
    std::vector<SdrTriangle*> around = SdrTrianglesOn(mEdge);
    EPI_TRACE(L"SdrEPI:  num tri on ins edge = %d\n", static_cast<int>(around.size()));
    // Must come before the first push, since the shared lists may still hold an earlier
    // insertion's triangles.
    SdrMesh::ClearInsertionLists();
    for (SdrTriangle* t : around) {
        EPI_TRACE(L"SdrEPI:    %d: Visit Tri [%d %d %d]\n", s.visited.Count(), SdrPointId(t->GetVertex(0)),
                  SdrPointId(t->GetVertex(1)), SdrPointId(t->GetVertex(2)));
        s.visited.Push(t);
    }
    VisitAll();
    // An end found in no planned triangle would drop out of the rebuilt patch, so the insertion is
    // refused while nothing has been touched yet.
    for (SdrVertex* end : {mEdge->GetFromVertex(), mEdge->GetToVertex()})
        if (WouldIsolate(end)) {
            TavDebug(L"SdrIM", 2, L"SdrEPI:    vertex %d would be isolated. Not inserting %d\n", SdrPointId(end), SdrPointId(mPoint));
            return false;
        }
    ImplementNewTriangles();
    // The triangles listed here have mostly been unissued by now, so their pointers are dropped
    // before the repair begins.
    s.deleted.Empty();
    if (FixIllegalEdges()) {
        if (mSwapAfter) {
            EPI_TRACE(L"SdrEPI:    Swapping edges after pt insertion\n");
            mMesh->SwapCandidates();
        }
        return true;
    }
    EPI_TRACE(L"SdrEPI:    Error fixing bad edges\n");
    return false;
}

// The list grows while it is walked: the count is read again in each round, so triangles appended
// here are visited too. PushUnique lets each triangle in once, which brings the walk to an end.
void SdrEdgePointInserter::VisitAll()
{
    Shared& s = Lists();
    for (int i = 0; i < s.visited.Count(); ++i) {
        SdrTriangle* t = s.visited[i];
        EPI_TRACE(L"SdrEPI:    %d: Visiting Tri[%d %d %d]\n", i, SdrPointId(t->GetVertex(0)), SdrPointId(t->GetVertex(1)),
                  SdrPointId(t->GetVertex(2)));
        // A triangle without the point on a side stops the spread; one with it passes on the
        // triangles on all three of its sides.
        if (!VisitTriangle(t))
            continue;
        for (unsigned k = 0; k < 3; ++k)
            if (bsm_lineseg* e = t->GetLineSeg(k))
                for (SdrTriangle* o : SdrTrianglesOn(e))
                    s.visited.PushUnique(o);
    }
}

// Returns whether the point lies on a side of t. If so, t is listed for deletion and each side
// without the point is planned as a new triangle with it: for [A B C] and a point M on AB these
// are [B C M] and [C A M]. If M counts as lying on both AB and BC, only [C A M] remains.
bool SdrEdgePointInserter::VisitTriangle(SdrTriangle* t)
{
    Shared& s = Lists();
    int on = -1;
    for (unsigned k = 0; k < 3 && on < 0; ++k)
        if (bsm_lineseg* e = t->GetLineSeg(k); e && OnSeg(e, *mPoint))
            on = static_cast<int>(k);
    if (on < 0)
        return false;
    EPI_TRACE(L"SdrEPI:      Edge [%d %d] has inspt on it\n", SdrPointId(t->GetLineSeg(static_cast<unsigned>(on))->From),
              SdrPointId(t->GetLineSeg(static_cast<unsigned>(on))->To));
    // A triangle already listed has its replacements planned, so planning again would double them.
    if (!s.deleted.PushUnique(t)) {
        EPI_TRACE(L"SdrEPI:      How come deleted tri is being visited twice?\n");
        return true;
    }
    for (int k = 0; k < 3; ++k) {
        SdrVertex* a = t->GetVertex(k);
        SdrVertex* b = t->GetVertex((k + 1) % 3);
        if (OnSeg(a, b, *mPoint))
            continue;
        EPI_TRACE(L"SdrEPI:      Edge [%d %d] does not have inspt.\n", SdrPointId(a), SdrPointId(b));
        SdrPlannedTriangle p;
        // The side is taken in the order in which t runs, so the new triangle keeps the winding of
        // t.
        p.v[0] = a;
        p.v[1] = b;
        p.v[2] = mPoint;
        p.facet = t->GetFacet();
        s.planned.Push(p);
    }
    return true;
}

// Consults only the plan, not triangles of the vertex that are to stay, so it must run after
// VisitAll has completed the plan.
bool SdrEdgePointInserter::WouldIsolate(SdrVertex* v) const
{
    const Shared& s = Lists();
    for (int i = 0; i < s.planned.Count(); ++i)
        for (SdrVertex* x : s.planned[i].v)
            if (x == v)
                return false;
    TavDebug(L"SdrIM", 2, L"SdrEPI:        none of the new triangles will contain vv %d\n", SdrPointId(v));
    return true;
}

// Issues all planned triangles before it removes any old one, so vertices on the rim of the patch
// stay connected during the exchange.
bool SdrEdgePointInserter::ImplementNewTriangles()
{
    Shared& s = Lists();
    for (int i = 0; i < s.planned.Count(); ++i) {
        const SdrPlannedTriangle p = s.planned[i];
        // The planned triangle may be one that is about to be deleted. If the point M is a corner
        // of [A M C] and both sides at M count as holding it, the plan for the side CA is [C A M],
        // the same triangle.
        SdrTriangle* t = mMesh->FindSdrTriangle(p.v[0], p.v[1], p.v[2]);
        if (t) {
            EPI_TRACE(L"SdrEPI:        [%d %d %d] PreExisits. ptr= %d\n", SdrPointId(p.v[0]), SdrPointId(p.v[1]), SdrPointId(p.v[2]), t->id);
        } else {
            t = SdrAsTriangle(mMesh->IssueTriangle(p.v[0], p.v[1], p.v[2], p.facet));
            EPI_TRACE(L"SdrEPI:    %d: Created New Tri [%d %d %d] ptr= %d\n", i, SdrPointId(p.v[0]), SdrPointId(p.v[1]), SdrPointId(p.v[2]),
                      t ? t->id : -1);
        }
        // Triangles that existed before are listed as well: this saves them from the deletion
        // below, and has their edges checked in FixIllegalEdges.
        if (t)
            s.newTriangles.Push(t);
        if (mSwapAfter) {
            // All sides of the planned triangle become candidates, but they are swapped only once
            // the illegal edges have been fixed.
            mMesh->AddSwapCandidate(p.v[0], p.v[1]);
            mMesh->AddSwapCandidate(p.v[1], p.v[2]);
            mMesh->AddSwapCandidate(p.v[2], p.v[0]);
        }
    }
    // Copies: removing a triangle must not disturb the walk.
    std::vector<SdrTriangle*> deleted;
    for (int i = 0; i < s.deleted.Count(); ++i)
        deleted.push_back(s.deleted[i]);
    for (size_t i = 0; i < deleted.size(); ++i) {
        SdrTriangle* t = deleted[i];
        EPI_TRACE(L"SdrEPI:    %d: unissue Del Tri [%d %d %d] ptr= %d\n", static_cast<int>(i), SdrPointId(t->GetVertex(0)),
                  SdrPointId(t->GetVertex(1)), SdrPointId(t->GetVertex(2)), t->id);
        // This triangle was also planned, so it is part of the result and must stay.
        if (s.newTriangles.Contains(t)) {
            EPI_TRACE(L"SdrEPI:    What del tri in new tri list? PreExisted?\n");
            continue;
        }
        // Read first for the same reason as in RemoveTriangle: the corners are checked for
        // remaining edges after the triangle has gone.
        SdrVertex* nodes[3] = {t->GetVertex(0), t->GetVertex(1), t->GetVertex(2)};
        mMesh->DetachTriangleFromVertices(t);
        if (!mMesh->UnissueElement(t))
            TavDebug(L"SdrIM", 2, L"SdrEPI:    Error in unissue?\n");
        for (int k = 0; k < 3; ++k)
            if (nodes[k] && nodes[k]->GetEdgeCount() == 0) {
                TavDebug(L"SdrIM", 2,
                         k == 1 ? L"SdrEPI:    Vertex %d Got Isolated. Added To Orphans List\n"
                                : L"SdrEPI:    Vertex %d Got Isolated. Added To Orphans list\n",
                         SdrPointId(nodes[k]));
                mMesh->mOrphanVertices.PushUnique(nodes[k]);
            }
    }
    return true;
}

// An edge is illegal if the third vertex of one of its triangles lies on it, which makes that
// triangle flat: for example the edge (0,0) to (10,0) with a third vertex at (4,0).
bool SdrEdgePointInserter::IsLegalEdge(SdrEdge* e) const
{
    for (SdrTriangle* t : SdrTrianglesOn(e)) {
        SdrVertex* p3 = Third(t, e);
        if (p3 && OnSeg(e, *p3)) {
            EPI_TRACE(L"SdrEPI:        [%d %d] has %d\n", SdrPointId(e->From), SdrPointId(e->To), SdrPointId(p3));
            return false;
        }
    }
    return true;
}

// Gathers the illegal edges of the new triangles first, then works them off as a stack that
// FixIllegalEdge may add to. The first edge that cannot be fixed ends the work with false.
bool SdrEdgePointInserter::FixIllegalEdges()
{
    Shared& s = Lists();
    EPI_TRACE(L"SdrEPI:    Fix Illegal Edges\n");
    for (int i = 0; i < s.newTriangles.Count(); ++i) {
        SdrTriangle* t = s.newTriangles[i];
        EPI_TRACE(L"SdrEPI:      %d: New Tri ptr= %d\n", i, t->id);
        EPI_TRACE(L"SdrEPI:      %d: New Tri [%d %d %d]\n", i, SdrPointId(t->GetVertex(0)), SdrPointId(t->GetVertex(1)),
                  SdrPointId(t->GetVertex(2)));
        for (unsigned k = 0; k < 3; ++k) {
            auto* e = SdrAsEdge(t->GetLineSeg(k));
            if (!e)
                continue;
            if (!IsLegalEdge(e)) {
                // Stored as a pair of vertices, not as an edge, because the edge may be unissued
                // before its turn comes. Two triangles sharing the edge can push it twice.
                s.illegalEdges.Push({e->GetFromVertex(), e->GetToVertex()});
                EPI_TRACE(L"SdrEPI:      New Edge [%d %d] cant exist\n", SdrPointId(e->From), SdrPointId(e->To));
            } else {
                EPI_TRACE(L"SdrEPI:      [%d %d] is ok\n", SdrPointId(e->From), SdrPointId(e->To));
            }
        }
    }
    EPI_TRACE(L"SdrEPI:    Found %d illegal edges\n", s.illegalEdges.Count());
    for (int pass = 1; !s.illegalEdges.IsEmpty(); ++pass) {
        // The stack can grow as it is worked off, so the passes are limited: from pass 151 the
        // trace is switched on, and pass 251 throws.
        if (pass > 150 && !mTrace) {
            TavDebug(L"SdrIM", 2, L"SdrEPI:    too many illegal edges? endless loop? n_ie =%d\n",
                     s.illegalEdges.Count());
            mTrace = true;
        }
        if (pass > 250)
            ThrowMeshTextAt("Endless loop in fix illegal edges?\n", 2172, ".\\SdrMesh");
        SdrVertexPair pair = s.illegalEdges.Pop();
        // Recorded before the repair, so that ExpandHorizon refuses to push a pair that has
        // already had its turn.
        s.handledEdges.Push(pair);
        SdrEdge* e = mMesh->FindEdge(pair.from, pair.to);
        // An earlier repair has already removed this edge, so there is nothing left to do for it.
        if (!e) {
            EPI_TRACE(L"SdrEPI:    [%d %d] no longer connected\n", SdrPointId(pair.from), SdrPointId(pair.to));
            continue;
        }
        EPI_TRACE(L"SdrEPI:      Working on Illegal Edge [%d %d]\n", SdrPointId(pair.from), SdrPointId(pair.to));
        if (!FixIllegalEdge(e)) {
            TavDebug(L"SdrIM", 2, L"SdrEPI:      Simple Swap failed. must write more elaborate methods now\n");
            return false;
        }
    }
    return true;
}

// True means either that the edge was swapped away or that another edge has been put before it on
// the stack; in the second case this edge is still there and gets its next try later.
bool SdrEdgePointInserter::FixIllegalEdge(SdrEdge* e)
{
    SdrVertex* bpt = FindPointOnEdge(e);
    if (!bpt)
        return false;
    if (TrySimpleSwap(e, bpt))
        return PerformSimpleSwap(e, bpt);
    Shared& s = Lists();
    // Pushed back first so that the edge added by ExpandHorizon lies above it and is popped first;
    // this one is then tried again on the changed mesh.
    s.illegalEdges.Push({e->GetFromVertex(), e->GetToVertex()});
    if (ExpandHorizon(e, bpt))
        return true;
    // ExpandHorizon pushes nothing when it fails, so the top of the stack is still the pair pushed
    // above.
    s.illegalEdges.Pop();
    TavDebug(L"SdrIM", 2, L"SdrEPI:        could not expand horizon. pop out [%d %d]!\n", SdrPointId(e->From), SdrPointId(e->To));
    return false;
}

// Finds the vertex at which the edge is to be broken. Two triangles with a third vertex on the
// edge leave no clear choice, and the result is null, as it is for an edge without triangles.
SdrVertex* SdrEdgePointInserter::FindPointOnEdge(SdrEdge* e) const
{
    std::vector<SdrTriangle*> around = SdrTrianglesOn(e);
    if (around.empty())
        return nullptr;
    bsm_pos mid = *e->From + (*e->To - *e->From) * 0.5;
    SdrVertex* bpt = nullptr;
    SdrVertex* nearest = nullptr;
    double best = 0.0;
    int found = 0;
    for (SdrTriangle* t : around) {
        SdrVertex* p3 = Third(t, e);
        if (!p3)
            continue;
        if (OnSeg(e, *p3)) {
            if (++found > 1) {
                TavDebug(L"SdrIM", 2, L"SdrEPI:        What? nbpt=%d ? p3= %d, bpt= %d?\n", found, SdrPointId(p3), SdrPointId(bpt));
                return nullptr;
            }
            bpt = p3;
        }
        // Squared distances rank like distances, so no root is needed; on a tie the vertex met
        // first is kept.
        double d = (*p3 - mid).LengthSquared();
        if (!nearest || d < best) {
            nearest = p3;
            best = d;
        }
    }
    // An edge pushed by ExpandHorizon has not been through IsLegalEdge, so it may have no third
    // vertex on it. The one nearest its middle then serves.
    if (!bpt) {
        EPI_TRACE(L"SdrEPI:        NoPtOnSeg. Using %d as backup. %d tris on edge\n", SdrPointId(nearest),
                  static_cast<int>(around.size()));
        bpt = nearest;
    }
    return bpt;
}

// Checks, without changing the mesh, that each triangle on the edge whose third vertex is not bpt
// can be split at bpt. Preserved edges and facet boundaries are refused outright, since the swap
// would take them out of the mesh.
bool SdrEdgePointInserter::TrySimpleSwap(SdrEdge* e, SdrVertex* bpt)
{
    ++Lists().swapTries;
    if (e->IsPreservedOrFacetBoundary()) {
        EPI_TRACE(L"SdrEPI:        [%d %d] is a preserved ed. Cannot swap it.\n", SdrPointId(e->From), SdrPointId(e->To));
        return false;
    }
    SdrVertex* from = e->GetFromVertex();
    SdrVertex* to = e->GetToVertex();
    for (SdrTriangle* t : SdrTrianglesOn(e)) {
        SdrVertex* p3 = Third(t, e);
        if (!p3)
            return false;
        if (p3 == bpt)
            continue;
        // If an end lies between p3 and bpt, the new triangle of these three would be flat. This
        // is the case that ExpandHorizon can take further.
        for (SdrVertex* end : {from, to})
            if (OnSeg(p3, bpt, *end)) {
                EPI_TRACE(L"SdrEPI:        %d is on [%d %d]\n", SdrPointId(end), SdrPointId(p3), SdrPointId(bpt));
                return false;
            }
        // A triangle already standing on these vertices would be doubled by the swap.
        if (mMesh->FindTriangle(from, bpt, p3) || mMesh->FindTriangle(to, bpt, p3)) {
            EPI_TRACE(L"SdrEPI:        Swap Would Create PreExisting Pts\n");
            return false;
        }
    }
    EPI_TRACE(L"SdrEPI:        [%d %d] SimpleSwapPossible YES!! bpt= %d\n", SdrPointId(from), SdrPointId(to), SdrPointId(bpt));
    return true;
}

// Breaks the edge at bpt: with ends F and T, a triangle [F T P] becomes [F B P] and [B T P], where
// B is bpt, while the triangle [T F B] is removed without a replacement. TrySimpleSwap must have
// agreed beforehand.
bool SdrEdgePointInserter::PerformSimpleSwap(SdrEdge* e, SdrVertex* bpt)
{
    // The edge is read in each pass although its triangles are being taken away, so a reference is
    // held until the end.
    bsm::refptr<bsm_lineseg> hold(e);
    const int n = static_cast<int>(SdrTrianglesOn(e).size());
    const bool pres = e->preserved_a != 0;
    SdrVertex* from = e->GetFromVertex();
    SdrVertex* to = e->GetToVertex();
    for (int k = 0; k < n; ++k) {
        std::vector<SdrTriangle*> around = SdrTrianglesOn(e);
        if (around.empty())
            break;
        SdrTriangle* t = around.front();
        bsm::refptr<bsm_element> holdT(t);
        SdrVertex* p3 = Third(t, e);
        if (p3 != bpt) {
            bool along = t->EdgeSense(e) == 0;
            SdrVertex* a[3] = {from, bpt, p3};
            SdrVertex* b[3] = {bpt, to, p3};
            // The triangle runs from to towards from, so the first two corners of both halves
            // change places to keep its winding.
            if (!along) {
                a[0] = bpt;
                a[1] = from;
                b[0] = to;
                b[1] = bpt;
            }
            EPI_TRACE(L"SdrEPI:PSS        Create [%d %d %d] and [%d %d %d]\n", SdrPointId(a[0]), SdrPointId(a[1]), SdrPointId(a[2]), SdrPointId(b[0]),
                      SdrPointId(b[1]), SdrPointId(b[2]));
            mMesh->IssueTriangle(a[0], a[1], a[2], t->GetFacet());
            mMesh->IssueTriangle(b[0], b[1], b[2], t->GetFacet());
            if (pres)
                for (SdrVertex* end : {from, to})
                    if (bsm_lineseg* half = mMesh->FindLineSeg(end, bpt, false))
                        half->preserved_a = 1;
        }
        EPI_TRACE(L"SdrEPI:        Remove [%d %d %d]\n", SdrPointId(t->GetVertex(0)), SdrPointId(t->GetVertex(1)),
                  SdrPointId(t->GetVertex(2)));
        RemoveTriangle(t);
    }
    EPI_TRACE(L"SdrEPI:        Performed Simple Swap\n");
    return true;
}

// Used when the swap was refused: names another edge that must go first. With p3 at (-5,0), from
// at (0,0), bpt at (4,0) and to at (10,0), from lies between p3 and bpt, and also on the edge [p3,
// to], so that edge is pushed. If neither end lies between p3 and bpt, the refusal had another
// cause and the result is false.
bool SdrEdgePointInserter::ExpandHorizon(SdrEdge* e, SdrVertex* bpt)
{
    Shared& s = Lists();
    ++s.expandCount;
    std::vector<SdrTriangle*> around = SdrTrianglesOn(e);
    if (around.size() != 2)
        TavDebug(L"SdrIM", 2, L"SdrEPI:        Expand Horizon ntri on edge = %d\n", static_cast<int>(around.size()));
    SdrVertex* from = e->GetFromVertex();
    SdrVertex* to = e->GetToVertex();
    SdrVertex* p3 = nullptr;
    for (SdrTriangle* t : around) {
        SdrVertex* x = Third(t, e);
        if (x && x != bpt) {
            p3 = x;
            break;
        }
    }
    if (!p3) {
        TavDebug(L"SdrIM", 2, L"SdrEPI:        WARNING EH:: fev1 or fev2 is null. cc=%d\n", s.expandCount);
        return false;
    }
    SdrVertexPair horizon;
    if (OnSeg(p3, bpt, *from))
        horizon = {p3, to};
    else if (OnSeg(p3, bpt, *to))
        horizon = {p3, from};
    else
        return false;
    // Without this test two edges could keep calling for each other; a pair that was popped once
    // in this insertion is not pushed again.
    if (IsHandledEdge(horizon.from, horizon.to)) {
        TavDebug(L"SdrIM", 2, L"SdrEPI:    [%d %d] already handled. Endless loop?\n", SdrPointId(horizon.from), SdrPointId(horizon.to));
        return false;
    }
    s.illegalEdges.Push(horizon);
    EPI_TRACE(L"SdrEPI:        Added [%d %d] to must be removed list\n", SdrPointId(horizon.from), SdrPointId(horizon.to));
    return true;
}

// The list is emptied at the start of each general case, so the answer concerns the present
// insertion only.
bool SdrEdgePointInserter::IsHandledEdge(SdrVertex* a, SdrVertex* b) const
{
    const Shared& s = Lists();
    for (int i = 0; i < s.handledEdges.Count(); ++i) {
        const SdrVertexPair& p = s.handledEdges[i];
        if (p.Joins(a, b))
            return true;
    }
    return false;
}
