// bsm_mesh: verification of the mesh at two levels.
#include "bsmmesh/bsm_verify.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <vector>

#include "bsmmesh/bsm_ids.h"
#include "bsmmesh/bsm_predicates.h"
#include "bsmmesh/bsm_process_state.h"
#include "bsmmesh/bsm_tolerance.h"
#include "bsmmesh/bsm_util.h"
#include "halvane/Diagnostics.h"
#include "bsm_shared_helpers.h"

namespace {

// Bounds the log output only; errors beyond it are still counted and passed to the callback.
constexpr int kMessageLimit = 1000;

} // namespace

namespace bsm_verify {

// Tests one point against one element and counts an error if the point lies in it, on its edge or
// too near a corner. The element's own points are passed over first, since they touch it by
// definition. Counting does not depend on the verbosity, which governs only the log.
void FindTrianglesContainingPoint(bsm_mesh& mesh, bsm_point* p, bsm_element* e, int& errors, bsm_verify_fn callback)
{
    TAV_ASSERT_TEXT(p != nullptr, "p != 0");
    if (!p || !e || e->IndexOfPoint(p) >= 0)
        return;
    bsm::VerifyState& state = bsm::Verification();
    const bool detail = state.verbosity >= 2;
    if (e->IsTriangle()) {
        auto* t = static_cast<bsm_triangle*>(e);
        // Code 2 is the one result that is no error. Code 1 is reported as inside, 3 to 5 as on an
        // edge, and the rest as an invalid triangle or a point very near a vertex.
        int code = PointInTriangle(t->P[0], t->P[1], t->P[2], p, false);
        if (code == 2)
            return;
        // Takes the message as a callable, so nothing is formatted when details are off or the
        // limit is reached. The counter sits in the shared VerifyState and so runs on across
        // points and elements.
        auto limited = [&](auto&& log) {
            if (!detail)
                return;
            if (state.containsMessages < kMessageLimit) {
                log();
                ++state.containsMessages;
            } else {
                TavDebug(L"", 2, L"Too many errors. Limiting debug output to first %d\n", kMessageLimit);
            }
        };
        if (code == 1) {
            limited([&] {
                TavDebug(L"", 2, L"Tri %d (%d %d %d) contains pt %d\n", t->id, Id(t->P[0]), Id(t->P[1]), Id(t->P[2]),
                         p->id);
            });
        } else if (code >= 3 && code <= 5) {
            limited([&] {
                TavDebug(L"", 2, L"Tri %d (%d %d %d) has pt %d on edge\n", t->id, Id(t->P[0]), Id(t->P[1]),
                         Id(t->P[2]), p->id);
                const bsm_point* points[4] = {t->P[0], t->P[1], t->P[2], p};
                for (const bsm_point* q : points)
                    TavDebug(L"", 2, L"Point %d(%.10lf,%.10lf,%.10lf)\n", q->id, q->x(), q->y(), q->z());
            });
        } else if (detail) {
            TavDebug(L"", 2, L"Tri %d (%d %d %d) is Invalid or the point is very near a vertex?\n", t->id,
                     Id(t->P[0]), Id(t->P[1]), Id(t->P[2]));
        }
        ++errors;
        if (bsm::Switches().generateErrorMacro)
            bsm_util().WriteErrorPlines(t, p);
        // Codes 6, 7 and 8 count as errors but are kept from the callback. The second argument
        // tells the callback the kind of error: 0 here, 1 for crossing segments, 2 for neighbours
        // that are not coplanar.
        if (callback && code != 6 && code != 7 && code != 8)
            callback(&mesh, 0, e, nullptr, nullptr, p);
        return;
    }
    // An element that is not a triangle is taken to be a rectangle without a further test. Its
    // codes reach one higher, as it has a fourth edge: 3 to 6 mean on an edge, and codes above 6
    // are counted without a call to the callback.
    auto* r = static_cast<bsm_rectangle*>(e);
    int code = r->LocatePoint(*p);
    if (code == 2)
        return;
    if (detail) {
        if (code == 1)
            TavDebug(L"", 2, L"Rect %d (%d %d %d %d) contains pt %d\n", r->id, Id(r->P[0]), Id(r->P[1]), Id(r->P[2]),
                     Id(r->P[3]), p->id);
        else if (code >= 3 && code <= 6)
            TavDebug(L"", 2, L"Rect %d (%d %d %d %d) has pt %d on edge\n", r->id, Id(r->P[0]), Id(r->P[1]),
                     Id(r->P[2]), Id(r->P[3]), p->id);
        else
            TavDebug(L"", 2, L"Rect %d (%d %d %d %d) is Invalid or point is very near a vertex?\n", r->id,
                     Id(r->P[0]), Id(r->P[1]), Id(r->P[2]), Id(r->P[3]));
    }
    ++errors;
    if (callback && code <= 6)
        callback(&mesh, 0, e, nullptr, nullptr, p);
}

// For each element it asks the point tree for the points near the element's box and tests just
// those, which spares comparing every point with every element. Findings go into errors; the
// result is true in all cases.
bool CheckPointsInElements(bsm_mesh& mesh, int& errors, bsm_verify_fn callback)
{
    // An element parallel to a coordinate plane has a box with no thickness, so without this
    // margin a point slightly off its plane would not be collected.
    const double grow = 1000.0 * bsm::MinD;
    for (bsm_element* e = mesh.FirstElement(); e; e = mesh.NextElement(e)) {
        // The start values are inverted, so the first point replaces all six of them.
        double b[6] = {1e300, 1e300, 1e300, -1e300, -1e300, -1e300};
        for (int i = 0; i < e->NumPoints(); ++i)
            if (const bsm_point* p = e->GetPoint(static_cast<unsigned>(i)))
                for (int k = 0; k < 3; ++k) {
                    b[k] = std::fmin(b[k], (*p)[k]);
                    b[k + 3] = std::fmax(b[k + 3], (*p)[k]);
                }
        bsm_point_tree_iterator it;
        mesh.CollectPointsInBox(it, b[0] - grow, b[1] - grow, b[2] - grow, b[3] + grow, b[4] + grow, b[5] + grow);
        for (; !it.Done(); it.Advance())
            FindTrianglesContainingPoint(mesh, *it.Current(), e, errors, callback);
    }
    return true;
}

// Counts an error if two segments cross away from their ends. Segments with a common point are
// left out, since they meet there rightly. The cheap box test comes before the intersection.
void CheckOuterInnerCrossing(bsm_mesh& mesh, bsm_lineseg* outer, bsm_lineseg* inner, int& errors,
                             bsm_verify_fn callback)
{
    if (!outer || !inner || outer->CommonPoint(inner))
        return;
    double a[6], b[6];
    outer->GetBox(a);
    inner->GetBox(b);
    // The margin is applied to both boxes, so they count as apart only if the gap exceeds 4 times
    // bsm::MinD: a gap of 3 goes on to the intersection, a gap of 5 returns.
    const double g = 2.0 * bsm::MinD;
    for (int k = 0; k < 3; ++k) {
        if (a[k] - g > b[k + 3] + g || b[k] - g > a[k + 3] + g)
            return;
    }
    bsm_pos hit;
    double mu = 0.0, dsqr = 0.0;
    int res = outer->Intersect(*inner, hit, mu, dsqr, false);
    // Result 4 alone is treated as a crossing, and mu has to lie clearly between 0 and 1, so a
    // touch at either end of that range is no error.
    if (res != 4 || mu <= bsm::zerotol || mu >= 1.0 - bsm::zerotol)
        return;
    ++errors;
    bsm::VerifyState& state = bsm::Verification();
    if (state.verbosity >= 2) {
        // The counter rises to 999 with the messages, the next crossing writes the notice and sets
        // it to 1000, and from then on neither branch applies and the log stays silent.
        if (state.crossingMessages < kMessageLimit - 1) {
            ++state.crossingMessages;
            TavDebug(L"", 2, L"Outer %d (%d %d)<->Inner %d (%d %d) res= %d; mu=%20.16le\n", outer->id,
                     Id(outer->From), Id(outer->To), inner->id, Id(inner->From), Id(inner->To), res, mu);
            for (bsm_lineseg* s : {outer, inner})
                TavDebug(L"", 2,
                         L"\t %s m1 %d setcurpos [%lf, %lf, %lf];  %s m2 %d setcurpos [%lf, %lf, %lf]\n",
                         s == outer ? "outer" : "inner", Id(s->From), s->From->x(), s->From->y(), s->From->z(),
                         s == outer ? "outer" : "inner", Id(s->To), s->To->x(), s->To->y(), s->To->z());
        } else if (state.crossingMessages == kMessageLimit - 1) {
            ++state.crossingMessages;
            TavDebug(L"", 2, L"\t Too many errors. Limiting output to first %d\n", kMessageLimit);
        }
    }
    if (bsm::Switches().generateErrorMacro)
        bsm_util().WriteEdgePline(inner, outer);
    if (callback) {
        // This point lives only for the duration of the call, so a callback that needs it later
        // has to copy the position.
        bsm_point at(hit);
        callback(&mesh, 1, nullptr, outer, inner, &at);
    }
}

// Looks for crossings by taking each segment as outer, collecting the points around it and testing
// the segments that end on those points. Two crossing segments can be found once in each role, so
// one crossing may count twice. A false result means the links themselves are broken and the
// search was given up; the error is counted before that.
bool CheckEdgesOnPoints(bsm_mesh& mesh, int& errors, bsm_verify_fn callback)
{
    // Each segment is entered under both of its ends, so it can be reached from whichever end lies
    // in the box.
    std::unordered_map<const bsm_point*, std::vector<bsm_lineseg*>> onPoint;
    for (bsm_lineseg* s = mesh.FirstLineSeg(); s; s = mesh.NextLineSeg(s)) {
        onPoint[s->From].push_back(s);
        onPoint[s->To].push_back(s);
    }
    const double grow = 1000.0 * bsm::MinD;
    for (bsm_lineseg* outer = mesh.FirstLineSeg(); outer; outer = mesh.NextLineSeg(outer)) {
        if (!outer->From || !outer->To)
            continue;
        // The search box is a cube about the midpoint, half the length plus a margin to each side,
        // so it holds the segment in any direction. A segment from x = 0 to x = 10 at y = 0 gives
        // x from 0 to 10 and y from -5 to 5, each widened by grow.
        bsm_pos mid = *outer->From + (*outer->To - *outer->From) * 0.5;
        double h = 0.5 * std::sqrt(outer->LengthSquared()) + grow;
        const double box[6] = {mid.x() - h, mid.y() - h, mid.z() - h, mid.x() + h, mid.y() + h, mid.z() + h};
        // Lower bounds belong to the box and upper bounds do not. This has to agree with what
        // CollectPointsInBox returns: an end judged inside here but not collected could leave its
        // segment untested from both ends.
        auto inBox = [&box](const bsm_point* v) {
            return box[0] <= v->x() && v->x() < box[3] && box[1] <= v->y() && v->y() < box[4] && box[2] <= v->z() &&
                   v->z() < box[5];
        };
        bsm_point_tree_iterator it;
        mesh.CollectPointsInBox(it, box[0], box[1], box[2], box[3], box[4], box[5]);
        for (; !it.Done(); it.Advance()) {
            bsm_point* m = *it.Current();
            auto entry = onPoint.find(m);
            // The point is in the tree but no segment ends on it. It is counted again for each
            // outer segment whose box holds it.
            if (entry == onPoint.end()) {
                if (bsm::Verification().verbosity >= 1)
                    TavDebug(L"", 2, L"Orphaned point %d(%.10lf,%.10lf,%.10lf) in the mesh??\n", m->id, m->x(), m->y(),
                             m->z());
                ++errors;
                continue;
            }
            if (entry->second.empty()) {
                TavDebug(L"", 2, L"Edges_on_Point hash messed up\n");
                ++errors;
                return false;
            }
            for (bsm_lineseg* inner : entry->second) {
                TAV_ASSERT_TEXT(inner != nullptr, "inner != 0");
                bsm_point* v = inner ? inner->OtherEnd(m) : nullptr;
                if (!v) {
                    TavDebug(L"", 2, L"Point of an edge cannot be null at this stage\n");
                    ++errors;
                    return false;
                }
                // Keeps a segment with both ends in the box from being tested twice: only the end
                // with the lower hash value lets it through. With hashes 3 and 8 it is tested from
                // 3 and passed over from 8. If the far end is outside, this visit is the only one,
                // so the hashes do not matter.
                if (v->hash_value >= m->hash_value || !inBox(v))
                    CheckOuterInnerCrossing(mesh, outer, inner, errors, callback);
            }
        }
    }
    return true;
}

// A segment that is neither preserved nor on a facet boundary should merely divide a flat area, so
// it must lie between two coplanar triangles. VerifyMesh runs this only at level 2 with
// extra_level2_check set.
bool CheckUnpreservedEdges(bsm_mesh& mesh, int& errors, bsm_verify_fn callback)
{
    const bool detail = bsm::Verification().verbosity >= 2;
    for (bsm_lineseg* s = mesh.FirstLineSeg(); s; s = mesh.NextLineSeg(s)) {
        // The segments that pass this test must have two elements, as both are used below without
        // a null test.
        if (s->IsPreservedOrFacetBoundary())
            continue;
        bsm_element* e1 = s->FirstElement();
        bsm_element* e2 = s->SecondElement();
        if (!e1->IsTriangle() || !e2->IsTriangle()) {
            ++errors;
            if (detail)
                TavDebug(L"", 2, L"Unpreserved edge [%d %d] is not bounded by a triangle ?\n", Id(s->From), Id(s->To));
            continue;
        }
        auto* t1 = static_cast<bsm_triangle*>(e1);
        auto* t2 = static_cast<bsm_triangle*>(e2);
        bsm_point* q = t2->GetOppositePoint(s);
        if (!q)
            continue;
        bsm_pos foot = t1->ProjectOntoPlane(*q);
        // Both triangles contain the segment, so they are coplanar if the third point of one lies
        // in the plane of the other. The distance is compared squared, hence bsm::MinDSqr.
        if (Sqr(*q - foot) > bsm::MinDSqr) {
            ++errors;
            if (detail)
                TavDebug(L"", 2, L"Neighbouring elements of unpreserved edge [%d %d] are not coplanar\n", Id(s->From),
                         Id(s->To));
            // Only the missing coplanarity reaches the callback; the case of an element that is no
            // triangle is just counted and logged.
            if (callback)
                callback(&mesh, 2, nullptr, s, nullptr, nullptr);
        }
    }
    return true;
}

} // namespace bsm_verify

namespace {

// The error count of one verification and its lines in the log; with say
// false only the errors of the tree and hash checks are written.
class VerifyLog {
public:
    // The choice is fixed for the whole run, so the checks can call the log without testing the
    // verbosity themselves.
    explicit VerifyLog(bool say) : say(say) {}

    template <class... Args>
    void Error(const wchar_t* format, Args... args)
    {
        // Counts before say is looked at, so a quiet verification reaches the same verdict as a
        // talkative one.
        ++errors;
        Note(format, args...);
    }
    template <class... Args>
    void Note(const wchar_t* format, Args... args)
    {
        if (say)
            TavDebug(L"", 2, format, args...);
    }
    // An error logged whatever the verbosity.
    template <class... Args>
    void LoudError(const wchar_t* format, Args... args)
    {
        ++errors;
        TavDebug(L"", 2, format, args...);
    }
    // An error logged at debug level 1.
    template <class... Args>
    void Level1Error(const wchar_t* format, Args... args)
    {
        ++errors;
        if (say)
            TavDebug(L"", 1, format, args...);
    }

    const bool say;
    // Public because the level 2 checks take it by reference and add to the same total.
    int errors = 0;
};

// One element of a segment: it points back, and a triangle's third point
// finds the triangle again.
void CheckSegmentElement(bsm_mesh& mesh, bsm_lineseg* s, bsm_element* e, VerifyLog& log)
{
    // The messages below read s->From->id and s->To->id, so the caller must have ruled out null
    // ends; CheckSegments does so before its loop over the elements.
    if (!e->IsTriangle() && !e->IsRectangle()) {
        log.Error(L"Element neither a triangle nor a rectangle !!\n");
        return;
    }
    if (e->IndexOfLineSeg(s) < 0) {
        log.Error(L"Edge %d (%d , %d) has a tri that does not point back\n", s->id, s->From->id, s->To->id);
        return;
    }
    // For a rectangle the link back is all that is tested here; CheckElementHash looks it up by
    // its points.
    if (!e->IsTriangle())
        return;
    // The triangle is rebuilt from the segment's two ends and the opposite point. If the lookup
    // returns another triangle or none, the table and the links disagree.
    bsm_point* o = static_cast<bsm_triangle*>(e)->GetOppositePoint(s);
    if (!o)
        log.Error(L"Edge %d (%d , %d) bsm_triangle third point does not match\n", s->id, s->From->id, s->To->id);
    else if (o->id < 0)
        log.Error(L"Edge %d (%d , %d) third point id negative\n", s->id, s->From->id, s->To->id);
    else if (mesh.FindTriangle(s->From, s->To, o) != e)
        log.Error(L"Error in GetTri.\n");
}

// Test 2a: every segment has two points, a sane length and elements that
// point back.
void CheckSegments(bsm_mesh& mesh, VerifyLog& log)
{
    if (mesh.lineseg_list.empty())
        log.Note(L"No edges found for test2a\n");
    for (const auto& ref : mesh.lineseg_list) {
        bsm_lineseg* s = ref.get();
        TAV_ASSERT_TEXT(s != nullptr, "t0 != 0");
        if (!s)
            continue;
        // Everything after this reads both ends, so a segment lacking one is counted once and
        // left.
        if (!s->From || !s->To) {
            log.Error(L"edge %d has a null vertex\n", s->id);
            continue;
        }
        double len = s->LengthSquared();
        // Both sides are squared lengths. The squared diagonal of a cube is three times its
        // squared side, so this allows the longest segment that fits in a cube with squared side
        // bsm::ModelSizeSqr; a squared side of 100 gives a limit of 300 plus the tolerance.
        if (len > 3.0 * bsm::ModelSizeSqr + bsm::MinDSqr)
            log.Error(L"Eedge %d is longer thant maxd? %lf %lf\n", s->id, len, bsm::ModelSizeSqr);
        if (s->NumElements() == 0)
            log.Error(L"Edge %d (%d , %d) has no bsm_triangles\n", s->id, s->From->id, s->To->id);
        for (bsm_element* e : s->elements) {
            TAV_ASSERT_TEXT(e != nullptr, "element != 0");
            if (e)
                CheckSegmentElement(mesh, s, e, log);
        }
    }
}

// Side i of an element: its segment joins its points, knows the element,
// and the neighbour across it links back with the opposite sense.
void CheckElementSide(bsm_mesh& mesh, bsm_element* e, int i, VerifyLog& log)
{
    const int n = e->NumPoints();
    bsm_lineseg* s = e->GetLineSeg(static_cast<unsigned>(i));
    // All later tests need the segment, so a missing one ends the check of this side.
    if (!s) {
        log.Error(L"Element has null edge\n");
        return;
    }
    bsm_point* p = e->GetPoint(static_cast<unsigned>(i));
    // The modulo closes the outline: side 2 of a triangle joins points 2 and 0.
    bsm_point* q = e->GetPoint(static_cast<unsigned>((i + 1) % n));
    if (!s->JoinsPoints(p, q))
        log.Error(L"Line segment %d does not match points of the element.\n", i);
    if (!s->UsesElement(e))
        log.Error(L"edge %d not connected to element.\n", i);
    bsm_element* nei = e->GetNeighbour(static_cast<unsigned>(i));
    // The neighbour is compared with the segment's other element only if there are exactly two,
    // since otherwise there is no single partner to expect.
    if (s->NumElements() == 2 && nei != s->OtherElement(e))
        log.Error(L"Element's %d nei does not match the other element of edge\n", i);
    if (nei) {
        // The shared segment can have another index in the neighbour, so that index is found first
        // and the link back is read there.
        int back = nei->FindLineSegIndex(s);
        if (back < 0)
            log.Error(L"neighbour %d does not have edge\n", back);
        else if (nei->GetNeighbour(static_cast<unsigned>(back)) != e)
            log.Error(L"nei %d does not connect to this element correctly\n", back);
    }
    // Two elements with the same orientation run through their shared segment in opposite
    // directions, one from a to b and the other from b to a, so equal senses mean that one of them
    // is turned over. The fault shows from both elements and is then counted twice. The test
    // applies only to meshes that ask for it.
    if (mesh.check_element_order && nei && e->LineSegSense(s) == nei->LineSegSense(s)) {
        log.Error(L"order problems %d\n", i);
        if (e->IsTriangle())
            bsm_util().DumpNeighbours(e, i);
    }
}

// Tests 1 to 5: every element's points have ids in range and lie in the
// tree; every side is consistent.
void CheckElements(bsm_mesh& mesh, VerifyLog& log)
{
    if (mesh.element_list.empty())
        log.Note(L"no tri found for tests 1,2,3,4,4a,4b,5\n");
    // Valid ids run from 0 up to, but not including, this value, which is read once for the whole
    // pass.
    const int32_t nextPointId = bsm::NextPointId();
    for (bsm_element* e = mesh.FirstElement(); e; e = mesh.NextElement(e)) {
        const int n = e->NumPoints();
        // An element has as many sides as points, so a single index serves for both. A null point
        // also skips the check of the side that starts there.
        for (int i = 0; i < n; ++i) {
            bsm_point* p = e->GetPoint(static_cast<unsigned>(i));
            if (!p) {
                log.Error(L"bsm_triangle has a null point as vertex\n");
                continue;
            }
            if (p->id < 0)
                log.Error(L"Element %d has a vertex with id<0\n", e->id);
            if (p->id >= nextPointId)
                log.Error(L"Element %d has a vertex with id >= %d (last pntid)\n", e->id, nextPointId);
            CheckElementSide(mesh, e, i, log);
            // A point shared by several elements is tested once for each of them, so a single
            // missing point can add several errors.
            if (!mesh.IsPointInTree(p))
                log.Error(L"Point not in mesh tree\n");
        }
    }
}

// Test 6: every point is in the tree.
void CheckPointsInTree(bsm_mesh& mesh, VerifyLog& log)
{
    if (mesh.point_list.empty())
        log.Note(L"no pt found for test 6\n");
    for (const auto& ref : mesh.point_list) {
        bsm_point* p = ref.get();
        // Goes through the mesh's own list and so also covers points that no element uses, which
        // CheckElements cannot reach.
        if (p && !mesh.IsPointInTree(p))
            log.LoudError(L"Point %d not in mesh tree\n", p->id);
    }
}

// Test 7: every segment is found by its points.
void CheckSegmentHash(bsm_mesh& mesh, VerifyLog& log)
{
    if (mesh.lineseg_list.empty())
        log.Note(L"no edge found for test 7\n");
    for (const auto& ref : mesh.lineseg_list) {
        bsm_lineseg* s = ref.get();
        // The lookup must return this very object. A second segment between the same two points
        // therefore shows up as well, because one lookup cannot return both.
        if (s && mesh.FindLineSeg(s->From, s->To, false) != s)
            log.LoudError(L"Edge %d (%d %d) not  found in hash table\n", s->id, Id(s->From), Id(s->To));
    }
}

// Test 8: every triangle and rectangle is found by its points.
void CheckElementHash(bsm_mesh& mesh, VerifyLog& log)
{
    if (mesh.element_list.empty())
        log.Note(L"no element found for test8\n");
    for (bsm_element* e = mesh.FirstElement(); e; e = mesh.NextElement(e)) {
        // The point count selects the lookup and the type has to agree with it; elements with
        // another number of points are passed over.
        if (e->NumPoints() == 3) {
            if (!e->IsTriangle()) {
                log.Error(L"Could not get triangle from element !\n");
                continue;
            }
            bsm_element* found = mesh.FindTriangle(e->GetPoint(0), e->GetPoint(1), e->GetPoint(2));
            // Nothing found means the element is not in the table under its points; a different
            // element means that two of them claim the same points.
            if (!found)
                log.Error(L"NULL in line %d", 1517);
            else if (found != e)
                log.Error(L"Tri %d (%d %d %d) Get tri found %d", e->id, Id(e->GetPoint(0)), Id(e->GetPoint(1)),
                          Id(e->GetPoint(2)), found->id);
        } else if (e->NumPoints() == 4) {
            if (!e->IsRectangle()) {
                log.Error(L"Could not get rectangle from element !\n");
                continue;
            }
            bsm_element* found =
                mesh.FindRectangle(e->GetPoint(0), e->GetPoint(1), e->GetPoint(2), e->GetPoint(3));
            if (!found)
                log.Error(L"NULL in line %d", 1546);
            else if (found != e)
                log.Error(L"Rect %d (%d %d %d) Get rect found %d", e->id, Id(e->GetPoint(0)), Id(e->GetPoint(1)),
                          Id(e->GetPoint(2)), found->id);
        }
    }
}

// Tests 9 and 10: elements and facets point at each other.
void CheckFacetLinks(bsm_mesh& mesh, VerifyLog& log)
{
    if (mesh.element_list.empty())
        log.Note(L"No element found for test 9\n");
    for (bsm_element* e = mesh.FirstElement(); e; e = mesh.NextElement(e)) {
        // From the element's side there must be both a facet and a recorded position in it; the
        // loop over the facets below tests the opposite direction.
        if (!e->facet)
            log.Error(L"Element %d has no bsm_facet\n", e->id);
        else if (!e->has_facet_pos)
            log.Error(L"Element %d has bsm_facet %d but bsm_facet does not have element\n", e->id, e->facet->id);
    }
    if (mesh.facet_list.empty())
        log.Note(L"no bsm_facet found for test10\n");
    for (const auto& f : mesh.facet_list)
        for (bsm_element* e = f->FirstElement(); e; e = f->NextElement(e))
            if (e->facet != f.get())
                log.Error(L"bsm_facet %d has element %d. But element does not point back\n", f->id, e->id);
}

// The element and segment lists are as long as their hash tables.
void CheckIndexSizes(bsm_mesh& mesh, VerifyLog& log)
{
    // The two hash checks go from the lists to the tables, so they cannot see an entry left in a
    // table after its object has gone from the list. With 10 elements listed and 11 in the table
    // all ten lookups succeed, and only the counts differ.
    if (static_cast<int>(mesh.element_list.size()) != mesh.element_hash.Count())
        log.Error(L"elemlist and elemtable have different lengths (%d %d)\n",
                  static_cast<int>(mesh.element_list.size()), mesh.element_hash.Count());
    if (static_cast<int>(mesh.lineseg_list.size()) != mesh.lineseg_hash.Count())
        log.Error(L"edgelist and edgetable have different lengths (%d %d)\n",
                  static_cast<int>(mesh.lineseg_list.size()), mesh.lineseg_hash.Count());
}

// Every point's element holds it; a point without element only when free
// points are allowed.
void CheckPointLinks(bsm_mesh& mesh, bool allowFreePoints, VerifyLog& log)
{
    for (const auto& ref : mesh.point_list) {
        bsm_point* p = ref.get();
        if (!p)
            continue;
        // A point keeps a link to one element only, so this tests that one link and not all
        // elements around the point. A point without a link is an error unless allowFreePoints is
        // set.
        if (p->elem_link && p->elem_link->IndexOfPoint(p) < 0)
            log.Level1Error(L"Point(%d) is connected to element(%d), but element is not connected to point ???\n",
                            p->id, p->elem_link->id);
        else if (!p->elem_link && !allowFreePoints)
            log.Level1Error(L"Point %d(%lf,%lf,%lf) is not connected to any element ???\n", p->id, p->x(), p->y(),
                            p->z());
    }
}

} // namespace

// Runs the checks of links, lists and tables at both levels and adds the geometric ones at level
// 2. All findings go into one count, and the mesh passes only if that is 0. Verbosity 1 turns on
// the general log and 2 the details of the geometric checks.
bool bsm_mesh::VerifyMesh(bool level2, int verbosity, bool allowFreePoints)
{
    RecordingGuard guard(*this);
    RecordOperation(level2 ? AString(L"COMMAND_verify level2\n") : AString(L"COMMAND_verify level1\n"));
    bsm::VerifyState& state = bsm::Verification();
    // Has to be set before the checks run, because the functions in bsm_verify read the verbosity
    // from this shared state and not from the log object.
    state.verbosity = verbosity;
    ++state.calls;
    bsm::Switches(); // GenerateErrorMacro is read on the first verification
    VerifyLog log(verbosity >= 1);

    if (num_rectangles > 0)
        log.Note(L"Note : Mesh has %d rectangles and %d triangles\n", num_rectangles, num_triangles);
    CheckSegments(*this, log);
    CheckElements(*this, log);
    CheckPointsInTree(*this, log);
    CheckSegmentHash(*this, log);
    CheckElementHash(*this, log);
    CheckFacetLinks(*this, log);
    CheckIndexSizes(*this, log);
    CheckPointLinks(*this, allowFreePoints, log);
    // The level 2 checks run even if level 1 has found errors. Their results are not looked at,
    // since each failure they return has already been added to log.errors.
    if (level2) {
        bsm_verify::CheckPointsInElements(*this, log.errors, verify_callback);
        bsm_verify::CheckEdgesOnPoints(*this, log.errors, verify_callback);
        if (extra_level2_check)
            bsm_verify::CheckUnpreservedEdges(*this, log.errors, verify_callback);
    }

    const int errors = log.errors;
    log.Note(L"Verify mesh \"%s\"(%d pts, %d elems), level %d check, N_Errors= %d, %s.\n", name.ToUtf8().c_str(),
             static_cast<int>(point_list.size()), static_cast<int>(element_list.size()), level2 ? 2 : 1, errors,
             errors ? "NOT OK" : "OK");
    // The count can exceed the number of separate faults, as several checks may meet the same one,
    // so only zero or not zero decides the result.
    if (errors) {
        if (log.say)
            TavDebug(L"", 1, L"Found %d errors. Some errors might have been counted more than once CC= %d\n", errors,
                     static_cast<int>(state.calls));
        return false;
    }
    return true;
}
