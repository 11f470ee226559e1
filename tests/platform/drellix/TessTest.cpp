// Section loops closed into outlines and filled polygons.
#include <gtest/gtest.h>

#include <cmath>

#include "DrellixScenes.h"
#include "drellix/DrawRecorder.h"
#include "drellix/Rasterizer.h"
#include "drellix/vgl_DrawFun.h"
#include "drellix/vis_Tess.h"
#include "drellix/vis_VisContext.h"

using drellix::DrawRecorder;

namespace {

// Feeds loops as the section of a mesh does: each line its own two points,
// the shared ends computed apart (within 1e-9), in a shuffled line order.
void TessLoop(vis_Tess* tess, const std::vector<std::array<double, 2>>& loop, int& points, int& lines)
{
    const int n = int(loop.size());
    for (int k = 0; k < n; ++k) {
        const int step = (k * 5) % n; // out of order
        const auto& a = loop[size_t(step)];
        const auto& b = loop[size_t((step + 1) % n)];
        const double pa[3] = {a[0] + 1e-9, a[1], 2}, pb[3] = {b[0], b[1] - 1e-9, 2};
        vis_TessSetPointdv(tess, ++points, pa);
        vis_TessSetPointdv(tess, ++points, pb);
        const int line[2] = {points - 1, points};
        vis_TessSetLine(tess, ++lines, line);
    }
}

// The area of the triangles the recorder got, seen along z.
double FilledArea(const DrawRecorder& recorder)
{
    double area = 0;
    const std::vector<std::string> lines = recorder.Lines();
    for (size_t k = 0; k < lines.size(); ++k) {
        const vgl_DList::Command& c = recorder.Commands()[k];
        if (lines[k].rfind("POLYGON ", 0) != 0)
            continue;
        const int n = recorder.Ints(c)[1];
        const float* x = recorder.Floats(c);
        for (int t = 0; t + 2 < n; t += 3) {
            const float* a = x + 3 * t;
            area += 0.5 * ((a[3] - a[0]) * (a[7] - a[1]) - (a[6] - a[0]) * (a[4] - a[1]));
        }
    }
    return area;
}

} // namespace

TEST(Tess, OrientedLoopsBecomeOutlinesAndAFilledPolygonWithAHole)
{
    const std::vector<std::array<double, 2>> outer = {{0, 0}, {4, 0}, {4, 3}, {0, 3}};      // counter-clockwise
    const std::vector<std::array<double, 2>> hole = {{1, 1}, {1, 2}, {3, 2}, {3, 1}};       // clockwise
    const std::vector<std::array<double, 2>> island = {{10, 0}, {11, 0}, {11, 1}, {10, 1}}; // apart
    vis_Tess* tess = vis_TessBegin();
    int points = 0, lines = 0;
    for (const auto* loop : {&outer, &hole, &island})
        TessLoop(tess, *loop, points, lines);
    const double up[3] = {0, 0, 1};
    vis_TessSetNormaldv(tess, up);
    vis_TessSetParamd(tess, VIS_TESS_TOLERANCE, 1e-5);
    vis_VisContext* vc = vis_VisContextBegin();
    vis_VisContextSetFill(vc, 0);
    vis_VisContextSetEdge(vc, 1);
    vis_TessSetObject(tess, VIS_VISCONTEXT, vc);
    DrawRecorder outline, fill;
    vgl_DrawFun df(&outline);
    vis_TessSetObject(tess, VGL_DRAWFUN, &df);
    vis_TessDraw(tess);
    EXPECT_EQ(tess->Loops(), 3);
    EXPECT_EQ(tess->Chains(), 0);
    EXPECT_EQ(outline.Count("POLYLINE 1 4"), 3);
    EXPECT_EQ(outline.Count("POLYGON"), 0);

    vis_VisContextSetFill(vc, 1);
    vis_VisContextSetEdge(vc, 0);
    vis_VisContextSetShade(vc, VIS_GOURAUDSHADE);
    df.SetTarget(&fill);
    vis_TessDraw(tess);
    EXPECT_EQ(fill.Count("POLYLINE"), 0);
    ASSERT_EQ(fill.Count("POLYGON 2"), 1);
    EXPECT_NEAR(FilledArea(fill), 12 - 2 + 1, 1e-6);
    EXPECT_NE(fill.Lines()[0].find(" 2 0 0 1"), std::string::npos); // shaded: the plane normal at the points
    vis_TessEnd(tess);
    vis_VisContextEnd(vc);
}

TEST(Tess, AnOpenChainIsOutlinedButNotFilled)
{
    vis_Tess* tess = vis_TessBegin();
    const double p[4][3] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
    for (int k = 0; k < 4; ++k)
        vis_TessSetPointdv(tess, k + 1, p[k]);
    for (int k = 1; k <= 3; ++k) {
        const int line[2] = {k, k + 1};
        vis_TessSetLine(tess, k, line);
    }
    vis_VisContext vc;
    vc.edge = 1;
    vis_TessSetObject(tess, VIS_VISCONTEXT, &vc);
    DrawRecorder recorder;
    vgl_DrawFun df(&recorder);
    vis_TessSetObject(tess, VGL_DRAWFUN, &df);
    vis_TessDraw(tess);
    EXPECT_EQ(tess->Chains(), 1);
    EXPECT_EQ(recorder.Count("POLYLINE 0 4"), 1);
    EXPECT_EQ(recorder.Count("POLYGON"), 0);
    vis_TessEnd(tess);
}

namespace {

// A section of triangle strips by the plane z = level, as a cap builder
// takes it from a replayed face list: each crossing triangle gives one
// line, oriented by the face normal.
struct Section {
    vis_Tess* tess;
    double level;
    int points = 0, lines = 0;
};

void SectionStrip(void* object, int, int n, const drellix::Point3* x, int, const drellix::Point3* vt)
{
    Section* s = static_cast<Section*>(object);
    for (int p = 2; p < n; ++p) {
        const int corner[3] = {p % 2 ? p - 1 : p - 2, p % 2 ? p - 2 : p - 1, p};
        double cut[2][3];
        int found = 0;
        for (int k = 0; k < 3; ++k) {
            const float* a = x[corner[k]];
            const float* b = x[corner[(k + 1) % 3]];
            const double da = a[2] - s->level, db = b[2] - s->level;
            if ((da >= 0) == (db >= 0) || found == 2)
                continue;
            const double t = da / (da - db);
            for (int j = 0; j < 3; ++j)
                cut[found][j] = a[j] + t * (b[j] - a[j]);
            ++found;
        }
        if (found != 2)
            continue;
        // d x N along the face normal: the inside is on the left.
        const double d[2] = {cut[1][0] - cut[0][0], cut[1][1] - cut[0][1]};
        const double along = d[1] * vt[corner[0]][0] - d[0] * vt[corner[0]][1];
        const int first = along >= 0 ? 0 : 1;
        vis_TessSetPointdv(s->tess, ++s->points, cut[first]);
        vis_TessSetPointdv(s->tess, ++s->points, cut[1 - first]);
        const int line[2] = {s->points - 1, s->points};
        vis_TessSetLine(s->tess, ++s->lines, line);
    }
}

} // namespace

TEST(Tess, ACapFromARecordedFaceListFillsTheCut)
{
    // The cube's faces recorded as strips, as a part drawing records them.
    vgl_DList faces;
    vgl_DrawFun recording(&faces);
    drellix_test::DrawCube(recording);
    // Replayed through the polygon entry into the section.
    vis_Tess* tess = vis_TessBegin();
    Section section{tess, 0.1};
    vgl_DrawFun* feed = vgl_DrawFunBegin();
    vgl_DrawFunAPI(feed, VGL_API_OBJECT);
    vgl_DrawFunSetObj(feed, &section);
    vgl_DrawFunSet(feed, VGL_FUN_POLYGON, &SectionStrip);
    vgl_DListSetObject(&faces, VGL_DRAWFUN, feed);
    faces.Call();
    vgl_DrawFunEnd(feed);
    EXPECT_EQ(section.lines, 8); // two triangles on each of four sides
    const double up[3] = {0, 0, 1};
    vis_TessSetNormaldv(tess, up);
    vis_TessSetParamd(tess, VIS_TESS_TOLERANCE, 1e-5);
    vis_VisContext* vc = vis_VisContextBegin();
    vis_VisContextSetShade(vc, VIS_GOURAUDSHADE);
    vis_TessSetObject(tess, VIS_VISCONTEXT, vc);
    vgl_DList cap;
    vgl_DrawFun capFun(&cap);
    vis_TessSetObject(tess, VGL_DRAWFUN, &capFun);
    vis_TessDraw(tess);
    EXPECT_EQ(tess->Loops(), 1);

    // Seen from above with the part above the plane clipped away, the cap
    // closes the cut: every pixel of the square shows it, none the inside.
    drellix::Rasterizer r(200, 200, 2);
    vgl_DrawFun df(&r);
    drellix_test::Background(df, 0, 0, 0);
    df.ProjOrthographic(-1, 1, -1, 1, 0.1f, 10);
    drellix_test::LookFrom(df, 0, 0, 1, 5);
    const float keepBelow[4] = {0, 0, -1, 0.1f};
    df.ClipPlane(0, keepBelow);
    df.SetSwitch(VGL_CLIPPLANE, 0, 1);
    const float grey[3] = {0.6f, 0.6f, 0.6f}, capColour[3] = {1, 0, 0};
    df.Color(grey);
    faces.Replay(df);
    EXPECT_EQ(r.IdAt(100, 100), 6); // the inside: the bottom face
    df.SetSwitch(VGL_CLIPPLANE, 0, 0); // the cap is drawn unclipped
    df.Color(capColour);
    df.DataIndex(99);
    df.DListCall(cap);
    size_t capPixels = 0;
    for (int32_t id : r.Ids())
        capPixels += id == 99;
    EXPECT_EQ(capPixels, 100u * 100u);
    vis_TessEnd(tess);
    vis_VisContextEnd(vc);
}
