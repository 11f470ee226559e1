#include <gtest/gtest.h>

#include <cmath>

#include "MeshTestUtil.h"
#include "bsmmesh/bsm_predicates.h"
#include "bsmmesh/bsm_tolerance.h"

namespace {

TEST(Predicates, PointInTriangleCodes)
{
    bsm_point p1(0, 0, 0), p2(1, 0, 0), p3(0, 1, 0);
    struct Case {
        double x, y, z;
        int code;
    };
    const Case cases[] = {
        {0.2, 0.2, 0, 1},   {2, 2, 0, 2},       {0.2, 0.2, 1e-6, 2}, // above the plane
        {-0.1, 0.5, 0, 2},  {0.5, 0, 0, 3},     {0.5, 0.5, 0, 4},     {0, 0.5, 0, 5},
        {0, 0, 0, 6},       {1, 0, 0, 7},       {0, 1, 0, 8},         {0.5e-8, 0, 0, 6},
        {0.5, 0.5e-8, 0, 3},
    };
    for (const Case& c : cases) {
        bsm_point pf(c.x, c.y, c.z);
        EXPECT_EQ(PointInTriangle(&p1, &p2, &p3, &pf), c.code) << c.x << " " << c.y << " " << c.z;
    }
    bsm_point pf(0.2, 0.2, 0);
    EXPECT_EQ(PointInTriangle(&p1, &p1, &p3, &pf), 0);      // repeated corner
    EXPECT_EQ(PointInTriangle(&p1, &p2, &p3, nullptr), 0);  // missing point

    // A side shorter than MinD gives 0 before the corner tests.
    bsm_point tiny(1e-9, 0, 0);
    EXPECT_EQ(PointInTriangle(&p1, &tiny, &p3, &p1), 0);
    // A too-small area still reports corners, as the corner tests come first.
    bsm_point flat(0.5, 1e-17, 0);
    EXPECT_EQ(PointInTriangle(&p1, &p2, &flat, &p2), 7);
    meshtest::LogCapture log({L"BsmMesh"});
    bsm_point off(0.3, 0.6, 0);
    EXPECT_EQ(PointInTriangle(&p1, &p2, &flat, &off), 0);
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_EQ(log.lines[0].rfind(L"Triangle too small. area*2= ", 0), 0u);
}

TEST(Predicates, SegmentContainmentIsStrict)
{
    bsm_point a(0, 0, 0), b(1, 0, 0);
    bsm_lineseg s(&a, &b);
    EXPECT_TRUE(s.ContainsPointInside(bsm_point(0.5, 0.5e-8, 0)));
    EXPECT_FALSE(s.ContainsPointInside(bsm_point(0.5, 1e-8, 0))); // exactly MinD away
    EXPECT_FALSE(s.ContainsPointInside(bsm_point(1e-12, 0, 0)));  // mu equal to the zero tolerance
    EXPECT_FALSE(s.ContainsPointInside(a));
    EXPECT_FALSE(s.ContainsPointInside(b));
    double mu = 0;
    bsm_pos foot = s.ProjectPoint(bsm_point(0.25, 3, 0), mu);
    EXPECT_DOUBLE_EQ(mu, 0.25);
    EXPECT_EQ(foot, bsm_pos(0.25, 0, 0));
}

// Within MinD of a segment, its parameter strictly inside: segments in the
// plane, across it and straight up it, points offset from a point of the
// segment along a direction square to it, by multiples of MinD (offsets out
// of the plane are longer in space than seen from above).
TEST(Predicates, PointInsideSegmentMeasuresTheDistanceInSpace)
{
    struct Case {
        const char* name;
        bsm_pos a, b;
        bsm_vec across; // unit, square to b - a
    };
    const double r = std::sqrt(0.5);
    const Case segments[] = {
        {"along x", {0, 0, 0}, {1, 0, 0}, {0, 1, 0}},
        {"diagonal, offset out of the plane", {0, 0, 0}, {1, 1, 0}, {0, 0, 1}},
        {"diagonal, offset in the plane", {2, 3, 0}, {3, 4, 0}, {r, -r, 0}},
        {"rising, offset partly out of the plane", {0, 0, 0}, {1, 0, 1}, {-r, 0, r}},
        {"straight up", {5, 5, 0}, {5, 5, 1}, {1, 0, 0}},
    };
    for (const Case& c : segments)
        for (double along : {-0.1, 0.3, 1.1})
            for (double k : {0.0, 0.5, 0.99, 1.01, 1.5, 2.5, 1e3}) {
                const bsm_pos on = c.a + (c.b - c.a) * along;
                const bsm_pos p = on + c.across * (k * bsm::MinD);
                const bool inside = k < 1.0 && along > 0.0 && along < 1.0;
                EXPECT_EQ(PointInsideSegment(c.a, c.b, p), inside) << c.name << " at " << along << ", " << k << " MinD";
            }
}

TEST(Predicates, SegmentIntersectionCodes)
{
    struct Case {
        double a[6], b[6];
        int code;
        double px, py;
    };
    const Case cases[] = {
        {{0, 0, 0, 2, 0, 0}, {1, -1, 0, 1, 1, 0}, 4, 1, 0},       // proper crossing
        {{0, 0, 0, 2, 0, 0}, {0, -1, 0, 0, 1, 0}, 5, 0, 0},       // at this segment's end
        {{0, 0, 0, 2, 0, 0}, {1, 0, 0, 1, 1, 0}, 5, 1, 0},        // at the other's end
        {{0, 0, 0, 2, 0, 0}, {1, 0, 0, 3, 0, 0}, 3, 1, 0},        // collinear overlap
        {{0, 0, 0, 2, 0, 0}, {-1, 0, 0, 1, 0, 0}, 3, 1, 0},       // other.To inside
        {{0, 0, 0, 1, 0, 0}, {2, 0, 0, 3, 0, 0}, 2, 2, 0},        // collinear apart
        {{0, 0, 0, 1, 0, 0}, {2, -1, 0, 2, 1, 0}, 5, 2, 0},       // beyond the end
        {{0, 0, 0, 1, 0, 0}, {0.5, -1, 1, 0.5, 1, 1}, 5, 0.5, 0}, // skew
    };
    for (const Case& c : cases) {
        bsm_point a0(c.a[0], c.a[1], c.a[2]), a1(c.a[3], c.a[4], c.a[5]);
        bsm_point b0(c.b[0], c.b[1], c.b[2]), b1(c.b[3], c.b[4], c.b[5]);
        bsm_lineseg s(&a0, &a1), o(&b0, &b1);
        bsm_pos pt;
        double mu = -7, dsqr = -7;
        int code = s.Intersect(o, pt, mu, dsqr, false);
        EXPECT_EQ(code, c.code) << c.b[0] << " " << c.b[1];
        EXPECT_NEAR(pt.x(), c.px, 1e-12);
        EXPECT_NEAR(pt.y(), c.py, 1e-12);
        if (code == 2) {
            EXPECT_DOUBLE_EQ(mu, 2.0); // projection of other.From
            EXPECT_DOUBLE_EQ(dsqr, 0.0);
        }
    }
}

TEST(Predicates, TriangleAgainstSegment)
{
    bsm_point p0(0, 0, 0), p1(1, 0, 0), p2(0, 1, 0);
    bsm_triangle t(&p0, &p1, &p2);
    struct Case {
        double s[6];
        int code;
    };
    const Case cases[] = {
        {{0.2, 0.2, -1, 0.2, 0.2, 1}, 1},  // through the inside
        {{0, 0, -1, 0, 0, 1}, 6},          // through node 0
        {{0.5, 0, 0, 0.5, 0, 1}, 3},       // starts on side 0-1
        {{0.2, 0.2, 0, 2, 0.2, 0}, 0},     // in the plane, crossing a side
        {{0.1, 0.1, 0, 0.2, 0.2, 0}, 2},   // in the plane, inside
        {{0, 0, 1, 1, 0, 1}, 2},           // parallel, off the plane
        {{2, 2, -1, 2, 2, 1}, 2},          // crosses the plane outside
        {{0.2, 0.2, 0.5, 0.2, 0.2, 1}, 2}, // stops short of the plane
    };
    for (const Case& c : cases) {
        bsm_point f(c.s[0], c.s[1], c.s[2]), g(c.s[3], c.s[4], c.s[5]);
        bsm_lineseg seg(&f, &g);
        bsm_pos hit;
        double tt = 0;
        EXPECT_EQ(t.IntersectTriangleSegment(seg, hit, tt), c.code) << c.s[0] << " " << c.s[2];
    }
    bsm_point f(0.2, 0.2, -1), g(0.2, 0.2, 1);
    bsm_lineseg seg(&f, &g);
    bsm_pos hit;
    double tt = 0;
    t.IntersectTriangleSegment(seg, hit, tt);
    EXPECT_DOUBLE_EQ(tt, 0.5);
    EXPECT_EQ(hit, bsm_pos(0.2, 0.2, 0));
}

TEST(Predicates, BoxesOverlapWithinMinD)
{
    const double a[6] = {0, 0, 0, 1, 1, 1};
    const double touching[6] = {1 + 1e-8, 0, 0, 2, 1, 1};
    const double apart[6] = {1 + 3e-8, 0, 0, 2, 1, 1};
    EXPECT_TRUE(BoxesOverlap(a, touching));
    EXPECT_FALSE(BoxesOverlap(a, apart));
    bsm_box empty;
    EXPECT_GT(empty.XMin(), empty.XMax());
}

TEST(Predicates, PointInRectangleCodes)
{
    bsm_point p(0, 0, 0), q(1, 0, 0), r(1, 1, 0), s(0, 1, 0);
    struct Case {
        double x, y, z;
        int code;
    };
    const Case cases[] = {{0.5, 0.5, 0, 1}, {0.5, 0, 0, 3}, {1, 0.5, 0, 4}, {0.5, 1, 0, 5}, {0, 0.5, 0, 6},
                          {0, 0, 0, 7},     {1, 0, 0, 8},   {1, 1, 0, 9},   {0, 1, 0, 10},  {2, 0.5, 0, 2},
                          {0.5, 0.5, 1e-3, 2}};
    for (const Case& c : cases) {
        bsm_point x(c.x, c.y, c.z);
        EXPECT_EQ(PointInRectangle(&p, &q, &r, &s, &x), c.code) << c.x << " " << c.y << " " << c.z;
    }
    bsm_point x(0.5, 0.5, 0);
    EXPECT_EQ(PointInRectangle(&p, &p, &r, &s, &x), 0);
    bsm_rectangle rect(&p, &q, &r, &s);
    EXPECT_TRUE(rect.ContainsPoint(bsm_pos(1, 1, 0)));
    EXPECT_FALSE(rect.ContainsPoint(bsm_pos(1.5, 1, 0)));
    EXPECT_DOUBLE_EQ(rect.GetArea(), 1.0);
}

} // namespace
