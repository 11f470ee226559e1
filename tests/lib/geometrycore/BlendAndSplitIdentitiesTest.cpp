// The identities of blends and splits on real kernel bodies, evaluated again
// and again through the operation framework: the faces, edges and vertices a
// fillet, a chamfer or a cut makes keep their IDs when the radius, the
// distance or the plane moves; a blend the kernel cannot make leaves the
// identity as it was.
#include <algorithm>
#include <functional>
#include <memory>
#include <set>
#include <string>

#include "GeometryCoreTestSupport.h"
#include "brixel/IBody.h"
#include "brixel/INativeKernel.h"
#include "geomkernel/GeometryFunctions.h"
#include "geomkernel/OperationKind.h"
#include "geometrycore/BlendOperationIdentity.h"
#include "geometrycore/Geom3dAlgorithms.h"
#include "geometrycore/GeomOperationsManager.h"
#include "geometrycore/GeometryManagerInstance.h"
#include "geometrycore/OperationEvaluationContext.h"
#include "geometrycore/SectionFromOperationIdentity.h"
#include "geometrycore/SplitEditOperationIdentity.h"
#include "geometrycore/SplitFromOperationIdentity.h"
#include "halvane/Diagnostics.h"
#include "halvane/IDServer.h"

namespace {
// The part's body before the operation: a 4 x 2 x 2 block numbered as its
// own part (body 1000).
IBody* PartBody(INativeKernel* kernel)
{
    IBody* body = kernel->MakeBlock(4, 2, 2, -1);
    NumberAsPart(body, 1000);
    return body;
}

// An ID that the kernel left on several entities of a kind is cleared on all
// of them, so that the identity numbers those entities as new.
template <class Handle>
void ClearDuplicates(std::vector<Handle> entities)
{
    std::map<int, int> uses;
    for (auto& e : entities)
        ++uses[e->GetID()];
    for (auto& e : entities)
        if (e->GetID() != id::invalidID && uses[e->GetID()] > 1)
            e->SetID(id::invalidID);
}

void ClearDuplicateIDs(IBody* body)
{
    std::vector<FaceHandle> faces;
    body->GetFaceHandles(faces);
    ClearDuplicates(faces);
    std::vector<EdgeHandle> edges;
    body->GetEdgeHandles(edges);
    ClearDuplicates(edges);
}

// A fillet or chamfer of the block's four top edges (at z = 1), as the blends do.
class CTestBlendOperation : public CTestOperation<CBlendOperationIdentity> {
public:
    CTestBlendOperation(long id, CGeomOperationsManager* mgr, bool fillet)
        : CTestOperation(id, mgr, fillet ? IGeometryOperationKinds::kFillet : IGeometryOperationKinds::kChamfer),
          fillet(fillet)
    {
    }
    IBody* MakeBody(COperationEvaluationContext& context) override
    {
        INativeKernel* kernel = context.GetNativeKernel();
        IBody* body = PartBody(kernel);
        std::vector<EdgeHandle> edges;
        body->GetEdgeHandles(edges);
        std::vector<IEdge*> top;
        for (auto& e : edges) {
            CPos3D low, high;
            e->GetBoundingBox(low, high);
            if (low.z() > 0.5)
                top.push_back(e.get());
        }
        const bool done = fillet ? kernel->FilletEdges(top, BlendRecord::Fillet(size), -1)
                                 : kernel->ChamferEdges(top, BlendRecord::Chamfer(size, size), -1);
        if (!done) {
            BodyDeleter()(body);
            return nullptr;
        }
        ClearDuplicateIDs(body);
        return body;
    }
    bool fillet;
    double size = 0.3;
};

// The split of the block by the plane x = offset: the split edit keeps the
// negative half in the part, the split-from makes a new part of the positive
// half, whose IDs are cleared where the cut made entities or left a face or
// edge in both halves.
template <class Identity>
class CTestSplitOperation : public CTestOperation<Identity> {
public:
    CTestSplitOperation(long id, CGeomOperationsManager* mgr, bool keepNegative)
        : CTestOperation<Identity>(id, mgr,
                                   keepNegative ? IGeometryOperationKinds::kSplitEdit
                                                : IGeometryOperationKinds::kSplitFrom),
          keepNegative(keepNegative)
    {
    }
    IBody* MakeBody(COperationEvaluationContext& context) override
    {
        INativeKernel* kernel = context.GetNativeKernel();
        IBody* body = PartBody(kernel);
        kernel->TransformBody(body, CTransf3D::translate_transf(CVec3D(-offset, 0, 0)), -1);
        CFaceIDAssignments faceMap;
        CEdgeIDAssignments edgeMap;
        if (!geomfuncs::MakeToolPart(kernel, body, 1, keepNegative, &faceMap, &edgeMap, -1)) {
            BodyDeleter()(body);
            return nullptr;
        }
        kernel->TransformBody(body, CTransf3D::translate_transf(CVec3D(offset, 0, 0)), -1);
        if (keepNegative) {
            ClearDuplicateIDs(body);
            return body;
        }
        // The other half: what the cut made and what both halves keep (all
        // that touches the plane) is the split edit's; the rest keeps its IDs.
        auto touches = [&](const CPos3D& low) { return low.x() < offset + 1e-9; };
        std::vector<FaceHandle> faces;
        body->GetFaceHandles(faces);
        for (auto& f : faces) {
            CPos3D low, high;
            f->GetBoundingBox(low, high);
            if (touches(low))
                f->SetID(id::invalidID);
        }
        std::vector<EdgeHandle> edges;
        body->GetEdgeHandles(edges);
        for (auto& e : edges) {
            CPos3D low, high;
            e->GetBoundingBox(low, high);
            if (touches(low))
                e->SetID(id::invalidID);
        }
        std::vector<VertexHandle> vertices;
        body->GetVertexHandles(vertices);
        for (auto& v : vertices)
            if (touches(v->GetPosition()))
                v->SetID(id::invalidID);
        return body;
    }
    bool keepNegative;
    double offset = 0.5;
};

} // namespace

class BlendAndSplitIdentitiesTest : public GeometryCoreTest {
protected:
    void SetUp() override
    {
        GeometryCoreTest::SetUp();
        main = mgr->GetMainInstance();
    }
    long NextID() const { return mgr->GetGeomOperationsManager()->FetchNextUniqueID(0); }
    // A regeneration in the main instance, renumbering allowed; the body or
    // null when the evaluation failed.
    IBody* Again(CGeometryOperation& op)
    {
        main->RemoveCachedObject(op.GetID(), true);
        COperationEvaluationContext context(main, true, false, true, true);
        return op.Evaluate(context) ? main->LookupBody(op.GetID()) : nullptr;
    }

    CGeometryManagerInstance* main = nullptr;
};

// Fillets and chamfers of the block's top edges and the two halves of a cut:
// the new entities are numbered once, every entity keeps its ID when the
// size or the plane changes, and the IDs stay distinct.
TEST_F(BlendAndSplitIdentitiesTest, NewEntitiesKeepTheirIDsWhenTheSizeOrThePlaneChanges)
{
    struct Row {
        std::string name;
        std::function<std::unique_ptr<CGeometryOperation>(long, CGeomOperationsManager*)> make;
        std::function<void(CGeometryOperation&, double)> change;
        double first, second;
        int newFaces;
        bool primitive;
        double volume; // after the second change (0: less than the block's)
    };
    auto blend = [](bool fillet) {
        return [fillet](long id, CGeomOperationsManager* m) -> std::unique_ptr<CGeometryOperation> {
            return std::make_unique<CTestBlendOperation>(id, m, fillet);
        };
    };
    auto setSize = [](CGeometryOperation& op, double v) { static_cast<CTestBlendOperation&>(op).size = v; };
    using SplitEdit = CTestSplitOperation<CSplitEditOperationIdentity>;
    using SplitFrom = CTestSplitOperation<CSplitFromOperationIdentity>;
    const Row rows[] = {
        {"fillet", blend(true), setSize, 0.3, 0.5, 4, false, 0},
        {"chamfer", blend(false), setSize, 0.3, 0.5, 4, false, 0},
        {"split edit",
         [](long id, CGeomOperationsManager* m) -> std::unique_ptr<CGeometryOperation> {
             return std::make_unique<SplitEdit>(id, m, true);
         },
         [](CGeometryOperation& op, double v) { static_cast<SplitEdit&>(op).offset = v; }, 0.5, -0.5, 1, false,
         4 * 1.5},
        {"split from",
         [](long id, CGeomOperationsManager* m) -> std::unique_ptr<CGeometryOperation> {
             return std::make_unique<SplitFrom>(id, m, false);
         },
         [](CGeometryOperation& op, double v) { static_cast<SplitFrom&>(op).offset = v; }, 0.5, -0.5, 5, true,
         4 * 2.5},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        AssertCapture asserts;
        std::unique_ptr<CGeometryOperation> op = row.make(NextID(), mgr->GetGeomOperationsManager());
        row.change(*op, row.first);
        IBody* body = op->EvaluateWithParameters(nullptr, nullptr);
        ASSERT_NE(body, nullptr);
        EXPECT_EQ(op->GetIdentity()->GetNumOfUnnamedFaces(), row.newFaces);
        EXPECT_EQ(op->GetIdentity()->IsPrimitiveIdentity(), row.primitive);
        EXPECT_EQ(body->GetID() == 1000, !row.primitive) << "a new part's body takes its own ID";
        EXPECT_TRUE(IDsValidAndDistinct(body));
        EXPECT_FALSE(AllIDsOf(body).count(id::invalidID));
        const std::vector<int> faces = FaceIDsOf(body), edges = EdgeIDsOf(body), vertices = VertexIDsOf(body);
        const int bodyID = body->GetID();

        row.change(*op, row.second);
        body = Again(*op);
        ASSERT_NE(body, nullptr);
        if (row.volume > 0) {
            EXPECT_NEAR(body->GetVolume(), row.volume, 1e-6);
        } else {
            // Less than the block, more than the block less the squares of
            // the radius along the twelve units of edge length.
            EXPECT_LT(body->GetVolume(), 15.5);
            EXPECT_GT(body->GetVolume(), 16 - 12 * 0.25);
        }
        EXPECT_EQ(FaceIDsOf(body), faces);
        EXPECT_EQ(EdgeIDsOf(body), edges);
        EXPECT_EQ(VertexIDsOf(body), vertices);
        EXPECT_EQ(body->GetID(), bodyID);
        EXPECT_TRUE(op->GetIdentity()->IsConsistent(op.get()));

        // Stored, read back into the identity, evaluated: the same IDs.
        std::unique_ptr<COperationIdentity> read(op->GetIdentity()->Clone());
        ExpectReadBack(*op->GetIdentity(), *read);
        io::CBlock block(op->GetIdentity()->GetBlockName());
        ASSERT_EQ(read->DoDataExchange(block, false), io::kNoError);
        ASSERT_EQ(op->GetIdentity()->DoDataExchange(block, true), io::kNoError);
        row.change(*op, row.first);
        body = Again(*op);
        ASSERT_NE(body, nullptr);
        EXPECT_EQ(FaceIDsOf(body), faces);
        EXPECT_EQ(EdgeIDsOf(body), edges);
        EXPECT_EQ(messages.Count(7, 143), 0);
        EXPECT_TRUE(asserts.Failures().empty());
    }
}

// A radius the kernel cannot make fails the evaluation and leaves the
// identity as it was: the next good radius gives the same IDs.
TEST_F(BlendAndSplitIdentitiesTest, AnImpossibleRadiusFailsAndLeavesTheIdentity)
{
    AssertCapture asserts;
    CTestBlendOperation op(NextID(), mgr->GetGeomOperationsManager(), true);
    IBody* body = op.EvaluateWithParameters(nullptr, nullptr);
    ASSERT_NE(body, nullptr);
    const std::vector<int> faces = FaceIDsOf(body), edges = EdgeIDsOf(body);
    const std::string stored = Text(*op.GetIdentity());
    op.size = 5;
    EXPECT_EQ(Again(op), nullptr);
    EXPECT_EQ(Text(*op.GetIdentity()), stored);
    op.size = 0.4;
    body = Again(op);
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(FaceIDsOf(body), faces);
    EXPECT_EQ(EdgeIDsOf(body), edges);
    EXPECT_TRUE(asserts.Failures().empty());
}

// A section body is made of freshly cut faces: one that still carries IDs
// is reported before it is numbered.
TEST_F(BlendAndSplitIdentitiesTest, ASectionBodyMustComeWithoutIDs)
{
    INativeKernel* kernel = main->GetNativeKernel();
    BodyPtr sheet(kernel->MakeBlock(2, 3, 0, -1));
    {
        AssertCapture asserts;
        CSectionFromOperationIdentity identity(mgr->GetGeomOperationsManager());
        identity.ApplyAfterEvaluation(sheet.get());
        EXPECT_TRUE(asserts.Failures().empty());
        EXPECT_EQ(identity.GetNumOfUnnamedFaces(), 1);
        EXPECT_EQ(identity.GetNumOfUnnamedEdges(), 4);
        std::unique_ptr<COperationIdentity> clone(identity.Clone());
        EXPECT_EQ(typeid(*clone), typeid(identity));
        EXPECT_TRUE(clone->IsPrimitiveIdentity());
    }
    NumberAsPart(sheet.get(), 1000);
    AssertCapture asserts;
    EXPECT_FALSE(CSectionFromOperationIdentity::AssertNoEntityIDs(sheet.get()));
    for (const char* text :
         {"face->GetID() == id::invalidID", "edge->GetID() == id::invalidID", "vertex->GetID() == id::invalidID"})
        EXPECT_TRUE(asserts.Contains(text)) << text;
}

// An ID that several entities of a kind carry is cleared on all of them (a
// third use too); IDs used once stay; vertices only when asked for; a second
// pass changes nothing.
TEST_F(BlendAndSplitIdentitiesTest, RepeatedEntityIDsAreClearedOnEveryEntityThatCarriesThem)
{
    BodyPtr body(PartBody(main->GetNativeKernel()));
    std::vector<FaceHandle> faces;
    std::vector<EdgeHandle> edges;
    std::vector<VertexHandle> vertices;
    body->GetFaceHandles(faces);
    body->GetEdgeHandles(edges);
    body->GetVertexHandles(vertices);
    faces[3]->SetID(faces[1]->GetID());
    faces[5]->SetID(faces[1]->GetID());
    edges[0]->SetID(edges[7]->GetID());
    vertices[2]->SetID(vertices[4]->GetID());
    const std::vector<int> faceIDs = FaceIDsOf(body.get()), edgeIDs = EdgeIDsOf(body.get());
    const std::vector<int> vertexIDs = VertexIDsOf(body.get());
    auto expectCleared = [](const std::vector<int>& now, const std::vector<int>& was, std::set<size_t> cleared) {
        ASSERT_EQ(now.size(), was.size());
        for (size_t i = 0; i < now.size(); ++i)
            EXPECT_EQ(now[i], cleared.count(i) ? id::invalidID : was[i]) << "position " << i;
    };

    EXPECT_TRUE(Geom3dAlgorithms::ClearDuplicateEntityIDs(body.get(), false));
    expectCleared(FaceIDsOf(body.get()), faceIDs, {1, 3, 5});
    expectCleared(EdgeIDsOf(body.get()), edgeIDs, {0, 7});
    expectCleared(VertexIDsOf(body.get()), vertexIDs, {});
    EXPECT_TRUE(Geom3dAlgorithms::ClearDuplicateEntityIDs(body.get(), true));
    expectCleared(VertexIDsOf(body.get()), vertexIDs, {2, 4});
    EXPECT_FALSE(Geom3dAlgorithms::ClearDuplicateEntityIDs(body.get(), true));
}
