/*
 * Asks for a stitch tolerance, either "Auto" or a number, and keeps the accepted numbers for later
 * dialogs. The list is shared by the whole process, newest first, and refills the combo whenever a
 * dialog opens. OnOK works from the combo's text, so a picked entry is copied into that text
 * first.
 */
#include "solidra/StitchDlg.h"

#include <algorithm>
#include <cwchar>

#include "halvane/Units.h"
#include "solidra/DialogControls.h"
#include "solidra/DialogManager.h"
#include "solidra/DialogResourceIDs.h"
#include "solidra/DialogUtility.h"
#include "solidra/SolidraManager.h"
#include "winsys/Window.h"

namespace {
// Created on first use and kept until the process ends, so it outlives the individual dialogs.
std::deque<double>& StitchTolerances()
{
    static std::deque<double> tolerances;
    return tolerances;
}

// Gives up to six significant digits and changes to an exponent for small numbers: 0.5 stays "0.5"
// and 0.00001 becomes "1E-05".
AString StitchToleranceText(double tolerance)
{
    wchar_t text[64];
    std::swprintf(text, 64, L"%G", tolerance);
    return AString(text);
}
} // namespace

CStitchDlg::CStitchDlg(CSolidraManager* hub, CWnd* parent)
    : CDialog(IDD_STITCH, parent), m_unitText(Units::GetUnitString(hub ? hub->GetModelLengthUnits() : Units::kMillimeter))
{
}

const std::deque<double>& CStitchDlg::GetRememberedTolerances()
{
    return StitchTolerances();
}

void CStitchDlg::ResetRememberedForTests()
{
    StitchTolerances().clear();
}

void CStitchDlg::RememberTolerance(double tolerance)
{
    std::deque<double>& tolerances = StitchTolerances();
    // Removing an equal entry first moves a repeated tolerance to the front without a duplicate:
    // {0.5, 0.1} with 0.1 becomes {0.1, 0.5}.
    tolerances.erase(std::remove(tolerances.begin(), tolerances.end(), tolerance), tolerances.end());
    tolerances.push_front(tolerance);
}

BOOL CStitchDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    dialogcontrols::SetControlText(*this, IDC_STITCH_UNIT, m_unitText);
    RestoreDialogPlacement(*this, GetRegistryKey());
    FillToleranceList();
    return TRUE;
}

void CStitchDlg::FillToleranceList()
{
    CWnd* combo = GetDlgItem(IDC_STITCH_TOLERANCE);
    if (!combo)
        return;
    winsys::Window* list = combo->GetSafeHwnd();
    list->ClearItems();
    list->AddItem(L"Auto");
    for (double tolerance : StitchTolerances())
        list->AddItem(StitchToleranceText(tolerance));
    // The dialog opens on "Auto" even when tolerances are remembered. The text is set as well,
    // because OnOK reads the text and not the selection.
    list->SetSelection(0);
    list->SetText(L"Auto");
}

void CStitchDlg::OnOK()
{
    const AString text = dialogcontrols::ControlText(*this, IDC_STITCH_TOLERANCE).Trimmed();
    if (text.EqualsNoCase(L"Auto")) {
        // -1 stands for automatic. It cannot clash with a typed tolerance, which must be above
        // 1e-6, and it is not remembered.
        m_tolerance = -1;
        EndDialog(IDOK);
        return;
    }
    double tolerance = 0;
    // The limit itself is refused: exactly 1e-6 fails. On failure m_tolerance and the list stay as
    // they were, and the dialog remains open with the message.
    if (text.IsNumber() && text.ToDouble(tolerance) && tolerance > 1e-6) {
        m_tolerance = tolerance;
        RememberTolerance(tolerance);
        EndDialog(IDOK);
        return;
    }
    DesktopMessageQueue::ShowText(kInvalidTolerance);
}

BOOL CStitchDlg::OnCommand(UINT id, int code)
{
    if (int(id) == IDC_STITCH_TOLERANCE && code == CBN_SELCHANGE) {
        // A tolerance chosen from the list becomes the text read at OK.
        winsys::Window* list = GetDlgItem(IDC_STITCH_TOLERANCE)->GetSafeHwnd();
        if (const int chosen = list->GetSelection(); chosen >= 0)
            list->SetText(list->GetItems().at(size_t(chosen)));
        return TRUE;
    }
    return CDialog::OnCommand(id, code);
}

BOOL CStitchDlg::DestroyWindow()
{
    // The placement is saved first, while the window still exists to be measured.
    SaveDialogPlacement(*this, GetRegistryKey());
    return CDialog::DestroyWindow();
}
