#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <random>
#include <string>

#include "SdrMesh/SdrMesh.h"
#include "SdrMesh/SdrOrdering.h"
#include "SdrTestSupport.h"

namespace {

class SdrEdgeOctree : public ::testing::Test {
protected:
    // Every edge registered in a box query around it.
    static int CountInBox(SdrMesh& mesh, SdrEdge* e)
    {
        SdrStack<SdrEdge*> out;
        CBox3D box(*e->From, *e->To);
        mesh.CollectEdgesInBox(box, out);
        return out.Contains(e) ? 1 : 0;
    }
};

TEST_F(SdrEdgeOctree, MovingAVertexRegistersItsEdgesAgain)
{
    // With many points around, the edges of the moved vertex leave their old
    // leaves; removing them afterwards must find them all.
    SdrMesh mesh(L"m");
    mesh.SetBoundingBox(0, 0, 0, 8, 8, 0);
    sdrtest::Grid g = sdrtest::MakeGrid(mesh, 8, 8);
    SdrVertex* v = g.At(4, 4);
    ASSERT_TRUE(mesh.MovePoint(v, 4.4, 3.7, 0, true));
    EXPECT_TRUE(mesh.CheckEdgeOctree(true));
    for (SdrEdge* e : v->mEdges)
        EXPECT_EQ(CountInBox(mesh, e), 1);
    // Taking the triangles out leaves no edge behind in the octree.
    std::vector<bsm_element*> around;
    mesh.GetConnectedElemList(around, v);
    for (bsm_element* t : around)
        mesh.UnissueTriangle(SdrAsTriangle(t));
    EXPECT_TRUE(mesh.CheckEdgeOctree(true));
    for (SdrEdge* e = mesh.FirstEdge(); e; e = mesh.NextEdge(e))
        EXPECT_EQ(CountInBox(mesh, e), 1);
}

TEST_F(SdrEdgeOctree, EveryEdgeStaysRegisteredWhileTheOctreeSplits)
{
    SdrMesh mesh(L"m");
    mesh.SetBoundingBox(0, 0, 0, 8, 8, 0);
    sdrtest::MakeGrid(mesh, 2, 2); // edges registered while the point octree has one leaf
    EXPECT_TRUE(mesh.CheckEdgeOctree(true));
    // Many more points split the leaves that hold those edges.
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> u(0.0, 8.0);
    for (int i = 0; i < 300; ++i) {
        const double y = u(rng), x = u(rng);
        mesh.IssuePoint(x, y, 0, true, false);
    }
    EXPECT_TRUE(mesh.CheckEdgeOctree(true));
    for (SdrEdge* e = mesh.FirstEdge(); e; e = mesh.NextEdge(e))
        EXPECT_EQ(CountInBox(mesh, e), 1);
    // Dropping the edge octree leaves every edge unreferenced.
    mesh.ClearIntersectionData();
    EXPECT_FALSE(mesh.CheckEdgeOctree(false));
}

TEST_F(SdrEdgeOctree, RegisteringTwiceKeepsOneCopyAndRemovalUnregisters)
{
    SdrMesh mesh(L"m");
    mesh.SetBoundingBox(0, 0, 0, 4, 4, 0);
    sdrtest::Grid g = sdrtest::MakeGrid(mesh, 1, 1);
    SdrEdge* e = mesh.FindEdge(g.At(0, 0), g.At(1, 0));
    mesh.AddEdgeToOctree(e, true, false);
    SdrStack<SdrEdge*> out;
    mesh.CollectEdgesInBox(CBox3D(CPos3D(0, 0, 0), CPos3D(4, 4, 0)), out);
    EXPECT_EQ(out.Count(), 5);
    SdrEdgeOctNodeEntry* entry = mesh.GetOctreeEntry(mesh.point_tree->Root(), false, false);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->edges.Count(), 5);
    mesh.AddEdgeToOctree(e, false, false);
    EXPECT_EQ(entry->edges.Count(), 4);
    EXPECT_FALSE(mesh.CheckEdgeOctree(false));
}

TEST_F(SdrEdgeOctree, AnEdgeOnACellFaceMeetsBothCells)
{
    SdrPointNode left(0, 0, 0, 1, 1, 1, 0, 0);
    SdrPointNode right(1, 0, 0, 2, 1, 1, 1, 0);
    SdrPointNode far(3, 0, 0, 4, 1, 1, 2, 0);
    bsm_pos a(1, 0.2, 0.5), b(1, 0.8, 0.5);
    const double tol = 10 * bsm::MinD;
    EXPECT_TRUE(EdgeOctNodeIntersection(&left, a, b, b - a, tol));
    EXPECT_TRUE(EdgeOctNodeIntersection(&right, a, b, b - a, tol));
    EXPECT_FALSE(EdgeOctNodeIntersection(&far, a, b, b - a, tol));
    // An edge passing through a cell without an end in it.
    bsm_pos c(-1, 0.5, 0.5), d(5, 0.5, 0.5);
    EXPECT_TRUE(EdgeOctNodeIntersection(&right, c, d, d - c, tol));
}

// A flat 2 x 2 grid with a few segments of its own, and the collection tolerances.
struct Scene {
    SdrMesh mesh{L"scene"};
    sdrtest::Grid grid;
    SdrStack<SdrPieRecord> pie;
    SdrStack<SdrTeiRecord> tei;
    SdrStack<SdrEeiRecord> eei;
    double tol = 1e-12, catchTol = 1e-6;
    Scene()
    {
        mesh.SetBoundingBox(-1, -1, -1, 3, 3, 1);
        grid = sdrtest::MakeGrid(mesh, 2, 2);
    }
    SdrVertex* V(double x, double y, double z) { return SdrAsVertex(mesh.IssuePoint(x, y, z, true, false)); }
    SdrEdge* Seg(SdrVertex* a, SdrVertex* b) { return SdrAsEdge(mesh.IssueLineSeg(a, b)); }
};

TEST_F(SdrEdgeOctree, ACleanMeshHasNoIntersections)
{
    Scene s;
    EXPECT_EQ(s.mesh.CountIntersections(s.pie, s.eei, s.tei, s.tol, s.catchTol), 0);
}

TEST_F(SdrEdgeOctree, AnEdgeThroughATriangle)
{
    Scene s;
    s.Seg(s.V(0.3, 0.2, -0.5), s.V(0.3, 0.2, 0.5));
    s.mesh.CountIntersections(s.pie, s.eei, s.tei, s.tol, s.catchTol);
    ASSERT_EQ(s.tei.Count(), 1);
    EXPECT_EQ(s.tei[0].kind, 1);
    EXPECT_NEAR(s.tei[0].position.z(), 0.0, 1e-12);
}

TEST_F(SdrEdgeOctree, EdgesInThePlaneOrEndingOnTheTriangleGiveNoRecord)
{
    Scene s;
    s.Seg(s.V(0.2, 0.1, 1e-13), s.V(0.6, 0.1, 1e-13)); // in the plane
    s.Seg(s.V(1.3, 0.2, 0.0), s.V(1.3, 0.2, 0.5));     // starts on a triangle: too close to its own end
    s.mesh.CountIntersections(s.pie, s.eei, s.tei, s.tol, s.catchTol);
    EXPECT_EQ(s.tei.Count(), 0);
}

TEST_F(SdrEdgeOctree, AZeroAreaTriangleGivesOneRecordOfKindZero)
{
    Scene s;
    SdrVertex *a = s.V(5, 0, 0), *b = s.V(6, 0, 0), *c = s.V(7, 0, 0);
    s.mesh.CollectTriangleIntersections(a, b, c, s.pie, s.tei, s.tol, s.catchTol, false);
    ASSERT_EQ(s.tei.Count(), 1);
    EXPECT_EQ(s.tei[0].kind, 0);
    EXPECT_EQ(s.tei[0].from, nullptr);
}

TEST_F(SdrEdgeOctree, AVertexNearASideIsAPointInElement)
{
    Scene s;
    SdrVertex* near = s.V(0.5, 0.0, 0.0005); // within catch distance of the side (0,0)-(1,0)
    s.Seg(near, s.V(0.5, -0.5, 0.5));
    s.mesh.CollectTriangleIntersections(s.grid.At(0, 0), s.grid.At(1, 0), s.grid.At(1, 1), s.pie, s.tei, s.tol, 1e-6,
                                        false);
    ASSERT_EQ(s.pie.Count(), 1);
    EXPECT_EQ(s.pie[0].point, near);
}

TEST_F(SdrEdgeOctree, CrossingEdgesGiveTwoEqualRecords)
{
    Scene s;
    s.Seg(s.V(-0.5, 0.5, 0.0), s.V(0.5, 0.5, 0.0)); // crosses the grid edge (0,0)-(0,1)
    s.mesh.CollectEdgeEdgeIntersections(s.eei, s.tol, s.catchTol, false);
    ASSERT_EQ(s.eei.Count(), 2);
    EXPECT_FALSE(CompareEdgeEdgeIntersection(s.eei[0], s.eei[1]));
    EXPECT_FALSE(CompareEdgeEdgeIntersection(s.eei[1], s.eei[0]));
    // Edges sharing a vertex give nothing.
    s.eei.Empty();
    s.mesh.CollectSegmentEdgeIntersections(s.grid.At(0, 0), s.grid.At(2, 2), s.eei, s.tol, s.catchTol, false);
    EXPECT_EQ(s.eei.Count(), 0);
}

TEST_F(SdrEdgeOctree, SegmentTriangleQueryTestsEachTriangleOnce)
{
    Scene s;
    SdrVertex *a = s.V(1.5, 1.4, -1), *b = s.V(1.5, 1.4, 1);
    s.mesh.CollectSegmentTriangleIntersections(a, b, s.tei, s.tol, s.catchTol, false);
    EXPECT_EQ(s.tei.Count(), 1);
}

} // namespace

namespace {

// A fan of many long edges through one leaf, and a soup of long crossing
// edges: registering, walking and unregistering them costs a constant per
// edge and leaf however many edges share a leaf (a search of the leaf's list
// per edge took minutes for random triangles).
TEST_F(SdrEdgeOctree, CrowdedLeavesStayCheap)
{
    // The measure: a grid of as many triangles, where few edges share a leaf,
    // built before and after the fan so that a burst of load on a shared
    // machine during the fan is likely seen by one of them too.
    auto gridTime = [] {
        const auto gridStart = std::chrono::steady_clock::now();
        sdrtest::GridMesh grid(173, 173);
        EXPECT_GE(grid.mesh.num_triangles, 59000);
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - gridStart).count();
    };
    double gridSeconds = gridTime();
    SdrMesh mesh(L"m");
    mesh.SetBoundingBox(-2, -2, -1, 2, 2, 1);
    SdrFacet* facet = SdrAsFacet(mesh.IssueFacet(2, L"fan", 0, -1));
    const int n = 60000;
    auto* centre = SdrAsVertex(mesh.IssuePoint(0, 0, 0, true, false));
    std::vector<SdrVertex*> rim;
    for (int i = 0; i < n; ++i) {
        const double a = 2 * 3.14159265358979 * i / n;
        rim.push_back(SdrAsVertex(mesh.IssuePoint(1.5 * std::cos(a), 1.5 * std::sin(a), 0, true, false)));
    }
    const auto start = std::chrono::steady_clock::now();
    std::vector<bsm_element*> fan;
    for (int i = 0; i < n; ++i)
        fan.push_back(mesh.IssueTriangle(centre, rim[static_cast<size_t>(i)], rim[static_cast<size_t>((i + 1) % n)],
                                         facet));
    ASSERT_EQ(mesh.num_triangles, n);
    EXPECT_TRUE(mesh.CheckEdgeOctree(false));
    // Every spoke is found near the centre, each once.
    auto spokesNearCentre = [&] {
        SdrStack<SdrEdge*> out;
        mesh.CollectEdgesInBox(CBox3D(CPos3D(-1e-3, -1e-3, 0), CPos3D(1e-3, 1e-3, 0)), out);
        int spokes = 0;
        for (int i = 0; i < out.Count(); ++i)
            spokes += out[i]->From == centre || out[i]->To == centre;
        return spokes;
    };
    EXPECT_EQ(spokesNearCentre(), n);
    // Every other triangle goes (the spokes stay, each on one triangle); a
    // registration of an edge already held adds no second copy.
    for (int i = 0; i < n; i += 2)
        mesh.UnissueTriangle(SdrAsTriangle(fan[static_cast<size_t>(i)]));
    bsm_point* c = centre;
    SdrEdgeOctNodeEntry* entry = mesh.GetOctreeEntry(mesh.point_tree->FindLeafFromRoot(&c), false, false);
    ASSERT_NE(entry, nullptr);
    const int held = entry->edges.Count();
    EXPECT_GE(held, n);
    SdrEdge* spoke = mesh.FindEdge(centre, rim[1]);
    ASSERT_NE(spoke, nullptr);
    mesh.AddEdgeToOctree(spoke, true, false);
    EXPECT_EQ(entry->edges.Count(), held);
    EXPECT_TRUE(mesh.CheckEdgeOctree(false));
    EXPECT_EQ(spokesNearCentre(), n);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    gridSeconds = std::max(gridSeconds, gridTime());
    // A few times the grid's cost (about six under the address sanitizer); a
    // search of the centre's list per edge made it about twenty times.
    EXPECT_LT(seconds, 12.0 * gridSeconds + 0.5) << "grid " << gridSeconds << " s";
}

namespace {

std::string EdgeText(const SdrEdge* e)
{
    char text[160];
    std::snprintf(text, sizeof text, "[%g %g %g - %g %g %g]", e->From->x(), e->From->y(), e->From->z(), e->To->x(),
                  e->To->y(), e->To->z());
    return text;
}

// The same edits, with the edge octree kept up to date or waiting until it
// is read: what a box search finds, in its order, and each leaf's edges.
std::string OctreeAfterEdits(bool wait)
{
    SdrMesh mesh(L"m");
    mesh.SetBoundingBox(0, 0, 0, 8, 8, 0);
    sdrtest::Grid first = sdrtest::MakeGrid(mesh, 2, 2); // registered at once
    mesh.SetEdgeOctreeWaits(wait);
    std::mt19937 rng(11);
    std::uniform_real_distribution<double> u(0.0, 8.0);
    auto scatter = [&](int n) {
        for (int i = 0; i < n; ++i) {
            const double x = u(rng), y = u(rng);
            mesh.IssuePoint(x, y, 0, true, false);
        }
    };
    auto unissueAround = [&](bsm_point* p) {
        std::vector<bsm_element*> around;
        mesh.GetConnectedElemList(around, p);
        for (bsm_element* t : around)
            mesh.UnissueTriangle(SdrAsTriangle(t));
    };
    // Registered edges leave before and after their leaves split.
    unissueAround(first.At(0, 0));
    scatter(150); // splits the leaves that hold the first grid's edges
    unissueAround(first.At(2, 2));
    sdrtest::Grid second = sdrtest::MakeGrid(mesh, 5, 5, 0, 2.25, 2.25);
    mesh.MovePoint(first.At(1, 1), 1.1, 0.8, 0, true);
    mesh.MovePoint(second.At(2, 3), 4.4, 5.1, 0, true);
    unissueAround(second.At(3, 3));
    // The check of a waiting octree takes off the edges that left, as the
    // read would.
    EXPECT_TRUE(mesh.CheckEdgeOctree(false));
    unissueAround(first.At(2, 0));
    scatter(150);
    std::string out;
    mesh.ForEachEdgeInBox(CBox3D(CPos3D(0, 0, 0), CPos3D(8, 8, 0)), [&](SdrEdge* e) { out += EdgeText(e); });
    out += "\n";
    std::vector<SdrPointNode*> leaves;
    mesh.CollectLeaves(CBox3D(CPos3D(0, 0, 0), CPos3D(8, 8, 0)), leaves);
    for (SdrPointNode* leaf : leaves)
        if (SdrEdgeOctNodeEntry* entry = mesh.GetOctreeEntry(leaf, false, false)) {
            entry->edges.ForEach([&](SdrEdge* e) { out += EdgeText(e); });
            out += "\n";
        }
    EXPECT_TRUE(mesh.CheckEdgeOctree(false));
    mesh.SetEdgeOctreeWaits(false);
    return out;
}

} // namespace

TEST_F(SdrEdgeOctree, AWaitingOctreeHoldsWhatAnUpToDateOneHolds)
{
    const std::string upToDate = OctreeAfterEdits(false);
    EXPECT_GT(std::count(upToDate.begin(), upToDate.end(), '\n'), 20);
    EXPECT_EQ(OctreeAfterEdits(true), upToDate);
}

TEST_F(SdrEdgeOctree, WaitingEdgesThatLeaveAreNeverRegistered)
{
    SdrMesh mesh(L"m");
    mesh.SetBoundingBox(0, 0, 0, 4, 4, 0);
    mesh.SetEdgeOctreeWaits(true);
    sdrtest::Grid g = sdrtest::MakeGrid(mesh, 2, 2);
    // A mesh whose octree waits for edges does not let them go in one pass.
    mesh.mKeepEdgeOctree = false;
    EXPECT_FALSE(mesh.ReleaseEntities());
    mesh.mKeepEdgeOctree = true;
    SdrEdge* corner = mesh.FindEdge(g.At(0, 0), g.At(1, 0));
    ASSERT_NE(corner, nullptr);
    EXPECT_TRUE(corner->WaitsForOctree());
    std::vector<bsm_element*> around;
    mesh.GetConnectedElemList(around, g.At(0, 0));
    for (bsm_element* t : around)
        mesh.UnissueTriangle(SdrAsTriangle(t));
    EXPECT_EQ(mesh.FindEdge(g.At(0, 0), g.At(1, 0)), nullptr);
    // The check counts the waiting edges as held, and leaves them waiting.
    EXPECT_TRUE(mesh.CheckEdgeOctree(false));
    EXPECT_TRUE(mesh.FirstEdge()->WaitsForOctree());
    EXPECT_EQ(CountInBox(mesh, mesh.FirstEdge()), 1);
    EXPECT_TRUE(mesh.CheckEdgeOctree(false));
    int edges = 0;
    for (SdrEdge* e = mesh.FirstEdge(); e; e = mesh.NextEdge(e))
        edges += e->InOctree() ? 1 : 0;
    EXPECT_EQ(edges, static_cast<int>(mesh.lineseg_list.size()));
    // Edges issued after the octree was read wait again; clearing it
    // forgets them.
    mesh.IssueTriangle(g.At(0, 0), g.At(1, 0), g.At(1, 1), g.facet);
    SdrEdge* again = mesh.FindEdge(g.At(0, 0), g.At(1, 0));
    ASSERT_NE(again, nullptr);
    EXPECT_TRUE(again->WaitsForOctree());
    mesh.ClearIntersectionData();
    EXPECT_FALSE(again->WaitsForOctree());
    EXPECT_FALSE(again->InOctree());
}

TEST(SdrEdgeList, KeepsOrderAndOneCopyThroughRemovals)
{
    std::vector<SdrEdge*> edges;
    for (uintptr_t i = 1; i <= 200; ++i)
        edges.push_back(reinterpret_cast<SdrEdge*>(i * 64));
    SdrEdgeList list;
    for (SdrEdge* e : edges)
        EXPECT_TRUE(list.PushUnique(e));
    for (SdrEdge* e : edges)
        EXPECT_FALSE(list.PushUnique(e));
    EXPECT_EQ(list.Count(), 200);
    // Remove all but every tenth, add them again: the order is the order of
    // registration, holes closed along the way.
    std::vector<SdrEdge*> kept;
    for (size_t i = 0; i < edges.size(); ++i) {
        if (i % 10 == 0)
            kept.push_back(edges[i]);
        else
            EXPECT_TRUE(list.Remove(edges[i]));
    }
    EXPECT_FALSE(list.Remove(edges[1]));
    EXPECT_EQ(list.Edges(), kept);
    for (size_t i = 0; i < edges.size(); ++i)
        if (i % 10 != 0) {
            EXPECT_TRUE(list.PushUnique(edges[i]));
            kept.push_back(edges[i]);
        }
    EXPECT_EQ(list.Edges(), kept);
    EXPECT_TRUE(list.Contains(edges[5]));
    list.Empty();
    EXPECT_TRUE(list.IsEmpty());
    EXPECT_FALSE(list.Contains(edges[5]));
}

} // namespace
