#include "solidra/UserDefinedPrimitivePropertyDlg.h"

#include <algorithm>

#include "desktop/IDesign.h"
#include "geomkernel/UserDefinedPrimitiveParameters.h"
#include "halvane/Diagnostics.h"
#include "halvane/Variables.h"
#include "solidra/DialogResourceIDs.h"
#include "solidra/GeometryData.h"
#include "solidra/ISolidra.h"
#include "solidra/SolidraManager.h"
#include "solidra/UserDefinedPartOperationProperty.h"
#include "ventari/PropChangeCommand.h"

namespace {
constexpr int kUDPInfoIDs[] = {IDC_UDP_INFO_NAME, IDC_UDP_INFO_COMPANY, IDC_UDP_INFO_VERSION, IDC_UDP_INFO_DATE,
                               IDC_UDP_INFO_PURPOSE};
// The sheet ends this far above the buttons; the info fields this far from the page's edges.
constexpr int kUDPButtonGap = 10;
constexpr int kUDPInfoMargin = 10;

AString UDPInfoText(const char* text)
{
    return text ? AString::FromUtf8(text) : AString();
}

} // namespace

// ---- CUDPInfoPage -----------------------------------------------------------

CUDPInfoPage::CUDPInfoPage() : CPropertyPage(IDD_UDP_INFO_PAGE) {}

std::vector<AString> CUDPInfoPage::GetInfoTexts() const
{
    std::vector<AString> texts;
    auto* parameters = m_data ? dynamic_cast<const CUserDefinedPrimitiveParameters*>(m_data->GetParameters()) : nullptr;
    UDPPrimitiveTypeInfo info{};
    // A plug-in without a description leaves the fields empty.
    const bool known = parameters && parameters->GetPrimitiveTypeInfo(info);
    for (const char* text : {info.name, info.company, info.version, info.date, info.purpose})
        texts.push_back(known ? UDPInfoText(text) : AString());
    return texts;
}

BOOL CUDPInfoPage::OnInitDialog()
{
    CPropertyPage::OnInitDialog();
    const std::vector<AString> texts = GetInfoTexts();
    for (size_t i = 0; i < texts.size(); ++i)
        if (CWnd* field = GetDlgItem(kUDPInfoIDs[i]))
            field->SetWindowText(texts[i].c_str());
    // The purpose opens scrolled to its end.
    if (winsys::Window* page = GetSafeHwnd())
        if (winsys::Window* purpose = page->FindChild(IDC_UDP_INFO_PURPOSE)) {
            const int end = int(purpose->GetText().size());
            purpose->SetTextSelection(end, end);
        }
    return TRUE;
}

void CUDPInfoPage::FitFields()
{
    winsys::Window* page = GetSafeHwnd();
    if (!page || !page->FindChild(IDC_UDP_INFO_NAME))
        return;
    const winsys::Rect size = page->GetRect();
    // Each keeps its left and top and reaches to near the page's right and bottom edges.
    for (int id : {IDC_UDP_INFO_NAME, IDC_UDP_INFO_COMPANY, IDC_UDP_INFO_PURPOSE}) {
        winsys::Window* field = page->FindChild(id);
        const winsys::Rect r = field->GetRect();
        const int bottom = id == IDC_UDP_INFO_PURPOSE ? size.Height() - kUDPInfoMargin : r.bottom;
        field->SetRect({r.left, r.top, std::max(r.left + 1, size.Width() - kUDPInfoMargin), std::max(r.top + 1, bottom)});
    }
}

// ---- CUserDefinedPrimitivePropertyDlg ---------------------------------------

CUserDefinedPrimitivePropertyDlg::CUserDefinedPrimitivePropertyDlg(ISolidra* editor, CGeometryData* data,
                                                                   CWnd* parent)
    : CDialog(IDD_UDP_PROPERTY, parent), m_editor(editor), m_data(data), m_sheet(L"", nullptr, 0)
{
    if (data && editor)
        m_server = std::make_unique<CUserDefinedPartOperationProperty>(data, editor->GetManager());
    m_infoPage.SetData(data);
    AddParametersTab();
}

CUserDefinedPrimitivePropertyDlg::~CUserDefinedPrimitivePropertyDlg()
{
    StopWatching();
    m_sheetResizer.Watch(nullptr);
    m_windowResizer.Watch(nullptr);
    m_sheet.DestroyWindow();
    RemoveAllTabs();
    m_server.reset();
}

void CUserDefinedPrimitivePropertyDlg::AddParametersTab()
{
    auto tab = std::make_unique<PropTab>(kParametersTab, L"Parameters");
    TAV_ASSERT_TEXT(!GetPropTab(kParametersTab), "GetPropTab(propTab->GetTabType()) == 0");
    PropTab& parameters = *tab;
    m_tabs.push_back(std::move(tab));
    m_parametersPage = std::make_unique<CPropTabPage>(IDD_UDP_PARAMETERS_PAGE, parameters);
    m_sheet.AddPage(m_parametersPage.get());
    // The server shows its create-mode rows on the tab of its type.
    if (m_server)
        m_server->AddToPropEditor(this);
    m_sheet.AddPage(&m_infoPage);
    m_sheet.SetActivePage(0);
}

void CUserDefinedPrimitivePropertyDlg::RemoveAllTabs()
{
    for (auto& tab : m_tabs)
        tab->Detach();
    m_tabs.clear();
    m_changes.ResetAll();
}

PropTab* CUserDefinedPrimitivePropertyDlg::GetPropTab(int tabType) const
{
    for (const auto& tab : m_tabs)
        if (tab->GetTabType() == tabType)
            return tab.get();
    return nullptr;
}

bool CUserDefinedPrimitivePropertyDlg::AddPropServer(IPropServer* server, int tabType)
{
    PropTab* tab = GetPropTab(tabType);
    TAV_ASSERT_TEXT(tab, "propTab");
    return tab && tab->AddPropServer(server);
}

BOOL CUserDefinedPrimitivePropertyDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    SetWindowText(L"User Defined Primitive Operation");
    winsys::Window* window = GetSafeHwnd();
    if (!window)
        return TRUE;
    m_minimumWidth = window->GetRect().Width();
    m_minimumHeight = window->GetRect().Height();
    winsys::Window* cancel = window->FindChild(IDCANCEL);
    const int buttons = cancel ? cancel->GetRect().Height() : 0;
    const int sheetBottom = m_minimumHeight - buttons - kUDPButtonGap;
    if (m_sheet.Create(this))
        m_sheet.GetSafeHwnd()->SetRect({0, 0, m_minimumWidth, sheetBottom});
    // The buttons stay centred under the sheet.
    for (int id : {IDOK, IDCANCEL})
        if (winsys::Window* button = window->FindChild(id)) {
            const winsys::Rect r = button->GetRect();
            const int top = sheetBottom + kUDPButtonGap / 2;
            button->SetRect({r.left, top, r.right, top + r.Height()});
        }
    m_watched = window;
    m_watched->AddObserver(this);
    m_windowResizer.Watch(window);
    if (m_sheet.GetSafeHwnd())
        m_windowResizer.Add(m_sheet.GetSafeHwnd(), {0, 0, 100, 100});
    for (int id : {IDOK, IDCANCEL})
        m_windowResizer.Add(id, {50, 100, 50, 100});
    m_sheetResizer.Watch(m_sheet.GetSafeHwnd());
    m_sheetResizer.AddAllChildren({0, 0, 100, 100});
    m_sheetResizer.after = [this] { m_infoPage.FitFields(); };
    m_infoPage.FitFields();
    return TRUE;
}

BOOL CUserDefinedPrimitivePropertyDlg::DestroyWindow()
{
    StopWatching();
    m_sheetResizer.Watch(nullptr);
    m_windowResizer.Watch(nullptr);
    m_sheet.DestroyWindow();
    return CDialog::DestroyWindow();
}

void CUserDefinedPrimitivePropertyDlg::StopWatching()
{
    if (m_watched && winsys::Window::IsWindow(m_watched))
        m_watched->RemoveObserver(this);
    m_watched = nullptr;
}

void CUserDefinedPrimitivePropertyDlg::OnModelChanged(const winsys::ModelChange& change)
{
    if (change.model != m_watched)
        return;
    if (change.kind == winsys::ModelChangeKind::kDestroyed)
        m_watched = nullptr;
    else if (change.kind == winsys::ModelChangeKind::kRect)
        KeepMinimumSize();
}

void CUserDefinedPrimitivePropertyDlg::KeepMinimumSize()
{
    if (m_clamping || !m_watched)
        return;
    winsys::Rect now = m_watched->GetRect();
    if (now.Width() >= m_minimumWidth && now.Height() >= m_minimumHeight)
        return;
    m_clamping = true;
    now.right = now.left + std::max(now.Width(), m_minimumWidth);
    now.bottom = now.top + std::max(now.Height(), m_minimumHeight);
    m_watched->SetRect(now);
    m_clamping = false;
}

void CUserDefinedPrimitivePropertyDlg::OnOK()
{
    if (!m_server || !m_parametersPage) {
        CDialog::OnOK();
        return;
    }
    AString error;
    std::vector<std::unique_ptr<Property>> edited;
    {
        // The typed values may use the design's variables.
        VariableNameSpace designVariables(true, true, 0);
        if (IDesign* design = m_editor && m_editor->GetManager() ? m_editor->GetManager()->GetDesign() : nullptr)
            design->FillVariableNameSpace(designVariables, false);
        if (!m_parametersPage->GetEditedRows(edited, error)) {
            AfxMessageBox(CString(error), MB_OK | MB_ICONWARNING);
            return;
        }
    }
    PropChangeList changes;
    if (!edited.empty() && !PropChangeCommand::MakeChangeList(*m_server, std::move(edited), changes, error)) {
        AfxMessageBox(CString(error), MB_OK | MB_ICONWARNING);
        return;
    }
    // What the tabs gathered for the server since the dialog opened.
    m_changes.ResetAll();
    m_changes.Add(*m_server, kParametersTab, changes);
    const auto& pending = m_changes.GetPending();
    const auto mine = std::find_if(pending.begin(), pending.end(), [&](const PropChangeManager::Pending& p) {
        return p.server == m_server.get() && p.tabType == kParametersTab;
    });
    if (mine != pending.end() && !mine->rows.GetProps().empty()) {
        // The server refuses a row the record cannot take (a plug-in that is
        // not installed): the record is given back and the dialog stays open.
        COperationParameter* record = m_data ? m_data->GetParameters() : nullptr;
        std::unique_ptr<COperationParameter> saved(record ? record->CreateCopy() : nullptr);
        if (!m_server->SetProps(changes, nullptr, kParametersTab)) {
            if (saved)
                record->AssignFrom(*saved);
            AfxMessageBox(CString(kNotTaken), MB_OK | MB_ICONWARNING);
            return;
        }
        // The plug-in's own check of the values comes with the command.
    }
    CDialog::OnOK();
}
