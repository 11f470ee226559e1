/*
 * Removes narrow triangles from a model's mesh by replacing one end of their shortest side with
 * the other. Vertices that hold the shape are marked once. Each pass then measures the triangles,
 * queues possible collapses by cost, and works through the queue, measuring again around each
 * vertex that took another's place. Passes repeat until no angle is at or below 15 degrees, the
 * mesh stops changing, or the pass limit is reached. The angle limit lives in the shared stitcher
 * state, so setting it affects every pincher.
 */
#include "SdrInterrogationManager/NarrowTrianglePincher.h"

#include <algorithm>
#include <cmath>

#include "SdrInterrogationManager/SdrBody.h"
#include "SdrInterrogationManager/SdrModel.h"
#include "SdrInterrogationManager/SdrModelMaker.h"
#include "SdrInterrogationManager/SdrStitcherState.h"
#include "SdrMesh/SdrDelaunayInserter.h"
#include "SdrMesh/SdrMesh.h"
#include "SdrMesh/SdrVertexReplacer.h"
#include "halvane/Diagnostics.h"

namespace {

constexpr int kPinchPasses = 100;
constexpr double kDegree = M_PI / 180.0;

double CosSqr(double degrees)
{
    const double c = std::cos(degrees * kDegree);
    return c * c;
}

// A negative cached value means not yet computed, which a squared cosine can never be. The setter
// below refreshes the degrees and the cached square together; code that wrote only the degrees
// would leave an old limit in force.
double ThresholdCosSqr()
{
    SdrStitcherState& s = SdrStitcher();
    if (s.pinchAngleCosSqr < 0.0)
        s.pinchAngleCosSqr = CosSqr(s.pinchAngleThreshold);
    return s.pinchAngleCosSqr;
}

// A triangle without area gives back the zero vector instead of dividing by zero. Callers rely on
// this: its dot product with any normal is 0, and its length shows that it has no direction.
bsm_vec UnitNormal(const bsm_pos& a, const bsm_pos& b, const bsm_pos& c)
{
    const bsm_vec n = (b - a).Cross(c - a);
    const double len = n.Length();
    return len > 0.0 ? n / len : n;
}

SdrVertex* Other(SdrEdge* e, SdrVertex* v) { return static_cast<SdrVertex*>(e->OtherEnd(v)); }

} // namespace

void SdrSetAngleThreshold(double degrees)
{
    SdrStitcherState& s = SdrStitcher();
    s.pinchAngleThreshold = degrees;
    s.pinchAngleCosSqr = CosSqr(degrees);
    TavDebug(L"SdrIM", 2, L"      AngleThresholdReset: %le\n", degrees);
}

double SdrGetAngleThreshold() { return SdrStitcher().pinchAngleThreshold; }

void SdrSetCombinedAngleRule(bool on) { SetAngleBenefitMode(on); }

// Callback for the vertex replacement request. It leaves refuse false and returns false whatever
// triangle it is given; the node order comparison decides only whether a line is logged.
bool SdrNoCancelPreexistingTriangle(SdrVertexReplacer*, SdrTriangle* existing, SdrVertex* a, SdrVertex* b,
                                    SdrVertex* c, SdrFacet*, bool& refuse)
{
    refuse = false;
    if (existing && existing->CompareNodeOrder(a, b, c) == 1)
        TavDebug(L"SdrMesh", 2,
                 L"        TCP [%d %d %d] on ft %d preexists?ReverseSense. But dont allow cancellationn", a->id, b->id,
                 c->id, SdrIdOf(existing->GetFacet()));
    return false;
}

// Squared lengths suffice for ranking the sides. The results keep the cyclic order p, q, r, so the
// triangle's sense survives. With squares pq 9, qr 16 and rp 25, first is r, second is p and apex
// is q. On ties pq gives way to an equal side, and qr gives way to rp.
void SdrOrderByLongestSide(SdrVertex* p, SdrVertex* q, SdrVertex* r, SdrVertex*& apex, SdrVertex*& first,
                           SdrVertex*& second)
{
    const double pq = (*q - *p).LengthSquared(), qr = (*r - *q).LengthSquared(), rp = (*p - *r).LengthSquared();
    if (pq > qr && pq > rp) {
        first = p, second = q, apex = r;
    } else if (qr > rp) {
        first = q, second = r, apex = p;
    } else {
        first = r, second = p, apex = q;
    }
}

bool SdrPinchNarrowTriangles(SdrModel* model)
{
    NarrowTrianglePincher pincher(model);
    return pincher.PinchNarrowTriangles();
}

bool NarrowTrianglePincher::PinchNarrowTriangles()
{
    TavDebug(L"SdrIM", 2, L"Ph::PNT  PinchNarrowTriangles!\n");
    ProtectVertices();
    SdrMesh* mesh = mModel->GetMesh();
    for (int pass = 0; pass < kPinchPasses; ++pass) {
        TavDebug(L"SdrIM", 2, L"Ph::PNT    Pass %d\n", pass);
        Reset();
        for (SdrTriangle* t = mesh->FirstTriangle(); t; t = mesh->NextTriangle(t))
            ClassifyTriangle(t);
        TavDebug(L"SdrIM", 2, L"Ph::PNT    Collected %d edges\n", CandidateCount());
        TavDebug(L"SdrIM", 2, L"Ph::PNT    %d primary, %d secondary, %d unselected\n", static_cast<int>(mPrimary.size()),
                 static_cast<int>(mSecondary.size()), static_cast<int>(mUnselected.size()));
        TavDebug(L"SdrIM", 2, L"Ph::PNT    n_tri_2deg  = %d\n", mHistogram[0]);
        TavDebug(L"SdrIM", 2, L"Ph::PNT    n_tri_5deg  = %d\n", mHistogram[1]);
        TavDebug(L"SdrIM", 2, L"Ph::PNT    n_tri_10deg = %d\n", mHistogram[2]);
        TavDebug(L"SdrIM", 2, L"Ph::PNT    n_tri_15deg = %d\n", mHistogram[3]);
        TavDebug(L"SdrIM", 2, L"Ph::PNT    n_tri_better= %d\n", mHistogram[4]);
        // These four bins count angles up to 15 degrees whatever the pinch threshold is. With a
        // threshold of 10, a triangle of 12 degrees keeps the loop alive here yet offers no
        // collapse, and the change count below is what can end the passes.
        if (mHistogram[0] + mHistogram[1] + mHistogram[2] + mHistogram[3] == 0) {
            TavDebug(L"SdrIM", 2, L"Ph::PNT    No tri worse than 15 deg\n");
            break;
        }
        const int before = mesh->change_count;
        Decimate();
        // An unchanged mesh would yield the same candidates and the same refusals again, so
        // further passes are pointless.
        if (mesh->change_count == before) {
            TavDebug(L"SdrIM", 2, L"Ph::PNT    No Change in Mesh!\n");
            break;
        }
    }
    return true;
}

// Runs once before the passes, and Reset leaves its result alone, so protection reflects the mesh
// before any collapse. Both ends are marked for an edge without exactly two triangles, and for a
// preserved or facet boundary edge that bends by more than 30 degrees or separates different
// bodies.
void NarrowTrianglePincher::ProtectVertices()
{
    SdrMesh* mesh = mModel->GetMesh();
    for (SdrEdge* e = mesh->FirstEdge(); e; e = mesh->NextEdge(e)) {
        auto protect = [&] {
            mProtected.insert(e->GetFromVertex());
            mProtected.insert(e->GetToVertex());
        };
        if (e->NumTriangles() != 2) {
            protect();
            continue;
        }
        if (!e->IsPreservedOrFacetBoundary())
            continue;
        SdrTriangle* t1 = e->FirstTriangle();
        SdrTriangle* t2 = e->NextTriangle(t1);
        if (SdrDelaunayInserter::NormalAngle(e, t1, t2) > 30.0) {
            protect();
            continue;
        }
        SdrFacet* f1 = t1->GetFacet();
        SdrFacet* f2 = t2->GetFacet();
        if (!f1 || !f2)
            continue;
        // Each body on the first facet is looked for on the second. If the first borders bodies 1
        // and 2 and the second only body 1, body 2 is not found and the edge is protected.
        for (SdrCofacet* c = f1->FirstCofacet(); c; c = f1->NextCofacet(c)) {
            SdrBody* body = c->mFace ? c->mFace->GetBody() : nullptr;
            bool found = false;
            for (SdrCofacet* d = f2->FirstCofacet(); d && !found; d = f2->NextCofacet(d))
                found = d->mFace && d->mFace->GetBody() == body;
            if (!found) {
                protect();
                break;
            }
        }
    }
    TavDebug(L"SdrIM", 2, L"Ph::PNT    Protected %d vertices\n", static_cast<int>(mProtected.size()));
}

void NarrowTrianglePincher::Reset()
{
    mCandidates.clear();
    mPrimary.clear();
    mSecondary.clear();
    mUnselected.clear();
    std::fill(std::begin(mHistogram), std::end(mHistogram), 0);
}

// Returns true only when the triangle's shortest side was put forward for collapse. The histogram
// counts the triangle before any early return, so it covers wide triangles too.
bool NarrowTrianglePincher::ClassifyTriangle(SdrTriangle* t)
{
    SdrStitcherState& state = SdrStitcher();
    // The environment is consulted once, at the first triangle classified. A value found there
    // replaces a threshold set earlier, while a later call of the setter still takes effect.
    if (!state.pinchThresholdRead) {
        state.pinchThresholdRead = true;
        if (const auto v = SdrEnvDouble("NarrowTriangleAngleThreshold"))
            SdrSetAngleThreshold(*v);
    }
    const double c2 = std::clamp(t->SmallestAngleMeasure(), 0.0, 1.0);
    const double theta = std::acos(std::sqrt(c2)) / kDegree;
    const double bins[] = {2.0, 5.0, 10.0, 15.0};
    int bin = 4;
    for (int i = 0; i < 4; ++i)
        if (theta <= bins[i]) {
            bin = i;
            break;
        }
    ++mHistogram[bin];
    // The squared cosine falls as the angle grows, so smaller means wider. With a threshold of 15
    // degrees (0.933), an angle of 20 gives 0.883 and is left alone, while 10 gives 0.970 and goes
    // on.
    if (c2 < ThresholdCosSqr())
        return false;
    bsm_lineseg *longest = nullptr, *middle = nullptr, *shortest = nullptr;
    if (!t->SortLineSegsByLength(longest, middle, shortest))
        return false;
    const bool longF = IsFeatureEdge(SdrAsEdge(longest));
    const bool midF = IsFeatureEdge(SdrAsEdge(middle));
    // The two long sides decide: both on features is primary, one is secondary, and neither leaves
    // the triangle without a candidate.
    if (longF && midF) {
        mPrimary.insert(t);
    } else if (longF || midF) {
        mSecondary.insert(t);
    } else {
        mUnselected.insert(t);
        return false;
    }
    AddCollapseCandidates(SdrAsEdge(shortest));
    return true;
}

// An edge counts as a feature when it is preserved, bounds a facet, has fewer than two triangles,
// or joins two that are not coplanar.
bool NarrowTrianglePincher::IsFeatureEdge(SdrEdge* g) const
{
    if (!g)
        return false;
    if (g->IsPreservedOrFacetBoundary())
        return true;
    SdrTriangle* t1 = g->FirstTriangle();
    SdrTriangle* t2 = t1 ? g->NextTriangle(t1) : nullptr;
    if (!t2)
        return true;
    const bsm_vec a = UnitNormal(*t1->GetVertex(0), *t1->GetVertex(1), *t1->GetVertex(2));
    const bsm_vec b = UnitNormal(*t2->GetVertex(0), *t2->GetVertex(1), *t2->GetVertex(2));
    // The inner absolute value makes opposite normals count as coplanar, so inconsistent triangle
    // sense creates no feature. The tolerance allows a tilt of only about 1.4e-6 radians. A
    // triangle without area gives a dot product of 0 and so makes the edge a feature.
    return !(std::abs(1.0 - std::abs(a.Dot(b))) < 1e-12);
}

void NarrowTrianglePincher::AddCollapseCandidates(SdrEdge* g)
{
    if (!g)
        return;
    // Both directions are tried because protection, folding and cost depend on which end moves.
    TryCollapse(g->GetFromVertex(), g->GetToVertex(), g);
    TryCollapse(g->GetToVertex(), g->GetFromVertex(), g);
}

void NarrowTrianglePincher::TryCollapse(SdrVertex* mover, SdrVertex* target, SdrEdge* g)
{
    double cost = 0.0, largest = -1.0;
    // The neighbourhood hash is stored with the candidate so that Decimate can recognise an entry
    // whose surroundings have changed since.
    if (CollapseCost(mover, target, g, cost, largest))
        mCandidates.emplace(cost, Candidate{mover, target, g->NeighbourhoodHash()});
}

bool NarrowTrianglePincher::CollapseCost(SdrVertex* mover, SdrVertex* target, SdrEdge* g, double& cost,
                                         double& largest) const
{
    if (IsProtected(mover) && !ProtectedMayMove(mover, target))
        return false;
    if (WouldFold(mover, target, g))
        return false;
    cost = 0.0;
    largest = -1.0;
    // Each edge of the mover adds the target's distance from it times its squared length, so
    // disturbing long edges costs more. A distance of 0.01 adds 1.0 for an edge of length 10, but
    // 0.04 for length 2.
    for (SdrEdge* h : mover->mEdges) {
        double mu = 0.0;
        const bsm_pos foot = h->ProjectPoint(*target, mu);
        const double d = (*target - foot).Length();
        largest = std::max(largest, d);
        cost += d * h->LengthSquared();
    }
    return true;
}

// A protected vertex may only slide along a nearly straight protected line. Besides the target it
// must have exactly one protected neighbour: two or more mean a junction or a corner, and none
// gives no line to follow.
bool NarrowTrianglePincher::ProtectedMayMove(SdrVertex* mover, SdrVertex* target) const
{
    SdrVertex* q = nullptr;
    int count = 0;
    for (SdrEdge* e : mover->mEdges) {
        SdrVertex* n = Other(e, mover);
        if (n == target || !IsProtected(n))
            continue;
        q = n;
        ++count;
    }
    if (count > 1)
        return false;
    if (count == 0) {
        TavDebug(L"SdrIM", 2, L"Ph::PNT              No other node! Cant move\n");
        return false;
    }
    double smallest = 0.0, largestMeasure = 0.0;
    SdrAngleMeasures(*mover, *target, *q, smallest, largestMeasure);
    // The bound is about -0.992, the negated squared cosine of 175 degrees, so the three points
    // must be almost in line.
    return largestMeasure < -CosSqr(175.0);
}

bool NarrowTrianglePincher::WouldFold(SdrVertex* mover, SdrVertex* target, SdrEdge*) const
{
    const double limit = std::cos(120.0 * kDegree);
    std::set<SdrTriangle*> seen;
    for (SdrEdge* h : mover->mEdges) {
        if (Other(h, mover) == target)
            continue;
        for (SdrTriangle* t = h->FirstTriangle(); t; t = h->NextTriangle(t)) {
            if (!seen.insert(t).second)
                continue;
            SdrVertex* v[3];
            for (int i = 0; i < 3; ++i)
                v[i] = t->GetVertex(i) == mover ? target : t->GetVertex(i);
            // A triangle that also holds the target would get the same vertex twice: it vanishes
            // in the collapse and cannot fold.
            if (v[0] == v[1] || v[1] == v[2] || v[2] == v[0])
                continue;
            const bsm_vec n = UnitNormal(*t->GetVertex(0), *t->GetVertex(1), *t->GetVertex(2));
            const bsm_vec m = UnitNormal(*v[0], *v[1], *v[2]);
            // A degenerate replacement cannot be judged by its normal: it is
            // skipped and the test goes on.
            if (std::abs(m.LengthSquared() - 1.0) > 0.1)
                continue;
            // The limit is -0.5, the cosine of 120 degrees. A normal turned by 90 degrees gives 0
            // and passes; one turned by 150 gives -0.866 and refuses the collapse.
            if (std::clamp(n.Dot(m), -1.0, 1.0) < limit)
                return true;
        }
    }
    return false;
}

bool NarrowTrianglePincher::Decimate()
{
    SdrMesh* mesh = mModel->GetMesh();
    while (!mCandidates.empty()) {
        // Copied before the erase, which destroys the stored entry.
        const Candidate c = mCandidates.begin()->second;
        mCandidates.erase(mCandidates.begin());
        SdrVertex* mover = SdrAsVertex(c.mover.get());
        SdrVertex* target = SdrAsVertex(c.target.get());
        SdrEdge* g = mover && target ? mesh->FindEdge(mover, target) : nullptr;
        if (!g || mover->GetEdgeCount() == 0)
            continue;
        // A different hash means an earlier collapse changed the neighbourhood, so the cost and
        // fold tests no longer apply. The entry is dropped; ReclassifyAround queues fresh ones for
        // the triangles it finds narrow.
        if (target->GetEdgeCount() == 0 || g->NeighbourhoodHash() != c.hash)
            continue;
        SdrSetCombinedAngleRule(true);
        SdrReplaceVertexRequest r;
        r.moveVertex = mover;
        r.snapVertex = target;
        r.tolSqr = r.stitchTolSqr = 100 * 1e-16;
        r.mustImproveQuality = 1;
        r.cancel = SdrNoCancelPreexistingTriangle;
        if (mesh->ReplaceVertex(r))
            ReclassifyAround(target);
    }
    // Gathered first, so that the walk over the mesh's vertices is finished before any of them is
    // withdrawn.
    std::vector<SdrVertex*> isolated;
    for (SdrVertex* v = mesh->FirstVertex(); v; v = mesh->NextVertex(v))
        if (v->GetEdgeCount() == 0)
            isolated.push_back(v);
    for (SdrVertex* v : isolated)
        SdrModelMaker::UnIssueIsolatedGlobalVertex(v, mModel);
    TavDebug(L"SdrIM", 2, L"Ph::PNT        %d vertices were removed in decimation\n", static_cast<int>(isolated.size()));
    return true;
}

// Each triangle is met through two edges of the vertex, and the set keeps it from being classified
// twice. The histogram grows here too, but the stop test has already read it and Reset clears it
// before the next pass.
bool NarrowTrianglePincher::ReclassifyAround(SdrVertex* v)
{
    std::set<SdrTriangle*> seen;
    const std::vector<SdrEdge*> edges = v->mEdges;
    for (SdrEdge* e : edges)
        for (SdrTriangle* t = e->FirstTriangle(); t; t = e->NextTriangle(t))
            if (seen.insert(t).second)
                ClassifyTriangle(t);
    return true;
}

bool NarrowTrianglePincher::PromoteSecondaries()
{
    for (int sweep = 0; sweep < 100; ++sweep) {
        // Collected first and moved afterwards, because moving them erases from the set being
        // walked. Promotion therefore spreads by one layer of neighbours per sweep, until a sweep
        // promotes nothing.
        std::vector<SdrTriangle*> promote;
        for (SdrTriangle* t : mSecondary) {
            if (mPrimary.count(t))
                continue;
            for (unsigned i = 0; i < 3; ++i) {
                bsm_lineseg* e = t->GetLineSeg(i);
                auto* n = e ? SdrAsTriangle(e->OtherElement(t)) : nullptr;
                if (n && mPrimary.count(n)) {
                    promote.push_back(t);
                    break;
                }
            }
        }
        for (SdrTriangle* t : promote) {
            mSecondary.erase(t);
            mPrimary.insert(t);
            bsm_lineseg *l = nullptr, *m = nullptr, *s = nullptr;
            if (t->SortLineSegsByLength(l, m, s))
                AddCollapseCandidates(SdrAsEdge(s));
        }
        TavDebug(L"SdrIM", 2, L"Ph::PNT          Promoted %d secondary tri. NE= %d\n", static_cast<int>(promote.size()),
                 CandidateCount());
        if (promote.empty())
            break;
    }
    return true;
}
