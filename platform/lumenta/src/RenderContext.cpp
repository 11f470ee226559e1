/*
 * Saves a draw function's depth range, transparency, line and z-buffer settings on construction
 * and puts them back on destruction, so changes made through the setters last only for the
 * object's scope. With a null draw function the calls do nothing. The draw function is not owned
 * and must outlive the object.
 */
#include "lumenta/RenderContext.h"

#include <algorithm>
#include <cmath>

#include "drellix/vgl_DrawFun.h"

VKIRenderContext::VKIRenderContext(vgl_DrawFun* drawFun) : m_drawFun(drawFun)
{
    if (!m_drawFun)
        return;
    float values[16] = {};
    // A value is taken only when the query returns the expected count; otherwise the member keeps
    // its initial value, which the destructor then writes.
    if (m_drawFun->GetFloat(VGL_DEPTHRANGE, values) == 2)
        std::copy(values, values + 2, m_depthRange);
    if (m_drawFun->GetFloat(VGL_TRANS, values) == 1)
        m_trans = values[0];
    int ints[16] = {};
    if (m_drawFun->GetInteger(VGL_LINESTYLE, ints) == 1)
        m_lineStyle = ints[0];
    if (m_drawFun->GetInteger(VGL_LINEWIDTH, ints) == 1)
        m_lineWidth = ints[0];
    m_drawFun->GetMode(VGL_ZBUFFERMODE, &m_zBuffer);
    m_drawFun->GetMode(VGL_ZBUFFERWRITEMODE, &m_zWrite);
}

VKIRenderContext::~VKIRenderContext()
{
    if (!m_drawFun)
        return;
    m_drawFun->DepthRange(m_depthRange[0], m_depthRange[1]);
    m_drawFun->LineStyle(m_lineStyle);
    m_drawFun->LineWidth(m_lineWidth);
    m_drawFun->Trans(m_trans);
    m_drawFun->SetMode(VGL_ZBUFFERMODE, m_zBuffer);
    m_drawFun->SetMode(VGL_ZBUFFERWRITEMODE, m_zWrite);
}

void VKIRenderContext::SetDepthRange(double nearValue, double farValue)
{
    if (m_drawFun)
        m_drawFun->DepthRange(float(nearValue), float(farValue));
}

void VKIRenderContext::SetLineStyle(int style)
{
    if (m_drawFun)
        m_drawFun->LineStyle(style);
}

void VKIRenderContext::SetLineWidth(int width, double factor)
{
    // The factor applies to the width passed in, not to the current one. 3 * 0.5 = 1.5 rounds to
    // 2, while 1 * 0.2 rounds to 0 and is raised to 1.
    if (m_drawFun)
        m_drawFun->LineWidth(std::max(1, int(std::lround(width * factor))));
}

void VKIRenderContext::SetTransparency(double transparency)
{
    if (m_drawFun)
        m_drawFun->Trans(float(std::clamp(transparency, 0.0, 1.0)));
}

void VKIRenderContext::Set_ZBuffering(bool on)
{
    if (m_drawFun)
        m_drawFun->SetMode(VGL_ZBUFFERMODE, on ? 1 : 0);
}

void VKIRenderContext::Set_ZBufferWriting(bool on)
{
    if (m_drawFun)
        m_drawFun->SetMode(VGL_ZBUFFERWRITEMODE, on ? 1 : 0);
}
