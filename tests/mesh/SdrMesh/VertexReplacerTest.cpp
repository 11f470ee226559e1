// Vertex replacement on real model meshes: edge collapse, moves checked for
// folds and intersections, duplicates, the quality test and its benefit table.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "SdrMesh/SdrVertexReplacer.h"
#include "SdrTestSupport.h"
#include "bsmmesh/bsm_basic.h"
#include "threadlib/cmu_error_reporter.h"

namespace {

using sdrtest::Grid;
using sdrtest::Area;
using sdrtest::GridMesh;
using sdrtest::MakeGrid;

SdrReplaceVertexRequest Request(SdrVertex* move, SdrVertex* snap, int mustImprove = 0)
{
    SdrReplaceVertexRequest r;
    r.moveVertex = move;
    r.snapVertex = snap;
    r.unissueNow = true;
    r.tolSqr = 1e-12;
    r.stitchTolSqr = 1e-10;
    r.mustImproveQuality = mustImprove;
    return r;
}

TEST(VertexReplacer, CollapsingAnEdgeRemovesItsTwoTrianglesAndCarriesPreservedEdges)
{
    GridMesh m(3, 3);
    SdrVertex* move = m.g.At(1, 1);
    SdrVertex* snap = m.g.At(2, 1);
    SdrEdge* preserved = m.mesh.FindEdge(move, m.g.At(1, 2));
    ASSERT_NE(preserved, nullptr);
    preserved->preserved_a = 1;
    const size_t triangles = m.mesh.element_list.size(), points = m.mesh.point_list.size();
    ASSERT_TRUE(m.mesh.ReplaceVertex(Request(move, snap)));
    EXPECT_EQ(m.mesh.element_list.size(), triangles - 2);
    EXPECT_EQ(m.mesh.point_list.size(), points - 1);
    EXPECT_NEAR(Area(m.mesh), 9.0, 1e-12);
    SdrEdge* carried = m.mesh.FindEdge(snap, m.g.At(1, 2));
    ASSERT_NE(carried, nullptr);
    EXPECT_TRUE(carried->preserved_a);
    EXPECT_TRUE(bsm_basic::VerifyMesh(&m.mesh, true, 1));
}

TEST(VertexReplacer, AnIsolatedVertexIsNotReplacedOrMoved)
{
    GridMesh m(1, 1);
    auto* lone = SdrAsVertex(m.mesh.IssuePoint(0.5, 3, 0, true, false));
    EXPECT_FALSE(m.mesh.ReplaceVertex(Request(lone, m.g.At(0, 0))));
    EXPECT_FALSE(m.mesh.InsertVertexAt(lone, bsm_pos(0.5, 0.5, 0), 1e-12, 1e-10, false, 0));
}

TEST(VertexReplacer, AMoveInsideTheStarIsAllowedAndOneThatFoldsIsNot)
{
    GridMesh m(2, 2);
    SdrVertex* centre = m.g.At(1, 1);
    const size_t triangles = m.mesh.element_list.size();
    EXPECT_TRUE(m.mesh.InsertVertexAt(centre, bsm_pos(1.2, 0.9, 0), 1e-12, 1e-10, false, 0));
    EXPECT_FALSE(m.mesh.InsertVertexAt(centre, bsm_pos(2.5, 1, 0), 1e-12, 1e-10, false, 0)) << "beyond its ring";
    EXPECT_TRUE(m.mesh.InsertVertexAt(centre, bsm_pos(1, 1, 5), 1e-12, 1e-10, false, 0)) << "a tent is no fold";
    // The check never changes the mesh.
    EXPECT_EQ(m.mesh.element_list.size(), triangles);
    EXPECT_EQ(centre->x(), 1.0);
}

TEST(VertexReplacer, ARidgeBeyond178DegreesBetweenNormalsIsRefused)
{
    // Two triangles on the edge a-b; moving the far vertex m of the second
    // one folds it onto the first.
    SdrMesh mesh(L"m");
    mesh.SetBoundingBox(-2, -2, -2, 2, 2, 2);
    auto P = [&](double x, double y, double z) { return SdrAsVertex(mesh.IssuePoint(x, y, z, true, false)); };
    SdrVertex *a = P(0, 0, 0), *b = P(1, 0, 0), *c = P(0.5, 1, 0), *m = P(0.5, -1, 0);
    SdrFacet* f = SdrAsFacet(mesh.IssueFacet(2, L"f", 0, -1));
    mesh.IssueTriangle(a, b, c, f);
    mesh.IssueTriangle(b, a, m, f);
    auto folded = [](double degrees) {
        // The second triangle turned about a-b to `degrees` between normals.
        double t = degrees * M_PI / 180.0;
        return bsm_pos(0.5, -std::cos(t), std::sin(t));
    };
    EXPECT_TRUE(mesh.InsertVertexAt(m, folded(170), 1e-12, 1e-10, false, 0));
    EXPECT_FALSE(mesh.InsertVertexAt(m, folded(179), 1e-12, 1e-10, false, 0));
}

TEST(VertexReplacer, DuplicatesInReverseCancelAndInTheSameSenseRefuse)
{
    // A fan around m of three triangles whose rim a-b-c also carries a
    // triangle; replacing m by c turns (a, b, m) into (a, b, c).
    for (bool reverse : {true, false}) {
        SdrMesh mesh(L"m");
        mesh.SetBoundingBox(-2, -2, -2, 2, 2, 2);
        auto P = [&](double x, double y, double z) { return SdrAsVertex(mesh.IssuePoint(x, y, z, true, false)); };
        SdrVertex *a = P(0, 0, 0), *b = P(1, 0, 0), *c = P(0.5, 1, 0), *m = P(0.5, 0.4, 0.5);
        SdrFacet* f = SdrAsFacet(mesh.IssueFacet(2, L"f", 0, -1));
        mesh.IssueTriangle(a, b, m, f);
        mesh.IssueTriangle(b, c, m, f);
        mesh.IssueTriangle(c, a, m, f);
        if (reverse)
            mesh.IssueTriangle(a, c, b, f);
        else
            mesh.IssueTriangle(a, b, c, f);
        bool replaced = mesh.ReplaceVertex(Request(m, c));
        if (reverse) {
            EXPECT_TRUE(replaced);
            EXPECT_EQ(mesh.element_list.size(), 0u) << "the pair cancels, the fan around m goes";
        } else {
            EXPECT_FALSE(replaced);
            EXPECT_EQ(mesh.element_list.size(), 4u);
        }
    }
}

TEST(VertexReplacer, MustImproveRefusesAMoveThatKeepsTheWorstAngles)
{
    GridMesh m(2, 2);
    SdrVertex* centre = m.g.At(1, 1);
    // A small shift makes some angles better and the worst ones worse.
    EXPECT_FALSE(m.mesh.InsertVertexAt(centre, bsm_pos(1 + 1e-4, 1, 0), 1e-12, 1e-10, false, 1));
    EXPECT_TRUE(m.mesh.InsertVertexAt(centre, bsm_pos(1 + 1e-4, 1, 0), 1e-12, 1e-10, false, 0));
}

TEST(VertexReplacer, APreexistingCrossingIsForgivenOnlyWhenAsked)
{
    // A flat 2x2 grid pierced by a stick from (0.3,0.6,-1) to (0.3,0.6,1)
    // through the triangle (0,0)-(1,1)-(0,1). Moving (1,1) a little keeps
    // the crossing: it blocks the move unless old hits are forgiven.
    for (bool forgive : {false, true}) {
        SdrMesh mesh(L"m");
        mesh.SetBoundingBox(-1, -1, -2, 3, 3, 2);
        Grid g = MakeGrid(mesh, 2, 2);
        auto* s0 = SdrAsVertex(mesh.IssuePoint(0.3, 0.6, -1, true, false));
        auto* s1 = SdrAsVertex(mesh.IssuePoint(0.3, 0.6, 1, true, false));
        auto* s2 = SdrAsVertex(mesh.IssuePoint(0.2, 0.6, 1, true, false));
        SdrFacet* f = SdrAsFacet(mesh.IssueFacet(3, L"stick", 0, -1));
        mesh.IssueTriangle(s0, s1, s2, f);
        SdrReplaceVertexRequest r = Request(g.At(1, 1), nullptr);
        auto* target = SdrAsVertex(mesh.IssuePoint(1.05, 1.02, 0, true, false));
        // Give the target an edge so it is not isolated: a tiny triangle.
        auto* t1 = SdrAsVertex(mesh.IssuePoint(1.05, 1.02, 0.5, true, false));
        auto* t2 = SdrAsVertex(mesh.IssuePoint(1.06, 1.02, 0.5, true, false));
        mesh.IssueTriangle(target, t1, t2, f);
        r.snapVertex = target;
        r.checkPreexisting = forgive;
        EXPECT_EQ(mesh.ReplaceVertex(r), forgive) << "forgive " << forgive;
    }
}

TEST(AngleBenefit, FollowsTheTable)
{
    auto measure = [](double degrees) {
        double c = std::cos(degrees * M_PI / 180.0);
        return degrees > 90 ? -c * c : c * c;
    };
    struct {
        double degrees, benefit;
    } cases[] = {{1, 0}, {3, 3}, {10, 5}, {16, 6}, {89, 6}, {120, 6}, {164, 6}, {170, 5}, {176, 3}, {179, 0}};
    for (auto c : cases)
        EXPECT_EQ(SdrAngleBenefit(measure(c.degrees)), c.benefit) << c.degrees;
}

TEST(AngleBenefit, AMeasureOnABreakpointRaisesError1002)
{
    const auto old = std::filesystem::current_path();
    std::filesystem::path dir = std::filesystem::path(testing::TempDir()) / "angle_benefit";
    std::filesystem::create_directories(dir);
    std::filesystem::current_path(dir); // the reporter writes its file here
    try {
        SdrAngleBenefit(1.0);
        ADD_FAILURE() << "no error raised";
    } catch (cmu_error_reporter* r) {
        EXPECT_EQ(r->GetErrorNumber(), 1002);
        delete r;
    }
    std::filesystem::current_path(old);
    std::filesystem::remove_all(dir);
}

TEST(AngleMeasures, SmallestAndLargestAngles)
{
    double s = 0, l = 0;
    SdrAngleMeasures({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, s, l);
    EXPECT_NEAR(SdrAngleFromSignedCosSqr(s), 45, 1e-9);
    EXPECT_NEAR(SdrAngleFromSignedCosSqr(l), 90, 1e-6);
    SdrAngleMeasures({0, 0, 0}, {4, 0, 0}, {2, 0.5, 0}, s, l);
    EXPECT_LT(l, 0.0) << "obtuse";
    EXPECT_NEAR(SdrAngleFromSignedCosSqr(l), 2 * std::atan(2.0 / 0.5) * 180 / M_PI, 1e-9);
    EXPECT_EQ(SdrAngleFromSignedCosSqr(2.0), 60.0);
    EXPECT_NEAR(SdrNormalCosine({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, -1, 0}), 1.0, 1e-15);
    EXPECT_NEAR(SdrNormalCosine({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 1, 0}), -1.0, 1e-15);
}

} // namespace
