/*
 * Builds dialog windows from resource templates, runs them modal or modeless, and moves values
 * between controls and variables; the file and colour dialogs hand their request to the window
 * system instead. One exchange routine, DoDataExchange, serves both directions, chosen by
 * m_bSaveAndValidate. A value that fails shows a message and throws CUserException, which unwinds
 * to UpdateData and becomes FALSE, so OnOK keeps the dialog open.
 */
#include "mfc/Dialog.h"

#include <cstdlib>
#include <cwchar>
#include <filesystem>

IMPLEMENT_DYNAMIC(CDialog, CModalWnd)

CDialog::CDialog(UINT templateID, CWnd* parent) : m_templateID(templateID)
{
    m_pParent = parent;
}

CDialog::~CDialog() = default;

bool CDialog::MakeWindow(UINT templateID, CWnd* windowParent)
{
    HINSTANCE resources = AfxGetResourceHandle();
    const winsys::DialogTemplate* dialogTemplate = resources ? resources->FindDialog(int(templateID)) : nullptr;
    if (!dialogTemplate || m_hWnd)
        return false;
    // Saved across CreateEx and put back below, because windowParent can differ from the parent
    // given to the constructor or Create.
    CWnd* parent = m_pParent;
    if (!CreateEx(winsys::ControlKind::kWindow, L"#32770", dialogTemplate->caption.c_str(), dialogTemplate->rect,
                  windowParent, templateID))
        return false;
    m_pParent = parent;
    // The controls belong to the dialog window; they go with it.
    for (const winsys::DialogControlTemplate& c : dialogTemplate->controls)
        AddOwnControl(c.kind, c.id, c.text, c.rect, c.style);
    // Must follow the controls, since it looks for a default button among them.
    MarkDefaultButton();
    return true;
}

intptr_t CDialog::DoModal()
{
    if (IsModalRunning() || !MakeWindow(m_templateID))
        return -1;
    return RunModal();
}

BOOL CDialog::Create(UINT templateID, CWnd* parent)
{
    // Set before MakeWindow, which preserves whatever parent it finds here.
    m_pParent = parent;
    if (!MakeWindow(templateID))
        return FALSE;
    m_templateID = templateID;
    OnInitDialog();
    return TRUE;
}

// TRUE reads the controls into the variables, FALSE fills the controls. The exchange stops at the
// first failure, and variables already read by then keep their new values.
BOOL CDialog::UpdateData(BOOL saveAndValidate)
{
    CDataExchange dx(this, saveAndValidate);
    try {
        DoDataExchange(&dx);
    } catch (const CUserException&) {
        return FALSE;
    }
    return TRUE;
}

BOOL CDialog::OnInitDialog()
{
    UpdateData(FALSE);
    return TRUE;
}

void CDialog::OnOK()
{
    if (!UpdateData(TRUE))
        return;
    EndDialog(IDOK);
}

void CDialog::OnCancel()
{
    EndDialog(IDCANCEL);
}

BOOL CDialog::OnCommand(UINT id, int code)
{
    // The message map comes first, so a mapped handler for IDOK or IDCANCEL replaces OnOK or
    // OnCancel.
    if (CWnd::OnCommand(id, code))
        return TRUE;
    if (id == UINT(IDOK) && code == BN_CLICKED) {
        OnOK();
        return TRUE;
    }
    if (id == UINT(IDCANCEL) && code == BN_CLICKED) {
        OnCancel();
        return TRUE;
    }
    return FALSE;
}

// Never returns; the exchange functions rely on this to skip the assignment after a failed parse.
void CDataExchange::Fail()
{
    throw CUserException();
}

HWND CDataExchange::PrepareCtrl(int id)
{
    // Recorded even when no such control exists; callers then get null and leave the value alone.
    m_idLastControl = id;
    return m_pDlgWnd && m_pDlgWnd->GetSafeHwnd() ? m_pDlgWnd->GetSafeHwnd()->FindChild(id) : nullptr;
}

namespace {
void FailWithMessage(CDataExchange* dx, const CString& text)
{
    AfxMessageBox(text, MB_OK | MB_ICONWARNING);
    dx->Fail();
}

CString FormatNumber(double value)
{
    // Fifteen significant digits hide binary rounding: 0.1 + 0.2 shows as 0.3. Digits beyond that
    // are lost when the text is read back.
    return CString::Format(L"%.15g", value);
}
} // namespace

void DDX_Text(CDataExchange* dx, int id, CString& value)
{
    HWND control = dx->PrepareCtrl(id);
    if (!control)
        return;
    if (dx->m_bSaveAndValidate)
        value = control->GetText();
    else
        control->SetText(value);
}

void DDX_Text(CDataExchange* dx, int id, int& value)
{
    HWND control = dx->PrepareCtrl(id);
    if (!control)
        return;
    if (!dx->m_bSaveAndValidate) {
        control->SetText(CString::Format(L"%d", value));
        return;
    }
    // Parsed into a local, so bad text leaves `value` untouched.
    int read = 0;
    if (!CString(control->GetText()).Trimmed().ToInt(read))
        FailWithMessage(dx, L"Please enter an integer.");
    value = read;
}

void DDX_Text(CDataExchange* dx, int id, double& value)
{
    HWND control = dx->PrepareCtrl(id);
    if (!control)
        return;
    if (!dx->m_bSaveAndValidate) {
        control->SetText(FormatNumber(value));
        return;
    }
    double read = 0;
    if (!CString(control->GetText()).Trimmed().ToDouble(read))
        FailWithMessage(dx, L"Please enter a number.");
    value = read;
}

void DDX_Check(CDataExchange* dx, int id, int& value)
{
    HWND control = dx->PrepareCtrl(id);
    if (!control)
        return;
    if (dx->m_bSaveAndValidate)
        value = control->GetCheck();
    else
        control->SetCheck(value);
}

void DDX_CBIndex(CDataExchange* dx, int id, int& index)
{
    HWND control = dx->PrepareCtrl(id);
    if (!control)
        return;
    if (dx->m_bSaveAndValidate)
        index = control->GetSelection();
    else
        control->SetSelection(index);
}

// Call it after the DDX_Text of the same value: it checks the variable, not the control, and by
// then the variable already holds the rejected number.
void DDV_MinMaxDouble(CDataExchange* dx, double value, double minimum, double maximum)
{
    if (!dx->m_bSaveAndValidate)
        return;
    // Written as a negation so that NaN, for which every comparison is false, is refused too. Both
    // bounds are allowed: with 0 to 10, 10 passes and 10.5 fails.
    if (!(value >= minimum && value <= maximum))
        FailWithMessage(dx, L"Please enter a number between " + FormatNumber(minimum) + L" and " +
                                FormatNumber(maximum) + L".");
}

void DDV_MinMaxInt(CDataExchange* dx, int value, int minimum, int maximum)
{
    // Filling the controls checks nothing, so an out-of-range value can still be displayed.
    if (!dx->m_bSaveAndValidate)
        return;
    if (value < minimum || value > maximum)
        FailWithMessage(dx, CString::Format(L"Please enter an integer between %d and %d.", minimum, maximum));
}

CFileDialog::CFileDialog(BOOL open, LPCTSTR defaultExtension, LPCTSTR fileName, DWORD flags, LPCTSTR filter, CWnd*)
{
    m_request.open = open != 0;
    m_request.defaultExtension = defaultExtension ? defaultExtension : L"";
    m_request.initialPath = fileName ? fileName : L"";
    m_request.flags = flags;
    m_request.filter = filter ? filter : L"";
}

intptr_t CFileDialog::DoModal()
{
    std::wstring path;
    // m_path changes only when a file is chosen; a cancelled run keeps the earlier path.
    if (!winsys::ShowFileDialog(m_request, path))
        return IDCANCEL;
    m_path = path;
    return IDOK;
}

CString CFileDialog::GetFileName() const
{
    return CString(std::filesystem::path(std::wstring(m_path)).filename().wstring());
}

CString CFileDialog::GetFileExt() const
{
    std::wstring ext = std::filesystem::path(std::wstring(m_path)).extension().wstring();
    // extension() includes the dot, so "a.tar.gz" gives ".gz" and then "gz". The empty case is
    // kept apart because substr(1) on an empty string throws.
    return CString(ext.empty() ? ext : ext.substr(1));
}

CColorDialog::CColorDialog(COLORREF initial, DWORD flags, CWnd*) : m_colour(initial)
{
    m_cc.Flags = flags;
    m_cc.rgbResult = initial;
}

intptr_t CColorDialog::DoModal()
{
    winsys::ColorDialogRequest request;
    // Starts from m_cc.rgbResult, not m_colour, so a caller can change it before the run, and a
    // second run opens on the colour chosen last.
    request.initial = m_cc.rgbResult;
    request.flags = m_cc.Flags;
    COLORREF chosen = m_cc.rgbResult;
    if (!winsys::ShowColorDialog(request, chosen))
        return IDCANCEL;
    m_colour = chosen;
    m_cc.rgbResult = chosen;
    return IDOK;
}
