/*
 * Implements a triangular mesh element as three node pointers and three edge pointers, where edge
 * i joins node i to node (i + 1) % 3. The edge and node lookups, the flip and the angle code rely
 * on that numbering. Neighbours are not stored but asked of the shared edge. The normal and the
 * angle measures are worked out from the nodes on request, with flags recording whether they were
 * taken and whether the triangle was flipped since; the area is kept as a number, negative while
 * unknown.
 */
#include "bsmmesh/bsm_triangle.h"

#include <cmath>

#include "bsmmesh/bsm_predicates.h"
#include "halvane/Geometry3D.h"
#include "bsm_shared_helpers.h"

namespace {
// Node opposite each edge.
const int kOppositeNode[3] = {2, 0, 1};
// Node after each node, the other end of the edge of that index.
constexpr int kNextNode[3] = {1, 2, 0};

// The first edge slot that holds seg, or -1: the edges are read from the
// slots themselves (no subclass keeps them elsewhere), without a virtual call
// per slot.
int SlotOfLineSeg(bsm_lineseg* const* edges, const bsm_lineseg* seg)
{
    // An edge slot may itself be null, so without this test a null seg would match an empty slot.
    if (!seg)
        return -1;
    for (int i = 0; i < 3; ++i)
        if (edges[i] == seg)
            return i;
    return -1;
}
} // namespace

bsm_triangle::bsm_triangle(bsm_point* p, bsm_point* q, bsm_point* r) : bsm_element(kTriangle), P{p, q, r}
{
    bsm_triangle::ResetCachedValues();
}

bsm_triangle::bsm_triangle(bsm_point* const points[3])
    : bsm_element(kTriangle), P{points[0], points[1], points[2]}
{
    bsm_triangle::ResetCachedValues();
}

// The pointers are copied, so both triangles refer to the same nodes and edges.
bsm_triangle::bsm_triangle(const bsm_triangle& other)
    : bsm_element(other), P{other.P[0], other.P[1], other.P[2]}, E{other.E[0], other.E[1], other.E[2]}
{
}

// A new member that changes the size stops the build here.
static_assert(sizeof(bsm_triangle) == 128, "a triangle stays on two cache lines");

bsm_triangle::~bsm_triangle() = default;

bsm_element* bsm_triangle::GetNeighbourAcross(const bsm_lineseg* seg) const
{
    int i = SlotOfLineSeg(E, seg);
    return i < 0 ? nullptr : GetNeighbour(static_cast<unsigned>(i));
}

// The edge knows the elements on it, so the result follows the edge's current state. A null result
// covers a bad index, an unset edge and an edge with no other element.
bsm_element* bsm_triangle::GetNeighbour(unsigned i) const
{
    if (i >= 3 || !E[i])
        return nullptr;
    return E[i]->OtherElement(this);
}

// Does nothing, since GetNeighbour derives neighbours from the edges.
void bsm_triangle::SetNeighbour(unsigned, bsm_element*) {}

bool bsm_triangle::FlipOrientation()
{
    // Swapping nodes 0 and 1 leaves edge 0 on the same pair, but edge 1 must now start at the old
    // node 0 and run to node 2, which is the old edge 2. Hence edges 1 and 2 change places as
    // well.
    std::swap(P[0], P[1]);
    std::swap(E[1], E[2]);
    if (normal_taken) {
        normal_flipped = !normal_flipped;
        // A kept normal turned with the nodes only while the area was known
        // to be positive.
        if (area > 0.0)
            normal_turned = !normal_turned;
    }
    // Two flips cancel out, so the flag is toggled rather than set.
    if (angles_taken)
        angles_flipped = !angles_flipped;
    return true;
}

int bsm_triangle::IndexOfPoint(const bsm_point* p) const
{
    // Keeps a null argument from matching an unset node.
    if (!p)
        return -1;
    for (int i = 0; i < 3; ++i)
        if (P[i] == p)
            return i;
    return -1;
}

int bsm_triangle::IndexOfLineSeg(const bsm_lineseg* seg) const { return SlotOfLineSeg(E, seg); }

bsm_pos bsm_triangle::Centroid() const
{
    return bsm_pos((P[0]->x() + P[1]->x() + P[2]->x()) / 3.0, (P[0]->y() + P[1]->y() + P[2]->y()) / 3.0,
                   (P[0]->z() + P[1]->z() + P[2]->z()) / 3.0);
}

int bsm_triangle::FindLineSegIndex(const bsm_lineseg* seg) const { return SlotOfLineSeg(E, seg); }

// Finds the edge by its end nodes in either direction, so it works even when the edge slots are
// empty.
int bsm_triangle::EdgeIndexOfPoints(const bsm_point* p, const bsm_point* q) const
{
    for (int i = 0; i < 3; ++i) {
        const bsm_point* a = P[i];
        const bsm_point* b = P[kNextNode[i]];
        if ((a == p && b == q) || (a == q && b == p))
            return i;
    }
    return -1;
}

// Returns 0 when the segment runs with the node order, 1 when it runs against it and 2 when its
// ends are not an edge here. With nodes (a, b, c), a segment from c to a gives 0 and one from a to
// c gives 1. The test is on the end nodes, not on the edge slots.
int bsm_triangle::LineSegSense(const bsm_lineseg* seg) const
{
    if (!seg)
        return 2;
    const bsm_point* from = seg->From;
    const bsm_point* to = seg->To;
    for (int i = 0; i < 3; ++i) {
        const bsm_point* a = P[i];
        const bsm_point* b = P[kNextNode[i]];
        if (from == a && to == b)
            return 0;
        if (from == b && to == a)
            return 1;
    }
    return 2;
}

// The order of the nodes does not matter, so IsSameAs also matches a triangle of opposite
// orientation.
bool bsm_triangle::HasNodes(const bsm_point* p, const bsm_point* q, const bsm_point* r) const
{
    return IndexOfPoint(p) >= 0 && IndexOfPoint(q) >= 0 && IndexOfPoint(r) >= 0;
}

bool bsm_triangle::IsSameAs(const bsm_element* other) const
{
    if (!other || other->kind != kTriangle)
        return false;
    return HasNodes(other->GetPoint(0), other->GetPoint(1), other->GetPoint(2));
}

int32_t bsm_triangle::HashValue() const { return HashOfNodes(P[0], P[1], P[2]); }

// Compares node pointers, not positions: distinct nodes lying at one place still pass.
bool bsm_triangle::IsValid() const
{
    return P[0] && P[1] && P[2] && P[0] != P[1] && P[1] != P[2] && P[2] != P[0];
}

double bsm_triangle::GetArea()
{
    // Negative marks an area not yet computed; a zero area is a known result and is not
    // recomputed.
    if (area < 0.0)
        ComputeArea();
    return area;
}

double bsm_triangle::MaxEdgeLengthSquared() const
{
    // Stays at -1 when no edge is set.
    double m = -1.0;
    for (const bsm_lineseg* e : E)
        if (e)
            m = std::fmax(m, e->LengthSquared());
    return m;
}

bsm_vec bsm_triangle::GetNormal()
{
    // A degenerate triangle never sets normal_taken, so it is measured again at every call and
    // yields the zero vector.
    if (!normal_taken) {
        ComputeNormalAndArea();
        if (!normal_taken)
            return bsm_vec(0.0, 0.0, 0.0);
    }
    const bsm_point *a, *b;
    // The cross product is formed with the nodes in the order they had when the normal was taken;
    // normal_turned then supplies the sign.
    NodesAsTaken(normal_flipped, a, b);
    const bsm_vec c = (*b - *a).Cross(*P[2] - *a);
    const double len2 = c.Dot(c);
    // The nodes may have become collinear after the normal was taken, so the length is checked
    // again before dividing.
    if (len2 <= 0.0)
        return bsm_vec(0.0, 0.0, 0.0);
    const bsm_vec n = c / std::sqrt(len2);
    return normal_turned ? -n : n;
}

bool bsm_triangle::ContainsPoint(const bsm_pos& p) const
{
    int code = PointInTriangle(P[0], P[1], P[2], &p, false);
    // Codes 0 and 2 count as not contained. Code 1 and the codes 3 + i for a point on edge i, as
    // SplitElementAt reads them, count as contained.
    return code != 0 && code != 2;
}

void bsm_triangle::SetLineSeg(unsigned i, bsm_lineseg* seg)
{
    if (i < 3)
        E[i] = seg;
}

// The cross product's length is twice the area: nodes (0,0,0), (3,0,0), (0,4,0) give (0,0,12), so
// len2 is 144 and the area 6.
void bsm_triangle::ComputeNormalAndArea()
{
    bsm_vec c = (*P[1] - *P[0]).Cross(*P[2] - *P[0]);
    double len2 = c.Dot(c);
    // The present node order becomes the reference, so flips recorded earlier no longer apply.
    normal_flipped = normal_turned = false;
    if (len2 <= 0.0) {
        normal_taken = false;
        area = 0.0;
        return;
    }
    normal_taken = true;
    area = std::sqrt(len2) / 2.0;
}

void bsm_triangle::ComputeArea() { area = std::fabs(TriangleArea(*P[0], *P[1], *P[2])); }

// Drops the angle state alone; the normal flags and the area are left as they are.
void bsm_triangle::ResetCachedValues() { angles_taken = angles_flipped = false; }

bsm_lineseg* bsm_triangle::OppositeLineSeg(unsigned i) const
{
    if (i >= 3)
        return nullptr;
    // Edge i + 1 joins the two nodes other than node i: opposite node 0 lies edge 1. This is the
    // inverse of kOppositeNode.
    return E[(i + 1) % 3];
}

bsm_point* bsm_triangle::GetOppositePoint(const bsm_lineseg* seg) const
{
    int i = SlotOfLineSeg(E, seg);
    return i < 0 ? nullptr : P[kOppositeNode[i]];
}

bsm_point* bsm_triangle::GetOppositePointOfEdge(const bsm_point* p, const bsm_point* q) const
{
    int i = EdgeIndexOfPoints(p, q);
    return i < 0 ? nullptr : P[kOppositeNode[i]];
}

double bsm_triangle::AngleAt(unsigned i) const
{
    // L faces node i, while A and B are the two edges that meet at it. An index of 3 or more makes
    // L null and so gives -1.
    const bsm_lineseg* L = OppositeLineSeg(i);
    const bsm_lineseg* A = OppositeLineSeg((i + 1) % 3);
    const bsm_lineseg* B = OppositeLineSeg((i + 2) % 3);
    if (!L || !A || !B)
        return -1.0;
    bsm_vec a = A->Direction(), b = B->Direction(), l = L->Direction();
    // Segments may point either way, so the sign of the dot product says nothing about the angle.
    // Squaring it gives the acute angle, and the law of cosines below tells whether the real one
    // is obtuse. With squared lengths 1, 1 and 3 opposite, theta is 60 degrees and, as 1 + 1 < 3,
    // the result is 120.
    double ab = a.Dot(b);
    double theta = std::acos(std::sqrt(ab * ab / (Sqr(b) * Sqr(a))));
    if (Sqr(a) + Sqr(b) < Sqr(l))
        return constants::PI - theta;
    return theta;
}

double bsm_triangle::AngleAtPoint(const bsm_point* p) const
{
    int i = IndexOfPoint(p);
    return i < 0 ? -1.0 : AngleAt(static_cast<unsigned>(i));
}

bool bsm_triangle::SortLineSegsByLength(bsm_lineseg*& longest, bsm_lineseg*& middle, bsm_lineseg*& shortest) const
{
    longest = middle = shortest = nullptr;
    // A missing edge counts as length zero. The six cases cover every order of comparable lengths,
    // ties included, so false is returned only when a length is NaN; the three outputs are then
    // null.
    double F = E[0] ? E[0]->LengthSquared() : 0.0;
    double G = E[1] ? E[1]->LengthSquared() : 0.0;
    double H = E[2] ? E[2]->LengthSquared() : 0.0;
    if (F >= G && G >= H) {
        longest = E[0]; middle = E[1]; shortest = E[2];
    } else if (F >= H && H >= G) {
        longest = E[0]; middle = E[2]; shortest = E[1];
    } else if (G >= H && H >= F) {
        longest = E[1]; middle = E[2]; shortest = E[0];
    } else if (G >= F && F >= H) {
        longest = E[1]; middle = E[0]; shortest = E[2];
    } else if (H >= G && G >= F) {
        longest = E[2]; middle = E[1]; shortest = E[0];
    } else if (H >= F && F >= G) {
        longest = E[2]; middle = E[0]; shortest = E[1];
    } else {
        return false;
    }
    return true;
}

// Records only that angles are wanted and that the current node order is the reference;
// AngleMeasure does the arithmetic.
void bsm_triangle::ComputeAngleMeasures()
{
    angles_taken = true;
    angles_flipped = false;
}

double bsm_triangle::AngleMeasure(unsigned i) const
{
    if (!angles_taken || i >= 3)
        return -1.0;
    const bsm_point *a, *b;
    NodesAsTaken(angles_flipped, a, b);
    double measures[3];
    AngleMeasuresOf(*a, *b, *P[2], measures);
    return measures[i];
}

// The measures are squared cosines, negated for an obtuse angle, which avoids square roots and
// acos. They fall as the angle grows: 1 at 0 degrees, 0 at 90, -1 at 180. A 3-4-5 triangle gives
// 0.64, 0.36 and 0.
void bsm_triangle::AngleMeasuresOf(const bsm_pos& a, const bsm_pos& b, const bsm_pos& c, double measures[3])
{
    const bsm_vec s[3] = {b - a, c - b, a - c};
    double f = Sqr(s[0]), g = Sqr(s[1]), h = Sqr(s[2]);
    int L = (f > g && f > h) ? 0 : (g > h ? 1 : 2);
    int S = (f < g && f < h) ? 0 : (g < h ? 1 : 2);
    int M;
    if (L != 0 && S != 0)
        M = 0;
    else if (L == 1 || S == 1)
        M = 2;
    else
        M = 1;
    const bsm_vec &l = s[L], &m = s[M], &sh = s[S];
    double lm = l.Dot(m), ls = l.Dot(sh), sm = sh.Dot(m);
    // Entry 0 is the angle between the longest and middle edges, so the smallest angle; entry 2
    // lies between the two shorter edges and is the largest. Only that one can be obtuse, so only
    // it gets a sign.
    measures[0] = lm * lm / (Sqr(m) * Sqr(l));
    measures[1] = ls * ls / (Sqr(l) * Sqr(sh));
    measures[2] = sm * sm / (Sqr(m) * Sqr(sh));
    if (Sqr(l) > Sqr(m) + Sqr(sh))
        measures[2] = -measures[2];
}

double bsm_triangle::SmallestAngleMeasure()
{
    if (!angles_taken)
        ComputeAngleMeasures();
    return AngleMeasure(0);
}

double bsm_triangle::LargestAngleMeasure()
{
    if (!angles_taken)
        ComputeAngleMeasures();
    return AngleMeasure(2);
}

int bsm_triangle::LocatePoint(const bsm_pos& p, bool verbose) const
{
    return PointInTriangle(P[0], P[1], P[2], &p, verbose);
}

bsm_pos bsm_triangle::ProjectOntoPlane(const bsm_pos& x) const { return ProjectPointOntoPlane(*P[0], *P[1], *P[2], x); }

int bsm_triangle::IntersectTriangleSegment(const bsm_lineseg& seg, bsm_pos& point, double& t) const
{
    // The leading :: is needed, as the member's own name would otherwise hide the free function.
    return ::IntersectTriangleSegment(*this, seg, point, t);
}
