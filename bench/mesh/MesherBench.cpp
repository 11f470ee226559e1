// Benchmarks of the initial mesher against CGAL's constrained Delaunay
// triangulation, on the same input in the same run:
//   RandomPoints: 100,000 random points inside a unit square (the square as
//     the constrained boundary, the points as free points).
//   PolygonWithHoles: a polygon of 20,000 vertices: an outer circle of
//     15,000 vertices and 50 circular holes of 100 vertices each.
// Both sides build the whole triangulation with every boundary edge present.
#include <benchmark/benchmark.h>

#include <CGAL/Constrained_Delaunay_triangulation_2.h>
#include <CGAL/Exact_predicates_inexact_constructions_kernel.h>

#include <cmath>
#include <random>
#include <vector>

#include "bsmmesh/bsm_initial_mesher.h"
#include "bsmmesh/bsm_mesh.h"

namespace {

using Kernel = CGAL::Exact_predicates_inexact_constructions_kernel;
using CDT = CGAL::Constrained_Delaunay_triangulation_2<Kernel>;
using Loop = std::vector<bsm_pos>;

Loop Square() { return {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}; }

Loop Circle(double cx, double cy, double r, int n, bool clockwise)
{
    Loop l;
    for (int i = 0; i < n; ++i) {
        double a = 2 * M_PI * i / n * (clockwise ? -1 : 1);
        l.push_back({cx + r * std::cos(a), cy + r * std::sin(a), 0});
    }
    return l;
}

std::vector<bsm_pos> RandomPoints(int n)
{
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> u(0.001, 0.999);
    std::vector<bsm_pos> p;
    for (int i = 0; i < n; ++i)
        p.push_back({u(rng), u(rng), 0});
    return p;
}

// An outer circle of 15,000 vertices with 50 holes of 100 vertices on a grid.
std::vector<Loop> PolygonWithHoles()
{
    std::vector<Loop> loops{Circle(0, 0, 10, 15000, false)};
    for (int i = 0; i < 10; ++i)
        for (int j = 0; j < 5; ++j)
            loops.push_back(Circle(-7 + 1.55 * i, -3.5 + 1.75 * j, 0.4, 100, true));
    return loops;
}

void MesherRandomPoints(benchmark::State& state)
{
    const std::vector<bsm_pos> points = RandomPoints(static_cast<int>(state.range(0)));
    size_t triangles = 0;
    for (auto _ : state) {
        bsm_mesh mesh(L"bench", -1);
        bsm_initial_mesher im(&mesh);
        im.NewPolygon(Square(), false, true);
        for (const bsm_pos& p : points)
            im.AddViaPoint(p);
        if (!im.MakeInitialMesh(false, true))
            state.SkipWithError("meshing failed");
        triangles = mesh.element_list.size();
    }
    state.counters["triangles"] = static_cast<double>(triangles);
}

void CgalRandomPoints(benchmark::State& state)
{
    const std::vector<bsm_pos> points = RandomPoints(static_cast<int>(state.range(0)));
    size_t triangles = 0;
    for (auto _ : state) {
        CDT cdt;
        std::vector<CDT::Point> input;
        input.reserve(points.size());
        for (const bsm_pos& p : points)
            input.emplace_back(p.x(), p.y());
        cdt.insert(input.begin(), input.end());
        Loop sq = Square();
        for (size_t i = 0; i < sq.size(); ++i) {
            const bsm_pos& a = sq[i];
            const bsm_pos& b = sq[(i + 1) % sq.size()];
            cdt.insert_constraint(CDT::Point(a.x(), a.y()), CDT::Point(b.x(), b.y()));
        }
        triangles = cdt.number_of_faces();
    }
    state.counters["triangles"] = static_cast<double>(triangles);
}

void MesherPolygonWithHoles(benchmark::State& state)
{
    const std::vector<Loop> loops = PolygonWithHoles();
    size_t triangles = 0;
    for (auto _ : state) {
        bsm_mesh mesh(L"bench", -1);
        bsm_initial_mesher im(&mesh);
        for (const Loop& l : loops)
            im.NewPolygon(l, false, true);
        if (!im.MakeInitialMesh(false, true))
            state.SkipWithError("meshing failed");
        triangles = mesh.element_list.size();
    }
    state.counters["triangles"] = static_cast<double>(triangles);
}

void CgalPolygonWithHoles(benchmark::State& state)
{
    const std::vector<Loop> loops = PolygonWithHoles();
    size_t triangles = 0;
    for (auto _ : state) {
        CDT cdt;
        for (const Loop& l : loops) {
            std::vector<CDT::Point> ring;
            ring.reserve(l.size());
            for (const bsm_pos& p : l)
                ring.emplace_back(p.x(), p.y());
            cdt.insert_constraint(ring.begin(), ring.end(), true);
        }
        triangles = cdt.number_of_faces();
    }
    state.counters["triangles"] = static_cast<double>(triangles);
}

BENCHMARK(MesherRandomPoints)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(CgalRandomPoints)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(MesherPolygonWithHoles)->Unit(benchmark::kMillisecond);
BENCHMARK(CgalPolygonWithHoles)->Unit(benchmark::kMillisecond);

} // namespace
