// The repair of body meshes before stitching: its switches, a clean body mesh
// left as it is, and nodes found on their opposite edges.
#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "../../mesh/ProcessStateReset.h"
#include "../ModelFixture.h"
#include "SdrInterrogationManager/BodyMeshRepair.h"
#include "StitcherTestSupport.h"

namespace {

using meshtest::ScopedEnv;
using stitchtest::LogCapture;

struct TwoBoxes {
    SdrModel model;
    TwoBoxes()
    {
        modeltest::SetUpModel(model);
        modeltest::AddBox(model, 1, CPos3D(0, 0, 0), CPos3D(1, 1, 1), 1, false);
        modeltest::AddBox(model, 2, CPos3D(2, 0, 0), CPos3D(3, 1, 1), 11, false);
    }
    int Changes() const
    {
        int n = 0;
        for (SdrBody* b = model.FirstBody(); b; b = model.NextBody(b))
            n += b->GetMesh()->change_count;
        return n;
    }
};

TEST(BodyMeshRepair, CleanBodiesAreLeftAsTheyAreAndTheStacksReleased)
{
    TwoBoxes m;
    const int before = m.Changes();
    LogCapture log;
    EXPECT_TRUE(m.model.RepairBodyMeshes());
    EXPECT_EQ(m.Changes(), before);
    EXPECT_TRUE(log.Contains("Special Point Insertion Allowed in stitch. Repair body meshes"));
    EXPECT_FALSE(log.Contains("BMR::FTPOEC"));
    EXPECT_FALSE(log.Contains("FTPOEC actually changed something"));
    EXPECT_EQ(BodyMeshRepair::EeiStack().Capacity(), 0);
    EXPECT_EQ(BodyMeshRepair::PieStack().Capacity(), 0);
    EXPECT_EQ(BodyMeshRepair::Current(), nullptr);
}

TEST(BodyMeshRepair, SwitchesThatLeaveTheBodiesAlone)
{
    {
        TwoBoxes m;
        m.model.SplPtsAllowed = false;
        LogCapture log;
        EXPECT_TRUE(m.model.RepairBodyMeshes());
        EXPECT_TRUE(log.Contains("Special Point Insertion disallowed in stitch. Don't repair body meshes"));
        EXPECT_FALSE(log.Contains("Synchronized Defeaturing"));
    }
    {
        TwoBoxes m;
        ScopedEnv skip("SkipBodyMeshRepair", "");
        LogCapture log;
        EXPECT_TRUE(m.model.RepairBodyMeshes());
        EXPECT_EQ(log.Count("Env SkipBodyMeshRepair Skips body mesh repair."), 1);
        EXPECT_TRUE(log.Contains("BMR::CS   All stacks are Cleared and shrunk"));
    }
}

// A node within the stitch distance of the line of its opposite edge is found
// (and inserted into that edge); one farther off is left alone, close to the
// distance as far from it.
TEST(BodyMeshRepair, NodesOnTheirOppositeEdgeAreFoundUpToTheStitchDistance)
{
    struct Case {
        double height; // of the apex over the base, in stitch distances
        bool found;
    };
    for (const Case c : {Case{0.5, true}, Case{0.99, true}, Case{1.01, false}, Case{10.0, false}}) {
        SCOPED_TRACE(c.height);
        SdrModel model;
        modeltest::SetUpModel(model);
        const double h = c.height * std::sqrt(model.GetStitchMinDSqr());
        SdrBody* body = SdrModelMaker::CreateBody(1, true, &model);
        SdrFace* face = SdrModelMaker::CreateFace(1, body);
        SdrFacet* facet = SdrModelMaker::CreateBodyFacet(body, -1);
        SdrModelMaker::CreateCofacet(face, facet, 0);
        SdrVertex* a = SdrModelMaker::GetBodyVertex(0, 0, 0, body);
        SdrVertex* b = SdrModelMaker::GetBodyVertex(2, 0, 0, body);
        SdrVertex* apex = SdrModelMaker::GetBodyVertex(1, h, 0, body);
        ASSERT_NE(SdrModelMaker::IssueBodyTriangle(a, b, apex, facet, body), nullptr);
        LogCapture log;
        EXPECT_TRUE(model.RepairBodyMeshes());
        EXPECT_EQ(log.Contains("BMR::FTPOEC [" + std::to_string(a->id) + " " + std::to_string(b->id) + "] has " +
                               std::to_string(apex->id)),
                  c.found);
        // Nothing else is found (a node that cannot go in is found by each pass).
        EXPECT_EQ(log.Count("BMR::FTPOEC [") > 0, c.found);
    }
}

} // namespace
