#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "SdrMesh/SdrLink.h"
#include "SdrMesh/SdrMesh.h"
#include "SdrTestSupport.h"
#include "bsmmesh/bsm_basic.h"
#include "threadlib/cmu_text_error.h"

namespace {

class SdrMeshContainer : public ::testing::Test {};

struct Owner : SdrMeshOwner {};

// Two triangles on the edge (1,0)-(1,1), the second folded up by 45 degrees.
template <class Mesh>
bsm_point* IssueFoldedPair(Mesh& mesh)
{
    mesh.SetBoundingBox(0, 0, -1, 2, 1, 1);
    bsm_point* a = mesh.IssuePoint(0, 0, 0, true, false);
    bsm_point* b = mesh.IssuePoint(1, 0, 0, true, false);
    bsm_point* c = mesh.IssuePoint(1, 1, 0, true, false);
    bsm_point* d = mesh.IssuePoint(2, 0.5, 1, true, false);
    bsm_facet* f = mesh.IssueFacet(2, L"f", 0, -1);
    mesh.IssueTriangle(a, b, c, f);
    mesh.IssueTriangle(b, d, c, f);
    return b;
}

TEST_F(SdrMeshContainer, FactoriesMakeModelEntitiesAndHooksKeepTheBookkeeping)
{
    SdrMesh mesh(L"m");
    Owner owner;
    mesh.mOwner = &owner;
    mesh.SetBoundingBox(0, 0, 0, 2, 2, 0);
    int32_t before = SdrNextEntityId(false);
    sdrtest::Grid g = sdrtest::MakeGrid(mesh, 2, 2);
    EXPECT_GT(SdrNextEntityId(false), before);
    SdrVertex* centre = g.At(1, 1);
    EXPECT_EQ(centre->GetEdgeCount(), 6);
    EXPECT_EQ(centre->GetOwner(), &owner);
    for (SdrTriangle* t = mesh.FirstTriangle(); t; t = mesh.NextTriangle(t))
        EXPECT_EQ(t->GetOwner(), &owner);
    for (SdrEdge* e = mesh.FirstEdge(); e; e = mesh.NextEdge(e))
        EXPECT_EQ(e->GetOwner(), &owner);

    // Unissuing the triangles around the centre leaves it without edges; the
    // element pointer of every vertex always names one of its triangles.
    while (true) {
        bsm_element* e = centre->elem_link;
        if (!e)
            break;
        ASSERT_TRUE(mesh.UnissueElement(e));
        for (SdrVertex* v : g.points) {
            if (v->elem_link) {
                EXPECT_GE(v->elem_link->IndexOfPoint(v), 0);
            }
        }
    }
    EXPECT_EQ(centre->GetEdgeCount(), 0);
    EXPECT_TRUE(bsm_basic::VerifyMesh(&mesh, false, 0, true));
}

TEST_F(SdrMeshContainer, UnissuingAnEdgeDeletesItsCoedges)
{
    SdrMesh mesh(L"m");
    mesh.SetBoundingBox(0, 0, 0, 2, 2, 0);
    sdrtest::Grid g = sdrtest::MakeGrid(mesh, 1, 1);
    auto* loop = new SdrLoop(g.facet, 1);
    g.facet->mLoops.Add(loop);
    SdrEdge* e = mesh.FindEdge(g.At(0, 0), g.At(1, 0));
    auto* c1 = new SdrCoedge(loop, e, 0, 2);
    loop->mCoedges.Add(c1);
    e->AddCoedge(c1);
    SdrEdge* keep = mesh.FindEdge(g.At(1, 1), g.At(0, 1));
    auto* c2 = new SdrCoedge(loop, keep, 0, 3);
    loop->mCoedges.Add(c2);
    keep->AddCoedge(c2);
    // Removing the only triangle on the edge removes the edge, and with it its coedge.
    mesh.UnissueElement(e->FirstElement());
    EXPECT_EQ(mesh.FindEdge(g.At(0, 0), g.At(1, 0)), nullptr);
    EXPECT_EQ(loop->mCoedges.Count(), 1);
    EXPECT_EQ(loop->mCoedges.First(), c2);
}

TEST_F(SdrMeshContainer, IssuingAVertexOfAnotherOwnerRestampsIt)
{
    SdrMesh a(L"a"), b(L"b");
    Owner oa, ob;
    a.mOwner = &oa;
    b.mOwner = &ob;
    a.SetBoundingBox(0, 0, 0, 1, 1, 1);
    auto* v = SdrAsVertex(a.IssuePoint(0.5, 0.5, 0.5, true, false));
    EXPECT_EQ(v->GetOwner(), &oa);
    b.OnIssuePoint(v);
    EXPECT_EQ(v->GetOwner(), &ob);
}

TEST_F(SdrMeshContainer, PointOnSegmentTests)
{
    SdrVertex p(0, 0, 0, 1), q(10, 0, 0, 2);
    bsm_lineseg s(&p, &q);
    EXPECT_TRUE(SdrPointOnSeg(&s, bsm_pos(-0.05, 0, 0), 0.01, false)); // near an end, beyond the segment
    EXPECT_TRUE(SdrPointOnSeg(&s, bsm_pos(5, 0.05, 0), 0.01, false));
    EXPECT_FALSE(SdrPointOnSeg(&s, bsm_pos(5, 0.1, 0), 0.01, false)); // exactly at tolSqr: strict
    EXPECT_FALSE(SdrPointOnSeg(&s, bsm_pos(11, 0, 0), 0.01, false));
    EXPECT_TRUE(SdrPointNearSegment(&p, &q, bsm_pos(5, 0.01, 0), 0, 0.01));
    EXPECT_FALSE(SdrPointNearSegment(&p, &q, p, 0, 0.01));
    EXPECT_FALSE(SdrPointNearSegment(&p, &q, q, 0, 0.01));
}

TEST_F(SdrMeshContainer, SwapTestRefusesWhatWouldTouchTheNewDiagonal)
{
    SdrMesh mesh(L"m");
    mesh.SetBoundingBox(-1, -1, 0, 11, 2, 0);
    mesh.SetSwapTolerance(0.1);
    auto* p1 = SdrAsVertex(mesh.IssuePoint(0, 0, 0, true, false));
    auto* p2 = SdrAsVertex(mesh.IssuePoint(10, 0, 0, true, false));
    auto* q1 = SdrAsVertex(mesh.IssuePoint(5, 1, 0, true, false));
    auto* q2 = SdrAsVertex(mesh.IssuePoint(5, -1, 0, true, false));
    bsm_facet* f = mesh.IssueFacet(2, L"f", 0, -1);
    mesh.IssueTriangle(p1, p2, q1, f);
    mesh.IssueTriangle(p2, p1, q2, f);
    SdrEdge* e = mesh.FindEdge(p1, p2);
    EXPECT_EQ(SdrMesh::SdrSwapOneEdge(e, false, &mesh, false), 2);
    EXPECT_TRUE(SdrMesh::CanSwapEdge(e, 0.01, &mesh));
    // A diagonal crossing near a vertex (within the tolerance) is refused.
    EXPECT_FALSE(SdrMesh::CanSwapEdge(e, 26.0, &mesh));
    // The swap tolerance reaches the end point: the client test forbids it.
    mesh.SetSwapTolerance(6.0);
    EXPECT_EQ(SdrMesh::SdrSwapOneEdge(e, false, &mesh, false), 1);
    // Asked for a mesh that is none of ours (or none), the test has no say.
    bsm_mesh plain(L"plain", -1);
    EXPECT_EQ(SdrMesh::SdrSwapOneEdge(e, false, &plain, false), 2);
    EXPECT_EQ(SdrMesh::SdrSwapOneEdge(e, false, nullptr, false), 2);
    EXPECT_EQ(mesh.SwapTest(e, false, false), should_not_swap);
}

TEST_F(SdrMeshContainer, CreaseAndNonPlanarEdges)
{
    SdrMesh mesh(L"m");
    bsm_point* b = IssueFoldedPair(mesh);
    SdrEdge* fold = mesh.FindEdge(b, mesh.FindPointAt(1, 1, 0));
    int swappable = 0, resets = 0;
    mesh.ProtectNonPlanarEdges(swappable, resets, 1e-12, false);
    EXPECT_EQ(resets, 1);
    EXPECT_EQ(fold->preserved_a, 1);
    // With reset the protected edge is re-evaluated and not counted anew.
    swappable = resets = 0;
    mesh.ProtectNonPlanarEdges(swappable, resets, 1e-12, true);
    EXPECT_EQ(resets, 0);
    EXPECT_EQ(fold->preserved_a, 1);

    int smooth = 0, creases = 0;
    mesh.MarkCreaseEdges(smooth, creases, 30.0, true);
    EXPECT_EQ(creases, 0); // already preserved before the reset
    EXPECT_EQ(fold->preserved_a, 1);
    smooth = creases = 0;
    mesh.MarkCreaseEdges(smooth, creases, 60.0, true);
    EXPECT_EQ(smooth, 1); // 45 degrees is smooth at 60
    EXPECT_EQ(fold->preserved_a, 0);
}

TEST_F(SdrMeshContainer, OppositeWindingsOfCoplanarTrianglesAreSmooth)
{
    SdrMesh mesh(L"m");
    mesh.SetBoundingBox(0, 0, 0, 1, 2, 0);
    auto* a = SdrAsVertex(mesh.IssuePoint(0, 0, 0, true, false));
    auto* b = SdrAsVertex(mesh.IssuePoint(1, 0, 0, true, false));
    auto* c = SdrAsVertex(mesh.IssuePoint(0, 1, 0, true, false));
    auto* d = SdrAsVertex(mesh.IssuePoint(1, 1, 0, true, false));
    bsm_facet* f = mesh.IssueFacet(2, L"f", 0, -1);
    mesh.IssueTriangle(a, b, c, f);
    mesh.IssueTriangle(b, c, d, f); // runs b-c the same way: inconsistent winding
    int smooth = 0, creases = 0;
    mesh.MarkCreaseEdges(smooth, creases, 10.0, false);
    EXPECT_EQ(smooth, 1);
    EXPECT_EQ(creases, 0);
}

TEST_F(SdrMeshContainer, OrphanVertices)
{
    SdrMesh mesh(L"m");
    mesh.SetBoundingBox(0, 0, 0, 2, 2, 0);
    sdrtest::MakeGrid(mesh, 1, 1);
    auto* lone = SdrAsVertex(mesh.IssuePoint(1.5, 1.5, 0, true, false));
    size_t n = mesh.point_list.size();
    mesh.UnissueOrphanVertices(false); // nothing stacked
    EXPECT_EQ(mesh.point_list.size(), n);
    mesh.UnissueOrphanVertices(true);
    EXPECT_EQ(mesh.point_list.size(), n - 1);
    EXPECT_EQ(mesh.FindPointAt(1.5, 1.5, 0) == lone, false);
}

TEST_F(SdrMeshContainer, VerificationSkipsTheUnpreservedEdgeCheck)
{
    SdrMesh mesh(L"m");
    IssueFoldedPair(mesh);
    EXPECT_TRUE(bsm_basic::VerifyMesh(&mesh, true, 0));
    bsm_mesh plain(L"p", -1);
    IssueFoldedPair(plain);
    EXPECT_FALSE(bsm_basic::VerifyMesh(&plain, true, 0));
}

TEST_F(SdrMeshContainer, VertexAtTakesItsEntityIdAsPointId)
{
    SdrMesh mesh(L"m");
    mesh.SetBoundingBox(0, 0, 0, 1, 1, 1);
    SdrVertex* v = mesh.GetVertexAt(bsm_pos(0.25, 0.25, 0.25));
    EXPECT_EQ(v->id, v->GetId());
    EXPECT_EQ(mesh.GetVertexAt(bsm_pos(0.25, 0.25, 0.25 + 1e-12)), v);
    EXPECT_THROW(mesh.IssueTriangleChecked(v, v, v, nullptr), cmu_text_error);
}

// A mesh of a 3 x 2 grid with the bookkeeping a release must keep: a wire edge
// between two extra vertices, links whose targets leave, a circumsphere in the
// cache, a coedge, entities held from outside (their end state shows) and,
// with `strayPoint`, a vertex the point octree does not hold, which stops the
// removal of the vertices there. A `plain` mesh has no coedge and holds from
// outside: all of it is freed as it leaves.
struct ReleaseFixture {
    explicit ReleaseFixture(bool strayPoint, bool plainMesh = false) : mesh(L"m"), plain(plainMesh)
    {
        mesh.mKeepEdgeOctree = false;
        mesh.SetBoundingBox(-1, -1, -1, 5, 5, 1);
        g = sdrtest::MakeGrid(mesh, 3, 2);
        if (strayPoint)
            mesh.IssuePoint(4.5, 4.5, 0, false, false);
        mesh.IssueLineSeg(mesh.IssuePoint(4, 4, 0, true, false), mesh.IssuePoint(4, 3, 0, true, false));
        heldTriangle = mesh.FirstTriangle();
        heldEdge = mesh.FindEdge(g.At(1, 1), g.At(2, 1));
        heldVertex = g.At(1, 1);
        triangleLink = std::make_unique<SdrLink<SdrTriangle>>(mesh.NextTriangle(heldTriangle));
        edgeLink = std::make_unique<SdrLink<SdrEdge>>(heldEdge);
        vertexLink = std::make_unique<SdrLink<SdrVertex>>(g.At(0, 0));
        mesh.NextTriangle(heldTriangle)->mLink = triangleLink.get();
        heldEdge->mLink = edgeLink.get();
        g.At(0, 0)->mLink = vertexLink.get();
        mesh.mSphereCache[mesh.NextTriangle(heldTriangle)] = SdrSphere{};
        loop = new SdrLoop(g.facet, 1);
        g.facet->mLoops.Add(loop);
        if (plain)
            return;
        SdrEdge* rim = mesh.FindEdge(g.At(0, 0), g.At(1, 0));
        auto* c = new SdrCoedge(loop, rim, 0, 2);
        loop->mCoedges.Add(c);
        rim->AddCoedge(c);
        holds = {bsm::refptr<bsm_base>(heldTriangle), bsm::refptr<bsm_base>(heldEdge),
                 bsm::refptr<bsm_base>(heldVertex)};
    }
    // The one-by-one removal the release stands for.
    void UnissueOneByOne()
    {
        while (SdrTriangle* t = mesh.FirstTriangle())
            if (!mesh.UnissueElement(t))
                break;
        while (SdrEdge* e = mesh.FirstEdge())
            if (!mesh.UnissueLineSeg(e))
                break;
        while (SdrVertex* v = mesh.FirstVertex())
            if (!mesh.UnissuePoint(v))
                break;
    }
    SdrMesh mesh;
    bool plain;
    sdrtest::Grid g;
    // Not held in a plain mesh (then gone after the release).
    SdrVertex* heldVertex = nullptr;
    SdrTriangle* heldTriangle = nullptr;
    SdrEdge* heldEdge = nullptr;
    SdrLoop* loop = nullptr;
    std::unique_ptr<SdrLink<SdrTriangle>> triangleLink;
    std::unique_ptr<SdrLink<SdrEdge>> edgeLink;
    std::unique_ptr<SdrLink<SdrVertex>> vertexLink;
    std::vector<bsm::refptr<bsm_base>> holds;
};

// What a removal leaves: counts, the vertices left (by place, with their
// edge counts; the wire's ends stay when the stray vertex stops the removal),
// the octree,
// the facet, the links and the held entities' own state.
std::vector<double> ReleaseOutcome(ReleaseFixture& f)
{
    SdrMesh& m = f.mesh;
    std::vector<double> out = {double(m.num_triangles), double(m.change_count), double(m.element_list.size()),
                               double(m.lineseg_list.size()), double(m.point_list.size()),
                               double(m.element_hash.Count()), double(m.lineseg_hash.Count()),
                               double(m.point_tree->ItemCount()), double(f.g.facet->NumElements()),
                               double(m.mSphereCache.size()), double(f.loop->mCoedges.Count()),
                               double(f.triangleLink->mTarget != nullptr), double(f.edgeLink->mTarget != nullptr),
                               double(f.vertexLink->mTarget != nullptr)};
    if (!f.plain) {
        out.insert(out.end(), {double(f.heldTriangle->has_list_pos), double(f.heldTriangle->facet == f.g.facet),
                               double(f.heldEdge->has_list_pos), double(f.heldEdge->NumElements()),
                               double(f.heldVertex->has_list_pos), double(f.heldVertex->GetEdgeCount()),
                               double(f.heldVertex->elem_link != nullptr)});
        for (bsm_lineseg* s : f.heldTriangle->E)
            out.push_back(s != nullptr);
    }
    for (SdrVertex* v = m.FirstVertex(); v; v = m.NextVertex(v)) {
        out.push_back(v->x());
        out.push_back(v->y());
        out.push_back(v->GetEdgeCount());
    }
    return out;
}

TEST_F(SdrMeshContainer, ReleasingEntitiesLeavesWhatUnissuingThemOneByOneLeaves)
{
    // The release empties the hashes whole when they hold just the listed
    // entities, and entity by entity otherwise (here: the wire edge lost from
    // the hash, which neither removal takes out); the point-id map keeps
    // the vertices a stray one leaves. A plain mesh, every entity freed as it
    // leaves, goes without the removals from what goes with it.
    struct Case {
        const char* what;
        bool stray, idMap, unhashedWire, plain;
        size_t edgesLeft, verticesLeft;
    };
    const Case cases[] = {
        {"every vertex in the octree", false, false, false, false, 0, 0},
        {"a vertex outside the point octree", true, false, false, false, 0, 3},
        {"the point-id map kept", false, true, false, false, 0, 0},
        {"the point-id map kept, a vertex outside the octree", true, true, false, false, 0, 3},
        {"the wire edge missing from the hash", false, true, true, false, 1, 0},
        {"a plain mesh", false, false, false, true, 0, 0},
        {"a plain mesh, the point-id map kept", false, true, false, true, 0, 0},
        {"a plain mesh, a vertex outside the octree", true, false, false, true, 0, 3},
        {"a plain mesh, the wire edge missing from the hash", false, true, true, true, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ReleaseFixture oneByOne(c.stray, c.plain), released(c.stray, c.plain);
        for (ReleaseFixture* f : {&oneByOne, &released}) {
            if (c.idMap) {
                ASSERT_TRUE(f->mesh.BuildPointIdMap());
            }
            if (c.unhashedWire) {
                SdrEdge* wire = nullptr;
                for (SdrEdge* e = f->mesh.FirstEdge(); e; e = f->mesh.NextEdge(e))
                    wire = e;
                ASSERT_TRUE(wire && wire->NumElements() == 0);
                f->mesh.lineseg_hash.RemoveFirstIf(wire, [wire](const bsm_lineseg* x) { return x == wire; });
            }
        }
        oneByOne.UnissueOneByOne();
        ASSERT_TRUE(released.mesh.ReleaseEntities());
        std::vector<double> expected = ReleaseOutcome(oneByOne), got = ReleaseOutcome(released);
        expected.push_back(double(oneByOne.mesh.pt_id_map.size()));
        got.push_back(double(released.mesh.pt_id_map.size()));
        EXPECT_EQ(got, expected);
        EXPECT_EQ(released.mesh.num_triangles, 0);
        EXPECT_EQ(released.mesh.lineseg_list.size(), c.edgesLeft);
        EXPECT_EQ(released.mesh.point_list.size(), c.verticesLeft);
    }
}

TEST_F(SdrMeshContainer, ReleasingEntitiesRefusesAMeshSomebodyListensTo)
{
    ReleaseFixture f(false);
    const int32_t changes = f.mesh.change_count;
    f.mesh.mKeepEdgeOctree = true;
    EXPECT_FALSE(f.mesh.ReleaseEntities());
    f.mesh.mKeepEdgeOctree = false;
    f.mesh.mOnUnissueEdge = [](SdrEdge*) { return true; };
    EXPECT_FALSE(f.mesh.ReleaseEntities());
    EXPECT_EQ(f.mesh.change_count, changes);
    EXPECT_EQ(f.mesh.num_triangles, 12);
    f.mesh.ClearCallbacks();
    // A rectangle is no triangle the release knows how to let go.
    bsm_point* corners[4] = {f.mesh.IssuePoint(3, 0, 0, true, false), f.mesh.IssuePoint(4, 0, 0, true, false),
                            f.mesh.IssuePoint(4, 1, 0, true, false), f.mesh.IssuePoint(3, 1, 0, true, false)};
    bsm_rectangle* r = f.mesh.IssueRectangle(corners[0], corners[1], corners[2], corners[3], f.g.facet);
    ASSERT_NE(r, nullptr);
    const int32_t withRectangle = f.mesh.change_count;
    EXPECT_FALSE(f.mesh.ReleaseEntities());
    EXPECT_EQ(f.mesh.change_count, withRectangle);
    EXPECT_EQ(f.mesh.num_triangles, 12);
    ASSERT_TRUE(f.mesh.UnissueElement(r));
    EXPECT_TRUE(f.mesh.ReleaseEntities());
    EXPECT_EQ(f.mesh.num_triangles, 0);
}

// Deletes a cofacet as the model maker does, counting the deletions.
int g_cofacetsDeleted = 0;
bool DeleteCountedCofacet(SdrCofacet* c)
{
    c->mFace->mCofacets.Remove(c);
    c->mFacet->mCofacets.Remove(c);
    delete c;
    ++g_cofacetsDeleted;
    return true;
}

TEST_F(SdrMeshContainer, ReleasingEmptyFacetsUnissuesThemWithTheirCofacets)
{
    // Three facets, each used by a face that outlives them. They go, each
    // counted as a change, only when all are empty and hashed: otherwise
    // nothing is done.
    struct Case {
        const char* what;
        bool triangle, unhashed, released;
    };
    const Case cases[] = {
        {"all empty", false, false, true},
        {"a facet holds a triangle", true, false, false},
        {"a facet missing from the hash", false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SdrMesh mesh(L"m");
        mesh.SetBoundingBox(-1, -1, -1, 2, 2, 1);
        SdrFace face(nullptr, 7);
        std::vector<SdrFacet*> facets;
        for (int i = 0; i < 3; ++i) {
            SdrFacet* f = SdrAsFacet(mesh.IssueFacet(2, L"f", 0, -1));
            ASSERT_NE(f, nullptr);
            auto* cofacet = new SdrCofacet(&face, f, 0);
            f->mCofacets.Add(cofacet);
            face.mCofacets.Add(cofacet);
            facets.push_back(f);
        }
        if (c.triangle) {
            ASSERT_NE(mesh.IssueTriangle(mesh.IssuePoint(0, 0, 0, true, false), mesh.IssuePoint(1, 0, 0, true, false),
                                         mesh.IssuePoint(0, 1, 0, true, false), facets[1]),
                      nullptr);
        }
        if (c.unhashed)
            mesh.facet_hash.RemoveFirstIf(facets[2], [&](const bsm_facet* x) { return x == facets[2]; });
        const int32_t changes = mesh.change_count;
        const int hashed = mesh.facet_hash.Count();
        g_cofacetsDeleted = 0;
        EXPECT_EQ(mesh.ReleaseEmptyFacets(&DeleteCountedCofacet), c.released);
        EXPECT_EQ(mesh.facet_list.size(), c.released ? 0u : 3u);
        EXPECT_EQ(mesh.facet_hash.Count(), c.released ? 0 : hashed);
        EXPECT_EQ(mesh.change_count, changes + (c.released ? 3 : 0));
        EXPECT_EQ(face.CofacetCount(), c.released ? 0 : 3);
        EXPECT_EQ(g_cofacetsDeleted, c.released ? 3 : 0);
    }
}

TEST_F(SdrMeshContainer, ReleasingEntitiesTakesThemOffLinksThatStay)
{
    // Every entity is on a link whose target lives in another mesh, next to
    // an entity of that mesh that stays on it. Released or left by a stop
    // (the stray vertex), each leaves its link; a preserved edge flags its
    // link's target only when asked to.
    struct Case {
        const char* what;
        bool stray, passPreserved, plain;
        size_t verticesLeft;
    };
    const Case cases[] = {
        {"all released", false, false, false, 0},
        {"all released, preserved flags passed", false, true, false, 0},
        {"vertices left by a stop", true, true, false, 3},
        {"a plain mesh", false, false, true, 0},
        {"a plain mesh, preserved flags passed", false, true, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ReleaseFixture f(c.stray, c.plain);
        sdrtest::GridMesh model(1, 1);
        SdrTriangle* modelTriangle = model.mesh.FirstTriangle();
        SdrEdge* preservedTarget = model.mesh.FindEdge(model.g.At(0, 0), model.g.At(1, 0));
        SdrEdge* plainTarget = model.mesh.FindEdge(model.g.At(1, 0), model.g.At(1, 1));
        SdrVertex* modelVertex = model.g.At(0, 0);
        preservedTarget->preserved_a = plainTarget->preserved_a = 0;
        SdrLink<SdrTriangle> triangles(modelTriangle);
        SdrLink<SdrEdge> preserved(preservedTarget), plain(plainTarget);
        SdrLink<SdrVertex> vertices(modelVertex);
        triangles.Add(modelTriangle);
        preserved.Add(preservedTarget);
        plain.Add(plainTarget);
        vertices.Add(modelVertex);
        size_t vertexCount = 0;
        for (SdrTriangle* t = f.mesh.FirstTriangle(); t; t = f.mesh.NextTriangle(t)) {
            triangles.Add(t);
            t->mLink = &triangles;
        }
        for (SdrEdge* e = f.mesh.FirstEdge(); e; e = f.mesh.NextEdge(e)) {
            SdrLink<SdrEdge>& link = e == f.heldEdge ? preserved : plain;
            e->preserved_a = e == f.heldEdge ? 1 : 0;
            link.Add(e);
            e->mLink = &link;
        }
        for (SdrVertex* v = f.mesh.FirstVertex(); v; v = f.mesh.NextVertex(v), ++vertexCount) {
            vertices.Add(v);
            v->mLink = &vertices;
        }
        SdrReleaseLinks links;
        links.passPreserved = c.passPreserved;
        ASSERT_TRUE(f.mesh.ReleaseEntities(&links));
        EXPECT_EQ(links.verticesLeft, vertexCount);
        EXPECT_EQ(f.mesh.num_triangles, 0);
        EXPECT_EQ(f.mesh.lineseg_list.size(), 0u);
        EXPECT_EQ(f.mesh.point_list.size(), c.verticesLeft);
        for (SdrVertex* v = f.mesh.FirstVertex(); v; v = f.mesh.NextVertex(v))
            EXPECT_EQ(v->mLink, nullptr);
        if (!c.plain) {
            EXPECT_EQ(f.heldTriangle->mLink, nullptr);
            EXPECT_EQ(f.heldEdge->mLink, nullptr);
            EXPECT_EQ(f.heldVertex->mLink, nullptr);
        }
        EXPECT_EQ(triangles.GetCount(), 1);
        EXPECT_EQ(preserved.GetCount(), 1);
        EXPECT_EQ(plain.GetCount(), 1);
        EXPECT_EQ(vertices.GetCount(), 1);
        EXPECT_TRUE(triangles.Contains(modelTriangle) && preserved.Contains(preservedTarget) &&
                    plain.Contains(plainTarget) && vertices.Contains(modelVertex));
        EXPECT_EQ(preservedTarget->preserved_a != 0, c.passPreserved);
        EXPECT_EQ(plainTarget->preserved_a, 0);
        EXPECT_EQ(triangles.mTarget, modelTriangle);
        EXPECT_EQ(vertices.mTarget, modelVertex);
    }
}

} // namespace
