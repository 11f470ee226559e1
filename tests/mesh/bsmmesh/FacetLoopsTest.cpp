#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

#include "MeshTestUtil.h"
#include "bsmmesh/bsm_facet_loops.h"
#include "bsmmesh/bsm_mesh.h"

namespace {

// A planar mesh built from point coordinates and triangles (indexes), all on
// one facet.
struct Sheet {
    bsm_mesh mesh{L"sheet", -1};
    std::vector<bsm_point*> p;
    bsm_facet* facet = nullptr;
    Sheet(const std::vector<std::pair<double, double>>& xy, const std::vector<std::array<int, 3>>& tris)
    {
        mesh.SetBoundingBox(-10, -10, 0, 10, 10, 0);
        for (auto [x, y] : xy)
            p.push_back(mesh.IssuePoint(x, y, 0, true, false));
        facet = mesh.IssueFacet(2, L"f", 0, -1);
        for (auto t : tris)
            EXPECT_NE(mesh.IssueTriangle(p[t[0]], p[t[1]], p[t[2]], facet), nullptr);
    }
    double Area()
    {
        double a = 0;
        for (auto& e : mesh.element_list)
            a += e->GetArea();
        return a;
    }
};

std::vector<bsm_point*> Points(const bsm_loop& loop) { return std::vector<bsm_point*>(loop.begin(), loop.end()); }

TEST(FacetLoops, TriangleSquareAndPreservedDiagonal)
{
    Sheet tri({{0, 0}, {2, 0}, {1, 1}}, {{0, 1, 2}});
    meshtest::LogCapture log({L"", L"BsmMesh"});
    bsm_loop_list loops;
    ASSERT_TRUE(tri.facet->CollectFacetLoops(loops, false, false, false));
    ASSERT_EQ(loops.size(), 1u);
    EXPECT_EQ(Points(*loops[0]), (std::vector<bsm_point*>{tri.p[0], tri.p[1], tri.p[2]}));
    EXPECT_DOUBLE_EQ(LoopVectorArea(loops, false, false), tri.Area());
    for (const auto& l : log.lines)
        EXPECT_EQ(l.find(L"Warning Facet"), std::wstring::npos);

    Sheet sq({{0, 0}, {1, 0}, {1, 1}, {0, 1}}, {{0, 1, 2}, {0, 2, 3}});
    loops.clear();
    ASSERT_TRUE(sq.facet->CollectFacetLoops(loops, false, false, false));
    ASSERT_EQ(loops.size(), 1u);
    EXPECT_EQ(loops[0]->size(), 4u);
    sq.mesh.FindLineSeg(sq.p[0], sq.p[2])->preserved_a = 1;
    loops.clear();
    log.lines.clear();
    ASSERT_TRUE(sq.facet->CollectFacetLoops(loops, true, false, false));
    EXPECT_EQ(loops[0]->size(), 4u);
    EXPECT_EQ(log.Count(L"      Maybe part of an open polygon\n"), 2);
}

// A square with a square hole: the outer loop first, the hole running the
// other way, and the loop area equal to the element area.
TEST(FacetLoops, HoleComesSecondAndSubtracts)
{
    std::vector<std::pair<double, double>> xy{{0, 0}, {3, 0}, {3, 3}, {0, 3}, {1, 1}, {2, 1}, {2, 2}, {1, 2}};
    // Eight counter-clockwise triangles around the hole.
    Sheet ring(xy, {{0, 1, 5}, {0, 5, 4}, {1, 2, 6}, {1, 6, 5}, {2, 3, 7}, {2, 7, 6}, {3, 0, 4}, {3, 4, 7}});
    bsm_loop_list loops;
    ASSERT_TRUE(ring.facet->CollectFacetLoops(loops, false, false, false));
    ASSERT_EQ(loops.size(), 2u);
    EXPECT_EQ(loops[0]->size(), 4u);
    EXPECT_EQ(loops[0]->front(), ring.p[0]);
    EXPECT_EQ(loops[1]->size(), 4u);
    EXPECT_NEAR(LoopVectorArea(loops, false, false), 8.0, 1e-12);
    EXPECT_NEAR(LoopVectorArea(loops, false, true), 9.0, 1e-12);

    loops.clear();
    FreeLoopCollectionStack();
    ASSERT_TRUE(ring.facet->CollectFacetLoops(loops, false, false, true));
    EXPECT_EQ(loops.size(), 1u);
    EXPECT_EQ(SpareLoopNodeCount(), 8); // every node, the hole's too, went back to the pool
    FreeLoopCollectionStack();
    EXPECT_EQ(SpareLoopNodeCount(), 0);
}

// Two triangles touching at one vertex: the walk takes the outermost turn at
// the vertex and reports the self-intersection unless quiet.
TEST(FacetLoops, BowTieGivesTwoLoopsAndReportsTheTouch)
{
    Sheet tie({{-2, -1}, {0, 0}, {-1, 1}, {2, -1}, {2, 1}}, {{0, 1, 2}, {1, 3, 4}});
    meshtest::LogCapture log({L"bsmmesh"});
    bsm_loop_list loops;
    ASSERT_TRUE(tie.facet->CollectFacetLoops(loops, false, false, false));
    ASSERT_EQ(loops.size(), 2u);
    EXPECT_EQ(Points(*loops[0]), (std::vector<bsm_point*>{tie.p[0], tie.p[1], tie.p[2]}));
    EXPECT_EQ(Points(*loops[1]), (std::vector<bsm_point*>{tie.p[1], tie.p[3], tie.p[4]}));
    EXPECT_EQ(log.Count(L"Self-intersection of loop detected at (0.000000,0.000000,0.000000).\n"), 1);
    log.lines.clear();
    loops.clear();
    ASSERT_TRUE(tie.facet->CollectFacetLoops(loops, false, true, false));
    EXPECT_TRUE(log.lines.empty());
}

// A closed surface on one facet has no boundary: too few edges for a loop.
TEST(FacetLoops, NoBoundaryFailsAndEmptyFacetSucceeds)
{
    bsm_mesh mesh(L"tet", -1);
    bsm_facet* f = meshtest::MakeTetrahedron(mesh);
    meshtest::LogCapture log({L""});
    bsm_loop_list loops;
    EXPECT_FALSE(f->CollectFacetLoops(loops, false, false, false));
    EXPECT_TRUE(loops.empty());
    EXPECT_TRUE(log.Has(L"  Error in hash. too few edges to form loops 0\n"));
    bsm_facet* empty = mesh.IssueFacet(2, L"e", 0, -1);
    EXPECT_TRUE(empty->CollectFacetLoops(loops, false, false, false));
    EXPECT_TRUE(loops.empty());
}

} // namespace
