// Deleting a part that other objects depend on: they are found, reported
// and deleted with it; undo brings everything back.
#include <cmath>
#include <functional>
#include <memory>

#include "GeometryCoreTestSupport.h"
#include "brixel/IBody.h"
#include "brixel/IEdge.h"
#include "brixel/IFace.h"
#include "geomkernel/CoordinateSystemParameters.h"
#include "geomkernel/DesktopMessageManager.h"
#include "geomkernel/DuplicateParameters.h"
#include "geomkernel/GeometryEntityListParameters.h"
#include "geomkernel/GeometryPosition.h"
#include "geomkernel/PointParameters.h"
#include "geomkernel/TransformationParameters.h"
#include "geometrycore/CoordinateSystem.h"
#include "geometrycore/FaceCSOperation.h"
#include "geometrycore/GeometryEntityListOperation.h"
#include "geometrycore/GeometryManagerInstance.h"
#include "geometrycore/Part.h"
#include "halvane/TokenStream.h"
#include "geomkernel/NativeBodyParameters.h"
#include "geometrycore/NativeBodyOperation.h"
#include "geometrycore/ReferenceDefinitions.h"
#include "halvane/Units.h"

namespace {
// The face whose centre lies at the height and one of its edges.
bool FaceAtHeight(const IBody* body, double z, int& faceID, int& edgeID)
{
    std::vector<FaceHandle> faces;
    body->GetFaceHandles(faces);
    for (const FaceHandle& face : faces) {
        CPos3D centre;
        if (!face->GetCenter(centre) || std::fabs(centre.z() - z) > 1e-9)
            continue;
        std::vector<EdgeHandle> edges;
        face->GetEdgeHandles(edges);
        faceID = static_cast<int>(face->GetID());
        edgeID = edges.empty() ? id::invalidID : static_cast<int>(edges.front()->GetID());
        return edgeID != id::invalidID;
    }
    return false;
}

// The record of a face coordinate system centred on the face, its X axis
// towards the edge's centre.
std::unique_ptr<CFaceCSParameters> FaceCSRecord(CGeometryManager* mgr, int partID, int faceID, int edgeID)
{
    auto p = std::make_unique<CFaceCSParameters>(mgr, mm);
    p->SetPartID(partID);
    p->SetFaceID(faceID);
    CGeometryPosition origin, axis;
    origin.SetAttached(faceID, CGeometryPosition::kFaceCenter, 0, 0);
    axis.SetAttached(edgeID, CGeometryPosition::kEdgeCenter, 0, 0);
    p->SetOriginPosition(origin);
    p->SetAxisPosition(axis, 0);
    return p;
}
} // namespace

TEST_F(GeometryCoreTest, DeletingAPartTakesWhatDependsOnItAndUndoBringsItBack)
{
    CGeomOperationsManager* ops = mgr->GetGeomOperationsManager();
    CPart* box = CreateBox(0, 0, 0, 10, 10, 10);
    CPart* other = CreateBox(20, 0, 0, 1, 1, 1);
    ASSERT_NE(box, nullptr);
    ASSERT_NE(other, nullptr);
    int faceID = id::invalidID, edgeID = id::invalidID;
    ASSERT_TRUE(FaceAtHeight(BodyOf(box), 10, faceID, edgeID));

    // A face coordinate system on the box's top and a point in it.
    ICoordinateSystem* faceCS = nullptr;
    ASSERT_TRUE(Command([&] {
        faceCS = ops->CreateFaceCS(*FaceCSRecord(mgr, box->GetID(), faceID, edgeID));
        return faceCS != nullptr;
    }));
    const int csID = faceCS->GetID();
    ASSERT_TRUE(mgr->SetCurrentCoordSystem(csID));
    IPoint3DDefinition* point = nullptr;
    ASSERT_TRUE(Command([&] {
        CPointParameters p(mgr, mm);
        p.SetValues(Value(0.001, mm), Value(0.0, mm), Value(0.0, mm));
        point = ops->CreatePoint(p);
        return point != nullptr;
    }));
    const int pointID = static_cast<int>(point->GetID());
    const AString csName = faceCS->GetName();
    const AString pointName = point->GetName();

    ASSERT_TRUE(Command([&] { return ops->DeletePart(box->GetID()); }));
    EXPECT_EQ(ops->FindPart(box->GetID(), true), nullptr);
    EXPECT_EQ(ops->FindCoordinateSystem(csID), nullptr);
    EXPECT_FALSE(ops->PointExists(pointID));
    ASSERT_NE(ops->FindPart(other->GetID(), false), nullptr) << "what does not depend on it stays";
    ASSERT_EQ(messages.Count(7, 50), 1);
    const AString listed = messages.Find(7, 50)->GetArg(0);
    EXPECT_NE(listed.find(csName), AString::npos);
    EXPECT_NE(listed.find(pointName), AString::npos);
    EXPECT_EQ(mgr->GetCurrentCoordSystemID(), mgr->GetGlobalCoordinateSystemID());

    ASSERT_TRUE(undo->Undo(*mgr));
    CPart* back = ops->FindPart(box->GetID(), false);
    ASSERT_NE(back, nullptr);
    ASSERT_NE(BodyOf(back), nullptr);
    EXPECT_NEAR(BodyOf(back)->GetVolume(), 1000, 1e-9);
    EXPECT_NE(ops->FindCoordinateSystem(csID), nullptr);
    ASSERT_TRUE(ops->PointExists(pointID));
    CPos3D position;
    ASSERT_TRUE(ops->GetPoint(pointID)->GetPosition(position));
    EXPECT_NEAR(position.z(), 10, 1e-9) << "the point sits on the top face again";
}

namespace {
// A plate with a face coordinate system on its top and a point placed in
// that system; a lone box; an object list of the plate and the lone box, and
// a face list of the plate's top face.
class DependantsTest : public GeometryCoreTest {
protected:
    void SetUp() override
    {
        GeometryCoreTest::SetUp();
        ops = mgr->GetGeomOperationsManager();
        plate = CreateBox(0, 0, 0, 40, 40, 4);
        lone = CreateBox(60, 0, 0, 5, 5, 5);
        ASSERT_TRUE(plate && lone);
        int faceID = id::invalidID, edgeID = id::invalidID;
        ASSERT_TRUE(FaceAtHeight(BodyOf(plate), 4, faceID, edgeID));
        ICoordinateSystem* cs = nullptr;
        ASSERT_TRUE(Command([&] {
            cs = ops->CreateFaceCS(*FaceCSRecord(mgr, plate->GetID(), faceID, edgeID));
            return cs != nullptr;
        }));
        faceCS = cs->GetID();
        ASSERT_TRUE(mgr->SetCurrentCoordSystem(faceCS));
        IPoint3DDefinition* p = nullptr;
        ASSERT_TRUE(Command([&] {
            CPointParameters params(mgr, mm);
            params.SetValues(MM(1), MM(1), MM(0));
            p = ops->CreatePoint(params);
            return p != nullptr;
        }));
        point = p;
        ASSERT_TRUE(mgr->SetCurrentCoordSystem(mgr->GetGlobalCoordinateSystemID()));
        objectList = MakeList(3, {plate->GetID(), lone->GetID()});
        faceList = MakeList(0, {faceID});
        ASSERT_TRUE(objectList && faceList);
    }
    CGeometryEntityListOperation* MakeList(int kind, const std::vector<int>& members)
    {
        IGeometryEntityListOperation* list = nullptr;
        Command([&] {
            CGeometryEntityListParameters p(mgr, kind);
            for (int id : members)
                p.AddEntity(id);
            list = ops->CreateEntityList(p);
            return list != nullptr;
        });
        return dynamic_cast<CGeometryEntityListOperation*>(list);
    }
    std::vector<int> Members(int listID) const
    {
        CGeometryEntityListOperation* list = ops->GetEntityList(listID);
        return list ? list->GetParameters()->GetEntityIDs() : std::vector<int>{};
    }

    CGeomOperationsManager* ops = nullptr;
    CPart* plate = nullptr;
    CPart* lone = nullptr;
    IPoint3DDefinition* point = nullptr;
    int faceCS = id::invalidID;
    CGeometryEntityListOperation* objectList = nullptr;
    CGeometryEntityListOperation* faceList = nullptr;
};
} // namespace

// Deleting the plate names what went with it in one message; the entity
// lists lose the members that are gone, and a list left empty is deleted and
// named. Undo brings it all back.
TEST_F(DependantsTest, APartDeletionNamesItsDependantsAndCleansTheEntityLists)
{
    const int objectListID = objectList->GetID();
    const int faceListID = faceList->GetID();
    const AString faceListName = faceList->GetName();
    const std::vector<int> objectMembers = Members(objectListID);
    const std::vector<int> faceMembers = Members(faceListID);
    const AString expected = AString(L"\nCoordinate Systems: ") + ops->FindCoordinateSystem(faceCS)->GetName() +
                             L"\nPoints: " + point->GetName();
    messages.ClearMessages();
    ASSERT_TRUE(Command([&] { return ops->DeletePart(plate->GetID()); }));
    ASSERT_EQ(messages.Count(7, 50), 2);
    const TarvexMessage& report = messages.Messages()[0];
    EXPECT_EQ(report.GetSeverity(), 0);
    EXPECT_EQ(report.GetGroup(), 120051);
    EXPECT_EQ(report.GetArgs(), std::vector<AString>{expected});
    const TarvexMessage& lists = messages.Messages()[1];
    EXPECT_EQ(lists.GetSeverity(), 1);
    EXPECT_EQ(lists.GetArgs(), std::vector<AString>{AString(L"Lists: ") + faceListName});
    EXPECT_EQ(Members(objectListID), std::vector<int>{lone->GetID()});
    EXPECT_EQ(ops->GetEntityList(faceListID), nullptr);
    EXPECT_TRUE(ops->IsNameUnique(faceListName));
    EXPECT_EQ(ops->GetAllObjectsList(), std::vector<int>{lone->GetID()});

    ASSERT_TRUE(undo->Undo(*mgr));
    EXPECT_EQ(Members(objectListID), objectMembers);
    ASSERT_NE(ops->GetEntityList(faceListID), nullptr);
    EXPECT_EQ(Members(faceListID), faceMembers);
    EXPECT_FALSE(ops->IsNameUnique(faceListName));
    EXPECT_NE(ops->FindCoordinateSystem(faceCS), nullptr);
}

// Without a message window the same deletion runs and reports nothing.
TEST_F(DependantsTest, DeletionWithoutAMessageManagerStillDeletes)
{
    IMessageManager* previous = SetDesktopMessageManager(nullptr);
    const bool ok = Command([&] { return ops->DeletePart(plate->GetID()); });
    SetDesktopMessageManager(previous);
    ASSERT_TRUE(ok);
    EXPECT_EQ(ops->FindPart(plate->GetID(), true), nullptr);
    EXPECT_EQ(ops->FindCoordinateSystem(faceCS), nullptr);
    EXPECT_EQ(ops->GetEntityList(faceList->GetID()), nullptr);
    EXPECT_EQ(messages.Count(7, 50), 0);
}

// A working coordinate system built on the one deleted goes with it: it is
// named, and the working system becomes the global one.
TEST_F(DependantsTest, DeletingACoordinateSystemNamesTheOthersAndResetsTheWorkingOne)
{
    ASSERT_TRUE(mgr->SetCurrentCoordSystem(faceCS));
    CRelativeCSOperation* relative = CreateRelativeCS(1, 2, 3, {1, 0, 0}, {0, 1, 0});
    ASSERT_NE(relative, nullptr);
    ASSERT_TRUE(mgr->SetCurrentCoordSystem(relative->GetID()));
    const AString relativeName = relative->GetName();
    const AString faceName = ops->FindCoordinateSystem(faceCS)->GetName();
    messages.ClearMessages();
    ASSERT_TRUE(Command([&] { return ops->DeleteCoordinateSystem(faceCS); }));
    EXPECT_EQ(mgr->GetCurrentCoordSystemID(), mgr->GetGlobalCoordinateSystemID());
    ASSERT_GE(messages.Count(7, 50), 1);
    const AString text = messages.Find(7, 50)->GetArg(0);
    EXPECT_NE(text.find(AString(L"\nCoordinate Systems: ") + relativeName), AString::npos) << text.ToUtf8();
    EXPECT_EQ(text.find(faceName), AString::npos) << text.ToUtf8();
    ASSERT_TRUE(undo->Undo(*mgr));
    EXPECT_NE(ops->FindCoordinateSystem(relative->GetID()), nullptr);
}

// A part moved in a coordinate system that is then deleted keeps its
// history up to the move: the move and what follows it go, the part stays,
// and the design stores, loads and undoes exactly.
TEST_F(DependantsTest, DeletingACoordinateSystemTrimsTheHistoriesThatUseIt)
{
    CRelativeCSOperation* relative = CreateRelativeCS(5, 0, 0, {1, 0, 0}, {0, 1, 0});
    ASSERT_NE(relative, nullptr);
    const int relativeID = relative->GetID();
    ASSERT_TRUE(mgr->SetCurrentCoordSystem(relativeID));
    CTranslateParameters move(mgr, mm, lone->GetID());
    move.SetTranslateVector(MM(0), MM(10), MM(0));
    ASSERT_TRUE(Command([&] { return ops->Move(move); }));
    ASSERT_TRUE(mgr->SetCurrentCoordSystem(mgr->GetGlobalCoordinateSystemID()));
    CTranslateParameters after(mgr, mm, lone->GetID());
    after.SetTranslateVector(MM(0), MM(0), MM(1));
    ASSERT_TRUE(Command([&] { return ops->Move(after); }));
    ASSERT_EQ(lone->GetOperationList().size(), 3u);
    const std::string moved = StoredModelText(*mgr);

    ASSERT_TRUE(Command([&] { return ops->DeleteCoordinateSystem(relativeID); }));
    EXPECT_EQ(ops->FindCoordinateSystem(relativeID), nullptr);
    ASSERT_EQ(ops->FindPart(lone->GetID(), false), lone);
    EXPECT_EQ(lone->GetOperationList().size(), 1u);
    CPos3D low, high;
    ASSERT_NE(BodyOf(lone), nullptr);
    ASSERT_TRUE(BodyOf(lone)->GetBoundingBox(low, high, true));
    ExpectNear(low, {60, 0, 0});
    EXPECT_FALSE(mgr->IsModelCorrupted());
    const std::string trimmed = StoredModelText(*mgr);
    io::ReadError status = io::kNoError;
    CGeometryManager* again = SaveAndLoad(status);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(status, io::kNoError);
    EXPECT_EQ(StoredModelText(*again), trimmed);

    ASSERT_TRUE(undo->Undo(*mgr));
    EXPECT_EQ(StoredModelText(*mgr), moved);
    ASSERT_NE(BodyOf(lone), nullptr);
    ASSERT_TRUE(BodyOf(lone)->GetBoundingBox(low, high, true));
    ExpectNear(low, {60, 10, 1});
    ASSERT_TRUE(undo->Redo(*mgr));
    EXPECT_EQ(StoredModelText(*mgr), trimmed);
}

// Lists that stay: "AllObjects", unknown IDs and a list something is built
// on; a plain list is deleted with undo and its name comes back.
TEST_F(DependantsTest, EntityListDeletionRefusesWhatMustStayAndIsUndone)
{
    EXPECT_FALSE(Command([&] { return ops->DeleteEntityList(CGeomOperationsManager::kAllObjectsListID); }));
    EXPECT_FALSE(Command([&] { return ops->DeleteEntityList(987654); }));
    const int id = objectList->GetID();
    const AString name = objectList->GetName();
    ASSERT_TRUE(Command([&] { return ops->DeleteEntityList(id); }));
    EXPECT_EQ(ops->GetEntityList(id), nullptr);
    EXPECT_TRUE(ops->IsNameUnique(name));
    ASSERT_TRUE(undo->Undo(*mgr));
    ASSERT_NE(ops->GetEntityList(id), nullptr);
    EXPECT_FALSE(ops->IsNameUnique(name));
    EXPECT_NE(ops->GetEntityList(CGeomOperationsManager::kAllObjectsListID), nullptr);
}

// The texts of the two reports: lists in their fixed order, names in
// ascending ID order, the deleted object left out; one ID alone reports
// nothing.
TEST_F(DependantsTest, ReportsListTheKindsInTheirOrder)
{
    const int planeID = ops->FindCoordinateSystem(faceCS)->GetFirstPlaneID();
    const AString csName = ops->FindCoordinateSystem(faceCS)->GetName();
    const AString planeName = ops->GetPlane(planeID)->GetName();
    const AString plateName = plate->GetName(), loneName = lone->GetName(), pointName = point->GetName();
    const int pointID = static_cast<int>(point->GetID());
    struct Case {
        const char* what;
        std::function<void()> report;
        std::vector<AString> texts;
    };
    const Case cases[] = {
        {"dependants of a part deletion",
         [&] { ops->ReportDeletedDependents({lone->GetID(), plate->GetID()}, {pointID}, {planeID}, {faceCS}); },
         {AString(L"\nParts: ") + plateName + L", " + loneName + L"\nCoordinate Systems: " + csName +
          L"\nPoints: " + pointName + L"\nPlanes: " + planeName}},
        {"nothing went along", [&] { ops->ReportDeletedDependents({}, {}, {}, {}); }, {}},
        {"one object alone", [&] { ops->ReportAffectedElements(faceCS, {}, {}, {}, {}, {faceCS}); }, {}},
        {"a coordinate system and one plane",
         [&] { ops->ReportAffectedElements(faceCS, {}, {}, {}, {planeID}, {faceCS}); },
         {AString(L"\nPlanes: ") + planeName}},
        {"the deleted part stays out of its list",
         [&] { ops->ReportAffectedElements(plate->GetID(), {plate->GetID()}, {}, {pointID}, {}, {}); },
         {AString(L"\nParts: \nPoints: ") + pointName}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        messages.ClearMessages();
        c.report();
        std::vector<AString> texts;
        for (const TarvexMessage& m : messages.Messages()) {
            EXPECT_EQ(m.GetMessageID(), 50);
            EXPECT_EQ(m.GetGroup(), 120051);
            texts.push_back(m.GetArg(0));
        }
        EXPECT_EQ(texts, c.texts);
    }
}

// Purging a part whose top carries a face coordinate system, with a second
// part and a point built in that system: the second part is purged too and
// gets a new system at the same place, the point and the face system go;
// the message lines are those announced; undo brings the histories back.
TEST_F(GeometryCoreTest, PurgingAHistoryPurgesWhatIsBuiltOnItAndUndoRestoresIt)
{
    CGeomOperationsManager* ops = mgr->GetGeomOperationsManager();
    CPart* base = CreateBox(0, 0, 0, 10, 10, 10);
    ASSERT_NE(base, nullptr);
    int faceID = id::invalidID, edgeID = id::invalidID;
    ASSERT_TRUE(FaceAtHeight(BodyOf(base), 10, faceID, edgeID));
    ICoordinateSystem* faceCS = nullptr;
    ASSERT_TRUE(Command([&] {
        CFaceCSParameters p(mgr, mm);
        p.SetPartID(base->GetID());
        p.SetFaceID(faceID);
        CGeometryPosition origin, axis;
        origin.SetAttached(faceID, CGeometryPosition::kFaceCenter, 0, 0);
        axis.SetAttached(edgeID, CGeometryPosition::kEdgeCenter, 0, 0);
        p.SetOriginPosition(origin);
        p.SetAxisPosition(axis, 0);
        faceCS = ops->CreateFaceCS(p);
        return faceCS != nullptr;
    }));
    const int csID = faceCS->GetID();
    ASSERT_TRUE(mgr->SetCurrentCoordSystem(csID));
    CPart* top = CreateBox(0, 0, 0, 2, 2, 2);
    ASSERT_NE(top, nullptr);
    ASSERT_TRUE(Command([&] {
        top->SetPartCoordinateSystemID(csID);
        return true;
    }));
    IPoint3DDefinition* point = nullptr;
    ASSERT_TRUE(Command([&] {
        CPointParameters p(mgr, mm);
        p.SetValues(Value(0.001, mm), Value(0.0, mm), Value(0.0, mm));
        point = ops->CreatePoint(p);
        return point != nullptr;
    }));
    const int pointID = static_cast<int>(point->GetID());
    const CBox3D topBox = BoxOf(BodyOf(top));
    CTransf3D csTransform;
    ASSERT_TRUE(mgr->GetMainInstance()->GetCoordinateSystemTransformCopy(csID, csTransform));
    const std::vector<int> topIDs = FaceIDsOf(BodyOf(top));
    io::CBlock before(L"Design");
    ASSERT_TRUE(mgr->Write(before));

    AString announced;
    ops->GetPurgeHistoryMessage(announced, {base->GetID()});
    const AString expected = L"The following parts will also be purged: " + top->GetName() +
                             L"\nThe following coordinate systems will be deleted: " + faceCS->GetName() +
                             L"\nThe following points will be deleted: " + point->GetName() + L"\n";
    EXPECT_EQ(announced, expected);

    ASSERT_TRUE(Command([&] {
        ops->PurgeHistory({base->GetID()});
        return true;
    }));
    for (CPart* part : {base, top}) {
        ASSERT_EQ(part->GetOperationList().size(), 1u);
        auto* native = dynamic_cast<CNativeBodyOperation*>(part->GetOperationList().front());
        ASSERT_NE(native, nullptr);
        EXPECT_EQ(native->GetNativeBodyParameters()->sourceFile, AString(L"PurgedPart"));
    }
    EXPECT_NEAR(BodyOf(base)->GetVolume(), 1000, 1e-9);
    ExpectNear(BoxOf(BodyOf(top)).Min(), topBox.Min());
    EXPECT_EQ(FaceIDsOf(BodyOf(top)), topIDs) << "the purged body keeps its IDs";
    EXPECT_EQ(ops->FindCoordinateSystem(csID), nullptr);
    EXPECT_FALSE(ops->PointExists(pointID));
    CCoordinateSystem* replacement = ops->FindCoordinateSystem(top->GetPartCoordinateSystemID());
    ASSERT_NE(replacement, nullptr);
    EXPECT_EQ(replacement->GetName().find(L"PurgedCS"), 0u);
    CTransf3D replacementTransform;
    ASSERT_TRUE(mgr->GetMainInstance()->GetCoordinateSystemTransformCopy(replacement->GetID(), replacementTransform));
    ExpectNear(replacementTransform.Transform(CPos3D(1, 2, 3)), csTransform.Transform(CPos3D(1, 2, 3)));
    ASSERT_EQ(messages.Count(7, 193), 3);
    EXPECT_EQ(messages.Find(7, 193)->GetArg(0) + L"\n", expected.substr(0, expected.find(L'\n') + 1));

    // Stored and loaded, the purged bodies come back whole.
    io::ReadError status = io::kNoError;
    CGeometryManager* reloaded = SaveAndLoad(status);
    ASSERT_NE(reloaded, nullptr);
    EXPECT_EQ(status, io::kNoError);
    EXPECT_NEAR(reloaded->GetMainInstance()->GetPartBody(base->GetID())->GetVolume(), 1000, 1e-9);
    EXPECT_NEAR(reloaded->GetMainInstance()->GetPartBody(top->GetID())->GetVolume(), 8, 1e-9);

    ASSERT_TRUE(undo->Undo(*mgr));
    io::CBlock after(L"Design");
    ASSERT_TRUE(mgr->Write(after));
    // IDs handed out stay used when a step is undone: the ID server aside,
    // the stored model is the one before.
    auto withoutIDServer = [](const io::CBlock& block) {
        std::string text = io::BlockToText(block);
        for (size_t at = text.find("IDRange("); at != std::string::npos; at = text.find("IDRange(", at))
            text.erase(at, text.find('\n', at) - at);
        return text;
    };
    EXPECT_EQ(withoutIDServer(after), withoutIDServer(before));
    EXPECT_NE(ops->FindCoordinateSystem(csID), nullptr);
    EXPECT_EQ(top->GetPartCoordinateSystemID(), csID);
    ASSERT_TRUE(undo->Redo(*mgr));
    EXPECT_EQ(ops->FindCoordinateSystem(csID), nullptr);
}

// A part moved in a coordinate system, then moved again: deleting the system
// cuts the first move and everything after it from the part's history, so
// nothing is left resting on the deleted system; the part keeps its
// creating box. Undo gives the stored model back exactly, redo cuts again.
TEST_F(GeometryCoreTest, DeletingACoordinateSystemCutsTheOperationsBuiltInItFromPartsThatStay)
{
    CGeomOperationsManager* ops = mgr->GetGeomOperationsManager();
    CPart* box = CreateBox(0, 0, 0, 10, 10, 10);
    ASSERT_NE(box, nullptr);
    CRelativeCSOperation* turned = CreateRelativeCS(0, 0, 0, {0, 1, 0}, {-1, 0, 0});
    ASSERT_NE(turned, nullptr);
    const int csID = turned->GetID();
    ASSERT_TRUE(mgr->SetCurrentCoordSystem(csID));
    CTranslateParameters inTurned(mgr, mm, box->GetID());
    inTurned.SetTranslateVector(MM(5), MM(0), MM(0));
    ASSERT_TRUE(Command([&] { return ops->Move(inTurned); }));
    ASSERT_TRUE(mgr->SetCurrentCoordSystem(mgr->GetGlobalCoordinateSystemID()));
    CTranslateParameters up(mgr, mm, box->GetID());
    up.SetTranslateVector(MM(0), MM(0), MM(3));
    ASSERT_TRUE(Command([&] { return ops->Move(up); }));
    ASSERT_EQ(box->GetOperationList().size(), 3u);
    ExpectNear(BoxOf(BodyOf(box)).Min(), CPos3D(0, 5, 3));
    const std::string before = StoredModelText(*mgr);

    ASSERT_TRUE(Command([&] { return ops->DeleteCoordinateSystem(csID); }));
    EXPECT_EQ(ops->FindCoordinateSystem(csID), nullptr);
    ASSERT_EQ(box->GetOperationList().size(), 1u) << "the move in the deleted system and the one after it go";
    ASSERT_NE(BodyOf(box), nullptr);
    ExpectNear(BoxOf(BodyOf(box)).Min(), CPos3D(0, 0, 0));
    io::ReadError status = io::kNoError;
    CGeometryManager* reloaded = SaveAndLoad(status);
    ASSERT_NE(reloaded, nullptr);
    EXPECT_EQ(status, io::kNoError);
    EXPECT_NEAR(reloaded->GetMainInstance()->GetPartBody(box->GetID())->GetVolume(), 1000, 1e-9);

    ASSERT_TRUE(undo->Undo(*mgr));
    EXPECT_EQ(StoredModelText(*mgr), before);
    ExpectNear(BoxOf(BodyOf(box)).Min(), CPos3D(0, 5, 3));
    ASSERT_TRUE(undo->Redo(*mgr));
    EXPECT_EQ(box->GetOperationList().size(), 1u);
    EXPECT_EQ(ops->FindCoordinateSystem(csID), nullptr);
}

// A mirrored copy made in a coordinate system leaves a To operation in its
// source's history, off the line of the source's bodies. Deleting the system
// takes that operation and its copy, and only them: a second copy made in the
// global system and the move after it stay, and the design still loads.
TEST_F(GeometryCoreTest, DeletingACoordinateSystemTakesAToOperationAloneFromTheSourcesHistory)
{
    CGeomOperationsManager* ops = mgr->GetGeomOperationsManager();
    CPart* source = CreateBox(0, 0, 0, 10, 10, 10);
    ASSERT_NE(source, nullptr);
    CRelativeCSOperation* shifted = CreateRelativeCS(0, 20, 0, {1, 0, 0}, {0, 1, 0});
    ASSERT_NE(shifted, nullptr);
    const int csID = shifted->GetID();
    auto mirrorCopy = [&]() -> IPart* {
        CDuplicateMirrorParameters p(mgr, source->GetID(), mm);
        p.SetMirrorBase(MM(-3), MM(0), MM(0));
        p.SetMirrorNormal(MM(1), MM(0), MM(0));
        IPart* copy = nullptr;
        Command([&] { return (copy = ops->DuplicateMirror(p)) != nullptr; });
        return copy;
    };
    ASSERT_TRUE(mgr->SetCurrentCoordSystem(csID));
    IPart* inShifted = mirrorCopy();
    ASSERT_TRUE(mgr->SetCurrentCoordSystem(mgr->GetGlobalCoordinateSystemID()));
    IPart* inGlobal = mirrorCopy();
    ASSERT_TRUE(inShifted && inGlobal);
    CTranslateParameters up(mgr, mm, source->GetID());
    up.SetTranslateVector(MM(0), MM(0), MM(3));
    ASSERT_TRUE(Command([&] { return ops->Move(up); }));
    ASSERT_EQ(source->GetOperationList().size(), 4u);
    const std::string before = StoredModelText(*mgr);

    ASSERT_TRUE(Command([&] { return ops->DeleteCoordinateSystem(csID); }));
    EXPECT_EQ(ops->FindPart(inShifted->GetID(), false), nullptr);
    ASSERT_NE(ops->FindPart(inGlobal->GetID(), false), nullptr);
    EXPECT_NE(mgr->GetMainInstance()->GetPartBody(inGlobal->GetID()), nullptr);
    ASSERT_EQ(source->GetOperationList().size(), 3u) << "the box, the second copy's To operation and the move";
    ExpectNear(BoxOf(BodyOf(source)).Min(), CPos3D(0, 0, 3));
    const std::string after = StoredModelText(*mgr);
    io::ReadError status = io::kNoError;
    CGeometryManager* reloaded = SaveAndLoad(status);
    ASSERT_NE(reloaded, nullptr);
    EXPECT_EQ(status, io::kNoError);
    EXPECT_EQ(StoredModelText(*reloaded), after);

    ASSERT_TRUE(undo->Undo(*mgr));
    EXPECT_EQ(StoredModelText(*mgr), before);
    ASSERT_TRUE(undo->Redo(*mgr));
    EXPECT_EQ(StoredModelText(*mgr), after);
}

// Grouping by part takes only elements of part histories (not coordinate
// systems, points or lists), each under its own part, in ID order.
TEST_F(DependantsTest, OperationsAreGroupedByTheirPartInIDOrder)
{
    std::vector<CGeometryDependencyObject*> plateOps(plate->GetOperationList().begin(),
                                                     plate->GetOperationList().end());
    ASSERT_GE(plateOps.size(), 2u) << "the box and the face coordinate system's holder";
    CGeometryDependencyObject* loneOp = lone->GetOperationList().front();
    auto* pointDefinition = dynamic_cast<CPoint3DDefinition*>(point);
    ASSERT_NE(pointDefinition, nullptr);
    const std::set<CGeometryDependencyObject*> objects = {
        plateOps.back(), loneOp, plateOps.front(), ops->FindCoordinateSystem(faceCS),
        pointDefinition->GetReferenceOperation(), objectList};
    std::map<int, std::vector<CGeometryDependencyObject*>> byPart;
    ops->CollectOperationsByPart(objects, byPart);
    const std::map<int, std::vector<CGeometryDependencyObject*>> expected = {
        {plate->GetID(), {plateOps.front(), plateOps.back()}}, {lone->GetID(), {loneOp}}};
    EXPECT_EQ(byPart, expected);
}
