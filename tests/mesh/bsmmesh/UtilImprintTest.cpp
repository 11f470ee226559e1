/*
 * Tests the bsm_util operations that lay polygons, or the points and edges of another mesh, onto a
 * target mesh, and those that sweep or cap polygons into new triangles. Imprinting cuts the target
 * until the polygon runs along mesh segments. Where a polygon edge spans several segments,
 * CollectMeshPointsOnPolygon has to turn it into a chain of mesh points before
 * PreservePolygonEdges can work. Results are largely judged by invariants such as an unchanged
 * area and no missing polygon edge. Table-driven tests that build a mesh per case reset the
 * process state first, since bsm::ManufTolRatio, for one, outlives a mesh.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "../ProcessStateReset.h"
#include "MeshFileUtil.h"
#include "MeshTestUtil.h"
#include "bsmmesh/bsm_element.h"
#include "bsmmesh/bsm_mesh.h"
#include "bsmmesh/bsm_polygon.h"
#include "bsmmesh/bsm_process_state.h"
#include "bsmmesh/bsm_tolerance.h"
#include "bsmmesh/bsm_util.h"

namespace {

using meshtest::Closed;
using meshtest::Polygon;

std::vector<bsm_pos> Positions(const bsm_polygon& p)
{
    std::vector<bsm_pos> out;
    for (int i = 0; i < p.NumPoints(); ++i)
        out.push_back(*p.GetPoint(i));
    return out;
}

// Insertions and imprints cut triangles up without adding surface, so the sum must stay the same;
// a lost or doubled triangle shows up here.
double MeshArea(bsm_mesh& mesh)
{
    double area = 0;
    for (auto& e : mesh.element_list)
        area += e->GetArea();
    return area;
}

// ---- Polygons against the mesh ----

TEST(UtilPolygonOnMesh, CollectsThePointsAlongEachEdge)
{
    bsm_mesh mesh(L"grid", -1);
    meshtest::Grid g = meshtest::MakeGrid(mesh, 4, 2);
    bsm_util util;
    struct Case {
        const char* name;
        std::vector<bsm_pos> polygon;
        bool ok;
        std::vector<bsm_pos> collected;
    };
    const double near = bsm::MinD / 4;
    // The grid cells are cut from lower left to upper right, so (0, 0) to (2, 2) follows segments
    // through (1, 1). The line from (0, 0) to (1, 2) passes (0.5, 1), which is no mesh point, so
    // there is no chain to follow.
    const std::vector<Case> cases = {
        {"walk along the boundary", {{0, 0, 0}, {4, 0, 0}}, true,
         {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}, {4, 0, 0}}},
        {"walk along the diagonals", {{0, 0, 0}, {2, 2, 0}, {2, 1, 0}}, true,
         {{0, 0, 0}, {1, 1, 0}, {2, 2, 0}, {2, 1, 0}}},
        {"coinciding points: one mesh point twice", {{1, 1, 0}, {1 + near, 1, 0}, {2, 1, 0}}, true,
         {{1, 1, 0}, {1, 1, 0}, {2, 1, 0}}},
        {"two points far apart on one mesh point", {{1, 1, 0}, {1.4, 1, 0}}, false, {}},
        {"a point off the mesh", {{0.5, 0.5, 0}, {1, 1, 0}}, false, {}},
        {"no walk across a gap in the mesh points", {{0, 0, 0}, {1, 2, 0}}, false, {{0, 0, 0}}},
        {"an empty polygon", {}, false, {}},
    };
    for (const Case& c : cases) {
        auto poly = Polygon(c.polygon);
        bsm_polygon out;
        EXPECT_EQ(util.CollectMeshPointsOnPolygon(mesh, *poly, out), c.ok) << c.name;
        if (c.ok) {
            std::vector<bsm_pos> got = Positions(out);
            ASSERT_EQ(got.size(), c.collected.size()) << c.name;
            for (size_t i = 0; i < got.size(); ++i)
                EXPECT_LT(got[i].DistanceTo(c.collected[i]), bsm::MinD) << c.name << " point " << i;
        }
    }

    // The collected points are joined by mesh segments: preserve them.
    auto boundary = Polygon({{0, 0, 0}, {4, 0, 0}});
    // One polygon edge of length 4 has no single mesh segment to match it, so it counts as missing
    // and cannot be preserved. Collected, it becomes five points joined by four segments, which
    // gives the count of 4 below.
    EXPECT_TRUE(util.HasMissingPolygonEdge(mesh, *boundary));
    EXPECT_FALSE(util.PreservePolygonEdges(mesh, *boundary, false));
    bsm_polygon along;
    ASSERT_TRUE(util.CollectMeshPointsOnPolygon(mesh, *boundary, along));
    EXPECT_FALSE(util.HasMissingPolygonEdge(mesh, along));
    ASSERT_TRUE(util.PreservePolygonEdges(mesh, along, true));
    int preserved = 0;
    for (bsm_lineseg* s = mesh.FirstLineSeg(); s; s = mesh.NextLineSeg(s))
        preserved += s->preserved_a && s->preserved_b;
    EXPECT_EQ(preserved, 4);
    EXPECT_TRUE(mesh.FindLineSeg(g.At(2, 0), g.At(3, 0))->preserved_b);
}

// ---- One mesh against another ----

TEST(UtilMeshOnMesh, OverlapAndInsertionOfSourcePoints)
{
    // The source is shifted by p = (1, 1, 0) onto the target (a 2 x 2 grid).
    const bsm_pos p(1, 1, 0);
    struct Case {
        const char* name;
        bsm_pos source; // a source point, before the shift
        bool overlaps;
        int newElements; // when inserted
    };
    // Shifted, the first point is (0.5, 0.25), inside one triangle: 1 becomes 3. The second, (1,
    // 0.5), is on an edge shared by two triangles: 2 become 4. The third, (0, 0.5), is on the rim:
    // 1 becomes 2. The fourth lands on the grid point (1, 1) and does not count as overlap.
    const std::vector<Case> cases = {
        {"inside a triangle", {-0.5, -0.75, 0}, true, 2},
        {"on an inner edge", {0, -0.5, 0}, true, 2},
        {"on a boundary edge", {-1, -0.5, 0}, true, 1},
        {"on a target point", {0, 0, 0}, false, 0},
        {"outside the target", {5, 5, 0}, false, 0},
    };
    for (const Case& c : cases) {
        bsm::ResetProcessState();
        bsm_mesh target(L"target", -1);
        meshtest::MakeGrid(target, 2, 2);
        bsm_mesh source(L"source", -1);
        source.SetBoundingBox(-2, -2, -1, 6, 6, 1);
        source.IssuePoint(c.source.x(), c.source.y(), c.source.z(), true, false);
        bsm_util util;
        // Asked before the insertion: afterwards the point would be a target point, and a point on
        // a target point is no overlap.
        EXPECT_EQ(util.DoesMeshOverlapMesh(target, source, p), c.overlaps) << c.name;
        const size_t before = target.element_list.size();
        // True in the two cases that insert nothing as well, so a skipped point is not a failure.
        EXPECT_TRUE(util.InsertPointsOfMeshIntoMesh(target, source, p)) << c.name;
        EXPECT_EQ(target.element_list.size() - before, static_cast<size_t>(c.newElements)) << c.name;
        EXPECT_NEAR(MeshArea(target), 4.0, 1e-9) << c.name;
        const bsm_pos q(c.source.x() + p.x(), c.source.y() + p.y(), c.source.z() + p.z());
        EXPECT_EQ(target.HasPointNearXYZ(q.x(), q.y(), q.z()), q.x() <= 2.0) << c.name;
    }
}

TEST(UtilMeshOnMesh, PreservesTargetSegmentsAlongSourceEdges)
{
    bsm_mesh target(L"target", -1);
    meshtest::MakeGrid(target, 4, 4);
    // A source square of side 2 whose boundary edges each run along two
    // target segments once shifted by -p.
    bsm_mesh source(L"source", -1);
    meshtest::Grid s = meshtest::MakeGrid(source, 1, 1);
    for (bsm_point* q : s.points)
        source.MovePoint(q, 2 * q->x(), 2 * q->y(), 0, true);
    bsm_util util;
    // Here the shift is subtracted: source - (-1, -1) moves the square from [0, 2] to [1, 3]. In
    // the overlap test above it is added.
    ASSERT_TRUE(util.PreserveEdgesOfMesh(target, bsm_pos(-1, -1, 0), source, false));
    int flagged = 0;
    for (bsm_lineseg* seg = target.FirstLineSeg(); seg; seg = target.NextLineSeg(seg))
        if (seg->preserved_a && seg->preserved_b) {
            ++flagged;
            // On the boundary of the square [1, 3] x [1, 3].
            const bool onX = std::fabs(seg->From->x() - seg->To->x()) < 1e-12 &&
                             (seg->From->x() == 1 || seg->From->x() == 3);
            const bool onY = std::fabs(seg->From->y() - seg->To->y()) < 1e-12 &&
                             (seg->From->y() == 1 || seg->From->y() == 3);
            EXPECT_TRUE(onX || onY);
        }
    EXPECT_EQ(flagged, 8) << "the inner diagonal of the source is not a boundary edge";
    // With every edge, the source diagonal (0,0)-(2,2) shifted is flagged too.
    ASSERT_TRUE(util.PreserveEdgesOfMesh(target, bsm_pos(-1, -1, 0), source, true));
    // The flags of the first call are still set, so this is 8 plus the two diagonal segments (1,
    // 1)-(2, 2) and (2, 2)-(3, 3).
    flagged = 0;
    for (bsm_lineseg* seg = target.FirstLineSeg(); seg; seg = target.NextLineSeg(seg))
        flagged += seg->preserved_a && seg->preserved_b;
    EXPECT_EQ(flagged, 10);
}

// ---- Sweeps and caps ----

TEST(UtilSweep, MitrePlaneHalvesTheTurn)
{
    bsm_util util;
    auto profile = Polygon({{0, -0.5, -0.5}, {0, 0.5, -0.5}, {0, 0.5, 0.5}});
    bsm_polygon out;
    // A turn of 90 degrees at (1, 0, 0): the plane x + y = 1.
    ASSERT_TRUE(util.ProjectPolygonOntoMitrePlane(*profile, {0, 0, 0}, {1, 0, 0}, {0, 1, 0}, out));
    ASSERT_EQ(out.NumPoints(), 3);
    for (int i = 0; i < 3; ++i) {
        // The normal (1, 1, 0) is the sum of the two path directions and the plane contains the
        // corner (1, 0, 0), which gives x + y = 1. z is square to both directions and must not
        // change.
        EXPECT_NEAR(out.GetPoint(i)->x() + out.GetPoint(i)->y(), 1.0, 1e-12);
        EXPECT_NEAR(out.GetPoint(i)->z(), profile->GetPoint(i)->z(), 1e-12);
    }
    // Straight on: the plane through the end, square to the path.
    ASSERT_TRUE(util.ProjectPolygonOntoMitrePlane(*profile, {0, 0, 0}, {2, 0, 0}, {0, 0, 0}, out));
    EXPECT_NEAR(out.GetPoint(1)->x(), 2.0, 1e-12);

    struct Refused {
        const char* name;
        std::vector<bsm_pos> profile;
        bsm_vec d, d2;
    };
    // Opposite directions add up to zero and leave the plane without a normal; a zero segment
    // gives no direction to carry the profile along. In the third case the plane is x = 1, and the
    // profile points at x = 0 and x = 2 lie on either side of it.
    const std::vector<Refused> refused = {
        {"the path turns back", {{0, 0, 0}, {0, 1, 0}}, {1, 0, 0}, {-1, 0, 0}},
        {"a zero segment", {{0, 0, 0}, {0, 1, 0}}, {0, 0, 0}, {1, 0, 0}},
        {"the profile straddles the plane", {{0, 0, 0}, {2, 0, 0}}, {1, 0, 0}, {0, 0, 0}},
        {"an empty profile", {}, {1, 0, 0}, {0, 0, 0}},
    };
    for (const Refused& r : refused)
        EXPECT_FALSE(util.ProjectPolygonOntoMitrePlane(*Polygon(r.profile), {0, 0, 0}, r.d, r.d2, out)) << r.name;
}

TEST(UtilSweep, PrismsStripsAndTurningPaths)
{
    bsm_util util;
    // The first point is repeated at the end, which is what closes the profile: four sides, not
    // three.
    const std::vector<bsm_pos> square = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 0}};
    {
        // A straight path with both caps: a closed box, one facet per side.
        bsm_mesh mesh(L"prism", -1);
        mesh.SetBoundingBox(-1, -1, -1, 2, 2, 3);
        bsm_polygon end;
        ASSERT_TRUE(util.SweepPolygonAlongPath(mesh, *Polygon(square), *Polygon({{0, 0, 0}, {0, 0, 2}}), end, true,
                                               true));
        // Two rings of 4 distinct points. The sides give 4 * 2 triangles and the caps 2 * 2, so
        // 12; the facets are 4 sides and 2 caps. Area: 4 sides of 1 x 2 plus 2 caps of 1 x 1 is
        // 10.
        EXPECT_EQ(mesh.point_list.size(), 8u);
        EXPECT_EQ(mesh.element_list.size(), 12u);
        EXPECT_EQ(mesh.facet_list.size(), 6u);
        EXPECT_TRUE(Closed(mesh));
        EXPECT_NEAR(MeshArea(mesh), 10.0, 1e-9);
        EXPECT_NEAR(end.GetPoint(2)->z(), 2.0, 1e-12);
    }
    {
        // A two-point profile along a path turning by 90 degrees: one strip
        // of two quadrilaterals, each on its own facet.
        bsm_mesh mesh(L"strip", -1);
        mesh.SetBoundingBox(-1, -1, -1, 3, 3, 2);
        bsm_polygon end;
        ASSERT_TRUE(util.SweepPolygonAlongPath(mesh, *Polygon({{0, 0, 0}, {0, 0, 1}}),
                                               *Polygon({{0, 0, 0}, {2, 0, 0}, {2, 2, 0}}), end, false, false));
        // Each path segment sweeps one 2 x 1 quadrilateral, cut into two triangles, so 4 triangles
        // with area 2 + 2.
        EXPECT_EQ(mesh.element_list.size(), 4u);
        EXPECT_EQ(mesh.facet_list.size(), 2u);
        EXPECT_NEAR(end.GetPoint(0)->y(), 2.0, 1e-12);
        EXPECT_NEAR(MeshArea(mesh), 4.0, 1e-9);
        // A path that turns back fails at that vertex.
        EXPECT_FALSE(util.SweepPolygonAlongPath(mesh, *Polygon({{0, 0, 0}, {0, 0, 1}}),
                                                *Polygon({{0, 0, 0}, {1, 0, 0}, {0, 0, 0}}), end, false, false));
        EXPECT_FALSE(util.SweepPolygonAlongPath(mesh, *Polygon({{0, 0, 0}}), *Polygon({{0, 0, 0}, {1, 0, 0}}), end,
                                                false, false));
    }
    {
        bsm_mesh mesh(L"two", -1);
        mesh.SetBoundingBox(-1, -1, -1, 6, 6, 6);
        bsm_polygon outA, outB;
        ASSERT_TRUE(util.ExtrudeTwoPolygons(mesh, *Polygon({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}}),
                                            *Polygon({{4, 4, 0}, {5, 4, 0}}), {0, 0, 1}, {0, 0, 2}, outA, outB));
        // Neither polygon is closed: three points give two sides and two points give one, so three
        // facets.
        EXPECT_EQ(mesh.facet_list.size(), 3u);
        EXPECT_NEAR(outA.GetPoint(2)->z(), 1.0, 1e-12);
        EXPECT_NEAR(outB.GetPoint(1)->z(), 2.0, 1e-12);
    }
}

TEST(UtilSweep, CapsOfPlanarPolygons)
{
    struct Case {
        const char* name;
        std::vector<bsm_pos> polygon;
        bool ok;
        size_t triangles;
        double area;
    };
    // A cap of n distinct corners takes n - 2 triangles: 4 corners give 2, the L with 6 gives 4.
    // Seen from above the L covers 3 unit squares; its plane z = y is tilted by 45 degrees, which
    // stretches the area by sqrt(2).
    const std::vector<Case> cases = {
        {"a square", {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 0}}, true, 2, 1.0},
        {"an L, turning the other way, in a tilted plane",
         {{0, 0, 0}, {0, 2, 2}, {1, 2, 2}, {1, 1, 1}, {2, 1, 1}, {2, 0, 0}}, true, 4, 3 * std::sqrt(2.0)},
        {"a bow tie", {{0, 0, 0}, {1, 1, 0}, {1, 0, 0}, {0, 1, 0}}, false, 0, 0},
        {"points on one line", {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}}, false, 0, 0},
        {"not planar", {{0, 0, 0}, {1, 0, 0}, {1, 1, 1}, {0, 1, 0}}, false, 0, 0},
    };
    for (const Case& c : cases) {
        bsm::ResetProcessState();
        bsm_mesh mesh(L"cap", -1);
        mesh.SetBoundingBox(-1, -1, -1, 3, 3, 3);
        bsm_util util;
        EXPECT_EQ(util.MeshPolygonCap(mesh, *Polygon(c.polygon)), c.ok) << c.name;
        if (!c.ok)
            continue;
        EXPECT_EQ(mesh.element_list.size(), c.triangles) << c.name;
        EXPECT_NEAR(MeshArea(mesh), c.area, 1e-9) << c.name;
        EXPECT_FALSE(util.HasMissingPolygonEdge(mesh, *Polygon(c.polygon))) << c.name;
    }
}


// ---- Polygon imprint ----

// True when the position lies on one of the polygon's edges.
bool OnPolygon(const bsm_pos& x, const std::vector<bsm_pos>& polygon, bool closed)
{
    // A closed polygon has one more edge than an open one: with n = 3 the index runs over 0, 1, 2
    // and the last edge wraps to point 0; open, it stops after 1. Writing i + 1 on the left keeps
    // the unsigned bound from wrapping when n is 0.
    const size_t n = polygon.size();
    for (size_t i = 0; i + 1 < n + (closed ? 1 : 0); ++i) {
        const bsm_pos& a = polygon[i];
        const bsm_pos& b = polygon[(i + 1) % n];
        // x lies on a-b when the way over x is no longer than a-b itself. The excess grows with
        // the square of the offset: x about 3e-5 beside the middle of an edge of length 2 still
        // passes.
        const double len = a.DistanceTo(b);
        if (std::fabs(a.DistanceTo(x) + x.DistanceTo(b) - len) < 1e-9)
            return true;
    }
    return false;
}

TEST(UtilImprint, PolygonsBecomeChainsOfMeshSegments)
{
    struct Case {
        const char* name;
        std::vector<bsm_pos> polygon;
        bool closed;
        size_t newPoints; // at least
    };
    // The minimum counts the polygon's own corners that are not grid points; edges crossed on the
    // way add more. In the second case (0.25, 2) is new while (2, 2) and (4, 4) exist; in the
    // last, (2.5, 0) and (2.5, 2.5) are both new.
    const std::vector<Case> cases = {
        {"a closed triangle across the cells", {{0.5, 0.5, 0}, {3.5, 0.7, 0}, {2.2, 3.4, 0}}, true, 3},
        {"an open line through a corner and along a diagonal", {{0.25, 2, 0}, {2, 2, 0}, {4, 4, 0}}, false, 1},
        {"along the grid's own segments", {{1, 1, 0}, {3, 1, 0}, {3, 3, 0}}, false, 0},
        {"a point on a boundary edge", {{2.5, 0, 0}, {2.5, 2.5, 0}}, false, 2},
    };
    for (const Case& c : cases) {
        bsm::ResetProcessState();
        bsm_mesh mesh(L"grid", -1);
        meshtest::MakeGrid(mesh, 4, 4);
        const size_t before = mesh.point_list.size();
        bsm_util util;
        auto poly = Polygon(c.polygon);
        bsm_polygon out;
        ASSERT_TRUE(util.ImprintPolygon(mesh, *poly, out, 0, true, c.closed, 0)) << c.name;
        EXPECT_GE(mesh.point_list.size() - before, c.newPoints) << c.name;
        EXPECT_NEAR(MeshArea(mesh), 16.0, 1e-9) << c.name;
        EXPECT_TRUE(mesh.VerifyMesh(false, 0, false)) << c.name;
        // The mesh points along the polygon, joined by mesh segments.
        ASSERT_GE(out.NumPoints(), poly->NumPoints()) << c.name;
        // The chain may hold more points than the polygon, for the crossings, but its links must
        // be segments and its points must lie on the polygon.
        EXPECT_FALSE(util.HasMissingPolygonEdge(mesh, out)) << c.name;
        for (int i = 0; i < out.NumPoints(); ++i)
            EXPECT_TRUE(OnPolygon(*out.GetPoint(i), c.polygon, c.closed)) << c.name << " point " << i;
        EXPECT_LT(out.GetPoint(0)->DistanceTo(c.polygon[0]), bsm::MinD) << c.name;
    }
}

TEST(UtilImprint, FailuresToleranceAndRecording)
{
    meshtest::ScratchDir dir;
    // Set before the mesh exists; its value becomes the front of the recording's name,
    // imp_1.loops.
    meshtest::ScopedEnv env("BSMMESH_RECORD", "imp");
    bsm_mesh mesh(L"grid", -1);
    meshtest::MakeGrid(mesh, 2, 2);
    bsm_util util;
    bsm_polygon out;
    // The ratio is global to the process: the failed call with 0 must leave it, the next one with
    // 5 changes it beyond that call.
    const double ratio = bsm::ManufTolRatio;

    // Off the mesh: refused before anything is split.
    meshtest::LogCapture log({L""});
    EXPECT_FALSE(util.ImprintPolygon(mesh, *Polygon({{1.5, 0.5, 0}, {5, 5, 0}}), out, 0, true, false, 0));
    EXPECT_TRUE(log.Has(L"Can't insert points.\n"));
    EXPECT_EQ(out.NumPoints(), 0);
    EXPECT_EQ(bsm::ManufTolRatio, ratio) << "a ratio of 0 leaves the tolerance alone";

    // Without impneeded the output stays empty; a positive ratio is taken.
    EXPECT_TRUE(util.ImprintPolygon(mesh, *Polygon({{0.5, 0.25, 0}, {1.5, 1.75, 0}}), out, 5, false, false, 0));
    EXPECT_EQ(out.NumPoints(), 0);
    EXPECT_EQ(bsm::ManufTolRatio, 5);
    // The header gives point count, closed, impneeded and ratio, while the call passes the ratio
    // first, then impneeded, then closed.
    const std::string text = meshtest::ReadText("imp_1.loops");
    EXPECT_NE(text.find("B_IMPRINT 2 0 0 5.000000e+00 # poly_npts closed_flag impneeded_flag mftolratio\n"
                        "5.000000e-01 2.500000e-01 0.000000e+00 # 1 xx yy zz\n"
                        "1.500000e+00 1.750000e+00 0.000000e+00 # 2 xx yy zz\nE_IMPRINT\n"),
              std::string::npos);

    // Inside another recorded operation nothing more is written.
    {
        bsm_mesh::RecordingGuard guard(mesh);
        mesh.RecordOperation(L"COMMAND_outer\n");
        // The guard marks an operation as already being recorded, so the mesh changes here but the
        // file gains just the outer command.
        EXPECT_TRUE(util.ImprintPolygon(mesh, *Polygon({{0.25, 1.5, 0}, {1.75, 1.5, 0}}), out, 0, false, false, 0));
    }
    EXPECT_EQ(meshtest::ReadText("imp_1.loops"), text + "COMMAND_outer\n");
}


TEST(UtilImprint, BoundaryEdgesOfOneMeshIntoAFlatTarget)
{
    // A source of one triangle: every edge is a boundary edge.
    auto sourceTriangle = [](bsm_mesh& source, const std::vector<bsm_pos>& corners) {
        source.SetBoundingBox(-10, -10, -1, 10, 10, 1);
        std::vector<bsm_point*> p;
        for (const bsm_pos& c : corners)
            p.push_back(source.IssuePoint(c.x(), c.y(), c.z(), true, false));
        source.IssueTriangle(p[0], p[1], p[2], source.IssueFacet(2, L"s", 0, -1));
    };
    const bsm_pos shift(1, 1, 0); // target position = source position - shift
    {
        bsm_mesh target(L"target", -1);
        meshtest::MakeGrid(target, 4, 4);
        bsm_mesh source(L"source", -1);
        // Minus the shift the corners become (0.5, 0.5), (3.2, 0.7) and (1.1, 3.4), which is the
        // closed loop collected below.
        sourceTriangle(source, {{1.5, 1.5, 0}, {4.2, 1.7, 0}, {2.1, 4.4, 0}});
        bsm_util util;
        ASSERT_TRUE(util.ImprintBoundaryEdgesOfMesh(target, shift, source, false, 1e-6));
        EXPECT_NEAR(MeshArea(target), 16.0, 1e-9);
        EXPECT_TRUE(target.VerifyMesh(false, 0, false));
        const std::vector<bsm_pos> imprinted = {{0.5, 0.5, 0}, {3.2, 0.7, 0}, {1.1, 3.4, 0}, {0.5, 0.5, 0}};
        bsm_polygon along;
        ASSERT_TRUE(util.CollectMeshPointsOnPolygon(target, *Polygon(imprinted), along));
        EXPECT_FALSE(util.HasMissingPolygonEdge(target, along));
        // Imprinted once: a second call finds every end on a target point.
        const size_t points = target.point_list.size();
        ASSERT_TRUE(util.ImprintBoundaryEdgesOfMesh(target, shift, source, false, 1e-6));
        EXPECT_EQ(target.point_list.size(), points);
    }
    {
        // A target that is not flat in z is refused untouched.
        bsm_mesh target(L"target", -1);
        target.SetBoundingBox(0, 0, 0, 4, 4, 1);
        meshtest::MakeGrid(target, 4, 4, false);
        bsm_mesh source(L"source", -1);
        sourceTriangle(source, {{1.5, 1.5, 0}, {4.2, 1.7, 0}, {2.1, 4.4, 0}});
        const size_t elements = target.element_list.size();
        EXPECT_FALSE(bsm_util().ImprintBoundaryEdgesOfMesh(target, shift, source, false, 1e-6));
        EXPECT_EQ(target.element_list.size(), elements);
    }
    for (bool partial : {false, true}) {
        // One corner of the source lies on the target's elements, the other
        // two in a hole of the target (the cell [3, 4] x [3, 4]).
        bsm_mesh target(L"target", -1);
        meshtest::Grid g = meshtest::MakeGrid(target, 4, 4);
        target.UnissueElement(target.FindTriangle(g.At(3, 3), g.At(4, 3), g.At(4, 4)));
        target.UnissueElement(target.FindTriangle(g.At(3, 3), g.At(4, 4), g.At(3, 4)));
        bsm_mesh source(L"source", -1);
        // Minus the shift the corners are (2.5, 2.5), (3.5, 3.2) and (3.2, 3.5), so two source
        // edges run from the target's elements into the hole and the third lies wholly inside it.
        sourceTriangle(source, {{3.5, 3.5, 0}, {4.5, 4.2, 0}, {4.2, 4.5, 0}});
        const size_t points = target.point_list.size();
        ASSERT_TRUE(bsm_util().ImprintBoundaryEdgesOfMesh(target, shift, source, partial, 1e-6));
        // Without partial an edge that leaves the elements is skipped whole; with it the end on
        // the elements is inserted, and no point is added where the edge meets the hole. Both ways
        // the call succeeds.
        EXPECT_EQ(target.point_list.size() - points, partial ? 1u : 0u) << partial;
        EXPECT_EQ(target.HasPointNearXYZ(2.5, 2.5, 0), partial);
    }
}

} // namespace
