/*
 * Runs bsm_util's larger mesh operations on grids, strips and simple bodies small enough that the
 * resulting counts can be worked out by hand. They range from boundary loops, removal by polygon
 * and orientation to rotation bodies, extrusion, flattening and local refinement. Many tests are
 * tables of cases, each run on a newly built mesh; others chain several calls on one mesh, where a
 * later count depends on what the earlier calls left. Refusals are checked as well as results,
 * through the return value, the logged text or the state of the mesh afterwards.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <memory>
#include <string>
#include <vector>

#include "../ScratchDir.h"
#include "MeshTestUtil.h"
#include "bsmmesh/bsm_command_recorder.h"
#include "bsmmesh/bsm_mesh.h"
#include "bsmmesh/bsm_polygon.h"
#include "bsmmesh/bsm_tolerance.h"
#include "bsmmesh/bsm_util.h"

namespace {

using meshtest::Closed;
using meshtest::Polygon;

// ---- Loop edges and points between loop points ----

TEST(UtilLoops, PointsBetweenLoopPoints)
{
    // The 3 x 3 grid has 12 boundary points. Each request gives the positions pA, pB and pC, and
    // the points are wanted along the boundary from pA through pB to pC.
    bsm_mesh mesh(L"grid", -1);
    meshtest::Grid g = meshtest::MakeGrid(mesh, 3, 3);
    bsm_util util;
    std::vector<bsm_facet*> facets{g.facet};
    // Along the bottom edge from x = 0.5 to x = 2.5 through x = 1.5: the
    // points (1, 0) and (2, 0) and the edge ends before and after.
    std::vector<bsm_loop_point_triple> requests(4);
    requests[0] = {bsm_pos(0.5, 0, 0), bsm_pos(1.5, 0, 0), bsm_pos(2.5, 0, 0), 0.1};
    // pA and pC together on one edge: the whole ring.
    requests[1] = {bsm_pos(0.5, 0, 0), bsm_pos(3, 1.5, 0), bsm_pos(0.5, 0, 0), 0.1};
    // A position within MinD of a loop point sits on it.
    requests[2] = {bsm_pos(1 + 1e-9, 0, 0), bsm_pos(3, 0.5, 0), bsm_pos(3, 2.5, 0), 0.1};
    // A position away from every edge finds none.
    requests[3] = {bsm_pos(1.5, 1.5, 0), bsm_pos(3, 0.5, 0), bsm_pos(3, 2.5, 0), 0.1};
    std::vector<std::vector<bsm_point*>> results;
    meshtest::LogCapture log({L""});
    // One request that finds no edge makes the whole call false, but the results of the others are
    // still filled in.
    EXPECT_FALSE(util.GetPointsBetweenLoopPointsForAll(mesh, facets, requests, results));
    ASSERT_EQ(results.size(), 4u);
    EXPECT_EQ(results[0], (std::vector<bsm_point*>{g.At(0, 0), g.At(1, 0), g.At(2, 0), g.At(3, 0)}));
    EXPECT_EQ(results[1].size(), 13u);
    EXPECT_EQ(results[1].front(), results[1].back());
    ASSERT_FALSE(results[2].empty());
    // The position 1e-9 past x = 1 counts as the loop point itself, so the list starts at (1, 0).
    // At the far end (3, 2.5) lies between loop points, so the list runs on to (3, 3).
    EXPECT_EQ(results[2].front(), g.At(1, 0));
    EXPECT_EQ(results[2].back(), g.At(3, 3));
    EXPECT_TRUE(results[3].empty());
    EXPECT_TRUE(log.Has(L"could not find a loop edge containing pA\n"));

    // Two positions on one edge that do not meet: the request is refused by
    // a thrown text.
    std::vector<bsm_loop_point_triple> bad{{bsm_pos(0.2, 0, 0), bsm_pos(0.4, 0, 0), bsm_pos(2.5, 0, 0), 0.1}};
    // What is thrown is a plain const char*, so a handler for std::exception would not catch it.
    EXPECT_THROW(util.GetPointsBetweenLoopPointsForAll(mesh, facets, bad, results), const char*);
}

TEST(UtilLoops, TooFewBoundarySegments)
{
    bsm_mesh tet(L"tet", -1);
    bsm_facet* f = meshtest::MakeTetrahedron(tet);
    bsm_loop_list loops;
    meshtest::LogCapture log({L""});
    // Each segment of a closed tetrahedron lies between two elements of the same facet, so no
    // boundary segment is left and the count in the log is 0.
    EXPECT_FALSE(bsm_util().CollectFacetBoundaryLoops(tet, {f}, loops));
    EXPECT_TRUE(log.Has(L"  Error in hash. too few edges to form loops 0\n"));
}

// ---- Removing the elements on one side of polygons ----

TEST(UtilRegions, RemovalOutsideAndInsidePolygons)
{
    // Of the 4 x 4 grid's 32 triangles, the square from (1, 1) to (3, 3) covers 2 x 2 cells, which
    // is 8 triangles, and leaves 24 outside. The remaining counts follow from that.
    struct Case {
        const char* name;
        bool preserve;      // the square's edges carry preserved flag A
        bool barrierMode;   // flood stops at flag A only
        bool positive;      // outside removal around a positive polygon
        size_t remaining;
    };
    const Case cases[] = {
        {"outside, preserved barrier", true, true, true, 8},
        {"outside, no barrier: the flood crosses", false, true, true, 0},
        {"inside of a negative polygon", true, true, false, 24},
    };
    for (const Case& c : cases) {
        bsm_mesh mesh(L"grid", -1);
        meshtest::Grid g = meshtest::MakeGrid(mesh, 4, 4);
        // Counter-clockwise, hence positive; reversing it gives the negative polygon. The first
        // point is repeated at the end, so the polygon stays closed either way.
        std::vector<bsm_pos> square{bsm_pos(1, 1, 0), bsm_pos(3, 1, 0), bsm_pos(3, 3, 0), bsm_pos(1, 3, 0),
                                    bsm_pos(1, 1, 0)};
        if (!c.positive)
            std::reverse(square.begin(), square.end());
        // The flood stops at flag A and not at the polygon itself, so the second case, which skips
        // this step, loses all 32 triangles.
        if (c.preserve)
            for (size_t i = 0; i + 1 < square.size(); ++i) {
                bsm_point* a = mesh.FindPointAt(square[i].x(), square[i].y(), 0);
                bsm_point* b = mesh.FindPointAt(square[i + 1].x(), square[i + 1].y(), 0);
                // The square's sides run along two grid edges each.
                bsm_point* m = mesh.FindPointAt((a->x() + b->x()) / 2, (a->y() + b->y()) / 2, 0);
                mesh.FindLineSeg(a, m)->preserved_a = 1;
                mesh.FindLineSeg(m, b)->preserved_a = 1;
            }
        // The polygon follows the mesh edges point by point.
        std::vector<bsm_pos> path;
        for (size_t i = 0; i + 1 < square.size(); ++i) {
            path.push_back(square[i]);
            path.push_back(bsm_pos((square[i].x() + square[i + 1].x()) / 2, (square[i].y() + square[i + 1].y()) / 2, 0));
        }
        path.push_back(square.back());
        auto poly = Polygon(path);
        std::vector<bsm_polygon*> polys{poly.get()};
        bsm_util util;
        EXPECT_TRUE(c.positive ? util.RemoveElementsOutsidePositivePolygons(mesh, polys, c.barrierMode)
                               : util.RemoveElementsInsideNegativePolygons(mesh, polys, c.barrierMode))
            << c.name;
        EXPECT_EQ(mesh.element_list.size(), c.remaining) << c.name;
        (void)g;
    }
    // A one-point polygon ends the removal before anything goes; three points
    // are not usable and are skipped.
    bsm_mesh mesh(L"grid", -1);
    meshtest::MakeGrid(mesh, 2, 2);
    auto one = Polygon({bsm_pos(0, 0, 0)});
    auto three = Polygon({bsm_pos(0, 0, 0), bsm_pos(1, 0, 0), bsm_pos(0, 0, 0)});
    bsm_util util;
    // With no usable polygon the outside removal leaves the mesh alone, while the inside removal
    // below takes everything. That call empties the mesh and so has to come last.
    EXPECT_TRUE(util.RemoveElementsOutsidePositivePolygons(mesh, {three.get()}, true));
    EXPECT_EQ(mesh.element_list.size(), 8u);
    EXPECT_FALSE(util.RemoveElementsOutsidePositivePolygons(mesh, {one.get()}, true));
    EXPECT_EQ(mesh.element_list.size(), 8u);
    EXPECT_TRUE(util.RemoveElementsInsideNegativePolygons(mesh, {three.get()}, true)); // no flood: all go
    EXPECT_EQ(mesh.element_list.size(), 0u);
}

// ---- Consistent orientation ----

TEST(UtilRegions, OrientationSpreadsFromMarkedElements)
{
    // Six cells of two triangles each, with every second cell wound clockwise. The triangles
    // inside a cell already agree across their diagonal; the disagreement is at the segments
    // between cells.
    bsm_mesh strip(L"strip", -1);
    strip.SetBoundingBox(0, 0, 0, 6, 1, 0);
    bsm_facet* f = strip.IssueFacet(2, L"f", 0, -1);
    std::vector<bsm_point*> bottom, top;
    for (int i = 0; i <= 6; ++i) {
        bottom.push_back(strip.IssuePoint(i, 0, 0, true, false));
        top.push_back(strip.IssuePoint(i, 1, 0, true, false));
    }
    std::vector<bsm_triangle*> tris;
    for (int i = 0; i < 6; ++i) {
        bool flip = i % 2 == 1;
        auto* t = flip ? strip.IssueTriangle(bottom[i], top[i], bottom[i + 1], f)
                       : strip.IssueTriangle(bottom[i], bottom[i + 1], top[i], f);
        tris.push_back(t);
        tris.push_back(flip ? strip.IssueTriangle(bottom[i + 1], top[i], top[i + 1], f)
                            : strip.IssueTriangle(bottom[i + 1], top[i + 1], top[i], f));
    }
    bsm_util util;
    // The triangle marked next is the seed from which the winding spreads, so no other mark may be
    // set when the call starts.
    util.ClearElementMarks(strip);
    tris[0]->visit = 1;
    EXPECT_TRUE(util.SetNeighbourOrders(strip));
    // Two neighbours wound alike run through their shared segment in opposite directions, so their
    // senses must differ. Boundary segments have one element and nothing to compare.
    for (bsm_lineseg* s = strip.FirstLineSeg(); s; s = strip.NextLineSeg(s))
        if (s->NumElements() == 2) {
            EXPECT_NE(s->FirstElement()->LineSegSense(s), s->SecondElement()->LineSegSense(s));
        }

    // A second region that no marked element reaches: refused.
    bsm_mesh apart(L"apart", -1);
    apart.SetBoundingBox(0, 0, 0, 5, 5, 0);
    meshtest::IssueTriangleAt(apart, bsm_pos(0, 0, 0), bsm_pos(1, 0, 0), bsm_pos(0, 1, 0))->visit = 1;
    meshtest::IssueTriangleAt(apart, bsm_pos(3, 3, 0), bsm_pos(4, 3, 0), bsm_pos(3, 4, 0));
    EXPECT_FALSE(util.SetNeighbourOrders(apart));
}

// ---- Bodies of rotation and spheres ----

TEST(UtilShapes, BodiesOfRotation)
{
    // z and r give the profile, one entry per layer; a radius of 0 puts a single point on the axis
    // in place of a ring of nseg points. The closed body has 1 + 5 + 5 + 5 + 1 = 17 points. The
    // body with radii 5 and 0 has 6 + 1 = 7 and stays open at z = 0.
    struct Case {
        const char* name;
        std::vector<double> z, r;
        int nseg;
        bool ok;
        const wchar_t* message; // logged when refused
        bool closed;
        size_t points;
    };
    // A height may appear twice, which makes a flat end as at z = 0 and z = 3 in the closed body,
    // but not three times.
    const std::vector<Case> cases = {
        {"ring of 7 closes", {0, 1}, {2, 2}, 7, true, nullptr, false, 14},
        {"closed body with flat ends", {0, 0, 1, 3, 3}, {0, 5, 10, 15, 0}, 5, true, nullptr, true, 17},
        {"one ring and a bottom fan", {0, 1}, {5, 0}, 6, true, nullptr, false, 7},
        {"two zero radii", {0, 1}, {0, 0}, 6, false, nullptr, false, 0},
        {"order", {0, 1, 0}, {1, 2, 1}, 6, false, L"z-values must be specified in increasing/decreasing order\n",
         false, 0},
        {"three equal heights", {1, 1, 1}, {1, 2, 3}, 6, false, L"No more than 2 radii can be specified for 1 z-value\n",
         false, 0},
        {"nseg", {0, 1}, {1, 1}, 2, false, L"The minimum value for nseg is 3\n", false, 0},
        {"zero radius inside", {0, 1, 2}, {1, 0, 1}, 6, false, L"Radius of only top/bottom layer can be zero\n", false, 0},
    };
    for (const Case& c : cases) {
        bsm_mesh mesh(L"rot", -1);
        mesh.SetBoundingBox(-20, -20, -1, 20, 20, 4);
        meshtest::LogCapture log({L"bsm_util"});
        bsm_rotation_body body;
        body.mesh = &mesh;
        body.z = c.z;
        body.r = c.r;
        body.nseg = c.nseg;
        EXPECT_EQ(bsm_util().MeshThisBodyOfRotation(body), c.ok) << c.name;
        if (c.message) {
            EXPECT_TRUE(log.Has(c.message)) << c.name;
        }
        if (c.ok) {
            EXPECT_EQ(Closed(mesh), c.closed) << c.name;
            EXPECT_EQ(mesh.point_list.size(), c.points) << c.name;
            EXPECT_TRUE(mesh.VerifyMesh(true, 0, false)) << c.name;
        }
    }
}

TEST(UtilShapes, Spheres)
{
    bsm_mesh mesh(L"sphere", -1);
    mesh.SetBoundingBox(-2, -2, -2, 2, 2, 2);
    // The step of 30 gives 180 / 30 = 6 bands from pole to pole; 360 / 100 = 3.6 becomes 4 steps
    // around.
    ASSERT_TRUE(bsm_util().MeshSphere(mesh, bsm_pos(0, 0, 0), 1.0, 0, 30, 0, 100)); // e 100 -> 90: 4 steps
    EXPECT_TRUE(Closed(mesh));
    // 6 polar bands of 4 steps; the two pole bands give one triangle a step.
    EXPECT_EQ(mesh.element_list.size(), 4u * 2 + 4u * 4 * 2);
    EXPECT_EQ(mesh.point_list.size(), 2u + 5u * 4);
    for (auto& p : mesh.point_list)
        EXPECT_NEAR(p->Length(), 1.0, 1e-12);
    bsm_mesh bad(L"b", -1);
    // A polar step of 0 would give no finite number of bands and is refused.
    EXPECT_FALSE(bsm_util().MeshSphere(bad, bsm_pos(0, 0, 0), 1.0, 0, 0, 0, 30));
}

// ---- Extrusion, ruled surfaces and walls ----

TEST(UtilShapes, SubdivideInterval)
{
    // Each entry pairs a position with whether it was one of the given levels. The step bounds the
    // parts of each gap and is not a fixed stride: with step 2 the gap from 0 to 3 is cut into two
    // parts of 1.5 and the gap from 3 to 7 into two of 2. Step 0 adds nothing between the levels.
    struct Case {
        double lo, hi;
        std::vector<double> levels;
        double step;
        std::vector<bsm_level_entry> expected;
    };
    // The last case has levels equal to the ends: the ends are then marked true and no second
    // entry is added.
    const std::vector<Case> cases = {
        {0, 10, {3, 7}, 0, {{0, false}, {3, true}, {7, true}, {10, false}}},
        {0, 10, {3, 7}, 2, {{0, false}, {1.5, false}, {3, true}, {5, false}, {7, true}, {8.5, false}, {10, false}}},
        {0, 10, {0, 10}, 0, {{0, true}, {10, true}}},
    };
    for (const Case& c : cases) {
        std::vector<bsm_level_entry> entries;
        EXPECT_EQ(bsm_util::SubdivideInterval(c.lo, c.hi, c.levels, c.step, entries),
                  static_cast<int>(c.expected.size()));
        EXPECT_EQ(entries, c.expected);
    }
}

TEST(UtilShapes, ExtrusionRuledSurfacesAndMergedWalls)
{
    // The square has 4 sides, so 4 wall rectangles, or 8 when a level cuts each in two. Levels lie
    // between the base at z = 0 and dz, and so are negative for the downward case.
    struct Case {
        const char* name;
        double dz;
        std::vector<double> levels;
        size_t rectangles;
    };
    const Case cases[] = {{"no levels", 1, {}, 4}, {"a level at 0.5", 1, {0.5}, 8}, {"downward", -1, {-0.5}, 8}};
    for (const Case& c : cases) {
        bsm_mesh mesh(L"sq", -1);
        meshtest::MakeGrid(mesh, 1, 1, false);
        mesh.ExpandBoundingBox(-1, -1, -2, 2, 2, 2, true);
        bsm_util util;
        ASSERT_TRUE(util.ExtrudePlanarMesh(mesh, bsm_vec(0, 0, c.dz), false, c.levels)) << c.name;
        EXPECT_EQ(static_cast<size_t>(mesh.num_rectangles), c.rectangles) << c.name;
        EXPECT_EQ(mesh.num_triangles, 4) << c.name;
        EXPECT_TRUE(Closed(mesh)) << c.name;
        if (!c.levels.empty()) {
            // The level runs across the wall at y = 0 as a segment of its own, which has to carry
            // flag A.
            bsm_point* a = mesh.FindPointAt(0, 0, c.levels[0]);
            bsm_point* b = mesh.FindPointAt(1, 0, c.levels[0]);
            ASSERT_NE(mesh.FindLineSeg(a, b), nullptr) << c.name;
            EXPECT_TRUE(mesh.FindLineSeg(a, b)->preserved_a) << c.name;
        }
    }

    // Two cells along x: each long side has two walls on their own facets
    // side by side. They merge across the vertical segment between them;
    // walls meeting at a corner do not, nor do walls and the top.
    {
        bsm_mesh mesh(L"strip", -1);
        meshtest::MakeGrid(mesh, 2, 1, false);
        mesh.ExpandBoundingBox(-1, -1, -2, 3, 2, 2, true);
        bsm_util util;
        ASSERT_TRUE(util.ExtrudePlanarMesh(mesh, bsm_vec(0, 0, 1), false, {}));
        ASSERT_EQ(mesh.facet_list.size(), 8u); // base, top, six walls
        EXPECT_TRUE(util.MergeFacetsAcrossParallelEdges(mesh, bsm_vec(0, 0, 1)));
        // Each long side turns its two walls into one facet, so 8 - 2 = 6 are left: base, top and
        // four walls.
        EXPECT_EQ(mesh.facet_list.size(), 6u);
        bsm_point* a = mesh.FindPointAt(1, 0, 0);
        bsm_point* b = mesh.FindPointAt(1, 0, 1);
        bsm_lineseg* shared = mesh.FindLineSeg(a, b);
        ASSERT_NE(shared, nullptr);
        EXPECT_EQ(shared->FirstElement()->facet, shared->SecondElement()->facet);
        bsm_lineseg* corner = mesh.FindLineSeg(mesh.FindPointAt(0, 0, 0), mesh.FindPointAt(0, 0, 1));
        ASSERT_NE(corner, nullptr);
        EXPECT_NE(corner->FirstElement()->facet, corner->SecondElement()->facet);
    }

    bsm_mesh ruled(L"ruled", -1);
    ruled.SetBoundingBox(0, 0, 0, 4, 1, 2);
    auto low = Polygon({bsm_pos(0, 0, 0), bsm_pos(2, 0, 0), bsm_pos(4, 0, 0)});
    auto high = Polygon({bsm_pos(0, 0, 2), bsm_pos(2, 0, 2), bsm_pos(4, 0, 2)});
    auto shorter = Polygon({bsm_pos(0, 0, 2), bsm_pos(4, 0, 2)});
    bsm_facet* facet = nullptr;
    bsm_line_func_linear line;
    bsm_util util;
    // Lines of 3 and 2 points do not match, so the call is refused and no facet is made.
    EXPECT_FALSE(util.MeshRuledSurface(ruled, *low, *shorter, {}, {}, 0, facet, true, line));
    EXPECT_EQ(facet, nullptr);
    // The list {2, 1} gives the cells for each stretch of the line: two from x = 0 to 2 and one
    // from 2 to 4. The level 1.0 splits the height of 2 into two layers, so there are 3 * 2 = 6
    // rectangles.
    EXPECT_TRUE(util.MeshRuledSurface(ruled, *low, *high, {1.0}, {2, 1}, 0, facet, true, line));
    ASSERT_NE(facet, nullptr);
    EXPECT_EQ(ruled.num_rectangles, 6); // three cells along, two layers
    EXPECT_TRUE(ruled.FindLineSeg(ruled.FindPointAt(0, 0, 1), ruled.FindPointAt(1, 0, 1))->preserved_a);
    EXPECT_TRUE(util.MeshRuledSurface(ruled, *low, *high, {}, {1, 1}, 0, facet, false, line)); // triangles instead
}

// ---- Flattening ----

TEST(UtilRefine, FlatteningOntoTheMeanPlane)
{
    struct Case {
        const char* name;
        double lift;   // in MinD of one interior point
        double factor; // maxDistanceFactor
        double areaTolerance;
        bool ok;
    };
    // The lift of 2 MinD is refused with factor 1 and accepted with factor 10. The last case
    // differs from the one before only in its area tolerance of 0, so it is refused on area alone.
    const Case cases[] = {{"planar", 0, 1, 0.01, true},
                          {"lifted beyond the tolerance", 2, 1, 0.01, false},
                          {"lifted within it", 2, 10, 0.01, true},
                          {"no area change allowed", 2, 10, 0.0, false}};
    for (const Case& c : cases) {
        bsm_mesh mesh(L"grid", -1);
        mesh.SetBoundingBox(0, 0, -1, 4, 4, 1);
        meshtest::Grid g = meshtest::MakeGrid(mesh, 4, 4, false);
        bsm_point* p = g.At(2, 2);
        mesh.MovePoint(p, 2, 2, c.lift * bsm::MinD, true);
        meshtest::LogCapture log({L""});
        EXPECT_EQ(bsm_util().MoveMeshToSurface(mesh, c.factor, c.areaTolerance), c.ok) << c.name;
        if (c.ok) {
            bsm_point point, normal;
            bsm_util().GetMeanNormalAndPoint(mesh, point, normal);
            for (auto& q : mesh.point_list)
                EXPECT_NEAR((*q - point).Dot(bsm_vec(normal.x(), normal.y(), normal.z())), 0.0, 1e-15) << c.name;
        } else {
            // Compared exactly: a refused flattening must leave the lifted point where it was.
            EXPECT_EQ(p->z(), c.lift * bsm::MinD) << c.name;
        }
    }
}

// ---- Local refinement and points along a line ----

// The near refinements break the region's triangles whose longest segment is
// at most the length, pass by pass, up to the element limit; the rest of the
// mesh is left alone.
TEST(UtilRefine, LocalRefinement)
{
    bsm_mesh mesh(L"grid", -1);
    meshtest::Grid g = meshtest::MakeGrid(mesh, 8, 8);
    bsm_util util;
    const size_t grid = mesh.element_list.size();
    // The grid's segments are 1 or about 1.41 long. The length 0.5 is below both, so nothing is
    // broken; 2.0 further down is above both, so every triangle in reach qualifies.
    bsm_sphere_request near{&mesh, bsm_pos(4.2, 4.3, 0), 1.5, 0.5, 0};
    // Every segment is longer than 0.5: nothing to break in any pass.
    EXPECT_TRUE(util.RefineNearPoint(near));
    EXPECT_EQ(mesh.element_list.size(), grid);
    near.length = 2.0;
    // The limit ends the refinement and is not a hard maximum: the count goes past 400, and the
    // log shows the count actually reached.
    near.limit = 400;
    meshtest::LogCapture limitLog({L""});
    EXPECT_TRUE(util.RefineNearPoint(near));
    EXPECT_GT(mesh.element_list.size(), 400u);
    EXPECT_TRUE(limitLog.Has(L"Mesh size limit has been reached. nelem=" + std::to_wstring(mesh.element_list.size()) +
                             L" limit=400 \n"));
    EXPECT_NE(mesh.FindLineSeg(g.At(0, 0), g.At(1, 0)), nullptr) << "far from the sphere: left alone";
    EXPECT_TRUE(mesh.VerifyMesh(true, 0, false));
    // Far outside the 8 x 8 grid, so no triangle is in reach. This gives false, while a region
    // whose triangles are all too long gives true.
    near.centre = bsm_pos(20, 20, 0);
    size_t before = mesh.element_list.size();
    EXPECT_FALSE(util.RefineNearPoint(near));
    EXPECT_EQ(mesh.element_list.size(), before);
    {
        // Without a limit the passes stop at the default one.
        bsm_mesh small(L"small", -1);
        meshtest::MakeGrid(small, 2, 2);
        // Has to be computed before refining: 500 * 8 = 4000 for the 8 triangles of this grid. The
        // default limit can be overshot too, hence the upper bound of four times as many.
        const size_t cap = std::max<size_t>(500 * small.element_list.size(), 2000);
        EXPECT_TRUE(util.RefineNearBox(small, bsm_pos(0, 0, -1), bsm_pos(1, 1, 1), 2.0, 0));
        EXPECT_GT(small.element_list.size(), cap);
        EXPECT_LT(small.element_list.size(), 4 * cap);
        EXPECT_TRUE(small.VerifyMesh(true, 0, false));
    }
    before = mesh.element_list.size();
    EXPECT_TRUE(util.RefineNearBox(mesh, bsm_pos(0, 0, -1), bsm_pos(1, 1, 1), 0.5, 0));
    EXPECT_EQ(mesh.element_list.size(), before) << "the box's triangles are longer than 0.5";
    EXPECT_TRUE(mesh.VerifyMesh(true, 0, false));

    // Edge list: a short pair is left alone; a limit below the count stops
    // after the first pair.
    std::vector<bsm_point*> pairs{g.At(7, 7), g.At(8, 7), g.At(0, 8), g.At(1, 8)};
    meshtest::LogCapture log({L""});
    before = mesh.element_list.size();
    // The length works the other way round here: a pair is broken when its segment is longer than
    // the length, so 2.0 leaves both segments of length 1 alone and 0.3 breaks them.
    EXPECT_TRUE(util.RefineEdgeList(mesh, pairs, 2.0, 0));
    EXPECT_EQ(mesh.element_list.size(), before);
    EXPECT_TRUE(log.HasEnding(L"ListUsage= 100.000000 percent.\n"));
    // The count is above the limit 1 from the start, yet the first pair is still broken. The
    // second is not reached, so the usage is 1 of 2 pairs, 50 percent.
    EXPECT_TRUE(util.RefineEdgeList(mesh, pairs, 0.3, 1));
    EXPECT_GT(mesh.element_list.size(), before);
    EXPECT_NE(mesh.FindLineSeg(g.At(0, 8), g.At(1, 8)), nullptr);
    EXPECT_TRUE(log.Has(L"Mesh size limit has been reached. nelem=" + std::to_wstring(mesh.element_list.size()) +
                        L" limit=1 \n"));
    EXPECT_TRUE(log.HasEnding(L"ListUsage= 50.000000 percent.\n"));
    EXPECT_TRUE(util.RefineEdgeList(mesh, pairs, 0.3, 0));
    EXPECT_EQ(mesh.FindLineSeg(g.At(7, 7), g.At(8, 7)), nullptr);
    EXPECT_EQ(mesh.FindLineSeg(g.At(0, 8), g.At(1, 8)), nullptr);
    EXPECT_TRUE(mesh.VerifyMesh(true, 0, false));
}

TEST(UtilRefine, PointsAlongAFormerSegment)
{
    bsm_mesh mesh(L"grid", -1);
    meshtest::Grid g = meshtest::MakeGrid(mesh, 4, 1);
    // Has to run before the segment is broken, so that the new midpoint gets into the map and the
    // former segment can be followed.
    mesh.StartTrueMidPointMap();
    bsm_util util;
    std::vector<bsm_point*> out;
    ASSERT_TRUE(util.GetPointsOnLine(mesh, g.At(0, 0), g.At(1, 0), out));
    EXPECT_EQ(out, (std::vector<bsm_point*>{g.At(0, 0), g.At(1, 0)}));
    // Broken at its middle, the former segment gives three points.
    bsm_lineseg* s = mesh.FindLineSeg(g.At(1, 0), g.At(2, 0));
    ASSERT_TRUE(mesh.BreakLineSeg(s, 2));
    out.clear();
    ASSERT_TRUE(util.GetPointsOnLine(mesh, g.At(1, 0), g.At(2, 0), out));
    ASSERT_EQ(out.size(), 3u);
    EXPECT_EQ(*out[1], bsm_pos(1.5, 0, 0));
    // Without a map: the points the initial mesher finds on the straight
    // segment, its command recorded.
    mesh.StopTrueMidPointMap();
    const std::string base = meshtest::ProcessTempPath("getpoints").string();
    ASSERT_TRUE(bsm_start_recording(&mesh, base));
    out.clear();
    ASSERT_TRUE(util.GetPointsOnLine(mesh, g.At(0, 0), g.At(4, 0), out));
    // Recording ends before the file is opened for reading, so that the command is fully written.
    bsm_stop_recording(&mesh);
    // The five grid points along the bottom edge and the midpoint at x = 1.5 from the earlier
    // break.
    EXPECT_EQ(out.size(), 6u);
    EXPECT_EQ(out.front(), g.At(0, 0));
    EXPECT_EQ(out.back(), g.At(4, 0));
    std::ifstream in(base + "_1.loops");
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_NE(text.str().find("COMMAND_bsmutil GetPointsOnLine 0.000000000000e+00"), std::string::npos) << text.str();
    in.close();
    std::filesystem::remove(base + "_1.loops");
}

} // namespace
