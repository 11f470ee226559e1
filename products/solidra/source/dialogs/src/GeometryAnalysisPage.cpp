#include <algorithm>
#include <map>

#include "geometrycore/GeometryManager.h"
#include "geometrycore/GeometryManagerInstance.h"
#include "geomkernel/EntityIDList.h"
#include "geomkernel/HealingParameters.h"
#include "geomkernel/IGeometryManager.h"
#include "geomkernel/ObjectAnalysisData.h"
#include "mfc/Afx.h"
#include "solidra/AnalysisControls.h"
#include "solidra/AnalysisDialogIDs.h"
#include "solidra/AnalyzeOptionDlg.h"
#include "solidra/DialogUtility.h"
#include "solidra/HealingToleranceDlg.h"
#include "solidra/ISolidra.h"
#include "solidra/MeshAnalysisOptionDlg.h"
#include "solidra/ModelAnalysisPages.h"
#include "solidra/ObjectAnalysisDataManager.h"
#include "solidra/RepairCommandBuilder.h"
#include "solidra/SolidraDataManager.h"
#include "solidra/SolidraManager.h"
#include "winsys/Window.h"


namespace {
const wchar_t* const kAnalysisActions[] = {L"Heal Objects", L"Analyze Objects", L"Analyze Surface Mesh",
                                           L"Analyze Interobject Misalignment"};
// Row texts of the feature kinds (0 hole, 1 chamfer, 2 blend, 3 unknown).
const wchar_t* const kFeatureNames[] = {L"Hole Feature", L"Chamfer Feature", L"Blend Feature", L"Unknown Feature"};
} // namespace

CGeometryAnalysisPage::CGeometryAnalysisPage() : CAnalysisResultPage(IDD_GEOMETRY_ANALYSIS_PAGE) {}

BOOL CGeometryAnalysisPage::OnInitDialog()
{
    CPropertyPage::OnInitDialog();
    // The parts of the design when the window is made, in the design's order.
    m_objectIDs.clear();
    if (winsys::Window* objects = analysiscontrols::Control(*this, IDC_MA_OBJECTS)) {
        objects->ClearItems();
        std::vector<IPart*> parts;
        if (m_hub)
            m_hub->GetAllParts(parts, false);
        for (IPart* part : parts) {
            m_objectIDs.push_back(part->GetID());
            objects->AddItem(part->GetName());
        }
        if (!m_objectIDs.empty())
            objects->SetSelection(0);
    }
    if (winsys::Window* actions = analysiscontrols::Control(*this, IDC_MA_ACTIONS)) {
        actions->ClearItems();
        for (const wchar_t* action : kAnalysisActions)
            actions->AddItem(action);
    }
    analysiscontrols::Enable(*this, IDC_MA_DELETE, false);
    analysiscontrols::Enable(*this, IDC_MA_LOG_CHECK, false);
    if (winsys::Window* log = analysiscontrols::Control(*this, IDC_MA_LOG))
        log->SetVisible(false);
    return TRUE;
}

BOOL CGeometryAnalysisPage::OnSetActive()
{
    RefreshObjectStatus();
    return CPropertyPage::OnSetActive();
}

const wchar_t* CGeometryAnalysisPage::StatusText(int status)
{
    switch (status) {
    case kNullBody:
        return L"Null Body";
    case 2:
        return L"Good (Obsolete)";
    case 3:
        return L"Bad (Obsolete)";
    case kGood:
        return L"Good";
    case 5:
        return L"Bad Entity Found";
    case kInvalidEntities:
        return L"Invalid Entities Found";
    case kSmallEntities:
        return L"Small Entities Found";
    case kFeatures:
        return L"Features found";
    case kMultipleTypes:
        return L"Multiple Types";
    default:
        return L"Analysis not performed";
    }
}

int CGeometryAnalysisPage::GetObjectStatus(int partID) const
{
    CObjectAnalysisDataManager* analysis = m_hub ? m_hub->GetObjectAnalysisManager() : nullptr;
    const ObjectAnalysisData* result = analysis ? analysis->GetResult(partID) : nullptr;
    if (!result) {
        CGeometryManagerInstance* main = m_hub && m_hub->GetGeometryManager()
                                             ? m_hub->GetGeometryManager()->GetMainInstance()
                                             : nullptr;
        return main && main->GetPartBody(partID) ? kNotAnalysed : kNullBody;
    }
    // Invalid entities are what the kernel's check found, features what the
    // feature detection found (the analysis detects no small entities).
    const bool features = !result->detectedFeatures.IsEmpty();
    const bool invalid = result->hasErrors;
    const int kinds = int(features) + int(invalid);
    if (kinds == 0)
        return kGood;
    if (kinds > 1)
        return kMultipleTypes;
    return invalid ? kInvalidEntities : kFeatures;
}

void CGeometryAnalysisPage::RefreshObjectStatus()
{
    winsys::Window* objects = analysiscontrols::Control(*this, IDC_MA_OBJECTS);
    if (!objects)
        return;
    // The row texts are the part names and their status.
    const int selected = objects->GetSelection();
    objects->ClearItems();
    for (int id : m_objectIDs)
        objects->AddItem((analysiscontrols::PartNameOf(m_hub, id) + L"\t" + StatusText(GetObjectStatus(id))).c_str());
    objects->SetSelection(selected);
    OnObjectListClick();
}

int CGeometryAnalysisPage::SelectedRow(int control)
{
    winsys::Window* window = analysiscontrols::Control(*this, control);
    return window ? window->GetSelection() : -1;
}

void CGeometryAnalysisPage::ListFindingsOfObject(int partID)
{
    CObjectAnalysisDataManager* analysis = m_hub ? m_hub->GetObjectAnalysisManager() : nullptr;
    ObjectAnalysisData* result = analysis ? analysis->GetResult(partID) : nullptr;
    winsys::Window* list = analysiscontrols::Control(*this, IDC_MA_FINDINGS);
    if (!result || !list)
        return;
    // Holes, blends, chamfers, each with the faces that remain.
    const std::pair<int, int> featureKinds[] = {{FeatureRemoveData::kHoles, 0},
                                                {FeatureRemoveData::kBlends, 2},
                                                {FeatureRemoveData::kChamfers, 1}};
    for (const auto& [groupKind, rowKind] : featureKinds)
        for (const FeatureRemoveData::Group& group : result->detectedFeatures.GetGroups(groupKind)) {
            Finding f{Finding::kFeature, rowKind, -1, partID, {}};
            for (int face : group)
                if (analysiscontrols::ClassifyEntity(m_hub, face) == 1)
                    f.faces.push_back(face);
            if (f.faces.empty())
                continue;
            list->AddItem((AString(kFeatureNames[rowKind]) + L" | " +
                           analysiscontrols::JoinedIDs(f.faces, L"Face_%d", L","))
                              .c_str());
            m_findings.push_back(f);
        }
    for (const EntityErrorData& error : result->generalErrors) {
        list->AddItem((error.name + AString::Format(L" | Body_%d | ", partID) + error.description).c_str());
        m_findings.push_back({Finding::kBody, -1, partID, partID, {}});
    }
    const std::tuple<int, Finding::Kind, int, const wchar_t*> maps[] = {
        {ObjectAnalysisData::kFaceMap, Finding::kFace, 1, L"Face_%d"},
        {ObjectAnalysisData::kEdgeMap, Finding::kEdge, 2, L"Edge_%d"},
        {ObjectAnalysisData::kFirstMap, Finding::kVertex, 3, L"Vertex_%d"}};
    for (const auto& [map, kind, entityClass, format] : maps)
        for (const auto& [id, error] : result->GetMap(map)) {
            if (analysiscontrols::ClassifyEntity(m_hub, id) != entityClass)
                continue;
            list->AddItem((error.name + L" | " + AString::Format(format, id) + L" | " + error.description).c_str());
            m_findings.push_back({kind, -1, id, partID, {}});
        }
}

bool CGeometryAnalysisPage::ShowFindingsOfChosenObject()
{
    m_findings.clear();
    if (winsys::Window* list = analysiscontrols::Control(*this, IDC_MA_FINDINGS))
        list->ClearItems();
    analysiscontrols::Enable(*this, IDC_MA_DELETE, false);
    const int row = SelectedRow(IDC_MA_OBJECTS);
    if (row < 0 || row >= int(m_objectIDs.size())) {
        analysiscontrols::Enable(*this, IDC_MA_LOG_CHECK, false);
        return false;
    }
    ListFindingsOfObject(m_objectIDs[size_t(row)]);
    analysiscontrols::Enable(*this, IDC_MA_LOG_CHECK, true);
    return true;
}

void CGeometryAnalysisPage::SelectInModel(const CEntityIDList& list)
{
    if (!m_hub)
        return;
    m_selectingInModel = true;
    if (ISolidra* design = m_hub->GetDesignContext())
        design->Select(list, 1, false);
    else if (CSolidraDataManager* data = m_hub->GetDataManager())
        data->SelectEntities(list, true, true, true, false);
    m_selectingInModel = false;
    ApplyAutoZoom();
}

void CGeometryAnalysisPage::OnObjectListClick()
{
    if (!ShowFindingsOfChosenObject())
        return;
    CEntityIDList list;
    list.AddBody(m_objectIDs[size_t(SelectedRow(IDC_MA_OBJECTS))]);
    SelectInModel(list);
    if (analysiscontrols::IsChecked(*this, IDC_MA_LOG_CHECK))
        UpdateLog();
}

bool CGeometryAnalysisPage::FindingEntities(const Finding& f, CEntityIDList& list) const
{
    switch (f.kind) {
    case Finding::kFeature:
        for (int face : f.faces)
            list.AddFace(face);
        return f.featureKind != 3;
    case Finding::kBody:
        list.AddBody(f.partID);
        return false;
    case Finding::kFace:
    case Finding::kEdge:
    case Finding::kVertex:
        switch (analysiscontrols::ClassifyEntity(m_hub, f.entityID)) {
        case 1:
            list.AddFace(f.entityID);
            return true;
        case 2:
            list.AddEdge(f.entityID);
            return true;
        case 3:
            list.AddVertex(f.entityID);
            return false;
        default:
            return false;
        }
    }
    return false;
}

void CGeometryAnalysisPage::OnFindingClick()
{
    const int row = SelectedRow(IDC_MA_FINDINGS);
    if (row < 0 || row >= int(m_findings.size()))
        return;
    CEntityIDList list;
    analysiscontrols::Enable(*this, IDC_MA_DELETE, FindingEntities(m_findings[size_t(row)], list));
    if (list.GetCount() > 0)
        SelectInModel(list);
}

void CGeometryAnalysisPage::UpdateLog()
{
    const int row = SelectedRow(IDC_MA_OBJECTS);
    winsys::Window* log = analysiscontrols::Control(*this, IDC_MA_LOG);
    if (!log || row < 0 || row >= int(m_objectIDs.size()))
        return;
    const int partID = m_objectIDs[size_t(row)];
    const AString name = analysiscontrols::PartNameOf(m_hub, partID);
    if (name.empty()) {
        log->SetText(L"");
        return;
    }
    AString text = AString(L"Log for Object: ") + name + L"\r\n\r\n";
    CObjectAnalysisDataManager* analysis = m_hub->GetObjectAnalysisManager();
    if (const ObjectAnalysisData* result = analysis ? analysis->GetResult(partID) : nullptr) {
        for (const AString& line : result->logFileLines)
            text += line + L"\r\n";
        text += L"\r\n\r\n";
    }
    log->SetText(text.c_str());
}

void CGeometryAnalysisPage::RunAction(int action)
{
    if (!m_hub)
        return;
    OnObjectListClick();
    const std::vector<int> parts = analysiscontrols::SelectedPartIDs(m_hub);
    const size_t needed = action == kAnalyzeMisalignment ? 2 : 1;
    if (action < kHealObjects || action > kAnalyzeMisalignment)
        return;
    if (parts.size() < needed) {
        DesktopMessageQueue::ShowText(needed == 2 ? L"At least two Non-NULL bodies should be chosen for this operation."
                                                  : L"At least one Non-NULL body should be chosen for this operation.");
        return;
    }
    switch (action) {
    case kHealObjects: {
        CHealingToleranceDlg dialog(m_hub, parts);
        if (dialog.DoModal() == IDOK)
            CRepairCommandBuilder(*m_hub).HealObjects(parts, dialog.m_mendOptions);
        break;
    }
    case kAnalyzeObjects: {
        CAnalyzeOptionDlg dialog(m_hub);
        if (dialog.DoModal() == IDOK)
            m_hub->RunObjectAnalysis(dialog.m_analysisOptions);
        break;
    }
    case kAnalyzeSurfaceMesh: {
        CMeshAnalysisOptionDlg dialog(m_hub);
        if (dialog.DoModal() == IDOK)
            m_hub->SurfaceMeshAnalysis(dialog.m_pairs, dialog.GetMaximumClearance());
        break;
    }
    case kAnalyzeMisalignment:
        m_hub->ContactAnalysis();
        break;
    default:
        break;
    }
    RefreshObjectStatus();
}

void CGeometryAnalysisPage::OnDeleteFindings()
{
    const int row = SelectedRow(IDC_MA_FINDINGS);
    if (!m_hub || row < 0 || row >= int(m_findings.size()))
        return;
    const Finding f = m_findings[size_t(row)];
    if (analysiscontrols::ClassifyEntity(m_hub, f.partID) != 0)
        return;
    CRepairCommandBuilder repairs(*m_hub);
    if (CSolidraDataManager* data = m_hub->GetDataManager()) {
        m_selectingInModel = true;
        data->ClearSelection();
        m_selectingInModel = false;
    }
    if (f.kind == Finding::kFeature && f.featureKind >= 0 && f.featureKind < 3) {
        DefeatureParameters parameters(m_hub->GetGeometryManager(), id::invalidID);
        parameters.SetPartID(f.partID);
        CObjectAnalysisDataManager* analysis = m_hub->GetObjectAnalysisManager();
        auto tolerances = analysis ? analysis->m_featureTolerances.find(f.partID)
                                   : std::map<int, FeatureTolerances>::iterator();
        parameters.SetFeatureTolerances(analysis && tolerances != analysis->m_featureTolerances.end()
                                            ? tolerances->second
                                            : FeatureTolerances(-1, -1, -1));
        FeatureRemovalOptions removal(f.featureKind == 0, f.featureKind == 1, f.featureKind == 2);
        const int groupKind = f.featureKind == 0   ? FeatureRemoveData::kHoles
                              : f.featureKind == 1 ? FeatureRemoveData::kChamfers
                                                   : FeatureRemoveData::kBlends;
        removal.featureData.AddGroup(groupKind, f.faces);
        parameters.SetFeatureRemovalOptions(removal);
        repairs.Defeature(parameters);
    } else if (f.kind == Finding::kFace && analysiscontrols::ClassifyEntity(m_hub, f.entityID) == 1) {
        repairs.RemoveBadFaces({f.entityID});
    } else if (f.kind == Finding::kEdge && analysiscontrols::ClassifyEntity(m_hub, f.entityID) == 2) {
        repairs.RemoveBadEdges({f.entityID});
    }
    RefreshObjectStatus();
}

void CGeometryAnalysisPage::SyncWithModelSelection()
{
    winsys::Window* objects = analysiscontrols::Control(*this, IDC_MA_OBJECTS);
    CSolidraDataManager* data = m_hub ? m_hub->GetDataManager() : nullptr;
    if (m_selectingInModel || !objects || !data)
        return;
    // The list shows one object: the row of the part selected last.
    const std::vector<int> parts = analysiscontrols::SelectedPartIDs(m_hub);
    for (auto part = parts.rbegin(); part != parts.rend(); ++part) {
        const auto row = std::find(m_objectIDs.begin(), m_objectIDs.end(), *part);
        if (row == m_objectIDs.end())
            continue;
        objects->SetSelection(int(row - m_objectIDs.begin()));
        ShowFindingsOfChosenObject();
        if (analysiscontrols::IsChecked(*this, IDC_MA_LOG_CHECK))
            UpdateLog();
        ApplyAutoZoom();
        break;
    }
    // Then the first finding whose face, edge or vertex is selected.
    winsys::Window* findings = analysiscontrols::Control(*this, IDC_MA_FINDINGS);
    if (!findings || m_findings.empty())
        return;
    std::vector<int> faces, edges, vertices;
    data->GetSelectedFaces(faces, true);
    data->GetSelectedEdges(edges, true);
    data->GetSelectedVertices(vertices, true);
    const auto selected = [&](const Finding& f) {
        const std::vector<int>& ids = f.kind == Finding::kFace ? faces : f.kind == Finding::kEdge ? edges : vertices;
        return std::find(ids.begin(), ids.end(), f.entityID) != ids.end();
    };
    for (size_t row = 0; row < m_findings.size(); ++row) {
        const Finding& f = m_findings[row];
        if (f.kind == Finding::kFeature || f.kind == Finding::kBody || !selected(f))
            continue;
        findings->SetSelection(int(row));
        CEntityIDList entities;
        analysiscontrols::Enable(*this, IDC_MA_DELETE, FindingEntities(f, entities));
        return;
    }
}

BOOL CGeometryAnalysisPage::OnCommand(UINT id, int code)
{
    // The option dialogs the actions open come from the module's resources.
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    switch (int(id)) {
    case IDC_MA_OBJECTS:
        OnObjectListClick();
        return TRUE;
    case IDC_MA_FINDINGS:
        OnFindingClick();
        return TRUE;
    case IDC_MA_ACTIONS:
        RunAction(SelectedRow(IDC_MA_ACTIONS));
        return TRUE;
    case IDC_MA_PERFORM:
        if (winsys::Window* actions = analysiscontrols::Control(*this, IDC_MA_ACTIONS))
            actions->SetFocus();
        return TRUE;
    case IDC_MA_DELETE:
        OnDeleteFindings();
        return TRUE;
    case IDC_MA_LOG_CHECK:
        if (analysiscontrols::ShowLogInstead(*this, IDC_MA_LOG_CHECK, IDC_MA_LOG, IDC_MA_FINDINGS))
            UpdateLog();
        else
            OnObjectListClick();
        return TRUE;
    default:
        break;
    }
    return CPropertyPage::OnCommand(id, code);
}
