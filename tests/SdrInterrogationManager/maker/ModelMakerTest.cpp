// The model maker: entities and their removal, links and snapping, tolerances.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <memory>
#include <optional>
#include <vector>

#include "../../mesh/ProcessStateReset.h"
#include "MakerTestModel.h"
#include "SdrInterrogationManager/SdrModelMaker.h"
#include "StitcherTestSupport.h"
#include "SdrInterrogationManager/SdrStitcherState.h"
#include "bsmmesh/bsm_tolerance.h"
#include "threadlib/cmu_text_error.h"

namespace {

using meshtest::ScopedEnv;
using stitchtest::LogCapture;
using stitchtest::Scratch;

std::unique_ptr<SdrModel> NewModel() { return NewMakerModel(10); }

std::string LastErrorText(SdrModel& m)
{
    SdrError* last = nullptr;
    for (SdrError* e = m.FirstError(); e; e = m.NextError(e))
        last = e;
    return last ? last->GetMessage().ToUtf8() : std::string();
}

// A triangle of a body on a new face and facet.
SdrTriangle* BodyTriangle(SdrBody* body, int faceId, const CPos3D& a, const CPos3D& b, const CPos3D& c)
{
    SdrFace* face = SdrModelMaker::CreateFace(faceId, body);
    SdrFacet* facet = SdrModelMaker::IssueGlobalFacet(body, id::invalidID);
    SdrModelMaker::CreateCofacet(face, facet, 0);
    SdrVertex* v[3];
    const CPos3D* p[3] = {&a, &b, &c};
    for (int i = 0; i < 3; ++i)
        v[i] = SdrModelMaker::GetBodyVertex(p[i]->x(), p[i]->y(), p[i]->z(), body);
    return SdrModelMaker::IssueBodyTriangle(v[0], v[1], v[2], facet, body);
}

// A new face of the body with one facet on it.
SdrFacet* OneFacet(SdrBody* body)
{
    SdrFace* face = SdrModelMaker::CreateFace(1, body);
    SdrFacet* facet = SdrModelMaker::IssueGlobalFacet(body, id::invalidID);
    SdrModelMaker::CreateCofacet(face, facet, 0);
    return facet;
}

// The corners (0,0), (2,0), (1,1), (1,-1) of a diamond in the plane z = 0.
std::array<SdrVertex*, 4> Diamond(SdrBody* body)
{
    return {SdrModelMaker::GetBodyVertex(0, 0, 0, body), SdrModelMaker::GetBodyVertex(2, 0, 0, body),
            SdrModelMaker::GetBodyVertex(1, 1, 0, body), SdrModelMaker::GetBodyVertex(1, -1, 0, body)};
}

TEST(ModelMakerEntities, DuplicateIdsAndNullBodies)
{
    Scratch scratch;
    auto model = NewModel();
    SdrBody* body = SdrModelMaker::CreateBody(4, false, model.get());
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(SdrModelMaker::CreateBody(4, true, model.get()), nullptr);
    EXPECT_EQ(LastErrorText(*model), "Cannot create body with id 4; Id already in use.\n");
    EXPECT_EQ(model->NumBodies(), 1);

    // A face on no body is recorded on the current model.
    EXPECT_EQ(SdrModelMaker::CreateFace(7, nullptr), nullptr);
    EXPECT_EQ(LastErrorText(*model), "Cannot create face id 7; body ptr is null\n");

    ASSERT_NE(SdrModelMaker::CreateFace(7, body), nullptr);
    EXPECT_EQ(SdrModelMaker::CreateFace(7, body), nullptr);
    EXPECT_EQ(LastErrorText(*model), "Cannot create face id= 7, on body id 4; Id already in use.\n");

    // The same face id on another body is a duplicate in the model: recorded, then thrown.
    SdrBody* other = SdrModelMaker::CreateBody(5, false, model.get());
    EXPECT_THROW(SdrModelMaker::CreateFace(7, other), cmu_text_error);
    EXPECT_EQ(LastErrorText(*model),
              "Cannot create face = 7, on body id 5. Duplicate face id is found in the model.\n");
}

TEST(ModelMakerEntities, GlobalFacetsAreFoundByTheirFaceSets)
{
    Scratch scratch;
    auto model = NewModel();
    SdrBody* body = SdrModelMaker::CreateBody(1, false, model.get());
    SdrFace* f[7] = {};
    for (int id : {2, 3, 5, 6})
        f[id] = SdrModelMaker::CreateFace(id, body);
    SdrFace* a[] = {f[3], f[5]};
    SdrFace* b[] = {f[5], f[3]};
    SdrFace* c[] = {f[2], f[6]};
    const int senses[] = {0, 1};
    SdrFacet* first = SdrModelMaker::GetOrCreateGlobalFacet(model.get(), a, senses, 2, id::invalidID);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(SdrModelMaker::GetOrCreateGlobalFacet(model.get(), b, senses, 2, id::invalidID), first);
    // Same sum of face ids, another face set.
    SdrFacet* other = SdrModelMaker::GetOrCreateGlobalFacet(model.get(), c, senses, 2, id::invalidID);
    ASSERT_NE(other, nullptr);
    EXPECT_NE(other, first);
    EXPECT_EQ(first->GetSenseOnFace(f[5]), 1);
}

TEST(ModelMakerEntities, AttachingATriangleInReverseIsRefused)
{
    Scratch scratch;
    auto model = NewModel();
    SdrBody* body = SdrModelMaker::CreateBody(1, false, model.get());
    SdrTriangle* t = BodyTriangle(body, 10, CPos3D(0, 0, 0), CPos3D(1, 0, 0), CPos3D(0, 1, 0));
    ASSERT_NE(t, nullptr);
    SdrFace* face = model->FindFace(10);
    SdrFacet* before = t->GetFacet();
    EXPECT_TRUE(SdrModelMaker::AttachTriangleToFaceFacet(t, face, 0, body));
    EXPECT_FALSE(SdrModelMaker::AttachTriangleToFaceFacet(t, face, 1, body));
    EXPECT_EQ(t->GetFacet(), before);

    // Another face: the triangle moves to a facet of both faces.
    SdrFace* second = SdrModelMaker::CreateFace(11, body);
    EXPECT_TRUE(SdrModelMaker::AttachTriangleToFaceFacet(t, second, 0, body));
    EXPECT_NE(t->GetFacet(), before);
    EXPECT_TRUE(SdrModelMaker::FacetHasFaceSet(t->GetFacet(), {face, second}));
}

TEST(ModelMakerEntities, ClearingEmptiesTheModel)
{
    Scratch scratch;
    {
        LogCapture log;
        auto model = NewModel();
        SdrModelMaker::ClearModel(model.get());
        EXPECT_TRUE(log.Contains("Now the model has 0 bodies, 0 facets, 0 tri, 0 edges, 0 verts, 0 entries"));
    }
    auto model = NewModel();
    SdrBody* body = SdrModelMaker::CreateBody(1, false, model.get());
    BodyTriangle(body, 10, CPos3D(0, 0, 0), CPos3D(1, 0, 0), CPos3D(0, 1, 0));
    SdrBody* second = SdrModelMaker::CreateBody(2, false, model.get());
    BodyTriangle(second, 20, CPos3D(0, 0, 0), CPos3D(1, 0, 0), CPos3D(0, 0, 1));
    EXPECT_EQ(model->GetMesh()->num_triangles, 0);
    EXPECT_GT(model->GetMesh()->point_list.size(), 0u);
    SdrModelMaker::ReportError("a record", 1, model.get());
    EXPECT_TRUE(SdrModelMaker::ClearModel(model.get()));
    EXPECT_EQ(model->NumBodies(), 0);
    EXPECT_EQ(model->GetErrorCount(), 0);
    EXPECT_EQ(model->GetMesh()->point_list.size(), 0u);
    EXPECT_EQ(model->GetMesh()->lineseg_list.size(), 0u);
    EXPECT_EQ(model->FindFace(10), nullptr);
}

TEST(ModelMakerLinks, SnappingFollowsTheTolerances)
{
    Scratch scratch;
    auto model = NewModel();
    SdrVertex* g = SdrModelMaker::GetGlobalVertex(1, 1, 1, model.get(), false, false);
    ASSERT_NE(g, nullptr);
    // Within MinD: snapped, silently.
    {
        LogCapture log(L"SdrIM", 1);
        EXPECT_EQ(SdrModelMaker::GetGlobalVertex(1 + 5e-7, 1, 1, model.get(), true, false), g);
        EXPECT_FALSE(log.Contains("Snap To Stitch Tol."));
    }
    // Between MinD and the stitch distance: snapped with the stitch tolerance only, and logged.
    {
        LogCapture log(L"SdrIM", 1);
        EXPECT_EQ(SdrModelMaker::GetGlobalVertex(1 + 5e-5, 1, 1, model.get(), true, false), g);
        EXPECT_EQ(log.Count("Snap To Stitch Tol."), 1);
        EXPECT_TRUE(log.Contains("    Original: setcurpos"));
    }
    EXPECT_NE(SdrModelMaker::GetGlobalVertex(1 + 5e-5, 1, 1, model.get(), false, false), g);
    // Exactly at the tolerance: not snapped (the test is strict).
    SdrModelMaker::SetStitchTolerances(0.5, 1e-10, model.get());
    SdrVertex* h = SdrModelMaker::GetGlobalVertex(4, 4, 4, model.get(), false, false);
    EXPECT_NE(SdrModelMaker::GetGlobalVertex(4.5, 4, 4, model.get(), true, false), h);
    EXPECT_EQ(SdrModelMaker::GetGlobalVertex(4, 4.25, 4, model.get(), true, false), h);
}

TEST(ModelMakerLinks, PositionsNearTheBoxAreClampedOntoIt)
{
    Scratch scratch;
    auto model = NewModel();
    SdrVertex* outside = SdrModelMaker::GetGlobalVertex(10 + 1e-6, 0, 0, model.get(), false, false);
    ASSERT_NE(outside, nullptr);
    EXPECT_EQ(outside->x(), 10.0);
    SdrVertex* inside = SdrModelMaker::GetGlobalVertex(-10 + 2e-5, 0, 0, model.get(), false, false);
    EXPECT_EQ(inside->x(), -10 + 2e-5);
    // The clamp never exceeds the stitch distance of a small model.
    auto small = std::make_unique<SdrModel>();
    SdrModelMaker::ResetTolerances(1e-12, 1e-12, small.get());
    SdrModelMaker::SetModelExtents(0, 0, 0, 1e-3, 1e-3, 1e-3, small.get());
    EXPECT_LE(SdrModelMaker::BoxClampDistance(small.get()), 1e-10);
    SdrVertex* kept = SdrModelMaker::GetGlobalVertex(5e-6, 5e-6, 5e-6, small.get(), false, false);
    EXPECT_EQ(kept->x(), 5e-6);
}

TEST(ModelMakerLinks, BodyVerticesKeepTheirGlobalVertices)
{
    Scratch scratch;
    auto model = NewModel();
    SdrBody* a = SdrModelMaker::CreateBody(1, false, model.get());
    SdrBody* b = SdrModelMaker::CreateBody(2, false, model.get());
    SdrVertex* va = SdrModelMaker::GetBodyVertex(1, 2, 3, a);
    SdrVertex* vb = SdrModelMaker::GetBodyVertex(1, 2, 3 + 1e-7, b);
    ASSERT_TRUE(va && vb && va->mLink && vb->mLink);
    SdrVertex* g = va->mLink->mTarget;
    EXPECT_EQ(vb->mLink->mTarget, g);
    EXPECT_EQ(SdrModelMaker::GetBodyVertexOnBody(g, b), vb);
    EXPECT_EQ(SdrModelMaker::GetBodyVertex(1, 2, 3, a), va);
    // Two body vertices on it: removing one keeps the global vertex.
    EXPECT_TRUE(SdrModelMaker::UnIssueBodyVertex(vb, b));
    EXPECT_EQ(model->FindGlobalVertexAt(1, 2, 3), g);
    EXPECT_EQ(g->mLink->GetCount(), 1);
    // The last one leaving through its mesh takes it along.
    EXPECT_TRUE(a->GetMesh()->UnissuePoint(va));
    EXPECT_EQ(model->FindGlobalVertexAt(1, 2, 3), nullptr);
}

// A sweep for isolated global vertices that found none is not repeated while
// nothing changed; a global vertex issued since and one left by its last body
// vertex are swept, by the sweep that also walks the vertices kept and by the
// plain one.
TEST(ModelMakerLinks, EverySweepAfterAChangeFindsTheIsolatedGlobalVertices)
{
    for (const bool walkKept : {false, true}) {
        SCOPED_TRACE(walkKept ? "walking the vertices kept" : "plain sweep");
        Scratch scratch;
        auto model = NewModel();
        SdrBody* a = SdrModelMaker::CreateBody(1, false, model.get());
        SdrVertex* kept = SdrModelMaker::GetBodyVertex(0, 0, 0, a);
        ASSERT_NE(kept, nullptr);
        std::vector<SdrVertex*> visited;
        // Sweeps, and answers the model vertices left.
        auto sweep = [&] {
            visited.clear();
            if (walkKept)
                SdrModelMaker::UnIssueIsolatedGlobalVertices(model.get(), false,
                                                             [&](SdrVertex* v) { visited.push_back(v); });
            else
                SdrModelMaker::UnIssueIsolatedGlobalVertices(model.get(), false);
            std::vector<SdrVertex*> left;
            SdrMesh* mesh = model->GetMesh();
            for (SdrVertex* v = mesh->FirstVertex(); v; v = mesh->NextVertex(v))
                left.push_back(v);
            return left;
        };
        SdrVertex* g = kept->mLink->mTarget;
        const std::vector<SdrVertex*> alone{g};
        EXPECT_EQ(sweep(), alone);
        EXPECT_EQ(sweep(), alone);
        if (walkKept) {
            EXPECT_EQ(visited, alone);
        }

        // Issued after a sweep, with no body vertex.
        SdrVertex* bare = SdrModelMaker::GetGlobalVertex(5, 0, 0, model.get(), false, false);
        ASSERT_NE(bare, nullptr);
        EXPECT_EQ(sweep(), alone);

        // Left by its only body vertex (the body mesh changes, the model mesh does not).
        SdrVertex* va = SdrModelMaker::GetBodyVertex(1, 2, 3, a);
        ASSERT_NE(va, nullptr);
        const std::vector<SdrVertex*> both{g, va->mLink->mTarget};
        EXPECT_EQ(sweep(), both);
        EXPECT_TRUE(SdrModelMaker::UnIssueBodyVertex(va, a));
        EXPECT_EQ(sweep(), alone);
        if (walkKept) {
            EXPECT_EQ(visited, alone);
        }
    }
}

// A body vertex snapped onto a global vertex from within the stitch distance
// is its global vertex's only body vertex; asking the body for a vertex right
// at the global one moves that body vertex to a global vertex of its own. The
// global vertex it leaves is removed with its last body vertex, so the new body
// vertex must not be linked to it: it gets a live global vertex at its position.
TEST(ModelMakerLinks, ABodyVertexLeavingItsGlobalVertexLeavesNoStaleLink)
{
    Scratch scratch;
    auto model = NewModel();
    SdrBody* body = SdrModelMaker::CreateBody(1, false, model.get());
    SdrVertex* g = SdrModelMaker::GetGlobalVertex(1, 1, 1, model.get(), false, false);
    ASSERT_NE(g, nullptr);
    SdrVertex* snapped = SdrModelMaker::GetBodyVertex(1 + 5e-5, 1, 1, body);
    ASSERT_TRUE(snapped && snapped->mLink);
    ASSERT_EQ(snapped->mLink->mTarget, g);

    SdrVertex* at = SdrModelMaker::GetBodyVertex(1, 1, 1, body);
    ASSERT_TRUE(at && at->mLink && at->mLink->mTarget);
    ASSERT_NE(at, snapped);
    SdrVertex* atGlobal = at->mLink->mTarget;
    EXPECT_LT(atGlobal->SqrDistanceToXYZ(1, 1, 1), 1e-12);
    EXPECT_EQ(model->FindGlobalVertexAt(1, 1, 1), atGlobal);
    EXPECT_EQ(SdrModelMaker::GetBodyVertexOnBody(atGlobal, body), at);
    SdrVertex* own = snapped->mLink->mTarget;
    ASSERT_NE(own, nullptr);
    EXPECT_NE(own, atGlobal);
    EXPECT_LT(own->SqrDistanceToXYZ(1 + 5e-5, 1, 1), 1e-12);
    // The body's vertices make a triangle; each vertex's global vertex is the
    // live one found at its position.
    SdrVertex* third = SdrModelMaker::GetBodyVertex(1, 2, 1, body);
    SdrFace* face = SdrModelMaker::CreateFace(1, body);
    SdrFacet* facet = SdrModelMaker::IssueGlobalFacet(body, id::invalidID);
    SdrModelMaker::CreateCofacet(face, facet, 0);
    EXPECT_NE(SdrModelMaker::IssueBodyTriangle(at, snapped, third, facet, body), nullptr);
    for (SdrVertex* v : {at, snapped, third})
        EXPECT_EQ(model->FindGlobalVertexAt(v->x(), v->y(), v->z()), v->mLink->mTarget);
}

TEST(ModelMakerLinks, BodyEdgesAndTrianglesShareGlobalEdges)
{
    Scratch scratch;
    auto model = NewModel();
    SdrBody* a = SdrModelMaker::CreateBody(1, false, model.get());
    SdrBody* b = SdrModelMaker::CreateBody(2, false, model.get());
    SdrTriangle* ta = BodyTriangle(a, 10, CPos3D(0, 0, 0), CPos3D(1, 0, 0), CPos3D(0, 1, 0));
    SdrTriangle* tb = BodyTriangle(b, 20, CPos3D(1, 0, 0), CPos3D(0, 0, 0), CPos3D(0, 0, 1));
    ASSERT_TRUE(ta && tb);
    SdrEdge* ea = a->FindEdge(ta->GetVertex(0), ta->GetVertex(1));
    SdrEdge* eb = b->FindEdge(tb->GetVertex(0), tb->GetVertex(1));
    ASSERT_TRUE(ea && eb && ea->mLink);
    EXPECT_EQ(ea->mLink, eb->mLink);
    EXPECT_EQ(ea->mLink->GetCount(), 2);
    EXPECT_EQ(model->GetMesh()->lineseg_list.size(), 5u);
    // The checksum sums the opposite vertices of both bodies' triangles.
    SdrEdge* g = ea->mLink->mTarget;
    EXPECT_EQ(SdrModelMaker::GetEdgeStitchChecksum(g, nullptr, false),
              ta->GetVertex(2)->hash_value + tb->GetVertex(2)->hash_value);

    // A body edge whose two ends sit on one global vertex cannot be.
    SdrVertex* p = SdrModelMaker::GetBodyVertex(5, 5, 5, a);
    SdrVertex* q = p;
    EXPECT_EQ(SdrModelMaker::GetOrIssueBodyEdge(p, q, a), nullptr);
    SdrVertex* r = SdrModelMaker::GetBodyVertex(6, 6, 6, a);
    ASSERT_TRUE(SdrModelMaker::RelinkBodyVertex(r, p->mLink->mTarget, a));
    EXPECT_THROW(SdrModelMaker::GetOrIssueBodyEdge(p, r, a), cmu_text_error);
}

TEST(ModelMakerLinks, TrianglesOfTheModelMesh)
{
    Scratch scratch;
    auto model = NewModel();
    SdrBody* small = SdrModelMaker::CreateBody(1, false, model.get());
    SdrBody* big = SdrModelMaker::CreateBody(2, false, model.get());
    SdrFace* fs = SdrModelMaker::CreateFace(10, small);
    SdrFace* fb = SdrModelMaker::CreateFace(20, big);
    small->mVolume = 1.0;
    big->mVolume = 8.0;
    SdrFace* faces[] = {fb, fs};
    const int senses[] = {0, 0};
    SdrFacet* facet = SdrModelMaker::GetOrCreateGlobalFacet(model.get(), faces, senses, 2, id::invalidID);
    SdrVertex* p = SdrModelMaker::GetGlobalVertex(0, 0, 0, model.get());
    SdrVertex* q = SdrModelMaker::GetGlobalVertex(1, 0, 0, model.get());
    SdrVertex* r = SdrModelMaker::GetGlobalVertex(0, 1, 0, model.get());
    EXPECT_EQ(SdrModelMaker::IssueGlobalTriangle(p, q, p, facet, model->GetMesh(), nullptr), nullptr);
    SdrTriangle* t = SdrModelMaker::IssueGlobalTriangle(p, q, r, facet, model->GetMesh(), nullptr);
    ASSERT_NE(t, nullptr);
    EXPECT_FALSE(t->HasMid());
    EXPECT_EQ(SdrModelMaker::IssueGlobalTriangle(q, r, p, facet, model->GetMesh(), nullptr), t);
    // Both faces on the front: the smaller body wins; nothing behind.
    SdrBody *front = nullptr, *back = nullptr;
    EXPECT_TRUE(SdrModelMaker::GetBodiesOfGlobalTriangle(t, front, back));
    EXPECT_EQ(front, small);
    EXPECT_EQ(back, nullptr);
    const CPos3D straight[3] = {CPos3D(0.5, 0.5, 0), CPos3D(0, 0.5, 0), CPos3D(0.5, 0, 0)};
    EXPECT_FALSE(SdrModelMaker::MidpointsAreCurved(*p, *q, *r, straight));
    const CPos3D bent[3] = {CPos3D(0.5, 0.5, 1e-5), CPos3D(0, 0.5, 0), CPos3D(0.5, 0, 0)};
    EXPECT_TRUE(SdrModelMaker::MidpointsAreCurved(*p, *q, *r, bent));
}

// A face of a body on one facet with the given triangles (corner positions).
SdrFace* BodyFace(SdrBody* body, int faceId, int sense, const std::vector<std::array<CPos3D, 3>>& triangles)
{
    SdrFace* face = SdrModelMaker::CreateFace(faceId, body);
    SdrFacet* facet = SdrModelMaker::IssueGlobalFacet(body, id::invalidID);
    SdrModelMaker::CreateCofacet(face, facet, sense);
    for (const auto& t : triangles) {
        SdrVertex* v[3];
        for (int i = 0; i < 3; ++i)
            v[i] = SdrModelMaker::GetBodyVertex(t[i].x(), t[i].y(), t[i].z(), body);
        EXPECT_NE(SdrModelMaker::IssueBodyTriangle(v[0], v[1], v[2], facet, body), nullptr);
    }
    return face;
}

std::vector<CPos3D> Positions(const bsm_loop& loop)
{
    std::vector<CPos3D> out;
    for (const bsm_point* p : loop)
        out.emplace_back(p->x(), p->y(), p->z());
    return out;
}

TEST(ModelMakerLoops, RawLoopsOfFaces)
{
    Scratch scratch;
    auto model = NewModel();
    SdrBody* body = SdrModelMaker::CreateBody(1, false, model.get());
    const CPos3D o(0, 0, 0), x(1, 0, 0), y(0, 1, 0), xy(1, 1, 0), xx(2, 0, 0), xxy(2, -1, 0);

    // One triangle: one loop of its three corners, closed, in node order.
    SdrFace* single = BodyFace(body, 1, 0, {{o, x, y}});
    ASSERT_TRUE(SdrModelMaker::CollectLoopsForFace(single, false, model.get()));
    ASSERT_EQ(single->mRawLoops.size(), 1u);
    const auto loop = Positions(*single->mRawLoops[0]);
    ASSERT_EQ(loop.size(), 4u);
    EXPECT_EQ(loop.front(), loop.back());
    // Walking o -> x -> y or a rotation of it.
    for (size_t i = 0; i < 3; ++i)
        if (loop[i] == o) {
            EXPECT_EQ(loop[(i + 1) % 3], x);
        }

    // A square of two triangles on a reversed cofacet: one loop of four
    // corners, walked against the triangles' order.
    SdrFace* square = BodyFace(body, 2, 1, {{CPos3D(3, 0, 0), CPos3D(4, 0, 0), CPos3D(4, 1, 0)},
                                            {CPos3D(3, 0, 0), CPos3D(4, 1, 0), CPos3D(3, 1, 0)}});
    ASSERT_TRUE(SdrModelMaker::CollectLoopsForFace(square, false, model.get()));
    ASSERT_EQ(square->mRawLoops.size(), 1u);
    const auto sq = Positions(*square->mRawLoops[0]);
    ASSERT_EQ(sq.size(), 5u);
    for (size_t i = 0; i < 4; ++i)
        if (sq[i] == CPos3D(3, 0, 0)) {
            EXPECT_EQ(sq[i + 1], CPos3D(3, 1, 0));
        }

    // Two triangles touching at one corner: that corner has two edges out, the
    // walk notes it and the second loop comes in a later pass.
    SdrFace* bowtie = BodyFace(body, 3, 0, {{o + CVec3D(0, 0, 1), x + CVec3D(0, 0, 1), xy + CVec3D(0, 0, 1)},
                                            {x + CVec3D(0, 0, 1), xx + CVec3D(0, 0, 1), xxy + CVec3D(0, 0, 1)}});
    {
        LogCapture log(L"SdrIM", 2);
        ASSERT_TRUE(SdrModelMaker::CollectLoopsForFace(bowtie, true, model.get()));
        EXPECT_TRUE(log.Contains("Degenerate node!") || log.Contains("Starting node itself is degenerate!"));
        EXPECT_TRUE(log.Contains("found 2 raw loops"));
    }
    ASSERT_EQ(bowtie->mRawLoops.size(), 2u);
    for (const auto& l : bowtie->mRawLoops)
        EXPECT_EQ(l->size(), 4u);

    // A face without triangles has too few boundary edges.
    SdrFace* empty = SdrModelMaker::CreateFace(4, body);
    LogCapture log(L"SdrIM", 2);
    EXPECT_FALSE(SdrModelMaker::CollectLoopsForFace(empty, false, model.get()));
    EXPECT_TRUE(log.Contains("too few edges to form loops 0"));
    EXPECT_TRUE(log.Contains("Error Collecting loops for face 4"));
}

// The unit square p q r s in the model mesh: two model triangles p-q-r and
// p-r-s on one model facet of the face.
struct ModelSquare {
    SdrFacet* facet = nullptr;
    SdrVertex *p, *q, *r, *s;
    bool made = false;
    ModelSquare(SdrModel* model, SdrFace* face)
    {
        SdrFace* faces[] = {face};
        const int senses[] = {0};
        facet = SdrModelMaker::GetOrCreateGlobalFacet(model, faces, senses, 1, id::invalidID);
        p = SdrModelMaker::GetGlobalVertex(0, 0, 0, model);
        q = SdrModelMaker::GetGlobalVertex(1, 0, 0, model);
        r = SdrModelMaker::GetGlobalVertex(1, 1, 0, model);
        s = SdrModelMaker::GetGlobalVertex(0, 1, 0, model);
        made = SdrModelMaker::IssueGlobalTriangle(p, q, r, facet, model->GetMesh(), nullptr) &&
               SdrModelMaker::IssueGlobalTriangle(p, r, s, facet, model->GetMesh(), nullptr);
    }
};

TEST(ModelMakerLoops, LoopsOfModelFacetsAndTheirRemoval)
{
    Scratch scratch;
    auto model = NewModel();
    SdrBody* body = SdrModelMaker::CreateBody(1, false, model.get());
    const ModelSquare square(model.get(), SdrModelMaker::CreateFace(10, body));
    ASSERT_TRUE(square.made);
    SdrFacet* facet = square.facet;
    SdrMesh* mesh = model->GetMesh();
    SdrVertex *p = square.p, *r = square.r;

    // Twice: the second call replaces the loops of the first.
    for (int round = 0; round < 2; ++round) {
        ASSERT_TRUE(SdrModelMaker::CreateLoopsOfFacet(facet, round == 0, model.get()));
        ASSERT_NE(facet->FirstLoop(), nullptr);
        EXPECT_EQ(facet->NextLoop(facet->FirstLoop()), nullptr);
    }
    SdrLoop* loop = facet->FirstLoop();
    ASSERT_EQ(loop->mCoedges.Count(), 4);
    // The coedges follow each other round the square, each on a model edge in
    // the sense that makes the chain; the diagonal is no coedge's edge.
    SdrCoedge* first = loop->mCoedges.FirstAs<SdrCoedge>();
    for (SdrCoedge* c = first; c; c = loop->mCoedges.NextAs<SdrCoedge>(c)) {
        SdrCoedge* next = loop->mCoedges.NextAs<SdrCoedge>(c);
        EXPECT_EQ(c->EndVertex(), (next ? next : first)->StartVertex());
        EXPECT_EQ(c->mEdge->FirstCoedge(), c);
        EXPECT_EQ(c->mSense, c->mEdge->From == c->StartVertex() ? 0 : 1);
    }
    EXPECT_EQ(mesh->FindEdge(p, r)->FirstCoedge(), nullptr);

    // Removing a coedge takes it off its edge; removing the loop, the rest.
    SdrEdge* edge = first->mEdge;
    EXPECT_TRUE(SdrModelMaker::DeleteCoedge(first));
    EXPECT_EQ(edge->FirstCoedge(), nullptr);
    EXPECT_EQ(loop->mCoedges.Count(), 3);
    EXPECT_TRUE(SdrModelMaker::DeleteLoop(loop));
    EXPECT_EQ(facet->FirstLoop(), nullptr);
    for (SdrEdge* e = mesh->FirstEdge(); e; e = mesh->NextEdge(e))
        EXPECT_EQ(e->FirstCoedge(), nullptr);

    // A facet of a body mesh has no model edges between its points.
    SdrFace* bodyFace = BodyFace(body, 11, 0, {{CPos3D(5, 5, 5), CPos3D(6, 5, 5), CPos3D(5, 6, 5)}});
    SdrFacet* bodyFacet = bodyFace->FirstCofacet()->mFacet;
    {
        LogCapture log(L"SdrIM", 2);
        EXPECT_FALSE(SdrModelMaker::CreateLoopsOfFacet(bodyFacet, false, model.get()));
        EXPECT_TRUE(log.Contains("Error getting edge"));
    }
    // The model facet with fresh loops leaves the model with them.
    ASSERT_TRUE(SdrModelMaker::CreateLoopsOfFacet(facet, false, model.get()));
    EXPECT_TRUE(SdrModelMaker::UnIssueFacet(facet, model.get()));
}

// The model edges of a body become edges of the model mesh: a square of two
// model triangles on the diagonal p-r takes the model edge q-s (and a segment
// of no length, left out) by swapping the diagonal; the mesh points between
// q and s are then found along the mesh, and a position far from every model
// vertex finds none.
TEST(ModelMakerImprint, ModelEdgesOfABodyAreImprintedIntoTheModelMesh)
{
    Scratch scratch;
    ScopedEnv relax("RelaxTolRatio", "10");
    auto model = NewModel();
    SdrBody* body = SdrModelMaker::CreateBody(1, false, model.get());
    const ModelSquare square(model.get(), SdrModelMaker::CreateFace(10, body));
    ASSERT_TRUE(square.made);
    SdrMesh* mesh = model->GetMesh();
    SdrVertex *p = square.p, *q = square.q, *r = square.r, *s = square.s;
    body->mModelEdges[1].segments = {{CPos3D(1, 0, 0), CPos3D(1, 0, 0)}, {CPos3D(1, 0, 0), CPos3D(0, 1, 0)}};

    std::vector<bsm_point*> points;
    {
        LogCapture log(L"SdrIM", 2);
        EXPECT_TRUE(SdrModelMaker::ImprintEdgesOfGeometricModel(model.get(), body));
        EXPECT_EQ(log.Count("How come zero length edge??"), 1);
        EXPECT_TRUE(log.Contains("Imprinting Body 1"));
        EXPECT_TRUE(log.Contains("Using Manuf Tol Ratio= 1.000000e+01"));
    }
    EXPECT_NE(mesh->FindEdge(q, s), nullptr);
    EXPECT_EQ(mesh->FindEdge(p, r), nullptr);
    EXPECT_EQ(mesh->num_triangles, 2);
    ASSERT_TRUE(SdrModelMaker::GetPointsBetweenPoints(body, *q, *s, points));
    EXPECT_EQ(points.size(), 2u);
    {
        LogCapture log(L"SdrIM", 2);
        EXPECT_FALSE(SdrModelMaker::GetPointsBetweenPoints(body, CPos3D(5, 5, 5), *s, points));
        EXPECT_TRUE(log.Contains("GMM::GPBP Error.    A ManufTolRatio= 1.000000e+01"));
        EXPECT_TRUE(log.Contains("GMM::From setcurpos [5.000000e+00, 5.000000e+00, 5.000000e+00] # from"));
    }
    // The refinement keeps a mesh that needs none as it is.
    EXPECT_TRUE(SdrModelMaker::RefineModelMeshForQuality(model.get(), 0.1));
    EXPECT_NE(mesh->FindEdge(q, s), nullptr);
}

// A body with one face and facet, and the corners of a diamond on it.
class ModelMakerSplits : public ::testing::Test {
protected:
    Scratch scratch;
    std::unique_ptr<SdrModel> model = NewModel();
    SdrBody* body = SdrModelMaker::CreateBody(1, false, model.get());
    SdrFacet* facet = OneFacet(body);
    std::array<SdrVertex*, 4> corners = Diamond(body);
};

// A split of a body edge that cannot be completed (the vertex to insert is the
// far corner of the edge's second triangle) leaves the body mesh as it was:
// the halves already made for the first triangle are taken back.
TEST_F(ModelMakerSplits, AnEdgeSplitThatFailsHalfwayChangesNothing)
{
    auto [from, to, o, v] = corners;
    ASSERT_NE(SdrModelMaker::IssueBodyTriangle(from, to, o, facet, body), nullptr);
    ASSERT_NE(SdrModelMaker::IssueBodyTriangle(to, from, v, facet, body), nullptr);
    SdrEdge* edge = body->FindEdge(from, to);
    ASSERT_NE(edge, nullptr);
    const int vEdges = v->GetEdgeCount();

    EXPECT_FALSE(SdrModelMaker::SplitBodyEdgeAt(body, edge, v));
    EXPECT_EQ(body->NumTriangles(), 2);
    EXPECT_EQ(body->FindEdge(from, to), edge);
    EXPECT_EQ(edge->NumTriangles(), 2);
    EXPECT_EQ(v->GetEdgeCount(), vEdges);
    EXPECT_EQ(body->FindEdge(o, v), nullptr);
}

// A split issues only the parts the body does not hold yet: a part already
// there (in either orientation) is kept, not made a second time.
TEST_F(ModelMakerSplits, SplitsKeepAPartTheBodyHolds)
{
    auto [a, b, c, d] = corners;
    SdrVertex* m = SdrModelMaker::GetBodyVertex(1, 0, 0, body);
    // The diamond's two triangles and, over the first, its half on a-m.
    SdrVertex* const parts[3][3] = {{a, b, c}, {b, a, d}, {a, c, m}};
    for (const auto& t : parts)
        ASSERT_NE(SdrModelMaker::IssueBodyTriangle(t[0], t[1], t[2], facet, body), nullptr);
    SdrTriangle* held = body->FindTriangle(a, c, m);

    EXPECT_TRUE(SdrModelMaker::SplitBodyEdgeAt(body, body->FindEdge(a, b), m));
    EXPECT_EQ(body->NumTriangles(), 4);
    EXPECT_EQ(body->FindTriangle(a, m, c), held);
    for (SdrVertex* o : {c, d})
        for (SdrVertex* end : {a, b})
            EXPECT_NE(body->FindTriangle(end, m, o), nullptr);
    EXPECT_EQ(body->FindEdge(a, b), nullptr);

    SdrVertex* p = SdrModelMaker::GetBodyVertex(1.3, 0.3, 0, body);
    SdrTriangle* t = body->FindTriangle(m, b, c);
    ASSERT_NE(t, nullptr);
    held = SdrModelMaker::IssueBodyTriangle(c, b, p, facet, body);
    ASSERT_NE(held, nullptr);
    EXPECT_TRUE(SdrModelMaker::InsertBodyVertex(t, body, nullptr, p));
    EXPECT_EQ(body->NumTriangles(), 6);
    EXPECT_EQ(body->FindTriangle(b, c, p), held);
    EXPECT_NE(body->FindTriangle(m, b, p), nullptr);
    EXPECT_NE(body->FindTriangle(c, m, p), nullptr);
    EXPECT_EQ(body->FindTriangle(m, b, c), nullptr);
}

// A body vertex that is the far corner of a sliver on the edge it must go
// onto (an open flap of a scanned surface): the hull insertion drops the
// sliver instead of refusing and stopping the stitch, and the vertex keeps
// its own fan.
TEST_F(ModelMakerSplits, HullInsertionOfTheFarCornerOfASliverDropsTheSliver)
{
    auto [a, b, c, d] = corners;
    SdrVertex* v = SdrModelMaker::GetBodyVertex(1, 1e-5, 0, body); // within the stitch distance of a-b
    SdrVertex* const fan[4][3] = {{a, d, v}, {d, b, v}, {b, c, v}, {c, a, v}};
    for (const auto& t : fan)
        ASSERT_NE(SdrModelMaker::IssueBodyTriangle(t[0], t[1], t[2], facet, body), nullptr);
    ASSERT_NE(SdrModelMaker::IssueBodyTriangle(b, a, v, facet, body), nullptr);
    SdrEdge* edge = body->FindEdge(a, b);
    ASSERT_NE(edge, nullptr);
    ASSERT_EQ(edge->NumTriangles(), 1);

    EXPECT_TRUE(SdrModelMaker::InsertBodyVertexOnEdgeByHull(edge, v, body, model->GetStitchMinDSqr(), false));
    EXPECT_FALSE(model->fatalError);
    EXPECT_EQ(body->FindTriangle(b, a, v), nullptr);
    EXPECT_EQ(body->FindEdge(a, b), nullptr);
    EXPECT_EQ(body->NumTriangles(), 4);
    for (const auto& t : fan)
        EXPECT_NE(body->FindTriangle(t[0], t[1], t[2]), nullptr);
}

// The diamond's area from its body triangles.
double BodyArea(SdrBody* body)
{
    double area = 0;
    SdrMesh* mesh = body->GetMesh();
    for (SdrTriangle* t = mesh->FirstTriangle(); t; t = mesh->NextTriangle(t)) {
        const bsm_vec u = *t->GetVertex(1) - *t->GetVertex(0), w = *t->GetVertex(2) - *t->GetVertex(0);
        area += 0.5 * std::fabs(u.x() * w.y() - u.y() * w.x());
    }
    return area;
}

// Cavity insertion on a body edge, the midpoint break of an edge and the
// longest-edge break of a triangle, on the diamond (a, b, c) + (b, a, d).
TEST_F(ModelMakerSplits, CavityInsertionsAndBreaks)
{
    auto [a, b, c, d] = corners;
    ASSERT_NE(SdrModelMaker::IssueBodyTriangle(a, b, c, facet, body), nullptr);
    ASSERT_NE(SdrModelMaker::IssueBodyTriangle(b, a, d, facet, body), nullptr);
    const bool okBefore = body->BodyMeshIsOK(false, true, 0, false);
    // An end of the edge needs nothing.
    EXPECT_TRUE(SdrModelMaker::InsertGlobalVertexOnBodyEdge(body->FindEdge(a, b), body, nullptr, a, -1, false));
    EXPECT_EQ(body->NumTriangles(), 2);
    // A vertex on the edge splits both triangles.
    SdrVertex* v = SdrModelMaker::GetBodyVertex(0.8, 0, 0, body);
    ASSERT_TRUE(SdrModelMaker::InsertGlobalVertexOnBodyEdge(body->FindEdge(a, b), body, nullptr, v, -1, false));
    EXPECT_EQ(body->NumTriangles(), 4);
    EXPECT_EQ(body->FindEdge(a, b), nullptr);
    EXPECT_NE(body->FindEdge(a, v), nullptr);
    EXPECT_NE(body->FindEdge(v, b), nullptr);
    EXPECT_NEAR(BodyArea(body), 2, 1e-12);
    // The edge v-b broken at its midpoint (1.4, 0).
    ASSERT_TRUE(SdrModelMaker::BreakBodyEdgeAtMidpoint(body, v, b));
    EXPECT_EQ(body->NumTriangles(), 6);
    EXPECT_NEAR(BodyArea(body), 2, 1e-12);
    EXPECT_FALSE(SdrModelMaker::BreakBodyEdgeAtMidpoint(body, a, b)); // no such edge now
    // A triangle broken until it is gone; one that does not exist is so already.
    SdrVertex* m = nullptr;
    for (SdrVertex* x = body->FirstVertex(); x; x = body->NextVertex(x))
        if (std::fabs(x->x() - 1.4) < 1e-12 && std::fabs(x->y()) < 1e-12)
            m = x;
    ASSERT_NE(m, nullptr);
    SdrTriangle* t = body->FindTriangle(a, v, c);
    ASSERT_NE(t, nullptr);
    LogCapture log;
    EXPECT_TRUE(SdrModelMaker::BreakTriangle(body, a, v, c));
    EXPECT_EQ(body->FindTriangle(a, v, c), nullptr);
    EXPECT_GT(body->NumTriangles(), 6);
    EXPECT_NEAR(BodyArea(body), 2, 1e-12);
    EXPECT_TRUE(SdrModelMaker::BreakTriangle(body, a, b, c));
    EXPECT_FALSE(log.Contains("Tri NOT Broken"));
    EXPECT_EQ(body->BodyMeshIsOK(false, true, 0, false), okBefore);
    // A vertex inside a triangle by cavity insertion.
    SdrTriangle* inner = body->FindTriangle(m, b, c);
    ASSERT_NE(inner, nullptr);
    const int before = body->NumTriangles();
    SdrVertex* p = SdrModelMaker::GetBodyVertex(1.5, 0.2, 0, body);
    EXPECT_TRUE(SdrModelMaker::InsertPointIntoBodyMesh(inner, body, p, 0, 0));
    EXPECT_GE(body->NumTriangles(), before + 2);
    EXPECT_NEAR(BodyArea(body), 2, 1e-12);
}

// A vertex inserted into triangle (a, b, c) whose split part (c, a, B)
// already exists on another facet: in the same sense the insertion is
// refused and nothing changes; in the opposite sense that triangle is
// cancelled with the split and two triangles are left.
TEST(ModelMakerInsertion, ASplitPartOnAnotherFacetIsCancelledOrRefusedBySense)
{
    for (bool same : {true, false}) {
        SCOPED_TRACE(same ? "same sense" : "opposite sense");
        std::unique_ptr<SdrModel> model = NewModel();
        SdrBody* body = SdrModelMaker::CreateBody(1, false, model.get());
        SdrFacet* f1 = OneFacet(body);
        SdrFace* face2 = SdrModelMaker::CreateFace(2, body);
        SdrFacet* f2 = SdrModelMaker::IssueGlobalFacet(body, id::invalidID);
        SdrModelMaker::CreateCofacet(face2, f2, 0);
        auto [a, b, c, d] = Diamond(body);
        SdrVertex* v = SdrModelMaker::GetBodyVertex(1, 0.4, 0, body);
        SdrTriangle* t = SdrModelMaker::IssueBodyTriangle(a, b, c, f1, body);
        ASSERT_NE(t, nullptr);
        SdrTriangle* held = same ? SdrModelMaker::IssueBodyTriangle(c, a, v, f2, body)
                                 : SdrModelMaker::IssueBodyTriangle(a, c, v, f2, body);
        ASSERT_NE(held, nullptr);
        LogCapture log;
        EXPECT_EQ(SdrModelMaker::InsertBodyVertex(t, body, nullptr, v), !same);
        EXPECT_TRUE(log.Contains("    new3 [" + std::to_string(c->id) + " " + std::to_string(a->id) + " " +
                                 std::to_string(v->id) + "] Exists. But in facet"));
        EXPECT_EQ(log.Contains("      In Same sense. Cant Cancel the triangle??"), same);
        EXPECT_EQ(log.Contains("      In opp sense. Cancel the triangle"), !same);
        if (same) {
            EXPECT_EQ(body->NumTriangles(), 2);
            EXPECT_EQ(body->FindTriangle(a, b, c), t);
            EXPECT_EQ(body->FindTriangle(c, a, v), held);
        } else {
            EXPECT_TRUE(log.Contains("    new3 unissued"));
            EXPECT_TRUE(log.Contains("using special treatment"));
            EXPECT_EQ(body->NumTriangles(), 2);
            EXPECT_EQ(body->FindTriangle(a, b, c), nullptr);
            EXPECT_EQ(body->FindTriangle(a, c, v), nullptr);
            EXPECT_NE(body->FindTriangle(a, b, v), nullptr);
            EXPECT_NE(body->FindTriangle(b, c, v), nullptr);
        }
        (void)d;
    }
}

// A triangle too small to split (its side a-c shorter than the
// manufacturing tolerance allows) takes the vertex anyway unless
// DontIgnoreTriTooSmall is set, when the split is refused and nothing changes.
TEST(ModelMakerInsertion, ATriangleTooSmallToSplitTakesTheVertexUnlessTheSwitchSaysNo)
{
    for (bool dontIgnore : {false, true}) {
        SCOPED_TRACE(dontIgnore ? "DontIgnoreTriTooSmall" : "default");
        SdrResetStitcherState();
        std::optional<ScopedEnv> env;
        if (dontIgnore)
            env.emplace("DontIgnoreTriTooSmall", "1");
        std::unique_ptr<SdrModel> model = NewModel();
        SdrBody* body = SdrModelMaker::CreateBody(1, false, model.get());
        SdrFacet* facet = OneFacet(body);
        auto [a, b, c, d] = Diamond(body);
        SdrVertex* v = SdrModelMaker::GetBodyVertex(1, 0.4, 0, body);
        SdrTriangle* t = SdrModelMaker::IssueBodyTriangle(a, b, c, facet, body);
        ASSERT_NE(t, nullptr);
        const double tolSqr = bsm::ManufTolSqr;
        bsm::ManufTolSqr = 1.5; // a-c is 2 squared, under twice that
        LogCapture log(L"", 2); // the surface mesh's own lines
        const bool inserted = SdrModelMaker::InsertBodyVertex(t, body, nullptr, v);
        bsm::ManufTolSqr = tolSqr;
        EXPECT_EQ(inserted, !dontIgnore);
        EXPECT_EQ(log.Contains("TriTooSmallError ignored"), !dontIgnore);
        EXPECT_EQ(log.Contains("TriTooSmallError NOT ignored"), dontIgnore);
        if (dontIgnore) {
            EXPECT_EQ(body->NumTriangles(), 1);
            EXPECT_EQ(body->FindTriangle(a, b, c), t);
        } else {
            EXPECT_EQ(body->NumTriangles(), 3);
            SdrVertex* const sides[3][2] = {{a, b}, {b, c}, {c, a}};
            for (const auto& side : sides)
                EXPECT_NE(body->FindTriangle(side[0], side[1], v), nullptr);
        }
        (void)d;
    }
    SdrResetStitcherState();
}

TEST(ModelMakerTolerances, StitchTolerancesAndTheRelaxRatio)
{
    Scratch scratch;
    struct Case {
        const char* relax;
        double stitch;
    };
    for (const Case& c : {Case{nullptr, 0.1}, Case{"10", 0.01}, Case{"abc", 0.1}, Case{"-3", 0.1}}) {
        std::unique_ptr<ScopedEnv> env;
        if (c.relax)
            env = std::make_unique<ScopedEnv>("RelaxTolRatio", c.relax);
        SdrModel model;
        EXPECT_TRUE(SdrModelMaker::ResetTolerances(0.001, 1e-6, &model));
        EXPECT_NEAR(model.GetStitchMinD(), c.stitch, 1e-15) << (c.relax ? c.relax : "none");
        EXPECT_NEAR(model.GetStitchMinDSqr(), c.stitch * c.stitch, 1e-15);
        EXPECT_NEAR(model.GetStitchZeroTolerance(), 1e-6 * c.stitch / 0.001, 1e-18);
    }
}

TEST(ModelMakerTolerances, ExtentsNeedATolerance)
{
    Scratch scratch;
    SdrModel model;
    EXPECT_FALSE(SdrModelMaker::SetModelExtents(0, 0, 0, 1, 1, 1, &model));
    EXPECT_EQ(LastErrorText(model), "Attempt to set the model extents before specifying the tolerance failed");
    SdrModelMaker::ResetTolerances(1e-6, 1e-12, &model);
    EXPECT_TRUE(SdrModelMaker::SetModelExtents(0, 0, 0, 1, 1, 1, &model));
    EXPECT_EQ(model.GetMesh()->box[1], 1.0);
}

TEST(ModelMakerTolerances, LengthTargetAndTheResolutionLine)
{
    Scratch scratch;
    for (double thickness : {0.5, 2.0}) {
        auto model = NewModel();
        SdrBody* body = SdrModelMaker::CreateBody(1, false, model.get());
        BodyTriangle(body, 10, CPos3D(0, 0, 0), CPos3D(10, 0, 0), CPos3D(0, 10, 0));
        BodyTriangle(body, 11, CPos3D(0, 0, thickness), CPos3D(10, 10, thickness), CPos3D(0, 10, thickness));
        for (SdrFacet* f = body->FirstFacet(); f; f = body->NextFacet(f))
            f->ComputeBoundingBox();
        EXPECT_NEAR(SdrModelMaker::GetModelLengthTarget(model.get()), thickness == 0.5 ? 0.5 : 1.0, 1e-5);
    }
    testing::internal::CaptureStderr();
    SdrModelMaker::ReportModelResolutionLength(true, true);
    SdrModelMaker::ReportModelResolutionLength(false, true);
    SdrModelMaker::ReportModelResolutionLength(false, false);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "Mesh:custom_update Warning|172|0|significant|:\nMesh:custom_update Info|172|0|minor|:\n");
}

} // namespace
