// Benchmarks of the initial mesher against CGAL's constrained Delaunay
// triangulation, on the same input in the same run:
//   RandomPoints: 100,000 random points inside a unit square (the square as
//     the constrained boundary, the points as free points).
//   PolygonWithHoles: a polygon of 20,000 vertices: an outer circle of
//     15,000 vertices and 50 circular holes of 100 vertices each.
// Both sides build the whole triangulation with every boundary edge present.
// Each side reports its triangles and the points it made beyond the input's;
// the Versus benchmarks time both sides on the same input and report the
// ratio of their times.
// The Stage benchmarks time, in thread CPU time, the stages of the random
// points' build that insert the via points, each alone on the same 100,000
// points: their insertion order (StageInsertionOrder), issuing them into a
// mesh with its point octree in that order (StageIssueViaPoints), and their
// flat Delaunay triangulation from the super hull's two triangles
// (StageFlatDelaunay), beside CGAL's plain Delaunay triangulation of the same
// points (StageCgalDelaunay).
#include <benchmark/benchmark.h>

#include <CGAL/Constrained_Delaunay_triangulation_2.h>
#include <CGAL/Delaunay_triangulation_2.h>
#include <CGAL/Exact_predicates_inexact_constructions_kernel.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <cmath>
#include <memory>
#include <random>
#include <vector>

#include "bsmmesh/bsm_initial_mesher.h"
#include "bsmmesh/bsm_mesh.h"
#include "bsmmesh/bsm_planar_delaunay.h"
#include "bsmmesh/bsm_spatial_sort.h"
#include "bsmmesh/bsm_tolerance.h"
#include "containers/small_object_pool.h"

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

// What one side made: triangles, and points beyond those of the input.
struct Made {
    size_t triangles = 0;
    long long extraPoints = 0;
};

size_t InputPointCount(const std::vector<Loop>& loops, size_t freePoints)
{
    size_t n = freePoints;
    for (const Loop& l : loops)
        n += l.size();
    return n;
}

Made MeshWithMesher(const std::vector<Loop>& loops, const std::vector<bsm_pos>& points)
{
    bsm_mesh mesh(L"bench", -1);
    {
        bsm_initial_mesher im(&mesh);
        for (const Loop& l : loops)
            im.NewPolygon(l, false, true);
        for (const bsm_pos& p : points)
            im.AddViaPoint(p);
        if (!im.MakeInitialMesh(false, true))
            return {};
    }
    return {mesh.element_list.size(),
            static_cast<long long>(mesh.point_list.size()) - static_cast<long long>(InputPointCount(loops, points.size()))};
}

Made MeshWithCgal(const std::vector<Loop>& loops, const std::vector<bsm_pos>& points)
{
    CDT cdt;
    std::vector<CDT::Point> input;
    input.reserve(points.size());
    for (const bsm_pos& p : points)
        input.emplace_back(p.x(), p.y());
    cdt.insert(input.begin(), input.end());
    for (const Loop& l : loops) {
        std::vector<CDT::Point> ring;
        ring.reserve(l.size());
        for (const bsm_pos& p : l)
            ring.emplace_back(p.x(), p.y());
        cdt.insert_constraint(ring.begin(), ring.end(), true);
    }
    return {cdt.number_of_faces(), static_cast<long long>(cdt.number_of_vertices()) -
                                       static_cast<long long>(InputPointCount(loops, points.size()))};
}

using Mesher = Made (*)(const std::vector<Loop>&, const std::vector<bsm_pos>&);

void Run(benchmark::State& state, Mesher mesher, const std::vector<Loop>& loops, const std::vector<bsm_pos>& points)
{
    Made made;
    for (auto _ : state) {
        made = mesher(loops, points);
        if (made.triangles == 0)
            state.SkipWithError("meshing failed");
    }
    state.counters["triangles"] = static_cast<double>(made.triangles);
    state.counters["extra_points"] = static_cast<double>(made.extraPoints);
}

// Both sides once each on the same input per iteration, timed in the same
// run. The first iteration of a fresh process also pays for memory the
// process has never touched (its pages are cleared by the system on first
// use; the mesher, which runs first and holds far more, pays the most):
// `first_ratio` is that iteration's ratio; `ratio`, `mesher_ms` and `cgal_ms`
// are the medians over all iterations, the figure the README reports;
// `cpu_ratio`, `mesher_cpu_ms` and `cgal_cpu_ms` the same in thread CPU time.
// Thread CPU time in milliseconds: under a load that takes turns on the
// processors it counts only this thread's turns, where wall time counts all.
double ThreadCpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) * 1e-6;
}

void Versus(benchmark::State& state, const std::vector<Loop>& loops, const std::vector<bsm_pos>& points)
{
    std::vector<double> mesherMs, cgalMs, mesherCpuMs, cgalCpuMs;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        const double c0 = ThreadCpuMs();
        benchmark::DoNotOptimize(MeshWithMesher(loops, points));
        auto t1 = std::chrono::steady_clock::now();
        const double c1 = ThreadCpuMs();
        benchmark::DoNotOptimize(MeshWithCgal(loops, points));
        auto t2 = std::chrono::steady_clock::now();
        const double c2 = ThreadCpuMs();
        mesherMs.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
        cgalMs.push_back(std::chrono::duration<double, std::milli>(t2 - t1).count());
        mesherCpuMs.push_back(c1 - c0);
        cgalCpuMs.push_back(c2 - c1);
    }
    if (mesherMs.empty())
        return;
    state.counters["first_ratio"] = cgalMs.front() > 0 ? mesherMs.front() / cgalMs.front() : 0;
    auto median = [](std::vector<double> v) {
        std::sort(v.begin(), v.end());
        return v[v.size() / 2];
    };
    const double m = median(mesherMs), c = median(cgalMs);
    state.counters["mesher_ms"] = m;
    state.counters["cgal_ms"] = c;
    state.counters["ratio"] = c > 0 ? m / c : 0;
    // The same from thread CPU time.
    const double mc = median(mesherCpuMs), cc = median(cgalCpuMs);
    state.counters["mesher_cpu_ms"] = mc;
    state.counters["cgal_cpu_ms"] = cc;
    state.counters["cpu_ratio"] = cc > 0 ? mc / cc : 0;
}

void MesherRandomPoints(benchmark::State& state)
{
    Run(state, MeshWithMesher, {Square()}, RandomPoints(static_cast<int>(state.range(0))));
}
void CgalRandomPoints(benchmark::State& state)
{
    Run(state, MeshWithCgal, {Square()}, RandomPoints(static_cast<int>(state.range(0))));
}
void VersusRandomPoints(benchmark::State& state)
{
    Versus(state, {Square()}, RandomPoints(static_cast<int>(state.range(0))));
}
void MesherPolygonWithHoles(benchmark::State& state) { Run(state, MeshWithMesher, PolygonWithHoles(), {}); }
void CgalPolygonWithHoles(benchmark::State& state) { Run(state, MeshWithCgal, PolygonWithHoles(), {}); }
void VersusPolygonWithHoles(benchmark::State& state) { Versus(state, PolygonWithHoles(), {}); }

// The super hull the mesher makes around the unit square: the square's box
// scaled by 2 about its centre.
constexpr double kHullLow = -0.5, kHullHigh = 1.5;

void StageInsertionOrder(benchmark::State& state)
{
    const std::vector<bsm_pos> points = RandomPoints(static_cast<int>(state.range(0)));
    std::vector<size_t> along;
    for (auto _ : state)
        benchmark::DoNotOptimize(bsm::SpatialInsertionOrder(points, &along));
}

void StageIssueViaPoints(benchmark::State& state)
{
    const std::vector<bsm_pos> points = RandomPoints(static_cast<int>(state.range(0)));
    std::vector<bsm_pos> ordered;
    std::vector<size_t> along;
    for (size_t i : bsm::SpatialInsertionOrder(points, &along))
        ordered.push_back(points[i]);
    std::vector<bsm_point*> issued;
    std::vector<bool> made;
    for (auto _ : state) {
        state.PauseTiming();
        auto mesh = std::make_unique<bsm_mesh>(L"bench", -1);
        mesh->SetBoundingBox(kHullLow, kHullLow, 0, kHullHigh, kHullHigh, 0);
        for (double x : {kHullLow, kHullHigh})
            for (double y : {kHullLow, kHullHigh})
                mesh->IssuePoint(x, y, 0, true, false);
        state.ResumeTiming();
        {
            pool::BulkScope bulk(points.size() * (sizeof(bsm_point) + 3 * sizeof(void*)));
            mesh->IssuePoints(ordered, issued, made, &along);
        }
        state.PauseTiming();
        benchmark::DoNotOptimize(mesh->point_list.size());
        mesh.reset();
        state.ResumeTiming();
    }
}

void StageFlatDelaunay(benchmark::State& state)
{
    const std::vector<bsm_pos> points = RandomPoints(static_cast<int>(state.range(0)));
    const std::vector<size_t> order = bsm::SpatialInsertionOrder(points);
    const std::vector<bsm_pos> corners{{kHullLow, kHullLow, 0}, {kHullHigh, kHullLow, 0}, {kHullHigh, kHullHigh, 0},
                                       {kHullLow, kHullHigh, 0}};
    const std::vector<bsm::PlanarDelaunay::Triangle> start{{{0, 1, 2}, {-1, -1, 1}}, {{0, 2, 3}, {0, -1, -1}}};
    // The mesher's tolerances while it builds: MinD from its box, the
    // insertion tolerance at MinD.
    bsm::RecalculateMinD(kHullLow, kHullLow, 0, kHullHigh, kHullHigh, 0);
    const double savedRatio = bsm::ManufTolRatio;
    bsm::ManufTolRatio = 1.0;
    bsm::UpdateManufTol();
    size_t triangles = 0, refused = 0;
    for (auto _ : state) {
        bsm::PlanarDelaunay delaunay(corners, start);
        delaunay.Reserve(points.size());
        refused = 0;
        for (size_t i : order)
            if (delaunay.Insert(points[i]) < 0)
                ++refused;
        triangles = delaunay.Triangles().size();
    }
    bsm::ManufTolRatio = savedRatio;
    bsm::UpdateManufTol();
    state.counters["triangles"] = static_cast<double>(triangles);
    state.counters["refused"] = static_cast<double>(refused);
}

void StageCgalDelaunay(benchmark::State& state)
{
    const std::vector<bsm_pos> points = RandomPoints(static_cast<int>(state.range(0)));
    std::vector<CDT::Point> input;
    for (const bsm_pos& p : points)
        input.emplace_back(p.x(), p.y());
    size_t triangles = 0;
    for (auto _ : state) {
        CGAL::Delaunay_triangulation_2<Kernel> dt;
        dt.insert(input.begin(), input.end());
        triangles = dt.number_of_faces();
    }
    state.counters["triangles"] = static_cast<double>(triangles);
}

BENCHMARK(StageInsertionOrder)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(StageIssueViaPoints)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(StageFlatDelaunay)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(StageCgalDelaunay)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(MesherRandomPoints)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(CgalRandomPoints)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(VersusRandomPoints)->Arg(100000)->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(MesherPolygonWithHoles)->Unit(benchmark::kMillisecond);
BENCHMARK(CgalPolygonWithHoles)->Unit(benchmark::kMillisecond);
BENCHMARK(VersusPolygonWithHoles)->Iterations(5)->Unit(benchmark::kMillisecond);

} // namespace
