#include "solidra/ClipPlaneDialog.h"

#include <algorithm>
#include <cmath>

#include "mfc/Afx.h"
#include "solidra/AnalysisControls.h"
#include "solidra/ClipPlaneDrawing.h"
#include "solidra/DialogControls.h"
#include "solidra/DialogUtility.h"
#include "solidra/GeometryUIManager.h"
#include "solidra/ISolidra.h"
#include "solidra/ISolidraDoc.h"
#include "solidra/SheetDialogIDs.h"
#include "solidra/SolidraClipPlaneManager.h"
#include "solidra/SolidraClipPlaneOptions.h"
#include "solidra/SolidraManager.h"
#include "solidra/SolidraViewManager.h"
#include "solidra/SolidraViews.h"
#include "winsys/Events.h"
#include "winsys/Window.h"

IMPLEMENT_DYNCREATE(CClipPlanePlanePage, CPropertyPage)
IMPLEMENT_DYNCREATE(CClipPlaneOptionsPage, CPropertyPage)
IMPLEMENT_DYNAMIC(CClipPlaneDialog, CDialog)

namespace {
constexpr int kMaxClipPlanes = 6;
constexpr int kClipPlaneMode = 38;
constexpr int kClipRowHeight = 20;
// Left edges of the grid's columns (name, enabled, cap, handle, flipped).
constexpr int kClipColumnLeft[] = {2, 122, 162, 202, 242, 282};

winsys::Window* ClipPageControl(CDialog& page, int id)
{
    return page.GetSafeHwnd() ? page.GetSafeHwnd()->FindChild(id) : nullptr;
}

// A text of the module's string table, whatever module state the caller is in.
AString ClipPlaneString(int id)
{
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    return AfxLoadString(id);
}

void RedrawClipView(ISolidraDoc* doc)
{
    if (CSolidraView* view = ActiveSolidraViewOf(doc))
        view->Invalidate(TRUE);
}
} // namespace

CSolidraView* ActiveSolidraViewOf(ISolidraDoc* doc)
{
    return doc ? dynamic_cast<CSolidraView*>(doc->GetActiveView()) : nullptr;
}

CSolidraClipPlaneManager* ActiveClipPlaneManagerOf(ISolidraDoc* doc)
{
    CSolidraView* view = ActiveSolidraViewOf(doc);
    CSolidraViewManager* manager = view ? view->GetViewManager() : nullptr;
    return manager ? manager->GetClipPlaneManager() : nullptr;
}

// ---- the plane grid ---------------------------------------------------------

// The rows of the grid control: a name edit and four check boxes per plane,
// child windows of the grid, each remembering its plane's id. The grid's
// items are the names, so that its selection is the selected row.
class CClipPlanePlanePage::Grid : public winsys::IWindowProcedure {
public:
    explicit Grid(CClipPlanePlanePage& page) : m_page(page) {}
    ~Grid() override { Bind(nullptr); }
    Grid(const Grid&) = delete;
    Grid& operator=(const Grid&) = delete;

    void Bind(winsys::Window* grid)
    {
        m_cells.clear();
        m_ids.clear();
        if (m_window && winsys::Window::IsWindow(m_window))
            m_window->SetProcedure(nullptr);
        m_window = grid;
        if (m_window)
            m_window->SetProcedure(this);
    }
    winsys::Window* GetWindow() const { return m_window; }

    void Clear()
    {
        m_cells.clear();
        m_ids.clear();
        if (m_window) {
            m_window->ClearItems();
            m_window->SetSelection(-1);
        }
    }
    void AddRow(const CClipPlane3DDefinition& plane)
    {
        if (!m_window)
            return;
        const int row = int(m_ids.size());
        m_ids.push_back(plane.GetPlaneID());
        m_window->AddItem(plane.GetName());
        const bool flags[] = {plane.IsEnabled(), plane.GetShowCap(), plane.GetShowHandle(), plane.IsFlipped()};
        for (int column = 0; column < kColumns; ++column) {
            auto cell = std::make_unique<winsys::Window>(column == 0 ? winsys::ControlKind::kEdit : winsys::ControlKind::kCheckBox,
                                                         L"", m_window, CellID(row, column));
            cell->SetRect({kClipColumnLeft[column], 2 + row * kClipRowHeight, kClipColumnLeft[column + 1] - 4,
                           row * kClipRowHeight + kClipRowHeight});
            if (column == 0)
                cell->SetText(plane.GetName());
            else
                cell->SetCheck(flags[column - 1] ? BST_CHECKED : BST_UNCHECKED);
            cell->SetVisible(true);
            m_cells.push_back(std::move(cell));
        }
    }
    int GetRowCount() const { return int(m_ids.size()); }
    int PlaneIDOf(int row) const { return row >= 0 && row < GetRowCount() ? m_ids[size_t(row)] : -1; }
    winsys::Window* Cell(int row, int column) const
    {
        return m_window && row >= 0 && row < GetRowCount() ? m_window->FindChild(CellID(row, column)) : nullptr;
    }

    bool OnEvent(winsys::Window&, const winsys::Event& event) override
    {
        if (event.kind != winsys::EventKind::kCommand || event.id < 1)
            return false;
        const int row = (event.id - 1) / kColumns, column = (event.id - 1) % kColumns;
        if (row >= GetRowCount())
            return false;
        m_page.OnCellChanged(row, column);
        return true;
    }

private:
    CClipPlanePlanePage& m_page;
    winsys::Window* m_window = nullptr;
    std::vector<std::unique_ptr<winsys::Window>> m_cells;
    std::vector<int> m_ids;
};

// ---- "Plane" ----------------------------------------------------------------

CClipPlanePlanePage::CClipPlanePlanePage() : CPropertyPage(IDD_CLIP_PLANE_PAGE), m_grid(std::make_unique<Grid>(*this)) {}

CClipPlanePlanePage::~CClipPlanePlanePage()
{
    m_grid->Bind(nullptr);
}

BOOL CClipPlanePlanePage::OnInitDialog()
{
    CPropertyPage::OnInitDialog();
    m_grid->Bind(ClipPageControl(*this, IDC_CLIP_GRID));
    dialogcontrols::EnableControl(*this, IDC_CLIP_DELETE, false);
    dialogcontrols::EnableControl(*this, IDC_CLIP_RESET, false);
    RebuildGrid();
    m_initialised = true;
    return TRUE;
}

void CClipPlanePlanePage::RebuildGrid()
{
    if (!GetSafeHwnd())
        return;
    m_grid->Clear();
    std::vector<CClipPlane3DDefinition*> planes;
    if (CSolidraClipPlaneManager* clips = ActiveClipPlaneManagerOf(m_doc))
        clips->GetAllDefinitions(planes);
    dialogcontrols::EnableControl(*this, IDC_CLIP_ADD, int(planes.size()) < kMaxClipPlanes);
    for (const CClipPlane3DDefinition* plane : planes)
        m_grid->AddRow(*plane);
    UpdateButtons();
}

void CClipPlanePlanePage::UpdateButtons()
{
    const bool selected = !SelectedPlaneIDs().empty();
    dialogcontrols::EnableControl(*this, IDC_CLIP_DELETE, selected);
    dialogcontrols::EnableControl(*this, IDC_CLIP_RESET, selected);
}

std::vector<int> CClipPlanePlanePage::SelectedPlaneIDs() const
{
    const winsys::Window* grid = m_grid->GetWindow();
    const int id = grid ? m_grid->PlaneIDOf(grid->GetSelection()) : -1;
    return id < 0 ? std::vector<int>{} : std::vector<int>{id};
}

void CClipPlanePlanePage::OnCellChanged(int row, int column)
{
    CSolidraClipPlaneManager* clips = ActiveClipPlaneManagerOf(m_doc);
    CSolidraView* view = ActiveSolidraViewOf(m_doc);
    const int id = m_grid->PlaneIDOf(row);
    CClipPlane3DDefinition* plane = clips ? clips->GetDefinition(id) : nullptr;
    winsys::Window* cell = m_grid->Cell(row, column);
    if (!plane || !cell || !view)
        return;
    const bool checked = cell->GetCheck() == BST_CHECKED;
    const auto dropActiveDrawing = [&] {
        if (CClipPlaneDrawing* active = clips->GetActiveDrawing(); active && active->GetDefinition()->GetPlaneID() == id)
            clips->SetActiveDrawing(nullptr);
    };
    switch (column) {
    case 0: {
        const AString name = cell->GetText();
        if (name == plane->GetName())
            return;
        AString reason;
        if (!clips->IsNameValid(name, reason))
            DesktopMessageQueue::ShowText(reason);
        else if (!clips->IsNameUnique(name))
            DesktopMessageQueue::ShowText(L"Duplicate name: \"" + name + L"\"");
        else {
            plane->SetName(name);
            if (winsys::Window* grid = m_grid->GetWindow()) {
                // The row's item follows the name (the selection stays).
                const int selected = grid->GetSelection();
                std::vector<std::wstring> names = grid->GetItems();
                names[size_t(row)] = name.c_str();
                grid->ClearItems();
                for (const std::wstring& n : names)
                    grid->AddItem(n);
                grid->SetSelection(selected);
            }
            clips->OnPlaneChanged(clips->GetDrawing(id), false);
            return;
        }
        // Refused: the cell keeps the old name.
        cell->SetText(plane->GetName());
        return;
    }
    case 1:
        if (checked)
            view->EnableClipPlanes({id});
        else
            view->DisableClipPlanes({id});
        dropActiveDrawing();
        break;
    case 2:
        plane->SetShowCap(checked);
        clips->OnPlaneChanged(clips->GetDrawing(id), false);
        break;
    case 3:
        plane->SetShowHandle(checked);
        dropActiveDrawing();
        clips->OnPlaneChanged(clips->GetDrawing(id), false);
        break;
    case 4:
        // The plane turns over whatever the box shows; the box follows it.
        view->FlipClipPlanes({id});
        cell->SetCheck(plane->IsFlipped() ? BST_CHECKED : BST_UNCHECKED);
        return;
    default:
        return;
    }
    RedrawClipView(m_doc);
}

void CClipPlanePlanePage::DeleteOrReset(bool reset)
{
    const std::vector<int> ids = SelectedPlaneIDs();
    if (ids.empty()) {
        DesktopMessageQueue::ShowText(ClipPlaneString(IDS_SELECT_CLIP_PLANE));
        return;
    }
    if (reset) {
        if (CSolidraView* view = ActiveSolidraViewOf(m_doc))
            view->ResetClipPlanes(ids);
    } else if (CSolidraClipPlaneManager* clips = ActiveClipPlaneManagerOf(m_doc)) {
        clips->RemovePlanes(ids);
        RedrawClipView(m_doc);
    }
    RebuildGrid();
}

void CClipPlanePlanePage::AddAtSelection()
{
    CSolidraClipPlaneManager* clips = ActiveClipPlaneManagerOf(m_doc);
    if (!clips)
        return;
    CSolidraManager* hub = clips->GetViewManager() ? clips->GetViewManager()->GetManager() : nullptr;
    std::vector<int> faces;
    if (CSolidraDataManager* data = hub ? hub->GetDataManager() : nullptr)
        data->GetSelectedFaces(faces, true);
    const bool planes = hub && hub->GetDataManager() && !hub->GetDataManager()->GetSelectedPlanes().empty();
    if (faces.empty() && !planes) {
        DesktopMessageQueue::ShowText(ClipPlaneString(IDS_SELECT_FACE_OR_PLANE));
        return;
    }
    clips->AddClipPlaneAtSelection();
    m_doc->UpdateHistoryTrees(nullptr, 0);
    m_doc->RefreshClipPlaneDialog();
    m_doc->ShowClipPlaneDialog();
}

BOOL CClipPlanePlanePage::OnCommand(UINT id, int code)
{
    switch (int(id)) {
    case IDC_CLIP_GRID:
        if (code == CBN_SELCHANGE)
            UpdateButtons();
        return TRUE;
    case IDC_CLIP_DELETE:
        DeleteOrReset(false);
        return TRUE;
    case IDC_CLIP_RESET:
        DeleteOrReset(true);
        return TRUE;
    // The "Add" button's menu: its button stands for "Use selection".
    case IDC_CLIP_ADD:
    case ID_CLIP_PLANE_USE_SELECTION:
        AddAtSelection();
        return TRUE;
    case ID_CLIP_PLANE_SPECIFY:
        if (m_doc)
            m_doc->StartSelectionOperation(kClipPlaneMode, true);
        return TRUE;
    default:
        return CPropertyPage::OnCommand(id, code);
    }
}

// ---- "Options" --------------------------------------------------------------

CClipPlaneOptionsPage::CClipPlaneOptionsPage() : CPropertyPage(IDD_CLIP_OPTIONS_PAGE) {}

CSolidraClipPlaneOptions* CClipPlaneOptionsPage::Options() const
{
    CSolidraClipPlaneManager* clips = ActiveClipPlaneManagerOf(m_doc);
    return clips ? clips->GetOptions() : nullptr;
}

BOOL CClipPlaneOptionsPage::OnInitDialog()
{
    CPropertyPage::OnInitDialog();
    m_colorButton.Bind(*this, IDC_CLIP_HANDLE_COLOR);
    m_colorButton.m_bNotify = true;
    // How the clipped part is shown is not offered yet.
    for (int hidden : {IDC_CLIP_SHOW_CLIPPED, IDC_CLIP_TRANSPARENCY_SLIDER, IDC_CLIP_TRANSPARENCY})
        dialogcontrols::ShowControl(*this, hidden, false);
    m_initialised = true;
    Reload();
    return TRUE;
}

void CClipPlaneOptionsPage::Reload()
{
    const CSolidraClipPlaneOptions* options = Options();
    if (!m_initialised || !options || !GetSafeHwnd())
        return;
    if (winsys::Window* radius = ClipPageControl(*this, IDC_CLIP_HANDLE_RADIUS)) {
        radius->SetRange(50, 200);
        radius->SetPosition(options->GetPlaneRadius());
    }
    dialogcontrols::SetControlText(*this, IDC_CLIP_TRANSPARENCY, AString::Format(L"%.5G", options->GetTransparency()));
    if (winsys::Window* slider = ClipPageControl(*this, IDC_CLIP_TRANSPARENCY_SLIDER)) {
        slider->SetRange(0, 10);
        slider->SetPosition(int(std::lround(options->GetTransparency() * 10)));
    }
    dialogcontrols::SetChecked(*this, IDC_CLIP_SHOW_CLIPPED, options->GetShowClipped());
    dialogcontrols::SetChecked(*this, IDC_CLIP_FORCE_OPAQUE, options->GetForceOpaqueForUnclipped());
    dialogcontrols::SetChecked(*this, IDC_CLIP_DISABLE_WHEN_DRAWING, options->GetDisableWhenDrawingNewPlane());
    m_colorButton.SetColor(options->GetHandleColor());
}

BOOL CClipPlaneOptionsPage::OnCommand(UINT id, int code)
{
    CSolidraClipPlaneOptions* options = Options();
    if (!options)
        return CPropertyPage::OnCommand(id, code);
    switch (int(id)) {
    case IDC_CLIP_HANDLE_RADIUS:
    case IDC_CLIP_TRANSPARENCY_SLIDER:
        // Either slider: the radius of the one that moved (stored at once).
        if (const winsys::Window* slider = ClipPageControl(*this, int(id)))
            options->SavePlaneRadius(slider->GetPosition());
        if (m_doc)
            m_doc->RedrawAllViews();
        return TRUE;
    case IDC_CLIP_TRANSPARENCY: {
        double value = 0;
        if (code == EN_CHANGE &&
            analysiscontrols::ParseNumber(analysiscontrols::TextOf(*this, IDC_CLIP_TRANSPARENCY), value) && value >= 0 &&
            value <= 1) {
            if (winsys::Window* slider = ClipPageControl(*this, IDC_CLIP_TRANSPARENCY_SLIDER))
                slider->SetPosition(int(std::lround(value * 10)));
            options->SetTransparency(value);
            RedrawClipView(m_doc);
        }
        return TRUE;
    }
    case IDC_CLIP_SHOW_CLIPPED:
        options->SetShowClipped(dialogcontrols::IsChecked(*this, IDC_CLIP_SHOW_CLIPPED));
        RedrawClipView(m_doc);
        return TRUE;
    case IDC_CLIP_FORCE_OPAQUE:
        options->SetForceOpaqueForUnclipped(dialogcontrols::IsChecked(*this, IDC_CLIP_FORCE_OPAQUE));
        RedrawClipView(m_doc);
        return TRUE;
    case IDC_CLIP_DISABLE_WHEN_DRAWING:
        options->SetDisableWhenDrawingNewPlane(dialogcontrols::IsChecked(*this, IDC_CLIP_DISABLE_WHEN_DRAWING));
        return TRUE;
    case IDC_CLIP_HANDLE_COLOR:
        if (m_colorButton.Pick()) {
            options->SetHandleColor(m_colorButton.GetColor());
            RedrawClipView(m_doc);
        }
        return TRUE;
    case IDC_CLIP_SAVE_DEFAULT:
        options->Save();
        return TRUE;
    default:
        return CPropertyPage::OnCommand(id, code);
    }
}

// ---- the window -------------------------------------------------------------

CClipPlaneDialog::CClipPlaneDialog(CWnd* parent) : CDialog(IDD_CLIP_PLANES, parent), m_sheet(L"", nullptr, 0)
{
    m_sheet.m_psh.dwFlags &= ~PSH_HASHELP;
}

CClipPlaneDialog::~CClipPlaneDialog()
{
    m_sheet.DestroyWindow();
    DestroyWindow();
}

BOOL CClipPlaneDialog::DestroyWindow()
{
    // The sheet goes before the window it lies in.
    m_sheet.DestroyWindow();
    return CDialog::DestroyWindow();
}

BOOL CClipPlaneDialog::CreateWindowFor(ISolidraDoc* doc)
{
    if (GetSafeHwnd())
        return FALSE;
    m_doc = doc;
    if (m_sheet.GetPageCount() == 0) {
        m_sheet.AddPage(&m_planePage);
        m_sheet.AddPage(&m_optionsPage);
    }
    m_sheet.SetActivePage(0);
    m_planePage.SetDocument(doc);
    m_optionsPage.SetDocument(doc);
    return Create(IDD_CLIP_PLANES, nullptr);
}

BOOL CClipPlaneDialog::OnInitDialog()
{
    CDialog::OnInitDialog();
    if (!m_sheet.Create(this))
        return TRUE;
    // The sheet over the client area above the "Close" button.
    winsys::Rect client;
    GetClientRect(client);
    int buttonHeight = 22;
    if (const winsys::Window* close = GetSafeHwnd()->FindChild(IDOK))
        buttonHeight = close->GetRect().Height();
    winsys::Rect sheet = m_sheet.GetSafeHwnd()->GetRect();
    m_sheet.GetSafeHwnd()->SetRect({0, 0, std::max(sheet.Width(), client.Width()),
                                    std::max(1, std::min(sheet.Height(), client.Height() - 2 * buttonHeight))});
    Refresh();
    return TRUE;
}

void CClipPlaneDialog::Refresh()
{
    if (!GetSafeHwnd())
        return;
    AString title = ClipPlaneString(IDS_CLIP_PLANES_TITLE);
    AString project, design;
    ISolidra* editor = m_doc ? m_doc->GetSolidra() : nullptr;
    CSolidraManager* hub = editor ? editor->GetManager() : nullptr;
    if (hub && hub->GetUIManager() && hub->GetUIManager()->GetProjectAndDesignNames(project, design))
        title = title + L": " + project + L" - " + design;
    SetWindowText(title.c_str());
    m_planePage.RebuildGrid();
    m_optionsPage.Reload();
}

void CClipPlaneDialog::Close()
{
    // The document ends a clip-plane drawing and redraws its views.
    if (m_doc)
        m_doc->HideClipPlaneDialog(true);
    else
        Hide();
}

void CClipPlaneDialog::OnOK()
{
    Close();
}

void CClipPlaneDialog::OnCancel()
{
    Close();
}

void CClipPlaneDialog::OnClose()
{
    Close();
}
