/*
 * Attaches coordinate systems to the top face of a box and checks that they follow the part
 * through edits, undo, redo, saving and loading, and are refused when their part is missing.
 * Creating one leaves two linked operations, the system itself and a holder in the part's
 * operation list, so the tests look at both. The fixture's helpers build the box and remember the
 * IDs of the face and edge used, which later checks read. The tests on the plain fixture cover
 * placeholders, part attributes, construction operations and identities, some of them on
 * operations built by hand outside any part.
 */
#include "GeometryCoreTestSupport.h"

#include <cmath>
#include <iterator>

#include "brixel/IBody.h"
#include "brixel/IEdge.h"
#include "brixel/IFace.h"
#include "geomkernel/BlendParameters.h"
#include "geomkernel/CoordinateSystemParameters.h"
#include "geomkernel/GeometryMessageIds.h"
#include "geomkernel/GeometryPosition.h"
#include "geomkernel/SolidraIDMap.h"
#include "geomkernel/TransformationParameters.h"
#include "geometrycore/BlendOperation.h"
#include "geometrycore/BoxOperation.h"
#include "geometrycore/ConstructionObjectsOperation.h"
#include "geometrycore/FaceCSOperation.h"
#include "geometrycore/GeomOperationsManager.h"
#include "geometrycore/GeometryManagerInstance.h"
#include "geometrycore/OperationEvaluationContext.h"
#include "geometrycore/OperationIdentity.h"
#include "geometrycore/Part.h"
#include "geometrycore/PrimitiveIdentities.h"
#include "halvane/Diagnostics.h"
#include "halvane/Units.h"

namespace {
// The face of the body whose centre lies at the given height, and one of its edges.
bool TopFaceAndEdge(const IBody* body, double z, int& faceID, int& edgeID)
{
    std::vector<IEditableFace*> faces;
    // The faces handed out here must each be released, which is why the loop below runs to its end
    // instead of stopping at the first match.
    body->GetFaces(faces);
    // Both results are reset first, so IDs left from an earlier call cannot pass for a match.
    faceID = edgeID = id::invalidID;
    for (IEditableFace* face : faces) {
        CPos3D c;
        // The first face at the height wins. A box's side faces have their centres at half height,
        // so for a height of 30 just the top face fits.
        if (faceID == id::invalidID && face->GetCenter(c) && std::abs(c.z() - z) < 1e-9) {
            faceID = face->GetID();
            std::vector<IEditableEdge*> edges;
            face->GetEdges(edges);
            // These edges need their release too, so the search goes on over the rest after a
            // match and merely skips the test.
            for (IEditableEdge* e : edges) {
                if (edgeID == id::invalidID) {
                    CPos3D mid;
                    // The edge on the +X side of the face.
                    if (e->GetPointAtParameter(0.5, mid) && mid.x() > 9.999)
                        edgeID = e->GetID();
                }
                e->Release();
            }
        }
        face->Release();
    }
    // A face without a matching edge counts as a failure, since the callers need both IDs.
    return faceID != id::invalidID && edgeID != id::invalidID;
}

// Changes the third size of the box that starts the part's history, as one undo step. The other
// five values are read from the operation and written back unchanged.
bool SetSizes(CUndoStepRecorder& undo, CGeometryManager& mgr, CPart* part, double zMM)
{
    auto* box = dynamic_cast<CBoxOperation*>(part->GetOperationList().front());
    return undo.RunCommand(mgr, [&] {
        Value x, y, z, sx, sy, sz;
        box->GetParameterValues(x, y, z, sx, sy, sz);
        // The number goes in as metres although the unit beside it is the millimetre: 50 becomes
        // 0.05, and the box comes out 50 high.
        return box->SetParameterValues(x, y, z, sx, sy, Value(zMM / 1000, Units::kMillimeter));
    });
}

CPos3D Origin(const ICoordinateSystem* cs)
{
    return cs->GetTransform()->Transform(CPos3D(0, 0, 0));
}

// The difference of two transformed points drops the translation and leaves the direction. With
// the origin at (5, 10, 30), local (1, 0, 0) lands on (6, 10, 30) and the result is (1, 0, 0).
CVec3D Axis(const ICoordinateSystem* cs, const CPos3D& local)
{
    return cs->GetTransform()->Transform(local) - Origin(cs);
}
} // namespace

// Keeps the part and the IDs of its top face and +X edge between the helpers and the test bodies.
// Creation runs as one undo command, so one Undo takes back the system and its holder together.
class FaceCSTest : public GeometryCoreTest {
protected:
    // A 10 x 20 x 30 box and a face coordinate system on its top face, its
    // origin at the face centre and the chosen axis towards the +X edge.
    CFaceCSOperation* MakeFaceCS(int whichAxis)
    {
        part = CreateBox(0, 0, 0, 10, 20, 30);
        return part ? MakeFaceCSOnTop(whichAxis) : nullptr;
    }
    // The same on the top face of `part` as it is now.
    CFaceCSOperation* MakeFaceCSOnTop(int whichAxis)
    {
        // The height is fixed at 30 and the edge search expects a width of 10, so this works for
        // the box that MakeFaceCS builds, also after edits that leave its top face and +X edge in
        // place.
        if (!TopFaceAndEdge(BodyOf(part), 30, faceID, edgeID))
            return nullptr;
        CFaceCSParameters p(mgr, Units::kMillimeter);
        p.SetPartID(part->GetID());
        p.SetFaceID(faceID);
        CGeometryPosition origin, axis;
        origin.SetAttached(faceID, CGeometryPosition::kFaceCenter, 0, 0);
        // The axis is given by a point and not by a direction: from the face centre (5, 10, 30) to
        // the edge centre (10, 10, 30) it runs along global +X.
        axis.SetAttached(edgeID, CGeometryPosition::kEdgeCenter, 0, 0);
        p.SetOriginPosition(origin);
        // 0 makes that direction the system's X axis, 1 makes it the Y axis.
        p.SetAxisPosition(axis, whichAxis);
        CFaceCSOperation* cs = nullptr;
        undo->RunCommand(*mgr, [&] {
            cs = dynamic_cast<CFaceCSOperation*>(mgr->GetGeomOperationsManager()->CreateFaceCS(p));
            // A null system fails the command, and the caller sees the same null, so the command's
            // own result is not needed.
            return cs != nullptr;
        });
        return cs;
    }

    CPart* part = nullptr;
    // Filled by TopFaceAndEdge, and valid for the body as it was at that moment.
    int faceID = id::invalidID;
    int edgeID = id::invalidID;
};

TEST_F(FaceCSTest, FaceCoordinateSystemSitsOnTheFaceAndFollowsThePart)
{
    CFaceCSOperation* cs = MakeFaceCS(0);
    ASSERT_NE(cs, nullptr);
    EXPECT_NEAR(Origin(cs).x(), 5, 1e-9);
    EXPECT_NEAR(Origin(cs).y(), 10, 1e-9);
    EXPECT_NEAR(Origin(cs).z(), 30, 1e-9);
    const CVec3D x = Axis(cs, CPos3D(1, 0, 0));
    const CVec3D z = Axis(cs, CPos3D(0, 0, 1));
    EXPECT_NEAR(x.x(), 1, 1e-9); // towards the +X edge
    EXPECT_NEAR(z.z(), 1, 1e-9); // along the outward normal

    // The holder sits in the part's history; the part still has its ID and body.
    ASSERT_EQ(part->GetOperationList().size(), 2u);
    EXPECT_NE(dynamic_cast<CFaceCSHolderOperation*>(part->GetOperationList().back()), nullptr);
    EXPECT_EQ(cs->GetHolder(), part->GetOperationList().back());
    EXPECT_NE(BodyOf(part), nullptr);
    std::set<long> faceCSIDs;
    part->CollectFaceCSIDs(faceCSIDs);
    EXPECT_EQ(faceCSIDs, std::set<long>{cs->GetID()});
    std::vector<IGeometryOperation*> used;
    part->GetHistoryUsedByCloneOperation(cs, used);
    // Both operations of the history count as used by the system.
    EXPECT_EQ(used.size(), 2u);

    // A taller box moves the coordinate system with its face; undo moves it back.
    ASSERT_TRUE(SetSizes(*undo, *mgr, part, 50));
    EXPECT_NEAR(Origin(cs).z(), 50, 1e-9);
    ASSERT_TRUE(undo->Undo(*mgr));
    EXPECT_NEAR(Origin(cs).z(), 30, 1e-9);

    // Undo of the creation removes the system and the holder.
    const int csID = cs->GetID();
    // The undo above took back the new height, so this one reaches the creation. From here on the
    // system is looked up by ID and the old pointer is not used again.
    ASSERT_TRUE(undo->Undo(*mgr));
    EXPECT_EQ(mgr->GetGeomOperationsManager()->FindCoordinateSystem(csID), nullptr);
    EXPECT_EQ(part->GetOperationList().size(), 1u);
    ASSERT_TRUE(undo->Redo(*mgr));
    ASSERT_NE(mgr->GetGeomOperationsManager()->FindCoordinateSystem(csID), nullptr);
    EXPECT_EQ(part->GetOperationList().size(), 2u);
    EXPECT_FALSE(mgr->IsModelCorrupted());
}

TEST_F(FaceCSTest, WhichAxisOneTurnsTheAxisIntoY)
{
    CFaceCSOperation* cs = MakeFaceCS(1);
    ASSERT_NE(cs, nullptr);
    const CVec3D y = Axis(cs, CPos3D(0, 1, 0));
    // The outward normal stays Z, so X follows from the other two: (1, 0, 0) x (0, 0, 1) = (0, -1,
    // 0).
    const CVec3D x = Axis(cs, CPos3D(1, 0, 0));
    EXPECT_NEAR(y.x(), 1, 1e-9);
    EXPECT_NEAR(x.y(), -1, 1e-9); // X = Y x N
}

TEST_F(FaceCSTest, FaceCoordinateSystemSurvivesSaveAndLoad)
{
    CFaceCSOperation* cs = MakeFaceCS(0);
    ASSERT_NE(cs, nullptr);
    const int csID = cs->GetID();
    io::CBlock design(L"Design");
    ASSERT_TRUE(mgr->Write(design));

    CUndoStepRecorder otherUndo;
    // A second manager with an undo recorder of its own reads the block, so nothing can be found
    // there that was not written.
    CGeometryManager* loaded = NewManager(otherUndo);
    ASSERT_EQ(loaded->LoadGeometryCoreDefault(design, VariableValues()), io::kNoError);
    auto* reread = dynamic_cast<CFaceCSOperation*>(loaded->GetGeomOperationsManager()->FindCoordinateSystem(csID));
    ASSERT_NE(reread, nullptr);
    EXPECT_EQ(reread->GetPlaceHolderID(), cs->GetPlaceHolderID());
    // The file carries the holder's ID; after loading, the system must also be linked to the
    // holder operation again.
    ASSERT_NE(reread->GetHolder(), nullptr);
    EXPECT_EQ(reread->GetParameters()->GetFaceID(), faceID);
    ASSERT_NE(reread->GetTransform(), nullptr);
    EXPECT_NEAR(Origin(reread).z(), 30, 1e-9);
    // The planes take the IDs right after the system's own, so a system with ID n has its first
    // plane at n + 1.
    EXPECT_EQ(reread->GetFirstPlaneID(), csID + 1);
    // This manager belongs to the test, which destroys it while its undo recorder still exists.
    DestroyGeometryManager(loaded);
}

// Deleting the holder (the part's last operation) deletes its coordinate
// system and the box built in it; the design saves and loads; undo brings
// all three back.
TEST_F(FaceCSTest, DeletingTheHolderDeletesItsCoordinateSystemWithWhatWasBuiltInIt)
{
    CFaceCSOperation* cs = MakeFaceCS(0);
    ASSERT_NE(cs, nullptr);
    const int csID = cs->GetID();
    CGeomOperationsManager* ops = mgr->GetGeomOperationsManager();
    // CreateBox builds in the current system, so this makes the small box depend on the face
    // coordinate system.
    ops->SetCurrentCoordinateSystem(csID);
    CPart* inCS = CreateBox(0, 0, 0, 2, 2, 2);
    ASSERT_NE(inCS, nullptr);
    const int inCSID = inCS->GetID();
    ops->SetCurrentCoordinateSystem(CGeomOperationsManager::kGlobalCSID);
    const std::string before = StoredModelText(*mgr);

    AssertCapture asserts;
    // The holder is the last operation of the part, so deleting that one is what sets off the
    // rest.
    ASSERT_TRUE(Command([&] { return ops->DeleteLastOperation({part->GetID()}); }));
    EXPECT_EQ(part->GetOperationList().size(), 1u);
    EXPECT_EQ(ops->FindCoordinateSystem(csID), nullptr);
    EXPECT_EQ(ops->FindPart(inCSID, false), nullptr);
    io::ReadError status = io::kNoError;
    ASSERT_NE(SaveAndLoad(status), nullptr);
    EXPECT_EQ(status, io::kNoError);
    // Equal text after a load shows that the deletion left no reference in the design that the
    // loader would drop or change.
    EXPECT_EQ(StoredModelText(*loaded), StoredModelText(*mgr));

    // A single undo has to restore the holder, the system and the box built in it, because they
    // went in one command.
    ASSERT_TRUE(undo->Undo(*mgr));
    EXPECT_EQ(StoredModelText(*mgr), before);
    ASSERT_NE(ops->FindCoordinateSystem(csID), nullptr);
    ASSERT_NE(ops->FindPart(inCSID, false), nullptr);
    EXPECT_NE(BodyOf(ops->FindPart(inCSID, false)), nullptr);
    // Checked at the very end, so that the deletion, the save and load and the undo are all
    // covered.
    EXPECT_TRUE(asserts.Failures().empty());
}

// A face coordinate system follows its part through a later operation of the
// part; a box made in it afterwards has the same body after save and load.
TEST_F(FaceCSTest, BoxInAFaceCoordinateSystemOfAnEditedPartSurvivesSaveAndLoad)
{
    CFaceCSOperation* cs = MakeFaceCS(0);
    ASSERT_NE(cs, nullptr);
    CGeomOperationsManager* ops = mgr->GetGeomOperationsManager();
    CTranslateParameters move(mgr, Units::kMillimeter, part->GetID());
    // Values are in metres here too: 0.005 moves the part by 5 mm along X.
    move.SetTranslateVector(Value(0.005, Units::kMillimeter), Value(0.0, Units::kMillimeter),
                            Value(0.0, Units::kMillimeter));
    ASSERT_TRUE(Command([&] { return ops->Move(move); }));
    ASSERT_NE(cs->GetTransform(), nullptr);
    // Taken after the move, so the comparison at the end is against the moved system and not the
    // place where it was created.
    const CPos3D origin = Origin(cs);
    ops->SetCurrentCoordinateSystem(cs->GetID());
    CPart* inCS = CreateBox(0, 0, 0, 2, 2, 2);
    ASSERT_NE(inCS, nullptr);
    ASSERT_NE(BodyOf(inCS), nullptr);
    // The box's corners are held by value and serve as the expected result for the loaded body.
    const CBox3D box = BoxOf(BodyOf(inCS));
    io::ReadError status = io::kNoError;
    ASSERT_NE(SaveAndLoad(status), nullptr);
    EXPECT_EQ(status, io::kNoError);
    CPart* reread = loaded->GetGeomOperationsManager()->FindPart(inCS->GetID(), false);
    ASSERT_NE(reread, nullptr);
    IBody* body = loaded->GetMainInstance()->GetPartBody(reread->GetID());
    ASSERT_NE(body, nullptr);
    ExpectNear(BoxOf(body).Min(), box.Min());
    ExpectNear(BoxOf(body).Max(), box.Max());
    const ICoordinateSystem* rereadCS = loaded->GetGeomOperationsManager()->FindCoordinateSystem(cs->GetID());
    ASSERT_NE(rereadCS, nullptr);
    ASSERT_NE(rereadCS->GetTransform(), nullptr);
    ExpectNear(Origin(rereadCS), origin);
}

// A face coordinate system whose face an edit before it took away does not
// evaluate: a box made in it is refused (message 167), rather than made in
// the global frame where no regeneration would make it again.
TEST_F(FaceCSTest, ABoxInAFaceCoordinateSystemThatDoesNotEvaluateIsRefused)
{
    CGeomOperationsManager* ops = mgr->GetGeomOperationsManager();
    part = CreateBox(0, 0, 0, 10, 20, 30);
    ASSERT_NE(part, nullptr);
    CFilletParameters fillet(mgr, Units::kMillimeter, part->GetID());
    // The vertical edge at x = 10, y = 0. The fillet comes before the coordinate system, so that a
    // later change to it affects the body the system sits on.
    fillet.SetEdges({EdgeIDAt(BodyOf(part), CPos3D(10, 0, 15))});
    fillet.SetRadius(MM(1));
    ASSERT_TRUE(Command([&] { return ops->Fillet(fillet); }));
    // The arc of the rounded corner has its middle at x = 9 + 0.707 = 9.707, below the 9.999 the
    // edge search asks for, so the straight +X edge is still the one chosen.
    CFaceCSOperation* cs = MakeFaceCSOnTop(0);
    ASSERT_NE(cs, nullptr);
    // A radius the box cannot take: the part keeps its history, without a body.
    auto* edited = dynamic_cast<CFilletOperation*>(*std::next(part->GetOperationList().begin()));
    ASSERT_NE(edited, nullptr);
    CFilletParameters tooLarge(mgr, Units::kMillimeter, part->GetID());
    tooLarge.CopyFrom(*edited->GetParameterValues());
    tooLarge.SetRadius(MM(50));
    // The command's result is not looked at; what the test needs is the missing body, which the
    // next line makes sure of.
    Command([&] { return edited->SetParameterValues(tooLarge); });
    ASSERT_EQ(BodyOf(part), nullptr);
    ops->SetCurrentCoordinateSystem(cs->GetID());
    // Taken after the current system was set, so a difference later can come from the refused box
    // alone.
    const std::string before = StoredModelText(*mgr);
    // The failed fillet may have posted messages already. The count marks where new ones begin,
    // and the entry at this index is the first one from the refused box.
    const size_t posted = messages.Messages().size();

    EXPECT_EQ(CreateBox(0, 0, 0, 2, 2, 2), nullptr);
    EXPECT_EQ(StoredModelText(*mgr), before);
    ASSERT_GT(messages.Messages().size(), posted);
    EXPECT_EQ(messages.Messages()[posted].GetMessageID(), kMsgCoordinateSystemEvaluationFailed);
}

TEST_F(FaceCSTest, FaceCoordinateSystemOnAMissingPartIsRefusedWithMessage29)
{
    CFaceCSParameters p(mgr, Units::kMillimeter);
    // The model holds no part at all, so whatever ID is asked for cannot be found.
    p.SetPartID(4242);
    p.SetFaceID(1);
    ICoordinateSystem* cs = nullptr;
    undo->RunCommand(*mgr, [&] {
        cs = mgr->GetGeomOperationsManager()->CreateFaceCS(p);
        return cs != nullptr;
    });
    EXPECT_EQ(cs, nullptr);
    ASSERT_FALSE(messages.Messages().empty());
    EXPECT_EQ(messages.Messages().back().GetMessageID(), 29);
}

TEST_F(FaceCSTest, PositionsOnTheBodyByType)
{
    part = CreateBox(0, 0, 0, 10, 20, 30);
    ASSERT_NE(part, nullptr);
    ASSERT_TRUE(TopFaceAndEdge(BodyOf(part), 30, faceID, edgeID));
    const std::vector<int> vertices = VertexIDsOf(BodyOf(part));
    // The case gives a position type, the entity it is attached to and whether a point can be
    // found; u and v matter for types that need a place on the entity, such as a quarter of the
    // way along an edge.
    struct Case {
        int type;
        int entity;
        double u, v;
        bool ok;
    } cases[] = {
        {CGeometryPosition::kFaceCenter, faceID, 0, 0, true},
        {CGeometryPosition::kEdgeCenter, edgeID, 0, 0, true},
        {CGeometryPosition::kOnEdge, edgeID, 0.25, 0, true},
        {CGeometryPosition::kOnVertex, vertices.front(), 0, 0, true},
        {CGeometryPosition::kArcCenter, edgeID, 0, 0, false}, // a straight edge has no centre
        {CGeometryPosition::kFaceCenter, 999999, 0, 0, false},
    };
    for (const Case& c : cases) {
        CGeometryPosition position;
        position.SetAttached(c.entity, c.type, c.u, c.v);
        CPos3D point;
        // An entity of the right type that is not on this body, as in the last case, must give
        // false and not some other entity's point.
        EXPECT_EQ(CFaceCSOperation::EvaluatePositionOnBody(BodyOf(part), position, point), c.ok) << c.type;
    }
    AssertCapture asserts;
    CPos3D point;
    // Without a body there is nothing to evaluate on; the answer is false, with any assertion
    // raised on the way captured above.
    EXPECT_FALSE(CFaceCSOperation::EvaluatePositionOnBody(nullptr, CGeometryPosition(), point));
}

// ---- the part's history and attributes ----

namespace {
// A stand-in for the clone-like operations this part's tests need: a
// placeholder of the face-CS holder's kind that can be linked freely.
class TestPlaceHolder : public CPlaceHolderPartOperation {
public:
    TestPlaceHolder(long id, CGeomOperationsManager* m)
        : CPlaceHolderPartOperation(kOperationKind, id, kFaceCSPlaceHolder, m, nullptr) {}
    COperationParameter* CreateParameters() override { return nullptr; }
};

// Adds nothing for making a body or an identity, so calls to those reach the base class's own
// versions.
class UnfinishedConstruction : public CConstructionObjectsOperation {
public:
    UnfinishedConstruction(long id, CGeomOperationsManager* m)
        : CConstructionObjectsOperation(id, kUnite, m, nullptr, kOperationKind) {}
    COperationParameter* CreateParameters() override { return nullptr; }
};
} // namespace

TEST_F(GeometryCoreTest, UnusedPlaceHoldersAreRemovedAndUsedOnesKept)
{
    CPart* part = CreateBox(0, 0, 0, 1, 1, 1);
    ASSERT_NE(part, nullptr);
    CGeomOperationsManager* ops = mgr->GetGeomOperationsManager();
    auto* unused = new TestPlaceHolder(ops->FetchNextUniqueID(0), ops);
    auto* used = new TestPlaceHolder(ops->FetchNextUniqueID(0), ops);
    // Serves just as a child of the used placeholder and is not put into the part's list.
    auto* dependant = new TestPlaceHolder(ops->FetchNextUniqueID(0), ops);
    unused->AddParent(part->GetOperationList().front());
    used->AddParent(part->GetOperationList().front());
    dependant->AddParent(used);
    part->GetOperationListForEdit().push_back(unused);
    part->GetOperationListForEdit().push_back(used);
    // Having a child is what keeps a placeholder: one of the two has the dependant, the other has
    // none and goes.
    part->RemoveUnusedPlaceHolders();
    ASSERT_EQ(part->GetOperationList().size(), 2u);
    EXPECT_EQ(part->GetOperationList().back(), used);
    // The box had two children, one for each placeholder. The removed one must be unlinked as
    // well, or the box would still refer to it.
    EXPECT_EQ(part->GetOperationList().front()->GetChildren().size(), 1u);
    // The part does not own this placeholder, since it was not added to the list, so the test
    // unlinks it from its parent before deleting it.
    dependant->RemoveParent(used);
    delete dependant;
}

TEST_F(GeometryCoreTest, PartIDNeedsABodyOperationFirstAndSolveInsideReportsThePrevious)
{
    CGeomOperationsManager* ops = mgr->GetGeomOperationsManager();
    // A part is known by the ID of its first operation if that one makes a body. A placeholder at
    // the front does not, so the part has no valid ID.
    CPart bodiless(new TestPlaceHolder(ops->FetchNextUniqueID(0), ops), ops, 0);
    EXPECT_EQ(bodiless.GetID(), id::invalidID);

    CPart* part = CreateBox(0, 0, 0, 1, 1, 1);
    ASSERT_NE(part, nullptr);
    const bool before = part->GetSolveInside();
    undo->RunCommand(*mgr, [&] {
        EXPECT_FALSE(part->SetSolveInside(before));
        return true;
    });
    undo->RunCommand(*mgr, [&] {
        // The return value is the setting that was replaced, not whether the call succeeded.
        EXPECT_EQ(part->SetSolveInside(!before), before);
        return true;
    });
    EXPECT_EQ(part->GetSolveInside(), !before);
    ASSERT_TRUE(undo->Undo(*mgr));
    EXPECT_EQ(part->GetSolveInside(), before);

    // The packed colour answers the previous one; the attributes copy with or without name and flags.
    undo->RunCommand(*mgr, [&] {
        part->SetColorValue(0x102030);
        part->SetFlags(CPartAttributes::kWireframe);
        return true;
    });
    EXPECT_EQ(part->GetColorValue(), 0x102030);
    CPart* other = CreateBox(5, 5, 5, 1, 1, 1);
    ASSERT_NE(other, nullptr);
    const AString otherName = other->GetName();
    // This copy takes the colour but leaves the flags, which the wireframe flag set above makes
    // visible; AssignAttributes below takes the flags too. After both calls the other part still
    // has its own name.
    other->CopyAttributesFrom(*part);
    EXPECT_EQ(other->GetColorValue(), 0x102030);
    EXPECT_NE(other->GetFlags(), part->GetFlags());
    other->AssignAttributes(*part);
    EXPECT_EQ(other->GetFlags(), part->GetFlags());
    EXPECT_EQ(other->GetName(), otherName);
}

TEST_F(GeometryCoreTest, ConstructionOperationWithoutItsOwnBodyGivesNone)
{
    CGeomOperationsManager* ops = mgr->GetGeomOperationsManager();
    UnfinishedConstruction op(ops->FetchNextUniqueID(0), ops);
    EXPECT_TRUE(op.CanSuppress(id::invalidID));
    AssertCapture asserts;
    COperationEvaluationContext context(mgr->GetMainInstance(), false, false, true, true);
    // The base version answers null and raises an assertion as well, which is why the capture is
    // in place before this call.
    EXPECT_EQ(op.MakeBody(context), nullptr);
    EXPECT_EQ(op.MakeIdentity(nullptr), nullptr);
    EXPECT_TRUE(asserts.Contains("0"));
}

TEST_F(FaceCSTest, ReassignedCoordinateSystemMapsItsPlanesOntoThreeNewIDs)
{
    CFaceCSOperation* cs = MakeFaceCS(0);
    ASSERT_NE(cs, nullptr);
    const int oldID = cs->GetID();
    const int oldPlane = cs->GetFirstPlaneID();
    CSolidraIDMap map;
    cs->ReassignID(map, *mgr->GetGeomOperationsManager());
    EXPECT_EQ(map.MapOperationID(oldID), cs->GetID());
    EXPECT_NE(cs->GetID(), oldID);
    // Each old plane ID maps to the new one at the same offset: with a system going from n to m, n
    // + 1, n + 2 and n + 3 become m + 1, m + 2 and m + 3. References to a plane elsewhere can then
    // be carried over through the map.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(map.MapOperationID(oldPlane + i), cs->GetFirstPlaneID() + i);
    EXPECT_EQ(cs->GetFirstPlaneID(), cs->GetID() + 1);
    // The holder's ID follows the map.
    CSolidraIDMap holderMap;
    // An arbitrary target number: what is checked is that the stored reference to the holder
    // follows the map.
    holderMap.AddOperationID(static_cast<int>(cs->GetPlaceHolderID()), 777);
    cs->ApplyIDMap(holderMap);
    EXPECT_EQ(cs->GetPlaceHolderID(), 777);
}

TEST_F(GeometryCoreTest, PrimitiveIdentityClonesKeepTheirKindAndNumbers)
{
    CPart* part = CreateBox(0, 0, 0, 1, 2, 3);
    ASSERT_NE(part, nullptr);
    CCylinderOperationIdentity identity(mgr->GetGeomOperationsManager());
    // The identity reads the evaluated body before its IDs are allocated. A box's body will do for
    // a cylinder's identity, since the test compares the clone with its source and not with the
    // shape.
    identity.ApplyAfterEvaluation(BodyOf(part));
    identity.AllocateIDs();
    std::unique_ptr<COperationIdentity> clone(identity.Clone());
    auto* typed = dynamic_cast<CCylinderOperationIdentity*>(clone.get());
    ASSERT_NE(typed, nullptr);
    EXPECT_TRUE(typed->IsPrimitiveIdentity());
    // Guards the comparison that follows, as two invalid IDs would also be equal.
    EXPECT_NE(typed->GetBodyID(), id::invalidID);
    EXPECT_EQ(typed->GetBodyID(), identity.GetBodyID());
    EXPECT_EQ(typed->GetStartUnnamedFaceID(), identity.GetStartUnnamedFaceID());
    EXPECT_EQ(typed->GetNumOfUnnamedEdges(), identity.GetNumOfUnnamedEdges());
    EXPECT_EQ(typed->GetStartUnnamedEdgeID(), identity.GetStartUnnamedEdgeID());
    EXPECT_TRUE(typed->IsEquivalent(identity));

    // A primitive is never suppressed, whatever the input.
    auto* box = dynamic_cast<CBoxOperation*>(part->GetOperationList().front());
    EXPECT_FALSE(box->CanSuppress(id::invalidID));
    // The operation's own ID makes no difference either.
    EXPECT_FALSE(box->CanSuppress(box->GetID()));
}

TEST_F(GeometryCoreTest, IdentitiesWithoutTranslationObjectDoNotTranslate)
{
    CPart* part = CreateBox(0, 0, 0, 1, 2, 3);
    ASSERT_NE(part, nullptr);
    auto* box = dynamic_cast<CBoxOperation*>(part->GetOperationList().front());
    COperationEvaluationContext context(mgr->GetMainInstance(), false, false, true, true);
    // This context carries no translation object, which is the condition the refusals below depend
    // on.
    EXPECT_FALSE(context.IsIdentityTranslation());
    EXPECT_FALSE(box->TranslateIdentity(context, BodyOf(part)));
    IBody* body = BodyOf(part);
    // Source and target are the same identity, and still nothing is translated.
    EXPECT_FALSE(box->TranslateLegacyIdentity(box->GetIdentity(), box->GetIdentity(), body));
    AssertCapture asserts;
    EXPECT_EQ(box->GetIdentity()->GetTranslationHelperConst(), nullptr);
    // With no helper to name another identity, the one to translate from is the object itself.
    EXPECT_EQ(box->GetIdentity()->GetIdentityForTranslation(), box->GetIdentity());
    // An identity compared with itself does not count as differing only in unnamed faces; the
    // answer is false.
    EXPECT_FALSE(box->GetIdentity()->DiffersOnlyInUnnamedFaces(*box->GetIdentity()));
}
