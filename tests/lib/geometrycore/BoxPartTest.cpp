#include "GeometryCoreTestSupport.h"

#include <cmath>
#include <numeric>

#include "brixel/IBody.h"
#include "geometrycore/BoxOperation.h"
#include "geometrycore/GeometryManagerInstance.h"
#include "geometrycore/OperationIdentity.h"
#include "geometrycore/Part.h"
#include "halvane/Diagnostics.h"
#include "halvane/Units.h"

namespace {
std::vector<int> Range(int first, int count)
{
    std::vector<int> ids(count);
    std::iota(ids.begin(), ids.end(), first);
    return ids;
}

CBoxOperation* BoxOf(CPart* part)
{
    return dynamic_cast<CBoxOperation*>(part->GetOperationList().front());
}

bool SetXSize(CUndoStepRecorder& undo, CGeometryManager& mgr, CPart* part, double sizeMM)
{
    return undo.RunCommand(mgr, [&] {
        Value x, y, z, sx, sy, sz;
        BoxOf(part)->GetParameterValues(x, y, z, sx, sy, sz);
        return BoxOf(part)->SetParameterValues(x, y, z, Value(sizeMM / 1000, Units::kMillimeter), sy, sz);
    });
}
} // namespace

// The first object ID is 5; the box takes its operation ID, then its
// identity the body ID, the unnamed faces, edges and vertices in that order.
TEST_F(GeometryCoreTest, BoxPartHasTheBoxVolumeAndIDsInIdentityOrder)
{
    CPart* part = CreateBox(1, 2, 3, 10, 20, 30);
    ASSERT_NE(part, nullptr);
    IBody* body = BodyOf(part);
    ASSERT_NE(body, nullptr);
    EXPECT_NEAR(body->GetVolume(), 6000.0, 1e-6);
    CPos3D low, high;
    ASSERT_TRUE(body->GetBoundingBox(low, high, true));
    EXPECT_NEAR(low.x(), 1, 1e-6);
    EXPECT_NEAR(high.z(), 33, 1e-6);

    EXPECT_EQ(BoxOf(part)->GetID(), 5);
    EXPECT_EQ(part->GetID(), 6);
    EXPECT_EQ(body->GetID(), 6);
    EXPECT_EQ(FaceIDsOf(body), Range(7, 6));
    EXPECT_EQ(EdgeIDsOf(body), Range(13, 12));
    EXPECT_EQ(VertexIDsOf(body), Range(25, 8));
    // The index finds the entities by ID.
    EXPECT_EQ(mgr->GetMainInstance()->GetBodyIDOfFace(9), 6);
    EXPECT_EQ(mgr->GetMainInstance()->GetBodyIDOfVertex(32), 6);
    EXPECT_TRUE(part->GetName().starts_with(L"TempCorePart"));
}

TEST_F(GeometryCoreTest, ChangingXSizeReevaluatesAndKeepsEveryID)
{
    CPart* part = CreateBox(0, 0, 0, 10, 20, 30);
    ASSERT_NE(part, nullptr);
    const auto faces = FaceIDsOf(BodyOf(part));
    const auto edges = EdgeIDsOf(BodyOf(part));
    const auto vertices = VertexIDsOf(BodyOf(part));
    AssertCapture asserts;

    ASSERT_TRUE(SetXSize(*undo, *mgr, part, 40));
    IBody* body = BodyOf(part);
    ASSERT_NE(body, nullptr);
    EXPECT_NEAR(body->GetVolume(), 40 * 20 * 30, 1e-6);
    EXPECT_EQ(FaceIDsOf(body), faces);
    EXPECT_EQ(EdgeIDsOf(body), edges);
    EXPECT_EQ(VertexIDsOf(body), vertices);
    EXPECT_EQ(body->GetID(), part->GetID());
    EXPECT_FALSE(mgr->IsModelCorrupted());

    // Undo restores the whole record and the body, with the same IDs.
    ASSERT_TRUE(undo->Undo(*mgr));
    body = BodyOf(part);
    ASSERT_NE(body, nullptr);
    EXPECT_NEAR(body->GetVolume(), 10 * 20 * 30, 1e-6);
    EXPECT_EQ(FaceIDsOf(body), faces);
    ASSERT_TRUE(undo->Redo(*mgr));
    body = BodyOf(part);
    ASSERT_NE(body, nullptr);
    EXPECT_NEAR(body->GetVolume(), 40 * 20 * 30, 1e-6);
    EXPECT_EQ(VertexIDsOf(body), vertices);
    // The index follows the current body through edit, undo and redo.
    EXPECT_EQ(mgr->GetMainInstance()->GetBodyIDOfFace(faces.front()), part->GetID());
    EXPECT_TRUE(asserts.Failures().empty());
}

TEST_F(GeometryCoreTest, UndoRemovesTheBoxAndRedoBringsItBackWithItsIDs)
{
    CPart* part = CreateBox(0, 0, 0, 1, 2, 3);
    ASSERT_NE(part, nullptr);
    const int partID = part->GetID();
    const auto faces = FaceIDsOf(BodyOf(part));
    const auto edges = EdgeIDsOf(BodyOf(part));

    ASSERT_TRUE(undo->Undo(*mgr));
    CGeomOperationsManager* ops = mgr->GetGeomOperationsManager();
    EXPECT_EQ(ops->FindPart(partID), nullptr);
    EXPECT_EQ(mgr->GetMainInstance()->GetPartBody(partID), nullptr);
    EXPECT_EQ(mgr->GetMainInstance()->GetBodyIDOfFace(faces[0]), id::invalidID);
    EXPECT_TRUE(ops->GetAllObjectsList().empty() || ops->GetAllObjectsList() == std::vector<int>{partID});

    ASSERT_TRUE(undo->Redo(*mgr));
    CPart* again = ops->FindPart(partID);
    ASSERT_NE(again, nullptr);
    IBody* body = BodyOf(again);
    ASSERT_NE(body, nullptr);
    EXPECT_NEAR(body->GetVolume(), 6.0, 1e-9);
    EXPECT_EQ(FaceIDsOf(body), faces);
    EXPECT_EQ(EdgeIDsOf(body), edges);
    // New objects after the redo get new IDs.
    CPart* second = CreateBox(5, 0, 0, 1, 1, 1);
    ASSERT_NE(second, nullptr);
    EXPECT_GT(second->GetID(), VertexIDsOf(body).back());
}

TEST_F(GeometryCoreTest, InvalidBoxValuesAreRefusedWithoutChange)
{
    AssertCapture asserts;
    // A zero XSize is refused with message 6; no part, no undo step.
    EXPECT_EQ(CreateBox(0, 0, 0, 0, 1, 1), nullptr);
    EXPECT_EQ(undo->GetStepCount(), 0u);
    bool found6 = false;
    for (const auto& m : messages.Messages())
        found6 = found6 || m.GetMessageID() == 6;
    EXPECT_TRUE(found6);

    // A zero ZSize gives a sheet.
    CPart* sheet = CreateBox(0, 0, 5, 2, 3, 0);
    ASSERT_NE(sheet, nullptr);
    EXPECT_TRUE(BodyOf(sheet)->IsSheet());

    // Invalid new values leave the record and the undo stack alone.
    const size_t steps = undo->GetStepCount();
    EXPECT_FALSE(SetXSize(*undo, *mgr, sheet, 0));
    EXPECT_EQ(undo->GetStepCount(), steps);
    Value x, y, z, sx, sy, sz;
    BoxOf(sheet)->GetParameterValues(x, y, z, sx, sy, sz);
    EXPECT_NEAR(sx.GetValue(), 0.002, 1e-12);
}

TEST_F(GeometryCoreTest, NegativeSizesSpanFromThePositionBackwards)
{
    CPart* part = CreateBox(10, 10, 10, -4, -5, -6);
    ASSERT_NE(part, nullptr);
    CPos3D low, high;
    ASSERT_TRUE(BodyOf(part)->GetBoundingBox(low, high, true));
    EXPECT_NEAR(low.x(), 6, 1e-6);
    EXPECT_NEAR(low.y(), 5, 1e-6);
    EXPECT_NEAR(low.z(), 4, 1e-6);
    EXPECT_NEAR(high.x(), 10, 1e-6);
}

// Attribute setters outside an open bracket make the change without undo
// and without crashing; transparency is held to 0..1.
TEST_F(GeometryCoreTest, PartAttributesOutsideABracketAndTransparencyRange)
{
    CPart* part = CreateBox(0, 0, 0, 1, 1, 1);
    ASSERT_NE(part, nullptr);
    AssertCapture asserts;
    part->SetColor(1, 2, 3);
    part->SetSolveInside(true);
    EXPECT_TRUE(part->SetTransparency(1.5));
    EXPECT_EQ(part->GetTransparency(), 1.0);
    part->SetTransparency(-0.25);
    EXPECT_EQ(part->GetTransparency(), 0.0);
    EXPECT_TRUE(asserts.Contains("transp >= 0 && transp <= 1"));
    int r = 0, g = 0, b = 0;
    BodyOf(part)->GetColor(r, g, b);
    EXPECT_EQ(r * 65536 + g * 256 + b, 0x010203);

    // Inside a bracket the change is one undo step.
    undo->RunCommand(*mgr, [&] {
        part->SetName(L"Box1");
        part->SetTransparency(0.5);
        return true;
    });
    EXPECT_EQ(part->GetName(), L"Box1");
    EXPECT_EQ(BodyOf(part)->GetName(), L"Box1");
    ASSERT_TRUE(undo->Undo(*mgr));
    EXPECT_EQ(part->GetTransparency(), 0.0);
    EXPECT_NE(part->GetName(), L"Box1");
    EXPECT_TRUE(mgr->GetGeomOperationsManager()->IsNameUnique(L"Box1"));
}

// Within a notification batch the body takes the part's name, colour and
// display flags when the batch ends; a change of the part's model flag
// pushes them at once (what it updates reads the bodies). After undo the
// body has the part's name again.
TEST_F(GeometryCoreTest, AttributesHeldInABatchReachTheBodyWhenItEnds)
{
    CPart* part = CreateBox(0, 0, 0, 1, 1, 1);
    ASSERT_NE(part, nullptr);
    const AString before = BodyOf(part)->GetName();
    undo->RunCommand(*mgr, [&] {
        const CPart::NotificationBatch batch(*part);
        part->SetName(L"Held");
        part->SetColor(4, 5, 6);
        part->SetFlags(part->GetFlags() | CPartAttributes::kWireframe);
        EXPECT_EQ(BodyOf(part)->GetName(), before) << "kept back while the batch lives";
        return true;
    });
    IBody* body = BodyOf(part);
    EXPECT_EQ(body->GetName(), L"Held");
    int r = 0, g = 0, b = 0;
    body->GetColor(r, g, b);
    EXPECT_EQ(r * 65536 + g * 256 + b, 0x040506);
    EXPECT_EQ(body->GetDisplayFlags(), static_cast<int>(part->GetDisplayFlags()));

    undo->RunCommand(*mgr, [&] {
        const CPart::NotificationBatch batch(*part);
        part->SetName(L"Aside");
        part->SetFlags(part->GetFlags() | CPartAttributes::kNonModel);
        EXPECT_EQ(BodyOf(part)->GetName(), L"Aside") << "pushed before the model flag's update";
        return true;
    });
    EXPECT_EQ(BodyOf(part)->GetDisplayFlags(), static_cast<int>(part->GetDisplayFlags()));
    ASSERT_TRUE(undo->Undo(*mgr));
    ASSERT_TRUE(undo->Undo(*mgr));
    EXPECT_NE(part->GetName(), L"Held");
    EXPECT_EQ(BodyOf(part)->GetName(), part->GetName());
}

TEST_F(GeometryCoreTest, DisplayFlagsFollowThePartFlags)
{
    EXPECT_EQ(CPart::DisplayFlagsFromPartFlags(0x1F), 0x3A);
    EXPECT_EQ(CPart::PartFlagsFromDisplayFlags(0x3A, 0), 0x17);
    EXPECT_EQ(CPart::DisplayFlagsFromPartFlags(-1), -1);
    EXPECT_EQ(CPart::PartFlagsFromDisplayFlags(-1, 5), 5);
}
