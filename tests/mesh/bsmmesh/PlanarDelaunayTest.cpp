// The flat Delaunay triangulation the initial mesher builds before it issues
// triangles: empty circles, consistent links, refusals that change nothing.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "bsmmesh/bsm_planar_delaunay.h"
#include "bsmmesh/bsm_tolerance.h"

namespace {

using bsm::PlanarDelaunay;

// The square [-1, 2]^2 as two counter-clockwise triangles.
PlanarDelaunay SquareStart()
{
    std::vector<bsm_pos> corners = {{-1, -1, 0}, {2, -1, 0}, {2, 2, 0}, {-1, 2, 0}};
    std::vector<PlanarDelaunay::Triangle> triangles = {{{0, 1, 2}, {-1, -1, 1}}, {{0, 2, 3}, {0, -1, -1}}};
    return PlanarDelaunay(corners, triangles);
}

double Area2(const std::vector<bsm_pos>& p, const PlanarDelaunay::Triangle& t)
{
    const bsm_pos &a = p[static_cast<size_t>(t.node[0])], &b = p[static_cast<size_t>(t.node[1])],
                  &c = p[static_cast<size_t>(t.node[2])];
    return (b.x() - a.x()) * (c.y() - a.y()) - (b.y() - a.y()) * (c.x() - a.x());
}

// Counter-clockwise triangles that cover the square, links that agree both
// ways, and no vertex inside the circle of a neighbouring triangle.
void ExpectDelaunay(const PlanarDelaunay& d, const std::vector<bsm_pos>& points)
{
    const auto& tris = d.Triangles();
    double area = 0;
    for (size_t i = 0; i < tris.size(); ++i) {
        const auto& t = tris[i];
        EXPECT_GT(Area2(points, t), 0.0) << "triangle " << i;
        area += Area2(points, t) / 2;
        for (int k = 0; k < 3; ++k) {
            const int32_t u = t.across[k];
            if (u < 0)
                continue;
            const auto& o = tris[static_cast<size_t>(u)];
            int back = 0;
            for (int j = 0; j < 3; ++j)
                if (o.across[j] == static_cast<int32_t>(i) && o.node[j] == t.node[(k + 1) % 3] &&
                    o.node[(j + 1) % 3] == t.node[k])
                    ++back;
            ASSERT_EQ(back, 1) << "triangle " << i << " edge " << k;
            const int32_t far = o.node[0] + o.node[1] + o.node[2] - t.node[k] - t.node[(k + 1) % 3];
            EXPECT_LE(bsm::InCircleFiltered(points[static_cast<size_t>(t.node[0])], points[static_cast<size_t>(t.node[1])],
                                            points[static_cast<size_t>(t.node[2])], points[static_cast<size_t>(far)]),
                      0)
                << "triangle " << i << " edge " << k;
        }
    }
    EXPECT_NEAR(area, 9.0, 1e-9);
}

TEST(PlanarDelaunay, RandomPointsGiveAnEmptyCircleTriangulation)
{
    PlanarDelaunay d = SquareStart();
    std::vector<bsm_pos> points = {{-1, -1, 0}, {2, -1, 0}, {2, 2, 0}, {-1, 2, 0}};
    std::mt19937 rng(3);
    std::uniform_real_distribution<double> u(0.0, 1.0);
    for (int i = 0; i < 5000; ++i) {
        const double y = u(rng), x = u(rng);
        bsm_pos p(x, y, 0);
        ASSERT_EQ(d.Insert(p), static_cast<int32_t>(points.size()));
        points.push_back(p);
    }
    EXPECT_EQ(d.NumVertices(), 5004);
    EXPECT_EQ(d.Triangles().size(), 2u * 5004 - 6);
    ExpectDelaunay(d, points);
}

// Points the mesh must place itself: near an edge (within MinD, not on it),
// at a vertex or within MinD of one (also exactly on an edge), on the start
// polygon's boundary, outside it. Each is refused and changes nothing. A point exactly on an
// edge splits the two triangles beside it into four.
TEST(PlanarDelaunay, PointsOnOrNearEdgesAndVerticesAreRefusedUnchanged)
{
    PlanarDelaunay d = SquareStart();
    std::vector<bsm_pos> points = {{-1, -1, 0}, {2, -1, 0}, {2, 2, 0}, {-1, 2, 0}};
    const std::vector<PlanarDelaunay::Triangle> before = d.Triangles();
    const double m = bsm::MinD;
    const bsm_pos refused[] = {
        {0.5 + 0.3 * m, 0.5, 0},         // within MinD of the diagonal from (-1, -1) to (2, 2)
        {2, 2, 0},                       // at a vertex
        {2 - 0.5 * m, 2 - 0.2 * m, 0},   // within MinD of one
        {2 - 0.5 * m, 2 - 0.5 * m, 0},   // on the diagonal within MinD of its end (an edge split)
        {-1 + 0.7 * m, -1 + 0.7 * m, 0}, // the same at its other end
        {2, 0.5, 0},                     // on the boundary
        {3, 0.5, 0},                     // outside
    };
    for (const bsm_pos& p : refused) {
        EXPECT_EQ(d.Insert(p), -1) << p.x() << " " << p.y();
        EXPECT_EQ(d.NumVertices(), 4);
    }
    ASSERT_EQ(d.Triangles().size(), before.size());
    for (size_t i = 0; i < before.size(); ++i)
        for (int k = 0; k < 3; ++k) {
            EXPECT_EQ(d.Triangles()[i].node[k], before[i].node[k]);
            EXPECT_EQ(d.Triangles()[i].across[k], before[i].across[k]);
        }
    const bsm_pos onDiagonal(0.5, 0.5, 0);
    EXPECT_EQ(d.Insert(onDiagonal), 4);
    EXPECT_EQ(d.Triangles().size(), 4u);
    points.push_back(onDiagonal);
    const bsm_pos inside(0.25, 0.75, 0);
    EXPECT_EQ(d.Insert(inside), 5);
    points.push_back(inside);
    ExpectDelaunay(d, points);
}

// A regular grid: four points on every circle, many points on the lines of
// others. Undecided tests must neither loop nor break the links.
TEST(PlanarDelaunay, GridPointsKeepTheTriangulationConsistent)
{
    PlanarDelaunay d = SquareStart();
    std::vector<bsm_pos> points = {{-1, -1, 0}, {2, -1, 0}, {2, 2, 0}, {-1, 2, 0}};
    for (int i = 0; i <= 30; ++i)
        for (int j = 0; j <= 30; ++j) {
            bsm_pos p(i / 30.0, j / 30.0, 0);
            if (d.Insert(p) >= 0)
                points.push_back(p);
        }
    EXPECT_GT(points.size(), 4u + 31u); // most of the grid goes in
    ExpectDelaunay(d, points);
}

TEST(PlanarDelaunay, FilteredPredicatesDecideClearCasesAndLeaveTiesUndecided)
{
    const bsm_pos a(0, 0, 0), b(1, 0, 0), c(0, 1, 0);
    EXPECT_EQ(bsm::Orient2dFiltered(a, b, c), 1);
    EXPECT_EQ(bsm::Orient2dFiltered(b, a, c), -1);
    EXPECT_EQ(bsm::Orient2dFiltered(a, b, bsm_pos(0.5, 0, 0)), 0);
    EXPECT_EQ(bsm::InCircleFiltered(a, b, c, bsm_pos(0.5, 0.5, 0)), 1);
    EXPECT_EQ(bsm::InCircleFiltered(a, b, c, bsm_pos(2, 2, 0)), -1);
    EXPECT_EQ(bsm::InCircleFiltered(a, b, c, bsm_pos(1, 1, 0)), 0); // cocircular
}

// A point taken as a last try within MinD of the start square's left side
// keeps the sliver beside that side (no triangle across it to flip with),
// a triangle other than the one the insertion ends in. The sliver check
// finds it round the new vertex right after the insertion and by a scan of
// all triangles once a later insertion has moved on; a plain vertex is
// free of slivers either way.
TEST(PlanarDelaunay, ASliverLeftByALastTryIsFoundBeforeAndAfterLaterInsertions)
{
    PlanarDelaunay d = SquareStart();
    const bsm_pos nearSide(-1 + 0.5 * bsm::MinD, 0.5, 0);
    EXPECT_EQ(d.Insert(nearSide), -1);
    const int32_t sliver = d.Insert(nearSide, true);
    ASSERT_EQ(sliver, 4);
    EXPECT_FALSE(d.IsFreeOfSliversAround(sliver));
    const int32_t plain = d.Insert(bsm_pos(0.5, 1.5, 0));
    ASSERT_EQ(plain, 5);
    EXPECT_TRUE(d.IsFreeOfSliversAround(plain));
    EXPECT_TRUE(d.IsDelaunayAround(plain));
    EXPECT_FALSE(d.IsFreeOfSliversAround(sliver));
    for (int32_t v = 0; v < 4; ++v)
        EXPECT_TRUE(d.IsDelaunayAround(v)) << v;
}

// A refused point keeps the triangle its walk ended in; tried again after
// many insertions, its walk starts from that triangle (since changed, but
// near it) and finds where it belongs.
TEST(PlanarDelaunay, ARefusedPointIsFoundAgainFromWhereItsWalkEnded)
{
    PlanarDelaunay d = SquareStart();
    std::vector<bsm_pos> points = {{-1, -1, 0}, {2, -1, 0}, {2, 2, 0}, {-1, 2, 0}};
    const bsm_pos early(0.3, 0.3, 0), nearEarly(0.3 + 0.4 * bsm::MinD, 0.3, 0);
    ASSERT_EQ(d.Insert(early), 4);
    points.push_back(early);
    int32_t near = -1;
    EXPECT_EQ(d.Insert(nearEarly, false, &near), -1); // within MinD of a vertex
    ASSERT_GE(near, 0);
    const PlanarDelaunay::Triangle& t = d.Triangles()[static_cast<size_t>(near)];
    EXPECT_TRUE(t.node[0] == 4 || t.node[1] == 4 || t.node[2] == 4) << "the walk ended beside the vertex";
    std::mt19937 rng(5);
    std::uniform_real_distribution<double> u(0.5, 1.0);
    for (int i = 0; i < 2000; ++i) {
        const double y = u(rng), x = u(rng);
        bsm_pos p(x, y, 0);
        ASSERT_GE(d.Insert(p), 0);
        points.push_back(p);
    }
    // Still refused from the stale start, and a point beside it goes in.
    EXPECT_EQ(d.Insert(nearEarly, false, &near), -1);
    const bsm_pos beside(0.2, 0.35, 0);
    int32_t start = near;
    EXPECT_EQ(d.Insert(beside, false, &start), static_cast<int32_t>(points.size()));
    points.push_back(beside);
    ExpectDelaunay(d, points);
}

} // namespace
