// Facet maintenance of mesh models: facets split into connected pieces, one
// face per facet, empty facets and lone vertices removed, planarity codes and
// preserved flags carried to the model mesh.
#include <gtest/gtest.h>

#include <set>

#include "ModelFixture.h"
#include "SdrInterrogationManager/SdrModel.h"

namespace {

using modeltest::AddBox;
using modeltest::BoxBody;
using modeltest::Env;
using modeltest::SetUpModel;

// Fixture whose helper builds the smallest model that facet maintenance can work on. The member
// face is overwritten by each FacetWith call, so a test that builds a second model must finish
// checking the first model's face before it does so.
class SdrFacetMaintenance : public ::testing::Test {
protected:
    // A model with one face on one facet holding the given triangles.
    SdrFacet* FacetWith(SdrModel& model, const std::vector<std::array<CPos3D, 3>>& triangles)
    {
        SetUpModel(model);
        SdrBody* body = SdrModelMaker::CreateBody(1, true, &model);
        face = SdrModelMaker::CreateFace(3, body);
        SdrFacet* f = SdrModelMaker::CreateFacet(&model, nullptr, -1);
        // The cofacet is what ties the face to the facet. The tests follow it both ways, from the
        // facet to its face and from the face to its count of facets.
        SdrModelMaker::CreateCofacet(face, f, 0);
        for (const auto& t : triangles) {
            SdrVertex* v[3];
            // Corners are looked up by position, so triangles that name the same coordinates share
            // a vertex and therefore an edge. With separate vertices, two adjoining triangles
            // would count as unconnected pieces.
            for (int k = 0; k < 3; ++k)
                v[k] = SdrModelMaker::GetGlobalVertex(t[k].x(), t[k].y(), t[k].z(), &model);
            SdrModelMaker::IssueGlobalTriangleWithLink(v[0], v[1], v[2], f, &model, nullptr);
        }
        // Set by hand because the triangles were put straight into the model mesh and no stitching
        // step runs here.
        model.stitching_is_done = true;
        return f;
    }
    Env env;
    SdrFace* face = nullptr;
};

TEST_F(SdrFacetMaintenance, IslandsBecomeFacetsOfTheSameFace)
{
    SdrModel model;
    // The first two triangles share the edge from (1,0,0) to (0,1,0) and form one piece. The third
    // lies at x = 5 to 6 and shares no vertex with them, so one facet of three triangles must
    // become two facets.
    FacetWith(model, {{CPos3D(0, 0, 0), CPos3D(1, 0, 0), CPos3D(0, 1, 0)},
                      {CPos3D(1, 0, 0), CPos3D(1, 1, 0), CPos3D(0, 1, 0)},
                      {CPos3D(5, 0, 0), CPos3D(6, 0, 0), CPos3D(5, 1, 0)}});
    ASSERT_TRUE(model.SeparateFacetsIntoJointSets(false));
    ASSERT_EQ(model.GetMesh()->facet_list.size(), 2u);
    // The new facet has to be attached to the face of the facet it came from: each facet has one
    // cofacet, both lead back to the same face, and the face ends up with two.
    for (SdrFacet* f = model.GetMesh()->FirstFacet(); f; f = model.GetMesh()->NextFacet(f)) {
        ASSERT_EQ(f->CofacetCount(), 1);
        EXPECT_EQ(f->FirstCofacet()->mFace, face);
    }
    EXPECT_EQ(face->CofacetCount(), 2);
    // Connected already: nothing changes.
    ASSERT_TRUE(model.SeparateFacetsIntoJointSets(false));
    EXPECT_EQ(model.GetMesh()->facet_list.size(), 2u);
}

TEST_F(SdrFacetMaintenance, APreservedEdgeSplitsOnlyWhenAsked)
{
    // The split changes the mesh, so each setting starts from a model of its own.
    for (bool stop : {false, true}) {
        SdrModel model;
        FacetWith(model, {{CPos3D(0, 0, 0), CPos3D(1, 0, 0), CPos3D(0, 1, 0)},
                          {CPos3D(1, 0, 0), CPos3D(1, 1, 0), CPos3D(0, 1, 0)}});
        SdrMesh* mesh = model.GetMesh();
        // This diagonal is the one edge the two triangles have in common. If the walk between
        // neighbours stops at it, each triangle is left alone and two facets result; if the walk
        // may cross it, the facet stays whole.
        mesh->FindEdge(mesh->FindPointAt(1, 0, 0), mesh->FindPointAt(0, 1, 0))->preserved_a = 1;
        model.SeparateFacetsIntoJointSets(stop);
        EXPECT_EQ(mesh->facet_list.size(), stop ? 2u : 1u);
    }
}

TEST_F(SdrFacetMaintenance, EveryCofacetGetsAFaceOfItsOwnWithTheNextFreeIds)
{
    SdrModel model;
    SetUpModel(model);
    SdrBody* body = SdrModelMaker::CreateBody(1, false, &model);
    SdrFace* f1 = SdrModelMaker::CreateFace(1, body);
    SdrFace* f2 = SdrModelMaker::CreateFace(2, body);
    SdrFace* f5 = SdrModelMaker::CreateFace(5, body);
    // Face 1 gets two facets, faces 2 and 5 get one each, four in total. The name face here hides
    // the fixture's member, which this test leaves null.
    for (auto [face, n] : {std::pair{f1, 2}, std::pair{f2, 1}, std::pair{f5, 1}})
        for (int k = 0; k < n; ++k)
            SdrModelMaker::CreateCofacet(face, SdrModelMaker::CreateFacet(&model, nullptr, -1), k);
    ASSERT_TRUE(model.MakeOneFacePerFacet());
    std::set<int> ids;
    for (SdrFace* f = body->FirstFace(); f; f = body->NextFace(f)) {
        ids.insert(f->GetId());
        EXPECT_EQ(f->CofacetCount(), 1);
    }
    // New ids are the lowest ones not taken while 1, 2 and 5 are still in use: 3 and 4, then 6 and
    // 7 after skipping 5. The old faces are gone afterwards, as the lookup of face 1 shows.
    EXPECT_EQ(ids, (std::set<int>{3, 4, 6, 7}));
    EXPECT_EQ(model.FindFace(1), nullptr);
}

TEST_F(SdrFacetMaintenance, EmptyFacetsAndLoneVerticesGo)
{
    SdrModel model;
    SdrFacet* kept = FacetWith(model, {{CPos3D(0, 0, 0), CPos3D(1, 0, 0), CPos3D(0, 1, 0)}});
    // The empty facet hangs on the same face as the one that is kept, so its removal has to cope
    // with a facet that still has a cofacet.
    SdrFacet* empty = SdrModelMaker::CreateFacet(&model, nullptr, -1);
    SdrModelMaker::CreateCofacet(face, empty, 0);
    // No triangle uses this vertex. It would be a fourth entry in the point list, which must
    // shrink to the three corners of the kept triangle.
    SdrModelMaker::GetGlobalVertex(4, 4, 4, &model);
    ASSERT_TRUE(model.RemoveEmptyFacets(model.GetMesh()));
    EXPECT_EQ(model.GetMesh()->facet_list.size(), 1u);
    // Compares pointers: the surviving facet is the same object, so a caller may go on using its
    // address.
    EXPECT_EQ(model.GetMesh()->FirstFacet(), kept);
    EXPECT_EQ(model.GetMesh()->point_list.size(), 3u);
}

TEST_F(SdrFacetMaintenance, EmptyFacetsOfAStitchedModelGoWithTheLinks)
{
    SdrModel model;
    SetUpModel(model);
    AddBox(model, 1, CPos3D(0, 0, 0), CPos3D(1, 1, 1), 10, true);
    model.stitching_is_done = true;
    SdrModelMaker::CreateFacet(&model, nullptr, -1);
    // Taken after the empty facet was added, so the expected count is one lower and the box's own
    // facets must all remain.
    const size_t facets = model.GetMesh()->facet_list.size();
    ASSERT_TRUE(model.UnIssueEmptyFacets());
    EXPECT_EQ(model.GetMesh()->facet_list.size(), facets - 1);
    // The call also takes the links off the model mesh's vertices and edges, so whatever needs
    // those links has to run before it.
    for (SdrVertex* v = model.GetMesh()->FirstVertex(); v; v = model.GetMesh()->NextVertex(v))
        EXPECT_EQ(v->GetLink(), nullptr);
    for (SdrEdge* e = model.GetMesh()->FirstEdge(); e; e = model.GetMesh()->NextEdge(e))
        EXPECT_EQ(e->GetLink(), nullptr);
}

TEST_F(SdrFacetMaintenance, PlanarityCodesReachTheFaces)
{
    SdrModel model;
    // Three corners of the square lie in z = 0 and the fourth is raised to 0.2, so the two
    // triangles are not in one plane. The code 1 must appear on the facet and be carried on to its
    // face.
    SdrFacet* f = FacetWith(model, {{CPos3D(0, 0, 0), CPos3D(1, 0, 0), CPos3D(0, 1, 0)},
                                    {CPos3D(1, 0, 0), CPos3D(1, 1, 0.2), CPos3D(0, 1, 0)}});
    model.CheckPlanarFacets();
    EXPECT_EQ(f->mPlanarity, 1);
    EXPECT_EQ(face->mCurvature, 1);
    SdrModel flat;
    // This call points the member face at the second model's face, which is the one checked below.
    // A single triangle is flat by nature and gives code 0.
    SdrFacet* g = FacetWith(flat, {{CPos3D(0, 0, 0), CPos3D(1, 0, 0), CPos3D(0, 1, 0)}});
    flat.CheckPlanarFacets();
    EXPECT_EQ(g->mPlanarity, 0);
    EXPECT_EQ(face->mCurvature, 0);
}

TEST_F(SdrFacetMaintenance, PreservedBodyEdgesMarkTheirModelEdges)
{
    SdrModel model;
    SetUpModel(model);
    BoxBody box = AddBox(model, 1, CPos3D(0, 0, 0), CPos3D(1, 1, 1), 10, true);
    SdrMesh* bm = box.body->GetMesh();
    // A diagonal inside one side of the body: preserved only by its own flag.
    SdrEdge* diagonal = nullptr;
    // Ends at the first edge that is neither preserved nor on a facet's border. Were a border edge
    // taken instead, the check before the flag is set could not tell the two causes apart.
    for (SdrEdge* e = bm->FirstEdge(); e && !diagonal; e = bm->NextEdge(e))
        if (!e->IsPreservedOrFacetBoundary())
            diagonal = e;
    ASSERT_NE(diagonal, nullptr);
    // The link leads from the body's edge to its counterpart in the model mesh, the edge on which
    // the flag has to show up.
    SdrEdge* global = diagonal->GetLink()->GetTarget();
    ASSERT_NE(global, nullptr);
    // A first run with the flag still off shows that the model edge is not marked for some other
    // reason; the second run then differs by the diagonal's own flag alone.
    model.PropagatePreservedFlags(true);
    EXPECT_FALSE(global->preserved_a);
    diagonal->preserved_a = 1;
    model.PropagatePreservedFlags(true);
    EXPECT_TRUE(global->preserved_a);
}

} // namespace
