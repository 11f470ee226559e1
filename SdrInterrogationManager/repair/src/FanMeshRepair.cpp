/*
 * Removes fans of thin triangles standing on linked model edges, by putting new points on such an
 * edge and swapping edges inside the fans. The pipeline stage runs only when its environment
 * switch is set; FanMeshRepair then makes passes until one leaves the mesh's change count alone.
 * For a model edge, a FanRecord is made per triangle on its linked body edges, and the largest fan
 * sets the number of points. The points are placed once and handed to every record, so the bodies
 * get the same split. Each record then rebuilds its seed triangle before it swaps.
 */
#include "SdrInterrogationManager/FanMeshRepair.h"

#include <algorithm>
#include <cmath>

#include "SdrInterrogationManager/SdrBody.h"
#include "SdrInterrogationManager/SdrModel.h"
#include "SdrInterrogationManager/SdrModelMaker.h"
#include "SdrInterrogationManager/SdrStitcherState.h"
#include "SdrMesh/SdrMesh.h"
#include "StitcherInternal.h"
#include "halvane/Diagnostics.h"
#include "threadlib/cmu_text_error.h"
#include "threadlib/cmu_timing.h"

namespace {

constexpr int kMaxFanPasses = 100;
constexpr const char* kSourceUnit = "BodyMeshRepair";

// cos^2 of 120 degrees, computed once from the angle in radians.
double WideAngleCosSqr()
{
    // The value is about 0.25. Squaring loses the sign, so a caller must first check that its dot
    // product is negative, or 60 degrees would look like 120.
    static const double c = [] {
        const double k = std::cos(2.0943951023931953);
        return k * k;
    }();
    return c;
}

bool IsProtected(const bsm_lineseg* e) { return e->IsPreservedOrFacetBoundary(); }

SdrVertex* OppositeVertex(SdrTriangle* t, SdrEdge* e) { return static_cast<SdrVertex*>(t->GetOppositePoint(e)); }

// The squared distance from p to the line through a and b.
double SqrDistanceToLine(const bsm_pos& a, const bsm_pos& b, const bsm_pos& p)
{
    double mu = 0.0, dsqr = 0.0;
    stitch::Foot(a, b, p, mu, dsqr);
    return dsqr;
}

// The angle in degrees (0..90) at p between p-q and p-r, from the absolute cosine.
double AbsAngle(const bsm_pos& p, const bsm_pos& q, const bsm_pos& r)
{
    const bsm_vec u = q - p, w = r - p;
    const double den = u.LengthSquared() * w.LengthSquared();
    // A null vector has no direction; answering 0 here avoids a division by zero.
    if (den <= 0.0)
        return 0.0;
    // Rounding can lift the quotient just above 1, for which acos gives NaN, hence the clamp
    // below.
    double c = std::sqrt((u.Dot(w) * u.Dot(w)) / den);
    if (c > 1.0)
        c = 1.0;
    return std::acos(c) * 180.0 / 3.14159265358979323846;
}

} // namespace

// True when the angle at x between a and b exceeds 120 degrees, found without a root or acos. For
// a = (-2,0), b = (2,0), x = (0,1) the dot product is -3 and the squared lengths multiply to 25;
// 9/25 = 0.36 is above 0.25, so x sees the segment wide. An x on either end gives a dot product of
// 0 and answers false.
bool SeesSegmentWide(const bsm_pos& a, const bsm_pos& b, const bsm_pos& x)
{
    const bsm_vec u = a - x, w = b - x;
    const double d = u.Dot(w);
    if (d >= 0.0)
        return false;
    const double den = u.LengthSquared() * w.LengthSquared();
    return den > 0.0 && d * d / den > WideAngleCosSqr();
}

// ---------------------------------------------------------------------------
// The model stage

bool SdrModelPipelineState::FixFanMesh()
{
    auto* model = static_cast<SdrModel*>(this);
    SdrStitcherState& state = SdrStitcher();
    if (!SdrEnvPresentOnce(state.doFixFanMesh, "DoFixFanMesh")) {
        TavDebug(L"SdrIM", 2, L"GM::RBMDTGI    Env DoFixFanMesh NOT set. Fan mesh not fixed\n");
        // A stage that is switched off still reports success.
        return true;
    }
    TavDebug(L"SdrIM", 2, L"GM::RBMDTGI    Env DoFixFanMesh set. Fan mesh will be fixed\n");
    const double t0 = GetCpuSeconds();
    FanMeshRepair repair(model);
    // Verified before and after the repair, outside the t1 to t2 span, so the log can give the
    // repair time apart from the total.
    model->VerifyModel(true, 2, false, false, false);
    const double t1 = GetCpuSeconds();
    repair.FixFanMesh();
    const double t2 = GetCpuSeconds();
    model->VerifyModel(true, 2, false, false, false);
    const double t3 = GetCpuSeconds();
    TavDebug(L"SdrIM", 2, L"GM::RBMDTGI    Took %lf sec to fix fan mesh. %lf sec including verify\n", t2 - t1,
             t3 - t0);
    return true;
}

// ---------------------------------------------------------------------------
// FanMeshRepair

FanMeshRepair::FanMeshRepair(SdrModel* model) : mModel(model) {}

FanMeshRepair::~FanMeshRepair() = default;

bool FanMeshRepair::FixFanMesh()
{
    SdrMesh* mesh = mModel->GetMesh();
    const int pointsBefore = static_cast<int>(mesh->point_list.size());
    for (int pass = 0; pass < kMaxFanPasses; ++pass) {
        // An unchanged count across a whole pass is taken as convergence. Otherwise the pass limit
        // ends the loop, and the final swaps below run in both cases.
        const int32_t before = mesh->change_count;
        FixFanMeshOnePass(pass);
        if (mesh->change_count == before) {
            TavDebug(L"SdrIM", 2, L"fmr::FFM      Break out in %d pass\n", pass);
            break;
        }
    }
    TavDebug(L"SdrIM", 2, L"fmr::FFM      Added %d pts to fix fan mesh\n", static_cast<int>(mesh->point_list.size()) - pointsBefore);
    // Runs once after the last pass, over whole bodies, whereas the swaps made during a pass stay
    // inside single fans.
    for (SdrBody* b = mModel->FirstBody(); b; b = mModel->NextBody(b))
        SdrModelMaker::SwapEdgesOfBody(b);
    return true;
}

bool FanMeshRepair::FixFanMeshOnePass(int pass)
{
    mCurvedCount = 0;
    mPlanarCount = 0;
    SdrMesh* mesh = mModel->GetMesh();
    const int pointsBefore = static_cast<int>(mesh->point_list.size());
    // The model edges are taken by their ends: a fix removes the model edge it
    // treats and swaps may remove others, so no edge pointer is kept across a
    // fix. Edges issued during the pass are treated by the next pass.
    std::vector<std::pair<bsm::refptr<bsm_point>, bsm::refptr<bsm_point>>> ends;
    // Holding the ends by refptr keeps the points alive while fixes remove edges around them.
    for (SdrEdge* e = mesh->FirstEdge(); e; e = mesh->NextEdge(e))
        ends.emplace_back(e->From, e->To);
    int fanEdges = 0;
    for (const auto& [p, q] : ends) {
        // Null when an earlier fix of this pass has removed the edge; the pair is then skipped.
        SdrEdge* e = mesh->FindEdge(p.get(), q.get());
        if (!e || !IsFanEdge(e))
            continue;
        FixFanEdge(e);
        // Counts edges recognised as fan edges, including those FixFanEdge declines to change.
        ++fanEdges;
    }
    // The records hold raw pointers into the mesh as this pass left it, so none may survive into
    // the next pass.
    mFans.clear();
    TavDebug(L"SdrIM", 2, L"fmr::FFMOP      %d Pass: Added %d pts. %d fanedges. Facets %d curved, %d planar\n", pass,
             static_cast<int>(mesh->point_list.size()) - pointsBefore, fanEdges, mCurvedCount, mPlanarCount);
    return true;
}

// Takes a model edge whose linked body edges include a protected one, and looks at the neighbours
// of both ends of each body edge. One neighbour that sees the body edge at more than 120 degrees
// makes it a fan edge. The call also empties mFans and adds to the facet counters, so it is not a
// pure query.
bool FanMeshRepair::IsFanEdge(SdrEdge* m)
{
    SdrLink<SdrEdge>* link = m->GetLink();
    if (!link)
        return false;
    bool anyProtected = false;
    for (SdrEdge* e : link->mMembers)
        anyProtected = anyProtected || IsProtected(e);
    if (!anyProtected)
        return false;
    mFans.clear();
    bool fan = false;
    for (SdrEdge* e : link->mMembers) {
        mCurrentBody = SdrGetOwnerBody(e);
        SdrNewVisitMark();
        int curved = 0, planar = 0;
        for (SdrTriangle* t = e->FirstTriangle(); t; t = e->NextTriangle(t)) {
            SdrFacet* f = t->GetFacet();
            // A triangle without a facet gets 2, which falls through to the log line and is
            // counted neither as curved nor as planar.
            const int kind = f ? f->mPlanarity : 2;
            if (kind == 1)
                ++curved;
            else if (kind == 0)
                ++planar;
            else
                TavDebug(L"SdrIM", 2, L"fmr::SAIMTT            Not Classified yet?\n");
        }
        SdrVertex* from = e->GetFromVertex();
        SdrVertex* to = e->GetToVertex();
        int thin = 0;
        for (SdrVertex* x : {from, to})
            for (SdrEdge* k : x->mEdges) {
                auto* r = static_cast<SdrVertex*>(k->OtherEnd(x));
                // The mark keeps a vertex joined to both ends from being counted twice. The two
                // ends are left out because they span the segment being measured.
                if (!r || SdrIsVisited(r) || r == from || r == to || !SeesSegmentWide(*from, *to, *r))
                    continue;
                SdrSetVisited(r);
                ++thin;
            }
        // The facet counts are taken over only for body edges with a thin neighbour. One lying
        // between a curved and a planar facet adds 1 to each counter.
        if (thin > 0) {
            mCurvedCount += curved;
            mPlanarCount += planar;
            fan = true;
        }
    }
    return fan;
}

// Makes one record per triangle on the linked body edges, grows them, and returns the size of the
// largest fan. GrowFan puts the seed's apex in first, so the result is at least 1 once a triangle
// exists; 0 means there was nothing to collect.
int FanMeshRepair::CollectFans(SdrEdge* m)
{
    mFans.clear();
    SdrLink<SdrEdge>* link = m->GetLink();
    if (!link)
        return 0;
    for (SdrEdge* e : link->mMembers)
        for (SdrTriangle* t = e->FirstTriangle(); t; t = e->NextTriangle(t)) {
            FanRecord r;
            r.owner = this;
            r.model = mModel;
            r.edge = e;
            r.seed = t;
            r.body = SdrGetOwnerBody(e);
            r.from = e->GetFromVertex();
            r.to = e->GetToVertex();
            r.facet = t->GetFacet();
            mFans.push_back(std::move(r));
        }
    int largest = 0;
    for (FanRecord& r : mFans) {
        r.GrowFan();
        largest = std::max(largest, static_cast<int>(r.fanVertices.size()));
    }
    return largest;
}

// Uses the largest fan size as the number of points to insert. False means the edge was left
// alone: no triangles, a lone apex badly placed over the midpoint, or positions refused by
// PlaceNewPoints.
bool FanMeshRepair::FixFanEdge(SdrEdge* m)
{
    const int count = CollectFans(m);
    if (count == 0 || (count == 1 && MidpointSeesApexWide(m)))
        return false;
    std::vector<SdrVertex*> v;
    if (!PlaceNewPoints(m, count, v))
        return false;
    // Every fan gets the same global vertices, which keeps the triangles on all linked body edges
    // meeting at the same points.
    for (FanRecord& r : mFans)
        r.FixFan(v);
    return true;
}

// Tells whether a split at the midpoint would just make another wide angle there. With the edge
// from (0,0) to (4,0) and an apex at (3.5,0.5), the midpoint (2,0) sees apex and start with a dot
// product of -3 and 9/10 above 0.25, so the split is refused.
bool FanMeshRepair::MidpointSeesApexWide(SdrEdge* m) const
{
    const bsm_pos& a = *m->From;
    const bsm_pos& b = *m->To;
    const bsm_pos mid(0.5 * (a.x() + b.x()), 0.5 * (a.y() + b.y()), 0.5 * (a.z() + b.z()));
    for (const FanRecord& r : mFans)
        if (r.apex && (SeesSegmentWide(*r.apex, a, mid) || SeesSegmentWide(*r.apex, b, mid)))
            return true;
    return false;
}

// Spreads count points evenly between the ends: 3 points on an edge of length 4 fall at 1, 2 and
// 3. All positions are checked before the first vertex is issued, so a refusal adds no points.
bool FanMeshRepair::PlaceNewPoints(SdrEdge* m, int count, std::vector<SdrVertex*>& out)
{
    const bsm_pos from = *m->From;
    const bsm_vec d = (*m->To - from) * (1.0 / (count + 1));
    const double stitchSqr = stitch::StitchSqr(mModel);
    std::vector<bsm_pos> positions;
    for (int i = 1; i <= count; ++i) {
        const bsm_pos p = from + d * static_cast<double>(i);
        // A global vertex already within stitch distance would compete with the new point, so the
        // whole edge is given up, not just this position.
        if (SdrVertex* g = mModel->FindGlobalVertexAt(p.x(), p.y(), p.z()))
            if (g->SqrDistanceTo(p) < stitchSqr)
                return false;
        positions.push_back(p);
    }
    if (NewPointsAreUnsafe(m, positions))
        return false;
    const double mindSqr = stitch::MindSqr(mModel);
    for (const bsm_pos& p : positions) {
        SdrVertex* v = SdrModelMaker::GetGlobalVertex(p.x(), p.y(), p.z(), mModel, true, false);
        // The vertex handed back must sit at the requested position within the minimum distance;
        // otherwise the checks above were made for a different place.
        if (!v || v->SqrDistanceTo(p) > mindSqr)
            ThrowMeshTextAt("What? Verified points still snap too far? How come?", 2549, kSourceUnit);
        out.push_back(v);
    }
    return true;
}

// Looks for an apex lying within stitch distance of the line through a piece of the split edge.
// The rebuilt triangle over that piece would be almost flat. A single such apex on any linked body
// refuses the whole set of positions.
bool FanMeshRepair::NewPointsAreUnsafe(SdrEdge* m, const std::vector<bsm_pos>& positions)
{
    SdrLink<SdrEdge>* link = m->GetLink();
    if (!link)
        return false;
    const double stitchSqr = stitch::StitchSqr(mModel);
    const bsm_pos mFrom = *m->From;
    const bsm_pos mTo = *m->To;
    for (SdrEdge* e : link->mMembers)
        for (SdrTriangle* t = e->FirstTriangle(); t; t = e->NextTriangle(t)) {
            SdrVertex* apex = OppositeVertex(t, e);
            if (!apex)
                continue;
            for (size_t i = 0; i < positions.size(); ++i) {
                // The last position is paired with the far end, so the closing piece is tested
                // too.
                const bsm_pos& next = i + 1 < positions.size() ? positions[i + 1] : mTo;
                if (SqrDistanceToLine(*apex, positions[i], mFrom) < stitchSqr ||
                    SqrDistanceToLine(*apex, positions[i], next) < stitchSqr)
                    return true;
            }
        }
    return false;
}

// ---------------------------------------------------------------------------
// FanRecord

void FanRecord::AddTriangle(SdrTriangle* t)
{
    // The set decides membership and the vector keeps the order of arrival. Swaps erase from the
    // set alone, so test an entry of the vector with HasTriangle before using it.
    if (t && triangleSet.insert(t).second)
        triangles.push_back(t);
}

bool FanRecord::HasBothTriangles(SdrEdge* e) const
{
    SdrTriangle* t1 = e->FirstTriangle();
    SdrTriangle* t2 = t1 ? e->NextTriangle(t1) : nullptr;
    return t1 && t2 && HasTriangle(t1) && HasTriangle(t2);
}

// Spreads from the seed to neighbouring triangles across unprotected sides that touch from or to.
// A neighbour joins when its far vertex sees the edge wide, and that vertex becomes a fan vertex.
// The edge itself is never crossed, so the triangle on its other side is reached by its own
// record.
bool FanRecord::GrowFan()
{
    AddTriangle(seed);
    SdrNewVisitMark();
    SdrSetVisited(seed);
    apex = OppositeVertex(seed, edge);
    fanVertices.insert(apex);
    // Kept now because Rebuild needs it to orient the new triangles.
    sense = seed->EdgeSense(edge);
    // Walked by index, since AddTriangle appends to this vector during the loop and would
    // invalidate iterators.
    for (size_t i = 0; i < triangles.size(); ++i) {
        SdrTriangle* t = triangles[i];
        for (unsigned k = 0; k < 3; ++k) {
            auto* side = SdrAsEdge(t->GetLineSeg(k));
            if (!side || side == edge || IsProtected(side))
                continue;
            if (side->From != from && side->To != from && side->From != to && side->To != to)
                continue;
            auto* n = SdrAsTriangle(side->OtherElement(t));
            if (!n || SdrIsVisited(n))
                continue;
            SdrVertex* o = OppositeVertex(n, side);
            if (!o || !SeesSegmentWide(*from, *to, *o))
                continue;
            AddTriangle(n);
            fanVertices.insert(o);
            SdrSetVisited(n);
        }
    }
    return true;
}

// Replaces the seed by a row of triangles from the apex to the pieces of the split edge: two new
// points give three triangles. It must run once per record, as it clears edge and seed at the end.
bool FanRecord::Rebuild(const std::vector<SdrVertex*>& newVertices)
{
    SdrVertex* gFrom = stitch::GlobalOf(from);
    SdrVertex* gTo = stitch::GlobalOf(to);
    SdrEdge* g = edge && edge->GetLink() ? edge->GetLink()->mTarget : nullptr;
    bool reversed = false;
    // New points are listed along the model edge. If the body edge runs the other way, p1, p2 must
    // be taken as p2, p1, or the pieces would overlap.
    if (g && g->From == gFrom && g->To == gTo)
        reversed = false;
    else if (g && g->From == gTo && g->To == gFrom)
        reversed = true;
    else
        ThrowMeshTextAt("UnExpected condition in fixing fan mesh", 2088, kSourceUnit);
    edgeVertices.insert(from);
    edgeVertices.insert(to);
    std::vector<SdrVertex*> order(newVertices);
    if (reversed)
        std::reverse(order.begin(), order.end());
    SdrVertex* prev = from;
    std::vector<SdrTriangle*> issued;
    for (SdrVertex* gv : order) {
        SdrVertex* b = SdrModelMaker::GetBodyVertex(gv->x(), gv->y(), gv->z(), body, true);
        // Without a body vertex prev stays put, so the next triangle spans the skipped piece and
        // leaves no gap.
        if (!b)
            continue;
        edgeVertices.insert(b);
        // The stored sense picks the corner order, so the new triangles face the same way as the
        // seed.
        SdrTriangle* t = sense == 0 ? SdrModelMaker::IssueBodyTriangle(prev, b, apex, facet, body)
                                    : SdrModelMaker::IssueBodyTriangle(b, prev, apex, facet, body);
        if (t)
            issued.push_back(t);
        prev = b;
    }
    SdrTriangle* last = sense == 0 ? SdrModelMaker::IssueBodyTriangle(prev, to, apex, facet, body)
                                   : SdrModelMaker::IssueBodyTriangle(to, prev, apex, facet, body);
    // The last triangle takes the seed's place at the head of the fan.
    triangleSet.erase(seed);
    if (!triangles.empty() && triangles.front() == seed)
        triangles.erase(triangles.begin());
    SdrModelMaker::UnIssueBodyTriangle(seed, body);
    // Neither may be read after the seed is gone; the steps that follow work from the stored
    // vertices and triangles.
    edge = nullptr;
    seed = nullptr;
    if (last && triangleSet.insert(last).second)
        triangles.insert(triangles.begin(), last);
    for (SdrTriangle* t : issued)
        AddTriangle(t);
    return true;
}

bool FanRecord::FixFan(const std::vector<SdrVertex*>& newVertices)
{
    Rebuild(newVertices);
    // With fewer than two new points the rebuilt triangles are final and no swaps are tried.
    if (newVertices.size() < 2)
        return true;
    CollectSwapCandidates();
    SwapInsideFan();
    return true;
}

// Lists the unprotected sides lying between two triangles of the fan, by their ends because a swap
// destroys the edge. A side is met from both its triangles and so appears twice; the second entry
// is a retry if the first was refused.
bool FanRecord::CollectSwapCandidates()
{
    for (SdrTriangle* t : triangles) {
        if (!HasTriangle(t))
            continue;
        for (unsigned k = 0; k < 3; ++k) {
            auto* side = SdrAsEdge(t->GetLineSeg(k));
            if (!side || IsProtected(side))
                continue;
            auto* other = SdrAsTriangle(side->OtherElement(t));
            if (other && HasTriangle(other))
                swapCandidates.push_back({side->GetFromVertex(), side->GetToVertex()});
        }
    }
    return true;
}

// Goes once through the candidates, replacing a side by the other diagonal of its two triangles
// when that is shorter and permitted. Sides created by these swaps are not added to the list.
bool FanRecord::SwapInsideFan()
{
    const double ndtol = model->GetZeroTolerance();
    SdrMesh* mesh = body->GetMesh();
    for (const EdgeEnds& c : swapCandidates) {
        SdrEdge* e = body->FindEdge(c.from, c.to);
        if (!e)
            continue;
        if (IsProtected(e))
            ThrowMeshTextAt("How can a preserved edge be in the swap candidates list?", 2252, kSourceUnit);
        SdrTriangle* t1 = e->FirstTriangle();
        SdrTriangle* t2 = t1 ? e->NextTriangle(t1) : nullptr;
        if (!t1 || !t2)
            continue;
        SdrVertex* a = OppositeVertex(t1, e);
        SdrVertex* b = OppositeVertex(t2, e);
        // A diagonal between two fan vertices, or between two points of the split edge, would not
        // tie the fan to the new points, so both kinds are refused.
        if (!a || !b || (IsFanVertex(a) && IsFanVertex(b)) || (IsEdgeVertex(a) && IsEdgeVertex(b)))
            continue;
        SdrVertex* p = e->GetFromVertex();
        SdrVertex* q = e->GetToVertex();
        // The new diagonal must be shorter by more than the tolerance. Equal lengths stay as they
        // are, which stops a pair from being swapped back and forth.
        if (!((*b - *a).LengthSquared() < (*q - *p).LengthSquared() * (1.0 - ndtol)))
            continue;
        SdrFacet* f = t1->GetFacet();
        if (!SpecialSwapAllowed(p, q, a, b, f && f->mPlanarity == 0))
            continue;
        if (!mesh->SwapEdge(e, false))
            continue;
        // The old triangles leave the set before those at the new edge join, so later candidates
        // see current membership.
        triangleSet.erase(t1);
        triangleSet.erase(t2);
        if (SdrEdge* ne = body->FindEdge(a, b))
            for (SdrTriangle* t = ne->FirstTriangle(); t; t = ne->NextTriangle(t))
                AddTriangle(t);
    }
    return true;
}

bool SpecialSwapAllowed(SdrVertex* from, SdrVertex* to, SdrVertex* a, SdrVertex* b, bool planar)
{
    bsm_lineseg ab(a, b);
    // An end of the old edge lying inside the new one would leave a triangle with no area.
    if (ab.ContainsPointInside(*from) || ab.ContainsPointInside(*to))
        return false;
    SdrBody* body = SdrGetOwnerBody(from);
    // The swap would create the triangles [a, b, from] and [a, b, to]; if the body has either
    // already, it would end up doubled.
    if (body && body->FindTriangle(a, b, from)) {
        TavDebug(L"SdrIM", 2, L"fmr::DSTP      Tri [q1,q2,p1] exists. Disallow\n");
        return false;
    }
    if (body && body->FindTriangle(a, b, to)) {
        TavDebug(L"SdrIM", 2, L"fmr::DSTP      Tri [q1,q2,p2] exists. Disallow\n");
        return false;
    }
    bsm_lineseg ft(from, to);
    bsm_pos x;
    double mu = 0.0, dsqr = 0.0;
    // A result of 4 permits the swap on either kind of facet. Failing that, a planar facet
    // refuses, while a curved one is decided by the angles at both ends.
    if (ab.Intersect(ft, x, mu, dsqr, false) == 4)
        return true;
    if (planar)
        return false;
    const double a1 = AbsAngle(*from, *to, *a), a2 = AbsAngle(*from, *to, *b);
    const double b1 = AbsAngle(*to, *from, *a), b2 = AbsAngle(*to, *from, *b);
    if (a1 + a2 <= 179.9982 && b1 + b2 <= 179.9982) {
        TavDebug(L"SdrIM", 2, L"fmr::DSTP      Allow special swap [%lf %lf] [%lf %lf] %lf %lf\n", a1, a2, b1, b2,
                 a1 + a2, b1 + b2);
        return true;
    }
    return false;
}
