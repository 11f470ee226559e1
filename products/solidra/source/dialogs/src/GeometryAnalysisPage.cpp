/*
 * Runs a property page that lists the design's parts with their analysis status, shows what
 * analysis found on the chosen parts, and starts healing, analysis or removal on them. Selecting
 * parts rebuilds the findings list and the shared m_findings vector, then selects the same bodies
 * in the model. A selection made in the model comes back through SyncWithModelSelection, and
 * m_selectingInModel keeps the two directions from feeding each other. Grid rows carry keys, part
 * IDs in one grid and m_findings indexes in the other, so sorting doesn't break the link. Actions
 * and deletions end in RefreshObjectStatus, which re-reads the results and rebuilds both lists.
 */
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
#include "solidra/DialogManager.h"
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
// The selected row's index goes straight to RunAction as the action number, so this order has to
// match the action constants.
const wchar_t* const kAnalysisActions[] = {L"Heal Objects", L"Analyze Objects", L"Analyze Surface Mesh",
                                           L"Analyze Interobject Misalignment"};
// Row texts of the feature kinds (0 hole, 1 chamfer, 2 blend, 3 unknown).
const wchar_t* const kFeatureNames[] = {L"Hole Feature", L"Chamfer Feature", L"Blend Feature", L"Unknown Feature"};
// The registry section of the window and the values of the grids' widths.
const wchar_t* const kAnalysisWindowKey = L"ModelAnalysisDlg";
// A width set is stored per grid, since the two grids have different columns and are fitted or
// kept independently.
const wchar_t* const kObjectWidthsValue = L"ObjectListGridWidth";
const wchar_t* const kResultWidthsValue = L"ObjectResultGridWidth";

// Stored widths apply when there is one for each column, each at least 1.
bool ApplyStoredWidths(winsys::Window* grid, const wchar_t* value)
{
    // False tells the caller that nothing was applied, so it goes on fitting the columns to their
    // texts.
    if (!grid)
        return false;
    // It is all or nothing: for a grid of three columns, two stored numbers, or three with a 0
    // among them, change no column at all.
    const std::vector<int> widths = ReadDialogNumbers(kAnalysisWindowKey, value);
    if (int(widths.size()) != grid->GetColumnCount() ||
        std::any_of(widths.begin(), widths.end(), [](int w) { return w < 1 || w > 0xFFFF; }))
        return false;
    for (size_t c = 0; c < widths.size(); ++c)
        grid->SetColumnWidth(int(c), widths[c]);
    return true;
}

// Writes one number per column in column order, the form ApplyStoredWidths expects when it
// compares the count.
void StoreWidths(const winsys::Window* grid, const wchar_t* value)
{
    if (!grid)
        return;
    std::vector<int> widths;
    for (int c = 0; c < grid->GetColumnCount(); ++c)
        widths.push_back(grid->GetColumnWidth(c));
    WriteDialogNumbers(kAnalysisWindowKey, value, widths);
}

// Each column as wide as its longest text (title included), plus a margin.
void FitColumnsToContent(winsys::Window* grid)
{
    if (!grid)
        return;
    // Widths are estimated from character counts, not measured: a longest text of 7 characters,
    // such as "Face_12", gives 7 * 7 + 10 = 59.
    constexpr int kCharWidth = 7, kMargin = 10;
    for (int c = 0; c < grid->GetColumnCount(); ++c) {
        // Starting from the title gives a grid without rows a usable width too.
        size_t longest = grid->GetColumnTitles()[size_t(c)].size();
        for (int r = 0; r < grid->GetRowCount(); ++r)
            longest = std::max(longest, grid->GetCellText(r, c).size());
        grid->SetColumnWidth(c, int(longest) * kCharWidth + kMargin);
    }
}
} // namespace

CGeometryAnalysisPage::CGeometryAnalysisPage() : CAnalysisResultPage(IDD_GEOMETRY_ANALYSIS_PAGE) {}

// Fills the lists and decides for each grid whether its widths are stored or fitted. The status
// column stays blank here; OnSetActive fills it through RefreshObjectStatus.
BOOL CGeometryAnalysisPage::OnInitDialog()
{
    CPropertyPage::OnInitDialog();
    // The parts take the left two fifths of a widening, findings and log the rest.
    FollowPageSize({{IDC_MA_PERFORM, {10, 100, 10, 100}},
                    {IDC_MA_ACTIONS, {10, 100, 10, 100}},
                    {IDC_MA_DELETE, {60, 100, 60, 100}},
                    {IDC_MA_LOG, {41, 0, 99, 100}},
                    {IDC_MA_LOG_CHECK, {0, 100, 0, 100}},
                    {IDC_MA_OBJECTS, {1, 0, 40, 100}},
                    {IDC_MA_FINDINGS, {41, 0, 99, 100}}});
    // The parts of the design when the window is made, in the design's order.
    if (winsys::Window* objects = analysiscontrols::Control(*this, IDC_MA_OBJECTS)) {
        // The part ID is the row's key; the selection, status and model sync code all find the
        // part by it, never by row position.
        objects->ClearItems();
        std::vector<IPart*> parts;
        if (m_hub)
            m_hub->GetAllParts(parts, false);
        for (IPart* part : parts)
            objects->AddRow({part->GetName().c_str(), L""}, part->GetID());
        // With a row selected, the first refresh already has a part whose findings it can list.
        if (objects->GetRowCount() > 0)
            objects->SetSelection(0);
    }
    // Added in array order, so that a row index equals an index into kAnalysisActions.
    if (winsys::Window* actions = analysiscontrols::Control(*this, IDC_MA_ACTIONS)) {
        actions->ClearItems();
        for (const wchar_t* action : kAnalysisActions)
            actions->AddItem(action);
    }
    // Nothing is selected among the findings yet, so there is nothing to delete; OnFindingClick
    // and SyncWithModelSelection turn the button on.
    analysiscontrols::Enable(*this, IDC_MA_DELETE, false);
    analysiscontrols::Enable(*this, IDC_MA_LOG_CHECK, false);
    if (winsys::Window* log = analysiscontrols::Control(*this, IDC_MA_LOG))
        log->SetVisible(false);
    // A true flag means "fit to the texts after each refill". It stays true when no valid widths
    // were stored, and goes false once a user drags a column.
    m_objectIdealWidths = !ApplyStoredWidths(analysiscontrols::Control(*this, IDC_MA_OBJECTS), kObjectWidthsValue);
    m_resultIdealWidths = !ApplyStoredWidths(analysiscontrols::Control(*this, IDC_MA_FINDINGS), kResultWidthsValue);
    return TRUE;
}

// Returns the part IDs of the rows in their current display order. The const_cast is there because
// Control takes a non-const page; nothing is changed through it.
std::vector<int> CGeometryAnalysisPage::GetObjectRows() const
{
    std::vector<int> ids;
    if (const winsys::Window* objects = analysiscontrols::Control(const_cast<CGeometryAnalysisPage&>(*this), IDC_MA_OBJECTS))
        for (int row = 0; row < objects->GetRowCount(); ++row)
            ids.push_back(int(objects->GetRowData(row)));
    return ids;
}

std::vector<int> CGeometryAnalysisPage::SelectedObjectIDs()
{
    const std::vector<long> keys = analysiscontrols::SelectedRowKeys(analysiscontrols::Control(*this, IDC_MA_OBJECTS));
    return std::vector<int>(keys.begin(), keys.end());
}

// Turns the selected rows' keys into pointers to findings. They refer to m_findings, so use them
// up before anything calls ShowFindingsOfChosenObject, which clears that vector.
std::vector<const CGeometryAnalysisPage::Finding*> CGeometryAnalysisPage::SelectedFindings()
{
    return analysiscontrols::SelectedRowsOf(analysiscontrols::Control(*this, IDC_MA_FINDINGS), m_findings);
}

// Fitted widths are not stored: a grid still in fitting mode would otherwise come back next time
// with fixed widths that no longer suit its texts.
void CGeometryAnalysisPage::StoreColumnWidths()
{
    if (!m_objectIdealWidths)
        StoreWidths(analysiscontrols::Control(*this, IDC_MA_OBJECTS), kObjectWidthsValue);
    if (!m_resultIdealWidths)
        StoreWidths(analysiscontrols::Control(*this, IDC_MA_FINDINGS), kResultWidthsValue);
}

// Widths have to be read before the base call, because the grids go away with the window. The
// handle check skips this when no window exists.
BOOL CGeometryAnalysisPage::DestroyWindow()
{
    if (GetSafeHwnd())
        StoreColumnWidths();
    return CAnalysisResultPage::DestroyWindow();
}

// Results can change while another page is in front, so the statuses and findings are read again
// on each activation.
BOOL CGeometryAnalysisPage::OnSetActive()
{
    RefreshObjectStatus();
    return CPropertyPage::OnSetActive();
}

// kNotAnalysed has no case of its own and gets the default text, as does any unlisted number.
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

// Derives the status from the stored analysis result. Without one, the part's body decides: a part
// with a body is not analysed yet, one without is a null body.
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
    // Counts the kinds of finding, not the findings: ten bad faces and no feature give 1 and
    // "Invalid Entities Found", while one bad face plus one hole give 2 and "Multiple Types".
    const int kinds = int(features) + int(invalid);
    if (kinds == 0)
        return kGood;
    if (kinds > 1)
        return kMultipleTypes;
    return invalid ? kInvalidEntities : kFeatures;
}

// Rewrites each row's status, then replays a click on the object list so that the findings, the
// model selection and, when shown, the log match the new results.
void CGeometryAnalysisPage::RefreshObjectStatus()
{
    winsys::Window* objects = analysiscontrols::Control(*this, IDC_MA_OBJECTS);
    if (!objects)
        return;
    for (int row = 0; row < objects->GetRowCount(); ++row)
        objects->SetCellText(row, 1, StatusText(GetObjectStatus(int(objects->GetRowData(row)))));
    // Fitting comes after the texts are written, since their lengths set the widths.
    if (m_objectIdealWidths)
        FitColumnsToContent(objects);
    // This clears m_findings and replaces it, so pointers from SelectedFindings are no longer
    // usable after a refresh.
    OnObjectListClick();
}

// Gives -1 when the control is missing; RunAction rejects that number through its range check.
int CGeometryAnalysisPage::SelectedRow(int control)
{
    winsys::Window* window = analysiscontrols::Control(*this, control);
    return window ? window->GetSelection() : -1;
}

void CGeometryAnalysisPage::AddFindingRow(const Finding& finding, const AString& type, const AString& entity,
                                          const AString& detail)
{
    if (winsys::Window* list = analysiscontrols::Control(*this, IDC_MA_FINDINGS)) {
        // The key is the vector's size before the push, which is the index the finding is about to
        // get: the first row gets 0, the second 1. Swapping these two lines would make each key
        // point one too far.
        list->AddRow({type.c_str(), entity.c_str(), detail.c_str()}, long(m_findings.size()));
        m_findings.push_back(finding);
    }
}

// Appends one part's findings to the list without clearing it, so that several chosen parts can
// share it; ShowFindingsOfChosenObject clears first. A part without a result adds no rows.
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
            // Stored results can outlive the geometry. An ID counts only if it still classifies as
            // 1, a face; in a group of faces 4, 5 and 6 where 5 is gone, the row reads
            // "Face_4,Face_6".
            for (int face : group)
                if (analysiscontrols::ClassifyEntity(m_hub, face) == 1)
                    f.faces.push_back(face);
            // A feature with no face left would be a row that selects nothing and can't be
            // removed.
            if (f.faces.empty())
                continue;
            AddFindingRow(f, kFeatureNames[rowKind], analysiscontrols::JoinedIDs(f.faces, L"Face_%d", L","), L"");
        }
    // General errors belong to the body as a whole, so the part ID serves as the entity ID too.
    for (const EntityErrorData& error : result->generalErrors) {
        AddFindingRow({Finding::kBody, -1, partID, partID, {}}, error.name, AString::Format(L"Body_%d", partID),
                      error.description);
    }
    // Ties each error map to its row kind, to the class number its IDs must still have and to its
    // label. The vertex errors are in kFirstMap.
    const std::tuple<int, Finding::Kind, int, const wchar_t*> maps[] = {
        {ObjectAnalysisData::kFaceMap, Finding::kFace, 1, L"Face_%d"},
        {ObjectAnalysisData::kEdgeMap, Finding::kEdge, 2, L"Edge_%d"},
        {ObjectAnalysisData::kFirstMap, Finding::kVertex, 3, L"Vertex_%d"}};
    for (const auto& [map, kind, entityClass, format] : maps)
        for (const auto& [id, error] : result->GetMap(map)) {
            // An ID that no longer exists, or now names another kind of entity, is left out, so an
            // edge error can't be listed against a face.
            if (analysiscontrols::ClassifyEntity(m_hub, id) != entityClass)
                continue;
            AddFindingRow({kind, -1, id, partID, {}}, error.name, AString::Format(format, id), error.description);
        }
    if (m_resultIdealWidths)
        FitColumnsToContent(list);
}

// Rebuilds the findings from the object list's selection and returns whether a part was chosen. It
// doesn't touch the model's selection, which lets SyncWithModelSelection use it without sending
// the selection back.
bool CGeometryAnalysisPage::ShowFindingsOfChosenObject()
{
    // The vector and the grid are emptied together, because the row keys are indexes into the
    // vector.
    m_findings.clear();
    if (winsys::Window* list = analysiscontrols::Control(*this, IDC_MA_FINDINGS))
        list->ClearItems();
    // The new rows start unselected, so deletion waits for the next finding to be chosen.
    analysiscontrols::Enable(*this, IDC_MA_DELETE, false);
    const std::vector<int> parts = SelectedObjectIDs();
    if (parts.empty()) {
        analysiscontrols::Enable(*this, IDC_MA_LOG_CHECK, false);
        return false;
    }
    // Findings of several parts follow one another in the order of the selected parts; each keeps
    // its own part ID for later deletion.
    for (int part : parts)
        ListFindingsOfObject(part);
    analysiscontrols::Enable(*this, IDC_MA_LOG_CHECK, true);
    return true;
}

// Replaces the model's selection with the list, through the design context if there is one,
// otherwise through the data manager.
void CGeometryAnalysisPage::SelectInModel(const CEntityIDList& list)
{
    if (!m_hub)
        return;
    // While the flag is set, SyncWithModelSelection returns at once. Without it, a selection
    // notice arriving during the call would rebuild the lists that led to this selection.
    m_selectingInModel = true;
    if (ISolidra* design = m_hub->GetDesignContext())
        design->Select(list, 1, false);
    else if (CSolidraDataManager* data = m_hub->GetDataManager())
        data->SelectEntities(list, true, true, true, false);
    m_selectingInModel = false;
    ApplyAutoZoom();
}

// Carries the chosen rows outwards: findings first, then the bodies in the model, then the log if
// it is switched on. With no row chosen, the model's selection stays as it is.
void CGeometryAnalysisPage::OnObjectListClick()
{
    if (!ShowFindingsOfChosenObject())
        return;
    CEntityIDList list;
    for (int part : SelectedObjectIDs())
        list.AddBody(part);
    SelectInModel(list);
    if (analysiscontrols::IsChecked(*this, IDC_MA_LOG_CHECK))
        UpdateLog();
}

// Does two jobs: it adds the finding's entities to the list and returns whether the finding can be
// deleted. Bodies and vertices are added for selection yet return false.
bool CGeometryAnalysisPage::FindingEntities(const Finding& f, CEntityIDList& list) const
{
    switch (f.kind) {
    case Finding::kFeature:
        for (int face : f.faces)
            list.AddFace(face);
        // Kind 3, the unknown feature, can be selected but has no removal option, so it doesn't
        // enable deletion.
        return f.featureKind != 3;
    case Finding::kBody:
        list.AddBody(f.partID);
        return false;
    case Finding::kFace:
    case Finding::kEdge:
    case Finding::kVertex:
        // The class is asked again at this moment, not taken from the finding's kind, because a
        // repair may have removed or changed the entity since the row was made. An unknown ID adds
        // nothing.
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

// Selects the entities of all chosen findings together and sets the state of the delete button.
void CGeometryAnalysisPage::OnFindingClick()
{
    const std::vector<const Finding*> rows = SelectedFindings();
    if (rows.empty())
        return;
    // "Delete" follows the last row that is not a vertex's.
    CEntityIDList list;
    bool removable = false;
    for (const Finding* f : rows) {
        const bool can = FindingEntities(*f, list);
        // For a face row followed by a vertex row, the vertex is passed over and deletion stays
        // enabled; for a face followed by a body, the body's false wins.
        if (f->kind != Finding::kVertex)
            removable = can;
    }
    analysiscontrols::Enable(*this, IDC_MA_DELETE, removable);
    // When none of the chosen entities exists any more, the current model selection is kept
    // instead of being emptied.
    if (list.GetCount() > 0)
        SelectInModel(list);
}

// Joins the logs of the chosen parts into one text and sets it in a single step. A part without a
// result contributes just its heading.
void CGeometryAnalysisPage::UpdateLog()
{
    const std::vector<int> parts = SelectedObjectIDs();
    winsys::Window* log = analysiscontrols::Control(*this, IDC_MA_LOG);
    if (!log || parts.empty())
        return;
    AString text;
    for (int partID : parts) {
        const AString name = analysiscontrols::PartNameOf(m_hub, partID);
        // A part gone since the list was made leaves the log empty.
        if (name.empty()) {
            log->SetText(L"");
            return;
        }
        text += AString(L"Log for Object: ") + name + L"\r\n\r\n";
        CObjectAnalysisDataManager* analysis = m_hub->GetObjectAnalysisManager();
        if (const ObjectAnalysisData* result = analysis ? analysis->GetResult(partID) : nullptr) {
            for (const AString& line : result->logFileLines)
                text += line + L"\r\n";
            text += L"\r\n\r\n";
        }
    }
    log->SetText(text.c_str());
}

// Runs the action at the given list index on the bodies selected in the model. Cancelling an
// option dialog skips the operation, but the final refresh still takes place.
void CGeometryAnalysisPage::RunAction(int action)
{
    if (!m_hub)
        return;
    // The parts are read from the model's selection below, not from the grid, so the grid's choice
    // is pushed there first.
    OnObjectListClick();
    const std::vector<int> parts = analysiscontrols::SelectedPartIDs(m_hub);
    // Misalignment is measured between bodies, hence two; the other actions work on a single one.
    const size_t needed = action == kAnalyzeMisalignment ? 2 : 1;
    // Catches -1, which SelectedRow gives when no action row is selected.
    if (action < kHealObjects || action > kAnalyzeMisalignment)
        return;
    if (parts.size() < needed) {
        DesktopMessageQueue::ShowText(needed == 2 ? L"At least two Non-NULL bodies should be chosen for this operation."
                                                  : L"At least one Non-NULL body should be chosen for this operation.");
        return;
    }
    switch (action) {
    case kHealObjects: {
        // The dialog gets the part list because its healing options apply to exactly these parts,
        // and the same list goes to the command afterwards.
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
    // The operation may have changed bodies as well as results, so statuses and findings are built
    // again from what is stored now.
    RefreshObjectStatus();
}

// Deletes what the selected findings point at. It first sorts the rows into features per part,
// faces and edges, and runs commands only when sorting is done, so no row pointer is needed once
// the model starts changing.
void CGeometryAnalysisPage::OnDeleteFindings()
{
    const std::vector<const Finding*> rows = SelectedFindings();
    if (!m_hub || rows.empty())
        return;
    // Features are removed per part, in ascending part order, then the bad
    // faces and edges, each one command.
    std::map<int, std::pair<FeatureTolerances, FeatureRemovalOptions>> defeatures;
    std::vector<int> faces, edges;
    CObjectAnalysisDataManager* analysis = m_hub->GetObjectAnalysisManager();
    for (const Finding* f : rows) {
        // Class 0 is what a listed part's ID must still have; findings of a part that is gone are
        // skipped.
        if (analysiscontrols::ClassifyEntity(m_hub, f->partID) != 0)
            continue;
        if (f->kind == Finding::kFeature) {
            // Only kinds 0 to 2 have a removal option. Without this check, an unknown feature
            // would fall into the blend branch below.
            if (f->faces.empty() || f->featureKind < 0 || f->featureKind > 2)
                continue;
            // One entry per part collects all its chosen features, so two holes and a blend of the
            // same part lead to one Defeature call.
            auto at = defeatures.find(f->partID);
            if (at == defeatures.end()) {
                // The default iterator only gives the expression a type when there is no analysis;
                // the test below checks analysis first, so it is never compared.
                const auto tolerances = analysis ? analysis->m_featureTolerances.find(f->partID)
                                                 : std::map<int, FeatureTolerances>::iterator();
                // Removal uses the tolerances kept for the part, so that it works with the values
                // held alongside its results; -1 for all three stands in when none are kept.
                const FeatureTolerances kept = analysis && tolerances != analysis->m_featureTolerances.end()
                                                   ? tolerances->second
                                                   : FeatureTolerances(-1, -1, -1);
                at = defeatures.emplace(f->partID, std::make_pair(kept, FeatureRemovalOptions(false, false, false)))
                         .first;
            }
            // All options start false, and each chosen feature turns on just its own kind.
            // Choosing a hole therefore doesn't remove the part's blends.
            FeatureRemovalOptions& removal = at->second.second;
            const int groupKind = f->featureKind == 0   ? FeatureRemoveData::kHoles
                                  : f->featureKind == 1 ? FeatureRemoveData::kChamfers
                                                        : FeatureRemoveData::kBlends;
            (f->featureKind == 0 ? removal.removeHoles : f->featureKind == 1 ? removal.removeChamfers
                                                                             : removal.removeBlends) = true;
            removal.featureData.AddGroup(groupKind, f->faces);
        } else {
            // Both the recorded kind and the present class must agree. Body and vertex findings
            // match neither branch and are passed over without a message.
            const int entityClass = analysiscontrols::ClassifyEntity(m_hub, f->entityID);
            if (entityClass == 1 && f->kind == Finding::kFace)
                faces.push_back(f->entityID);
            else if (entityClass == 2 && f->kind == Finding::kEdge)
                edges.push_back(f->entityID);
        }
    }
    CRepairCommandBuilder repairs(*m_hub);
    if (CSolidraDataManager* data = m_hub->GetDataManager()) {
        // The flag keeps the emptied selection from being synced back into the lists.
        m_selectingInModel = true;
        data->ClearSelection();
        m_selectingInModel = false;
    }
    for (const auto& [partID, options] : defeatures) {
        // The parameters start with an invalid ID and get their part from SetPartID, followed by
        // the tolerances and options gathered for that part.
        DefeatureParameters parameters(m_hub->GetGeometryManager(), id::invalidID);
        parameters.SetPartID(partID);
        parameters.SetFeatureTolerances(options.first);
        parameters.SetFeatureRemovalOptions(options.second);
        repairs.Defeature(parameters);
    }
    if (!faces.empty())
        repairs.RemoveBadFaces(faces);
    if (!edges.empty())
        repairs.RemoveBadEdges(edges);
    // Rebuilds the lists from what remains; IDs that no longer classify as their kind drop out
    // there.
    RefreshObjectStatus();
}

// Mirrors a selection made in the model into the grids: first the parts, then the findings on the
// selected faces, edges and vertices. It never writes to the model's selection.
void CGeometryAnalysisPage::SyncWithModelSelection()
{
    winsys::Window* objects = analysiscontrols::Control(*this, IDC_MA_OBJECTS);
    CSolidraDataManager* data = m_hub ? m_hub->GetDataManager() : nullptr;
    if (m_selectingInModel || !objects || !data)
        return;
    // The rows of the selected parts.
    const std::vector<int> parts = analysiscontrols::SelectedPartIDs(m_hub);
    bool listed = false;
    for (int row = 0; row < objects->GetRowCount(); ++row) {
        if (std::find(parts.begin(), parts.end(), int(objects->GetRowData(row))) == parts.end())
            continue;
        // The old choice is cleared at the first match only. If none of the selected parts is
        // listed, the object list and its findings stay as they were.
        if (!listed)
            objects->SetSelection(-1);
        listed = true;
        objects->SetItemSelected(row, true);
    }
    if (listed) {
        // Called in place of OnObjectListClick, which would select whole bodies in the model and
        // so replace the face or edge the user just picked.
        ShowFindingsOfChosenObject();
        if (analysiscontrols::IsChecked(*this, IDC_MA_LOG_CHECK))
            UpdateLog();
        ApplyAutoZoom();
    }
    // Then the first finding whose face, edge or vertex is selected.
    winsys::Window* findings = analysiscontrols::Control(*this, IDC_MA_FINDINGS);
    // m_findings may have been rebuilt just above, so rows are matched against the new content
    // from here on.
    if (!findings || m_findings.empty())
        return;
    std::vector<int> faces, edges, vertices;
    data->GetSelectedFaces(faces, true);
    data->GetSelectedEdges(edges, true);
    data->GetSelectedVertices(vertices, true);
    // Anything that is neither face nor edge is looked up among the vertices, so features and
    // bodies must be filtered out before this is called, as the loop does.
    const auto selected = [&](const Finding& f) {
        const std::vector<int>& ids = f.kind == Finding::kFace ? faces : f.kind == Finding::kEdge ? edges : vertices;
        return std::find(ids.begin(), ids.end(), f.entityID) != ids.end();
    };
    bool found = false, removable = false;
    for (int row = 0; row < findings->GetRowCount(); ++row) {
        // Rows may be sorted, so the finding is reached by key and not by row number; a key
        // outside the vector is skipped.
        const long index = findings->GetRowData(row);
        if (index < 0 || size_t(index) >= m_findings.size())
            continue;
        const Finding& f = m_findings[size_t(index)];
        if (f.kind == Finding::kFeature || f.kind == Finding::kBody || !selected(f))
            continue;
        // Clears once, before the first match. Later matches add to the selection, so every row
        // whose entity is selected ends up marked.
        if (!found)
            findings->SetSelection(-1);
        found = true;
        findings->SetItemSelected(row, true);
        // Filled only because FindingEntities needs a list; just the returned answer is used, by
        // the same rule for vertices as in OnFindingClick.
        CEntityIDList entities;
        const bool can = FindingEntities(f, entities);
        if (f.kind != Finding::kVertex)
            removable = can;
    }
    // Without a match, the button keeps its present state.
    if (found)
        analysiscontrols::Enable(*this, IDC_MA_DELETE, removable);
}

// Routes control notices to the handlers. For the two grids, any code other than a width change or
// a title click counts as a selection change.
BOOL CGeometryAnalysisPage::OnCommand(UINT id, int code)
{
    // The option dialogs the actions open come from the module's resources.
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    switch (int(id)) {
    case IDC_MA_OBJECTS:
    case IDC_MA_FINDINGS:
        // A user's width sticks: the columns are no longer fitted to their texts.
        if (code == GN_COLUMNWIDTH)
            (int(id) == IDC_MA_OBJECTS ? m_objectIdealWidths : m_resultIdealWidths) = false;
        else if (code == GN_COLUMNCLICK)
            ; // sorted by the grid itself; the rows keep their keys
        else if (int(id) == IDC_MA_OBJECTS)
            OnObjectListClick();
        else
            OnFindingClick();
        return TRUE;
    case IDC_MA_ACTIONS:
        // A notice from the action list runs the selected action at once, whatever its code.
        RunAction(SelectedRow(IDC_MA_ACTIONS));
        return TRUE;
    case IDC_MA_PERFORM:
        // The button runs nothing itself: it moves the focus to the action list, where choosing a
        // row starts the work.
        if (winsys::Window* actions = analysiscontrols::Control(*this, IDC_MA_ACTIONS))
            actions->SetFocus();
        return TRUE;
    case IDC_MA_DELETE:
        OnDeleteFindings();
        return TRUE;
    case IDC_MA_LOG_CHECK:
        // The check box swaps log and findings in the same place. Going back to the findings
        // replays the object click, which rebuilds them and selects the bodies again.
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
