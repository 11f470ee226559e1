// bsm_util: element building and splitting operations.
#include <cmath>

#include "bsmmesh/bsm_mesh.h"
#include "bsmmesh/bsm_predicates.h"
#include "bsmmesh/bsm_tolerance.h"
#include "bsmmesh/bsm_util.h"
#include "halvane/Diagnostics.h"
#include "ventari/IProgressMonitor.h"
#include "bsm_shared_helpers.h"

namespace {

// Flags are only ever set: a false entry leaves the segment as it was, which matters when the edge
// is shared with an element that already protected it.
void FlagEdges(bsm_element* e, const bool* flags, int n)
{
    for (int i = 0; i < n; ++i)
        if (flags[i])
            if (bsm_lineseg* s = e->GetLineSeg(static_cast<unsigned>(i)))
                s->preserved_a = 1;
}

bsm_point* Issue(bsm_mesh& mesh, const bsm_pos& p) { return mesh.IssuePoint(p.x(), p.y(), p.z(), true, false); }

} // namespace

// Without a client the work cannot be interrupted.
bool bsm_util::IsInterrupted() const { return m_client && m_client->CheckForAbort(); }

// Flag f0 belongs to edge p-q, f1 to q-r and f2 to r-p. Returns null, with no edge flagged, when
// the mesh issues no triangle.
bsm_triangle* bsm_util::IssueTriangleWithFlags(bsm_mesh& mesh, bsm_point* p, bsm_point* q, bsm_point* r,
                                               bsm_facet* facet, bool f0, bool f1, bool f2)
{
    bsm_triangle* t = mesh.IssueTriangle(p, q, r, facet);
    if (t) {
        const bool flags[3] = {f0, f1, f2};
        FlagEdges(t, flags, 3);
    }
    return t;
}

bsm_rectangle* bsm_util::IssueRectangleWithFlags(bsm_mesh& mesh, bsm_point* p, bsm_point* q, bsm_point* r,
                                                 bsm_point* s, bsm_facet* facet, bool f0, bool f1, bool f2, bool f3)
{
    bsm_rectangle* e = mesh.IssueRectangle(p, q, r, s, facet);
    if (e) {
        const bool flags[4] = {f0, f1, f2, f3};
        FlagEdges(e, flags, 4);
    }
    return e;
}

bool bsm_util::IssueTriangleAt(bsm_mesh& mesh, const bsm_pos& p, const bsm_pos& q, const bsm_pos& r,
                               bsm_facet* facet, bool f0, bool f1, bool f2)
{
    bsm_point* a = Issue(mesh, p);
    bsm_point* b = Issue(mesh, q);
    bsm_point* c = Issue(mesh, r);
    return IssueTriangleWithFlags(mesh, a, b, c, facet, f0, f1, f2) != nullptr;
}

bool bsm_util::IssueRectangleAt(bsm_mesh& mesh, const bsm_pos& p, const bsm_pos& q, const bsm_pos& r,
                                const bsm_pos& s, bsm_facet* facet, bool f0, bool f1, bool f2, bool f3)
{
    bsm_point* a = Issue(mesh, p);
    bsm_point* b = Issue(mesh, q);
    bsm_point* c = Issue(mesh, r);
    bsm_point* d = Issue(mesh, s);
    return IssueRectangleWithFlags(mesh, a, b, c, d, facet, f0, f1, f2, f3) != nullptr;
}

bool bsm_util::IssueTriangleAtUnflagged(bsm_mesh& mesh, const bsm_pos& p, const bsm_pos& q, const bsm_pos& r,
                                        bsm_facet* facet)
{
    // The outcome is dropped on purpose of the signature: the result is true whether or not the
    // mesh issued the triangle.
    IssueTriangleAt(mesh, p, q, r, facet, false, false, false);
    return true;
}

bool bsm_util::IssueMovedReversed(bsm_mesh& mesh, const bsm_element& e, const bsm_vec& v, bsm_facet* facet)
{
    auto at = [&](unsigned i) { return *e.GetPoint(i) + v; };
    auto flag = [&](unsigned i) { return e.GetLineSeg(i) && e.GetLineSeg(i)->preserved_a != 0; };
    if (e.IsTriangle())
        return IssueTriangleAt(mesh, at(2), at(1), at(0), facet, flag(1), flag(0), flag(2));
    if (e.IsRectangle())
        return IssueRectangleAt(mesh, at(3), at(2), at(1), at(0), facet, flag(2), flag(1), flag(0), flag(3));
    return false;
}

bool bsm_util::AddQuadAsTriangles(bsm_mesh& mesh, const bsm_pos& a, const bsm_pos& b, const bsm_pos& c,
                                  const bsm_pos& d)
{
    // Both triangles go into one new facet, so the diagonal between them lies inside it.
    bsm_facet* f = mesh.IssueFacet(2, AString(), -1, -1);
    const double m = bsm::MinDSqr;
    // A side no longer than MinD reduces the quadrilateral to one triangle on the remaining
    // corners. The comparison uses squares, hence MinDSqr.
    if (Sqr(b - a) <= m)
        IssueTriangleAtUnflagged(mesh, a, c, d, f);
    else if (Sqr(c - b) <= m)
        IssueTriangleAtUnflagged(mesh, b, d, a, f);
    else if (Sqr(d - c) <= m)
        IssueTriangleAtUnflagged(mesh, c, a, b, f);
    else if (Sqr(d - b) > Sqr(c - a)) {
        // The cut follows the shorter diagonal, here a-c; equal diagonals are cut along b-d.
        // Squared diagonals of 10 for b-d and 2 for a-c lead here. Each triangle keeps the turning
        // direction of a, b, c, d.
        IssueTriangleAtUnflagged(mesh, a, b, c, f);
        IssueTriangleAtUnflagged(mesh, a, c, d, f);
    } else {
        IssueTriangleAtUnflagged(mesh, d, a, b, f);
        IssueTriangleAtUnflagged(mesh, d, b, c, f);
    }
    return true;
}

bool bsm_util::AddQuad(bsm_mesh& mesh, const bsm_pos& p, const bsm_pos& q, const bsm_pos& r, const bsm_pos& s)
{
    // A side of no length would give corner normals without a usable direction, so such quads skip
    // the convexity test.
    if (PointsCoincide(p, q) || PointsCoincide(q, r) || PointsCoincide(r, s) || PointsCoincide(s, p))
        return AddQuadAsTriangles(mesh, p, q, r, s);
    bsm_vec e1 = q - p, e2 = r - q, e3 = s - r, e4 = p - s;
    // One normal per corner, from the side entering it and the side leaving it. At a reflex corner
    // the normal points against that of the opposite corner.
    bsm_vec np = e4.Cross(e1), nq = e1.Cross(e2), nr = e2.Cross(e3), ns = e3.Cross(e4);
    // A reflex corner at q or s needs the cut q-s, because the other diagonal would run outside
    // the quad. Likewise p or r needs the cut p-r. For (0,0), (4,0), (1,1), (0,4) the normals are
    // 16, 4, -8 and 4: nq and ns agree, np and nr do not, so p-r is cut.
    if (ns.Dot(nq) < 0) {
        bsm_facet* f = mesh.IssueFacet(2, AString(), -1, -1);
        IssueTriangleAtUnflagged(mesh, p, q, s, f);
        IssueTriangleAtUnflagged(mesh, q, r, s, f);
    } else if (np.Dot(nr) < 0) {
        bsm_facet* f = mesh.IssueFacet(2, AString(), -1, -1);
        IssueTriangleAtUnflagged(mesh, p, q, r, f);
        IssueTriangleAtUnflagged(mesh, r, s, p, f);
    } else {
        AddQuadAsTriangles(mesh, p, q, r, s);
    }
    return true;
}

// After an element was split on segment `seg`, splits the neighbour across it
// at the same position (its new point is the one just made).
bool bsm_util::ContinueAcross(bsm_mesh& mesh, bsm_lineseg* seg, bsm_element* neighbour, const bsm_pos& x)
{
    // A boundary edge has nothing on its other side, so the split is complete. This also ends the
    // recursion through SplitElementAt.
    if (!neighbour)
        return true;
    TAV_ASSERT_TEXT(seg != nullptr, "lseg != 0");
    if (!seg)
        return false;
    // The shared segment can have a different index in the neighbour, so its slot is looked up
    // there before the code 3 + index is formed.
    int index = -1;
    for (int i = 0; i < neighbour->NumLineSegs(); ++i)
        if (neighbour->GetLineSeg(static_cast<unsigned>(i)) == seg)
            index = i;
    if (neighbour->IsRectangle() && index >= 0)
        return InsertPointInRectangle(mesh, static_cast<bsm_rectangle*>(neighbour), x, 3 + index);
    if (neighbour->IsTriangle()) {
        // A triangle that does not hold the segment is left alone, and that counts as success.
        if (index < 0 || index > 2)
            return true;
        return InsertPointInTriangle(mesh, static_cast<bsm_triangle*>(neighbour), x, 3 + index);
    }
    TAV_ASSERT_TEXT(false, "nt != 0");
    return false;
}

namespace {

// Replaces an element of n nodes by the triangles joining each of its edges
// but `skipEdge` (-1: none) to the point at x, in its orientation; the two
// new edges that lie on the skipped edge are preserved when it was protected.
void FanAround(bsm_mesh& mesh, bsm_element* e, const bsm_pos& x, int skipEdge, bool protectedEdge)
{
    const int n = e->NumPoints();
    bsm_point* nodes[4] = {nullptr, nullptr, nullptr, nullptr};
    // Nodes and facet are read before the element leaves the mesh, and the reference below keeps
    // the element alive while it is removed.
    for (int i = 0; i < n; ++i)
        nodes[i] = e->GetPoint(static_cast<unsigned>(i));
    bsm_facet* facet = e->facet;
    bsm::refptr<bsm_element> hold(e);
    mesh.UnissueElement(e);
    bsm_point* N = mesh.IssuePoint(x.x(), x.y(), x.z(), true, false);
    for (int i = 0; i < n; ++i) {
        // The point lies on this edge, so a triangle on it would have no area. A triangle thus
        // becomes three triangles for an inner point and two for a point on an edge; a rectangle
        // becomes four or three.
        if (i == skipEdge)
            continue;
        mesh.IssueTriangle(nodes[i], nodes[(i + 1) % n], N, facet);
    }
    // The split edge is replaced by two halves from N to its ends, which must inherit its
    // protection.
    if (skipEdge >= 0 && protectedEdge)
        for (bsm_point* end : {nodes[skipEdge], nodes[(skipEdge + 1) % n]})
            if (bsm_lineseg* s = mesh.FindLineSeg(N, end, false))
                s->preserved_a = 1;
}

} // namespace

// Code 1 fans the element from the point; code 3 + i splits edge i and goes
// on across it; other codes only raise the assertion.
bool bsm_util::SplitElementAt(bsm_mesh& mesh, bsm_element* e, const bsm_pos& x, int code, const char* notInside)
{
    if (!e)
        return false;
    if (code == 1) {
        FanAround(mesh, e, x, -1, false);
        return true;
    }
    // Valid edge codes are 3 to 5 for a triangle and 3 to 6 for a rectangle.
    if (code >= 3 && code < 3 + e->NumLineSegs()) {
        int i = code - 3;
        // Segment, neighbour and protection are fetched and held before FanAround, which takes the
        // element out of the mesh; afterwards they could no longer be reached through it.
        bsm::refptr<bsm_lineseg> seg(e->GetLineSeg(static_cast<unsigned>(i)));
        bsm_element* neighbour = e->GetNeighbour(static_cast<unsigned>(i));
        bsm::refptr<bsm_element> holdNeighbour(neighbour);
        bool prot = seg && seg->IsPreservedOrFacetBoundary();
        FanAround(mesh, e, x, i, prot);
        return ContinueAcross(mesh, seg.get(), neighbour, x);
    }
    TAV_ASSERT_TEXT(false, notInside);
    return true;
}

bool bsm_util::InsertPointInTriangle(bsm_mesh& mesh, bsm_triangle* t, const bsm_pos& x, int code)
{
    return SplitElementAt(mesh, t, x, code, "!\"Point not in triangle\"");
}

bool bsm_util::InsertPointInRectangle(bsm_mesh& mesh, bsm_rectangle* r, const bsm_pos& x, int code)
{
    return SplitElementAt(mesh, r, x, code, "!\"Point not in rectangle\"");
}

bsm_element* bsm_util::GetElementOnEdge(bsm_lineseg* seg, bsm_point* a, bsm_point* b, int orientation)
{
    // The segment must run exactly from a to b; the same edge with its ends swapped is refused, as
    // orientation is measured against the segment's direction.
    if (!seg || seg->From != a || seg->To != b) {
        TavDebug(L"", 2, L"GEOF:: Edge and the given pts dont match. Error ?\n");
        return nullptr;
    }
    int n = seg->NumElements();
    if (n == 0) {
        TavDebug(L"", 2, L"GEOF:: Edge not connected to any triangle. Error ?\n");
        return nullptr;
    }
    // With three or more elements there is no single one on each side.
    if (n >= 3) {
        TavDebug(L"", 2, L"GEOF:: ntri>2 returning null\n");
        return nullptr;
    }
    bsm_element* e1 = seg->FirstElement();
    if (n == 1) {
        if (e1->LineSegSense(seg) == orientation)
            return e1;
        TavDebug(L"", 2, L"GEOF:: one tri on edge. order is different or invalid.  returning null\n");
        return nullptr;
    }
    bsm_element* e2 = seg->SecondElement();
    int c1 = e1->LineSegSense(seg), c2 = e2->LineSegSense(seg);
    // Only when one element runs with the segment and the other against it does the orientation, 0
    // or 1, pick exactly one of them.
    if (c1 != c2 && c1 != 2 && c2 != 2)
        return c1 == orientation ? e1 : e2;
    TavDebug(L"", 2, L"GEOF:: order of 2 tris is same or invalid.  returning null\n");
    return nullptr;
}

bsm_element* bsm_util::GetElementAlongEdge(bsm_lineseg* seg, bsm_point* a, bsm_point* b)
{
    return GetElementOnEdge(seg, a, b, 0);
}

bsm_element* bsm_util::GetElementAgainstEdge(bsm_lineseg* seg, bsm_point* a, bsm_point* b)
{
    return GetElementOnEdge(seg, a, b, 1);
}

// Two elements sharing an edge are consistently oriented when they run along it in opposite
// senses. If the senses are equal, e1 is flipped and counter goes up by one. The first shared edge
// decides; the result tells whether one was found, not whether a flip took place.
bool bsm_util::AlignOrientation(bsm_element* e1, bsm_element* e2, int& counter)
{
    if (!e1 || !e2)
        return false;
    for (int i = 0; i < e1->NumLineSegs(); ++i) {
        bsm_lineseg* s = e1->GetLineSeg(static_cast<unsigned>(i));
        if (!s || e2->IndexOfLineSeg(s) < 0)
            continue;
        if (e1->LineSegSense(s) == e2->LineSegSense(s)) {
            e1->FlipOrientation();
            ++counter;
        }
        return true;
    }
    return false;
}

bsm_element* bsm_util::FindMarkedNeighbour(bsm_element* e)
{
    if (!e)
        return nullptr;
    for (int i = 0; i < e->NumLineSegs(); ++i) {
        bsm_lineseg* s = e->GetLineSeg(static_cast<unsigned>(i));
        // Boundary edges and edges with more than two elements are passed over, so the search does
        // not cross a junction.
        if (!s || s->NumElements() != 2)
            continue;
        bsm_element* o = s->OtherElement(e);
        if (o && o->visit)
            return o;
    }
    return nullptr;
}

bsm_element* bsm_util::SideElement(bsm_lineseg* seg, const bsm_pos& from, const bsm_pos& to, bool left)
{
    if (!seg)
        return nullptr;
    // With the default zerotol of 1e-12 this is 1e-8, the allowed departure of the normal from the
    // z axis.
    const double t = 1e4 * bsm::zerotol;
    bsm_element* leftOne = nullptr;
    bsm_element* rightOne = nullptr;
    int nLeft = 0, nRight = 0;
    for (bsm_element* e : seg->elements) {
        // The cross product points along +z when the centroid is left of from-to seen from above.
        // For (0,0,0) to (1,0,0) and a centroid at (0.5,1,0) it is (0,0,1), hence left. Elements
        // whose normal is not nearly parallel to z are ignored.
        bsm_vec n = (to - from).Cross(e->Centroid() - from);
        double len = std::sqrt(n.Dot(n));
        // A centroid on the line has no side, and dividing by this length would fail.
        if (len <= 0.0)
            continue;
        double l = n.z() / len;
        if (std::fabs(l) < 1.0 - t)
            continue;
        if (l > 0) {
            leftOne = e;
            ++nLeft;
        } else {
            rightOne = e;
            ++nRight;
        }
    }
    // Two elements on either side make the answer ambiguous, and null is returned even if the
    // requested side has just one.
    if (nLeft > 1 || nRight > 1)
        return nullptr;
    return left ? leftOne : rightOne;
}

bsm_element* bsm_util::GetLeftElementOfEdge(bsm_lineseg* seg, const bsm_pos& from, const bsm_pos& to)
{
    return SideElement(seg, from, to, true);
}

bsm_element* bsm_util::GetRightElementOfEdge(bsm_lineseg* seg, const bsm_pos& from, const bsm_pos& to)
{
    return SideElement(seg, from, to, false);
}

// A null segment counts as zero.
int bsm_util::CountStampedElements(bsm_lineseg* seg, bsm_mesh& mesh)
{
    int n = 0;
    if (seg)
        for (bsm_element* e : seg->elements)
            n += mesh.IsVisited(e);
    return n;
}
