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
