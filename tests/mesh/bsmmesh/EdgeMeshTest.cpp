// Edge meshing of real meshes: a layer of rectangles along the boundary, by
// both paths; corners; refusals; and the pieces the layer is built from.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "../ProcessStateReset.h"
#include "bsmmesh/MeshProgressClient.h"
#include "bsmmesh/bsm_basic.h"
#include "bsmmesh/bsm_edgemesh.h"
#include "MesherSupport.h"

namespace {

using meshtest::Area;
using meshtest::Circle;
using meshtest::Meshed;
using meshtest::PointAt;
using meshtest::Rect;

// Finds the mesh edge between the two positions and looks for a rectangle among the elements on
// it. A missing edge gives false too, so a false result does not show that the edge exists.
bool HasRectangleOn(bsm_mesh& mesh, const bsm_pos& a, const bsm_pos& b)
{
    bsm_lineseg* s = mesh.FindLineSeg(PointAt(mesh, a), PointAt(mesh, b), false);
    if (!s)
        return false;
    for (bsm_element* e : s->elements)
        if (e->IsRectangle())
            return true;
    return false;
}

// Every rectangle is ielt deep, all elements turn the same way, the area is
// kept and the mesh verifies.
void ExpectSoundLayer(bsm_mesh& mesh, double area, double ielt)
{
    // Counts elements by the sign of their area; a zero area falls under down. Either direction is
    // accepted as long as the other count stays 0.
    int up = 0, down = 0;
    for (bsm_element* e = mesh.FirstElement(); e; e = mesh.NextElement(e)) {
        (meshtest::SignedArea2(e) > 0 ? up : down)++;
        if (e->IsRectangle()) {
            // Nodes 0 and 1 of a layer rectangle run along the boundary, so the side from node 1
            // to node 2 is its depth. Starting the nodes elsewhere would measure the boundary
            // length instead.
            double depth = (*e->GetPoint(1) - *e->GetPoint(2)).Length();
            EXPECT_NEAR(depth, ielt, 1e-12);
        }
    }
    EXPECT_TRUE(up == 0 || down == 0);
    EXPECT_NEAR(Area(mesh), area, 1e-12);
    EXPECT_TRUE(bsm_basic::VerifyMesh(&mesh, true, 1));
}

class EdgeMeshPaths : public testing::TestWithParam<bool> {
protected:
    void SetUp() override
    {
        // The setting is held in a member so that it outlasts SetUp and covers the test body. For
        // the newer path the pointer stays null.
        if (GetParam())
            older = std::make_unique<meshtest::ScopedEnv>("UseOldApproachForEdgeMeshing", "1");
    }
    std::unique_ptr<meshtest::ScopedEnv> older;
};

TEST_P(EdgeMeshPaths, AUnitSquareGetsItsLayerWithTheCornersKeptClear)
{
    auto mesh = Meshed({Rect(0, 0, 1, 1)});
    ASSERT_TRUE(mesh->EdgeMesh(0.25, 0.05, nullptr));
    // Each side is divided at 0.05, 0.25, 0.5, 0.75 and 0.95, which leaves four pieces between the
    // refinement points, and 4 sides * 4 pieces = 16.
    EXPECT_EQ(mesh->num_rectangles, 16);
    // Corner refinement points 0.05 from each corner; no rectangle between a
    // corner and its refinement point.
    EXPECT_NE(PointAt(*mesh, {0.05, 0, 0}), nullptr);
    EXPECT_NE(PointAt(*mesh, {1, 0.95, 0}), nullptr);
    EXPECT_FALSE(HasRectangleOn(*mesh, {0, 0, 0}, {0.05, 0, 0}));
    // A boundary point 0.25 from a corner has its normal point 0.05 inside.
    EXPECT_NE(PointAt(*mesh, {0.25, 0.05, 0}), nullptr);
    EXPECT_TRUE(HasRectangleOn(*mesh, {0.25, 0, 0}, {0.5, 0, 0}));
    EXPECT_TRUE(HasRectangleOn(*mesh, {0.05, 0, 0}, {0.25, 0, 0}));
    ExpectSoundLayer(*mesh, 1.0, 0.05);
    EXPECT_FALSE(mesh->keep_entity_ids);
}

TEST_P(EdgeMeshPaths, AConcaveCornerGetsTwoNormalPoints)
{
    auto mesh = Meshed({{{0, 0, 0}, {2, 0, 0}, {2, 1, 0}, {1, 1, 0}, {1, 2, 0}, {0, 2, 0}}});
    ASSERT_TRUE(mesh->EdgeMesh(0.25, 0.05, nullptr));
    // The two edges meeting at (1, 1) have different inward normals, so the corner gets one point
    // 0.05 below it and one 0.05 to its left. Rectangles can then start at the corner itself, with
    // no gap as at a convex corner.
    EXPECT_NE(PointAt(*mesh, {1, 0.95, 0}), nullptr);
    EXPECT_NE(PointAt(*mesh, {0.95, 1, 0}), nullptr);
    EXPECT_TRUE(HasRectangleOn(*mesh, {1, 1, 0}, {1.25, 1, 0}));
    EXPECT_TRUE(HasRectangleOn(*mesh, {1, 1, 0}, {1, 1.25, 0}));
    // The sides of length 2 carry 8 rectangles each and the four of length 1 carry 4 each: 2 * 8 +
    // 4 * 4 = 32.
    EXPECT_EQ(mesh->num_rectangles, 32);
    ExpectSoundLayer(*mesh, 3.0, 0.05);
}

INSTANTIATE_TEST_SUITE_P(Paths, EdgeMeshPaths, testing::Bool(),
                         [](const auto& i) { return std::string(i.param ? "Older" : "Newer"); });

TEST(EdgeMesh, RefusalsLeaveTheMeshAsItWas)
{
    {
        // A second run: the mesh holds rectangles already.
        auto mesh = Meshed({Rect(0, 0, 1, 1)});
        // The first run has to succeed, or the refusal below would say nothing about rectangles
        // already present.
        ASSERT_TRUE(mesh->EdgeMesh(0.25, 0.05, nullptr));
        size_t elements = mesh->element_list.size();
        EXPECT_FALSE(mesh->EdgeMesh(0.1, 0.02, nullptr));
        EXPECT_EQ(mesh->element_list.size(), elements);
    }
    {
        // A boundary length far below the preserved edges' lengths.
        auto mesh = Meshed({Rect(0, 0, 1, 1)});
        EXPECT_FALSE(mesh->EdgeMesh(1e-4, 1e-5, nullptr));
        EXPECT_EQ(mesh->num_rectangles, 0);
        // Still the two triangles of the initial mesh, so the refusal came before the boundary was
        // divided.
        EXPECT_EQ(mesh->element_list.size(), 2u);
    }
}

struct StopAtOnce : MeshProgressClient {
    void SetPercent(int) override {}
    void SetTitle(const AString&) override {}
    void SetStage(const AString& s) override { stages.push_back(s); }
    // The answer depends on the stages announced, not on how often it is asked: false during the
    // first stage, true as soon as the second is recorded.
    bool IsAborted() override { return stages.size() >= stopAfter; }
    std::vector<AString> stages;
    size_t stopAfter = 2;
};

TEST(EdgeMesh, AStopRequestEndsTheRunWithoutRectangles)
{
    auto mesh = Meshed({Rect(0, 0, 1, 1)});
    StopAtOnce client;
    mesh->progress_client = &client;
    EXPECT_FALSE(mesh->EdgeMesh(0.25, 0.05, nullptr));
    // The mesh holds a plain pointer to a local that is destroyed before the mesh is, so it must
    // be cleared here.
    mesh->progress_client = nullptr;
    EXPECT_EQ(mesh->num_rectangles, 0);
    // Exactly two stages means that no third one was begun after the stop request.
    ASSERT_EQ(client.stages.size(), 2u);
    EXPECT_EQ(client.stages[1], AString(L"Collecting normal points"));
    EXPECT_TRUE(bsm_basic::VerifyMesh(mesh.get(), true, 1));
}

TEST(EdgeMeshPieces, IsRectangleWantsEqualDiagonalsAndARightAngle)
{
    // The order is two boundary points, then the inner point facing each of them, so the diagonals
    // run p to p1n and p1 to pn.
    bsm_pos p(0, 0, 0), p1(1, 0, 0), pn(0, 0.05, 0), p1n(1, 0.05, 0);
    EXPECT_TRUE(bsm_edgemeshing::IsRectangle(&p, &p1, &pn, &p1n));
    bsm_pos off(1, std::sqrt(0.05 * 0.05 + 2e-10), 0); // squared diagonals 2e-10 apart
    EXPECT_FALSE(bsm_edgemeshing::IsRectangle(&p, &p1, &pn, &off));
    // Equal diagonals, 90.001 degrees at p: a parallelogram leaning over.
    double lean = 0.05 * std::tan(0.001 * M_PI / 180);
    bsm_pos pnLean(-lean, 0.05, 0), p1nLean(1 - lean, 0.05, 0);
    EXPECT_FALSE(bsm_edgemeshing::IsRectangle(&p, &p1, &pnLean, &p1nLean));
    // A missing node gives false; GetNormalPoint can return null, so such input does occur.
    EXPECT_FALSE(bsm_edgemeshing::IsRectangle(&p, &p1, nullptr, &p1n));
}

TEST(EdgeMeshPieces, ARegionWithAPreservedEdgeIsNotConverted)
{
    auto mesh = Meshed({Rect(0, 0, 1, 1)});
    bsm_point *p = PointAt(*mesh, {0, 0, 0}), *q = PointAt(*mesh, {1, 0, 0}), *r = PointAt(*mesh, {0, 1, 0}),
              *s = PointAt(*mesh, {1, 1, 0});
    std::vector<bsm_element*> region;
    ASSERT_TRUE(bsm_edgemeshing::CheckRegion(mesh.get(), p, q, r, s, region));
    EXPECT_EQ(region.size(), 2u);
    // Which diagonal the mesher chose is not known here, but it is the one edge of the two
    // triangles that has an element on both sides.
    for (bsm_lineseg* e = mesh->FirstLineSeg(); e; e = mesh->NextLineSeg(e))
        if (e->NumElements() == 2)
            e->preserved_a = 1; // the diagonal
    EXPECT_FALSE(bsm_edgemeshing::CheckRegion(mesh.get(), p, q, r, s, region));
}

TEST(EdgeMeshPieces, NormalPointCandidatesFollowTheClosenessRule)
{
    auto mesh = Meshed({Rect(0, 0, 1, 1)});
    const double ielt = 0.05;
    bsm_point* corner = PointAt(*mesh, {0, 0, 0});
    bsm_point* along = PointAt(*mesh, {1, 0, 0});
    // With ielt 0.05 the candidates lie at y = 0.0515, 0.0500000001 and 0.55. The first is too
    // near the wanted point to sit beside it yet too far to count as the same; the second
    // coincides and the third is well clear.
    for (auto [offset, accepted] : {std::pair{0.03 * ielt, false}, std::pair{1e-10, true}, std::pair{0.5, true}}) {
        // A fresh run for each offset keeps the candidate of one pass out of the tree of the next.
        EdgeMeshRun run(mesh.get(), ielt, nullptr);
        ASSERT_TRUE(bsm_edgemeshing::BuildBoundaryPointList(run));
        ASSERT_TRUE(bsm_edgemeshing::BuildPointTree(run));
        // The candidate has to be in the tree before the normal point is asked for, or it would
        // have no influence on the answer.
        run.AddToTree(run.NewCandidate(bsm_pos(0, ielt + offset, 0)));
        bsm_point* c = bsm_edgemeshing::GetNormalPoint(run, along, corner);
        EXPECT_EQ(c != nullptr, accepted) << "offset " << offset;
        if (c) {
            EXPECT_NEAR(c->x(), 0, 1e-15);
            // The tolerance is far below 1e-10, so even beside the coinciding candidate the point
            // must sit at the exact normal position. The outer side would be y = -0.05.
            EXPECT_NEAR(c->y(), ielt, 1e-15) << "the inner side";
        }
    }
}

TEST(EdgeMeshPieces, ImprintingASegmentSwapsTheEdgesItCrosses)
{
    meshtest::Loop ring = Circle(0, 0, 1, 24);
    auto mesh = Meshed({ring});
    bsm_pos a = ring[0], b = ring[9];
    // The two points must not be joined yet, or imprinting would have nothing to swap.
    ASSERT_EQ(mesh->FindLineSeg(PointAt(*mesh, a), PointAt(*mesh, b), false), nullptr);
    ASSERT_TRUE(bsm_edgemeshing::ImprintSegment(mesh.get(), a, b));
    EXPECT_NE(mesh->FindLineSeg(PointAt(*mesh, a), PointAt(*mesh, b), false), nullptr);
    EXPECT_TRUE(bsm_basic::VerifyMesh(mesh.get(), true, 1));

    // A preserved edge across the way is not split.
    bsm_lineseg* chord = mesh->FindLineSeg(PointAt(*mesh, a), PointAt(*mesh, b), false);
    chord->preserved_a = 1;
    // Point 3 lies between 0 and 9 on the ring and point 15 does not, so this segment has to cross
    // the chord just preserved.
    EXPECT_FALSE(bsm_edgemeshing::ImprintSegment(mesh.get(), ring[3], ring[15]));
    EXPECT_FALSE(bsm_edgemeshing::ImprintSegment(mesh.get(), ring[3], bsm_pos(5, 5, 0))) << "not a mesh point";
}

} // namespace
