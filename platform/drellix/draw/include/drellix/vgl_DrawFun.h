#pragma once
// vgl_DrawFun: the draw function, the table of drawing entries every drawing
// calls. It forwards each call to its target (a display list, the recorder or
// the rasteriser; vgl_DListDrawFun binds a list) and answers queries from the
// target's state. In object calls (vgl_DrawFunAPI with VGL_API_OBJECT) the
// polygon entries taken over with vgl_DrawFunSet go to the caller's
// functions instead, with the object of vgl_DrawFunSetObj first.
//
// A draw function does not own its target; without one, calls do nothing and
// queries answer the starting state. Made with vgl_DrawFunBegin and released
// with vgl_DrawFunEnd, or as an object of its own.
#include "drellix/DrawTarget.h"

using vgl_PolygonFun = void (*)(void* object, int type, int n, const drellix::Point3* x, int vtflag,
                                const drellix::Point3* vt);
using vgl_PolygonColorFun = void (*)(void* object, int type, int n, const drellix::Point3* x,
                                     const drellix::Point3* c, int vtflag, const drellix::Point3* vt);

class vgl_DrawFun {
public:
    vgl_DrawFun() = default;
    explicit vgl_DrawFun(drellix::DrawTarget* target) : m_target(target) {}
    vgl_DrawFun(const vgl_DrawFun&) = delete;
    vgl_DrawFun& operator=(const vgl_DrawFun&) = delete;

    void SetTarget(drellix::DrawTarget* target) { m_target = target; }
    drellix::DrawTarget* Target() const { return m_target; }
    void SetAPI(int api) { m_api = api; }
    void SetObj(void* object) { m_object = object; }
    void SetPolygonFun(vgl_PolygonFun f) { m_polygon = f; }
    void SetPolygonColorFun(vgl_PolygonColorFun f) { m_polygonColor = f; }

    void PolyLine(int type, int n, const drellix::Point3* x);
    void PolyPoint(int n, const drellix::Point3* x);
    void Polygon(int type, int n, const drellix::Point3* x, int vtflag, const drellix::Point3* vt);
    void PolygonColor(int type, int n, const drellix::Point3* x, const drellix::Point3* c, int vtflag,
                      const drellix::Point3* vt);
    void Text(const float x[3], const char* text);
    void Clear();
    void Flush();
    // Draws the list here: the target records the call or draws the list.
    void DListCall(const vgl_DList& list);

    void Color(const float c[3]);
    void Trans(float t);
    void LineStyle(int style);
    void LineWidth(int width);
    void PointSize(int size);
    void PolygonMode(int mode);
    void TextSize(int pixels);
    void SetMode(int mode, int value);
    void SetSwitch(int type, int index, int flag);
    void ClipPlane(int index, const float equation[4]);
    void DataIndex(int index);
    void BackColor(const float c[3]);
    void XfmPush();
    void XfmPop();
    void XfmLoad(const float m[4][4]);
    void XfmMult(const float m[4][4]);
    void ProjOrthographic(float left, float right, float bottom, float top, float nearValue, float farValue);
    void ProjFrustum(float left, float right, float bottom, float top, float nearValue, float farValue);
    void ProjPush();
    void ProjPop();
    void Viewport(int x, int y, int width, int height);
    void DepthRange(float nearValue, float farValue);

    // Queries (codes in DrawCodes.h); the answer is the number of values.
    void GetMode(int mode, int* value) const;
    int GetInteger(int query, int* out) const;
    int GetFloat(int query, float* out) const;
    // The pointer position (window coordinates, y from the bottom) and the
    // left, middle and right button states.
    void PollMouse(int* x, int* y, int buttons[3]) const;

private:
    const drellix::DrawState& State() const;
    bool ObjectCalls() const { return m_api == VGL_API_OBJECT; }

    drellix::DrawTarget* m_target = nullptr;
    int m_api = VGL_API_TARGET;
    void* m_object = nullptr;
    vgl_PolygonFun m_polygon = nullptr;
    vgl_PolygonColorFun m_polygonColor = nullptr;
};

vgl_DrawFun* vgl_DrawFunBegin();
void vgl_DrawFunEnd(vgl_DrawFun* df);
void vgl_DrawFunAPI(vgl_DrawFun* df, int api);
void vgl_DrawFunSetObj(vgl_DrawFun* df, void* object);
// Takes over entry VGL_FUN_POLYGON or VGL_FUN_POLYGONCOLOR; another entry, or
// a function of the other kind, is refused (false).
bool vgl_DrawFunSet(vgl_DrawFun* df, int entry, vgl_PolygonFun f);
bool vgl_DrawFunSet(vgl_DrawFun* df, int entry, vgl_PolygonColorFun f);
