// Private bodies and coordinate systems of an instance, and the pieces of the
// identity translation of older models (record factory, evaluation context).
#include <algorithm>
#include <cmath>
#include <map>
#include <memory>

#include "GeometryCoreTestSupport.h"
#include "brixel/IBody.h"
#include "brixel/IFace.h"
#include "brixel/INativeKernel.h"
#include "geometrycore/CoordinateSystem.h"
#include "geometrycore/GeomTopolBasedOperationIdentityHelper.h"
#include "geometrycore/GeometryManagerInstance.h"
#include "geometrycore/GeometryManagerInstanceForPrivateObjects.h"
#include "geometrycore/OperationIdentityTranslationEvaluationContext.h"
#include "geometrycore/Part.h"
#include "halvane/Diagnostics.h"

class PrivateObjectsTest : public GeometryCoreTest {
protected:
    CGeometryManagerInstanceForPrivateObjects* Private() const
    {
        return mgr->GetMainInstance()->GetPrivateObjects();
    }
    IBody* PrivateBody(int id) const
    {
        std::map<int, IBody*> bodies;
        Private()->CollectPrivateBodies(bodies);
        auto it = bodies.find(id);
        return it == bodies.end() ? nullptr : it->second;
    }
};

// A private frame given in a model coordinate system places a private box;
// the box and its entities take IDs of the instance and stay hidden;
// degenerate or unknown frames give nothing.
TEST_F(PrivateObjectsTest, PrivateBoxesSitInPrivateFramesWithTheInstancesIDs)
{
    auto* found = static_cast<IGeometryManagerInstanceForPrivateObjects*>(
        mgr->GetMainInstance()->QueryInterface(kPrivateObjectsInterfaceKey));
    EXPECT_EQ(found, Private());
    EXPECT_EQ(mgr->GetInstanceForPrivateObjects(nullptr), Private());
    EXPECT_EQ(mgr->GetMainInstance()->QueryInterface("other"), nullptr);

    // A model frame moved to x = 10, and a private frame in it turned a
    // quarter about z and moved by 1 along its x.
    CRelativeCSOperation* moved = CreateRelativeCS(10, 0, 0, CVec3D(1, 0, 0), CVec3D(0, 1, 0));
    ASSERT_NE(moved, nullptr);
    const int frame =
        Private()->CreatePrivateCoordinateSystem(moved->GetID(), CPos3D(1, 0, 0), CVec3D(0, 2, 0), CVec3D(-1, 0, 0));
    ASSERT_NE(frame, id::invalidID);
    EXPECT_GE(frame, CGeometryManagerInstance::kInstanceRangeFirst);
    const int box = Private()->CreatePrivateBox(frame, CPos3D(0, 0, 0), 1, 2, 3);
    ASSERT_NE(box, id::invalidID);
    IBody* body = PrivateBody(box);
    ASSERT_NE(body, nullptr);
    // Local x runs along global y, local y along global -x.
    const CBox3D extent = BoxOf(body);
    ExpectNear(extent.Min(), CPos3D(9, 0, 0));
    ExpectNear(extent.Max(), CPos3D(11, 1, 3));
    EXPECT_EQ(body->GetDisplayFlags(), 0);
    for (int id : FaceIDsOf(body))
        EXPECT_GE(id, CGeometryManagerInstance::kInstanceRangeFirst);
    EXPECT_EQ(mgr->GetMainInstance()->GetBodyIDOfFace(FaceIDsOf(body).front()), id::invalidID)
        << "private bodies are no part of the model";

    // An unknown frame leaves a box in global coordinates.
    const int plain = Private()->CreatePrivateBox(id::invalidID, CPos3D(1, 1, 1), 1, 1, 1);
    ASSERT_NE(plain, id::invalidID);
    ExpectNear(BoxOf(PrivateBody(plain)).Min(), CPos3D(1, 1, 1));

    AssertCapture asserts;
    EXPECT_EQ(Private()->CreatePrivateCoordinateSystem(id::invalidID, CPos3D(), CVec3D(1, 0, 0), CVec3D(0, 1, 0)),
              id::invalidID);
    EXPECT_EQ(Private()->CreatePrivateCoordinateSystem(frame, CPos3D(), CVec3D(1, 0, 0), CVec3D(2, 0, 0)),
              id::invalidID);
    EXPECT_EQ(Private()->CreatePrivateCoordinateSystem(frame, CPos3D(), CVec3D(0, 0, 0), CVec3D(0, 1, 0)),
              id::invalidID);
    EXPECT_EQ(asserts.Failures().size(), 3u);
}

// Attributes are kept per body; a body grown from a model face is a slab of
// the face's area times the thickness with fresh IDs; the model is untouched.
TEST_F(PrivateObjectsTest, AttributesAndSlabsGrownFromModelFaces)
{
    CPart* part = CreateBox(0, 0, 0, 2, 3, 4);
    ASSERT_NE(part, nullptr);
    const std::vector<int> modelFaces = FaceIDsOf(BodyOf(part));
    FaceHandle top;
    for (int id : modelFaces) {
        FaceHandle face(mgr->GetMainInstance()->FindFace(id));
        CPos3D low, high;
        if (face->GetBoundingBox(low, high) && std::fabs(low.z() - 4) < 1e-9 && std::fabs(high.z() - 4) < 1e-9)
            top = std::move(face);
    }
    ASSERT_TRUE(top);
    const int slab = Private()->CreatePrivateBodyFromFace(static_cast<int>(top->GetID()), 0.5);
    ASSERT_NE(slab, id::invalidID);
    EXPECT_NEAR(PrivateBody(slab)->GetVolume(), 2 * 3 * 0.5, 1e-9);
    for (int id : FaceIDsOf(PrivateBody(slab)))
        EXPECT_GE(id, CGeometryManagerInstance::kInstanceRangeFirst);
    EXPECT_EQ(FaceIDsOf(BodyOf(part)), modelFaces);
    EXPECT_NEAR(BodyOf(part)->GetVolume(), 24, 1e-9);

    PrivateObjectAttributes attributes;
    ASSERT_TRUE(Private()->GetPrivateBodyAttributes(attributes, slab));
    EXPECT_EQ(attributes.materialName, L"vacuum");
    EXPECT_EQ(attributes.coordinateSystemID, mgr->GetGlobalCoordinateSystemID());
    attributes.materialName = L"copper";
    attributes.secondFlag = false;
    ASSERT_TRUE(Private()->SetPrivateBodyAttributes(attributes, slab));
    PrivateObjectAttributes again;
    ASSERT_TRUE(Private()->GetPrivateBodyAttributes(again, slab));
    EXPECT_EQ(again.materialName, L"copper");
    EXPECT_FALSE(again.secondFlag);

    AssertCapture asserts;
    EXPECT_FALSE(Private()->GetPrivateBodyAttributes(again, part->GetID()));
    EXPECT_FALSE(Private()->SetPrivateBodyAttributes(again, part->GetID()));
    EXPECT_EQ(Private()->CreatePrivateBodyFromFace(id::invalidID, 1), id::invalidID);
    EXPECT_EQ(asserts.Failures().size(), 3u);
}

// Private bodies are no step of the model's history: undoing and redoing a
// model command made before them leaves them alive and unchanged.
TEST_F(PrivateObjectsTest, UndoOfTheModelLeavesPrivateBodiesAlone)
{
    CPart* part = CreateBox(0, 0, 0, 1, 1, 1);
    ASSERT_NE(part, nullptr);
    const int box = Private()->CreatePrivateBox(id::invalidID, CPos3D(5, 0, 0), 1, 2, 3);
    ASSERT_NE(box, id::invalidID);
    auto* body = dynamic_cast<IEditableBody*>(PrivateBody(box));
    ASSERT_NE(body, nullptr);

    ASSERT_TRUE(undo->Undo(*mgr));
    EXPECT_EQ(mgr->GetGeomOperationsManager()->FindPart(part->GetID(), false), nullptr);
    EXPECT_TRUE(body->IsAlive());
    EXPECT_NEAR(body->GetVolume(), 6, 1e-9);
    ASSERT_TRUE(undo->Redo(*mgr));
    EXPECT_TRUE(body->IsAlive());
    EXPECT_NEAR(body->GetVolume(), 6, 1e-9);
    CPart* again = mgr->GetGeomOperationsManager()->FindPart(part->GetID(), false);
    ASSERT_NE(again, nullptr);
    EXPECT_NEAR(BodyOf(again)->GetVolume(), 1, 1e-9);
}

// Export for modeller type 2 in mode 1 writes the private bodies and the
// background box with the model's bodies.
TEST_F(PrivateObjectsTest, ExportOfTheThreeDimensionalModellerAddsPrivateBodiesAndBackground)
{
    ASSERT_NE(CreateBox(0, 0, 0, 1, 1, 1), nullptr);
    ASSERT_NE(Private()->CreatePrivateBox(id::invalidID, CPos3D(3, 0, 0), 1, 1, 1), id::invalidID);
    mgr->SetModelerType(2);
    mgr->SetScalingOverTightBox(2);
    const std::string file = TestFilePath("all.step");
    ASSERT_TRUE(mgr->ExportBodies(AString::FromUtf8(file), nullptr, 0, 1, 0, 0, 0));
    std::vector<IBody*> read;
    AString unit;
    ASSERT_TRUE(mgr->GetMainKernel()->ImportBodiesFromFile(file.c_str(), read, unit));
    EXPECT_EQ(read.size(), 3u);
    double largest = 0;
    for (IBody* body : read) {
        largest = std::max(largest, body->GetVolume());
        body->DetachBody();
        body->ReleaseBody();
    }
    EXPECT_NEAR(largest, 8 * 2 * 2, 1e-6) << "the box around both, twice their size";
}

// The factory makes a topology-based record from its block and refuses
// other blocks; the translation context hands out its records.
TEST_F(PrivateObjectsTest, TranslationRecordsComeFromTheirBlocksAndRideTheContext)
{
    GeomTopolBasedOperationIdentityHelper original;
    original.InitFromStartIDs(2, 100, 1, 200, 0, 300);
    io::CBlock block(original.GetTypeName());
    ASSERT_TRUE(original.Write(block));
    io::CReadError error;
    std::unique_ptr<OperationIdentityTranslationHelper> made(CreateOperationIdentityTranslationHelper(block, error));
    ASSERT_NE(made, nullptr);
    EXPECT_FALSE(error.HasFailure());
    EXPECT_EQ(made->GetTypeName(), L"GeomTopolBasedOperationIdentityHelper");
    EXPECT_EQ(static_cast<GeomTopolBasedOperationIdentityHelper*>(made.get())->GetNewFaceIDs().size(), 2u);

    io::CReadError refused;
    EXPECT_EQ(CreateOperationIdentityTranslationHelper(io::CBlock(L"DummyOperationIdentityHelper"), refused), nullptr);
    EXPECT_EQ(refused.GetError(), io::kUnknownWord);

    const std::map<long, OperationIdentityTranslationHelper*> input{{7, made.get()}};
    OperationIdentityTranslationEvaluationContext context(input, mgr->GetMainInstance(), false, true);
    EXPECT_TRUE(context.IsIdentityTranslation());
    EXPECT_TRUE(context.IsKernelUpgrade());
    EXPECT_FALSE(context.AllowsRenumbering());
    EXPECT_TRUE(context.ReportsFailures());
    std::map<long, OperationIdentityTranslationHelper*> out{{1, nullptr}};
    context.GetTranslationInput(out);
    EXPECT_EQ(out, input);
}
