// The polyline's identity on real kernel bodies: wires numbered by ranges,
// sheets numbered by serial number through their record, which survives
// cloning, assigning, storing and re-evaluation.
#include <memory>

#include "GeometryCoreTestSupport.h"
#include "brixel/IBody.h"
#include "brixel/INativeKernel.h"
#include "brixel/INativeKernelFactory.h"
#include "geomkernel/SolidraIDMap.h"
#include "geometrycore/BoxOperation.h"
#include "geometrycore/GeomOperationsManager.h"
#include "geometrycore/GeometryManagerInstance.h"
#include "geometrycore/OperationEvaluationContext.h"
#include "geometrycore/OperationIdentityTranslationEvaluationContext.h"
#include "geometrycore/PolylineOperationIdentity.h"
#include "halvane/Diagnostics.h"

namespace {
using Helper = GeomTopolBasedOperationIdentityHelper;

// A stand-in for a covered polyline: a covered rectangle of the given width.
class CTestSheetOperation : public CPrimitiveOperation {
public:
    CTestSheetOperation(long id, CGeomOperationsManager* mgr) : CPrimitiveOperation(id, 9, mgr, nullptr) {}
    COperationParameter* CreateParameters() override { return nullptr; }
    COperationIdentity* MakeIdentity(IBody* body) override
    {
        auto* identity = new CPolylineOperationIdentity(m_oprnsMgr);
        if (body)
            identity->ApplyAfterEvaluation(body);
        return identity;
    }
    IBody* MakePrimitiveBody(COperationEvaluationContext& context) override
    {
        INativeKernel* kernel = context.GetNativeKernel();
        IBody* body = kernel->MakeRectangle(width, 2.0, -1);
        kernel->CoverWire(body, -1);
        return body;
    }
    double width = 3.0;
};

} // namespace

class PolylineIdentityTest : public GeometryCoreTest {
protected:
    INativeKernel* Kernel() const { return mgr->GetMainInstance()->GetNativeKernel(); }
    TarvexRangedIDServerManager* Server() const { return mgr->GetGeomOperationsManager(); }

    // An open wire of two straight segments.
    BodyPtr Wire() const
    {
        INativeKernelFactory* factory = mgr->GetNativeKernelFactory();
        ICurve* a = factory->MakeLineCurve(CPos3D(0, 0, 0), CPos3D(1, 0, 0));
        ICurve* b = factory->MakeLineCurve(CPos3D(1, 0, 0), CPos3D(1, 1, 0));
        BodyPtr wire(Kernel()->MakeWireFromCurve({a, b}, -1));
        factory->ReleaseCurve(a);
        factory->ReleaseCurve(b);
        return wire;
    }
    BodyPtr Sheet(double width = 3.0) const
    {
        BodyPtr sheet(Kernel()->MakeRectangle(width, 2.0, -1));
        EXPECT_TRUE(Kernel()->CoverWire(sheet.get(), -1));
        return sheet;
    }
    // A described identity with its IDs, stamped on the body.
    std::unique_ptr<CPolylineOperationIdentity> Stamped(IBody* body) const
    {
        auto identity = std::make_unique<CPolylineOperationIdentity>(Server());
        identity->ApplyAfterEvaluation(body);
        identity->AllocateIDs();
        identity->RecordTopology(body);
        identity->ApplyToBody(body, true);
        return identity;
    }
    static io::CBlock Written(COperationIdentity& identity)
    {
        io::CBlock block(identity.GetBlockName());
        EXPECT_EQ(identity.DoDataExchange(block, false), io::kNoError);
        return block;
    }
};

TEST_F(PolylineIdentityTest, WireIsNumberedByRangesWithoutRecord)
{
    AssertCapture asserts;
    BodyPtr wire = Wire();
    ASSERT_EQ(wire->GetBodyKind(), IBody::kWire);
    auto identity = Stamped(wire.get());
    EXPECT_EQ(identity->GetTranslationHelperConst(), nullptr);
    const long e = identity->GetStartUnnamedEdgeID(), v = identity->GetStartUnnamedVertexID();
    EXPECT_EQ(EdgeIDsOf(wire.get()), (std::vector<int>{int(e), int(e + 1)}));
    EXPECT_EQ(VertexIDsOf(wire.get()), (std::vector<int>{int(v), int(v + 1), int(v + 2)}));
    EXPECT_EQ(wire->GetID(), identity->GetBodyID());
    EXPECT_FALSE(Written(*identity).Has(L"GeomTopolBasedOperationIdentityHelper"));
    EXPECT_TRUE(asserts.Failures().empty());
}

TEST_F(PolylineIdentityTest, SheetRecordSurvivesCloneAssignAndBlock)
{
    AssertCapture asserts;
    BodyPtr sheet = Sheet();
    auto identity = Stamped(sheet.get());
    const Helper* helper = identity->GetTranslationHelperConst();
    ASSERT_NE(helper, nullptr);
    // The record holds the reserved ranges in serial order, with descriptors.
    ASSERT_EQ(helper->GetNewFaceIDs().size(), 1u);
    ASSERT_EQ(helper->GetNewEdgeIDs().size(), 4u);
    ASSERT_EQ(helper->GetNewVertexIDs().size(), 4u);
    const Helper::FaceEntry& face = helper->GetNewFaceIDs().at(0);
    EXPECT_EQ(face.id, identity->GetStartUnnamedFaceID());
    EXPECT_NEAR(face.descriptor.geometry.area, 6.0, 1e-9);
    EXPECT_EQ(face.descriptor.topology, (FaceTopology{1, 4, 4, 4}));
    EXPECT_EQ(helper->GetNewEdgeIDs().at(3).id, identity->GetStartUnnamedEdgeID() + 3);
    // Stamped with refresh: the edges' descriptors know the face's ID.
    EXPECT_EQ(helper->GetNewEdgeIDs().at(0).descriptor.faceIDs, std::set<int>{face.id});
    EXPECT_EQ(FaceIDsOf(sheet.get()), std::vector<int>{face.id});

    // A clone has its own copy of the record.
    std::unique_ptr<CPolylineOperationIdentity> clone(identity->Clone());
    ASSERT_NE(clone->GetTranslationHelperConst(), nullptr);
    EXPECT_NE(clone->GetTranslationHelperConst(), helper);
    EXPECT_EQ(clone->GetTranslationHelperConst()->GetNewEdgeIDs().at(2).id, helper->GetNewEdgeIDs().at(2).id);
    EXPECT_TRUE(clone->IsEquivalent(*identity));

    // Assigning gives a record to an identity without one, and takes it away.
    CPolylineOperationIdentity other(Server());
    other.Assign(*identity);
    ASSERT_NE(other.GetTranslationHelperConst(), nullptr);
    EXPECT_EQ(other.GetTranslationHelperConst()->GetNewVertexIDs().at(1).id, helper->GetNewVertexIDs().at(1).id);
    other.Assign(CPolylineOperationIdentity(Server()));
    EXPECT_EQ(other.GetTranslationHelperConst(), nullptr);

    // Written and read back, it numbers a new, equal sheet with the same IDs.
    io::CBlock block = Written(*identity);
    ASSERT_TRUE(block.Has(L"GeomTopolBasedOperationIdentityHelper"));
    CPolylineOperationIdentity read(Server());
    EXPECT_EQ(read.DoDataExchange(block, true), io::kNoError);
    ASSERT_NE(read.GetTranslationHelperConst(), nullptr);
    const Helper::EdgeEntry& edge = read.GetTranslationHelperConst()->GetNewEdgeIDs().at(1);
    EXPECT_EQ(edge.id, helper->GetNewEdgeIDs().at(1).id);
    EXPECT_EQ(edge.descriptor.faceIDs, helper->GetNewEdgeIDs().at(1).descriptor.faceIDs);
    EXPECT_TRUE(edge.descriptor.midPoint.IsEqual(helper->GetNewEdgeIDs().at(1).descriptor.midPoint, 1e-12));
    EXPECT_TRUE(read.GetTranslationHelperConst()->GetNewVertexIDs().at(2).position.IsEqual(
        helper->GetNewVertexIDs().at(2).position, 1e-12));
    EXPECT_NEAR(read.GetTranslationHelperConst()->GetNewFaceIDs().at(0).descriptor.geometry.area, 6.0, 1e-9);
    EXPECT_TRUE(read.IsEquivalent(*identity));

    BodyPtr again = Sheet();
    read.ApplyToBody(again.get(), true);
    EXPECT_EQ(again->GetID(), sheet->GetID());
    EXPECT_EQ(FaceIDsOf(again.get()), FaceIDsOf(sheet.get()));
    EXPECT_EQ(EdgeIDsOf(again.get()), EdgeIDsOf(sheet.get()));
    EXPECT_EQ(VertexIDsOf(again.get()), VertexIDsOf(sheet.get()));
    EXPECT_TRUE(asserts.Failures().empty());
}

TEST_F(PolylineIdentityTest, RecordPresenceDecidesEquivalenceAndReading)
{
    BodyPtr sheet = Sheet();
    auto withRecord = Stamped(sheet.get());
    io::CBlock block = Written(*withRecord);

    // A block stored without the record reads into an identity without one,
    // even when the identity had one before.
    io::CBlock stripped(block.GetName());
    for (const io::CBlock_item& item : block)
        if (item.Name() != L"GeomTopolBasedOperationIdentityHelper")
            stripped.AddItem(item);
    CPolylineOperationIdentity without(*withRecord);
    ASSERT_NE(without.GetTranslationHelperConst(), nullptr);
    EXPECT_EQ(without.DoDataExchange(stripped, true), io::kNoError);
    EXPECT_EQ(without.GetTranslationHelperConst(), nullptr);
    EXPECT_EQ(without.GetStartUnnamedFaceID(), withRecord->GetStartUnnamedFaceID());

    // Same topology, counts and IDs, but only one has a record.
    EXPECT_FALSE(without.IsEquivalent(*withRecord));
    EXPECT_FALSE(withRecord->IsEquivalent(without));

    // Another primitive's identity is never equivalent.
    AssertCapture asserts;
    CBoxOperationIdentity box(Server());
    EXPECT_FALSE(withRecord->IsEquivalent(box));
    EXPECT_TRUE(asserts.Contains("operId"));
}

TEST_F(PolylineIdentityTest, RecordReadsOlderFormsAndSkipsBrokenEntries)
{
    io::CBlock block(L"GeomTopolBasedOperationIdentityHelper");
    io::CBlock& faces = block.AddBlock(L"NewFaces");
    io::CBlock& good = faces.AddBlock(L"Face");
    good.Add(L"NormalizedSerialNum", 0);
    good.Add(L"ID", 40);
    io::CBlock& descriptor = good.AddBlock(L"FaceGeomTopol");
    descriptor.Add(L"NumLoops", 1);
    descriptor.Add(L"NumEdges", 3);
    descriptor.Add(L"NumCoedges", 3);
    descriptor.Add(L"NumVertices", 3);
    io::CBlock& geometry = descriptor.AddBlock(L"FaceGeometry");
    geometry.Add(L"Area", 0.5);
    io::CBlock_func& mid = geometry.AddFunction(L"FcUVMid");
    for (double c : {0.1, 0.2, 0.0})
        mid.AddUnnamed(c);
    io::CBlock& noDescriptor = faces.AddBlock(L"Face");
    noDescriptor.Add(L"NormalizedSerialNum", 1);
    noDescriptor.Add(L"ID", 41);
    io::CBlock& vertex = block.AddBlock(L"NewVertices").AddBlock(L"Vertex");
    vertex.Add(L"NormalizedSerialNum", 0);
    vertex.Add(L"ID", 50);
    vertex.Add(L"VertexPosX", 1.0);
    vertex.Add(L"VertexPosY", 2.0);
    vertex.Add(L"VertexPosZ", 3.0);
    // No "NewEdges" at all.

    AssertCapture asserts;
    Helper helper;
    const io::ReadError status = helper.Read(block);
    EXPECT_GT(status, 0);
    ASSERT_EQ(helper.GetNewFaceIDs().size(), 1u);
    EXPECT_EQ(helper.GetNewFaceIDs().at(0).id, 40);
    EXPECT_EQ(helper.GetNewFaceIDs().at(0).descriptor.topology, (FaceTopology{1, 3, 3, 3}));
    EXPECT_TRUE(helper.GetNewEdgeIDs().empty());
    ASSERT_EQ(helper.GetNewVertexIDs().size(), 1u);
    EXPECT_TRUE(helper.GetNewVertexIDs().at(0).position.IsEqual(CPos3D(1, 2, 3), 0));
    EXPECT_TRUE(asserts.Contains("FaceGeomTopol"));
    EXPECT_TRUE(asserts.Contains("newEntitiesBlock"));

    // Filled from start IDs: serial k gets start + k.
    Helper fromStarts;
    fromStarts.InitFromStartIDs(3, 100, 0, id::invalidID, 1, 7);
    EXPECT_EQ(fromStarts.GetNewFaceIDs().at(2).id, 102);
    EXPECT_TRUE(fromStarts.GetNewEdgeIDs().empty());
    EXPECT_EQ(fromStarts.GetNewVertexIDs().at(0).id, 7);
}

TEST_F(PolylineIdentityTest, SheetOperationKeepsItsIDsThroughEvaluationAndChecksThem)
{
    AssertCapture asserts;
    CTestSheetOperation op(Server()->FetchNextUniqueID(0), mgr->GetGeomOperationsManager());
    IBody* body = op.EvaluateWithParameters(nullptr, nullptr);
    ASSERT_NE(body, nullptr);
    ASSERT_EQ(body->GetBodyKind(), IBody::kSheet);
    const std::vector<int> faces = FaceIDsOf(body), edges = EdgeIDsOf(body), vertices = VertexIDsOf(body);
    CGeometryManagerInstance* main = mgr->GetMainInstance();
    EXPECT_TRUE(op.GetIdentity()->IsConsistent(&op));

    // A wider sheet has the same topology: every ID stays, the check holds.
    op.width = 5.0;
    // As a regeneration does, the instance lets go of the old body first.
    main->RemoveCachedObject(op.GetID(), true);
    COperationEvaluationContext context(main, false, false, true, true);
    ASSERT_TRUE(op.Evaluate(context));
    IBody* wider = main->LookupBody(op.GetID());
    EXPECT_NEAR(wider->GetArea(), 10.0, 1e-9);
    EXPECT_EQ(FaceIDsOf(wider), faces);
    EXPECT_EQ(EdgeIDsOf(wider), edges);
    EXPECT_EQ(VertexIDsOf(wider), vertices);
    EXPECT_TRUE(op.GetIdentity()->IsConsistent(&op));

    // Loading a model of an older version: the record is offered the older
    // record; one of other counts does not translate, and the stored IDs are kept.
    Helper legacy;
    OperationIdentityTranslationEvaluationContext translation({{long(op.GetID()), &legacy}}, main, false, true);
    EXPECT_FALSE(op.TranslateIdentity(translation, wider));
    main->RemoveCachedObject(op.GetID(), true);
    ASSERT_TRUE(op.Evaluate(translation));
    EXPECT_EQ(EdgeIDsOf(main->LookupBody(op.GetID())), edges);
    EXPECT_TRUE(asserts.Failures().empty());

    // A stored ID that collides with another makes the check fail.
    CSolidraIDMap map(true);
    map.AddFaceID(faces[0], vertices[0]);
    op.ApplyIDMap(map);
    EXPECT_EQ(op.GetIdentity()->GetTranslationHelperConst()->GetNewFaceIDs().at(0).id, vertices[0]);
    EXPECT_FALSE(op.GetIdentity()->IsConsistent(&op));
}
