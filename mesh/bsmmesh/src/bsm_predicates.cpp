/*
 * Tolerance-based geometric tests between points, segments, triangles and boxes. Results are small
 * codes: 0 for degenerate input, 1 inside, 2 outside, 3 to 5 on a side, 6 to 8 at a corner, except
 * that the segment tests also use 0 for a crossing within the triangle's plane.
 * IntersectTriangleSegment tries corners and sides first, then cuts the plane and passes the cut
 * point to PointInTriangle. Lengths are judged against bsm::MinD or its square, and fractions
 * against bsm::zerotol.
 */
#include "bsmmesh/bsm_predicates.h"

#include <cmath>

#include "bsmmesh/bsm_lineseg.h"
#include "bsmmesh/bsm_process_state.h"
#include "bsmmesh/bsm_tolerance.h"
#include "bsmmesh/bsm_triangle.h"
#include "halvane/Diagnostics.h"
#include "bsm_shared_helpers.h"

bool PointInsideSegment(const bsm_pos& a, const bsm_pos& b, const bsm_pos& p)
{
    if (IsClearlyOutsideSegment(a, b, p, 4.0 * bsm::MinDSqr))
        return false;
    const bsm_vec d = b - a;
    const double along = (p - a).Dot(d), squared = d.Dot(d);
    // If a and b coincide this is 0/0, a NaN, and the comparisons below then fail, so a
    // zero-length segment contains nothing. The ends are excluded as well, because mu must stay
    // zerotol away from 0 and 1.
    double mu = along / squared;
    bsm_pos foot = a + d * mu;
    return Sqr(p - foot) < bsm::MinDSqr && bsm::zerotol < mu && mu < 1.0 - bsm::zerotol;
}

bsm_pos ProjectPointOntoPlane(const bsm_pos& p1, const bsm_pos& p2, const bsm_pos& p3, const bsm_pos& x)
{
    bsm_vec n = (p2 - p1).Cross(p3 - p1);
    // The normal is not unit length; dividing by n.Dot(n) makes up for it. The three points must
    // not be collinear, or the division is 0/0.
    return x - n * ((x - p1).Dot(n) / n.Dot(n));
}

double TriangleArea(const bsm_pos& p, const bsm_pos& q, const bsm_pos& r)
{
    return (q - p).Cross(r - p).Length() / 2.0;
}

int PointInTriangle(const bsm_pos* p1, const bsm_pos* p2, const bsm_pos* p3, const bsm_pos* pf, bool verbose)
{
    if (!pf || !p1 || !p2 || !p3 || p1 == p2 || p2 == p3 || p3 == p1)
        return 0;
    const double minDSqr = bsm::MinDSqr;
    if (Sqr(*p1 - *p2) < minDSqr || Sqr(*p2 - *p3) < minDSqr || Sqr(*p3 - *p1) < minDSqr)
        return 0;
    // Corners are tested before sides and sides before the interior, so a point near several
    // features gets the most specific code.
    if (Sqr(*pf - *p1) < minDSqr)
        return 6;
    if (Sqr(*pf - *p2) < minDSqr)
        return 7;
    if (Sqr(*pf - *p3) < minDSqr)
        return 8;
    if (PointInsideSegment(*p1, *p2, *pf))
        return 3;
    if (PointInsideSegment(*p2, *p3, *pf))
        return 4;
    if (PointInsideSegment(*p3, *p1, *pf))
        return 5;
    bsm_pos proj = ProjectPointOntoPlane(*p1, *p2, *p3, *pf);
    double off = Sqr(*pf - proj);
    // Exactly collinear corners make the projection NaN; this comparison is then false and the
    // size test below returns 0.
    if (off > minDSqr) {
        if (verbose)
            TavDebug(L"BsmMEsh", 2, L"  Out of plane dsqr= %.12lg, MinDSqr= %.12lg\n", off, minDSqr);
        return 2;
    }
    bsm_vec n = (*p2 - *p1).Cross(*p3 - *p1);
    double A = n.Dot(n);
    if (A < minDSqr * minDSqr) {
        TavDebug(L"BsmMesh", 2, L"Triangle too small. area*2= %20.12lg\n", A);
        return 0;
    }
    const bsm_pos* starts[3] = {p1, p2, p3};
    const bsm_pos* ends[3] = {p2, p3, p1};
    static const wchar_t* const outside[3] = {
        L"dotp_p2p1 = %.12le zero= %le. normalizer= %le outside\n",
        L"dotp_p3p2 = %.12le zero= %le. normaliser= %le outside\n",
        L"dotp_p1p3 = %.12le zero= %le. normaliser= %le outside\n"};
    double ratios[3];
    for (int k = 0; k < 3; ++k) {
        bsm_vec c = (*ends[k] - *starts[k]).Cross(*pf - *starts[k]);
        // The share of the triangle's area facing side k. For corners (0,0), (1,0), (0,1) and the
        // point (0.25,0.25) the shares are 0.25, 0.5 and 0.25; a negative share puts the point
        // beyond that side.
        double dot = n.Dot(c) / A;
        ratios[k] = c.Dot(c) / A;
        if (dot < -bsm::zerotol) {
            if (verbose)
                TavDebug(L"BsmMesh", 2, outside[k], dot, bsm::zerotol, A);
            return 2;
        }
    }
    if (verbose) {
        TavDebug(L"BsmMesh", 2, L"magsqrs= %lg %lg %lg\n", ratios[0], ratios[1], ratios[2]);
        if (std::fmin(ratios[0], std::fmin(ratios[1], ratios[2])) > bsm::zerotol)
            TavDebug(L"BsmMesh", 2, L" inside\n");
    }
    return 1;
}

int IntersectCoplanarSegment(const bsm_triangle& tri, const bsm_lineseg& seg, bsm_pos& point)
{
    // Returns 0 at the first side that the segment crosses and 2 if there is none; point is
    // written only on a crossing.
    for (int k = 0; k < 3; ++k) {
        bsm_lineseg side(tri.GetPoint(static_cast<unsigned>(k)), tri.GetPoint(static_cast<unsigned>((k + 1) % 3)));
        double mu = 0.0, dsqr = 0.0;
        bsm_pos hit;
        int code = seg.Intersect(side, hit, mu, dsqr, false);
        if (code == 3 || (code == 4 && bsm::zerotol < mu && mu < 1.0 - bsm::zerotol)) {
            point = hit;
            return 0;
        }
    }
    return 2;
}

int IntersectTriangleSegment(const bsm_triangle& tri, const bsm_lineseg& seg, bsm_pos& point, double& t)
{
    ++bsm::Counters().triangleSegmentCalls;
    // This value stays in t whenever the answer comes from a corner, a side or the coplanar case,
    // so t is a segment parameter only after the plane has been cut.
    t = 1e30;
    const bsm_point* P[3] = {tri.GetPoint(0), tri.GetPoint(1), tri.GetPoint(2)};
    for (int k = 0; k < 3; ++k) {
        if (seg.ContainsPointInside(*P[k])) {
            point = *P[k];
            return 6 + k;
        }
    }
    for (const bsm_point* end : {seg.From, seg.To}) {
        for (int k = 0; k < 3; ++k) {
            if (PointInsideSegment(*P[k], *P[(k + 1) % 3], *end)) {
                point = *end;
                return 3 + k;
            }
        }
    }
    bsm_vec N = (*P[1] - *P[0]).Cross(*P[2] - *P[0]);
    bsm_vec D = *seg.To - *seg.From;
    bsm_vec f = *seg.From - *P[0];
    // Any corner serves as the plane's reference point. Moving off one that coincides with From
    // keeps Sqr(f) away from zero in the division below.
    if (Sqr(f) < bsm::MinDSqr)
        f = *seg.From - *P[1];
    if (Sqr(f) < bsm::MinDSqr)
        f = *seg.From - *P[2];
    double c = f.Dot(N), o = D.Dot(N);
    if (bsm::MinD >= std::fabs(o / Sqr(D))) {
        if (bsm::MinD >= std::fabs(c / Sqr(f)))
            return IntersectCoplanarSegment(tri, seg, point);
        return 2;
    }
    // Solves (f + D * t).Dot(N) = 0. With N = (0,0,1), From one unit above the plane and To one
    // unit below, c = 1 and o = -2, so t = 0.5.
    t = -c / o;
    if (t < -bsm::zerotol || t > 1.0 + bsm::zerotol)
        return 2;
    point = *seg.From + D * t;
    return PointInTriangle(P[0], P[1], P[2], &point, false);
}

long IntersectTriangleSegmentCount() { return bsm::Counters().triangleSegmentCalls; }

bool BoxesOverlap(const double a[6], const double b[6])
{
    const double d = bsm::MinD;
    for (int k = 0; k < 3; ++k) {
        // Each box holds three minima followed by three maxima. Gaps up to MinD still count as
        // overlap, and one separated axis is enough to reject.
        if (b[k + 3] + d < a[k] || b[k] - d > a[k + 3])
            return false;
    }
    return true;
}
