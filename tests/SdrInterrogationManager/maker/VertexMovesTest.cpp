// The model maker's small edits: vertex moves, splitting a body edge by the
// decided triangles, orphan repair, facet groups and body volumes.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <map>
#include <memory>
#include <vector>

#include "MakerTestModel.h"
#include "SdrInterrogationManager/SdrModelMaker.h"
#include "StitcherTestSupport.h"

namespace vertex_moves_test {

using stitchtest::LogCapture;
using stitchtest::Scratch;

using Triple = std::array<SdrVertex*, 3>;

SdrVertex* V(SdrBody* body, double x, double y, double z) { return SdrModelMaker::GetBodyVertex(x, y, z, body); }

// A facet of the body on a new face.
SdrFacet* NewFacet(SdrBody* body, int faceId)
{
    SdrFace* face = SdrModelMaker::CreateFace(faceId, body);
    SdrFacet* facet = SdrModelMaker::IssueGlobalFacet(body, id::invalidID);
    SdrModelMaker::CreateCofacet(face, facet, 0);
    return facet;
}

double SignedArea(SdrBody* body)
{
    double a = 0;
    for (SdrTriangle* t = body->FirstTriangle(); t; t = body->NextTriangle(t))
        a += t->GetNormal().z() * t->GetArea();
    return a;
}

bool EdgesConsistent(SdrBody* body)
{
    for (SdrEdge* e = body->FirstEdge(); e; e = body->NextEdge(e))
        if (e->NumTriangles() == 2 && !SdrEdgeOrderIsConsistent(e))
            return false;
    return true;
}

// The unit square in z = 0 as two triangles sharing the diagonal (0,0)-(1,1).
struct Square {
    std::unique_ptr<SdrModel> model = NewMakerModel(10);
    SdrBody* body = SdrModelMaker::CreateBody(1, false, model.get());
    SdrFacet* facet = NewFacet(body, 1);
    SdrVertex* a = V(body, 0, 0, 0);
    SdrVertex* b = V(body, 1, 0, 0);
    SdrVertex* c = V(body, 1, 1, 0);
    SdrVertex* d = V(body, 0, 1, 0);
    Square()
    {
        SdrModelMaker::IssueBodyTriangle(a, b, c, facet, body);
        SdrModelMaker::IssueBodyTriangle(a, c, d, facet, body);
    }
    SdrEdge* Diagonal() const { return body->FindEdge(a, c); }
};

TEST(VertexMoves, AltitudeAndEdgeEndChecks)
{
    Square s;
    SdrVertex* mid = V(s.body, 0.5, 0.5, 0);
    EXPECT_FALSE(SdrModelMaker::AltitudeCheck(s.a, mid, s.c, 1e-12)) << "collinear points";
    EXPECT_TRUE(SdrModelMaker::AltitudeCheck(s.a, s.b, s.c, 0.49));
    EXPECT_FALSE(SdrModelMaker::AltitudeCheck(s.a, s.b, s.c, 0.51)); // altitude^2 on the hypotenuse is 0.5
    // The line b-mid runs on to d: it passes neither end of the diagonal; the line a-mid does.
    EXPECT_FALSE(SdrModelMaker::NewEdgePassesEdgeEnd(s.b, mid, s.Diagonal(), 1e-12));
    EXPECT_TRUE(SdrModelMaker::NewEdgePassesEdgeEnd(s.d, s.b, s.Diagonal(), 1e-12) == false);
    SdrVertex* off = V(s.body, 2, 2, 0);
    EXPECT_TRUE(SdrModelMaker::NewEdgePassesEdgeEnd(off, mid, s.Diagonal(), 1e-12));
}

// Splitting the shared edge of two triangles: four halves, each in its
// triangle's own orientation, the area kept.
TEST(VertexMoves, SplitKeepsOrientationOfBothTriangles)
{
    Square s;
    const double area = SignedArea(s.body);
    SdrVertex* mid = V(s.body, 0.5, 0.5, 0);
    std::vector<Triple> triangles;
    std::vector<SdrFacet*> facets;
    bool from = false, to = false;
    ASSERT_TRUE(SdrModelMaker::DecideNewTriangleToBeCreated(s.Diagonal(), mid, triangles, facets, from, to, 1e-12,
                                                            true));
    EXPECT_TRUE(from && to);
    ASSERT_EQ(triangles.size(), 4u);
    EXPECT_EQ(facets, std::vector<SdrFacet*>(4, s.facet));
    ASSERT_TRUE(SdrModelMaker::CreateNewTriangle(s.body, s.Diagonal(), triangles, facets, true));
    EXPECT_EQ(s.body->NumTriangles(), 4);
    EXPECT_EQ(s.body->FindEdge(s.a, s.c), nullptr);
    EXPECT_NEAR(SignedArea(s.body), area, 1e-12);
    EXPECT_TRUE(EdgesConsistent(s.body));
    EXPECT_TRUE(s.body->BodyMeshIsOK(true, false, 0, false));
}

TEST(VertexMoves, SplitsThatCannotBeMade)
{
    // The only triangle's opposite corner is the split vertex: nothing reconnects.
    {
        auto model = NewMakerModel(10);
        SdrBody* body = SdrModelMaker::CreateBody(1, false, model.get());
        SdrFacet* f = NewFacet(body, 1);
        SdrVertex *a = V(body, 0, 0, 0), *b = V(body, 1, 0, 0), *c = V(body, 0, 1, 0);
        SdrModelMaker::IssueBodyTriangle(a, b, c, f, body);
        LogCapture log;
        std::vector<Triple> triangles;
        std::vector<SdrFacet*> facets;
        bool from = true, to = true;
        EXPECT_FALSE(SdrModelMaker::DecideNewTriangleToBeCreated(body->FindEdge(a, b), c, triangles, facets, from, to,
                                                                 1e-12, false));
        EXPECT_FALSE(from || to);
        EXPECT_TRUE(triangles.empty());
        EXPECT_TRUE(log.Contains("from or to never gets reconnected!")) << log.Text();
    }
    // A split point near an end: the new edges would pass that end.
    {
        Square s;
        SdrVertex* near = V(s.body, 1e-4, 1e-4, 0);
        LogCapture log;
        std::vector<Triple> triangles;
        std::vector<SdrFacet*> facets;
        bool from = false, to = false;
        EXPECT_FALSE(SdrModelMaker::DecideNewTriangleToBeCreated(s.Diagonal(), near, triangles, facets, from, to,
                                                                 1e-6, false));
        EXPECT_FALSE(from || to);
        EXPECT_EQ(log.Count("DNTTBC: New Edge Contains Extra pts."), 2) << log.Text();
    }
}

TEST(VertexMoves, APreexistingHalfIsKept)
{
    Square s;
    SdrVertex* mid = V(s.body, 0.5, 0.5, 0);
    // The half (a, b, mid) of the first triangle exists already, on another facet.
    SdrFacet* other = NewFacet(s.body, 2);
    SdrTriangle* old = SdrModelMaker::IssueBodyTriangle(s.a, s.b, mid, other, s.body);
    ASSERT_NE(old, nullptr);
    std::vector<Triple> triangles;
    std::vector<SdrFacet*> facets;
    bool from = false, to = false;
    ASSERT_TRUE(SdrModelMaker::DecideNewTriangleToBeCreated(s.Diagonal(), mid, triangles, facets, from, to, 1e-12,
                                                            false));
    LogCapture log;
    ASSERT_TRUE(SdrModelMaker::CreateNewTriangle(s.body, s.Diagonal(), triangles, facets, true));
    EXPECT_TRUE(log.Contains("CNT: Pre Existing tri")) << log.Text();
    EXPECT_EQ(s.body->FindTriangle(s.a, s.b, mid), old);
    EXPECT_EQ(old->GetFacet(), other);
    EXPECT_EQ(s.body->NumTriangles(), 4);
}

TEST(VertexMoves, MovedVerticesAreFoundAtTheirNewPlace)
{
    Square s;
    SdrMesh* mesh = s.body->GetMesh();
    ASSERT_TRUE(SdrModelMaker::MoveBodyVertex(s.c, bsm_pos(1.5, 1.5, 0)));
    EXPECT_EQ(s.c->x(), 1.5);
    EXPECT_TRUE(mesh->IsPointInTree(s.c));
    EXPECT_EQ(mesh->FindPointAt(1.45, 1.45, 0), s.c);
    EXPECT_TRUE(mesh->CheckEdgeOctree(false));
    EXPECT_NEAR(SignedArea(s.body), 1.5, 1e-12); // the triangles' cached areas follow
    // The model mesh: its vertex moves in its own point tree.
    SdrVertex* g = SdrModelMaker::GetLinkedGlobalVertex(s.a);
    ASSERT_NE(g, s.a);
    ASSERT_TRUE(SdrModelMaker::MoveModelVertex(g, bsm_pos(-1, 0, 0), s.model.get()));
    EXPECT_EQ(s.model->GetMesh()->FindPointAt(-1, 0, 0), g);
    LogCapture log;
    EXPECT_FALSE(SdrModelMaker::MoveModelVertex(nullptr, bsm_pos(0, 0, 0), s.model.get()));
    EXPECT_TRUE(log.Contains("Null Vertex? Error in dynamic casting?"));
}

// Two bodies share a corner; moving its global vertex moves it in both.
TEST(VertexMoves, GlobalVertexMovesInEveryBody)
{
    auto model = NewMakerModel(10);
    SdrBody* one = SdrModelMaker::CreateBody(1, false, model.get());
    SdrBody* two = SdrModelMaker::CreateBody(2, false, model.get());
    SdrModelMaker::IssueBodyTriangle(V(one, 0, 0, 0), V(one, 1, 0, 0), V(one, 0, 1, 0), NewFacet(one, 1), one);
    SdrModelMaker::IssueBodyTriangle(V(two, 0, 0, 0), V(two, -1, 0, 0), V(two, 0, 0, 1), NewFacet(two, 2), two);
    SdrVertex* g = SdrModelMaker::FindGlobalVertexAt(model.get(), 0, 0, 0);
    ASSERT_NE(g, nullptr);
    ASSERT_EQ(g->GetLink()->mMembers.size(), 2u);
    SdrVertex* moved = nullptr;
    ASSERT_TRUE(SdrModelMaker::MoveGlobalVertex(g, 0.1, 0.1, 0.1, moved, 1e-12, 1e-8));
    ASSERT_NE(moved, nullptr);
    EXPECT_NEAR(moved->x(), 0.1, 1e-12);
    for (SdrBody* body : {one, two}) {
        EXPECT_EQ(body->NumTriangles(), 1);
        SdrTriangle* t = body->FirstTriangle();
        int atNew = 0;
        for (int i = 0; i < 3; ++i) {
            EXPECT_FALSE(t->GetVertex(i)->x() == 0 && t->GetVertex(i)->y() == 0 && t->GetVertex(i)->z() == 0);
            atNew += SdrModelMaker::GetLinkedGlobalVertex(t->GetVertex(i)) == moved;
        }
        EXPECT_EQ(atNew, 1) << body->GetId();
    }
}

TEST(VertexMoves, OrphansAreRemovedAndElementsReconnected)
{
    Square s;
    LogCapture log;
    ASSERT_TRUE(SdrModelMaker::ReconnectOrphanBodyVertices(s.body));
    EXPECT_TRUE(log.Contains("GMM::ROBV Reconnections 0; Removals 0; remaining= 4")) << log.Text();
    V(s.body, 5, 5, 5); // a vertex on no edge
    s.d->elem_link = nullptr;
    ASSERT_TRUE(SdrModelMaker::ReconnectOrphanBodyVertices(s.body));
    EXPECT_TRUE(log.Contains("GMM::ROBV Reconnections 1; Removals 1; remaining= 4")) << log.Text();
    ASSERT_NE(s.d->elem_link, nullptr);
    EXPECT_TRUE(s.d->elem_link == s.body->FindTriangle(s.a, s.c, s.d));
}

TEST(VertexMoves, FacetGroupsJoinOverSharedFaces)
{
    auto model = NewMakerModel(10);
    SdrBody* body = SdrModelMaker::CreateBody(1, false, model.get());
    SdrFace* f1 = SdrModelMaker::CreateFace(1, body);
    SdrFace* f2 = SdrModelMaker::CreateFace(2, body);
    SdrFacet* m[5];
    for (int i = 0; i < 5; ++i)
        m[i] = SdrModelMaker::CreateFacet(model.get(), nullptr, id::invalidID);
    // Face 1 is on facets 0 and 1; face 2 on facets 2 and 3; facet 4 on no face.
    SdrModelMaker::CreateCofacet(f1, m[0], 0);
    SdrModelMaker::CreateCofacet(f1, m[1], 0);
    SdrModelMaker::CreateCofacet(f2, m[2], 0);
    SdrModelMaker::CreateCofacet(f2, m[3], 0);
    auto group = [&](SdrFacet* f) {
        auto it = model->mFacetGroupOf.find(f);
        return it == model->mFacetGroupOf.end() ? nullptr : it->second;
    };
    SdrModelMaker::JoinFacetGroups(m[4], nullptr, model.get());
    ASSERT_NE(group(m[4]), nullptr);
    EXPECT_EQ(group(m[4])->size(), 1u);
    // Facet 0 brings facet 1 along (they share face 1).
    SdrModelMaker::JoinFacetGroups(m[0], m[4], model.get());
    EXPECT_EQ(group(m[0]), group(m[4]));
    EXPECT_EQ(group(m[1]), group(m[4]));
    EXPECT_EQ(model->mFacetGroups.size(), 1u);
    // A second group, then the two merge and one group is left.
    SdrModelMaker::JoinFacetGroups(m[2], nullptr, model.get());
    EXPECT_EQ(model->mFacetGroups.size(), 2u);
    EXPECT_EQ(group(m[3]), group(m[2]));
    SdrModelMaker::JoinFacetGroups(m[1], m[3], model.get());
    ASSERT_EQ(model->mFacetGroups.size(), 1u);
    EXPECT_EQ(model->mFacetGroups.front().size(), 5u);
    SdrModelMaker::JoinFacetGroups(m[0], m[2], model.get()); // the same group: nothing changes
    EXPECT_EQ(model->mFacetGroups.front().size(), 5u);
    // A removed facet leaves its group.
    ASSERT_TRUE(SdrModelMaker::UnIssueFacet(m[4], model.get()));
    EXPECT_EQ(model->mFacetGroups.front().size(), 4u);
}

TEST(VertexMoves, BodyVolumesByBodyId)
{
    auto model = NewMakerModel(10);
    // A tetrahedron of volume 1/6 and one twice as large, outward.
    for (int id : {3, 4}) {
        const double k = id == 3 ? 1.0 : std::cbrt(2.0);
        SdrBody* body = SdrModelMaker::CreateBody(id, false, model.get());
        SdrVertex *o = V(body, 0, 0, 0), *x = V(body, k, 0, 0), *y = V(body, 0, k, 0), *z = V(body, 0, 0, k);
        const Triple faces[] = {{o, y, x}, {o, x, z}, {o, z, y}, {x, y, z}};
        int faceId = id * 10;
        for (const Triple& t : faces)
            SdrModelMaker::IssueBodyTriangle(t[0], t[1], t[2], NewFacet(body, ++faceId), body);
    }
    std::map<int, double> volumes;
    EXPECT_EQ(SdrModelMaker::CollectBodyVolumes(volumes, true, model.get()), 1);
    ASSERT_EQ(volumes.size(), 2u);
    EXPECT_NEAR(volumes[3], 1.0 / 6.0, 1e-12);
    EXPECT_NEAR(volumes[4], 2.0 / 6.0, 1e-12);
}

} // namespace vertex_moves_test
