/*
 * Shows the model analysis results in a modeless window whose property sheet holds three pages,
 * plus a fourth when results of the last mesh are stored. ShowModelAnalysisWindow creates the
 * window or reuses the caller's; CreateWithPage picks the first tab, and OnInitDialog then places
 * the sheet and sets up resizing. Model changes come in through RefreshActivePage and
 * OnModelSelectionChanged, which reach only the active page. In return the pages call
 * ApplyAutoZoom, which obeys the flag kept by the dialog. The window's placement is restored at
 * creation and saved in DestroyWindow.
 */
#include "solidra/ModelAnalysisDlg.h"

#include <initializer_list>

#include "mfc/Afx.h"
#include "solidra/AnalysisControls.h"
#include "solidra/AnalysisDialogIDs.h"
#include "solidra/DialogManager.h"
#include "solidra/DialogUtility.h"
#include "solidra/ISolidraDoc.h"
#include "solidra/SolidraManager.h"
#include "winsys/Resources.h"
#include "winsys/Window.h"

namespace {
// The registry section of the window's placement.
const wchar_t* const kModelAnalysisPlacement = L"ModelAnalysisDlg";
const wchar_t* const kAnalysisGridFont = L"Tahoma";
} // namespace

void CAnalysisResultPage::ApplyAutoZoom()
{
    if (m_dialog)
        m_dialog->ApplyAutoZoom();
}

void CAnalysisResultPage::FollowPageSize(std::initializer_list<std::pair<int, CDlgItemResizer::Shares>> controls)
{
    // The page may be made larger than its template (the window grew before
    // it was first shown): its controls are still at the template's places.
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    const winsys::DialogTemplate* page =
        AfxGetResourceHandle() ? AfxGetResourceHandle()->FindDialog(int(GetTemplateID())) : nullptr;
    if (page)
        m_resizer.Watch(GetSafeHwnd(), page->rect.Width(), page->rect.Height());
    else
        m_resizer.Watch(GetSafeHwnd());
    for (const auto& [id, shares] : controls)
        m_resizer.Add(id, shares);
    // Runs after the last Add so that the controls just listed are placed at once, without waiting
    // for the next change of size.
    m_resizer.Layout();
    // The result grids are written in "Tahoma".
    for (winsys::Window* control : GetSafeHwnd() ? GetSafeHwnd()->GetChildren() : std::vector<winsys::Window*>())
        if (control->GetKind() == winsys::ControlKind::kGrid)
            control->SetFont(kAnalysisGridFont);
}

CHealingDialog::CHealingDialog(CSolidraManager* hub, ISolidraDoc* document)
    : CDialog(IDD_MODEL_ANALYSIS, nullptr), m_hub(hub), m_document(document), m_sheet(L"", nullptr, 0)
{
    // Decides for this dialog object whether the fourth page exists. The stored results are loaded
    // before the page is added, and later code tests this flag instead of asking the hub again.
    m_hasLastMeshPage = m_hub && m_hub->HasLastMeshAnalysis();
    if (m_hasLastMeshPage)
        m_hub->LoadLastMeshAnalysis();
    // The last mesh page gets its owner too, even when it is not added to the sheet below.
    for (CAnalysisResultPage* page : std::initializer_list<CAnalysisResultPage*>{&m_geometryPage, &m_contactPage,
                                                                                 &m_meshPage, &m_lastMeshPage})
        page->SetOwner(m_hub, this);
    // Takes the Help button off the sheet. The flags are read when the sheet is created, so this
    // must come before that.
    m_sheet.m_psh.dwFlags &= ~PSH_HASHELP;
    m_sheet.AddPage(&m_geometryPage);
    m_sheet.AddPage(&m_contactPage);
    m_sheet.AddPage(&m_meshPage);
    if (m_hasLastMeshPage)
        m_sheet.AddPage(&m_lastMeshPage);
}

CHealingDialog::~CHealingDialog()
{
    // Closing the window here, while the members still exist, runs this class's DestroyWindow,
    // which saves the placement. Left to the base destructor, that step would be skipped.
    if (GetSafeHwnd())
        DestroyWindow();
    m_sheet.DestroyWindow();
}

BOOL CHealingDialog::CreateWithPage(int type)
{
    // A type is one more than its page's index, so the types must follow the order of the AddPage
    // calls. An unknown type, or the last mesh page when it was not added, falls back to index 0,
    // the geometry page.
    int index = 0;
    if (type == kContactPage || type == kSurfaceMeshPage || (type == kLastMeshPage && m_hasLastMeshPage))
        index = type - 1;
    // Set before Create, because OnInitDialog builds the sheet during that call.
    m_sheet.SetActivePage(index);
    return Create(IDD_MODEL_ANALYSIS, nullptr);
}

BOOL CHealingDialog::OnInitDialog()
{
    CDialog::OnInitDialog();
    // The sheet over the placeholder, above "Close" and the auto zoom box.
    if (analysiscontrols::CreateSheetAboveButtons(*this, m_sheet))
        if (winsys::Window* place = analysiscontrols::Control(*this, IDC_MA_SHEET_PLACE))
            place->SetVisible(false);
    analysiscontrols::SetChecked(*this, IDC_MA_AUTO_ZOOM, m_autoZoom);
    // The sheet, its tab strip and its pages take the window's growth; the
    // check box and "Close" keep their distance from the bottom.
    m_windowResizer.Watch(GetSafeHwnd());
    // The shares are percentages of the growth for left, top, right and bottom. If the window
    // grows by 40 across and 30 down, the sheet becomes 40 wider and 30 taller, the check box
    // moves down 30, and "Close" moves 40 right and 30 down.
    m_windowResizer.Add(m_sheet.GetSafeHwnd(), {0, 0, 100, 100});
    m_windowResizer.Add(IDC_MA_AUTO_ZOOM, {0, 100, 0, 100});
    m_windowResizer.Add(IDCANCEL, {100, 100, 100, 100});
    m_sheetResizer.Watch(m_sheet.GetSafeHwnd());
    m_sheetResizer.AddAllChildren({0, 0, 100, 100});
    // Comes after the resizers are set up, so that the jump to the restored size is passed on to
    // the controls like any other growth.
    RestoreDialogPlacement(*this, kModelAnalysisPlacement);
    return TRUE;
}

void CHealingDialog::RefreshActivePage()
{
    if (!GetSafeHwnd())
        return;
    // The cases are sheet indexes in the order of the AddPage calls, so adding a page in between
    // means renumbering them.
    switch (m_sheet.GetActiveIndex()) {
    case 1:
        if (m_contactPage.GetSafeHwnd())
            m_contactPage.Refresh();
        break;
    case 2:
        m_meshPage.Refresh();
        break;
    case 3:
        if (m_hasLastMeshPage)
            m_lastMeshPage.Refresh();
        break;
    default:
        m_geometryPage.RefreshObjectStatus();
        break;
    }
}

void CHealingDialog::OnModelSelectionChanged()
{
    // Only the geometry page follows the selection, and only while it is in front.
    if (GetSafeHwnd() && m_sheet.GetActiveIndex() == 0)
        m_geometryPage.SyncWithModelSelection();
}

void CHealingDialog::ApplyAutoZoom()
{
    if (m_autoZoom && m_document)
        m_document->FitSelection(false);
}

BOOL CHealingDialog::OnCommand(UINT id, int code)
{
    if (id == UINT(IDC_MA_AUTO_ZOOM)) {
        // The flag is read back before the zoom call, so ticking the box fits the view at once and
        // clearing it leaves the view alone.
        m_autoZoom = analysiscontrols::IsChecked(*this, IDC_MA_AUTO_ZOOM);
        ApplyAutoZoom();
        return TRUE;
    }
    return CDialog::OnCommand(id, code);
}

void CHealingDialog::OnCancel()
{
    // A modeless dialog must be destroyed here, as the base OnCancel would only end it as a modal
    // one and leave it hidden. The C++ object stays alive until its owner deletes it.
    DestroyWindow();
}

BOOL CHealingDialog::DestroyWindow()
{
    // The placement has to be read while the window still exists.
    SaveDialogPlacement(*this, kModelAnalysisPlacement);
    // The sheet goes before the window it lies in.
    m_sheet.DestroyWindow();
    return CDialog::DestroyWindow();
}

// The caller keeps the pointer and this function updates it: it is null after a failed creation.
// The type matters only for a new window, and reload only for one that is already open, whose
// active tab is kept.
void ShowModelAnalysisWindow(CHealingDialog*& dialog, CSolidraManager* hub, ISolidraDoc* document, int type,
                             bool reload)
{
    // Makes this module the source of the dialog template instead of the calling program.
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    // The user has closed the window, which leaves an object without a handle. It is replaced by a
    // new one, so that the page list and the first tab are worked out afresh.
    if (dialog && !dialog->GetSafeHwnd()) {
        delete dialog;
        dialog = nullptr;
    }
    if (!dialog) {
        dialog = new CHealingDialog(hub, document);
        if (!dialog->CreateWithPage(type)) {
            delete dialog;
            dialog = nullptr;
            return;
        }
    } else if (reload) {
        dialog->RefreshActivePage();
    }
    dialog->ShowWindow(SW_SHOW);
}
