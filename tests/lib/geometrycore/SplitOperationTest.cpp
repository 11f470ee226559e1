// Splits of a box part by a coordinate plane as history operations on the
// real kernel: the halves kept, the new part of "Both" with IDs of its own,
// failures that leave the part as it was, re-evaluation, undo and redo, and
// designs saved and loaded.
#include <algorithm>
#include <iterator>
#include <set>

#include "ModellingTestSupport.h"
#include "brixel/IBody.h"
#include "geomkernel/SplitParameters.h"
#include "geometrycore/BoxOperation.h"
#include "geometrycore/GeomOperationsManager.h"
#include "geometrycore/GeometryManagerInstance.h"
#include "geometrycore/Part.h"
#include "geometrycore/SplitOperation.h"
#include "halvane/Diagnostics.h"
#include "halvane/Units.h"

class SplitOperationTest : public ModellingOperationTest {
protected:
    // Splits by the YZ plane (x = 0); the new part of "Both", if any.
    CPart* Split(CPart* part, int side, bool& done)
    {
        CPart* made = nullptr;
        done = undo->RunCommand(*mgr, [&] {
            CSplitToParameters p(mgr, part->GetID());
            p.SetSplitPlane(1);
            p.SetWhichSide(side);
            bool ok = false;
            made = mgr->GetGeomOperationsManager()->Split(p, &ok);
            return ok;
        });
        return made;
    }
    static bool Disjoint(const std::set<int>& a, const std::set<int>& b)
    {
        std::vector<int> common;
        std::set_intersection(a.begin(), a.end(), b.begin(), b.end(), std::back_inserter(common));
        return common.empty();
    }
};

TEST_F(SplitOperationTest, SidesKeptAndTheNewPartOfBoth)
{
    struct Case {
        int side;
        double kept;  // volume left in the part (box from x = -4 to 6)
        bool newPart;
        double lowX;  // the kept half's lowest x
    };
    for (const Case& c : {Case{CSplitToParameters::kBothSides, 400, true, -4},
                          Case{CSplitToParameters::kPositiveOnly, 600, false, 0},
                          Case{CSplitToParameters::kNegativeOnly, 400, false, -4}}) {
        SCOPED_TRACE(c.side);
        CPart* part = CreateBox(-4, 0, 0, 10, 10, 10);
        ASSERT_NE(part, nullptr);
        bool done = false;
        CPart* made = Split(part, c.side, done);
        ASSERT_TRUE(done);
        IBody* body = BodyOf(part);
        ASSERT_NE(body, nullptr);
        EXPECT_NEAR(body->GetVolume(), c.kept, 1e-6);
        CPos3D low, high;
        ASSERT_TRUE(body->GetBoundingBox(low, high, true));
        EXPECT_NEAR(low.x(), c.lowX, 1e-6);
        EXPECT_EQ(part->GetOperationList().size(), 3u);
        EXPECT_TRUE(IDsValidAndDistinct(body));
        ASSERT_EQ(made != nullptr, c.newPart);
        if (!made)
            continue;
        ASSERT_NE(BodyOf(made), nullptr);
        EXPECT_NEAR(BodyOf(made)->GetVolume(), 600, 1e-6);
        EXPECT_EQ(BodyOf(made)->GetID(), made->GetID());
        EXPECT_TRUE(IDsValidAndDistinct(BodyOf(made)));
        EXPECT_TRUE(Disjoint(AllIDsOf(body), AllIDsOf(BodyOf(made))));
        EXPECT_NE(made->GetName(), part->GetName());
    }
}

TEST_F(SplitOperationTest, BoxEditReSplitsBothHalvesKeepingTheirIDs)
{
    CPart* part = CreateBox(-4, 0, 0, 10, 10, 10);
    ASSERT_NE(part, nullptr);
    bool done = false;
    CPart* made = Split(part, CSplitToParameters::kBothSides, done);
    ASSERT_NE(made, nullptr);
    const auto kept = FaceIDsOf(BodyOf(part));
    const auto other = FaceIDsOf(BodyOf(made));
    auto* box = dynamic_cast<CBoxOperation*>(part->GetOperationList().front());
    ASSERT_TRUE(undo->RunCommand(*mgr, [&] {
        Value x, y, z, sx, sy, sz;
        box->GetParameterValues(x, y, z, sx, sy, sz);
        return box->SetParameterValues(x, y, z, Mm(20), sy, sz);
    }));
    ASSERT_NE(BodyOf(part), nullptr);
    ASSERT_NE(BodyOf(made), nullptr);
    EXPECT_NEAR(BodyOf(part)->GetVolume(), 400, 1e-6);
    EXPECT_NEAR(BodyOf(made)->GetVolume(), 1600, 1e-6);
    EXPECT_EQ(FaceIDsOf(BodyOf(part)), kept);
    EXPECT_EQ(FaceIDsOf(BodyOf(made)), other);

    ASSERT_TRUE(undo->Undo(*mgr));
    ASSERT_NE(BodyOf(made), nullptr);
    EXPECT_NEAR(BodyOf(made)->GetVolume(), 600, 1e-6);
    ASSERT_TRUE(undo->Undo(*mgr));
    CGeomOperationsManager* ops = mgr->GetGeomOperationsManager();
    EXPECT_EQ(ops->FindPart(made->GetID()), nullptr);
    ASSERT_NE(BodyOf(part), nullptr);
    EXPECT_NEAR(BodyOf(part)->GetVolume(), 1000, 1e-6);
    EXPECT_EQ(part->GetOperationList().size(), 1u);
    ASSERT_TRUE(undo->Redo(*mgr));
    ASSERT_NE(ops->FindPart(made->GetID()), nullptr);
    ASSERT_NE(BodyOf(ops->FindPart(made->GetID())), nullptr);
    EXPECT_EQ(FaceIDsOf(BodyOf(ops->FindPart(made->GetID()))), other);
}

// A plane that misses the body leaves nothing on one side: the split is not
// made and the part keeps its body and history.
TEST_F(SplitOperationTest, SplitThatLeavesNothingLeavesThePartAsItWas)
{
    CPart* part = CreateBox(1, 0, 0, 10, 10, 10);
    ASSERT_NE(part, nullptr);
    const auto faces = FaceIDsOf(BodyOf(part));
    AssertCapture asserts;
    bool done = true;
    EXPECT_EQ(Split(part, CSplitToParameters::kNegativeOnly, done), nullptr);
    EXPECT_FALSE(done);
    EXPECT_EQ(messages.Count(7, 194), 1);
    EXPECT_EQ(part->GetOperationList().size(), 1u);
    ASSERT_NE(BodyOf(part), nullptr);
    EXPECT_NEAR(BodyOf(part)->GetVolume(), 1000, 1e-6);
    EXPECT_EQ(FaceIDsOf(BodyOf(part)), faces);
    EXPECT_EQ(mgr->GetGeomOperationsManager()->GetPartMap().size(), 1u);
}

TEST_F(SplitOperationTest, SplitPartsSurviveSaveAndLoadAndSuppression)
{
    CPart* part = CreateBox(-4, 0, 0, 10, 10, 10);
    ASSERT_NE(part, nullptr);
    bool done = false;
    CPart* made = Split(part, CSplitToParameters::kBothSides, done);
    ASSERT_NE(made, nullptr);
    CGeometryManager* copy = SaveAndLoad();
    ASSERT_NE(copy, nullptr);
    for (CPart* p : {part, made}) {
        IBody* body = PartBodyIn(*copy, p->GetID());
        ASSERT_NE(body, nullptr);
        EXPECT_NEAR(body->GetVolume(), BodyOf(p)->GetVolume(), 1e-6);
        EXPECT_EQ(FaceIDsOf(body), FaceIDsOf(BodyOf(p)));
    }
    // Suppressed, the split gives the part its whole box and the new part
    // no body.
    auto* edit = dynamic_cast<CSplitEditOperation*>(part->GetOperationList().back());
    ASSERT_NE(edit, nullptr);
    AssertCapture asserts;
    ASSERT_TRUE(undo->RunCommand(*mgr, [&] { return edit->SetSuppressed(true, true); }));
    ASSERT_NE(BodyOf(part), nullptr);
    EXPECT_NEAR(BodyOf(part)->GetVolume(), 1000, 1e-6);
    EXPECT_EQ(BodyOf(made), nullptr);
    ASSERT_TRUE(undo->Undo(*mgr));
    ASSERT_NE(BodyOf(made), nullptr);
    EXPECT_NEAR(BodyOf(made)->GetVolume(), 600, 1e-6);
}
