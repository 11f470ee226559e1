#pragma once
// CColorPickerBtn: a dialog's push button that shows a colour and lets the
// user pick another through the colour dialog. The button's text names the
// colour it shows ("#RRGGBB"). With m_bNotify set, a picked colour is to be
// told to the dialog (Pick answers true); without it the button just keeps it.
#include "mfc/Dialog.h"

class CColorPickerBtn {
public:
    // The button control of the dialog (shows the current colour at once).
    void Bind(CDialog& dialog, int controlID);
    COLORREF GetColor() const { return m_colour; }
    void SetColor(COLORREF colour);
    // The user's click: the colour dialog, from the current colour. True when
    // a colour was picked and the dialog is to hear of it.
    bool Pick();

    bool m_bNotify = false;

private:
    void Show();

    CDialog* m_dialog = nullptr;
    int m_controlID = 0;
    COLORREF m_colour = 0;
};

// Colours of the view library (three floats in 0..1) and Windows colour
// values (each byte the component times 255, truncated).
COLORREF VkiColorToCOLORREF(const float rgb[3]);
void COLORREFToVkiColor(COLORREF colour, float rgb[3]);
