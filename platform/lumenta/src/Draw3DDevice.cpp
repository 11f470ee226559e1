#include "lumenta/Draw3DDevice.h"

#include "drellix/Project.h"
#include "drellix/vgl_DList.h"

bool CDraw3DDevice::DrawObject(const void* object, int type)
{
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
