// The identities of the booleans, transforms, native bodies, bond wires and
// older sweeps, and the serial numbering of the topology-based ones, on real
// kernel bodies: cloning, storing and reading back, stamping and remapping.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <typeinfo>

#include "GeometryCoreTestSupport.h"
#include "brixel/IBody.h"
#include "brixel/INativeKernel.h"
#include "geomkernel/SolidraIDMap.h"
#include "geometrycore/BondwireOperationIdentity.h"
#include "geometrycore/BooleanOperationIdentity.h"
#include "geometrycore/GeomOperationsManager.h"
#include "geometrycore/GeometryManagerInstance.h"
#include "geometrycore/NativeBodyOperationIdentity.h"
#include "geometrycore/OperationIdentityTranslationEvaluationContext.h"
#include "geometrycore/SweepOperationIdentityV0.h"
#include "geometrycore/TransformationOperationIdentity.h"
#include "halvane/Diagnostics.h"
#include "halvane/TokenStream.h"

namespace {
using Helper = GeomTopolBasedOperationIdentityHelper;

// Written, read into a fresh identity of the same class and written again:
// both texts are equal.
std::string Text(COperationIdentity& identity)
{
    io::CBlock block(identity.GetBlockName());
    EXPECT_EQ(identity.DoDataExchange(block, false), io::kNoError);
    return io::BlockToText(block);
}
} // namespace

class OperationIdentitiesTest : public GeometryCoreTest {
protected:
    INativeKernel* Kernel() const { return mgr->GetMainInstance()->GetNativeKernel(); }
    TarvexRangedIDServerManager* Server() const { return mgr->GetGeomOperationsManager(); }
    // A block whose first face carries an ID already, as if an earlier
    // operation had made it.
    BodyPtr Block() const
    {
        BodyPtr body(Kernel()->MakeBlock(2, 3, 4, -1));
        std::vector<FaceHandle> faces;
        body->GetFaceHandles(faces);
        faces[0]->SetID(7);
        return body;
    }
    // Described, given its IDs and stamped, as a first evaluation does.
    static void Evaluate(COperationIdentity& identity, IBody* body)
    {
        identity.ApplyAfterEvaluation(body);
        identity.AllocateIDs();
        identity.RecordTopology(body);
        identity.ApplyToBody(body, true);
    }
};

TEST_F(OperationIdentitiesTest, EachKindClonesStoresAndReadsBackAsItself)
{
    struct Kind {
        std::string name;
        std::function<COperationIdentity*(TarvexRangedIDServerManager*)> make;
        bool topological, primitive;
    };
    const Kind kinds[] = {
        {"boolean", [](auto* s) { return new CBooleanOperationIdentity(s); }, true, false},
        {"older sweep", [](auto* s) { return new CSweepOperationIdentityV0(s); }, true, false},
        {"bond wire", [](auto* s) { return new CBondwireOperationIdentity(s); }, true, true},
        {"transformation", [](auto* s) { return new CTransformationOperationIdentity(s); }, false, false},
        {"native body", [](auto* s) { return new CNativeBodyOperationIdentity(s); }, false, false},
    };
    for (const Kind& kind : kinds) {
        SCOPED_TRACE(kind.name);
        AssertCapture asserts;
        BodyPtr body = Block();
        std::unique_ptr<COperationIdentity> identity(kind.make(Server()));
        Evaluate(*identity, body.get());
        EXPECT_EQ(identity->IsPrimitiveIdentity(), kind.primitive);
        EXPECT_EQ(identity->GetNumOfUnnamedFaces(), 5);
        EXPECT_EQ(body->GetID() != id::invalidID, kind.primitive);
        // The face that came with an ID keeps it; the others are numbered.
        EXPECT_EQ(FaceIDsOf(body.get()).front(), 7);
        for (int id : EdgeIDsOf(body.get()))
            EXPECT_NE(id, id::invalidID);

        std::unique_ptr<COperationIdentity> clone(identity->Clone());
        EXPECT_EQ(typeid(*clone), typeid(*identity));
        EXPECT_TRUE(clone->IsEquivalent(*identity));
        EXPECT_EQ(Text(*clone), Text(*identity));

        std::unique_ptr<COperationIdentity> read(kind.make(Server()));
        io::CBlock parsed;
        AString error;
        ASSERT_TRUE(io::BlockFromText(Text(*identity), parsed, error)) << error.ToUtf8();
        EXPECT_EQ(read->DoDataExchange(parsed, true), io::kNoError);
        EXPECT_EQ(Text(*read), Text(*identity));
        EXPECT_TRUE(read->IsEquivalent(*identity));
        EXPECT_TRUE(asserts.Failures().empty());

        // Only topology-based identities have a translation record.
        EXPECT_EQ(identity->GetTranslationHelperConst() != nullptr, kind.topological);
        EXPECT_EQ(asserts.Contains("0"), !kind.topological);
    }
}

TEST_F(OperationIdentitiesTest, NewEntitiesAreNumberedBySerialNumberAndStampedAgain)
{
    AssertCapture asserts;
    BodyPtr body = Block();
    CBooleanOperationIdentity identity(Server());
    identity.ApplyAfterEvaluation(body.get());
    identity.AllocateIDs();
    identity.RecordTopology(body.get());
    const long first = identity.GetStartUnnamedFaceID();
    const Helper& record = *identity.GetTranslationHelperConst();
    // Faces: F1 has ID 7; F2 is serial 0 with the first ID, F3 serial 1 with the next.
    ASSERT_EQ(record.GetNewFaceIDs().size(), 5u);
    EXPECT_EQ(record.GetNewFaceIDs().at(0).id, first);
    EXPECT_EQ(record.GetNewFaceIDs().at(1).id, first + 1);
    EXPECT_EQ(record.GetNewEdgeIDs().size(), 12u);
    EXPECT_EQ(record.GetNewVertexIDs().size(), 8u);

    // Stamping without refresh keeps the recorded descriptors (taken before
    // the faces had IDs: the edges know no faces yet); with refresh they
    // are the body's.
    identity.StampNewIDs(body.get(), false);
    const std::vector<int> faces = FaceIDsOf(body.get());
    EXPECT_EQ(faces[1], first);
    EXPECT_EQ(faces[2], first + 1);
    EXPECT_EQ(record.GetNewEdgeIDs().at(0).descriptor.faceIDs.count(id::invalidID), 1u);
    BodyPtr again = Block();
    identity.StampNewIDs(again.get(), true);
    EXPECT_EQ(FaceIDsOf(again.get()), faces);
    EXPECT_EQ(EdgeIDsOf(again.get()), EdgeIDsOf(body.get()));
    EXPECT_EQ(record.GetNewEdgeIDs().at(0).descriptor.faceIDs.count(id::invalidID), 0u);
    std::vector<FaceHandle> againFaces;
    again->GetFaceHandles(againFaces);
    EXPECT_TRUE(record.GetNewFaceIDs().at(2).descriptor.Equals(FaceGeometryTopology(*againFaces[3]), 1e-9, 1.0));
    // A body stamped already has no new entity: a second stamping finds none.
    identity.StampNewIDs(again.get(), true);
    EXPECT_TRUE(asserts.Contains("currNewFaceNormalizedSerialNum == numNewFaces"));

    // A body whose entities all carry IDs records nothing.
    Helper empty;
    empty.RecordNewEntities(again.get(), 0, id::invalidID, 0, id::invalidID, 0, id::invalidID);
    EXPECT_TRUE(empty.GetNewFaceIDs().empty() && empty.GetNewEdgeIDs().empty() && empty.GetNewVertexIDs().empty());

    // Remapping changes IDs only; a clone keeps its own copy.
    std::unique_ptr<CBooleanOperationIdentity> clone(identity.Clone());
    CSolidraIDMap map(true);
    map.AddFaceID(static_cast<int>(first), 500);
    clone->MapStoredIDs(map);
    const Helper& cloned = *clone->GetTranslationHelperConst();
    EXPECT_EQ(cloned.GetNewFaceIDs().at(0).id, 500);
    EXPECT_NEAR(cloned.GetNewFaceIDs().at(0).descriptor.geometry.area,
                record.GetNewFaceIDs().at(0).descriptor.geometry.area, 0);
    EXPECT_EQ(record.GetNewFaceIDs().at(0).id, first);

    // Assigning from an identity that is not topology-based keeps the record.
    asserts.Clear();
    CBooleanOperationIdentity target(identity);
    target.Assign(CTransformationOperationIdentity(Server()));
    EXPECT_TRUE(asserts.Contains("opID"));
    EXPECT_EQ(target.GetTranslationHelperConst()->GetNewFaceIDs().size(), 5u);
}

TEST_F(OperationIdentitiesTest, StoredIdentitiesWithoutRecordOrEntities)
{
    // An identity of a body without new entities stores three empty lists.
    BodyPtr body = Block();
    CBooleanOperationIdentity numbered(Server());
    Evaluate(numbered, body.get());
    CBooleanOperationIdentity none(Server());
    Evaluate(none, body.get());
    EXPECT_EQ(none.GetNumOfUnnamedFaces(), 0);
    io::CBlock block(none.GetBlockName());
    ASSERT_EQ(none.DoDataExchange(block, false), io::kNoError);
    const io::CBlock* record = block.FindBlock(L"GeomTopolBasedOperationIdentityHelper");
    ASSERT_NE(record, nullptr);
    EXPECT_TRUE(record->FindBlock(L"NewFaces")->empty());
    CBooleanOperationIdentity read(Server());
    EXPECT_EQ(read.DoDataExchange(block, true), io::kNoError);
    EXPECT_TRUE(read.GetTranslationHelperConst()->GetNewEdgeIDs().empty());

    // Stored before records existed: the record comes from the start IDs and
    // counts, with empty descriptors.
    io::CBlock older(numbered.GetBlockName());
    ASSERT_EQ(numbered.DoDataExchange(older, false), io::kNoError);
    auto stored = [&older](std::map<AString, int> changed) {
        io::CBlock block(older.GetName());
        for (const io::CBlock_item& item : older)
            if (changed.count(item.Name()))
                block.Add(item.Name(), changed.at(item.Name()));
            else if (item.Name() != L"GeomTopolBasedOperationIdentityHelper")
                block.AddItem(item);
        return block;
    };
    io::CBlock stripped = stored({{L"StartFaceID", 100}, {L"NumNewFaces", 3}});
    CBooleanOperationIdentity fromStarts(Server());
    EXPECT_EQ(fromStarts.DoDataExchange(stripped, true), io::kNoError);
    const Helper& filled = *fromStarts.GetTranslationHelperConst();
    ASSERT_EQ(filled.GetNewFaceIDs().size(), 3u);
    EXPECT_EQ(filled.GetNewFaceIDs().at(2).id, 102);
    EXPECT_EQ(filled.GetNewFaceIDs().at(0).descriptor.topology, FaceTopology{});
    EXPECT_EQ(filled.GetNewEdgeIDs().size(), 12u);
    EXPECT_EQ(filled.GetNewEdgeIDs().at(0).id, numbered.GetStartUnnamedEdgeID());
    EXPECT_EQ(filled.GetNewEdgeIDs().at(0).descriptor.midPoint, EdgeGeometryTopology::GetUnsetPoint());

    // Counts that the stored body cannot have make no record (and take no time).
    io::CBlock crafted = stored({{L"NumNewEdges", 2000000000}});
    CBooleanOperationIdentity damaged(Server());
    EXPECT_TRUE(io::IsFailure(damaged.DoDataExchange(crafted, true)));
    EXPECT_TRUE(damaged.GetTranslationHelperConst()->GetNewEdgeIDs().empty());
}

// A transform makes nothing new: every entity keeps the ID it came with.
TEST_F(OperationIdentitiesTest, TransformedBodyKeepsEveryIDAndBondWireItsBodyID)
{
    AssertCapture asserts;
    BodyPtr box = Block();
    CBooleanOperationIdentity made(Server());
    Evaluate(made, box.get());
    const std::vector<int> faces = FaceIDsOf(box.get()), edges = EdgeIDsOf(box.get());
    ASSERT_TRUE(Kernel()->TransformBody(box.get(), CTransf3D::rotate_transf(0.3, CVec3D(0, 0, 1)), -1));
    ASSERT_TRUE(Kernel()->ScaleBody(box.get(), CVec3D(2, 1, 1), -1));
    CTransformationOperationIdentity moved(Server());
    Evaluate(moved, box.get());
    EXPECT_EQ(moved.GetNumOfUnnamedFaces(), 0);
    EXPECT_EQ(moved.GetNumOfUnnamedEdges(), 0);
    EXPECT_EQ(moved.GetNumOfUnnamedVertices(), 0);
    EXPECT_EQ(FaceIDsOf(box.get()), faces);
    EXPECT_EQ(EdgeIDsOf(box.get()), edges);

    // The bond wire numbers its body like a primitive, every time.
    BodyPtr wire(Kernel()->MakeCylinder(3, 0.1, -1));
    CBondwireOperationIdentity bond(Server());
    Evaluate(bond, wire.get());
    ASSERT_NE(wire->GetID(), id::invalidID);
    BodyPtr again(Kernel()->MakeCylinder(4, 0.1, -1));
    CBondwireOperationIdentity fresh(Server());
    fresh.ApplyAfterEvaluation(again.get());
    EXPECT_TRUE(bond.IsEquivalent(fresh));
    bond.ApplyToBody(again.get(), true);
    EXPECT_EQ(again->GetID(), wire->GetID());
    EXPECT_EQ(FaceIDsOf(again.get()), FaceIDsOf(wire.get()));
    EXPECT_EQ(VertexIDsOf(again.get()), VertexIDsOf(wire.get()));
    EXPECT_TRUE(asserts.Failures().empty());
}

TEST_F(OperationIdentitiesTest, TranslationRecordsAreMadeFromBlocksOfTheirKind)
{
    BodyPtr body = Block();
    CBooleanOperationIdentity identity(Server());
    Evaluate(identity, body.get());
    io::CBlock block(L"GeomTopolBasedOperationIdentityHelper");
    ASSERT_TRUE(identity.GetTranslationHelperConst()->Write(block));

    io::CReadError status;
    std::unique_ptr<OperationIdentityTranslationHelper> made(
        OperationIdentityTranslationHelper::CreateFromBlock(block, status));
    ASSERT_NE(made, nullptr);
    EXPECT_TRUE(status.IsOk());
    EXPECT_EQ(made->GetTypeName(), L"GeomTopolBasedOperationIdentityHelper");
    EXPECT_EQ(dynamic_cast<Helper&>(*made).GetNewEdgeIDs().size(), 12u);

    // Other kinds are not made here, and a damaged record is dropped.
    for (const wchar_t* name : {L"DummyOperationIdentityHelper", L"CloneFromOperationIdentityHelper", L"Other"}) {
        io::CReadError other;
        io::CBlock renamed = block;
        renamed.SetName(name);
        EXPECT_EQ(CreateOperationIdentityTranslationHelper(renamed, other), nullptr);
        EXPECT_EQ(other.GetError(), io::kUnknownWord);
    }
    io::CBlock damaged = block;
    io::CBlock* vertex = damaged.FindBlock(L"NewFaces")->FindBlock(L"Face")->FindBlock(L"FaceGeomTopol");
    vertex->FindBlock(L"FaceGeometry")->FindBlock(L"FcTolVts")->AddFunction(L"TolVt").AddUnnamed(1.0);
    AssertCapture asserts;
    io::CReadError bad;
    EXPECT_EQ(OperationIdentityTranslationHelper::CreateFromBlock(damaged, bad), nullptr);
    EXPECT_TRUE(bad.HasFailure());

    // The translation context hands out what it was given.
    OperationIdentityTranslationEvaluationContext context({{5L, made.get()}}, mgr->GetMainInstance(), false, true);
    std::map<long, OperationIdentityTranslationHelper*> input{{9L, nullptr}};
    context.GetTranslationInput(input);
    EXPECT_EQ(input, (std::map<long, OperationIdentityTranslationHelper*>{{5L, made.get()}}));
    EXPECT_TRUE(context.IsKernelUpgrade());
    EXPECT_FALSE(context.AllowsRenumbering());
}
