// Deleting a part that other objects depend on: they are found, reported
// and deleted with it; undo brings everything back.
#include <cmath>

#include "GeometryCoreTestSupport.h"
#include "brixel/IBody.h"
#include "brixel/IEdge.h"
#include "brixel/IFace.h"
#include "geomkernel/CoordinateSystemParameters.h"
#include "geomkernel/GeometryPosition.h"
#include "geomkernel/PointParameters.h"
#include "geometrycore/CoordinateSystem.h"
#include "geometrycore/FaceCSOperation.h"
#include "geometrycore/GeometryManagerInstance.h"
#include "geometrycore/NativeBodyOperation.h"
#include "geomkernel/NativeBodyParameters.h"
#include "halvane/TokenStream.h"
#include "geometrycore/Part.h"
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
        CFaceCSParameters p(mgr, mm);
        p.SetPartID(box->GetID());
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
