/*
 * Shows the modeler's preferences on three tabs and writes them back when the user accepts. The
 * pages share the CSolidraPreferences singleton: OnInitDialog copies its values into controls and
 * members, OnCommand keeps linked controls in step, and OnOK stores the result. Simple on/off
 * options go through two tables that drive both loading and storing, while colors, transparency,
 * render mode, snap bits and mouse pixels have their own code. RunModelerOptionsSheet builds the
 * sheet, and the sheet owns the page objects.
 */
#include "solidra/SolidraOptionsDlg.h"

#include <cmath>
#include <utility>
#include <vector>

#include "mfc/Afx.h"
#include "solidra/AnalysisControls.h"
#include "solidra/DialogControls.h"
#include "solidra/DialogUtility.h"
#include "solidra/SheetDialogIDs.h"
#include "winsys/Window.h"

// The pages can be constructed without arguments, so they get dynamic creation. The sheet's
// constructors take a caption, so it gets runtime type information alone.
IMPLEMENT_DYNCREATE(CDisplayOptionsPage, CPropertyPage)
IMPLEMENT_DYNCREATE(COperationOptionsPage, CPropertyPage)
IMPLEMENT_DYNCREATE(CSnapOptionsPage, CPropertyPage)
IMPLEMENT_DYNAMIC(CSolidraOptionsDlg, CPropertySheet)

namespace {

using Prefs = CSolidraPreferences;
using FlagGetter = unsigned char (Prefs::*)() const;
using FlagSetter = void (Prefs::*)(unsigned char);

// Ties one check box to the getter and setter of one preference, as pointers to members. Adding a
// row to a table is enough to have the option both shown and stored.
struct OptionsFlagRow {
    int control;
    FlagGetter get;
    FlagSetter set;
};

// The check boxes of each page, in the order their values are written.
const std::vector<OptionsFlagRow> kOperationFlags = {
    {IDC_OPT_CLONE_UNITE, &Prefs::GetCloneBeforeUnite, &Prefs::SetCloneBeforeUnite},
    {IDC_OPT_CLONE_SUBTRACT, &Prefs::GetCloneBeforeSubstract, &Prefs::SetCloneBeforeSubstract},
    {IDC_OPT_CLONE_INTERSECT, &Prefs::GetCloneBeforeIntersect, &Prefs::SetCloneBeforeIntersect},
    {IDC_OPT_CLONE_IMPRINT, &Prefs::GetCloneBeforeImprint, &Prefs::SetCloneBeforeImprint},
    {IDC_OPT_CLONE_PROJECT, &Prefs::GetCloneBeforeProject, &Prefs::SetCloneBeforeProject},
    {IDC_OPT_FACE_CS, &Prefs::GetUseFaceCS, &Prefs::SetUseFaceCS},
    {IDC_OPT_COVER_LINES, &Prefs::GetCoverLines, &Prefs::SetCoverLines},
    {IDC_OPT_IMPRINT_WRAPPED, &Prefs::GetImprintWrappedSheet, &Prefs::SetImprintWrappedSheet},
    {IDC_OPT_SELECT_LAST_CMD, &Prefs::GetSelectLastCmd, &Prefs::SetSelectLastCmd},
    {IDC_OPT_EXPAND_TREE, &Prefs::GetExpandTreeOnObjectSelect, &Prefs::SetExpandTreeOnObjectSelect}};

const std::vector<OptionsFlagRow> kDisplayFlags = {
    {IDC_OPT_SHOW_ORIENTATION, &Prefs::GetShowOrientationWhenSelected, &Prefs::SetShowOrientationWhenSelected},
    {IDC_OPT_SHOW_OPERATION_CS, &Prefs::GetShowCSForOperation, &Prefs::SetShowCSForOperation},
    {IDC_OPT_DYNAMIC_HIGHLIGHT, &Prefs::GetDynamicHighlighting, &Prefs::SetDynamicHighlighting},
    {IDC_OPT_UV_ISOLINES, &Prefs::GetDisplayUVIsoline, &Prefs::SetDisplayUVIsoline},
    {IDC_OPT_GROUP_BY_MATERIAL, &Prefs::GetGroupByMaterial, &Prefs::SetGroupByMaterial},
    {IDC_OPT_VISUALIZE_HISTORY, &Prefs::GetVisualizeHistoryOperations, &Prefs::SetVisualizeHistoryOperations}};

// The snap check boxes, one bit each in this order.
const int kOptionsSnapBoxes[] = {IDC_OPT_SNAP_GRID,        IDC_OPT_SNAP_VERTEX,   IDC_OPT_SNAP_EDGE_CENTER,
                          IDC_OPT_SNAP_FACE_CENTER, IDC_OPT_SNAP_QUADRANT, IDC_OPT_SNAP_ARC_CENTER};

// The position here is the index into m_colors. The loads in OnInitDialog and the stores in OnOK
// follow the same order, so "Select" at position 2 must stay paired with the select color. A sixth
// name would also need the m_colors array and the limit of 5 in the color handlers to grow.
const wchar_t* const kOptionsColorNames[] = {L"Object", L"Object Wire", L"Select", L"Highlight", L"Rubberband"};
constexpr const wchar_t* kOptionsTransparencyMessage = L"Please enter a number between 0 and 1";

// A box is checked when its getter returns exactly 1. A stored 2 would show as unchecked and be
// written back as 0 by StoreOptionFlags.
void ShowOptionFlags(CDialog& page, const std::vector<OptionsFlagRow>& rows)
{
    const Prefs& prefs = Prefs::GetInstance();
    for (const OptionsFlagRow& row : rows)
        dialogcontrols::SetChecked(page, row.control, (prefs.*row.get)() == 1);
}

// Writes straight into the shared preferences, row by row, with no way back. Call it after the
// page's own input has been accepted.
void StoreOptionFlags(CDialog& page, const std::vector<OptionsFlagRow>& rows)
{
    Prefs& prefs = Prefs::GetInstance();
    for (const OptionsFlagRow& row : rows)
        (prefs.*row.set)(dialogcontrols::IsChecked(page, row.control) ? 1 : 0);
}

// Returns null when the page has no window yet or has no such child, so callers test the result
// before using it.
winsys::Window* OptionsPageControl(CDialog& page, int id)
{
    return page.GetSafeHwnd() ? page.GetSafeHwnd()->FindChild(id) : nullptr;
}

// Five significant digits with trailing zeros dropped: 0.25 gives "0.25" and 0.123456 gives
// "0.12346". The text can therefore be slightly rounded against the number it came from.
AString OptionsTransparencyText(double value)
{
    return AString::Format(L"%.5G", value);
}

// A number in 0..1 (both ends included) filling the text.
bool ReadOptionsTransparency(const CString& text, double& value)
{
    double read = 0;
    // The range test is written as a negated "inside" test so that a NaN, which fails both
    // comparisons, is refused as well.
    if (!analysiscontrols::ParseNumber(std::wstring(text.c_str()), read) || !(read >= 0 && read <= 1))
        return false;
    // The output is assigned on success alone, so a caller's value survives a failed read.
    value = read;
    return true;
}

} // namespace

// ---- "Display" --------------------------------------------------------------

CDisplayOptionsPage::CDisplayOptionsPage() : CPropertyPage(IDD_DISPLAY_OPTIONS) {}

// Exchanges the raw text instead of a number. Half-typed input can then pass through UpdateData
// without a conversion error, and ReadOptionsTransparency decides later whether it is usable.
void CDisplayOptionsPage::DoDataExchange(CDataExchange* dx)
{
    DDX_Text(dx, IDC_OPT_TRANSPARENCY, m_transparencyText);
}

// Takes a working copy of the preferences into members, which the handlers then edit. The
// preferences themselves stay unchanged until OnOK, so closing the page without it discards the
// edits.
BOOL CDisplayOptionsPage::OnInitDialog()
{
    CPropertyPage::OnInitDialog();
    m_colorButton.Bind(*this, IDC_OPT_COLOR_BUTTON);
    m_colorButton.m_bNotify = true;
    const Prefs& prefs = Prefs::GetInstance();
    m_colors[0] = prefs.GetPartColor();
    m_colors[1] = prefs.GetPartWireColor();
    m_colors[2] = prefs.GetSelectColor();
    m_colors[3] = prefs.GetHighlightColor();
    m_colors[4] = prefs.GetRubberBandColor();
    m_transparency = prefs.GetTransparency();
    m_renderMode = prefs.GetRenderMode();
    // The text member must be set before the UpdateData(FALSE) below, which copies it into the
    // edit.
    m_transparencyText = OptionsTransparencyText(m_transparency);
    if (winsys::Window* list = OptionsPageControl(*this, IDC_OPT_COLOR_LIST)) {
        list->ClearItems();
        for (const wchar_t* name : kOptionsColorNames)
            list->AddItem(name);
        // ShowSelectedColor reads the list's selection, so the first entry has to be selected
        // before that call for the button to start with the object color.
        list->SetSelection(0);
    }
    ShowSelectedColor();
    // The list index is the mode number: 0 for wireframe, 1 for smooth shade. With a stored mode
    // of 2 nothing is selected and m_renderMode keeps the 2, so OnOK writes it back unless the
    // user picks an entry.
    if (winsys::Window* modes = OptionsPageControl(*this, IDC_OPT_RENDER_MODE)) {
        modes->ClearItems();
        modes->AddItem(L"WireFrame");
        modes->AddItem(L"SmoothShade");
        // Flat shade is not offered: no entry is selected for it.
        modes->SetSelection(m_renderMode == 0 || m_renderMode == 1 ? m_renderMode : -1);
    }
    if (winsys::Window* slider = OptionsPageControl(*this, IDC_OPT_TRANSPARENCY_SLIDER)) {
        // The slider counts in hundredths. A transparency of 0.256 becomes 25.6 and is rounded to
        // position 26, while m_transparency keeps 0.256 until the slider or the text changes it.
        slider->SetRange(0, 100);
        slider->SetPosition(int(std::lround(m_transparency * 100)));
    }
    ShowOptionFlags(*this, kDisplayFlags);
    UpdateData(FALSE);
    return TRUE;
}

// Paints the button with the working color of the selected list entry. With no list or no
// selection the index is -1 and the button keeps its present color.
void CDisplayOptionsPage::ShowSelectedColor()
{
    const winsys::Window* list = OptionsPageControl(*this, IDC_OPT_COLOR_LIST);
    const int at = list ? list->GetSelection() : -1;
    if (at < 0 || at >= 5)
        return;
    const float rgb[3] = {m_colors[at].red, m_colors[at].green, m_colors[at].blue};
    m_colorButton.SetColor(VkiColorToCOLORREF(rgb));
}

// Puts the button's new color into the slot of the selected entry. This changes the working copy
// alone; OnOK passes it on to the preferences.
void CDisplayOptionsPage::OnColorPicked()
{
    const winsys::Window* list = OptionsPageControl(*this, IDC_OPT_COLOR_LIST);
    const int at = list ? list->GetSelection() : -1;
    if (at >= 0 && at < 5) {
        float rgb[3];
        COLORREFToVkiColor(m_colorButton.GetColor(), rgb);
        m_colors[at] = {rgb[0], rgb[1], rgb[2]};
    }
    UpdateData(FALSE);
}

// Follows the user's typing and moves the slider along. Empty or out-of-range text such as "1.5"
// is passed over without a message, since it may be unfinished, and m_transparency keeps the last
// good number. OnOK is the place that complains.
void CDisplayOptionsPage::OnTransparencyTextChanged()
{
    UpdateData(TRUE);
    double value = 0;
    if (m_transparencyText.empty() || !ReadOptionsTransparency(m_transparencyText, value))
        return;
    m_transparency = value;
    if (winsys::Window* slider = OptionsPageControl(*this, IDC_OPT_TRANSPARENCY_SLIDER))
        slider->SetPosition(int(std::lround(value * 100)));
}

// Messages from the controls listed here count as handled whatever their notification code; other
// IDs go to the base class.
BOOL CDisplayOptionsPage::OnCommand(UINT id, int code)
{
    switch (int(id)) {
    case IDC_OPT_COLOR_LIST:
        if (code == CBN_SELCHANGE)
            ShowSelectedColor();
        return TRUE;
    case IDC_OPT_COLOR_BUTTON:
        // Pick is tried on a click alone, and the color is stored only if it reports success, so a
        // cancelled choice leaves m_colors as it was.
        if (code == BN_CLICKED && m_colorButton.Pick())
            OnColorPicked();
        return TRUE;
    case IDC_OPT_RENDER_MODE:
        // A selection of -1 is ignored, so a mode that the list does not offer is not overwritten
        // by "nothing selected".
        if (code == CBN_SELCHANGE)
            if (const winsys::Window* modes = OptionsPageControl(*this, IDC_OPT_RENDER_MODE); modes && modes->GetSelection() >= 0)
                m_renderMode = modes->GetSelection();
        return TRUE;
    case IDC_OPT_TRANSPARENCY_SLIDER:
        // The reverse of the text handler: position 37 gives 0.37, and UpdateData(FALSE) puts
        // "0.37" into the edit. Number and text are set together because OnOK reads the text
        // again.
        if (const winsys::Window* slider = OptionsPageControl(*this, IDC_OPT_TRANSPARENCY_SLIDER)) {
            m_transparency = slider->GetPosition() / 100.0;
            m_transparencyText = OptionsTransparencyText(m_transparency);
            UpdateData(FALSE);
        }
        return TRUE;
    case IDC_OPT_TRANSPARENCY:
        if (code == EN_CHANGE)
            OnTransparencyTextChanged();
        return TRUE;
    default:
        return CPropertyPage::OnCommand(id, code);
    }
}

// Validates before storing anything, so a bad transparency leaves the preferences untouched. In
// that case the edit goes back to the last good number, the message is shown and the base OnOK is
// not called. The method returns nothing, so m_applied carries the outcome to OnApply.
void CDisplayOptionsPage::OnOK()
{
    UpdateData(TRUE);
    double value = 0;
    if (!ReadOptionsTransparency(m_transparencyText, value)) {
        m_transparencyText = OptionsTransparencyText(m_transparency);
        UpdateData(FALSE);
        DesktopMessageQueue::ShowText(kOptionsTransparencyMessage);
        m_applied = false;
        return;
    }
    m_transparency = value;
    m_applied = true;
    Prefs& prefs = Prefs::GetInstance();
    // Color setters take three separate floats. This helper unpacks a color for whichever setter
    // is passed, so the five calls below differ just in setter and index.
    const auto store = [&](void (Prefs::*set)(float, float, float), const Prefs::Color& c) { (prefs.*set)(c.red, c.green, c.blue); };
    store(&Prefs::SetPartColor, m_colors[0]);
    store(&Prefs::SetPartWireColor, m_colors[1]);
    store(&Prefs::SetSelectColor, m_colors[2]);
    store(&Prefs::SetHighlightColor, m_colors[3]);
    store(&Prefs::SetRubberBandColor, m_colors[4]);
    prefs.SetRenderMode(m_renderMode);
    prefs.SetTransparency(float(m_transparency));
    StoreOptionFlags(*this, kDisplayFlags);
    CPropertyPage::OnOK();
}

// Runs the same path as OK and turns m_applied into the result. FALSE tells the property sheet
// that the page refused its input, which keeps the sheet open for a correction.
BOOL CDisplayOptionsPage::OnApply()
{
    OnOK();
    return m_applied ? TRUE : FALSE;
}

// ---- "Operation" ------------------------------------------------------------

COperationOptionsPage::COperationOptionsPage() : CPropertyPage(IDD_OPERATION_OPTIONS) {}

// This page keeps no working copy. The check boxes hold the pending state, and OnOK reads them
// through the same table that filled them.
BOOL COperationOptionsPage::OnInitDialog()
{
    CPropertyPage::OnInitDialog();
    ShowOptionFlags(*this, kOperationFlags);
    return TRUE;
}

void COperationOptionsPage::OnOK()
{
    StoreOptionFlags(*this, kOperationFlags);
    CPropertyPage::OnOK();
}

// ---- "Drawing" --------------------------------------------------------------

CSnapOptionsPage::CSnapOptionsPage() : CPropertyPage(IDD_SNAP_OPTIONS) {}

// The limits 1 and 20 match the range given to the spin control in OnInitDialog. Change both
// together, or the arrows could offer a number that validation rejects.
void CSnapOptionsPage::DoDataExchange(CDataExchange* dx)
{
    DDX_Text(dx, IDC_OPT_MOUSE_PIXELS, m_mousePixels);
    DDV_MinMaxInt(dx, m_mousePixels, 1, 20);
}

BOOL CSnapOptionsPage::OnInitDialog()
{
    CPropertyPage::OnInitDialog();
    const Prefs& prefs = Prefs::GetInstance();
    // Box number n stands for bit n of the snap mode. A mode of 5 (binary 101) checks the first
    // and third boxes, grid and edge center.
    for (size_t bit = 0; bit < std::size(kOptionsSnapBoxes); ++bit)
        dialogcontrols::SetChecked(*this, kOptionsSnapBoxes[bit], (prefs.GetSnapMode() >> bit) & 1);
    if (winsys::Window* spin = OptionsPageControl(*this, IDC_OPT_MOUSE_SPIN)) {
        spin->SetRange(1, 20);
        spin->SetPosition(prefs.GetMousePixels());
    }
    dialogcontrols::SetControlText(*this, IDC_OPT_MOUSE_PIXELS, AString::Format(L"%d", prefs.GetMousePixels()));
    dialogcontrols::SetChecked(*this, IDC_OPT_SHOW_MEASURE, prefs.GetShowMeasureDialog() == 1);
    // The two radio buttons show one setting: zero selects dialog entry, and a nonzero value
    // selects point entry. OnOK writes it back as 1 or 0.
    dialogcontrols::SetChecked(*this, IDC_OPT_POINT_ENTRY, prefs.GetPointEntryMode() != 0);
    dialogcontrols::SetChecked(*this, IDC_OPT_DIALOG_ENTRY, prefs.GetPointEntryMode() == 0);
    dialogcontrols::SetChecked(*this, IDC_OPT_EDIT_PROPERTY, prefs.GetEditProperty() == 1);
    // The controls were filled directly, so this reads them back into the members. It must follow
    // the SetControlText call above, because m_mousePixels takes its value from that edit and OnOK
    // stores m_mousePixels.
    UpdateData(TRUE);
    return TRUE;
}

BOOL CSnapOptionsPage::OnCommand(UINT id, int code)
{
    if (int(id) == IDC_OPT_MOUSE_SPIN) {
        // The up-down control writes its number into its buddy edit.
        if (const winsys::Window* spin = OptionsPageControl(*this, IDC_OPT_MOUSE_SPIN))
            dialogcontrols::SetControlText(*this, IDC_OPT_MOUSE_PIXELS, AString::Format(L"%d", spin->GetPosition()));
        return TRUE;
    }
    // Radio clicks are offered to the shared helper first, with both buttons named as one group.
    // The base class sees the command if the helper does not take it.
    if (dialogcontrols::FollowRadioClick(*this, {IDC_OPT_POINT_ENTRY, IDC_OPT_DIALOG_ENTRY}, int(id)))
        return TRUE;
    return CPropertyPage::OnCommand(id, code);
}

// The pixel count comes from m_mousePixels, which UpdateData fills, while the other options are
// read from their controls here.
void CSnapOptionsPage::OnOK()
{
    Prefs& prefs = Prefs::GetInstance();
    // The mask is rebuilt from zero, so it holds just the bits of the boxes in the table. Grid and
    // edge center checked give 1 | 4 = 5, the reverse of the loop in OnInitDialog.
    int bits = 0;
    for (size_t bit = 0; bit < std::size(kOptionsSnapBoxes); ++bit)
        if (dialogcontrols::IsChecked(*this, kOptionsSnapBoxes[bit]))
            bits |= 1 << bit;
    prefs.SetSnapMode(bits);
    prefs.SetMousePixels(m_mousePixels);
    prefs.SetShowMeasureDialog(dialogcontrols::IsChecked(*this, IDC_OPT_SHOW_MEASURE) ? 1 : 0);
    prefs.SetPointEntryMode(dialogcontrols::IsChecked(*this, IDC_OPT_POINT_ENTRY) ? 1 : 0);
    prefs.SetEditProperty(dialogcontrols::IsChecked(*this, IDC_OPT_EDIT_PROPERTY) ? 1 : 0);
    CPropertyPage::OnOK();
}

// ---- the sheet --------------------------------------------------------------

CSolidraOptionsDlg::CSolidraOptionsDlg(UINT captionID, CWnd* parent, UINT selectPage)
    : CPropertySheet(captionID, parent, selectPage)
{
    // Both constructors must do this, as the pages are not added anywhere else.
    Configure();
}

CSolidraOptionsDlg::CSolidraOptionsDlg(LPCTSTR caption, CWnd* parent, UINT selectPage)
    : CPropertySheet(caption, parent, selectPage)
{
    Configure();
}

// The destructor body runs before the members are destroyed, so the window goes away while the
// page objects it uses still exist.
CSolidraOptionsDlg::~CSolidraOptionsDlg()
{
    DestroyWindow();
}

// Adds the page members, so they must live as long as the sheet. The order of the calls fixes the
// tab numbers that selectPage refers to: 0 operation, 1 display, 2 snap.
void CSolidraOptionsDlg::Configure()
{
    AddPage(&m_operationPage);
    AddPage(&m_displayPage);
    AddPage(&m_snapPage);
    // Removes the Apply button from the sheet. The Help flag is cleared below both on the sheet
    // and on the pages, because each has a flag of its own.
    m_psh.dwFlags |= PSH_NOAPPLYNOW;
    m_psh.dwFlags &= ~PSH_HASHELP;
    // The casts give the braced list a single element type. The three page classes differ, so
    // without them the loop would not compile.
    for (CPropertyPage* page : {static_cast<CPropertyPage*>(&m_operationPage), static_cast<CPropertyPage*>(&m_displayPage),
                                static_cast<CPropertyPage*>(&m_snapPage)})
        page->m_psp.dwFlags &= ~PSP_HASHELP;
}

void RunModelerOptionsSheet()
{
    // Must come before the title is loaded and the sheet is built, so that resources are looked up
    // in this module and not in the calling program.
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    const CString title = AfxLoadString(IDS_MODELER_OPTIONS);
    CSolidraOptionsDlg sheet(title.c_str(), nullptr, 0);
    // The result is not needed: the pages store their own values in OnOK.
    sheet.DoModal();
}
