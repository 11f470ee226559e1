/*
 * Turns an arrow or a planar polygon into line and polygon calls on a draw function, first setting
 * the colour, line style and width there, which stay in force afterwards. Both symbols collect
 * their points as floats in model coordinates, together with one normal per point that is passed
 * on only when the vis context asks for shading. Without a draw function they draw nothing.
 */
#include "drellix/vis_Glyph.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "drellix/vgl_DrawFun.h"
#include "drellix/vis_ColorMap.h"
#include "drellix/vis_VisContext.h"

namespace {

// Colour, line style and width of a symbol from its vis context and map.
void GlyphAttributes(vgl_DrawFun* df, const vis_VisContext* vc, const vis_ColorMap* cm)
{
    // A default-built context stands in for a missing one, so both cases share the code below.
    const vis_VisContext defaults;
    const vis_VisContext& v = vc ? *vc : defaults;
    const std::array<float, 3> c = cm ? cm->Entry(v.colorIndex) : std::array<float, 3>{1, 1, 1};
    df->Color(c.data());
    df->LineStyle(v.lineStyle);
    df->LineWidth(v.lineWidth);
}

bool GlyphShaded(const vis_VisContext* vc)
{
    return vc ? vc->shade != VIS_NOSHADE : false;
}

} // namespace

void vis_SymbolObjects::Set(int type, void* object)
{
    // The type code alone decides the cast, so it must match the object's real class; other codes
    // are ignored. Only pointers are kept, so the objects must stay alive while the symbol draws.
    if (type == VGL_DRAWFUN)
        df = static_cast<vgl_DrawFun*>(object);
    else if (type == VIS_VISCONTEXT)
        vc = static_cast<vis_VisContext*>(object);
    else if (type == VIS_COLORMAP)
        cm = static_cast<vis_ColorMap*>(object);
}

void vis_Glyph::SetOrientation(const double tm[3][3])
{
    for (int i = 0; i < 3; ++i)
        std::copy(tm[i], tm[i] + 3, m_tm[i]);
}

void vis_Glyph::Arrow3D(const double origin[3], double length, double headLength, double headRadius,
                        double maxLength, const double scale[3], int, int headStyle)
{
    // Written as a negation so that a NaN length is turned away along with zero and negative ones.
    if (!m_objects.df || !(length > 0))
        return;
    // A maxLength of 0 or less means no limit. With length 5, maxLength 3 and headLength 1, the
    // shaft runs from 0 to 2 and the head from 2 to 3.
    const double total = std::min(length, maxLength > 0 ? maxLength : length);
    // A head longer than the arrow is cut to the whole arrow, so the shaft can't run backwards
    // from the origin.
    const double head = std::clamp(headLength, 0.0, total);
    // A point of the arrow's own frame (radial a, b; along c) in the model.
    auto at = [&](double a, double b, double c, float out[3]) {
        for (int k = 0; k < 3; ++k)
            out[k] = float(origin[k] + a * scale[0] * m_tm[0][k] + b * scale[1] * m_tm[1][k] +
                           c * scale[2] * m_tm[2][k]);
    };
    GlyphAttributes(m_objects.df, m_objects.vc, m_objects.cm);
    float shaft[2][3];
    at(0, 0, 0, shaft[0]);
    at(0, 0, headStyle == VIS_GLYPH_HEAD_NONE ? total : total - head, shaft[1]);
    m_objects.df->PolyLine(VGL_LINESTRIP, 2, shaft);
    if (headStyle == VIS_GLYPH_HEAD_NONE || head <= 0)
        return;
    constexpr int kSides = 12;
    const double pi = 3.141592653589793;
    std::vector<float> x, vt;
    float apex[3];
    at(0, 0, total, apex);
    for (int s = 0; s < kSides; ++s) {
        // Each side computes both of its base corners, and the last side ends at a full turn,
        // which closes the cone.
        const double a0 = 2 * pi * s / kSides, a1 = 2 * pi * (s + 1) / kSides;
        float p0[3], p1[3];
        at(headRadius * std::cos(a0), headRadius * std::sin(a0), total - head, p0);
        at(headRadius * std::cos(a1), headRadius * std::sin(a1), total - head, p1);
        if (headStyle == VIS_GLYPH_HEAD_OUTLINE) {
            const float line[3][3] = {{p0[0], p0[1], p0[2]}, {apex[0], apex[1], apex[2]}, {p1[0], p1[1], p1[2]}};
            m_objects.df->PolyLine(VGL_LINESTRIP, 3, line);
            // Outline sides leave x empty, so the polygon call after the loop is skipped.
            continue;
        }
        for (const float* p : {p0, p1, apex})
            x.insert(x.end(), p, p + 3);
        // The cone's side normal at each corner (the apex takes the middle one).
        const double am = (a0 + a1) / 2;
        for (double a : {a0, a1, am}) {
            float n[3];
            // In the plane through the axis the side runs by (-headRadius, head) from base to tip,
            // and (head, headRadius) is perpendicular to it: for radius 1 and head 3, (-1, 3) and
            // (3, 1) have the dot product 0.
            at(head * std::cos(a), head * std::sin(a), headRadius, n);
            double len = 0;
            // The at helper adds the origin, which has to come off again because a normal is a
            // direction.
            for (int k = 0; k < 3; ++k)
                n[k] -= float(origin[k]), len += double(n[k]) * n[k];
            len = std::sqrt(len);
            for (int k = 0; k < 3; ++k)
                vt.push_back(len > 0 ? float(n[k] / len) : 0.0f);
        }
    }
    if (!x.empty()) {
        const bool shaded = GlyphShaded(m_objects.vc);
        m_objects.df->Polygon(VGL_TRIANGLES, int(x.size() / 3), reinterpret_cast<const drellix::Point3*>(x.data()),
                      shaded ? VGL_VERTEXNORMALS : VGL_NOVERTEXDATA,
                      shaded ? reinterpret_cast<const drellix::Point3*>(vt.data()) : nullptr);
    }
}

void vis_Face::Curv(int n, const double x[][3])
{
    // Fewer than three points span no face, so not even edges are drawn.
    if (!m_objects.df || n < 3)
        return;
    GlyphAttributes(m_objects.df, m_objects.vc, m_objects.cm);
    std::vector<float> p(size_t(3 * n)), vt(size_t(3 * n));
    // Newell's normal of the polygon.
    double normal[3] = {0, 0, 0};
    for (int i = 0; i < n; ++i) {
        const double* a = x[i];
        const double* b = x[(i + 1) % n];
        // Each sum grows to twice the polygon's area seen along that axis, which also works for
        // concave outlines. The unit square (0,0), (1,0), (1,1), (0,1) in the xy plane gives (0,
        // 0, 2), so counterclockwise order faces +z.
        normal[0] += (a[1] - b[1]) * (a[2] + b[2]);
        normal[1] += (a[2] - b[2]) * (a[0] + b[0]);
        normal[2] += (a[0] - b[0]) * (a[1] + b[1]);
        for (int k = 0; k < 3; ++k)
            p[size_t(3 * i + k)] = float(a[k]);
    }
    const double len = std::sqrt(normal[0] * normal[0] + normal[1] * normal[1] + normal[2] * normal[2]);
    // The face is flat, so its points share one normal; points on a single line have no area and
    // get a zero normal.
    for (int i = 0; i < n; ++i)
        for (int k = 0; k < 3; ++k)
            vt[size_t(3 * i + k)] = len > 0 ? float(normal[k] / len) : 0.0f;
    const bool fill = m_objects.vc ? m_objects.vc->fill != 0 : true;
    const bool edge = m_objects.vc ? m_objects.vc->edge != 0 : false;
    const auto* points = reinterpret_cast<const drellix::Point3*>(p.data());
    // Fill and edge are independent: both, one or neither may be drawn, with the outline sent
    // after the filling.
    if (fill) {
        const bool shaded = GlyphShaded(m_objects.vc);
        m_objects.df->Polygon(VGL_POLYGON, n, points, shaded ? VGL_VERTEXNORMALS : VGL_NOVERTEXDATA,
                      shaded ? reinterpret_cast<const drellix::Point3*>(vt.data()) : nullptr);
    }
    if (edge)
        m_objects.df->PolyLine(VGL_LINELOOP, n, points);
}

// The caller owns the symbol and frees it with the matching End function; the objects attached to
// it are not deleted along with it.
vis_Glyph* vis_GlyphBegin() { return new vis_Glyph(); }
void vis_GlyphEnd(vis_Glyph* glyph) { delete glyph; }
void vis_GlyphSetObject(vis_Glyph* glyph, int type, void* object) { glyph->SetObject(type, object); }
void vis_GlyphSetOrientation(vis_Glyph* glyph, const double tm[3][3]) { glyph->SetOrientation(tm); }

void vis_GlyphArrow3D(vis_Glyph* glyph, const double origin[3], double length, double headLength,
                      double headRadius, double maxLength, const double scale[3], int shaftStyle, int headStyle)
{
    glyph->Arrow3D(origin, length, headLength, headRadius, maxLength, scale, shaftStyle, headStyle);
}

vis_Face* vis_FaceBegin() { return new vis_Face(); }
void vis_FaceEnd(vis_Face* face) { delete face; }
void vis_FaceSetObject(vis_Face* face, int type, void* object) { face->SetObject(type, object); }
void vis_FaceCurv(vis_Face* face, int n, const double x[][3]) { face->Curv(n, x); }
