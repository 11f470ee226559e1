/*
 * Checks how a bsm_mesh keeps true mid points, the positions curved edges pass through, in a map
 * beside its straight segments. The map is kept between StartTrueMidPointMap and
 * StopTrueMidPointMap, with a watcher following splits. The tests go from set, get and remove,
 * through the parabola that supplies mid points for two halves, to a real split, then to point
 * removal and edge swaps under the map. Fatal errors arrive as thrown cmu_error_reporter pointers,
 * which the catching test deletes.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "../ProcessStateReset.h"
#include "MeshTestUtil.h"
#include "bsmmesh/PECPt_watcher.h"
#include "bsmmesh/bsm_mesh.h"
#include "threadlib/cmu_error_reporter.h"
#include "threadlib/cmu_text_error.h"

namespace {

TEST(TrueMidPoint, MapOnlyWhileMaintained)
{
    bsm_mesh mesh(L"m", -1);
    meshtest::Grid g = meshtest::MakeGrid(mesh, 1, 1);
    bsm_lineseg* s = mesh.FindLineSeg(g.At(0, 0), g.At(1, 0));
    bool found = true;
    testing::internal::CaptureStdout();
    EXPECT_THROW(mesh.GetTrueMidPoint(s, found), cmu_text_error);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Throwing true_midpt_map is not maintained\n");
    // Set before the start, this position never reaches the map.
    mesh.SetTrueMidPoint(s, bsm_pos(0.5, -0.2, 0));
    mesh.StartTrueMidPointMap();
    EXPECT_TRUE(mesh.true_midpt_map.empty());
    ASSERT_TRUE(mesh.true_midpt_watcher);

    // Without an entry the straight mid point is returned, and found, which began as true, is set
    // to false.
    EXPECT_EQ(mesh.GetTrueMidPoint(s, found), bsm_pos(0.5, 0, 0));
    EXPECT_FALSE(found);
    mesh.SetTrueMidPoint(s, bsm_pos(0.5, -0.2, 0));
    EXPECT_EQ(mesh.GetTrueMidPoint(s, found), bsm_pos(0.5, -0.2, 0));
    EXPECT_TRUE(found);
    // The flag decides whether a missing entry is a failure: the second call finds nothing and
    // returns false, the third finds nothing and returns true.
    EXPECT_TRUE(mesh.RemoveTrueMidPoint(s, true));
    EXPECT_FALSE(mesh.RemoveTrueMidPoint(s, true));
    EXPECT_TRUE(mesh.RemoveTrueMidPoint(s, false));

    mesh.StopTrueMidPointMap();
    EXPECT_FALSE(mesh.true_midpt_watcher);
    EXPECT_TRUE(mesh.GetBulletinBoard()->Watchers(pt_issued).empty());
}

TEST(TrueMidPoint, ParabolaThroughTheTrueMidPoint)
{
    meshtest::ScratchDir scratch;
    bsm_mesh mesh(L"m", -1);
    mesh.StartTrueMidPointMap();
    bsm_pos onCurve, first, second;
    // The break point lies halfway along the chord, so mu is 0.5. A parabola of height 1 has
    // height 4 * mu * (1 - mu) there, which is 1, and 4 * 0.25 * 0.75 = 0.75 at the middle of
    // either half.
    ASSERT_TRUE(mesh.UpdateTrueMidPoints(bsm_pos(0, 0, 0), bsm_pos(2, 0, 0), bsm_pos(1, 0, 0), bsm_pos(1, 1, 0),
                                         onCurve, first, second));
    EXPECT_EQ(onCurve, bsm_pos(1, 1, 0));
    EXPECT_EQ(first, bsm_pos(0.5, 0.75, 0));
    EXPECT_EQ(second, bsm_pos(1.5, 0.75, 0));

    testing::internal::CaptureStderr();
    try {
        // The break point at x = 3 lies past the end at x = 2: mu is 1.5.
        mesh.UpdateTrueMidPoints(bsm_pos(0, 0, 0), bsm_pos(2, 0, 0), bsm_pos(3, 0, 0), bsm_pos(1, 1, 0), onCurve,
                                 first, second);
        FAIL() << "no throw";
    } catch (cmu_error_reporter* r) {
        EXPECT_EQ(r->GetErrorNumber(), 1002);
        EXPECT_STREQ(r->GetArg(0), "how can mu for breakpt not be between 0 and 1");
        delete r;
    }
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(err.rfind("executive: ** 37000 1002 how can mu for breakpt not be between 0 and 1;bsm_mesh;", 0), 0u)
        << err;
}

// A curved boundary edge split by a new point: the watcher records the split,
// the halves get their own true mid points and the former edge resolves into
// the chain that replaced it.
TEST(TrueMidPoint, CurvedEdgeKeepsItsMidPointsThroughASplit)
{
    bsm_mesh mesh(L"m", -1);
    mesh.SetBoundingBox(-1, -1, 0, 3, 3, 0);
    auto* a = mesh.IssuePoint(0, 0, 0, true, false);
    auto* b = mesh.IssuePoint(2, 0, 0, true, false);
    auto* c = mesh.IssuePoint(1, 2, 0, true, false);
    bsm_facet* f = mesh.IssueFacet(2, L"f", 0, -1);
    bsm_triangle* abc = mesh.IssueTriangle(a, b, c, f);
    mesh.StartTrueMidPointMap();
    bsm_lineseg* ab = mesh.FindLineSeg(a, b);
    const bsm_pos trueMid(1, -0.4, 0);
    mesh.SetTrueMidPoint(ab, trueMid);

    // Split a-b at its straight mid point.
    auto* m = mesh.IssuePoint(1, 0, 0, true, false);
    // Both halves are issued while abc still stands; a-b then loses its last triangle, and its
    // place in the mesh, when abc goes.
    ASSERT_NE(mesh.IssueTriangle(a, m, c, f), nullptr);
    ASSERT_NE(mesh.IssueTriangle(m, b, c, f), nullptr);
    ASSERT_TRUE(mesh.UnissueElement(abc));
    EXPECT_EQ(mesh.FindLineSeg(a, b), nullptr);
    EXPECT_TRUE(mesh.true_midpt_map.empty()); // the unissued edge's entry went with it
    EXPECT_EQ(mesh.true_midpt_watcher->NumSplits(), 1);

    bsm_pos onCurve, firstMid, secondMid;
    // trueMid comes from the local copy, because the map entry left with a-b. m is still on the
    // chord, so mu is 0.5 and the halves bulge by 0.75 * -0.4 = -0.3.
    mesh.UpdateTrueMidPoints(*a, *b, *m, trueMid, onCurve, firstMid, secondMid);
    ASSERT_TRUE(mesh.MovePoint(m, onCurve.x(), onCurve.y(), onCurve.z(), true));
    mesh.SetTrueMidPoint(mesh.FindLineSeg(a, m), firstMid);
    mesh.SetTrueMidPoint(mesh.FindLineSeg(m, b), secondMid);

    std::vector<bsm_lineseg*> chain;
    ASSERT_TRUE(mesh.AppendLineSeg(b, a, chain));
    ASSERT_EQ(chain.size(), 2u);
    EXPECT_EQ(chain[0], mesh.FindLineSeg(a, m)); // stored as (a, b): resolved from a
    EXPECT_EQ(chain[1], mesh.FindLineSeg(m, b));
    bool found = false;
    EXPECT_EQ(mesh.GetTrueMidPoint(chain[0], found), firstMid);
    EXPECT_TRUE(found);
    EXPECT_NEAR(firstMid.y(), -0.3, 1e-15);
    EXPECT_EQ(*m, bsm_pos(1, -0.4, 0));
    std::vector<bsm_lineseg*> other;
    // A live edge is appended as itself, without any split to resolve.
    EXPECT_TRUE(mesh.AppendLineSeg(c, a, other));
    EXPECT_EQ(other, std::vector<bsm_lineseg*>{mesh.FindLineSeg(a, c)});
    auto* loose = mesh.IssuePoint(2, 2, 0, true, false);
    EXPECT_FALSE(mesh.AppendLineSeg(a, loose, other));
}

// Unissuing a point while the map is kept is fatal, and the point stays.
TEST(TrueMidPoint, UnissuingAPointIsFatalAndChangesNothing)
{
    meshtest::ScratchDir scratch;
    bsm_mesh mesh(L"m", -1);
    mesh.SetBoundingBox(0, 0, 0, 1, 1, 1);
    auto* p = mesh.IssuePoint(0.5, 0.5, 0.5, true, false);
    // Puts p in a third container besides the point list and the tree, so the checks after the
    // throw can show that the refusal comes before any of them is changed.
    mesh.AddIncompletelyPulledPoint(p);
    mesh.StartTrueMidPointMap();
    testing::internal::CaptureStderr();
    try {
        mesh.UnissuePoint(p);
        FAIL() << "no throw";
    } catch (cmu_error_reporter* r) {
        EXPECT_STREQ(r->GetArg(0), "We cannot maintain true_midpt_map when pts are unissued");
        delete r;
    }
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(mesh.point_list.size(), 1u);
    EXPECT_TRUE(mesh.IsPointInTree(p));
    EXPECT_TRUE(mesh.IsIncompletelyPulledPoint(p));

    mesh.StopTrueMidPointMap();
    EXPECT_TRUE(mesh.UnissuePoint(p));
    EXPECT_TRUE(mesh.incompletely_pulled_pts.empty());
}

// Two flat triangles share an edge of length 10 that is clearly worth swapping: either apex angle
// is 2 * atan(5 / 0.5), about 169 degrees, and the other diagonal is 1 long. The edge has a map
// entry, so the tests differ just in the switches.
struct MapEdgePair {
    bsm_mesh mesh{L"pair", -1};
    bsm_lineseg* edge;
    MapEdgePair()
    {
        mesh.SetBoundingBox(-1, -1, 0, 11, 1, 0);
        auto* p1 = mesh.IssuePoint(0, 0, 0, true, false);
        auto* p2 = mesh.IssuePoint(10, 0, 0, true, false);
        auto* q1 = mesh.IssuePoint(5, 0.5, 0, true, false);
        auto* q2 = mesh.IssuePoint(5, -0.5, 0, true, false);
        bsm_facet* f = mesh.IssueFacet(2, L"f", 0, -1);
        mesh.IssueTriangle(p1, p2, q1, f);
        mesh.IssueTriangle(p2, p1, q2, f);
        edge = mesh.FindLineSeg(p1, p2);
        mesh.StartTrueMidPointMap();
        mesh.SetTrueMidPoint(edge, bsm_pos(5, 0.1, 0));
    }
};

// The environment switches are read once, on the first swap test after the
// start of the process or a reset (each test begins with a reset).
TEST(TrueMidPoint, SwapOfAMapEdgeWithoutSwitches)
{
    MapEdgePair pair;
    EXPECT_EQ(pair.mesh.SwapTest(pair.edge, false, false), should_swap);
}

TEST(TrueMidPoint, SwapOfAMapEdgeProtected)
{
    // The switch has to be in place before the first SwapTest.
    meshtest::ScopedEnv protect("ProtectTrueMidPtMapEdgeFromSwap", "");
    MapEdgePair pair;
    EXPECT_EQ(pair.mesh.SwapTest(pair.edge, false, false), should_not_swap);
}

TEST(TrueMidPoint, SwapOfAMapEdgeIsFatalWhenAsked)
{
    meshtest::ScopedEnv die("DieOnTrueMidPtMapEdgeSwap", "1");
    meshtest::ScratchDir scratch;
    MapEdgePair pair;
    testing::internal::CaptureStderr();
    try {
        pair.mesh.SwapTest(pair.edge, false, false);
        FAIL() << "no throw";
    } catch (cmu_error_reporter* r) {
        EXPECT_EQ(r->GetErrorNumber(), 1002);
        EXPECT_STREQ(r->GetArg(0), "an edge in true midpt map is being swapped out");
        delete r;
    }
    testing::internal::GetCapturedStderr();
}

} // namespace
