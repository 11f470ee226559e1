/*
 * Draws a coordinate system as three lines from its origin, sized in pixels rather than model
 * units, with its name at the origin when it has one.
 */
#include "lumenta/CSSymbol.h"

#include "lumenta/Draw3DDevice.h"

void CCSSymbol::SetRotation(const CUnitVector3D& xAxis, const CUnitVector3D& yAxis)
{
    m_axes[0] = xAxis;
    m_axes[1] = yAxis;
    m_axes[2] = CUnitVector3D(xAxis.Vec().Cross(yAxis.Vec()));
}

void CCSSymbol::RefreshTo(IDraw3DDevice* device) const
{
    vgl_DrawFun* df = device ? device->GetDrawFun() : nullptr;
    if (!df)
        return;
    // The model length of kPixels pixels at the origin.
    double window[3];
    CPos3D aside;
    double length = 1;
    // Steps kPixels sideways in the window at the origin's own depth and turns that point back
    // into model space; its distance from the origin is the axis length. If either conversion
    // fails, the axes stay one model unit long.
    if (device->WorldToWindow(m_origin, window) &&
        device->WindowToWorld(window[0] + kPixels, window[1], window[2], aside))
        length = m_origin.DistanceTo(aside);
    static const float kColors[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    df->LineWidth(2);
    for (int axis = 0; axis < 3; ++axis) {
        const CPos3D end = m_origin + m_axes[axis].Vec() * length;
        const float line[2][3] = {{float(m_origin.x()), float(m_origin.y()), float(m_origin.z())},
                                  {float(end.x()), float(end.y()), float(end.z())}};
        df->Color(m_color ? m_color->data() : kColors[axis]);
        df->PolyLine(VGL_LINESTRIP, 2, line);
    }
    if (!m_name.empty()) {
        const float at[3] = {float(m_origin.x()), float(m_origin.y()), float(m_origin.z())};
        df->Text(at, m_name.ToUtf8().c_str());
    }
}
