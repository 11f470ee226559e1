#include "solidra/ReferenceDrawing3D.h"

#include "solidra/SolidraPreferences.h"

void CReferenceDrawing3D::ShownColor(short red, short green, short blue, float out[3]) const
{
    if (m_selected) {
        const CSolidraPreferences::Color select = CSolidraPreferences::GetInstance().GetSelectColor();
        out[0] = select.red, out[1] = select.green, out[2] = select.blue;
        return;
    }
    out[0] = red / 255.0f, out[1] = green / 255.0f, out[2] = blue / 255.0f;
}
