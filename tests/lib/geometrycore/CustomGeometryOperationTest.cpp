// Custom geometry operations of the kernel run through the operations
// manager: new bodies become native-body parts, edited parts have their
// history purged and their body replaced with undo, and a refused run
// leaves every part with its body.
#include <algorithm>
#include <memory>
#include <set>

#include "GeometryCoreTestSupport.h"
#include "brixel/IBody.h"
#include "geomkernel/CircleParameters.h"
#include "geomkernel/CustomGeometryOperationParameters.h"
#include "geometrycore/BoxOperation.h"
#include "geometrycore/CustomGeometryOperationHelper.h"
#include "geometrycore/GeomOperationsManager.h"
#include "geometrycore/NativeBodyOperation.h"
#include "geometrycore/Part.h"
#include "halvane/Diagnostics.h"

class CustomGeometryOperationTest : public GeometryCoreTest {
protected:
    CGeomOperationsManager* Ops() const { return mgr->GetGeomOperationsManager(); }
    bool RunCustom(const CCustomGeometryOperationParameters& parameters)
    {
        return Command([&] { return Ops()->CreateCustomGeometryOperation(CustomOperationPosition(), parameters); });
    }
    // A circle of radius 1 mm above the centre of the 10 mm cube at the origin.
    CPart* CircleAbove()
    {
        CPart* circle = nullptr;
        Command([&] {
            CCircleParameters p(mgr, mm);
            p.SetValues(MM(5), MM(5), MM(20), MM(1), 2);
            return (circle = dynamic_cast<CPart*>(Ops()->CreateCircle(p))) != nullptr;
        });
        return circle;
    }
    // Projection of the tool onto the target straight down.
    std::unique_ptr<CCustomGeometryOperationParameters> ProjectDown(const CPart* target, const CPart* tool,
                                                                    bool withDirection)
    {
        auto p = std::make_unique<CCustomGeometryOperationParameters>(mgr);
        p->SetOperationName(L"ProjectAlongDirection");
        p->SetPartIDs({target->GetID(), tool->GetID()});
        if (withDirection)
            p->SetPositionMap({{L"First point for direction", CPos3D(0, 0, 1)},
                              {L"Second point for direction", CPos3D(0, 0, 0)}});
        return p;
    }
    // Whether the part's history ends with an operation of the type.
    static bool EndsWith(const CPart* part, int type)
    {
        return part && !part->GetOperationList().empty() &&
               part->GetOperationList().back()->GetOperationType() == type;
    }
};

// A run that only makes a body: one new native-body part named from
// "CustomGeomOpPart" in the global system; the other part is not touched;
// undo and redo take the new part away and back.
TEST_F(CustomGeometryOperationTest, NewBodyBecomesANativeBodyPartAndIsUndone)
{
    CPart* cube = CreateBox(0, 0, 0, 10, 10, 10);
    ASSERT_NE(cube, nullptr);
    const std::vector<int> cubeFaces = FaceIDsOf(BodyOf(cube));
    CCustomGeometryOperationParameters box(mgr);
    box.SetOperationName(L"Box");
    box.SetPositionMap({{L"box position", CPos3D(20, 0, 0)}});
    box.SetParameterMap({{L"Length", 2.0}, {L"Width", 3.0}, {L"Height", 4.0}});
    AssertCapture asserts;
    ASSERT_TRUE(RunCustom(box));
    EXPECT_TRUE(asserts.Failures().empty());

    ASSERT_EQ(Ops()->GetPartMap().size(), 2u);
    CPart* made = nullptr;
    for (const auto& [id, part] : Ops()->GetPartMap())
        if (part != cube)
            made = part;
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->GetName().find(L"CustomGeomOpPart"), 0u);
    EXPECT_EQ(made->GetPartCoordinateSystemID(), CGeomOperationsManager::kGlobalCSID);
    EXPECT_TRUE(EndsWith(made, IGeometryOperationKinds::kNativeBody));
    EXPECT_NEAR(BodyOf(made)->GetVolume(), 24, 1e-9);
    const std::vector<int> madeFaces = FaceIDsOf(BodyOf(made));
    EXPECT_EQ(std::set<int>(madeFaces.begin(), madeFaces.end()).size(), 6u);
    EXPECT_EQ(std::count(madeFaces.begin(), madeFaces.end(), id::invalidID), 0);
    EXPECT_TRUE(EndsWith(cube, IGeometryOperationKinds::kBox));
    EXPECT_EQ(FaceIDsOf(BodyOf(cube)), cubeFaces);

    const int madeID = made->GetID();
    ASSERT_TRUE(undo->Undo(*mgr));
    EXPECT_EQ(Ops()->FindPart(madeID, false), nullptr);
    ASSERT_TRUE(undo->Redo(*mgr));
    ASSERT_NE(Ops()->FindPart(madeID, false), nullptr);
    EXPECT_EQ(FaceIDsOf(BodyOf(Ops()->FindPart(madeID, false))), madeFaces);
}

// Projecting a circle onto a box: the box's history is purged into a native
// body, which takes the imprinted copy. The projection goes right across the
// box: the top and the bottom face are each split in two pieces that carried
// one ID; both lose it and get fresh ones, while the four sides keep theirs.
// Undo brings the box operation back.
TEST_F(CustomGeometryOperationTest, EditedPartIsPurgedAndTakesTheEditedCopy)
{
    CPart* cube = CreateBox(0, 0, 0, 10, 10, 10);
    CPart* circle = CircleAbove();
    ASSERT_NE(cube, nullptr);
    ASSERT_NE(circle, nullptr);
    const std::vector<int> before = FaceIDsOf(BodyOf(cube));
    const std::vector<int> circleEdges = EdgeIDsOf(BodyOf(circle));
    const CPart::OperationList circleHistory = circle->GetOperationList();
    ASSERT_TRUE(RunCustom(*ProjectDown(cube, circle, true)));

    EXPECT_TRUE(EndsWith(cube, IGeometryOperationKinds::kNativeBody));
    const std::vector<int> after = FaceIDsOf(BodyOf(cube));
    ASSERT_EQ(after.size(), 8u);
    EXPECT_EQ(std::set<int>(after.begin(), after.end()).size(), 8u) << "no face ID twice";
    EXPECT_EQ(std::count(after.begin(), after.end(), id::invalidID), 0);
    const int kept = static_cast<int>(std::count_if(after.begin(), after.end(), [&](int id) {
        return std::find(before.begin(), before.end(), id) != before.end();
    }));
    EXPECT_EQ(kept, 4) << "the sides the projection did not touch keep their IDs";
    EXPECT_NEAR(BodyOf(cube)->GetVolume(), 1000, 1e-6);
    EXPECT_EQ(circle->GetOperationList(), circleHistory) << "the tool stays as it was";
    EXPECT_EQ(EdgeIDsOf(BodyOf(circle)), circleEdges);

    ASSERT_TRUE(undo->Undo(*mgr));
    EXPECT_TRUE(EndsWith(cube, IGeometryOperationKinds::kBox));
    EXPECT_EQ(FaceIDsOf(BodyOf(cube)), before);
    ASSERT_TRUE(undo->Redo(*mgr));
    EXPECT_EQ(FaceIDsOf(BodyOf(cube)), after);
}

// The kernel previews the projection but refuses the run (no direction):
// the answer is false and every part still has its own, unchanged body.
TEST_F(CustomGeometryOperationTest, RefusedRunLeavesEveryPartWithItsBody)
{
    CPart* cube = CreateBox(0, 0, 0, 10, 10, 10);
    CPart* circle = CircleAbove();
    ASSERT_NE(cube, nullptr);
    ASSERT_NE(circle, nullptr);
    const std::vector<int> faces = FaceIDsOf(BodyOf(cube));
    AssertCapture asserts;
    EXPECT_FALSE(RunCustom(*ProjectDown(cube, circle, false)));
    ASSERT_NE(BodyOf(cube), nullptr);
    ASSERT_NE(BodyOf(circle), nullptr);
    EXPECT_EQ(FaceIDsOf(BodyOf(cube)), faces);
    EXPECT_NEAR(BodyOf(cube)->GetVolume(), 1000, 1e-6);
    EXPECT_EQ(Ops()->GetPartMap().size(), 2u);
    // The purge before the run is a step of the command; its undo brings the history back.
    ASSERT_TRUE(undo->Undo(*mgr));
    EXPECT_TRUE(EndsWith(cube, IGeometryOperationKinds::kBox));
    EXPECT_EQ(FaceIDsOf(BodyOf(cube)), faces);

    // An operation the kernel does not know changes nothing.
    CCustomGeometryOperationParameters unknown(mgr);
    unknown.SetOperationName(L"Teleport");
    unknown.SetPartIDs({cube->GetID()});
    EXPECT_FALSE(RunCustom(unknown));
    EXPECT_TRUE(EndsWith(cube, IGeometryOperationKinds::kBox));
}

// Uniting takes the other parts' bodies: on success those parts are deleted
// and the first one holds the union (undo brings them back); when the kernel
// refuses bodies that stay apart, every part keeps its own body.
TEST_F(CustomGeometryOperationTest, ConsumedPartsGoOnlyWhenTheRunSucceeds)
{
    CPart* first = CreateBox(0, 0, 0, 2, 2, 2);
    CPart* overlapping = CreateBox(1, 0, 0, 2, 2, 2);
    CPart* apart = CreateBox(10, 0, 0, 1, 1, 1);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(overlapping, nullptr);
    ASSERT_NE(apart, nullptr);
    CCustomGeometryOperationParameters unite(mgr);
    unite.SetOperationName(L"UniteBodies");

    unite.SetPartIDs({first->GetID(), apart->GetID()});
    EXPECT_FALSE(RunCustom(unite));
    for (CPart* part : {first, apart}) {
        ASSERT_NE(Ops()->FindPart(part->GetID(), false), nullptr);
        ASSERT_NE(BodyOf(part), nullptr) << "a refused run takes no body";
    }
    EXPECT_NEAR(BodyOf(first)->GetVolume(), 8, 1e-9);
    EXPECT_NEAR(BodyOf(apart)->GetVolume(), 1, 1e-9);

    const int overlappingID = overlapping->GetID();
    unite.SetPartIDs({first->GetID(), overlappingID});
    {
        AssertCapture asserts;
        ASSERT_TRUE(RunCustom(unite));
        EXPECT_TRUE(asserts.Failures().empty()) << asserts.Failures().front().expression;
    }
    EXPECT_EQ(Ops()->FindPart(overlappingID, false), nullptr);
    EXPECT_NEAR(BodyOf(first)->GetVolume(), 12, 1e-9);
    EXPECT_TRUE(EndsWith(first, IGeometryOperationKinds::kNativeBody));
    ASSERT_TRUE(undo->Undo(*mgr));
    ASSERT_NE(Ops()->FindPart(overlappingID, false), nullptr);
    EXPECT_NEAR(BodyOf(Ops()->FindPart(overlappingID, false))->GetVolume(), 8, 1e-9);
    EXPECT_NEAR(BodyOf(first)->GetVolume(), 8, 1e-9);
}
