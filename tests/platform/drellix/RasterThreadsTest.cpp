// The rasteriser's pixels do not depend on its threads or on when the queue
// is drawn; its files hold its buffers.
#include <gtest/gtest.h>

#include <png.h>

#include <cstdio>
#include <fstream>
#include <unistd.h>

#include "DrellixScenes.h"
#include "drellix/Rasterizer.h"

using drellix::Rasterizer;
using namespace drellix_test;

namespace {

// A busy scene: thousands of smooth triangles, lines of every style, points,
// text, a clip plane, transparency and exclusive-or, on a window whose size
// is no multiple of the tile size.
void BusyScene(vgl_DrawFun& df, bool flushEachCall)
{
    // A flush may change when the queued calls are drawn but not what they draw, so the scene can
    // be rendered with or without it and compared.
    auto step = [&] {
        if (flushEachCall)
            df.Flush();
    };
    Background(df, 0.1f, 0.1f, 0.15f);
    // At the camera's distance of 4 the view reaches 0.035 * 4 / 0.1 = 1.4 to each side and 1.0 up
    // and down, enough for most of the scene.
    df.ProjFrustum(-0.035f, 0.035f, -0.025f, 0.025f, 0.1f, 30);
    LookFrom(df, 1, -0.7, 0.5, 4);
    const float gold[3] = {0.9f, 0.7f, 0.2f};
    df.Color(gold);
    // Each of the 40 bands is a strip of 2 * 81 points, or 160 triangles, 6400 in all.
    DrawSphere(df, 0.6f, 40, 80);
    step();
    const float plane[4] = {1, 1, 0, 0.3f};
    df.ClipPlane(3, plane);
    df.SetSwitch(VGL_CLIPPLANE, 3, 1);
    DrawSphere(df, 0.3f, 12, 24, 0.6f, 0.5f, 0.4f);
    df.SetSwitch(VGL_CLIPPLANE, 3, 0);
    step();
    // What shows through depends on the pixels already there, so the cube must be blended after
    // the spheres, whatever thread draws it.
    df.Trans(0.4f);
    DrawCube(df, 0.7f);
    df.Trans(0);
    step();
    // The angle runs about once round the circle (1499 * 0.0042 is 6.3). Style repeats every 4
    // lines, width and kind every 3, so each style meets each kind: k = 7 gives style 3, width 2,
    // kind 1.
    for (int k = 0; k < 1500; ++k) {
        const float a = k * 0.0042f;
        const float line[3][3] = {{std::cos(a), std::sin(a), -0.8f},
                                  {0.9f * std::cos(a * 3), 0.9f * std::sin(a * 2), 0.8f},
                                  {0.2f * std::sin(a * 7), 0.3f, 0.1f}};
        df.LineStyle(k % 4);
        df.LineWidth(1 + k % 3);
        df.PolyLine(k % 3, 3, line);
        if (k % 100 == 0)
            step();
    }
    df.PointSize(5);
    const float points[3][3] = {{0, 0, 0.9f}, {0.5f, -0.5f, 0}, {-0.4f, 0.2f, 0.3f}};
    df.PolyPoint(3, points);
    df.TextSize(14);
    df.Text(points[1], "Frame 12 of 40");
    step();
    // Exclusive-or without the depth test changes whatever is in the pixel, so drawing it out of
    // turn would alter the image.
    df.SetMode(VGL_XORMODE, 1);
    df.SetMode(VGL_ZBUFFERMODE, 0);
    df.PolyLine(VGL_LINELOOP, 3, points);
    df.SetMode(VGL_XORMODE, 0);
    df.SetMode(VGL_ZBUFFERMODE, 1);
}

// One value per pixel in each buffer. The vectors are the frame's own, so they outlast the
// rasteriser they came from.
struct Frame {
    std::vector<uint32_t> color;
    std::vector<float> depth;
    std::vector<int32_t> id;
};

// Nothing flushes after the scene's last calls, so the frame relies on the buffer reads to
// complete what is still queued.
Frame Render(int threads, bool flushEachCall)
{
    Rasterizer r(301, 203, threads);
    EXPECT_EQ(r.Threads(), threads);
    vgl_DrawFun df(&r);
    BusyScene(df, flushEachCall);
    return {r.Colors(), r.Depths(), r.Ids()};
}

// Rows are returned as the file stores them, without conversion, so a 16-bit sample is two bytes
// with the high one first. The result is false if the file cannot be opened.
bool ReadPng(const std::string& path, int* width, int* height, int* depth, std::vector<std::vector<uint8_t>>& rows)
{
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f)
        return false;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_init_io(png, f);
    // The header has to be read first, since the size, the bit depth and the bytes per row all
    // come from it.
    png_read_info(png, info);
    *width = int(png_get_image_width(png, info));
    *height = int(png_get_image_height(png, info));
    *depth = png_get_bit_depth(png, info);
    rows.assign(size_t(*height), std::vector<uint8_t>(png_get_rowbytes(png, info)));
    for (auto& row : rows)
        png_read_row(png, row.data(), nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    std::fclose(f);
    return true;
}

} // namespace

TEST(RasterThreads, EveryThreadCountAndFlushGivesTheSamePixels)
{
    // One thread without flushes is the reference. The comparisons below are exact, for the float
    // depths too, because the same arithmetic must run whichever thread takes a pixel.
    const Frame one = Render(1, false);
    size_t tagged = 0;
    for (int32_t id : one.id)
        tagged += id >= 1; // the cube, drawn last of the solids, tags most
    EXPECT_GT(tagged, 5000u);
    for (int threads : {2, 3, 8}) {
        const Frame many = Render(threads, false);
        EXPECT_EQ(many.color, one.color) << threads;
        EXPECT_EQ(many.depth, one.depth) << threads;
        EXPECT_EQ(many.id, one.id) << threads;
    }
    // Flushes and a further thread count are tried together here.
    const Frame flushed = Render(4, true);
    EXPECT_EQ(flushed.color, one.color);
    EXPECT_EQ(flushed.depth, one.depth);
    EXPECT_EQ(flushed.id, one.id);
}

TEST(RasterThreads, FilesHoldTheBuffers)
{
    Rasterizer r(90, 70, 2);
    vgl_DrawFun df(&r);
    Background(df, 0, 0, 0);
    df.ProjOrthographic(-1.2f, 1.2f, -0.9f, 0.9f, 0.1f, 10);
    LookFrom(df, 1, 1, 1, 5);
    DrawCube(df);
    // The process id keeps test runs that share a temporary folder from overwriting each other's
    // files.
    const std::string base = ::testing::TempDir() + "drellix_" + std::to_string(::getpid());
    ASSERT_TRUE(r.WritePng(base + ".png"));
    ASSERT_TRUE(r.WriteDepthPng(base + "_depth.png"));
    ASSERT_TRUE(r.WriteIdText(base + "_ids.txt"));

    int w = 0, h = 0, bits = 0;
    std::vector<std::vector<uint8_t>> rows;
    ASSERT_TRUE(ReadPng(base + ".png", &w, &h, &bits, rows));
    ASSERT_EQ(w, 90);
    ASSERT_EQ(h, 70);
    EXPECT_EQ(bits, 8);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Red is the low byte of a colour and blue the third, while the file stores red,
            // green, blue. Row y of the buffer is row y of the file.
            const uint32_t c = r.Colors()[size_t(y * w + x)];
            ASSERT_EQ(rows[size_t(y)][size_t(3 * x)], c & 0xff);
            ASSERT_EQ(rows[size_t(y)][size_t(3 * x + 2)], (c >> 16) & 0xff);
        }
    ASSERT_TRUE(ReadPng(base + "_depth.png", &w, &h, &bits, rows));
    EXPECT_EQ(bits, 16);
    const size_t centre = size_t(35 * 90 + 45);
    // A depth sample takes two bytes, so column 45 of row 35 starts at byte 90.
    const unsigned depth = unsigned(rows[35][90] << 8 | rows[35][91]);
    EXPECT_EQ(depth, unsigned(std::lround(r.Depths()[centre] * 65535.0)));
    // The cube does not reach the corner, which keeps the cleared depth 1, stored as 65535.
    EXPECT_EQ((unsigned(rows[0][0]) << 8) | rows[0][1], 65535u);

    std::ifstream ids(base + "_ids.txt");
    std::string line;
    std::getline(ids, line);
    // The four ids are -1 for the background and 1, 3 and 5 for the cube faces turned to the
    // camera.
    EXPECT_EQ(line, "ids 4 size 90 70");
    std::getline(ids, line);
    // rfind with position 0 can match only at the start, so this asks whether the line begins with
    // the background's id.
    EXPECT_EQ(line.rfind("-1 ", 0), 0u);
    for (const char* suffix : {".png", "_depth.png", "_ids.txt"})
        std::remove((base + suffix).c_str());

    std::string error;
    EXPECT_FALSE(r.WritePng("/nonexistent-folder/x.png", &error));
    EXPECT_NE(error.find("cannot create"), std::string::npos);
}
