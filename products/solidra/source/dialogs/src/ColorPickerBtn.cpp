#include "solidra/ColorPickerBtn.h"

#include "solidra/DialogControls.h"

void CColorPickerBtn::Bind(CDialog& dialog, int controlID)
{
    m_dialog = &dialog;
    m_controlID = controlID;
    Show();
}

void CColorPickerBtn::SetColor(COLORREF colour)
{
    m_colour = colour & 0xFFFFFF;
    Show();
}

bool CColorPickerBtn::Pick()
{
    CColorDialog chooser(m_colour, CC_RGBINIT | CC_FULLOPEN);
    if (chooser.DoModal() != IDOK)
        return false;
    SetColor(chooser.GetColor());
    return m_bNotify;
}

void CColorPickerBtn::Show()
{
    if (m_dialog)
        dialogcontrols::SetControlText(*m_dialog, m_controlID,
                                       AString::Format(L"#%02X%02X%02X", GetRValue(m_colour), GetGValue(m_colour),
                                                       GetBValue(m_colour)));
}

COLORREF VkiColorToCOLORREF(const float rgb[3])
{
    return RGB(int(rgb[0] * 255), int(rgb[1] * 255), int(rgb[2] * 255));
}

void COLORREFToVkiColor(COLORREF colour, float rgb[3])
{
    rgb[0] = float(GetRValue(colour)) / 255.0f;
    rgb[1] = float(GetGValue(colour)) / 255.0f;
    rgb[2] = float(GetBValue(colour)) / 255.0f;
}
