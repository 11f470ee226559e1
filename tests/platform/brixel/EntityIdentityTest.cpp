// IDs and kernel names travel with the entities through copies, transforms,
// booleans and blends; the entity handles answer the geometric queries.
#include <algorithm>
#include <cmath>
#include <map>

#include "KernelTestSupport.h"

namespace {

// Gives the face that contains `point` the name.
void NameFaceAt(IBody* body, const CPos3D& point, const AString& name)
{
    std::vector<FaceHandle> faces;
    body->GetFaceHandles(faces);
    for (auto& f : faces)
        if (f->ClassifyPoint(point) == IFace::kInside)
            f->SetName(name);
}

std::vector<AString> FaceNames(const IBody* body)
{
    std::vector<FaceHandle> faces;
    body->GetFaceHandles(faces);
    std::vector<AString> names;
    for (auto& f : faces) {
        AString n;
        if (f->GetName(n))
            names.push_back(n);
    }
    return names;
}

id::ID FaceIDAt(const IBody* body, const CPos3D& point)
{
    std::vector<FaceHandle> faces;
    body->GetFaceHandles(faces);
    for (auto& f : faces)
        if (f->ClassifyPoint(point) == IFace::kInside)
            return f->GetID();
    return -999;
}

} // namespace

using EntityIdentityTest = KernelTest;

TEST_F(EntityIdentityTest, IDsAndNamesSurviveCopiesAndTransforms)
{
    struct Case {
        const char* name;
        std::function<IBody*(IBody*)> apply; // a new body, or the same one changed in place
    } cases[] = {
        {"IBody::Copy", [](IBody* b) { return b->Copy(); }},
        {"CloneBody", [&](IBody* b) { return kernel->CloneBody(b, 1, -1); }},
        {"motion",
         [&](IBody* b) {
             CTransf3D t = CTransf3D::translate_transf(CVec3D(5, -2, 1)) *
                           CTransf3D::rotate_transf(0.7, CVec3D(1, 1, 0));
             return kernel->TransformBody(b, t, -1) ? b : nullptr;
         }},
        {"uniform scale in a transform",
         [&](IBody* b) { return kernel->TransformBody(b, CTransf3D::scale_transf(2, 2, 2), -1) ? b : nullptr; }},
        {"non-uniform scale", [&](IBody* b) { return kernel->ScaleBody(b, CVec3D(1, 2, 3), -1) ? b : nullptr; }},
        {"mirror", [&](IBody* b) { return kernel->TransformBodyGeometry(b, CVec3D(1, 0, 0), -1) ? b : nullptr; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BodyPtr body(kernel->MakeCylinder(2, 1, -1));
        ASSERT_TRUE(body);
        StampIDs(body.get(), 1000);
        body->SetName(L"Cylinder1");
        body->SetColor(10, 20, 30);
        NameFaceAt(body.get(), CPos3D(0, 0, 1), L"TopCap");
        const auto faces = FaceIDs(body.get()), edges = EdgeIDs(body.get()), vertices = VertexIDs(body.get());
        const double volume = body->GetVolume();

        IBody* result = c.apply(body.get());
        ASSERT_NE(result, nullptr);
        BodyPtr owned(result == body.get() ? nullptr : result);
        EXPECT_EQ(FaceIDs(result), faces);
        EXPECT_EQ(EdgeIDs(result), edges);
        EXPECT_EQ(VertexIDs(result), vertices);
        EXPECT_EQ(FaceNames(result), std::vector<AString>{L"TopCap"});
        EXPECT_EQ(result->GetID(), 1000);
        EXPECT_EQ(result->GetName(), AString(L"Cylinder1"));
        EXPECT_GT(result->GetVolume(), 0.0);
        if (owned) {
            EXPECT_NEAR(result->GetVolume(), volume, 1e-9);
            // New IDs on the new body, one by one and all at once, leave the
            // original's as they were.
            StampIDs(result, 5000);
            result->SetEntityIDs(IBody::kEdges, std::vector<id::ID>(edges.size(), 7));
            EXPECT_EQ(EdgeIDs(result), std::vector<id::ID>(edges.size(), 7));
            EXPECT_EQ(FaceIDs(body.get()), faces);
            EXPECT_EQ(EdgeIDs(body.get()), edges);
            EXPECT_EQ(VertexIDs(body.get()), vertices);
        }
    }
}

TEST_F(EntityIdentityTest, ScalesAndMirrorsChangeTheGeometryAsAsked)
{
    BodyPtr box(kernel->MakeBlock(1, 1, 1, -1));
    ASSERT_TRUE(kernel->ScaleBody(box.get(), CVec3D(2, 3, 4), -1));
    EXPECT_NEAR(box->GetVolume(), 24.0, 1e-9);
    EXPECT_FALSE(kernel->ScaleBody(box.get(), CVec3D(0, 1, 1), -1));
    ASSERT_TRUE(kernel->TransformBody(box.get(), CTransf3D::translate_transf(CVec3D(5, 0, 0)), -1));
    ASSERT_TRUE(kernel->TransformBodyGeometry(box.get(), CVec3D(1, 0, 0), -1));
    CPos3D lo, hi;
    ASSERT_TRUE(box->GetBoundingBox(lo, hi, true));
    EXPECT_NEAR(lo.x(), -6, 1e-6);
    EXPECT_NEAR(hi.x(), -4, 1e-6);
    EXPECT_NEAR(box->GetVolume(), 24.0, 1e-9) << "a mirrored solid stays a proper solid";
}

TEST_F(EntityIdentityTest, SubtractKeepsUntouchedFaceIDsAndReportsThem)
{
    BodyPtr box(kernel->MakeBlock(4, 4, 4, -1));
    BodyPtr cylinder(kernel->MakeCylinder(6, 1, -1));
    ASSERT_TRUE(box && cylinder);
    StampIDs(box.get(), 100);    // faces 101..106, edges 107..118, vertices 119..126
    StampIDs(cylinder.get(), 500);
    const auto boxFaces = FaceIDs(box.get());
    const auto boxEdges = EdgeIDs(box.get());

    CFaceIDAssignments faceRecord;
    CEdgeIDAssignments edgeRecord;
    IBody* result = kernel->SubtractBodies(cylinder.get(), box.get(), &faceRecord, &edgeRecord, -1);
    ASSERT_EQ(result, box.get()) << "the result stays in the blank";
    EXPECT_NEAR(box->GetVolume(), 64 - kPi * 4, 1e-6);
    EXPECT_FALSE(dynamic_cast<IEditableBody*>(cylinder.get())->IsAlive()) << "the tool is consumed";

    const auto faces = FaceIDs(box.get());
    ASSERT_EQ(faces.size(), 7u);
    int withoutID = 0;
    for (id::ID id : faces) {
        if (id == id::invalidID)
            ++withoutID;
        else
            EXPECT_NE(std::find(boxFaces.begin(), boxFaces.end(), id), boxFaces.end()) << id;
    }
    EXPECT_EQ(withoutID, 1) << "only the new cylindrical face has no ID";
    EXPECT_EQ(FaceIDAt(box.get(), CPos3D(0, 1, 0.5)), id::invalidID) << "the hole's wall";

    // The records name every box face and edge the result took over.
    std::vector<id::ID> recorded;
    for (const auto& [face, id] : faceRecord.GetAssignments()) {
        recorded.push_back(id);
        EXPECT_EQ(face->GetID(), id);
    }
    std::sort(recorded.begin(), recorded.end());
    EXPECT_EQ(recorded, boxFaces);
    EXPECT_EQ(edgeRecord.size(), boxEdges.size());
    for (id::ID id : EdgeIDs(box.get()))
        EXPECT_TRUE(id == id::invalidID || id < 500) << "no tool ID in a subtraction: " << id;
}

// The body's own counts of bare entities (no ID, no name) and its answer on
// names agree with a walk over its handles as IDs and names come and go.
TEST_F(EntityIdentityTest, BodyCountsBareEntitiesAndNamesAsItsHandlesDo)
{
    auto bareByHandles = [](const IBody* b) {
        int counts[3] = {};
        AString name;
        std::vector<FaceHandle> faces;
        b->GetFaceHandles(faces);
        for (auto& f : faces)
            counts[0] += (f->GetID() == id::invalidID && !f->GetName(name)) ? 1 : 0;
        std::vector<EdgeHandle> edges;
        b->GetEdgeHandles(edges);
        for (auto& e : edges)
            counts[1] += (e->GetID() == id::invalidID && !e->GetName(name)) ? 1 : 0;
        std::vector<VertexHandle> vertices;
        b->GetVertexHandles(vertices);
        for (auto& v : vertices)
            counts[2] += (v->GetID() == id::invalidID && !v->GetName(name)) ? 1 : 0;
        return std::vector<int>{counts[0], counts[1], counts[2]};
    };
    auto bare = [](const IBody* b) {
        int f = -1, e = -1, v = -1;
        b->CountBareEntities(f, e, v);
        return std::vector<int>{f, e, v};
    };

    BodyPtr box(kernel->MakeBlock(4, 4, 4, -1));
    BodyPtr cylinder(kernel->MakeCylinder(6, 1, -1));
    ASSERT_TRUE(box && cylinder);
    EXPECT_EQ(bare(box.get()), (std::vector<int>{6, 12, 8}));
    EXPECT_FALSE(box->HasEntityNames());

    // Two faces with IDs, a third with only a name; one edge with an ID.
    std::vector<FaceHandle> faces;
    box->GetFaceHandles(faces);
    faces[0]->SetID(7);
    faces[1]->SetID(8);
    faces[2]->SetName(L"top");
    std::vector<EdgeHandle> edges;
    box->GetEdgeHandles(edges);
    edges[3]->SetID(9);
    EXPECT_EQ(bare(box.get()), (std::vector<int>{3, 11, 8}));
    EXPECT_EQ(bare(box.get()), bareByHandles(box.get()));
    EXPECT_TRUE(box->HasEntityNames());

    // Through a subtraction the new faces come without IDs or names.
    ASSERT_EQ(kernel->SubtractBodies(cylinder.get(), box.get(), nullptr, nullptr, -1), box.get());
    EXPECT_EQ(bare(box.get()), bareByHandles(box.get()));
    EXPECT_EQ(box->HasEntityNames(), !FaceNames(box.get()).empty());

    std::vector<FaceHandle> after;
    box->GetFaceHandles(after);
    for (auto& f : after)
        f->ClearName();
    EXPECT_FALSE(box->HasEntityNames());
    EXPECT_EQ(bare(box.get()), bareByHandles(box.get()));
}

TEST_F(EntityIdentityTest, SplitFaceCarriesItsIDOnEveryPieceAndTheRecordOnTheLargest)
{
    BodyPtr box(kernel->MakeBlock(4, 4, 4, -1));
    BodyPtr slab(kernel->MakeBlock(10, 10, 0.5, -1));
    ASSERT_TRUE(kernel->TransformBody(slab.get(), CTransf3D::translate_transf(CVec3D(0, 0, 1)), -1));
    StampIDs(box.get(), 100);
    const id::ID sideID = FaceIDAt(box.get(), CPos3D(2, 0, 0));
    ASSERT_NE(sideID, -999);

    CFaceIDAssignments faceRecord;
    ASSERT_TRUE(kernel->SubtractBodies(slab.get(), box.get(), &faceRecord, nullptr, -1));
    EXPECT_EQ(box->GetNumLumps(), 2);
    const auto faces = FaceIDs(box.get());
    EXPECT_EQ(std::count(faces.begin(), faces.end(), sideID), 2) << "both pieces of the side carry its ID";

    int assigned = 0;
    for (const auto& [face, id] : faceRecord.GetAssignments()) {
        if (id != sideID)
            continue;
        ++assigned;
        EXPECT_EQ(face->ClassifyPoint(CPos3D(2, 0, -1)), IFace::kInside) << "the larger (lower) piece";
    }
    EXPECT_EQ(assigned, 1);
}

// A union's last step unifies faces split on one surface. On this solid (a
// box cut by a filleted clone, in inches, from a random walk of commands)
// OpenCASCADE's unification of faces loops without end on the two halves of
// a cylinder: the kernel tries it in a child process, which is stopped, and
// merges only the planar faces. The union ends, the body as it was.
TEST_F(EntityIdentityTest, AUnionEndsWhereTheUnificationOfCurvedFacesWouldLoop)
{
    std::vector<IBody*> bodies;
    AString unit;
    ASSERT_TRUE(kernel->ImportBodiesFromFile(BRIXEL_TEST_DATA_DIR "/unify-loop.brep", bodies, unit));
    ASSERT_EQ(bodies.size(), 1u);
    BodyPtr body(bodies.front());
    const std::vector<int> counts = TopologyCounts(body.get());
    const double volume = body->GetVolume();

    ASSERT_TRUE(kernel->UniteAllBodies(body.get(), -1));
    EXPECT_EQ(TopologyCounts(body.get()), counts);
    EXPECT_NEAR(body->GetVolume(), volume, 1e-12);
}

TEST_F(EntityIdentityTest, UniteMergesCoplanarFacesUnderTheBlanksID)
{
    BodyPtr left(kernel->MakeBlock(2, 2, 2, -1));
    BodyPtr right(kernel->MakeBlock(2, 2, 2, -1));
    ASSERT_TRUE(kernel->TransformBody(right.get(), CTransf3D::translate_transf(CVec3D(2, 0, 0)), -1));
    StampIDs(left.get(), 100);
    StampIDs(right.get(), 200);
    const id::ID leftTop = FaceIDAt(left.get(), CPos3D(0, 0, 1));
    const id::ID rightTop = FaceIDAt(right.get(), CPos3D(2, 0, 1));
    ASSERT_TRUE(kernel->UniteBodies(right.get(), left.get(), nullptr, nullptr, -1));
    EXPECT_EQ(FaceIDAt(left.get(), CPos3D(2, 0, 1)), rightTop) << "a tool face keeps its ID in a union";

    ASSERT_TRUE(kernel->UniteAllBodies(left.get(), -1));
    EXPECT_EQ(left->GetNumFaces(), 6);
    EXPECT_EQ(FaceIDAt(left.get(), CPos3D(2, 0, 1)), leftTop) << "merged faces take the blank's ID";
    EXPECT_NEAR(left->GetVolume(), 16.0, 1e-9);
}

// Combining joins lumps without merging them: every entity keeps its ID, the
// other bodies are consumed, and undo gives both bodies back.
TEST_F(EntityIdentityTest, CombineJoinsLumpsKeepingEveryIDAndUndoes)
{
    BodyPtr first(kernel->MakeBlock(2, 2, 2, -1));
    BodyPtr second(kernel->MakeBlock(2, 2, 2, -1));
    BodyPtr third(kernel->MakeCylinder(2, 1, -1));
    ASSERT_TRUE(kernel->TransformBody(second.get(), CTransf3D::translate_transf(CVec3D(1, 0, 0)), -1));
    ASSERT_TRUE(kernel->TransformBody(third.get(), CTransf3D::translate_transf(CVec3D(10, 0, 0)), -1));
    StampIDs(first.get(), 100);
    StampIDs(second.get(), 200);
    StampIDs(third.get(), 300);
    std::vector<id::ID> all = FaceIDs(first.get());
    for (IBody* b : {second.get(), third.get()})
        for (id::ID id : FaceIDs(b))
            all.push_back(id);

    // Refused: too few bodies, one twice, a detached one.
    EXPECT_FALSE(kernel->CombineBodies({first.get()}, -1));
    EXPECT_FALSE(kernel->CombineBodies({first.get(), second.get(), first.get()}, -1));
    EXPECT_EQ(first->GetNumFaces(), 6);

    kernel->BeginKernelOperation();
    ASSERT_TRUE(kernel->CombineBodies({first.get(), second.get(), third.get()}, -1));
    EXPECT_EQ(kernel->EndKernelOperation(false), 1);
    EXPECT_EQ(first->GetNumLumps(), 3);
    EXPECT_EQ(first->GetKind(), IBody::kSolid);
    EXPECT_EQ(FaceIDs(first.get()), all) << "overlapping lumps are not merged";
    EXPECT_NEAR(first->GetVolume(), 16 + 2 * kPi, 1e-6);
    EXPECT_EQ(first->GetID(), 100);
    EXPECT_FALSE(dynamic_cast<IEditableBody*>(second.get())->IsAlive());
    EXPECT_FALSE(kernel->CombineBodies({first.get(), third.get()}, -1));

    ASSERT_TRUE(kernel->UndoKernelState());
    EXPECT_EQ(first->GetNumLumps(), 1);
    EXPECT_EQ(FaceIDs(first.get()), std::vector<id::ID>(all.begin(), all.begin() + 6));
    EXPECT_TRUE(dynamic_cast<IEditableBody*>(second.get())->IsAlive());
    EXPECT_EQ(FaceIDs(third.get()), std::vector<id::ID>(all.begin() + 12, all.end()));
    ASSERT_TRUE(kernel->RedoKernelState());
    EXPECT_EQ(FaceIDs(first.get()), all);

    // Combining a combined body again keeps its lumps flat.
    BodyPtr fourth(kernel->MakeSphere(1, -1));
    ASSERT_TRUE(kernel->CombineBodies({first.get(), fourth.get()}, -1));
    EXPECT_EQ(first->GetNumLumps(), 4);
    EXPECT_NEAR(first->GetVolume(), 16 + 2 * kPi + 4 * kPi / 3, 1e-6);
}

TEST_F(EntityIdentityTest, FilletKeepsFaceIDsAndAddsOneNewFace)
{
    BodyPtr box(kernel->MakeBlock(4, 4, 4, -1));
    StampIDs(box.get(), 100);
    const auto before = FaceIDs(box.get());
    std::vector<EdgeHandle> edges;
    box->GetEdgeHandles(edges);
    const id::ID filleted = edges[0]->GetID();
    ASSERT_TRUE(kernel->FilletEdges({edges[0].get()}, BlendRecord::Fillet(0.5), -1));
    auto after = FaceIDs(box.get());
    ASSERT_EQ(after.size(), 7u);
    EXPECT_EQ(std::count(after.begin(), after.end(), id::invalidID), 1);
    after.erase(std::remove(after.begin(), after.end(), id::invalidID), after.end());
    std::sort(after.begin(), after.end());
    EXPECT_EQ(after, before);
    const auto edgeIDs = EdgeIDs(box.get());
    EXPECT_EQ(std::count(edgeIDs.begin(), edgeIDs.end(), filleted), 0) << "the filleted edge is gone";
    EXPECT_EQ(edges[0]->GetID(), id::invalidID) << "a handle on a vanished edge answers no ID";
    EXPECT_LT(box->GetVolume(), 64.0);

    EXPECT_FALSE(kernel->FilletEdges({}, BlendRecord::Fillet(0.5), -1));
    EXPECT_FALSE(kernel->FilletEdges({edges[1].get()}, BlendRecord::Fillet(0.0), -1));
}

// Two blocks united where they touch along one edge: that edge bounds four
// faces. Blending it is refused (OpenCASCADE's blend builder would crash on
// it), and the body stays as it was.
TEST_F(EntityIdentityTest, BlendsRefuseAnEdgeOfMoreThanTwoFaces)
{
    BodyPtr left(kernel->MakeBlock(2, 2, 2, -1));
    BodyPtr right(kernel->MakeBlock(2, 2, 2, -1));
    ASSERT_TRUE(kernel->TransformBody(right.get(), CTransf3D::translate_transf(CVec3D(2, 2, 0)), -1));
    ASSERT_TRUE(kernel->UniteBodies(right.get(), left.get(), nullptr, nullptr, -1));
    const std::vector<int> counts = TopologyCounts(left.get());
    std::vector<EdgeHandle> edges;
    left->GetEdgeHandles(edges);
    EdgeHandle shared;
    for (EdgeHandle& e : edges) {
        CPos3D mid;
        if (e->GetPointAtParameter(0.5, mid) && std::fabs(mid.x() - 1) < 1e-9 && std::fabs(mid.y() - 1) < 1e-9)
            shared = std::move(e);
    }
    ASSERT_TRUE(shared);
    std::vector<IEditableFace*> faces;
    shared->GetFaces(faces);
    EXPECT_EQ(faces.size(), 4u);
    for (IEditableFace* f : faces)
        f->Release();

    EXPECT_FALSE(kernel->FilletEdges({shared.get()}, BlendRecord::Fillet(0.25), -1));
    EXPECT_FALSE(kernel->ChamferEdges({shared.get()}, BlendRecord::Chamfer(0.25, 0.25), -1));
    EXPECT_EQ(TopologyCounts(left.get()), counts);
    EXPECT_NEAR(left->GetVolume(), 16.0, 1e-9);
}

// A 5 x 5 x 10 mm block in inches with one long edge rounded (radius 1 mm):
// a fillet of radius 6 mm along a short edge next to the round follows it
// around the corner, wider than every face it rolls on. OpenCASCADE's blend
// builder faults on it (at this size; the same block in millimetres only
// fails); the kernel refuses the blend and the body stays as it was.
TEST_F(EntityIdentityTest, ABlendWiderThanItsFacesIsRefusedWithoutAFault)
{
    constexpr double mm = 1 / 25.4;
    BodyPtr block(kernel->MakeBlock(5 * mm, 5 * mm, 10 * mm, -1));
    auto edgeThrough = [&](const CPos3D& point) {
        std::vector<EdgeHandle> edges;
        block->GetEdgeHandles(edges);
        for (EdgeHandle& e : edges)
            if (kernel->IsPointOnEdge(point, e.get()))
                return std::move(e);
        return EdgeHandle();
    };
    EdgeHandle upright = edgeThrough(CPos3D(2.5 * mm, 2.5 * mm, 0));
    ASSERT_TRUE(upright);
    ASSERT_TRUE(kernel->FilletEdges({upright.get()}, BlendRecord::Fillet(1 * mm), -1));
    const std::vector<int> counts = TopologyCounts(block.get());
    const double volume = block->GetVolume();
    EdgeHandle nextToTheRound = edgeThrough(CPos3D(0, 2.5 * mm, 5 * mm));
    ASSERT_TRUE(nextToTheRound);

    EXPECT_FALSE(kernel->FilletEdges({nextToTheRound.get()}, BlendRecord::Fillet(6 * mm), -1));
    EXPECT_EQ(TopologyCounts(block.get()), counts);
    EXPECT_NEAR(block->GetVolume(), volume, 1e-12);
    // A blend that fits is built as ever.
    EXPECT_TRUE(kernel->FilletEdges({nextToTheRound.get()}, BlendRecord::Fillet(0.5 * mm), -1));
}

TEST_F(EntityIdentityTest, ChamferAndCornerBlends)
{
    BodyPtr box(kernel->MakeBlock(4, 4, 4, -1));
    std::vector<EdgeHandle> edges;
    box->GetEdgeHandles(edges);
    ASSERT_TRUE(kernel->ChamferEdges({edges[0].get()}, BlendRecord::Chamfer(0.5, 0.5), -1));
    EXPECT_NEAR(box->GetVolume(), 64 - 0.125 * 4, 1e-6);

    BodyPtr square(kernel->MakeBlock(2, 2, 0, -1));
    std::vector<VertexHandle> corners;
    square->GetVertexHandles(corners);
    ASSERT_TRUE(kernel->FilletVertices({corners[0].get()}, BlendRecord::Fillet(0.5), -1));
    EXPECT_NEAR(square->GetArea(), 4 - 0.25 + kPi * 0.25 / 4, 1e-6);
    EXPECT_EQ(square->GetKind(), IBody::kSheet);

    // A chamfered corner cuts off a right triangle of the two distances.
    BodyPtr cut(kernel->MakeBlock(2, 2, 0, -1));
    std::vector<VertexHandle> cutCorners;
    cut->GetVertexHandles(cutCorners);
    ASSERT_TRUE(kernel->ChamferVertices({cutCorners[0].get()}, BlendRecord::Chamfer(0.5, 0.25), -1));
    EXPECT_NEAR(cut->GetArea(), 4 - 0.5 * 0.5 * 0.25, 1e-6);
    EXPECT_EQ(cut->GetNumVertices(), 5);
    EXPECT_GT(kernel->GetModelingTolerance(), 0.0);
}

TEST_F(EntityIdentityTest, EntityQueries)
{
    BodyPtr box(kernel->MakeBlock(2, 2, 2, -1));
    StampIDs(box.get(), 10);
    std::vector<FaceHandle> faces;
    box->GetFaceHandles(faces);
    IFace* top = nullptr;
    for (auto& f : faces)
        if (f->ClassifyPoint(CPos3D(0, 0, 1)) == IFace::kInside)
            top = f.get();
    ASSERT_NE(top, nullptr);
    EXPECT_TRUE(top->IsPlanar());
    EXPECT_EQ(top->GetBodyID(), 10);
    CPos3D centre, root;
    CVec3D normal;
    ASSERT_TRUE(top->GetCenter(centre));
    EXPECT_NEAR(centre.DistanceTo(CPos3D(0, 0, 1)), 0, 1e-9);
    EXPECT_TRUE(top->IsCenterPoint(CPos3D(0, 0, 1)));
    ASSERT_TRUE(top->GetPlane(root, normal));
    EXPECT_NEAR(normal.z(), 1, 1e-9) << "outward";
    CPos3D p;
    ASSERT_TRUE(top->GetPointAtParameters(0.25, 0.75, p));
    double u = 0, v = 0;
    ASSERT_TRUE(top->GetParametersAtPoint(p, u, v));
    EXPECT_NEAR(u, 0.25, 1e-9);
    EXPECT_NEAR(v, 0.75, 1e-9);
    EXPECT_EQ(top->ClassifyPoint(CPos3D(1, 0, 1)), IFace::kOnBoundary);
    EXPECT_EQ(top->ClassifyPoint(CPos3D(0, 0, 1.5)), IFace::kOutside);
    EXPECT_TRUE(kernel->IsPointOnFace(CPos3D(0.5, 0.5, 1), top));
    double area = 0;
    ASSERT_TRUE(kernel->FaceProperties(top, area, centre, normal));
    EXPECT_NEAR(area, 4, 1e-9);
    CPos3D closest;
    ASSERT_TRUE(kernel->ClosestPointOnPlanarFace(top, CPos3D(5, 0, 3), closest, normal));
    EXPECT_NEAR(closest.DistanceTo(CPos3D(1, 0, 1)), 0, 1e-9);
    std::vector<EdgeHandle> topEdges;
    EXPECT_EQ(top->GetEdgeHandles(topEdges), 4);
    std::vector<std::vector<IEditableEdge*>> outer, inner;
    ASSERT_TRUE(top->GetLoops(outer, inner));
    ASSERT_EQ(outer.size(), 1u);
    EXPECT_EQ(outer[0].size(), 4u);
    EXPECT_TRUE(inner.empty());
    for (auto* e : outer[0])
        e->Release();

    IEdge* edge = topEdges[0].get();
    EXPECT_EQ(edge->GetKind(), IEdge::kStraight);
    EXPECT_NEAR(edge->GetLength(), 2, 1e-9);
    CPos3D mid;
    ASSERT_TRUE(edge->GetPointAtParameter(0.5, mid));
    EXPECT_TRUE(edge->IsMidPoint(mid));
    EXPECT_TRUE(kernel->IsPointOnEdge(mid, edge));
    double t = 0;
    ASSERT_TRUE(edge->GetParameterAtPoint(mid, t));
    EXPECT_NEAR(t, 0.5, 1e-9);
    std::vector<IEditableFace*> edgeFaces;
    EXPECT_EQ(edge->GetFaces(edgeFaces), 2);
    for (auto* f : edgeFaces)
        f->Release();
    std::vector<IEditableVertex*> ends;
    ASSERT_EQ(edge->GetVertices(ends), 2);
    EXPECT_TRUE(ends[0]->IsAtPoint(ends[0]->GetPosition()));
    EXPECT_EQ(edge->ClassifyPoint(ends[0]->GetPosition()), IEdge::kOnEnd);
    for (auto* vtx : ends)
        vtx->Release();

    BodyPtr cylinder(kernel->MakeCylinder(2, 3, -1));
    std::vector<EdgeHandle> rims;
    cylinder->GetEdgeHandles(rims);
    int circles = 0;
    for (auto& e : rims) {
        if (e->GetKind() != IEdge::kCircular)
            continue;
        ++circles;
        CPos3D c;
        ASSERT_TRUE(e->GetArcCenter(c));
        EXPECT_NEAR(std::fabs(c.z()), 1, 1e-9);
        EXPECT_NEAR(e->GetLength(), 2 * kPi * 3, 1e-6);
    }
    EXPECT_EQ(circles, 2);
}

TEST_F(EntityIdentityTest, HandlesCloneCompareAndOutliveChanges)
{
    BodyPtr box(kernel->MakeBlock(2, 2, 2, -1));
    StampIDs(box.get(), 10);
    std::vector<FaceHandle> faces;
    box->GetFaceHandles(faces);
    FaceHandle clone(faces[0]->Clone());
    EXPECT_TRUE(clone->IsSame(faces[0].get()));
    EXPECT_FALSE(clone->IsSame(faces[1].get()));
    clone->SetName(L"Named");
    AString name;
    ASSERT_TRUE(faces[0]->GetName(name));
    EXPECT_EQ(name, AString(L"Named"));
    clone->ClearName();
    EXPECT_FALSE(faces[0]->GetName(name));

    // A copy (IBody::Copy) shares the geometry: handles of the original name
    // the copy's entities too, so an index built on the original still
    // recognises them. CloneBody makes independent geometry.
    BodyPtr copy(box->Copy());
    BodyPtr independent(kernel->CloneBody(box.get(), 1, -1));
    std::vector<FaceHandle> copyFaces, cloneFaces;
    copy->GetFaceHandles(copyFaces);
    independent->GetFaceHandles(cloneFaces);
    EXPECT_TRUE(copyFaces[0]->IsSame(faces[0].get()));
    EXPECT_FALSE(cloneFaces[0]->IsSame(faces[0].get()));
    EXPECT_EQ(copyFaces[0]->GetBodyID(), 10);

    // A handle keeps its body alive; once the body is emptied it answers "none".
    box->DetachBody();
    EXPECT_EQ(faces[0]->GetID(), id::invalidID);
    EXPECT_EQ(box->GetNumFaces(), 0);
    EXPECT_EQ(box->GetKind(), IBody::kUnclassified);
    IBody* raw = box.release();
    raw->ReleaseBody();
    EXPECT_EQ(faces[0]->GetBodyID(), 10);
}

TEST_F(EntityIdentityTest, BodiesFromFacesAndEdgesCarryIDs)
{
    BodyPtr box(kernel->MakeBlock(2, 2, 2, -1));
    StampIDs(box.get(), 10);
    std::vector<FaceHandle> faces;
    box->GetFaceHandles(faces);
    IBody* sheet = nullptr;
    ASSERT_TRUE(kernel->MakeBodyFromFaces({faces[0].get(), faces[1].get()}, sheet, 1, -1));
    BodyPtr owned(sheet);
    EXPECT_EQ(sheet->GetKind(), IBody::kSheet);
    EXPECT_EQ(FaceIDs(sheet), (std::vector<id::ID>{faces[0]->GetID(), faces[1]->GetID()}));
    EXPECT_EQ(box->GetNumFaces(), 6) << "the source body is unchanged";

    std::vector<EdgeHandle> edges;
    box->GetEdgeHandles(edges);
    IBody* wire = nullptr;
    ASSERT_TRUE(kernel->MakeWireFromEdge(wire, edges[3].get(), -1));
    BodyPtr ownedWire(wire);
    EXPECT_EQ(EdgeIDs(wire), std::vector<id::ID>{edges[3]->GetID()});
}

TEST_F(EntityIdentityTest, RemoveFacesAndAlignFaces)
{
    BodyPtr box(kernel->MakeBlock(4, 4, 4, -1));
    BodyPtr pin(kernel->MakeCylinder(2, 0.5, -1));
    ASSERT_TRUE(kernel->TransformBody(pin.get(), CTransf3D::translate_transf(CVec3D(0, 0, 2.5)), -1));
    ASSERT_TRUE(kernel->UniteBodies(pin.get(), box.get(), nullptr, nullptr, -1));
    StampIDs(box.get(), 10);
    std::vector<FaceHandle> faces;
    box->GetFaceHandles(faces);
    std::vector<IFace*> boss;
    for (auto& f : faces) {
        CPos3D lo, hi;
        ASSERT_TRUE(f->GetBoundingBox(lo, hi));
        if (lo.z() > 2 - 1e-9 && hi.z() > 2 + 1e-9)
            boss.push_back(f.get());
    }
    ASSERT_EQ(boss.size(), 2u) << "the pin's side and top";
    ASSERT_TRUE(kernel->RemoveFaces(box.get(), boss));
    EXPECT_NEAR(box->GetVolume(), 64.0, 1e-6);
    EXPECT_EQ(box->GetNumFaces(), 6);

    // Put a cube's bottom face onto the box's top face.
    BodyPtr cube(kernel->MakeBlock(1, 1, 1, -1));
    ASSERT_TRUE(kernel->TransformBody(cube.get(), CTransf3D::translate_transf(CVec3D(10, 3, -7)), -1));
    std::vector<FaceHandle> boxFaces, cubeFaces;
    box->GetFaceHandles(boxFaces);
    cube->GetFaceHandles(cubeFaces);
    IFace* boxTop = nullptr;
    IFace* cubeBottom = nullptr;
    for (auto& f : boxFaces)
        if (f->ClassifyPoint(CPos3D(0, 0, 2)) == IFace::kInside)
            boxTop = f.get();
    for (auto& f : cubeFaces)
        if (f->ClassifyPoint(CPos3D(10, 3, -7.5)) == IFace::kInside)
            cubeBottom = f.get();
    ASSERT_TRUE(boxTop && cubeBottom);
    ASSERT_TRUE(kernel->AlignFaces({boxTop}, {cubeBottom}, {0}));
    CPos3D lo, hi;
    ASSERT_TRUE(cube->GetBoundingBox(lo, hi, true));
    EXPECT_NEAR(lo.z(), 2, 1e-9);
    EXPECT_NEAR(hi.z(), 3, 1e-9);
    EXPECT_FALSE(kernel->AlignFaces({boxTop}, {}, {0}));
}

TEST_F(EntityIdentityTest, IntersectImprintHealAndRemoveEdge)
{
    BodyPtr a(kernel->MakeBlock(4, 4, 4, -1));
    BodyPtr b(kernel->MakeBlock(4, 4, 4, -1));
    ASSERT_TRUE(kernel->TransformBody(b.get(), CTransf3D::translate_transf(CVec3D(2, 0, 0)), -1));
    StampIDs(a.get(), 100);
    StampIDs(b.get(), 200);
    const id::ID bLeft = FaceIDAt(b.get(), CPos3D(0, 0, 0)); // b's left face lies inside a
    ASSERT_TRUE(kernel->IntersectBodies(b.get(), a.get(), nullptr, nullptr, -1));
    EXPECT_NEAR(a->GetVolume(), 32.0, 1e-9);
    EXPECT_EQ(FaceIDAt(a.get(), CPos3D(0, 0, 0)), bLeft) << "the tool's face bounds the common part";

    BodyPtr plate(kernel->MakeBlock(4, 4, 4, -1));
    BodyPtr cutter(kernel->MakeBlock(1, 1, 10, -1));
    StampIDs(plate.get(), 300);
    const id::ID top = FaceIDAt(plate.get(), CPos3D(1.5, 1.5, 2));
    ASSERT_TRUE(kernel->ImprintBodies(cutter.get(), plate.get(), nullptr, nullptr, -1));
    EXPECT_NEAR(plate->GetVolume(), 64.0, 1e-9) << "an imprint splits, it removes nothing";
    EXPECT_GT(plate->GetNumFaces(), 6);
    EXPECT_EQ(FaceIDAt(plate.get(), CPos3D(1.5, 1.5, 2)), top);

    BodyPtr box(kernel->MakeBlock(4, 4, 4, -1));
    StampIDs(box.get(), 400);
    const auto faces = FaceIDs(box.get());
    ASSERT_TRUE(kernel->HealBody(1, box.get(), nullptr));
    EXPECT_EQ(FaceIDs(box.get()), faces) << "healing a sound body keeps its IDs";
    EXPECT_EQ(box->GetErrorKind(), 0);

    // Removing the edge of a fillet takes the fillet away again.
    std::vector<EdgeHandle> edges;
    box->GetEdgeHandles(edges);
    ASSERT_TRUE(kernel->FilletEdges({edges[0].get()}, BlendRecord::Fillet(0.5), -1));
    EXPECT_EQ(box->GetNumFaces(), 7);
    std::vector<EdgeHandle> filletEdges;
    box->GetEdgeHandles(filletEdges);
    IEdge* bounding = nullptr;
    for (auto& e : filletEdges) {
        std::vector<IEditableFace*> adjacent;
        e->GetFaces(adjacent);
        for (auto* f : adjacent) {
            if (!f->IsPlanar())
                bounding = e.get();
            f->Release();
        }
    }
    ASSERT_NE(bounding, nullptr);
    ASSERT_TRUE(kernel->RemoveEdge(box.get(), bounding));
    EXPECT_EQ(box->GetNumFaces(), 6);
    EXPECT_NEAR(box->GetVolume(), 64.0, 1e-6);
    EXPECT_FALSE(kernel->DefeatureBody(box.get(), nullptr, nullptr));
}

// Two faces overlap when they lie on one surface and share a region of
// positive area; touching along an edge, crossing, or lying on parallel
// planes is no overlap.
TEST_F(EntityIdentityTest, FacesOverlapOnlyOnASharedRegion)
{
    auto faceAt = [](const IBody* body, const CPos3D& point) {
        std::vector<FaceHandle> faces;
        body->GetFaceHandles(faces);
        for (auto& f : faces)
            if (f->ClassifyPoint(point) != IFace::kOutside)
                return FaceHandle(f->Clone());
        return FaceHandle();
    };
    BodyPtr a(kernel->MakeBlock(2, 2, 2, -1));
    const FaceHandle right = faceAt(a.get(), CPos3D(1, 0, 0));
    const FaceHandle front = faceAt(a.get(), CPos3D(0, 1, 0));
    ASSERT_TRUE(right && front);
    struct Case {
        const char* what;
        CVec3D shift;      // where the second box goes
        double tolerance;
        bool overlap;
    };
    const Case cases[] = {
        {"the same square", CVec3D(2, 0, 0), 1e-6, true},
        {"a strip of it", CVec3D(2, 1.5, 0), 1e-6, true},
        {"touching along an edge", CVec3D(2, 2, 0), 1e-6, false},
        {"apart in the same plane", CVec3D(2, 3, 0), 1e-6, false},
        {"on a parallel plane", CVec3D(2.5, 0, 0), 1e-6, false},
        {"a gap within the tolerance", CVec3D(2 + 1e-7, 0, 0), 1e-6, true},
        {"a gap beyond the tolerance", CVec3D(2 + 1e-5, 0, 0), 1e-6, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        BodyPtr b(kernel->MakeBlock(2, 2, 2, -1));
        ASSERT_TRUE(kernel->TransformBody(b.get(), CTransf3D::translate_transf(c.shift), -1));
        const FaceHandle left = faceAt(b.get(), CPos3D(c.shift.x() - 1, c.shift.y(), c.shift.z()));
        ASSERT_TRUE(left);
        EXPECT_EQ(kernel->DoFaceOverlaping(right.get(), left.get(), c.tolerance), c.overlap);
        EXPECT_EQ(kernel->DoFaceOverlaping(left.get(), right.get(), c.tolerance), c.overlap);
    }
    EXPECT_FALSE(kernel->DoFaceOverlaping(right.get(), front.get(), 1e-6)) << "perpendicular, sharing an edge";
    EXPECT_TRUE(kernel->DoFaceOverlaping(right.get(), right.get(), 1e-6));
    EXPECT_FALSE(kernel->DoFaceOverlaping(right.get(), nullptr, 1e-6));

    // Curved faces: the side of a cylinder and of its copy.
    BodyPtr c1(kernel->MakeCylinder(2, 1, -1));
    BodyPtr c2(kernel->CloneBody(c1.get(), 0, -1));
    auto side = [](const IBody* body) {
        std::vector<FaceHandle> faces;
        body->GetFaceHandles(faces);
        for (auto& f : faces)
            if (!f->IsPlanar())
                return FaceHandle(f->Clone());
        return FaceHandle();
    };
    const FaceHandle s1 = side(c1.get()), s2 = side(c2.get());
    ASSERT_TRUE(s1 && s2);
    EXPECT_TRUE(kernel->DoFaceOverlaping(s1.get(), s2.get(), 1e-6));
}

namespace {
// The faces of each edge and the edges of each vertex as the boundaries
// say: a face's edges and an edge's ends, by ID, in the body's order.
struct Incidence {
    std::map<id::ID, std::vector<id::ID>> facesOfEdge, edgesOfVertex;
};

template <class Entity>
std::vector<id::ID> TakeIDs(std::vector<Entity*>& entities)
{
    std::vector<id::ID> ids;
    for (Entity* e : entities) {
        ids.push_back(e->GetID());
        e->Release();
    }
    entities.clear();
    return ids;
}

Incidence FromBoundaries(const IBody* body)
{
    Incidence in;
    const BodyHandles h(body);
    for (const auto& e : h.edges)
        in.facesOfEdge[e->GetID()];
    for (const auto& v : h.vertices)
        in.edgesOfVertex[v->GetID()];
    for (const auto& f : h.faces) {
        std::vector<IEditableEdge*> edges;
        f->GetEdges(edges);
        for (id::ID e : TakeIDs(edges))
            in.facesOfEdge[e].push_back(f->GetID());
    }
    for (const auto& e : h.edges) {
        std::vector<IEditableVertex*> ends;
        e->GetVertices(ends);
        for (id::ID v : TakeIDs(ends))
            in.edgesOfVertex[v].push_back(e->GetID());
    }
    return in;
}

Incidence FromQueries(const IBody* body)
{
    Incidence in;
    const BodyHandles h(body);
    for (const auto& e : h.edges) {
        std::vector<IEditableFace*> faces;
        e->GetFaces(faces);
        in.facesOfEdge[e->GetID()] = TakeIDs(faces);
    }
    for (const auto& v : h.vertices) {
        std::vector<IEditableEdge*> edges;
        v->GetEdges(edges);
        in.edgesOfVertex[v->GetID()] = TakeIDs(edges);
    }
    return in;
}
} // namespace

// An edge answers the faces it bounds and a vertex the edges that end at it,
// each once: a seam bounds its face twice, a sphere's poles have no edge, a
// plate with a hole has faces with several loops, and the plate answers
// again after the hole is undone and redone.
TEST_F(EntityIdentityTest, EdgesKnowTheirFacesAndVerticesTheirEdges)
{
    auto same = [](const IBody* body, const char* what) {
        SCOPED_TRACE(what);
        const Incidence expected = FromBoundaries(body), got = FromQueries(body);
        EXPECT_EQ(got.facesOfEdge, expected.facesOfEdge);
        EXPECT_EQ(got.edgesOfVertex, expected.edgesOfVertex);
        size_t faceUses = 0;
        for (const auto& [edge, faces] : got.facesOfEdge)
            faceUses += faces.size();
        return faceUses;
    };
    BodyPtr cylinder(kernel->MakeCylinder(3, 1, -1));
    StampIDs(cylinder.get(), 100);
    EXPECT_EQ(same(cylinder.get(), "cylinder"), 5u) << "two rims on two faces each, the seam on one";
    BodyPtr sphere(kernel->MakeSphere(2, -1));
    StampIDs(sphere.get(), 200);
    same(sphere.get(), "sphere");

    BodyPtr plate(kernel->MakeBlock(10, 10, 2, -1));
    StampIDs(plate.get(), 300);
    EXPECT_EQ(same(plate.get(), "box"), 24u);
    const BodyHandles before(plate.get());
    kernel->BeginKernelOperation();
    IBody* pin = kernel->MakeBlock(2, 2, 4, -1);
    ASSERT_EQ(kernel->SubtractBodies(pin, plate.get(), nullptr, nullptr, -1), plate.get());
    pin->ReleaseBody();
    StampIDs(plate.get(), 400);
    ASSERT_EQ(kernel->EndKernelOperation(false), 1);
    EXPECT_EQ(same(plate.get(), "plate with a hole"), 48u);
    // A handle made on the box follows the body: a vertical edge of the
    // box still bounds two faces.
    std::vector<IEditableFace*> faces;
    EXPECT_EQ(before.edges.front()->GetFaces(faces), 2);
    TakeIDs(faces);
    ASSERT_TRUE(kernel->UndoKernelState());
    EXPECT_EQ(same(plate.get(), "undone"), 24u);
    ASSERT_TRUE(kernel->RedoKernelState());
    EXPECT_EQ(same(plate.get(), "redone"), 48u);

    // A motion keeps every entity in its place, moved once and again.
    const auto faceIDs = FaceIDs(plate.get()), edgeIDs = EdgeIDs(plate.get()), vertexIDs = VertexIDs(plate.get());
    for (const CTransf3D& motion :
         {CTransf3D::translate_transf(CVec3D(3, -1, 2)), CTransf3D::rotate_transf(0.4, CVec3D(0, 1, 1))}) {
        ASSERT_TRUE(kernel->TransformBody(plate.get(), motion, -1));
        EXPECT_EQ(same(plate.get(), "moved"), 48u);
        EXPECT_EQ(FaceIDs(plate.get()), faceIDs);
        EXPECT_EQ(EdgeIDs(plate.get()), edgeIDs);
        EXPECT_EQ(VertexIDs(plate.get()), vertexIDs);
    }
}

namespace {
// Clears the ID of every second entity of a full list, then checks that the
// list of entities without ID holds exactly those, in the body's order: the
// IDs given through it land on those positions and nowhere else.
template <class Entity>
void CheckListWithoutID(IBody* body, int (IBody::*all)(std::vector<Entity*>&) const,
                        int (IBody::*withoutID)(std::vector<Entity*>&) const, bool clearEverySecond)
{
    std::vector<Entity*> full;
    (body->*all)(full);
    ASSERT_FALSE(full.empty());
    for (size_t i = 0; i < full.size(); ++i)
        if (clearEverySecond && i % 2 == 1)
            full[i]->SetID(id::invalidID);
    std::vector<id::ID> before;
    for (Entity* e : full)
        before.push_back(e->GetID());

    std::vector<Entity*> bare;
    const int listed = (body->*withoutID)(bare);
    EXPECT_EQ(listed, static_cast<int>(bare.size()));
    EXPECT_EQ(bare.size(), static_cast<size_t>(std::count(before.begin(), before.end(), id::invalidID)));
    id::ID next = 9000;
    for (Entity* e : bare)
        e->SetID(next++);

    next = 9000;
    for (size_t i = 0; i < full.size(); ++i)
        EXPECT_EQ(full[i]->GetID(), before[i] == id::invalidID ? next++ : before[i]) << "position " << i;
    for (Entity* e : full)
        e->Release();
    for (Entity* e : bare)
        e->Release();
}
} // namespace

// The lists of entities without ID are the full lists without the entities
// that carry one, in the same order: on a plate with a hole (faces of
// several loops) with every second entity unnumbered, and on a body whose
// entities all carry an ID (empty lists).
TEST_F(EntityIdentityTest, EntitiesWithoutIDAreListedInTheBodysOrder)
{
    BodyPtr plate(kernel->MakeBlock(10, 10, 2, -1));
    IBody* pin = kernel->MakeBlock(2, 2, 4, -1);
    ASSERT_EQ(kernel->SubtractBodies(pin, plate.get(), nullptr, nullptr, -1), plate.get());
    pin->ReleaseBody();
    for (bool clear : {true, false}) {
        SCOPED_TRACE(clear ? "every second entity without ID" : "every entity with an ID");
        StampIDs(plate.get(), 300);
        CheckListWithoutID<IEditableFace>(plate.get(), &IBody::GetFaces, &IBody::GetFacesWithoutID, clear);
        CheckListWithoutID<IEditableEdge>(plate.get(), &IBody::GetEdges, &IBody::GetEdgesWithoutID, clear);
        CheckListWithoutID<IEditableVertex>(plate.get(), &IBody::GetVertices, &IBody::GetVerticesWithoutID, clear);
    }
}
