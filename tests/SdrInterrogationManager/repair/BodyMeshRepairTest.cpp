// The repair of body meshes before stitching: its switches, and a clean body
// mesh left as it is.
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

} // namespace
