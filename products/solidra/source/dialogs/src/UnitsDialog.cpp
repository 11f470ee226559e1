#include "solidra/UnitsDialog.h"

#include <vector>

#include "halvane/Units.h"
#include "solidra/DialogResourceIDs.h"

CUnitsDialog::CUnitsDialog(const AString& unit, CWnd* parent) : CDialog(IDD_MODEL_UNITS, parent), m_unit(unit) {}

BOOL CUnitsDialog::OnInitDialog()
{
    CDialog::OnInitDialog();
    if (CWnd* rescale = GetDlgItem(IDC_RESCALE))
        rescale->GetSafeHwnd()->SetCheck(BST_UNCHECKED);
    if (CWnd* combo = GetDlgItem(IDC_UNITS_COMBO)) {
        winsys::Window* units = combo->GetSafeHwnd();
        units->ClearItems();
        std::vector<AString> choices;
        Units::GetTypeChoices(Units::kLength, choices);
        for (const AString& choice : choices)
            units->AddItem(choice);
        units->SetSelection(units->FindItem(m_unit));
    }
    return TRUE;
}

void CUnitsDialog::OnOK()
{
    if (CWnd* rescale = GetDlgItem(IDC_RESCALE))
        m_rescale = rescale->GetSafeHwnd()->GetCheck() == BST_CHECKED;
    if (CWnd* combo = GetDlgItem(IDC_UNITS_COMBO)) {
        winsys::Window* units = combo->GetSafeHwnd();
        if (units->GetSelection() >= 0)
            m_unit = units->GetItems().at(size_t(units->GetSelection()));
    }
    EndDialog(IDOK);
}
