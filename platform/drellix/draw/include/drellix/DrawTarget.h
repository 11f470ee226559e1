#pragma once
// What a draw function sends its calls to: a display list that records them,
// the recorder of the tests, or the rasteriser that draws them. The target
// keeps the drawing state (DrawState); state entries update it, so a target
// that records overrides them and calls the base. Points are float triples.
#include "drellix/DrawState.h"

class vgl_DList;

namespace drellix {

using Point3 = float[3];

class DrawTarget {
public:
    virtual ~DrawTarget() = default;

    // Primitives. PolyLine type: VGL_LINESTRIP, VGL_LINELOOP, VGL_LINES.
    // Polygon type: VGL_POLYGON, VGL_TRISTRIP, VGL_TRIANGLES; vt holds n
    // normals when vtflag is VGL_VERTEXNORMALS and is not read otherwise.
    // PolygonColor carries one colour per point.
    virtual void PolyLine(int type, int n, const Point3* x) = 0;
    virtual void PolyPoint(int n, const Point3* x) = 0;
    virtual void Polygon(int type, int n, const Point3* x, int vtflag, const Point3* vt) = 0;
    virtual void PolygonColor(int type, int n, const Point3* x, const Point3* c, int vtflag, const Point3* vt) = 0;
    // A text of the stroke font, TextSize pixels high, starting at the
    // window position of x (the text faces the viewer).
    virtual void Text(const float x[3], const char* text) = 0;
    // Clears colour (to the background colour), depth and data index.
    virtual void Clear() = 0;
    // Shows what was drawn.
    virtual void Flush() = 0;
    // Draws a display list; a recording target records the call instead.
    virtual void CallList(const vgl_DList& list);

    virtual void Color(const float c[3]) { m_state.SetColor(c); }
    virtual void Trans(float t) { m_state.SetTrans(t); }
    virtual void LineStyle(int style) { m_state.SetLineStyle(style); }
    virtual void LineWidth(int width) { m_state.SetLineWidth(width); }
    virtual void PointSize(int size) { m_state.SetPointSize(size); }
    virtual void PolygonMode(int mode) { m_state.SetPolygonMode(mode); }
    virtual void TextSize(int pixels) { m_state.SetTextSize(pixels); }
    virtual void SetMode(int mode, int value) { m_state.SetMode(mode, value); }
    virtual void SetSwitch(int type, int index, int flag) { m_state.SetSwitch(type, index, flag); }
    virtual void ClipPlane(int index, const float equation[4]) { m_state.SetClipPlane(index, equation); }
    virtual void DataIndex(int index) { m_state.SetDataIndex(index); }
    virtual void BackColor(const float c[3]) { m_state.SetBackColor(c); }
    virtual void XfmPush() { m_state.XfmPush(); }
    virtual void XfmPop() { m_state.XfmPop(); }
    virtual void XfmLoad(const Matrix4& m) { m_state.XfmLoad(m); }
    virtual void XfmMult(const Matrix4& m) { m_state.XfmMult(m); }
    virtual void ProjOrthographic(const float p[6]) { m_state.ProjOrthographic(p); }
    virtual void ProjFrustum(const float p[6]) { m_state.ProjFrustum(p); }
    virtual void ProjPush() { m_state.ProjPush(); }
    virtual void ProjPop() { m_state.ProjPop(); }
    virtual void Viewport(int x, int y, int width, int height) { m_state.SetViewport(x, y, width, height); }
    virtual void DepthRange(float n, float f) { m_state.SetDepthRange(n, f); }

    const DrawState& State() const { return m_state; }
    // Where the pointer is (window coordinates, y from the bottom) and
    // which buttons are down, as the draw function's mouse poll reports it.
    void SetPointer(int x, int y, int left = 0, int middle = 0, int right = 0)
    {
        m_state.SetPointer(x, y, left, middle, right);
    }

protected:
    DrawState m_state;
};

} // namespace drellix
