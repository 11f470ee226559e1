// One 1920x1080 frame of the desktop window's 3D view against the
// rasteriser's frame of the same picture alone, on Qt's offscreen platform:
// - HeadRaster: the head sample of occt-misc (117,694 triangles) drawn on
//   the rasteriser (one thread, as RasterBench's Drellix/1).
// - HeadWindow: the same frame, then shown as the view widget shows its
//   picture: converted to Qt's image and painted into a window-sized image.
// - DesignRaster: the design window's view of a 200-part design (boxes,
//   cylinders and spheres in a 20 x 10 grid) rendered into a rasteriser of
//   the view's size.
// - DesignWindow: the same view shown by the desktop window, its view
//   widget 1920x1080: the view invalidated and the widget repainted at once
//   (the view draws its picture, the widget converts and paints it into the
//   window's backing store).
//
//   taskset -c 6 bench/pairs.py --time real build/bin/desktop_bench HeadWindow HeadRaster
//   taskset -c 6 bench/pairs.py --time real build/bin/desktop_bench DesignWindow DesignRaster
//   valgrind --tool=callgrind --toggle-collect='*HeadWindowFrame*' build/bin/desktop_bench
//     --benchmark_filter=HeadWindow --benchmark_min_time=0   (one command line)
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>

#include <unistd.h>

#include <QApplication>
#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

#include "GridDesign.h"
#include "RasterBenchSupport.h"
#include "desktop/Desktop.h"
#include "drellix/Rasterizer.h"
#include "drellix/vgl_DrawFun.h"
#include "qtdesktop/DesktopWindow.h"
#include "qtdesktop/ViewWidget.h"
#include "solidra/ISolidra.h"
#include "solidra/LinkedSolidraModule.h"
#include "solidra/SolidraEditor.h"
#include "solidra/SolidraViews.h"
#include "winsys/Window.h"

namespace {

namespace fs = std::filesystem;
using namespace rasterbench;

QApplication& Application()
{
    static int argc = 1;
    static char name[] = "desktop_bench";
    static char* argv[] = {name, nullptr};
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    static auto* application = new QApplication(argc, argv);
    return *application;
}

// ---- the head sample ----

struct HeadFrame {
    drellix::Rasterizer raster{kWidth, kHeight, 1};
    vgl_DrawFun df{&raster};
    const Mesh& mesh = TheMesh();

    HeadFrame()
    {
        const Camera cam = FitCamera(mesh);
        df.ProjFrustum(cam.frustum[0], cam.frustum[1], cam.frustum[2], cam.frustum[3], cam.frustum[4],
                       cam.frustum[5]);
        float m[4][4];
        std::memcpy(m, cam.model, sizeof m);
        df.XfmLoad(m);
        const float back[3] = {0.2f, 0.2f, 0.3f}, colour[3] = {0.8f, 0.75f, 0.7f};
        df.BackColor(back);
        df.Color(colour);
        df.DataIndex(1);
    }
    void Draw()
    {
        df.Clear();
        df.Polygon(VGL_TRIANGLES, mesh.Count(), reinterpret_cast<const drellix::Point3*>(mesh.points.data()),
                   VGL_VERTEXNORMALS, reinterpret_cast<const drellix::Point3*>(mesh.normals.data()));
        raster.Finish();
    }
};

// One frame of each side, out of line so that callgrind can count them
// (--toggle-collect='*HeadRasterFrame*' and so on).
[[gnu::noinline]] void HeadRasterFrame(HeadFrame& frame)
{
    frame.Draw();
    benchmark::DoNotOptimize(frame.raster.Colors().data());
}

[[gnu::noinline]] void HeadWindowFrame(HeadFrame& frame, QImage& window)
{
    frame.Draw();
    QPainter painter(&window);
    painter.drawImage(0, 0, qtdesktop::ViewWidget::ImageOf(frame.raster));
}

void HeadRaster(benchmark::State& state)
{
    HeadFrame frame;
    if (frame.mesh.Count() == 0) {
        state.SkipWithError("the mesh file does not read (RASTER_BENCH_STL)");
        return;
    }
    for (auto _ : state)
        HeadRasterFrame(frame);
}
BENCHMARK(HeadRaster)->Unit(benchmark::kMillisecond)->UseRealTime();

void HeadWindow(benchmark::State& state)
{
    Application();
    HeadFrame frame;
    if (frame.mesh.Count() == 0) {
        state.SkipWithError("the mesh file does not read (RASTER_BENCH_STL)");
        return;
    }
    QImage window(kWidth, kHeight, QImage::Format_RGB32);
    for (auto _ : state)
        HeadWindowFrame(frame, window);
    benchmark::DoNotOptimize(window.constBits());
}
BENCHMARK(HeadWindow)->Unit(benchmark::kMillisecond)->UseRealTime();

// ---- the 200-part design ----

struct DesignFixture {
    fs::path folder;
    std::unique_ptr<CDesktop> desktop;
    std::unique_ptr<qtdesktop::DesktopWindow> window;
    bool ready = false;
};

DesignFixture& TheDesign()
{
    static DesignFixture* fixture = [] {
        Application();
        auto* f = new DesignFixture;
        f->folder = fs::temp_directory_path() / ("desktop_bench_" + std::to_string(::getpid()));
        f->desktop = MakeLinkedDesktop(f->folder);
        f->window = std::make_unique<qtdesktop::DesktopWindow>(*f->desktop);
        CDesign* design = f->window->NewDesign(L"Grid");
        CSolidraEditor* editor = design ? dynamic_cast<CSolidraEditor*>(ISolidraOfInterface(
                                              design->GetDesignEditor()->GetInterface(kDesignDataInterface)))
                                        : nullptr;
        if (!editor || !f->window->GetView() || !MakeGridParts(design, editor->GetManager()))
            return f;
        f->window->GetViewWidget()->setFixedSize(kWidth, kHeight);
        f->window->show();
        QApplication::processEvents();
        f->window->GetView()->FitAll();
        int w = 0, h = 0;
        f->window->GetView()->GetViewSize(w, h);
        f->ready = w == kWidth && h == kHeight;
        return f;
    }();
    return *fixture;
}

bool DesignReady(benchmark::State& state)
{
    if (!TheDesign().ready)
        state.SkipWithError("the design was not made or its view is not 1920x1080");
    return TheDesign().ready;
}

[[gnu::noinline]] void DesignRasterFrame(CSolidraView& view, drellix::Rasterizer& raster)
{
    view.Render(raster);
    benchmark::DoNotOptimize(raster.Colors().data());
}

[[gnu::noinline]] void DesignWindowFrame(winsys::Window& viewWindow, QWidget& widget)
{
    viewWindow.Invalidate();
    widget.repaint();
}

void DesignRaster(benchmark::State& state)
{
    if (!DesignReady(state))
        return;
    auto& view = dynamic_cast<CSolidraView&>(*TheDesign().window->GetView());
    drellix::Rasterizer raster(kWidth, kHeight);
    for (auto _ : state)
        DesignRasterFrame(view, raster);
}
BENCHMARK(DesignRaster)->Unit(benchmark::kMillisecond)->UseRealTime();

void DesignWindow(benchmark::State& state)
{
    if (!DesignReady(state))
        return;
    qtdesktop::DesktopWindow& window = *TheDesign().window;
    qtdesktop::ViewWidget& widget = *window.GetViewWidget();
    winsys::Window& viewWindow = *window.GetView()->GetSafeHwnd();
    for (auto _ : state)
        DesignWindowFrame(viewWindow, widget);
    state.counters["frames"] = double(viewWindow.GetInvalidateCount());
}
BENCHMARK(DesignWindow)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
