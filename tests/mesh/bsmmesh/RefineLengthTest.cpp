// Refinement of real meshes towards a target element length: preserved
// edges cut into equal parts, unpreserved edges broken until none is longer
// than the target, growth limits, locks, the background facet and per-facet
// targets; and the preserved-edge length check of edge meshing.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>
#include <stdexcept>
#include <vector>

#include "bsmmesh/bsm_basic.h"
#include "bsmmesh/bsm_initial_mesher.h"
#include "bsmmesh/bsm_refine_points.h"
#include "MesherSupport.h"

namespace {

using meshtest::PointAt;
using meshtest::Area;
using meshtest::Meshed;
using meshtest::Rect;

// Returns 0 when no segment matches the flag, so an upper bound on the result also passes on a
// mesh without such edges.
double LongestEdge(bsm_mesh& mesh, bool preserved)
{
    double l = 0;
    for (bsm_lineseg* s = mesh.FirstLineSeg(); s; s = mesh.NextLineSeg(s))
        if (s->IsPreservedOrFacetBoundary() == preserved)
            l = std::max(l, std::sqrt(s->LengthSquared()));
    return l;
}

// The count is the length over the target, rounded up, except that an edge shorter than the target
// gives 0. For example 1 / 0.999 gives 2, and 1 / 0.3 = 3.33 gives 4.
TEST(SegmentCount, FollowsTheCeilingAndLeavesAnEdgeOfTheTargetLengthWhole)
{
    EXPECT_EQ(SegmentCount(0.5, 1.0), 0);
    EXPECT_EQ(SegmentCount(1.0, 1.0), 1);
    EXPECT_EQ(SegmentCount(1.0, 0.999), 2);
    EXPECT_EQ(SegmentCount(1.0, 0.3), 4);
}

TEST(RefineForElemLength, NoEdgeStaysLongerThanTheTarget)
{
    auto mesh = Meshed({Rect(0, 0, 1, 1)});
    ASSERT_TRUE(mesh->RefineForElemLength(0.3, 0, nullptr));
    // Each side of length 1 is cut into 4 equal parts.
    for (int k = 1; k < 4; ++k) {
        EXPECT_NE(PointAt(*mesh, {k / 4.0, 0, 0}), nullptr);
        EXPECT_NE(PointAt(*mesh, {0, k / 4.0, 0}), nullptr);
    }
    // Preserved edges are cut evenly, so their length is known exactly: 1 / 4. Unpreserved edges
    // have only the target as an upper bound.
    EXPECT_NEAR(LongestEdge(*mesh, true), 0.25, 1e-12);
    EXPECT_LE(LongestEdge(*mesh, false), 0.3);
    EXPECT_NEAR(Area(*mesh), 1.0, 1e-12);
    EXPECT_TRUE(bsm_basic::VerifyMesh(mesh.get(), true, 1));
}

TEST(RefineForElemLength, RefusalsChangeNothing)
{
    {
        // A target of 0.
        auto mesh = Meshed({Rect(0, 0, 1, 1)});
        EXPECT_FALSE(mesh->RefineForElemLength(0.0, 0, nullptr));
        // The square is meshed as two triangles, and both must still be there alone.
        EXPECT_EQ(mesh->element_list.size(), 2u);
    }
    {
        // A mesh that holds a rectangle.
        auto mesh = Meshed({Rect(0, 0, 1, 1)});
        bsm_point* p[4] = {mesh->IssuePoint(5, 0, 0, true, false), mesh->IssuePoint(6, 0, 0, true, false),
                           mesh->IssuePoint(6, 1, 0, true, false), mesh->IssuePoint(5, 1, 0, true, false)};
        ASSERT_NE(mesh->IssueRectangle(p[0], p[1], p[2], p[3], mesh->facet_list.front().get()), nullptr);
        // Counted after the rectangle's four corners are issued, so that only points added by the
        // refinement would show.
        size_t points = mesh->point_list.size();
        EXPECT_FALSE(mesh->RefineForElemLength(0.1, 0, nullptr));
        EXPECT_EQ(mesh->point_list.size(), points);
    }
}

TEST(RefinePreservedEdges, TheGrowthLimitStopsBeforeAnEdgeThatWouldPassIt)
{
    // A side belongs to one triangle, so each of its 3 new points adds one element: 2 + 3 = 5,
    // above the limit of 4. The call still returns true.
    auto mesh = Meshed({Rect(0, 0, 1, 1)});
    // Cutting a side into 4 would give 5 elements.
    ASSERT_TRUE(mesh->RefinePreservedEdges(0.3, nullptr, nullptr, 4));
    EXPECT_EQ(mesh->element_list.size(), 2u);
    // A limit of 0 means no limit. The 4 corners and 3 new points on each of 4 sides make 16
    // points.
    ASSERT_TRUE(mesh->RefinePreservedEdges(0.3, nullptr, nullptr, 0));
    EXPECT_EQ(mesh->point_list.size(), 16u);
}

TEST(RefinePreservedEdges, ALockedEdgeIsNeverBroken)
{
    auto mesh = Meshed({Rect(0, 0, 1, 1)});
    bsm_lineseg* bottom = mesh->FindLineSeg(PointAt(*mesh, {0, 0, 0}), PointAt(*mesh, {1, 0, 0}), false);
    ASSERT_NE(bottom, nullptr);
    // A nonzero preserved_b is the lock. It is tested twice: by a direct request to break the
    // edge, and by a refinement that cuts the unlocked sides around it.
    bottom->preserved_b = 1;
    EXPECT_FALSE(BreakEdgeUnlessLocked(mesh.get(), bottom, 2));
    ASSERT_TRUE(mesh->RefinePreservedEdges(0.3, nullptr, nullptr, 0));
    EXPECT_NE(mesh->FindLineSeg(PointAt(*mesh, {0, 0, 0}), PointAt(*mesh, {1, 0, 0}), false), nullptr);
    EXPECT_NE(PointAt(*mesh, {0, 0.25, 0}), nullptr);
    EXPECT_TRUE(bsm_basic::VerifyMesh(mesh.get(), true, 1));
}

TEST(RefineForElemLength, TheBackgroundFacetIsLeftAlone)
{
    // Two squares sharing a side; the right one holds the box's upper corner.
    auto mesh = Meshed({Rect(0, 0, 1, 1), Rect(1, 0, 2, 1)});
    // The flag is set before the lookup and the refinement, both of which depend on which facet
    // counts as background.
    mesh->background_facet_flag = 1;
    bsm_facet* background = mesh->FindBackgroundFacet();
    ASSERT_NE(background, nullptr);
    // Taken before refining, to compare with the count afterwards.
    size_t backgroundElements = background->elements.size();
    ASSERT_TRUE(mesh->RefineForElemLength(0.5, 0, nullptr));
    // With a target of 0.5 each refined side of length 1 is halved, so its midpoint tells whether
    // it was cut.
    EXPECT_NE(PointAt(*mesh, {0.5, 0, 0}), nullptr);
    EXPECT_NE(PointAt(*mesh, {1, 0.5, 0}), nullptr) << "the shared side is refined";
    EXPECT_EQ(PointAt(*mesh, {1.5, 0, 0}), nullptr) << "a side of the background facet only";
    EXPECT_EQ(PointAt(*mesh, {2, 0.5, 0}), nullptr);
    // The background facet only gains the split of the shared side.
    EXPECT_EQ(background->elements.size(), backgroundElements + 1);
    EXPECT_NEAR(Area(*mesh), 2.0, 1e-12);
}

TEST(RefineFacetsForElemLength, ASharedEdgeIsCutForTheSmallerTarget)
{
    auto mesh = Meshed({Rect(0, 0, 1, 1), Rect(1, 0, 2, 1)});
    // These corners each touch one square only, so any element linked to them identifies the
    // facet. The corners at x = 1 belong to both squares and would not.
    bsm_facet* left = PointAt(*mesh, {0, 0, 0})->elem_link->facet;
    bsm_facet* right = PointAt(*mesh, {2, 0, 0})->elem_link->facet;
    ASSERT_NE(left, right);
    std::map<bsm_facet*, double> targets{{left, 0.5}, {right, 0.25}};
    bsm_lineseg* shared = mesh->FindLineSeg(PointAt(*mesh, {1, 0, 0}), PointAt(*mesh, {1, 1, 0}), false);
    ASSERT_NE(shared, nullptr);
    // The left target asks for 1 / 0.5 = 2 pieces and the right for 1 / 0.25 = 4; the larger count
    // wins. A facet without an entry in the map throws.
    EXPECT_EQ(SegmentCountForFacetTargets(shared, targets), 4);
    EXPECT_THROW(SegmentCountForFacetTargets(shared, {}), std::runtime_error);

    ASSERT_TRUE(mesh->RefineFacetsForElemLength(&targets, 0));
    // The point a quarter of the way up exists only if the shared side was cut into 4. The left
    // square's own sides get just their midpoints.
    EXPECT_NE(PointAt(*mesh, {1, 0.25, 0}), nullptr);
    EXPECT_NE(PointAt(*mesh, {0.5, 1, 0}), nullptr);
    EXPECT_EQ(PointAt(*mesh, {0.25, 0, 0}), nullptr) << "the left facet's own sides use its own target";
    EXPECT_NE(PointAt(*mesh, {1.75, 0, 0}), nullptr);
    EXPECT_TRUE(bsm_basic::VerifyMesh(mesh.get(), true, 1));
    EXPECT_FALSE(mesh->RefineFacetsForElemLength(nullptr, 0));
}

TEST(RefineCollectors, ANegativeTargetIsAProgrammingError)
{
    auto mesh = Meshed({Rect(0, 0, 1, 1)});
    std::vector<bsm_point_pair> list;
    // Unlike the target of 0, which RefineForElemLength refuses by returning false, a negative
    // target throws in the collectors.
    EXPECT_THROW(mesh->CollectLongPreservedEdgesInMesh(-1, nullptr, list), std::runtime_error);
    EXPECT_THROW(mesh->CollectLongPreservedEdgesInFacet(mesh->facet_list.front().get(), -1, list),
                 std::runtime_error);
}

// One mesh and the desired length to check it against. The name becomes part of the test's name,
// so it must be a valid and unique identifier.
struct RatioCase {
    const char* name;
    meshtest::Loop loop; // empty: no polygon at all
    double desired;
    bool ok;
};

class PreservedEdgeLengthRatio : public testing::TestWithParam<RatioCase> {};

TEST_P(PreservedEdgeLengthRatio, AnswersAsExpected)
{
    const RatioCase& c = GetParam();
    // An empty loop skips the mesher and leaves a bare mesh, the case without segments.
    auto mesh = c.loop.empty() ? std::make_unique<bsm_mesh>(L"t", -1) : Meshed({c.loop});
    EXPECT_EQ(bsm_preproc::CheckPreservedEdgeLengthRatio(mesh.get(), c.desired), c.ok);
}

// The thin triangle has edges of about 2 and 0.001, a spread of 2000. It passes for a desired
// length of 0.01, where the longest edge is 200 times that length, and fails for 0.001, where it
// is 2000 times. The 200 by 150 rectangle fails although its sides are nearly alike, because none
// is shorter than 100.
INSTANTIATE_TEST_SUITE_P(
    Meshes, PreservedEdgeLengthRatio,
    testing::Values(RatioCase{"NoSegments", {}, 1.0, false},
                    RatioCase{"AllEdgesOf100OrMore", Rect(0, 0, 200, 150), 1.0, false},
                    RatioCase{"WideSpreadButFine", {{0, 0, 0}, {2, 0, 0}, {2, 0.001, 0}}, 0.01, true},
                    RatioCase{"LongestTooLongForTheDesiredLength", {{0, 0, 0}, {2, 0, 0}, {2, 0.001, 0}}, 0.001,
                              false}),
    [](const auto& i) { return std::string(i.param.name); });

} // namespace
