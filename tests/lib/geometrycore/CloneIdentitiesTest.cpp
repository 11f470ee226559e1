// The clone identities on real kernel copies, evaluated again and again
// through the operation framework: a copy made into a new part (clone,
// mirror, along a line, around an axis) maps every source ID to a clone ID of
// its own and keeps it while the source keeps its IDs; copies joined into the
// source part get blocks of IDs laid out copy by copy. Both survive storing,
// older stored forms, pasting and the translation of older models.
#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>

#include "GeometryCoreTestSupport.h"
#include "brixel/IBody.h"
#include "brixel/INativeKernel.h"
#include "geomkernel/OperationKind.h"
#include "geomkernel/SolidraIDMap.h"
#include "geometrycore/CloneEditOperationIdentity.h"
#include "geometrycore/CloneFromOperationIdentity.h"
#include "geometrycore/GeomOperationsManager.h"
#include "geometrycore/GeometryManagerInstance.h"
#include "geometrycore/GeometryOperation.h"
#include "geometrycore/LegacyIdentityTranslation.h"
#include "geometrycore/OperationEvaluationContext.h"
#include "geometrycore/OperationIdentityTranslationEvaluationContext.h"
#include "halvane/Diagnostics.h"
#include "halvane/IDServer.h"
#include "halvane/TokenStream.h"

namespace {
constexpr double kHalfTurn = 3.14159265358979323846;

// The source part's body: an sx x sy x sz block centred on the origin,
// numbered as its own part (body 1000); with a hole, a cylinder subtracted
// whose new faces, edges and vertices are numbered from 3000 as a boolean's
// identity would.
struct Source {
    double sx = 2, sy = 2, sz = 2;
    bool hole = false;
};

void NumberNew(IBody* body, int base)
{
    std::vector<FaceHandle> faces;
    body->GetFaceHandles(faces);
    std::vector<EdgeHandle> edges;
    body->GetEdgeHandles(edges);
    std::vector<VertexHandle> vertices;
    body->GetVertexHandles(vertices);
    int next = base;
    for (auto& f : faces)
        if (f->GetID() == id::invalidID)
            f->SetID(next++);
    for (auto& e : edges)
        if (e->GetID() == id::invalidID)
            e->SetID(next++);
    for (auto& v : vertices)
        if (v->GetID() == id::invalidID)
            v->SetID(next++);
}

IBody* MakeSource(INativeKernel* kernel, const Source& s)
{
    IBody* body = kernel->MakeBlock(s.sx, s.sy, s.sz, -1);
    NumberAsPart(body, 1000);
    if (s.hole) {
        IBody* tool = kernel->MakeCylinder(2 * s.sz, s.sx / 4, -1);
        NumberAsPart(tool, 2000);
        if (kernel->SubtractBodies(tool, body, nullptr, nullptr, -1))
            tool->ReleaseBody();
        else
            BodyDeleter()(tool);
        NumberNew(body, 3000);
    }
    return body;
}

// Where a copy goes: the k-th copy (k from 1) of a duplicate.
using Placement = std::function<void(INativeKernel*, IBody*, int k)>;

// A From operation: a copy of the source body, placed, as a new part's body.
class CTestCloneFromOperation : public CTestOperation<CCloneFromOperationIdentity> {
public:
    CTestCloneFromOperation(long id, CGeomOperationsManager* mgr)
        : CTestOperation(id, mgr, IGeometryOperationKinds::kCloneFrom)
    {
    }
    IBody* MakeBody(COperationEvaluationContext& context) override
    {
        INativeKernel* kernel = context.GetNativeKernel();
        BodyPtr source(MakeSource(kernel, source_));
        IBody* copy = kernel->CloneBody(source.get(), 0, -1);
        if (copy && place)
            place(kernel, copy, whichClone + 1);
        if (copy && adjust)
            adjust(copy);
        return copy;
    }

    Source source_;
    int whichClone = 0;
    Placement place;
    // A change of the copy before the identity sees it (damaged input).
    std::function<void(IBody*)> adjust;
};

// The duplicates joined into the source part: the source body and n-1
// placed copies, combined into one body.
class CTestDuplicateEditOperation : public CTestOperation<CCloneEditOperationIdentity> {
public:
    CTestDuplicateEditOperation(long id, CGeomOperationsManager* mgr)
        : CTestOperation(id, mgr, IGeometryOperationKinds::kDuplicateAlongLineEdit)
    {
    }
    IBody* MakeBody(COperationEvaluationContext&) override { return nullptr; }
    IBody* MakeBodyAndIdentity(std::unique_ptr<COperationIdentity>& identity,
                               COperationEvaluationContext& context) override
    {
        auto* edit = static_cast<CCloneEditOperationIdentity*>(MakeIdentity(nullptr));
        identity.reset(edit);
        INativeKernel* kernel = context.GetNativeKernel();
        IBody* b0 = MakeSource(kernel, source_);
        edit->RecordSerialNumbers(b0);
        std::vector<IBody*> bodies{b0};
        for (int i = 1; i < numClones; ++i) {
            IBody* copy = kernel->CloneBody(b0, 0, -1);
            kernel->TransformBody(copy, CTransf3D::translate_transf(CVec3D(3.0 * i, 0, 0)), -1);
            bodies.push_back(copy);
            edit->ApplyToBody(copy);
        }
        if (bodies.size() > 1 && !kernel->CombineBodies(bodies, -1)) {
            for (IBody* b : bodies)
                BodyDeleter()(b);
            return nullptr;
        }
        for (size_t i = 1; i < bodies.size(); ++i)
            bodies[i]->ReleaseBody();
        identity->ApplyAfterEvaluation(b0);
        return b0;
    }

    Source source_;
    int numClones = 3;
};

// The IDs of the faces of a block centred on `c` with the half extents, in
// the order -x, +x, -y, +y, -z, +z.
std::vector<int> BlockFaceIDs(const IBody* body, const CPos3D& c, const CVec3D& half = CVec3D(1, 1, 1))
{
    std::vector<int> ids;
    for (const CVec3D& n : {CVec3D(-1, 0, 0), CVec3D(1, 0, 0), CVec3D(0, -1, 0), CVec3D(0, 1, 0), CVec3D(0, 0, -1),
                            CVec3D(0, 0, 1)}) {
        const CVec3D onFace(n.x() * half.x(), n.y() * half.y(), n.z() * half.z());
        ids.push_back(FaceIDAt(body, c + onFace + 0.3 * CVec3D(n.z(), n.x(), n.y())));
    }
    return ids;
}

} // namespace

class CloneIdentitiesTest : public GeometryCoreTest {
protected:
    void SetUp() override
    {
        GeometryCoreTest::SetUp();
        main = mgr->GetMainInstance();
    }
    INativeKernel* Kernel() const { return main->GetNativeKernel(); }
    TarvexRangedIDServerManager* Server() const { return mgr->GetGeomOperationsManager(); }
    long NextID() const { return mgr->GetGeomOperationsManager()->FetchNextUniqueID(0); }
    // A regeneration in the main instance, renumbering allowed.
    IBody* Again(CGeometryOperation& op, COperationEvaluationContext* translation = nullptr)
    {
        main->RemoveCachedObject(op.GetID(), true);
        COperationEvaluationContext context(main, true, false, true, true);
        EXPECT_TRUE(op.Evaluate(translation ? *translation : context));
        return main->LookupBody(op.GetID());
    }
    static CCloneFromOperationIdentity& CloneIdentity(CGeometryOperation& op)
    {
        return dynamic_cast<CCloneFromOperationIdentity&>(*op.GetIdentity());
    }
    static CCloneEditOperationIdentity& EditIdentity(CGeometryOperation& op)
    {
        return dynamic_cast<CCloneEditOperationIdentity&>(*op.GetIdentity());
    }

    CGeometryManagerInstance* main = nullptr;
};

// Clone, mirror, a copy along a line and one around an axis as new parts:
// every entity of the copy gets a new ID of its own, consecutive in the
// copy's order on the first evaluation, and keeps it when the source
// changes size; the identity is stored and read back as it was.
TEST_F(CloneIdentitiesTest, EveryCopyKeepsItsCloneIDsWhileTheSourceKeepsItsOwn)
{
    struct Row {
        std::string name;
        Placement place;
        CPos3D centre; // of the copy of a 2 x 2 x 2 source
    };
    const Row rows[] = {
        {"clone", nullptr, CPos3D(0, 0, 0)},
        {"mirror",
         [](INativeKernel* k, IBody* b, int) {
             k->TransformBody(b, CTransf3D::translate_transf(CVec3D(-5, 0, 0)), -1);
             k->TransformBodyGeometry(b, CVec3D(1, 0, 0), -1);
         },
         CPos3D(5, 0, 0)},
        {"second copy along a line",
         [](INativeKernel* k, IBody* b, int n) {
             k->TransformBody(b, CTransf3D::translate_transf(CVec3D(0, 4.0 * n, 0)), -1);
         },
         CPos3D(0, 8, 0)},
        {"second copy around an axis",
         [](INativeKernel* k, IBody* b, int n) {
             k->TransformBody(b, CTransf3D::rotate_transf(n * kHalfTurn / 4, CVec3D(0, 0, 1)), -1);
         },
         CPos3D(0, 0, 0)},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        AssertCapture asserts;
        CTestCloneFromOperation op(NextID(), mgr->GetGeomOperationsManager());
        op.place = row.place;
        op.whichClone = 1;
        IBody* body = op.EvaluateWithParameters(nullptr, nullptr);
        ASSERT_NE(body, nullptr);
        EXPECT_NEAR(body->GetVolume(), 8, 1e-9);
        const CCloneFromOperationIdentity& identity = CloneIdentity(op);
        const long first = identity.GetStartUnnamedFaceID();
        std::vector<int> expected(6);
        for (int i = 0; i < 6; ++i)
            expected[static_cast<size_t>(i)] = static_cast<int>(first + i);
        EXPECT_EQ(FaceIDsOf(body), expected) << "consecutive in the copy's order";
        EXPECT_NE(body->GetID(), 1000);
        EXPECT_EQ(body->GetID(), identity.GetBodyID());
        std::map<int, int> faceMap;
        identity.MapFaceIDs(faceMap);
        ASSERT_EQ(faceMap.size(), 6u);
        EXPECT_EQ(faceMap.at(1001), expected[0]);
        for (int id : AllIDsOf(body))
            EXPECT_TRUE(id >= first) << "no source ID is kept: " << id;
        EXPECT_TRUE(identity.IsConsistent(&op));
        const std::vector<int> faces = BlockFaceIDs(body, row.centre);
        EXPECT_EQ(std::count(faces.begin(), faces.end(), id::invalidID), 0);

        // A larger source: the copy's entities keep their IDs.
        op.source_.sz = 3;
        body = Again(op);
        ASSERT_NE(body, nullptr);
        EXPECT_NEAR(body->GetVolume(), 12, 1e-9);
        EXPECT_EQ(FaceIDsOf(body), expected);
        op.source_.sz = 2;
        body = Again(op);
        EXPECT_EQ(BlockFaceIDs(body, row.centre), faces);

        // Stored and read back: one "CloneFaces" entry per face, named by
        // the source ID; the same maps and sets.
        const std::string stored = Text(CloneIdentity(op));
        io::CBlock parsed;
        AString error;
        ASSERT_TRUE(io::BlockFromText(stored, parsed, error)) << error.ToUtf8();
        const io::CBlock_func* list =
            parsed.FindBlock(L"CloneFromOperationIdentityHelper")->FindFunction(L"CloneFaces");
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(list->size(), 6u);
        EXPECT_EQ(list->Arguments().front().Name(), L"1001");
        CCloneFromOperationIdentity read(Server());
        ExpectReadBack(CloneIdentity(op), read);
        EXPECT_TRUE(read.IsEquivalent(identity));
        std::unique_ptr<COperationIdentity> clone(identity.Clone());
        EXPECT_EQ(Text(*clone), stored);
        EXPECT_TRUE(asserts.Failures().empty());
    }
}

// A source that gained entities: the sets of source IDs differ, so the copy
// is numbered anew from new ranges; every ID stays distinct and none is the
// source's.
TEST_F(CloneIdentitiesTest, ASourceThatGainedEntitiesIsNumberedAnew)
{
    AssertCapture asserts;
    CTestCloneFromOperation op(NextID(), mgr->GetGeomOperationsManager());
    IBody* body = op.EvaluateWithParameters(nullptr, nullptr);
    ASSERT_NE(body, nullptr);
    const std::set<int> before = AllIDsOf(body);
    op.source_.hole = true;
    body = Again(op);
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(body->GetNumFaces(), 7);
    const std::set<int> after = AllIDsOf(body);
    EXPECT_TRUE(IDsValidAndDistinct(body));
    for (int id : after) {
        EXPECT_FALSE(before.count(id)) << id;
        EXPECT_GE(id, CloneIdentity(op).GetStartUnnamedFaceID());
    }
    EXPECT_EQ(CloneIdentity(op).GetOriginalIDs(0).size(), 7u);
    EXPECT_TRUE(CloneIdentity(op).IsConsistent(&op));
    EXPECT_EQ(messages.Count(7, 143), 0);
    EXPECT_TRUE(asserts.Failures().empty());
}

// Copies whose entities the maps cannot tell apart or that carry kernel
// names: no two clone entities share an ID, none keeps a source ID, and no
// clone ID lies beyond the reserved range.
TEST_F(CloneIdentitiesTest, NoCloneIDIsSharedOrOutsideItsRange)
{
    struct Row {
        std::string name;
        std::function<void(IBody*)> adjust;
        const char* expectedAssertion;
    };
    const Row rows[] = {
        {"two faces with one source ID",
         [](IBody* b) {
             std::vector<FaceHandle> faces;
             b->GetFaceHandles(faces);
             faces[1]->SetID(faces[0]->GetID());
         },
         "m_originalFaceIDs.size() == GetNumOfUnnamedFaces()"},
        {"a face with a kernel name",
         [](IBody* b) {
             std::vector<FaceHandle> faces;
             b->GetFaceHandles(faces);
             faces[0]->SetName(L"Top");
         },
         nullptr},
        {"a face without a source ID",
         [](IBody* b) {
             std::vector<FaceHandle> faces;
             b->GetFaceHandles(faces);
             faces[3]->SetID(id::invalidID);
         },
         "oldFaceID != id::invalidID"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        AssertCapture asserts;
        CTestCloneFromOperation op(NextID(), mgr->GetGeomOperationsManager());
        op.adjust = row.adjust;
        IBody* body = op.EvaluateWithParameters(nullptr, nullptr);
        ASSERT_NE(body, nullptr);
        const CCloneFromOperationIdentity& identity = CloneIdentity(op);
        const long first = identity.GetStartUnnamedFaceID();
        const int count = identity.GetNumOfUnnamedFaces();
        std::vector<int> faces = FaceIDsOf(body);
        std::sort(faces.begin(), faces.end());
        EXPECT_EQ(std::adjacent_find(faces.begin(), faces.end()), faces.end());
        for (int id : faces) {
            EXPECT_GE(id, first);
            EXPECT_LT(id, first + count) << "within the reserved range";
        }
        EXPECT_EQ(row.expectedAssertion != nullptr, !asserts.Failures().empty());
        if (row.expectedAssertion) {
            EXPECT_TRUE(asserts.Contains(row.expectedAssertion));
        }
        // Stamped again, the same IDs.
        body = Again(op);
        std::vector<int> again = FaceIDsOf(body);
        std::sort(again.begin(), again.end());
        EXPECT_EQ(again, faces);
    }

    // A stored map that lacks a source ID: the entity gets a fresh ID, not
    // its source's.
    AssertCapture asserts;
    CTestCloneFromOperation op(NextID(), mgr->GetGeomOperationsManager());
    ASSERT_NE(op.EvaluateWithParameters(nullptr, nullptr), nullptr);
    CloneFromOperationIdentityHelper& maps = *CloneIdentity(op).GetTranslationHelper();
    const int lostClone = maps.Map(0).at(1002);
    maps.Map(0).erase(1002);
    IBody* body = Again(op);
    EXPECT_TRUE(asserts.Contains("mapIter != originalToCloneEntityIDsMap.end()"));
    const std::set<int> ids = AllIDsOf(body);
    EXPECT_FALSE(ids.count(1002));
    EXPECT_TRUE(IDsValidAndDistinct(body));
    EXPECT_TRUE(ids.count(lostClone)) << "the reserved ID no entry gives";
}

// The older stored forms read into the same maps; a list of the oldest form
// that is missing posts message 92, a short one gives what it holds.
TEST_F(CloneIdentitiesTest, OlderStoredFormsGiveTheSameMaps)
{
    CTestCloneFromOperation op(NextID(), mgr->GetGeomOperationsManager());
    ASSERT_NE(op.EvaluateWithParameters(nullptr, nullptr), nullptr);
    const CCloneFromOperationIdentity& identity = CloneIdentity(op);
    io::CBlock current(identity.GetBlockName());
    ASSERT_EQ(CloneIdentity(op).DoDataExchange(current, false), io::kNoError);
    const CloneFromOperationIdentityHelper& maps = *identity.GetTranslationHelperConst();

    // The sub-block form of the maps.
    io::CBlock older(current.GetName());
    for (const io::CBlock_item& item : current) {
        if (item.Name() != L"CloneFromOperationIdentityHelper") {
            older.AddItem(item);
            continue;
        }
        io::CBlock& holder = older.AddBlock(item.Name());
        const wchar_t* names[3] = {L"OriginalFacesToCloneFacesMap", L"OriginalEdgesToCloneEdgesMap",
                                   L"OriginalVerticesToCloneVerticesMap"};
        for (int kind = 0; kind < 3; ++kind) {
            io::CBlock& list = holder.AddBlock(names[kind]);
            for (const auto& [source, clone] : maps.Map(kind)) {
                io::CBlock& entry = list.AddBlock(L"Entry");
                entry.Add(L"OldID", source);
                entry.Add(L"NewID", clone);
            }
        }
    }
    CCloneFromOperationIdentity fromSubBlocks(Server());
    EXPECT_EQ(fromSubBlocks.DoDataExchange(older, true), io::kNoError);
    EXPECT_EQ(Text(fromSubBlocks), Text(CloneIdentity(op)));

    // The oldest form: the source IDs in numbering order.
    io::CBlock oldest(current.GetName());
    for (const io::CBlock_item& item : current)
        if (item.Name() != L"CloneFromOperationIdentityHelper" && !item.Name().StartsWith(L"Original"))
            oldest.AddItem(item);
    const wchar_t* lists[3] = {L"OldFaceIDs", L"OldEdgeIDs", L"OldVertexIDs"};
    for (int kind = 0; kind < 3; ++kind) {
        std::vector<std::pair<int, int>> byClone;
        for (const auto& [source, clone] : maps.Map(kind))
            byClone.emplace_back(clone, source);
        std::sort(byClone.begin(), byClone.end());
        std::vector<int> sources;
        for (const auto& [clone, source] : byClone)
            sources.push_back(source);
        oldest.Add(lists[kind], sources);
    }
    {
        CCloneFromOperationIdentity fromLists(Server());
        io::CBlock copy = oldest;
        EXPECT_EQ(fromLists.DoDataExchange(copy, true), io::kNoError);
        EXPECT_EQ(Text(fromLists), Text(CloneIdentity(op)));
        EXPECT_EQ(messages.Count(7, CCloneFromOperationIdentity::kMessageSourceIDsMissing), 0);
    }
    {
        io::CBlock missing = oldest;
        missing.Remove(L"OldEdgeIDs");
        missing.FindVector(L"OldFaceIDs")->clear();
        missing.FindVector(L"OldFaceIDs")->push_back(1001);
        CCloneFromOperationIdentity partial(Server());
        EXPECT_GT(partial.DoDataExchange(missing, true), io::kNoError);
        EXPECT_EQ(messages.Count(7, CCloneFromOperationIdentity::kMessageSourceIDsMissing), 1);
        EXPECT_EQ(partial.GetTranslationHelperConst()->Map(0).size(), 1u);
        EXPECT_EQ(partial.GetTranslationHelperConst()->Map(0).at(1001), identity.GetStartUnnamedFaceID());
        EXPECT_TRUE(partial.GetTranslationHelperConst()->Map(1).empty());
    }
}

// Pasting the source part with its copy: both sides of each map take the
// pasted IDs, and the pasted source's copy is stamped with the pasted clone IDs.
TEST_F(CloneIdentitiesTest, PastingTheSourceWithItsCopyRenumbersBothSides)
{
    CTestCloneFromOperation op(NextID(), mgr->GetGeomOperationsManager());
    IBody* body = op.EvaluateWithParameters(nullptr, nullptr);
    ASSERT_NE(body, nullptr);
    const std::vector<int> faces = FaceIDsOf(body);
    CCloneFromOperationIdentity& identity = CloneIdentity(op);
    std::unique_ptr<COperationIdentity> pasted(identity.Clone());
    CSolidraIDMap map(true);
    pasted->ApplyReassignedIDs(map, *Server());
    // The source part's faces were pasted too: 1001... became 7001....
    for (int i = 1; i <= 6; ++i)
        map.AddFaceID(1000 + i, 7000 + i);
    pasted->MapStoredIDs(map);
    const auto& pastedIdentity = dynamic_cast<CCloneFromOperationIdentity&>(*pasted);
    const auto& faceMap = pastedIdentity.GetTranslationHelperConst()->Map(0);
    ASSERT_EQ(faceMap.size(), 6u);
    EXPECT_EQ(faceMap.begin()->first, 7001);
    EXPECT_EQ(faceMap.at(7001), map.MapFaceID(faces[0]));
    EXPECT_NE(faceMap.at(7001), faces[0]);
    EXPECT_TRUE(pastedIdentity.GetOriginalIDs(0).count(7006));

    // The pasted source's copy: its faces carry the pasted IDs, its edges
    // and vertices the IDs the map keeps.
    BodyPtr source(MakeSource(Kernel(), Source{}));
    std::vector<FaceHandle> handles;
    source->GetFaceHandles(handles);
    for (auto& f : handles)
        f->SetID(f->GetID() + 6000);
    BodyPtr copy(Kernel()->CloneBody(source.get(), 0, -1));
    AssertCapture asserts;
    pasted->ApplyNamesAndIDs(copy.get());
    std::vector<int> expected;
    for (int id : faces)
        expected.push_back(map.MapFaceID(id));
    EXPECT_EQ(FaceIDsOf(copy.get()), expected);
}

// The clone record is made from its block, translates only from a record of
// the same sizes, and an older model's records renumber the copy.
TEST_F(CloneIdentitiesTest, CloneRecordsTranslateAnOlderModel)
{
    CTestCloneFromOperation op(NextID(), mgr->GetGeomOperationsManager());
    IBody* body = op.EvaluateWithParameters(nullptr, nullptr);
    ASSERT_NE(body, nullptr);
    const CloneFromOperationIdentityHelper& maps = *CloneIdentity(op).GetTranslationHelperConst();
    io::CBlock block(maps.GetTypeName());
    ASSERT_TRUE(maps.Write(block));
    io::CReadError status;
    std::unique_ptr<OperationIdentityTranslationHelper> made(
        OperationIdentityTranslationHelper::CreateFromBlock(block, status));
    ASSERT_NE(made, nullptr);
    EXPECT_TRUE(status.IsOk());
    EXPECT_EQ(made->GetKind(), OperationIdentityTranslationHelper::kCloneFrom);
    auto& record = dynamic_cast<CloneFromOperationIdentityHelper&>(*made);
    EXPECT_EQ(record.Map(0), maps.Map(0));

    // Translating: the same content changes nothing; other sizes are refused;
    // another content of the same sizes is taken.
    CloneFromOperationIdentityHelper target = maps;
    EXPECT_FALSE(target.Translate(record, body, Kernel()));
    CloneFromOperationIdentityHelper smaller = maps;
    smaller.Map(1).erase(smaller.Map(1).begin());
    EXPECT_FALSE(target.Translate(smaller, body, Kernel()));
    // The older kernel numbered the copy's faces in the opposite order.
    CloneFromOperationIdentityHelper older = maps;
    std::vector<int> clones;
    for (const auto& [source, clone] : maps.Map(0))
        clones.push_back(clone);
    std::reverse(clones.begin(), clones.end());
    size_t k = 0;
    for (auto& [source, clone] : older.Map(0))
        clone = clones[k++];
    EXPECT_TRUE(target.Translate(older, body, Kernel()));
    EXPECT_EQ(target.Map(0), older.Map(0));

    // The stored model's answer holds the clone record; regenerated in the
    // translation context, the copy takes the older record's IDs.
    io::CBlock olderIdentity(L"OperationIdentity");
    ASSERT_EQ(CloneIdentity(op).DoDataExchange(olderIdentity, false), io::kNoError);
    *olderIdentity.FindBlock(L"CloneFromOperationIdentityHelper") = [&] {
        io::CBlock b(older.GetTypeName());
        older.Write(b);
        return b;
    }();
    io::CBlock input(L"TranslationInput");
    io::CBlock& operation = input.AddBlock(L"GeometryCore").AddBlock(L"Part").AddBlock(L"Operation");
    operation.Add(L"ID", static_cast<int>(op.GetID()));
    operation.AddBlock(olderIdentity);
    const io::CBlock info = TranslateStoredIdentities(input);
    ASSERT_EQ(info.size(), 1u);
    EXPECT_EQ(info[0].Name(), L"CloneFromOperationIdentityHelper");
    TranslationRecords records;
    ReadTranslationInfo(info, records);
    ASSERT_EQ(records.size(), 1u);
    OperationIdentityTranslationEvaluationContext translation(TranslationInputOf(records), main, false, false);
    AssertCapture asserts;
    body = Again(op, &translation);
    std::vector<int> reversed;
    for (const auto& [source, clone] : older.Map(0))
        reversed.push_back(clone);
    EXPECT_EQ(FaceIDsOf(body), reversed);
    EXPECT_TRUE(asserts.Failures().empty());
}

// Duplicates joined into the source part: the source keeps its IDs, each
// copy owns a block of consecutive IDs, laid out again at every
// regeneration; a change of the source keeps them all, a change of the
// number of copies keeps the copies that still exist.
TEST_F(CloneIdentitiesTest, DuplicatesJoinedIntoThePartKeepTheirBlocks)
{
    AssertCapture asserts;
    CTestDuplicateEditOperation op(NextID(), mgr->GetGeomOperationsManager());
    IBody* body = op.EvaluateWithParameters(nullptr, nullptr);
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(body->GetNumFaces(), 18);
    EXPECT_EQ(body->GetNumLumps(), 3);
    EXPECT_NEAR(body->GetVolume(), 24, 1e-9);
    EXPECT_EQ(body->GetID(), 1000);
    const CCloneEditOperationIdentity& identity = EditIdentity(op);
    ASSERT_EQ(identity.GetNumClones(), 3);
    ASSERT_EQ(identity.GetStartIDs(0).size(), 2u);
    const int start1 = identity.GetStartIDs(0)[0], start2 = identity.GetStartIDs(0)[1];
    EXPECT_EQ(start2, start1 + 6);
    std::vector<int> copy1, copy2;
    for (int r = 0; r < 6; ++r) {
        copy1.push_back(start1 + r);
        copy2.push_back(start2 + r);
    }
    auto sorted = [](std::vector<int> v) {
        std::sort(v.begin(), v.end());
        return v;
    };
    const std::vector<int> source = BlockFaceIDs(body, CPos3D(0, 0, 0));
    EXPECT_EQ(sorted(source), (std::vector<int>{1001, 1002, 1003, 1004, 1005, 1006}));
    const std::vector<int> first = BlockFaceIDs(body, CPos3D(3, 0, 0)), second = BlockFaceIDs(body, CPos3D(6, 0, 0));
    EXPECT_EQ(sorted(first), copy1);
    EXPECT_EQ(sorted(second), copy2);
    EXPECT_TRUE(IDsValidAndDistinct(body));
    EXPECT_TRUE(identity.IsConsistent(&op));
    // The serial numbers are 0 to 5 and are not written.
    EXPECT_EQ(identity.GetSerialNumbers(0), (std::vector<int>{0, 1, 2, 3, 4, 5}));
    const std::string stored = Text(EditIdentity(op));
    EXPECT_EQ(stored.find("FaceSerialNums"), std::string::npos);

    struct Edit {
        std::string what;
        Source source;
        int numClones;
    };
    const Edit edits[] = {
        {"taller source", Source{2, 2, 3}, 3},
        {"four copies", Source{}, 4},
        {"two copies", Source{}, 2},
        {"three again", Source{}, 3},
    };
    std::map<int, std::vector<int>> copies = {{0, source}, {1, first}, {2, second}};
    std::set<int> used = AllIDsOf(body);
    for (const Edit& edit : edits) {
        SCOPED_TRACE(edit.what);
        op.source_ = edit.source;
        op.numClones = edit.numClones;
        body = Again(op);
        ASSERT_NE(body, nullptr);
        EXPECT_EQ(body->GetNumLumps(), edit.numClones);
        for (int k = 0; k < edit.numClones; ++k) {
            const std::vector<int> ids =
                BlockFaceIDs(body, CPos3D(3.0 * k, 0, 0), CVec3D(1, 1, edit.source.sz / 2));
            if (copies.count(k)) {
                EXPECT_EQ(ids, copies.at(k)) << "copy " << k;
            } else {
                for (int id : ids)
                    EXPECT_FALSE(used.count(id)) << "copy " << k << ": a new block";
                copies[k] = ids;
            }
        }
        for (auto it = copies.begin(); it != copies.end();)
            it = it->first >= edit.numClones ? copies.erase(it) : std::next(it);
        EXPECT_TRUE(IDsValidAndDistinct(body));
        EXPECT_TRUE(EditIdentity(op).IsConsistent(&op));
        const std::set<int> now = AllIDsOf(body);
        used.insert(now.begin(), now.end());
    }

    // Stored and read back: the same text.
    CCloneEditOperationIdentity read(Server());
    ExpectReadBack(EditIdentity(op), read);
    EXPECT_TRUE(read.IsEquivalent(EditIdentity(op)));
    EXPECT_TRUE(asserts.Failures().empty());

    // One copy only: nothing is new.
    op.numClones = 1;
    body = Again(op);
    EXPECT_EQ(body->GetNumFaces(), 6);
    EXPECT_EQ(EditIdentity(op).GetNumOfUnnamedFaces(), 0);
    EXPECT_EQ(sorted(FaceIDsOf(body)), sorted(source));
}

// Pasting renumbers the source IDs (kept sorted with their serial numbers)
// and gives every copy a new block; a tag of no copy gets no ID rather than
// another copy's; a damaged identity fails its check.
TEST_F(CloneIdentitiesTest, JoinedDuplicatesArePastedAndCheckedAndNeverShareAnID)
{
    CTestDuplicateEditOperation op(NextID(), mgr->GetGeomOperationsManager());
    ASSERT_NE(op.EvaluateWithParameters(nullptr, nullptr), nullptr);
    CCloneEditOperationIdentity& identity = EditIdentity(op);
    std::unique_ptr<CCloneEditOperationIdentity> pasted(identity.Clone());
    CSolidraIDMap map(true);
    pasted->ApplyReassignedIDs(map, *Server());
    const int oldStart = identity.GetStartIDs(0)[1], newStart = pasted->GetStartIDs(0)[1];
    EXPECT_NE(oldStart, newStart);
    for (int j = 0; j < 6; ++j)
        EXPECT_EQ(map.MapFaceID(oldStart + j), newStart + j);
    // The source faces pasted in reverse order of their IDs.
    for (int i = 1; i <= 6; ++i)
        map.AddFaceID(1000 + i, 7007 - i);
    pasted->MapStoredIDs(map);
    EXPECT_EQ(pasted->GetOriginalIDs(0), (std::vector<int>{7001, 7002, 7003, 7004, 7005, 7006}));
    EXPECT_EQ(pasted->GetSerialNumbers(0), (std::vector<int>{5, 4, 3, 2, 1, 0}));
    EXPECT_NE(Text(*pasted).find("FaceSerialNums"), std::string::npos);
    // The source face that was 1001 is 7006 now; its copy 2 keeps the ID that
    // the copy of 1001 had, moved to the new block.
    EXPECT_EQ(pasted->IDOfTag(0, 2 * 6 + 5), newStart + 0);
    EXPECT_TRUE(pasted->IsConsistent(&op));

    // A tag of a copy that does not exist.
    {
        AssertCapture asserts;
        EXPECT_EQ(identity.IDOfTag(0, 3 * 6 + 2), id::invalidID);
        EXPECT_TRUE(asserts.Contains("cloneInd >= 0 && cloneInd < GetNumClones()"));
        EXPECT_EQ(identity.IDOfTag(0, -1), id::invalidID);
    }

    // Serial numbers that repeat a value, or a list read without them.
    io::CBlock block(identity.GetBlockName());
    ASSERT_EQ(identity.DoDataExchange(block, false), io::kNoError);
    io::CBlock repeated = block;
    repeated.Add(L"FaceSerialNums", std::vector<int>{0, 1, 1, 3, 4, 5});
    CCloneEditOperationIdentity damaged(Server());
    EXPECT_EQ(damaged.DoDataExchange(repeated, true), io::kNoError);
    EXPECT_FALSE(damaged.IsConsistent(&op));
    io::CBlock wrongSize = block;
    wrongSize.Add(L"EdgeSerialNums", std::vector<int>{1, 0});
    CCloneEditOperationIdentity fixed(Server());
    EXPECT_EQ(fixed.DoDataExchange(wrongSize, true), io::kNoError);
    EXPECT_EQ(fixed.GetSerialNumbers(1).size(), 12u);
    EXPECT_EQ(fixed.GetSerialNumbers(1)[0], 0);
    EXPECT_TRUE(fixed.IsConsistent(&op));
}
