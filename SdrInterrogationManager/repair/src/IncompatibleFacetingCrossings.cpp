// The crossings of the incompatible-faceting fixer: edges of facet1 that
// cross edges of body2 on facet2, and the quad swaps that remove them.
#include <cmath>

#include "FixerInternal.h"
#include "SdrInterrogationManager/SdrBody.h"
#include "SdrInterrogationManager/SdrModel.h"
#include "SdrInterrogationManager/SdrModelMaker.h"
#include "SdrInterrogationManager/SdrModelRepair.h"
#include "halvane/Diagnostics.h"

namespace {

// The end of an intersection test: a proper pair of parameters within the
// segment and a closest point away from both ends.
bool CrossesInside(SdrEdge* a, SdrEdge* b, double s2, bsm_pos& closest, double& dsqr)
{
    double mu = 0.0;
    const int code = a->Intersect(*b, closest, mu, dsqr, false);
    // Results other than 4 and 5 end the test before mu and closest are used.
    if (code != 4 && code != 5)
        return false;
    if (mu < 0.0 || mu > 1.0)
        return false;
    // Only the ends of a are checked here, so the caller runs the test a second time with the
    // edges exchanged.
    return iff::SqDist(closest, *a->From) >= s2 && iff::SqDist(closest, *a->To) >= s2;
}

} // namespace

// Tests the point against the one triangle of the edge that lies on the facet, not against the
// whole facet. No such triangle counts as outside.
bool IncompatibleFacetingFixer::CrossingInsideFacet(SdrEdge* edge, SdrFacet* facet, const bsm_pos& point)
{
    SdrTriangle* t = iff::TriangleOnFacet(edge, facet);
    if (!t) {
        TavDebug(L"SdrIM", 2, L"      how can this be null???\n");
        return false;
    }
    Location found;
    return TriangleContainsPoint(t, point, found);
}

// Refills the four shared crossing lists with pairs of facet1 and facet2 edges that pass close to
// one another. With preserved set, just facet boundary edges are paired and the crossing must lie
// in a triangle of both; otherwise all edges take part but most corners must be shared. The strict
// count is returned through the last parameter.
void IncompatibleFacetingFixer::CollectIntersections(bool preserved, bool verbose, int pass, int& strict)
{
    strict = 0;
    const double s2 = stitch::StitchSqr(mModel);
    // The allowance is on squared distance. With cos^2 15 degrees at about 0.933, boundary pairs
    // get some 0.067 of mTolSq1, while the other mode gets 4 times mTolSq1.
    const double threshold = preserved ? (1.0 - iff::EdgeSnapCosSqr()) * mTolSq1 : iff::kPlaneFactorSqr * mTolSq1;
    const double pad = 2.0 * mTol1;
    std::vector<SdrEdge*> edges1;
    iff::CollectFacetEdges(mFacet1, preserved, edges1);
    // The lists are process-wide, so earlier results are gone from here on; read them before
    // collecting again.
    for (auto& list : iff::Shared().crossings)
        list.clear();
    int checked = 0;
    SdrMesh* mesh2 = mBody2->GetMesh();
    SdrStack<SdrEdge*> candidates;
    for (SdrEdge* e1 : edges1) {
        if (IsCommonEdge(e1))
            continue;
        const bool b1 = e1->IsFacetBoundary();
        const CBox3D box = stitch::BoxOf({e1->From, e1->To}, pad);
        candidates.Empty();
        mesh2->CollectEdgesInBox(box, candidates);
        for (int k = 0; k < candidates.Count(); ++k) {
            SdrEdge* e2 = candidates[k];
            if (preserved && !e2->IsFacetBoundary())
                continue;
            if (e2->NumTriangles() < 1) {
                TavDebug(L"SdrIM", 2, L"      What Ntris < 1??\n");
                continue;
            }
            bool onFacet2 = false;
            // An edge may carry triangles of several facets; one on facet2 is enough.
            for (SdrTriangle* t = e2->FirstTriangle(); t && !onFacet2; t = e2->NextTriangle(t))
                onFacet2 = t->GetFacet() == mFacet2;
            if (!onFacet2)
                continue;
            // Each body has its own vertices, so the ends are compared through their global ones.
            // Edges that meet at a common corner do not cross.
            SdrVertex* a[2] = {iff::G(e1->GetFromVertex()), iff::G(e1->GetToVertex())};
            SdrVertex* b[2] = {iff::G(e2->GetFromVertex()), iff::G(e2->GetToVertex())};
            if (a[0] == b[0] || a[0] == b[1] || a[1] == b[0] || a[1] == b[1])
                continue;
            if (IsCommonEdge(e2))
                continue;
            if (!preserved) {
                // The four answers must add up to at least 3, which keeps the swap mode to quads
                // whose corners the bodies largely share.
                const int shared = IsSharedWith(e1->GetFromVertex(), mBody2) + IsSharedWith(e1->GetToVertex(), mBody2) +
                                   IsSharedWith(e2->GetFromVertex(), mBody1) + IsSharedWith(e2->GetToVertex(), mBody1);
                if (shared < 3)
                    continue;
            }
            ++checked;
            const bool b2 = e2->IsFacetBoundary();
            bsm_pos i, j;
            double d1 = 0.0, d2 = 0.0;
            if (!CrossesInside(e1, e2, s2, i, d1) || !CrossesInside(e2, e1, s2, j, d2))
                continue;
            // Each direction gives its own squared distance, and their mean is what the limits are
            // applied to.
            const double d = 0.5 * (d1 + d2);
            // Counted before the threshold and the containment tests, so strict can include pairs
            // that reach no list.
            if (d < s2)
                ++strict;
            // Written as a negation so that a NaN distance is skipped as well.
            if (!(d <= threshold))
                continue;
            if (preserved) {
                // The point found on the other edge is the one tested: j against the triangle of
                // e1, and i against that of e2 below.
                if (!CrossingInsideFacet(e1, mFacet1, j)) {
                    TavDebug(L"SdrIM", 2, L"SFPBD::CI      Edi Does not pass CIP Ignore this peei\n");
                    continue;
                }
                if (!CrossingInsideFacet(e2, mFacet2, i)) {
                    TavDebug(L"SdrIM", 2, L"SFPBD::CI      Edj Does not pass CIP Ignore this peei\n");
                    continue;
                }
            }
            // The first half of the list name speaks for the facet1 edge, the second for the
            // facet2 edge.
            const CrossingList which = b1 ? (b2 ? kBoundaryBoundary : kBoundaryInterior)
                                          : (b2 ? kInteriorBoundary : kInteriorInterior);
            // Stores the end points instead of the edges, so an entry can outlive its edges;
            // SwapQuads looks them up again.
            Crossings(which).push_back({e1->From, e1->To, e2->From, e2->To, iff::Mid(i, j), mTolSq1, d});
            if (verbose) {
                TavDebug(L"SdrIM", 2, L"SFPBD::CI      [%d %d] on %d vs [%d %d] on %d\n", e1->From->id, e1->To->id,
                         mFace1->GetId(), e2->From->id, e2->To->id, mFace2->GetId());
                TavDebug(L"SdrIM", 2, L"SFPBD::CI      Flags [%d %d] NBE = [%d %d]\n", b1, b2,
                         SdrLinkCount(e1->GetLink()), SdrLinkCount(e2->GetLink()));
                for (SdrVertex* v : {e1->GetFromVertex(), e1->GetToVertex(), e2->GetFromVertex(), e2->GetToVertex()})
                    SdrVertex::LogPosition("SFPBD::CI          ", v);
            }
        }
    }
    TavDebug(L"SdrIM", 2,
             L"SFPBD::CI      %d: Collected %d pepe, %d peunpe, %d unpepe, %d unpeunpe Cuts %d strict_cuts nskip= %d; "
             L"ncheck= %d\n",
             pass, static_cast<int>(Crossings(kBoundaryBoundary).size()),
             static_cast<int>(Crossings(kBoundaryInterior).size()),
             static_cast<int>(Crossings(kInteriorBoundary).size()),
             static_cast<int>(Crossings(kInteriorInterior).size()), strict, 0, checked);
}

// Collects the crossings and tries one swap for each pair still present. True means a swap pass
// was run, even if nothing was swapped; report mode logs, answers false and leaves the walking
// direction alone.
bool IncompatibleFacetingFixer::SwapQuads(bool reportOnly, int pass, int& strict)
{
    CollectIntersections(false, reportOnly, pass, strict);
    if (reportOnly) {
        TavDebug(L"SdrIM", 2, L"SFPBD::SQ        prt on. no swap done.\n");
        return false;
    }
    bool& backwards = iff::Shared().backwards;
    // The direction alternates from one swap pass to the next: three crossings go 0, 1, 2 and next
    // time 2, 1, 0. The flag is shared, so it carries over between callers.
    backwards = !backwards;
    int swapped = 0, failed = 0;
    // Pairs of two boundary edges are not among the lists walked here.
    const CrossingList order[] = {kBoundaryInterior, kInteriorBoundary, kInteriorInterior};
    const wchar_t* labels[] = {L"pe_unpe", L"unpe_pe", L"unpe_unpe"};
    for (int l = 0; l < 3; ++l) {
        const std::vector<Crossing>& list = Crossings(order[l]);
        const int n = static_cast<int>(list.size());
        for (int k = 0; k < n; ++k) {
            const Crossing& c = list[static_cast<size_t>(backwards ? n - 1 - k : k)];
            SdrBody* b1 = SdrGetOwnerBody(SdrAsVertex(c.p1.get()));
            SdrBody* b2 = SdrGetOwnerBody(SdrAsVertex(c.q1.get()));
            SdrEdge* e1 = b1 ? b1->FindEdge(c.p1.get(), c.p2.get()) : nullptr;
            SdrEdge* e2 = b2 ? b2->FindEdge(c.q1.get(), c.q2.get()) : nullptr;
            // A swap made earlier in this pass may have removed either edge; the crossing is then
            // out of date.
            if (!e1 || !e2)
                continue;
            SdrEdge* chosen = ChooseEdgeToSwap(e1, e2);
            if (!chosen)
                continue;
            if (SdrModelRepair::SwapBodyEdge(chosen, false, mFacet1, mFacet2))
                ++swapped;
            else
                ++failed;
        }
        // The counters are not reset between lists, so these are running totals: 2 swaps and then
        // 3 print as 2 and 5.
        TavDebug(L"SdrIM", 2, L"SFPBD::SQ        Swapped %d Quads! Failed %d %ls\n", swapped, failed, labels[l]);
    }
    return true;
}

// Checks that neither opposite vertex lies inside the circumsphere of the other triangle. An edge
// with fewer than two triangles, or without the data to test, counts as Delaunay and so gives no
// reason to swap it.
bool IncompatibleFacetingFixer::IsLocallyDelaunay(SdrEdge* edge)
{
    SdrTriangle* t1 = edge->FirstTriangle();
    SdrTriangle* t2 = t1 ? edge->NextTriangle(t1) : nullptr;
    if (!t2)
        return true;
    SdrMesh* mesh = SdrGetOwnerBody(edge) ? SdrGetOwnerBody(edge)->GetMesh() : nullptr;
    SdrVertex* o1 = iff::OppositeOf(t1, edge);
    SdrVertex* o2 = iff::OppositeOf(t2, edge);
    if (!mesh || !o1 || !o2)
        return true;
    return !iff::InSphere(mesh, t1, *o2) && !iff::InSphere(mesh, t2, *o1);
}

// Decides in steps: the edge that can be swapped, then the one that is not locally Delaunay, then
// the one with the longer replacement diagonal, and last the body id. Null means neither can be
// swapped.
SdrEdge* IncompatibleFacetingFixer::ChooseEdgeToSwap(SdrEdge* e1, SdrEdge* e2)
{
    const double s2 = stitch::StitchSqr(mModel);
    const bool a = SdrModelRepair::CanSwapBodyEdge(e1, s2);
    const bool b = SdrModelRepair::CanSwapBodyEdge(e2, s2);
    if (!a && !b)
        return nullptr;
    if (a != b)
        return a ? e1 : e2;
    const bool d1 = IsLocallyDelaunay(e1);
    const bool d2 = IsLocallyDelaunay(e2);
    if (d1 && !d2)
        return e2;
    if (d2 && !d1)
        return e1;
    auto diagonal = [](SdrEdge* e) {
        SdrTriangle* t1 = e->FirstTriangle();
        SdrVertex* o1 = iff::OppositeOf(t1, e);
        SdrVertex* o2 = t1 ? iff::OppositeOf(e->NextTriangle(t1), e) : nullptr;
        return o1 && o2 ? iff::SqDist(*o1, *o2) : 0.0;
    };
    const double l1 = diagonal(e1);
    const double l2 = diagonal(e2);
    // Squared lengths of 9 and 4 pick the first edge if the gap exceeds the minimum distance
    // squared. Smaller gaps count as a tie, so rounding does not decide.
    if (std::abs(l1 - l2) > stitch::MindSqr(mModel))
        return l1 > l2 ? e1 : e2;
    // On a tie the edge of the body with the higher id is swapped, so with distinct ids the choice
    // does not depend on the argument order.
    return SdrIdOf(SdrGetOwnerBody(e1)) < SdrIdOf(SdrGetOwnerBody(e2)) ? e2 : e1;
}
