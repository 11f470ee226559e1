/*
 * Draws a reference plane as a square with an arrow, sized in pixels so that it looks the same at
 * any zoom. When marked dirty, the plane is evaluated into an origin and three perpendicular unit
 * axes, which are kept for later passes. Each opaque pass works out the model length of the pixel
 * size, pushes the axes as a matrix and draws the shapes in that local frame. The model-space
 * corners are kept as well, so the plane can be picked without a device.
 */
#include "solidra/PlaneDrawing.h"

#include <cmath>

#include "drellix/DrawCodes.h"
#include "drellix/vgl_DrawFun.h"
#include "drellix/vis_ColorMap.h"
#include "drellix/vis_Glyph.h"
#include "drellix/vis_VisContext.h"
#include "geometrycore/GeometryManager.h"
#include "geometrycore/GeometryManagerInstance.h"
#include "geometrycore/GeomOperationsManager.h"
#include "geometrycore/ReferenceDefinitions.h"
#include "lumenta/Draw3DDevice.h"
#include "lumenta/GfxProbe.h"
#include "lumenta/ViewContext.h"
#include "solidra/SolidraManager.h"

namespace {

// The model length of `pixels` at the point in the device's view; 0 when
// the point has no window position.
double ReferenceSymbolLength(IDraw3DDevice* device, const CPos3D& at, int pixels)
{
    double w[3];
    CPos3D beside;
    if (!device->WorldToWindow(at, w) || !device->WindowToWorld(w[0] + pixels, w[1], w[2], beside))
        return 0;
    // If 40 pixels are asked for and a pixel spans 0.1 model units at that depth, the result is 4.
    return at.DistanceTo(beside);
}

CVec3D ReferenceUnit(const CVec3D& v)
{
    const double length = v.Length();
    // A zero vector is returned as it is, which avoids dividing by zero.
    return length > 0 ? v * (1 / length) : v;
}

} // namespace

CPlaneDrawing::CPlaneDrawing(int planeID, CSolidraManager* hub)
    : m_planeID(planeID), m_hub(hub), m_vc(vis_VisContextBegin()), m_cm(vis_ColorMapBegin()),
      m_glyph(vis_GlyphBegin()), m_face(vis_FaceBegin())
{
    vis_VisContextSetColorIndex(m_vc, 0);
    vis_VisContextSetRefinement(m_vc, 2);
    vis_VisContextSetLineStyle(m_vc, 4);
    vis_VisContextSetLineWidth(m_vc, 4);
    vis_VisContextSetShade(m_vc, 2);
    vis_ColorMapSetType(m_cm, VIS_COLORMAP_INDEXED);
    // Glyph and face share one context and one colour map, so a single colour change in DrawPass
    // reaches both.
    vis_GlyphSetObject(m_glyph, VIS_VISCONTEXT, m_vc);
    vis_GlyphSetObject(m_glyph, VIS_COLORMAP, m_cm);
    vis_FaceSetObject(m_face, VIS_VISCONTEXT, m_vc);
    vis_FaceSetObject(m_face, VIS_COLORMAP, m_cm);
    const double identity[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    vis_GlyphSetOrientation(m_glyph, identity);
}

CPlaneDrawing::~CPlaneDrawing()
{
    // Face and glyph refer to the context and the colour map, so they are ended first.
    vis_FaceEnd(m_face);
    vis_GlyphEnd(m_glyph);
    vis_ColorMapEnd(m_cm);
    vis_VisContextEnd(m_vc);
}

AString CPlaneDrawing::GetName()
{
    CGeometryManager* geometry = m_hub ? m_hub->GetGeometryManager() : nullptr;
    CGeomOperationsManager* operations = geometry ? geometry->GetGeomOperationsManager() : nullptr;
    IPlane3DDefinition* plane = operations ? operations->GetPlane(m_planeID) : nullptr;
    return plane ? plane->GetName() : AString();
}

bool CPlaneDrawing::UpdateFrame(IDesignInstance* design)
{
    CGeometryManager* geometry = m_hub ? m_hub->GetGeometryManager() : nullptr;
    CGeomOperationsManager* operations = geometry ? geometry->GetGeomOperationsManager() : nullptr;
    IPlane3DDefinition* plane = operations ? operations->GetPlane(m_planeID) : nullptr;
    IGeometryManagerInstance* instance = m_hub && design ? m_hub->GetGeometryManagerInstance(design) : nullptr;
    if (!instance && geometry)
        instance = geometry->GetMainInstance();
    CPlane3D evaluated;
    if (!plane || !instance || !instance->GetPlane3D(m_planeID, evaluated))
        return false;
    // The colour is read along with the frame, so a new plane colour shows only after the drawing
    // is marked dirty again.
    plane->GetColor(m_color[0], m_color[1], m_color[2]);
    const CVec3D n = evaluated.Normal().Vec();
    // Picks a model axis that can't be parallel to the normal, since the cross product would then
    // be zero. X is kept while the normal's x part is no larger than the other two; otherwise Y or
    // Z is taken, with Z winning if both tests hold. A normal of (1, 0, 0) ends with Z, so u is
    // (0, 1, 0) and v is (0, 0, 1).
    CVec3D reference(1, 0, 0);
    const double dx = std::fabs(n.x());
    if (dx > std::fabs(n.y()))
        reference = CVec3D(0, 1, 0);
    if (dx > std::fabs(n.z()))
        reference = CVec3D(0, 0, 1);
    // With v taken as n cross u, the axes u, v, n form a right-handed frame.
    m_u = ReferenceUnit(reference.Cross(n));
    m_v = ReferenceUnit(n.Cross(m_u));
    m_n = n;
    m_origin = evaluated.Origin();
    return true;
}

bool CPlaneDrawing::DrawPass(IDraw3DDevice* device, ILumentaContext* context, bool opaque)
{
    if (!opaque)
        return true;
    if (m_dirty) {
        // On failure the dirty mark stays, so the next opaque pass tries again.
        if (!UpdateFrame(context ? context->GetDesignInstance() : nullptr))
            return false;
        m_dirty = false;
    }
    vgl_DrawFun* df = device ? device->GetDrawFun() : nullptr;
    if (!df)
        return false;
    // Worked out at every pass, because the length changes with the view. It is 0 when the origin
    // has no window position, and the symbol then shrinks to a point.
    const double h = ReferenceSymbolLength(device, m_origin, kHalfSizePixels);
    float rgb[1][3];
    ShownColor(m_color[0], m_color[1], m_color[2], rgb[0]);
    vis_ColorMapSetRGB(m_cm, 1, 0, rgb);
    // Squeezes the depths slightly towards the near end, so that 0.5 becomes 0.499975 and the
    // plane wins over a surface lying at the same depth. The full range is set again after
    // drawing.
    df->DepthRange(0, 0.99995f);
    vis_VisContextSetColorIndex(m_vc, 0);
    vis_GlyphSetObject(m_glyph, VGL_DRAWFUN, df);
    vis_FaceSetObject(m_face, VGL_DRAWFUN, df);
    // One axis per row and the origin in the last row, as the draw function takes row vectors. A
    // local point (h, h, 0) so lands at origin + h*u + h*v.
    float frame[4][4] = {};
    const CVec3D* axes[3] = {&m_u, &m_v, &m_n};
    for (int i = 0; i < 3; ++i) {
        frame[i][0] = float(axes[i]->x()), frame[i][1] = float(axes[i]->y()), frame[i][2] = float(axes[i]->z());
    }
    frame[3][0] = float(m_origin.x()), frame[3][1] = float(m_origin.y()), frame[3][2] = float(m_origin.z());
    frame[3][3] = 1;
    df->XfmPush();
    df->XfmMult(frame);
    DrawGlyphs(device, h);
    df->XfmPop();
    df->DepthRange(0, 1);
    return true;
}

void CPlaneDrawing::DrawGlyphs(IDraw3DDevice* device, double h)
{
    // Local coordinates, in the same corner order as Corners, which gives the same square in model
    // space.
    const double square[4][3] = {{h, h, 0}, {h, -h, 0}, {-h, -h, 0}, {-h, h, 0}};
    vis_FaceCurv(m_face, 4, square);
    m_corners = Corners(h);
    m_drawn = true;
    m_arrowUnit = h / 20;
    const double origin[3] = {0, 0, 0}, scale[3] = {1, 1, 1};
    vis_GlyphArrow3D(m_glyph, origin, h, h / 10, h / 10, h, scale, 0, VIS_GLYPH_HEAD_CONE);
}

std::array<std::array<float, 3>, 4> CPlaneDrawing::Corners(double h) const
{
    const double signs[4][2] = {{1, 1}, {1, -1}, {-1, -1}, {-1, 1}};
    std::array<std::array<float, 3>, 4> corners{};
    for (size_t c = 0; c < 4; ++c) {
        const CPos3D at = m_origin + m_u * (signs[c][0] * h) + m_v * (signs[c][1] * h);
        corners[c] = {float(at.x()), float(at.y()), float(at.z())};
    }
    return corners;
}

void CPlaneDrawing::GetPickingData(lumenta::GfxProbe& probe, IDraw3DDevice* device) const
{
    // Before the first draw there are no corners to offer.
    if (!m_drawn)
        return;
    // With a device the square is sized anew for its present view; without one the corners of the
    // last draw have to do.
    const std::array<std::array<float, 3>, 4> square =
        device ? Corners(ReferenceSymbolLength(device, m_origin, kHalfSizePixels)) : m_corners;
    std::vector<float> corners;
    // Splits the square along the diagonal from corner 0 to corner 2 into two triangles, 18 floats
    // in all.
    for (int c : {0, 1, 2, 0, 2, 3})
        corners.insert(corners.end(), square[size_t(c)].begin(), square[size_t(c)].end());
    probe.Triangles(m_planeID, m_planeID, corners);
}

// Only the origin counts: the square's size depends on the zoom, so including it would make the
// box change with the view.
bool CPlaneDrawing::GetBoundingBox(double low[3], double high[3])
{
    low[0] = high[0] = m_origin.x();
    low[1] = high[1] = m_origin.y();
    low[2] = high[2] = m_origin.z();
    return true;
}
