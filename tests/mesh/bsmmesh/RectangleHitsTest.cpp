// Segments against a quadrilateral element.
#include <gtest/gtest.h>

#include <string>

#include "bsmmesh/bsm_rectangle_hits.h"

namespace {

// A segment and the expected answer. The name becomes part of the test's name, so it must be
// unique and hold only letters, digits and underscores.
struct HitCase {
    const char* name;
    bsm_pos from, to;
    int code;
    bsm_pos hit; // checked for codes other than 0 and 2
};

class SegmentHitsRectangleCases : public testing::TestWithParam<HitCase> {};

TEST_P(SegmentHitsRectangleCases, AnswersTheCodeAndTheHitPoint)
{
    const HitCase& c = GetParam();
    // The corners span a 2 by 1 rectangle in the plane z = 0. In the cases, 1 is the inside, 4, 5
    // and 6 are the edges qr, rs and sp, and 7 and 9 are the corners p and r.
    bsm_point p(0, 0, 0), q(2, 0, 0), r(2, 1, 0), s(0, 1, 0);
    bsm_rectangle rect(&p, &q, &r, &s);
    bsm_point a(c.from), b(c.to);
    bsm_lineseg seg(&a, &b);
    bsm_pos hit;
    double t = 0;
    EXPECT_EQ(SegmentHitsRectangle(rect, seg, hit, t), c.code);
    if (c.code != 0 && c.code != 2) {
        EXPECT_LT((hit - c.hit).Length(), 1e-12);
    }
}

// ThroughNodeR lies in the plane and meets r = (2, 1, 0) at its midpoint, giving 9, while
// InThePlaneAcrossAnEdge crosses rs away from the corners and gives 0.
INSTANTIATE_TEST_SUITE_P(
    Segments, SegmentHitsRectangleCases,
    testing::Values(HitCase{"ThroughTheInside", {1, 0.5, -1}, {1, 0.5, 1}, 1, {1, 0.5, 0}},
                    HitCase{"ThroughNodeR", {1, 0, 0}, {3, 2, 0}, 9, {2, 1, 0}},
                    HitCase{"ThroughNodeP", {-1, -1, -1}, {1, 1, 1}, 7, {0, 0, 0}},
                    HitCase{"StartingOnEdgeQR", {2, 0.5, 0}, {5, 5, 5}, 4, {2, 0.5, 0}},
                    HitCase{"EndingOnEdgeSP", {-3, 0, 4}, {0, 0.5, 0}, 6, {0, 0.5, 0}},
                    HitCase{"ThroughEdgeRS", {1, 1, -1}, {1, 1, 1}, 5, {1, 1, 0}},
                    HitCase{"ShortOfThePlane", {1, 0.5, 1}, {1, 0.5, 0.5}, 2, {}},
                    HitCase{"BesideTheRectangle", {5, 0.5, -1}, {5, 0.5, 1}, 2, {}},
                    HitCase{"ParallelAndOffThePlane", {-1, 0.5, 1}, {3, 0.5, 1}, 2, {}},
                    HitCase{"InThePlaneAcrossAnEdge", {1, 0.5, 0}, {1, 3, 0}, 0, {}},
                    HitCase{"InThePlaneOutside", {3, 0, 0}, {3, 1, 0}, 2, {}}),
    [](const auto& i) { return std::string(i.param.name); });

TEST(Rectangle, LongerOfFirstTwoEdges)
{
    // Edge pq has length 1 and qr length 3, so the second edge must come out first.
    bsm_point p(0, 0, 0), q(1, 0, 0), r(1, 3, 0), s(0, 3, 0);
    bsm_rectangle rect(&p, &q, &r, &s);
    bsm_lineseg e0(&p, &q), e1(&q, &r);
    rect.SetLineSeg(0, &e0);
    rect.SetLineSeg(1, &e1);
    bsm_lineseg *first = nullptr, *second = nullptr;
    ASSERT_TRUE(LongerOfFirstTwoEdges(rect, first, second));
    EXPECT_EQ(first, &e1);
    EXPECT_EQ(second, &e0);
    // The segments are destroyed before rect, as locals go in reverse order, so the links are
    // cleared while they are still valid.
    rect.SetLineSeg(0, nullptr);
    rect.SetLineSeg(1, nullptr);
}

} // namespace
