// bsm_mesh: refinement by longest-edge bisection, for uniformity of the edge
// lengths and for the quality (smallest angle) of the triangles.
#include <cmath>
#include <iostream>
#include <memory>
#include <vector>

#include "bsmmesh/bsm_mesh.h"
#include "bsmmesh/bsm_process_state.h"
#include "bsmmesh/bsm_refine.h"
#include "bsmmesh/bsm_stats.h"
#include "bsmmesh/bsm_tolerance.h"
#include "halvane/Diagnostics.h"
#include "ventari/IProgressMonitor.h"

namespace {

// Squared cosine of 60 degrees, the break-edge angle.
const double kBreakEdgeCos2 = [] {
    // The square comes to about 0.25. Angles are compared as squared cosines throughout, so for
    // acute angles a larger measure means a smaller angle.
    double c = std::cos(1.0471975513333334);
    return c * c;
}();

// These caps end the pass loops even when the target is never reached.
constexpr int kUniformityPasses = 250;
constexpr int kQualityPasses = 5000;
constexpr int kBreakTriangleLimit = 100;

int DefaultSizeLimit(int limit, int elements)
{
    if (limit > 0)
        return limit;
    // Without a positive limit the mesh may grow 500-fold, but the bound is at least 2000: 3
    // elements give 2000 and 10 give 5000.
    return elements * 500 > 2000 ? elements * 500 : 2000;
}

double QualityCos2(double minAngleDeg)
{
    // An angle of 30 degrees gives 0.75. A triangle whose smallest-angle measure is below this
    // value meets the requirement.
    double c = std::cos(minAngleDeg * 3.141592654 / 180.0);
    return c * c;
}

// Bad triangles of one pass: copies made of the three points of mesh
// triangles, owned by the list and never issued.
using BadTriangleList = std::vector<std::unique_ptr<bsm_triangle>>;

std::vector<bsm_triangle*> Pointers(const BadTriangleList& list)
{
    // The pointers are borrowed, so the list must outlive the returned vector.
    std::vector<bsm_triangle*> out;
    out.reserve(list.size());
    for (const auto& t : list)
        out.push_back(t.get());
    return out;
}

void PrintStatisticsIfAsked(bsm_mesh& mesh)
{
    if (bsm::Switches().printVizavuMeshStats)
        mesh.PrintStatistics(std::wcout);
}

// The facet that quality refinement leaves alone when the mesh asks for it:
// that of the element at the point nearest the box's upper corner.
bsm_facet* OuterFacet(bsm_mesh& mesh)
{
    // Null means that no facet is left out; it is also the answer when no point or linked element
    // is found.
    if (!mesh.skip_outer_facet)
        return nullptr;
    bsm_point* p = mesh.FindPointAt(mesh.box[1], mesh.box[3], mesh.box[5]);
    return p && p->elem_link ? p->elem_link->facet : nullptr;
}

} // namespace

bsm_lineseg* FindTerminalLongestEdge(bsm_lineseg* edge, int& count, int limit)
{
    // Walks from edge to edge, moving to the longest side of the adjoining triangles until no side
    // is longer. Each move goes to a strictly longer edge, so no edge is visited twice and the
    // walk ends even without a limit.
    for (;;) {
        ++count;
        // A negative limit switches the bound off. The count is increased and not reset, so the
        // caller must initialise it.
        if (limit >= 0 && count > limit)
            return edge;
        if (!edge || edge->NumElements() == 0)
            return edge;
        // A side must beat the current edge by more than the tolerance. Without this margin,
        // nearly equal sides could pass the walk along through rounding alone.
        double h = edge->LengthSquared() * (1.0 + bsm::zerotol);
        bsm_lineseg* best = edge;
        for (bsm_element* e : edge->elements) {
            if (!e || !e->IsTriangle())
                continue;
            for (int i = 0; i < 3; ++i) {
                bsm_lineseg* s = e->GetLineSeg(static_cast<unsigned>(i));
                if (!s)
                    continue;
                double len = s->LengthSquared();
                if (len > h) {
                    best = s;
                    h = len;
                }
            }
        }
        if (best == edge)
            return edge;
        edge = best;
    }
}

bsm_lineseg* SelectEdgeToBreak(bsm_element* element)
{
    if (!element || !element->IsTriangle())
        return nullptr;
    auto* t = static_cast<bsm_triangle*>(element);
    bsm_lineseg *longest = nullptr, *middle = nullptr, *shortest = nullptr;
    if (!t->SortLineSegsByLength(longest, middle, shortest))
        return nullptr;
    t->SmallestAngleMeasure(); // computes the measures when needed
    // The middle side is preferred when the angle measure at index 1 is below 0.25, an angle
    // between 60 and 120 degrees, and that side is protected. Null means no preference, and the
    // caller falls back to its own edge.
    if (t->AngleMeasure(1) < kBreakEdgeCos2 && middle && middle->IsPreservedOrFacetBoundary())
        return middle;
    return nullptr;
}

bsm_lineseg* SelectEdgeToBreakAround(bsm_lineseg* edge)
{
    if (!edge)
        return nullptr;
    // The first adjoining triangle with a preference wins, then the second; otherwise the given
    // edge itself is split.
    if (bsm_lineseg* s = SelectEdgeToBreak(edge->FirstElement()))
        return s;
    if (bsm_lineseg* s = SelectEdgeToBreak(edge->SecondElement()))
        return s;
    return edge;
}

int PiecesForProtectedEdge(bsm_lineseg* edge)
{
    auto angleIn = [edge](bsm_element* e) {
        // Anything but a triangle contributes angle 0, which cannot win the maximum below.
        if (!e || !e->IsTriangle())
            return 0.0;
        auto* t = static_cast<bsm_triangle*>(e);
        return t->AngleAtPoint(t->GetOppositePoint(edge));
    };
    // The wider the angle facing the edge, the more pieces are needed to divide it. The bounds are
    // 120, 135, 150 and 165 degrees: an angle of 100 gives 2 pieces, 140 gives 4 and 170 gives 6.
    double angle = angleIn(edge->FirstElement());
    if (edge->NumElements() == 2)
        angle = std::fmax(angle, angleIn(edge->SecondElement()));
    if (angle <= 2.0943951023931953)
        return 2;
    if (angle < 2.356194490192345)
        return 3;
    if (angle < 2.617993877991494)
        return 4;
    if (angle < 2.8797932657906435)
        return 5;
    return 6;
}

bool IsBadTriangle(bsm_triangle* t, const bsm_facet* skipFacet, double cos2Bound, double altitudeRatio,
                   bsm_bad_triangle_counts& counts)
{
    if (skipFacet && t->facet == skipFacet)
        return false;
    bsm_lineseg *L = nullptr, *M = nullptr, *S = nullptr;
    // A triangle whose sides cannot be sorted is passed over without being counted. From here on,
    // each rejection increments exactly one counter.
    if (!t->SortLineSegsByLength(L, M, S) || !L || !M || !S)
        return false;
    bool pL = L->IsPreservedOrFacetBoundary(), pM = M->IsPreservedOrFacetBoundary(),
         pS = S->IsPreservedOrFacetBoundary();
    // This call comes before AngleMeasure because it fills in the measures that AngleMeasure
    // returns.
    double first = t->SmallestAngleMeasure();
    double second = t->AngleMeasure(1);
    if (pL && pM && pS) {
        ++counts.allProtected;
        return false;
    }
    // The smallest angle lies between the two longest sides. If both are protected, splitting
    // cannot open that angle, so refining would go on without gain.
    if (pL && pM) {
        ++counts.twoProtected;
        return false;
    }
    // Here the longest and shortest sides are fixed and the angle between them is itself below the
    // wanted minimum, so that corner cannot be improved either.
    if (pL && pS && second > cos2Bound) {
        ++counts.protectedCorner;
        return false;
    }
    if (first < cos2Bound) {
        ++counts.good;
        return false;
    }
    // Twice the area over the longest side is the smallest altitude: a 3-4-5 triangle gives 12 / 5
    // = 2.4.
    double altitude = 2.0 * t->GetArea() / std::sqrt(L->LengthSquared());
    // Slivers this close to the length tolerance are left alone. With a ratio of 10, nothing with
    // an altitude up to ten times MinD is refined.
    if (altitude <= bsm::MinD * altitudeRatio) {
        ++counts.smallAltitude;
        return false;
    }
    return true;
}

namespace {

void AppendBad(std::vector<std::unique_ptr<bsm_triangle>>& out, bsm_element* e, const bsm_facet* skip,
               double cos2Bound, double altitudeRatio, bsm_bad_triangle_counts& counts)
{
    if (!e->IsTriangle())
        return;
    auto* t = static_cast<bsm_triangle*>(e);
    // The copy keeps the three corners even after the mesh triangle has been replaced;
    // BreakTriangleList uses them to find out whether the triangle still exists.
    if (IsBadTriangle(t, skip, cos2Bound, altitudeRatio, counts))
        out.push_back(std::make_unique<bsm_triangle>(t->P[0], t->P[1], t->P[2]));
}

} // namespace

bool CollectBadTriangles(bsm_mesh& mesh, std::vector<std::unique_ptr<bsm_triangle>>& out, double cos2Bound,
                         double altitudeRatio, const bsm_facet* skipFacet)
{
    bsm_bad_triangle_counts counts;
    // The mesh is only read here. All bad triangles are collected before any is split, so the
    // element list does not change under the loop.
    for (auto& ref : mesh.element_list) {
        TAV_ASSERT_TEXT(ref.get() != nullptr, "*ei != 0");
        if (ref)
            AppendBad(out, ref.get(), skipFacet, cos2Bound, altitudeRatio, counts);
    }
    TavDebug(L"", 3, L"Number of small alt tri's = %d\n", counts.smallAltitude);
    return true;
}

bool CollectBadTrianglesInFacet(bsm_facet* facet, bsm_mesh& mesh, std::vector<std::unique_ptr<bsm_triangle>>& out,
                                double cos2Bound, double altitudeRatio)
{
    (void)mesh;
    bsm_bad_triangle_counts counts;
    // Works like CollectBadTriangles but visits one facet's elements. No facet is skipped, so
    // callers must leave out unwanted facets themselves, and the facet must not be null.
    for (bsm_element* e = facet->FirstElement(); e; e = facet->NextElement(e))
        AppendBad(out, e, nullptr, cos2Bound, altitudeRatio, counts);
    TavDebug(L"", 3, L"CBTIF: Number of small alt tri's = %d\n", counts.smallAltitude);
    return true;
}

// ---- The mesh's side ----

bsm_lineseg* bsm_mesh::LongestLineSeg() const
{
    bsm_lineseg* best = nullptr;
    // Starting below zero lets even a zero-length segment be chosen, so null means that no segment
    // was found. The first of equally long segments wins.
    double bestLen = -1.0;
    for (const auto& ref : lineseg_list) {
        TAV_ASSERT_TEXT(ref.get() != nullptr, "lseg != 0");
        if (!ref)
            continue;
        double len = ref->LengthSquared();
        if (len > bestLen) {
            best = ref.get();
            bestLen = len;
        }
    }
    return best;
}

// Splits a segment at a position on it: every triangle on the segment becomes
// two on the same facet with the same orientation, the two halves keep the
// segment's preserved flags, and the edges around the new point are swapped
// where that improves the triangles. Returns the new point, or null when the
// segment has an element that is not a triangle or the point cannot be made.
bsm_point* bsm_mesh::SplitLineSegAt(bsm_lineseg* seg, const bsm_pos& position)
{
    if (!seg || seg->NumElements() == 0)
        return nullptr;
    // Checked before anything is changed, so a refusal leaves the mesh as it was.
    for (bsm_element* e : seg->elements)
        if (!e || !e->IsTriangle())
            return nullptr;
    // Replacing the triangles can release the segment from the mesh; this reference keeps it alive
    // for the OnLineSegSplit calls at the end.
    bsm::refptr<bsm_lineseg> hold(seg);
    bsm_point* a = seg->From;
    bsm_point* b = seg->To;
    const uint8_t flagA = seg->preserved_a, flagB = seg->preserved_b;
    bsm_point* p = IssuePoint(position.x(), position.y(), position.z(), true, false);
    // A split at an existing end would produce a half of zero length.
    if (!p || p == a || p == b)
        return nullptr;

    struct Replacement {
        bsm::refptr<bsm_element> old;
        bsm_point* first[3];
        bsm_point* second[3];
    };
    std::vector<Replacement> work;
    // The replacements are worked out in full first, so that this loop does not walk seg->elements
    // while triangles are being removed and issued.
    for (bsm_element* e : seg->elements) {
        auto* t = static_cast<bsm_triangle*>(e);
        bsm_point* o = t->GetOppositePoint(seg);
        Replacement r;
        r.old = e;
        // The sense decides the corner order of both halves, which gives them the orientation of
        // the old triangle. The opposite point is last in each.
        if (t->LineSegSense(seg) == 0) { // the triangle runs a -> b -> o
            r.first[0] = a, r.first[1] = p, r.first[2] = o;
            r.second[0] = p, r.second[1] = b, r.second[2] = o;
        } else { // b -> a -> o
            r.first[0] = b, r.first[1] = p, r.first[2] = o;
            r.second[0] = p, r.second[1] = a, r.second[2] = o;
        }
        work.push_back(r);
    }
    std::vector<bsm_point*> opposite;
    for (Replacement& r : work) {
        bsm_facet* facet = r.old->facet;
        // The old triangle leaves the mesh before its halves enter. Its reference in the work list
        // keeps it valid for the replacement notices below.
        UnissueElement(r.old.get());
        bsm_triangle* t1 = IssueTriangle(r.first[0], r.first[1], r.first[2], facet);
        bsm_triangle* t2 = IssueTriangle(r.second[0], r.second[1], r.second[2], facet);
        if (t1)
            OnElementReplaced(r.old.get(), t1);
        if (t2)
            OnElementReplaced(r.old.get(), t2);
        opposite.push_back(r.first[2]);
    }
    bsm_lineseg* h1 = FindLineSeg(a, p, false);
    bsm_lineseg* h2 = FindLineSeg(p, b, false);
    for (bsm_lineseg* h : {h1, h2})
        if (h) {
            h->preserved_a = flagA;
            h->preserved_b = flagB;
            OnLineSegSplit(seg, h);
        }
    // Restore the quality around the new point.
    for (bsm_point* o : opposite) {
        // The sides facing the new point are the ones that may now be better swapped. Two
        // triangles on the segment give four candidates.
        AddSwapCandidate(a, o);
        AddSwapCandidate(b, o);
    }
    SwapCandidates();
    return p;
}

// Splits a segment into n equal parts from its From point, unless its second
// preserved flag locks it. Each point goes onto the remaining piece; the
// break stops when that piece no longer exists.
bool bsm_mesh::BreakLineSeg(bsm_lineseg* seg, int pieces)
{
    if (!seg || seg->preserved_b)
        return false;
    bsm_point* from = seg->From;
    bsm_point* to = seg->To;
    // Copied by value, and each break point is computed from here rather than from the previous
    // one, so rounding does not build up. Three pieces of a segment of length 9 get points at
    // distances 3 and 6.
    const bsm_pos start = *from;
    const bsm_vec step = (*to - *from) * (1.0 / pieces);
    bsm_point* last = from;
    for (int k = 1; k < pieces; ++k) {
        // Swaps made by the previous split can remove the remaining piece. The loop then stops
        // with fewer pieces, which still counts as success.
        bsm_lineseg* rest = FindLineSeg(last, to, false);
        if (!rest)
            break;
        bsm_point* p = SplitLineSegAt(rest, start + step * static_cast<double>(k));
        // Points inserted before the failure stay in the mesh.
        if (!p)
            return false;
        last = p;
    }
    return true;
}

bool bsm_mesh::InsertBreakPoint(bsm_lineseg* edge)
{
    if (!edge)
        return false;
    // A protected edge is divided according to the angles facing it. Any other edge is halved,
    // unless an adjoining triangle has a protected middle side that should be split in its place.
    if (edge->IsPreservedOrFacetBoundary())
        return BreakLineSeg(edge, PiecesForProtectedEdge(edge));
    return BreakLineSeg(SelectEdgeToBreakAround(edge), 2);
}

bool bsm_mesh::BreakTriangle(bsm_triangle* triangle)
{
    if (!triangle)
        return false;
    // The corners are saved because the triangle may leave the mesh with the first split, after
    // which it can only be looked up by its points.
    bsm_point* p = triangle->P[0];
    bsm_point* q = triangle->P[1];
    bsm_point* r = triangle->P[2];
    // The edge split in a round may belong to a triangle further along the walk, so the given one
    // can survive several rounds. The loop ends once no triangle has these corners; reaching the
    // cap also returns true.
    for (int i = 0; i < kBreakTriangleLimit; ++i) {
        bsm_element* found = FindTriangle(p, q, r);
        if (!found)
            break;
        bsm_lineseg *longest = nullptr, *middle = nullptr, *shortest = nullptr;
        static_cast<bsm_triangle*>(found)->SortLineSegsByLength(longest, middle, shortest);
        int count = 0;
        // The walk has no limit here. If sorting gave no longest side, null passes through and
        // InsertBreakPoint reports the failure.
        if (!InsertBreakPoint(FindTerminalLongestEdge(longest, count, -1)))
            return false;
    }
    return true;
}

bool bsm_mesh::BreakTriangleList(const std::vector<bsm_triangle*>& list, int sizeLimit, bool verbose)
{
    int used = 0, failed = 0, succeeded = 0, skipped = 0;
    for (bsm_triangle* entry : list) {
        TAV_ASSERT_TEXT(entry != nullptr, "*hn != 0");
        if (!entry)
            continue;
        if (progress_monitor && progress_monitor->CheckForAbort())
            return false;
        ++used;
        // An entry may be a copy or may have been split along with a neighbour, so the mesh's own
        // triangle is looked up by its points. One that has gone is counted as skipped and not as
        // failed.
        bsm_element* found = FindTriangle(entry->P[0], entry->P[1], entry->P[2]);
        if (!found) {
            ++skipped;
            continue;
        }
        // A failure does not stop the loop; the remaining entries are still tried, and the result
        // is false at the end.
        if (BreakTriangle(static_cast<bsm_triangle*>(found))) {
            ++succeeded;
        } else {
            ++failed;
            TavDebug(L"", 2, L"bsmmesh:BCT: Could not break a bsm triangle!\n");
        }
        int elements = static_cast<int>(element_list.size());
        // Checked after each entry, so the mesh can end slightly above the limit. Stopping here is
        // not a failure, and a limit of 0 or less means none.
        if (sizeLimit > 0 && elements > sizeLimit) {
            TavDebug(L"", 2, L"bsmmesh:BCT: Mesh size limit has been reached. nelem=%d limit=%d \n", elements,
                     sizeLimit);
            break;
        }
    }
    if (verbose)
        TavDebug(L"", 2,
                 L"Finished refining the given list of tris. nadptri=%d nadptri_used=%d nfail=%d nsucc=%d "
                 L"nskipped=%d nelem=%d limit=%d. ListUsage= %lf percent.\n",
                 static_cast<int>(list.size()), used, failed, succeeded, skipped,
                 static_cast<int>(element_list.size()), sizeLimit,
                 list.empty() ? 0.0 : used * 100.0 / static_cast<double>(list.size()));
    if (failed == 0)
        return true;
    TavDebug(L"", 2, L"bsmmesh:BCT:  nfail=%d. Returning false. \n", failed);
    return false;
}

// The largest edge length over the mean, from the statistics table. When the
// table cannot be computed (a mesh without boundary edges, for one), the
// ratio is taken from the same segments directly, so that a closed surface is
// refined too rather than passing as uniform.
double bsm_mesh::MaxMeanEdgeLengthRatio()
{
    double maximum = GetStatistic(bsm_stats::kEdgeLengths, 1);
    double mean = GetStatistic(bsm_stats::kEdgeLengths, 0);
    if (maximum >= 0.0 && mean > 0.0)
        return maximum / mean;
    double sum = 0.0, longest = 0.0;
    int n = 0;
    for (bsm_lineseg* s = FirstLineSeg(); s; s = NextLineSeg(s)) {
        // Locked segments are left out because BreakLineSeg refuses to split them.
        if (s->preserved_b)
            continue;
        double len = s->GetLength();
        sum += len;
        longest = std::fmax(longest, len);
        ++n;
    }
    // With fewer than two segments there is nothing to compare, and a ratio of 1 means uniform.
    // Otherwise lengths 1, 1 and 4 have mean 2 and give a ratio of 2.
    if (n < 2 || sum <= 0.0)
        return 1.0;
    return longest / (sum / n);
}

bool bsm_mesh::RefineForUniformity(double maxMeanRatio, int sizeLimit)
{
    RecordingGuard guard(*this);
    RecordOperation(AString::Format(L"COMMAND_refine uniformity %.16lg %d\n", maxMeanRatio, sizeLimit));
    // SplitLineSegAt handles triangles only, so a mesh with rectangles is refused.
    if (num_rectangles > 0)
        return false;
    if (progress_monitor)
        progress_monitor->SetMajorMessage(
            AString::Format(L"Refining for uniformity. Target MaxEdgeLen/MeanEdgeLen= %lf\n", maxMeanRatio));
    double first = 0.0;
    for (int pass = 0; pass < kUniformityPasses; ++pass) {
        double ratio = MaxMeanEdgeLengthRatio();
        if (pass == 0)
            first = ratio;
        if (progress_monitor) {
            progress_monitor->SetMinorMessage(AString::Format(L"  Current max mean ratio= %lf", ratio));
            double span = first - maxMeanRatio;
            // Progress is the part of the way from the first ratio to the target: from 5 towards
            // 2, a current ratio of 3 gives 66. The span test avoids dividing by zero when the
            // first ratio equals the target.
            progress_monitor->SetProgress(span != 0.0 ? static_cast<int>((1.0 - (ratio - maxMeanRatio) / span) * 100)
                                                      : 100);
            if (progress_monitor->CheckForAbort())
                return false;
        }
        if (ratio < maxMeanRatio)
            return true;
        // Each pass grows the mesh by about a tenth before the ratio is measured again: 100
        // elements give a goal of 111. A larger size limit replaces the goal, so that pass runs up
        // to the limit.
        int goal = static_cast<int>((element_list.size() + 1) * 1.1);
        if (sizeLimit > 0 && sizeLimit > goal)
            goal = sizeLimit;
        while (static_cast<int>(element_list.size()) < goal) {
            if (progress_monitor && progress_monitor->CheckForAbort())
                return false;
            // Each round looks for the longest segment afresh, because the last split changed the
            // list. If that segment cannot be split, the refinement ends with false.
            if (!InsertBreakPoint(LongestLineSeg()))
                return false;
        }
        // Reaching the requested size counts as success even though the ratio is still above the
        // target.
        if (sizeLimit > 0 && static_cast<int>(element_list.size()) > sizeLimit) {
            TavDebug(L"", 2, L"Growth limit has been reached\n");
            return true;
        }
    }
    return false;
}

bool bsm_mesh::RefineElementListForUniformity(const std::vector<bsm_triangle*>& list, int sizeLimit)
{
    int bound = DefaultSizeLimit(sizeLimit, static_cast<int>(element_list.size()));
    // Both passes read the corners of the same list, so its entries must stay valid until the end.
    // Triangles already split in the first pass are skipped in the second.
    for (int k = 0; k < 2; ++k) {
        if (static_cast<int>(element_list.size()) > bound) {
            TavDebug(L"", 2, L"RFQ: On facetlist: ntri limit exceeded\n");
            // Exceeding a limit the caller gave is success; exceeding the default bound is
            // failure.
            return sizeLimit > 0;
        }
        if (!BreakTriangleList(list, sizeLimit, false))
            return false;
    }
    return true;
}

bool bsm_mesh::RefineForQuality(double minAngleDeg, double minAltitudeRatio, int sizeLimit)
{
    TavDebug(L"", 2, L"RefineForQuality %lf %lf %d\n", minAngleDeg, minAltitudeRatio, sizeLimit);
    RecordingGuard guard(*this);
    RecordOperation(AString::Format(L"COMMAND_refine quality %.16lg %.16lg %d %d\n", minAngleDeg, minAltitudeRatio,
                                    skip_outer_facet ? 1 : 0, sizeLimit));
    bsm_facet* skip = OuterFacet(*this);
    double cos2 = QualityCos2(minAngleDeg);
    // A ratio that is zero or negative selects 10.
    double altitude = minAltitudeRatio > 0 ? minAltitudeRatio : 10.0;
    if (num_rectangles > 0)
        return false;
    PrintStatisticsIfAsked(*this);
    int bound = DefaultSizeLimit(sizeLimit, static_cast<int>(element_list.size()));
    double firstFraction = -1.0;
    for (int pass = 0; pass < kQualityPasses; ++pass) {
        // Tested between passes only. When the bound is the default one, BreakTriangleList still
        // receives the caller's value and does not stop within a pass.
        if (static_cast<int>(element_list.size()) > bound)
            return true;
        BadTriangleList bad;
        CollectBadTriangles(*this, bad, cos2, altitude, skip);
        PrintStatisticsIfAsked(*this);
        if (progress_monitor) {
            if (progress_monitor->CheckForAbort()) {
                TavDebug(L"", 2, L"    Abort flag set. break\n");
                return true;
            }
            double fraction = num_triangles > 0 ? static_cast<double>(bad.size()) / num_triangles : 0.0;
            // Negative marks the first pass. An empty list returns before the fraction is stored,
            // so the divisor in the progress below is above zero; going from 0.5 to 0.25 shows 50.
            if (firstFraction < 0) {
                if (bad.empty())
                    return true;
                progress_monitor->SetMajorMessage(
                    AString::Format(L"Refining for quality. Min Angle = %lf deg", minAngleDeg));
                firstFraction = fraction;
            }
            progress_monitor->SetMinorMessage(AString::Format(L"Refining %d tri out of %d",
                                                              static_cast<int>(bad.size()), num_triangles));
            progress_monitor->SetProgress(static_cast<int>((firstFraction - fraction) / firstFraction * 100));
        }
        if (bad.empty())
            return true;
        // An unchanged count after a pass means the next one would find the same bad triangles, so
        // the loop gives up. A partly failed pass that did change the mesh goes on, since the new
        // triangles may be breakable.
        int before = change_count;
        if (!BreakTriangleList(Pointers(bad), sizeLimit, false)) {
            TavDebug(L"", 2, L"RFQ:: End of ipass=%d; bsmmesh has %d pts and %d elems\n", pass,
                     static_cast<int>(point_list.size()), num_triangles);
            if (change_count == before) {
                TavDebug(L"", 2,
                         L"RFQ: On mesh:  Mesh has not changed. Will get into a endless loop. Quitting refinement.\n");
                return false;
            }
            TavDebug(L"", 2, L"RFQ: On mesh:  BCT failed but mesh has changed.. So continue the passes.\n");
        } else if (change_count == before) {
            TavDebug(L"", 2,
                     L"RFQ: On mesh:  Mesh has not changed. Will get into a endless loop. Quitting refinement.\n");
            return false;
        }
    }
    return false;
}

bool bsm_mesh::RefineFacetForQuality(bsm_facet* facet, double minAngleDeg, double minAltitudeRatio, int sizeLimit)
{
    if (!facet)
        return false;
    double cos2 = QualityCos2(minAngleDeg);
    double altitude = minAltitudeRatio > 0 ? minAltitudeRatio : 10.0;
    int bound = DefaultSizeLimit(sizeLimit, static_cast<int>(element_list.size()));
    for (int pass = 0; pass < kQualityPasses; ++pass) {
        if (static_cast<int>(element_list.size()) > bound) {
            TavDebug(L"", 2, L"RFQ: On facet: ntri limit exceeded\n");
            // As in RefineElementListForUniformity, only a limit given by the caller makes this a
            // success.
            return sizeLimit > 0;
        }
        BadTriangleList bad;
        // The bad triangles are collected anew in each pass, because splits and swaps alter the
        // facet's elements.
        CollectBadTrianglesInFacet(facet, *this, bad, cos2, altitude);
        PrintStatisticsIfAsked(*this);
        if (bad.empty())
            return true;
        if (progress_monitor && progress_monitor->CheckForAbort()) {
            TavDebug(L"", 2, L"RFQ: On facet:    Abort flag set. break\n");
            // A user abort returns true, and the refinement done so far is kept.
            return true;
        }
        int before = change_count;
        if (!BreakTriangleList(Pointers(bad), sizeLimit, false)) {
            // Failed breaks end the loop only if nothing changed at all; otherwise the next pass
            // works on the altered facet.
            if (change_count == before) {
                TavDebug(L"", 2,
                         L"RFQ: On facet: Facet %d.  Mesh has not changed. Will get into a endless loop. Quitting "
                         L"refinement.\n",
                         facet->id);
                return false;
            }
            TavDebug(L"", 2, L"RFQ: On facet: BCT on facet %d failed. Continue.\n", facet->id);
        }
    }
    return false;
}

bool bsm_mesh::RefineFacetListForQuality(const std::vector<bsm_facet*>& facets, double minAngleDeg,
                                         double minAltitudeRatio, int sizeLimit)
{
    bsm_facet* skip = OuterFacet(*this);
    double cos2 = QualityCos2(minAngleDeg);
    double altitude = minAltitudeRatio > 0 ? minAltitudeRatio : 10.0;
    int bound = DefaultSizeLimit(sizeLimit, static_cast<int>(element_list.size()));
    for (int pass = 0; pass < kQualityPasses; ++pass) {
        if (static_cast<int>(element_list.size()) > bound) {
            TavDebug(L"", 2, L"RFQ: On facetlist: ntri limit exceeded\n");
            return sizeLimit > 0;
        }
        BadTriangleList bad;
        // Null entries and the outer facet are filtered here. The triangles of all remaining
        // facets go into one list and are refined together.
        for (bsm_facet* f : facets)
            if (f && f != skip)
                CollectBadTrianglesInFacet(f, *this, bad, cos2, altitude);
        if (bad.empty())
            return true;
        if (progress_monitor && progress_monitor->CheckForAbort()) {
            TavDebug(L"", 2, L"RFQ: On facetlist:      Abort flag set. Returning true\n");
            return true;
        }
        int before = change_count;
        // Any failed break ends the refinement with true, whether or not the mesh changed, whereas
        // RefineFacetForQuality carries on after a change.
        if (!BreakTriangleList(Pointers(bad), sizeLimit, false)) {
            if (change_count == before)
                TavDebug(L"", 2,
                         L"RFQ: On facetlist:  Mesh has not changed. Will get into a endless loop. Quitting "
                         L"refinement.\n");
            return true;
        }
    }
    return true;
}
