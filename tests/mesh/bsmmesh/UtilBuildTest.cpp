/*
 * Exercises the bsm_util operations that build and refine triangles: meshing quadrilaterals,
 * inserting a point into a triangle, and finding or aligning the elements on an edge. Positions
 * are turned back into mesh points with FindPointAt, and results are judged by the triangles found
 * there, their cyclic order and the element count. The edge queries depend on orientation: two
 * neighbours that agree run along their shared edge in opposite directions.
 */
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "MeshTestUtil.h"
#include "bsmmesh/bsm_mesh.h"
#include "bsmmesh/bsm_tolerance.h"
#include "bsmmesh/bsm_util.h"

namespace {

bsm_pos P(double x, double y) { return bsm_pos(x, y, 0); }

// Whether the mesh holds a triangle on the points at these positions (in
// this cyclic order when `ordered`).
bool HasTriangle(bsm_mesh& mesh, bsm_pos a, bsm_pos b, bsm_pos c)
{
    bsm_point* p = mesh.FindPointAt(a.x(), a.y(), a.z());
    bsm_point* q = mesh.FindPointAt(b.x(), b.y(), b.z());
    bsm_point* r = mesh.FindPointAt(c.x(), c.y(), c.z());
    bsm_element* e = mesh.FindTriangle(p, q, r);
    if (!e)
        return false;
    // One successor settles the cyclic order of three corners: with p at corner 2, (2 + 1) % 3
    // wraps to corner 0, which must be q. So (b, c, a) passes where (a, b, c) does, and (b, a, c)
    // fails.
    int i = e->IndexOfPoint(p);
    return e->GetPoint(static_cast<unsigned>((i + 1) % 3)) == q;
}

TEST(UtilBuild, QuadrilateralsAlongTheShorterDiagonalOrAsOneTriangle)
{
    struct Case {
        bsm_pos a, b, c, d;
        std::vector<std::array<bsm_pos, 3>> triangles;
    };
    const double tiny = 1e-9; // below MinD
    // In the unit square both diagonals measure sqrt(2) and the tie goes to b-d. In the second
    // case a-c is sqrt(2) against sqrt(5) for b-d, so a-c wins. In the third a and b coincide
    // within MinD, which leaves one triangle.
    const std::vector<Case> cases = {
        {P(0, 0), P(1, 0), P(1, 1), P(0, 1), {{P(0, 1), P(0, 0), P(1, 0)}, {P(0, 1), P(1, 0), P(1, 1)}}},
        {P(0, 0), P(2, 0), P(1, 1), P(0, 1), {{P(0, 0), P(2, 0), P(1, 1)}, {P(0, 0), P(1, 1), P(0, 1)}}},
        {P(0, 0), P(tiny, 0), P(1, 1), P(0, 1), {{P(0, 0), P(1, 1), P(0, 1)}}},
    };
    for (const Case& c : cases) {
        bsm_mesh mesh(L"q", -1);
        mesh.SetBoundingBox(-1, -1, 0, 3, 3, 0);
        bsm_util util;
        EXPECT_TRUE(util.AddQuadAsTriangles(mesh, c.a, c.b, c.c, c.d));
        ASSERT_EQ(mesh.element_list.size(), c.triangles.size());
        for (const auto& t : c.triangles)
            EXPECT_TRUE(HasTriangle(mesh, t[0], t[1], t[2]));
        EXPECT_EQ(mesh.facet_list.front()->name, L"unknown");
    }
    // An arrow head whose corner s points inward is split along q-s.
    bsm_mesh arrow(L"a", -1);
    arrow.SetBoundingBox(-1, -1, 0, 3, 3, 0);
    // q-s is 1.5 long; p-r, at x = 0, is 2 long and runs outside the arrow.
    bsm_util().AddQuad(arrow, P(0, 0), P(2, 1), P(0, 2), P(0.5, 1));
    EXPECT_TRUE(HasTriangle(arrow, P(0, 0), P(2, 1), P(0.5, 1)));
    EXPECT_TRUE(HasTriangle(arrow, P(2, 1), P(0, 2), P(0.5, 1)));
}

TEST(UtilBuild, PointOnABoundaryEdgeSplitsBothNeighboursAndFlagsTheHalves)
{
    bsm_mesh mesh(L"m", -1);
    mesh.SetBoundingBox(-1, -1, 0, 3, 3, 0);
    bsm_util util;
    bsm_facet* f = mesh.IssueFacet(2, L"f", 0, -1);
    bsm_facet* g = mesh.IssueFacet(2, L"g", 0, -1);
    auto* a = mesh.IssuePoint(0, 0, 0, true, false);
    auto* b = mesh.IssuePoint(2, 0, 0, true, false);
    auto* c = mesh.IssuePoint(1, 1, 0, true, false);
    auto* d = mesh.IssuePoint(1, -1, 0, true, false);
    bsm_triangle* t = mesh.IssueTriangle(a, b, c, f);
    mesh.IssueTriangle(b, a, d, g); // across edge 0, on another facet: a facet boundary
    // The new point lies on a-b, so t and its neighbour each become two triangles: 2 elements turn
    // into 4.
    EXPECT_TRUE(util.InsertPointInTriangle(mesh, t, P(1, 0), 3));
    EXPECT_EQ(mesh.element_list.size(), 4u);
    bsm_point* n = mesh.FindPointAt(1, 0, 0);
    ASSERT_NE(n, nullptr);
    EXPECT_TRUE(mesh.FindLineSeg(a, n)->preserved_a);
    EXPECT_TRUE(mesh.FindLineSeg(n, b)->preserved_a);
    EXPECT_FALSE(mesh.FindLineSeg(n, c)->preserved_a);
    EXPECT_EQ(mesh.FindLineSeg(a, b), nullptr);
    EXPECT_TRUE(mesh.VerifyMesh(true, 0, false));

    // Inside: three triangles; outside: an assertion and nothing changes.
    bsm_element* any = mesh.FirstElement();
    // Copied before the insertion, which replaces the triangle: 4 - 1 + 3 = 6 elements.
    bsm_pos inside = any->Centroid();
    auto* tri = static_cast<bsm_triangle*>(any);
    EXPECT_TRUE(util.InsertPointInTriangle(mesh, tri, inside, 1));
    EXPECT_EQ(mesh.element_list.size(), 6u);
    AssertCapture asserts;
    size_t before = mesh.element_list.size();
    // The result is true here as well, so it does not tell whether a point went in; the element
    // count does.
    EXPECT_TRUE(util.InsertPointInTriangle(mesh, static_cast<bsm_triangle*>(mesh.FirstElement()), P(9, 9), 2));
    EXPECT_TRUE(asserts.Contains("!\"Point not in triangle\""));
    EXPECT_EQ(mesh.element_list.size(), before);
}

TEST(UtilBuild, ElementsOnAnEdgeByOrientationAndSide)
{
    bsm_mesh mesh(L"m", -1);
    mesh.SetBoundingBox(-1, -1, 0, 3, 3, 0);
    bsm_util util;
    bsm_facet* f = mesh.IssueFacet(2, L"f", 0, -1);
    auto* a = mesh.IssuePoint(0, 0, 0, true, false);
    auto* b = mesh.IssuePoint(2, 0, 0, true, false);
    auto* c = mesh.IssuePoint(1, 1, 0, true, false);
    auto* d = mesh.IssuePoint(1, -1, 0, true, false);
    bsm_triangle* up = mesh.IssueTriangle(a, b, c, f);   // runs a -> b
    bsm_triangle* down = mesh.IssueTriangle(b, a, d, f); // runs b -> a
    bsm_lineseg* s = mesh.FindLineSeg(a, b);
    bsm_point* from = s->From;
    bsm_point* to = s->To;
    bsm_element* along = util.GetElementAlongEdge(s, from, to);
    bsm_element* against = util.GetElementAgainstEdge(s, from, to);
    // Which end the mesh stores as From is left open, so the expected triangle is picked from it.
    EXPECT_EQ(along, from == a ? static_cast<bsm_element*>(up) : down);
    EXPECT_EQ(against, from == a ? static_cast<bsm_element*>(down) : up);
    EXPECT_EQ(util.GetElementOnEdge(s, to, from, 0), nullptr); // points given the wrong way round
    EXPECT_EQ(util.GetLeftElementOfEdge(s, *a, *b), up);
    EXPECT_EQ(util.GetRightElementOfEdge(s, *a, *b), down);

    // Flip one so that both run the same way: no element by orientation,
    // and AlignOrientation puts it back.
    down->FlipOrientation();
    meshtest::LogCapture log({L""});
    EXPECT_EQ(util.GetElementAlongEdge(s, from, to), nullptr);
    EXPECT_TRUE(log.Has(L"GEOF:: order of 2 tris is same or invalid.  returning null\n"));
    int flips = 0;
    EXPECT_TRUE(util.AlignOrientation(down, up, flips));
    EXPECT_EQ(flips, 1);
    // Opposite senses on the shared edge are what makes two neighbours consistent.
    EXPECT_NE(down->LineSegSense(s), up->LineSegSense(s));

    up->visit = 1;
    EXPECT_EQ(util.FindMarkedNeighbour(down), up);
    // The hand-set mark is cleared before a new stamp is drawn, so the count of 1 comes from
    // MarkVisited alone.
    up->visit = 0;
    mesh.NewVisitStamp();
    mesh.MarkVisited(up);
    EXPECT_EQ(util.CountStampedElements(s, mesh), 1);

    bsm_line_func_linear line;
    bsm_pos mid = line.PointAt(P(0, 0), P(2, 4), 0.5);
    EXPECT_EQ(mid, P(1, 2));
}

} // namespace
