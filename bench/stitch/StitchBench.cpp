// The edge stitcher against CGAL on the same triangles, in the same run. The
// design: 25 pairs of blocks on a 5 x 5 grid, in each pair a block 1 x 1 x 1
// and a block 1 x 0.5 x 0.5 touching the middle of its +x side (50 parts, 25
// contacts where a small face lies inside a large one, as in an assembly).
//   Stitch: the front end facets the bodies (not timed), then the edge
//     stitcher merges the body meshes into one conforming model mesh (timed).
//   CgalSoup: the same body-mesh triangles as a polygon soup (not timed), then
//     CGAL repairs the soup, orients it, makes a surface mesh of it and
//     stitches its borders (timed).
//   CgalCorefine: each body's triangles as a CGAL surface mesh (not timed),
//     then CGAL refines each touching pair of meshes along their contact so
//     that they conform (timed): the part of the stitcher's work that cuts
//     the body meshes at their contacts, told which pairs touch.
// CGAL's border stitching only joins coincident border edges: it does not
// insert the small face's corners into the large face, which the stitcher
// does; corefinement does that, pair by pair.
#include <benchmark/benchmark.h>

#include <CGAL/Exact_predicates_inexact_constructions_kernel.h>
#include <CGAL/Polygon_mesh_processing/corefinement.h>
#include <CGAL/Polygon_mesh_processing/orient_polygon_soup.h>
#include <CGAL/Polygon_mesh_processing/polygon_soup_to_polygon_mesh.h>
#include <CGAL/Polygon_mesh_processing/repair_polygon_soup.h>
#include <CGAL/Polygon_mesh_processing/stitch_borders.h>
#include <CGAL/Surface_mesh.h>

#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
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
namespace PMP = CGAL::Polygon_mesh_processing;

constexpr int kPairs = 25;

// The 50 bodies of the design, made once.
struct Design {
    stitchtest::Kernel kernel;
    std::vector<stitchtest::BodyPtr> bodies;
    Design()
    {
        if (!kernel.get())
            return;
        for (int i = 0; i < kPairs; ++i) {
            const double x = 4.0 * (i % 5), y = 4.0 * (i / 5);
            const int id = 2 * i + 1;
            bodies.push_back(kernel.Box(CPos3D(x, y, 0), CPos3D(x + 1, y + 1, 1), id, 1000 * id));
            bodies.push_back(
                kernel.Box(CPos3D(x + 1, y + 0.25, 0.25), CPos3D(x + 2, y + 0.75, 0.75), id + 1, 1000 * (id + 1)));
        }
    }
};

Design& TheDesign()
{
    static Design design;
    return design;
}

// False (the benchmark skipped) when the design could not be made, as when the
// kernel library does not load.
bool DesignMade(benchmark::State& state)
{
    if (TheDesign().bodies.size() == static_cast<size_t>(2 * kPairs))
        return true;
    state.SkipWithError("the design could not be made (does the kernel library load?)");
    return false;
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
std::unique_ptr<SdrInterrogationManager> Faceted(FaceterSettingsTable& settings)
{
    auto im = std::make_unique<SdrInterrogationManager>();
    im->fcc = &settings;
    im->geom_kernel = TheDesign().kernel.get();
    im->use_irreg_union_in_ftm = false;
    im->GetModel()->SetWorkingFolder(WorkFolder());
    im->DefineBodies(stitchtest::Raw(TheDesign().bodies), false);
    return im;
}

int ModelTriangles(SdrModel* model) { return model->GetMesh()->num_triangles; }

// With SOLIDRA_STITCH_BENCH_SAVE naming a folder, the model file of each timed
// stitching is written there (stitch_<n>.sdr, outside the timing), so that
// two builds can be compared byte for byte. With SOLIDRA_STITCH_BENCH_LOG set
// as well, the stitcher's debug log of each stitching goes there too
// (stitch_<n>.log; writing it changes the timing).
class StitchBenchRecord {
public:
    StitchBenchRecord()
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
        const std::string base = m_dir + "/stitch_" + std::to_string(m_count);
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
    std::string m_dir;
    bool m_log = false;
    int m_count = 0;
    std::wstring m_text;
};

void Stitch(benchmark::State& state)
{
    if (!DesignMade(state))
        return;
    int triangles = 0;
    StitchBenchRecord record;
    for (auto _ : state) {
        state.PauseTiming();
        FaceterSettingsTable settings;
        auto im = Faceted(settings);
        record.Begin();
        state.ResumeTiming();
        if (!im->GetModel()->MergeBodyMeshesAndCreateTheGlobalMesh()) {
            state.SkipWithError("the stitcher failed");
            return;
        }
        state.PauseTiming();
        record.End(im->GetModel());
        triangles = ModelTriangles(im->GetModel());
        im.reset();
        state.ResumeTiming();
    }
    state.counters["model_triangles"] = triangles;
}

// The triangles of each body mesh as a polygon soup (three points per triangle).
struct Soup {
    std::vector<Point> points;
    std::vector<std::array<std::size_t, 3>> polygons;
    void Add(SdrBody* b)
    {
        for (SdrTriangle* t = b->FirstTriangle(); t; t = b->NextTriangle(t)) {
            std::array<std::size_t, 3> p;
            for (int i = 0; i < 3; ++i) {
                const SdrVertex* v = t->GetVertex(i);
                p[static_cast<size_t>(i)] = points.size();
                points.emplace_back(v->x(), v->y(), v->z());
            }
            polygons.push_back(p);
        }
    }
};

// The bodies' soups in body id order, from a fresh faceting of the design.
std::vector<Soup> BodySoups()
{
    FaceterSettingsTable settings;
    auto im = Faceted(settings);
    SdrModel* model = im->GetModel();
    std::vector<Soup> soups(static_cast<size_t>(2 * kPairs));
    for (SdrBody* b = model->FirstBody(); b; b = model->NextBody(b))
        if (b->GetId() >= 1 && b->GetId() <= 2 * kPairs)
            soups[static_cast<size_t>(b->GetId() - 1)].Add(b);
    return soups;
}

void CgalSoup(benchmark::State& state)
{
    if (!DesignMade(state))
        return;
    size_t faces = 0;
    for (auto _ : state) {
        state.PauseTiming();
        std::vector<Point> points;
        std::vector<std::array<std::size_t, 3>> polygons;
        for (Soup& soup : BodySoups()) {
            const size_t base = points.size();
            points.insert(points.end(), soup.points.begin(), soup.points.end());
            for (auto p : soup.polygons)
                polygons.push_back({p[0] + base, p[1] + base, p[2] + base});
        }
        state.ResumeTiming();
        PMP::repair_polygon_soup(points, polygons);
        PMP::orient_polygon_soup(points, polygons);
        Mesh mesh;
        PMP::polygon_soup_to_polygon_mesh(points, polygons, mesh);
        PMP::stitch_borders(mesh);
        faces = mesh.number_of_faces();
        benchmark::DoNotOptimize(faces);
    }
    state.counters["mesh_faces"] = static_cast<double>(faces);
}

void CgalCorefine(benchmark::State& state)
{
    if (!DesignMade(state))
        return;
    size_t faces = 0;
    for (auto _ : state) {
        state.PauseTiming();
        std::vector<Mesh> meshes;
        for (Soup& soup : BodySoups()) {
            PMP::repair_polygon_soup(soup.points, soup.polygons);
            PMP::orient_polygon_soup(soup.points, soup.polygons);
            meshes.emplace_back();
            PMP::polygon_soup_to_polygon_mesh(soup.points, soup.polygons, meshes.back());
        }
        state.ResumeTiming();
        // Bodies 2i + 1 and 2i + 2 (meshes 2i and 2i + 1) are the blocks of pair i.
        for (size_t i = 0; i + 1 < meshes.size(); i += 2)
            PMP::corefine(meshes[i], meshes[i + 1]);
        faces = 0;
        for (const Mesh& m : meshes)
            faces += m.number_of_faces();
        benchmark::DoNotOptimize(faces);
    }
    state.counters["mesh_faces"] = static_cast<double>(faces);
}

} // namespace

BENCHMARK(Stitch)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(CgalSoup)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(CgalCorefine)->Unit(benchmark::kMillisecond)->Iterations(5);

BENCHMARK_MAIN();
