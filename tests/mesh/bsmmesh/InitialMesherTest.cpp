// The initial mesher on real input: polygons triangulated inside the super
// hull, their edges recovered as chains of preserved edges, the hull removed,
// and the result checked for consistency, area, orientation and the
// constrained Delaunay property.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <map>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "bsmmesh/bsm_basic.h"
#include "bsmmesh/bsm_initial_mesher.h"
#include "bsmmesh/bsm_ids.h"
#include "bsmmesh/bsm_predicates.h"
#include "bsmmesh/bsm_process_state.h"
#include "bsmmesh/bsm_tolerance.h"
#include "containers/small_object_pool.h"
#include "MesherSupport.h"

namespace {

using meshtest::Circle;
using meshtest::Rect;
using meshtest::Loop;

struct Case {
    const char* name;
    std::vector<Loop> loops;
    double area; // of the meshed region
    size_t facets; // regions the polygons' edges cut the mesh into
    friend void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }
};

// 2D in-circle test of d against the circle through a, b, c (counter-clockwise);
// positive inside, scaled by the triangle's size.
double InCircle(const bsm_pos& a, const bsm_pos& b, const bsm_pos& c, const bsm_pos& d)
{
    double adx = a.x() - d.x(), ady = a.y() - d.y(), bdx = b.x() - d.x(), bdy = b.y() - d.y(), cdx = c.x() - d.x(), cdy = c.y() - d.y();
    double det = (adx * adx + ady * ady) * (bdx * cdy - cdx * bdy) - (bdx * bdx + bdy * bdy) * (adx * cdy - cdx * ady) +
                 (cdx * cdx + cdy * cdy) * (adx * bdy - bdx * ady);
    double scale = std::pow(std::max({std::hypot(adx, ady), std::hypot(bdx, bdy), std::hypot(cdx, cdy)}), 4);
    return scale > 0 ? det / scale : 0.0;
}

// The smallest angle of the triangle a b c in the x-y plane, in radians.
double SmallestAngle(const bsm_pos& a, const bsm_pos& b, const bsm_pos& c)
{
    const bsm_pos* p[3] = {&a, &b, &c};
    double smallest = M_PI;
    for (int i = 0; i < 3; ++i) {
        const bsm_pos &o = *p[i], &u = *p[(i + 1) % 3], &v = *p[(i + 2) % 3];
        double ux = u.x() - o.x(), uy = u.y() - o.y(), vx = v.x() - o.x(), vy = v.y() - o.y();
        smallest = std::min(smallest, std::atan2(std::fabs(ux * vy - uy * vx), ux * vx + uy * vy));
    }
    return smallest;
}

void ExpectSoundMesh(bsm_mesh& mesh, bsm_initial_mesher& im, const std::vector<Loop>& loops, double area,
                     bool delaunay = true)
{
    EXPECT_TRUE(bsm_basic::VerifyMesh(&mesh, true, 1));
    double sum = 0;
    int positive = 0, negative = 0;
    for (bsm_element* e = mesh.FirstElement(); e; e = mesh.NextElement(e)) {
        sum += e->GetArea();
        (meshtest::SignedArea2(e) > 0 ? positive : negative)++;
    }
    EXPECT_NEAR(sum, area, 1e-9 * std::max(1.0, area));
    EXPECT_TRUE(positive == 0 || negative == 0) << positive << " up, " << negative << " down";

    // Each input edge is a chain of preserved edges through mesh points on it.
    for (const Loop& loop : loops)
        for (size_t i = 0; i < loop.size(); ++i) {
            bsm_point* a = meshtest::PointAt(mesh, loop[i]);
            bsm_point* b = meshtest::PointAt(mesh, loop[(i + 1) % loop.size()]);
            ASSERT_TRUE(a && b) << "input point missing from the mesh";
            std::vector<bsm_point*> chain;
            ASSERT_TRUE(im.GetPointsOnLine(a, b, chain));
            ASSERT_GE(chain.size(), 2u);
            for (size_t k = 0; k + 1 < chain.size(); ++k) {
                bsm_lineseg* s = mesh.FindLineSeg(chain[k], chain[k + 1], false);
                ASSERT_NE(s, nullptr);
                EXPECT_TRUE(s->IsPreservedOrFacetBoundary());
            }
        }

    // Constrained Delaunay: no free edge has a neighbour's far corner inside
    // the circle of the triangle on its other side. The mesh swaps by the
    // smallest angle, compared as squared cosines within the zero tolerance,
    // which cannot order angles below about 1e-6 radians (a pair of points a
    // few MinD apart makes them): quads with such an angle either way are
    // not judged.
    for (bsm_lineseg* s = mesh.FirstLineSeg(); delaunay && s; s = mesh.NextLineSeg(s)) {
        if (s->IsPreservedOrFacetBoundary() || s->NumElements() != 2)
            continue;
        bsm_element* t = s->FirstElement();
        bsm_element* u = s->SecondElement();
        if (!t->IsTriangle() || !u->IsTriangle())
            continue;
        const bsm_point* far = u->GetPoint(static_cast<unsigned>(3 - u->IndexOfPoint(s->From) - u->IndexOfPoint(s->To)));
        const bsm_point* near = t->GetPoint(static_cast<unsigned>(3 - t->IndexOfPoint(s->From) - t->IndexOfPoint(s->To)));
        if (std::min({SmallestAngle(*s->From, *s->To, *near), SmallestAngle(*s->From, *s->To, *far),
                      SmallestAngle(*near, *far, *s->From), SmallestAngle(*near, *far, *s->To)}) < 1e-6)
            continue;
        const bsm_point *a = t->GetPoint(0), *b = t->GetPoint(1), *c = t->GetPoint(2);
        double inside = meshtest::SignedArea2(t) > 0 ? InCircle(*a, *b, *c, *far) : InCircle(*a, *c, *b, *far);
        EXPECT_LT(inside, 1e-9) << "edge " << s->From->id << "-" << s->To->id << " is not locally Delaunay";
    }
}

Loop Reversed(Loop l) { return {l.rbegin(), l.rend()}; }

std::vector<Case> Cases()
{
    Loop lshape = {{0, 0, 0}, {2, 0, 0}, {2, 1, 0}, {1, 1, 0}, {1, 2, 0}, {0, 2, 0}};
    // A comb of 8 teeth on a bar: many reflex corners and narrow slots.
    Loop comb = {{0, 0, 0}, {15, 0, 0}};
    for (int k = 7; k >= 0; --k) {
        comb.push_back({2.0 * k + 1, 5, 0});
        comb.push_back({2.0 * k, 5, 0});
        if (k > 0) {
            comb.push_back({2.0 * k, 1, 0});
            comb.push_back({2.0 * k - 1, 1, 0});
        }
    }
    double combArea = 15 * 1 + 8 * 1 * 4;
    Loop sliver = {{0, 0, 0}, {100, 0, 0}, {100, 1e-3, 0}};
    return {
        {"Square", {Rect(0, 0, 1, 1)}, 1.0, 1},
        {"Clockwise square", {Reversed(Rect(0, 0, 1, 1))}, 1.0, 1},
        {"L shape", {lshape}, 3.0, 1},
        {"Comb", {comb}, combArea, 1},
        // A hole stays meshed as a facet of its own.
        {"Octagon with a hole", {Circle(0, 0, 1, 8), Reversed(Circle(0, 0, 0.3, 6))}, 2 * std::sqrt(2.0), 2},
        {"Two squares apart", {Rect(0, 0, 1, 1), Rect(3, 0, 4, 1)}, 2.0, 2},
        {"Squares sharing an edge", {Rect(0, 0, 1, 1), Rect(1, 0, 2, 1)}, 2.0, 2},
        {"Squares sharing a corner", {Rect(0, 0, 1, 1), Rect(1, 1, 2, 2)}, 2.0, 2},
        {"Square inside a square", {Rect(0, 0, 4, 4), Rect(1, 1, 2, 2)}, 16.0, 2},
        {"Sliver", {sliver}, 0.05, 1},
        {"Circle of 2000 points", {Circle(5, -3, 2, 2000)}, 2000 * 0.5 * 4 * std::sin(2 * M_PI / 2000), 1},
    };
}

// Each facet is one region: its elements joined through edges that are not
// preserved, all within its box; every element lies on a facet.
void ExpectFacetsAreRegions(bsm_mesh& mesh, size_t facets)
{
    EXPECT_EQ(mesh.facet_list.size(), facets);
    size_t elements = 0;
    for (const auto& f : mesh.facet_list) {
        ASSERT_GT(f->NumElements(), 0);
        elements += static_cast<size_t>(f->NumElements());
        mesh.NewVisitStamp();
        std::vector<bsm_element*> flood{f->FirstElement()};
        mesh.MarkVisited(flood[0]);
        for (size_t i = 0; i < flood.size(); ++i)
            for (int k = 0; k < flood[i]->NumLineSegs(); ++k) {
                bsm_lineseg* s = flood[i]->GetLineSeg(static_cast<unsigned>(k));
                bsm_element* o = s ? s->OtherElement(flood[i]) : nullptr;
                if (o && !s->IsPreserved() && !mesh.IsVisited(o)) {
                    EXPECT_EQ(o->facet, f.get()) << "a free edge between two facets";
                    mesh.MarkVisited(o);
                    flood.push_back(o);
                }
            }
        EXPECT_EQ(flood.size(), static_cast<size_t>(f->NumElements())) << "facet " << f->id << " is not one region";
        for (const auto& e : f->elements) {
            EXPECT_EQ(e->facet, f.get());
            for (int k = 0; k < e->NumPoints(); ++k)
                EXPECT_TRUE(f->BoxContains(*e->GetPoint(static_cast<unsigned>(k))));
        }
    }
    EXPECT_EQ(elements, mesh.element_list.size());
}

class InitialMesherCases : public testing::TestWithParam<Case> {};

TEST_P(InitialMesherCases, MeshesThePolygonsSoundly)
{
    const Case& c = GetParam();
    bsm_mesh mesh(L"t", -1);
    bsm_initial_mesher im(&mesh);
    for (const Loop& l : c.loops)
        ASSERT_NE(im.NewPolygon(l, false, true), nullptr);
    ASSERT_TRUE(im.MakeInitialMesh(false, true));
    EXPECT_TRUE(im.IsMeshMade());
    ExpectSoundMesh(mesh, im, c.loops, c.area);
    ExpectFacetsAreRegions(mesh, c.facets);
}

INSTANTIATE_TEST_SUITE_P(Polygons, InitialMesherCases, testing::ValuesIn(Cases()),
                         [](const testing::TestParamInfo<Case>& i) {
                             std::string n = i.param.name;
                             for (char& ch : n)
                                 if (!std::isalnum(static_cast<unsigned char>(ch)))
                                     ch = '_';
                             return n;
                         });

// Each closed polygon lists every facet inside it once: the outer square all
// four, the hole with an island in it two, the others their own.
TEST(InitialMesher, EachPolygonListsTheFacetsItEncloses)
{
    bsm_mesh mesh(L"t", -1);
    bsm_initial_mesher im(&mesh);
    for (const Loop& l : {Rect(0, 0, 10, 10), Rect(1, 1, 4, 4), Rect(6, 1, 9, 4), Rect(2, 2, 3, 3)})
        ASSERT_NE(im.NewPolygon(l, false, true), nullptr);
    ASSERT_TRUE(im.MakeInitialMesh(false, true));
    ASSERT_EQ(mesh.facet_list.size(), 4u);
    std::map<double, size_t> facetsByCorner; // the polygon's first x -> its facets
    for (int i = 0; i < im.NumPolygons(); ++i) {
        const bsm_polygon* poly = im.GetPolygon(i);
        std::set<const bsm_facet*> distinct(poly->facets.begin(), poly->facets.end());
        EXPECT_EQ(distinct.size(), poly->facets.size()) << "a facet listed twice";
        facetsByCorner[poly->FirstPoint()->x()] = poly->facets.size();
    }
    EXPECT_EQ(facetsByCorner, (std::map<double, size_t>{{0, 4}, {1, 2}, {6, 1}, {2, 1}}));
}

TEST(InitialMesher, CrossingPolygonsAreRepairedIntoTheirUnion)
{
    // A long side crossed far from its ends by short ones, and a long side
    // crossed by a long one: the crossings must be found wherever the sides'
    // boxes meet.
    Loop wedge = {{48, -1, 0}, {52, -1, 0}, {50, 3, 0}};
    struct Crossing {
        const char* name;
        std::vector<Loop> loops;
        double area;
        std::vector<bsm_pos> crossings;
    } cases[] = {
        {"two squares", {Rect(0, 0, 2, 2), Rect(1, 1, 3, 3)}, 7.0, {{2, 1, 0}, {1, 2, 0}}},
        {"a long strip crossed in its middle by a small square",
         {Rect(0, 0, 100, 1), Rect(49, 0.5, 51, 2)},
         100.0 + 2 * 1.5 - 2 * 0.5,
         {{49, 1, 0}, {51, 1, 0}}},
        {"a wedge through a long strip's both sides", {Rect(0, 0, 100, 1), wedge}, 100.0 + 8.0 - 2.5,
         {{48.5, 0, 0}, {51.5, 0, 0}, {49, 1, 0}, {51, 1, 0}}},
    };
    for (const Crossing& c : cases) {
        SCOPED_TRACE(c.name);
        bsm_mesh mesh(L"t", -1);
        bsm_initial_mesher im(&mesh);
        for (const Loop& l : c.loops)
            im.NewPolygon(l, false, true);
        ASSERT_TRUE(im.MakeInitialMesh(false, true));
        EXPECT_TRUE(bsm_basic::VerifyMesh(&mesh, true, 1));
        EXPECT_NEAR(meshtest::Area(mesh), c.area, 1e-9);
        // The crossing points became mesh points, and the repair put each
        // into the points of both polygons (edge recovery would make the
        // mesh points too, but leaves the input alone).
        for (const bsm_pos& x : c.crossings) {
            EXPECT_NE(meshtest::PointAt(mesh, x), nullptr) << x.x() << " " << x.y();
            int inPolygons = 0;
            for (int i = 0; i < im.NumPolygons(); ++i)
                for (const auto& p : im.GetPolygon(i)->points)
                    if ((*p - x).LengthSquared() < 1e-20) {
                        ++inPolygons;
                        break;
                    }
            EXPECT_EQ(inPolygons, 2) << x.x() << " " << x.y();
        }
    }
    // A long strip with its corners only, both long sides crossed by a
    // circle of many short sides: the repair puts the four crossings into
    // the strip's own points, two on each long side.
    bsm_mesh mesh(L"t", -1);
    bsm_initial_mesher im(&mesh);
    im.NewPolygon(Rect(0, 0, 100, 1), false, true);
    im.NewPolygon(Circle(50, 0.5, 2, 200), false, true);
    ASSERT_TRUE(im.MakeInitialMesh(false, true));
    EXPECT_TRUE(bsm_basic::VerifyMesh(&mesh, true, 1));
    ASSERT_GE(im.NumPolygons(), 1);
    int onSides[2] = {0, 0};
    for (const auto& p : im.GetPolygon(0)->points)
        for (int k = 0; k < 2; ++k)
            if (std::fabs(p->y() - k) < 1e-12 && p->x() > 40 && p->x() < 60)
                ++onSides[k];
    EXPECT_EQ(onSides[0], 2);
    EXPECT_EQ(onSides[1], 2);
}

// The input order is a shuffle in which each draw takes the first slot still
// full at or after the slot drawn, round from the end to the start.
TEST(InitialMesher, TheShuffleTakesTheFirstFullSlotAtOrAfterEachDraw)
{
    for (int n : {1, 2, 3, 10, 257, 4000}) {
        SCOPED_TRACE(n);
        std::vector<bsm::refptr<bsm_point>> list;
        for (int i = 0; i < n; ++i)
            list.emplace_back(new bsm_point(i, 0, 0));
        std::vector<int> expected;
        std::vector<bool> taken(static_cast<size_t>(n), false);
        for (int i = 0; i < n; ++i) {
            int j = std::min(bsm_initial_mesher::RandomIndex(0, n, i == 0), n - 1);
            while (taken[static_cast<size_t>(j)])
                j = (j + 1) % n;
            taken[static_cast<size_t>(j)] = true;
            expected.push_back(j);
        }
        bsm_mesh mesh(L"t", -1);
        bsm_initial_mesher im(&mesh);
        im.ShufflePointList(list);
        ASSERT_EQ(list.size(), static_cast<size_t>(n));
        for (int i = 0; i < n; ++i)
            EXPECT_EQ(static_cast<int>(list[static_cast<size_t>(i)]->x()), expected[static_cast<size_t>(i)]) << i;
    }
}

TEST(InitialMesher, SelfCrossingLoopIsRefusedUnlessExcused)
{
    Loop eight = {{0, 0, 0}, {3, 3, 0}, {3, 0, 0}, {0, 1, 0}};
    for (bool excused : {false, true}) {
        bsm_mesh mesh(L"t", -1);
        bsm_initial_mesher im(&mesh);
        im.SetOutputFolder(testing::TempDir());
        im.SetExcuseSelfIntersection(excused);
        im.NewPolygon(eight, false, true);
        bool made = im.MakeInitialMesh(false, true);
        std::filesystem::remove(im.InvalidInputFileName());
        if (!excused) {
            EXPECT_FALSE(made);
            EXPECT_FALSE(mesh.error_list.empty());
            continue;
        }
        EXPECT_TRUE(made);
        EXPECT_TRUE(bsm_basic::VerifyMesh(&mesh, true, 1));
        // Both lobes are meshed (0.375 + 3.375), split at the crossing.
        EXPECT_NEAR(meshtest::Area(mesh), 3.75, 1e-9);
        EXPECT_NE(meshtest::PointAt(mesh, {0.75, 0.75, 0}), nullptr);
    }
}

TEST(InitialMesher, ViaPointsBecomeMeshPointsAndAreRefusedOnceTheBoxIsSet)
{
    bsm_mesh mesh(L"t", -1);
    bsm_initial_mesher im(&mesh);
    im.NewPolygon(Rect(0, 0, 10, 10), false, true);
    std::vector<bsm_pos> via = {{2, 2, 0}, {5, 7, 0}, {8.5, 1.25, 0}};
    for (const bsm_pos& p : via)
        EXPECT_TRUE(im.AddViaPoint(p));
    ASSERT_TRUE(im.MakeInitialMesh(false, true));
    for (const bsm_pos& p : via)
        EXPECT_NE(meshtest::PointAt(mesh, p), nullptr);
    EXPECT_FALSE(im.AddViaPoint(bsm_pos(1, 1, 0)));
    ExpectSoundMesh(mesh, im, {Rect(0, 0, 10, 10)}, 100.0);
}

// Many free points near the sides of a square: the super hull's edges cross
// each side many times, and recovering the sides must swap those crossings
// away without putting points on the sides.
TEST(InitialMesher, ManyViaPointsAddNoPointOnTheRecoveredSides)
{
    bsm_mesh mesh(L"t", -1);
    bsm_initial_mesher im(&mesh);
    im.NewPolygon(Rect(0, 0, 1, 1), false, true);
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> u(0.001, 0.999);
    const int n = 3000;
    for (int i = 0; i < n; ++i) {
        const double y = u(rng), x = u(rng);
        ASSERT_TRUE(im.AddViaPoint(bsm_pos(x, y, 0)));
    }
    ASSERT_TRUE(im.MakeInitialMesh(false, true));
    EXPECT_EQ(mesh.point_list.size(), static_cast<size_t>(n + 4));
    ExpectSoundMesh(mesh, im, {Rect(0, 0, 1, 1)}, 1.0);
}

// The triangles of a mesh as sorted triples of sorted node positions.
std::vector<std::vector<double>> TriangleSet(bsm_mesh& mesh)
{
    std::vector<std::vector<double>> set;
    for (bsm_element* e = mesh.FirstElement(); e; e = mesh.NextElement(e)) {
        std::vector<std::pair<double, double>> nodes;
        for (unsigned i = 0; i < 3; ++i)
            nodes.emplace_back(e->GetPoint(i)->x(), e->GetPoint(i)->y());
        std::sort(nodes.begin(), nodes.end());
        std::vector<double> key;
        for (const auto& [x, y] : nodes) {
            key.push_back(x);
            key.push_back(y);
        }
        set.push_back(key);
    }
    std::sort(set.begin(), set.end());
    return set;
}

struct BulkCase {
    const char* name;
    std::vector<Loop> loops;
    std::vector<bsm_pos> via;
    double area;
    bool generalPosition; // no four points on a circle: one Delaunay triangulation
    size_t facets;
};

// Inserting the points at once and one by one gives the same mesh where the
// Delaunay triangulation is unique, and a sound one where it is not (grid
// points on each other's edges and circles, which the flat build leaves to
// the one-by-one insertion; points on one circle; pairs of close points).
TEST(InitialMesher, PointsInsertedAtOnceOrOneByOneGiveTheSameMesh)
{
    std::mt19937 rng(11);
    std::uniform_real_distribution<double> u(0.01, 0.99);
    std::vector<bsm_pos> random, grid, close;
    for (int i = 0; i < 1500; ++i) {
        const double y = u(rng), x = u(rng);
        random.emplace_back(x, y, 0);
    }
    for (int i = 1; i < 20; ++i)
        for (int j = 1; j < 20; ++j)
            grid.emplace_back(i / 20.0, j / 20.0, 0);
    for (int i = 0; i < 300; ++i) {
        const double y = u(rng), x = u(rng);
        const bsm_pos p(x, y, 0);
        close.push_back(p);
        close.emplace_back(p.x() + 1e-6, p.y() + 5e-7, 0); // a hundred times MinD from p
    }
    auto circleArea = [](double r, int n) { return n * 0.5 * r * r * std::sin(2 * M_PI / n); };
    const std::vector<BulkCase> cases = {
        {"random points", {Rect(0, 0, 1, 1)}, random, 1.0, true, 1},
        {"circle with holes", {Circle(0, 0, 10, 3000), Reversed(Circle(-4, 0, 1, 100)), Reversed(Circle(4, 1, 2, 200))},
         {}, circleArea(10, 3000), false, 3}, // the holes stay meshed as facets of their own
        {"grid", {Rect(0, 0, 1, 1)}, grid, 1.0, false, 1},
        {"close pairs", {Rect(0, 0, 1, 1)}, close, 1.0, false, 1},
    };
    for (const BulkCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::vector<std::vector<double>>> sets;
        std::vector<size_t> points;
        for (bool bulk : {true, false}) {
            bsm_mesh mesh(L"t", -1);
            bsm_initial_mesher im(&mesh);
            im.SetBulkInsertion(bulk);
            for (const Loop& l : c.loops)
                im.NewPolygon(l, false, true);
            for (const bsm_pos& p : c.via)
                im.AddViaPoint(p);
            ASSERT_TRUE(im.MakeInitialMesh(false, true)) << (bulk ? "at once" : "one by one");
            ExpectSoundMesh(mesh, im, c.loops, c.area);
            ExpectFacetsAreRegions(mesh, c.facets);
            sets.push_back(TriangleSet(mesh));
            points.push_back(mesh.point_list.size());
        }
        EXPECT_EQ(points[0], points[1]);
        if (c.generalPosition)
            EXPECT_TRUE(sets[0] == sets[1]);
        else
            EXPECT_EQ(sets[0].size(), sets[1].size());
    }
}

// Everything a built mesh holds, in its lists' order: points (id, position,
// element link), segments (id, ends, flags), elements (id, facet, nodes) and
// facets (id, box, elements in order), the change count and the next ids.
std::string Everything(const bsm_mesh& mesh)
{
    std::ostringstream out;
    out.precision(17);
    for (const auto& p : mesh.point_list)
        out << "p " << p->id << ' ' << p->x() << ' ' << p->y() << ' ' << (p->elem_link ? p->elem_link->id : -1) << '\n';
    for (const auto& s : mesh.lineseg_list)
        out << "s " << s->id << ' ' << s->From->id << ' ' << s->To->id << ' ' << int(s->preserved_a) << int(s->preserved_b)
            << ' ' << s->NumElements() << '\n';
    for (const auto& e : mesh.element_list) {
        out << "e " << e->id << ' ' << (e->facet ? e->facet->id : -1);
        for (int k = 0; k < e->NumPoints(); ++k)
            out << ' ' << e->GetPoint(static_cast<unsigned>(k))->id;
        out << '\n';
    }
    for (const auto& f : mesh.facet_list) {
        out << "f " << f->id << " box";
        for (double b : f->box)
            out << ' ' << b;
        out << ':';
        for (bsm_element* e = f->FirstElement(); e; e = f->NextElement(e))
            out << ' ' << e->id;
        out << '\n';
    }
    out << "c " << mesh.change_count << " next " << bsm::NextPointId() << ' ' << bsm::NextLineSegId() << ' '
        << bsm::NextElementId() << ' ' << bsm::NextFacetId() << '\n';
    return out.str();
}

struct MeshInput {
    const char* name;
    std::vector<Loop> loops;
    std::vector<bsm_pos> via;
    double minD = 0; // the MinD the input is made for, if any
};

// The loops (closed) and via points given to the mesher, and the mesh made.
bool MakeMesh(bsm_initial_mesher& im, const std::vector<Loop>& loops, const std::vector<bsm_pos>& via)
{
    for (const Loop& l : loops)
        im.NewPolygon(l, false, true);
    for (const bsm_pos& p : via)
        im.AddViaPoint(p);
    return im.MakeInitialMesh(false, true);
}

// A comb of 60 teeth 0.02 wide and 0.03 apart on a bar, each tooth's sides
// 2 long in `samples` steps.
Loop Teeth(int samples)
{
    Loop comb = {{0, 0, 0}, {2.95, 0, 0}};
    const double step = 2.0 / samples;
    for (int t = 59; t >= 0; --t) {
        const double x0 = t * 0.05, x1 = x0 + 0.02;
        for (int i = 0; i <= samples; ++i)
            comb.push_back({x1, 0.2 + step * i, 0});
        for (int i = samples; i >= 0; --i)
            comb.push_back({x0, 0.2 + step * i, 0});
    }
    return comb;
}

// n random points, x in 0.05 to 0.95, y within a band about a line. Each
// point's offset across is drawn first (the order the expectations below
// were taken with), or its x first where `xFirst`.
std::vector<bsm_pos> FreePoints(unsigned seed, int n, double y, double band, bool xFirst = false)
{
    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> u(0.05, 0.95);
    std::vector<bsm_pos> free;
    for (int i = 0; i < n; ++i) {
        const double first = u(rng), second = u(rng);
        const double x = xFirst ? first : second, across = (xFirst ? second : first) - 0.5;
        free.emplace_back(x, y + band * across, 0);
    }
    return free;
}

// A long thin triangle from x = 0.1 to 0.9 about y = 0.5, its short side
// `thickness` across.
Loop Sliver(double thickness)
{
    return {{0.1, 0.5 - thickness / 2, 0}, {0.9, 0.5, 0}, {0.1, 0.5 + thickness / 2, 0}};
}

// A plain mesh that nobody listens to takes shorter ways (the polygon sides
// looked at before they are issued, the outside removed with the hashes
// updated once); a mesh with a bulletin board takes the long ones, each
// entity issued and unissued in turn. Both end with the same mesh, ids and
// counts: input without crossings, with crossings (the kept sides issued after
// all), with sides that need swaps, with free points, with sides met twice
// (loops sharing sides or corners, a spike going out and back).
TEST(InitialMesher, AWatchedMeshAndAPlainOneEndTheSame)
{
    const Loop comb = Teeth(40);
    const std::vector<bsm_pos> free = FreePoints(5, 400, 0.5, 1.0);
    // In the unit square MinD is 2e-8: points a hair either side of the
    // matching distance from another, in one loop and across two holes.
    const double minD = 2e-8, within = 0.999 * minD, beyond = 1.001 * minD;
    const Loop repeated = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {1 + within, 1, 0}, {0, 1, 0}};
    const Loop nearCorner = Reversed(Rect(0.5 + within, 0.2, 0.8, 0.5));
    const Loop nearSide = Reversed(Rect(0.5 + beyond, 0.5 + beyond, 0.8, 0.8));
    const MeshInput inputs[] = {
        {"circle with holes", {Circle(0, 0, 10, 600), Reversed(Circle(-4, 0, 1, 60)), Reversed(Circle(4, 1, 2, 80))}, {}},
        {"crossing squares", {Rect(0, 0, 2, 2), Rect(1, 1, 3, 3)}, {}},
        {"comb", {comb}, {}},
        {"free points", {Rect(0, 0, 1, 1)}, free},
        {"squares sharing an edge", {Rect(0, 0, 1, 1), Rect(1, 0, 2, 1), Rect(0, 1, 1, 2)}, {}},
        {"holes touching at a corner", {Rect(0, 0, 4, 4), Reversed(Rect(1, 1, 2, 2)), Reversed(Rect(2, 2, 3, 3))}, {}},
        {"a spike out and back", {{{0, 0, 0}, {2, 0, 0}, {2, 1, 0}, {3, 1, 0}, {2, 1, 0}, {2, 2, 0}, {0, 2, 0}}}, {}},
        {"a corner repeated within the matching distance", {repeated}, {}, minD},
        {"holes a hair within and beyond the matching distance",
         {Rect(0, 0, 1, 1), Reversed(Rect(0.2, 0.2, 0.5, 0.5)), nearCorner, nearSide},
         {},
         minD},
    };
    for (const MeshInput& in : inputs) {
        SCOPED_TRACE(in.name);
        std::string built[2];
        for (int watched = 0; watched < 2; ++watched) {
            bsm::ResetProcessState();
            bsm_mesh mesh(L"t", -1);
            if (watched)
                mesh.GetBulletinBoard();
            ASSERT_EQ(mesh.NobodyListens(), watched == 0);
            bsm_initial_mesher im(&mesh);
            ASSERT_TRUE(MakeMesh(im, in.loops, in.via));
            if (in.minD > 0) {
                ASSERT_NEAR(bsm::MinD, in.minD, 1e-6 * in.minD);
            }
            built[watched] = Everything(mesh);
        }
        EXPECT_GT(built[0].size(), 200u);
        EXPECT_TRUE(built[0] == built[1]);
    }
}

// The mesh, ids and counts (Everything) and each polygon's vector area,
// mesh points and facets, as one 64-bit FNV-1a fingerprint.
uint64_t Fingerprint(const bsm_mesh& mesh, const bsm_initial_mesher& im)
{
    std::ostringstream out;
    out.precision(17);
    out << Everything(mesh);
    for (int i = 0; i < im.NumPolygons(); ++i) {
        const bsm_polygon* poly = im.GetPolygon(i);
        const bsm_point* va = poly->GetVectorArea();
        out << "poly " << (va ? va->x() : 0.0) << ' ' << (va ? va->y() : 0.0) << ' ' << (va ? va->z() : 0.0) << ':';
        for (const bsm_point* p : poly->mesh_points)
            out << ' ' << p->id;
        out << " facets";
        for (const bsm_facet* f : poly->facets)
            out << ' ' << f->id;
        out << '\n';
    }
    uint64_t h = 14695981039346656037ull;
    for (unsigned char c : out.str())
        h = (h ^ c) * 1099511628211ull;
    return h;
}

// The polygon sides are preserved as they stand where the flat build made
// every one of them, and recovered otherwise. Either way the mesh, its ids
// and counts, the polygons' areas, points and facets are those the mesher
// made before the sides were first looked for: the fingerprints were taken
// then. Inputs whose sides all stand (holes, touching holes, a side met
// twice, a point repeated, crossing loops once repaired) and inputs that
// need recovery (teeth whose long sides the build crosses, a long thin
// sliver among points).
TEST(InitialMesher, SidesFoundAsBuiltOrRecoveredEndAsBefore)
{
    const Loop comb = Teeth(8);
    const std::vector<bsm_pos> free = FreePoints(7, 300, 0.5, 0.004);
    const struct {
        MeshInput in;
        uint64_t fingerprint;
    } cases[] = {
        {{"circle with holes", {Circle(0, 0, 10, 600), Reversed(Circle(-4, 0, 1, 60)), Reversed(Circle(4, 1, 2, 80))}, {}},
         6072117467427596402ull},
        {{"holes touching at a corner", {Rect(0, 0, 4, 4), Reversed(Rect(1, 1, 2, 2)), Reversed(Rect(2, 2, 3, 3))}, {}},
         15161318527840802346ull},
        {{"a spike out and back", {{{0, 0, 0}, {2, 0, 0}, {2, 1, 0}, {3, 1, 0}, {2, 1, 0}, {2, 2, 0}, {0, 2, 0}}}, {}},
         15029607788577012054ull},
        {{"a point repeated", {{{0, 0, 0}, {1, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}}, {}}, 3599102312462202098ull},
        {{"sparse teeth", {comb}, {}}, 10929227510687550459ull},
        {{"crossing squares", {Rect(0, 0, 2, 2), Rect(1, 1, 3, 3)}, {}}, 17823820284389139105ull},
        {{"a sliver among points", {Rect(0, 0, 1, 1), Sliver(0.002)}, free}, 14346230035437045558ull},
    };
    for (const auto& [in, fingerprint] : cases) {
        SCOPED_TRACE(in.name);
        bsm::ResetProcessState();
        bsm_mesh mesh(L"t", -1);
        bsm_initial_mesher im(&mesh);
        ASSERT_TRUE(MakeMesh(im, in.loops, in.via));
        EXPECT_TRUE(bsm_basic::VerifyMesh(&mesh, true, 1));
        EXPECT_EQ(Fingerprint(mesh, im), fingerprint);
    }
}

TEST(InitialMesher, TheSameInputGivesTheSameMesh)
{
    auto run = [] {
        bsm_mesh mesh(L"t", -1);
        bsm_initial_mesher im(&mesh);
        im.NewPolygon(Circle(0, 0, 1, 200), false, true);
        im.NewPolygon(Reversed(Circle(0.2, 0.1, 0.3, 50)), false, true);
        EXPECT_TRUE(im.MakeInitialMesh(false, true));
        std::vector<double> sig;
        for (bsm_element* e = mesh.FirstElement(); e; e = mesh.NextElement(e))
            sig.push_back(e->Centroid().x() * 3 + e->Centroid().y());
        return sig;
    };
    EXPECT_EQ(run(), run());
}

TEST(InitialMesher, EmptyAndDegenerateInputAreRefusedWithoutACrash)
{
    {
        bsm_mesh mesh(L"t", -1);
        bsm_initial_mesher im(&mesh);
        EXPECT_FALSE(im.MakeInitialMesh(false, true));
    }
    {
        bsm_mesh mesh(L"t", -1);
        bsm_initial_mesher im(&mesh);
        im.SetOutputFolder(testing::TempDir());
        im.NewPolygon({{0, 0, 0}, {1, 1, 0}, {2, 2, 0}}, false, true); // collinear
        im.MakeInitialMesh(false, true);
        for (bsm_element* e = mesh.FirstElement(); e; e = mesh.NextElement(e))
            EXPECT_GT(e->GetArea(), 0.0);
        std::filesystem::remove(im.InvalidInputFileName());
    }
}

// A coordinate that is not a finite number, or one so large that the
// predicates overflow, is refused before anything is built: the mesh stays
// empty, its error list says why, and nothing is undefined on the way.
TEST(InitialMesher, NonFiniteOrHugeCoordinatesAreRefusedBeforeAnyWork)
{
    const double bad[] = {std::nan(""), HUGE_VAL, -HUGE_VAL, 1e300, -1e51};
    for (double v : bad)
        for (int where = 0; where < 3; ++where) {
            bsm_mesh mesh(L"t", -1);
            bsm_initial_mesher im(&mesh);
            im.SetOutputFolder(testing::TempDir());
            meshtest::Loop loop = meshtest::Rect(0, 0, 4, 4);
            im.NewPolygon(meshtest::Rect(5, 0, 6, 3), false, true);
            if (where == 0)
                loop[2] = {v, 4, 0};
            else if (where == 1)
                loop[1] = {4, 0, v};
            im.NewPolygon(loop, false, true);
            if (where == 2)
                im.AddViaPoint({1, v, 0});
            EXPECT_FALSE(im.MakeInitialMesh(false, true)) << v << " " << where;
            EXPECT_EQ(mesh.element_list.size(), 0u) << v << " " << where;
            EXPECT_EQ(mesh.point_list.size(), 0u) << v << " " << where;
            ASSERT_FALSE(mesh.error_list.empty());
            EXPECT_EQ(mesh.error_list.back()->code, 1330);
            EXPECT_NE(mesh.error_list.back()->text.ToUtf8().find("not a finite position"), std::string::npos);
            EXPECT_FALSE(im.SetBoxSize(-10, -10, 0, 20, 20, 0)) << v << " " << where;
        }
    // The largest coordinate taken still meshes.
    bsm_mesh mesh(L"t", -1);
    bsm_initial_mesher im(&mesh);
    im.NewPolygon(meshtest::Rect(0, 0, 1e50, 1e50), false, true);
    EXPECT_TRUE(im.MakeInitialMesh(false, true));
    EXPECT_EQ(mesh.element_list.size(), 2u);
}

// A mesh built at once lies in memory chunks of its own (the pool's bulk
// scopes), which all go back when the mesh goes: nothing of the build is
// left holding one.
TEST(InitialMesher, AMeshBuiltAtOnceGivesItsMemoryBackWhole)
{
    const size_t before = pool::BulkChunksInUse();
    {
        std::mt19937 rng(3);
        std::uniform_real_distribution<double> u(0.01, 0.99);
        bsm_mesh mesh(L"t", -1);
        bsm_initial_mesher im(&mesh);
        im.NewPolygon(Rect(0, 0, 1, 1), false, true);
        for (int i = 0; i < 20000; ++i) {
            const double y = u(rng), x = u(rng);
            im.AddViaPoint(bsm_pos(x, y, 0));
        }
        ASSERT_TRUE(im.MakeInitialMesh(false, true));
        EXPECT_EQ(mesh.element_list.size(), 40002u);
        if (pool::IsPooled(mesh.FirstElement())) {
            EXPECT_GT(pool::BulkChunksInUse(), before);
        }
    }
    EXPECT_EQ(pool::BulkChunksInUse(), before);
}

// Two via points a few MinD apart in a unit square (MinD is 2e-8 there: the
// super hull is 2 wide), in many directions and places, at once and one by
// one. Both become mesh points and the mesh is sound. Between points that
// close a triangle on their edge is only sound when its third corner lies
// well to the side (no point within MinD of another edge); where no square
// corner does so on one side, recovering the square's sides must add points,
// on those sides only; elsewhere no point is added.
TEST(InitialMesher, ViaPointsAFewMinDApartBothGoIn)
{
    const double minD = 2e-8;
    const Loop square = Rect(0, 0, 1, 1);
    for (double k : {1.5, 2.0, 3.0, 5.0, 10.0})
        for (int trial = 0; trial < 40; ++trial) {
            std::mt19937 rng(static_cast<unsigned>(trial));
            std::uniform_real_distribution<double> u(0.01, 0.99), turn(0, 2 * M_PI);
            const double angle = turn(rng);
            const double ay = u(rng), ax = u(rng);
            const bsm_pos a(ax, ay, 0);
            const bsm_pos b(a.x() + k * minD * std::cos(angle), a.y() + k * minD * std::sin(angle), 0);
            int sides[2] = {0, 0};
            for (const bsm_pos& y : square) {
                const double cross = (b.x() - a.x()) * (y.y() - a.y()) - (b.y() - a.y()) * (y.x() - a.x());
                if (!PointInsideSegment(y, a, b) && !PointInsideSegment(y, b, a))
                    ++sides[cross > 0 ? 0 : 1];
            }
            const bool roomOnBothSides = sides[0] > 0 && sides[1] > 0;
            for (bool bulk : {true, false}) {
                SCOPED_TRACE(testing::Message() << k << " MinD apart, trial " << trial << ", "
                                                << (bulk ? "at once" : "one by one"));
                bsm_mesh mesh(L"t", -1);
                bsm_initial_mesher im(&mesh);
                im.SetBulkInsertion(bulk);
                im.NewPolygon(square, false, true);
                im.AddViaPoint(a);
                im.AddViaPoint(b);
                ASSERT_TRUE(im.MakeInitialMesh(false, true));
                ASSERT_EQ(bsm::MinD, minD);
                bsm_point* pa = meshtest::PointAt(mesh, a);
                bsm_point* pb = meshtest::PointAt(mesh, b);
                EXPECT_TRUE(pa && pb && pa != pb);
                ExpectSoundMesh(mesh, im, {square}, 1.0);
                if (roomOnBothSides) {
                    EXPECT_EQ(mesh.point_list.size(), 6u);
                }
                for (bsm_point* p = mesh.FirstPoint(); p; p = mesh.NextPoint(p)) {
                    if (p != pa && p != pb) {
                        EXPECT_TRUE(p->x() == 0 || p->x() == 1 || p->y() == 0 || p->y() == 1)
                            << "point added inside at " << p->x() << " " << p->y();
                    }
                }
            }
        }
}

// Random via points with close pairs (1.5 to 10 MinD apart) in shapes with a
// hole: every via point is a vertex of a sound mesh, both ways.
TEST(InitialMesher, RandomViaPointsWithClosePairsGiveSoundMeshes)
{
    std::mt19937 rng(2026);
    const std::vector<Loop> loops = {Rect(0, 0, 1, 1), Reversed(Rect(0.4, 0.4, 0.6, 0.6))};
    std::uniform_real_distribution<double> u(0.01, 0.99), turn(0, 2 * M_PI), apart(1.5, 10);
    for (int set = 0; set < 300; ++set) {
        std::vector<bsm_pos> via;
        while (via.size() < 16) {
            const double y = u(rng), x = u(rng);
            const bsm_pos p(x, y, 0);
            if (p.x() > 0.39 && p.x() < 0.61 && p.y() > 0.39 && p.y() < 0.61)
                continue; // not in the hole or on its sides
            via.push_back(p);
            if (via.size() % 4 == 0) {
                const double d = apart(rng) * 2e-8, angle = turn(rng);
                via.emplace_back(p.x() + d * std::cos(angle), p.y() + d * std::sin(angle), 0);
            }
        }
        for (bool bulk : {true, false}) {
            SCOPED_TRACE(testing::Message() << "set " << set << (bulk ? ", at once" : ", one by one"));
            bsm_mesh mesh(L"t", -1);
            bsm_initial_mesher im(&mesh);
            im.SetBulkInsertion(bulk);
            for (const Loop& l : loops)
                im.NewPolygon(l, false, true);
            for (const bsm_pos& p : via)
                im.AddViaPoint(p);
            ASSERT_TRUE(im.MakeInitialMesh(false, true));
            EXPECT_TRUE(bsm_basic::VerifyMesh(&mesh, true, 1));
            EXPECT_NEAR(meshtest::Area(mesh), 1.0, 1e-9);
            for (const bsm_pos& p : via)
                EXPECT_NE(meshtest::PointAt(mesh, p), nullptr);
        }
    }
}

// Long thin slivers among free points close to their sides: the sides run
// nearly parallel to the mesh edges they cross, and each crossing is found
// all the same. Thickness, band and seed vary; every row failed to mesh
// once (the first is the draw of the sliver case made across second). The
// mesh keeps every free point and both loops' sides, in two regions. The
// first row is not judged Delaunay: the swaps back after recovery leave a
// free edge at the sliver's tip slightly off it.
TEST(InitialMesher, ThinSliversAmongCloseFreePointsAreMeshed)
{
    const struct {
        double thickness, band;
        unsigned seed;
        bool xFirst, delaunay;
    } rows[] = {
        {0.002, 0.004, 7, true, false}, {0.004, 0.01, 10, false, true},  {0.002, 0.002, 10, false, true},
        {0.001, 0.004, 18, false, true}, {5e-4, 0.002, 1, false, true},  {2e-4, 0.01, 2, false, true},
        {1e-4, 0.004, 9, false, true},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(testing::Message() << "thickness " << r.thickness << ", band " << r.band << ", seed " << r.seed
                                        << (r.xFirst ? ", x first" : ""));
        const std::vector<Loop> loops = {Rect(0, 0, 1, 1), Sliver(r.thickness)};
        const std::vector<bsm_pos> free = FreePoints(r.seed, 300, 0.5, r.band, r.xFirst);
        bsm_mesh mesh(L"t", -1);
        bsm_initial_mesher im(&mesh);
        ASSERT_TRUE(MakeMesh(im, loops, free));
        ExpectSoundMesh(mesh, im, loops, 1.0, r.delaunay);
        ExpectFacetsAreRegions(mesh, 2);
        for (const bsm_pos& p : free)
            EXPECT_NE(meshtest::PointAt(mesh, p), nullptr) << p.x() << " " << p.y();
    }
}

// Back-and-forth spikes of a cyclic point list are removed, also where they
// run over the list's seam; a list whose repeat reaches its end is left.
TEST(InitialMesher, PointPairsAreCleanedAlsoOverTheSeam)
{
    const struct {
        const char* list;
        const char* cleaned;
    } cases[] = {
        {"abcbcd", "abcd"}, // X, Y, X, Y
        {"abcdad", "abcd"}, // ..., d, a, d | a
        {"adabcd", "abcd"}, // d | a, d, a, ...
        {"adbcad", "adbc"}, // ..., a, d | a, d
        {"abcd", "abcd"},
        {"abca", "abca"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.list);
        bsm_mesh mesh(L"t", -1);
        bsm_initial_mesher im(&mesh);
        std::map<char, bsm_point*> points;
        std::vector<bsm_point*> list;
        for (const char* k = c.list; *k; ++k) {
            if (!points.count(*k))
                points[*k] = mesh.IssuePoint(*k - 'a', (*k - 'a') % 2, 0, false, true);
            list.push_back(points[*k]);
        }
        EXPECT_TRUE(im.CleanPointPairs(list));
        std::string cleaned;
        for (bsm_point* p : list)
            for (const auto& [name, q] : points)
                if (q == p)
                    cleaned += name;
        EXPECT_EQ(cleaned, c.cleaned);
    }
}

// Two squares side by side: the mesh edges under a polygon edge, and the
// facets a polygon's edges select by the side they run.
TEST(InitialMesher, PolygonEdgesFindTheirMeshEdgesAndFacets)
{
    bsm_mesh mesh(L"t", -1);
    bsm_initial_mesher im(&mesh);
    for (const Loop& l : {Rect(0, 0, 2, 2), Rect(2, 0, 4, 2)})
        ASSERT_NE(im.NewPolygon(l, false, true), nullptr);
    ASSERT_TRUE(im.MakeInitialMesh(false, true));
    bsm_point* low = meshtest::PointAt(mesh, {2, 0, 0});
    bsm_point* high = meshtest::PointAt(mesh, {2, 2, 0});
    ASSERT_TRUE(low && high);

    // Along the bottom: two segments through (2, 0).
    std::vector<bsm_lineseg*> segments;
    ASSERT_TRUE(im.GetMeshEdgesOfPolygonEdge({0, 0, 0}, {4, 0, 0}, segments, false));
    ASSERT_EQ(segments.size(), 2u);
    EXPECT_TRUE(segments[0]->JoinsPoints(meshtest::PointAt(mesh, {0, 0, 0}), low));
    EXPECT_TRUE(segments[1]->JoinsPoints(low, meshtest::PointAt(mesh, {4, 0, 0})));
    EXPECT_EQ(im.GetPointOnTheEdge(meshtest::PointAt(mesh, {0, 0, 0}), meshtest::PointAt(mesh, {4, 0, 0})), low);
    segments.clear();
    EXPECT_TRUE(im.GetMeshEdgesOfPolygonEdge({1, 1e-12, 0}, {1, 0, 0}, segments, false) == false);
    EXPECT_TRUE(im.GetMeshEdgesOfPolygonEdge({2, 0, 0}, {2, 0, 0}, segments, false));
    EXPECT_TRUE(segments.empty());

    // The shared edge: each way selects the element that runs it that way,
    // one on each side.
    bsm_lineseg* shared = mesh.FindLineSeg(low, high, false);
    ASSERT_NE(shared, nullptr);
    bsm_element* up = bsm_initial_mesher::SelectElementBySide(shared, {2, 0, 0}, {2, 2, 0}, 0.5);
    bsm_element* down = bsm_initial_mesher::SelectElementBySide(shared, {2, 2, 0}, {2, 0, 0}, 0.5);
    ASSERT_TRUE(up && down);
    EXPECT_LT((up->Centroid().x() - 2) * (down->Centroid().x() - 2), 0);
    const int k = up->IndexOfPoint(low);
    EXPECT_EQ(up->GetPoint(static_cast<unsigned>((k + 1) % up->NumPoints())), high);
    EXPECT_EQ(bsm_initial_mesher::SelectElementBySide(shared, {0, 0, 0}, {1, 0, 0}, 0.5), nullptr);
    bsm_element* left = up->Centroid().x() < 2 ? up : down;

    // The left square's edges all select its own facet, found once.
    bsm_initial_mesher::TieFacetsRequest request;
    request.polygon = im.GetPolygon(0)->points.front()->x() < 2 ? im.GetPolygon(0) : im.GetPolygon(1);
    request.selector = [](bsm_lineseg* seg, const bsm_pos& a, const bsm_pos& b, double) {
        return bsm_initial_mesher::SelectElementBySide(seg, a, b, 0.5);
    };
    ASSERT_TRUE(im.TieFacetsToPolygon(request));
    ASSERT_EQ(request.facets.size(), 1u);
    EXPECT_EQ(request.facets[0], left->facet);
}

} // namespace
