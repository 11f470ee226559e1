// Polygons against the mesh, one mesh against another, and sweeps of a
// profile along a path.
#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "bsmmesh/bsm_facet.h"
#include "bsmmesh/bsm_lineseg.h"
#include "bsmmesh/bsm_mesh.h"
#include "bsmmesh/bsm_polygon.h"
#include "bsmmesh/bsm_predicates.h"
#include "bsmmesh/bsm_rectangle.h"
#include "bsmmesh/bsm_tolerance.h"
#include "bsmmesh/bsm_triangle.h"
#include "bsmmesh/bsm_util.h"
#include "halvane/Diagnostics.h"
#include "bsm_shared_helpers.h"

namespace {

// The mesh point nearest to the position, or null.
bsm_point* Nearest(bsm_mesh& mesh, const bsm_pos& at)
{
    bsm_point probe(at);
    return mesh.FindNearestPoint(&probe);
}

// The mesh segment between the mesh points nearest to the two positions.
bsm_lineseg* SegmentNear(bsm_mesh& mesh, const bsm_pos& a, const bsm_pos& b)
{
    bsm_point* p = Nearest(mesh, a);
    bsm_point* q = Nearest(mesh, b);
    // The nearest points are accepted at any distance, and null also means that no single segment
    // joins them directly.
    return p && q ? mesh.FindLineSeg(p, q) : nullptr;
}

// A null point counts as not near, so the result of Nearest can be passed in unchecked.
bool NearEnough(const bsm_point* meshPoint, const bsm_pos& at)
{
    return meshPoint && meshPoint->SqrDistanceTo(at) <= bsm::MinDSqr;
}

bool IsZero(const bsm_vec& v)
{
    return std::fabs(v.x()) <= bsm::MinD && std::fabs(v.y()) <= bsm::MinD && std::fabs(v.z()) <= bsm::MinD;
}

// The segment's sides to compare: preserved, on the boundary, or any.
bool WantedEdge(const bsm_lineseg* s, bool allEdges)
{
    return s && (allEdges || s->preserved_a || s->NumElements() < 2);
}

// The element's code for the position (inside or on an edge), 0 when it is
// elsewhere (outside or at a corner).
int InsideOrOnEdge(bsm_element* e, const bsm_pos& q)
{
    if (auto* t = dynamic_cast<bsm_triangle*>(e)) {
        // Code 1 is inside and the codes from 3 are edges: 3 to 5 for a triangle, 3 to 6 for a
        // rectangle. Corner codes are dropped because a mesh point already exists there.
        int code = t->LocatePoint(q, false);
        return code == 1 || (code >= 3 && code <= 5) ? code : 0;
    }
    if (auto* r = dynamic_cast<bsm_rectangle*>(e)) {
        int code = r->LocatePoint(q);
        return code == 1 || (code >= 3 && code <= 6) ? code : 0;
    }
    return 0;
}

// The source points inside the target's box moved by -p and widened by MinD
// that are no target points yet, moved by +p.
std::vector<bsm_pos> CandidatePoints(bsm_mesh& target, bsm_mesh& source, const bsm_pos& p)
{
    const double* b = target.box; // min x, max x, min y, max y, min z, max z
    const double d = bsm::MinD;
    std::vector<bsm_pos> out;
    bsm_point_tree_iterator it;
    // The query runs in the source's coordinates, so p is taken off the target box here and added
    // to the points found. With a box from 0 to 10 in x and p.x = 100 it covers -100 to -90, and a
    // source point at -95 comes out as 5. The call takes the three minima first, unlike the layout
    // of box.
    source.CollectPointsInBox(it, b[0] - p.x() - d, b[2] - p.y() - d, b[4] - p.z() - d, b[1] - p.x() + d,
                              b[3] - p.y() + d, b[5] - p.z() + d);
    std::vector<bsm_pos> found;
    for (; !it.Done(); it.Advance())
        found.push_back(bsm_pos((*it.Current())->x() + p.x(), (*it.Current())->y() + p.y(),
                                (*it.Current())->z() + p.z()));
    for (const bsm_pos& q : found)
        if (!target.HasPointNearXYZ(q.x(), q.y(), q.z()))
            out.push_back(q);
    return out;
}

bsm_pos Shifted(const bsm_pos& x, const bsm_pos& p, double sign)
{
    return bsm_pos(x.x() + sign * p.x(), x.y() + sign * p.y(), x.z() + sign * p.z());
}

} // namespace

// ---- Polygons against the mesh ----

bool bsm_util::CollectMeshPointsOnPolygon(bsm_mesh& mesh, const bsm_polygon& polygon, bsm_polygon& out)
{
    // Rewrites the polygon as the chain of mesh points along it. Each edge contributes its start
    // point and the mesh points between its ends, so an edge A-B with a mesh point M on it yields
    // A, M, B. It fails when an end has no mesh point within tolerance or the walk gets stuck; out
    // then keeps what was added so far.
    const int n = polygon.NumPoints();
    if (n == 0)
        return false;
    bool marksCleared = false;
    for (int i = 0; i + 1 < n; ++i) {
        if (IsInterrupted())
            return false;
        const bsm_point* pt1 = polygon.GetPoint(i);
        const bsm_point* pt2 = polygon.GetPoint(i + 1);
        bsm_point* e = Nearest(mesh, *pt1);
        bsm_point* f = Nearest(mesh, *pt2);
        if (!NearEnough(e, *pt1) || !NearEnough(f, *pt2) || !e->elem_link)
            return false;
        out.AddPoint(e);
        if (!f->elem_link)
            return false;
        // Two polygon points may share one mesh point if they are themselves within tolerance;
        // otherwise a real edge would vanish unnoticed.
        if (e == f) {
            if (pt1->SqrDistanceTo(*pt2) > bsm::MinDSqr)
                return false;
            continue;
        }
        if (mesh.FindLineSeg(e, f))
            continue;
        if (!marksCleared) {
            // The marks are cleared at most once per call, and not at all when existing segments
            // join all the points.
            ClearElementMarks(mesh);
            marksCleared = true;
        }
        // Walk along the straight segment e-f; each step is a mesh point on
        // it, so the walk ends within the mesh's point count.
        size_t steps = 0;
        for (;;) {
            if (IsInterrupted() || ++steps > mesh.point_list.size())
                return false;
            // The segment is rebuilt from the point just reached, so each step aims afresh at f.
            e = NextMeshPointAlongSegment(e, mesh, bsm_lineseg(e, f));
            if (!e)
                return false;
            if (e == f)
                break;
            out.AddPoint(e);
        }
    }
    // The loop adds the start of each edge and the points between, so the final end is still due.
    // It is the polygon's own point, not the mesh point near it.
    out.AddPoint(polygon.LastPoint());
    return true;
}

// Expects each polygon edge to be a single mesh segment already, as in the chain from
// CollectMeshPointsOnPolygon. It stops at the first edge without one, and flags set before that
// stay set.
bool bsm_util::PreservePolygonEdges(bsm_mesh& mesh, const bsm_polygon& polygon, bool alsoFlagB)
{
    for (int i = 0; i + 1 < polygon.NumPoints(); ++i) {
        if (IsInterrupted())
            return false;
        const bsm_point* pt1 = polygon.GetPoint(i);
        const bsm_point* pt2 = polygon.GetPoint(i + 1);
        TAV_ASSERT_TEXT(pt1 && pt2, "pt1 != 0 && pt2 != 0 != 0");
        bsm_lineseg* s = pt1 && pt2 ? SegmentNear(mesh, *pt1, *pt2) : nullptr;
        if (!s)
            return false;
        s->preserved_a = 1;
        if (alsoFlagB)
            s->preserved_b = 1;
    }
    return true;
}

// The read-only counterpart of PreservePolygonEdges: true at the first edge without a segment of
// its own. A polygon of fewer than two points has no edges and gives false.
bool bsm_util::HasMissingPolygonEdge(bsm_mesh& mesh, const bsm_polygon& polygon)
{
    for (int i = 0; i + 1 < polygon.NumPoints(); ++i) {
        const bsm_point* current = polygon.GetPoint(i);
        const bsm_point* next = polygon.GetPoint(i + 1);
        TAV_ASSERT_TEXT(current && next, "current != 0 && next != 0 != 0");
        if (!current || !next || !SegmentNear(mesh, *current, *next))
            return true;
    }
    return false;
}

// ---- One mesh against another ----

bool bsm_util::DoesMeshOverlapMesh(bsm_mesh& target, bsm_mesh& source, const bsm_pos& p)
{
    // Only source points decide: one of them, moved by p, must fall inside a target element or on
    // its edge. Points that coincide with target points do not count, so meshes that merely share
    // nodes give false. An interruption also gives false.
    for (const bsm_pos& q : CandidatePoints(target, source, p)) {
        if (IsInterrupted())
            return false;
        for (bsm_element* e = target.FirstElement(); e; e = target.NextElement(e))
            if (InsideOrOnEdge(e, q))
                return true;
    }
    return false;
}

// Inserts each candidate into the first target element that holds it. A candidate that no element
// holds is passed over without affecting the result; a failed insertion makes the result false,
// but the remaining points are still tried.
bool bsm_util::InsertPointsOfMeshIntoMesh(bsm_mesh& target, bsm_mesh& source, const bsm_pos& p)
{
    bool all = true;
    for (const bsm_pos& q : CandidatePoints(target, source, p)) {
        if (IsInterrupted())
            return false;
        for (bsm_element* e = target.FirstElement(); e; e = target.NextElement(e)) {
            const int code = InsideOrOnEdge(e, q);
            if (!code)
                continue;
            bool inserted = false;
            if (auto* t = dynamic_cast<bsm_triangle*>(e))
                inserted = InsertPointInTriangle(target, t, q, code);
            else if (auto* r = dynamic_cast<bsm_rectangle*>(e))
                inserted = InsertPointInRectangle(target, r, q, code);
            TAV_ASSERT_TEXT(inserted, "inserted");
            all = all && inserted;
            // Insertion changes the element list, so the walk must not go on from e; the next
            // candidate starts again at the first element.
            break;
        }
    }
    return all;
}

// Carries the source's wanted edges over as flags on target segments, with p subtracted from the
// source positions. It adds no points: an edge whose ends are not both target points is skipped
// without failing, so points must be inserted beforehand.
bool bsm_util::PreserveEdgesOfMesh(bsm_mesh& target, const bsm_pos& p, bsm_mesh& source, bool allEdges)
{
    for (bsm_element* e = source.FirstElement(); e; e = source.NextElement(e)) {
        if (IsInterrupted())
            return false;
        for (int i = 0; i < e->NumLineSegs(); ++i) {
            const bsm_lineseg* s = e->GetLineSeg(static_cast<unsigned>(i));
            if (!WantedEdge(s, allEdges))
                continue;
            const bsm_pos a = Shifted(*s->From, p, -1.0);
            const bsm_pos b = Shifted(*s->To, p, -1.0);
            if (!target.HasPointNearXYZ(a.x(), a.y(), a.z()) || !target.HasPointNearXYZ(b.x(), b.y(), b.z()))
                continue;
            // The walk is tried from a to b and, if that fails, from b to a. Fresh polygons for
            // each try keep the points of a failed walk out of the next one.
            for (bool reversed : {false, true}) {
                bsm_polygon edge, along;
                edge.AddPoint(reversed ? &b : &a);
                edge.AddPoint(reversed ? &a : &b);
                if (CollectMeshPointsOnPolygon(target, edge, along)) {
                    PreservePolygonEdges(target, along, true);
                    break;
                }
            }
        }
    }
    return true;
}

// ---- Sweeps ----

bool bsm_util::ProjectPolygonOntoMitrePlane(const bsm_polygon& profile, const bsm_pos& p, const bsm_vec& d,
                                            const bsm_vec& d2, bsm_polygon& outProfile)
{
    // Slides each profile point along d until it meets the plane through the end of this path
    // segment that halves the turn towards d2. All results are gathered before outProfile is
    // touched, so a failure leaves it as it was.
    if (IsZero(d) || profile.NumPoints() == 0)
        return false;
    const bsm_vec a1 = d / d.Length();
    // A zero d2 marks the last segment; the plane then stands square to d.
    const bsm_vec a2 = IsZero(d2) ? a1 : d2 / d2.Length();
    const bsm_vec sum = a1 + a2;
    const double sumLength = sum.Length();
    if (sumLength <= bsm::zerotol)
        return false; // the path turns back on itself
    const bsm_vec o = sum / sumLength;
    const double B = o.Dot(a1);
    if (std::fabs(B) <= bsm::zerotol)
        return false;
    const double turn = a1.Dot(a2);
    if (turn >= -1.0 - bsm::zerotol && turn <= bsm::zerotol - 1.0)
        return false;
    const bsm_pos E = p + d;
    std::vector<bsm_point> moved;
    double previous = 0.0;
    for (int i = 0; i < profile.NumPoints(); ++i) {
        const bsm_point* v = profile.GetPoint(i);
        // Solves (v + a1 * L - E) . o = 0 for L. With p at the origin, d = (10,0,0) and d2 =
        // (0,5,0), the plane is x + y = 10: the point (0,2,0) gets L = 8 and lands at (8,2,0),
        // while (0,-2,0) gets L = 12 and lands at (12,-2,0).
        const double L = (E - *v).Dot(o) / B;
        if (i > 0 && ((L > 0 && previous < 0) || (L < 0 && previous > 0)))
            return false; // the profile crosses the mitre plane
        previous = L;
        moved.emplace_back(*v + a1 * L);
    }
    outProfile.points.clear();
    for (const bsm_point& m : moved)
        outProfile.AddPoint(&m);
    outProfile.UpdateOpenEnds();
    return true;
}

// Moves the profile from one mitre plane to the next and joins successive outlines with triangles.
// The profile is expected in position at the start of the path, as path points serve only for
// directions and mitre planes. outEndProfile doubles as the working outline of each step. A
// failure does not take back triangles already issued.
bool bsm_util::SweepPolygonAlongPath(bsm_mesh& mesh, const bsm_polygon& profile, const bsm_polygon& path,
                                     bsm_polygon& outEndProfile, bool capStart, bool capEnd)
{
    if (profile.NumPoints() < 2)
        return false;
    if (capStart && (!MeshPolygonCap(mesh, profile) || HasMissingPolygonEdge(mesh, profile)))
        return false;
    bsm_polygon current(profile);
    if (path.NumPoints() < 2)
        return false;
    for (int i = 0; i + 1 < path.NumPoints(); ++i) {
        const bsm_point* p = path.GetPoint(i);
        const bsm_vec d = *path.GetPoint(i + 1) - *p;
        const bsm_vec d2 = i + 2 < path.NumPoints() ? *path.GetPoint(i + 2) - *path.GetPoint(i + 1) : bsm_vec(0, 0, 0);
        outEndProfile.points.clear();
        if (!ProjectPolygonOntoMitrePlane(current, *p, d, d2, outEndProfile) || outEndProfile.NumPoints() < 2)
            return false;
        for (int k = 0; k + 1 < current.NumPoints(); ++k) {
            const bsm_point& u = *current.GetPoint(k);
            const bsm_point& l = *current.GetPoint(k + 1);
            const bsm_point& v = *outEndProfile.GetPoint(k);
            const bsm_point& w = *outEndProfile.GetPoint(k + 1);
            // Each profile edge makes one four-sided face u, l, w, v, cut along u-w into two
            // triangles of one facet. Both turn the same way: for u = (0,0,0), l = (0,1,0), v =
            // (5,0,0), w = (5,1,0) both normals point to +z.
            bsm_facet* facet = mesh.IssueFacet(2, AString(), -1, -1);
            IssueTriangleAt(mesh, u, w, l, facet, false, false, false);
            IssueTriangleAt(mesh, u, v, w, facet, false, false, false);
        }
        // The end outline becomes the next start, so neighbouring stretches meet in the same
        // points.
        current.points.clear();
        for (int k = 0; k < outEndProfile.NumPoints(); ++k)
            current.AddPoint(outEndProfile.GetPoint(k));
    }
    if (capEnd && (!MeshPolygonCap(mesh, outEndProfile) || HasMissingPolygonEdge(mesh, outEndProfile)))
        return false;
    return true;
}

// Each polygon is swept along a path of one segment, from its first point by its vector, without
// caps. A zero vector fails in the mitre projection. If A fails, B is not swept and outB stays
// untouched.
bool bsm_util::ExtrudeTwoPolygons(bsm_mesh& mesh, const bsm_polygon& polygonA, const bsm_polygon& polygonB,
                                  const bsm_vec& vectorA, const bsm_vec& vectorB, bsm_polygon& outA,
                                  bsm_polygon& outB)
{
    auto sweep = [&](const bsm_polygon& polygon, const bsm_vec& v, bsm_polygon& out) {
        if (polygon.NumPoints() == 0)
            return false;
        bsm_polygon path;
        const bsm_point* first = polygon.FirstPoint();
        const bsm_point end(*first + v);
        path.AddPoint(first);
        path.AddPoint(&end);
        return SweepPolygonAlongPath(mesh, polygon, path, out, false, false);
    };
    return sweep(polygonA, vectorA, outA) && sweep(polygonB, vectorB, outB);
}

// Fills a flat simple polygon with triangles by cutting off corners, n - 2 of them for n distinct
// corners. They are listed first and issued once the whole outline has been cut, so an unsuitable
// polygon leaves the mesh unchanged.
bool bsm_util::MeshPolygonCap(bsm_mesh& mesh, const bsm_polygon& polygon)
{
    // The distinct corners (a closed polygon repeats its first point).
    std::vector<bsm_pos> corners;
    for (int i = 0; i < polygon.NumPoints(); ++i) {
        const bsm_pos& q = *polygon.GetPoint(i);
        if (corners.empty() || corners.back().DistanceTo(q) > bsm::MinD)
            corners.push_back(q);
    }
    // The loop above compares neighbours in the list, so a repeated first point at the end has to
    // be removed separately: A, B, C, A becomes A, B, C.
    if (corners.size() > 1 && corners.front().DistanceTo(corners.back()) <= bsm::MinD)
        corners.pop_back();
    const size_t n = corners.size();
    if (n < 3)
        return false;
    // The plane: Newell's normal; every corner must lie in it.
    bsm_vec normal = NewellNormal(corners);
    const double area2 = normal.Length();
    if (area2 <= bsm::MinDSqr)
        return false;
    normal = normal / area2;
    // The allowed distance from the plane through the first corner is ten times MinD.
    for (const bsm_pos& c : corners)
        if (std::fabs((c - corners[0]).Dot(normal)) > bsm::MinD * 10)
            return false;
    // Ear clipping in the plane, the polygon's own turning sense kept.
    auto cross = [&](const bsm_pos& a, const bsm_pos& b, const bsm_pos& c) { return (b - a).Cross(c - a).Dot(normal); };
    std::vector<size_t> left(n);
    for (size_t i = 0; i < n; ++i)
        left[i] = i;
    std::vector<std::array<size_t, 3>> triangles;
    while (left.size() > 3) {
        bool cut = false;
        // For a convex quadrilateral 0, 1, 2, 3 the first pass takes k = 0 and cuts the triangle
        // (3, 0, 1); corners 1, 2 and 3 remain as the last triangle.
        for (size_t k = 0; k < left.size() && !cut; ++k) {
            const size_t ia = left[(k + left.size() - 1) % left.size()], ib = left[k],
                         ic = left[(k + 1) % left.size()];
            const bsm_pos &a = corners[ia], &b = corners[ib], &c = corners[ic];
            if (cross(a, b, c) <= bsm::MinDSqr)
                continue; // reflex or flat corner
            bool empty = true;
            // A corner on the boundary of the candidate blocks it too, since the comparisons
            // include zero.
            for (size_t j : left)
                if (j != ia && j != ib && j != ic && cross(a, b, corners[j]) >= 0 && cross(b, c, corners[j]) >= 0 &&
                    cross(c, a, corners[j]) >= 0)
                    empty = false;
            if (!empty)
                continue;
            triangles.push_back({ia, ib, ic});
            left.erase(left.begin() + static_cast<long>(k));
            cut = true;
        }
        if (!cut)
            return false; // not simple: no ear left
    }
    if (cross(corners[left[0]], corners[left[1]], corners[left[2]]) <= 0)
        return false;
    triangles.push_back({left[0], left[1], left[2]});
    bsm_facet* facet = mesh.IssueFacet(2, AString(), -1, -1);
    for (const auto& t : triangles)
        if (!IssueTriangleAt(mesh, corners[t[0]], corners[t[1]], corners[t[2]], facet, false, false, false))
            return false;
    return true;
}

// ---- Polygon imprint ----

namespace {

// The element's code for a position that it holds (inside, on an edge or at
// a corner), 0 when it does not.
int HoldingCode(bsm_element* e, const bsm_pos& x)
{
    int code = 0;
    if (auto* t = dynamic_cast<bsm_triangle*>(e))
        code = t->LocatePoint(x, false);
    else if (auto* r = dynamic_cast<bsm_rectangle*>(e))
        code = r->LocatePoint(x);
    // Code 2 means outside. Unlike InsideOrOnEdge, corner codes are kept.
    return code == 2 ? 0 : code;
}

// The unit normal of the element's plane (from its first three nodes).
bsm_vec ElementNormal(const bsm_element* e)
{
    const bsm_point* p = e->GetPoint(0);
    const bsm_point* q = e->GetPoint(1);
    const bsm_point* r = e->GetPoint(2);
    bsm_vec n = (*q - *p).Cross(*r - *p);
    const double len = n.Length();
    // Corners in one line give the zero vector back instead of a division by zero; CrossingOnEdge
    // then finds f1 = 0 and reports no crossing.
    return len > 0 ? n / len : n;
}

// Where the straight line from c towards b, within the element's plane,
// crosses the element's edge u-v: the fraction s along u-v (NaN when it does
// not cross it ahead of c).
double CrossingOnEdge(const bsm_pos& c, const bsm_pos& b, const bsm_pos& u, const bsm_pos& v, const bsm_vec& n)
{
    // The cross products measure how far u lies off the line and how fast that changes along u-v;
    // s is where it reaches zero. With c = (0,0,0), b = (4,0,0), u = (1,-1,0), v = (1,3,0) and n =
    // (0,0,1), f0 = 4 and f1 = -16, so s = 0.25 and the crossing is (1,0,0).
    const bsm_vec d = b - c;
    const double f0 = (u - c).Cross(d).Dot(n);
    const double f1 = (v - u).Cross(d).Dot(n);
    if (f1 == 0.0)
        return std::nan("");
    const double s = -f0 / f1;
    const bsm_pos x = u + (v - u) * s;
    // The last condition rejects crossings behind c, where the line would lead away from b.
    if (s < 0.0 || s > 1.0 || (x - c).Dot(d) <= 0.0)
        return std::nan("");
    return s;
}

} // namespace

// Returns the mesh point at x, splitting the element there if none exists yet. Null means that no
// element holds x or that the split left no point within tolerance.
bsm_point* bsm_util::ImprintPoint(bsm_mesh& mesh, const bsm_pos& x)
{
    if (mesh.HasPointNearXYZ(x.x(), x.y(), x.z()))
        return Nearest(mesh, x);
    bsm_element* e = mesh.FindElementContaining(x);
    const int code = e ? HoldingCode(e, x) : 0;
    // Edge codes run from 3 for as many values as the element has sides; higher ones are corners.
    // With no element the code is 0 and the test stops before e is read.
    if (code != 1 && !(code >= 3 && code < 3 + e->NumLineSegs()))
        return code ? Nearest(mesh, x) : nullptr; // at a corner: that node
    if (!SplitElementAt(mesh, e, x, code, "!\"Point not in element\""))
        return nullptr;
    bsm_point* p = Nearest(mesh, x);
    return NearEnough(p, x) ? p : nullptr;
}

// Makes the straight line a-b a chain of mesh segments. From the current point it takes the direct
// segment to b, else a mesh point already on the line, else a new point made by splitting the edge
// that the line crosses. Splits made before a failure remain.
bool bsm_util::ImprintEdge(bsm_mesh& mesh, bsm_point* a, bsm_point* b)
{
    bsm_point* current = a;
    // Every step reaches a mesh point of the line closer to b; the mesh
    // cannot hold more of them than it has points (new ones included).
    for (size_t steps = 0; current != b; ++steps) {
        if (IsInterrupted() || steps > 2 * mesh.point_list.size() + 8)
            return false;
        if (mesh.FindLineSeg(current, b)) {
            current = b;
            break;
        }
        // A mesh point on the line next to this one: go on from it.
        if (bsm_point* next = NextMeshPointAlongSegment(current, mesh, bsm_lineseg(current, b))) {
            current = next;
            continue;
        }
        // Else split the far edge of the element the line enters.
        std::vector<bsm_element*> around;
        mesh.GetConnectedElemList(around, current);
        bool split = false;
        for (bsm_element* e : around) {
            const bsm_vec n = ElementNormal(e);
            // The split frees e: the loop ends without touching it again.
            for (int i = 0; !split && i < e->NumLineSegs(); ++i) {
                bsm_lineseg* s = e->GetLineSeg(static_cast<unsigned>(i));
                // Sides that touch the current point are where the line starts, so a crossing is
                // sought on the others.
                if (!s || s->From == current || s->To == current)
                    continue;
                const double t = CrossingOnEdge(*current, *b, *s->From, *s->To, n);
                if (std::isnan(t))
                    continue;
                const bsm_pos x = *s->From + (*s->To - *s->From) * t;
                if (x.DistanceTo(*s->From) <= bsm::MinD || x.DistanceTo(*s->To) <= bsm::MinD)
                    continue; // through a corner, which lies on the line: found above when joined
                // Side i has the location code 3 + i, the numbering that LocatePoint uses.
                if (!SplitElementAt(mesh, e, x, 3 + i, "!\"Point not on edge\""))
                    return false;
                bsm_point* q = Nearest(mesh, x);
                if (!NearEnough(q, x))
                    return false;
                current = q;
                split = true;
            }
            // The element list was collected before the split and may hold replaced elements, so
            // it is dropped and collected again around the new point.
            if (split)
                break;
        }
        if (!split)
            return false;
    }
    return true;
}

// Works in two stages: all points are put into the mesh first, then the edges between them.
// outPolygon is filled only when impneeded is set, by following the finished chain through the
// mesh.
bool bsm_util::ImprintPolygon(bsm_mesh& mesh, const bsm_polygon& polygon, bsm_polygon& outPolygon, double mftolratio,
                              bool impneeded, bool closed, int insertionMode)
{
    bsm_mesh::RecordingGuard guard(mesh);
    std::vector<AString> lines;
    // The call is recorded before any checks, so failed and empty imprints are recorded as well.
    lines.push_back(AString::Format(L"B_IMPRINT %d %d %d %le # poly_npts closed_flag impneeded_flag mftolratio\n",
                                    polygon.NumPoints(), closed ? 1 : 0, impneeded ? 1 : 0, mftolratio));
    for (int i = 0; i < polygon.NumPoints(); ++i) {
        const bsm_point* p = polygon.GetPoint(i);
        lines.push_back(AString::Format(L"%le %le %le # %d xx yy zz\n", p->x(), p->y(), p->z(), i + 1));
    }
    lines.push_back(L"E_IMPRINT\n");
    mesh.RecordOperationLines(lines);
    (void)insertionMode; // one way of inserting here

    // A positive ratio replaces the process-wide one and stays in force after the return; zero or
    // less leaves the current tolerance alone.
    if (mftolratio > 0) {
        bsm::ManufTolRatio = mftolratio;
        bsm::UpdateManufTol();
    }
    if (polygon.NumPoints() == 0)
        return false;
    std::vector<bsm_point*> points;
    for (int i = 0; i < polygon.NumPoints(); ++i) {
        if (IsInterrupted())
            return false;
        bsm_point* p = ImprintPoint(mesh, *polygon.GetPoint(i));
        if (!p) {
            TavDebug(L"", 3, L"Can't insert points.\n");
            return false;
        }
        // These pointers are kept while later splits change the mesh, so mesh points must stay at
        // their addresses.
        points.push_back(p);
    }
    // Closing adds the first point again, so A, B, C gives the three edges A-B, B-C and C-A. Two
    // points would give the same edge back and forth, hence the size test.
    if (closed && points.size() > 2 && points.back() != points.front())
        points.push_back(points.front());
    // Neighbouring polygon points that ended at the same mesh point have no edge to imprint.
    for (size_t i = 0; i + 1 < points.size(); ++i)
        if (points[i] != points[i + 1] && !ImprintEdge(mesh, points[i], points[i + 1]))
            return false;
    if (!impneeded)
        return true;
    // The polygon as imprinted: the mesh positions of its points.
    bsm_polygon imprinted;
    for (bsm_point* p : points)
        imprinted.AddPoint(p);
    return CollectMeshPointsOnPolygon(mesh, imprinted, outPolygon);
}

// Imprints the source's preserved and boundary edges, moved by -p, into a target that is flat in
// z. The edges are chosen first and imprinted afterwards, so each choice is made against the
// target before any split.
bool bsm_util::ImprintBoundaryEdgesOfMesh(bsm_mesh& target, const bsm_pos& p, bsm_mesh& source, bool partialEdges,
                                          double tolerance)
{
    if (target.box[5] - target.box[4] > bsm::MinD)
        return false;
    double box[6]; // min x, max x, min y, max y, min z, max z
    // A working copy: accepted points may widen it, and later edges are then tested against the
    // wider box.
    std::copy(target.box, target.box + 6, box);
    bool grown = false;
    const double d = bsm::MinD;
    auto inBox = [&](const bsm_pos& x) {
        return box[0] - d <= x.x() && x.x() <= box[1] + d && box[2] - d <= x.y() && x.y() <= box[3] + d &&
               box[4] - d <= x.z() && x.z() <= box[5] + d;
    };
    auto located = [&](const bsm_pos& x) {
        bsm_element* e = target.FindElementContaining(x);
        return e && HoldingCode(e, x) != 0;
    };
    std::vector<std::vector<bsm_pos>> polygons;
    for (bsm_element* e = source.FirstElement(); e; e = source.NextElement(e)) {
        if (IsInterrupted())
            return false;
        for (int i = 0; i < e->NumLineSegs(); ++i) {
            const bsm_lineseg* s = e->GetLineSeg(static_cast<unsigned>(i));
            if (!WantedEdge(s, false))
                continue;
            const bsm_pos a = Shifted(*s->From, p, -1.0);
            const bsm_pos b = Shifted(*s->To, p, -1.0);
            if (!inBox(a) || !inBox(b))
                continue;
            const bsm_point* ka = Nearest(target, a);
            const bsm_point* kb = Nearest(target, b);
            // Skipped when both ends lie within the tolerance of target points; the segment
            // between them is not looked for. A tolerance of 0 skips nothing, as the comparison is
            // strict.
            if (ka && kb && ka->SqrDistanceTo(a) < tolerance * tolerance && kb->SqrDistanceTo(b) < tolerance * tolerance)
                continue; // imprinted already
            const bool takeA = located(a), takeB = located(b);
            // With partialEdges one located end is enough. The polygon then holds that single
            // point, and imprinting it inserts a point without an edge.
            if (!(takeA && takeB) && !(partialEdges && (takeA || takeB)))
                continue;
            std::vector<bsm_pos> polygon;
            for (const auto& [take, x] : {std::pair{takeA, a}, std::pair{takeB, b}})
                if (take) {
                    polygon.push_back(x);
                    const double lo[3] = {x.x(), x.y(), x.z()};
                    for (int k = 0; k < 3; ++k) {
                        // An accepted point can lie up to MinD outside the box: with a lower limit
                        // of 0, a coordinate just below it passes inBox and becomes the new limit.
                        if (lo[k] < box[2 * k]) {
                            box[2 * k] = lo[k];
                            grown = true;
                        }
                        if (lo[k] > box[2 * k + 1]) {
                            box[2 * k + 1] = lo[k];
                            grown = true;
                        }
                    }
                }
            polygons.push_back(std::move(polygon));
        }
    }
    if (polygons.empty())
        return true;
    // The box is widened before imprinting, so that the new points lie within it. The arguments
    // are the three minima, then the three maxima.
    if (grown)
        target.ExpandBoundingBox(box[0], box[2], box[4], box[1], box[3], box[5], false);
    for (const std::vector<bsm_pos>& positions : polygons) {
        bsm_polygon polygon, unused;
        for (const bsm_pos& x : positions)
            polygon.AddPoint(&x);
        // Ratio 0 keeps the current tolerance, and no outline is asked for, so the polygon passed
        // for it goes unused. The first failure ends the run, with earlier edges left in the
        // target.
        if (!ImprintPolygon(target, polygon, unused, 0, false, false, 0))
            return false;
    }
    return true;
}
