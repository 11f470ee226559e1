/*
 * Implements the four-cornered mesh element and the point test for it. Edge i joins corner i to
 * corner i + 1, wrapping at 3, and the lookups, orientation and neighbour queries rely on that
 * numbering. Area and normal are cached and come from corners 0, 1 and 3 alone, which treats the
 * shape as a parallelogram. Neighbours are found through the edges, and the destructor takes the
 * element out of the edges that still list it.
 */
#include "bsmmesh/bsm_rectangle.h"

#include <cmath>

#include "bsmmesh/bsm_predicates.h"
#include "bsmmesh/bsm_tolerance.h"
#include "bsm_shared_helpers.h"

namespace {
} // namespace

bsm_rectangle::bsm_rectangle(bsm_point* p, bsm_point* q, bsm_point* r, bsm_point* s)
    : bsm_element(kRectangle), P{p, q, r, s}
{
    // The qualified name makes it plain that this class's version runs; virtual dispatch would not
    // reach a derived class during construction.
    bsm_rectangle::ComputeArea();
}

bsm_rectangle::bsm_rectangle(bsm_point* const points[4])
    : bsm_rectangle(points[0], points[1], points[2], points[3])
{
}

bsm_rectangle::bsm_rectangle(const bsm_rectangle& other)
    : bsm_element(other), P{other.GetPoint(0), other.GetPoint(1), other.GetPoint(2), other.GetPoint(3)},
      E{other.GetLineSeg(0), other.GetLineSeg(1), other.GetLineSeg(2), other.GetLineSeg(3)}, normal(other.normal)
{
    // The neighbours are looked up through the other rectangle's edges. The copy shares those
    // edges but is not entered in their element lists here.
    for (unsigned i = 0; i < 4; ++i)
        N[i] = other.GetNeighbour(i);
}

bsm_rectangle::~bsm_rectangle()
{
    // An edge may be shared without listing this element, as after copying, hence the UsesElement
    // test before the removal.
    for (bsm_lineseg* e : E)
        if (e && e->UsesElement(this))
            e->RemoveElement(this);
}

bsm_element* bsm_rectangle::GetNeighbourAcross(const bsm_lineseg* seg) const
{
    int i = FindLineSegIndex(seg);
    return i < 0 ? nullptr : GetNeighbour(static_cast<unsigned>(i));
}

bsm_element* bsm_rectangle::GetNeighbour(unsigned i) const
{
    if (i >= 4 || !E[i])
        return nullptr;
    // The answer comes from the edge's own elements and not from the N array.
    return E[i]->OtherElement(this);
}

void bsm_rectangle::SetNeighbour(unsigned i, bsm_element* e)
{
    if (i < 4)
        N[i] = e;
}

bool bsm_rectangle::FlipOrientation()
{
    std::swap(P[0], P[1]);
    std::swap(P[2], P[3]);
    // Corners p, q, r, s become q, p, s, r. Edge pq stays at 0 and rs at 2, while qr and sp change
    // places, which keeps edge i between corners i and i + 1.
    std::swap(E[1], E[3]);
    // A zero normal means it has not been computed yet; GetNormal will derive it from the new
    // corner order.
    if (area > 0.0 && normal != bsm_vec(0.0, 0.0, 0.0))
        normal = -normal;
    return true;
}

int bsm_rectangle::IndexOfPoint(const bsm_point* p) const
{
    if (!p)
        return -1;
    for (int i = 0; i < 4; ++i)
        if (P[i] == p)
            return i;
    return -1;
}

int bsm_rectangle::IndexOfLineSeg(const bsm_lineseg* seg) const
{
    if (!seg)
        return -1;
    for (int i = 0; i < 4; ++i)
        if (E[i] == seg)
            return i;
    return -1;
}

bsm_pos bsm_rectangle::Centroid() const
{
    double x = 0, y = 0, z = 0;
    for (const bsm_point* p : P) {
        x += p->x();
        y += p->y();
        z += p->z();
    }
    return bsm_pos(x / 4.0, y / 4.0, z / 4.0);
}

int bsm_rectangle::FindLineSegIndex(const bsm_lineseg* seg) const
{
    if (!seg)
        return -1;
    for (unsigned i = 0; i < 4; ++i)
        if (GetLineSeg(i) == seg)
            return static_cast<int>(i);
    return -1;
}

int bsm_rectangle::EdgeIndexOfPoints(const bsm_point* p, const bsm_point* q) const
{
    for (int i = 0; i < 4; ++i) {
        const bsm_point* a = P[i];
        const bsm_point* b = P[(i + 1) % 4];
        if ((a == p && b == q) || (a == q && b == p))
            return i;
    }
    return -1;
}

int bsm_rectangle::LineSegSense(const bsm_lineseg* seg) const
{
    if (!seg)
        return 2;
    for (int i = 0; i < 4; ++i) {
        const bsm_point* a = P[i];
        const bsm_point* b = P[(i + 1) % 4];
        // Returns 0 when the segment runs with the corner order, 1 when it runs against it and 2
        // when it joins no adjacent corners. End points are compared, so the segment need not be
        // stored in E.
        if (seg->From == a && seg->To == b)
            return 0;
        if (seg->From == b && seg->To == a)
            return 1;
    }
    return 2;
}

bool bsm_rectangle::IsSameAs(const bsm_element* other) const
{
    if (!other || other->kind != kRectangle)
        return false;
    const bsm_point* o[4] = {other->GetPoint(0), other->GetPoint(1), other->GetPoint(2), other->GetPoint(3)};
    for (const bsm_point* p : o)
        if (!p)
            return false;
    if (o[0] == o[1] || o[1] == o[2] || o[2] == o[3] || o[0] == o[3])
        return false;
    // Corners are matched as a set, so a different starting corner or a reversed order still
    // counts as the same rectangle.
    for (const bsm_point* mine : P) {
        bool found = false;
        for (const bsm_point* p : o)
            found = found || p == mine;
        if (!found)
            return false;
    }
    return true;
}

int32_t bsm_rectangle::HashValue() const
{
    uint32_t sum = 0;
    // A sum does not depend on corner order, in keeping with IsSameAs. It is unsigned because
    // unsigned wrap-around is well defined.
    for (const bsm_point* p : P)
        sum += static_cast<uint32_t>(p ? p->hash_value : 0);
    return static_cast<int32_t>(sum);
}

bool bsm_rectangle::IsValid() const
{
    for (int i = 0; i < 4; ++i) {
        if (!P[i])
            return false;
        // Compares addresses, so two separate points at the same position still pass.
        for (int j = i + 1; j < 4; ++j)
            if (P[i] == P[j])
                return false;
    }
    return true;
}

double bsm_rectangle::GetArea()
{
    // A negative area marks the cached value as not computed.
    if (area < 0.0)
        ComputeArea();
    return area;
}

bsm_vec bsm_rectangle::GetNormal()
{
    // The zero vector stands for a normal not computed yet, so a degenerate rectangle repeats the
    // work on each call. Computing it also refreshes the area.
    if (normal == bsm_vec(0.0, 0.0, 0.0))
        ComputeNormalAndArea();
    return normal;
}

bool bsm_rectangle::ContainsPoint(const bsm_pos& x) const
{
    int code = PointInRectangle(P[0], P[1], P[2], P[3], &x);
    return code != 0 && code != 2;
}

void bsm_rectangle::SetLineSeg(unsigned i, bsm_lineseg* seg)
{
    if (i < 4)
        E[i] = seg;
}

void bsm_rectangle::ComputeNormalAndArea()
{
    bsm_vec c = (*P[1] - *P[0]).Cross(*P[3] - *P[0]);
    area = c.Length();
    normal = area > 0.0 ? c / area : bsm_vec(0.0, 0.0, 0.0);
}

void bsm_rectangle::ComputeArea() { area = P[0] && P[1] && P[3] ? ParallelogramArea(*P[0], *P[1], *P[3]) : 0.0; }

void bsm_rectangle::ResetCachedValues() { ComputeArea(); }

double ParallelogramArea(const bsm_pos& p, const bsm_pos& q, const bsm_pos& s)
{
    // The cross product's length is the whole parallelogram, so nothing is halved: perpendicular
    // sides of 3 and 4 give 12.
    return (q - p).Cross(s - p).Length();
}

int PointInRectangle(const bsm_pos* p, const bsm_pos* q, const bsm_pos* r, const bsm_pos* s, const bsm_pos* x)
{
    // Returns 0 for degenerate input, 1 inside, 2 outside, 3 to 6 on edges pq, qr, rs, sp, and 7
    // to 10 at corners p, q, r, s.
    if (!p || !q || !r || !s || !x || p == q || q == r || r == s || p == s)
        return 0;
    const double minDSqr = bsm::MinDSqr;
    if (Sqr(*q - *p) < minDSqr || Sqr(*r - *q) < minDSqr || Sqr(*s - *r) < minDSqr || Sqr(*p - *s) < minDSqr)
        return 0;
    if (Sqr(*x - ProjectPointOntoPlane(*p, *q, *r, *x)) > minDSqr)
        return 2;
    bsm_vec n = (*q - *p).Cross(*s - *p);
    double N = n.Dot(n);
    if (N < minDSqr * minDSqr)
        return 0;
    const bsm_pos* corners[4] = {p, q, r, s};
    // Equals n for a true parallelogram; edge rs is judged by the corner at r.
    bsm_vec atR = (*s - *r).Cross(*q - *r);
    double measure[4];
    for (int k = 0; k < 4; ++k) {
        const bsm_pos& c0 = *corners[k];
        bsm_vec e = *corners[(k + 1) % 4] - c0;
        bsm_vec c = e.Cross(*x - c0);
        double cc = c.Dot(c);
        measure[k] = cc / N;
        // cc / e.Dot(e) is the squared distance from x to the edge's line. A point on that line
        // but past the edge's end is not rejected here but by a neighbouring edge: for a unit
        // square, (2,0) lies on the line of pq and fails at qr.
        if (cc / e.Dot(e) < minDSqr) {
            measure[k] = 0.0;
            continue;
        }
        const bsm_vec& ref = k == 2 ? atR : n;
        if (ref.Dot(c) / N < -bsm::zerotol)
            return 2;
    }
    const double z = bsm::zerotol;
    double J = measure[0], K = measure[1], I = measure[2], Pm = measure[3];
    if (z < J && z < K && z < I && z < Pm)
        return 1;
    // Corners go first, since a corner also satisfies the single-edge tests below.
    if (J < z && Pm < z)
        return 7;
    if (K < z && J < z)
        return 8;
    if (K < z && I < z)
        return 9;
    if (Pm < z && I < z)
        return 10;
    if (J < z)
        return 3;
    if (K < z)
        return 4;
    if (I < z)
        return 5;
    if (Pm < z)
        return 6;
    return 2;
}
