// A design of 200 parts (boxes, cylinders and spheres in a 20 x 10 grid)
// drawn by its part drawings.
// - DisplayLists: every drawing drops its cache and builds it again: the
//   body faceted into a display mesh with ordered edge nodes, outline and
//   wire polylines, and the face, wire and outline display lists.
// - KernelFacet: the kernel's faceting of the same bodies with the same
//   tolerances into plain meshes, nothing more; each kept until the next
//   pass replaces it, as a display keeps its meshes.
// - SceneDrellix/N: one 1920x1080 frame of the drawings' display lists in
//   the opaque and transparent passes on the rasteriser with N threads
//   (colour, depth and id buffers).
// - SceneOSMesa/N: the same triangles (taken from the drawings' face lists,
//   one normal per point) through Mesa's off-screen renderer with N threads,
//   the same matrices and light. Its "differ" counter is the share of the
//   pixels covered by exactly one of the two pictures.
// - PickUnderCursor: what lies under the cursor, through the GUI manager's
//   pick entry point, on the camera of SceneDrellix: the view's probe of
//   the drawings' meshes, the hits classified (faces), the highlight drawn
//   into the view when it changes. The cursor goes to the window point of
//   each part's centre in turn; to compare with one frame, SceneDrellix/1.
//
// - SnapSearch: one cursor move over the same view with every snap kind on:
//   the cursor tracked onto the grid plane, snapped to the grid and to the
//   nearest vertex, edge midpoint, face centre, edge quarter point or arc
//   centre of the 200 parts, and its
//   marker moved (drawn in exclusive-or mode); the cursor walks a 16 x 9
//   raster of window positions, one position per iteration.
//
//   taskset -c 6 bench/pairs.py --time real build/bin/display_bench DisplayLists KernelFacet
//   taskset -c 6-9 bench/pairs.py --time real build/bin/display_bench SceneDrellix/4 SceneOSMesa/4
//   taskset -c 6 bench/pairs.py --time real build/bin/display_bench PickUnderCursor/real_time SceneDrellix/1/real_time
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <memory>
#include <vector>

#include <unistd.h>

#include <benchmark/benchmark.h>

#include "GridDesign.h"
#include "RasterBenchSupport.h"
#include "brixel/IBody.h"
#include "desktop/DesignObjects.h"
#include "desktop/Desktop.h"
#include "drellix/Rasterizer.h"
#include "drellix/vgl_DList.h"
#include "drellix/vgl_DrawFun.h"
#include "geomkernel/BoxParameters.h"
#include "geomkernel/CylinderParameters.h"
#include "geomkernel/HealingOptions.h"
#include "geomkernel/SphereParameters.h"
#include "geometrycore/GeometryManager.h"
#include "geometrycore/Part.h"
#include "lumenta/Draw3DDevice.h"
#include "solidra/GUIInputManager.h"
#include "solidra/GUIOperationView.h"
#include "solidra/SnapMode.h"
#include "solidra/SolidraGUIManager.h"
#include "solidra/ISolidra.h"
#include "solidra/LinkedSolidraModule.h"
#include "solidra/SolidraCommand.h"
#include "solidra/SolidraDrawing.h"
#include "solidra/SolidraEditor.h"
#include "solidra/SolidraGUIManager.h"
#include "solidra/SolidraManager.h"
#include "solidra/SolidraPickView.h"
#include "solidra/SolidraViewContext.h"

namespace {

namespace fs = std::filesystem;
using namespace rasterbench;

struct Fixture {
    fs::path folder;
    std::unique_ptr<CDesktop> desktop;
    CSolidraManager* hub = nullptr;
    IDesignInstance* instance = nullptr;
    std::unique_ptr<ISolidraViewContext> context;
    std::vector<std::unique_ptr<CSolidraDrawing>> drawings;
    std::vector<INamedDrawing3D*> shown;
    std::vector<IBody*> bodies;
    bool ready = false;
};

Fixture& TheFixture()
{
    static Fixture* fixture = [] {
        auto* f = new Fixture;
        f->folder = fs::temp_directory_path() / ("display_bench_" + std::to_string(::getpid()));
        f->desktop = MakeLinkedDesktop(f->folder);
        CProject& project = f->desktop->NewProject(L"Project1");
        AString error;
        CDesign* design = project.InsertDesign(L"Grid", L"Solidra", error);
        auto* editor = design ? dynamic_cast<CSolidraEditor*>(ISolidraOfInterface(
                                    design->GetDesignEditor()->GetInterface(kDesignDataInterface)))
                              : nullptr;
        if (!editor)
            return f;
        f->hub = editor->GetManager();
        f->instance = design->GetDesignInstances().front();
        if (!MakeGridParts(design, f->hub))
            return f;
        f->context = std::make_unique<ISolidraViewContext>(f->instance);
        std::vector<int> ids;
        f->hub->GetAllPartIDs(ids);
        for (int id : ids) {
            f->drawings.push_back(std::make_unique<CSolidraDrawing>(id, f->hub));
            f->drawings.back()->Render(f->instance);
            f->shown.push_back(f->drawings.back().get());
            f->bodies.push_back(f->hub->GetBody2(nullptr, id));
        }
        f->ready = f->drawings.size() == size_t(kColumns * kRows);
        return f;
    }();
    return *fixture;
}

bool Ready(benchmark::State& state)
{
    if (!TheFixture().ready)
        state.SkipWithError("the design was not made");
    return TheFixture().ready;
}

// One pass of each side (out of line, so that callgrind can count them:
// --toggle-collect='*BuildAllLists*' or '*FacetAll*').
[[gnu::noinline]] void BuildAllLists(Fixture& f)
{
    for (auto& drawing : f.drawings) {
        drawing->Invalidate();
        drawing->Render(f.instance);
    }
}

[[gnu::noinline]] void FacetAll(Fixture& f, const FacetingTolerances& tolerances,
                                std::vector<std::unique_ptr<CBasicBodyMesh>>& meshes)
{
    for (size_t i = 0; i < f.bodies.size(); ++i) {
        CBasicBodyMeshFactory factory;
        meshes[i] = std::make_unique<CBasicBodyMesh>();
        f.bodies[i]->Facet(&factory, meshes[i].get(), tolerances.surfaceTol, tolerances.normalTol);
        benchmark::DoNotOptimize(meshes[i]->GetNumTriangles());
    }
}

// Every display list the drawings call when drawn, in its binary form,
// folded into one 64-bit FNV-1a digest: two builds draw byte-identical
// lists when their digests and byte counts agree.
class ListDigest : public drellix::DrawTarget {
public:
    uint64_t digest = 0xcbf29ce484222325ull;
    size_t bytes = 0, lists = 0;
    void CallList(const vgl_DList& list) override
    {
        for (unsigned char ch : list.WriteBinary())
            digest = (digest ^ ch) * 0x100000001b3ull, ++bytes;
        ++lists;
        DrawTarget::CallList(list);
    }
    void PolyLine(int, int, const drellix::Point3*) override {}
    void PolyPoint(int, const drellix::Point3*) override {}
    void Polygon(int, int, const drellix::Point3*, int, const drellix::Point3*) override {}
    void PolygonColor(int, int, const drellix::Point3*, const drellix::Point3*, int, const drellix::Point3*) override {}
    void Text(const float[3], const char*) override {}
    void Clear() override {}
    void Flush() override {}
};

// "lists <count> <bytes> <digest>" of the drawings' lists as drawn now.
std::string ListsLabel(Fixture& f)
{
    ListDigest digest;
    CDraw3DDevice device(&digest);
    DrawDrawings3D(&device, f.context.get(), f.shown);
    char text[96];
    std::snprintf(text, sizeof text, "lists %zu %zu %016llx", digest.lists, digest.bytes,
                  static_cast<unsigned long long>(digest.digest));
    return text;
}

void DisplayLists(benchmark::State& state)
{
    if (!Ready(state))
        return;
    Fixture& f = TheFixture();
    for (auto _ : state)
        BuildAllLists(f);
    state.counters["parts"] = double(f.drawings.size());
    // The same triangles as KernelFacet's.
    double triangles = 0;
    for (const auto& drawing : f.drawings)
        if (const UIBodyMesh* mesh = drawing->GetBodyMesh(f.instance))
            triangles += mesh->GetNumTriangles();
    state.counters["triangles"] = triangles;
    state.SetLabel(ListsLabel(f));
}
BENCHMARK(DisplayLists)->Unit(benchmark::kMillisecond);


void KernelFacet(benchmark::State& state)
{
    if (!Ready(state))
        return;
    Fixture& f = TheFixture();
    FacetingTolerances tolerances;
    f.hub->GetGUIInputManager()->GetLastFacetingInput(tolerances);
    state.counters["surface"] = tolerances.surfaceTol;
    state.counters["angle"] = tolerances.normalTol;
    // The meshes are kept until the next pass, as a display keeps them.
    std::vector<std::unique_ptr<CBasicBodyMesh>> meshes(f.bodies.size());
    for (auto _ : state)
        FacetAll(f, tolerances, meshes);
    double triangles = 0;
    for (const auto& mesh : meshes)
        triangles += mesh ? mesh->GetNumTriangles() : 0;
    state.counters["triangles"] = triangles;
}
BENCHMARK(KernelFacet)->Unit(benchmark::kMillisecond);

// Collects the triangle strips sent to it as separate triangles, and the
// line strips as runs of points.
class TriangleCollector : public drellix::DrawTarget {
public:
    Mesh mesh;
    std::vector<float> linePoints;
    std::vector<std::pair<int, int>> lineRuns; // first point, count
    void PolyLine(int type, int n, const drellix::Point3* x) override
    {
        if (type != VGL_LINESTRIP || n < 2)
            return;
        lineRuns.emplace_back(int(linePoints.size() / 3), n);
        for (int i = 0; i < n; ++i)
            linePoints.insert(linePoints.end(), x[i], x[i] + 3);
    }
    void PolyPoint(int, const drellix::Point3*) override {}
    void Polygon(int type, int n, const drellix::Point3* x, int vtflag, const drellix::Point3* vt) override
    {
        if (type != VGL_TRISTRIP || vtflag != VGL_VERTEXNORMALS)
            return;
        for (int i = 0; i + 2 < n; ++i) {
            const int corner[3] = {i % 2 ? i + 1 : i, i % 2 ? i : i + 1, i + 2};
            for (int k : corner) {
                mesh.points.insert(mesh.points.end(), x[k], x[k] + 3);
                mesh.normals.insert(mesh.normals.end(), vt[k], vt[k] + 3);
            }
        }
    }
    void PolygonColor(int, int, const drellix::Point3*, const drellix::Point3*, int, const drellix::Point3*) override {}
    void Text(const float[3], const char*) override {}
    void Clear() override {}
    void Flush() override {}
};

const TriangleCollector& ScenePrimitives()
{
    static const TriangleCollector* collected = [] {
        auto* collector = new TriangleCollector;
        CDraw3DDevice device(collector);
        if (TheFixture().ready)
            DrawDrawings3D(&device, TheFixture().context.get(), TheFixture().shown);
        return collector;
    }();
    return *collected;
}

const Mesh& SceneTriangles()
{
    return ScenePrimitives().mesh;
}

void SetCamera(vgl_DrawFun& df, const Camera& cam)
{
    df.ProjFrustum(cam.frustum[0], cam.frustum[1], cam.frustum[2], cam.frustum[3], cam.frustum[4], cam.frustum[5]);
    float m[4][4];
    std::memcpy(m, cam.model, sizeof m);
    df.XfmLoad(m);
}

// One frame of the drawings on the rasteriser; the pixels it covers.
void DrawScene(drellix::Rasterizer& r, const Camera& cam)
{
    Fixture& f = TheFixture();
    CDraw3DDevice device(&r);
    vgl_DrawFun& df = *device.GetDrawFun();
    SetCamera(df, cam);
    const float back[3] = {0.2f, 0.2f, 0.3f};
    df.BackColor(back);
    df.Clear();
    DrawDrawings3D(&device, f.context.get(), f.shown);
    r.Finish();
}

void SceneDrellix(benchmark::State& state)
{
    if (!Ready(state))
        return;
    const Camera cam = FitCamera(SceneTriangles());
    drellix::Rasterizer r(kWidth, kHeight, int(state.range(0)));
    for (auto _ : state)
        DrawScene(r, cam);
    size_t covered = 0;
    for (float d : r.Depths())
        covered += d < 1.0f;
    state.counters["pixels"] = double(covered);
    state.counters["triangles"] = SceneTriangles().Count() / 3;
}
BENCHMARK(SceneDrellix)->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond)->UseRealTime();

void SnapSearch(benchmark::State& state)
{
    if (!Ready(state))
        return;
    Fixture& f = TheFixture();
    const Camera cam = FitCamera(SceneTriangles());
    drellix::Rasterizer r(kWidth, kHeight, 1);
    vgl_DrawFun df(&r);
    df.ProjFrustum(cam.frustum[0], cam.frustum[1], cam.frustum[2], cam.frustum[3], cam.frustum[4], cam.frustum[5]);
    float m[4][4];
    std::memcpy(m, cam.model, sizeof m);
    df.XfmLoad(m);
    df.Viewport(0, 0, kWidth, kHeight);
    CGUIOperationView view(f.hub);
    view.SetDrawFun(&df);
    view.Activate();
    f.hub->GetGUIManager()->SetSnapFlags(kSnapGrid | kSnapVertex | kSnapEdgeCenter | kSnapFaceCenter | kSnapQuadrant |
                                         kSnapArcCenter);
    f.hub->GetGUIManager()->ResetSnap();
    int step = 0, snapped = 0, moves = 0;
    for (auto _ : state) {
        const int x = (step % 16) * kWidth / 16 + 37, y = (step / 16 % 9) * kHeight / 9 + 23;
        ++step;
        benchmark::DoNotOptimize(view.TrackCursor(x, y));
        snapped += view.GetSnappedPosition().GetKind() >= kVertex;
        ++moves;
    }
    r.Finish();
    state.counters["candidates"] = double(view.GetSnapMode().GetEngine().GetCandidates().size());
    state.counters["entity_snaps"] = moves ? double(snapped) / moves : 0;
}
BENCHMARK(SnapSearch)->Unit(benchmark::kMicrosecond)->UseRealTime();

void PickUnderCursor(benchmark::State& state)
{
    if (!Ready(state))
        return;
    Fixture& f = TheFixture();
    drellix::Rasterizer r(kWidth, kHeight, 1);
    CDraw3DDevice device(&r);
    SetCamera(*device.GetDrawFun(), FitCamera(SceneTriangles()));
    device.GetDrawFun()->Viewport(0, 0, kWidth, kHeight);
    CSolidraPickView view(f.hub, &device, f.context.get());
    CSolidraGUIManager& gui = *f.hub->GetGUIManager();
    gui.RegisterPickView(&view);
    gui.SetActivePickView(&view);
    gui.SetSelectionType(2);
    std::vector<std::pair<int, int>> cursor;
    for (IBody* body : f.bodies) {
        CPos3D low, high;
        double w[3];
        if (body->GetBoundingBox(low, high, false) &&
            device.WorldToWindow(CPos3D((low.x() + high.x()) / 2, (low.y() + high.y()) / 2, high.z()), w))
            cursor.emplace_back(int(w[0]), int(w[1]));
    }
    // The probe takes the drawings' meshes at the first pick.
    gui.Pick(&device, nullptr, f.context.get(), cursor.front().first, cursor.front().second);
    size_t next = 0, picked = 0, picks = 0;
    for (auto _ : state) {
        const auto [x, y] = cursor[next++ % cursor.size()];
        picked += gui.Pick(&device, nullptr, f.context.get(), x, y);
        ++picks;
        r.Finish(); // the highlight drawn into the view
    }
    state.counters["picked"] = picks ? double(picked) / double(picks) : 0;
    gui.UnregisterPickView(&view);
    gui.CloseProbe(f.context.get());
}
BENCHMARK(PickUnderCursor)->Unit(benchmark::kMillisecond)->UseRealTime();

#if SOLIDRA_WITH_OSMESA
void SceneOSMesa(benchmark::State& state)
{
    if (!Ready(state))
        return;
    const Mesh& mesh = SceneTriangles();
    const Camera cam = FitCamera(mesh);
    std::vector<uint8_t> buffer;
    OSMesaContext ctx = BeginOsMesaFrame(int(state.range(0)), cam, mesh, buffer);
    if (!ctx) {
        state.SkipWithError("no OSMesa context");
        return;
    }
    // The outlines as the drawings draw them: unlit lines over the faces.
    const TriangleCollector& lines = ScenePrimitives();
    for (auto _ : state) {
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glEnable(GL_LIGHTING);
        glEnableClientState(GL_NORMAL_ARRAY);
        glVertexPointer(3, GL_FLOAT, 0, mesh.points.data());
        glDrawArrays(GL_TRIANGLES, 0, mesh.Count());
        glDisable(GL_LIGHTING);
        glDisableClientState(GL_NORMAL_ARRAY);
        glVertexPointer(3, GL_FLOAT, 0, lines.linePoints.data());
        for (const auto& [first, count] : lines.lineRuns)
            glDrawArrays(GL_LINE_STRIP, first, count);
        glFinish();
    }
    state.counters["pixels"] = double(CoveredPixels(buffer));
    state.counters["triangles"] = mesh.Count() / 3;
    // Coverage against the rasteriser's frame (Mesa's rows run from the bottom).
    drellix::Rasterizer r(kWidth, kHeight, int(state.range(0)));
    DrawScene(r, cam);
    const std::vector<float>& depths = r.Depths();
    const uint32_t clear = uint32_t(buffer[0]) | uint32_t(buffer[1]) << 8 | uint32_t(buffer[2]) << 16;
    size_t differ = 0, either = 0;
    for (int row = 0; row < kHeight; ++row)
        for (int x = 0; x < kWidth; ++x) {
            const size_t i = 4 * (size_t(kHeight - 1 - row) * kWidth + size_t(x));
            const bool mesa = (uint32_t(buffer[i]) | uint32_t(buffer[i + 1]) << 8 | uint32_t(buffer[i + 2]) << 16) != clear;
            const bool ours = depths[size_t(row) * kWidth + size_t(x)] < 1.0f;
            differ += mesa != ours;
            either += mesa || ours;
        }
    state.counters["differ"] = either ? double(differ) / double(either) : 0;
    OSMesaDestroyContext(ctx);
}
BENCHMARK(SceneOSMesa)->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond)->UseRealTime();
#endif

} // namespace

BENCHMARK_MAIN();
