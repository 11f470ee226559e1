/*
 * Passes drawing calls on to m_target and drops them when there is none, so callers need no check
 * of their own. Polygons can go instead to callbacks installed through vgl_DrawFunSet, which
 * receive m_object as their first argument. State queries go through State(), which falls back on
 * a default state. The free functions wrap creation, setup and deletion of the object.
 */
#include "drellix/vgl_DrawFun.h"

#include "drellix/vgl_DList.h"

using drellix::Matrix4;
using drellix::Point3;

namespace {
// Built on the first call and kept until the program ends, so the reference stays valid; being
// const, it can be shared by every vgl_DrawFun without a target.
const drellix::DrawState& StartingDrawState()
{
    static const drellix::DrawState state;
    return state;
}
} // namespace

const drellix::DrawState& vgl_DrawFun::State() const
{
    return m_target ? m_target->State() : StartingDrawState();
}

void vgl_DrawFun::PolyLine(int type, int n, const Point3* x)
{
    // An empty or negative count stops here, so x may be anything in that case.
    if (m_target && n > 0)
        m_target->PolyLine(type, n, x);
}

void vgl_DrawFun::PolyPoint(int n, const Point3* x)
{
    if (m_target && n > 0)
        m_target->PolyPoint(n, x);
}

void vgl_DrawFun::Polygon(int type, int n, const Point3* x, int vtflag, const Point3* vt)
{
    if (n <= 0)
        return;
    // A callback wins over the target and works without one. With object calls on but no m_polygon
    // set, the polygon still reaches the target.
    if (ObjectCalls() && m_polygon)
        m_polygon(m_object, type, n, x, vtflag, vt);
    else if (m_target)
        m_target->Polygon(type, n, x, vtflag, vt);
}

void vgl_DrawFun::PolygonColor(int type, int n, const Point3* x, const Point3* c, int vtflag, const Point3* vt)
{
    if (n <= 0)
        return;
    // Tested apart from m_polygon: installing only the plain callback leaves coloured polygons to
    // the target.
    if (ObjectCalls() && m_polygonColor)
        m_polygonColor(m_object, type, n, x, c, vtflag, vt);
    else if (m_target)
        m_target->PolygonColor(type, n, x, c, vtflag, vt);
}

void vgl_DrawFun::Text(const float x[3], const char* text)
{
    if (m_target && text)
        m_target->Text(x, text);
}

void vgl_DrawFun::Clear()
{
    if (m_target)
        m_target->Clear();
}

void vgl_DrawFun::Flush()
{
    if (m_target)
        m_target->Flush();
}

void vgl_DrawFun::DListCall(const vgl_DList& list)
{
    // Taken-over entries must see the list's polygons, so object calls
    // replay through this draw function.
    if (ObjectCalls() || !m_target)
        list.Replay(*this);
    else
        m_target->CallList(list);
}

// The arguments are evaluated only when a target exists, so the matrix conversions below cost
// nothing without one. The do-while makes the expansion a single statement.
#define DRELLIX_FORWARD(call) \
    do {                      \
        if (m_target)         \
            m_target->call;   \
    } while (false)

void vgl_DrawFun::Color(const float c[3]) { DRELLIX_FORWARD(Color(c)); }
void vgl_DrawFun::Trans(float t) { DRELLIX_FORWARD(Trans(t)); }
void vgl_DrawFun::LineStyle(int style) { DRELLIX_FORWARD(LineStyle(style)); }
void vgl_DrawFun::LineWidth(int width) { DRELLIX_FORWARD(LineWidth(width)); }
void vgl_DrawFun::PointSize(int size) { DRELLIX_FORWARD(PointSize(size)); }
void vgl_DrawFun::PolygonMode(int mode) { DRELLIX_FORWARD(PolygonMode(mode)); }
void vgl_DrawFun::TextSize(int pixels) { DRELLIX_FORWARD(TextSize(pixels)); }
void vgl_DrawFun::SetMode(int mode, int value) { DRELLIX_FORWARD(SetMode(mode, value)); }
void vgl_DrawFun::SetSwitch(int type, int index, int flag) { DRELLIX_FORWARD(SetSwitch(type, index, flag)); }
void vgl_DrawFun::ClipPlane(int index, const float equation[4]) { DRELLIX_FORWARD(ClipPlane(index, equation)); }
void vgl_DrawFun::DataIndex(int index) { DRELLIX_FORWARD(DataIndex(index)); }
void vgl_DrawFun::BackColor(const float c[3]) { DRELLIX_FORWARD(BackColor(c)); }
void vgl_DrawFun::XfmPush() { DRELLIX_FORWARD(XfmPush()); }
void vgl_DrawFun::XfmPop() { DRELLIX_FORWARD(XfmPop()); }
void vgl_DrawFun::XfmLoad(const float m[4][4]) { DRELLIX_FORWARD(XfmLoad(Matrix4::FromArray(&m[0][0]))); }
void vgl_DrawFun::XfmMult(const float m[4][4]) { DRELLIX_FORWARD(XfmMult(Matrix4::FromArray(&m[0][0]))); }
void vgl_DrawFun::ProjPush() { DRELLIX_FORWARD(ProjPush()); }
void vgl_DrawFun::ProjPop() { DRELLIX_FORWARD(ProjPop()); }
void vgl_DrawFun::Viewport(int x, int y, int width, int height) { DRELLIX_FORWARD(Viewport(x, y, width, height)); }
void vgl_DrawFun::DepthRange(float n, float f) { DRELLIX_FORWARD(DepthRange(n, f)); }

void vgl_DrawFun::ProjOrthographic(float l, float r, float b, float t, float n, float f)
{
    // The target takes the six bounds as one array, in the order of the parameters.
    const float p[6] = {l, r, b, t, n, f};
    DRELLIX_FORWARD(ProjOrthographic(p));
}

void vgl_DrawFun::ProjFrustum(float l, float r, float b, float t, float n, float f)
{
    const float p[6] = {l, r, b, t, n, f};
    DRELLIX_FORWARD(ProjFrustum(p));
}

#undef DRELLIX_FORWARD

// value is written without a test, so it must point to an int even when no target is set.
void vgl_DrawFun::GetMode(int mode, int* value) const
{
    *value = State().Mode(mode);
}

int vgl_DrawFun::GetInteger(int query, int* out) const
{
    return State().GetInteger(query, out);
}

int vgl_DrawFun::GetFloat(int query, float* out) const
{
    return State().GetFloat(query, out);
}

void vgl_DrawFun::PollMouse(int* x, int* y, int buttons[3]) const
{
    State().Pointer(x, y, buttons);
}

vgl_DrawFun* vgl_DrawFunBegin()
{
    // The caller owns the object and releases it with vgl_DrawFunEnd.
    return new vgl_DrawFun();
}

void vgl_DrawFunEnd(vgl_DrawFun* df)
{
    delete df;
}

void vgl_DrawFunAPI(vgl_DrawFun* df, int api)
{
    df->SetAPI(api);
}

void vgl_DrawFunSetObj(vgl_DrawFun* df, void* object)
{
    df->SetObj(object);
}

bool vgl_DrawFunSet(vgl_DrawFun* df, int entry, vgl_PolygonFun f)
{
    // The overload is picked by the callback's type and entry must agree with it:
    // VGL_FUN_POLYGONCOLOR with a vgl_PolygonFun returns false and leaves the installed callback
    // as it was.
    if (entry != VGL_FUN_POLYGON)
        return false;
    df->SetPolygonFun(f);
    return true;
}

bool vgl_DrawFunSet(vgl_DrawFun* df, int entry, vgl_PolygonColorFun f)
{
    if (entry != VGL_FUN_POLYGONCOLOR)
        return false;
    df->SetPolygonColorFun(f);
    return true;
}
