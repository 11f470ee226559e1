// The model feature remover: body vertices aligned with their model vertex,
// and model edges collapsed in every body mesh within the bodies' defeature
// length.
#include <gtest/gtest.h>

#include <cstdio>

#include "../ModelFixture.h"
#include "SdrInterrogationManager/SdrModelFeatureRemover.h"
#include "SdrInterrogationManager/SdrModelMaker.h"
#include "SheetFixture.h"
#include "StitcherTestSupport.h"

namespace {

using sheettest::AddSheet;
using sheettest::Area;
using sheettest::DiagonalSquare;
using stitchtest::LogCapture;

class ModelFeatureRemover : public ::testing::Test {
protected:
    void SetUp() override { modeltest::SetUpModel(m); }
    // The body vertex of the body at the position (within 1e-12), or null.
    static SdrVertex* VertexAt(SdrBody* body, double x, double y, double z)
    {
        for (SdrVertex* v = body->FirstVertex(); v; v = body->NextVertex(v))
            if (v->SqrDistanceTo(bsm_pos(x, y, z)) < 1e-12)
                return v;
        return nullptr;
    }
    SdrModel m;
};

// A corner of a second square lies 5e-5 from the first square's corner:
// within the stitch distance (1e-4) both body vertices stand for one model
// vertex, but beyond MinD. The alignment moves it onto the model vertex; a
// second pass finds nothing; solitary model vertices are left alone.
TEST_F(ModelFeatureRemover, BodyVerticesAreMovedOntoTheirModelVertex)
{
    SdrFace* f1 = DiagonalSquare(m, 1);
    SdrFace* f2 = AddSheet(m, 2, {{2.00005, 2, 0}, {4, 2, 0}, {4, 4, 0}, {2, 4, 0}}, {{0, 1, 2}, {0, 2, 3}});
    SdrVertex* moved = VertexAt(f2->GetBody(), 2.00005, 2, 0);
    ASSERT_NE(moved, nullptr);
    ASSERT_EQ(SdrModelMaker::GetLinkedGlobalVertex(moved),
              SdrModelMaker::GetLinkedGlobalVertex(VertexAt(f1->GetBody(), 2, 2, 0)));
    LogCapture log;
    EXPECT_TRUE(SdrDecimateSmallDetails(&m));
    EXPECT_TRUE(log.Contains("GMFR::CBVTBA NGV= 7; NSolitaires 6; NAligned 1; Nunaligned= 1"));
    EXPECT_TRUE(log.Contains("DSD Skipped decimating global edges."));
    EXPECT_EQ(VertexAt(f2->GetBody(), 2.00005, 2, 0), nullptr);
    EXPECT_NE(VertexAt(f2->GetBody(), 2, 2, 0), nullptr);
    EXPECT_TRUE(f2->GetBody()->BodyMeshIsOK(false, false, 0, false));
    // Aligned now: another run finds nothing to move.
    LogCapture again;
    EXPECT_TRUE(SdrDecimateSmallDetails(&m));
    EXPECT_TRUE(again.Contains("    GMFR::ABVWGV Found 0 verts to be aligned"));
}

// Candidates are taken cheapest first: of two body vertices of one model
// vertex with costs 3 and 1, the one with cost 1 moves first.
TEST_F(ModelFeatureRemover, CheapestCandidateFirst)
{
    DiagonalSquare(m, 1);
    SdrFace* f2 = AddSheet(m, 2, {{2.00005, 2, 0}, {4, 2, 0}, {4, 4, 0}, {2, 4, 0}}, {{0, 1, 2}, {0, 2, 3}});
    SdrFace* f3 = AddSheet(m, 3, {{2, 2.00005, 0}, {2, 0, 0}, {4, 0, 0}}, {{0, 1, 2}});
    SdrVertex* a = VertexAt(f2->GetBody(), 2.00005, 2, 0);
    SdrVertex* b = VertexAt(f3->GetBody(), 2, 2.00005, 0);
    SdrVertex* g = SdrModelMaker::GetLinkedGlobalVertex(a);
    ASSERT_EQ(g, SdrModelMaker::GetLinkedGlobalVertex(b));
    SdrModelFeatureRemover remover(&m);
    remover.AddCandidate(3.0, a, g);
    remover.AddCandidate(1.0, b, g);
    LogCapture log;
    EXPECT_TRUE(remover.AlignCandidates());
    char first[96], second[96];
    std::snprintf(first, sizeof first, "GMFR::ACBV 1: bv= %d; gv= %d; cost= %le", b->id, g->id, 1.0);
    std::snprintf(second, sizeof second, "GMFR::ACBV 2: bv= %d; gv= %d; cost= %le", a->id, g->id, 3.0);
    EXPECT_TRUE(log.Contains(first)) << log.Text();
    EXPECT_TRUE(log.Contains(second));
    EXPECT_EQ(remover.CandidateCount(), 0);
    EXPECT_NE(VertexAt(f3->GetBody(), 2, 2, 0), nullptr);
}

// A sheet square whose bottom edge has a kink M = (1, 0.2): collapsing M onto
// a neighbouring corner moves the boundary by 0.39 (a squared distance of
// 0.154). The decimation compares that distance with the body's defeature
// length: with 0.2 nothing collapses (0.154 is below 0.2, but 0.39 is not),
// with 0.5 the kink goes and the square is whole; without a length nothing
// collapses either.
TEST_F(ModelFeatureRemover, GlobalEdgesCollapseWithinTheDefeatureLength)
{
    struct Case {
        double mrl;
        bool collapsed;
    } cases[] = {{0.2, false}, {0.5, true}, {-1.0, false}};
    for (const Case& c : cases) {
        SdrModel model;
        modeltest::SetUpModel(model);
        SdrFace* f = AddSheet(model, 1, {{0, 0, 0}, {1, 0.2, 0}, {2, 0, 0}, {2, 2, 0}, {0, 2, 0}},
                              {{0, 1, 4}, {1, 2, 3}, {1, 3, 4}});
        SdrBody* body = f->GetBody();
        body->SetMRL(c.mrl);
        ASSERT_NEAR(Area(body), 3.8, 1e-12);
        SdrModelFeatureRemover remover(&model);
        EXPECT_TRUE(remover.DecimateGlobalEdges());
        EXPECT_EQ(VertexAt(body, 1, 0.2, 0) == nullptr, c.collapsed) << c.mrl;
        EXPECT_EQ(body->GetMesh()->point_list.size(), c.collapsed ? 4u : 5u) << c.mrl;
        EXPECT_NEAR(Area(body), c.collapsed ? 4.0 : 3.8, 1e-12) << c.mrl;
        EXPECT_TRUE(body->BodyMeshIsOK(false, false, 0, false)) << c.mrl;
    }
}

} // namespace
