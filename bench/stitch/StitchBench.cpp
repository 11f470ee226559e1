// The edge stitcher against CGAL's autorefinement on the same triangles, in
// the same run. The design: N parts in N / 2 pairs of blocks on a square grid,
// in each pair a block 1 x 1 x 1 and a block 1 x 0.5 x 0.5 touching the middle
// of its +x side (N / 2 contacts where a small face lies inside a large one,
// as in an assembly). Its bodies are made once on the kernel and faceted by
// the front end for each run (not timed).
//   Stitch/N: the edge stitcher merges the body meshes into one conforming
//     model mesh (timed).
//   Autorefine/N: all body meshes as one CGAL surface mesh (not timed), then
//     CGAL autorefines it so that no two triangles cross or overlap, welds its
//     coincident points and removes its duplicate triangles (each contact
//     triangle is made by both bodies) (timed): the same model mesh.
//   Pairs/N: both in turn in one process, the order swapping from pair to
//     pair; each pair gives one ratio (stitcher over CGAL), and each pair's
//     two meshes are compared (triangles, points, how many edges have one,
//     two, three or more triangles, the points themselves): the benchmark
//     stops with an error when they differ.
#include <benchmark/benchmark.h>

#include <CGAL/Exact_predicates_inexact_constructions_kernel.h>
#include <CGAL/Polygon_mesh_processing/corefinement.h>
#include <CGAL/Polygon_mesh_processing/polygon_mesh_to_polygon_soup.h>
#include <CGAL/Polygon_mesh_processing/repair_polygon_soup.h>
#include <CGAL/Surface_mesh.h>

#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "SdrInterrogationManager/SdrInterrogationManager.h"
#include "SdrInterrogationManager/SdrModel.h"
#include "StitcherTestSupport.h"
#include "halvane/AString.h"
#include "halvane/Diagnostics.h"

namespace {

using K = CGAL::Exact_predicates_inexact_constructions_kernel;
using Point = K::Point_3;
using Mesh = CGAL::Surface_mesh<Point>;
using Triangle = std::array<std::size_t, 3>;
namespace PMP = CGAL::Polygon_mesh_processing;

// The bodies of an N-part design, made once per N.
struct Design {
    stitchtest::Kernel kernel;
    std::vector<stitchtest::BodyPtr> bodies;
    explicit Design(int parts)
    {
        if (!kernel.get())
            return;
        const int pairs = parts / 2;
        const int columns = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(pairs))));
        for (int i = 0; i < pairs; ++i) {
            const double x = 4.0 * (i % columns), y = 4.0 * (i / columns);
            const int id = 2 * i + 1;
            bodies.push_back(kernel.Box(CPos3D(x, y, 0), CPos3D(x + 1, y + 1, 1), id, 1000 * id));
            bodies.push_back(
                kernel.Box(CPos3D(x + 1, y + 0.25, 0.25), CPos3D(x + 2, y + 0.75, 0.75), id + 1, 1000 * (id + 1)));
        }
        if (bodies.size() != static_cast<size_t>(2 * pairs) || !bodies.back())
            bodies.clear();
    }
};

// The design of the benchmark's size, or null (the benchmark skipped) when it
// could not be made, as when the kernel library does not load.
Design* TheDesign(benchmark::State& state)
{
    static std::map<int, std::unique_ptr<Design>> designs;
    const int parts = static_cast<int>(state.range(0));
    auto& design = designs[parts];
    if (!design)
        design = std::make_unique<Design>(parts);
    if (!design->bodies.empty())
        return design.get();
    state.SkipWithError("the design could not be made (does the kernel library load?)");
    return nullptr;
}

// A folder of this process for the model's files, removed when the process ends.
class StitchBenchFolder {
public:
    StitchBenchFolder()
        : m_path(std::filesystem::temp_directory_path() / ("stitch_bench_" + std::to_string(getpid())))
    {
        std::filesystem::create_directories(m_path);
    }
    ~StitchBenchFolder()
    {
        std::error_code ignored;
        std::filesystem::remove_all(m_path, ignored);
    }
    StitchBenchFolder(const StitchBenchFolder&) = delete;
    StitchBenchFolder& operator=(const StitchBenchFolder&) = delete;
    std::string Path() const { return m_path.string(); }

private:
    std::filesystem::path m_path;
};

const std::string& WorkFolder()
{
    static const StitchBenchFolder folder;
    static const std::string path = folder.Path();
    return path;
}

// A front end with the design's bodies faceted one by one.
std::unique_ptr<SdrInterrogationManager> Faceted(Design& design, FaceterSettingsTable& settings)
{
    auto im = std::make_unique<SdrInterrogationManager>();
    im->fcc = &settings;
    im->geom_kernel = design.kernel.get();
    im->use_irreg_union_in_ftm = false;
    im->GetModel()->SetWorkingFolder(WorkFolder());
    im->DefineBodies(stitchtest::Raw(design.bodies), false);
    return im;
}

// A triangle mesh as points and triangles of point indices.
struct Soup {
    std::vector<Point> points;
    std::vector<Triangle> triangles;

    // Appends triangles [first, end) of a mesh of the stitcher, each vertex
    // once.
    template <class Owner, class T>
    void Add(const Owner& owner, T* first)
    {
        std::unordered_map<const void*, std::size_t> index;
        for (T* t = first; t; t = owner.NextTriangle(t)) {
            Triangle p;
            for (int i = 0; i < 3; ++i) {
                const auto* v = t->GetVertex(i);
                auto [it, added] = index.try_emplace(v, points.size());
                if (added)
                    points.emplace_back(v->x(), v->y(), v->z());
                p[static_cast<size_t>(i)] = it->second;
            }
            triangles.push_back(p);
        }
    }
};

// What two model meshes must share to be the same: triangles, points, edges
// by how many triangles use them, and the points (sorted).
struct Census {
    std::size_t triangles = 0, points = 0;
    std::array<std::size_t, 3> edges{}; // with 1, 2, 3 or more triangles
    std::vector<std::tuple<double, double, double>> sorted;

    explicit Census(const Soup& soup)
        : triangles(soup.triangles.size())
    {
        std::vector<bool> used(soup.points.size());
        std::map<std::pair<std::size_t, std::size_t>, int> uses;
        for (const Triangle& t : soup.triangles)
            for (size_t i = 0; i < 3; ++i) {
                used[t[i]] = true;
                ++uses[std::minmax(t[i], t[(i + 1) % 3])];
            }
        for (auto [edge, n] : uses)
            ++edges[static_cast<size_t>(std::min(n, 3) - 1)];
        for (size_t i = 0; i < soup.points.size(); ++i)
            if (used[i])
                sorted.emplace_back(soup.points[i].x(), soup.points[i].y(), soup.points[i].z());
        points = sorted.size();
        std::sort(sorted.begin(), sorted.end());
    }
    bool operator==(const Census& o) const
    {
        if (triangles != o.triangles || points != o.points || edges != o.edges)
            return false;
        const auto near = [](double a, double b) { return std::abs(a - b) <= 1e-9 * (1 + std::abs(a)); };
        for (size_t i = 0; i < sorted.size(); ++i)
            if (!near(std::get<0>(sorted[i]), std::get<0>(o.sorted[i])) ||
                !near(std::get<1>(sorted[i]), std::get<1>(o.sorted[i])) ||
                !near(std::get<2>(sorted[i]), std::get<2>(o.sorted[i])))
                return false;
        return true;
    }
    void Report(benchmark::State& state) const
    {
        state.counters["model_triangles"] = static_cast<double>(triangles);
        state.counters["model_points"] = static_cast<double>(points);
        state.counters["edges_1"] = static_cast<double>(edges[0]);
        state.counters["edges_2"] = static_cast<double>(edges[1]);
        state.counters["edges_3plus"] = static_cast<double>(edges[2]);
    }
};

// With SOLIDRA_STITCH_BENCH_SAVE naming a folder, the model file of each timed
// stitching is written there (stitch_<N>_<n>.sdr, outside the timing), so
// that two builds can be compared byte for byte. With SOLIDRA_STITCH_BENCH_LOG
// set as well, the stitcher's debug log of each stitching goes there too
// (stitch_<N>_<n>.log; writing it changes the timing).
class StitchBenchRecord {
public:
    explicit StitchBenchRecord(int parts)
        : m_parts(parts)
    {
        if (const char* dir = std::getenv("SOLIDRA_STITCH_BENCH_SAVE"))
            m_dir = dir;
        m_log = !m_dir.empty() && std::getenv("SOLIDRA_STITCH_BENCH_LOG");
    }
    void Begin()
    {
        ++m_count;
        if (!m_log)
            return;
        m_text.clear();
        TavSetDebugStream([this](const std::wstring&, int, const std::wstring& line) { m_text += line; });
        TavSetDebugLevel(L"SdrIM", 2);
    }
    void End(SdrModel* model)
    {
        if (m_dir.empty())
            return;
        const std::string base = m_dir + "/stitch_" + std::to_string(m_parts) + "_" + std::to_string(m_count);
        if (FILE* file = std::fopen((base + ".sdr").c_str(), "w")) {
            model->SaveModelData(file);
            std::fclose(file);
        }
        if (!m_log)
            return;
        TavSetDebugStream(nullptr);
        TavSetDebugLevel(L"SdrIM", 0);
        if (FILE* file = std::fopen((base + ".log").c_str(), "w")) {
            std::fputs(AString(m_text).ToUtf8().c_str(), file);
            std::fclose(file);
        }
    }

private:
    int m_parts;
    std::string m_dir;
    bool m_log = false;
    int m_count = 0;
    std::wstring m_text;
};

double ThreadSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// One side of a comparison: Prepare makes its input (not timed), Run does the
// work (timed) and answers whether it succeeded, Result gives its model mesh
// (not timed).
class Side {
public:
    virtual ~Side() = default;
    virtual void Prepare() = 0;
    virtual bool Run() = 0;
    virtual Soup Result() = 0;
};

class StitcherSide : public Side {
public:
    explicit StitcherSide(Design& design, int parts)
        : m_design(design)
        , m_record(parts)
    {
    }
    void Prepare() override
    {
        m_im.reset();
        m_settings = FaceterSettingsTable();
        m_im = Faceted(m_design, m_settings);
        m_record.Begin();
    }
    bool Run() override { return m_im->GetModel()->MergeBodyMeshesAndCreateTheGlobalMesh(); }
    Soup Result() override
    {
        SdrModel* model = m_im->GetModel();
        m_record.End(model);
        Soup soup;
        soup.Add(*model->GetMesh(), model->GetMesh()->FirstTriangle());
        return soup;
    }

private:
    Design& m_design;
    StitchBenchRecord m_record;
    FaceterSettingsTable m_settings;
    std::unique_ptr<SdrInterrogationManager> m_im;
};

class AutorefineSide : public Side {
public:
    explicit AutorefineSide(Design& design)
    {
        FaceterSettingsTable settings;
        auto im = Faceted(design, settings);
        SdrModel* model = im->GetModel();
        for (SdrBody* b = model->FirstBody(); b; b = model->NextBody(b)) {
            Soup body;
            body.Add(*b, b->FirstTriangle());
            std::vector<Mesh::Vertex_index> v;
            for (const Point& p : body.points)
                v.push_back(m_input.add_vertex(p));
            for (const Triangle& t : body.triangles)
                m_input.add_face(v[t[0]], v[t[1]], v[t[2]]);
        }
    }
    void Prepare() override
    {
        m_mesh = m_input;
        m_soup = Soup();
    }
    bool Run() override
    {
        PMP::experimental::autorefine(m_mesh);
        PMP::polygon_mesh_to_polygon_soup(m_mesh, m_soup.points, m_soup.triangles);
        PMP::merge_duplicate_points_in_polygon_soup(m_soup.points, m_soup.triangles);
        PMP::merge_duplicate_polygons_in_polygon_soup(m_soup.points, m_soup.triangles);
        return true;
    }
    Soup Result() override { return std::move(m_soup); }

private:
    Mesh m_input;
    Mesh m_mesh;
    Soup m_soup;
};

// Times one side alone.
void RunSide(benchmark::State& state, Side& side)
{
    Soup result;
    for (auto _ : state) {
        state.PauseTiming();
        side.Prepare();
        state.ResumeTiming();
        if (!side.Run()) {
            state.SkipWithError("the work failed");
            return;
        }
        state.PauseTiming();
        result = side.Result();
        state.ResumeTiming();
    }
    Census(result).Report(state);
}

void Stitch(benchmark::State& state)
{
    if (Design* design = TheDesign(state)) {
        StitcherSide side(*design, static_cast<int>(state.range(0)));
        RunSide(state, side);
    }
}

void Autorefine(benchmark::State& state)
{
    if (Design* design = TheDesign(state)) {
        AutorefineSide side(*design);
        RunSide(state, side);
    }
}

double Quantile(const std::vector<double>& sorted, double q)
{
    return sorted[static_cast<size_t>(q * static_cast<double>(sorted.size() - 1) + 0.5)];
}

void Pairs(benchmark::State& state)
{
    Design* design = TheDesign(state);
    if (!design)
        return;
    StitcherSide stitcher(*design, static_cast<int>(state.range(0)));
    AutorefineSide autorefine(*design);
    Side* sides[2] = {&stitcher, &autorefine};
    std::vector<double> ratios, ms[2];
    std::unique_ptr<Census> census;
    int64_t i = 0;
    for (auto _ : state) {
        const bool stitcherFirst = i++ % 2 == 0;
        double seconds[2] = {0, 0};
        for (int turn = 0; turn < 2; ++turn) {
            const size_t s = (turn == 0) == stitcherFirst ? 0 : 1;
            sides[s]->Prepare();
            const double start = ThreadSeconds();
            const bool done = sides[s]->Run();
            seconds[s] = ThreadSeconds() - start;
            if (!done) {
                state.SkipWithError(s == 0 ? "the stitcher failed" : "CGAL's autorefinement failed");
                return;
            }
        }
        const Census made(stitcher.Result()), refined(autorefine.Result());
        if (!(made == refined)) {
            state.SkipWithError("the stitcher's model mesh differs from CGAL's");
            return;
        }
        if (!census)
            census = std::make_unique<Census>(made);
        for (size_t s = 0; s < 2; ++s)
            ms[s].push_back(seconds[s] * 1e3);
        ratios.push_back(seconds[0] / seconds[1]);
    }
    for (auto* v : {&ratios, &ms[0], &ms[1]})
        std::sort(v->begin(), v->end());
    state.counters["stitcher_ms"] = Quantile(ms[0], 0.5);
    state.counters["cgal_ms"] = Quantile(ms[1], 0.5);
    state.counters["ratio"] = Quantile(ratios, 0.5);
    state.counters["ratio_q1"] = Quantile(ratios, 0.25);
    state.counters["ratio_q3"] = Quantile(ratios, 0.75);
    state.counters["ratio_min"] = ratios.front();
    state.counters["ratio_max"] = ratios.back();
    census->Report(state);
}

} // namespace

BENCHMARK(Stitch)->Unit(benchmark::kMillisecond)->Iterations(5)->Arg(50)->Arg(100)->Arg(400);
BENCHMARK(Autorefine)->Unit(benchmark::kMillisecond)->Iterations(5)->Arg(50)->Arg(100)->Arg(400);
BENCHMARK(Pairs)->Unit(benchmark::kMillisecond)->Iterations(20)->Arg(50)->Arg(100)->Arg(400);

BENCHMARK_MAIN();
