#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <sstream>

#include "../ProcessStateReset.h"
#include "MeshTestUtil.h"
#include "bsmmesh/bsm_process_state.h"
#include "bsmmesh/bsm_mesh.h"
#include "bsmmesh/bsm_polygon.h"
#include "bsmmesh/bsm_rectangle.h"
#include "bsmmesh/bsm_stats.h"
#include "bsmmesh/bsm_tolerance.h"
#include "bsmmesh/bsm_triangle.h"

namespace {

TEST(Facet, AttributesMembershipAndBox)
{
    bsm_mesh mesh(L"m", -1);
    meshtest::Grid g = meshtest::MakeGrid(mesh, 2, 1);
    bsm_facet unnamed(3, 5, L"", 7);
    EXPECT_EQ(unnamed.name, L"unknown");
    EXPECT_EQ(unnamed.id, 3);
    std::wostringstream text;
    text << &unnamed << static_cast<const bsm_facet*>(nullptr);
    EXPECT_EQ(text.str(), L"Unknown Type Facet. Named: unknown\nNull Facet");

    bsm_facet* f = g.facet;
    bsm_element* e = f->FirstElement();
    EXPECT_FALSE(unnamed.AddElement(e)); // it names another facet
    EXPECT_EQ(unnamed.NumElements(), 0);
    EXPECT_TRUE(f->ContainsElement(e));

    // The box is padded by MinD; its bounds count as inside.
    double x0, y0, z0, x1, y1, z1;
    f->ComputeBoundingBox();
    f->GetBoundingBox(x0, y0, z0, x1, y1, z1);
    EXPECT_DOUBLE_EQ(x0, -bsm::MinD);
    EXPECT_DOUBLE_EQ(x1, 2 + bsm::MinD);
    EXPECT_TRUE(f->BoxContains(bsm_pos(2 + bsm::MinD, 1, 0)));
    EXPECT_FALSE(f->BoxContains(bsm_pos(2 + 2 * bsm::MinD, 1, 0)));
    bsm_element* inside = f->FindElementContaining(bsm_pos(1.75, 0.25, 0));
    ASSERT_NE(inside, nullptr);
    EXPECT_TRUE(inside->ContainsPoint(bsm_pos(1.75, 0.25, 0)));
    EXPECT_EQ(f->FindElementContaining(bsm_pos(3, 0.5, 0)), nullptr);
    f->ComputeArea();
    EXPECT_DOUBLE_EQ(f->area, 2.0);
    EXPECT_EQ(f->CountElementsOfLineSeg(mesh.FindLineSeg(g.At(1, 0), g.At(1, 1))), 2);

    // An element whose owner was changed meanwhile leaves the list, keeps its new owner.
    meshtest::LogCapture log({L""});
    bsm_facet* other = mesh.IssueFacet(2, L"other", 0, -1);
    e->facet = other;
    EXPECT_TRUE(f->RemoveElement(e));
    EXPECT_EQ(e->facet, other);
    EXPECT_TRUE(log.Has(L"Element contained is attached to some other facet?"));
    EXPECT_EQ(f->NumElements(), 3);
    EXPECT_EQ(f->NextElement(e), nullptr);
}

// Growing a facet's box by an element's nodes is growing it by each node in
// turn. The padding makes the box depend on that order (a node less than MinD
// beyond one that moved a side leaves it where it is: b after a below), for
// triangles and rectangles, and for fewer nodes than the element has.
TEST(Facet, BoxGrownByElementNodesAsByEachNodeInTurn)
{
    const double d = bsm::MinD;
    bsm_point a(0, 0, 0), b(-0.5 * d, 1, 2), c(-3 * d, -1, 0.5 * d), e(4, 4, -1);
    bsm_triangle tri(&a, &b, &c);
    bsm_rectangle rect(&a, &b, &c, &e);
    struct Case {
        const bsm_element* element;
        int count;
    };
    for (const Case& k : {Case{&tri, 3}, Case{&tri, 4}, Case{&rect, 4}, Case{&rect, 3}, Case{&tri, 2}}) {
        bsm_facet byNodes(1, 0, L"nodes", 0), byEach(2, 0, L"each", 0);
        for (bsm_facet* f : {&byNodes, &byEach})
            f->ExtendBox(bsm_pos(0.25 * d, 0.5, 0)); // a box that some nodes leave alone
        byNodes.ExtendBoxByNodes(k.element, k.count);
        for (int i = 0; i < k.count; ++i)
            if (const bsm_point* p = k.element->GetPoint(static_cast<unsigned>(i)))
                byEach.ExtendBox(*p);
        for (int i = 0; i < 6; ++i)
            EXPECT_EQ(byNodes.box[i], byEach.box[i]) << "nodes " << k.count << ", side " << i;
    }
    // The order shows: b then a leaves the low x side at b's padding, a then b at a's.
    bsm_facet ab(3, 0, L"ab", 0);
    ab.ExtendBoxByNodes(&tri, 2);
    EXPECT_EQ(ab.box[0], -d);
    bsm_triangle ba(&b, &a, &c);
    bsm_facet baFacet(4, 0, L"ba", 0);
    baFacet.ExtendBoxByNodes(&ba, 2);
    EXPECT_EQ(baFacet.box[0], -0.5 * d - d);
}

TEST(Facet, ElementIndexOrdersByLongestEdge)
{
    bsm_mesh mesh(L"m", -1);
    mesh.SetBoundingBox(0, 0, 0, 10, 10, 0);
    bsm_facet* f = mesh.IssueFacet(2, L"f", 0, -1);
    auto P = [&](double x, double y) { return mesh.IssuePoint(x, y, 0, true, false); };
    auto* small1 = mesh.IssueTriangle(P(0, 0), P(1, 0), P(0, 1), f);
    auto* big = mesh.IssueTriangle(P(5, 0), P(9, 0), P(5, 3), f);
    auto* small2 = mesh.IssueTriangle(P(2, 0), P(3, 0), P(2, 1), f);
    EXPECT_EQ(f->FirstIndexedElement(), nullptr);
    f->BuildElementIndex();
    EXPECT_EQ(f->FirstIndexedElement(), big);
    EXPECT_EQ(f->NextIndexedElement(big), small1); // equal keys keep insertion order
    EXPECT_EQ(f->NextIndexedElement(small1), small2);
    EXPECT_EQ(f->NextIndexedElement(small2), nullptr);
    auto* mid = mesh.IssueTriangle(P(0, 5), P(2, 5), P(0, 7), f); // added while indexed
    EXPECT_EQ(f->NextIndexedElement(big), mid);
    mesh.UnissueElement(big);
    EXPECT_EQ(f->FirstIndexedElement(), mid);
    f->ClearElementIndex();
    EXPECT_EQ(f->FirstIndexedElement(), nullptr);
}

// A cleared mesh lets go of its facets' elements and indexes; a facet and an
// element held beyond it are left empty and unowned, and the facet indexes
// what it takes afterwards.
TEST(Facet, ClearedMeshLeavesHeldFacetsEmptyAndIndexable)
{
    auto mesh = std::make_unique<bsm_mesh>(L"m", -1);
    mesh->SetBoundingBox(0, 0, 0, 10, 10, 0);
    bsm::refptr<bsm_facet> indexed(mesh->IssueFacet(2, L"indexed", 0, -1));
    bsm::refptr<bsm_facet> plain(mesh->IssueFacet(3, L"plain", 0, -1));
    auto P = [&](double x, double y) { return mesh->IssuePoint(x, y, 0, true, false); };
    bsm::refptr<bsm_element> held(mesh->IssueTriangle(P(0, 0), P(1, 0), P(0, 1), indexed.get()));
    mesh->IssueTriangle(P(5, 0), P(9, 0), P(5, 3), indexed.get());
    mesh->IssueTriangle(P(2, 0), P(3, 0), P(2, 1), plain.get());
    mesh->IssueTriangle(P(2, 5), P(3, 5), P(2, 6), plain.get());
    indexed->BuildElementIndex();
    mesh->Clear();
    for (bsm_facet* f : {indexed.get(), plain.get()}) {
        EXPECT_EQ(f->NumElements(), 0);
        EXPECT_EQ(f->FirstElement(), nullptr);
        EXPECT_EQ(f->FirstIndexedElement(), nullptr);
        EXPECT_FALSE(f->has_mesh_pos);
    }
    EXPECT_EQ(held->facet, nullptr);
    EXPECT_FALSE(held->has_facet_pos);
    EXPECT_FALSE(held->has_index_pos);
    EXPECT_FALSE(held->has_list_pos);

    bsm_point a(0, 0, 0), b(4, 0, 0), c(0, 4, 0);
    bsm::refptr<bsm_element> again(new bsm_triangle(&a, &b, &c));
    again->facet = indexed.get();
    EXPECT_TRUE(indexed->AddElement(again.get()));
    EXPECT_EQ(indexed->FirstIndexedElement(), again.get());
    EXPECT_TRUE(indexed->RemoveElement(again.get()));
    EXPECT_EQ(indexed->FirstIndexedElement(), nullptr);
    mesh.reset();
}

TEST(Facet, PolygonOrderingByVectorArea)
{
    bsm_facet f(1, 2, L"f", 0);
    auto square = [](double side, bool usable) {
        auto* p = new bsm_polygon;
        const double c[5][2] = {{0, 0}, {side, 0}, {side, side}, {0, side}, {0, 0}};
        for (int i = 0; i < (usable ? 5 : 3); ++i) {
            bsm_point pt(c[i][0], c[i][1], 0);
            p->AddPoint(&pt);
        }
        p->SetVectorArea(bsm_pos(0, 0, side * side));
        return p;
    };
    bsm_polygon* big = square(3, true);
    bsm_polygon* open = square(0.5, false);
    bsm_polygon* small = square(1, true);
    EXPECT_TRUE(big->IsClosed());
    EXPECT_TRUE(big->IsUsable());
    EXPECT_FALSE(open->IsUsable());
    f.polygons = {open};
    EXPECT_TRUE(f.PlaceSmallestPolygonAhead()); // one polygon: nothing to do
    f.polygons = {big, open, small};
    EXPECT_TRUE(f.PlaceSmallestPolygonAhead());
    EXPECT_EQ(f.polygons, (std::vector<bsm_polygon*>{small, big, open}));
    EXPECT_TRUE(f.SortPolygonsByArea());
    EXPECT_EQ(f.polygons, (std::vector<bsm_polygon*>{open, small, big}));
    f.polygons = {open, open};
    EXPECT_FALSE(f.PlaceSmallestPolygonAhead()); // no usable polygon
    f.polygons.clear();
    delete big;
    delete open;
    delete small;
}

TEST(Stats, TableOfAGridAndItsRecomputation)
{
    bsm_mesh mesh(L"stats", -1);
    meshtest::Grid g = meshtest::MakeGrid(mesh, 3, 3);
    // Every triangle has area 0.5: none below the mean, all below twice the mean.
    EXPECT_DOUBLE_EQ(mesh.GetStatistic(bsm_stats::kTriArea, 0), 0.5);
    EXPECT_DOUBLE_EQ(mesh.GetStatistic(bsm_stats::kTriArea, 3), 0.0);
    EXPECT_DOUBLE_EQ(mesh.GetStatistic(bsm_stats::kTriArea, 4), 0.0);
    EXPECT_DOUBLE_EQ(mesh.GetStatistic(bsm_stats::kTriArea, 5), 1.0);
    EXPECT_DOUBLE_EQ(mesh.GetStatistic(bsm_stats::kEdgeLengths, 1), std::sqrt(2.0));
    EXPECT_DOUBLE_EQ(mesh.GetStatistic(bsm_stats::kPEdgeLengths, 8), 12.0); // boundary edges
    EXPECT_EQ(mesh.stats->ComputeCount(), 1);
    mesh.GetStatistic(bsm_stats::kTriMinAngle, 0);
    EXPECT_EQ(mesh.stats->ComputeCount(), 1);
    mesh.IssuePoint(1.5, 1.5, 0, true, false);
    mesh.GetStatistic(bsm_stats::kTriMinAngle, 0);
    EXPECT_EQ(mesh.stats->ComputeCount(), 2);
    EXPECT_NEAR(mesh.GetStatistic(bsm_stats::kTriMinAngle, 2), std::acos(std::sqrt(0.5)) * 57.3, 1e-9);

    std::wostringstream table;
    EXPECT_TRUE(mesh.stats->Print(table));
    EXPECT_EQ(table.str().rfind(L"Statistics for the mesh stats\n  Ntri= 18; Nedges= 33; Npts= 17; Nfacets= 1\n"
                                L"Entity \\statistic Min          Max          Mean         SD           mark1 %      "
                                L"mark2 %     \nEdge Lengths    ",
                                0),
              0u)
        << table.str().substr(0, 300).c_str();
    std::wostringstream quiet;
    EXPECT_TRUE(mesh.PrintStatistics(quiet)); // PrintVizavuMeshStats is not set
    EXPECT_TRUE(quiet.str().empty());

    // The switch is read once: setting it later changes nothing until the
    // process state is reset.
    meshtest::ScopedEnv print("PrintVizavuMeshStats", "1");
    EXPECT_TRUE(mesh.PrintStatistics(quiet));
    EXPECT_TRUE(quiet.str().empty());
    bsm::ResetProcessState();
    std::wostringstream printed;
    EXPECT_TRUE(mesh.PrintStatistics(printed));
    EXPECT_EQ(printed.str(), table.str());
    (void)g;
}

TEST(Stats, ClosedSurfaceHasNoBoundaryRowAndCannotBeComputed)
{
    bsm_mesh mesh(L"tet", -1);
    meshtest::MakeTetrahedron(mesh);
    std::wostringstream table;
    EXPECT_FALSE(mesh.stats->Print(table));
    EXPECT_TRUE(table.str().empty());
    EXPECT_EQ(mesh.GetStatistic(bsm_stats::kEdgeLengths, 0), -1.0);
}

} // namespace
