/*
 * Gives the float colour for a reference drawing: the preference colour while selected or
 * highlighted, selection winning over highlight, otherwise the given components divided by 255, so
 * 51 becomes 0.2.
 */
#include "solidra/ReferenceDrawing3D.h"

#include "solidra/SolidraPreferences.h"

void CReferenceDrawing3D::ShownColor(short red, short green, short blue, float out[3]) const
{
    if (m_selected || m_highlighted) {
        const CSolidraPreferences& preferences = CSolidraPreferences::GetInstance();
        const CSolidraPreferences::Color shown =
            m_selected ? preferences.GetSelectColor() : preferences.GetHighlightColor();
        out[0] = shown.red, out[1] = shown.green, out[2] = shown.blue;
        return;
    }
    out[0] = red / 255.0f, out[1] = green / 255.0f, out[2] = blue / 255.0f;
}
