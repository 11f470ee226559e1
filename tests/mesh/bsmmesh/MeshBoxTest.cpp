/*
 * Checks how a mesh's bounding box sets the process-wide tolerance MinD and the extent of the
 * point octree, and what later box changes, copying and clearing leave intact. A mesh has no
 * octree until its box is set, and points outside the tree's extent belong to the mesh without
 * being in the tree. MinD, its square, its fixed flag and ManufTol are shared by all meshes of the
 * process, so the first test depends on their start values. The other tests build small meshes by
 * hand or as a unit grid and compare ids, links and search results.
 */
#include <gtest/gtest.h>

#include <set>

#include "MeshTestUtil.h"
#include "bsmmesh/bsm_mesh.h"
#include "bsmmesh/bsm_stats.h"
#include "bsmmesh/bsm_tolerance.h"

namespace {

// From the start values the first mesh box fixes MinD for every later mesh.
TEST(MeshBox, FirstMeshBoxFixesMinD)
{
    // A mesh box set earlier in the same process would already have fixed MinD, and none of the
    // numbers below would hold.
    ASSERT_FALSE(bsm::MinDFixed);
    meshtest::LogCapture log({L"bsmmesh"});
    bsm_mesh first(L"first", -1);
    first.SetBoundingBox(0, 0, 0, 2, 1, 1);
    EXPECT_DOUBLE_EQ(bsm::MinD, 2e-8);
    EXPECT_DOUBLE_EQ(bsm::MinDSqr, 4e-16);
    EXPECT_TRUE(bsm::MinDFixed);
    EXPECT_DOUBLE_EQ(bsm::ManufTol, 2e-7);
    EXPECT_TRUE(log.Has(L"Recalculating bsm::mMinD from 1.000000000000e-08 to 2.000000000000e-08\n"));
    ASSERT_TRUE(first.point_tree);
    // The octree reaches one MinD beyond the box on each side, from -2e-8 to 2 + 2e-8 in x, while
    // the box itself keeps the exact 2.
    EXPECT_DOUBLE_EQ(first.point_tree->GetXMin(), -2e-8);
    EXPECT_DOUBLE_EQ(first.point_tree->GetXMax(), 2 + 2e-8);
    EXPECT_DOUBLE_EQ(first.box[1], 2.0);

    bsm_mesh second(L"second", -1);
    second.SetBoundingBox(0, 0, 0, 50, 50, 50);
    // A box 25 times as long no longer changes MinD, and the second octree takes its margin from
    // the fixed value.
    EXPECT_DOUBLE_EQ(bsm::MinD, 2e-8);
    EXPECT_DOUBLE_EQ(second.point_tree->GetZMax(), 50 + 2e-8);
}

TEST(MeshBox, ExplicitMinDOverridesAndFixes)
{
    // A positive second argument sets MinD in the constructor, before there is a box; the -1 used
    // elsewhere leaves it to the first box.
    bsm_mesh mesh(L"m", 1e-6);
    EXPECT_DOUBLE_EQ(bsm::MinD, 1e-6);
    EXPECT_DOUBLE_EQ(bsm::MinDSqr, 1e-12);
    EXPECT_TRUE(bsm::MinDFixed);
    mesh.SetBoundingBox(0, 0, 0, 1, 1, 1);
    EXPECT_DOUBLE_EQ(bsm::MinD, 1e-6);
    EXPECT_DOUBLE_EQ(mesh.point_tree->GetYMin(), -1e-6);
}

TEST(MeshBox, SecondBoxMustFitTheOctree)
{
    bsm_mesh mesh(L"m", -1);
    mesh.SetBoundingBox(0, 0, 0, 1, 1, 1);
    AssertCapture asserts;
    mesh.SetBoundingBox(0.2, 0.2, 0.2, 0.8, 0.8, 0.8);
    EXPECT_TRUE(asserts.Failures().empty());
    // The octree ends just beyond 1, so a box reaching 2 raises an assertion and the old box stays
    // in force. The smaller box before it passes silently.
    mesh.SetBoundingBox(0, 0, 0, 2, 1, 1);
    EXPECT_TRUE(asserts.Contains("0 != 0"));
    EXPECT_DOUBLE_EQ(mesh.box[1], 1.0);
}

TEST(MeshBox, InstanceNumbersNamesAndUnits)
{
    bsm_mesh a(L"a", -1), b(L"b", -1);
    EXPECT_EQ(b.id, a.id + 1);
    bsm_mesh c(b);
    // A copy takes the next instance number like any new mesh but keeps the name of its source.
    EXPECT_EQ(c.id, b.id + 1);
    EXPECT_EQ(c.name, L"b");
    EXPECT_EQ(a.unit_conv_name, L"meter");
    EXPECT_TRUE(a.point_list.empty());
    EXPECT_FALSE(a.point_tree);
    // Until a box is set its minimum lies above its maximum, which marks it as empty.
    EXPECT_GT(a.box[0], a.box[1]);
    a.SetUnitConversion(0.001);
    EXPECT_FALSE(a.in_si_units);
    // The reciprocal is stored: 1 / 0.001 = 1000.
    EXPECT_DOUBLE_EQ(a.unit_conv_ratio, 1000.0);
}

TEST(MeshBox, CopyKeepsIdsFacetsPreservedEdgesAndWires)
{
    bsm_mesh source(L"src", -1);
    source.SetBoundingBox(0, 0, 0, 2, 2, 0);
    auto* p = source.IssuePoint(0, 0, 0, true, false);
    auto* q = source.IssuePoint(1, 0, 0, true, false);
    auto* r = source.IssuePoint(0, 1, 0, true, false);
    bsm_facet* f5 = source.IssueFacet(1, L"five", 9, 5);
    f5->inside_solid_id = 3;
    auto* t = source.IssueTriangle(p, q, r, f5);
    t->E[0]->preserved_b = 1;
    // Two source points closer than MinD become one point of the copy.
    auto* near1 = source.IssuePoint(1.5, 1.5, 0, false, true);
    auto* near2 = source.IssuePoint(1.5 + 1e-12, 1.5, 0, false, true);
    // An element on no facet is not copied.
    source.IssueTriangle(q, near1, r, nullptr);
    bsm_wire_bond* w = source.IssueWireBond(L"w");
    w->SetStartPoint(p);
    w->AddPoint(near2);

    bsm_mesh copy(source);
    // Five source points become four: the three corners and one for the close pair. The merged
    // point answers to the id of near2 and no longer to that of near1, and the wire bond must end
    // on it.
    EXPECT_EQ(copy.point_list.size(), 4u);
    bsm_point* cp = copy.GetPointById(p->id);
    ASSERT_NE(cp, nullptr);
    EXPECT_NE(cp, p);
    EXPECT_EQ(copy.GetPointById(near1->id), nullptr);
    ASSERT_NE(copy.GetPointById(near2->id), nullptr);
    bsm_facet* cf = copy.GetFacetById(5);
    ASSERT_NE(cf, nullptr);
    EXPECT_EQ(cf->name, L"five");
    EXPECT_EQ(cf->object2did, 9);
    EXPECT_EQ(cf->inside_solid_id, 3);
    ASSERT_EQ(copy.element_list.size(), 1u);
    bsm_element* ct = copy.FirstElement();
    EXPECT_EQ(ct->id, t->id);
    EXPECT_EQ(ct->facet, cf);
    EXPECT_EQ(ct->GetPoint(1)->id, q->id);
    EXPECT_EQ(ct->GetLineSeg(0)->preserved_b, 1);
    EXPECT_EQ(ct->GetLineSeg(1)->preserved_b, 0);
    bsm_wire_bond* cw = copy.FindWireBondByName(L"w");
    ASSERT_NE(cw, nullptr);
    EXPECT_EQ(cw->segments.size(), 1u);
    EXPECT_EQ(cw->LastPoint(), copy.GetPointById(near2->id));
}

// Clear keeps the points but nothing that pointed into the released entities.
TEST(MeshBox, ClearKeepsPointsOnly)
{
    bsm_mesh mesh(L"m", -1);
    meshtest::Grid g = meshtest::MakeGrid(mesh, 2, 2);
    mesh.AddError(1270, L"pt too close to vertex 0\n");
    mesh.Clear();
    // A 2 by 2 grid has 3 * 3 = 9 points.
    EXPECT_EQ(mesh.point_list.size(), 9u);
    EXPECT_FALSE(mesh.point_tree);
    EXPECT_TRUE(mesh.element_list.empty());
    EXPECT_TRUE(mesh.lineseg_list.empty());
    EXPECT_TRUE(mesh.facet_list.empty());
    EXPECT_TRUE(mesh.error_list.empty());
    for (bsm_point* p : g.points)
        EXPECT_EQ(p->elem_link, nullptr);
    EXPECT_EQ(mesh.GetStatistic(1, 0), -1.0);
    EXPECT_DOUBLE_EQ(mesh.box[1], 2.0);

    // The points can be meshed again.
    mesh.UpdatePointTree();
    // The box survived Clear, so the octree can be rebuilt from it and the kept points without
    // setting a box again.
    ASSERT_TRUE(mesh.point_tree);
    EXPECT_EQ(mesh.FindPointAt(1, 1, 0), g.At(1, 1));
    EXPECT_NE(mesh.IssueTriangle(g.At(0, 0), g.At(1, 0), g.At(1, 1), nullptr), nullptr);
}

TEST(MeshBox, ExpandBoundingBoxRebuildsTheOctree)
{
    bsm_mesh mesh(L"m", -1);
    meshtest::Grid g = meshtest::MakeGrid(mesh, 2, 2);
    // The new box lies inside the old one, and expanding never shrinks, so the limits stay at 0
    // and 2.
    mesh.ExpandBoundingBox(0.5, 0.5, 0, 1, 1, 0, false);
    EXPECT_DOUBLE_EQ(mesh.box[0], 0.0);
    EXPECT_DOUBLE_EQ(mesh.box[3], 2.0);
    for (bsm_point* p : g.points)
        EXPECT_TRUE(mesh.IsPointInTree(p));
    bsm_point* far = mesh.IssuePoint(5, 5, 0, true, false);
    EXPECT_FALSE(mesh.IsPointInTree(far));
    mesh.ExpandBoundingBox(0, 0, 0, 5, 5, 0, false);
    EXPECT_TRUE(mesh.IsPointInTree(far));
    // The position is about 0.14 away from the point, so this lookup does not require an exact
    // hit.
    EXPECT_EQ(mesh.FindPointAt(4.9, 4.9, 0), far);
}

TEST(MeshBox, PointsInABoxAndTheSkipFilter)
{
    bsm_mesh mesh(L"m", -1);
    meshtest::Grid g = meshtest::MakeGrid(mesh, 4, 4);
    auto it = mesh.NewPointTreeIterator();
    EXPECT_TRUE(it.Done());
    mesh.CollectPointsInBox(it, 0.5, 0.5, -1, 2.5, 1.5, 1);
    std::set<bsm_point*> found;
    for (; !it.Done(); it.Advance())
        found.insert(*it.Current());
    // Of the grid points only x = 1 and 2 with y = 1 lie between 0.5 and 2.5 in x and 0.5 and 1.5
    // in y.
    EXPECT_EQ(found, (std::set<bsm_point*>{g.At(1, 1), g.At(2, 1)}));
    mesh.CollectPointsInBox(it, 0.2, 0.2, -1, 0.8, 0.8, 1);
    EXPECT_TRUE(it.Done());

    // A loose point nearer than any meshed one is skipped by the filter.
    bsm_point* loose = mesh.IssuePoint(1.96, 2.0, 0, true, false);
    bsm_point probe(1.95, 2.0, 0);
    EXPECT_EQ(mesh.FindNearestPoint(&probe), loose);
    mesh.SetPointTreeFilter(true);
    // The loose point is 0.01 from the probe and the grid point 0.05, so only the filter, which
    // passes over points without an element, makes the grid point win.
    EXPECT_EQ(mesh.FindNearestPoint(&probe), g.At(2, 2));
    mesh.SetPointTreeFilter(false);
    // The third value acts as a height, not a search radius: 1e-9 above the grid point still
    // counts as near, 1e-3 does not.
    EXPECT_TRUE(mesh.HasPointNearXYZ(2, 2, 1e-9));
    EXPECT_FALSE(mesh.HasPointNearXYZ(2, 2, 1e-3));
}

} // namespace
