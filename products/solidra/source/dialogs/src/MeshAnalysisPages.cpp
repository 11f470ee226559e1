#include <cwchar>
#include <cwctype>
#include <vector>

#include "geomkernel/EntityIDList.h"
#include "geometrycore/IHistoryPart.h"
#include "solidra/AnalysisControls.h"
#include "solidra/AnalysisDialogIDs.h"
#include "solidra/MeshAnalysisOptionDlg.h"
#include "solidra/ModelAnalysisPages.h"
#include "solidra/ObjectAnalysisDataManager.h"
#include "solidra/SolidraDataManager.h"
#include "solidra/SolidraManager.h"
#include "winsys/Window.h"

namespace {
// The part a token names between "<" and ">" ("<Box1>", "Object<Box1>"),
// not one followed by ":"; empty for none.
std::wstring PartNameOfMeshToken(const std::wstring& token)
{
    std::vector<std::wstring> parts(1);
    for (wchar_t ch : token) {
        if (ch == L'<' || ch == L'>')
            parts.emplace_back();
        else
            parts.back() += ch;
    }
    if (parts.size() < 2 || (parts.size() > 2 && parts[2] == L":"))
        return std::wstring();
    return parts[1];
}

// The faces and edges an error's detail names ("Face12", "Edge7"; a bare
// "Face" is face 0, as the number after it reads), and with `hub` the parts
// it names ("<Box1>").
void AddEntitiesOfMeshError(const std::wstring& detail, CSolidraManager* hub, CEntityIDList& list)
{
    size_t start = 0;
    while (start < detail.size()) {
        size_t end = detail.find(L' ', start);
        if (end == std::wstring::npos)
            end = detail.size();
        const std::wstring token = detail.substr(start, end - start);
        start = end + 1;
        std::wstring head = token.substr(0, 4);
        for (wchar_t& ch : head)
            ch = wchar_t(std::towlower(ch));
        const int id = token.size() >= 4 ? int(std::wcstol(token.c_str() + 4, nullptr, 10)) : 0;
        if (head == L"face")
            list.AddFace(id);
        else if (head == L"edge")
            list.AddEdge(id);
        else if (const std::wstring name = hub ? PartNameOfMeshToken(token) : std::wstring(); !name.empty())
            if (IHistoryPart* part = hub->FindPartByName(AString(name)))
                list.AddBody(part->GetID());
    }
}

// Selects what the chosen rows of the error list name (every row chosen).
void SelectEntitiesOfMeshErrors(CSolidraManager* hub, winsys::Window* errors, bool withParts)
{
    CSolidraDataManager* data = hub ? hub->GetDataManager() : nullptr;
    if (!data || !errors)
        return;
    CEntityIDList list;
    for (int row : errors->GetSelectedItems())
        AddEntitiesOfMeshError(errors->GetCellText(row, 1), withParts ? hub : nullptr, list);
    data->SelectEntities(list, true, true, true, false);
}
} // namespace

// ---- "Surface Mesh (Single/Pairs)" ------------------------------------------

CMeshAnalysisPage::CMeshAnalysisPage() : CAnalysisResultPage(IDD_MESH_ANALYSIS_PAGE) {}

BOOL CMeshAnalysisPage::OnInitDialog()
{
    CPropertyPage::OnInitDialog();
    FollowPageSize({{IDC_MA_MESH_OBJECTS, {0, 0, 0, 100}},
                    {IDC_MA_MESH_ERRORS, {0, 0, 100, 100}},
                    {IDC_MA_MESH_LOG, {0, 0, 100, 100}},
                    {IDC_MA_MESH_LOG_CHECK, {0, 100, 0, 100}}});
    analysiscontrols::SetChecked(*this, IDC_MA_MESH_INDIVIDUAL, true);
    if (winsys::Window* log = analysiscontrols::Control(*this, IDC_MA_MESH_LOG))
        log->SetVisible(false);
    return TRUE;
}

BOOL CMeshAnalysisPage::OnSetActive()
{
    Refresh();
    return CPropertyPage::OnSetActive();
}

void CMeshAnalysisPage::Refresh()
{
    m_meshSets.clear();
    winsys::Window* list = analysiscontrols::Control(*this, IDC_MA_MESH_OBJECTS);
    CObjectAnalysisDataManager* analysis = m_hub ? m_hub->GetObjectAnalysisManager() : nullptr;
    if (!list || !analysis)
        return;
    list->ClearItems();
    const bool single = analysiscontrols::IsChecked(*this, IDC_MA_MESH_INDIVIDUAL);
    for (const auto& [parts, errors] : analysis->m_meshAnalysisErrors) {
        if (single != (parts.size() == 1))
            continue;
        AString names;
        for (int part : parts)
            names += (names.empty() ? AString() : AString(L",")) + analysiscontrols::PartNameOf(m_hub, part);
        list->AddRow({names.c_str(), errors.empty() ? L"Mesh success." : L"Mesh Failure."}, long(m_meshSets.size()));
        m_meshSets.push_back(parts);
    }
    if (winsys::Window* errors = analysiscontrols::Control(*this, IDC_MA_MESH_ERRORS))
        errors->ClearItems();
    if (winsys::Window* log = analysiscontrols::Control(*this, IDC_MA_MESH_LOG))
        log->SetText(L"");
    analysiscontrols::Enable(*this, IDC_MA_MESH_LOG_CHECK, false);
}

void CMeshAnalysisPage::OnObjectSelection()
{
    const std::vector<const std::vector<int>*> rows =
        analysiscontrols::SelectedRowsOf(analysiscontrols::Control(*this, IDC_MA_MESH_OBJECTS), m_meshSets);
    CObjectAnalysisDataManager* analysis = m_hub ? m_hub->GetObjectAnalysisManager() : nullptr;
    winsys::Window* errors = analysiscontrols::Control(*this, IDC_MA_MESH_ERRORS);
    analysiscontrols::Enable(*this, IDC_MA_MESH_LOG_CHECK, !rows.empty());
    if (errors)
        errors->ClearItems();
    // Errors and log are those of one chosen row alone.
    if (!analysis || !errors || rows.size() != 1) {
        if (winsys::Window* log = analysiscontrols::Control(*this, IDC_MA_MESH_LOG))
            log->SetText(L"");
        return;
    }
    const std::vector<int>& set = *rows.front();
    if (auto it = analysis->m_meshAnalysisErrors.find(set); it != analysis->m_meshAnalysisErrors.end())
        for (const auto& [kind, texts] : it->second)
            for (const AString& text : texts)
                errors->AddRow({CMeshAnalysisOptionDlg::SurfaceMeshErrorText(kind), text.c_str()});
    if (winsys::Window* log = analysiscontrols::Control(*this, IDC_MA_MESH_LOG)) {
        auto it = analysis->m_meshAnalysisTexts.find(set);
        log->SetText(it == analysis->m_meshAnalysisTexts.end() ? L"" : it->second.c_str());
    }
}

void CMeshAnalysisPage::SelectErrorEntities()
{
    winsys::Window* errors = analysiscontrols::Control(*this, IDC_MA_MESH_ERRORS);
    if (!errors || !m_hub)
        return;
    SelectEntitiesOfMeshErrors(m_hub, errors, false);
    ApplyAutoZoom();
}

BOOL CMeshAnalysisPage::OnCommand(UINT id, int code)
{
    switch (int(id)) {
    case IDC_MA_MESH_INDIVIDUAL:
    case IDC_MA_MESH_PAIRS:
        analysiscontrols::SetChecked(*this, id == UINT(IDC_MA_MESH_PAIRS) ? IDC_MA_MESH_INDIVIDUAL : IDC_MA_MESH_PAIRS,
                                     false);
        Refresh();
        return TRUE;
    case IDC_MA_MESH_OBJECTS:
        // Sorting or sizing a column chooses nothing.
        if (code != GN_COLUMNCLICK && code != GN_COLUMNWIDTH)
            OnObjectSelection();
        return TRUE;
    case IDC_MA_MESH_ERRORS:
        if (code != GN_COLUMNCLICK && code != GN_COLUMNWIDTH)
            SelectErrorEntities();
        return TRUE;
    case IDC_MA_MESH_LOG_CHECK:
        analysiscontrols::ShowLogInstead(*this, IDC_MA_MESH_LOG_CHECK, IDC_MA_MESH_LOG, IDC_MA_MESH_ERRORS);
        return TRUE;
    default:
        break;
    }
    return CPropertyPage::OnCommand(id, code);
}

// ---- "Last Simulation Mesh" -------------------------------------------------

CLastMeshAnalysisPage::CLastMeshAnalysisPage() : CAnalysisResultPage(IDD_LAST_MESH_PAGE) {}

BOOL CLastMeshAnalysisPage::OnInitDialog()
{
    CPropertyPage::OnInitDialog();
    FollowPageSize({{IDC_MA_LAST_MESH_ERRORS, {0, 0, 100, 100}},
                    {IDC_MA_LAST_MESH_LOG, {0, 0, 100, 100}},
                    {IDC_MA_LAST_MESH_LOG_CHECK, {0, 100, 0, 100}}});
    if (winsys::Window* log = analysiscontrols::Control(*this, IDC_MA_LAST_MESH_LOG))
        log->SetVisible(false);
    return TRUE;
}

BOOL CLastMeshAnalysisPage::OnSetActive()
{
    Refresh();
    return CPropertyPage::OnSetActive();
}

void CLastMeshAnalysisPage::Refresh()
{
    CObjectAnalysisDataManager* analysis = m_hub ? m_hub->GetObjectAnalysisManager() : nullptr;
    winsys::Window* errors = analysiscontrols::Control(*this, IDC_MA_LAST_MESH_ERRORS);
    winsys::Window* status = analysiscontrols::Control(*this, IDC_MA_LAST_MESH_STATUS);
    winsys::Window* log = analysiscontrols::Control(*this, IDC_MA_LAST_MESH_LOG);
    winsys::Window* logCheck = analysiscontrols::Control(*this, IDC_MA_LAST_MESH_LOG_CHECK);
    if (!analysis || !errors || !status || !log || !logCheck)
        return;
    errors->ClearItems();
    const bool unreadable = analysis->m_lastMeshAnalysisStatus == 3;
    const bool available = !unreadable && analysis->m_lastMeshAnalysisValue != 0;
    const bool showLog = !unreadable && logCheck->GetCheck() == BST_CHECKED;
    status->SetVisible(unreadable);
    logCheck->SetVisible(!unreadable);
    logCheck->SetEnabled(available);
    errors->SetVisible(!unreadable && !showLog);
    log->SetVisible(showLog);
    status->SetText(unreadable ? L"Error restoring last simulation analysis log.\nError in model definition. Duplicate "
                                 L"faceids present in the model."
                               : L"");
    log->SetText(available ? analysis->m_lastMeshAnalysisText.c_str() : L"");
    if (!available)
        return;
    for (const auto& [kind, texts] : analysis->m_lastMeshAnalysisErrors)
        for (const AString& text : texts)
            errors->AddRow({CMeshAnalysisOptionDlg::LastMeshErrorText(kind), text.c_str()});
}

BOOL CLastMeshAnalysisPage::OnCommand(UINT id, int code)
{
    switch (int(id)) {
    case IDC_MA_LAST_MESH_LOG_CHECK:
        Refresh();
        return TRUE;
    case IDC_MA_LAST_MESH_ERRORS:
        if (code == GN_COLUMNCLICK || code == GN_COLUMNWIDTH)
            return TRUE;
        if (winsys::Window* errors = analysiscontrols::Control(*this, IDC_MA_LAST_MESH_ERRORS); errors && m_hub) {
            SelectEntitiesOfMeshErrors(m_hub, errors, true);
            ApplyAutoZoom();
        }
        return TRUE;
    default:
        break;
    }
    return CPropertyPage::OnCommand(id, code);
}
