#include "solidra/ValidationOptionsDlg.h"

#include "geometrycore/GeometryManager.h"
#include "solidra/DialogControls.h"
#include "solidra/DialogManager.h"
#include "solidra/DialogResourceIDs.h"
#include "solidra/SolidraManager.h"
#include "solidra/SolidraPreferences.h"

namespace {
constexpr const wchar_t* kValidationPlacementKey = L"ValidationOptionsDlg";
const wchar_t* const kCheckLevelNames[] = {L"Warning Only", L"Basic", L"Strict"};
} // namespace

CValidationOptionsDlg::CValidationOptionsDlg(CSolidraManager* hub, CWnd* parent)
    : CDialog(IDD_VALIDATION_OPTIONS, parent), m_hub(hub), m_options(2, false)
{
}

BOOL CValidationOptionsDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    RestoreDialogPlacement(*this, kValidationPlacementKey, true);
    if (CWnd* levels = GetDlgItem(IDC_CHECK_LEVEL)) {
        levels->GetSafeHwnd()->ClearItems();
        for (const wchar_t* name : kCheckLevelNames)
            levels->GetSafeHwnd()->AddItem(name);
    }
    if (CGeometryManager* geometry = m_hub ? m_hub->GetGeometryManager() : nullptr)
        geometry->GetValidationOptions(m_options);
    ShowOptions();
    return TRUE;
}

void CValidationOptionsDlg::ShowOptions()
{
    // A level without an item (the comprehensive one) shows no selection.
    if (CWnd* levels = GetDlgItem(IDC_CHECK_LEVEL))
        levels->GetSafeHwnd()->SetSelection(m_options.entityCheckLevel < 3 ? m_options.entityCheckLevel : -1);
    dialogcontrols::SetChecked(*this, IDC_IGNORE_UNCLASSIFIED, m_options.ignoreUnclassifiedObjects);
}

void CValidationOptionsDlg::ReadControls()
{
    CWnd* levels = GetDlgItem(IDC_CHECK_LEVEL);
    const int chosen = levels ? levels->GetSafeHwnd()->GetSelection() : -1;
    // With no item chosen the level stays as it was.
    if (chosen >= 0)
        m_options.entityCheckLevel = chosen;
    m_options.ignoreUnclassifiedObjects = dialogcontrols::IsChecked(*this, IDC_IGNORE_UNCLASSIFIED);
}

BOOL CValidationOptionsDlg::OnCommand(UINT id, int code)
{
    if (int(id) == IDC_VALIDATION_SAVE_DEFAULT) {
        ReadControls();
        CSolidraPreferences::GetInstance().SetValidationCheckLevel(m_options, true);
        return TRUE;
    }
    if (int(id) == IDC_VALIDATION_RESTORE_DEFAULTS) {
        m_options = GetDefaultValidationOptions();
        CSolidraPreferences::GetInstance().SetValidationCheckLevel(m_options, true);
        ShowOptions();
        return TRUE;
    }
    return CDialog::OnCommand(id, code);
}

void CValidationOptionsDlg::OnOK()
{
    ReadControls();
    EndDialog(IDOK);
}

BOOL CValidationOptionsDlg::DestroyWindow()
{
    SaveDialogPlacement(*this, kValidationPlacementKey);
    return CDialog::DestroyWindow();
}
