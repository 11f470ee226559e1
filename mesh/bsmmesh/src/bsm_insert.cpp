// bsm_mesh: inserting one point into a triangle or on a segment, keeping
// master/slave segment pairs and the true-midpoint map in step.
#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>
#include <vector>

#include "bsm_mesher_state.h"
#include "bsmmesh/PECPt_watcher.h"
#include "bsmmesh/bsm_command_recorder.h"
#include "bsmmesh/bsm_mesh.h"
#include "bsmmesh/bsm_predicates.h"
#include "bsmmesh/bsm_tolerance.h"
#include "halvane/Diagnostics.h"
#include "threadlib/cmu_error_reporter.h"

namespace {

// V lies strictly inside the segment a-b (within MinD, parameter inside).
bool StrictlyInside(const bsm_pos& a, const bsm_pos& b, const bsm_pos& v)
{
    // A segment without length has no inside, so coinciding ends answer false before
    // PointInsideSegment is asked. The point under test is the third argument, which matters below
    // where corners and the new point trade places.
    if ((b - a).LengthSquared() <= 0.0)
        return false;
    return PointInsideSegment(a, b, v);
}

// Passing a null list is how a caller says it does not want the refused elements; a null element
// is ignored too.
void Refuse(std::vector<bsm_element*>* refused, bsm_element* e)
{
    if (refused && e)
        refused->push_back(e);
}

// Tests whether a corner would end up between the new point and another corner, which would make a
// replacement triangle flat or folded. All six ordered corner pairs are tried, so the order in
// which the corners are passed does not matter.
bool IsBadInsertionLocation(const bsm_pos& p, const bsm_pos& v0, const bsm_pos& v1, const bsm_pos& v2)
{
    return StrictlyInside(v0, p, v1) || StrictlyInside(v0, p, v2) || StrictlyInside(v1, p, v2) ||
           StrictlyInside(v1, p, v0) || StrictlyInside(v2, p, v0) || StrictlyInside(v2, p, v1);
}

// Compares squared lengths, so the factor 2 means about 1.41 times the tolerance. With ManufTolSqr
// = 0.01, a segment shorter than about 0.141 is refused, as is a point closer than 0.1 to either
// end.
bool IsSegmentTooShortForPoint(const bsm_lineseg* s, const bsm_pos& p)
{
    return s->LengthSquared() < 2.0 * bsm::ManufTolSqr || (*s->From - p).LengthSquared() < bsm::ManufTolSqr ||
           (*s->To - p).LengthSquared() < bsm::ManufTolSqr;
}

} // namespace

// Works on bare positions and changes no mesh. It is stricter than InsertPoint: a point on an edge
// or near a corner gets false here, while InsertPoint would split the edge or return the corner.
bool IsPlainTriangleInsertion(const bsm_pos& p, const bsm_pos& a, const bsm_pos& b, const bsm_pos& c)
{
    // The larger of the two limits is used, so one test rules out both a point that would be taken
    // for the corner and one that is merely too close to it.
    const double nodeLimit = std::fmax(bsm::MinDSqr, bsm::ManufTolSqr);
    const bsm_pos* nodes[3] = {&a, &b, &c};
    for (int i = 0; i < 3; ++i) {
        if ((*nodes[i] - p).LengthSquared() < nodeLimit)
            return false;
        if ((*nodes[(i + 1) % 3] - *nodes[i]).LengthSquared() < 2.0 * bsm::ManufTolSqr)
            return false;
    }
    // Only result 1 is accepted; InsertPoint below treats 3 to 5 as edges and 6 to 8 as corners.
    return PointInTriangle(&a, &b, &c, &p, false) == 1 && !IsBadInsertionLocation(p, a, b, c);
}

// The edge to be split is a-b, with c and d as the far corners of the triangles on its two sides.
// The point must lie on a-b and on none of the four outer edges, since a point on two edges at
// once needs the handling in InsertMultipleEdgePoint.
bool IsPlainEdgeInsertion(const bsm_pos& p, const bsm_pos& a, const bsm_pos& b, const bsm_pos& c, const bsm_pos& d)
{
    const double nodeLimit = std::fmax(bsm::MinDSqr, bsm::ManufTolSqr);
    for (const bsm_pos* n : {&a, &b, &c, &d})
        if ((*n - p).LengthSquared() < nodeLimit)
            return false;
    const bsm_pos* ends[5][2] = {{&a, &b}, {&b, &c}, {&c, &a}, {&a, &d}, {&d, &b}};
    for (const auto& end : ends)
        if ((*end[1] - *end[0]).LengthSquared() < 2.0 * bsm::ManufTolSqr)
            return false;
    // Starts at 1 because entry 0 is a-b itself, the one edge the point has to lie on.
    for (int k = 1; k < 5; ++k)
        if (PointInsideSegment(*ends[k][0], *ends[k][1], p))
            return false;
    return PointInsideSegment(a, b, p) && !IsBadInsertionLocation(p, a, b, c) && !IsBadInsertionLocation(p, b, a, d);
}

// True means too small. Edges are tested before corners and the first hit is traced and ends the
// search; the values are squared lengths in the trace as well.
bool bsm_mesh::CheckTriangleTooSmall(bsm_triangle* t, const bsm_pos& p) const
{
    static const wchar_t* const edgeTexts[3] = {L"  LineSeg0 %le < 2* rfl= %le\n", L"  LineSeg1 %le < 2* rfl= %le\n",
                                                L"  LineSeg2 %le < 2* rfl= %le\n"};
    static const wchar_t* const vertexTexts[3] = {L"  p [%.12le %.12le %.12le] V0dsqr= %le < Rflsqr %le\n",
                                                  L"  p [%.12le %.12le %.12le] V1dsqr= %le < Rflsqr %le\n",
                                                  L"  p [%.12le %.12le %.12le] V2dsqr= %le < Rflsqr %le\n"};
    for (int i = 0; i < 3; ++i) {
        double l = (*t->P[(i + 1) % 3] - *t->P[i]).LengthSquared();
        if (l < 2.0 * bsm::ManufTolSqr) {
            TavDebug(L"", 2, edgeTexts[i], l, 2.0 * bsm::ManufTolSqr);
            return true;
        }
    }
    for (int i = 0; i < 3; ++i) {
        double d = (*t->P[i] - p).LengthSquared();
        if (d < bsm::ManufTolSqr) {
            TavDebug(L"", 2, vertexTexts[i], p.x(), p.y(), p.z(), d, bsm::ManufTolSqr);
            return true;
        }
    }
    return false;
}

// A nonzero preserved_b forbids the split outright. preserved_a does not: InsertEdgePoint hands it
// on to both halves. A null segment gives false.
bool bsm_mesh::CanSplitLineSeg(const bsm_pos& position, const bsm_lineseg* seg) const
{
    return seg && !IsSegmentTooShortForPoint(seg, position) && seg->preserved_b == 0;
}

// The result may be an existing corner rather than a new point, so a caller must not assume that
// the mesh grew. Corners are tested first by distance, then PointInTriangle decides between the
// interior and edge paths. Null means that no point can be offered.
bsm_point* bsm_mesh::InsertPoint(const bsm_pos& p, bsm_element* element, bool swap, std::vector<bsm_element*>* refused)
{
    bsm_command_recorder recorder(this);
    recorder.Record("COMMAND_refine InsertPoint %.16lg %.16lg %.16lg\n", p.x(), p.y(), p.z());
    if (!element || !element->IsTriangle()) {
        TavDebug(L"", 2, L"  Cant insert points to rectangles yet\n");
        return nullptr;
    }
    auto* t = static_cast<bsm_triangle*>(element);
    for (int i = 0; i < 3; ++i) {
        double d = (*t->P[i] - p).LengthSquared();
        // This test has to come before the wider one: a point that practically coincides with the
        // corner is answered with that corner, while one a little further off, but still under the
        // manufacturing tolerance, is an error.
        if (d < bsm::MinDSqr)
            return t->P[i];
        if (d < bsm::ManufTolSqr) {
            AString text = AString::Format(L"pt too close to vertex %d\n", i);
            AddError(1270, text);
            TavDebug(L"", 3, L"%ls", text.c_str());
            return nullptr;
        }
    }
    int code = PointInTriangle(t->P[0], t->P[1], t->P[2], &p, false);
    switch (code) {
    case 1:
        return InsertPointInTriangle(p, t, swap, refused, false);
    case 3:
    case 4:
    case 5:
        // Codes 3, 4 and 5 map to edges 0, 1 and 2, so code 4 splits edge 1.
        return InsertPointOnLineSeg(p, t->GetLineSeg(static_cast<unsigned>(code - 3)), swap, refused);
    case 6:
    case 7:
    case 8:
        TavDebug(L"", 2, L"Inspt says pt is on vertex.Returning vertex %d\n", code - 6);
        return t->P[code - 6];
    default:
        break;
    }
    // The result of this second call goes only into the trace; the point is rejected whatever it
    // says.
    code = PointInTriangle(t->P[0], t->P[1], t->P[2], &p, true);
    TavDebug(L"", 2, L"tri does not contain pt? res= %d. Point rejected", code);
    TavDebug(L"", 2, L"\t point  %d (%lf %lf %lf)\n", -1, p.x(), p.y(), p.z());
    for (int i = 0; i < 3; ++i)
        TavDebug(L"", 2, L"\t vert   %d (%lf %lf %lf)\n", t->P[i]->id, t->P[i]->x(), t->P[i]->y(), t->P[i]->z());
    AddError(1270, AString::Format(L" Given triangle does not contain the pt to be inserted.\n        Point= (%le %le "
                                   L"%le); Triangle (%d %d %d)",
                                   p.x(), p.y(), p.z(), t->P[0]->id, t->P[1]->id, t->P[2]->id));
    return nullptr;
}

bsm_point* bsm_mesh::InsertPointInTriangle(const bsm_pos& p, bsm_element* element, bool swap,
                                           std::vector<bsm_element*>* refused, bool ignoreTooSmall)
{
    return SplitTriangleAt(p, nullptr, element, swap, refused, ignoreTooSmall);
}

bsm_point* bsm_mesh::InsertPointInTriangle(bsm_point* point, bsm_element* element, bool swap,
                                           std::vector<bsm_element*>* refused, bool ignoreTooSmall)
{
    // The point's own position is used as the split location, and the point itself becomes the
    // shared corner instead of a newly issued one.
    return point ? SplitTriangleAt(*point, point, element, swap, refused, ignoreTooSmall) : nullptr;
}

// Replaces one triangle by three that meet at the point. The checks that can refuse the location
// or a preexisting triangle run first; after that the point and the new triangles are issued, and
// the old triangle goes last. With a null given point a new one is issued at p.
bsm_point* bsm_mesh::SplitTriangleAt(const bsm_pos& p, bsm_point* given, bsm_element* element, bool swap,
                                     std::vector<bsm_element*>* refused, bool ignoreTooSmall)
{
    if (!element || !element->IsTriangle()) {
        TavDebug(L"", 2, L"  cant handle rectangles yet\n");
        return nullptr;
    }
    auto* e = static_cast<bsm_triangle*>(element);
    // Keeps a reference for the whole call, because the triangle is unissued further down.
    bsm::refptr<bsm_element> hold(e);
    if (CheckTriangleTooSmall(e, p)) {
        // With ignoreTooSmall set, the size check only leaves a trace and the split goes on;
        // InsertPoint passes false.
        if (!ignoreTooSmall) {
            TavDebug(L"", 2, L"  TriTooSmallError NOT ignored..\n");
            return nullptr;
        }
        TavDebug(L"", 2, L"  TriTooSmallError ignored for [%d %d %d] Reflimsqr= %le\n", e->P[0]->id, e->P[1]->id,
                 e->P[2]->id, bsm::ManufTolSqr);
    }
    // Copied out now because the corners are still needed for the swap candidates after the
    // triangle has been unissued.
    bsm_point *v0 = e->P[0], *v1 = e->P[1], *v2 = e->P[2];
    // A given point that is already a corner would produce triangles using the same point twice.
    if (given == v0 || given == v1 || given == v2 || IsBadInsertionLocation(p, *v0, *v1, *v2)) {
        TavDebug(L"", 2, L"  Bad ins location in the element\n");
        Refuse(refused, e);
        return nullptr;
    }
    bsm_facet* facet = e->facet;
    // The new triangles take over the old one's facet, so a triangle without a facet cannot be
    // split.
    if (!facet)
        return nullptr;
    // A point that is in the mesh already may hold triangles of the split:
    // one on this facet is kept, not issued twice; one on another facet
    // refuses the split before anything changes.
    bsm_point* const sides[3][2] = {{v0, v1}, {v1, v2}, {v2, v0}};
    bsm_triangle* held[3] = {nullptr, nullptr, nullptr};
    // The search is skipped when no point was given, since a point not yet issued cannot belong to
    // a triangle.
    for (int i = 0; given && i < 3; ++i) {
        bsm_element* found = FindTriangle(sides[i][0], sides[i][1], given);
        if (!found)
            continue;
        if (found->facet != facet || !found->IsTriangle()) {
            TavDebug(L"", 2, L"  A triangle of the split preexists on another facet\n");
            return nullptr;
        }
        held[i] = static_cast<bsm_triangle*>(found);
    }
    bsm_point* n = given ? given : IssuePoint(p.x(), p.y(), p.z(), true, false);
    if (!n) {
        AddError(1270, L"error in issuing pt. inserttripoint");
        return nullptr;
    }
    bsm_triangle* made[3] = {nullptr, nullptr, nullptr};
    for (int i = 0; i < 3; ++i) {
        // Each side is joined to the point in the old order, which keeps the winding. For corners
        // (0,0), (3,0), (0,3) and the point (1,1), the doubled signed areas are 3, 3 and 3, adding
        // up to the old triangle's 9.
        made[i] = held[i] ? held[i] : IssueTriangle(sides[i][0], sides[i][1], n, facet);
        // A triangle that was there before the split is not reported as a replacement of the old
        // one.
        if (made[i] && !held[i])
            OnElementReplaced(e, made[i]);
    }
    bsm_triangle *t0 = made[0], *t1 = made[1], *t2 = made[2];
    bool unissued = UnissueElement(e);
    if (unissued && t0 && t1 && t2) {
        // The three sides of the old triangle are queued, not the three new edges that meet at the
        // point. Swapping starts only once the old triangle is gone.
        if (swap) {
            AddSwapCandidate(v0, v1);
            AddSwapCandidate(v1, v2);
            AddSwapCandidate(v2, v0);
            SwapCandidates();
        }
        return n;
    }
    TavDebug(L"", 2, L"Error in issue / unissue of tri point \n");
    AddError(1270, L"Error in issue / unissue of tri point");
    return nullptr;
}

// Looks up by a probe built on the stack that carries just the first segment; its second is null.
// The casts only satisfy the segment's constructor. A null end, or an empty set, gives null.
master_slave_pair* bsm_mesh::FindMasterSlavePair(const bsm_point* a, const bsm_point* b) const
{
    if (master_slave_pairs.Count() == 0 || !a || !b)
        return nullptr;
    bsm_lineseg probeSeg(const_cast<bsm_point*>(a), const_cast<bsm_point*>(b));
    master_slave_pair probe(&probeSeg, nullptr, 2);
    return master_slave_pairs.Find(&probe);
}

// The unique pointer owns the pair until the set has accepted it. A refused pair is therefore
// freed here, while an accepted one belongs to the set and must be deleted by whoever removes it.
bool bsm_mesh::AddMasterSlavePair(const bsm_lineseg& first, const bsm_lineseg& second, int kind)
{
    auto pair = std::make_unique<master_slave_pair>(&first, &second, kind);
    if (!master_slave_pairs.Insert(pair.get()))
        return false;
    pair.release();
    return true;
}

namespace {
// The fraction of a along m (x when m spans more than MinD in x, else y), put on r.
bsm_pos ProportionalImage(const bsm_pos& a, const bsm_lineseg* m, const bsm_lineseg* r)
{
    // For a master from (0,0) to (10,0), a slave from (0,5) to (20,5) and a point at (3,0), t is
    // 0.3 and the image is (6,5). Using y when the x span is tiny avoids dividing by almost
    // nothing. t is not clamped, and the image's z is set to 0.
    const bsm_pos& p1 = *m->From;
    const bsm_pos& p2 = *m->To;
    double t = std::fabs(p2.x() - p1.x()) > bsm::MinD ? (a.x() - p1.x()) / (p2.x() - p1.x())
                                                       : (a.y() - p1.y()) / (p2.y() - p1.y());
    const bsm_pos& q1 = *r->From;
    const bsm_pos& q2 = *r->To;
    return bsm_pos(q1.x() + t * (q2.x() - q1.x()), q1.y() + t * (q2.y() - q1.y()), 0.0);
}

bool IsProportionalMatch(const bsm_pos& a, const bsm_lineseg* m, const bsm_pos& image, const bsm_lineseg* r)
{
    // Compares squared distances from the two starts, so it suits segments of about equal length.
    // On a master of length 10, a point at distance 3 and its image at 3.01 differ by 0.0601,
    // which is 0.0006 of 100 and passes. On a slave twice as long the image lies at 6, the
    // difference is 27, and it fails.
    double u = std::fabs((image - *r->From).LengthSquared() - (a - *m->From).LengthSquared());
    return u < 1e4 * bsm::MinDSqr || u / m->LengthSquared() < 0.001;
}
} // namespace

// The image is written in every case, also when the answer is false. A mesh without a nearest
// point gives false even if the proportional check is requested.
bool bsm_mesh::HasMatchingPoint(const bsm_pos& a, const bsm_lineseg* m, bsm_pos& image, const bsm_lineseg* r,
                                bool proportionalCheck)
{
    image = ProportionalImage(a, m, r);
    bsm_point probe(image);
    bsm_point* n = FindNearestPoint(&probe);
    if (!n)
        return false;
    if ((*n - image).LengthSquared() <= 2.0 * bsm::MinDSqr)
        return true;
    return proportionalCheck && IsProportionalMatch(a, m, image, r);
}

// A segment without a master/slave pair is simply split. A paired one is split together with its
// partner at the proportional location, and the pair records are rebuilt for the halves. The
// returned point is the one on seg, not the one on the partner.
bsm_point* bsm_mesh::InsertPointOnLineSeg(const bsm_pos& p, bsm_lineseg* seg, bool swap,
                                          std::vector<bsm_element*>* refused)
{
    if (!seg)
        return nullptr;
    master_slave_pair* pair = FindMasterSlavePair(seg->From, seg->To);
    if (!pair) {
        if (!CanSplitLineSeg(p, seg))
            return nullptr;
        return InsertEdgePoint(p, seg, swap, refused);
    }
    // The ends come from the pair rather than from seg, so that p1 corresponds to q1 and p2 to q2
    // whichever way seg runs. They are also needed after the pair has been deleted.
    bsm_point* p1 = pair->GetFirst()->From;
    bsm_point* p2 = pair->GetFirst()->To;
    bsm_lineseg* r = pair->GetSecond();
    if (!r)
        return nullptr;
    bsm_point* q1 = r->From;
    bsm_point* q2 = r->To;
    bsm_lineseg* partner = FindLineSeg(q1, q2, false);
    // Each pairing is kept as two records, one looked up from either side. Without the second one
    // the partner could not be kept in step, so the insertion is turned down.
    master_slave_pair* reverse = FindMasterSlavePair(q1, q2);
    if (!reverse) {
        TavDebug(L"", 2, L"Cannot insert slave point\n");
        return nullptr;
    }
    bsm_pos image = ProportionalImage(p, pair->GetFirst(), r);
    // Both segments are checked before either is split, so a refusal here leaves both sides
    // untouched.
    if (!CanSplitLineSeg(p, seg) || !partner || !CanSplitLineSeg(image, partner))
        return nullptr;
    bsm_point* a = InsertEdgePoint(p, seg, swap, refused);
    bsm_point* b = InsertEdgePoint(image, partner, swap, refused);
    if (!a || !b) {
        // The pairs stay as they were: a pair needs both of its points.
        TavDebug(L"", 2, L"Danger\n");
        return a;
    }
    // Both records leave the set before they are deleted, so the set never holds a freed pointer.
    // Comparing addresses makes sure that exactly these two objects are taken out.
    master_slave_pairs.RemoveFirstIf(pair, [pair](const master_slave_pair* x) { return x == pair; });
    master_slave_pairs.RemoveFirstIf(reverse, [reverse](const master_slave_pair* x) { return x == reverse; });
    delete pair;
    delete reverse;
    // One pairing p1-p2 with q1-q2 becomes two, p1-a with q1-b and a-p2 with b-q2. Each is entered
    // in both directions, which makes four records.
    bsm_lineseg p1a(p1, a), q1b(q1, b), ap2(a, p2), bq2(b, q2);
    AddMasterSlavePair(p1a, q1b, 2);
    AddMasterSlavePair(q1b, p1a, 2);
    AddMasterSlavePair(ap2, bq2, 2);
    AddMasterSlavePair(bq2, ap2, 2);
    return a;
}

// Splits every triangle on the segment in two. The first loop only inspects and collects the far
// corners, so a refusal there leaves the mesh unchanged. Then the point and the two half segments
// are issued, the triangles are replaced one by one, swaps run, and finally the point may be moved
// to its true location.
bsm_point* bsm_mesh::InsertEdgePoint(const bsm_pos& p, bsm_lineseg* seg, bool swap,
                                     std::vector<bsm_element*>* refused)
{
    // The segment is still asked for its sense in each triangle after earlier triangles on it have
    // been unissued, so it must stay alive until the end.
    bsm::refptr<bsm_lineseg> hold(seg);
    bsm_element* first = seg->FirstElement();
    if (!first || !first->IsTriangle()) {
        AddError(1270, L"Insert point is on an isolated edge.");
        return nullptr;
    }
    bsm_point* from = seg->From;
    bsm_point* to = seg->To;
    std::vector<bsm_point*> opposite;
    bool multiple = false;
    const std::vector<bsm_element*> elements(seg->elements.begin(), seg->elements.end());
    for (bsm_element* e : elements) {
        if (!e || !e->IsTriangle()) {
            AddError(1270, L"Null tri found in list of tri on edge.");
            return nullptr;
        }
        if (e->id < 1) {
            TavDebug(L"", 2, L"Unissued tri found in set list. Arm Tri? Skip insertion\n");
            AddError(1270, L"Unissued tri found in set list.Arm Tri? Skip insertion");
            return nullptr;
        }
        bsm_point* y = static_cast<bsm_triangle*>(e)->GetOppositePoint(seg);
        if (!y) {
            TavDebug(L"", 2, L"Third point null?!? Quits\n");
            AddError(1270, L"Third point null?!? Quits");
            return nullptr;
        }
        if (y->id < 0) {
            TavDebug(L"", 2, L"Unissued point part of triangle. Arm tri? Ignored\n");
            continue;
        }
        // The point also lies on another side of this triangle, so splitting just this segment
        // would leave a flat piece. The far corners collected so far are dropped, because the
        // multiple-edge path gathers its own triangles.
        if (StrictlyInside(*from, *y, p) || StrictlyInside(*to, *y, p)) {
            multiple = true;
            break;
        }
        // Here an end of the segment lies between the new point and the far corner, so one half
        // would be folded. The triangle is reported and nothing has been changed yet.
        if (StrictlyInside(p, *y, *from) || StrictlyInside(p, *y, *to)) {
            Refuse(refused, e);
            return nullptr;
        }
        opposite.push_back(y);
    }
    bool inMap = false;
    bsm_pos trueMid;
    // The midpoint is read while the segment is still intact; it is used further down only if
    // inMap was set.
    if (keep_true_midpts) {
        trueMid = GetTrueMidPoint(seg, inMap);
        if (inMap && !seg->IsPreservedOrFacetBoundary())
            TavDebug(L"", 0, L"WARNING: an edge in true midpt map might get swapped out\n");
    }
    if (multiple) {
        TavDebug(L"", 2, L"inspt on multiple edges.\n");
        if (inMap) {
            TavDebug(L"", 0, L"Multiple edge point insertion cannot keep the true midpt map synched. So rejecting this "
                             L"insertion\n");
            return nullptr;
        }
        return InsertMultipleEdgePoint(p, seg, swap, refused);
    }
    bsm_point* n = IssuePoint(p.x(), p.y(), p.z(), true, false);
    if (!n) {
        TavDebug(L"", 2, L"error in issuing pt. inserttripoint.\n");
        AddError(1270, L"Error in issuing a point. InsertTriPoint");
        return nullptr;
    }
    // Issuing may yield null, in which case an existing segment between the same points is used.
    // Both halves must exist before marks and split notices can be passed on.
    bsm_lineseg* half1 = IssueLineSeg(from, n);
    if (!half1)
        half1 = FindLineSeg(from, n, false);
    bsm_lineseg* half2 = IssueLineSeg(n, to);
    if (!half2)
        half2 = FindLineSeg(n, to, false);
    if (!half1 || !half2) {
        TavDebug(L"", 2, L"What newly created edges dont exits?");
        AddError(1240, L"Newly created edge does not exist");
        return nullptr;
    }
    // The mark is handed on before any triangle is replaced and before swapping begins.
    if (seg->preserved_a) {
        half1->preserved_a = seg->preserved_a;
        half2->preserved_a = seg->preserved_a;
    }
    OnLineSegSplit(seg, half1);
    OnLineSegSplit(seg, half2);
    for (bsm_point* y : opposite) {
        if (!y) {
            TavDebug(L"", 2, L"What null third point crops up now!!!\n");
            continue;
        }
        if (y->id < 0) {
            TavDebug(L"", 2, L"Arm point? Ignored\n");
            continue;
        }
        // The triangle is found again by its three corners, and one that cannot be found is
        // skipped.
        bsm_element* found = FindTriangle(from, to, y);
        if (!found) {
            TavDebug(L"", 2, L"Null tri? ins edge pt routine\n");
            continue;
        }
        auto* t = static_cast<bsm_triangle*>(found);
        bsm::refptr<bsm_element> holdT(t);
        int o = t->LineSegSense(seg);
        if (o == 2)
            TavDebug(L"", 2, L"invalid order?\n");
        // Both halves keep the triangle's orientation: (from, n, y) and
        // (n, to, y) when the segment runs with it, reversed otherwise.
        bsm_point* aNodes[3] = {from, n, y};
        bsm_point* bNodes[3] = {n, to, y};
        // For a triangle (to, from, y) the halves become (n, from, y) and (to, n, y).
        if (o != 0) {
            std::swap(aNodes[0], aNodes[1]);
            std::swap(bNodes[0], bNodes[1]);
        }
        bsm_triangle* a = IssueTriangle(aNodes[0], aNodes[1], aNodes[2], t->facet);
        // The second half is not attempted when the first one failed, which lets the error branch
        // tell from a alone which corners to print.
        bsm_triangle* b = a ? IssueTriangle(bNodes[0], bNodes[1], bNodes[2], t->facet) : nullptr;
        if (!a || !b) {
            bsm_point** bad = a ? bNodes : aNodes;
            TavDebug(L"", 2, L"error issue of a half of a split triangle [%d %d %d]\n", bad[0]->id, bad[1]->id,
                     bad[2]->id);
            AddError(1270, L"error issue of a half of a split triangle");
            return nullptr;
        }
        OnElementReplaced(t, a);
        OnElementReplaced(t, b);
        if (!UnissueElement(t)) {
            TavDebug(L"", 2, L"Error in unissue\n");
            AddError(1270, L"Error in unissue");
            return nullptr;
        }
        if (swap) {
            AddSwapCandidate(from, y);
            AddSwapCandidate(to, y);
            // Besides the two outer sides, only the longer half is queued. With 4 from n to from
            // and 1 from n to to, the edge n-from is chosen; a tie takes n-to.
            if ((*from - *n).LengthSquared() > (*to - *n).LengthSquared())
                AddSwapCandidate(n, from);
            else
                AddSwapCandidate(n, to);
        }
    }
    // Swapping waits until all triangles on the segment are split, so no swap sees a half-finished
    // edge.
    if (swap)
        SwapCandidates();
    if (keep_true_midpts && inMap) {
        bsm_pos onCurve, firstMid, secondMid;
        UpdateTrueMidPoints(*from, *to, *n, trueMid, onCurve, firstMid, secondMid);
        // The halves are looked up again instead of reusing half1 and half2, since the swaps above
        // may have removed one. A half that is gone gets no midpoint.
        if (bsm_lineseg* s1 = FindLineSeg(from, n, false))
            SetTrueMidPoint(s1, firstMid);
        if (bsm_lineseg* s2 = FindLineSeg(n, to, false))
            SetTrueMidPoint(s2, secondMid);
        if ((onCurve - *n).LengthSquared() < bsm::MinDSqr)
            TavDebug(L"", 1, L"What? the newpt lies on the true surf loc already??\n");
        // A point that cannot be moved to the curve does not undo the split. It stays where it was
        // inserted and is noted as incompletely pulled, and for a failed move this happens before
        // the error is raised.
        if (CheckPointMove(n, onCurve)) {
            if (!MovePoint(n, onCurve.x(), onCurve.y(), onCurve.z(), true)) {
                AddIncompletelyPulledPoint(n);
                TavDebug(L"", 1,
                         L"Some error in moving the new pt to its true surf location even though the pt was movable\n");
                SetErrorModuleId(kCmuMesherModuleId);
                RaiseMeshError1002(
                    "Some error in moving the new pt to its true surf location even though the pt was movable",
                    "bsm_insert", __LINE__);
            }
            // Even a successful move leaves the point marked if either end of the old segment was
            // marked.
            if (IsIncompletelyPulledPoint(from) || IsIncompletelyPulledPoint(to))
                AddIncompletelyPulledPoint(n);
        } else {
            AddIncompletelyPulledPoint(n);
        }
    }
    return n;
}

namespace {

// One replacement triangle, with its corners in winding order. Any of the three corners may be
// null for the new point, because these records are made before that point is issued.
struct Temporary {
    bsm_point* a;
    bsm_point* b;
    bsm_point* c; // null stands for the new point
    bsm_facet* facet;
};

} // namespace

// Handles a point that lies on several edges at once. It gathers the triangles around the broken
// edges, plans their replacements, and only then issues the point and the new triangles. The cut
// triangles are removed last, so until then a failure can be answered by dropping the new ones.
bsm_point* bsm_mesh::InsertMultipleEdgePoint(const bsm_pos& p, bsm_lineseg* seg, bool swap,
                                             std::vector<bsm_element*>* refused)
{
    ++bsm::Mesher().multipleEdgeCalls;
    const bool trace = bsm::Mesher().multipleEdgeCalls == -1;
    if (trace)
        TavDebug(L"", 2, L"  Mulitple point insertion on edge [%d %d] CC=%d\n", PointId(seg->From), PointId(seg->To),
                 bsm::Mesher().multipleEdgeCalls);
    // Collect the triangles around the cut and the edges it breaks.
    std::vector<bsm_point*> work{seg->From, seg->To};
    std::vector<bsm_lineseg*> examined, broken;
    // The fan walk around a point (GetConnectedElemList) uses and clears the
    // elements' visit flags itself, so the triangles already taken are told
    // apart by a membership test instead: a flag left set would cut the next
    // fan short, and a cleared one would take a triangle twice.
    std::vector<bsm::refptr<bsm_element>> cut;
    std::vector<bsm_element*> taken;
    // Runs by index because the list grows inside the loop, which would invalidate iterators. A
    // broken edge adds its ends, their fans are searched in turn, and the walk stops when no new
    // end turns up.
    for (size_t w = 0; w < work.size(); ++w) {
        std::vector<bsm_element*> around;
        GetConnectedElemList(around, work[w]);
        for (bsm_element* e : around) {
            if (std::find(taken.begin(), taken.end(), e) != taken.end())
                continue;
            taken.push_back(e);
            // These references keep the elements alive, so the plain pointers in the other lists
            // stay usable until the function returns.
            cut.emplace_back(e);
            for (int i = 0; i < e->NumLineSegs(); ++i) {
                bsm_lineseg* s = e->GetLineSeg(static_cast<unsigned>(i));
                if (!s || std::find(examined.begin(), examined.end(), s) != examined.end())
                    continue;
                examined.push_back(s);
                // The segment passed in gets no special treatment; it counts as broken only
                // through this same test.
                if (StrictlyInside(*s->From, *s->To, p)) {
                    broken.push_back(s);
                    for (bsm_point* q : {s->From, s->To})
                        if (std::find(work.begin(), work.end(), q) == work.end())
                            work.push_back(q);
                }
            }
        }
    }
    // Classify: replacement triangles for the cut ones.
    std::vector<Temporary> temporaries;
    std::vector<bsm_element*> removed;
    for (auto& ref : cut) {
        bsm_element* e = ref.get();
        if (!e->IsTriangle())
            continue;
        auto* t = static_cast<bsm_triangle*>(e);
        int nBroken = 0, brokenIndex = -1, unbrokenIndex = -1;
        for (int i = 0; i < 3; ++i) {
            // The code below relies on E[i] joining P[i] and P[i + 1]. brokenIndex is meaningful
            // only with one broken side and unbrokenIndex only with two: if sides 0 and 2 are
            // broken, unbrokenIndex is 1 and the kept side is P[1]-P[2].
            if (std::find(broken.begin(), broken.end(), t->E[i]) != broken.end()) {
                ++nBroken;
                brokenIndex = i;
            } else {
                unbrokenIndex = i;
            }
        }
        if (nBroken == 0)
            continue;
        // A triangle with all three sides broken is listed for removal, but neither branch below
        // plans a replacement for it.
        removed.push_back(t);
        if (nBroken == 1) {
            // The broken side is r-s and y faces it. With brokenIndex 2 that gives r = P[2], s =
            // P[0] and y = P[1], and the two planned triangles keep the winding.
            bsm_point* r = t->P[brokenIndex];
            bsm_point* s = t->P[(brokenIndex + 1) % 3];
            bsm_point* y = t->P[(brokenIndex + 2) % 3];
            if (StrictlyInside(p, *y, *r) || StrictlyInside(p, *y, *s)) {
                if (trace)
                    TavDebug(L"", 2, L"  CTT in IMEP finds tough elem [%d %d %d]\n", PointId(t->P[0]), PointId(t->P[1]),
                             PointId(t->P[2]));
                Refuse(refused, t);
                return nullptr;
            }
            temporaries.push_back({r, nullptr, y, t->facet});
            temporaries.push_back({nullptr, s, y, t->facet});
        } else if (nBroken == 2) {
            // The point lies on both broken sides, so the triangle is replaced by a single one
            // that joins its unbroken side r-s to the new point.
            bsm_point* r = t->P[unbrokenIndex];
            bsm_point* s = t->P[(unbrokenIndex + 1) % 3];
            if (StrictlyInside(*r, p, *s)) {
                TavDebug(L"", 2, L"  Tough condition. [p1,new] contains p2??\n");
                Refuse(refused, t);
                return nullptr;
            }
            if (StrictlyInside(*s, p, *r)) {
                TavDebug(L"", 2, L"  tough condition [p2,new] contains p1??\n");
                Refuse(refused, t);
                return nullptr;
            }
            temporaries.push_back({r, s, nullptr, t->facet});
        }
    }
    // Up to here the mesh has only been read, so the refusals above need no clean-up.
    bsm_point* n = IssuePoint(p.x(), p.y(), p.z(), true, false);
    if (!n) {
        TavDebug(L"", 2, L"  error issuing newpt on multiple edges\n");
        return nullptr;
    }
    std::vector<bsm_triangle*> created;
    for (const Temporary& tmp : temporaries) {
        bsm_point* a = tmp.a ? tmp.a : n;
        bsm_point* b = tmp.b ? tmp.b : n;
        bsm_point* c = tmp.c ? tmp.c : n;
        bsm_triangle* t = IssueTriangle(a, b, c, tmp.facet);
        if (!t) {
            TavDebug(L"", 2, L"What is the problem?");
            // The cut triangles are still issued, so dropping the new ones brings back the old
            // cover. The point is unissued only if no element is linked to it any more.
            for (bsm_triangle* x : created)
                UnissueElement(x);
            if (!n->elem_link)
                UnissuePoint(n);
            TavDebug(L"", 2, L" Error in new tri creation after issuing pt!!\n");
            return nullptr;
        }
        created.push_back(t);
    }
    for (bsm_lineseg* e : broken) {
        // Each broken edge needs both of its parts among the edges of the new triangles, as its
        // mark and split notice are passed on to them.
        bsm_lineseg* part1 = FindLineSeg(n, e->From, false);
        bsm_lineseg* part2 = FindLineSeg(n, e->To, false);
        if (!part1 || !part2) {
            TavDebug(L"", 2, L"  part1 null. newpt= %d old edge= [ %d %d]\n", n->id, PointId(e->From), PointId(e->To));
            // The new triangles go with the point: left in place they would
            // overlap the cut ones, which are still issued.
            for (bsm_triangle* x : created)
                UnissueElement(x);
            if (!n->elem_link)
                UnissuePoint(n);
            TavDebug(L"", 2, L" Error inheriting edge data, returning null\n");
            return nullptr;
        }
        if (e->preserved_a) {
            part1->preserved_a = e->preserved_a;
            part2->preserved_a = e->preserved_a;
        }
        OnLineSegSplit(e, part1);
        OnLineSegSplit(e, part2);
    }
    // Happens only after every broken edge has handed its data on to its parts.
    for (bsm_element* e : removed)
        UnissueElement(e);
    // All sides of each new triangle are queued, so an edge shared by two of them is offered
    // twice.
    for (bsm_triangle* t : created)
        for (int i = 0; i < 3; ++i)
            AddSwapCandidate(t->P[i], t->P[(i + 1) % 3]);
    if (swap)
        SwapCandidates();
    return n;
}
