/*
 * Passes drawing calls and state queries on to a vgl_DrawFun, converts points between model and
 * window, and writes text over the 3D picture. DrawClientText works inside a CViewportPixelScope,
 * which replaces the projection and transform with plain pixel units and restores them when it
 * ends.
 */
#include "lumenta/Draw3DDevice.h"

#include <algorithm>

#include "drellix/Project.h"
#include "drellix/StrokeFont.h"
#include "drellix/vgl_DList.h"
#include "lumenta/RenderContext.h"

bool CDraw3DDevice::DrawObject(const void* object, int type)
{
    // Only display lists are accepted, because the cast below trusts the type number.
    if (!object || type != kDisplayListObject)
        return false;
    ++m_drawObjects;
    m_drawFun.DListCall(*static_cast<const vgl_DList*>(object));
    return true;
}

void CDraw3DDevice::GetViewport(int& x, int& y, int& width, int& height) const
{
    int v[16] = {};
    m_drawFun.GetInteger(VGL_VIEWPORT, v);
    x = v[0];
    y = v[1];
    width = v[2];
    height = v[3];
}

bool CDraw3DDevice::WorldToWindow(const CPos3D& point, double window[3]) const
{
    const drellix::DrawTarget* target = m_drawFun.Target();
    const double p[3] = {point.x(), point.y(), point.z()};
    return target && drellix::Project(target->State(), p, window);
}

// On failure the point is left unchanged.
bool CDraw3DDevice::WindowToWorld(double x, double y, double depth, CPos3D& point) const
{
    const drellix::DrawTarget* target = m_drawFun.Target();
    const double w[3] = {x, y, depth};
    double p[3];
    if (!target || !drellix::UnProject(target->State(), w, p))
        return false;
    point.Set(p[0], p[1], p[2]);
    return true;
}

void IDraw3DDevice::DrawClientText(int x, int y, const char* text, int pixels, int& runningHeight)
{
    vgl_DrawFun* drawFun = GetDrawFun();
    if (!drawFun || !text)
        return;
    // Declared before the render context, so it is destroyed after it.
    CViewportPixelScope pixels2D(*this);
    VKIRenderContext render(drawFun);
    render.Set_ZBuffering(false);
    render.Set_ZBufferWriting(false);
    // The text size is not part of the pixel scope, so it is saved here and put back by hand.
    int before[1] = {0};
    drawFun->GetInteger(VGL_TEXTSIZE, before);
    drawFun->TextSize(pixels);
    // Callers count y down from the top while the projection counts up from the bottom: in a
    // viewport 600 high, y 20 becomes 580.
    const float at[3] = {float(x), float(pixels2D.Height() - y), 0};
    drawFun->Text(at, text);
    drawFun->TextSize(before[0]);
    runningHeight += pixels;
}

int IDraw3DDevice::TextWidth(const char* text, int pixels)
{
    float width = 0, height = 0;
    drellix::TextExtent(text ? text : "", float(pixels), &width, &height);
    // Adding a half rounds to the nearest pixel, so 41.6 gives 42.
    return int(width + 0.5f);
}

CViewportPixelScope::CViewportPixelScope(IDraw3DDevice& device) : m_drawFun(device.GetDrawFun())
{
    int x = 0, y = 0;
    device.GetViewport(x, y, m_width, m_height);
    // The depth range of the legend's and the texts' drawing: wide enough for any depth.
    constexpr float kFarDepth = 8.5070587e37f;
    static constexpr float kIdentity[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
    m_drawFun->ProjPush();
    // A side of 0 is taken as 1, since a projection with no width or height cannot be scaled.
    m_drawFun->ProjOrthographic(0, float(std::max(m_width, 1)), 0, float(std::max(m_height, 1)), -kFarDepth, kFarDepth);
    m_drawFun->XfmPush();
    m_drawFun->XfmLoad(kIdentity);
}

CViewportPixelScope::~CViewportPixelScope()
{
    // Undoes the constructor's pushes in reverse order.
    m_drawFun->XfmPop();
    m_drawFun->ProjPop();
}
