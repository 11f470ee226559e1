/*
 * Keeps modeless dialogs in a map keyed by type number: a dialog is created the first time it is
 * shown, hidden when the user closes or cancels it, and deleted together with the manager. Each
 * dialog holds a pointer back to the manager and goes through it to hide itself, to reach the
 * editor and to apply its geometry data. A dialog's window rectangle is written to the registry
 * when the window is destroyed and read back when the window is initialised. The same registry
 * location also serves callers that store short lists of integers under a key.
 */
#include "solidra/DialogManager.h"

#include <memory>

#include "mfc/Afx.h"
#include "mfc/WinApp.h"
#include "solidra/BondwireDlg.h"
#include "solidra/CountDlgs.h"
#include "solidra/CustomGeometryOperationDlgs.h"
#include "solidra/EquationCurveDlg.h"
#include "solidra/HelixDlgs.h"
#include "solidra/ISolidra.h"
#include "solidra/ISolidraDoc.h"
#include "solidra/SolidraGUIManager.h"
#include "solidra/SolidraManager.h"
#include "solidra/SweepDlgs.h"
#include "solidra/TransformDlgs.h"
#include "ventari/RegistryAccess.h"

namespace {
constexpr const wchar_t* kPlacementCompany = L"Tarvex";
constexpr const wchar_t* kPlacementValue = L"WindowRect";
} // namespace

// Each window is destroyed while its dialog object is still whole, so that
// CModelessDialog::DestroyWindow can save the rectangle. Once destruction had reached the CDialog
// base, that override would no longer be called.
CDialogManager::~CDialogManager()
{
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    for (auto& [type, dialog] : m_dialogs) {
        if (dialog->GetSafeHwnd())
            dialog->DestroyWindow();
        delete dialog;
    }
    m_dialogs.clear();
}

ISolidra* CDialogManager::GetEditor() const
{
    return m_document ? m_document->GetSolidra() : nullptr;
}

CSolidraManager* CDialogManager::GetSolidraManager() const
{
    // Either link may be missing: without a document there is no editor, and without an editor the
    // result is null, so callers have to test it.
    ISolidra* editor = GetEditor();
    return editor ? editor->GetManager() : nullptr;
}

CModelessDialog* CDialogManager::FindDialog(int type) const
{
    const auto found = m_dialogs.find(type);
    return found == m_dialogs.end() ? nullptr : found->second;
}

// ShowDialog calls this after FindDialog has returned null, so the new entry does not displace a
// dialog that the map still owns. An unknown type returns null and leaves the map untouched.
CModelessDialog* CDialogManager::CreateDialogByType(int type)
{
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    std::unique_ptr<CModelessDialog> made;
    switch (type) {
    case CRotateDlg::kType:
        made = std::make_unique<CRotateDlg>(this, nullptr);
        break;
    case CScaleDlg::kType:
        made = std::make_unique<CScaleDlg>(this, nullptr);
        break;
    case CProjectDlg::kType:
        made = std::make_unique<CProjectDlg>(this, nullptr);
        break;
    case CHelixDialog::kType:
        made = std::make_unique<CHelixDialog>(this, nullptr);
        break;
    case CSpiralDialog::kType:
        made = std::make_unique<CSpiralDialog>(this, nullptr);
        break;
    case CCreateLineDlg::kType:
        made = std::make_unique<CCreateLineDlg>(this, nullptr);
        break;
    case CDupLineDlg::kType:
        made = std::make_unique<CDupLineDlg>(this, nullptr);
        break;
    case CDupAxisDlg::kType:
        made = std::make_unique<CDupAxisDlg>(this, nullptr);
        break;
    // One class serves both types, but each type gets its own object and map entry; the
    // constructor receives the type to tell them apart.
    case CNumSegmentDlg::kPolygonType:
    case CNumSegmentDlg::kPolyhedronType:
        made = std::make_unique<CNumSegmentDlg>(this, type, nullptr);
        break;
    case CBondwireDlg::kType:
        made = std::make_unique<CBondwireDlg>(this, nullptr);
        break;
    case CCustomGeometryOperationParamValuesDlg::kType:
        made = std::make_unique<CCustomGeometryOperationParamValuesDlg>(this, nullptr);
        break;
    case CEquationCurveDlg::kType:
        made = std::make_unique<CEquationCurveDlg>(this, nullptr);
        break;
    case CSweepVectorDialog::kType:
        made = std::make_unique<CSweepVectorDialog>(this, nullptr);
        break;
    default:
        return nullptr;
    }
    // Ownership passes from the unique_ptr to the map's raw pointer, which the manager's
    // destructor deletes.
    CModelessDialog* dialog = made.release();
    m_dialogs[type] = dialog;
    return dialog;
}

void CDialogManager::ShowDialog(int type)
{
    CModelessDialog* dialog = FindDialog(type);
    if (!dialog)
        dialog = CreateDialogByType(type);
    if (!dialog)
        return;
    // The text is handed over on each show, before the window is created or made visible again, so
    // a reused dialog does not keep the wording of an earlier call.
    if (auto* line = dynamic_cast<CCreateLineDlg*>(dialog))
        line->SetText(m_createLineText);
    // There are three cases: no window yet, so one is created; a hidden window, which is told that
    // it is coming back; and a visible one, which goes straight to ShowWindow.
    if (!dialog->GetSafeHwnd()) {
        // Makes this module's state current until the end of the block, so that the dialog
        // template is looked up in this module's resources.
        AFX_MANAGE_STATE(AfxGetStaticModuleState());
        dialog->CreateDialogWindow();
    } else if (!dialog->GetSafeHwnd()->IsVisible()) {
        dialog->OnShowAgain();
    }
    dialog->ShowWindow(SW_SHOW);
}

void CDialogManager::ShowCreateLineDialog(const AString& text)
{
    m_createLineText = text;
    ShowDialog(CCreateLineDlg::kType);
}

// The dialog object and its window survive hiding, which is why ShowDialog can reuse them. With
// endOperation set, the running operation is ended and the main window redrawn even if no dialog
// of this type exists.
void CDialogManager::HideDialog(int type, bool endOperation)
{
    if (CModelessDialog* dialog = FindDialog(type); dialog && dialog->GetSafeHwnd())
        dialog->ShowWindow(SW_HIDE);
    if (!endOperation)
        return;
    if (m_document)
        m_document->EndGUIOperation(true, true);
    // Switches to the application's module state; otherwise AfxGetApp could return this module's
    // own application object instead of the one that owns the main window.
    AFX_MANAGE_STATE(AfxGetAppModuleState());
    if (CWinApp* app = AfxGetApp(); app && app->m_pMainWnd)
        app->m_pMainWnd->Invalidate(TRUE);
}

void CDialogManager::HideAllDialogs()
{
    for (auto& [type, dialog] : m_dialogs)
        if (dialog->GetSafeHwnd())
            dialog->ShowWindow(SW_HIDE);
}

// The test is for an existing window, not a visible one, so a dialog that was shown and then
// hidden still counts.
bool CDialogManager::HasOpenDialog() const
{
    for (const auto& [type, dialog] : m_dialogs)
        if (dialog->GetSafeHwnd())
            return true;
    return false;
}

bool CDialogManager::ApplyToGUIOperation(const CGeometryData& data, bool finish, bool flag)
{
    // A receiver, when set, takes the data in place of the GUI manager, and its result is returned
    // as it is. With neither a receiver nor a GUI manager the result is true.
    if (m_receiver)
        return m_receiver(data, finish, flag);
    CSolidraManager* hub = GetSolidraManager();
    CSolidraGUIManager* gui = hub ? hub->GetGUIManager() : nullptr;
    return gui ? gui->InitOperationFromData(data, finish, flag) : true;
}

IMPLEMENT_DYNAMIC(CModelessDialog, CDialog)

CModelessDialog::CModelessDialog(CDialogManager* manager, UINT templateID, CWnd* parent)
    : CDialog(templateID, parent), m_dialogManager(manager)
{
    // The editor is read once, at construction, and is null if the manager or its document is
    // absent.
    m_dialogUtility.SetEditor(manager ? manager->GetEditor() : nullptr);
}

CModelessDialog::~CModelessDialog() = default;

void CModelessDialog::CloseDialog()
{
    if (m_dialogManager)
        m_dialogManager->HideDialog(GetDialogType(), false);
}

void CModelessDialog::CancelDialog()
{
    if (m_dialogManager)
        m_dialogManager->HideDialog(GetDialogType(), true);
}

bool CModelessDialog::ApplyToGUIOperation(const CGeometryData& data, bool finish, bool flag)
{
    return m_dialogManager && m_dialogManager->ApplyToGUIOperation(data, finish, flag);
}

CSolidraManager* CModelessDialog::GetSolidraManager() const
{
    return m_dialogManager ? m_dialogManager->GetSolidraManager() : nullptr;
}

BOOL CModelessDialog::OnInitDialog()
{
    CDialog::OnInitDialog();
    // Runs after the base call, when the window exists and has its template size, so the saved
    // rectangle has the last word.
    RestoreWindowRect();
    return TRUE;
}

// The rectangle has to be saved before the base call, because afterwards there is no window left
// to measure.
BOOL CModelessDialog::DestroyWindow()
{
    if (GetSafeHwnd())
        SaveWindowRect();
    return CDialog::DestroyWindow();
}

void CModelessDialog::SaveWindowRect()
{
    SaveDialogPlacement(*this, GetPlacementKey());
}

void CModelessDialog::RestoreWindowRect()
{
    RestoreDialogPlacement(*this, GetPlacementKey(), false);
}

void SaveDialogPlacement(CDialog& dialog, const AString& key)
{
    if (key.empty() || !dialog.GetSafeHwnd())
        return;
    winsys::Rect r;
    dialog.GetWindowRect(r);
    // The backslash makes the dialog's key a subkey of the module's name, so dialogs with
    // different keys do not overwrite each other's rectangle.
    const CRegistryAccessHelper registry(kPlacementCompany, GetModuleName() + L"\\" + key);
    registry.WriteString(kPlacementValue, CString::Format(L"%d,%d,%d,%d", r.left, r.top, r.right, r.bottom));
}

// One part that is not an integer voids the whole list: "3,5,8" gives three numbers, while "3,x,8"
// gives none. A missing value also gives an empty list, so callers cannot tell the two apart.
std::vector<int> ReadDialogNumbers(const AString& key, const AString& value)
{
    if (key.empty())
        return {};
    const CRegistryAccessHelper registry(kPlacementCompany, GetModuleName() + L"\\" + key);
    const AString text = registry.ReadString(value, L"");
    std::vector<int> numbers;
    if (text.empty())
        return numbers;
    for (const AString& part : text.TokenizeString(L",")) {
        int number = 0;
        if (!part.Trimmed().ToInt(number))
            return {};
        numbers.push_back(number);
    }
    return numbers;
}

// Writes the format that ReadDialogNumbers expects: {3, 5, 8} becomes "3,5,8". An empty list is
// stored as an empty string and reads back as an empty list.
void WriteDialogNumbers(const AString& key, const AString& value, const std::vector<int>& numbers)
{
    if (key.empty())
        return;
    AString text;
    for (size_t i = 0; i < numbers.size(); ++i)
    {
        if (i)
            text += L",";
        text += AString::Format(L"%d", numbers[i]);
    }
    const CRegistryAccessHelper registry(kPlacementCompany, GetModuleName() + L"\\" + key);
    registry.WriteString(value, text);
}

// Parses the text left by SaveDialogPlacement. For "100,80,420,340" the window moves to 100,80 and
// becomes 320 by 260; with keepSize it moves there but keeps its present width and height. Text
// without exactly four integers leaves the window where it is.
void RestoreDialogPlacement(CDialog& dialog, const AString& key, bool keepSize)
{
    if (key.empty() || !dialog.GetSafeHwnd())
        return;
    const CRegistryAccessHelper registry(kPlacementCompany, GetModuleName() + L"\\" + key);
    const std::vector<AString> parts = registry.ReadString(kPlacementValue, L"").TokenizeString(L",");
    int v[4] = {0, 0, 0, 0};
    if (parts.size() != 4)
        return;
    for (size_t i = 0; i < 4; ++i)
        if (!parts[i].Trimmed().ToInt(v[i]))
            return;
    // An empty rectangle leaves the template's placement.
    if (v[2] <= v[0] || v[3] <= v[1])
        return;
    winsys::Rect now;
    dialog.GetWindowRect(now);
    const int width = keepSize ? now.right - now.left : v[2] - v[0];
    const int height = keepSize ? now.bottom - now.top : v[3] - v[1];
    dialog.MoveWindow(v[0], v[1], width, height, TRUE);
}
