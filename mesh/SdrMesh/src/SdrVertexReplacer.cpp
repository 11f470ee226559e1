/*
 * Moves one mesh vertex onto another, or checks whether it could, by swapping the triangles around
 * the moving vertex for ones that use the snap vertex. Prepare works out what would disappear and
 * what would be created, IsMoveValid judges that plan by approval, folds, intersections and
 * optionally quality, and Replace carries it out. They run in that order, because each reads the
 * lists left by the step before. The lists, both vertices and the counters live in one static set
 * shared by all replacers, so only one replacement can be in progress at a time.
 */
#include "SdrMesh/SdrVertexReplacer.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "bsmmesh/bsm_tolerance.h"
#include "halvane/Diagnostics.h"
#include "threadlib/cmu_error_reporter.h"
#include "threadlib/cmu_text_error.h"

namespace {

// Process-wide switch read by QualityImproves when the smallest and largest angles do not both
// improve.
bool g_angleBenefitMode = false;

double Degrees(double cosine) { return std::acos(std::clamp(cosine, -1.0, 1.0)) * 180.0 / M_PI; }

// About -0.9994. Two neighbouring triangles count as folded when their normals are more than 178
// degrees apart, that is, when less than 2 degrees are left between the faces.
const double kFoldLimit = std::cos(178.0 * M_PI / 180.0);

bool Involves(const SdrVertex* v, std::initializer_list<const SdrVertex*> vertices)
{
    return std::find(vertices.begin(), vertices.end(), v) != vertices.end();
}

SdrVertex* FarVertex(const SdrTriangle* t, const bsm_lineseg* e)
{
    return SdrAsVertex(t->GetOppositePoint(e));
}

} // namespace

bool GetAngleBenefitMode() { return g_angleBenefitMode; }
void SetAngleBenefitMode(bool on) { g_angleBenefitMode = on; }

// The function-local static makes one set for the whole program. Its contents outlive each
// replacer, which lets LogReplacementDecision print the last attempt after that replacer is gone.
SdrVertexReplacer::Work& SdrVertexReplacer::Shared()
{
    static Work work;
    return work;
}

// ---- Measures ----

void SdrAngleMeasures(const bsm_pos& a, const bsm_pos& b, const bsm_pos& c, double& smallest, double& largest)
{
    // Both results are squared cosines that keep the cosine's sign, which avoids square roots
    // while still falling as the angle grows from 0 to 180 degrees. The smallest angle faces the
    // shortest edge and the largest faces the longest. A 3-4-5 triangle gives 0.64 (cosine 0.8)
    // and 0.
    const bsm_pos* p[3] = {&a, &b, &c};
    double l[3]; // l[i]: the edge opposite corner i
    for (int i = 0; i < 3; ++i)
        l[i] = (*p[(i + 1) % 3] - *p[(i + 2) % 3]).LengthSquared();
    auto measure = [&](int i) {
        bsm_vec u = *p[(i + 1) % 3] - *p[i], v = *p[(i + 2) % 3] - *p[i];
        double uu = u.LengthSquared(), vv = v.LengthSquared();
        if (uu <= 0.0 || vv <= 0.0)
            return 1.0;
        double d = u.Dot(v);
        double m = d * d / (uu * vv);
        return d < 0.0 ? -m : m;
    };
    int shortest = 0, longest = 0;
    for (int i = 1; i < 3; ++i) {
        if (l[i] < l[shortest])
            shortest = i;
        if (l[i] > l[longest])
            longest = i;
    }
    smallest = std::fabs(measure(shortest));
    largest = measure(longest);
}

// Undoes the signed square for log output: 0.25 gives 60 degrees and -0.25 gives 180 - 60 = 120.
// Values at or beyond -1 and 1, and NaN, fail the range test and give 60.
double SdrAngleFromSignedCosSqr(double x)
{
    if (!(x > -1.0 && x < 1.0))
        return 60.0;
    if (x < 0.0)
        return 180.0 - std::acos(std::sqrt(-x)) * 180.0 / M_PI;
    return std::acos(std::sqrt(x)) * 180.0 / M_PI;
}

// Scores an angle, given as a signed squared cosine, from 0 near the degenerate ends to 6 in the
// middle. x is placed between two neighbouring table angles and gets the lower of their scores:
// 0.99 is about 5.7 degrees, between 5 and 15, so it scores min(5, 6) = 5.
double SdrAngleBenefit(double x)
{
    static const double angles[17] = {0, 2, 5, 15, 30, 45, 50, 55, 60, 90, 135, 150, 160, 165, 175, 178, 180};
    static const double benefits[17] = {0, 3, 5, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 5, 3, 0};
    // Built once, on first use. The entries fall from 1 at 0 degrees to -1 at 180, so an interval
    // has its upper bound at k - 1, and the sentinel below -2 ends the search.
    static const std::vector<double> table = [] {
        std::vector<double> t;
        for (double a : angles) {
            double c = std::cos(a * M_PI / 180.0);
            t.push_back(a > 90.0 ? -c * c : c * c);
        }
        t.push_back(-3.0); // sentinel
        return t;
    }();
    for (size_t k = 1; table[k] > -2.0; ++k)
        if (table[k] < x && x < table[k - 1])
            return std::min(benefits[k - 1], benefits[k]);
    TavDebug(L"SdrIM", 2, L"      index= %d cur= %lf pre= %lf cossqr= %lf\n", 17, -3.0, table[16], x);
    RaiseMeshError1002("Should not come here A", ".\\VertexReplacer", 458);
}

// Compares the normals of the two triangles on edge from-to, with r and s as their far corners.
// The second cross product is reversed so that a flat pair gives 1 and a pair folded onto itself
// gives -1.
double SdrNormalCosine(const bsm_pos& from, const bsm_pos& to, const bsm_pos& r, const bsm_pos& s)
{
    bsm_vec n1 = (to - from).Cross(r - from);
    bsm_vec n2 = (s - from).Cross(to - from);
    double l1 = n1.Length(), l2 = n2.Length();
    // A triangle without area has no normal; 1.0 lets it pass the fold tests.
    if (l1 <= 0.0 || l2 <= 0.0)
        return 1.0;
    return n1.Dot(n2) / (l1 * l2);
}

// ---- The replacer ----

SdrVertexReplacer::SdrVertexReplacer(SdrMesh* mesh, SdrVertex* moveVertex, SdrVertex* snapVertex)
    : mMesh(mesh), mApprove(DefaultApprove), mCancel(DefaultCancelDuplicate), mCreate(DefaultCreateTriangle)
{
    Shared().move = moveVertex;
    Shared().snap = snapVertex;
}

// Null restores the default, so mApprove can be called without a check. The old function is
// returned so that a caller can put it back; SetCancel and SetCreate work alike.
SdrApproveFn SdrVertexReplacer::SetApprove(SdrApproveFn fn)
{
    SdrApproveFn old = mApprove;
    mApprove = fn ? fn : DefaultApprove;
    return old;
}

SdrCancelFn SdrVertexReplacer::SetCancel(SdrCancelFn fn)
{
    SdrCancelFn old = mCancel;
    mCancel = fn ? fn : DefaultCancelDuplicate;
    return old;
}

SdrCreateFn SdrVertexReplacer::SetCreate(SdrCreateFn fn)
{
    SdrCreateFn old = mCreate;
    mCreate = fn ? fn : DefaultCreateTriangle;
    return old;
}

SdrVertex* SdrVertexReplacer::GetMoveVertex() const { return Shared().move; }
SdrVertex* SdrVertexReplacer::GetSnapVertex() const { return Shared().snap; }
int SdrVertexReplacer::NumAffectedVertices() const { return Shared().affected.Count(); }
SdrVertex* SdrVertexReplacer::GetAffectedVertex(int i) const
{
    return i >= 0 && i < Shared().affected.Count() ? Shared().affected[i] : nullptr;
}

bool SdrVertexReplacer::CreateTriangle(SdrVertex* v0, SdrVertex* v1, SdrVertex* v2, SdrFacet* facet, bool& failed)
{
    return mCreate(this, v0, v1, v2, facet, failed);
}

SdrVertex* SdrVertexReplacer::Replaced(SdrVertex* v) const { return v == Shared().move ? Shared().snap : v; }

void SdrVertexReplacer::ResetLists(bool release)
{
    Work& w = Shared();
    auto reset = [release](auto& stack) { release ? stack.Release() : stack.Empty(); };
    reset(w.deleted);
    reset(w.cancelled);
    reset(w.kept);
    reset(w.affected);
    reset(w.newTriangles);
    reset(w.newEdges);
    reset(w.oldNonManifold);
    reset(w.newNonManifold);
    reset(w.pie);
    reset(w.tei);
    reset(w.eei);
}

// The order matters: the triangle lists feed both later steps, and the old non-manifold edges must
// be noted while the old triangles still exist. An abort by the cancel callback skips the new
// edges and makes IsMoveValid return false.
void SdrVertexReplacer::Prepare()
{
    Work& w = Shared();
    w.deleted.Empty();
    w.kept.Empty();
    w.cancelled.Empty();
    w.affected.Empty();
    w.newTriangles.Empty();
    w.newEdges.Empty();
    w.oldNonManifold.Empty();
    w.newNonManifold.Empty();
    CollectTriangles();
    if (mCheckNonManifold)
        CollectOldNonManifoldEdges();
    if (!mAbort)
        CollectNewEdges();
}

// Sorts the triangles around the moving vertex into those that only vanish and those that come
// back with the snap vertex in place of the moving one. Say 5 moves to 9: [5 9 2] would become [9
// 9 2] and just goes, while [5 2 3] is planned again as [9 2 3].
void SdrVertexReplacer::CollectTriangles()
{
    Work& w = Shared();
    SdrNewVisitMark();
    SdrVertex* move = w.move;
    for (int i = 0; i < move->GetEdgeCount() && !mAbort; ++i) {
        SdrEdge* e = move->GetEdge(i);
        for (SdrTriangle* t : SdrTrianglesOn(e)) {
            // A triangle lies on two edges of the moving vertex and would otherwise be listed
            // twice.
            if (SdrIsVisited(t))
                continue;
            SdrSetVisited(t);
            w.deleted.Push(t);
            if (t->IndexOfPoint(w.snap) >= 0)
                continue; // it only disappears
            SdrNewTriangle n;
            for (int k = 0; k < 3; ++k)
                n.v[k] = Replaced(t->GetVertex(k));
            n.facet = t->GetFacet();
            if (SdrTriangle* existing = SdrAsTriangle(mMesh->FindTriangle(n.v[0], n.v[1], n.v[2]))) {
                bool abort = false;
                bool cancel = mCancel(this, existing, n.v[0], n.v[1], n.v[2], n.facet, abort);
                if (abort) {
                    mAbort = true;
                    return;
                }
                if (cancel) {
                    // Neither triangle survives, so nothing is planned for creation. The corners
                    // are remembered because they may lose their last edge, which Replace checks.
                    w.deleted.PushUnique(existing);
                    w.cancelled.PushUnique(existing);
                    for (int k = 0; k < 3; ++k)
                        w.affected.PushUnique(existing->GetVertex(k));
                    continue;
                }
                // The existing triangle stays and the new one is still planned, which
                // DefaultApprove refuses.
                w.kept.PushUnique(existing);
            }
            w.newTriangles.Push(n);
        }
    }
}

// Notes the edges of the doomed triangles whose element count is not two, so open borders with one
// triangle count as well as edges with three or more. Ends are stored instead of edge pointers, so
// that CheckNonManifoldEdges can look the edges up again after the triangles are gone.
void SdrVertexReplacer::CollectOldNonManifoldEdges()
{
    Work& w = Shared();
    SdrNewVisitMark();
    for (int i = 0; i < w.deleted.Count(); ++i)
        for (unsigned k = 0; k < 3; ++k) {
            auto* e = SdrAsEdge(w.deleted[i]->GetLineSeg(k));
            if (!e || SdrIsVisited(e))
                continue;
            SdrSetVisited(e);
            if (e->NumElements() != 2)
                w.oldNonManifold.Push({e->GetFromVertex(), e->GetToVertex()});
        }
}

void SdrVertexReplacer::CollectNewEdges()
{
    Work& w = Shared();
    for (int i = 0; i < w.newTriangles.Count(); ++i) {
        const SdrNewTriangle& n = w.newTriangles[i];
        for (int k = 0; k < 3; ++k)
            if (!mMesh->FindLineSeg(n.v[k], n.v[(k + 1) % 3], false))
                w.newEdges.Push({n.v[k], n.v[(k + 1) % 3]});
    }
}

// ---- Fold test ----

bool SdrVertexReplacer::CheckEdgeFold(SdrEdge* edge, double& worst)
{
    // Tests an edge that already exists, with its corners taken as they will be after the move. If
    // 5 moves to 9, edge [2 3] with triangles [5 2 3] and [2 3 8] is judged as [2 3 9] against [2
    // 3 8]. worst keeps the lowest cosine seen, for the log.
    Work& w = Shared();
    std::vector<SdrTriangle*> around = SdrTrianglesOn(edge);
    bool ok = true;
    for (size_t i = 0; i < around.size(); ++i)
        for (size_t j = i + 1; j < around.size(); ++j) {
            // A cancelled triangle leaves the mesh with its twin.
            if (w.cancelled.Contains(around[i]) || w.cancelled.Contains(around[j]))
                continue;
            SdrVertex* four[4] = {Replaced(edge->GetFromVertex()), Replaced(edge->GetToVertex()),
                                  Replaced(FarVertex(around[i], edge)), Replaced(FarVertex(around[j], edge))};
            // Snap appearing twice means that a triangle collapses in the move or that both end up
            // with the same far corner, so there is no pair to compare.
            if (std::count(std::begin(four), std::end(four), w.snap) > 1)
                continue;
            if (!four[0] || !four[1] || !four[2] || !four[3])
                continue;
            double c = SdrNormalCosine(*four[0], *four[1], *four[2], *four[3]);
            worst = std::min(worst, c);
            if (c < kFoldLimit)
                ok = false;
        }
    return ok;
}

// Tests a new edge through the old one it replaces: the same pair of triangles is measured with
// the moving vertex in its old place and at the snap vertex. Only the new cosine can reject; the
// old one is for the log.
bool SdrVertexReplacer::CheckNewEdgeFold(SdrEdge* oldEdge, double& worstOld, double& worstNew)
{
    Work& w = Shared();
    std::vector<SdrTriangle*> around = SdrTrianglesOn(oldEdge);
    bool ok = true;
    for (size_t i = 0; i < around.size(); ++i)
        for (size_t j = i + 1; j < around.size(); ++j) {
            SdrVertex* r = FarVertex(around[i], oldEdge);
            SdrVertex* s = FarVertex(around[j], oldEdge);
            // A far corner at snap would mean that snap already had an edge to the other end, and
            // then the edge would not have been listed as new.
            if (r == w.snap)
                ThrowMeshText("unexpected condition. Remove before shipping");
            if (s == w.snap)
                ThrowMeshText("unexpected condition. Remove before shiping");
            SdrVertex* from = oldEdge->GetFromVertex();
            SdrVertex* to = oldEdge->GetToVertex();
            double before = SdrNormalCosine(*from, *to, *r, *s);
            double after = SdrNormalCosine(*Replaced(from), *Replaced(to), *r, *s);
            worstOld = std::min(worstOld, before);
            worstNew = std::min(worstNew, after);
            if (after < kFoldLimit) {
                TavDebug(L"SdrIM", 2, L"VR::RCCS      Old= %lf; New= %lf; BetweenNewTris. BAD [%d %d] opp [%d %d]\n",
                         Degrees(before), Degrees(after), SdrPointId(from), SdrPointId(to), SdrPointId(r), SdrPointId(s));
                ok = false;
            }
        }
    return ok;
}

bool SdrVertexReplacer::CheckFolds()
{
    Work& w = Shared();
    // Starting at 0 means that the log never shows less than 90 degrees. worstOld changes only in
    // the second loop, so a failure in the first one logs 90 as the old angle.
    double worstOld = 0.0, worstNew = 0.0;
    bool ok = true;
    for (int i = 0; i < w.newTriangles.Count() && ok; ++i) {
        const SdrNewTriangle& n = w.newTriangles[i];
        for (int k = 0; k < 3 && ok; ++k)
            if (SdrEdge* e = mMesh->FindEdge(n.v[k], n.v[(k + 1) % 3]))
                ok = CheckEdgeFold(e, worstNew);
    }
    for (int i = 0; i < w.newEdges.Count() && ok; ++i) {
        const SdrEdgeEnds& n = w.newEdges[i];
        // The moving vertex's edge to the same far end is the one this edge replaces: for new edge
        // [9 2] it is [5 2].
        SdrVertex* other = n.from == w.snap ? n.to : (n.to == w.snap ? n.from : nullptr);
        if (!other)
            continue;
        SdrEdge* old = mMesh->FindEdge(w.move, other);
        if (!old)
            ThrowMeshText("unexpected. Remove before shipping");
        ok = CheckNewEdgeFold(old, worstOld, worstNew);
    }
    if (!ok)
        TavDebug(L"SdrIM", 2, L"vr::RCCS    Fails CreaseAngleTest Old= %lf, New= %lf\n", Degrees(worstOld),
                 Degrees(worstNew));
    return ok;
}

// ---- Intersection stages ----

void SdrVertexReplacer::DropCancelledTriangleHits()
{
    Work& w = Shared();
    for (int c = 0; c < w.cancelled.Count(); ++c) {
        SdrTriangle* t = w.cancelled[c];
        SdrVertex* tv[3] = {t->GetVertex(0), t->GetVertex(1), t->GetVertex(2)};
        // Going down from the end, whatever record fills a freed slot has already been tested.
        for (int i = w.tei.Count() - 1; i >= 0; --i) {
            const SdrTeiRecord& r = w.tei[i];
            if (r.from && Involves(r.vertex0, {tv[0], tv[1], tv[2]}) && Involves(r.vertex1, {tv[0], tv[1], tv[2]}) &&
                Involves(r.vertex2, {tv[0], tv[1], tv[2]}))
                w.tei.RemoveAtUnordered(i);
        }
        for (unsigned k = 0; k < 3; ++k) {
            auto* e = SdrAsEdge(t->GetLineSeg(k));
            // An edge with other triangles on it stays in the mesh, so its hits still count; an
            // edge with this triangle alone disappears.
            if (!e || e->NumElements() != 1)
                continue;
            SdrEdgeEnds ends{e->GetFromVertex(), e->GetToVertex()};
            for (int i = w.eei.Count() - 1; i >= 0; --i) {
                const SdrEeiRecord& r = w.eei[i];
                if (ends.Joins(r.vertex1, r.vertex2) || ends.Joins(r.from, r.to))
                    w.eei.RemoveAtUnordered(i);
            }
        }
    }
}

// Hits that touch the moving vertex are dropped first, because the edges and triangles there go
// away in the move; those on cancelled triangles follow. With mCheckPreexisting set, a remaining
// hit is also dropped if the old triangle was hit too.
void SdrVertexReplacer::FilterTriangleHits()
{
    Work& w = Shared();
    SdrVertex* move = w.move;
    for (int i = w.tei.Count() - 1; i >= 0; --i) {
        const SdrTeiRecord& r = w.tei[i];
        if (r.from && Involves(move, {r.vertex0, r.vertex1, r.vertex2, r.from, r.to}))
            w.tei.RemoveAtUnordered(i);
    }
    for (int i = w.pie.Count() - 1; i >= 0; --i) {
        const SdrPieRecord& r = w.pie[i];
        if (Involves(move, {r.vertex0, r.vertex1, r.vertex2, r.point}))
            w.pie.RemoveAtUnordered(i);
    }
    DropCancelledTriangleHits();
    if (!mCheckPreexisting || (w.tei.IsEmpty() && w.pie.IsEmpty()))
        return;
    // A hit that the old triangle at the move vertex already had is forgiven.
    auto oldHasHits = [&](SdrVertex* v0, SdrVertex* v1, SdrVertex* v2, bool edgeKind) {
        SdrVertex* tri[3] = {v0, v1, v2};
        int snapAt = -1;
        for (int k = 0; k < 3; ++k)
            if (tri[k] == w.snap)
                snapAt = k;
        if (snapAt < 0) {
            TavDebug(L"SdrIM", 2, L"how come a newly created triangle does not contain snapvert?\n");
            return false;
        }
        // Putting the moving vertex back where snap is gives the triangle before the move, [9 2 3]
        // becoming [5 2 3]. If it is not found, the hit stays and blocks the move.
        tri[snapAt] = w.move;
        if (!mMesh->FindTriangle(tri[0], tri[1], tri[2])) {
            TavDebug(L"SdrIM", 2, L"how come a tri on movevert does not exist?\n");
            return false;
        }
        SdrStack<SdrPieRecord> pie;
        SdrStack<SdrTeiRecord> tei;
        mMesh->CollectTriangleIntersections(tri[0], tri[1], tri[2], pie, tei, w.tolSqr, w.stitchTolSqr, false);
        // One hit of the same kind on the old triangle is enough; it need not be against the same
        // edge or point.
        return edgeKind ? !tei.IsEmpty() : !pie.IsEmpty();
    };
    for (int i = w.tei.Count() - 1; i >= 0; --i) {
        const SdrTeiRecord r = w.tei[i];
        if (r.from && oldHasHits(r.vertex0, r.vertex1, r.vertex2, true))
            w.tei.RemoveAtUnordered(i);
    }
    for (int i = w.pie.Count() - 1; i >= 0; --i) {
        const SdrPieRecord r = w.pie[i];
        if (oldHasHits(r.vertex0, r.vertex1, r.vertex2, false))
            w.pie.RemoveAtUnordered(i);
    }
}

// Thins out the hits of the edge stage, where the new edge is vertex1 and vertex2 in an eei record
// but from and to in a tei record. IsMoveValid gets here only when the triangle stage left no tei,
// so those present now come from the new edges.
void SdrVertexReplacer::FilterEdgeHits()
{
    Work& w = Shared();
    SdrVertex* move = w.move;
    for (int i = w.eei.Count() - 1; i >= 0; --i) {
        const SdrEeiRecord& r = w.eei[i];
        if (Involves(move, {r.vertex1, r.vertex2, r.from, r.to}))
            w.eei.RemoveAtUnordered(i);
    }
    // The old edge at the move vertex of a new edge (the snap end replaced).
    auto oldEdgeOf = [&](SdrVertex* a, SdrVertex* b, SdrVertex*& oa, SdrVertex*& ob) {
        if (a != w.snap && b != w.snap) {
            TavDebug(L"SdrIM", 2, L"how come newly created edge does not contain snapvert?\n");
            return false;
        }
        oa = a == w.snap ? w.move : a;
        ob = b == w.snap ? w.move : b;
        if (!mMesh->FindEdge(oa, ob)) {
            TavDebug(L"SdrIM", 2, L"how come the edge on movevert does not exist?\n");
            return false;
        }
        return true;
    };
    if (mCheckPreexisting)
        for (int i = w.eei.Count() - 1; i >= 0; --i) {
            const SdrEeiRecord r = w.eei[i];
            SdrVertex *oa = nullptr, *ob = nullptr;
            if (!oldEdgeOf(r.vertex1, r.vertex2, oa, ob))
                continue;
            SdrStack<SdrEeiRecord> old;
            mMesh->CollectSegmentEdgeIntersections(oa, ob, old, w.tolSqr, w.stitchTolSqr, false);
            if (!old.IsEmpty())
                w.eei.RemoveAtUnordered(i);
        }
    if (w.tei.IsEmpty())
        return;
    for (int i = w.tei.Count() - 1; i >= 0; --i) {
        const SdrTeiRecord& r = w.tei[i];
        if (Involves(move, {r.vertex0, r.vertex1, r.vertex2, r.from, r.to}))
            w.tei.RemoveAtUnordered(i);
    }
    DropCancelledTriangleHits();
    if (mCheckPreexisting)
        for (int i = w.tei.Count() - 1; i >= 0; --i) {
            const SdrTeiRecord r = w.tei[i];
            SdrVertex *oa = nullptr, *ob = nullptr;
            if (!r.from || !oldEdgeOf(r.from, r.to, oa, ob))
                continue;
            SdrStack<SdrTeiRecord> old;
            mMesh->CollectSegmentTriangleIntersections(oa, ob, old, w.tolSqr, w.stitchTolSqr, false);
            if (!old.IsEmpty())
                w.tei.RemoveAtUnordered(i);
        }
}

// Judges the plan from Prepare, ending at the first test that fails. The intersection lists are
// left as they are on a rejection, so that LogDecision can show what blocked the move.
bool SdrVertexReplacer::IsMoveValid(double tolSqr, double stitchTolSqr, int mustImprove)
{
    Work& w = Shared();
    if (mAbort)
        return false;
    // Kept in the shared set because the filters repeat intersection tests with the same
    // tolerances.
    w.tolSqr = tolSqr;
    w.stitchTolSqr = stitchTolSqr;
    w.pie.Empty();
    w.tei.Empty();
    w.eei.Empty();
    if (!mApprove(this)) {
        TavDebug(L"SdrIM", 2, L"VR::VIM Vertex Replacement Not approved!\n");
        return false;
    }
    if (!CheckFolds()) {
        ++w.foldRejections;
        TavDebug(L"SdrIM", 2, L"VR::VIM Move rejected by normal comparison %d\n", w.foldRejections);
        return false;
    }
    for (int i = 0; i < w.newTriangles.Count(); ++i) {
        const SdrNewTriangle& n = w.newTriangles[i];
        mMesh->CollectTriangleIntersections(n.v[0], n.v[1], n.v[2], w.pie, w.tei, tolSqr, stitchTolSqr, mPrint);
    }
    if (mPrint)
        TavDebug(L"SdrIM", 2, L"VR::VIM triangle stage: %d pie, %d tei\n", w.pie.Count(), w.tei.Count());
    FilterTriangleHits();
    if (mPrint)
        TavDebug(L"SdrIM", 2, L"VR::VIM after filtering: %d pie, %d tei\n", w.pie.Count(), w.tei.Count());
    // The edge stage adds to tei, so it relies on the list being empty here.
    if (!w.tei.IsEmpty() || !w.pie.IsEmpty())
        return false;
    for (int i = 0; i < w.newEdges.Count(); ++i) {
        const SdrEdgeEnds& e = w.newEdges[i];
        mMesh->CollectSegmentEdgeIntersections(e.from, e.to, w.eei, tolSqr, stitchTolSqr, mPrint);
        mMesh->CollectSegmentTriangleIntersections(e.from, e.to, w.tei, tolSqr, stitchTolSqr, mPrint);
    }
    FilterEdgeHits();
    if (mPrint)
        TavDebug(L"SdrIM", 2, L"VR::VIM edge stage: %d eei, %d tei\n", w.eei.Count(), w.tei.Count());
    if (!w.tei.IsEmpty()) {
        TavDebug(L"SdrIM", 2, L"VR::VIM Disallow this edge decimation\n");
        return false;
    }
    if (!w.eei.IsEmpty())
        return false;
    if (mustImprove) {
        bool improves = QualityImproves();
        if (!improves)
            TavDebug(L"SdrIM", 2, L"VR::VIM Must improve quality is true. But quality does not improve\n");
        return improves;
    }
    return true;
}

// ---- Quality ----

bool SdrVertexReplacer::QualityImproves() const
{
    // Compares the worst angles before and after. With nothing deleted there is no gain to report;
    // with nothing created no poor triangle can result.
    const Work& w = Shared();
    if (w.deleted.IsEmpty())
        return false;
    if (w.newTriangles.IsEmpty())
        return true;
    // A larger squared cosine is a smaller angle, so the worst smallest angle is the maximum and
    // the worst largest angle the minimum. The start values lie outside -1 to 1, so the first
    // triangle replaces them.
    double oldMin = -2.0, oldMax = 2.0, newMin = -2.0, newMax = 2.0;
    for (int i = 0; i < w.deleted.Count(); ++i) {
        const SdrTriangle* t = w.deleted[i];
        double s = 0, l = 0;
        SdrAngleMeasures(*t->GetVertex(0), *t->GetVertex(1), *t->GetVertex(2), s, l);
        oldMin = std::max(oldMin, s);
        oldMax = std::min(oldMax, l);
    }
    for (int i = 0; i < w.newTriangles.Count(); ++i) {
        const SdrNewTriangle& n = w.newTriangles[i];
        double s = 0, l = 0;
        SdrAngleMeasures(*n.v[0], *n.v[1], *n.v[2], s, l);
        newMin = std::max(newMin, s);
        newMax = std::min(newMax, l);
    }
    // A smallest angle going from 10 to 20 degrees drops from 0.970 to 0.883, and a largest angle
    // going from 150 to 120 rises from -0.75 to -0.25; both are improvements. Equal values are
    // not.
    const bool minImproves = newMin < oldMin;
    const bool maxImproves = newMax > oldMax;
    bool result = false;
    std::string note;
    if (minImproves && maxImproves) {
        result = true;
        note = "Both Min and Max angles Improve";
    } else if (!g_angleBenefitMode) {
        result = minImproves || maxImproves;
        note = result ? "Either Min Or Max improves" : "Both Min and Max angles Worsen";
    } else {
        // Here a loss in one angle may be paid for by the other. Smallest 10 to 3 degrees scores 3
        // - 5 = -2, largest 176 to 170 scores 5 - 3 = 2, and the sum of 0 is still allowed.
        double gainMin = SdrAngleBenefit(newMin) - SdrAngleBenefit(oldMin);
        double gainMax = SdrAngleBenefit(newMax) - SdrAngleBenefit(oldMax);
        if (gainMin > 0 && gainMax > 0)
            TavDebug(L"SdrIM", 2, L"What both positive?\n");
        result = gainMin + gainMax >= 0.0;
        char text[128];
        std::snprintf(text, sizeof text, "%s %lf (%lf min + %lf max)", result ? "Allow" : "DisAllow",
                      gainMin + gainMax, gainMin, gainMax);
        note = text;
    }
    TavDebug(L"SdrIM", 2, L"VR::ED      Bef [%lf %lf] Aft [%lf %lf] %s\n", SdrAngleFromSignedCosSqr(oldMin),
             SdrAngleFromSignedCosSqr(oldMax), SdrAngleFromSignedCosSqr(newMin), SdrAngleFromSignedCosSqr(newMax),
             mPrint || g_angleBenefitMode ? note.c_str() : "");
    return result;
}

// ---- Non-manifold comparison ----

bool SdrVertexReplacer::CheckNonManifoldEdges()
{
    // Runs after the new triangles are in the mesh and throws if one is not found. It passes when
    // each edge found without exactly two elements was already so before the move, either itself
    // or as the matching edge at the moving vertex.
    Work& w = Shared();
    w.newNonManifold.Empty();
    SdrNewVisitMark();
    for (int i = 0; i < w.newTriangles.Count(); ++i) {
        const SdrNewTriangle& n = w.newTriangles[i];
        bsm_element* t = mMesh->FindTriangle(n.v[0], n.v[1], n.v[2]);
        if (!t)
            ThrowMeshText("new tri shud exist");
        for (unsigned k = 0; k < 3; ++k) {
            auto* e = SdrAsEdge(t->GetLineSeg(k));
            if (!e || SdrIsVisited(e))
                continue;
            SdrSetVisited(e);
            if (e->NumElements() != 2)
                w.newNonManifold.Push({e->GetFromVertex(), e->GetToVertex()});
        }
    }
    // Old non-manifold edges that are not on a new triangle are looked up too; the visit mark
    // keeps those already listed from being added twice.
    for (int i = 0; i < w.oldNonManifold.Count(); ++i) {
        SdrEdge* e = mMesh->FindEdge(w.oldNonManifold[i].from, w.oldNonManifold[i].to);
        if (e && !SdrIsVisited(e) && e->NumElements() != 2) {
            SdrSetVisited(e);
            w.newNonManifold.Push({e->GetFromVertex(), e->GetToVertex()});
        }
    }
    auto inOld = [&](SdrVertex* a, SdrVertex* b) {
        for (int i = 0; i < w.oldNonManifold.Count(); ++i)
            if (w.oldNonManifold[i].Joins(a, b))
                return true;
        return false;
    };
    bool ok = true;
    for (int i = 0; i < w.newNonManifold.Count(); ++i) {
        SdrVertex *a = w.newNonManifold[i].from, *b = w.newNonManifold[i].to;
        if (!mMesh->FindEdge(a, b))
            ThrowMeshText("new meshed should exist");
        // With 5 moved to 9, a non-manifold edge [9 2] is accepted if [9 2] or [5 2] was in the
        // old list.
        bool accepted = inOld(a, b) || ((a == w.snap || b == w.snap) && inOld(a == w.snap ? w.move : a,
                                                                           b == w.snap ? w.move : b));
        if (!accepted) {
            TavDebug(L"SdrIM", 2, L"VR:: new non-manifold edge [%d %d]\n", SdrPointId(a), SdrPointId(b));
            ok = false;
        }
    }
    return ok;
}

// ---- Default callbacks ----

bool SdrVertexReplacer::DefaultApprove(SdrVertexReplacer*)
{
    // A kept triangle would leave two triangles on the same three vertices, so the move is
    // refused.
    const Work& w = Shared();
    if (w.kept.IsEmpty())
        return true;
    TavDebug(L"SdrIM", 2, L"VR::DA uptl= %d; dptl= %d. false. A\n", w.kept.Count(), w.cancelled.Count());
    return false;
}

// Two triangles on the same vertices with opposite order lie back to back and cancel out. With the
// same order the existing one is kept, which leads DefaultApprove to refuse. This default does not
// abort.
bool SdrVertexReplacer::DefaultCancelDuplicate(SdrVertexReplacer*, SdrTriangle* existing, SdrVertex* v0,
                                               SdrVertex* v1, SdrVertex* v2, SdrFacet*, bool& abort)
{
    abort = false;
    if (existing->CompareNodeOrder(v0, v1, v2) == 1) {
        TavDebug(L"SdrIM", 2, L"preexists?ReverseSense. Cancel it\n");
        return true;
    }
    TavDebug(L"SdrIM", 2, L"preexists?ForwardeSense. DontCancel it\n");
    return false;
}

// failed is written only on failure, so the caller sets it to false beforehand, as Replace does.
bool SdrVertexReplacer::DefaultCreateTriangle(SdrVertexReplacer* replacer, SdrVertex* v0, SdrVertex* v1,
                                              SdrVertex* v2, SdrFacet* facet, bool& failed)
{
    bsm_triangle* t = replacer->GetMesh()->IssueTriangle(v0, v1, v2, facet);
    if (!SdrAsTriangle(t)) {
        failed = true;
        TavDebug(L"SdrIM", 2, L"VR::DTC Cant create triangle [%d %d %d] on facet %d\n", SdrPointId(v0), SdrPointId(v1), SdrPointId(v2),
                 facet ? facet->id : -1);
        return false;
    }
    return true;
}

// ---- The change ----

bool SdrVertexReplacer::Replace(bool unissueNow)
{
    // Carries out the plan once IsMoveValid has accepted it. If a triangle cannot be created it
    // returns false at once, with the old triangles already taken out.
    Work& w = Shared();
    SdrVertex* move = w.move;
    std::vector<SdrVertex*> preservedEnds;
    for (int i = 0; i < move->GetEdgeCount(); ++i) {
        SdrEdge* e = move->GetEdge(i);
        // The flag sits on edges that are about to go, so the far ends are noted and the flag is
        // set again on their edges to snap.
        if (e->preserved_a)
            preservedEnds.push_back(SdrAsVertex(e->OtherEnd(move)));
    }
    // Copies: the removals below must not disturb the lists.
    std::vector<SdrTriangle*> deleted;
    for (int i = 0; i < w.deleted.Count(); ++i)
        deleted.push_back(w.deleted[i]);
    for (SdrTriangle* t : deleted) {
        // Vertex links must be moved to another element while the edges still list their elements,
        // so this comes before the unissue.
        mMesh->DetachTriangleFromVertices(t);
        mMesh->UnissueElement(t);
    }
    for (int i = 0; i < w.newTriangles.Count(); ++i) {
        const SdrNewTriangle n = w.newTriangles[i];
        bool failed = false;
        bool made = mCreate(this, n.v[0], n.v[1], n.v[2], n.facet, failed);
        if (!made)
            TavDebug(L"SdrIM", 2, L"Problem Creating Triangle %d %d %d ft= %d\n", SdrPointId(n.v[0]), SdrPointId(n.v[1]), SdrPointId(n.v[2]),
                     n.facet ? n.facet->id : -1);
        if (!made || failed)
            return false;
    }
    for (SdrVertex* far : preservedEnds)
        if (SdrEdge* e = mMesh->FindEdge(w.snap, far))
            e->preserved_a = 1;
    // The result is only logged; a new non-manifold edge does not make Replace fail. The check has
    // to wait until the new triangles exist.
    if (mCheckNonManifold && !CheckNonManifoldEdges())
        TavDebug(L"SdrIM", 2, L"VR:: CREATED A HOLE\n");
    auto drop = [&](SdrVertex* v) {
        if (unissueNow)
            mMesh->UnissuePoint(v);
        else
            mMesh->mOrphanVertices.PushUnique(v);
    };
    for (int i = 0; i < w.affected.Count(); ++i) {
        SdrVertex* v = w.affected[i];
        // The moving vertex is left out here because it is dropped once, on its own, below.
        if (v != move && v->GetEdgeCount() == 0 && v->id >= 0)
            drop(v);
    }
    drop(move);
    // The lists still point at triangles and vertices that have just been unissued, so they are
    // emptied. Without unissueNow they stay filled after the call.
    if (unissueNow)
        ResetLists(false);
    return true;
}

// Reads the shared lists, so it has to run before Replace empties them. Vertex positions are added
// only when verbose is set.
void SdrVertexReplacer::LogDecision(bool verbose) const
{
    const Work& w = Shared();
    auto pos = [verbose](const SdrVertex* v) {
        if (verbose && v)
            TavDebug(L"SdrMesh", 2, L"      %d (%.12lf %.12lf %.12lf)\n", v->id, v->x(), v->y(), v->z());
    };
    TavDebug(L"SdrIM", 2, L"VR:: move %d snap %d tol %le stitch %le\n", SdrPointId(w.move), SdrPointId(w.snap), w.tolSqr,
             w.stitchTolSqr);
    pos(w.move);
    pos(w.snap);
    auto tri = [&](const wchar_t* label, SdrVertex* a, SdrVertex* b, SdrVertex* c, const SdrFacet* f) {
        TavDebug(L"SdrMesh", 2, L"  %ls [%d %d %d] ft %d\n", label, SdrPointId(a), SdrPointId(b), SdrPointId(c), f ? f->id : -1);
        pos(a);
        pos(b);
        pos(c);
    };
    for (int i = 0; i < w.deleted.Count(); ++i)
        tri(L"deleted", w.deleted[i]->GetVertex(0), w.deleted[i]->GetVertex(1), w.deleted[i]->GetVertex(2),
            w.deleted[i]->GetFacet());
    for (int i = 0; i < w.cancelled.Count(); ++i)
        tri(L"cancelled", w.cancelled[i]->GetVertex(0), w.cancelled[i]->GetVertex(1), w.cancelled[i]->GetVertex(2),
            w.cancelled[i]->GetFacet());
    for (int i = 0; i < w.newTriangles.Count(); ++i)
        tri(L"new", w.newTriangles[i].v[0], w.newTriangles[i].v[1], w.newTriangles[i].v[2],
            w.newTriangles[i].facet);
    for (int i = 0; i < w.newEdges.Count(); ++i)
        TavDebug(L"SdrMesh", 2, L"  new edge [%d %d]\n", SdrPointId(w.newEdges[i].from), SdrPointId(w.newEdges[i].to));
    for (int i = 0; i < w.pie.Count(); ++i)
        TavDebug(L"SdrMesh", 2, L"  pie [%d %d %d] %d\n", SdrPointId(w.pie[i].vertex0), SdrPointId(w.pie[i].vertex1),
                 SdrPointId(w.pie[i].vertex2), SdrPointId(w.pie[i].point));
    for (int i = 0; i < w.tei.Count(); ++i)
        TavDebug(L"SdrMesh", 2, L"  tei [%d %d %d] [%d %d]\n", SdrPointId(w.tei[i].vertex0), SdrPointId(w.tei[i].vertex1),
                 SdrPointId(w.tei[i].vertex2), SdrPointId(w.tei[i].from), SdrPointId(w.tei[i].to));
    for (int i = 0; i < w.eei.Count(); ++i)
        TavDebug(L"SdrMesh", 2, L"  eei [%d %d] [%d %d]\n", SdrPointId(w.eei[i].vertex1), SdrPointId(w.eei[i].vertex2),
                 SdrPointId(w.eei[i].from), SdrPointId(w.eei[i].to));
}

// ---- SdrMesh members ----

bool SdrMesh::ReplaceVertex(const SdrReplaceVertexRequest& request)
{
    // The replacements counter goes up for refused requests as well. Null callbacks in the request
    // select the defaults.
    ++SdrVertexReplacer::Shared().replacements;
    if (!request.moveVertex || !request.snapVertex || request.moveVertex->GetEdgeCount() == 0) {
        TavDebug(L"SdrIM", 2, L"Trying to replace an isolated vertex?\n");
        return false;
    }
    SdrVertexReplacer replacer(this, request.moveVertex, request.snapVertex);
    replacer.SetApprove(request.approve);
    replacer.SetCancel(request.cancel);
    replacer.SetCreate(request.create);
    replacer.SetPrint(request.print);
    replacer.SetCheckPreexisting(request.checkPreexisting);
    replacer.SetCheckNonManifold(request.checkNonManifold);
    replacer.Prepare();
    if (!replacer.IsMoveValid(request.tolSqr, request.stitchTolSqr, request.mustImproveQuality))
        return false;
    if (request.print)
        replacer.LogDecision(false);
    return replacer.Replace(request.unissueNow);
}

// Only answers whether the vertex could move to position; Replace is not called, so the mesh keeps
// its triangles. The callbacks are the defaults.
bool SdrMesh::InsertVertexAt(SdrVertex* vertex, const bsm_pos& position, double tolSqr, double stitchTolSqr,
                             bool print, int mustImprove)
{
    ++SdrVertexReplacer::Shared().insertChecks;
    if (!vertex || vertex->GetEdgeCount() == 0) {
        TavDebug(L"SdrIM", 2, L"Gmsh::VIM Moving vertex isolated from the mesh. Cant move it\n");
        return false;
    }
    // Gives the usual checks a vertex at the target position. It is not added to the mesh, so the
    // edges leading to it count as new.
    SdrVertex probe(position.x(), position.y(), position.z(), id::invalidID);
    SdrVertex* snap = &probe;
    bsm_point* near = FindNearestPoint(&probe);
    // Near enough to an existing point, the move is judged as a merge with that point, which must
    // be a vertex with edges.
    if (near && (*near - position).LengthSquared() < bsm::MinDSqr) {
        TavDebug(L"SdrIM", 2, L"Gmsh::VIM newloc coincides with preexisting pt %d\n", near->id);
        snap = SdrAsVertex(near);
        if (!snap || snap->GetEdgeCount() == 0) {
            TavDebug(L"SdrIM", 2, L"Gmsh::VIM SnapVert prexists and is isolated!!\n");
            return false;
        }
    }
    SdrVertexReplacer replacer(this, vertex, snap);
    replacer.SetPrint(print);
    replacer.Prepare();
    bool valid = replacer.IsMoveValid(tolSqr, stitchTolSqr, mustImprove);
    // The probe must not outlive this call in the shared set.
    if (snap == &probe)
        SdrVertexReplacer::Shared().snap = nullptr;
    return valid;
}

// Moves the elem_link of t's corners to another element on their edges, where there is one, so
// that it does not go on pointing at t after t is unissued. With several candidates the last one
// found wins.
void SdrMesh::DetachTriangleFromVertices(SdrTriangle* t)
{
    if (!t)
        return;
    for (int k = 0; k < 3; ++k) {
        SdrVertex* v = t->GetVertex(k);
        if (!v || v->elem_link != t)
            continue;
        for (SdrEdge* e : v->mEdges)
            for (bsm_element* other : e->elements)
                if (other != t)
                    v->elem_link = other;
    }
}

bool SdrMesh::UnissueTriangle(SdrTriangle* t)
{
    if (!t)
        return false;
    DetachTriangleFromVertices(t);
    return UnissueElement(t);
}

// holder is the address of the caller's pointer, which is left unchanged; a null holder is passed
// on as a null triangle.
bool SdrMesh::UnissueReferencedTriangle(SdrTriangle* const* holder)
{
    return UnissueElement(holder ? *holder : nullptr);
}

void SdrMesh::LogReplacementDecision(bool verbose)
{
    // The constructor writes back the same two vertices and leaves the lists alone, so the log
    // describes the last prepared move.
    SdrVertexReplacer replacer(this, SdrVertexReplacer::Shared().move, SdrVertexReplacer::Shared().snap);
    replacer.LogDecision(verbose);
}
