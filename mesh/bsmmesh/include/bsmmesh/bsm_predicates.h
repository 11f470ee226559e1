#pragma once
// The tolerant predicates of the surface mesher. All compare against the
// process-wide tolerances (bsm::MinD, bsm::MinDSqr, bsm::zerotol).
#include <cfloat>
#include <cmath>

#include "bsmmesh/bsm_point.h"
#include "bsmmesh/bsm_tolerance.h"

class bsm_lineseg;
class bsm_triangle;

// Box record: xmin, ymin, zmin, xmax, ymax, zmax; empty is +DBL_MAX / -DBL_MAX.
class bsm_box {
public:
    bsm_box() { Reset(); }
    bsm_box(double x0, double y0, double z0, double x1, double y1, double z1) { Set(x0, y0, z0, x1, y1, z1); }
    void Set(double x0, double y0, double z0, double x1, double y1, double z1)
    {
        v[0] = x0; v[1] = y0; v[2] = z0; v[3] = x1; v[4] = y1; v[5] = z1;
    }
    void Reset() { Set(DBL_MAX, DBL_MAX, DBL_MAX, -DBL_MAX, -DBL_MAX, -DBL_MAX); }
    double XMin() const { return v[0]; }
    double YMin() const { return v[1]; }
    double ZMin() const { return v[2]; }
    double XMax() const { return v[3]; }
    double YMax() const { return v[4]; }
    double ZMax() const { return v[5]; }
    const double* Values() const { return v; }

private:
    double v[6];
};

// Strictly inside the segment a->b (within MinD of it, parameter strictly
// between the zero tolerance and 1 minus it).
bool PointInsideSegment(const bsm_pos& a, const bsm_pos& b, const bsm_pos& p);

// The cheap rejections that open PointInsideSegment, inline for the hot
// paths that test many points. Most points lie far from the line: seen in
// the x-y plane, where no distance is longer than in space, clearly more
// than twice MinD from it (`limit` is 4 MinD^2; the rounding of the cross
// product taken off), they lie farther than MinD from it in space.
inline bool IsClearOfLine(const bsm_pos& a, const bsm_pos& b, const bsm_pos& p, double limit)
{
    const double dx = b.x() - a.x(), dy = b.y() - a.y();
    const double t1 = dx * (p.y() - a.y()), t2 = dy * (p.x() - a.x());
    const double cross = std::fabs(t1 - t2) - 1e-15 * (std::fabs(t1) + std::fabs(t2));
    return cross > 0.0 && cross * cross > limit * (dx * dx + dy * dy);
}

// PointInsideSegment(a, b, p) is sure to be false: p lies clearly off the
// line, or beyond an end of the segment (its parameter outside 0 to 1, as
// on the line through a polygon's collinear points), found without the
// division.
inline bool IsClearlyOutsideSegment(const bsm_pos& a, const bsm_pos& b, const bsm_pos& p, double limit)
{
    if (IsClearOfLine(a, b, p, limit))
        return true;
    const bsm_vec d = b - a;
    const double along = (p - a).Dot(d), squared = d.Dot(d);
    return bsm::zerotol >= 0.0 && !(along > 0.0 && along < squared);
}

// Position of pf against the triangle p1 p2 p3: 0 degenerate or missing
// argument, 1 inside, 2 outside, 3/4/5 strictly inside side p1p2/p2p3/p3p1,
// 6/7/8 at corner p1/p2/p3.
int PointInTriangle(const bsm_pos* p1, const bsm_pos* p2, const bsm_pos* p3, const bsm_pos* pf, bool verbose = false);

// The mesh inserts p into the triangle a b c as three plain triangles: p lies
// inside it, farther than MinD and the manufacturing tolerance from its
// nodes and farther than MinD from its edges and from the lines through a
// node and p, and no edge is shorter than the manufacturing tolerance allows.
bool IsPlainTriangleInsertion(const bsm_pos& p, const bsm_pos& a, const bsm_pos& b, const bsm_pos& c);

// The mesh splits the segment a-b at p, between the triangles a b c and
// b a d, into four plain triangles: p lies on the segment within MinD and on
// no other edge of the two, farther than MinD and the manufacturing
// tolerance from the four nodes, and no edge is shorter than the
// manufacturing tolerance allows.
bool IsPlainEdgeInsertion(const bsm_pos& p, const bsm_pos& a, const bsm_pos& b, const bsm_pos& c, const bsm_pos& d);

bsm_pos ProjectPointOntoPlane(const bsm_pos& p1, const bsm_pos& p2, const bsm_pos& p3, const bsm_pos& x);

double TriangleArea(const bsm_pos& p, const bsm_pos& q, const bsm_pos& r);

// Triangle against segment: 6/7/8 a node strictly inside the segment, 3/4/5 an
// end of the segment strictly inside a side, else the PointInTriangle code of
// the crossing with the plane (2 when it misses); coplanar segments give 0 when
// they cross the boundary, else 2.
int IntersectTriangleSegment(const bsm_triangle& tri, const bsm_lineseg& seg, bsm_pos& point, double& t);
int IntersectCoplanarSegment(const bsm_triangle& tri, const bsm_lineseg& seg, bsm_pos& point);
// Number of IntersectTriangleSegment calls so far (process-wide).
long IntersectTriangleSegmentCount();

// Boxes given as xmin, ymin, zmin, xmax, ymax, zmax overlap within MinD.
bool BoxesOverlap(const double a[6], const double b[6]);
