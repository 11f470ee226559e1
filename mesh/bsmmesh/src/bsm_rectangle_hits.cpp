/*
 * Intersects a segment with a rectangle and picks the longer of its first two edges.
 * SegmentHitsRectangle tries corners, then edges, then a cut with the plane, and answers in the
 * codes of PointInRectangle, with 0 also standing for an edge crossing within the plane.
 */
#include "bsmmesh/bsm_rectangle_hits.h"

#include <cmath>
#include <utility>

#include "bsmmesh/bsm_tolerance.h"

int SegmentCrossesRectangleEdges(const bsm_rectangle& rectangle, const bsm_lineseg& segment, bsm_pos& point)
{
    for (unsigned i = 0; i < 4; ++i) {
        bsm_lineseg edge(rectangle.P[i], rectangle.P[(i + 1) % 4]);
        double mu = 0.0, dsqr = 0.0;
        // The output point is handed to each attempt, so it is meaningful only when 0 is returned.
        int code = segment.Intersect(edge, point, mu, dsqr, false);
        if (code == 3 || (code == 4 && bsm::zerotol < mu && mu < 1.0 - bsm::zerotol))
            return 0;
    }
    return 2;
}

int SegmentHitsRectangle(const bsm_rectangle& rectangle, const bsm_lineseg& segment, bsm_pos& hit, double& t)
{
    // Stays at this value unless the plane is actually cut.
    t = 1e30;
    for (int i = 0; i < 4; ++i)
        if (rectangle.P[i] && segment.ContainsPointInside(*rectangle.P[i])) {
            hit = *rectangle.P[i];
            return 7 + i;
        }
    for (const bsm_point* end : {segment.From, segment.To})
        for (unsigned i = 0; i < 4; ++i) {
            bsm_lineseg edge(rectangle.P[i], rectangle.P[(i + 1) % 4]);
            if (edge.ContainsPointInside(*end)) {
                hit = *end;
                return 3 + static_cast<int>(i);
            }
        }
    const bsm_pos &p = *rectangle.P[0], &q = *rectangle.P[1], &s = *rectangle.P[3];
    bsm_vec n = (q - p).Cross(s - p);
    bsm_vec g = *segment.To - *segment.From;
    bsm_vec h = *segment.From - p;
    double a = h.Dot(n), l = g.Dot(n);
    double gg = g.Dot(g), hh = h.Dot(h);
    // Multiplying instead of dividing keeps the test valid for zero lengths: if From lies exactly
    // on p, both a and hh are 0 and From counts as in the plane.
    bool segmentInPlane = std::fabs(l) <= bsm::MinD * gg;
    bool fromInPlane = std::fabs(a) <= bsm::MinD * hh;
    if (segmentInPlane && fromInPlane)
        return SegmentCrossesRectangleEdges(rectangle, segment, hit);
    if (l == 0.0)
        return 2; // parallel to the plane and off it
    // With From at height 1 and To at height -3 over a unit normal, a = 1 and l = -4, so t = 0.25.
    t = -a / l;
    if (t < -bsm::zerotol || t > 1.0 + bsm::zerotol)
        return 2;
    hit = *segment.From + g * t;
    return PointInRectangle(rectangle.P[0], rectangle.P[1], rectangle.P[2], rectangle.P[3], &hit);
}

bool LongerOfFirstTwoEdges(const bsm_rectangle& rectangle, bsm_lineseg*& first, bsm_lineseg*& second)
{
    first = rectangle.E[0];
    second = rectangle.E[1];
    // A missing edge counts as length 0, and a tie keeps edge 0 first. Either output can be null,
    // and the result is true regardless.
    double l0 = first ? first->LengthSquared() : 0.0;
    double l1 = second ? second->LengthSquared() : 0.0;
    if (l1 > l0)
        std::swap(first, second);
    return true;
}
