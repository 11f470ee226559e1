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
void AddEntitiesOfMeshError(const std::wstring& item, CSolidraManager* hub, CEntityIDList& list)
{
    const size_t bar = item.find(L" | ");
    const std::wstring detail = item.substr(bar == std::wstring::npos ? 0 : bar + 3);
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
        if (row >= 0 && row < int(errors->GetItems().size()))
            AddEntitiesOfMeshError(errors->GetItems()[size_t(row)], withParts ? hub : nullptr, list);
    data->SelectEntities(list, true, true, true, false);
}
} // namespace

// ---- "Surface Mesh (Single/Pairs)" ------------------------------------------

CMeshAnalysisPage::CMeshAnalysisPage() : CAnalysisResultPage(IDD_MESH_ANALYSIS_PAGE) {}

BOOL CMeshAnalysisPage::OnInitDialog()
{
    CPropertyPage::OnInitDialog();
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
        list->AddItem((names + L"\t" + (errors.empty() ? L"Mesh success." : L"Mesh Failure.")).c_str());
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
    winsys::Window* objects = analysiscontrols::Control(*this, IDC_MA_MESH_OBJECTS);
    const int row = objects ? objects->GetSelection() : -1;
    CObjectAnalysisDataManager* analysis = m_hub ? m_hub->GetObjectAnalysisManager() : nullptr;
    winsys::Window* errors = analysiscontrols::Control(*this, IDC_MA_MESH_ERRORS);
    analysiscontrols::Enable(*this, IDC_MA_MESH_LOG_CHECK, row >= 0);
    if (!analysis || !errors || row < 0 || row >= int(m_meshSets.size()))
        return;
    errors->ClearItems();
    const std::vector<int>& set = m_meshSets[size_t(row)];
    if (auto it = analysis->m_meshAnalysisErrors.find(set); it != analysis->m_meshAnalysisErrors.end())
        for (const auto& [kind, texts] : it->second)
            for (const AString& text : texts)
                errors->AddItem((AString(CMeshAnalysisOptionDlg::SurfaceMeshErrorText(kind)) + L" | " + text).c_str());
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
        OnObjectSelection();
        return TRUE;
    case IDC_MA_MESH_ERRORS:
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
            errors->AddItem((AString(CMeshAnalysisOptionDlg::LastMeshErrorText(kind)) + L" | " + text).c_str());
}

BOOL CLastMeshAnalysisPage::OnCommand(UINT id, int code)
{
    switch (int(id)) {
    case IDC_MA_LAST_MESH_LOG_CHECK:
        Refresh();
        return TRUE;
    case IDC_MA_LAST_MESH_ERRORS:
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
