// Offset and sheet thicken as local operations of a part's history on the
// real kernel: volumes, IDs kept through edits, failures that leave the part
// as it was, suppression, undo and redo, and designs saved and loaded.
#include <algorithm>

#include "ModellingTestSupport.h"
#include "brixel/IBody.h"
#include "geomkernel/LocalOperationParameters.h"
#include "geomkernel/SheetThickenParameters.h"
#include "geometrycore/GeomOperationsManager.h"
#include "geometrycore/GeometryManagerInstance.h"
#include "geometrycore/OffsetAndThickenOperations.h"
#include "geometrycore/Part.h"
#include "halvane/Diagnostics.h"
#include "halvane/Units.h"

// Runs each offset or thicken as one undoable command on a part and then reads the result back
// from the part's body. The two helpers build the parameters from the part's ID and hand on the
// command's result, so a test can expect success or failure with the same call. The tests build on
// that in turn: a table of sizes, a chain of edit, suppression, undo and redo on one cube, and a
// comparison of live bodies with loaded ones. Expected lengths and volumes are in millimetres.
class LocalOperationTest : public LocalEditTest {
protected:
    bool Offset(CPart* part, double distance)
    {
        return undo->RunCommand(*mgr, [&] {
            COffsetParameters p(mgr, part->GetID(), mm);
            p.SetOffsetDistance(MM(distance));
            return Ops()->OffsetFaces(p);
        });
    }
    // The thickness is the total: with bothSides a thickness of 3 gives 1.5 on either side of the
    // sheet, not 3 on each.
    bool Thicken(CPart* part, double thickness, bool bothSides)
    {
        return undo->RunCommand(*mgr, [&] {
            CSheetThickenParameters p(mgr, part->GetID(), mm);
            p.SetThickness(MM(thickness));
            p.SetBothSides(bothSides);
            return Ops()->ThickenSheet(p);
        });
    }
};

TEST_F(LocalOperationTest, OffsetsAndThickenedSheetsHaveTheirVolumes)
{
    struct Case {
        const char* what;
        bool sheet;
        double size;
        bool bothSides;
        // 0 marks a result that is still a sheet, whose kind is checked instead of a volume.
        double volume;
        // Both thicken cases have volume 24, so only the z range tells one side from two.
        double zLow, zHigh;
    };
    // An offset moves opposite faces of the cube apart by twice the distance: 10 + 2 * 1 = 12, 10
    // - 2 * 1 = 8. The sheet has an area of 8, so a thickness of 3 gives 24.
    const Case cases[] = {
        {"offset outward", false, 1, false, 12 * 12 * 12, -1, 11},
        {"offset inward", false, -1, false, 8 * 8 * 8, 1, 9},
        {"offset of 0", false, 0, false, 1000, 0, 10},
        {"thicken one side", true, 3, false, 24, 0, 3},
        {"thicken both sides", true, 3, true, 24, -1.5, 1.5},
        {"thicken by 0", true, 0, false, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CPart* part = c.sheet ? Sheet() : CreateBox(0, 0, 0, 10, 10, 10);
        ASSERT_NE(part, nullptr);
        const size_t history = part->GetOperationList().size();
        const auto faces = FaceIDsOf(BodyOf(part));
        ASSERT_TRUE(c.sheet ? Thicken(part, c.size, c.bothSides) : Offset(part, c.size));
        // A distance or thickness of 0 is still recorded as an operation.
        EXPECT_EQ(part->GetOperationList().size(), history + 1);
        IBody* body = BodyOf(part);
        ASSERT_NE(body, nullptr);
        if (c.volume > 0)
            EXPECT_NEAR(body->GetVolume(), c.volume, 1e-6 * c.volume);
        else
            EXPECT_EQ(body->GetKind(), IBody::kSheet);
        const CBox3D box = BoxOf(body);
        EXPECT_NEAR(box.Min().z(), c.zLow, 1e-6);
        EXPECT_NEAR(box.Max().z(), c.zHigh, 1e-6);
        EXPECT_TRUE(IDsValidAndDistinct(body));
        // An offset keeps the faces' IDs; a thickened sheet is all new.
        if (!c.sheet) {
            EXPECT_EQ(IDSet(FaceIDsOf(body)), IDSet(faces));
        } else if (c.size != 0) {
            // Looked up among all IDs of the new body, so an old face ID may not return on an edge
            // or vertex either. Thickness 0 is left out of this check.
            const std::set<int> ids = AllIDsOf(body);
            EXPECT_TRUE(std::none_of(faces.begin(), faces.end(), [&](int id) { return ids.count(id) != 0; }));
        }
    }
}

TEST_F(LocalOperationTest, EditsKeepIDsAndFailuresLeaveThePartAsItWas)
{
    CPart* box = CreateBox(0, 0, 0, 10, 10, 10);
    ASSERT_NE(box, nullptr);
    const auto boxFaces = FaceIDsOf(BodyOf(box));
    {
        // A solid cannot be thickened, and an offset that swallows the cube fails.
        AssertCapture asserts;
        EXPECT_FALSE(Thicken(box, 1, false));
        // Moving both opposite faces in by 6 would leave an edge of 10 - 12 = -2.
        EXPECT_FALSE(Offset(box, -6));
    }
    EXPECT_EQ(box->GetOperationList().size(), 1u);
    ASSERT_NE(BodyOf(box), nullptr);
    EXPECT_NEAR(BodyOf(box)->GetVolume(), 1000, 1e-6);
    EXPECT_EQ(IDSet(FaceIDsOf(BodyOf(box))), IDSet(boxFaces));

    ASSERT_TRUE(Offset(box, 1));
    // Taken after the first offset, as the baseline for the edit below and for the redo at the
    // end.
    const auto faces = FaceIDsOf(BodyOf(box));
    const auto edges = EdgeIDsOf(BodyOf(box));
    auto* offset = dynamic_cast<COffsetOperation*>(box->GetOperationList().back());
    ASSERT_NE(offset, nullptr);
    ASSERT_TRUE(undo->RunCommand(*mgr, [&] {
        COffsetParameters p(mgr, box->GetID(), mm);
        // The copy must come before the new distance, or it would put the old distance of 1 back.
        p.CopyFrom(*offset->GetParameterValues());
        p.SetOffsetDistance(MM(2));
        return offset->SetParameterValues(p);
    }));
    ASSERT_NE(BodyOf(box), nullptr);
    // The edit is evaluated from the original cube: 10 + 2 * 2 = 14. Applied on top of the first
    // offset it would give 16.
    EXPECT_NEAR(BodyOf(box)->GetVolume(), 14 * 14 * 14, 1e-3);
    EXPECT_EQ(IDSet(FaceIDsOf(BodyOf(box))), IDSet(faces));
    EXPECT_EQ(IDSet(EdgeIDsOf(BodyOf(box))), IDSet(edges));
    EXPECT_FALSE(mgr->IsModelCorrupted());

    // Suppressed, the cube comes back; undo and redo follow.
    ASSERT_TRUE(undo->RunCommand(*mgr, [&] { return offset->SetSuppressed(true, true); }));
    ASSERT_NE(BodyOf(box), nullptr);
    EXPECT_NEAR(BodyOf(box)->GetVolume(), 1000, 1e-6);
    // The three undos take back the suppression, the edit and the offset itself, in that order.
    // The offset pointer is not used after this.
    ASSERT_TRUE(undo->Undo(*mgr));
    EXPECT_NEAR(BodyOf(box)->GetVolume(), 14 * 14 * 14, 1e-3);
    ASSERT_TRUE(undo->Undo(*mgr));
    EXPECT_NEAR(BodyOf(box)->GetVolume(), 12 * 12 * 12, 1e-3);
    ASSERT_TRUE(undo->Undo(*mgr));
    EXPECT_EQ(box->GetOperationList().size(), 1u);
    EXPECT_NEAR(BodyOf(box)->GetVolume(), 1000, 1e-6);
    // One redo brings back only the offset with its first distance, hence 12 and not 14.
    ASSERT_TRUE(undo->Redo(*mgr));
    EXPECT_NEAR(BodyOf(box)->GetVolume(), 12 * 12 * 12, 1e-3);
    EXPECT_EQ(IDSet(FaceIDsOf(BodyOf(box))), IDSet(faces));
}

TEST_F(LocalOperationTest, LocalOperationsSurviveSaveAndLoad)
{
    CPart* box = CreateBox(0, 0, 0, 10, 10, 10);
    CPart* sheet = Sheet();
    ASSERT_TRUE(box && sheet);
    ASSERT_TRUE(Offset(box, 1));
    ASSERT_TRUE(Thicken(sheet, 2, true));
    CGeometryManager* copy = SaveAndLoad();
    ASSERT_NE(copy, nullptr);
    for (CPart* part : {box, sheet}) {
        SCOPED_TRACE(part->GetName().ToUtf8());
        // The loaded manager has its own parts, so the body is found by the part ID, which has to
        // survive saving.
        IBody* body = PartBodyIn(*copy, part->GetID());
        ASSERT_NE(body, nullptr);
        EXPECT_NEAR(body->GetVolume(), BodyOf(part)->GetVolume(), 1e-6);
        EXPECT_EQ(AllIDsOf(body), AllIDsOf(BodyOf(part)));
    }
}
