// Topological naming on the real kernel: a plate with holes subtracted from
// it, evaluated again and again through the operation framework while its
// holes change, keeps the ID of every face, edge and vertex that is still
// there; new entities that come in another order are matched by their
// descriptors; the records of older models translate; what cannot be matched
// keeps its IDs and is reported.
#include <algorithm>
#include <memory>
#include <string>

#include "GeometryCoreTestSupport.h"
#include "brixel/IBody.h"
#include "brixel/IDAssignments.h"
#include "brixel/INativeKernel.h"
#include "geomkernel/OperationKind.h"
#include "geomkernel/SolidraIDMap.h"
#include "geometrycore/BooleanOperationIdentity.h"
#include "geometrycore/GeomOperationsManager.h"
#include "geometrycore/GeometryManagerInstance.h"
#include "geometrycore/GeometryOperation.h"
#include "geometrycore/LegacyIdentityTranslation.h"
#include "geometrycore/OperationEvaluationContext.h"
#include "geometrycore/OperationIdentityTranslationEvaluationContext.h"
#include "halvane/Diagnostics.h"
#include "halvane/IDServer.h"

namespace {
using Helper = GeomTopolBasedOperationIdentityHelper;

struct Hole {
    double radius, x, y;
};

// Gives a body and its entities IDs from `base` on, as a part's own
// primitive would have: body base, faces base+1..., edges base+101...,
// vertices base+201....
void Number(IBody* body, int base)
{
    body->SetID(base);
    std::vector<FaceHandle> faces;
    body->GetFaceHandles(faces);
    for (size_t i = 0; i < faces.size(); ++i)
        faces[i]->SetID(base + 1 + static_cast<int>(i));
    std::vector<EdgeHandle> edges;
    body->GetEdgeHandles(edges);
    for (size_t i = 0; i < edges.size(); ++i)
        edges[i]->SetID(base + 101 + static_cast<int>(i));
    std::vector<VertexHandle> vertices;
    body->GetVertexHandles(vertices);
    for (size_t i = 0; i < vertices.size(); ++i)
        vertices[i]->SetID(base + 201 + static_cast<int>(i));
}

// An ID that several pieces carry stays on the piece the record names only.
template <class Handle, class Record>
void ClearDuplicates(std::vector<Handle> entities, const Record& record)
{
    std::map<int, int> uses;
    for (auto& e : entities)
        ++uses[e->GetID()];
    for (auto& e : entities)
        if (e->GetID() != id::invalidID && uses[e->GetID()] > 1 && record.FindID(e.get()) != e->GetID())
            e->SetID(id::invalidID);
}

// A plate 20 x 20 x 4 (faces, edges and vertices numbered as its own part's)
// minus one cylinder per hole, subtracted in turn as the booleans do.
class CTestPlateOperation : public CGeometryOperation {
public:
    CTestPlateOperation(long id, CGeomOperationsManager* mgr)
        : CGeometryOperation(kOperationKind, id, IGeometryOperationKinds::kSubstract, mgr, nullptr)
    {
    }
    COperationParameter* CreateParameters() override { return nullptr; }
    COperationIdentity* MakeIdentity(IBody* body) override
    {
        auto* identity = new CBooleanOperationIdentity(m_oprnsMgr);
        if (body)
            identity->ApplyAfterEvaluation(body);
        return identity;
    }
    IBody* MakeBody(COperationEvaluationContext& context) override
    {
        INativeKernel* kernel = context.GetNativeKernel();
        IBody* plate = kernel->MakeBlock(20, 20, 4, -1);
        Number(plate, 1000);
        for (size_t i = 0; i < holes.size(); ++i) {
            IBody* tool = kernel->MakeCylinder(10, holes[i].radius, -1);
            kernel->TransformBody(tool, CTransf3D::translate_transf(CVec3D(holes[i].x, holes[i].y, 0)), -1);
            Number(tool, 2000 + 1000 * static_cast<int>(i));
            CFaceIDAssignments faceRecord;
            CEdgeIDAssignments edgeRecord;
            if (!kernel->SubtractBodies(tool, plate, &faceRecord, &edgeRecord, -1)) {
                BodyDeleter()(tool);
                BodyDeleter()(plate);
                return nullptr;
            }
            tool->ReleaseBody();
            std::vector<FaceHandle> faces;
            plate->GetFaceHandles(faces);
            ClearDuplicates(faces, faceRecord);
            std::vector<EdgeHandle> edges;
            plate->GetEdgeHandles(edges);
            ClearDuplicates(edges, edgeRecord);
        }
        return plate;
    }
    std::vector<Hole> holes;
};

// The ID of the face (edge) of the body through which the point passes.
int FaceIDAt(const IBody* body, const CPos3D& point)
{
    std::vector<FaceHandle> faces;
    body->GetFaceHandles(faces);
    for (auto& f : faces)
        if (f->ClassifyPoint(point) != IFace::kOutside)
            return f->GetID();
    return id::invalidID;
}

int EdgeIDAt(const IBody* body, const CPos3D& point)
{
    std::vector<EdgeHandle> edges;
    body->GetEdgeHandles(edges);
    for (auto& e : edges)
        if (e->ClassifyPoint(point) != IEdge::kOff)
            return e->GetID();
    return id::invalidID;
}

// What identifies the plate's entities in a test: the faces of the holes
// (through their points nearest -x) and the hole's top and bottom edges there.
struct HoleIDs {
    int face, topEdge, bottomEdge;
    bool operator==(const HoleIDs&) const = default;
};
HoleIDs IDsOfHole(const IBody* body, const Hole& h)
{
    return {FaceIDAt(body, CPos3D(h.x - h.radius, h.y, 0)), EdgeIDAt(body, CPos3D(h.x - h.radius, h.y, 2)),
            EdgeIDAt(body, CPos3D(h.x - h.radius, h.y, -2))};
}

std::vector<int> Sorted(std::vector<int> ids)
{
    std::sort(ids.begin(), ids.end());
    return ids;
}

// The identity block with the serial numbers of the lists reversed: the
// record of a kernel that listed the same new entities in the opposite order.
io::CBlock Reversed(const io::CBlock& identity,
                    const std::set<AString>& lists = {L"NewFaces", L"NewEdges", L"NewVertices"})
{
    io::CBlock out(identity.GetName());
    for (const io::CBlock_item& item : identity) {
        const io::CBlock* record = item.GetIfBlock();
        if (!record || record->GetName() != L"GeomTopolBasedOperationIdentityHelper") {
            out.AddItem(item);
            continue;
        }
        io::CBlock& newRecord = out.AddBlock(record->GetName());
        for (const io::CBlock_item& listItem : *record) {
            const io::CBlock* list = listItem.GetIfBlock();
            io::CBlock& newList = newRecord.AddBlock(list->GetName());
            const int n = static_cast<int>(list->size());
            for (const io::CBlock_item& entryItem : *list) {
                const io::CBlock* entry = entryItem.GetIfBlock();
                io::CBlock& newEntry = newList.AddBlock(entry->GetName());
                for (const io::CBlock_item& part : *entry) {
                    if (part.Name() == L"NormalizedSerialNum" && lists.count(list->GetName())) {
                        int serial = 0;
                        part.Get(serial);
                        newEntry.Add(L"NormalizedSerialNum", n - 1 - serial);
                    } else {
                        newEntry.AddItem(part);
                    }
                }
            }
        }
    }
    return out;
}
} // namespace

class TopologicalNamingTest : public GeometryCoreTest {
protected:
    void SetUp() override
    {
        GeometryCoreTest::SetUp();
        main = mgr->GetMainInstance();
        op = std::make_unique<CTestPlateOperation>(mgr->GetGeomOperationsManager()->FetchNextUniqueID(0),
                                                   mgr->GetGeomOperationsManager());
    }
    void TearDown() override
    {
        op.reset();
        GeometryCoreTest::TearDown();
    }
    INativeKernel* Kernel() const { return main->GetNativeKernel(); }
    IBody* First(std::vector<Hole> holes)
    {
        op->holes = std::move(holes);
        return op->EvaluateWithParameters(nullptr, nullptr);
    }
    // A regeneration: the instance lets go of the old body, the operation
    // evaluates again (renumbering allowed, as in the main instance).
    IBody* Again(std::vector<Hole> holes, bool rematch = false)
    {
        op->holes = std::move(holes);
        COperationEvaluationContext context(main, true, rematch, true, true);
        return Again(context);
    }
    IBody* Again(COperationEvaluationContext& context)
    {
        main->RemoveCachedObject(op->GetID(), true);
        EXPECT_TRUE(op->Evaluate(context));
        return main->LookupBody(op->GetID());
    }
    Helper& Record() const { return *op->GetIdentity()->GetTranslationHelper(); }
    io::CBlock IdentityBlock() const
    {
        io::CBlock block(op->GetIdentity()->GetBlockName());
        EXPECT_EQ(op->GetIdentity()->DoDataExchange(block, false), io::kNoError);
        return block;
    }

    CGeometryManagerInstance* main = nullptr;
    std::unique_ptr<CTestPlateOperation> op;
};

// The plate's own faces keep their IDs through the kernel; the holes' new
// faces, edges and vertices keep theirs through the identity: by serial
// number while the topology stays, by descriptor when it changes.
TEST_F(TopologicalNamingTest, EveryEntityThatIsStillThereKeepsItsIDAsTheHolesChange)
{
    AssertCapture asserts;
    const Hole second{1.5, 5, 3};
    IBody* body = First({{2, -4, 0}, second});
    ASSERT_NE(body, nullptr);
    EXPECT_NEAR(body->GetVolume(), 1600 - 4 * constants::PI * (4 + 2.25), 1e-6);
    const std::vector<int> plateFaces = {1001, 1002, 1003, 1004, 1005, 1006};
    const auto* identity = dynamic_cast<CBooleanOperationIdentity*>(op->GetIdentity());
    ASSERT_NE(identity, nullptr);
    EXPECT_EQ(identity->GetNumOfUnnamedFaces(), 2);
    EXPECT_EQ(Record().GetNewFaceIDs().size(), 2u);
    EXPECT_TRUE(op->GetIdentity()->IsConsistent(op.get()));

    struct Edit {
        std::string what;
        Hole first;
        bool sameTopology, firstHoleKept;
    };
    const Edit edits[] = {
        {"larger", {3, -4, 0}, true, true},
        {"moved", {3, -3, -4}, true, true},
        // Across the plate's side: a notch; the side face is cut in two.
        {"partly off", {3, 10, -4}, false, false},
        {"back inside", {2, -4, 0}, false, false},
        {"moved again", {2.5, -5, 2}, true, true},
    };
    Hole before{2, -4, 0};
    const std::vector<int> firstFaces = FaceIDsOf(body);
    std::set<int> seen(firstFaces.begin(), firstFaces.end());
    for (const Edit& edit : edits) {
        SCOPED_TRACE(edit.what);
        const HoleIDs firstBefore = IDsOfHole(body, before), secondBefore = IDsOfHole(body, second);
        const std::vector<int> faces = FaceIDsOf(body), edges = EdgeIDsOf(body), vertices = VertexIDsOf(body);
        body = Again({edit.first, second});
        ASSERT_NE(body, nullptr);
        // The plate's faces are all still there (the side face on its larger piece).
        const std::vector<int> now = FaceIDsOf(body);
        for (int id : plateFaces)
            EXPECT_EQ(std::count(now.begin(), now.end(), id), 1) << id;
        // The untouched hole keeps its face and edges whatever happens to the other.
        EXPECT_EQ(IDsOfHole(body, second), secondBefore);
        EXPECT_EQ(IDsOfHole(body, edit.first) == firstBefore, edit.firstHoleKept);
        if (edit.sameTopology) {
            EXPECT_EQ(now, faces);
            EXPECT_EQ(EdgeIDsOf(body), edges);
            EXPECT_EQ(VertexIDsOf(body), vertices);
        } else {
            // Entities that are new get IDs never used before.
            const int firstFace = IDsOfHole(body, edit.first).face;
            EXPECT_FALSE(seen.count(firstFace)) << firstFace;
        }
        // IDs stay distinct and agree with the record.
        const std::vector<int> sorted = Sorted(now);
        EXPECT_EQ(sorted.end(), std::adjacent_find(sorted.begin(), sorted.end()));
        EXPECT_TRUE(op->GetIdentity()->IsConsistent(op.get()));
        seen.insert(now.begin(), now.end());
        before = edit.first;
    }
    EXPECT_EQ(messages.Count(7, 143), 0);
    EXPECT_TRUE(asserts.Failures().empty());
}

// A kernel that lists the new entities in the opposite order (a newer kernel
// version): stamping by serial number alone would swap the holes' IDs;
// re-matching by descriptor gives each entity its own ID again.
TEST_F(TopologicalNamingTest, EntitiesListedInAnotherOrderAreMatchedByDescriptor)
{
    AssertCapture asserts;
    const std::vector<Hole> holes = {{2, -4, 0}, {1.5, 5, 3}, {1, 0, -6}};
    IBody* body = First(holes);
    ASSERT_NE(body, nullptr);
    std::vector<HoleIDs> expected;
    for (const Hole& h : holes)
        expected.push_back(IDsOfHole(body, h));
    const std::vector<int> faces = FaceIDsOf(body), edges = EdgeIDsOf(body), vertices = VertexIDsOf(body);
    const Helper::FaceMap recorded = Record().GetNewFaceIDs();
    const io::CBlock stored = Reversed(IdentityBlock());

    for (bool rematch : {false, true}) {
        SCOPED_TRACE(rematch);
        io::CBlock reversed = stored;
        ASSERT_EQ(op->GetIdentity()->DoDataExchange(reversed, true), io::kNoError);
        EXPECT_EQ(Record().GetNewFaceIDs().at(0).id, recorded.at(2).id);
        body = Again(holes, rematch);
        std::vector<HoleIDs> now;
        for (const Hole& h : holes)
            now.push_back(IDsOfHole(body, h));
        EXPECT_EQ(now == expected, rematch);
        EXPECT_EQ(FaceIDsOf(body) == faces, rematch);
        EXPECT_EQ(EdgeIDsOf(body) == edges, rematch);
        EXPECT_EQ(VertexIDsOf(body) == vertices, rematch);
        EXPECT_TRUE(op->GetIdentity()->IsConsistent(op.get()));
    }
    EXPECT_EQ(messages.Count(7, Helper::kMessageNotReapplied), 0);
    EXPECT_TRUE(asserts.Failures().empty());
}

// A model stored by an older version: the records its identities stored are
// the translation's answer, and the regeneration takes the IDs from them.
TEST_F(TopologicalNamingTest, StoredRecordsOfAnOlderModelTranslateItsIDs)
{
    AssertCapture asserts;
    const std::vector<Hole> holes = {{2, -4, 0}, {1.5, 5, 3}};
    IBody* body = First(holes);
    ASSERT_NE(body, nullptr);
    const std::vector<int> faces = FaceIDsOf(body), edges = EdgeIDsOf(body), vertices = VertexIDsOf(body);

    // The stored model: an operation block, somewhere in the model's blocks,
    // with its ID and an identity written in the older kernel's order.
    io::CBlock older = Reversed(IdentityBlock());
    io::CBlock input(L"TranslationInput");
    io::CBlock& operation = input.AddBlock(L"GeometryCore").AddBlock(L"Part").AddBlock(L"Operation");
    operation.Add(L"OperationType", L"Substract");
    operation.Add(L"ID", static_cast<int>(op->GetID()));
    operation.AddBlock(older);
    input.FindBlock(L"GeometryCore")->AddBlock(L"Operation").Add(L"ID", 5); // an identity without record

    const io::CBlock info = TranslateStoredIdentities(input);
    EXPECT_EQ(info.GetName(), L"OperationIdentityTranslationInfo");
    ASSERT_EQ(info.size(), 1u);
    TranslationRecords records;
    ReadTranslationInfo(info, records);
    ASSERT_EQ(records.size(), 1u);
    ASSERT_TRUE(records.count(op->GetID()));
    EXPECT_EQ(records.at(op->GetID())->GetKind(), OperationIdentityTranslationHelper::kGeomTopolBased);

    // Loaded, the identity holds the older record; the translation gives
    // every entity the ID it had.
    ASSERT_EQ(op->GetIdentity()->DoDataExchange(older, true), io::kNoError);
    OperationIdentityTranslationEvaluationContext translation(TranslationInputOf(records), main, false, false);
    EXPECT_TRUE(translation.IsIdentityTranslation());
    body = Again(translation);
    EXPECT_EQ(FaceIDsOf(body), faces);
    EXPECT_EQ(EdgeIDsOf(body), edges);
    EXPECT_EQ(VertexIDsOf(body), vertices);
    EXPECT_TRUE(asserts.Failures().empty());

    // Items the loader cannot use are passed over.
    io::CBlock bad(L"OperationIdentityTranslationInfo");
    bad.Add(L"NotABlock", 1);
    bad.AddBlock(L"DummyOperationIdentityHelper").Add(L"OperationID", 7);
    bad.AddBlock(L"GeomTopolBasedOperationIdentityHelper"); // no operation ID
    bad.AddBlock(*info[0].GetIfBlock());
    bad.AddBlock(*info[0].GetIfBlock());
    TranslationRecords some;
    ReadTranslationInfo(bad, some);
    EXPECT_EQ(some.size(), 1u);
    EXPECT_TRUE(asserts.Contains("operIDHelper"));
    EXPECT_TRUE(asserts.Contains("operID != id::invalidID"));
    EXPECT_TRUE(asserts.Contains("operation translated once"));
}

// What cannot be matched keeps the IDs it had, kind by kind, and is reported.
TEST_F(TopologicalNamingTest, KindsThatCannotBeMatchedKeepTheirEntries)
{
    const std::vector<Hole> holes = {{2, -4, 0}, {1.5, 5, 3}};
    IBody* body = First(holes);
    ASSERT_NE(body, nullptr);
    const std::vector<int> faces = FaceIDsOf(body), edges = EdgeIDsOf(body), vertices = VertexIDsOf(body);

    // Stored face areas that no face has any more, and vertices in another
    // order: the faces keep their entries (and are reported), the edges and
    // the vertices are still matched.
    io::CBlock block = Reversed(IdentityBlock(), {L"NewVertices"});
    io::CBlock* faceList = block.FindBlock(L"GeomTopolBasedOperationIdentityHelper")->FindBlock(L"NewFaces");
    for (io::CBlock_item& item : *faceList) {
        io::CBlock* geometry = item.GetIfBlock()->FindBlock(L"FaceGeomTopol")->FindBlock(L"FaceGeometry");
        io::CBlock changed(L"FaceGeometry");
        changed.Add(L"Area", 1000.0);
        for (const io::CBlock_item& part : *geometry)
            if (part.Name() != L"Area")
                changed.AddItem(part);
        *geometry = changed;
    }
    ASSERT_EQ(op->GetIdentity()->DoDataExchange(block, true), io::kNoError);
    {
        AssertCapture asserts;
        body = Again(holes, true);
        EXPECT_TRUE(asserts.Contains("numMatches == m_newIDs.size()"));
    }
    EXPECT_EQ(messages.Count(7, Helper::kMessageNotReapplied), 1);
    EXPECT_EQ(FaceIDsOf(body), faces);
    EXPECT_EQ(EdgeIDsOf(body), edges);
    EXPECT_EQ(VertexIDsOf(body), vertices);

    // A body with other numbers of new entities than the record: nothing is
    // attempted (7) and all three kinds keep their entries.
    messages.Reset();
    const Helper kept = Record();
    AssertCapture asserts;
    BodyPtr other(Kernel()->MakeBlock(1, 1, 1, -1));
    EXPECT_EQ(Record().TranslateAll(kept.GetNewFaceIDs(), kept.GetNewEdgeIDs(), kept.GetNewVertexIDs(), other.get(),
                                    Kernel()),
              Helper::kFacesFailed | Helper::kEdgesFailed | Helper::kVerticesFailed);
    Record().Assign(kept);
    Record().ReapplyToNewBody(other.get(), Kernel());
    EXPECT_EQ(messages.Count(7, Helper::kMessageNotReapplied), 1);
    EXPECT_EQ(Record().GetNewEdgeIDs().at(3).id, kept.GetNewEdgeIDs().at(3).id);
    EXPECT_EQ(Record().GetNewFaceIDs().at(0).descriptor.geometry.area,
              kept.GetNewFaceIDs().at(0).descriptor.geometry.area);
}

// The record's check of its IDs against the operation's body.
TEST_F(TopologicalNamingTest, VerificationComparesTheRecordWithTheBody)
{
    AssertCapture asserts;
    IBody* body = First({{2, -4, 0}});
    ASSERT_NE(body, nullptr);
    EXPECT_TRUE(op->GetIdentity()->IsConsistent(op.get()));
    // Moved, the body's new entities no longer look as recorded.
    ASSERT_TRUE(Kernel()->TransformBody(body, CTransf3D::translate_transf(CVec3D(0, 0, 1e-3)), -1));
    EXPECT_FALSE(op->GetIdentity()->IsConsistent(op.get()));
    // Without a body only the IDs count: valid and distinct.
    main->RemoveCachedObject(op->GetID(), false);
    EXPECT_TRUE(op->GetIdentity()->IsConsistent(op.get()));
    CSolidraIDMap map(true);
    map.AddFaceID(Record().GetNewFaceIDs().at(0).id, Record().GetNewVertexIDs().at(1).id);
    op->ApplyIDMap(map);
    EXPECT_FALSE(op->GetIdentity()->IsConsistent(op.get()));
    EXPECT_TRUE(asserts.Failures().empty());
}

class TranslationTest : public GeometryCoreTest {
protected:
    INativeKernel* Kernel() const { return mgr->GetMainInstance()->GetNativeKernel(); }
    // A block recorded with every entity new (faces from 100, edges from 200,
    // vertices from 300) and stamped; `block` is the same block made again,
    // without IDs, to translate the record onto.
    void SetUp() override
    {
        GeometryCoreTest::SetUp();
        BodyPtr stamped(Kernel()->MakeBlock(2, 3, 4, -1));
        record.RecordNewEntities(stamped.get(), 6, 100, 12, 200, 8, 300);
        record.StampNewIDs(stamped.get(), 6, 12, 8, true);
        block.reset(Kernel()->MakeBlock(2, 3, 4, -1));
    }
    BodyPtr block;
    Helper record;
};

// Only entities without ID are new: an edge that carries one belongs to
// another operation, even when the body's edge count happens to equal the
// number of recorded edges.
TEST_F(TranslationTest, EdgesWithIDsAreNeverTakenForNewOnes)
{
    const Helper legacy = record;
    ASSERT_EQ(record.TranslateAll(legacy.GetNewFaceIDs(), legacy.GetNewEdgeIDs(), legacy.GetNewVertexIDs(),
                                  block.get(), Kernel()),
              0);
    std::vector<EdgeHandle> edges;
    block->GetEdgeHandles(edges);
    edges[2]->SetID(77);
    AssertCapture asserts;
    EXPECT_EQ(record.TranslateAll(legacy.GetNewFaceIDs(), legacy.GetNewEdgeIDs(), legacy.GetNewVertexIDs(),
                                  block.get(), Kernel()),
              Helper::kEdgesFailed | Helper::kVerticesFailed);
    EXPECT_TRUE(asserts.Contains("m_newEdgeIDs.size() == currNewEdgeNormalizedSerialNum"));
    EXPECT_EQ(edges[2]->GetID(), 77);
}

TEST_F(TranslationTest, VerticesMatchByPositionWithinTwiceTheTolerance)
{
    const double mtol = Kernel()->GetModelingTolerance();
    struct Case {
        std::string what;
        double shift;
        bool translated;
    };
    for (const Case& c : {Case{"moved within 2 x tolerance", 1.5 * mtol, true}, Case{"moved away", 1e-3, false}}) {
        SCOPED_TRACE(c.what);
        // The legacy vertices in reverse order, slightly moved.
        Helper::VertexMap legacy;
        const Helper::VertexMap& current = record.GetNewVertexIDs();
        const int n = static_cast<int>(current.size());
        for (const auto& [serial, entry] : current)
            legacy[n - 1 - serial] = {entry.id, entry.position + CVec3D(c.shift, 0, 0)};
        Helper copy = record;
        AssertCapture asserts;
        EXPECT_EQ(copy.TranslateVertices(legacy, block.get(), Kernel()), c.translated);
        for (const auto& [serial, entry] : copy.GetNewVertexIDs())
            EXPECT_EQ(entry.id, c.translated ? legacy.at(n - 1 - serial).id : current.at(serial).id);
    }
}

// Two legacy entries that one entity matches: nothing is translated, so no
// two entities end up with one ID while another keeps a stale one.
TEST_F(TranslationTest, AnEntityMatchingTwoEntriesTranslatesNothing)
{
    Helper::VertexMap legacy = record.GetNewVertexIDs();
    legacy[1].position = legacy[0].position;
    legacy[1].id = 999;
    Helper copy = record;
    AssertCapture asserts;
    EXPECT_FALSE(copy.TranslateVertices(legacy, block.get(), Kernel()));
    EXPECT_FALSE(asserts.Failures().empty());
    for (const auto& [serial, entry] : copy.GetNewVertexIDs())
        EXPECT_EQ(entry.id, record.GetNewVertexIDs().at(serial).id);

    // Matched to themselves, the entries stay as they are, refreshed
    // descriptors included.
    Helper same = record;
    EXPECT_EQ(same.TranslateAll(record.GetNewFaceIDs(), record.GetNewEdgeIDs(), record.GetNewVertexIDs(), block.get(),
                                Kernel()),
              0);
    EXPECT_EQ(same.GetNewFaceIDs().at(4).id, 104);
    EXPECT_EQ(same.GetNewEdgeIDs().at(7).id, 207);
}
