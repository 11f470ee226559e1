// Edge point insertion into real model meshes: the simple case, the general
// case with its refusals, cancelling duplicates and wire edges.
#include <gtest/gtest.h>

#include "SdrMesh/SdrEdgePointInserter.h"
#include "SdrTestSupport.h"
#include "bsmmesh/bsm_basic.h"
#include "threadlib/cmu_text_error.h"

namespace {

struct Fixture {
    Fixture() : mesh(L"m") { mesh.SetBoundingBox(-3, -3, -3, 3, 3, 3); }
    SdrVertex* P(double x, double y, double z = 0) { return SdrAsVertex(mesh.IssuePoint(x, y, z, true, false)); }
    SdrFacet* F() { return facet ? facet : facet = SdrAsFacet(mesh.IssueFacet(2, L"f", 0, -1)); }
    double Area()
    {
        double sum = 0;
        for (SdrTriangle* t = mesh.FirstTriangle(); t; t = mesh.NextTriangle(t))
            sum += t->GetArea();
        return sum;
    }
    SdrMesh mesh;
    SdrFacet* facet = nullptr;
};

TEST(EdgePointInsertion, ASimpleCaseSplitsBothTrianglesAndKeepsThePreservedFlag)
{
    Fixture f;
    SdrVertex *a = f.P(0, 0), *b = f.P(1, 0), *c = f.P(0.5, 1), *d = f.P(0.5, -1);
    f.mesh.IssueTriangle(a, b, c, f.F());
    f.mesh.IssueTriangle(b, a, d, f.F());
    SdrEdge* ab = f.mesh.FindEdge(a, b);
    ab->preserved_a = 1;
    SdrVertex* m = f.P(0.4, 0);
    ASSERT_TRUE(SdrMesh::InsertEdgePoint(&f.mesh, m, ab, -1, false, false));
    EXPECT_EQ(f.mesh.element_list.size(), 4u);
    EXPECT_EQ(f.mesh.FindEdge(a, b), nullptr);
    ASSERT_NE(f.mesh.FindEdge(a, m), nullptr);
    EXPECT_TRUE(f.mesh.FindEdge(a, m)->preserved_a);
    EXPECT_TRUE(f.mesh.FindEdge(m, b)->preserved_a);
    EXPECT_NEAR(f.Area(), 1.0, 1e-12);
    EXPECT_TRUE(bsm_basic::VerifyMesh(&f.mesh, true, 1));
}

TEST(EdgePointInsertion, AReversedPreexistingTriangleCancelsTheNewOne)
{
    Fixture f;
    SdrVertex *a = f.P(0, 0), *b = f.P(1, 0), *c = f.P(0.5, 1), *m = f.P(0.5, 0);
    f.mesh.IssueTriangle(a, b, c, f.F());
    f.mesh.IssueTriangle(m, a, c, f.F()); // the reverse of (a, m, c)
    ASSERT_TRUE(SdrMesh::InsertEdgePoint(&f.mesh, m, f.mesh.FindEdge(a, b), -1, false, false));
    EXPECT_EQ(f.mesh.element_list.size(), 1u);
    EXPECT_NE(f.mesh.FindSdrTriangle(m, b, c), nullptr);
}

TEST(EdgePointInsertion, ADegenerateTriangleOnTheEdgeGoesTheGeneralWay)
{
    // The point is the third vertex of a flat triangle on the edge.
    Fixture f;
    SdrVertex *a = f.P(0, 0), *b = f.P(1, 0), *c = f.P(0.5, -1), *m = f.P(0.3, 0);
    f.mesh.IssueTriangle(a, b, m, f.F());
    f.mesh.IssueTriangle(b, a, c, f.F());
    SdrEdgePointInserter inserter(&f.mesh, m, f.mesh.FindEdge(a, b), -1, false, false);
    EXPECT_FALSE(inserter.IsASimpleCase());
    ASSERT_TRUE(inserter.Run());
    EXPECT_EQ(f.mesh.element_list.size(), 2u);
    EXPECT_EQ(f.mesh.FindEdge(a, b), nullptr);
    EXPECT_NE(f.mesh.FindSdrTriangle(a, c, m), nullptr);
    EXPECT_NE(f.mesh.FindSdrTriangle(c, b, m), nullptr);
    EXPECT_NEAR(f.Area(), 0.5, 1e-12);
}

TEST(EdgePointInsertion, APointThatWouldLeaveAnEndAloneIsRefusedUntouched)
{
    // Within the tolerance of the edge's From vertex, the point lies on every
    // edge at From: no new triangle would use From.
    Fixture f;
    SdrVertex *a = f.P(0, 0), *b = f.P(1, 0), *c = f.P(0.5, 1), *d = f.P(0.5, -1);
    f.mesh.IssueTriangle(a, b, c, f.F());
    f.mesh.IssueTriangle(b, a, d, f.F());
    SdrVertex* m = f.P(1e-3, 0);
    ASSERT_FALSE(SdrMesh::InsertEdgePoint(&f.mesh, m, f.mesh.FindEdge(a, b), 1e-4, false, false));
    EXPECT_EQ(f.mesh.element_list.size(), 2u);
    EXPECT_NE(f.mesh.FindEdge(a, b), nullptr);
}

TEST(EdgePointInsertion, IllegalEdgesAreRepairedBySwapping)
{
    // Below the edge a-b lies a flat triangle (b, a, e) with e on the line
    // beyond a, and under it (b, e, d). The point lands on a-b and on e-b: the
    // general case re-meshes three triangles, which leaves the flat (a, e, m)
    // whose edge e-m carries a; a swap repairs it.
    Fixture f;
    SdrVertex *a = f.P(0, 0), *b = f.P(1, 0), *c = f.P(0, 1), *e = f.P(-1, 0), *d = f.P(0, -1);
    f.mesh.IssueTriangle(a, b, c, f.F());
    f.mesh.IssueTriangle(b, a, e, f.F());
    f.mesh.IssueTriangle(b, e, d, f.F());
    SdrVertex* m = f.P(0.3, 0);
    SdrEdgePointInserter inserter(&f.mesh, m, f.mesh.FindEdge(a, b), -1, false, false);
    EXPECT_FALSE(inserter.IsASimpleCase());
    ASSERT_TRUE(inserter.Run());
    EXPECT_NEAR(f.Area(), 1.5, 1e-12);
    for (SdrTriangle* t = f.mesh.FirstTriangle(); t; t = f.mesh.NextTriangle(t))
        EXPECT_GT(t->GetArea(), 1e-9) << "no flat triangle is left";
    EXPECT_EQ(f.mesh.element_list.size(), 5u);
    EXPECT_TRUE(bsm_basic::VerifyMesh(&f.mesh, true, 1));
}

TEST(EdgePointInsertion, AWireEdgeIsSplitOnlyOnAWireBody)
{
    Fixture f;
    SdrVertex *a = f.P(0, 0), *b = f.P(1, 0), *m = f.P(0.5, 0);
    bsm_lineseg* ab = f.mesh.IssueLineSeg(a, b);
    ab->preserved_a = 1;
    EXPECT_THROW(SdrMesh::InsertEdgePoint(&f.mesh, m, SdrAsEdge(ab), -1, false, false), cmu_text_error);

    SdrVertex model(0, 0, 0, id::invalidID);
    model.mWireMark = 1;
    SdrLink<SdrVertex> link(&model);
    for (SdrVertex* v : {a, b, m})
        v->SetLink(&link);
    ASSERT_TRUE(SdrMesh::InsertEdgePoint(&f.mesh, m, SdrAsEdge(ab), -1, false, false));
    EXPECT_EQ(f.mesh.FindEdge(a, b), nullptr);
    ASSERT_NE(f.mesh.FindEdge(a, m), nullptr);
    EXPECT_TRUE(f.mesh.FindEdge(m, b)->preserved_a);
    for (SdrVertex* v : {a, b, m})
        v->SetLink(nullptr);
}

} // namespace
