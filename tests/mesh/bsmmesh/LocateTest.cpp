#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>

#include "MeshTestUtil.h"
#include "StlFixture.h"
#include "bsmmesh/bsm_mesh.h"

namespace {

// The ink blot finds an element containing every position of the meshed
// region, as a full scan would.
TEST(Locate, InkBlotAgreesWithAFullScan)
{
    bsm_mesh mesh(L"m", -1);
    meshtest::Grid g = meshtest::MakeGrid(mesh, 12, 9);
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> ux(0.0, 12.0), uy(0.0, 9.0);
    for (int k = 0; k < 400; ++k) {
        const double y = uy(rng), x = ux(rng);
        const bsm_pos pos(x, y, 0.0);
        bsm_element* found = mesh.FindElementContaining(pos);
        ASSERT_NE(found, nullptr) << pos.x() << " " << pos.y();
        EXPECT_TRUE(found->ContainsPoint(pos));
    }
    for (bsm_element* e = mesh.FirstElement(); e; e = mesh.NextElement(e))
        EXPECT_EQ(e->visit, 0); // marks are cleared

    // At a mesh point: an element of that point, from the first ring.
    bsm_element* atNode = mesh.FindElementContaining(*g.At(5, 5));
    ASSERT_NE(atNode, nullptr);
    EXPECT_GE(atNode->IndexOfPoint(g.At(5, 5)), 0);
}

TEST(Locate, OutsideTheMeshIsReportedAndEmpty)
{
    bsm_mesh mesh(L"m", -1);
    meshtest::MakeGrid(mesh, 3, 3);
    meshtest::LogCapture log({L"BsmMesh"});
    EXPECT_EQ(mesh.FindElementContaining(bsm_pos(1.5, 1.5, 0.5)), nullptr);
    EXPECT_TRUE(log.Has(L"All triangles in mesh searched.\n"));
    EXPECT_EQ(log.lines.front().rfind(L"No neighbours !![", 0), 0u);
    // The failure names the level the search reached.
    int levels = -1;
    for (const auto& l : log.lines)
        std::swscanf(l.c_str(), L"Search levels... %d", &levels);
    ASSERT_GT(levels, 0);
    EXPECT_TRUE(log.Has(L"  InkBlot Search failing after " + std::to_wstring(levels) + L" levels of count\n"));
    // Far outside the box the nearest point is still found and the walk fails the same way.
    log.lines.clear();
    EXPECT_EQ(mesh.FindElementContaining(bsm_pos(40, -7, 0)), nullptr);
    EXPECT_TRUE(log.Has(L"All triangles in mesh searched.\n"));

    bsm_mesh empty(L"e", -1);
    empty.SetBoundingBox(0, 0, 0, 1, 1, 1);
    log.lines.clear();
    EXPECT_EQ(empty.FindElementContaining(bsm_pos(0.5, 0.5, 0.5)), nullptr);
    EXPECT_TRUE(log.Has(L"What no nearestst point? lost pt outside domain?\n"));
}

TEST(Locate, NeighbourhoodOfAPointFollowsSharedEdges)
{
    bsm_mesh mesh(L"m", -1);
    meshtest::Grid g = meshtest::MakeGrid(mesh, 2, 2);
    std::vector<bsm_element*> around;
    ASSERT_TRUE(mesh.GetConnectedElemList(around, g.At(1, 1)));
    EXPECT_EQ(around.size(), 6u);
    std::vector<bsm_point*> ring;
    ASSERT_TRUE(mesh.GetConnectedPointList(ring, g.At(1, 1)));
    EXPECT_EQ(ring.size(), 6u);
    EXPECT_EQ(std::count(ring.begin(), ring.end(), g.At(1, 1)), 0);
    EXPECT_TRUE(mesh.GetConnectedElemList(around, g.At(0, 0)));
    EXPECT_EQ(around.size(), 2u);

    // Two fans touching only at a point: only the linked fan is found.
    auto* c = mesh.IssuePoint(3, 3, 0, true, false);
    auto* d = mesh.IssuePoint(3, 2, 0, true, false);
    mesh.IssueTriangle(g.At(2, 2), d, c, g.facet);
    std::vector<bsm_element*> fan;
    ASSERT_TRUE(mesh.GetConnectedElemList(fan, g.At(2, 2)));
    EXPECT_EQ(fan.size(), 1u); // the new triangle is the linked one
    bsm_point loose(9, 9, 0);
    EXPECT_FALSE(mesh.GetConnectedElemList(fan, &loose));
}

TEST(Locate, CheckPointMoveAndMovePoint)
{
    bsm_mesh mesh(L"m", -1);
    meshtest::Grid g = meshtest::MakeGrid(mesh, 2, 2);
    bsm_point* centre = g.At(1, 1);
    EXPECT_TRUE(mesh.CheckPointMove(centre, bsm_pos(1.2, 0.9, 0)));
    EXPECT_FALSE(mesh.CheckPointMove(centre, bsm_pos(2.5, 1.0, 0)));           // folds triangles
    EXPECT_FALSE(mesh.CheckPointMove(centre, bsm_pos(1.5, 0.5 + 1e-7, 0)));    // next to an opposite side's line

    meshtest::LogCapture log({L""});
    std::vector<bsm_element*> around;
    mesh.GetConnectedElemList(around, centre);
    double before = 0;
    for (auto* e : around)
        before += e->GetArea();
    ASSERT_TRUE(mesh.MovePoint(centre, 1.2, 0.9, 0, true));
    EXPECT_EQ(mesh.FindPointAt(1.2, 0.9, 0), centre);
    double after = 0;
    for (auto* e : around)
        after += e->GetArea();
    EXPECT_NEAR(before, after, 1e-12); // a move inside the star keeps the total area

    bsm_point* loose = mesh.IssuePoint(0.5, 0.5, 0, false, true); // not in the octree
    EXPECT_FALSE(mesh.MovePoint(loose, 0.6, 0.6, 0, true));
    EXPECT_TRUE(log.lines.back().find(L"could not be removed from the tree") != std::wstring::npos);
}

TEST(Locate, PointIdMapRefusesDuplicateIds)
{
    bsm_mesh mesh(L"m", -1);
    meshtest::Grid g = meshtest::MakeGrid(mesh, 1, 1);
    ASSERT_TRUE(mesh.BuildPointIdMap());
    g.At(1, 1)->id = g.At(0, 0)->id;
    EXPECT_FALSE(mesh.BuildPointIdMap());
    EXPECT_FALSE(mesh.pt_id_map_valid);
    EXPECT_EQ(mesh.GetPointById(g.At(1, 0)->id), g.At(1, 0)); // list scan
}

// Two sheets with a gap: the nearest point to a position lies on the small
// grid, while the position lies inside a large triangle of the other sheet.
// Walking from the grid ends at its boundary; the element is still found.
TEST(Locate, FindsTheElementAcrossAGapToAnotherSheet)
{
    bsm_mesh mesh(L"m", -1);
    mesh.SetBoundingBox(-1, -200, -1, 200, 200, 1);
    meshtest::Grid g = meshtest::MakeGrid(mesh, 4, 4, false);
    bsm_facet* f = mesh.IssueFacet(2, L"far", 0, -1);
    auto* a = mesh.IssuePoint(4.5, -100, 0, true, false);
    auto* b = mesh.IssuePoint(150, 2, 0, true, false);
    auto* c = mesh.IssuePoint(4.5, 150, 0, true, false);
    bsm_triangle* big = mesh.IssueTriangle(a, b, c, f);
    ASSERT_NE(big, nullptr);
    bsm_pos x(4.7, 2.0, 0.0); // 0.7 from the grid's corner points, ~100 from big's
    EXPECT_EQ(mesh.FindElementContaining(x), big);
    // A position in the grid is still found in the grid.
    bsm_element* e = mesh.FindElementContaining(bsm_pos(3.5, 0.25, 0.0));
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->facet, g.facet);
}

// Every triangle centroid of real meshes (closed shells, several shells) is
// located in an element that contains it (the samples hold a few overlapping
// triangles, so it need not be its own).
TEST(Locate, CentroidsOfRealMeshesAreFound)
{
    for (const char* file : {"motor.stl", "head.stl"}) {
        auto tris = meshtest::ReadStlTriangles(meshtest::SampleStl(file));
        ASSERT_FALSE(tris.empty()) << file;
        bsm_mesh mesh(L"stl", -1);
        ASSERT_GT(meshtest::LoadStl(mesh, tris), 0);
        int notFound = 0, wrong = 0;
        for (auto& ref : mesh.element_list) {
            bsm_element* t = ref.get();
            bsm_pos x = t->Centroid();
            bsm_element* found = mesh.FindElementContaining(x);
            if (!found)
                ++notFound;
            else if (found != t && !found->ContainsPoint(x))
                ++wrong;
        }
        EXPECT_EQ(notFound, 0) << file;
        EXPECT_EQ(wrong, 0) << file;
    }
}

} // namespace
