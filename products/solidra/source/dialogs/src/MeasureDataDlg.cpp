#include "solidra/MeasureDataDlg.h"

#include "mfc/Afx.h"
#include "mfc/WinApp.h"
#include "solidra/DialogResourceIDs.h"
#include "solidra/ISolidraDoc.h"
#include "solidra/SolidraGUIManager.h"

namespace {
constexpr int kMeasureDataMode = 30;
} // namespace

IMPLEMENT_DYNAMIC(CMeasureDataDlg, CDialog)

CMeasureDataDlg::CMeasureDataDlg(ISolidraDoc* doc) : CResizingDialog(IDD_MEASURE_DATA, nullptr), m_doc(doc) {}

CMeasureDataDlg::~CMeasureDataDlg()
{
    if (GetSafeHwnd()) {
        AFX_MANAGE_STATE(AfxGetStaticModuleState());
        DestroyWindow();
    }
}

void CMeasureDataDlg::CreateWindow()
{
    if (GetSafeHwnd())
        return;
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    Create(IDD_MEASURE_DATA, nullptr);
}

BOOL CMeasureDataDlg::OnInitDialog()
{
    CResizingDialog::OnInitDialog();
    // The text fills the window; "Close" stays centred under it.
    AddResizingControl(IDC_MEASURE_TEXT, kStretch, kStretch, 1);
    AddResizingControl(IDOK, kCentre, kMove, 1);
    if (CWnd* view = m_doc ? m_doc->GetActiveView() : nullptr; view && view->GetSafeHwnd()) {
        winsys::Rect mine, beside;
        GetWindowRect(mine);
        view->GetWindowRect(beside);
        MoveWindow(mine.left, beside.top, mine.right - mine.left, mine.bottom - mine.top, TRUE);
    }
    return TRUE;
}

void CMeasureDataDlg::Show()
{
    if (IsVisible())
        return;
    ShowWindow(SW_SHOW);
}

void CMeasureDataDlg::SetMeasureData(const std::vector<AString>& lines)
{
    AString text;
    for (const AString& line : lines)
        text += line + L"\r\n";
    if (CWnd* edit = GetDlgItem(IDC_MEASURE_TEXT))
        edit->SetWindowText(text.c_str());
}

AString CMeasureDataDlg::GetText() const
{
    const winsys::Window* window = GetSafeHwnd();
    const winsys::Window* edit = window ? window->FindChild(IDC_MEASURE_TEXT) : nullptr;
    return edit ? AString(edit->GetText()) : AString();
}

void CMeasureDataDlg::Close()
{
    CSolidraGUIManager* gui = m_doc ? m_doc->GetGUIManager() : nullptr;
    if (gui && int(gui->GetDrawMode()) == kMeasureDataMode)
        gui->EndDrawMode(true, true);
    Hide();
}
