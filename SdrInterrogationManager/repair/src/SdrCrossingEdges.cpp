// The edge stitcher's crossing edges (swapped out of the way or cut at the
// crossing), edges through triangles (cut where they cross), the marking of
// analysis errors no longer backed by an intersection, and the removal of
// error-free triangles.
#include <algorithm>
#include <array>
#include <cstdio>
#include <set>
#include <vector>

#include "SdrInterrogationManager/EdgeStitcher.h"
#include "SdrInterrogationManager/SdrModelMaker.h"
#include "SdrInterrogationManager/StitchScreenCache.h"
#include "SdrMesh/SdrIntersectionScreen.h"
#include "StitcherInternal.h"
#include "bsmmesh/bsm_predicates.h"
#include "halvane/Diagnostics.h"

using namespace stitch;

namespace {

// Walks the body edges linked to a global edge and returns the smallest id among their owner
// bodies. invalidID doubles as "none found yet", so it is also the result for a null edge, an
// unlinked edge or one whose members have no owner body.
int32_t MinBodyIdOfEdge(SdrEdge* e)
{
    if (!e || !e->mLink)
        return id::invalidID;
    int32_t best = id::invalidID;
    for (SdrEdge* b : e->mLink->mMembers)
        if (SdrBody* body = SdrGetOwnerBody(b))
            if (best == id::invalidID || body->GetId() < best)
                best = body->GetId();
    return best;
}

// Measures g2 against the line through g0 and g1 only. A triangle whose third corner lies closer
// than the tolerance to that line counts as flat and is not worth intersecting.
bool GlobalTriangleIsProper(SdrVertex* g0, SdrVertex* g1, SdrVertex* g2, double tolSqr)
{
    double mu = 0, d2 = 0;
    Foot(*g0, *g1, *g2, mu, d2);
    return d2 >= tolSqr;
}

// Building the screen files every edge box of the mesh, about the work that
// screening saves on searches of a sixth of the edges: a collection screens
// its searches when it searches at least a quarter of the edges.
bool ScreenPaysOff(size_t searches, const SdrMesh* mesh)
{
    // With 64 segments in the hash, 16 searches pay off (16 * 4 = 64) and with 65 they do not. The
    // clamp to zero keeps a negative count from turning into a huge unsigned number in the cast.
    return SdrStitcher().screenedSearches && searches >= 16 &&
           searches * 4 >= static_cast<size_t>(std::max(mesh->lineseg_hash.Count(), 0));
}

// True when p lies on the segment a-b within the tolerance but clear of both ends. A point that
// merely coincides with an end is therefore not "inside".
bool ContainsInside(const bsm_pos& a, const bsm_pos& b, const bsm_pos& p, double tolSqr)
{
    double mu = 0, d2 = 0;
    Foot(a, b, p, mu, d2);
    return d2 < tolSqr && mu > 0.0 && mu < 1.0 && (p - a).LengthSquared() >= tolSqr &&
           (p - b).LengthSquared() >= tolSqr;
}

} // namespace

// ---- Edge-edge tests ----

bool EdgeStitcher::SegmentsIntersect(const bsm_pos& p, const bsm_pos& q, const bsm_pos& r, const bsm_pos& s,
                                     bsm_pos& position, double tolSqr)
{
    // A negative tolSqr selects the model's own pair of tolerances: the tight one for coincident
    // ends, the stitch one for the gap between the segments. Otherwise the given value serves for
    // both. position is written only when the result is true.
    const double dist = tolSqr < 0 ? MindSqr(model) : tolSqr;
    const double relaxed = tolSqr < 0 ? StitchSqr(model) : tolSqr;
    // Segments that share an end, or nearly do, meet there and do not cross, so edges around a
    // common vertex are never reported.
    for (const bsm_pos* a : {&p, &q})
        for (const bsm_pos* b : {&r, &s})
            if ((*a - *b).LengthSquared() < dist)
                return false;
    // Closest approach of the two lines.
    const bsm_vec u = q - p, v = s - r, w = p - r;
    const double a = u.Dot(u), b = u.Dot(v), c = v.Dot(v), d = u.Dot(w), e = v.Dot(w);
    // den equals a * c times the squared sine of the angle between the lines, so the limit is
    // relative to the lengths. Writing the test as a negated "greater than" also rejects segments
    // of zero length, where both sides are 0, and NaN.
    const double den = a * c - b * b;
    if (!(den > 1e-30 * a * c))
        return false;
    // mu is the place of the closest approach along p-q. For p=(0,0,0), q=(4,0,0), r=(1,-1,0),
    // s=(1,1,0): a=16, b=0, c=4, d=-4, e=2, den=64, so mu = 16/64 = 0.25 and x = (1,0,0).
    const double mu = (b * e - c * d) / den;
    if (mu < 0.0 || mu > 1.0)
        return false;
    const bsm_pos x(p.x() + mu * u.x(), p.y() + mu * u.y(), p.z() + mu * u.z());
    double cmu = 0, d2 = 0;
    const bsm_pos y = Foot(r, s, x, cmu, d2);
    // The foot of x on r-s must fall within that segment and the gap must be below the tolerance;
    // lines that pass each other at a distance in space are no crossing.
    if (!(d2 < relaxed) || cmu < 0.0 || cmu > 1.0)
        return false;
    // The reported point is halfway across the remaining gap, so it favours neither segment when
    // both are later cut there.
    const bsm_pos mid(0.5 * (x.x() + y.x()), 0.5 * (x.y() + y.y()), 0.5 * (x.z() + y.z()));
    // A crossing this close to p or q would cut off a piece shorter than the tolerance, so it is
    // not reported.
    if ((mid - p).LengthSquared() < relaxed || (mid - q).LengthSquared() < relaxed)
        return false;
    position = mid;
    return true;
}

// A null edge counts as no intersection and leaves position untouched.
bool EdgeStitcher::EdgeEdgeIntersection(SdrEdge* e1, SdrEdge* e2, bsm_pos& position, double tolSqr, bool)
{
    return e1 && e2 && SegmentsIntersect(*e1->From, *e1->To, *e2->From, *e2->To, position, tolSqr);
}

// An end of one edge lying inside the other is a touch and not a crossing, so those four cases are
// ruled out before the segments are intersected. The tight tolerance is used throughout.
bool EdgeStitcher::GlobalEdgesCross(SdrVertex* p, SdrVertex* q, SdrVertex* r, SdrVertex* s)
{
    const double m2 = MindSqr(model);
    if (ContainsInside(*p, *q, *r, m2) || ContainsInside(*p, *q, *s, m2) || ContainsInside(*r, *s, *p, m2) ||
        ContainsInside(*r, *s, *q, m2))
        return false;
    bsm_pos x;
    return SegmentsIntersect(*p, *q, *r, *s, x, m2);
}

// Ranks two edges by the smallest body id each is used by: with bodies {3, 7} on e1 and {5} on e2,
// it returns e1 and sets other to e2. Equal ids, including two edges without any body, give null
// and leave other unset.
SdrEdge* EdgeStitcher::LowerBodyEdge(SdrEdge* e1, SdrEdge* e2, SdrEdge*& other)
{
    const int32_t a = MinBodyIdOfEdge(e1), b = MinBodyIdOfEdge(e2);
    if (a == b)
        return nullptr;
    other = a < b ? e2 : e1;
    return a < b ? e1 : e2;
}

// ---- Swapping ----

bool EdgeStitcher::CanSwapBodyEdge(SdrEdge* e)
{
    // Decides whether the diagonal from-to of the two triangles at this edge can be replaced by
    // the diagonal c1-c2. Nothing is changed here; SwapOutEdge asks this for each body edge before
    // it swaps the first one.
    if (e->IsPreservedOrFacetBoundary())
        return false;
    // A swap needs a triangle on both sides; an edge on an open border has only one and is
    // refused.
    SdrTriangle* t1 = e->FirstTriangle();
    SdrTriangle* t2 = t1 ? e->NextTriangle(t1) : nullptr;
    if (!t1 || !t2)
        return false;
    auto* c1 = SdrAsVertex(t1->GetOppositePoint(e));
    auto* c2 = SdrAsVertex(t2->GetOppositePoint(e));
    SdrVertex* from = e->GetFromVertex();
    SdrVertex* to = e->GetToVertex();
    // The four corners must be distinct. If both triangles have the same opposite corner, the new
    // diagonal would have no length.
    if (!c1 || !c2 || c1 == c2 || c1 == from || c1 == to || c2 == from || c2 == to) {
        TavDebug(L"SdrIM", 2, L"bizzare! %d %d %d %d\n", from->id, to->id, c1 ? c1->id : -1, c2 ? c2->id : -1);
        return false;
    }
    // A corner lying on the other diagonal means that a triangle before or after the swap is flat,
    // so such a quadrilateral is refused.
    const double m2 = MindSqr(model);
    if (ContainsInside(*from, *to, *c1, m2) || ContainsInside(*from, *to, *c2, m2) ||
        ContainsInside(*c1, *c2, *from, m2) || ContainsInside(*c1, *c2, *to, m2))
        return false;
    // The swap would create the triangles (c1, c2, from) and (c1, c2, to). If the body already has
    // one of them, it would end up with a duplicate.
    SdrBody* body = SdrGetOwnerBody(e);
    if (body && (body->FindTriangle(c1, c2, from) || body->FindTriangle(c1, c2, to)))
        return false;
    // The two diagonals cross only when the quadrilateral is convex, and only then do the new
    // triangles cover the same area without folding over. The test is made on the body's vertices
    // and again on the global vertices they are linked to.
    bsm_pos x;
    return SegmentsIntersect(*from, *to, *c1, *c2, x, m2) &&
           GlobalEdgesCross(GlobalOf(from), GlobalOf(to), GlobalOf(c1), GlobalOf(c2));
}

// Removes a global edge by swapping the body edges linked to it, one body at a time. True means
// that no swap failed; false can mean either that nothing was touched or that only some bodies
// were swapped.
bool EdgeStitcher::SwapOutEdge(SdrEdge* edge)
{
    if (!edge->mLink) {
        TavDebug(L"SdrIM", 2, L"      Elink is null????\n");
        return false;
    }
    if (edge->mLink->mTarget != edge) {
        TavDebug(L"SdrIM", 2, L"      Ed not a global entity???\n");
        return false;
    }
    // All members are checked before the first swap, so that one body edge that cannot be swapped
    // refuses the whole edge while the mesh is still unchanged.
    for (SdrEdge* b : edge->mLink->mMembers) {
        if (b->NumTriangles() == 0 || b->IsPreservedOrFacetBoundary() || !SdrGetOwnerBody(b) || !CanSwapBodyEdge(b))
            return false;
    }
    // The ends are kept because the loop below looks the global edge up by its vertices on each
    // round and must not rely on the edge pointer once swapping has begun.
    SdrVertex* from = edge->GetFromVertex();
    SdrVertex* to = edge->GetToVertex();
    // Members whose swap failed are remembered and passed over. Without this the loop would pick
    // the same one for ever; with it, the loop ends when the global edge is gone or only failed
    // members remain.
    std::set<SdrEdge*> failed;
    bool anyFailed = false;
    for (;;) {
        SdrEdge* global = model->FindGlobalEdge(from, to);
        if (!global || !global->mLink)
            break;
        SdrEdge* b = nullptr;
        for (SdrEdge* candidate : global->mLink->mMembers)
            if (!failed.count(candidate)) {
                b = candidate;
                break;
            }
        if (!b)
            break;
        SdrBody* body = SdrGetOwnerBody(b);
        if (!body->GetMesh()->SwapEdge(b, false)) {
            TavDebug(L"SdrIM", 2, L"      BME [%d %d] on body %d NotSwapped\n", b->From->id, b->To->id, body->GetId());
            failed.insert(b);
            anyFailed = true;
        }
    }
    // Bodies swapped before the failure stay swapped, so a caller must go by the change count and
    // not by this result to know whether the mesh is the same.
    if (anyFailed) {
        TavDebug(L"SdrIM", 2, L"        PartiallySwappedOut.\n");
        return false;
    }
    return true;
}

// ---- Resolving crossing edges ----

bool EdgeStitcher::ResolveIntersectingEdges(bool preserved, bool markErrors)
{
    // Alternates between collecting the crossings and swapping or cutting them. Each outer cycle
    // begins with a search of all edges; the inner rounds after it search only what the previous
    // round changed.
    TavDebug(L"SdrIM", 2, preserved ? L"    Resolve PE Vs PE intersections\n" : L"    Resolve UnPE Vs UnPE intersections\n");
    if (!preserved && model->preservedEdgesOnly)
        return true;
    // The listener records the edges that change, which feeds the next inner round. It replaces
    // the caller's listener, so each way out from here on has to put the previous one back.
    SdrEdgeListener previous = SdrSetEdgeListener(&RecordChangedEdge);
    deadlockJustSeen = false;
    insertCrossings = false;
    deadlockCount = 0;
    // The last full search of unpreserved edges found nothing and the mesh has not changed since,
    // so searching again would give the same empty result.
    if (!preserved && ChangeCount() == changeAtLastUnpreserved && eeiCountOfLastUnpreserved == 0) {
        TavDebug(L"SdrIM", 2, L"        RIE::no mesh change after finding 0 eei\n");
        SdrSetEdgeListener(previous);
        return true;
    }
    bool stopped = false;
    int n = 0;
    // Number of crossings at the start of the previous outer cycle, used to tell progress from
    // deadlock; -1 means there is nothing to compare with.
    int firstOfLastCycle = -1;
    for (int outer = 0; outer < 25 && !stopped; ++outer) {
        ResetChangedEdgesToAll(model);
        // Only an empty first round proves the mesh clear, since it searched all edges. An empty
        // later round covers just the changed edges, so one more outer cycle must confirm it.
        bool lastWasFirstAndEmpty = false;
        for (int i = 0; i < 10; ++i) {
            n = CollectEdgeIntersections(preserved);
            if (i == 0) {
                // Error marks and the remembered unpreserved count are taken from the first round
                // only, because later rounds see just part of the crossings.
                if (markErrors)
                    UpdateSelfIntersectionErrors();
                if (!preserved) {
                    eeiCountOfLastUnpreserved = eeiCountOfLastCollection;
                    changeAtLastUnpreserved = ChangeCount();
                }
                TavDebug(L"SdrIM", 2, L"        RIE::ncuts=%d inner= %d iouter= %d\n", n, i, outer);
            }
            char text[128];
            std::snprintf(text, sizeof text,
                          preserved ? "%d/%d/%d Found %d PresEdgeIntersections" : "%d/%d/%d Found %d UnPresEdgeIntersections",
                          currentPass, outer, i, n);
            PostProgress(text);
            if (n == 0) {
                lastWasFirstAndEmpty = i == 0;
                break;
            }
            if (i == 0) {
                // A cycle that starts with no fewer crossings than the one before is a deadlock.
                // The first flips which body's edge gets swapped, the second gives up. With counts
                // 12, 12, 12, 12: cycle 2 flips and clears the reference, cycle 3 sets it anew,
                // and cycle 4 stops.
                if (firstOfLastCycle >= 0 && n >= firstOfLastCycle) {
                    ++deadlockCount;
                    deadlockJustSeen = true;
                    if (deadlockCount >= 2) {
                        TavDebug(L"SdrIM", 2, L"        Deadlocked %dth time. break out\n", deadlockCount);
                        stopped = true;
                        break;
                    }
                    swapLowEdge = !swapLowEdge;
                    TavDebug(L"SdrIM", 2, swapLowEdge ? L"        Deadlocked %dth time. Switch to swap low edge\n"
                                                      : L"        Deadlocked %dth time. Switch to swap hi edge\n",
                             deadlockCount);
                }
                firstOfLastCycle = n;
            }
            // A refusal ends the outer loop but not the inner one: the remaining inner rounds
            // still run, unlike after a fatal error, which breaks off at once.
            if (!SwapOutCrossingPairs(false)) {
                TavDebug(L"SdrIM2", 2, L"  %d:Error returned in handling\n", i);
                stopped = true;
            }
            if (model->fatalError) { // a failed insertion stops the stitch: no further rounds
                stopped = true;
                break;
            }
            // The cycle after a flip starts without a reference count, so the other swapping
            // choice gets a full cycle before it is judged.
            if (deadlockJustSeen) {
                deadlockJustSeen = false;
                firstOfLastCycle = -1;
            }
        }
        if (lastWasFirstAndEmpty)
            break;
    }
    SdrSetEdgeListener(previous);
    if (n > 0 || stopped) {
        TavDebug(L"SdrIM", 2, preserved ? L"ErrorPe_Vs_Pe ncuts= %d after %d passes. \n"
                                        : L"ErrorUnPe_Vs_UnPe ncuts= %d after %d passes\n",
                 n, 25);
        // Leftover crossings are a failure only when points may be inserted to remove them.
        // Otherwise they are accepted and the stitch goes on.
        if (model->SplPtsAllowed)
            return false;
        TavDebug(L"SdrIM", 2, L"  SpecialPtInsertion NOT allowed. Forgive this error\n");
        return true;
    }
    TavDebug(L"SdrIM", 2, L"    NDeadLocks in ResolveIntersectingEdges= %d\n", deadlockCount);
    return true;
}

// Fills edgeEdge with the crossings of the changed edges, filters it, and returns how many are
// left to handle.
int EdgeStitcher::CollectEdgeIntersections(bool preserved)
{
    edgeEdge.Empty();
    const double m2 = MindSqr(model), s2 = StitchSqr(model);
    SdrMesh* mesh = model->GetMesh();
    // Most searched edges cross nothing. The screen (a grid of the edge boxes,
    // sized by the edges) clears those with the collector's own tests, so only
    // an edge it cannot clear goes through the octree search: what is found,
    // and in which order, is what searching every edge finds. The mesh does
    // not change during the collection. An edge whose search found nothing
    // in an earlier collection on the same mesh (the screen kept) is passed
    // over: it would find nothing again.
    SdrIntersectionScreen* screen =
        ScreenPaysOff(ChangedEdgeCount(model), mesh) ? &Screens().Screen(*mesh, m2, s2) : nullptr;
    // A walk over every edge with the screen keeps, in the mesh's order, the
    // edges it leaves not clear; the next such walk on the same screen visits
    // those only (the edges are the same, in the same order, and every other
    // one would be passed over as clear).
    const bool everyEdge = screen && SdrStitcher().changedEdgesAreAllOf == mesh;
    std::vector<SdrEdge*> notClear;
    auto search = [&](SdrEdge* e) {
        // The preserved walk does not search this edge, but it has to stay on the kept list: a
        // later unpreserved walk on the same screen visits only that list and would otherwise miss
        // it.
        if (preserved && !IsPreservedModelEdge(e)) {
            if (everyEdge)
                notClear.push_back(e);
            return;
        }
        if (screen && Screens().CrossesNothing(e))
            return;
        // The list is shared by all searches, so an unchanged count is what shows that this edge
        // added nothing.
        const int before = edgeEdge.Count();
        if (!screen || screen->EdgeMayIntersect(e))
            mesh->CollectSegmentEdgeIntersections(e->GetFromVertex(), e->GetToVertex(), edgeEdge, m2, s2, false);
        // Reached both when the screen cleared the edge and when its search came back empty.
        // Either way the result is remembered, and the edge is left out of the kept list.
        if (screen && edgeEdge.Count() == before)
            Screens().NoteCrossesNothing(e);
        else if (everyEdge)
            notClear.push_back(e);
    };
    const std::vector<SdrEdge*>* kept = everyEdge ? Screens().EdgesNotClear() : nullptr;
    // A walk over every edge (the searches of the preserved and then the
    // unpreserved edges ask the screen about each edge once) screens all
    // the edges' pairs at once, each pair once instead of from both edges.
    if (everyEdge && !kept && !model->preservedEdgesOnly)
        screen->ScreenEveryEdge();
    if (kept)
        for (SdrEdge* e : *kept)
            search(e);
    else
        ForEachChangedEdge(model, search);
    // Handed over only after the walk, because the walk may still be reading the previously kept
    // list.
    if (everyEdge)
        Screens().SetEdgesNotClear(std::move(notClear));
    // The count is taken before filtering. Zero here means that nothing crosses at all, which is
    // what the early exit in ResolveIntersectingEdges depends on; a list emptied by the filter
    // proves less.
    eeiCountOfLastCollection = edgeEdge.Count();
    if (deadlockCount > 0) {
        TavDebug(L"SdrIM", 2, L"    Ndeadlocks= %d; Ignore loose intersections\n", deadlockCount);
        keepLoosePairs = false;
    }
    int dropped = 0;
    for (int i = 0; i < edgeEdge.Count();) {
        // Removal without keeping the order puts another record into this slot, so i stays where
        // it is and the slot is examined again.
        if (DropEdgeIntersection(edgeEdge[i], preserved, keepLoosePairs)) {
            edgeEdge.RemoveAtUnordered(i);
            ++dropped;
        } else {
            ++i;
        }
    }
    TavDebug(L"SdrIM", 2, L"      ES::CEI found %d eei, filtered out %d, remaining eei= %d\n",
             eeiCountOfLastCollection, dropped, edgeEdge.Count());
    return edgeEdge.Count();
}

// Returns true for a crossing that should not be handled in this round. The cheap and permanent
// reasons come first, the tests on whether the edges can take a point last.
bool EdgeStitcher::DropEdgeIntersection(const SdrEeiRecord& r, bool preserved, bool keepLoose)
{
    const double m2 = MindSqr(model), s2 = StitchSqr(model);
    // A loose pair, with a gap above the tight tolerance, is kept only while swapping can deal
    // with it. Once crossings are resolved by inserting points, or a deadlock has cleared
    // keepLoose, it is dropped.
    if (!preserved && r.dsqr > m2 &&
        !(model->SplPtsAllowed && keepLoose && tryToSwapUnpreserved && !insertCrossings))
        return true;
    if (SdrModelMaker::IsExcusedEdgeEdge(model, r.vertex1, r.vertex2, r.from, r.to))
        return true;
    SdrEdge* e1 = model->FindGlobalEdge(r.vertex1, r.vertex2);
    SdrEdge* e2 = model->FindGlobalEdge(r.from, r.to);
    if (!e1 || !e2 || (preserved && (!IsPreservedModelEdge(e1) || !IsPreservedModelEdge(e2))))
        return true;
    if (SdrModelMaker::IsExcusedSwappedOutConfiguration(model, e2, e1))
        return true;
    // Without inserted points, an edge with both ends within stitching distance of the other
    // edge's ends runs along it or is tiny, and the pair is ignored.
    if (!model->SplPtsAllowed) {
        auto near = [&](SdrVertex* a) {
            return (*a - *r.from).LengthSquared() < s2 || (*a - *r.to).LengthSquared() < s2;
        };
        if (near(r.vertex1) && near(r.vertex2))
            return true;
    }
    const bool f = GlobalEdgeCanTakePoint(e2, r.position, nullptr, false, false);
    const bool g = GlobalEdgeCanTakePoint(e1, r.position, nullptr, false, false);
    if (f && g)
        return false;
    // Excusing the pair is remembered by the model, so the check near the top drops it in later
    // collections without repeating these tests.
    if (!model->SplPtsAllowed) {
        SdrModelMaker::ExcuseEdgeEdge(model, r.vertex1, r.vertex2, r.from, r.to);
        return true;
    }
    // Here at least one edge cannot take the point. The pair is still kept if exactly one can and
    // the gap is below the tight tolerance; if neither can, or the pair is loose, it is dropped.
    return !((f != g) && r.dsqr < m2);
}

// Handles each collected pair by swapping one edge away or by cutting both at the crossing. False
// stops the stitching of crossings: either a cut failed, or nothing changed with every means
// already in use.
bool EdgeStitcher::SwapOutCrossingPairs(bool verbose)
{
    // The set is emptied first so that it ends up holding just the edges this round changes, which
    // are the ones the next collection searches.
    ClearChangedEdges();
    const int start = ChangeCount();
    int tough = 0;
    for (int i = 0; i < edgeEdge.Count(); ++i) {
        const SdrEeiRecord r = edgeEdge[i];
        if (!r.vertex1 || !r.vertex2 || !r.from || !r.to)
            continue;
        if (SdrModelMaker::IsExcusedEdgeEdge(model, r.vertex1, r.vertex2, r.from, r.to))
            continue;
        // Looked up by vertices for each pair, because an earlier swap or cut in this loop may
        // have removed the edge that was recorded.
        SdrEdge* e1 = model->FindGlobalEdge(r.vertex1, r.vertex2);
        SdrEdge* e2 = model->FindGlobalEdge(r.from, r.to);
        if (!e1 || !e2)
            continue;
        // Must be computed before the swap, while both edges still exist; it is stored with the
        // excused configuration afterwards.
        const int checksum = SdrModelMaker::GetEdgeStitchChecksum(e1, e2, false);
        bool cut = false;
        if (tryToSwapUnpreserved) {
            // A preserved edge is never swapped, so the unpreserved one of a mixed pair gives way
            // and two preserved edges go straight to cutting. For two unpreserved edges in bodies
            // 3 and 5, swapLowEdge picks that of body 3, otherwise that of body 5; equal lowest
            // ids give no candidate.
            const bool p1 = IsPreservedModelEdge(e1), p2 = IsPreservedModelEdge(e2);
            SdrEdge* candidate = nullptr;
            if (!p1 && p2) {
                candidate = e1;
            } else if (p1 && !p2) {
                candidate = e2;
            } else if (!p1 && !p2) {
                SdrEdge* other = nullptr;
                SdrEdge* low = LowerBodyEdge(e1, e2, other);
                candidate = low ? (swapLowEdge ? low : other) : nullptr;
            } else {
                cut = true;
            }
            if (candidate && SwapOutEdge(candidate)) {
                if (verbose)
                    TavDebug(L"SdrIM", 2, L"    ED swapped out\n");
                SdrModelMaker::ExcuseSwappedOutConfiguration(model, r.vertex1, r.vertex2, r.from, r.to, checksum);
                continue;
            }
            // A pair that could not be swapped waits for a later round. It is cut now only if both
            // edges are preserved or insertion of crossings has been turned on.
            if (!cut && !insertCrossings)
                continue;
        }
        if (!model->SplPtsAllowed) {
            if (SdrModelMaker::IsExcusedEdgeEdge(model, r.vertex1, r.vertex2, r.from, r.to))
                continue;
            // The point may not be inserted here. The pair is only counted, and it gets excused
            // below if the whole round changes nothing.
            if (SdrModelMaker::IsEdgeInsertionBlocked(model, e1, r.position) ||
                SdrModelMaker::IsEdgeInsertionBlocked(model, e2, r.position)) {
                ++tough;
                continue;
            }
        }
        SdrVertex* v = nullptr;
        if (!BreakEdgeAtPosition(e1, r.position, v, false))
            return false;
        // The first cut may have altered the mesh around the second edge, so that edge is fetched
        // again and skipped if it no longer exists.
        SdrEdge* again = model->FindGlobalEdge(r.from, r.to);
        if (again && !BreakEdgeAtPosition(again, r.position, v, false))
            return false;
    }
    if (ChangeCount() != start)
        return true;
    // From here on the round changed nothing, so repeating it would not help. The first such round
    // turns on cutting of unpreserved crossings; if that was on already, there is nothing left to
    // try.
    if (insertCrossings) {
        TavDebug(L"SdrIM", 2, L"      Mesh has not changed. unpe-unpe cut insertion already on!\n");
        TavDebug(L"SdrIM", 2, L"        no more ammo\n");
        return false;
    }
    if (model->SplPtsAllowed) {
        TavDebug(L"SdrIM", 2, L"      Mesh has not changed in RIE. turning on insert xsections\n");
        insertCrossings = true;
        return true;
    }
    // Where points may not be inserted, all remaining pairs are excused, so the next collection
    // drops them and the loop in the caller can end.
    int excused = 0;
    for (int i = 0; i < edgeEdge.Count(); ++i)
        excused += SdrModelMaker::ExcuseEdgeEdge(model, edgeEdge[i].vertex1, edgeEdge[i].vertex2, edgeEdge[i].from,
                                                 edgeEdge[i].to)
                       ? 1
                       : 0;
    TavDebug(L"SdrIM", 2, L"      Mesh has not changed. %d tough locs. Excuse %d eei\n", tough, excused);
    return true;
}

// ---- Edges through triangles ----

bool EdgeStitcher::BreakCrossingEdges(bool preserved, bool& allClear)
{
    TavDebug(L"SdrIM", 2, L"  ES::RECT BreakCrossingEdges\n");
    // The change count tells whether edges were really cut, which the result of the resolving step
    // alone does not say.
    const int start = ChangeCount();
    allClear = false;
    if (!ResolveEdgeCrossingTriangles(preserved, allClear))
        return false;
    if (allClear)
        return true;
    // New points on the cut edges may now lie in triangles, so these are resolved next.
    if (ChangeCount() != start) {
        TavDebug(L"SdrIM", 2, L"  ES::RECT ResolveTrianglesContainingPointsb\n");
        return ResolveTrianglesContainingPoints(false, true);
    }
    TavDebug(L"SdrIM", 2, L"  ES::RECT No crossing edges broken.\n");
    return true;
}

// Cuts the edges that pass through triangles, in a single pass. allClear is set only when the
// collection found no crossing at all before filtering.
bool EdgeStitcher::ResolveEdgeCrossingTriangles(bool preserved, bool& allClear)
{
    allClear = false;
    if (!preserved && model->preservedEdgesOnly)
        return true;
    CollectTriangleEdgeIntersections(preserved, allClear, true);
    if (allClear) {
        TavDebug(L"SdrIM", 2, L"  RECT Pass %d; No TEI detected. All OK\n", 0);
        return true;
    }
    TavDebug(L"SdrIM", 2, preserved ? L"  RECT Pass %d; ntri-edge xsections= %d. pedges_only\n"
                                    : L"  RECT Pass %d; ntri-edge xsections= %d. all edges\n",
             0, triangleEdge.Count());
    char text[128];
    std::snprintf(text, sizeof text,
                  preserved ? "%d/%d Found %d TriPresEdgeIntersections" : "%d/%d Found %d TriUnPresEdgeIntersections",
                  currentPass, 0, triangleEdge.Count());
    PostProgress(text);
    // Crossings were found but all were filtered out: a success with nothing to cut, though
    // allClear stays false.
    if (triangleEdge.Count() == 0)
        return true;
    const int start = ChangeCount();
    for (int i = 0; i < triangleEdge.Count(); ++i) {
        const SdrTeiRecord r = triangleEdge[i];
        if (!r.from || !r.to) {
            TavDebug(L"SdrIM", 2, L"      Null ptrs in the intersection list? why??\n");
            continue;
        }
        // An edge crossing several triangles has several records. After its first cut the edge
        // from-to may be gone, and its other records are then passed over.
        SdrEdge* e = model->FindGlobalEdge(r.from, r.to);
        if (!e)
            continue;
        if (preserved && !IsPreservedModelEdge(e)) {
            TavDebug(L"SdrIM", 2, L"      How come not removed?\n");
            continue;
        }
        SdrVertex* v = nullptr;
        if (!BreakEdgeAtPosition(e, r.position, v, false)) {
            TavDebug(L"SdrIM", 2, L"    Error in inserting cutpos into edge.\n");
            return false;
        }
    }
    // Crossings remained but not one cut took effect, so another pass would meet the same list.
    if (ChangeCount() == start) {
        TavDebug(L"SdrIM", 2, L"Mesh has not changed. return false\n");
        return false;
    }
    return true;
}

// Gathers the edges through triangles and the points in triangles for the whole model, then
// filters the edge records for the preserved or unpreserved pass.
bool EdgeStitcher::CollectTriangleEdgeIntersections(bool preserved, bool& allClear, bool markErrors)
{
    pointInElement.Empty();
    triangleEdge.Empty();
    allClear = false;
    // Valid for either value of preserved, since the stored count is the unfiltered one. The lists
    // have just been emptied, which matches the earlier result.
    if (ChangeCount() == changeAtLastTeiCollection && teiCountOfLastCollection == 0) {
        allClear = true;
        TavDebug(L"SdrIM", 2, L"    BTEID::No mesh changes since finding 0 tei\n");
    } else {
        const double m2 = MindSqr(model), s2 = StitchSqr(model);
        SdrMesh* mesh = model->GetMesh();
        // The model triangles searched so far, corners sorted: each is searched once.
        size_t triangles = 0;
        for (SdrBody* b = model->FirstBody(); b; b = model->NextBody(b))
            triangles += static_cast<size_t>(std::max(b->NumTriangles(), 0));
        StitchCornerSet& done = Screens().SearchedTriangles(triangles);
        // The screen clears the triangles that nothing crosses, as for the
        // crossing edges above (the same screen when the mesh is unchanged).
        // The triangles found clear are remembered with the screen for the
        // model verification.
        SdrIntersectionScreen* screen = SdrStitcher().screenedSearches ? &Screens().Screen(*mesh, m2, s2) : nullptr;
        for (SdrBody* b = model->FirstBody(); b; b = model->NextBody(b))
            for (SdrTriangle* t = b->FirstTriangle(); t; t = b->NextTriangle(t)) {
                // Triangles are searched by their global corners, so bodies that share an
                // interface are compared on common vertices.
                std::array<SdrVertex*, 3> g = {GlobalOf(t->GetVertex(0)), GlobalOf(t->GetVertex(1)),
                                               GlobalOf(t->GetVertex(2))};
                if (!GlobalTriangleIsProper(g[0], g[1], g[2], m2)) {
                    TavDebug(L"SdrIM", 3, L"    Ignored illegal global tri\n");
                    continue;
                }
                // Sorting makes the key independent of the starting corner and the winding, so the
                // two sides of an interface, (a, b, c) in one body and (a, c, b) in the other,
                // count as one triangle.
                StitchCornerSet::Key key = {g[0], g[1], g[2]};
                std::sort(key.begin(), key.end());
                if (!done.Insert(key))
                    continue;
                if (screen && !screen->TriangleMayIntersect(g[0], g[1], g[2])) {
                    Screens().NoteTriangleClear(g[0], g[1], g[2]);
                    continue;
                }
                // Both lists are counted, because a triangle is clear only if it has neither a
                // crossing edge nor a point inside.
                const int before = pointInElement.Count() + triangleEdge.Count();
                mesh->CollectTriangleIntersections(g[0], g[1], g[2], pointInElement, triangleEdge, m2, s2, false);
                if (screen && pointInElement.Count() + triangleEdge.Count() == before)
                    Screens().NoteTriangleClear(g[0], g[1], g[2]);
            }
        teiCountOfLastCollection = triangleEdge.Count();
        changeAtLastTeiCollection = ChangeCount();
        if (triangleEdge.Count() == 0) {
            allClear = true;
        } else {
            const int found = triangleEdge.Count();
            FilterTriangleEdgeIntersections(preserved);
            TavDebug(L"SdrIM", 2, L"      ES:CTEI Collected %d pie %d tei. filtered out %d tei, remaining tei= %d\n",
                     pointInElement.Count(), found, found - triangleEdge.Count(), triangleEdge.Count());
        }
    }
    // Runs after the filter, so errors are judged by the remaining records. If the list is empty,
    // every incompatible faceting error loses its backing.
    if (markErrors)
        UpdateIncompatibleFacetingErrors();
    return true;
}

void EdgeStitcher::FilterTriangleEdgeIntersections(bool preserved)
{
    for (int& c : teiFilterCounts)
        c = 0;
    int removed = 0;
    for (int i = 0; i < triangleEdge.Count();) {
        if (DropTriangleEdgeIntersection(triangleEdge[i], preserved)) {
            triangleEdge.RemoveAtUnordered(i);
            ++removed;
        } else {
            ++i;
        }
    }
    TavDebug(L"SdrIM", 2, L"    Removed %d ntri-edge xsections. %d unp, %d inplane1, %d inplane2, %d others\n", removed,
             teiFilterCounts[0], teiFilterCounts[1], teiFilterCounts[2], teiFilterCounts[3]);
}

// Returns true for a record that is not to be cut, and counts the reason for the message printed
// by the filter. Crossings dropped as excused or blocked are not counted.
bool EdgeStitcher::DropTriangleEdgeIntersection(const SdrTeiRecord& r, bool preserved)
{
    if (!r.from || !r.to) {
        TavDebug(L"SdrIM", 2, L"      Null ptrs in the intersection list? why??\n");
        ++teiFilterCounts[3];
        return true;
    }
    SdrEdge* e = model->FindGlobalEdge(r.from, r.to);
    if (!e) {
        ++teiFilterCounts[3];
        return true;
    }
    if (preserved && !IsPreservedModelEdge(e)) {
        ++teiFilterCounts[0];
        return true;
    }
    if (!model->SplPtsAllowed) {
        if (SdrModelMaker::IsExcusedTriangleEdge(model, r.from, r.to, r.vertex0, r.vertex1, r.vertex2))
            return true;
        if (SdrModelMaker::IsEdgeInsertionBlocked(model, e, r.position)) {
            SdrModelMaker::ExcuseTriangleEdge(model, r.from, r.to, r.vertex0, r.vertex1, r.vertex2);
            return true;
        }
    }
    // The search used the global triangle; the record is kept only if the triangle of some body
    // contains the point as well.
    if (BodyTriangleOfCornersContainsPoint(r.vertex0, r.vertex1, r.vertex2, r.position, false, false))
        return false;
    // Excused so that the next collection drops it at the check above, without the search through
    // the bodies.
    if (!model->SplPtsAllowed)
        SdrModelMaker::ExcuseTriangleEdge(model, r.from, r.to, r.vertex0, r.vertex1, r.vertex2);
    ++teiFilterCounts[3];
    return true;
}

// Looks for a body that has a triangle on these three global corners and whose own triangle
// contains the position. It starts from the body vertices linked to g0, so an unlinked g0 gives
// false.
bool EdgeStitcher::BodyTriangleOfCornersContainsPoint(SdrVertex* g0, SdrVertex* g1, SdrVertex* g2,
                                                      const bsm_pos& position, bool strict, bool verbose)
{
    if (!g0->mLink)
        return false;
    for (SdrVertex* b0 : g0->mLink->mMembers) {
        SdrBody* body = SdrGetOwnerBody(b0);
        SdrVertex* b1 = SdrModelMaker::GetBodyVertexOnBody(g1, body);
        SdrVertex* b2 = SdrModelMaker::GetBodyVertexOnBody(g2, body);
        SdrTriangle* t = BodyTriangle(body, b0, b1, b2);
        if (!t)
            continue;
        // A single body triangle closed to insertion rejects the position outright; the other
        // bodies are not asked, even if their triangle contains it.
        if (!model->SplPtsAllowed && SdrModelMaker::IsTriangleInsertionBlocked(model, t, position))
            return false;
        if (BodyTriangleContainsPoint(t, position, strict, verbose))
            return true;
    }
    return false;
}

// ---- Marking of analysis errors ----

void EdgeStitcher::UpdateSelfIntersectionErrors()
{
    // Stamps each body or face that has a crossing among its own edges, then compares the errors
    // with the stamps. A new mark makes the stamps of earlier passes count as not visited.
    SdrNewVisitMark();
    for (int i = 0; i < edgeEdge.Count(); ++i) {
        const SdrEeiRecord& r = edgeEdge[i];
        SdrEdge* e1 = model->FindGlobalEdge(r.vertex1, r.vertex2);
        SdrEdge* e2 = model->FindGlobalEdge(r.from, r.to);
        if (!e1 || !e2 || !e1->mLink || !e2->mLink)
            continue;
        // Only two edges used by the same body make it intersect itself; a crossing between
        // different bodies stamps nothing.
        SdrBody* common = nullptr;
        for (SdrEdge* a : e1->mLink->mMembers)
            for (SdrEdge* b : e2->mLink->mMembers)
                if (!common && a->GetOwner() == b->GetOwner())
                    common = SdrGetOwnerBody(a);
        if (!common)
            continue;
        // If a triangle at each edge lies on the same face of that body, the face intersects
        // itself. The face is then stamped instead of the body, so this pair alone does not back a
        // body error.
        SdrFace* shared = nullptr;
        for (SdrEdge* a : e1->mLink->mMembers)
            for (SdrTriangle* t = a->FirstTriangle(); t && !shared; t = a->NextTriangle(t))
                for (SdrEdge* b : e2->mLink->mMembers)
                    for (SdrTriangle* u = b->FirstTriangle(); u && !shared; u = b->NextTriangle(u))
                        if (SdrFirstFaceOf(t) && SdrFirstFaceOf(t) == SdrFirstFaceOf(u) && SdrFirstFaceOf(t)->GetBody() == common)
                            shared = SdrFirstFaceOf(t);
        SdrSetVisited(shared ? static_cast<SdrBase*>(shared) : common);
    }
    int sib = 0, sif = 0;
    for (SdrError* e = model->FirstError(); e; e = model->NextError(e)) {
        SdrBase* entity = nullptr;
        if (auto* body = dynamic_cast<SdrSelfIntersectingBody*>(e)) {
            entity = body->GetBody();
            ++sib;
        } else if (auto* face = dynamic_cast<SdrSelfIntersectingFace*>(e)) {
            entity = face->GetFace();
            ++sif;
        } else {
            continue;
        }
        // State 2 marks an error that no intersection backs any more. If the intersection turns up
        // again the error returns to state 1; a backed error in another state is left as it is.
        if (!SdrIsVisited(entity))
            e->mState = 2;
        else if (e->mState == 2)
            e->mState = 1;
    }
    TavDebug(L"SdrIM", 2, L"      ES::USIEL NErrors=%d NSib=%d NSif=%d\n", model->GetErrorCount(), sib, sif);
}

// Does the same for incompatible faceting, from the edges through triangles: it stamps the faces
// on both sides of each record.
void EdgeStitcher::UpdateIncompatibleFacetingErrors()
{
    SdrNewVisitMark();
    for (int i = 0; i < triangleEdge.Count(); ++i) {
        const SdrTeiRecord& r = triangleEdge[i];
        if (r.kind != 1)
            continue;
        // The faces of all body triangles at the crossing edge are stamped, in each body that uses
        // the edge.
        if (SdrEdge* e = model->FindGlobalEdge(r.from, r.to))
            if (e->mLink)
                for (SdrEdge* b : e->mLink->mMembers)
                    for (SdrTriangle* t = b->FirstTriangle(); t; t = b->NextTriangle(t))
                        SdrSetVisited(SdrFirstFaceOf(t));
        // The crossed triangle is recorded by global corners, so each body's own triangle on them
        // is looked up to reach its face.
        if (r.vertex0 && r.vertex0->mLink)
            for (SdrVertex* b0 : r.vertex0->mLink->mMembers) {
                SdrBody* body = SdrGetOwnerBody(b0);
                SdrTriangle* t = BodyTriangle(body, b0, SdrModelMaker::GetBodyVertexOnBody(r.vertex1, body),
                                              SdrModelMaker::GetBodyVertexOnBody(r.vertex2, body));
                if (t)
                    SdrSetVisited(SdrFirstFaceOf(t));
            }
    }
    int icf = 0;
    for (SdrError* e = model->FirstError(); e; e = model->NextError(e)) {
        auto* err = dynamic_cast<SdrIncompatibleFaceting*>(e);
        if (!err)
            continue;
        ++icf;
        // One stamped face of the two is enough to keep the error backed.
        const bool stamped = SdrIsVisited(err->GetFace1()) || SdrIsVisited(err->GetFace2());
        if (!stamped)
            e->mState = 2;
        else if (e->mState == 2)
            e->mState = 1;
    }
    TavDebug(L"SdrIM", 2, L"      ES::UIFEL NErrors=%d NIcf=%d\n", model->GetErrorCount(), icf);
}

// ---- Error-free triangles ----

void EdgeStitcher::CollectAllIntersections()
{
    // Collects afresh over the whole model, without the screen, the filters or the excuses. The
    // tight tolerance is given for both limits, so the wider stitching distance plays no part
    // here.
    pointInElement.Empty();
    triangleEdge.Empty();
    edgeEdge.Empty();
    const double m2 = MindSqr(model);
    SdrMesh* mesh = model->GetMesh();
    for (SdrBody* b = model->FirstBody(); b; b = model->NextBody(b))
        for (SdrTriangle* t = b->FirstTriangle(); t; t = b->NextTriangle(t))
            mesh->CollectTriangleIntersections(GlobalOf(t->GetVertex(0)), GlobalOf(t->GetVertex(1)),
                                               GlobalOf(t->GetVertex(2)), pointInElement, triangleEdge, m2, m2, false);
    mesh->CollectEdgeEdgeIntersections(edgeEdge, m2, m2, false);
}

// Strips the model down to the triangles involved in an intersection. This deletes mesh from every
// body and is not undone here.
bool EdgeStitcher::RemoveErrorFreeTriangles()
{
    CollectAllIntersections();
    // Starts empty, so each triangle not inserted by the loops below is deleted; with no
    // intersections at all, every body loses all its triangles.
    std::set<SdrTriangle*> keep;
    TavDebug(L"SdrIM", 2, L"  ES::REFTAE tris_to_keep all tri marked for deletion\n");
    auto keepAround = [&](SdrVertex* p, SdrVertex* q) {
        SdrEdge* e = model->FindGlobalEdge(p, q);
        if (e && e->mLink)
            for (SdrEdge* b : e->mLink->mMembers)
                for (SdrTriangle* t = b->FirstTriangle(); t; t = b->NextTriangle(t))
                    keep.insert(t);
    };
    // Each record keeps both parties: the crossed triangle in each body that has it, and the
    // triangles around the crossing edge.
    for (int i = 0; i < triangleEdge.Count(); ++i) {
        const SdrTeiRecord& r = triangleEdge[i];
        if (r.vertex0 && r.vertex0->mLink)
            for (SdrVertex* b0 : r.vertex0->mLink->mMembers) {
                SdrBody* body = SdrGetOwnerBody(b0);
                if (SdrTriangle* t = BodyTriangle(body, b0, SdrModelMaker::GetBodyVertexOnBody(r.vertex1, body),
                                                  SdrModelMaker::GetBodyVertexOnBody(r.vertex2, body)))
                    keep.insert(t);
            }
        keepAround(r.from, r.to);
    }
    TavDebug(L"SdrIM", 2, L"  ES::REFTAE all tri and edges for tei marked for retention\n");
    for (int i = 0; i < edgeEdge.Count(); ++i) {
        keepAround(edgeEdge[i].vertex1, edgeEdge[i].vertex2);
        keepAround(edgeEdge[i].from, edgeEdge[i].to);
    }
    TavDebug(L"SdrIM", 2, L"  ES::REFTAE all tri for eei marked for retention\n");
    for (SdrBody* b = model->FirstBody(); b; b = model->NextBody(b)) {
        TavDebug(L"SdrIM", 2, L"  ES::REFTAE body %d has %d tri before loop\n", b->GetId(), b->NumTriangles());
        // The triangles are gathered first and removed afterwards, because removing one during the
        // walk would disturb the step to the next.
        std::vector<SdrTriangle*> drop;
        for (SdrTriangle* t = b->FirstTriangle(); t; t = b->NextTriangle(t))
            if (!keep.count(t))
                drop.push_back(t);
        for (SdrTriangle* t : drop)
            SdrModelMaker::UnIssueBodyTriangle(t, b);
        TavDebug(L"SdrIM", 2, L"  ES::REFTAE body %d has %d tri after loop\n", b->GetId(), b->NumTriangles());
    }
    // Comes last, since a global vertex becomes isolated only once the triangles using it are
    // gone.
    SdrModelMaker::UnIssueIsolatedGlobalVertices(model, false);
    return true;
}
