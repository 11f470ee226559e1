// Polygons of the mesh generator: closure, editing with shared points, the
// local frame and its round trip, orientation, and the small helpers.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "bsmmesh/bsm_polygon.h"
#include "bsmmesh/bsm_tolerance.h"

namespace {

// The caller owns the returned polygon; the tests hand it straight to a bsm::refptr.
bsm_polygon* Make(const std::vector<bsm_pos>& pts)
{
    auto* p = new bsm_polygon();
    for (const bsm_pos& q : pts)
        p->AddPoint(&q);
    return p;
}

TEST(Polygon, ClosureFollowsTheEnds)
{
    // The ends (0, 0, 0) and (1, 1, 0) are about 1.41 apart, so the chain starts open.
    bsm::refptr<bsm_polygon> open(Make({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}}));
    EXPECT_FALSE(open->IsClosed());
    EXPECT_EQ(open->open_end1, open->FirstPoint());
    EXPECT_EQ(open->open_end2, open->LastPoint());
    EXPECT_FALSE(open->IsUsable());

    bsm_pos back(0, 0, 1e-10); // within MinD of the start
    open->AddPoint(&back);
    EXPECT_TRUE(open->IsClosed());
    EXPECT_TRUE(open->IsUsable());
    EXPECT_TRUE(open->IsPositivelyOriented());
    // The corners run counterclockwise seen from +z, so reversing their order must flip the
    // orientation.
    open->Reverse();
    EXPECT_TRUE(open->IsClockwiseOrFlat());

    EXPECT_FALSE(open->AddPoint(nullptr));
    EXPECT_TRUE(bsm_polygon().IsClosed()) << "an empty polygon is closed";
}

TEST(Polygon, AppendedPointsAreSharedAndCopiesAreNot)
{
    bsm::refptr<bsm_polygon> a(Make({{0, 0, 0}, {1, 0, 0}}));
    bsm::refptr<bsm_polygon> b(Make({{2, 0, 0}, {3, 0, 0}}));
    ASSERT_TRUE(a->AppendPoints(b.get()));
    EXPECT_EQ(a->NumPoints(), 4);
    // This compares pointers: a's third point is the very object b holds first. For the copy
    // below, the pointers must differ while the coordinates agree.
    EXPECT_EQ(a->GetPoint(2), b->GetPoint(0));
    bsm_polygon copy(*a);
    EXPECT_NE(copy.GetPoint(2), a->GetPoint(2));
    EXPECT_EQ(*copy.GetPoint(2), *a->GetPoint(2));

    // The pointer is kept before the removal, because index 2 of a names another point afterwards.
    bsm_point* shared = a->GetPoint(2);
    ASSERT_TRUE(a->RemovePoint(shared));
    EXPECT_EQ(a->NumPoints(), 3);
    EXPECT_EQ(b->GetPoint(0), shared) << "the other polygon keeps its point";
    EXPECT_EQ(a->GetPoint(7), nullptr);
}

TEST(Polygon, TheLocalFrameRoundTripsAndFlattensItsPlane)
{
    // A tilted square in the plane x + y + z = 3.
    bsm::refptr<bsm_polygon> p(Make({{1, 1, 1}, {2, 0, 1}, {2, -1, 2}, {1, 0, 2}, {1, 1, 1}}));
    bsm_vec x, y, z;
    ASSERT_TRUE(p->ComputeLocalFrame(x, y, z));
    EXPECT_NEAR(x.Dot(y), 0, 1e-12);
    EXPECT_NEAR(z.Length(), 1, 1e-12);
    // The plane's unit normal is (1, 1, 1) / sqrt(3). The absolute value accepts a z axis pointing
    // to either side.
    EXPECT_NEAR(std::fabs(z.Dot(bsm_vec(1, 1, 1)) / std::sqrt(3.0)), 1, 1e-12);
    double height = 0;
    for (int i = 0; i < p->NumPoints(); ++i) {
        bsm_pos g = *p->GetPoint(i);
        bsm_point l = p->GlobalToLocal(g);
        // The shared height need not be 0, so the first point sets the reference for the others.
        if (i == 0)
            height = l.z();
        EXPECT_NEAR(l.z(), height, 1e-12) << "the polygon's points share one local height";
        bsm_point back = p->LocalToGlobal(l);
        // The distance is squared, so 1e-24 allows an error of 1e-12 in length.
        EXPECT_NEAR(back.SqrDistanceTo(g), 0, 1e-24);
    }
    bsm_polygon flat;
    EXPECT_FALSE(flat.ComputeLocalFrame(x, y, z));
}

TEST(Polygon, Helpers)
{
    // A ratio below 1 gives 0, not the 1 a plain ceiling would give; from there on 3.1 rounds up
    // to 4.
    EXPECT_EQ(CeilRatio(0.5, 1.0), 0);
    EXPECT_EQ(CeilRatio(3.0, 1.0), 3);
    EXPECT_EQ(CeilRatio(3.1, 1.0), 4);
    EXPECT_TRUE(IsRectangle({0, 0, 0}, {2, 0, 0}, {0, 1, 0}, {2, 1, 0}));
    // The last corner is moved 0.5 along x, so the opposite sides measure 2 and 2.5.
    EXPECT_FALSE(IsRectangle({0, 0, 0}, {2, 0, 0}, {0, 1, 0}, {2.5, 1, 0}));
    EXPECT_TRUE(IsTooCloseToNearestPoint({0, 0, 0}, {0.1, 0, 0}, 0.5));
    EXPECT_FALSE(IsTooCloseToNearestPoint({0, 0, 0}, {1e-12, 0, 0}, 0.5)) << "a coinciding point is not near";
    EXPECT_FALSE(IsTooCloseToNearestPoint({0, 0, 0}, {1, 0, 0}, 0.5));
}

} // namespace
