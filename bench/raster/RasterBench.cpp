// One frame at 1920x1080 of a large triangle mesh (the head sample of
// occt-misc, 117,694 triangles, lit, depth-tested): cleared, drawn and
// finished, on the rasteriser and on Mesa's off-screen renderer (llvmpipe)
// with the same number of threads. Both draw the same separate triangles
// from flat arrays with one normal per point, through the same model and
// projection matrices.
//
//   taskset -c 6-9 bench/pairs.py --time real build/bin/raster_bench Drellix/4 OSMesa/4
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "drellix/Rasterizer.h"
#include "drellix/vgl_DrawFun.h"

#if SOLIDRA_WITH_OSMESA
#include <GL/gl.h>
#include <GL/osmesa.h>
#endif

namespace {

constexpr int kWidth = 1920, kHeight = 1080;

// The mesh as separate triangles: points and, per point, its facet normal.
struct Mesh {
    std::vector<float> points, normals;
    int Count() const { return int(points.size() / 3); }
};

const char* MeshPath()
{
    const char* path = std::getenv("RASTER_BENCH_STL");
    return path ? path : "/usr/share/opencascade/data/stl/head.stl";
}

// A binary STL file; empty when it cannot be read.
Mesh ReadBinaryStl(const std::string& path)
{
    Mesh m;
    std::ifstream in(path, std::ios::binary);
    char header[80];
    uint32_t count = 0;
    if (!in.read(header, 80) || !in.read(reinterpret_cast<char*>(&count), 4))
        return m;
    for (uint32_t t = 0; t < count; ++t) {
        float f[12];
        uint16_t attribute;
        if (!in.read(reinterpret_cast<char*>(f), 48) || !in.read(reinterpret_cast<char*>(&attribute), 2))
            return Mesh();
        // The facet normal from the corners (the stored one may be zero).
        const float a[3] = {f[6] - f[3], f[7] - f[4], f[8] - f[5]}, b[3] = {f[9] - f[3], f[10] - f[4], f[11] - f[5]};
        float n[3] = {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
        const float len = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
        for (float& c : n)
            c = len > 0 ? c / len : 0;
        for (int k = 0; k < 3; ++k) {
            m.points.insert(m.points.end(), f + 3 + 3 * k, f + 6 + 3 * k);
            m.normals.insert(m.normals.end(), n, n + 3);
        }
    }
    return m;
}

const Mesh& TheMesh()
{
    static const Mesh mesh = ReadBinaryStl(MeshPath());
    return mesh;
}

// The camera: looking at the mesh's box from the front and a little above,
// the box filling the height of the window.
struct Camera {
    float model[16];
    float frustum[6];
};

Camera FitCamera(const Mesh& m)
{
    float lo[3] = {1e30f, 1e30f, 1e30f}, hi[3] = {-1e30f, -1e30f, -1e30f};
    for (size_t i = 0; i < m.points.size(); i += 3)
        for (int k = 0; k < 3; ++k)
            lo[k] = std::min(lo[k], m.points[i + size_t(k)]), hi[k] = std::max(hi[k], m.points[i + size_t(k)]);
    float c[3], radius = 0;
    for (int k = 0; k < 3; ++k)
        c[k] = (lo[k] + hi[k]) / 2, radius = std::max(radius, (hi[k] - lo[k]) / 2);
    // Rotation: 20 degrees about x after -90 about x (z up becomes y up).
    const double a = -1.2217304763960306; // -70 degrees
    const double ca = std::cos(a), sa = std::sin(a);
    const float r[3][3] = {{1, 0, 0}, {0, float(ca), float(sa)}, {0, float(-sa), float(ca)}};
    Camera cam{};
    const float distance = 3 * radius;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            cam.model[4 * i + j] = r[i][j];
    for (int j = 0; j < 3; ++j)
        cam.model[12 + j] = -(c[0] * r[0][j] + c[1] * r[1][j] + c[2] * r[2][j]);
    cam.model[14] -= distance;
    cam.model[15] = 1;
    const float nearValue = distance - 2 * radius, farValue = distance + 2 * radius;
    const float top = nearValue * 1.1f * radius / distance, right = top * kWidth / kHeight;
    const float f[6] = {-right, right, -top, top, nearValue, farValue};
    std::memcpy(cam.frustum, f, sizeof f);
    return cam;
}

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
    const auto* x = reinterpret_cast<const drellix::Point3*>(mesh.points.data());
    const auto* vt = reinterpret_cast<const drellix::Point3*>(mesh.normals.data());
    for (auto _ : state) {
        df.Clear();
        df.Polygon(VGL_TRIANGLES, mesh.Count(), x, VGL_VERTEXNORMALS, vt);
        r.Finish();
    }
    size_t covered = 0;
    for (int32_t depth : r.Ids())
        (void)depth;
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
    // llvmpipe reads its thread count once, when the first context is made.
    const std::string threads = std::to_string(ThreadsArg(state) > 1 ? ThreadsArg(state) : 0);
    setenv("LP_NUM_THREADS", threads.c_str(), 1);
    const Camera cam = FitCamera(mesh);
    OSMesaContext ctx = OSMesaCreateContextExt(OSMESA_RGBA, 24, 0, 0, nullptr);
    std::vector<uint8_t> buffer(size_t(4) * kWidth * kHeight);
    if (!ctx || !OSMesaMakeCurrent(ctx, buffer.data(), GL_UNSIGNED_BYTE, kWidth, kHeight)) {
        state.SkipWithError("no OSMesa context");
        return;
    }
    glViewport(0, 0, kWidth, kHeight);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glFrustum(cam.frustum[0], cam.frustum[1], cam.frustum[2], cam.frustum[3], cam.frustum[4], cam.frustum[5]);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    const float lightDir[4] = {0.25f, 0.5f, 1, 0}, ambient[4] = {0.3f, 0.3f, 0.3f, 1},
                diffuse[4] = {0.7f, 0.7f, 0.7f, 1}, none[4] = {0, 0, 0, 1};
    glLightfv(GL_LIGHT0, GL_POSITION, lightDir);
    glLightfv(GL_LIGHT0, GL_DIFFUSE, diffuse);
    glLightfv(GL_LIGHT0, GL_AMBIENT, none);
    glLightModelfv(GL_LIGHT_MODEL_AMBIENT, ambient);
    glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, GL_TRUE);
    glEnable(GL_LIGHTING);
    glEnable(GL_LIGHT0);
    glEnable(GL_COLOR_MATERIAL);
    glColorMaterial(GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE);
    glShadeModel(GL_SMOOTH);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glLoadMatrixf(cam.model);
    glClearColor(0.2f, 0.2f, 0.3f, 1);
    glColor3f(0.8f, 0.75f, 0.7f);
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_NORMAL_ARRAY);
    glVertexPointer(3, GL_FLOAT, 0, mesh.points.data());
    glNormalPointer(GL_FLOAT, 0, mesh.normals.data());
    for (auto _ : state) {
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glDrawArrays(GL_TRIANGLES, 0, mesh.Count());
        glFinish();
    }
    size_t covered = 0;
    const uint32_t clear = uint32_t(buffer[0]) | uint32_t(buffer[1]) << 8 | uint32_t(buffer[2]) << 16;
    for (size_t i = 0; i < buffer.size(); i += 4)
        covered += (uint32_t(buffer[i]) | uint32_t(buffer[i + 1]) << 8 | uint32_t(buffer[i + 2]) << 16) != clear;
    state.counters["pixels"] = double(covered);
    state.counters["triangles"] = mesh.Count() / 3;
    OSMesaDestroyContext(ctx);
}
BENCHMARK(OSMesa)->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond)->UseRealTime();
#endif

} // namespace

BENCHMARK_MAIN();
