// Symbols, colour maps, the stroke font and the clip-plane handle.
#include <gtest/gtest.h>

#include <cmath>

#include "DrellixScenes.h"
#include "drellix/DrawRecorder.h"
#include "drellix/Rasterizer.h"
#include "drellix/StrokeFont.h"
#include "drellix/vgl_IActor.h"
#include "drellix/vis_ColorMap.h"
#include "drellix/vis_Glyph.h"
#include "drellix/vis_VisContext.h"

using drellix::DrawRecorder;
using drellix::Rasterizer;
using namespace drellix_test;

TEST(Symbols, FaceAndArrowDrawInTheColourMapsColour)
{
    vis_VisContext* vc = vis_VisContextBegin();
    vis_VisContextSetColorIndex(vc, 2);
    vis_VisContextSetLineWidth(vc, 4);
    vis_VisContextSetShade(vc, VIS_GOURAUDSHADE);
    vis_ColorMap* cm = vis_ColorMapBegin();
    const float colours[2][3] = {{0.5f, 0, 0}, {0, 0.25f, 1}};
    // The two triples are stored from index 1 on, so index 2, the one the context asks for, gets
    // {0, 0.25, 1}.
    vis_ColorMapSetRGB(cm, 2, 1, colours);
    DrawRecorder recorder;
    vgl_DrawFun df(&recorder);
    vis_Face* face = vis_FaceBegin();
    vis_Glyph* glyph = vis_GlyphBegin();
    for (int type : {VIS_VISCONTEXT, VIS_COLORMAP, VGL_DRAWFUN}) {
        void* object = type == VIS_VISCONTEXT ? static_cast<void*>(vc) : type == VIS_COLORMAP ? static_cast<void*>(cm)
                                                                                               : static_cast<void*>(&df);
        vis_FaceSetObject(face, type, object);
        vis_GlyphSetObject(glyph, type, object);
    }
    const double square[4][3] = {{1, 1, 0}, {1, -1, 0}, {-1, -1, 0}, {-1, 1, 0}};
    vis_FaceCurv(face, 4, square);
    const std::vector<std::string> lines = recorder.Lines();
    ASSERT_GE(lines.size(), 4u);
    EXPECT_EQ(lines[0], "COLOR 0 0.25 1");
    EXPECT_EQ(lines[2], "LINEWIDTH 4");
    EXPECT_EQ(lines[3].rfind("POLYGON 0 4 2", 0), 0u) << lines[3];
    EXPECT_NE(lines[3].find(" 0 0 -1 0 0 -1"), std::string::npos); // the face's normal (clockwise seen from +z)

    // The arrow: along the frame's z axis, h long, inside its length.
    DrawRecorder arrow;
    // The glyph draws through df itself, so a new target sends the arrow to its own recorder
    // without another vis_GlyphSetObject, and the face's lines stay out of the counts.
    df.SetTarget(&arrow);
    const double origin[3] = {0, 0, 0}, scale[3] = {1, 1, 1};
    vis_GlyphArrow3D(glyph, origin, 2, 0.2, 0.2, 2, scale, 0, VIS_GLYPH_HEAD_CONE);
    // The head takes 0.2 of the length 2, which leaves the shaft running from z = 0 to z = 1.8.
    EXPECT_EQ(arrow.Count("POLYLINE 0 2 0 0 0 0 0 1.8"), 1);
    EXPECT_EQ(arrow.Count("POLYGON 2 36 2"), 1);
    vis_FaceEnd(face);
    vis_GlyphEnd(glyph);
    vis_ColorMapEnd(cm);
    vis_VisContextEnd(vc);
}

TEST(Symbols, ColourMapLooksUpIndicesAndValues)
{
    vis_ColorMap cm;
    const float rgb[3][3] = {{0, 0, 1}, {0, 1, 0}, {1, 0, 0}};
    vis_ColorMapSetRGB(&cm, 3, 0, rgb);
    vis_ColorMapSetRange(&cm, 10, 20);
    // An index past the end is held to the last entry: 7 gives entry 2, red, while wrapping round
    // (7 % 3 = 1) would give green.
    EXPECT_EQ(cm.Entry(7), (std::array<float, 3>{1, 0, 0}));
    // 14.9 is 0.49 of the way from 10 to 20 and gets the middle one of three entries; a value far
    // below the range gets the first.
    EXPECT_EQ(cm.ValueColor(14.9), (std::array<float, 3>{0, 1, 0}));
    EXPECT_EQ(cm.ValueColor(-1e300), (std::array<float, 3>{0, 0, 1}));
    vis_ColorMapSetType(&cm, VIS_COLORMAP_INTERPOLATED);
    // 17.5 is 0.75 of the range. With the entries at 0, 0.5 and 1 that is halfway between green
    // and red, so both channels are 0.5.
    const std::array<float, 3> mid = cm.ValueColor(17.5);
    EXPECT_NEAR(mid[0], 0.5, 1e-6);
    EXPECT_NEAR(mid[1], 0.5, 1e-6);
    float out[1][3];
    vis_ColorMapRGB(&cm, 1, 1, out);
    EXPECT_EQ(out[0][1], 1.0f);
}

TEST(Symbols, StrokeFontMeasuresAndDrawsEveryCharacter)
{
    float w = 0, h = 0;
    drellix::TextExtent("Legend", 18, &w, &h);
    EXPECT_EQ(w, 6 * 12.0f);
    EXPECT_EQ(h, 18.0f);
    // 33 to 126 are the printable ASCII characters without the space, which has no strokes and is
    // checked apart below.
    for (int c = 33; c < 127; ++c) {
        const char text[2] = {char(c), 0};
        const auto segments = drellix::TextSegments(text, 9);
        EXPECT_FALSE(segments.empty()) << char(c);
        // A segment is two points stored as x, y, x, y, hence the step of 2; x must stay in 0 to 4
        // and y in -2 to 6.
        for (const auto& s : segments)
            for (int k = 0; k < 4; k += 2)
                ASSERT_TRUE(s[size_t(k)] >= 0 && s[size_t(k)] <= 4 && s[size_t(k + 1)] >= -2 && s[size_t(k + 1)] <= 6)
                    << char(c);
    }
    EXPECT_TRUE(drellix::TextSegments(" ", 9).empty());
    EXPECT_EQ(drellix::TextSegments("\x01", 9).size(), 4u); // a box
}

namespace {

struct Moves {
    int calls = 0;
};

// The void pointer is the one registered through vgl_IActorSetFunction, so it must point at a
// Moves that outlives the drags.
void CountMove(vgl_IActor*, void* object)
{
    ++static_cast<Moves*>(object)->calls;
}

} // namespace

TEST(ClipHandle, PicksItsPartsAndDragsThePlane)
{
    Rasterizer r(400, 300, 2);
    vgl_DrawFun df(&r);
    Background(df, 0, 0, 0);
    df.ProjOrthographic(-4, 4, -3, 3, 0.1f, 50);
    LookFrom(df, 0.2, -1, 0.6, 10);
    vgl_IActor* actor = vgl_IActorBegin();
    const float centre[3] = {0.5f, 0, 0}, normal[3] = {0, 0, 2}, yellow[3] = {1, 1, 0};
    vgl_IActorSetParamfv(actor, VGL_IACTOR_CENTER, centre);
    vgl_IActorSetParamfv(actor, VGL_IACTOR_NORMAL, normal);
    vgl_IActorSetParami(actor, VGL_IACTOR_RADIUS, 40);
    vgl_IActorSetColor(actor, yellow);
    vgl_IActorSetObject(actor, VGL_DRAWFUN, &df);
    Moves moves;
    vgl_IActorSetFunction(actor, VGL_IACTOR_FUN_MOVE, &CountMove, &moves);
    double win[3];
    const double c[3] = {0.5, 0, 0};
    // The pick position is projected after the view is set, because it comes from the rasterizer's
    // current state.
    ASSERT_TRUE(drellix::Project(r.State(), c, win));
    int part = -1;
    float picked[3];
    vgl_IActorDrawClipCenter(actor, 37, int(win[0]), int(win[1]), &part, picked);
    EXPECT_EQ(part, VGL_IACTOR_PART_CENTER);
    EXPECT_GT(Covered(r.Colors(), 0), 100u);
    vgl_IActorDrawClipCenter(actor, 37, 5, 5, &part, picked);
    EXPECT_EQ(part, VGL_IACTOR_PART_NONE);

    // Dragging the centre moves it within the plane z = 0.
    const int x0 = int(win[0]), y0 = int(win[1]);
    vgl_IActorDrag(actor, VGL_IACTOR_PART_CENTER, VGL_IACTOR_DRAG_BEGIN, x0, y0);
    vgl_IActorDrag(actor, VGL_IACTOR_PART_CENTER, VGL_IACTOR_DRAG_CONTINUE, x0 + 50, y0 + 20);
    vgl_IActorDrag(actor, VGL_IACTOR_PART_CENTER, VGL_IACTOR_DRAG_END, x0 + 50, y0 + 20);
    float now[3], n[3];
    vgl_IActorGetFloat(actor, VGL_IACTOR_CENTER, now);
    vgl_IActorGetFloat(actor, VGL_IACTOR_NORMAL, n);
    EXPECT_NEAR(now[2], 0, 1e-5);
    // 8 units over 400 pixels make 50 pixels one unit on screen, and the view runs mostly along y,
    // so x rises from 0.5 past 1.
    EXPECT_GT(now[0], 1.0f);
    // Three drag calls give two callbacks, so one of the stages reports no move.
    EXPECT_EQ(moves.calls, 2);

    // Dragging the arrow moves the plane along its normal.
    vgl_IActorDrawClipCenter(actor, 36, 0, 0, &part, picked);
    // win still holds the old centre, so the new one is projected before its pixel serves as the
    // start of the next drag.
    const double moved[3] = {now[0], now[1], now[2]};
    ASSERT_TRUE(drellix::Project(r.State(), moved, win));
    vgl_IActorDrag(actor, VGL_IACTOR_PART_NORMAL, VGL_IACTOR_DRAG_BEGIN, int(win[0]), int(win[1]));
    vgl_IActorDrag(actor, VGL_IACTOR_PART_NORMAL, VGL_IACTOR_DRAG_END, int(win[0]), int(win[1]) + 40);
    float lifted[3];
    vgl_IActorGetFloat(actor, VGL_IACTOR_CENTER, lifted);
    EXPECT_NEAR(lifted[0], now[0], 1e-4);
    // 40 pixels are 0.8 units on screen, so 0.3 leaves room for the slant of the view.
    EXPECT_GT(lifted[2], 0.3f);

    // Tilting from the knob on the u axis (-y for a normal along z) turns the
    // normal, which stays unit.
    const float knob[3] = {lifted[0], lifted[1] - 1, lifted[2]};
    // The pick point is set by hand, one unit from the centre, in place of one found by drawing;
    // it has to follow the lifted centre.
    vgl_IActorSetParamfv(actor, VGL_IACTOR_PICKPOINT, knob);
    vgl_IActorDrag(actor, VGL_IACTOR_PART_TILTU, VGL_IACTOR_DRAG_BEGIN, 0, 0);
    vgl_IActorDrag(actor, VGL_IACTOR_PART_TILTU, VGL_IACTOR_DRAG_END, 300, 250);
    vgl_IActorGetFloat(actor, VGL_IACTOR_NORMAL, n);
    EXPECT_NEAR(std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]), 1, 1e-5);
    EXPECT_LT(n[2], 0.999f);
    // The arrow and tilt drags go from BEGIN straight to END and add two callbacks between them.
    EXPECT_EQ(moves.calls, 4);
    vgl_IActorEnd(actor);
}
