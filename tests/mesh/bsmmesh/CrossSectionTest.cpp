// Plane cross sections of real meshes: the section line inserted and
// preserved, one side removed as the mode says, and the plane queries.
#include <gtest/gtest.h>

#include <cmath>

#include "bsmmesh/bsm_basic.h"
#include "bsmmesh/bsm_mesh_cross_section.h"
#include "bsmmesh/bsm_util.h"
#include "MesherSupport.h"

namespace {

using meshtest::Area;
using meshtest::Meshed;
using meshtest::PointAt;
using meshtest::Rect;

// A 4 x 4 square meshed and refined to edges of about 1.
std::unique_ptr<bsm_mesh> Square()
{
    auto mesh = Meshed({Rect(0, 0, 4, 4)});
    // This is EXPECT rather than ASSERT because a fatal assertion returns without a value, which
    // does not compile in a function that returns the mesh.
    EXPECT_TRUE(mesh->RefineForElemLength(1.0, 0, nullptr));
    return mesh;
}

// The mesh-cutting utility.
bool Cut(bsm_mesh& mesh, const bsm_pos& normal, const bsm_pos& point, int mode, bsm_polygon_list& polygons)
{
    return bsm_util().CutCrossSection(mesh, normal, point, &polygons, mode);
}

// One mode and the area that must remain of the square's 16 after a cut at x = 1.5 with the normal
// along +x. Mode 0 keeps the side the normal points to, (4 - 1.5) * 4 = 10; mode 1 keeps the
// other, 1.5 * 4 = 6; mode 2 keeps both.
struct ModeCase {
    int mode;
    double area;
};

class CrossSectionModes : public testing::TestWithParam<ModeCase> {};

TEST_P(CrossSectionModes, TheSectionIsPreservedAndTheModeDecidesWhatGoes)
{
    auto mesh = Square();
    bsm_polygon_list polygons;
    ASSERT_TRUE(Cut(*mesh, bsm_pos(1, 0, 0), bsm_pos(1.5, 0, 0), GetParam().mode, polygons));
    ASSERT_EQ(polygons.size(), 1u);
    bsm_polygon* section = polygons.front().get();
    // The line enters the square through one boundary edge and leaves through the opposite one, so
    // the polygon is open and its ends lie at y = 0 and y = 4.
    EXPECT_FALSE(section->IsClosed());
    for (int k = 0; k < section->NumPoints(); ++k)
        EXPECT_NEAR(section->GetPoint(k)->x(), 1.5, 1e-12);
    // Which end comes first is left open, so the ends are compared by their smaller and larger y.
    const double y0 = section->FirstPoint()->y(), y1 = section->LastPoint()->y();
    EXPECT_NEAR(std::min(y0, y1), 0.0, 1e-12);
    EXPECT_NEAR(std::max(y0, y1), 4.0, 1e-12);
    // An open polygon of n points has n - 1 sides, and each must be a real mesh edge. Positions
    // are turned into mesh points first because the edge lookup goes by node.
    for (int k = 0; k + 1 < section->NumPoints(); ++k) {
        bsm_lineseg* s = mesh->FindLineSeg(PointAt(*mesh, *section->GetPoint(k)),
                                           PointAt(*mesh, *section->GetPoint(k + 1)), false);
        ASSERT_NE(s, nullptr);
        EXPECT_TRUE(s->preserved_a);
    }
    EXPECT_NEAR(Area(*mesh), GetParam().area, 1e-9);
    EXPECT_TRUE(bsm_basic::VerifyMesh(mesh.get(), true, 1, true));
}

INSTANTIATE_TEST_SUITE_P(Modes, CrossSectionModes,
                         testing::Values(ModeCase{0, 10.0}, ModeCase{1, 6.0}, ModeCase{2, 16.0}),
                         [](const auto& i) { return "Mode" + std::to_string(i.param.mode); });

TEST(CrossSection, APlaneMissingTheMeshChangesNothing)
{
    auto mesh = Square();
    const size_t points = mesh->point_list.size();
    bsm_polygon_list polygons;
    // The whole square lies below x = 9, on the side mode 0 drops when the plane does cut. A miss
    // still counts as success and must not empty the mesh.
    ASSERT_TRUE(Cut(*mesh, bsm_pos(1, 0, 0), bsm_pos(9, 0, 0), 0, polygons));
    EXPECT_TRUE(polygons.empty());
    EXPECT_EQ(mesh->point_list.size(), points);
}

TEST(CrossSection, AnEmptyMeshIsCutAtOnce)
{
    bsm_mesh mesh(L"empty", -1);
    bsm_polygon_list polygons;
    EXPECT_TRUE(Cut(mesh, bsm_pos(1, 0, 0), bsm_pos(0, 0, 0), 0, polygons));
    EXPECT_TRUE(polygons.empty());
}

// The polygon's points go into an existing mesh through the initial mesher.
TEST(CrossSection, PolygonPointsAddedWithTheMesher)
{
    auto mesh = Square();
    bsm_polygon polygon;
    polygon.AddPoints({{0.3, 0.7, 0}, {1.3, 2.1, 0}, {3.1, 3.3, 0}});
    EXPECT_TRUE(bsm_util().AddPolygonPointsWithMesher(*mesh, polygon, 10.0, false, false));
    for (int k = 0; k < polygon.NumPoints(); ++k)
        EXPECT_NE(PointAt(*mesh, *polygon.GetPoint(k)), nullptr) << k;
    EXPECT_NEAR(Area(*mesh), 16.0, 1e-9);
    EXPECT_TRUE(mesh->VerifyMesh(true, 0, false));
    // A point that is no finite position is refused before anything is added.
    bsm_polygon bad;
    // The finite point comes first, so an unchanged point count also shows that it was not
    // inserted before the bad one was noticed.
    bad.AddPoints({{0.5, 0.5, 0}, {std::nan(""), 1, 0}});
    const size_t points = mesh->point_list.size();
    EXPECT_FALSE(bsm_util().AddPolygonPointsWithMesher(*mesh, bad, 0, false, false));
    EXPECT_EQ(mesh->point_list.size(), points);
}

TEST(CrossSection, APlaneThroughABoundaryVertexUsesIt)
{
    auto mesh = Square();
    // The refinement must have put a vertex exactly here. Without it the plane would cross the
    // middle of a boundary edge and the case under test would not arise.
    ASSERT_NE(PointAt(*mesh, {2, 0, 0}), nullptr);
    bsm_polygon_list polygons;
    ASSERT_TRUE(Cut(*mesh, bsm_pos(1, 0, 0), bsm_pos(2, 0, 0), 2, polygons));
    ASSERT_EQ(polygons.size(), 1u);
    for (int k = 0; k < polygons.front()->NumPoints(); ++k)
        EXPECT_NEAR(polygons.front()->GetPoint(k)->x(), 2.0, 1e-12);
    EXPECT_NEAR(Area(*mesh), 16.0, 1e-9);
}

TEST(CrossSection, PlaneQueries)
{
    bsm_mesh mesh(L"m", -1);
    bsm_polygon_list polygons;
    // The normal has length 2 on purpose: for z = 2 the plain dot product is 2 * (2 - 1) = 2, yet
    // the side must come out as 1.
    bsm_mesh_cross_section cut(&mesh, bsm_pos(0, 0, 2), bsm_pos(0, 0, 1), &polygons, 0);
    EXPECT_EQ(cut.SideOfPlane(bsm_pos(5, 5, 2)), 1);
    EXPECT_EQ(cut.SideOfPlane(bsm_pos(5, 5, 1)), 0);
    EXPECT_EQ(cut.SideOfPlane(bsm_pos(5, 5, 0)), -1);
    bsm_point a(0, 0, 0), b(0, 0, 4), c(1, 0, 1), d(2, 0, 1), e(0, 0, 2);
    auto x = cut.SegmentPlaneCrossing(bsm_lineseg(&a, &b));
    ASSERT_TRUE(x);
    EXPECT_NEAR(x->z(), 1.0, 1e-15);
    // A segment lying in the plane has no single crossing point, so it gives none, just like one
    // that stays on one side.
    EXPECT_FALSE(cut.SegmentPlaneCrossing(bsm_lineseg(&c, &d))) << "in the plane";
    EXPECT_FALSE(cut.SegmentPlaneCrossing(bsm_lineseg(&e, &b))) << "on one side";
    auto end = cut.SegmentPlaneCrossing(bsm_lineseg(&c, &b));
    ASSERT_TRUE(end);
    EXPECT_EQ(*end, c) << "an end on the plane";
    // Mode 1 turns the sides round: the point that was on side 1 under mode 0 is now on side -1.
    bsm_mesh_cross_section reversed(&mesh, bsm_pos(0, 0, 2), bsm_pos(0, 0, 1), &polygons, 1);
    EXPECT_EQ(reversed.SideOfPlane(bsm_pos(5, 5, 2)), -1);
}

TEST(CrossSection, NarrowAngleAtAProtectedEdge)
{
    auto mesh = Meshed({{{0, 0, 0}, {10, 0, 0}, {5, 3, 0}}});
    bsm_element* t = mesh->FirstElement();
    // Seen from the corner (10, 0), this point is only about 0.3 degrees off the line of the
    // bottom edge, while (5, 1) stands about 11 degrees above it at both ends.
    EXPECT_TRUE(IsNarrowAtPreservedEdge(bsm_pos(100, 0.5, 0), t)) << "far away: a small angle";
    EXPECT_FALSE(IsNarrowAtPreservedEdge(bsm_pos(5, 1, 0), t));
}

} // namespace
