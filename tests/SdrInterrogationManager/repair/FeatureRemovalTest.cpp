// Feature removal on body meshes and on the model mesh, and the model-mesh
// callbacks of the vertex replacement.
#include <gtest/gtest.h>

#include <cmath>

#include "../../mesh/ProcessStateReset.h"
#include "../ModelFixture.h"
#include "SdrInterrogationManager/DefeatureMesh.h"
#include "SdrInterrogationManager/SdrModelMaker.h"
#include "SdrInterrogationManager/SdrStitcherState.h"
#include "SdrMesh/SdrVertexReplacer.h"
#include "StitcherTestSupport.h"

namespace {

using meshtest::ScopedEnv;
using stitchtest::LogCapture;

// A unit box whose edge from corner 0 along x carries an extra vertex 1e-3
// from the corner: a small feature of one short edge.
struct NotchedBox {
    SdrModel model;
    modeltest::BoxBody box;
    NotchedBox()
    {
        modeltest::SetUpModel(model);
        box = modeltest::AddBox(model, 1, CPos3D(0, 0, 0), CPos3D(1, 1, 1), 1, false);
        SdrBody* b = box.body;
        SdrVertex* o = SdrAsVertex(b->GetMesh()->FindPointAt(0, 0, 0));
        SdrVertex* x = SdrAsVertex(b->GetMesh()->FindPointAt(1, 0, 0));
        SdrVertex* v = SdrModelMaker::GetBodyVertex(1e-3, 0, 0, b);
        EXPECT_TRUE(SdrModelMaker::SplitBodyEdgeAt(b, b->FindEdge(o, x), v));
    }
};

// A body mesh with the defeature length 0.01 loses its short edge; the volume
// stays and the mesh is sound. With SkipDefeaturing nothing changes.
TEST(FeatureRemoval, ShortEdgeOfABodyMeshIsCollapsed)
{
    {
        NotchedBox m;
        ScopedEnv skip("SkipDefeaturing", "1");
        const int before = m.box.body->GetMesh()->change_count;
        LogCapture log;
        EXPECT_TRUE(SdrRemoveFeatures(m.box.body->GetMesh(), -1, -1, &m.model));
        EXPECT_EQ(m.box.body->GetMesh()->change_count, before);
        EXPECT_TRUE(log.Contains("GFR::RF DefeatureSdrMEsh turned off for now"));
    }
    SdrStitcher().skipDefeaturing.reset();
    NotchedBox m;
    SdrBody* b = m.box.body;
    ASSERT_EQ(b->NumTriangles(), 14);
    b->SetMRL(0.01);
    EXPECT_TRUE(SdrRemoveFeatures(b->GetMesh(), -1, -1, &m.model));
    EXPECT_EQ(b->NumTriangles(), 12);
    b->mVolume = -1;
    EXPECT_NEAR(b->GetVolume(), 1.0, 1e-9);
    EXPECT_TRUE(b->BodyMeshIsOK(false, false, 0, false));
}

// The body-mesh repair before stitching defeatures each body when the
// model's defeature flag is set, and checks the body after it.
TEST(FeatureRemoval, BodyMeshRepairDefeaturesTheBodiesWhenTheFlagIsSet)
{
    SdrStitcher().skipDefeaturing.reset();
    for (bool flag : {false, true}) {
        NotchedBox m;
        SdrBody* b = m.box.body;
        b->SetMRL(0.01);
        m.model.defeatureBodyMeshes = flag;
        LogCapture log;
        EXPECT_TRUE(m.model.RepairBodyMeshes());
        EXPECT_EQ(b->NumTriangles(), flag ? 12 : 14) << flag;
        EXPECT_EQ(log.Contains("  Body mesh is ok after defeaturing"), flag);
        EXPECT_FALSE(log.Contains("not ok after defeaturing"));
        EXPECT_EQ(log.Contains("Synchronized Defeaturing is on"), !flag);
        b->mVolume = -1;
        EXPECT_NEAR(b->GetVolume(), 1.0, 1e-9);
    }
    // A body that skips defeaturing keeps its short edge.
    NotchedBox m;
    m.box.body->SetMRL(0.01);
    m.box.body->mSkipDefeaturing = true;
    m.model.defeatureBodyMeshes = true;
    LogCapture log;
    EXPECT_TRUE(m.model.RepairBodyMeshes());
    EXPECT_EQ(m.box.body->NumTriangles(), 14);
    EXPECT_TRUE(log.Contains("Defeaturing skipped in body"));
}

// Defeaturing a model to a resolution length writes the model after it into
// the working folder.
TEST(FeatureRemoval, DefeatureForResolutionLengthWritesTheModel)
{
    stitchtest::Scratch scratch;
    SdrModel model;
    modeltest::SetUpModel(model);
    model.SetWorkingFolder(scratch.Dir());
    modeltest::AddBox(model, 1, CPos3D(0, 0, 0), CPos3D(1, 1, 1), 1, true);
    EXPECT_TRUE(SdrDefeatureForMRL(0.01, &model));
    EXPECT_EQ(model.FirstBody()->GetMRL(), 0.01);
    const std::string text = scratch.Read("test_aft_mrl.sdr");
    EXPECT_EQ(text.rfind("   Ntri= 12 MRL= 0.010000 sdrfanme= test_aft_mrl.sdr FILE= ", 0), 0u) << text.substr(0, 80);
    EXPECT_NE(text.find("   Model Saved"), std::string::npos);
}

// A model facet's faces combined with a new facet's: the face on both sides
// with opposite senses drops out; with the same sense the call fails.
TEST(FeatureRemoval, CombinedFacetFaces)
{
    SdrModel model;
    modeltest::SetUpModel(model);
    SdrBody* body = SdrModelMaker::CreateBody(1, false, &model);
    SdrFace* f1 = SdrModelMaker::CreateFace(1, body);
    SdrFace* f2 = SdrModelMaker::CreateFace(2, body);
    SdrFace* f3 = SdrModelMaker::CreateFace(3, body);
    SdrFacet* p = SdrModelMaker::CreateFacet(&model, nullptr, -1);
    SdrModelMaker::CreateCofacet(f1, p, 0);
    SdrModelMaker::CreateCofacet(f2, p, 0);
    SdrFacet* f = SdrModelMaker::CreateFacet(&model, nullptr, -1);
    SdrModelMaker::CreateCofacet(f2, f, 1);
    SdrModelMaker::CreateCofacet(f3, f, 0);
    SdrModel* owner = nullptr;
    std::vector<SdrFace*> faces;
    std::vector<int> senses;
    ASSERT_TRUE(SdrCombineFacetFaces(p, f, false, owner, faces, senses));
    EXPECT_EQ(owner, &model);
    EXPECT_EQ(faces, (std::vector<SdrFace*>{f1, f3}));
    EXPECT_EQ(senses, (std::vector<int>{0, 0}));
    EXPECT_FALSE(SdrCombineFacetFaces(p, f, true, owner, faces, senses));

    bool flipped = true;
    EXPECT_TRUE(SdrIssuedFacetMatches(p, {f1, f2}, {0, 0}, flipped));
    EXPECT_FALSE(flipped);
    EXPECT_TRUE(SdrIssuedFacetMatches(p, {f1, f2}, {1, 1}, flipped));
    EXPECT_TRUE(flipped);
    EXPECT_FALSE(SdrIssuedFacetMatches(p, {f1, f2}, {0, 1}, flipped));
    EXPECT_FALSE(SdrIssuedFacetMatches(p, {f1, f3}, {0, 0}, flipped));
}

// A coinciding triangle on the same facet in reverse cancels at once; on a
// facet of two faces the whole move is refused; across bodies it cancels only
// when the new triangle lies on every body in the opposite sense.
TEST(FeatureRemoval, PreexistingTriangles)
{
    SdrModel model;
    modeltest::SetUpModel(model);
    SdrMesh* mesh = model.GetMesh();
    SdrBody* b1 = SdrModelMaker::CreateBody(1, false, &model);
    SdrBody* b2 = SdrModelMaker::CreateBody(2, false, &model);
    SdrFace* f1 = SdrModelMaker::CreateFace(1, b1);
    SdrFace* f2 = SdrModelMaker::CreateFace(2, b2);
    SdrFacet* single = SdrModelMaker::CreateFacet(&model, nullptr, -1);
    SdrModelMaker::CreateCofacet(f1, single, 0);
    SdrFacet* same = SdrModelMaker::CreateFacet(&model, nullptr, -1);
    SdrModelMaker::CreateCofacet(f1, same, 0);
    SdrFacet* other = SdrModelMaker::CreateFacet(&model, nullptr, -1);
    SdrModelMaker::CreateCofacet(f2, other, 0);
    SdrFacet* shared = SdrModelMaker::CreateFacet(&model, nullptr, -1);
    SdrModelMaker::CreateCofacet(f1, shared, 0);
    SdrModelMaker::CreateCofacet(f2, shared, 1);
    auto V = [&](double x, double y) { return SdrModelMaker::GetGlobalVertex(x, y, 0, &model); };
    SdrVertex* a = V(0, 0);
    SdrVertex* b = V(1, 0);
    SdrVertex* c = V(0, 1);
    auto* t = SdrAsTriangle(mesh->IssueTriangle(a, b, c, single));
    ASSERT_NE(t, nullptr);
    bool refuse = false;
    EXPECT_TRUE(SdrCanCancelPreexistingTriangle(nullptr, t, a, c, b, single, refuse));
    // Another facet of f1 in sense 0: the reversed triangle cancels, the same
    // one does not.
    EXPECT_TRUE(SdrCanCancelPreexistingTriangle(nullptr, t, a, c, b, same, refuse));
    EXPECT_FALSE(SdrCanCancelPreexistingTriangle(nullptr, t, a, b, c, same, refuse));
    // No cofacet on body 1 in the new facet.
    EXPECT_FALSE(SdrCanCancelPreexistingTriangle(nullptr, t, a, c, b, other, refuse));
    EXPECT_FALSE(refuse);
    SdrModelMaker::MoveTriangleToFacet(t, shared);
    EXPECT_FALSE(SdrCanCancelPreexistingTriangle(nullptr, t, a, c, b, single, refuse));
    EXPECT_TRUE(refuse);
}

// The edge-count rule of a move: an edge of 6 triangles may go to 8 or 5 but
// not to 7; an edge of 2 may not go to 1.
TEST(FeatureRemoval, MoveKeepsEdgeCountsAllowed)
{
    SdrModel model;
    modeltest::SetUpModel(model);
    SdrMesh* mesh = model.GetMesh();
    SdrFacet* facet = SdrModelMaker::CreateFacet(&model, nullptr, -1);
    auto V = [&](double x, double y, double z) { return SdrModelMaker::GetGlobalVertex(x, y, z, &model); };
    SdrVertex* p = V(0, 0, 0);
    SdrVertex* q = V(1, 0, 0);
    std::vector<SdrVertex*> fan;
    for (int i = 0; i < 9; ++i)
        fan.push_back(V(0.5, std::cos(i * 0.6), std::sin(i * 0.6)));
    std::vector<SdrTriangle*> six;
    for (int i = 0; i < 6; ++i)
        six.push_back(SdrAsTriangle(mesh->IssueTriangle(p, q, fan[static_cast<size_t>(i)], facet)));
    ASSERT_EQ(mesh->FindEdge(p, q)->NumTriangles(), 6);
    SdrVertexReplacer replacer(mesh, fan[0], fan[1]);
    SdrVertexReplacer::Work& w = SdrVertexReplacer::Shared();
    struct Case {
        int added;
        bool allowed;
    } cases[] = {{0, true}, {1, true}, {2, false}, {3, true}};
    for (const Case& c : cases) {
        w.deleted.Empty();
        w.newTriangles.Empty();
        w.deleted.Push(six[0]);
        for (int i = 0; i < c.added; ++i) {
            SdrNewTriangle n;
            n.v[0] = p;
            n.v[1] = q;
            n.v[2] = fan[static_cast<size_t>(6 + i)];
            n.facet = facet;
            w.newTriangles.Push(n);
        }
        EXPECT_EQ(SdrAllowVertexReplacement(&replacer), c.allowed) << c.added;
    }
    // An edge of two triangles left with one.
    SdrVertex* r = V(3, 0, 0);
    SdrVertex* s = V(3, 1, 0);
    SdrTriangle* t1 = SdrAsTriangle(mesh->IssueTriangle(r, s, V(2, 0.5, 0), facet));
    mesh->IssueTriangle(s, r, V(4, 0.5, 0), facet);
    w.deleted.Empty();
    w.newTriangles.Empty();
    w.deleted.Push(t1);
    EXPECT_FALSE(SdrAllowVertexReplacement(&replacer));
    w.deleted.Empty();
}

} // namespace
