// Refinement of one facet of the incompatible-faceting fixer against a
// reference surface (a snapshot of the facet's triangles): every inserted
// point is the point of the reference nearest to the midpoint of the edge
// being split.
#include <cmath>

#include "FixerInternal.h"
#include "SdrInterrogationManager/SdrBody.h"
#include "SdrInterrogationManager/SdrModel.h"
#include "SdrInterrogationManager/SdrModelMaker.h"
#include "bsmmesh/bsm_predicates.h"
#include "halvane/Diagnostics.h"
#include "threadlib/cmu_text_error.h"

namespace {

// Scales the squared tolerance; at 1.0 an edge counts as dented as soon as its midpoint is off by
// more than the tolerance.
constexpr double kDentFactor = 1.0;
// Compared with a ratio of squared lengths, so 4 means an edge twice as long as the root mean
// square of the boundary edges.
constexpr double kLongEdgeRatio = 4.0;
constexpr int kRefinePasses = 20;
constexpr int kMaxHops = 200;
constexpr double kInteriorShare = 0.15;

// Squaring loses the sign, so a caller testing an obtuse angle has to negate the result: 160
// degrees gives about 0.883, the same as 20 degrees.
double CosSqrDegrees(double degrees)
{
    const double c = std::cos(degrees * M_PI / 180.0);
    return c * c;
}

bsm_pos EdgeMid(const SdrEdge* e) { return iff::Mid(*e->From, *e->To); }

int TriangleCount(SdrFacet* facet)
{
    int n = 0;
    for (SdrTriangle* t = facet->FirstTriangle(); t; t = facet->NextTriangle(t))
        ++n;
    return n;
}

} // namespace

// The copy refers to vertices instead of storing coordinates. It stays usable as a surface after
// the triangles are replaced, but moving one of its vertices moves the reference too. A null facet
// gives an empty list.
bool IncompatibleFacetingFixer::CopyFacetTriangles(SdrFacet* facet, Reference& list)
{
    list.clear();
    if (!facet)
        return true;
    for (SdrTriangle* t = facet->FirstTriangle(); t; t = facet->NextTriangle(t)) {
        TriangleCopy copy;
        for (int i = 0; i < 3; ++i)
            copy.nodes[i] = t->GetVertex(i);
        copy.facet = facet;
        list.push_back(copy);
    }
    return true;
}

// Projects the point onto the planes of the reference triangles and returns the closest
// projection. The first stage admits triangles whose projection is not outside; the second takes
// planes regardless of extent, so its result can lie off the surface. An empty list gives the
// origin, so callers need a filled reference.
bsm_pos IncompatibleFacetingFixer::NearestReferencePoint(const bsm_pos& point, const Reference& list)
{
    bsm_pos result(0.0, 0.0, 0.0);
    for (int stage = 0; stage < 2; ++stage) {
        bool any = false;
        double best = 0.0;
        for (const TriangleCopy& c : list) {
            const bsm_pos proj = ProjectPointOntoPlane(*c.nodes[0], *c.nodes[1], *c.nodes[2], point);
            if (stage == 0 && PointInTriangle(c.nodes[0].get(), c.nodes[1].get(), c.nodes[2].get(), &proj) == 2)
                continue;
            const double d = iff::SqDist(proj, point);
            if (!any || d < best) {
                any = true;
                best = d;
                result = proj;
            }
        }
        if (any && best > 0.0)
            return result;
        if (stage == 0 && any)
            return result;
    }
    return result;
}

// Measures how far the edge's midpoint is from the reference. With a tolerance of 0.6, a midpoint
// 0.7 away gives 0.49 against 0.36 and is dented.
bool IncompatibleFacetingFixer::IsDentedEdge(SdrEdge* edge, const Reference& list, double& maxDevSq,
                                             SdrEdge*& selected) const
{
    const bsm_pos m = EdgeMid(edge);
    const double f = iff::SqDist(NearestReferencePoint(m, list), m);
    if (!(f > mTolSq1 * kDentFactor))
        return false;
    // The maximum and its edge are carried across calls, so the caller must set the start value.
    // With -1 the first dented edge is sure to be taken.
    if (f > maxDevSq) {
        maxDevSq = f;
        selected = edge;
    }
    return true;
}

// Stops at the first dented edge, so the maximum it updates covers the edges examined and not
// necessarily the worst one of the triangle.
bool IncompatibleFacetingFixer::HasDentedEdge(SdrTriangle* t, const Reference& list, double& maxDevSq,
                                              SdrEdge*& selected) const
{
    for (unsigned i = 0; i < 3; ++i)
        if (SdrEdge* e = SdrAsEdge(t->GetLineSeg(i)); e && IsDentedEdge(e, list, maxDevSq, selected))
            return true;
    return false;
}

// Examines the collected edges without stopping early, so selected ends up as the most dented one,
// or null when the count is zero.
int IncompatibleFacetingFixer::CountDentedEdges(SdrFacet* facet, const Reference& list, SdrEdge*& selected,
                                                double& maxDevSq) const
{
    selected = nullptr;
    maxDevSq = -1.0;
    std::vector<SdrEdge*> edges;
    iff::CollectFacetEdges(facet, false, edges);
    int n = 0;
    for (SdrEdge* e : edges)
        n += IsDentedEdge(e, list, maxDevSq, selected) ? 1 : 0;
    return n;
}

// Both reference lists must have been filled beforehand. The second facet is not examined if the
// first already has a dent.
bool IncompatibleFacetingFixer::FacetsHaveDentedEdges() const
{
    SdrEdge* e = nullptr;
    double d = -1.0;
    return CountDentedEdges(mFacet1, ReferenceList(1), e, d) > 0 ||
           CountDentedEdges(mFacet2, ReferenceList(2), e, d) > 0;
}

// Inserts one point per pass, at the worst edge, and counts again because the insertion remakes
// the edges around it. True means a count found no dents; false means an insertion changed nothing
// or the passes ran out.
bool IncompatibleFacetingFixer::RefineDentedEdges(SdrFacet* facet, const Reference& list, int passes)
{
    for (int i = 0; i < passes; ++i) {
        SdrEdge* selected = nullptr;
        double devSq = -1.0;
        const int n = CountDentedEdges(facet, list, selected, devSq);
        if (n <= 0) {
            TavDebug(L"SdrIM", 2, L"SFPBD::RDOF    ipass= %d; NDentedEdges= %d Ft= %d ntri= %d\n", i, n, facet->GetId(),
                     TriangleCount(facet));
            return true;
        }
        TavDebug(L"SdrIM", 2, L"SFPBD::RDOF    ipass= %d; NDentedEdges= %d Ft= %d ntri= %d. MDE=[%d %d] MDSQR= %le\n",
                 i, n, facet->GetId(), TriangleCount(facet), selected->From->id, selected->To->id, devSq);
        // The model's change counter tells whether the insertion took effect. The return value
        // cannot, because InsertRefinementPoint also gives true after a failed insertion.
        const int before = mModel->GetChangeCount();
        InsertRefinementPoint(facet, list, NearestReferencePoint(EdgeMid(selected), list));
        if (mModel->GetChangeCount() == before) {
            TavDebug(L"SdrIM", 2, L"SFPBD::RDOF    No change to mesh. break\n");
            return false;
        }
    }
    return false;
}

// False means that no circumsphere of the facet held the position. A refused insertion is logged
// and shows up through the unchanged change counter.
bool IncompatibleFacetingFixer::InsertRefinementPoint(SdrFacet* facet, const Reference&, const bsm_pos& position)
{
    SdrTriangle* t = TriangleForInsertion(facet, position);
    if (!t) {
        TavDebug(L"SdrIM", 2, L"SFPBD::RLE  what? no first deleted tri\n");
        return false;
    }
    if (!InsertInTriangle(t, OwnerOf(facet), position))
        TavDebug(L"SdrIM", 2, L"SFPBD::RLE  failed to insert\n");
    return true;
}

// Among equal lengths the first edge is kept, which makes the choice depend on the triangle's edge
// order.
SdrEdge* IncompatibleFacetingFixer::LongestTriangleEdge(SdrTriangle* t)
{
    SdrEdge* best = nullptr;
    for (unsigned i = 0; i < 3; ++i) {
        SdrEdge* e = SdrAsEdge(t->GetLineSeg(i));
        if (e && (!best || e->LengthSquared() > best->LengthSquared()))
            best = e;
    }
    return best;
}

// Finds the longest edge, boundary or interior, and relates it to the boundary edges alone.
SdrEdge* IncompatibleFacetingFixer::LongestFacetEdge(SdrFacet* facet, SdrTriangle*& triangle, double& ratio)
{
    SdrEdge* longest = nullptr;
    int boundary = 0;
    double sum = 0.0;
    std::vector<SdrEdge*> edges;
    iff::CollectFacetEdges(facet, false, edges);
    for (SdrEdge* e : edges) {
        if (!longest || e->LengthSquared() > longest->LengthSquared())
            longest = e;
        if (e->IsFacetBoundary()) {
            ++boundary;
            sum += e->LengthSquared();
        }
    }
    // The triangle of the facet through which the edge was met first.
    triangle = longest ? iff::TriangleOnFacet(longest, facet) : nullptr;
    // Squared longest length over the mean squared boundary length. Boundary edges of 1, 1, 1 and
    // 3 with no longer interior edge give 4 * 9 / 12 = 3. Without boundary length the ratio is 0,
    // which ends a ratio-driven refinement.
    ratio = longest && sum > 0.0 ? boundary * longest->LengthSquared() / sum : 0.0;
    return longest;
}

bool IncompatibleFacetingFixer::InsertOnEdge(SdrEdge* edge, SdrBody* body, const bsm_pos& position)
{
    SdrVertex* bv = SdrModelMaker::GetBodyVertex(position.x(), position.y(), position.z(), body, true);
    if (!bv)
        return false;
    if (SdrModelMaker::InsertGlobalVertexOnBodyEdgeAt(edge, body, iff::G(bv), bv, stitch::MindSqr(mModel), false))
        return true;
    // A vertex made for the insertion and left without edges goes again.
    if (bv->GetEdgeCount() == 0 && bv != edge->From && bv != edge->To)
        SdrModelMaker::UnIssueBodyVertex(bv, body);
    return false;
}

// Splits the longest edge once per pass at the reference point nearest its midpoint. A negative
// pass count switches to ratio mode, which runs until no edge stands out by kLongEdgeRatio or the
// budget is spent.
bool IncompatibleFacetingFixer::RefineLongEdges(SdrFacet* facet, const Reference& list, int passes, bool boundaryOnly)
{
    const bool ratioCheck = passes < 0;
    if (ratioCheck) {
        // The budget is fixed from the triangle count at the start and does not grow with the
        // facet.
        passes = 10 * TriangleCount(facet);
        TavDebug(L"SdrIM", 2, L"SFPBD::RLE  RatioCheck is on. npass= %d\n", passes);
    } else {
        TavDebug(L"SdrIM", 2, L"SFPBD::RLE  RatioCheck is off. npass= %d\n", passes);
    }
    SdrBody* body = OwnerOf(facet);
    for (int i = 0; i < passes; ++i) {
        SdrTriangle* t = nullptr;
        double ratio = 0.0;
        SdrEdge* e = LongestFacetEdge(facet, t, ratio);
        TavDebug(L"SdrIM", 2, L"SFPBD::RLE  %d: max/rms= %lf\n", i, ratio);
        if (!e || (ratioCheck && ratio < kLongEdgeRatio))
            return true;
        const bsm_pos r = NearestReferencePoint(EdgeMid(e), list);
        if (e->IsFacetBoundary()) {
            TavDebug(L"SdrIM", 2, L"SFPBD::RLE  %d: [%d %d] BoundaryEdge lensqr= %le\n", i, e->From->id, e->To->id,
                     e->LengthSquared());
            InsertOnEdge(e, body, r);
        } else {
            // The refinement ends as soon as the longest edge is interior, even if long boundary
            // edges remain behind it.
            if (boundaryOnly)
                return true;
            TavDebug(L"SdrIM", 2, L"SFPBD::RLE  %d: [%d %d] InteriorEdge lensqr= %le\n", i, e->From->id, e->To->id,
                     e->LengthSquared());
            InsertInTriangle(t, body, r);
        }
    }
    return true;
}

// Removes dents, then splits some long boundary edges and removes dents again, the latter two only
// if the first step changed the model. With 10 triangles at the start the first budget is 40
// passes and the second is 2, as 2.5 is cut off; below 4 triangles no long edge is split.
bool IncompatibleFacetingFixer::RefineDentedAndLongEdges(SdrFacet* facet, const Reference& list)
{
    const int n = TriangleCount(facet);
    const int before = mModel->GetChangeCount();
    RefineDentedEdges(facet, list, 4 * n);
    if (mModel->GetChangeCount() != before) {
        RefineLongEdges(facet, list, static_cast<int>(n * 0.25), true);
        // Triangles are counted anew here because the facet has grown since n was taken.
        RefineDentedEdges(facet, list, 2 * TriangleCount(facet));
    }
    return true;
}

// A triangle whose longest edge is on the facet boundary passes whatever its angles. Otherwise an
// angle above 160 degrees or below 10 makes it bad.
bool IncompatibleFacetingFixer::HasGoodAngles(SdrTriangle* t)
{
    SdrEdge* longest = LongestTriangleEdge(t);
    if (longest && longest->IsFacetBoundary())
        return true;
    // The measures are taken afresh: a vertex may have moved since a cached pair.
    t->ComputeAngleMeasures();
    // The measure is compared as a signed squared cosine: an angle of 170 degrees gives about
    // -0.970, below the limit of -0.883, and is rejected.
    if (t->AngleMeasure(2) < -CosSqrDegrees(160.0))
        return false;
    // Here 5 degrees gives about 0.992, above the limit of 0.970, and is rejected.
    return !(t->AngleMeasure(0) > CosSqrDegrees(10.0));
}

// Walks from triangle to neighbour across the longest edge until it meets an edge that is longest
// on both sides or borders the facet. Splitting there avoids cutting a neighbour through one of
// its shorter edges. A maxHops of zero or less gives the triangle's own longest edge.
SdrEdge* IncompatibleFacetingFixer::FindEdgeToBreak(SdrTriangle* t, int maxHops)
{
    SdrFacet* facet = t->GetFacet();
    SdrEdge* e = LongestTriangleEdge(t);
    if (maxHops <= 0 || !e)
        return e;
    SdrTriangle* current = t;
    for (int hops = 0;;) {
        // Picks the triangle on the far side; the edge's first triangle may be the one the walk
        // came from.
        SdrTriangle* q = e->FirstTriangle();
        if (q == current)
            q = e->NextTriangle(q);
        if (!q) {
            TavDebug(L"SdrIM", 2, L"FETB        no next tri?\n");
            return e;
        }
        // The neighbour belongs to another facet, so the walk has reached this facet's border and
        // must not go further.
        if (q->GetFacet() != facet)
            return e;
        SdrEdge* next = LongestTriangleEdge(q);
        if (next == e) {
            if (hops > 10)
                TavDebug(L"SdrIM", 2, L"FETB        nex_maxed == cur_maxed nhops= %d\n", hops);
            return e;
        }
        // The next edge is at least as long as the current one, since the neighbour contains both.
        // Equal lengths could still lead the walk around in circles, and the hop limit ends that.
        if (++hops >= maxHops)
            return next;
        current = q;
        e = next;
    }
}

// Judges by the share of vertices inside the facet. With 2 interior and 10 boundary vertices the
// share is 0.167 and refinement is skipped; with 1 and 9 it is 0.1 and refinement runs. A facet
// without vertices counts as 0.
bool IncompatibleFacetingFixer::FacetNeedsRefinement(SdrFacet* facet)
{
    int interior = 0, boundary = 0;
    std::vector<SdrVertex*> vertices;
    iff::CollectFacetVertices(facet, vertices);
    for (SdrVertex* v : vertices) {
        bool onBoundary = false;
        for (SdrEdge* e : v->mEdges)
            onBoundary = onBoundary || e->IsFacetBoundary();
        ++(onBoundary ? boundary : interior);
    }
    const double x = interior + boundary > 0 ? static_cast<double>(interior) / (interior + boundary) : 0.0;
    if (x > kInteriorShare) {
        TavDebug(L"SdrIM", 2, L"FNR  Ratio %lf Nint= %d, Nboun= %d. Refinement not needed\n", x, interior, boundary);
        return false;
    }
    TavDebug(L"SdrIM", 2, L"FNR  Ratio %lf Nint= %d, Nboun= %d. Refinement needed\n", x, interior, boundary);
    return true;
}

// Fills the shared selection with triangles that have bad angles or a dented edge. Dents are
// looked for only where the angles are good, so the dent count leaves out triangles already taken
// for their angles.
bool IncompatibleFacetingFixer::CollectTrianglesToRefine(SdrFacet* facet, const Reference& list, double& maxDevSq,
                                                         bool quitWithoutDents)
{
    maxDevSq = -1.0;
    Reference& selected = SelectedTriangles();
    selected.clear();
    int badAngles = 0, dents = 0, total = 0;
    SdrEdge* selection = nullptr;
    for (SdrTriangle* t = facet->FirstTriangle(); t; t = facet->NextTriangle(t)) {
        ++total;
        bool take = false;
        if (!HasGoodAngles(t)) {
            take = true;
            ++badAngles;
        } else if (HasDentedEdge(t, list, maxDevSq, selection)) {
            take = true;
            ++dents;
        }
        if (!take)
            continue;
        TriangleCopy copy;
        for (int i = 0; i < 3; ++i)
            copy.nodes[i] = t->GetVertex(i);
        copy.facet = facet;
        selected.push_back(copy);
    }
    TavDebug(L"SdrIM", 2, L"SFPBD          CTRBR    %d badangles, %d dents, %d /%d\n", badAngles, dents,
             badAngles + dents, total);
    // In this mode bad angles alone no longer justify another pass, and emptying the selection is
    // what tells RefineFacet to stop.
    if (quitWithoutDents && dents == 0) {
        TavDebug(L"SdrIM", 2, L"SFPBD          CTRBR    no dents. Quit refining now.\n");
        selected.clear();
    }
    return true;
}

bool IncompatibleFacetingFixer::RefineSelectedTriangles(SdrFacet* facet, const Reference& list, int maxHops)
{
    SdrBody* body = OwnerOf(facet);
    // A copy: the insertions below may select again through nothing, but keep
    // the walk independent of the list's storage.
    const Reference selected = SelectedTriangles();
    for (const TriangleCopy& c : selected) {
        // The triangle is looked up by its corners because an earlier insertion in this loop may
        // have replaced it; one that is gone is skipped.
        SdrTriangle* t = body->FindTriangle(c.nodes[0].get(), c.nodes[1].get(), c.nodes[2].get());
        if (!t)
            continue;
        SdrEdge* e = FindEdgeToBreak(t, maxHops);
        if (!e)
            continue;
        const bsm_pos r = NearestReferencePoint(EdgeMid(e), list);
        if (e->IsFacetBoundary()) {
            InsertOnEdge(e, body, r);
        } else if (SdrTriangle* on = iff::TriangleOnFacet(e, facet)) {
            InsertInTriangle(on, body, r);
        }
    }
    return true;
}

// Alternates selecting and splitting until nothing is selected or kRefinePasses is reached.
// Whether the facet needs refinement is asked once, before the first pass.
bool IncompatibleFacetingFixer::RefineFacet(SdrFacet* facet, const Reference& list)
{
    if (!FacetNeedsRefinement(facet))
        return true;
    bool quit = false;
    for (int i = 0; i < kRefinePasses; ++i) {
        double maxDevSq = -1.0;
        CollectTrianglesToRefine(facet, list, maxDevSq, quit);
        const int n = static_cast<int>(SelectedTriangles().size());
        TavDebug(L"SdrIM", 2, L"SFPBD::RF    %d:Ft %d: %d out of %d selected, MaxDevSqr= %le\n", i, facet->GetId(), n,
                 TriangleCount(facet), maxDevSq);
        if (n == 0)
            break;
        RefineSelectedTriangles(facet, list, kMaxHops);
        // Set at the end of pass 6, so passes 0 to 6 also run for bad angles alone, while from
        // pass 7 on at least one dent is required.
        if (i > 5)
            quit = true;
    }
    return true;
}

// Gives the first edge whose foot lies inside it and whose offset along the normal is within
// tolerance, or null.
SdrEdge* IncompatibleFacetingFixer::EdgeAbovePoint(const bsm_pos& point, SdrTriangle* t) const
{
    const double s2 = stitch::StitchSqr(mModel);
    const bsm_vec n = iff::UnitNormalOf(t);
    SdrEdge* above = nullptr;
    iff::VisitEdgeFeetInside(t, point, s2, [&](int i, const bsm_pos& foot, SdrVertex*, SdrVertex*) {
        // The product with the unit normal is a plain length, hence the comparison with mTol1 and
        // not with its square. Distance within the plane is not considered here.
        if (std::abs((point - foot).Dot(n)) > mTol1)
            return false;
        above = SdrAsEdge(t->GetLineSeg(static_cast<unsigned>(i)));
        return true;
    });
    return above;
}

// Takes the first triangle that lies within tolerance and holds the projection. On failure, point
// is left at the last projection tried and onBoundaryEdge is not set.
bool IncompatibleFacetingFixer::PointOnFacet(const bsm_pos& position, SdrFacet* facet, bool& onBoundaryEdge,
                                             bsm_pos& point)
{
    for (SdrTriangle* t = facet->FirstTriangle(); t; t = facet->NextTriangle(t)) {
        SdrVertex* a = t->GetVertex(0);
        SdrVertex* b = t->GetVertex(1);
        SdrVertex* c = t->GetVertex(2);
        point = ProjectPointOntoPlane(*a, *b, *c, position);
        if (iff::SqDist(position, point) > mTolSq1)
            continue;
        const int where = PointInTriangle(a, b, c, &point);
        // These codes are turned down before the edge test, so even a projection within stitching
        // distance of an edge does not count for this triangle.
        if (where >= 6 && where <= 8)
            continue;
        // Edges are tried before the interior, so a projection that is inside but within stitching
        // distance of an edge is reported as being on that edge.
        if (SdrEdge* e = EdgeContainingInsertionPoint(t, point)) {
            onBoundaryEdge = e->IsFacetBoundary();
            return true;
        }
        if (where == 1) {
            onBoundaryEdge = false;
            return true;
        }
    }
    return false;
}

// Compares topology, not shape: both end vertices must have counterparts on the other body through
// their model vertices, and an edge must join those. The edge is expected to belong to one of the
// two bodies, as an owner other than mBody1 is paired with mBody1.
bool IncompatibleFacetingFixer::EdgeOnOtherBody(SdrEdge* edge) const
{
    SdrBody* own = SdrGetOwnerBody(edge);
    SdrBody* other = own == mBody1 ? mBody2 : mBody1;
    if (!other)
        ThrowMeshTextAt("How can the other body be null?", __LINE__, "SdrModelRepair");
    SdrVertex* a = SdrModelMaker::GetBodyVertexOnBody(iff::G(edge->GetFromVertex()), other);
    SdrVertex* b = SdrModelMaker::GetBodyVertexOnBody(iff::G(edge->GetToVertex()), other);
    return a && b && other->FindEdge(a, b);
}
