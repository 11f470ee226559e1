// Benchmarks of the surface-mesh core, each beside a baseline that does the
// same work in the same run:
//   IssuePoints/Octree: 1,000,000 random points issued into a mesh (search for
//     an existing point within MinD, then insertion into the point octree);
//     counter bytes_per_point is the resident memory the issued points hold
//     (run it alone, in a fresh process: --benchmark_filter=IssuePoints/Octree).
//   IssuePoints/FlatGrid: the same points issued into a flat uniform grid
//     (head and next index arrays over one coordinate array; search the
//     cells within the tolerance, then insertion).
//   IssuePoints/FlatGridOfPoints: the same grid as the index of point objects
//     made as the mesh makes them (only the index differs from the octree
//     side: both hold the points a mesh holds).
//   The sides are compared in fresh processes of their own (bench/pairs.py
//   runs them so): in one process the second would reuse memory the first
//   gave back, and fresh memory is much of the cost.
//   Locate/Mesh: 100,000 random positions located among the 200,000 triangles
//     of a grid mesh.
//   Locate/CgalHierarchy: the same positions located in a 2D Delaunay
//     triangulation with its hierarchy of the same points (walk-based location).
//   SwapAllEdges/WorkList: swapping a grid mesh where nothing swaps through the
//     candidate work list; SwapAllEdges/PlainLoop: the same swap tests in a loop.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <random>
#include <vector>

#include "bsmmesh/bsm_ids.h"
#include "bsmmesh/bsm_mesh.h"
#include "bsmmesh/bsm_point.h"
#include "bsmmesh/bsm_tolerance.h"

#ifdef SOLIDRA_BENCH_WITH_CGAL
#include <CGAL/Delaunay_triangulation_2.h>
#include <CGAL/Exact_predicates_inexact_constructions_kernel.h>
#include <CGAL/Triangulation_hierarchy_2.h>
#endif

namespace {

constexpr int kIssueCount = 1000000;

const std::vector<double>& RandomCoordinates()
{
    static const std::vector<double> xyz = [] {
        std::mt19937 rng(42);
        std::uniform_real_distribution<double> u(0.0, 1.0);
        std::vector<double> v(3 * static_cast<size_t>(kIssueCount));
        for (double& c : v)
            c = u(rng);
        return v;
    }();
    return xyz;
}

// Resident memory of the process in bytes.
double ResidentBytes()
{
    unsigned long size = 0, resident = 0;
    if (FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%lu %lu", &size, &resident) != 2)
            resident = 0;
        std::fclose(f);
    }
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE));
}

void IssueIntoOctree(benchmark::State& state)
{
    const std::vector<double>& xyz = RandomCoordinates();
    double bytesPerPoint = 0.0, treeBytes = 0.0, treeNodes = 0.0;
    for (auto _ : state) {
        state.PauseTiming();
        double before = ResidentBytes();
        auto mesh = std::make_unique<bsm_mesh>(L"bench", -1);
        mesh->SetBoundingBox(0, 0, 0, 1, 1, 1);
        state.ResumeTiming();
        for (int i = 0; i < kIssueCount; ++i)
            mesh->IssuePoint(xyz[3 * i], xyz[3 * i + 1], xyz[3 * i + 2], true, false);
        benchmark::DoNotOptimize(mesh->point_list.size());
        state.PauseTiming();
        // The first iteration of a fresh process is the one that counts: later
        // ones reuse memory the process already holds.
        bytesPerPoint = std::max(bytesPerPoint, (ResidentBytes() - before) / kIssueCount);
        treeBytes = static_cast<double>(mesh->point_tree->MemoryBytes()) / kIssueCount;
        treeNodes = static_cast<double>(mesh->point_tree->NodeCount()) / kIssueCount;
        mesh.reset();
        state.ResumeTiming();
    }
    // Where the bytes go: the point object (cut from the small-object pool,
    // the point list's links inside it), and the octree's nodes and item blocks.
    state.counters["bytes_per_point"] = bytesPerPoint;
    state.counters["point_object_bytes"] = static_cast<double>(sizeof(bsm_point));
    state.counters["octree_bytes_per_point"] = treeBytes;
    state.counters["octree_nodes_per_point"] = treeNodes;
    state.SetItemsProcessed(state.iterations() * kIssueCount);
}
BENCHMARK(IssueIntoOctree)->Name("IssuePoints/Octree")->Iterations(1)->Unit(benchmark::kMillisecond);

// The baseline: a flat uniform grid of about two points per cell over the
// unit cube, with a head array (the first point of each cell, -1 for none)
// and a next array (the next point of the same cell), all sized for the
// points at the start. Issuing a point looks through every cell that the
// tolerance box around it meets, then appends the point and links it at the
// head of its cell. `Points` holds the points by their place: their
// coordinates (Position) and how a new one is made (Add).
template <class Points>
class FlatGrid {
public:
    FlatGrid(int cellsPerSide, double tolerance, int capacity)
        : m_n(cellsPerSide), m_tol(tolerance), m_head(static_cast<size_t>(cellsPerSide) * cellsPerSide * cellsPerSide, -1)
    {
        m_points.Reserve(static_cast<size_t>(capacity));
        m_next.reserve(static_cast<size_t>(capacity));
    }
    // The place of the point within the tolerance of the position, or of the
    // new point there.
    int Issue(double x, double y, double z)
    {
        int lo[3], hi[3];
        const double c[3] = {x, y, z};
        for (int k = 0; k < 3; ++k) {
            lo[k] = Cell(c[k] - m_tol);
            hi[k] = Cell(c[k] + m_tol);
        }
        const double tolSqr = m_tol * m_tol;
        int best = -1;
        double bestSqr = tolSqr;
        for (int k = lo[2]; k <= hi[2]; ++k)
            for (int j = lo[1]; j <= hi[1]; ++j)
                for (int i = lo[0]; i <= hi[0]; ++i)
                    for (int p = m_head[Index(i, j, k)]; p >= 0; p = m_next[static_cast<size_t>(p)]) {
                        const double* q = m_points.Position(static_cast<size_t>(p));
                        const double dx = q[0] - x, dy = q[1] - y, dz = q[2] - z;
                        const double d = dx * dx + dy * dy + dz * dz;
                        if (d < bestSqr) {
                            bestSqr = d;
                            best = p;
                        }
                    }
        if (best >= 0)
            return best;
        const int p = static_cast<int>(m_next.size());
        m_points.Add(x, y, z);
        int& head = m_head[Index(Cell(x), Cell(y), Cell(z))];
        m_next.push_back(head);
        head = p;
        return p;
    }
    size_t Count() const { return m_next.size(); }

private:
    int Cell(double v) const { return std::min(m_n - 1, std::max(0, static_cast<int>(v * m_n))); }
    size_t Index(int i, int j, int k) const { return (static_cast<size_t>(k) * m_n + j) * m_n + i; }
    int m_n;
    double m_tol;
    std::vector<int> m_head;
    std::vector<int> m_next;
    Points m_points;
};

// Coordinates alone, in one array.
class CoordinateArray {
public:
    void Reserve(size_t n) { m_xyz.reserve(3 * n); }
    const double* Position(size_t p) const { return &m_xyz[3 * p]; }
    void Add(double x, double y, double z) { m_xyz.insert(m_xyz.end(), {x, y, z}); }

private:
    std::vector<double> m_xyz;
};

// Point objects made as the mesh makes one (from the same pool, with its
// identifier), held in an array by their place; a search reads the
// coordinates from the objects, as the octree's does.
class PointObjectArray {
public:
    void Reserve(size_t n) { m_points.reserve(n); }
    const double* Position(size_t p) const { return &(*m_points[p].get())[0]; }
    void Add(double x, double y, double z)
    {
        auto* point = new bsm_point(x, y, z);
        point->id = bsm::TakePointId();
        m_points.emplace_back(point);
    }

private:
    std::vector<bsm::refptr<bsm_point>> m_points;
};

template <class Points>
void IssueIntoFlatGrid(benchmark::State& state)
{
    const std::vector<double>& xyz = RandomCoordinates();
    const int n = static_cast<int>(std::cbrt(kIssueCount / 2.0));
    double bytesPerPoint = 0.0;
    for (auto _ : state) {
        state.PauseTiming();
        double before = ResidentBytes();
        auto grid = std::make_unique<FlatGrid<Points>>(n, 1e-8, kIssueCount);
        state.ResumeTiming();
        for (int i = 0; i < kIssueCount; ++i)
            grid->Issue(xyz[3 * i], xyz[3 * i + 1], xyz[3 * i + 2]);
        benchmark::DoNotOptimize(grid->Count());
        state.PauseTiming();
        bytesPerPoint = std::max(bytesPerPoint, (ResidentBytes() - before) / kIssueCount);
        grid.reset();
        state.ResumeTiming();
    }
    state.counters["bytes_per_point"] = bytesPerPoint;
    state.SetItemsProcessed(state.iterations() * kIssueCount);
}
BENCHMARK(IssueIntoFlatGrid<CoordinateArray>)
    ->Name("IssuePoints/FlatGrid")
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
// The same grid as the index of the mesh's own point objects: only the index
// differs from the octree side (both hold the points a mesh must hold).
BENCHMARK(IssueIntoFlatGrid<PointObjectArray>)
    ->Name("IssuePoints/FlatGridOfPoints")
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

constexpr int kGridX = 400, kGridY = 250; // 200,000 triangles
constexpr int kLocateCount = 100000;

const std::vector<bsm_pos>& Queries()
{
    static const std::vector<bsm_pos> q = [] {
        std::mt19937 rng(7);
        std::uniform_real_distribution<double> ux(0.0, kGridX), uy(0.0, kGridY);
        std::vector<bsm_pos> v;
        v.reserve(kLocateCount);
        for (int i = 0; i < kLocateCount; ++i) {
            const double y = uy(rng), x = ux(rng);
            v.emplace_back(x, y, 0.0);
        }
        return v;
    }();
    return q;
}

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

void LocateInMesh(benchmark::State& state)
{
    std::unique_ptr<bsm_mesh> mesh = MakeGridMesh(kGridX, kGridY);
    const std::vector<bsm_pos>& queries = Queries();
    for (auto _ : state) {
        int found = 0;
        for (const bsm_pos& q : queries)
            found += mesh->FindElementContaining(q) != nullptr;
        if (found != kLocateCount)
            state.SkipWithError("a position was not located");
        benchmark::DoNotOptimize(found);
    }
    state.counters["triangles"] = static_cast<double>(mesh->element_list.size());
    state.SetItemsProcessed(state.iterations() * kLocateCount);
}
BENCHMARK(LocateInMesh)->Name("Locate/Mesh")->Unit(benchmark::kMillisecond);

// Swapping on a grid where nothing swaps: the candidate work list against the
// same swap tests run in a plain loop over the segments.
void SwapAllEdgesOnGrid(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    std::unique_ptr<bsm_mesh> mesh = MakeGridMesh(n, n);
    for (auto _ : state)
        benchmark::DoNotOptimize(mesh->SwapAllEdges());
    state.counters["segments"] = static_cast<double>(mesh->lineseg_list.size());
}
BENCHMARK(SwapAllEdgesOnGrid)->Name("SwapAllEdges/WorkList")->Arg(100)->Arg(200)->Arg(400)->Unit(benchmark::kMillisecond);

void SwapTestsInALoop(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    std::unique_ptr<bsm_mesh> mesh = MakeGridMesh(n, n);
    for (auto _ : state) {
        int swaps = 0;
        for (bsm_lineseg* s = mesh->FirstLineSeg(); s; s = mesh->NextLineSeg(s))
            swaps += mesh->SwapTest(s, false, false) == should_swap;
        benchmark::DoNotOptimize(swaps);
    }
    state.counters["segments"] = static_cast<double>(mesh->lineseg_list.size());
}
BENCHMARK(SwapTestsInALoop)->Name("SwapAllEdges/PlainLoop")->Arg(100)->Arg(200)->Arg(400)->Unit(benchmark::kMillisecond);

#ifdef SOLIDRA_BENCH_WITH_CGAL
using Kernel = CGAL::Exact_predicates_inexact_constructions_kernel;
using Vb = CGAL::Triangulation_vertex_base_2<Kernel>;
using Vbh = CGAL::Triangulation_hierarchy_vertex_base_2<Vb>;
using Tds = CGAL::Triangulation_data_structure_2<Vbh>;
using Delaunay = CGAL::Delaunay_triangulation_2<Kernel, Tds>;
using Hierarchy = CGAL::Triangulation_hierarchy_2<Delaunay>;

void LocateInCgalHierarchy(benchmark::State& state)
{
    std::vector<Kernel::Point_2> pts;
    for (int j = 0; j <= kGridY; ++j)
        for (int i = 0; i <= kGridX; ++i)
            pts.emplace_back(i, j);
    Hierarchy dt(pts.begin(), pts.end());
    const std::vector<bsm_pos>& queries = Queries();
    for (auto _ : state) {
        int found = 0;
        for (const bsm_pos& q : queries) {
            Hierarchy::Face_handle f = dt.locate(Kernel::Point_2(q.x(), q.y()));
            found += !dt.is_infinite(f);
        }
        if (found != kLocateCount)
            state.SkipWithError("a position was not located");
        benchmark::DoNotOptimize(found);
    }
    state.counters["triangles"] = static_cast<double>(dt.number_of_faces());
    state.SetItemsProcessed(state.iterations() * kLocateCount);
}
BENCHMARK(LocateInCgalHierarchy)->Name("Locate/CgalHierarchy")->Unit(benchmark::kMillisecond);
#endif

} // namespace

BENCHMARK_MAIN();
