// bsm_mesh: refinement towards a target element length. Preserved edges are
// broken into equal parts first, then the longest unpreserved edges of each
// facet at their midpoints until none is longer than the target.
#include <cmath>
#include <map>
#include <vector>

#include "bsm_mesher_state.h"
#include "bsmmesh/bsm_command_recorder.h"
#include "bsmmesh/bsm_mesh.h"
#include "bsmmesh/bsm_refine_points.h"
#include "bsmmesh/MeshProgressClient.h"
#include "halvane/Diagnostics.h"
#include "threadlib/cmu_text_error.h"

namespace {

// Brings a mesh down to a target element length, for the whole mesh, for one facet, or with a
// separate target per facet. Preserved edges come first: the collectors list the long ones as
// pairs of end points, and BreakLongPreservedEdges looks each pair up again and splits it into
// equal parts. Then the facets are walked one by one, and free edges are halved until the edge
// picked next is short enough. The stages share the mesh's own lists, so the growth limit is
// compared with the current element count between breaks. Reaching that limit ends the work early
// but does not count as a failure.
bool Aborted(const bsm_mesh* mesh) { return mesh->progress_client && mesh->progress_client->IsAborted(); }

// A limit of zero or less means no limit. The comparison is strict: with a limit of 1000, a mesh
// of exactly 1000 elements may still grow, and 1001 stops it.
bool GrowthLimitReached(const bsm_mesh* mesh, int limit)
{
    if (limit > 0 && static_cast<int>(mesh->element_list.size()) > limit) {
        TavDebug(L"", 2, L"Growth limit has been reached\n");
        return true;
    }
    return false;
}

// The format has to consume three ints, in the order points, edges, elements.
void TraceCounts(const bsm_mesh* mesh, const wchar_t* format)
{
    TavDebug(L"", 2, format, static_cast<int>(mesh->point_list.size()), static_cast<int>(mesh->lineseg_list.size()),
             static_cast<int>(mesh->element_list.size()));
}

} // namespace

// Gives the number of equal parts that keep each part within the target, which has to be positive.
// A length of 10 with target 4 gives ceil(2.5) = 3 parts of 3.33. A length equal to the target
// gives 1 and a shorter one gives 0, so callers take 2 or more as the sign that a break is needed.
int SegmentCount(double length, double target)
{
    if (length < target)
        return 0;
    return static_cast<int>(std::ceil(length / target));
}

// Splits the edge by inserting n - 1 points one after another, walking from From to To. For an
// edge from 0 to 10 with n = 4 the step is 2.5 and the points land at 2.5, 5 and 7.5. Nothing to
// do, meaning a null argument or n of 1 or less, counts as success. False means an insertion
// failed; points inserted before that stay in the mesh.
bool BreakEdgeIntoSegments(bsm_mesh* mesh, bsm_lineseg* edge, int n)
{
    if (!mesh || !edge || n <= 1)
        return true;
    // The far end and the step are taken before the first insertion, because the edge they come
    // from is replaced once a point lies on it. The reference keeps the end point alive through
    // the loop.
    bsm::refptr<bsm_point> to(edge->To);
    const bsm_vec step = (*edge->To - *edge->From) / static_cast<double>(n);
    bsm_pos base = *edge->From;
    bsm_lineseg* remaining = edge;
    for (int k = 1; k < n; ++k) {
        bsm_pos position = base + step;
        bsm_point* p = mesh->InsertPoint(position, remaining->FirstElement(), true, nullptr);
        if (!p)
            return false;
        // The next position is measured from the point the mesh returned, not from the requested
        // position.
        base = *p;
        // The rest of the edge is now a different segment, from the new point to the far end, and
        // has to be looked up before the next insertion can use its element. If the two are not
        // joined directly, the walk ends early and the splits made so far are kept.
        remaining = mesh->FindLineSeg(p, to.get(), false);
        if (!remaining)
            return true;
    }
    return true;
}

// Guards the break against edges with preserved_b set: these are refused with false. Other
// preserved edges and facet boundaries pass, since the preserved stage has to split them.
bool BreakEdgeUnlessLocked(bsm_mesh* mesh, bsm_lineseg* edge, int n)
{
    if (!edge || edge->preserved_b)
        return false;
    return BreakEdgeIntoSegments(mesh, edge, n);
}

// Picks the next edge to halve, or null when there is no candidate. With an index built it takes
// the first triangle in index order whose longest edge is free, so the order of element_index
// decides the result. Without one it compares the edges of the facet's triangles directly.
bsm_lineseg* LongestUnpreservedEdgeInFacet(const bsm_facet* facet)
{
    if (!facet)
        return nullptr;
    if (facet->IsIndexBuilt()) {
        for (bsm_element* e : facet->element_index) {
            if (!e->IsTriangle())
                continue;
            bsm_lineseg *longest = nullptr, *middle = nullptr, *shortest = nullptr;
            // A triangle whose longest edge is preserved or on the facet boundary is passed over
            // here, even if one of its two shorter edges is free.
            static_cast<bsm_triangle*>(e)->SortLineSegsByLength(longest, middle, shortest);
            if (longest && !longest->IsPreservedOrFacetBoundary())
                return longest;
        }
        return nullptr;
    }
    bsm_lineseg* best = nullptr;
    double bestLength = -1.0;
    for (const auto& e : facet->elements) {
        if (!e->IsTriangle())
            break;
        for (unsigned i = 0; i < 3; ++i) {
            bsm_lineseg* s = e->GetLineSeg(i);
            if (!s || s->IsPreservedOrFacetBoundary())
                continue;
            // Squared lengths order edges just as lengths do, without a square root per edge. The
            // start value of -1 lets even a zero-length edge become the first candidate.
            double l = s->LengthSquared();
            if (l > bestLength) {
                bestLength = l;
                best = s;
            }
        }
    }
    return best;
}

namespace {
// The smallest target the map gives the facets of the edge's elements; -1
// when none of them is in the map.
double SmallestFacetTarget(const bsm_lineseg* edge, const std::map<bsm_facet*, double>& targets)
{
    double best = -1.0;
    for (bsm_element* e : edge->elements) {
        auto it = targets.find(e ? e->facet : nullptr);
        // A negative best means no target found yet, so the first hit is taken as it is. With
        // facets of targets 2 and 0.5 on either side the result is 0.5, and the shared edge suits
        // the finer facet.
        if (it != targets.end() && (best < 0.0 || it->second < best))
            best = it->second;
    }
    return best;
}
} // namespace

// Expects an edge with at least one adjacent facet in the map; the -1 of a failed lookup is
// reported as an error instead of being divided by.
int SegmentCountForFacetTargets(bsm_lineseg* edge, const std::map<bsm_facet*, double>& targets)
{
    double target = SmallestFacetTarget(edge, targets);
    if (target < 0.0)
        ThrowMeshText("0: merged_tgt_len <0??");
    return SegmentCount(edge->GetLength(), target);
}

// Compares the preserved edges with each other and with the desired length. Values are squared
// lengths, so the bound of 1e6 stands for a ratio of 1000 between lengths. A wide spread among the
// edges is just logged; a longest edge too large for the desired length makes the check fail.
bool bsm_preproc::CheckPreservedEdgeLengthRatio(bsm_mesh* mesh, double desiredLength)
{
    // The starting minimum is a squared length as well, so an edge has to be shorter than 100 to
    // replace it. If none does, the function returns false before any ratio is formed.
    double minimum = 10000.0, maximum = 0.0;
    for (bsm_lineseg* s = mesh->FirstLineSeg(); s; s = mesh->NextLineSeg(s)) {
        if (!s->IsPreservedOrFacetBoundary())
            continue;
        double l = s->LengthSquared();
        if (l < minimum) {
            minimum = l;
            if (s->length < 0.0)
                s->GetLength();
            TavDebug(L"", 2, L"%.10lf %d(%.10lf,%.10lf) - %d(%.10lf,%.10lf)\n", std::sqrt(l), s->From->id,
                     s->From->x(), s->From->y(), s->To->id, s->To->x(), s->To->y());
        }
        if (l > maximum)
            maximum = l;
    }
    if (minimum >= 10000.0) {
        TavDebug(L"", 2, L"Error finding minimum length, quitting...\n");
        return false;
    }
    if (maximum / minimum > 1e6)
        TavDebug(L"", 2, L"Warning : Max/min preserved edge length ratio is too large (%.10lf)\n",
                 std::sqrt(maximum / minimum));
    // With a longest edge of 500 and a desired length of 0.4 this is 250000 / 0.16, about 1.56
    // million, and fails. The negated comparison also catches zero, negative and NaN lengths, for
    // which the trace prints HUGE_VAL in place of a quotient.
    if (!(desiredLength > 0.0) || maximum / (desiredLength * desiredLength) > 1e6) {
        TavDebug(L"", 2, L"(Max edge length)/(Desired boundary edge length) is too large (%.10lf)\n",
                 desiredLength > 0.0 ? std::sqrt(maximum) / desiredLength : HUGE_VAL);
        return false;
    }
    return true;
}

// Identifies the background facet through the mesh point at one corner of the box: the first
// element around it that has a facet decides. Null means no such point or facet, and callers then
// skip no facet as background.
bsm_facet* bsm_mesh::FindBackgroundFacet()
{
    bsm_point* corner = FindPointAt(box[1], box[3], box[5]);
    if (!corner)
        return nullptr;
    std::vector<bsm_element*> around;
    GetConnectedElemList(around, corner);
    for (bsm_element* e : around)
        if (e && e->facet)
            return e->facet;
    return nullptr;
}

// Runs both stages for one target; a null facet means the whole mesh. The command is recorded
// before the checks, so a refused call is in the recording too.
bool bsm_mesh::RefineForElemLength(double target, int growthLimit, bsm_facet* facet)
{
    TavDebug(L"", 2, L"RefineForElemLength %lf %d\n", target, growthLimit);
    bsm_command_recorder recorder(this);
    recorder.Record("COMMAND_refine elem_length %.16lg %d %d %d\n", target, background_facet_flag ? 1 : 0,
                    growthLimit, facet ? facet->id : -1);
    recorder.Done();
    // A mesh that contains rectangles is refused, since the unpreserved stage picks its edges from
    // triangles.
    if (num_rectangles > 0)
        return false;
    bsm_facet* background = background_facet_flag ? FindBackgroundFacet() : nullptr;
    if (!RefinePreservedEdges(target, facet, background, growthLimit))
        return false;
    return RefineUnpreservedEdges(target, facet, background, growthLimit);
}

// Lists the long preserved edges first and breaks them afterwards, so the mesh is not changed
// while it is being walked. False is returned for a target that is not positive, NaN included;
// stopping at the growth limit or on an abort still gives true. The background facet matters just
// for the whole-mesh collection.
bool bsm_mesh::RefinePreservedEdges(double target, bsm_facet* facet, bsm_facet* background, int growthLimit)
{
    if (!(target > 0.0))
        return false;
    if (GrowthLimitReached(this, growthLimit))
        return true;
    std::vector<bsm_point_pair> list;
    if (facet)
        CollectLongPreservedEdgesInFacet(facet, target, list);
    else
        CollectLongPreservedEdgesInMesh(target, background, list);
    BreakLongPreservedEdges(list, target, nullptr, growthLimit);
    return true;
}

// Appends to the list without clearing it, so calls for several facets can share one list. The
// facet must not be null.
bool bsm_mesh::CollectLongPreservedEdgesInFacet(bsm_facet* facet, double target, std::vector<bsm_point_pair>& list)
{
    if (target < 0.0)
        ThrowMeshText("bsmmesh::CLPEIF:: max_edge_len <0??");
    // A fresh stamp makes earlier marks void. Without the marks, an edge shared by two triangles
    // of the facet would be listed twice.
    NewVisitStamp();
    for (const auto& e : facet->elements)
        for (int i = 0; i < e->NumLineSegs(); ++i) {
            bsm_lineseg* s = e->GetLineSeg(static_cast<unsigned>(i));
            if (!s || IsVisited(s))
                continue;
            MarkVisited(s);
            // Edges with preserved_b set are left out because BreakEdgeUnlessLocked would refuse
            // them.
            if (!s->IsPreservedOrFacetBoundary() || s->preserved_b)
                continue;
            int n = SegmentCount(s->GetLength(), target);
            if (n > 1) {
                TavDebug(L"", 3, L"   [%d %d] <--- %d segs\n", s->From->id, s->To->id, n);
                // End points are stored instead of the segment, because breaking one entry can
                // replace segments that later entries refer to.
                list.emplace_back(s->From, s->To);
            }
        }
    return true;
}

// Walks the mesh's segments directly, so no visit marks are needed. On an abort it returns false
// with a partly filled list; BreakLongPreservedEdges tests the same flag before its first break.
bool bsm_mesh::CollectLongPreservedEdgesInMesh(double target, bsm_facet* background,
                                               std::vector<bsm_point_pair>& list)
{
    if (target < 0.0)
        ThrowMeshText("bsmmesh::CLPEIM:: max_edge_len <0??");
    for (bsm_lineseg* s = FirstLineSeg(); s; s = NextLineSeg(s)) {
        if (Aborted(this))
            return false;
        if (!s->IsPreservedOrFacetBoundary() || s->preserved_b)
            continue;
        // An edge is skipped if its elements all lie on the background facet. One shared with
        // another facet is still collected, as that facet needs it short enough.
        if (background && s->AllElementsOnFacet(background)) {
            if (!bsm::Mesher().backgroundSkipNoted) {
                // The flag lives in the shared mesher state, so the message is not repeated for
                // further edges while it stays set.
                bsm::Mesher().backgroundSkipNoted = true;
                TavDebug(L"", 2, L"bsmmesh::CLPEIM:: Skipping collecting long pedges on bkfacet\n");
            }
            continue;
        }
        if (SegmentCount(s->GetLength(), target) >= 2)
            list.emplace_back(s->From, s->To);
    }
    return true;
}

// Same walk with a target per facet: the smallest one next to the edge counts, and edges with no
// target are left alone. An edge of length 10 between targets 4 and 3 gives ceil(10 / 3) = 4 parts
// and is listed.
bool bsm_mesh::CollectLongPreservedEdgesForFacetTargets(bsm_facet* background, std::vector<bsm_point_pair>& list,
                                                        const std::map<bsm_facet*, double>& targets)
{
    for (bsm_lineseg* s = FirstLineSeg(); s; s = NextLineSeg(s)) {
        if (Aborted(this))
            return false;
        if (!s->IsPreservedOrFacetBoundary() || s->preserved_b)
            continue;
        if (background && s->AllElementsOnFacet(background))
            continue;
        // Negative targets have to be caught before the lookup below, which uses -1 to say that no
        // facet is in the map.
        for (bsm_element* e : s->elements) {
            auto it = targets.find(e ? e->facet : nullptr);
            if (it != targets.end() && it->second < 0.0)
                ThrowMeshText("2: fct_tgt_len <0??");
        }
        double target = SmallestFacetTarget(s, targets);
        if (target < 0.0)
            continue;
        if (SegmentCount(s->GetLength(), target) >= 2)
            list.emplace_back(s->From, s->To);
    }
    return true;
}

// Works through the list until it ends, the growth limit is near or the user aborts; the abort
// alone returns false. With a map given, the target argument is not used and each edge takes the
// smallest target of its facets.
bool bsm_mesh::BreakLongPreservedEdges(const std::vector<bsm_point_pair>& list, double target,
                                       const std::map<bsm_facet*, double>* targets, int growthLimit)
{
    TavDebug(L"", 2, L"  bsmmesh::BCLPE:: at begin: Mesh has %d pts, %d tri. NLongPedges=%d\n",
             static_cast<int>(point_list.size()), static_cast<int>(element_list.size()),
             static_cast<int>(list.size()));
    for (const bsm_point_pair& entry : list) {
        if (Aborted(this))
            return false;
        if (GrowthLimitReached(this, growthLimit))
            break;
        // The pair may no longer be joined by one segment, for instance when a shared edge was
        // listed from both of its facets and the first entry already split it.
        bsm_lineseg* s = FindLineSeg(entry.first, entry.second, false);
        if (!s)
            continue;
        if (!s->IsPreservedOrFacetBoundary())
            TavDebug(L"", 2, L" How did it become non pres?\n");
        int n = 0;
        if (targets) {
            n = SegmentCountForFacetTargets(s, *targets);
        } else {
            if (target < 0.0)
                ThrowMeshText("bsmmesh::BCLPE:: max_edge_len <0??");
            n = SegmentCount(s->GetLength(), target);
        }
        if (growthLimit > 0) {
            int now = static_cast<int>(element_list.size());
            // Each of the n - 1 new points adds one element for every element on the edge. With
            // 1000 elements, n = 4 and two triangles on the edge, 1000 + 3 * 2 = 1006 are
            // expected; a limit of 1005 ends the whole loop before the edge is touched, so it is
            // not left half broken.
            int expected = now + (n - 1) * s->NumElements();
            if (expected > growthLimit) {
                TavDebug(L"", 2,
                         L"  Now %d, Expected %d, limit= %d, nseg= %d, Refining this edge would exceed growth limit\n",
                         now, expected, growthLimit, n);
                break;
            }
        }
        TavDebug(L"", 3, L"  Breaking [%d %d] into %d segs\n", s->From->id, s->To->id, n);
        // A failed break is logged and the next entry is tried, so one stubborn edge does not stop
        // the rest.
        if (!BreakEdgeUnlessLocked(this, s, n))
            TavDebug(L"", 2, L" Could not break edge, not marking fatal\n");
    }
    TavDebug(L"", 2, L"  bsmmesh::BCLPE:: at end: Mesh has %d pts, %d tri.\n", static_cast<int>(point_list.size()),
             static_cast<int>(element_list.size()));
    return true;
}

// Refines the given facet, or each one but the background when facet is null. A facet that fails
// makes the final result false, but the others are still refined.
bool bsm_mesh::RefineUnpreservedEdges(double target, bsm_facet* facet, bsm_facet* background, int growthLimit)
{
    TraceCounts(this, L"bsmmesh::RUPE:: at begin: Mesh has %d pts, %d edges and %d elem\n");
    bool result = true;
    // The facets of the walk, held: refinement does not add or remove facets.
    std::vector<bsm::refptr<bsm_facet>> facets(facet_list.begin(), facet_list.end());
    for (auto& f : facets) {
        if (facet && f.get() != facet)
            continue;
        if (f.get() == background) {
            TavDebug(L"", 2, L"bsmmesh::RUPE:: Skipping bkfacet\n");
            continue;
        }
        if (!RefineUnpreservedEdgesInFacet(f.get(), target, growthLimit)) {
            TavDebug(L"", 2, L"bsmmesh::RUPE::  Facet %d failed. Mesh has %d pts, %d edges and %d elem\n", f->id,
                     static_cast<int>(point_list.size()), static_cast<int>(lineseg_list.size()),
                     static_cast<int>(element_list.size()));
            result = false;
        } else if (growthLimit > 0 && static_cast<int>(element_list.size()) > growthLimit) {
            break;
        }
    }
    TraceCounts(this, L"bsmmesh::RUPE:: at end: Mesh has %d pts, %d edges and %d elem\n");
    return result;
}

// Halves one edge at a time and asks for the next candidate after each break, as a break changes
// the triangles around it. A null or empty facet counts as done.
bool bsm_mesh::RefineUnpreservedEdgesInFacet(bsm_facet* facet, double target, int growthLimit)
{
    if (!facet || facet->NumElements() == 0)
        return true;
    // Bounds the loop should the halving not settle. It is fixed from the element count at entry:
    // 200 elements allow 100000 breaks. Running out of it is not reported as a failure.
    const long budget = 500L * facet->NumElements();
    // The index switches LongestUnpreservedEdgeInFacet to its indexed branch. The loop below
    // leaves through break, not return, so that the index is cleared again on those paths.
    facet->BuildElementIndex();
    bool result = true;
    for (long breaks = 0; breaks < budget; ++breaks) {
        if (GrowthLimitReached(this, growthLimit))
            break;
        bsm_lineseg* s = LongestUnpreservedEdgeInFacet(facet);
        if (!s)
            break;
        double l = s->GetLength();
        // The second test covers an edge exactly as long as the target. A longer one is halved
        // whatever its count: with target 3, a length of 10 becomes two of 5, which are still too
        // long and come up again later.
        if (target > l || SegmentCount(l, target) == 1)
            break;
        TavDebug(L"", 3, L"bsmmesh::RUPEIF:: Breaking unpe [%d %d] at midpt\n", s->From->id, s->To->id);
        if (!BreakEdgeUnlessLocked(this, s, 2)) {
            TavDebug(L"", 2, L"  Error breaking unpreserved edge\n");
            TavDebug(L"", 2, L"bsmmesh::RUPEIF:: stopping refining this facet. returning false %d\n", facet->id);
            result = false;
            break;
        }
    }
    facet->ClearElementIndex();
    return result;
}

// Uses a separate target per facet, with the same order of stages: the preserved edges of all
// listed facets are broken before the first facet is refined inside. The map's keys must be real
// facets, as the collector reads their elements.
bool bsm_mesh::RefineFacetsForElemLength(const std::map<bsm_facet*, double>* targets, int growthLimit)
{
    if (!targets)
        return false;
    bsm_facet* background = background_facet_flag ? FindBackgroundFacet() : nullptr;
    std::vector<bsm_point_pair> list;
    for (const auto& [f, target] : *targets) {
        if (f == background) {
            TavDebug(L"", 2, L"bsmmesh::RFL:: Skipping collecting long pedges on bkfacet\n");
            continue;
        }
        CollectLongPreservedEdgesInFacet(f, target, list);
    }
    // The -1 is a placeholder; the map supplies the targets. An edge between two listed facets is
    // therefore split for the finer one, whichever facet listed it.
    BreakLongPreservedEdges(list, -1.0, targets, growthLimit);
    list.clear();
    TraceCounts(this, L"bsmmesh::RFL::  refining unpedges : Mesh has %d pts, %d edges and %d elem\n");
    bool result = true;
    for (const auto& [f, target] : *targets) {
        if (f == background) {
            TavDebug(L"", 2, L"bsmmsesh::RFL skipping bkfacet for RUPEIF\n");
            continue;
        }
        // No limit test is needed in this loop: past the growth limit each call ends before its
        // first break and returns true.
        if (!RefineUnpreservedEdgesInFacet(f, target, growthLimit)) {
            TavDebug(L"", 2, L"bsmmesh::RFL::  Refining unpedges. Facet %d failed. Mesh has %d pts, %d edges and %d elem\n",
                     f->id, static_cast<int>(point_list.size()), static_cast<int>(lineseg_list.size()),
                     static_cast<int>(element_list.size()));
            result = false;
        }
    }
    TraceCounts(this, L"bsmmesh::RFL:: at end: Mesh has %d pts, %d edges and %d elem\n");
    return result;
}
