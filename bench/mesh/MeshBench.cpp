// Benchmarks of the surface-mesh core.
//   IssuePointsIntoOctree: 1,000,000 random points issued into a mesh with its
//     point octree (nearest-point search for reuse, then insertion).
//   LocatePoints: 100,000 random positions located by the ink-blot search in a
//     mesh of 200,000 triangles.
#include <benchmark/benchmark.h>

#include <memory>
#include <random>
#include <vector>

#include "bsmmesh/bsm_mesh.h"

namespace {

void IssuePointsIntoOctree(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    std::mt19937 rng(42);
    std::uniform_real_distribution<double> u(0.0, 1.0);
    std::vector<double> xyz(static_cast<size_t>(3 * count));
    for (double& v : xyz)
        v = u(rng);
    for (auto _ : state) {
        auto mesh = std::make_unique<bsm_mesh>(L"bench", -1);
        mesh->SetBoundingBox(0, 0, 0, 1, 1, 1);
        for (int i = 0; i < count; ++i)
            mesh->IssuePoint(xyz[3 * i], xyz[3 * i + 1], xyz[3 * i + 2], true, false);
        benchmark::DoNotOptimize(mesh->point_list.size());
        state.PauseTiming();
        mesh.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(IssuePointsIntoOctree)->Arg(1000000)->Unit(benchmark::kMillisecond);

// A grid of nx by ny unit squares, each split into two triangles.
std::unique_ptr<bsm_mesh> MakeGridMesh(int nx, int ny)
{
    auto mesh = std::make_unique<bsm_mesh>(L"grid", -1);
    mesh->SetBoundingBox(0, 0, 0, nx, ny, 0);
    std::vector<bsm_point*> pts;
    pts.reserve(static_cast<size_t>((nx + 1) * (ny + 1)));
    for (int j = 0; j <= ny; ++j)
        for (int i = 0; i <= nx; ++i)
            pts.push_back(mesh->IssuePoint(i, j, 0, true, false));
    auto at = [&](int i, int j) { return pts[static_cast<size_t>(j * (nx + 1) + i)]; };
    bsm_facet* facet = mesh->IssueFacet(2, L"grid", 0, -1);
    for (int j = 0; j < ny; ++j)
        for (int i = 0; i < nx; ++i) {
            mesh->IssueTriangle(at(i, j), at(i + 1, j), at(i + 1, j + 1), facet);
            mesh->IssueTriangle(at(i, j), at(i + 1, j + 1), at(i, j + 1), facet);
        }
    return mesh;
}

void LocatePoints(benchmark::State& state)
{
    const int nx = 400, ny = 250; // 200,000 triangles
    std::unique_ptr<bsm_mesh> mesh = MakeGridMesh(nx, ny);
    const int count = static_cast<int>(state.range(0));
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> ux(0.0, nx), uy(0.0, ny);
    std::vector<bsm_pos> queries;
    queries.reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i)
        queries.emplace_back(ux(rng), uy(rng), 0.0);
    for (auto _ : state) {
        int found = 0;
        for (const bsm_pos& q : queries)
            found += mesh->FindElementContaining(q) != nullptr;
        if (found != count)
            state.SkipWithError("a position was not located");
        benchmark::DoNotOptimize(found);
    }
    state.counters["triangles"] = static_cast<double>(mesh->element_list.size());
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(LocatePoints)->Arg(100000)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
