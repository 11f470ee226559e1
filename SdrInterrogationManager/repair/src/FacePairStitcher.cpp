/*
 * Closes the gap between the triangle meshes of two faces by giving nearby points common global
 * vertices and by splitting or swapping edges that cross. TransformAndStitch drives it: an angle
 * check, removal of short edges on both faces, then StitchMeshes, which repeats its repair steps
 * until a pass leaves the model's change count alone. Most steps first collect records without
 * touching the mesh, then apply them, looking each edge or triangle up again because an earlier
 * record may have removed it. The scratch lists are shared by the whole process, so the work of
 * two stitchers must not be interleaved. Folded edges are handled apart, through
 * StitchOverlappingFaceEdges.
 */
#include "SdrInterrogationManager/FacePairStitcher.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include "SdrInterrogationManager/SdrBody.h"
#include "SdrInterrogationManager/SdrModel.h"
#include "SdrInterrogationManager/SdrModelMaker.h"
#include "SdrInterrogationManager/SdrStitcherState.h"
#include "SdrMesh/SdrMesh.h"
#include "StitcherInternal.h"
#include "bsmmesh/bsm_predicates.h"
#include "halvane/Diagnostics.h"

namespace {

double SqDist(const bsm_pos& a, const bsm_pos& b) { return (a - b).LengthSquared(); }

// Bounds on the work: StitchMeshes makes at most 15 outer passes, and inside each of them a step
// run by RunPasses may repeat up to 10 times.
constexpr int kStitchPasses = 15;
constexpr int kSubPasses = 10;

// The process-wide work lists of the stitcher.
struct WorkLists {
    // Vertices of the first and second face whose global vertex lacks a body vertex on at least
    // one of the two bodies. CollectUnsharedPoints refills both lists together.
    std::vector<SdrVertex*> u1, u2;
    std::vector<SdrEdge*> e1, e2;
    // Pairs of the vertex to move and the vertex it moves onto. RemoveTinyEdges sets an entry to
    // null once the vertex it names is about to be unissued.
    std::vector<std::pair<SdrVertex*, SdrVertex*>> movers;
    // Folded edges (p1 on q1-q2, p2, q1, q2) and the vertices a fold swap left
    // without edges.
    std::vector<std::array<bsm::refptr<bsm_point>, 4>> folded;
    std::vector<SdrVertex*> orphans;
    void Empty()
    {
        folded.clear();
        orphans.clear();
        u1.clear();
        u2.clear();
        e1.clear();
        e2.clear();
        movers.clear();
    }
};

// One instance, built on first use and kept until the program ends. A step that refills a list
// therefore replaces what any other stitcher left there.
WorkLists& Lists()
{
    static WorkLists lists;
    return lists;
}

// Body vertices of different bodies can stand for one point, so tests for the same point compare
// global vertices, not the body vertices themselves.
SdrVertex* G(SdrVertex* v) { return stitch::GlobalOf(v); }

// The pass loop of the stitcher's steps: each pass collects its records
// (collect answers how many) and applies them. True as soon as a pass finds
// nothing; false when a pass leaves the model unchanged (after unchanged has
// been told); after the last pass, exhausted.
template <class Collect, class Apply, class Unchanged>
bool RunPasses(const SdrModel* model, bool exhausted, Collect collect, Apply apply, Unchanged unchanged)
{
    for (int pass = 0; pass < kSubPasses; ++pass) {
        // The count is read before collect runs, so a change made while collecting would also
        // count as progress.
        const int before = model->GetChangeCount();
        if (collect(pass) == 0)
            return true;
        // Apply works on what collect has just gathered, so each pass sees the mesh as the
        // previous pass left it.
        apply();
        if (model->GetChangeCount() == before) {
            unchanged(pass);
            return false;
        }
    }
    // The caller chooses what running out of passes means: the triangle and third-point steps pass
    // true, the edge, crossing and fold steps pass false.
    return exhausted;
}

void NoReport(int) {}
SdrVertex* V(const bsm::refptr<bsm_point>& p) { return SdrAsVertex(p.get()); }
SdrBody* BodyOf(const SdrBase* e) { return SdrGetOwnerBody(e); }

// Calls fn for every triangle of the facets of the face's cofacets.
template <class Fn>
void ForEachTriangle(const SdrFace* face, Fn fn)
{
    // A null face is treated as a face without triangles, so fn is not called at all.
    if (!face)
        return;
    // The next triangle is reached from t after fn returns, so fn must not remove triangles. The
    // callers only gather vertices, edges or lengths here and change the mesh afterwards.
    for (SdrCofacet* c = face->FirstCofacet(); c; c = face->NextCofacet(c))
        if (c->mFacet)
            for (SdrTriangle* t = c->mFacet->FirstTriangle(); t; t = c->mFacet->NextTriangle(t))
                fn(t);
}

bool OnFacetOf(const SdrFace* face, const SdrTriangle* t)
{
    if (!face || !t)
        return false;
    for (SdrCofacet* c = face->FirstCofacet(); c; c = face->NextCofacet(c))
        if (c->mFacet == t->GetFacet())
            return true;
    return false;
}

bsm_vec UnitNormal(SdrTriangle* t)
{
    const bsm_vec n = (*t->GetVertex(1) - *t->GetVertex(0)).Cross(*t->GetVertex(2) - *t->GetVertex(0));
    const double len = n.Length();
    // A triangle without area yields the zero vector instead of a division by zero; the result
    // then has length 0, not 1.
    return len > 0.0 ? n / len : n;
}

} // namespace

// Works out the squared ratio on the first call and keeps it in the stitcher state, so a later
// change of the environment variable has no effect while that value is held. The square is what
// callers need, since they multiply it with squared lengths: a ratio of 0.1 gives 0.01.
double SdrGetAcpTolRatioSqr()
{
    SdrStitcherState& state = SdrStitcher();
    if (state.acpTolRatioSqr)
        return *state.acpTolRatioSqr;
    // A missing, zero or negative setting leaves the ratio already in the state in force.
    if (const auto value = SdrEnvDouble("AcpTolRatio"); value && *value > 0.0) {
        state.acpTolRatio = *value;
        TavDebug(L"SdrIM", 2, L"  GMR.cpp::GATSR Env Sets AcpTolRatio as %lf\n", state.acpTolRatio);
    } else {
        TavDebug(L"SdrIM", 2, L"  GMR.cpp::GATSR Default AcpTolRatio %lf used\n", state.acpTolRatio);
    }
    state.acpTolRatioSqr = state.acpTolRatio * state.acpTolRatio;
    return *state.acpTolRatioSqr;
}

// Takes the largest deviation among the face's facets and widens it. The result is -1 for a null
// face or one without facets, which the constructor turns into a zero squared tolerance. The model
// may not be null when a face is given.
double FacePairStitcher::MaxDeviationOfFace(const SdrFace* face, const SdrModel* model)
{
    double m = -1.0;
    if (!face)
        return m;
    for (SdrCofacet* c = face->FirstCofacet(); c; c = face->NextCofacet(c)) {
        if (!c->mFacet)
            continue;
        if (c->mFacet->CofacetCount() > 1)
            TavDebug(L"SdrIM", 2, L"        FACET %d of face %d has %d cofacets!!!!\n", c->mFacet->GetId(),
                     face->GetId(), c->mFacet->CofacetCount());
        m = std::max(m, c->mFacet->GetMaxDeviation());
    }
    const double s = model->GetStitchMinD();
    // Only a deviation above the stitch distance is widened, by ten stitch distances. With a
    // stitch distance of 0.01, a deviation of 0.05 becomes 0.15, while 0.005 is returned as it is.
    return m > s ? m + 10.0 * s : m;
}

// Measures the three sides of each triangle, so a side shared by two triangles is simply measured
// twice. The result is -1 when there is no triangle, which cannot be mistaken for a squared
// length.
double FacePairStitcher::MinEdgeLengthSquared(const SdrFace* face)
{
    double m = std::numeric_limits<double>::max();
    bool any = false;
    ForEachTriangle(face, [&](SdrTriangle* t) {
        for (int i = 0; i < 3; ++i)
            m = std::min(m, t->GetVertex(i)->SqrDistanceTo(*t->GetVertex((i + 1) % 3)));
        any = true;
    });
    return any ? m : -1.0;
}

void FacePairStitcher::EmptyWorkLists() { Lists().Empty(); }

void FacePairStitcher::ResetWorkLists(bool release)
{
    // Assigning a new set of lists gives up the memory held by the old vectors; emptying them
    // keeps their capacity for the next stitcher.
    if (release)
        Lists() = WorkLists();
    else
        Lists().Empty();
}

// Sets the tolerances and empties the shared lists, so building a stitcher discards the lists of
// one that is still at work. The model is used as soon as the first face is not null.
FacePairStitcher::FacePairStitcher(SdrFace* face1, SdrFace* face2, SdrModel* model)
    : mFace1(face1), mFace2(face2), mModel(model)
{
    mDev1 = MaxDeviationOfFace(face1, model);
    // With no second face both tolerances are the first face's, so later code can read either one.
    mDev2 = face2 ? MaxDeviationOfFace(face2, model) : mDev1;
    // A deviation of -1 (no facet) squares to no tolerance, not to 1.
    mDevSq1 = mDev1 > 0.0 ? mDev1 * mDev1 : 0.0;
    mDevSq2 = mDev2 > 0.0 ? mDev2 * mDev2 : 0.0;
    TavDebug(L"SdrIM", 2, L"TAS::FI Faces %d %d MaxDev %lf %lf\n", SdrIdOf(face1), face2 ? face2->GetId() : -1, mDev1,
             mDev2);
    Lists().Empty();
}

// A vertex counts as shared when its global vertex has a body vertex on the bodies of both faces.
// The test is by body, not by face, so the vertex may lie elsewhere on the other body. The first
// face must not be null.
bool FacePairStitcher::IsShared(SdrVertex* v) const
{
    SdrVertex* g = G(v);
    SdrBody* b1 = mFace1->GetBody();
    SdrBody* b2 = mFace2 ? mFace2->GetBody() : b1;
    return SdrModelMaker::GetBodyVertexOnBody(g, b1) && SdrModelMaker::GetBodyVertexOnBody(g, b2);
}

double FacePairStitcher::DevSqOfBody(const SdrBody* body) const
{
    // The second tolerance applies only if the second face lies on a body of its own. When both
    // faces are on one body, the first tolerance is used for everything.
    if (mFace2 && body == mFace2->GetBody() && body != mFace1->GetBody())
        return mDevSq2;
    return mDevSq1;
}

bool FacePairStitcher::TransformAndStitch()
{
    if (!mFace2)
        return false;
    // Both faces get the larger deviation, so a test gives the same answer whichever face a point
    // or edge is on. Deviations of 0.1 and 0.3 both become 0.3, with 0.09 as the square.
    mDev1 = mDev2 = std::max(mDev1, mDev2);
    mDevSq1 = mDevSq2 = mDev1 > 0.0 ? mDev1 * mDev1 : 0.0;
    // The order matters: the angle check only reads the mesh, so a pair that fails it is left
    // unchanged, and short edges are gone before StitchMeshes takes its tolerance from the
    // shortest edge.
    return CheckCrossingAngles() && RemoveTinyEdges(mFace1) && RemoveTinyEdges(mFace2) && StitchMeshes();
}

bool FacePairStitcher::CollectUnsharedPoints()
{
    WorkLists& w = Lists();
    // One visit mark covers both faces. A vertex that lies on both is met first on the first face,
    // so it can enter only the first list and is not paired with itself.
    SdrNewVisitMark();
    w.u1.clear();
    w.u2.clear();
    auto collect = [&](SdrFace* face, std::vector<SdrVertex*>& out) {
        ForEachTriangle(face, [&](SdrTriangle* t) {
            for (int i = 0; i < 3; ++i) {
                SdrVertex* v = t->GetVertex(i);
                if (SdrIsVisited(v))
                    continue;
                // Marked before the sharing test, so that a shared vertex is also tested just
                // once, however many triangles meet there.
                SdrSetVisited(v);
                if (!IsShared(v))
                    out.push_back(v);
            }
        });
    };
    collect(mFace1, w.u1);
    if (mFace2)
        collect(mFace2, w.u2);
    return true;
}

// Gathers each edge of the face once. The visit mark is renewed per call, so an edge used by both
// faces lands in both lists, unlike the vertices in CollectUnsharedPoints.
void FacePairStitcher::CollectEdges(SdrFace* face, bool preservedOnly, std::vector<SdrEdge*>& out) const
{
    out.clear();
    SdrNewVisitMark();
    ForEachTriangle(face, [&](SdrTriangle* t) {
        for (unsigned i = 0; i < 3; ++i) {
            SdrEdge* e = SdrAsEdge(t->GetLineSeg(i));
            if (!e || SdrIsVisited(e))
                continue;
            SdrSetVisited(e);
            // With preservedOnly set, only edges on a facet boundary are kept; otherwise boundary
            // and inner edges are both taken.
            if (!preservedOnly || e->IsFacetBoundary())
                out.push_back(e);
        }
    });
}

void FacePairStitcher::CollectEdgeLists(bool preservedOnly) const
{
    WorkLists& w = Lists();
    CollectEdges(mFace1, preservedOnly, w.e1);
    if (mFace2)
        CollectEdges(mFace2, preservedOnly, w.e2);
    else
        w.e2.clear();
}

// Moves a vertex onto another by rebuilding the triangles around it. For mover M and target T,
// triangle (M, A, B) is issued again as (T, A, B), while (M, T, A) would become (T, T, A) and is
// dropped. The mover itself is not unissued; that is left to the caller.
bool FacePairStitcher::CollapseVertex(SdrVertex* mover, SdrVertex* target, SdrBody* body)
{
    if (!body || !mover || !target)
        return false;
    SdrNewVisitMark();
    std::vector<SdrTriangle*> doomed;
    const std::vector<SdrEdge*> edges = mover->mEdges;
    for (SdrEdge* e : edges)
        for (SdrTriangle* t = e->FirstTriangle(); t; t = e->NextTriangle(t)) {
            // A triangle at the mover is reached through both of its edges that meet there, and
            // must be rebuilt only once.
            if (SdrIsVisited(t))
                continue;
            SdrSetVisited(t);
            doomed.push_back(t);
        }
    // Replacements are issued before the old triangles go, because each one takes its facet from
    // the triangle it replaces.
    for (SdrTriangle* t : doomed) {
        SdrVertex* v[3];
        for (int i = 0; i < 3; ++i)
            v[i] = t->GetVertex(i) == mover ? target : t->GetVertex(i);
        if (v[0] != v[1] && v[1] != v[2] && v[2] != v[0])
            SdrModelMaker::IssueBodyTriangle(v[0], v[1], v[2], t->GetFacet(), body);
    }
    for (SdrTriangle* t : doomed)
        SdrModelMaker::UnIssueBodyTriangle(t, body);
    return true;
}

// Collapses the sides of the face that are shorter than the deviation. All pairs are chosen first,
// on the unchanged mesh, and collapsed afterwards. The result is true even if nothing was short or
// a collapse was refused.
bool FacePairStitcher::RemoveTinyEdges(SdrFace* face)
{
    auto& movers = Lists().movers;
    movers.clear();
    ForEachTriangle(face, [&](SdrTriangle* t) {
        for (int i = 0; i < 3; ++i) {
            SdrVertex* a = t->GetVertex(i);
            SdrVertex* b = t->GetVertex((i + 1) % 3);
            const double l = a->SqrDistanceTo(*b);
            // The first face's tolerance is used for either face, which relies on
            // TransformAndStitch having made the two equal. A zero tolerance selects nothing, as
            // no squared length lies below it.
            if (!(l < mDevSq1))
                continue;
            SdrEdge* e = SdrAsEdge(t->GetLineSeg(static_cast<unsigned>(i)));
            SdrVertex* from = e ? e->GetFromVertex() : a;
            SdrVertex* to = e ? e->GetToVertex() : b;
            // The end with fewer edges moves, so fewer triangles need rebuilding. With 4 edges at
            // one end and 6 at the other, the end with 4 moves; on a tie it is the edge's to
            // vertex.
            SdrVertex* m = from->GetEdgeCount() < to->GetEdgeCount() ? from : to;
            SdrVertex* target = m == from ? to : from;
            // A vertex is moved at most once, though it may still be the target of other pairs.
            // The short side is met again from the neighbouring triangle, which this test also
            // filters out.
            if (std::any_of(movers.begin(), movers.end(), [&](const auto& p) { return p.first == m; }))
                continue;
            movers.emplace_back(m, target);
            TavDebug(L"SdrIM", 2, L"    TAS::RTE %d: lsqr= %le; Ratio= %le; M= %d; T= %d\n",
                     static_cast<int>(movers.size()) - 1, l, l / mDevSq1, m->id, target->id);
        }
    });
    SdrBody* body = face->GetBody();
    for (size_t i = 0; i < movers.size(); ++i) {
        SdrVertex* m = movers[i].first;
        SdrVertex* t = movers[i].second;
        if (!m || !t) {
            TavDebug(L"SdrIM", 2, L"    TAS::RTE %d: Mover Or Target already unissued %d %d\n", static_cast<int>(i),
                     m ? m->id : -1, t ? t->id : -1);
            continue;
        }
        if (!CollapseVertex(m, t, body)) {
            TavDebug(L"SdrIM", 2, L"    TAS::RTE %d: M= %d; T= %d Not Moved \n", static_cast<int>(i), m->id, t->id);
            continue;
        }
        TavDebug(L"SdrIM", 2, L"    TAS::RTE %d: M= %d; T= %d UnIssue M\n", static_cast<int>(i), m->id, t->id);
        // A mover that still has edges is in use, so it stays issued and later pairs may go on
        // naming it.
        if (m->GetEdgeCount() != 0)
            continue;
        // Later pairs must forget the mover before it is unissued below. With the pairs (A, B) and
        // (C, A), collapsing A sets the second target to null, and C is then skipped instead of
        // being moved onto a vertex that is gone.
        for (size_t j = i + 1; j < movers.size(); ++j) {
            if (movers[j].first == m) {
                movers[j].first = nullptr;
                TavDebug(L"SdrIM", 2, L"    TAS::RTE %d: Movers[%d] set to null\n", static_cast<int>(i),
                         static_cast<int>(j));
            }
            if (movers[j].second == m) {
                movers[j].second = nullptr;
                TavDebug(L"SdrIM", 2, L"    TAS::RTE %d: Targets[%d] set to null\n", static_cast<int>(i),
                         static_cast<int>(j));
            }
        }
        SdrModelMaker::UnIssueBodyVertex(m, body);
    }
    movers.clear();
    return true;
}

// Decides whether two edges cross within tolerance. On success d is the mean of the two squared
// distances; on failure d is left as it was.
bool FacePairStitcher::EdgesIntersect(SdrEdge* e1, SdrEdge* e2, double& d) const
{
    // With faces on two bodies, each edge must have both ends on one body and the two edges must
    // lie on different bodies. With one body this whole block is passed over.
    if (mFace2 && mFace1->GetBody() != mFace2->GetBody()) {
        if (BodyOf(e1->GetFromVertex()) != BodyOf(e1->GetToVertex())) {
            TavDebug(L"SdrIM", 2, L"      TAS::PEI ed1 ends on different bodies?\n");
            return false;
        }
        if (BodyOf(e2->GetFromVertex()) != BodyOf(e2->GetToVertex())) {
            TavDebug(L"SdrIM", 2, L"      TAS::PEI ed2 ends on different bodies?\n");
            return false;
        }
        if (BodyOf(e1) == BodyOf(e2))
            return false;
    }
    bsm_pos x1, x2;
    double mu1 = 0.0, mu2 = 0.0, d1 = 0.0, d2 = 0.0;
    const int r1 = e1->Intersect(*e2, x1, mu1, d1, false);
    // Results 2 and 3 of Intersect are treated as no crossing; the log line shows that 3 stands
    // for edges on the same line.
    if (r1 == 2 || r1 == 3) {
        if (r1 == 3)
            TavDebug(L"SdrIM", 2, L"      TAS::PEI same lines with containment\n");
        return false;
    }
    // The call is repeated with the roles exchanged to get the position and squared distance
    // measured on the other edge.
    const int r2 = e2->Intersect(*e1, x2, mu2, d2, false);
    if (r2 == 2 || r2 == 3)
        return false;
    // A position from 0 to 1 lies between the ends of the edge. Both must do so: 0.4 on one edge
    // and 1.2 on the other means only the extended lines meet.
    if (mu1 < 0.0 || mu1 > 1.0 || mu2 < 0.0 || mu2 > 1.0)
        return false;
    if (d1 > DevSqOfBody(BodyOf(e1)) || d2 > DevSqOfBody(BodyOf(e2)))
        return false;
    d = 0.5 * (d1 + d2);
    return true;
}

// Tests each edge of the first face against each edge of the second, so the cost grows with the
// product: 300 and 400 edges mean 120,000 pairs. Without a second face there are no records.
void FacePairStitcher::CollectEdgeIntersections(bool preservedOnly, std::vector<CrossingRecord>& out)
{
    out.clear();
    WorkLists& w = Lists();
    CollectEdgeLists(preservedOnly);
    for (SdrEdge* a : w.e1)
        for (SdrEdge* b : w.e2) {
            SdrVertex* ga[2] = {G(a->GetFromVertex()), G(a->GetToVertex())};
            SdrVertex* gb[2] = {G(b->GetFromVertex()), G(b->GetToVertex())};
            // Edges that have a global end vertex in common already meet there, so a crossing at
            // that point needs no repair.
            if (ga[0] == gb[0] || ga[0] == gb[1] || ga[1] == gb[0] || ga[1] == gb[1])
                continue;
            double d = 0.0;
            // The end points are stored instead of the edges, since a swap or split can remove an
            // edge before its record is used. The record's references keep the points alive until
            // then.
            if (EdgesIntersect(a, b, d))
                out.push_back({a->From, a->To, b->From, b->To, d});
        }
}

// Compares the triangles beside each pair of crossing edges and sorts the pairs by the angle
// between their planes. One pair steeper than 60 degrees is enough to refuse the faces; the mesh
// is only read.
bool FacePairStitcher::CheckCrossingAngles()
{
    CollectUnsharedPoints();
    std::vector<CrossingRecord> crossings;
    CollectEdgeIntersections(false, crossings);
    const double ndtol = mModel->GetZeroTolerance();
    const double limits[] = {std::cos(88.0 * M_PI / 180.0), std::cos(75.0 * M_PI / 180.0),
                             std::cos(60.0 * M_PI / 180.0), std::cos(30.0 * M_PI / 180.0),
                             std::cos(15.0 * M_PI / 180.0), std::cos(5.0 * M_PI / 180.0)};
    // Bins: 90deg, below cos 88, 75, 60, 30, 15, 5, the rest, 0deg.
    int bins[9] = {0, 0, 0, 0, 0, 0, 0, 0, 0};
    for (const CrossingRecord& r : crossings) {
        SdrBody* b1 = BodyOf(V(r.p1));
        SdrBody* b2 = BodyOf(V(r.q1));
        SdrEdge* e1 = b1 ? b1->FindEdge(r.p1.get(), r.p2.get()) : nullptr;
        SdrEdge* e2 = b2 ? b2->FindEdge(r.q1.get(), r.q2.get()) : nullptr;
        if (!e1 || !e2)
            continue;
        for (SdrTriangle* t1 = e1->FirstTriangle(); t1; t1 = e1->NextTriangle(t1))
            for (SdrTriangle* t2 = e2->FirstTriangle(); t2; t2 = e2->NextTriangle(t2)) {
                // An edge may also have triangles on other faces of its body; those say nothing
                // about this pair of faces and are left out.
                const bool on1 = OnFacetOf(mFace1, t1) || OnFacetOf(mFace2, t1);
                const bool on2 = OnFacetOf(mFace1, t2) || OnFacetOf(mFace2, t2);
                if (!on1 || !on2)
                    continue;
                // The absolute value makes the angle independent of which way each triangle faces,
                // so it stays between 0 and 90 degrees.
                const double h = std::abs(UnitNormal(t1).Dot(UnitNormal(t2)));
                // Bin 7 is kept when no limit exceeds h: the angle is below 5 degrees, yet not so
                // close to 0 that the zero tolerance puts it in bin 8.
                int bin = 7;
                if (h < ndtol)
                    bin = 0;
                else if (std::abs(1.0 - h) < ndtol)
                    bin = 8;
                else
                    for (int k = 0; k < 6; ++k)
                        if (h < limits[k]) {
                            bin = k + 1;
                            break;
                        }
                ++bins[bin];
            }
    }
    TavDebug(L"SdrIM", 2, L"    TAS::CBF TriIntersectionCounts: 90deg %d,  %d %d %d   %d %d %d %d  %d 0deg\n", bins[0],
             bins[1], bins[2], bins[3], bins[4], bins[5], bins[6], bins[7], bins[8]);
    // Bins 0 to 3 hold the angles above 60 degrees, so h = 0.4 refuses the pair and h = 0.6 does
    // not.
    if (bins[0] || bins[1] || bins[2] || bins[3]) {
        TavDebug(L"SdrIM", 2, L"    TAS::CBF 30 degree or larger intersections found. Cant Fix it\n");
        return false;
    }
    return true;
}

// Repeats the repair steps until a pass changes nothing or the passes run out. The result is true
// if the inner and boundary crossings were resolved in at least one pass, or if the loop is left
// early because of a short edge.
bool FacePairStitcher::StitchMeshes()
{
    if (!mFace2)
        return false;
    bool result = false;
    mMinLenSq1 = MinEdgeLengthSquared(mFace1);
    mMinLenSq2 = MinEdgeLengthSquared(mFace2);
    // Fixed once, before the mesh is refined, so that it does not shrink as edges are split. With
    // a shortest side of 2 and a ratio of 0.1 it is 4 * 0.01 = 0.04, that is, points closer than
    // 0.2 are aligned. A face without triangles makes it negative and nothing is aligned.
    mAcpTolSq = std::min(mMinLenSq1, mMinLenSq2) * SdrGetAcpTolRatioSqr();
    TavDebug(L"SdrIM", 2, L"  TAS::SM AcpTolSqr= %le; f1_maxdevsqr= %le;\n", mAcpTolSq, mDevSq1);
    for (int pass = 0; pass < kStitchPasses; ++pass) {
        const int before = mModel->GetChangeCount();
        TavDebug(L"SdrIM", 2, L"  TAS::SM Pass %d\n", pass);
        CollectUnsharedPoints();
        // Aligning changes which vertices are shared and empties one list, so the other steps wait
        // for a pass in which no points were aligned. Each such round uses up one of the passes.
        if (AlignClosePoints())
            continue;
        mMinLenSq1 = MinEdgeLengthSquared(mFace1);
        mMinLenSq2 = MinEdgeLengthSquared(mFace2);
        for (auto [face, len] : {std::pair{mFace1, mMinLenSq1}, std::pair{mFace2, mMinLenSq2}})
            if (mDevSq1 > len) {
                TavDebug(L"SdrIM", 2, L"  TAS::SM Face %d MinEdgeLenSqr= %le Ratio %le BreakOut\n", face->GetId(), len,
                         mDevSq1 > 0.0 ? len / mDevSq1 : 0.0);
                return true;
            }
        // Boundary edges receive their points first, then all edges, and only then triangle
        // interiors, so a point near an edge gets the chance to split that edge before a triangle
        // is broken around it.
        BreakEdgesContainingPoints(true);
        BreakEdgesContainingPoints(false);
        BreakTrianglesContainingPoints();
        ResolveIntersectingEdges(true);
        // The call stands to the left of the || so that it runs in every pass; the other way round
        // it would be skipped once result is true.
        result = ResolveIntersectingEdges(false) || result;
        if (mModel->GetChangeCount() == before) {
            if (!result)
                TavDebug(L"SdrIM", 2, L"      TAS::SM Pass %d RIE returned false. no change to mesh. must quit\n",
                         pass);
            ResolveEdgesContainingThirdPoints();
            return result;
        }
    }
    ResolveEdgesContainingThirdPoints();
    return result;
}

// Joins each unshared vertex of the first face to its nearest one on the second, by linking the
// latter to the former's global vertex. True means the model changed and the vertex lists must be
// collected again.
bool FacePairStitcher::AlignClosePoints()
{
    WorkLists& w = Lists();
    const int before = mModel->GetChangeCount();
    for (SdrVertex* v : w.u1) {
        SdrVertex* gv = G(v);
        SdrVertex* best = nullptr;
        double d = 0.0;
        for (SdrVertex* cand : w.u2) {
            SdrVertex* gc = G(cand);
            // Links made earlier in this loop show up here, because the global vertex is read anew
            // for each candidate. A candidate already on the same global vertex needs no work.
            if (gc == gv)
                continue;
            const double dd = gv->SqrDistanceTo(*gc);
            // Among candidates at equal distance the first in the list is kept.
            if (!best || dd < d) {
                best = cand;
                d = dd;
            }
        }
        // The distance must be strictly below the tolerance, so a zero or negative tolerance
        // aligns nothing.
        if (!best || !(d < mAcpTolSq))
            continue;
        const double ratio = mAcpTolSq > 0.0 ? d / mAcpTolSq : 0.0;
        if (d > mDevSq1)
            TavDebug(L"SdrIM", 2, L"    TAS::ACP %d %d dsqr= %le GT f1_maxdevsqr Ratio %lf %s \n", v->id, best->id, d,
                     ratio, "Face1 ON Face2");
        else
            TavDebug(L"SdrIM", 2, L"    TAS::ACP %d %d dsqr= %le LT f1_maxdevsqr Ratio %lf %s\n", v->id, best->id, d,
                     ratio, "Face1 ON Face2");
        SdrBody* wb = BodyOf(best);
        // The second body already has a vertex q for this global vertex, joined by an edge to the
        // one found. They are collapsed first, since linking alone would leave an edge with both
        // ends on one global vertex.
        if (SdrVertex* q = SdrModelMaker::GetBodyVertexOnBody(gv, wb); q && q != best && wb->FindEdge(best, q)) {
            if (CollapseVertex(best, q, wb))
                TavDebug(L"SdrIM", 2, L"      TAS::ACP Merged body verts\n");
            else
                TavDebug(L"SdrIM", 2, L"    TAS::ACP Failed in Merge body verts\n");
        }
        if (SdrModelMaker::RelinkBodyVertex(best, gv, wb))
            TavDebug(L"SdrIM", 2, L"      TAS::ACP Vert %d reconnected to gp %d\n", best->id, gv->id);
        else
            TavDebug(L"SdrIM", 2, L"    TAS::ACP Vert %d could not be reconnected to gp %d\n", best->id, gv->id);
    }
    if (mModel->GetChangeCount() == before)
        return false;
    // The list is dropped before global vertices left without use are removed; StitchMeshes fills
    // it again at the start of its next pass.
    w.u2.clear();
    SdrModelMaker::UnIssueIsolatedGlobalVertices(mModel, false);
    return true;
}

// True when a point of another body lies over the inside of the edge and within the deviation of
// the edge's body. Edges whose ends are on different bodies are refused.
bool FacePairStitcher::PointProjectsOntoEdge(SdrVertex* point, SdrVertex* from, SdrVertex* to) const
{
    SdrBody* body = BodyOf(from);
    if (body != BodyOf(to) || body == BodyOf(point))
        return false;
    const bsm_pos p = *G(point);
    const double s2 = stitch::StitchSqr(mModel);
    // A point within the stitch distance of an end would cut off a tiny piece of the edge, so it
    // is left out here and at the other end below.
    if (SqDist(p, *from) < s2) {
        TavDebug(L"SdrIM", 2, L"      TAS::PPOE pt too close to edf\n");
        return false;
    }
    if (SqDist(p, *to) < s2) {
        TavDebug(L"SdrIM", 2, L"      TAS::PPOE pt too close to edt\n");
        return false;
    }
    double mu = 0.0, dsqr = 0.0;
    stitch::Foot(*from, *to, p, mu, dsqr);
    return mu >= 0.0 && mu <= 1.0 && dsqr <= DevSqOfBody(body);
}

// Splits edges of one face at points of the other. It ends with true once no edge has such a
// point, and with false if a pass changes nothing or the passes run out.
bool FacePairStitcher::BreakEdgesContainingPoints(bool preservedOnly)
{
    WorkLists& w = Lists();
    std::vector<EdgeRecord> records;
    auto collect = [&](int pass) {
        CollectUnsharedPoints();
        CollectEdgeLists(preservedOnly);
        records.clear();
        auto scan = [&](const std::vector<SdrEdge*>& edges, const std::vector<SdrVertex*>& points) {
            for (SdrEdge* e : edges)
                for (SdrVertex* p : points) {
                    SdrVertex* gp = G(p);
                    if (gp == G(e->GetFromVertex()) || gp == G(e->GetToVertex()))
                        continue;
                    if (PointProjectsOntoEdge(p, e->GetFromVertex(), e->GetToVertex()))
                        records.push_back({e->From, e->To, p, 0.0});
                }
        };
        // The lists are crossed on purpose: edges of the second face are tested with points of the
        // first, and the reverse.
        scan(w.e2, w.u1);
        scan(w.e1, w.u2);
        if (preservedOnly)
            TavDebug(L"SdrIM", 2, L"    TAS::BECP Pass %d Found %d PE with BPT\n", pass,
                     static_cast<int>(records.size()));
        else
            TavDebug(L"SdrIM", 2, L"    TAS::BECP Pass %d Found %d UpE with BPT\n", pass,
                     static_cast<int>(records.size()));
        return records.size();
    };
    auto apply = [&] {
        for (const EdgeRecord& r : records) {
            SdrBody* body = BodyOf(V(r.from));
            // With two points recorded on edge A-B, the first one splits it and the second may
            // find no such edge. It is then skipped, and the next pass tests it against the new
            // pieces.
            SdrEdge* e = body ? body->FindEdge(r.from.get(), r.to.get()) : nullptr;
            if (!e)
                continue;
            SdrVertex* g = G(V(r.point));
            // The vertex is requested at the point's own position, not at its foot on the edge, so
            // the edge bends to meet the other face.
            SdrVertex* bv = SdrModelMaker::GetBodyVertex(g->x(), g->y(), g->z(), body);
            if (!bv || !SdrModelMaker::InsertGlobalVertexOnBodyEdgeAt(e, body, G(bv), bv, stitch::MindSqr(mModel),
                                                                      false))
                TavDebug(L"SdrIM", 2, L"      Failed to insert\n");
        }
    };
    return RunPasses(mModel, false, collect, apply, NoReport);
}

// True when a point of another body lies within the deviation of the triangle's plane and its
// projection falls inside the triangle or on a side.
bool FacePairStitcher::PointProjectsOntoTriangle(SdrVertex* point, SdrVertex* a, SdrVertex* b, SdrVertex* c) const
{
    SdrBody* body = BodyOf(a);
    if (body != BodyOf(b) || body != BodyOf(c)) {
        TavDebug(L"SdrIM", 2, L"      TAS::PPOT triverts on different bodies?\n");
        return false;
    }
    if (body == BodyOf(point))
        return false;
    const bsm_pos p = *G(point);
    const bsm_pos c0 = ProjectPointOntoPlane(*a, *b, *c, p);
    // For a body that belongs to neither face the tolerance stays 0, so only a point exactly in
    // the plane gets past the distance test.
    double devSq = 0.0;
    if (body == mFace1->GetBody() || (mFace2 && body == mFace2->GetBody()))
        devSq = DevSqOfBody(body);
    else
        TavDebug(L"SdrIM", 2, L"      TAS::GT Why bv is not on face1 or face2\n");
    if (SqDist(p, c0) > devSq)
        return false;
    const int where = PointInTriangle(a, b, c, &c0);
    // Inside (1) and on a side (3 to 5) are accepted. At a corner (6 to 8) the triangle already
    // has a vertex, so it is not split there; 0 and other results are refused too.
    switch (where) {
    case 1:
        return true;
    case 3:
    case 4:
    case 5:
        TavDebug(L"SdrIM", 2, L"    Tri [%d %d %d] Bpt %d. OnEdge?\n", a->id, b->id, c->id, point->id);
        return true;
    case 0:
        TavDebug(L"SdrIM", 2, L"    Tri [%d %d %d] Bpt %d. Invalid?\n", a->id, b->id, c->id, point->id);
        return false;
    case 6:
    case 7:
    case 8:
        TavDebug(L"SdrIM", 2, L"    Tri [%d %d %d] Bpt %d. OnVert?\n", a->id, b->id, c->id, point->id);
        return false;
    default:
        return false;
    }
}

bool FacePairStitcher::BreakTrianglesContainingPoints()
{
    WorkLists& w = Lists();
    std::vector<TriangleRecord> records;
    auto collect = [&](int pass) {
        records.clear();
        auto scan = [&](SdrFace* face, bool firstList) {
            // Collected anew for each face, which also refills the list that points refers to, so
            // the reference is taken only after this call.
            CollectUnsharedPoints();
            const std::vector<SdrVertex*>& points = firstList ? w.u1 : w.u2;
            ForEachTriangle(face, [&](SdrTriangle* t) {
                SdrVertex* a = t->GetVertex(0);
                SdrVertex* b = t->GetVertex(1);
                SdrVertex* c = t->GetVertex(2);
                for (SdrVertex* p : points) {
                    SdrVertex* gp = G(p);
                    if (gp == G(a) || gp == G(b) || gp == G(c))
                        continue;
                    if (PointProjectsOntoTriangle(p, a, b, c))
                        records.push_back({a, b, c, p});
                }
            });
        };
        // Triangles of the second face are tested with the first face's points, then the other way
        // round.
        if (mFace2)
            scan(mFace2, true);
        scan(mFace1, false);
        TavDebug(L"SdrIM", 2, L"    TAS::BTCP Pass %d Found %d tri containing bpts\n", pass,
                 static_cast<int>(records.size()));
        return records.size();
    };
    auto apply = [&] {
        for (const TriangleRecord& r : records) {
            SdrBody* body = BodyOf(V(r.a));
            // A triangle broken by an earlier record is no longer found under its three corners; a
            // second point inside it waits for the next pass.
            SdrTriangle* t = body ? body->FindTriangle(r.a.get(), r.b.get(), r.c.get()) : nullptr;
            if (!t)
                continue;
            SdrVertex* g = G(V(r.point));
            SdrVertex* bv = SdrModelMaker::GetBodyVertex(g->x(), g->y(), g->z(), body);
            if (!bv || !SdrModelMaker::InsertBodyVertex(t, body, G(bv), bv))
                TavDebug(L"SdrIM", 2, L"      Faileded.\n");
        }
    };
    return RunPasses(mModel, true, collect, apply, NoReport);
}

// Splits an edge at a given position. The foot on the edge is used only for the checks, while the
// new vertex takes the given position itself. False means the edge was not split.
bool FacePairStitcher::InsertPointIntoEdge(SdrEdge* edge, const bsm_pos& point)
{
    double mu = 0.0, dsqr = 0.0;
    const bsm_pos foot = stitch::Foot(*edge->From, *edge->To, point, mu, dsqr);
    const double m2 = stitch::MindSqr(mModel);
    // A foot closer to an end than the model's minimum distance would leave an edge too short to
    // keep, so the insertion is refused.
    for (SdrVertex* end : {edge->GetFromVertex(), edge->GetToVertex()})
        if (SqDist(foot, *end) < m2) {
            TavDebug(L"SdrIM", 2, L"      Proj too close to %d. Not inserted\n", end->id);
            return false;
        }
    if (mu < 0.0 || mu > 1.0) {
        TavDebug(L"SdrIM", 2, L"      Proj mu not ok.\n");
        return false;
    }
    SdrBody* body = BodyOf(edge);
    SdrVertex* bv = body ? SdrModelMaker::GetBodyVertex(point.x(), point.y(), point.z(), body) : nullptr;
    if (!bv || !SdrModelMaker::InsertGlobalVertexOnBodyEdgeAt(edge, body, G(bv), bv, m2, false)) {
        TavDebug(L"SdrIM", 2, L"      Error inserting pt %d on ed1\n", bv ? bv->id : -1);
        return false;
    }
    return true;
}

// Removes crossings, preferably by swapping an edge, which adds no vertices. A new vertex is made
// only when preservedOnly is set. The result is true regardless of failed records, so progress is
// judged by the change count in RunPasses.
bool FacePairStitcher::InsertEdgeIntersections(bool preservedOnly, const std::vector<CrossingRecord>& records)
{
    const double s2 = stitch::StitchSqr(mModel);
    for (const CrossingRecord& r : records) {
        SdrBody* b1 = BodyOf(V(r.p1));
        SdrBody* b2 = BodyOf(V(r.q1));
        SdrEdge* e1 = b1 ? b1->FindEdge(r.p1.get(), r.p2.get()) : nullptr;
        SdrEdge* e2 = b2 ? b2->FindEdge(r.q1.get(), r.q2.get()) : nullptr;
        if (!e1 || !e2)
            continue;
        // Facet boundary edges are ruled out because a swap would move the border of the facet.
        const bool s1 = !e1->IsFacetBoundary() && SdrMesh::CanSwapEdge(e1, s2, b1->GetMesh());
        const bool sw2 = !e2->IsFacetBoundary() && SdrMesh::CanSwapEdge(e2, s2, b2->GetMesh());
        SdrEdge* first = nullptr;
        SdrEdge* second = nullptr;
        if (s1 && sw2) {
            // If both edges can be swapped, the shorter is tried first and the longer is held back
            // in case that fails. For equal lengths the second face's edge goes first.
            first = e1->LengthSquared() < e2->LengthSquared() ? e1 : e2;
            second = first == e1 ? e2 : e1;
        } else if (s1) {
            first = e1;
        } else if (sw2) {
            first = e2;
        }
        if (first) {
            if (BodyOf(first)->GetMesh()->SwapEdge(first, false))
                continue;
            TavDebug(L"SdrIM", 2, L"      First candidate Failed to swap.\n");
            if (second) {
                if (BodyOf(second)->GetMesh()->SwapEdge(second, false))
                    continue;
                TavDebug(L"SdrIM", 2, L"      Second Failed too.\n");
            }
        }
        // In the run over all edges, a crossing that cannot be swapped away is left alone.
        // Boundary edges cannot be swapped, so the boundary run normally comes through here to
        // insert a point.
        if (!preservedOnly)
            continue;
        // The midpoint of the closest points of the two lines.
        double mu1 = 0.0, mu2 = 0.0, d1 = 0.0, d2 = 0.0;
        bsm_pos x1, x2;
        e1->Intersect(*e2, x1, mu1, d1, false);
        e2->Intersect(*e1, x2, mu2, d2, false);
        if (d1 > mDevSq1 || d2 > mDevSq2) {
            TavDebug(L"SdrIM", 2, L"          error getting point insertion location\n");
            continue;
        }
        // Both edges are given this one position, so the two meshes meet in a single point.
        const bsm_pos mid(0.5 * (x1.x() + x2.x()), 0.5 * (x1.y() + x2.y()), 0.5 * (x1.z() + x2.z()));
        const bool ok1 = InsertPointIntoEdge(e1, mid);
        // Looked up again because splitting the first edge may have changed the mesh that the
        // second belongs to, notably when both are on one body.
        SdrEdge* e2again = b2->FindEdge(r.q1.get(), r.q2.get());
        const bool ok2 = e2again && InsertPointIntoEdge(e2again, mid);
        if (!ok1 || !ok2)
            TavDebug(L"SdrIM", 2, L"          error in inserting intersection point\n");
    }
    return true;
}

// Collects and repairs crossings until none is left, which gives true. It gives false when a pass
// cannot change anything or the passes are used up, and StitchMeshes builds its own result from
// that.
bool FacePairStitcher::ResolveIntersectingEdges(bool preservedOnly)
{
    std::vector<CrossingRecord> records;
    auto collect = [&](int pass) {
        CollectEdgeIntersections(preservedOnly, records);
        if (preservedOnly)
            TavDebug(L"SdrIM", 2, L"    TAS::RIE pass %d Found %d PEEI\n", pass, static_cast<int>(records.size()));
        else
            TavDebug(L"SdrIM", 2, L"    TAS::RIE pass %d Found %d UEEI\n", pass, static_cast<int>(records.size()));
        return records.size();
    };
    return RunPasses(mModel, false, collect, [&] { InsertEdgeIntersections(preservedOnly, records); }, NoReport);
}

// Clears flat triangles, those in which the vertex opposite an edge lies on that edge, by
// inserting the vertex into the edge.
bool FacePairStitcher::ResolveEdgesContainingThirdPoints()
{
    WorkLists& w = Lists();
    std::vector<EdgeRecord> records;
    const double s2 = stitch::StitchSqr(mModel);
    auto collect = [&](int pass) {
        CollectUnsharedPoints();
        CollectEdgeLists(false);
        records.clear();
        auto scan = [&](const std::vector<SdrEdge*>& edges, double tol) {
            for (SdrEdge* e : edges)
                for (SdrTriangle* t = e->FirstTriangle(); t; t = e->NextTriangle(t)) {
                    auto* o = static_cast<SdrVertex*>(t->GetOppositePoint(e));
                    if (o && SdrPointOnSeg(e, *o, tol, false)) {
                        records.push_back({e->From, e->To, o, tol});
                        // One record per edge is enough: the insertion changes the edge, so its
                        // other triangles are looked at in the next pass.
                        break;
                    }
                }
        };
        // The tolerance never falls below the squared stitch distance, so a face with no deviation
        // is still handled. It is stored in the record because the two faces may differ.
        scan(w.e1, std::max(s2, mDevSq1));
        scan(w.e2, std::max(s2, mDevSq2));
        TavDebug(L"SdrIM", 2, L"  TAS::RECTP pass %d nectp= %d\n", pass, static_cast<int>(records.size()));
        return records.size();
    };
    auto apply = [&] {
        for (const EdgeRecord& r : records) {
            SdrVertex* from = V(r.from);
            SdrVertex* to = V(r.to);
            SdrVertex* o = V(r.point);
            SdrBody* body = BodyOf(from);
            if (!body || !body->FindTriangle(from, to, o))
                continue;
            // A triangle with two corners on the same global vertex has no real third point to
            // insert.
            if (G(from) == G(to) || G(to) == G(o) || G(o) == G(from))
                continue;
            SdrEdge* e = body->FindEdge(from, to);
            if (!e) {
                TavDebug(L"SdrIM", 2, L"    Ed is null???\n");
                continue;
            }
            if (!SdrMesh::InsertEdgePoint(body->GetMesh(), o, e, r.value, true, false)) {
                TavDebug(L"SdrIM", 2, L"      TAS::HECTP Error! Unissue orphan verts\n");
                SdrModelMaker::UnIssueIsolatedGlobalVertices(mModel, false);
                // After a failed insertion the remaining records are dropped; if the model did
                // change, RunPasses collects afresh in the next pass.
                break;
            }
        }
    };
    auto unchanged = [](int pass) { TavDebug(L"SdrIM", 2, L"  TAS::RECTP pass %d No change. \n", pass); };
    return RunPasses(mModel, true, collect, apply, unchanged);
}

// ---------------------------------------------------------------------------
// Folded edges

int FacePairStitcher::FoldedEdgeCount() const { return static_cast<int>(Lists().folded.size()); }

// Finds edges whose two triangles are joined by a third, flat one. Take p1 (1,0), p2 (1,1), q1
// (0,0) and q2 (2,0): edge p1-p2 has the triangles with q1 and q2, and the triangle q1, q2, p1 is
// flat because p1 lies on q1-q2. SwapFoldedEdges then leaves just q1, q2, p2.
bool FacePairStitcher::CollectFoldedEdges()
{
    WorkLists& w = Lists();
    CollectEdgeLists(false);
    w.folded.clear();
    // A face without a deviation still sees a fold within the stitch distance.
    const double tol = std::max(mDevSq1, stitch::StitchSqr(mModel));
    // The first vertex opposite the edge in one of its triangles that lies on it.
    auto vertexOnEdge = [tol](SdrEdge* e) -> SdrVertex* {
        for (SdrTriangle* t = e->FirstTriangle(); t; t = e->NextTriangle(t)) {
            auto* o = static_cast<SdrVertex*>(t->GetOppositePoint(e));
            if (o && SdrPointOnSeg(e, *o, tol, false))
                return o;
        }
        return nullptr;
    };
    for (const std::vector<SdrEdge*>* list : {&w.e1, &w.e2})
        for (SdrEdge* p : *list) {
            // The pattern needs exactly one opposite vertex on each side, so border edges and
            // edges with three or more triangles are passed over.
            if (p->NumTriangles() != 2)
                continue;
            SdrTriangle* t1 = p->FirstTriangle();
            SdrTriangle* t2 = p->NextTriangle(t1);
            auto* q1 = static_cast<SdrVertex*>(t1->GetOppositePoint(p));
            auto* q2 = static_cast<SdrVertex*>(t2->GetOppositePoint(p));
            SdrBody* body = BodyOf(p->GetFromVertex());
            if (!q1 || !q2 || !body)
                continue;
            SdrEdge* joining = body->FindEdge(q1, q2);
            if (!joining)
                continue;
            TavDebug(L"SdrIM", 2, L"    TAS::RIE ed [%d %d] q1q2 [%d %d] q1q2 connected\n", p->From->id, p->To->id,
                     q1->id, q2->id);
            SdrVertex* fold = nullptr;
            if (body->FindTriangle(q1, q2, p->GetFromVertex()))
                fold = p->GetFromVertex();
            else if (body->FindTriangle(q1, q2, p->GetToVertex()))
                fold = p->GetToVertex();
            if (!fold)
                continue;
            // The first vertex found on the joining edge must be the fold vertex itself. If
            // another triangle's vertex is met first, the edge is not recorded.
            if (vertexOnEdge(joining) != fold) {
                TavDebug(L"SdrIM", 2, L"      TAS::HFE ife= %d p1 NOT on q1q2\n", p->GetId());
                continue;
            }
            if (p->IsFacetBoundary()) {
                TavDebug(L"SdrIM", 2, L"      TAS::HFE ed is preserved\n");
                continue;
            }
            SdrVertex* other = fold == p->GetFromVertex() ? p->GetToVertex() : p->GetFromVertex();
            // SwapFoldedEdges reads the record by position, so the order p1, p2, q1, q2 has to
            // stay the same in both places.
            w.folded.push_back({fold, other, q1, q2});
        }
    return true;
}

// Applies the recorded folds. Edges and the flat triangle are looked up again, and a record whose
// parts have gone is skipped.
bool FacePairStitcher::SwapFoldedEdges()
{
    WorkLists& w = Lists();
    w.orphans.clear();
    for (const auto& r : w.folded) {
        SdrVertex* p1 = V(r[0]);
        SdrVertex* p2 = V(r[1]);
        SdrVertex* q1 = V(r[2]);
        SdrVertex* q2 = V(r[3]);
        SdrBody* body = BodyOf(p1);
        if (!body || !p2 || !q1 || !q2)
            continue;
        SdrEdge* e = body->FindEdge(p1, p2);
        if (!e || e->IsFacetBoundary() || !body->FindEdge(q1, q2))
            continue;
        SdrTriangle* t = body->FindTriangle(p1, q1, q2);
        if (!t)
            continue;
        const int sense = e->FirstTriangle()->EdgeSense(e);
        if (PerformSpecialSwap(e, p1, p2, q1, q2, sense, t) && p1->GetEdgeCount() == 0) {
            TavDebug(L"SdrIM", 2, L"      Vertex orphaned%d\n", p1->id);
            w.orphans.push_back(p1);
        }
    }
    // Vertices are unissued only after the loop, because later records may still name them.
    for (SdrVertex* v : w.orphans) {
        TavDebug(L"SdrIM", 2, L"      UnIssued Orphan Vert %d\n", v->id);
        SdrModelMaker::UnIssueBodyVertex(v, BodyOf(v));
    }
    w.orphans.clear();
    return true;
}

// Collects and swaps folds until none is left, giving true; it gives false when a pass changes
// nothing or the passes end. The count n lives outside the callbacks so that the last one can
// report it.
bool FacePairStitcher::StitchOverlappingFaceEdges()
{
    int n = 0;
    auto collect = [&](int pass) {
        CollectFoldedEdges();
        n = FoldedEdgeCount();
        TavDebug(L"SdrIM", 2, L"      TAS::SOFE pass %d NFE= %d\n", pass, n);
        return n;
    };
    auto unchanged = [&](int pass) {
        TavDebug(L"SdrIM", 2, L"      TAS::SOFE No mesh change break. pass %d NFE= %d\n", pass, n);
    };
    return RunPasses(mModel, false, collect, [&] { SwapFoldedEdges(); }, unchanged);
}

// Replaces the two triangles of e and the flat triangle t by a single one. All refusals come
// before the first change, so false means the mesh is untouched.
bool PerformSpecialSwap(SdrEdge* e, SdrVertex* p1, SdrVertex* p2, SdrVertex* q1, SdrVertex* q2, int sense,
                        SdrTriangle* t)
{
    SdrBody* body = BodyOf(p1);
    SdrTriangle* t1 = e ? e->FirstTriangle() : nullptr;
    SdrTriangle* t2 = t1 ? e->NextTriangle(t1) : nullptr;
    if (!body || !t || !t1 || !t2)
        return false;
    // The flat triangle must run through p1 in the direction that matches the edge's sense in its
    // first triangle; otherwise the replacement would face the wrong way.
    if (sense == 0 ? t->CompareNodeOrder(q1, p1, q2) != 1 : t->CompareNodeOrder(q2, p1, q1) != 1)
        return false;
    // T with p1 replaced by p2, in T's orientation.
    SdrVertex* n[3];
    // For t = (q1, p1, q2) the result is (q1, p2, q2). The corners, like the facet below, are read
    // now because t and t1 are unissued before the new triangle is made.
    for (int i = 0; i < 3; ++i)
        n[i] = t->GetVertex(i) == p1 ? p2 : t->GetVertex(i);
    SdrFacet* facet = t1->GetFacet();
    TavDebug(L"SdrIM", 2, L"      Sense OK!! Performing Special Swap\n");
    for (SdrTriangle* lost : {t1, t2})
        TavDebug(L"SdrIM", 2, L"      Lose: %d %d %d on Facet %d\n", lost->GetVertex(0)->id, lost->GetVertex(1)->id,
                 lost->GetVertex(2)->id, SdrIdOf(lost->GetFacet()));
    TavDebug(L"SdrIM", 2, L"      Lose: %d %d %d on Facet %d PREEXIST\n", t->GetVertex(0)->id, t->GetVertex(1)->id,
             t->GetVertex(2)->id, SdrIdOf(t->GetFacet()));
    SdrModelMaker::UnIssueBodyTriangle(t1, body);
    SdrModelMaker::UnIssueBodyTriangle(t2, body);
    SdrModelMaker::UnIssueBodyTriangle(t, body);
    TavDebug(L"SdrIM", 2, L"      Create: %d %d %d on Facet %d\n", n[0]->id, n[1]->id, n[2]->id, SdrIdOf(facet));
    SdrModelMaker::IssueBodyTriangle(n[0], n[1], n[2], facet, body);
    return true;
}

// Looks for the same triangle on another body by going from each corner to its global vertex and
// on to that body's own vertex. If the body lacks one of the three, the answer is false.
bool TriangleExistsOnBody(SdrBody* body, SdrVertex* a, SdrVertex* b, SdrVertex* c)
{
    SdrVertex* x = SdrModelMaker::GetBodyVertexOnBody(G(a), body);
    SdrVertex* y = SdrModelMaker::GetBodyVertexOnBody(G(b), body);
    SdrVertex* z = SdrModelMaker::GetBodyVertexOnBody(G(c), body);
    return x && y && z && body->FindTriangle(x, y, z);
}

// Tests whether the body already has one of the two triangles that swapping the edge would create:
// the opposite vertices with either end. An edge with fewer than two triangles gives false; beyond
// two, only the first two count.
bool OppositeTriangleExistsOnBody(SdrEdge* edge, SdrBody* body)
{
    SdrTriangle* t1 = edge->FirstTriangle();
    SdrTriangle* t2 = t1 ? edge->NextTriangle(t1) : nullptr;
    if (!t2)
        return false;
    auto* q1 = static_cast<SdrVertex*>(t1->GetOppositePoint(edge));
    auto* q2 = static_cast<SdrVertex*>(t2->GetOppositePoint(edge));
    return TriangleExistsOnBody(body, q1, q2, edge->GetFromVertex()) ||
           TriangleExistsOnBody(body, q1, q2, edge->GetToVertex());
}

// Goes through the triangles of the vertex's edges and stops at the first one on the facet; a
// vertex without edges gives false.
bool VertexTouchesFacet(SdrVertex* vertex, SdrFacet* facet)
{
    for (SdrEdge* e : vertex->mEdges)
        for (SdrTriangle* t = e->FirstTriangle(); t; t = e->NextTriangle(t))
            if (t->GetFacet() == facet)
                return true;
    return false;
}

bool EdgesMightIntersect(SdrEdge* e1, SdrEdge* e2)
{
    // Static, so the message appears once per process and not for each pair tested.
    static bool logged = false;
    if (!logged) {
        TavDebug(L"SdrIM", 2, L"      EdgesMightIntersect is being used\n");
        logged = true;
    }
    auto mid = [](const SdrEdge* e) {
        return bsm_pos(0.5 * (e->From->x() + e->To->x()), 0.5 * (e->From->y() + e->To->y()),
                       0.5 * (e->From->z() + e->To->z()));
    };
    // A quarter of the squared length is the square of half the length: an edge of length 2 gives
    // 0.25 * 4 = 1. Everything below stays in squares, so no root is needed.
    const double r1 = 0.25 * e1->LengthSquared();
    const double r2 = 0.25 * e2->LengthSquared();
    const double d2 = SqDist(mid(e1), mid(e2));
    const double k = d2 - r1 - r2;
    return 4.000001 * r1 * r2 > k * k;
}
