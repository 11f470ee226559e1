/*
 * Edits a copy of a grid setting: type, style, spacing, density and two switches. The constructor
 * unpacks the numbers into members that data exchange moves to and from the edit fields, while
 * radios and check boxes are set and read directly. ReadControls gathers both into a setting,
 * either for the caller on OK or for the preferences on saving as default.
 */
#include "solidra/GridSpaceDlg.h"

#include <vector>

#include "solidra/DialogControls.h"
#include "solidra/DialogResourceIDs.h"
#include "solidra/SolidraPreferences.h"

using dialogcontrols::IsChecked;

namespace {
const std::vector<int> kGridTypeRadios = {IDC_GRID_CARTESIAN, IDC_GRID_POLAR};
const std::vector<int> kGridStyleRadios = {IDC_GRID_DOT, IDC_GRID_LINE};

// IDs without a control are skipped.
void Enable(CDialog& dialog, std::initializer_list<int> ids, bool enable)
{
    for (int id : ids)
        if (CWnd* item = dialog.GetDlgItem(id))
            item->EnableWindow(enable);
}
} // namespace

// The numbers must be in the members before the window exists, because the first data exchange
// copies them into the fields.
CGridSpaceDlg::CGridSpaceDlg(const CGridSetting& setting, CWnd* parent)
    : CDialog(IDD_GRID_SPACING, parent), m_setting(setting), m_density(setting.GetNumPixels())
{
    setting.GetPolarSpacing(m_dR, m_dTheta);
    setting.GetSpacing(m_dX, m_dY, m_dZ);
}

void CGridSpaceDlg::DoDataExchange(CDataExchange* exchange)
{
    DDX_Text(exchange, IDC_GRID_DR, m_dR);
    DDX_Text(exchange, IDC_GRID_DTHETA, m_dTheta);
    DDX_Text(exchange, IDC_GRID_DX, m_dX);
    DDX_Text(exchange, IDC_GRID_DY, m_dY);
    DDX_Text(exchange, IDC_GRID_DZ, m_dZ);
    DDX_Text(exchange, IDC_GRID_DENSITY, m_density);
}

BOOL CGridSpaceDlg::OnInitDialog()
{
    // The base call runs DoDataExchange and fills the edit fields; the buttons below aren't part
    // of that exchange.
    CDialog::OnInitDialog();
    // Any type other than polar shows as Cartesian, and below any style other than line shows as
    // dots.
    dialogcontrols::CheckRadio(*this, kGridTypeRadios,
                               m_setting.GetType() == CGridSetting::kPolar ? IDC_GRID_POLAR : IDC_GRID_CARTESIAN);
    dialogcontrols::CheckRadio(*this, kGridStyleRadios,
                               m_setting.GetStyle() == CGridSetting::kLine ? IDC_GRID_LINE : IDC_GRID_DOT);
    if (CWnd* autoAdjust = GetDlgItem(IDC_GRID_AUTO))
        autoAdjust->GetSafeHwnd()->SetCheck(m_setting.IsAutoAdjust() ? BST_CHECKED : BST_UNCHECKED);
    if (CWnd* visible = GetDlgItem(IDC_GRID_VISIBLE))
        visible->GetSafeHwnd()->SetCheck(m_setting.IsVisible() ? BST_CHECKED : BST_UNCHECKED);
    // Has to follow the settings above, since it reads the radio and check box states from the
    // controls.
    ApplyEnableRules();
    return TRUE;
}

// Automatic spacing locks the distances but not the angle: polar with automatic leaves only the
// angle step and density open, Cartesian with automatic only the density.
void CGridSpaceDlg::ApplyEnableRules()
{
    const bool polar = IsChecked(*this, IDC_GRID_POLAR);
    const bool automatic = IsChecked(*this, IDC_GRID_AUTO);
    const auto cartesian = {IDC_GRID_DX_LABEL, IDC_GRID_DY_LABEL, IDC_GRID_DZ_LABEL, IDC_GRID_DX, IDC_GRID_DY,
                            IDC_GRID_DZ};
    if (automatic) {
        Enable(*this, {IDC_GRID_DR_LABEL, IDC_GRID_DR}, false);
        Enable(*this, cartesian, false);
        Enable(*this, {IDC_GRID_DTHETA_LABEL, IDC_GRID_DTHETA}, polar);
    } else {
        Enable(*this, {IDC_GRID_DR_LABEL, IDC_GRID_DR, IDC_GRID_DTHETA_LABEL, IDC_GRID_DTHETA}, polar);
        Enable(*this, cartesian, !polar);
    }
    Enable(*this, {IDC_GRID_DENSITY}, true);
}

BOOL CGridSpaceDlg::OnCommand(UINT id, int code)
{
    // Type and automatic decide which fields are open, so both reapply the rules; the style
    // doesn't.
    if (dialogcontrols::FollowRadioClick(*this, kGridTypeRadios, int(id)) || int(id) == IDC_GRID_AUTO) {
        ApplyEnableRules();
        return TRUE;
    }
    if (dialogcontrols::FollowRadioClick(*this, kGridStyleRadios, int(id)))
        return TRUE;
    if (int(id) == IDC_GRID_SAVE_DEFAULT) {
        // Works on a copy, so saving a default leaves m_setting alone and the dialog open.
        CGridSetting setting = m_setting;
        if (ReadControls(setting))
            CSolidraPreferences::GetInstance().SetGridSetting(setting);
        return TRUE;
    }
    return CDialog::OnCommand(id, code);
}

// On failure the passed setting is untouched, because the fields are validated before the first
// setter runs.
bool CGridSpaceDlg::ReadControls(CGridSetting& setting)
{
    if (!UpdateData(TRUE))
        return false;
    setting.SetType(IsChecked(*this, IDC_GRID_CARTESIAN) ? CGridSetting::kRect : CGridSetting::kPolar);
    setting.SetStyle(IsChecked(*this, IDC_GRID_LINE) ? CGridSetting::kLine : CGridSetting::kDot);
    setting.SetVisible(IsChecked(*this, IDC_GRID_VISIBLE));
    setting.SetAutoAdjust(IsChecked(*this, IDC_GRID_AUTO));
    setting.SetNumPixels(m_density);
    setting.SetSpacing(m_dX, m_dY, m_dZ);
    setting.SetPolarSpacing(m_dR, m_dTheta);
    return true;
}

void CGridSpaceDlg::OnOK()
{
    // m_setting is replaced only after a full read, so a bad number keeps the dialog open with the
    // old setting intact.
    CGridSetting setting = m_setting;
    if (!ReadControls(setting))
        return; // the framework said which field
    m_setting = setting;
    EndDialog(IDOK);
}
