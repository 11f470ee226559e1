// Splitting lists of parts at a plane on the real kernel: the sides kept,
// the new parts of "Both", parts left without a body deleted with message
// 203, the crossing-objects-only test, undo and redo, and designs saved and
// loaded.
#include "ModellingTestSupport.h"
#include "brixel/IBody.h"
#include "geomkernel/GeometryEntityListParameters.h"
#include "geomkernel/GeometryMessageIds.h"
#include "geomkernel/SplitParameters.h"
#include "geometrycore/BoxOperation.h"
#include "geometrycore/GeomOperationsManager.h"
#include "geometrycore/GeometryEntityListOperation.h"
#include "geometrycore/Part.h"
#include "halvane/Diagnostics.h"
#include "halvane/Units.h"

class SplitOperationTest : public ModellingOperationTest {
protected:
    CGeomOperationsManager* Ops() const { return mgr->GetGeomOperationsManager(); }
    // Splits the parts at the YZ plane (x = 0) in one command.
    std::vector<IPart*> SplitAtYZ(const std::vector<CPart*>& parts, int side, bool crossingOnly)
    {
        std::vector<IPart*> made;
        undo->RunCommand(*mgr, [&] {
            CSplitToParameters p(mgr, id::invalidID);
            p.SetSplitPlane(1);
            p.SetWhichSide(side);
            p.SetSplitCrossingObjectsOnly(crossingOnly);
            std::vector<int> ids;
            for (CPart* part : parts)
                ids.push_back(part->GetID());
            Ops()->Split(made, ids, p);
            return true;
        });
        return made;
    }
    bool IsTopLevel(const CPart* part) const { return Ops()->FindPart(part->GetID(), false) == part; }
    int Deletions() const { return messages.Count(kGeometryMessageCatalog, kMsgSplitPartsDeleted); }
};

// Three parts split keeping the positive side: the one across the plane is
// halved, the one on the positive side keeps its body, the one on the
// negative side (named twice) is left without a body and deleted (message
// 203). Undo gives all three back as they were; redo splits again; the
// design loads.
TEST_F(SplitOperationTest, APartLeftWithoutABodyIsDeleted)
{
    CPart* across = CreateBox(-5, 0, 0, 10, 10, 10);
    CPart* positive = CreateBox(10, 0, 0, 2, 2, 2);
    CPart* negative = CreateBox(-20, 0, 0, 2, 2, 2);
    ASSERT_TRUE(across && positive && negative);
    const std::string before = ModelTextWithoutIDServer(*mgr);
    messages.ClearMessages();

    EXPECT_TRUE(SplitAtYZ({across, positive, negative, negative}, CSplitToParameters::kPositiveOnly, false).empty());
    EXPECT_NEAR(BodyOf(across)->GetVolume(), 500, 1e-9);
    ExpectNear(BoxOf(BodyOf(across)).Min(), CPos3D(0, 0, 0));
    EXPECT_NEAR(BodyOf(positive)->GetVolume(), 8, 1e-9);
    EXPECT_EQ(positive->GetOperationList().size(), 3u) << "a part on the kept side is split all the same";
    EXPECT_EQ(Ops()->FindPart(negative->GetID(), false), nullptr);
    EXPECT_EQ(Ops()->FindPart(negative->GetID(), true), nullptr);
    EXPECT_EQ(Deletions(), 1);
    const std::string after = DesignText(*mgr);

    ASSERT_TRUE(undo->Undo(*mgr));
    EXPECT_EQ(ModelTextWithoutIDServer(*mgr), before);
    ASSERT_EQ(Ops()->FindPart(negative->GetID(), false), negative);
    EXPECT_NEAR(BodyOf(negative)->GetVolume(), 8, 1e-9);
    EXPECT_NEAR(BodyOf(across)->GetVolume(), 1000, 1e-9);
    ASSERT_TRUE(undo->Redo(*mgr));
    EXPECT_EQ(DesignText(*mgr), after);
    EXPECT_NE(SaveAndLoad(), nullptr);
}

// With only crossing objects split, the parts on one side are not touched
// and nothing is deleted; "Both" makes a new part of the other half.
TEST_F(SplitOperationTest, OnlyCrossingPartsAreSplitWhenAsked)
{
    CPart* across = CreateBox(-5, 0, 0, 10, 10, 10);
    CPart* negative = CreateBox(-20, 0, 0, 2, 2, 2);
    CPart* touching = CreateBox(0, 20, 0, 3, 3, 3); // a face on the plane
    ASSERT_TRUE(across && negative && touching);
    messages.ClearMessages();

    const std::vector<IPart*> made = SplitAtYZ({across, negative, touching}, CSplitToParameters::kBothSides, true);
    ASSERT_EQ(made.size(), 1u);
    auto* half = dynamic_cast<CPart*>(made.front());
    ASSERT_NE(half, nullptr);
    EXPECT_TRUE(IsTopLevel(half));
    EXPECT_NEAR(BodyOf(across)->GetVolume(), 500, 1e-9);
    EXPECT_NEAR(BodyOf(half)->GetVolume(), 500, 1e-9);
    EXPECT_NEAR(BoxOf(BodyOf(across)).Min().x() + BoxOf(BodyOf(half)).Min().x(), -5, 1e-9)
        << "one half on each side";
    EXPECT_EQ(half->GetMaterialName(), across->GetMaterialName());
    for (CPart* kept : {negative, touching}) {
        EXPECT_EQ(kept->GetOperationList().size(), 1u);
        EXPECT_TRUE(IsTopLevel(kept));
    }
    EXPECT_EQ(Deletions(), 0);
    CGeometryManager* copy = SaveAndLoad();
    ASSERT_NE(copy, nullptr);
    EXPECT_NEAR(PartBodyIn(*copy, half->GetID())->GetVolume(), 500, 1e-9);

    // Undone, the new part goes and the part is whole again.
    ASSERT_TRUE(undo->Undo(*mgr));
    EXPECT_EQ(Ops()->FindPart(half->GetID(), false), nullptr);
    EXPECT_NEAR(BodyOf(across)->GetVolume(), 1000, 1e-9);
}

// "Both" on parts wholly on one side: the part keeps the negative side and
// the new part takes the positive one. The part on the negative side keeps
// its body and its empty new part goes; the part on the positive side is
// emptied and goes while its new part takes its body. Message 203 tells of it.
TEST_F(SplitOperationTest, BothSidesOfAPartOnOneSide)
{
    CPart* positive = CreateBox(10, 0, 0, 2, 2, 2);
    CPart* negative = CreateBox(-20, 0, 0, 2, 2, 2);
    ASSERT_TRUE(positive && negative);
    const int positiveID = positive->GetID();
    const size_t partsBefore = Ops()->GetPartMap().size();
    messages.ClearMessages();

    const std::vector<IPart*> made = SplitAtYZ({positive, negative}, CSplitToParameters::kBothSides, false);
    ASSERT_EQ(made.size(), 1u);
    auto* moved = dynamic_cast<CPart*>(made.front());
    ASSERT_NE(moved, nullptr);
    EXPECT_NEAR(BodyOf(moved)->GetVolume(), 8, 1e-9);
    ExpectNear(BoxOf(BodyOf(moved)).Min(), CPos3D(10, 0, 0));
    ASSERT_TRUE(IsTopLevel(negative));
    EXPECT_NEAR(BodyOf(negative)->GetVolume(), 8, 1e-9);
    EXPECT_EQ(Ops()->FindPart(positiveID, false), nullptr);
    EXPECT_EQ(Ops()->GetPartMap().size(), partsBefore);
    EXPECT_EQ(Deletions(), 1);
    EXPECT_FALSE(mgr->IsModelCorrupted());
    const std::string after = DesignText(*mgr);
    CGeometryManager* copy = SaveAndLoad();
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(DesignText(*copy), after);

    ASSERT_TRUE(undo->Undo(*mgr));
    EXPECT_EQ(Ops()->FindPart(moved->GetID(), false), nullptr);
    ASSERT_NE(Ops()->FindPart(positiveID, false), nullptr);
    EXPECT_NEAR(PartBodyIn(*mgr, positiveID)->GetVolume(), 8, 1e-9);
    ASSERT_TRUE(undo->Redo(*mgr));
    EXPECT_EQ(DesignText(*mgr), after);
}

// A record without a plane is refused once (message 9999) and changes
// nothing; the one-part form answers whether the part was split and keeps
// a part that a split would leave without a body.
TEST_F(SplitOperationTest, ARecordWithoutAPlaneChangesNothing)
{
    CPart* box = CreateBox(-5, 0, 0, 10, 10, 10);
    ASSERT_NE(box, nullptr);
    const std::string before = DesignText(*mgr);
    messages.ClearMessages();
    CSplitToParameters p(mgr, box->GetID());
    std::vector<IPart*> made;
    EXPECT_FALSE(undo->RunCommand(*mgr, [&] { return Ops()->Split(p, made); }));
    EXPECT_EQ(messages.Count(kGeometryMessageCatalog, kMsgAxisOrPlaneOutOfRange), 1);
    EXPECT_EQ(DesignText(*mgr), before);
    p.SetSplitPlane(1);
    p.SetWhichSide(CSplitToParameters::kNegativeOnly);
    EXPECT_TRUE(undo->RunCommand(*mgr, [&] { return Ops()->Split(p, made); }));
    EXPECT_NEAR(BodyOf(box)->GetVolume(), 500, 1e-9);

    // The one-part form refuses a split that would leave the part nothing.
    CPart* positive = CreateBox(10, 0, 0, 2, 2, 2);
    ASSERT_NE(positive, nullptr);
    const std::string kept = ModelTextWithoutIDServer(*mgr);
    CSplitToParameters away(mgr, positive->GetID());
    away.SetSplitPlane(1);
    away.SetWhichSide(CSplitToParameters::kNegativeOnly);
    EXPECT_FALSE(undo->RunCommand(*mgr, [&] { return Ops()->Split(away, made); }));
    EXPECT_EQ(ModelTextWithoutIDServer(*mgr), kept);
    EXPECT_EQ(Deletions(), 0);
}

// An edit that regenerates prunes the entity lists of what it took away: a
// box moved wholly to the kept side of its split loses the cut face, and
// the list holding only that face goes (message 50); undo brings both
// back. A size given by an intrinsic variable is reported (message 268).
TEST_F(SplitOperationTest, AnEditPrunesListsAndReportsIntrinsicVariables)
{
    CPart* box = CreateBox(-5, 0, 0, 10, 10, 10);
    ASSERT_NE(box, nullptr);
    SplitAtYZ({box}, CSplitToParameters::kNegativeOnly, false);
    const int cut = FaceIDAt(BodyOf(box), CPos3D(0, 5, 5));
    ASSERT_NE(cut, id::invalidID);
    IGeometryEntityListOperation* list = nullptr;
    ASSERT_TRUE(undo->RunCommand(*mgr, [&] {
        CGeometryEntityListParameters p(mgr, 0);
        p.AddEntity(cut);
        return (list = Ops()->CreateEntityList(p)) != nullptr;
    }));
    const int listID = static_cast<int>(list->GetID());
    auto* boxOperation = dynamic_cast<CBoxOperation*>(box->GetOperationList().front());
    ASSERT_NE(boxOperation, nullptr);
    auto moveTo = [&](const Value& x) {
        return undo->RunCommand(*mgr, [&] {
            Value px, py, pz, sx, sy, sz;
            boxOperation->GetParameterValues(px, py, pz, sx, sy, sz);
            return boxOperation->SetParameterValues(x, py, pz, sx, sy, sz);
        });
    };
    messages.ClearMessages();
    ASSERT_TRUE(moveTo(Mm(-20)));
    EXPECT_NEAR(BodyOf(box)->GetVolume(), 1000, 1e-9);
    EXPECT_EQ(Ops()->GetEntityList(listID), nullptr);
    EXPECT_EQ(messages.Count(kGeometryMessageCatalog, kMsgDependentObjects), 1);
    EXPECT_EQ(messages.Count(kGeometryMessageCatalog, kMsgIntrinsicVariableUsed), 0);
    EXPECT_NE(SaveAndLoad(), nullptr);
    ASSERT_TRUE(undo->Undo(*mgr));
    ASSERT_NE(Ops()->GetEntityList(listID), nullptr);
    EXPECT_EQ(Ops()->GetEntityList(listID)->GetParameters()->GetEntityIDs(), std::vector<int>{cut});
    ASSERT_TRUE(undo->Redo(*mgr));
    EXPECT_EQ(Ops()->GetEntityList(listID), nullptr);

    messages.ClearMessages();
    AssertCapture asserts;
    moveTo(Value(L"_u", Units::kMillimeter));
    EXPECT_EQ(messages.Count(kGeometryMessageCatalog, kMsgIntrinsicVariableUsed), 1);
}
