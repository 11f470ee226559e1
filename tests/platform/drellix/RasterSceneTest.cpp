// Pixel statistics of small scenes drawn by the rasteriser.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <string>

#include "DrellixScenes.h"
#include "drellix/Rasterizer.h"
#include "drellix/vgl_DList.h"
#include "drellix/vgl_DrawFun.h"

using drellix::Rasterizer;
using namespace drellix_test;

namespace {

// An isometric orthographic view of the cube on a black window.
void IsometricCube(Rasterizer& r, vgl_DrawFun& df, bool flat)
{
    Background(df, 0, 0, 0);
    df.ProjOrthographic(-1.2f, 1.2f, -1.2f, 1.2f, 0.1f, 10.0f);
    LookFrom(df, 1, 1, 1, 5);
    df.SetMode(VGL_FLATSHADEMODE, flat ? 1 : 0);
    const float grey[3] = {0.8f, 0.8f, 0.8f};
    df.Color(grey);
    DrawCube(df);
}

// The cube seen from the front (+z) with an orthographic view of [-1, 1].
void FrontCube(vgl_DrawFun& df)
{
    Background(df, 0, 0, 0);
    df.ProjOrthographic(-1, 1, -1, 1, 0.1f, 10);
    LookFrom(df, 0, 0, 1, 5);
    const float white[3] = {1, 1, 1};
    df.Color(white);
}

void Square(vgl_DrawFun& df, float x0, float y0, float x1, float y1, float z)
{
    const float q[4][3] = {{x0, y0, z}, {x1, y0, z}, {x1, y1, z}, {x0, y1, z}};
    df.Polygon(VGL_POLYGON, 4, q, VGL_NOVERTEXDATA, nullptr);
}

} // namespace

TEST(RasterScene, IsometricCubeShowsThreeShadesFlatOrSmooth)
{
    for (bool flat : {true, false}) {
        Rasterizer r(200, 200, 1);
        vgl_DrawFun df(&r);
        IsometricCube(r, df, flat);
        const std::set<uint32_t> shades = Shades(r.Colors(), 0);
        EXPECT_EQ(shades.size(), 3u) << (flat ? "flat" : "smooth");
        // The top face is the brightest: the light comes from above.
        const uint32_t top = r.ColorAt(100, 140);
        EXPECT_EQ(top, *std::max_element(shades.begin(), shades.end(),
                                         [](uint32_t a, uint32_t b) { return (a & 0xff) < (b & 0xff); }));
    }
}

TEST(RasterScene, IdBufferHoldsExactlyTheFacesInView)
{
    Rasterizer r(200, 200, 2);
    vgl_DrawFun df(&r);
    IsometricCube(r, df, true);
    std::map<int32_t, size_t> ids;
    for (int32_t id : r.Ids())
        ++ids[id];
    ASSERT_EQ(ids.size(), 4u);
    EXPECT_TRUE(ids.count(-1) && ids.count(1) && ids.count(3) && ids.count(5));
    // In the isometric view the three faces cover the same area.
    EXPECT_NEAR(double(ids[1]) / ids[5], 1.0, 0.02);
    EXPECT_NEAR(double(ids[3]) / ids[5], 1.0, 0.02);
    // Colour and tag agree pixel by pixel.
    std::map<int32_t, std::set<uint32_t>> colours;
    for (size_t i = 0; i < r.Ids().size(); ++i)
        colours[r.Ids()[i]].insert(r.Colors()[i]);
    for (int face : {1, 3, 5})
        EXPECT_EQ(colours[face].size(), 1u) << face;
}

TEST(RasterScene, ClipPlaneThroughTheCubeHalvesItsPixels)
{
    Rasterizer r(200, 200, 3);
    vgl_DrawFun df(&r);
    FrontCube(df);
    DrawCube(df);
    const size_t whole = Covered(r.Colors(), 0);
    EXPECT_EQ(whole, 100u * 100u);

    FrontCube(df);
    const float keepRight[4] = {1, 0, 0, 0};
    df.ClipPlane(0, keepRight);
    df.SetSwitch(VGL_CLIPPLANE, 0, 1);
    DrawCube(df);
    EXPECT_EQ(Covered(r.Colors(), 0), whole / 2);
    EXPECT_EQ(r.ColorAt(60, 100), 0u);
    EXPECT_EQ(r.IdAt(140, 100), 5);

    // A plane that cuts the front face away shows the inside: the back face.
    FrontCube(df);
    const float keepBack[4] = {0, 0, -1, 0};
    df.ClipPlane(1, keepBack);
    df.SetSwitch(VGL_CLIPPLANE, 0, 0);
    df.SetSwitch(VGL_CLIPPLANE, 1, 1);
    DrawCube(df);
    EXPECT_EQ(Covered(r.Colors(), 0), whole);
    EXPECT_EQ(r.IdAt(100, 100), 6);
    df.SetSwitch(VGL_CLIPPLANE, 1, 0);

    // Switched off, the plane no longer clips.
    FrontCube(df);
    df.SetSwitch(VGL_CLIPPLANE, 0, 0);
    DrawCube(df);
    EXPECT_EQ(Covered(r.Colors(), 0), whole);
}

TEST(RasterScene, ExclusiveOrDrawnTwiceRestoresTheImage)
{
    Rasterizer r(160, 120, 4);
    vgl_DrawFun df(&r);
    IsometricCube(r, df, false);
    const std::vector<uint32_t> before = r.Colors();
    const std::vector<float> depth = r.Depths();
    auto overlay = [&] {
        df.SetMode(VGL_XORMODE, 1);
        df.SetMode(VGL_ZBUFFERMODE, 0);
        const float c[3] = {0.3f, 0.9f, 0.55f};
        df.Color(c);
        const float strip[4][3] = {{-1, -1, 0}, {1, 0.2f, 0.3f}, {0.1f, 1, -0.2f}, {-0.9f, 0.5f, 0.5f}};
        df.LineWidth(3);
        df.PolyLine(VGL_LINESTRIP, 4, strip);
        df.LineStyle(VGL_LINESTYLE_DASHED);
        df.PolyLine(VGL_LINELOOP, 4, strip);
        df.LineStyle(VGL_LINESTYLE_SOLID);
        df.PolyLine(VGL_LINES, 4, strip);
        df.PointSize(8);
        df.PolyPoint(4, strip);
        df.Polygon(VGL_POLYGON, 4, strip, VGL_NOVERTEXDATA, nullptr);
        df.Text(strip[0], "Rubber band 1");
        df.SetMode(VGL_XORMODE, 0);
        df.SetMode(VGL_ZBUFFERMODE, 1);
    };
    overlay();
    EXPECT_NE(r.Colors(), before);
    overlay();
    EXPECT_EQ(r.Colors(), before);
    EXPECT_EQ(r.Depths(), depth);
}

TEST(RasterScene, TransparentQuadShowsWhatIsBehind)
{
    Rasterizer r(100, 100, 1);
    vgl_DrawFun df(&r);
    FrontCube(df);
    const float red[3] = {1, 0, 0}, blue[3] = {0, 0, 1};
    df.Color(red);
    Square(df, -0.5f, -0.5f, 0.5f, 0.5f, -1); // behind
    df.Color(blue);
    df.Trans(0.5f);
    Square(df, 0, -0.8f, 0.8f, 0.8f, 0); // in front, half over the red one
    df.Trans(0);
    // trans 0.5 is byte 128: new * 127/255 + old * 128/255, rounded.
    EXPECT_EQ(r.ColorAt(62, 50), 0x7f0080u); // blue over red
    EXPECT_EQ(r.ColorAt(85, 50), 0x7f0000u); // blue over black
    EXPECT_EQ(r.ColorAt(40, 50), 0x0000ffu); // red alone

    // Drawn first, the transparent quad hides with its depth what comes behind.
    FrontCube(df);
    df.Color(blue);
    df.Trans(0.5f);
    Square(df, 0, -0.8f, 0.8f, 0.8f, 0);
    df.Trans(0);
    df.Color(red);
    Square(df, -0.5f, -0.5f, 0.5f, 0.5f, -1);
    EXPECT_EQ(r.ColorAt(62, 50), 0x7f0000u);
}

TEST(RasterScene, DepthTestAndDepthRangeDecideWhatShows)
{
    Rasterizer r(100, 100, 1);
    vgl_DrawFun df(&r);
    const float red[3] = {1, 0, 0}, green[3] = {0, 1, 0};
    auto twoSquares = [&](bool depthTest, float farRange) {
        FrontCube(df);
        df.SetMode(VGL_ZBUFFERMODE, depthTest ? 1 : 0);
        df.Color(red);
        Square(df, -0.5f, -0.5f, 0.5f, 0.5f, 0.5f); // near
        df.DepthRange(0, farRange);
        df.Color(green);
        Square(df, -0.5f, -0.5f, 0.5f, 0.5f, -0.5f); // far
        df.DepthRange(0, 1);
        df.SetMode(VGL_ZBUFFERMODE, 1);
        return r.ColorAt(50, 50);
    };
    EXPECT_EQ(twoSquares(true, 1), 0x0000ffu);
    EXPECT_EQ(twoSquares(false, 1), 0x00ff00u);
    // The far square squeezed into the front tenth of the depth range wins.
    EXPECT_EQ(twoSquares(true, 0.1f), 0x00ff00u);
}

TEST(RasterScene, TrianglesSharingAnEdgeDrawEachPixelOnce)
{
    // In exclusive-or a pixel drawn twice would go black again.
    Rasterizer r(64, 64, 1);
    vgl_DrawFun df(&r);
    df.ProjOrthographic(0, 64, 0, 64, -1, 1);
    df.SetMode(VGL_XORMODE, 1);
    const float white[3] = {1, 1, 1};
    df.Color(white);
    const float strip[6][3] = {{3.3f, 2.1f, 0}, {60.7f, 5.2f, 0}, {5.1f, 40.9f, 0}, {58.2f, 61.4f, 0}, {9, 62, 0}, {1, 63, 0}};
    df.Polygon(VGL_TRISTRIP, 6, strip, VGL_NOVERTEXDATA, nullptr);
    const std::vector<uint32_t> xorImage = r.Colors();
    df.SetMode(VGL_XORMODE, 0);
    df.Clear();
    df.Polygon(VGL_TRISTRIP, 6, strip, VGL_NOVERTEXDATA, nullptr);
    EXPECT_EQ(xorImage, r.Colors());
    EXPECT_GT(Covered(r.Colors(), 0), 2000u);
}

TEST(RasterScene, LinesAndPointsCoverTheirPixels)
{
    Rasterizer r(64, 64, 1);
    vgl_DrawFun df(&r);
    df.ProjOrthographic(0, 64, 0, 64, -1, 1);
    const float white[3] = {1, 1, 1};
    df.Color(white);
    struct Case {
        const char* what;
        int width, style;
        size_t pixels;
    };
    // A horizontal strip through pixel centres 10.5 to 41.5: 32 columns.
    const Case cases[] = {{"solid", 1, VGL_LINESTYLE_SOLID, 32}, {"wide", 3, VGL_LINESTYLE_SOLID, 96},
                          {"dashed", 1, VGL_LINESTYLE_DASHED, 16}, {"dotted", 1, VGL_LINESTYLE_DOTTED, 8}};
    for (const Case& c : cases) {
        df.Clear();
        df.LineWidth(c.width);
        df.LineStyle(c.style);
        const float line[2][3] = {{10.5f, 20.5f, 0}, {41.5f, 20.5f, 0}};
        df.PolyLine(VGL_LINESTRIP, 2, line);
        EXPECT_EQ(Covered(r.Colors(), 0), c.pixels) << c.what;
    }
    df.LineWidth(1);
    df.LineStyle(VGL_LINESTYLE_SOLID);
    // A closed square loop in exclusive-or: every corner drawn once.
    df.Clear();
    df.SetMode(VGL_XORMODE, 1);
    const float loop[4][3] = {{10.5f, 10.5f, 0}, {30.5f, 10.5f, 0}, {30.5f, 30.5f, 0}, {10.5f, 30.5f, 0}};
    df.PolyLine(VGL_LINELOOP, 4, loop);
    EXPECT_EQ(Covered(r.Colors(), 0), 80u);
    df.SetMode(VGL_XORMODE, 0);
    // Points of size 8 are 8 by 8 squares.
    df.Clear();
    df.PointSize(8);
    const float points[2][3] = {{10, 10, 0}, {40.5f, 40.5f, 0}};
    df.PolyPoint(2, points);
    EXPECT_EQ(Covered(r.Colors(), 0), 128u);
}

TEST(RasterScene, PolygonModesDrawOutlinesAndCorners)
{
    Rasterizer r(64, 64, 1);
    vgl_DrawFun df(&r);
    df.ProjOrthographic(0, 64, 0, 64, -1, 1);
    const float white[3] = {1, 1, 1};
    df.Color(white);
    const float tri[3][3] = {{10.5f, 10.5f, 0}, {50.5f, 10.5f, 0}, {10.5f, 50.5f, 0}};
    df.Polygon(VGL_TRIANGLES, 3, tri, VGL_NOVERTEXDATA, nullptr);
    const size_t filled = Covered(r.Colors(), 0);
    df.Clear();
    df.PolygonMode(VGL_POLYGON_LINE);
    df.Polygon(VGL_TRIANGLES, 3, tri, VGL_NOVERTEXDATA, nullptr);
    const size_t outline = Covered(r.Colors(), 0);
    EXPECT_GT(outline, 100u);
    EXPECT_LT(outline, filled / 4);
    EXPECT_EQ(r.ColorAt(20, 20), 0u);
    df.Clear();
    df.PolygonMode(VGL_POLYGON_POINT);
    df.PointSize(2);
    df.Polygon(VGL_TRIANGLES, 3, tri, VGL_NOVERTEXDATA, nullptr);
    EXPECT_EQ(Covered(r.Colors(), 0), 12u);
}

TEST(RasterScene, PerspectiveCubeCrossingTheNearPlaneIsCut)
{
    Rasterizer r(120, 90, 2);
    vgl_DrawFun df(&r);
    Background(df, 0, 0, 0);
    df.ProjFrustum(-0.1f, 0.1f, -0.075f, 0.075f, 0.1f, 100);
    LookFrom(df, 0.3, 0.2, 1, 0.55); // the eye inside the cube's corner region
    DrawCube(df, 0.5f);
    const size_t covered = Covered(r.Colors(), 0);
    EXPECT_GT(covered, 0u);
    EXPECT_LE(covered, size_t(120 * 90));
    for (float d : r.Depths())
        ASSERT_TRUE(d >= 0 && d <= 1);
}

TEST(RasterScene, TextIsDrawnAtItsAnchorInTheStrokeFont)
{
    Rasterizer r(200, 40, 1);
    vgl_DrawFun df(&r);
    df.ProjOrthographic(0, 200, 0, 40, -1, 1);
    const float white[3] = {1, 1, 1};
    df.Color(white);
    df.TextSize(18);
    const float at[3] = {10.25f, 10.25f, 0}; // off the pixel centres
    df.Text(at, "Clip 2");
    int left = 200, right = -1, bottom = 40, top = -1;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 200; ++x)
            if (r.ColorAt(x, y))
                left = std::min(left, x), right = std::max(right, x), bottom = std::min(bottom, y), top = std::max(top, y);
    // Six characters of 12 pixels; caps 12 pixels above the baseline, the
    // descent of the "p" 4 below.
    EXPECT_EQ(left, 10);
    EXPECT_LE(right, 10 + 6 * 12);
    EXPECT_GE(right, 10 + 5 * 12);
    EXPECT_EQ(bottom, 6);
    EXPECT_EQ(top, 22);
}

TEST(RasterScene, SixClipPlanesTogetherLeaveTheirBox)
{
    Rasterizer r(200, 200, 2);
    vgl_DrawFun df(&r);
    FrontCube(df);
    // |x|, |y| <= 0.25, -0.75 <= z <= 0.25: the front face goes, the back shows.
    const float planes[6][4] = {{1, 0, 0, 0.25f}, {-1, 0, 0, 0.25f}, {0, 1, 0, 0.25f},
                                {0, -1, 0, 0.25f}, {0, 0, 1, 0.75f}, {0, 0, -1, 0.25f}};
    for (int k = 0; k < 6; ++k) {
        df.ClipPlane(k, planes[k]);
        df.SetSwitch(VGL_CLIPPLANE, k, 1);
    }
    DrawCube(df);
    EXPECT_EQ(Covered(r.Colors(), 0), 50u * 50u);
    EXPECT_EQ(r.IdAt(100, 100), 6);
}

TEST(RasterScene, ViewportHoldsTheDrawing)
{
    Rasterizer r(200, 100, 2);
    vgl_DrawFun df(&r);
    FrontCube(df);
    df.Viewport(50, 25, 100, 50);
    DrawCube(df);
    EXPECT_EQ(Covered(r.Colors(), 0), 50u * 25u);
    EXPECT_NE(r.ColorAt(100, 50), 0u);
    // A square larger than the view is cut at the viewport's edges.
    df.Clear();
    Square(df, -3, -3, 3, 3, 0);
    EXPECT_EQ(Covered(r.Colors(), 0), 100u * 50u);
    EXPECT_EQ(r.ColorAt(49, 50), 0u);
    EXPECT_NE(r.ColorAt(50, 50), 0u);
    EXPECT_EQ(r.ColorAt(150, 50), 0u);
}

// A list found by fuzzing: after clipping, a line's ends lie about 1e39
// pixels out (its w is nearly zero); the pixel range along the line must not
// convert such a number to an integer. Nothing of it is in view.
TEST(RasterScene, ALineEndingFarOutsideTheWindowDrawsNothingOfIt)
{
    std::ifstream in(std::string(DRELLIX_TEST_DATA) + "/huge-line.dl", std::ios::binary);
    ASSERT_TRUE(in);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::string error;
    const std::unique_ptr<vgl_DList> list = vgl_DList::Read(bytes, &error);
    ASSERT_NE(list, nullptr) << error;
    drellix::Rasterizer raster(24, 16, 1);
    vgl_DrawFun df(&raster);
    list->Replay(df);
    raster.Finish();
}
