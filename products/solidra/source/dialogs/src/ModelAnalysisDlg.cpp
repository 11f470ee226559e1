#include "solidra/ModelAnalysisDlg.h"

#include <cwchar>
#include <cwctype>
#include <map>

#include "brixel/IFace.h"
#include "geometrycore/GeomOperationsManager.h"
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
#include "solidra/DialogManager.h"
#include "solidra/DialogUtility.h"
#include "solidra/HealingToleranceDlg.h"
#include "solidra/MeshAnalysisOptionDlg.h"
#include "solidra/ObjectAnalysisDataManager.h"
#include "solidra/RepairCommandBuilder.h"
#include "solidra/SolidraDataManager.h"
#include "solidra/SolidraManager.h"
#include "winsys/Window.h"

namespace {
// The registry section of the window's placement.
const wchar_t* const kModelAnalysisPlacement = L"ModelAnalysisDlg";
const wchar_t* const kAnalysisActions[] = {L"Heal Objects", L"Analyze Objects", L"Analyze Surface Mesh",
                                           L"Analyze Interobject Misalignment"};
// Row texts of the feature kinds (0 hole, 1 chamfer, 2 blend, 3 unknown).
const wchar_t* const kFeatureNames[] = {L"Hole Feature", L"Chamfer Feature", L"Blend Feature", L"Unknown Feature"};

// The part's name, empty when the design no longer has it.
AString AnalysedPartName(CSolidraManager* hub, int partID)
{
    CGeometryManager* geometry = hub ? hub->GetGeometryManager() : nullptr;
    if (!geometry || !geometry->GetGeomOperationsManager()->GetPart(partID, false))
        return AString();
    return geometry->GetPartName(partID);
}

AString JoinedAnalysisIDs(const std::vector<int>& ids, const wchar_t* format, const wchar_t* separator)
{
    AString text;
    for (size_t i = 0; i < ids.size(); ++i)
        text += (i ? AString(separator) : AString()) + AString::Format(format, ids[i]);
    return text;
}

winsys::Window* AnalysisWindowControl(CDialog& dialog, int id)
{
    CWnd* control = dialog.GetDlgItem(id);
    return control ? control->GetSafeHwnd() : nullptr;
}
} // namespace

CHealingDialog::CHealingDialog(CSolidraManager* hub, CSolidraDoc* document)
    : CDialog(IDD_MODEL_ANALYSIS, nullptr), m_hub(hub), m_document(document)
{
    m_hasLastMeshPage = m_hub && m_hub->HasLastMeshAnalysis();
    if (m_hasLastMeshPage)
        m_hub->LoadLastMeshAnalysis();
}

CHealingDialog::~CHealingDialog()
{
    if (GetSafeHwnd())
        DestroyWindow();
}

BOOL CHealingDialog::CreateWithPage(int type)
{
    m_activePage = (type == kContactPage || type == kSurfaceMeshPage || (type == kLastMeshPage && m_hasLastMeshPage))
                       ? type
                       : kGeometryPage;
    return Create(IDD_MODEL_ANALYSIS, nullptr);
}

BOOL CHealingDialog::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_objectIDs.clear();
    if (winsys::Window* objects = AnalysisWindowControl(*this, IDC_MA_OBJECTS)) {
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
    if (winsys::Window* actions = AnalysisWindowControl(*this, IDC_MA_ACTIONS)) {
        actions->ClearItems();
        for (const wchar_t* action : kAnalysisActions)
            actions->AddItem(action);
    }
    if (winsys::Window* remove = AnalysisWindowControl(*this, IDC_MA_DELETE))
        remove->SetEnabled(false);
    if (winsys::Window* align = AnalysisWindowControl(*this, IDC_MA_ALIGN))
        align->SetEnabled(false);
    if (winsys::Window* log = AnalysisWindowControl(*this, IDC_MA_LOG))
        log->SetVisible(false);
    if (winsys::Window* individual = AnalysisWindowControl(*this, IDC_MA_MESH_INDIVIDUAL))
        individual->SetCheck(BST_CHECKED);
    if (winsys::Window* log = AnalysisWindowControl(*this, IDC_MA_MESH_LOG))
        log->SetVisible(false);
    RefreshObjectStatus();
    RefreshContacts();
    RefreshMeshResults();
    RefreshLastMesh();
    RestoreDialogPlacement(*this, kModelAnalysisPlacement);
    return TRUE;
}

const wchar_t* CHealingDialog::StatusText(int status)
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

int CHealingDialog::GetObjectStatus(int partID) const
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

void CHealingDialog::RefreshObjectStatus()
{
    winsys::Window* objects = AnalysisWindowControl(*this, IDC_MA_OBJECTS);
    if (!objects)
        return;
    // The row texts are the part names and their status.
    const int selected = objects->GetSelection();
    objects->ClearItems();
    for (int id : m_objectIDs) {
        objects->AddItem((AnalysedPartName(m_hub, id) + L"\t" + StatusText(GetObjectStatus(id))).c_str());
    }
    objects->SetSelection(selected);
    OnObjectListClick();
}

int CHealingDialog::SelectedRow(int control)
{
    CWnd* window = GetDlgItem(control);
    return window ? window->GetSafeHwnd()->GetSelection() : -1;
}

int CHealingDialog::ClassifyEntity(int id) const
{
    CGeometryManagerInstance* main =
        m_hub && m_hub->GetGeometryManager() ? m_hub->GetGeometryManager()->GetMainInstance() : nullptr;
    if (!main)
        return 4;
    if (main->GetBodyIDOfFace(id) != id::invalidID)
        return 1;
    if (main->GetBodyIDOfEdge(id) != id::invalidID)
        return 2;
    if (main->GetBodyIDOfVertex(id) != id::invalidID)
        return 3;
    return main->GetPartBody(id) ? 0 : 4;
}

void CHealingDialog::ListFindingsOfObject(int partID)
{
    CObjectAnalysisDataManager* analysis = m_hub ? m_hub->GetObjectAnalysisManager() : nullptr;
    ObjectAnalysisData* result = analysis ? analysis->GetResult(partID) : nullptr;
    winsys::Window* list = AnalysisWindowControl(*this, IDC_MA_FINDINGS);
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
                if (ClassifyEntity(face) == 1)
                    f.faces.push_back(face);
            if (f.faces.empty())
                continue;
            list->AddItem((AString(kFeatureNames[rowKind]) + L" | " + JoinedAnalysisIDs(f.faces, L"Face_%d", L",")).c_str());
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
            if (ClassifyEntity(id) != entityClass)
                continue;
            list->AddItem((error.name + L" | " + AString::Format(format, id) + L" | " + error.description).c_str());
            m_findings.push_back({kind, -1, id, partID, {}});
        }
}

void CHealingDialog::OnObjectListClick()
{
    m_findings.clear();
    if (winsys::Window* list = AnalysisWindowControl(*this, IDC_MA_FINDINGS))
        list->ClearItems();
    if (winsys::Window* remove = AnalysisWindowControl(*this, IDC_MA_DELETE))
        remove->SetEnabled(false);
    const int row = SelectedRow(IDC_MA_OBJECTS);
    winsys::Window* logCheck = AnalysisWindowControl(*this, IDC_MA_LOG_CHECK);
    if (row < 0 || row >= int(m_objectIDs.size())) {
        if (logCheck)
            logCheck->SetEnabled(false);
        return;
    }
    ListFindingsOfObject(m_objectIDs[size_t(row)]);
    if (logCheck)
        logCheck->SetEnabled(true);
    if (CSolidraDataManager* data = m_hub ? m_hub->GetDataManager() : nullptr) {
        CEntityIDList list;
        list.AddBody(m_objectIDs[size_t(row)]);
        data->SelectEntities(list, false);
    }
    if (logCheck && logCheck->GetCheck() == BST_CHECKED)
        UpdateLog();
}

void CHealingDialog::OnFindingClick()
{
    const int row = SelectedRow(IDC_MA_FINDINGS);
    if (row < 0 || row >= int(m_findings.size()))
        return;
    const Finding& f = m_findings[size_t(row)];
    CEntityIDList list;
    bool removable = false;
    switch (f.kind) {
    case Finding::kFeature:
        for (int face : f.faces)
            list.AddFace(face);
        removable = f.featureKind != 3;
        break;
    case Finding::kBody:
        list.AddBody(f.partID);
        break;
    case Finding::kFace:
    case Finding::kEdge:
    case Finding::kVertex:
        switch (ClassifyEntity(f.entityID)) {
        case 1:
            list.AddFace(f.entityID);
            removable = true;
            break;
        case 2:
            list.AddEdge(f.entityID);
            removable = true;
            break;
        case 3:
            list.AddVertex(f.entityID);
            break;
        default:
            break;
        }
        break;
    }
    if (winsys::Window* remove = AnalysisWindowControl(*this, IDC_MA_DELETE))
        remove->SetEnabled(removable);
    if (CSolidraDataManager* data = m_hub ? m_hub->GetDataManager() : nullptr; data && list.GetCount() > 0)
        data->SelectEntities(list, false);
}

void CHealingDialog::UpdateLog()
{
    const int row = SelectedRow(IDC_MA_OBJECTS);
    winsys::Window* log = AnalysisWindowControl(*this, IDC_MA_LOG);
    if (!log || row < 0 || row >= int(m_objectIDs.size()))
        return;
    const int partID = m_objectIDs[size_t(row)];
    const AString name = AnalysedPartName(m_hub, partID);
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

std::vector<int> CHealingDialog::SelectedPartIDs() const
{
    std::vector<int> ids;
    std::vector<IPart*> parts;
    if (CSolidraDataManager* data = m_hub ? m_hub->GetDataManager() : nullptr)
        data->GetSelectedParts(parts, false);
    for (IPart* part : parts)
        ids.push_back(part->GetID());
    return ids;
}

void CHealingDialog::RunAction(int action)
{
    if (!m_hub)
        return;
    OnObjectListClick();
    const std::vector<int> parts = SelectedPartIDs();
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
    RefreshContacts();
    RefreshMeshResults();
}

void CHealingDialog::OnDeleteFindings()
{
    const int row = SelectedRow(IDC_MA_FINDINGS);
    if (!m_hub || row < 0 || row >= int(m_findings.size()))
        return;
    const Finding f = m_findings[size_t(row)];
    if (ClassifyEntity(f.partID) != 0)
        return;
    CRepairCommandBuilder repairs(*m_hub);
    if (CSolidraDataManager* data = m_hub->GetDataManager())
        data->ClearSelection();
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
    } else if (f.kind == Finding::kFace && ClassifyEntity(f.entityID) == 1) {
        repairs.RemoveBadFaces({f.entityID});
    } else if (f.kind == Finding::kEdge && ClassifyEntity(f.entityID) == 2) {
        repairs.RemoveBadEdges({f.entityID});
    }
    RefreshObjectStatus();
}

void CHealingDialog::RefreshContacts()
{
    m_contacts.clear();
    winsys::Window* list = AnalysisWindowControl(*this, IDC_MA_CONTACTS);
    CObjectAnalysisDataManager* analysis = m_hub ? m_hub->GetObjectAnalysisManager() : nullptr;
    if (!list || !analysis)
        return;
    list->ClearItems();
    if (winsys::Window* clear = AnalysisWindowControl(*this, IDC_MA_CLEAR_CONTACTS))
        clear->SetEnabled(!analysis->m_objectSetNames.empty());
    for (const auto& [key, group] : analysis->m_contactGroups) {
        AString set;
        for (int index : key) {
            set += (set.empty() ? AString() : AString(L", ")) +
                   AnalysedPartName(m_hub, analysis->GetObjectOfIndex(index));
        }
        for (const CObjectAnalysisDataManager::ContactRecord& record : *group) {
            ContactRow row;
            bool allThere = true;
            for (const auto& [object, face] : record) {
                allThere &= ClassifyEntity(face) == 1;
                row.faces.push_back(face);
            }
            if (!allThere)
                continue;
            list->AddItem((AString(L"[") + set + L"] Face[" + JoinedAnalysisIDs(row.faces, L"%d", L",") + L"]").c_str());
            m_contacts.push_back(row);
        }
    }
}

void CHealingDialog::OnAlignFaces()
{
    const int row = SelectedRow(IDC_MA_CONTACTS);
    CGeometryManagerInstance* main =
        m_hub && m_hub->GetGeometryManager() ? m_hub->GetGeometryManager()->GetMainInstance() : nullptr;
    if (!main || row < 0 || row >= int(m_contacts.size()))
        return;
    // The largest face (the first of equal ones) is the base; the others snap onto it.
    int base = id::invalidID;
    double baseArea = -1;
    std::vector<int> snapped;
    for (int face : m_contacts[size_t(row)].faces) {
        FaceHandle handle(main->FindFace(face));
        if (!handle)
            continue;
        const double area = std::abs(handle->GetArea());
        if (base == id::invalidID) {
            base = face;
            baseArea = area;
        } else if (area > baseArea) {
            snapped.push_back(base);
            base = face;
            baseArea = area;
        } else {
            snapped.push_back(face);
        }
    }
    if (snapped.empty())
        return;
    CRepairCommandBuilder(*m_hub).AlignFaces(std::vector<int>(snapped.size(), base), snapped);
    RefreshContacts();
    RefreshObjectStatus();
}

bool CHealingDialog::ShowLogInstead(int check, int log, int list)
{
    const bool on = analysiscontrols::IsChecked(*this, check);
    if (winsys::Window* edit = AnalysisWindowControl(*this, log))
        edit->SetVisible(on);
    if (winsys::Window* rows = AnalysisWindowControl(*this, list))
        rows->SetVisible(!on);
    return on;
}

BOOL CHealingDialog::OnCommand(UINT id, int code)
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
        if (winsys::Window* actions = AnalysisWindowControl(*this, IDC_MA_ACTIONS))
            actions->SetFocus();
        return TRUE;
    case IDC_MA_DELETE:
        OnDeleteFindings();
        return TRUE;
    case IDC_MA_LOG_CHECK:
        if (ShowLogInstead(IDC_MA_LOG_CHECK, IDC_MA_LOG, IDC_MA_FINDINGS))
            UpdateLog();
        else
            OnObjectListClick();
        return TRUE;
    case IDC_MA_CONTACTS:
        if (winsys::Window* align = AnalysisWindowControl(*this, IDC_MA_ALIGN))
            align->SetEnabled(SelectedRow(IDC_MA_CONTACTS) >= 0);
        return TRUE;
    case IDC_MA_ALIGN:
        OnAlignFaces();
        return TRUE;
    case IDC_MA_MESH_INDIVIDUAL:
    case IDC_MA_MESH_PAIRS:
        if (winsys::Window* other =
                AnalysisWindowControl(*this, id == UINT(IDC_MA_MESH_PAIRS) ? IDC_MA_MESH_INDIVIDUAL : IDC_MA_MESH_PAIRS))
            other->SetCheck(BST_UNCHECKED);
        RefreshMeshResults();
        return TRUE;
    case IDC_MA_MESH_OBJECTS:
        OnMeshObjectSelection();
        return TRUE;
    case IDC_MA_MESH_ERRORS:
        OnMeshErrorSelection();
        return TRUE;
    case IDC_MA_MESH_LOG_CHECK:
        ShowLogInstead(IDC_MA_MESH_LOG_CHECK, IDC_MA_MESH_LOG, IDC_MA_MESH_ERRORS);
        return TRUE;
    case IDC_MA_CLEAR_CONTACTS:
        if (CObjectAnalysisDataManager* analysis = m_hub ? m_hub->GetObjectAnalysisManager() : nullptr)
            analysis->ClearContacts();
        RefreshContacts();
        return TRUE;
    default:
        break;
    }
    return CDialog::OnCommand(id, code);
}

void CHealingDialog::RefreshActivePage()
{
    if (!GetSafeHwnd())
        return;
    RefreshObjectStatus();
    RefreshContacts();
    RefreshMeshResults();
    RefreshLastMesh();
}

void CHealingDialog::RefreshMeshResults()
{
    m_meshSets.clear();
    winsys::Window* list = AnalysisWindowControl(*this, IDC_MA_MESH_OBJECTS);
    CObjectAnalysisDataManager* analysis = m_hub ? m_hub->GetObjectAnalysisManager() : nullptr;
    if (!list || !analysis)
        return;
    list->ClearItems();
    winsys::Window* individual = AnalysisWindowControl(*this, IDC_MA_MESH_INDIVIDUAL);
    const bool single = individual && individual->GetCheck() == BST_CHECKED;
    for (const auto& [parts, errors] : analysis->m_meshAnalysisErrors) {
        if (single != (parts.size() == 1))
            continue;
        AString names;
        for (int part : parts)
            names += (names.empty() ? AString() : AString(L",")) + AnalysedPartName(m_hub, part);
        list->AddItem((names + L"\t" + (errors.empty() ? L"Mesh success." : L"Mesh Failure.")).c_str());
        m_meshSets.push_back(parts);
    }
    if (winsys::Window* errors = AnalysisWindowControl(*this, IDC_MA_MESH_ERRORS))
        errors->ClearItems();
    if (winsys::Window* log = AnalysisWindowControl(*this, IDC_MA_MESH_LOG))
        log->SetText(L"");
    if (winsys::Window* logCheck = AnalysisWindowControl(*this, IDC_MA_MESH_LOG_CHECK))
        logCheck->SetEnabled(false);
}

void CHealingDialog::OnMeshObjectSelection()
{
    const int row = SelectedRow(IDC_MA_MESH_OBJECTS);
    CObjectAnalysisDataManager* analysis = m_hub ? m_hub->GetObjectAnalysisManager() : nullptr;
    winsys::Window* errors = AnalysisWindowControl(*this, IDC_MA_MESH_ERRORS);
    if (winsys::Window* logCheck = AnalysisWindowControl(*this, IDC_MA_MESH_LOG_CHECK))
        logCheck->SetEnabled(row >= 0);
    if (!analysis || !errors || row < 0 || row >= int(m_meshSets.size()))
        return;
    errors->ClearItems();
    const std::vector<int>& set = m_meshSets[size_t(row)];
    if (auto it = analysis->m_meshAnalysisErrors.find(set); it != analysis->m_meshAnalysisErrors.end())
        for (const auto& [kind, texts] : it->second)
            for (const AString& text : texts)
                errors->AddItem((AString(CMeshAnalysisOptionDlg::SurfaceMeshErrorText(kind)) + L" | " + text).c_str());
    if (winsys::Window* log = AnalysisWindowControl(*this, IDC_MA_MESH_LOG)) {
        auto it = analysis->m_meshAnalysisTexts.find(set);
        log->SetText(it == analysis->m_meshAnalysisTexts.end() ? L"" : it->second.c_str());
    }
}

void CHealingDialog::OnMeshErrorSelection()
{
    // The faces and edges the error's detail names ("Face12", "Edge7").
    const int row = SelectedRow(IDC_MA_MESH_ERRORS);
    winsys::Window* errors = AnalysisWindowControl(*this, IDC_MA_MESH_ERRORS);
    if (!errors || row < 0 || row >= int(errors->GetItems().size()))
        return;
    const std::wstring& item = errors->GetItems()[size_t(row)];
    const std::wstring detail = item.substr(item.find(L" | ") == std::wstring::npos ? 0 : item.find(L" | ") + 3);
    CEntityIDList list;
    size_t start = 0;
    while (start < detail.size()) {
        size_t end = detail.find(L' ', start);
        if (end == std::wstring::npos)
            end = detail.size();
        const std::wstring token = detail.substr(start, end - start);
        start = end + 1;
        if (token.size() <= 4)
            continue;
        std::wstring head = token.substr(0, 4);
        for (wchar_t& ch : head)
            ch = wchar_t(std::towlower(ch));
        const int id = int(std::wcstol(token.c_str() + 4, nullptr, 10));
        if (head == L"face")
            list.AddFace(id);
        else if (head == L"edge")
            list.AddEdge(id);
    }
    if (CSolidraDataManager* data = m_hub ? m_hub->GetDataManager() : nullptr)
        data->SelectEntities(list, false);
}

void CHealingDialog::RefreshLastMesh()
{
    CObjectAnalysisDataManager* analysis = m_hub ? m_hub->GetObjectAnalysisManager() : nullptr;
    winsys::Window* errors = AnalysisWindowControl(*this, IDC_MA_LAST_MESH_ERRORS);
    winsys::Window* status = AnalysisWindowControl(*this, IDC_MA_LAST_MESH_STATUS);
    if (!analysis || !errors || !status)
        return;
    errors->ClearItems();
    const bool unreadable = m_hasLastMeshPage && analysis->m_lastMeshAnalysisStatus == 3;
    status->SetVisible(unreadable);
    errors->SetVisible(!unreadable);
    status->SetText(unreadable ? L"Error restoring last simulation analysis log.\nError in model definition. Duplicate "
                                 L"faceids present in the model."
                               : L"");
    if (unreadable || !m_hasLastMeshPage || analysis->m_lastMeshAnalysisValue == 0)
        return;
    for (const auto& [kind, texts] : analysis->m_lastMeshAnalysisErrors)
        for (const AString& text : texts)
            errors->AddItem((AString(CMeshAnalysisOptionDlg::LastMeshErrorText(kind)) + L" | " + text).c_str());
}

void CHealingDialog::OnModelSelectionChanged()
{
    winsys::Window* objects = AnalysisWindowControl(*this, IDC_MA_OBJECTS);
    const std::vector<int> parts = SelectedPartIDs();
    if (!objects || parts.empty())
        return;
    for (size_t i = 0; i < m_objectIDs.size(); ++i)
        if (m_objectIDs[i] == parts.front()) {
            objects->SetSelection(int(i));
            OnObjectListClick();
            return;
        }
}

void CHealingDialog::OnCancel()
{
    DestroyWindow();
}

BOOL CHealingDialog::DestroyWindow()
{
    SaveDialogPlacement(*this, kModelAnalysisPlacement);
    return CDialog::DestroyWindow();
}

void ShowModelAnalysisWindow(CHealingDialog*& dialog, CSolidraManager* hub, CSolidraDoc* document, int type,
                             bool reload)
{
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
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
