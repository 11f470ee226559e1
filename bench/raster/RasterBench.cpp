// One frame at 1920x1080 of a large triangle mesh (the head sample of
// occt-misc, 117,694 triangles, lit, depth-tested): cleared, drawn and
// finished, on the rasteriser and on Mesa's off-screen renderer (llvmpipe)
// with the same number of threads. Both draw the same separate triangles
// from flat arrays with one normal per point, through the same model and
// projection matrices.
//
//   taskset -c 6-9 bench/pairs.py --time real build/bin/raster_bench Drellix/4 OSMesa/4
#include <benchmark/benchmark.h>

#include "RasterBenchSupport.h"
#include "drellix/Rasterizer.h"
#include "drellix/vgl_DrawFun.h"

namespace {

using namespace rasterbench;

int ThreadsArg(const benchmark::State& state)
{
    return int(state.range(0));
}

void Drellix(benchmark::State& state)
{
    const Mesh& mesh = TheMesh();
    if (mesh.Count() == 0) {
        state.SkipWithError("the mesh file does not read (RASTER_BENCH_STL)");
        return;
    }
    const Camera cam = FitCamera(mesh);
    drellix::Rasterizer r(kWidth, kHeight, ThreadsArg(state));
    vgl_DrawFun df(&r);
    df.ProjFrustum(cam.frustum[0], cam.frustum[1], cam.frustum[2], cam.frustum[3], cam.frustum[4], cam.frustum[5]);
    float m[4][4];
    std::memcpy(m, cam.model, sizeof m);
    df.XfmLoad(m);
    const float back[3] = {0.2f, 0.2f, 0.3f}, colour[3] = {0.8f, 0.75f, 0.7f};
    df.BackColor(back);
    df.Color(colour);
    df.DataIndex(1); // the id buffer is kept as well
    const auto* x = reinterpret_cast<const drellix::Point3*>(mesh.points.data());
    const auto* vt = reinterpret_cast<const drellix::Point3*>(mesh.normals.data());
    for (auto _ : state) {
        df.Clear();
        df.Polygon(VGL_TRIANGLES, mesh.Count(), x, VGL_VERTEXNORMALS, vt);
        r.Finish();
    }
    size_t covered = 0;
    for (float d : r.Depths())
        covered += d < 1.0f;
    state.counters["pixels"] = double(covered);
    state.counters["triangles"] = mesh.Count() / 3;
}
BENCHMARK(Drellix)->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond)->UseRealTime();

#if SOLIDRA_WITH_OSMESA
void OSMesa(benchmark::State& state)
{
    const Mesh& mesh = TheMesh();
    if (mesh.Count() == 0) {
        state.SkipWithError("the mesh file does not read (RASTER_BENCH_STL)");
        return;
    }
    const Camera cam = FitCamera(mesh);
    std::vector<uint8_t> buffer;
    OSMesaContext ctx = BeginOsMesaFrame(ThreadsArg(state), cam, mesh, buffer);
    if (!ctx) {
        state.SkipWithError("no OSMesa context");
        return;
    }
    for (auto _ : state) {
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glDrawArrays(GL_TRIANGLES, 0, mesh.Count());
        glFinish();
    }
    state.counters["pixels"] = double(CoveredPixels(buffer));
    state.counters["triangles"] = mesh.Count() / 3;
    OSMesaDestroyContext(ctx);
}
BENCHMARK(OSMesa)->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond)->UseRealTime();
#endif

} // namespace

BENCHMARK_MAIN();
