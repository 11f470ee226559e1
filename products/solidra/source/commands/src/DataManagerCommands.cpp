// The data manager's editing commands built from the selection: fillet and
// chamfer of selected edges and vertices, deletion of the selection and of
// history operations, entity lists, history purges, rebuilds and upgrades,
// material assignments and the rename of a part for its PML name.
#include "solidra/DataManagerCommands.h"

#include <algorithm>

#include "desktop/IDesign.h"
#include "desktop/IDesktop.h"
#include "geometrycore/GeometryManager.h"
#include "geometrycore/GeometryManagerInstance.h"
#include "geometrycore/GeomOperationsManager.h"
#include "geometrycore/IHistoryPart.h"
#include "halvane/Diagnostics.h"
#include "solidra/BlendCommands.h"
#include "solidra/DeleteCommands.h"
#include "solidra/ISolidra.h"
#include "solidra/ISolidraDoc.h"
#include "solidra/MaterialHistoryCommands.h"
#include "solidra/ModelCommands.h"
#include "solidra/PolylineCommands.h"
#include "solidra/ReferenceCommands.h"
#include "solidra/SelectionCommandBuilder.h"
#include "solidra/SolidraCommand.h"
#include "solidra/SolidraDataManager.h"
#include "solidra/SolidraManager.h"
#include "solidra/ValidationUpgradeCommands.h"

namespace {
// The question before a purge that deletes more than the purged histories.
constexpr UINT kPurgeQuestionStyle = MB_YESNO | MB_ICONQUESTION;

// Each part once, in the order its first entity came.
void BlendOwnerNames(CSolidraManager* hub, const std::vector<int>& entities, bool edges, std::vector<AString>& names)
{
    // Without a main instance no names are added.
    CGeometryManagerInstance* main = MainInstanceOf(hub);
    if (!main)
        return;
    for (int id : entities) {
        // The flag must fit the IDs: the same number can stand for an edge or a vertex, and the
        // two have separate lookups.
        const int partID = edges ? main->GetBodyIDOfEdge(id) : main->GetBodyIDOfVertex(id);
        IHistoryPart* part = hub->GetPart(partID);
        // Compared by name with those collected so far: edges 11 and 12 of part A and edge 20 of
        // part B give A, B. An ID whose part is not found is passed over.
        if (part && std::find(names.begin(), names.end(), part->GetName()) == names.end())
            names.push_back(part->GetName());
    }
}

// The run of both blends from the selection; `sizes` sets the record's sizes.
template <class Data, class Command, class Sizes>
void BlendSelection(CSolidraDataManager& cache, CSolidraManager* hub, Sizes sizes)
{
    // Edges and vertices may be mixed, but the caller must not come here with neither.
    TAV_ASSERT_TEXT(!cache.m_SelectedEdges.empty() || !cache.m_SelectedVertices.empty(),
                    "m_SelectedEdges.size() || m_SelectedVertices.size()");
    Data data(hub);
    std::vector<AString> edgeParts, vertexParts, keptEdgeParts, keptVertexParts;
    // Owners of edges and of vertices are kept apart up to here because the cache has a separate
    // filter for each.
    BlendOwnerNames(hub, cache.m_SelectedEdges, true, edgeParts);
    BlendOwnerNames(hub, cache.m_SelectedVertices, false, vertexParts);
    cache.FilterEdgeBlendPartNames(keptEdgeParts, edgeParts);
    cache.FilterVertexBlendPartNames(keptVertexParts, vertexParts);
    std::vector<AString> parts = keptEdgeParts;
    parts.insert(parts.end(), keptVertexParts.begin(), keptVertexParts.end());
    // If the filters leave no part, the run ends before a record is checked or a command made.
    if (parts.empty())
        return;
    // The parts go in first, then the edges and vertices with the body that owns them, then the
    // sizes, so that the validation at the end sees the complete record.
    data.SetSelections(parts);
    CGeometryManagerInstance* main = MainInstanceOf(hub);
    std::vector<int> edges, vertices;
    // The selected IDs are filtered as well as the part names, so fewer edges and vertices may
    // reach the record than were selected.
    cache.GetBlendableEdges(edges, cache.m_SelectedEdges);
    cache.GetBlendableVertices(vertices, cache.m_SelectedVertices);
    for (int edge : edges)
        data.AddEdge(edge, main->GetBodyIDOfEdge(edge));
    for (int vertex : vertices)
        data.AddVertex(vertex, main->GetBodyIDOfVertex(vertex));
    sizes(data);
    if (data.ValidatePartAttributes(true, true))
        hub->RunCommand(new Command(data, hub));
}
} // namespace

// ---- fillet and chamfer ----

void CDataManagerCommands::Fillet(const Value& radius, const Value& setback)
{
    // Radius and setback are captured by reference, which holds because BlendSelection calls the
    // function before it returns.
    BlendSelection<CFilletData, CFilletCmdEd>(*m_hub.GetDataManager(), &m_hub, [&](CFilletData& data) {
        data.SetRadius(radius);
        data.SetSetback(setback);
    });
}

void CDataManagerCommands::Chamfer(const Value& length)
{
    // Sets the left range alone; whatever other sizes the record has keep the values it was made
    // with.
    BlendSelection<CChamferData, CChamferCmdEd>(*m_hub.GetDataManager(), &m_hub,
                                                [&](CChamferData& data) { data.SetLeftRange(length); });
}

// ---- deletion ----

void CDataManagerCommands::DeleteSelectedObjects()
{
    const CSolidraDataManager& cache = *m_hub.GetDataManager();
    std::vector<int> parts;
    // Parts that no longer exist are dropped here without a message. The other kinds are passed on
    // as selected and left to CheckParts, which reports a missing one.
    for (int id : cache.m_SelectedParts)
        if (m_hub.GetPart(id))
            parts.push_back(id);
    // Having nothing to delete ends quietly here, whereas CheckParts would post an error for an
    // empty record.
    if (parts.empty() && cache.m_SelectedCoordinateSystems.empty() && cache.m_SelectedPlanes.empty() &&
        cache.m_SelectedPoints.empty() && cache.m_SelectedEntityLists.empty())
        return;
    CDeleteData data(&m_hub);
    data.SetPartIDs(parts);
    data.SetCoordinateSystemIDs(cache.m_SelectedCoordinateSystems);
    data.SetPlaneIDs(cache.m_SelectedPlanes);
    data.SetPointIDs(cache.m_SelectedPoints);
    data.SetEntityListIDs(cache.m_SelectedEntityLists);
    // Emptiness is tested again because SetEntityListIDs can turn a list away. If that list was
    // the whole selection, its message is already posted and no second one about an empty
    // selection should follow.
    if (!data.IsEmpty() && data.CheckParts(true))
        m_hub.RunCommand(new CDeleteCmdEd(data, &m_hub));
}

// Chooses between two commands: if the operations whose owner is found are all the last of their
// parts, the delete-last command is run on the part names, otherwise the general command on pairs
// of part and operation.
void CDataManagerCommands::DeleteSelectedOperations()
{
    const CSolidraDataManager& cache = *m_hub.GetDataManager();
    CDeleteOperationData data(&m_hub);
    // Starts as true, so a selection in which no operation has an owner also takes the delete-last
    // way, where the empty name list ends it.
    bool allLast = true;
    std::vector<AString> names;
    for (int operationID : cache.m_SelectedOperations) {
        bool isLast = false;
        IPart* part = cache.FindOperationOwner(operationID, isLast);
        if (!part)
            continue;
        // Added even while the shorter way still looks possible, because a later operation may
        // call for the general record, which must then be complete.
        data.AddOperation(part->GetID(), operationID);
        // One operation that is not the last decides for the whole selection. In a part whose
        // history is 1, 2, 3, selecting 3 gives the delete-last command, and selecting 2 and 3
        // gives the general one.
        allLast = allLast && isLast;
        allLast = allLast && m_hub.GetPart(part->GetID(), false);
        // Once allLast is false the list stops growing and is incomplete, but it is then no longer
        // used.
        if (allLast)
            names.push_back(part->GetName());
    }
    if (allLast) {
        DeleteLastOperationOfParts(names);
        return;
    }
    if (data.IsValid(true))
        m_hub.RunCommand(new CDeleteOperationCmdEd(data));
}

void CDataManagerCommands::DeleteLastOperationOfParts(const std::vector<AString>& names)
{
    // DeleteSelectedOperations relies on this quiet end when it found no owned operation.
    if (names.empty())
        return;
    CNamedPartsData data(&m_hub);
    data.SetSelections(names);
    if (data.ValidatePartAttributes(true, true))
        m_hub.RunCommand(new CDeleteLastOperationCmdEd(data, &m_hub));
}

void CDataManagerCommands::DeletePartsByName(const std::vector<AString>& names, IDesignInstance* instance)
{
    CDeleteData data(&m_hub, instance ? m_hub.GetActiveDesignEditorInstance() : nullptr);
    std::vector<int> ids;
    // A name that no part has is passed over. If none is found the record stays empty and
    // CheckParts posts its error for an empty selection, unlike DeleteSelectedObjects, which ends
    // before that.
    for (const AString& name : names)
        if (IHistoryPart* part = m_hub.FindPartByName(name))
            ids.push_back(part->GetID());
    data.SetPartIDs(ids);
    if (data.CheckParts(false))
        m_hub.RunCommand(new CDeleteCmdEd(data, &m_hub));
}

bool CDataManagerCommands::DeletePolylinePoints(IPolylineOperation* polyline, const std::vector<int>& segmentIndices,
                                                bool atStart)
{
    // A missing polyline or an empty index list is answered with false and no message.
    if (!polyline || segmentIndices.empty())
        return false;
    CPolylineData data(&m_hub, polyline);
    data.SetInsertMode(false);
    data.SetAtStart(atStart);
    for (int index : segmentIndices)
        data.AddSegmentIndex(index);
    if (!data.Validate(true))
        return false;
    // The hub reports a refusal (message 24552).
    return m_hub.RunCommand(new CDeletePolylinePointCmdEd(data, &m_hub));
}

// ---- entity lists ----

bool CDataManagerCommands::CreateEntityList(bool objects)
{
    const CSolidraDataManager& cache = *m_hub.GetDataManager();
    // The flag fixes the kind of the whole list. Selected parts go only into an object list and
    // selected faces only into a face list; the rest of the selection is ignored.
    CEntityListData record(objects ? CEntityListData::kObject : CEntityListData::kFace, &m_hub, false);
    if (objects) {
        for (int partID : cache.m_SelectedParts) {
            int kind = 0;
            // Only the success of the lookup counts and the kind itself is not used: a part whose
            // body kind cannot be had is left out.
            if (cache.GetBodyKind(partID, nullptr, kind))
                record.AddEntity(partID);
        }
    } else {
        for (int face : cache.m_SelectedFaces)
            record.AddEntity(face);
    }
    // Validation names the list (the default name, or a unique form of a name in use).
    if (!record.Validate(true))
        return false;
    return m_hub.RunCommand(new CEntityListCmdEd(record, &m_hub));
}

bool CDataManagerCommands::ReassignEntityList(const std::vector<int>& listIDs)
{
    const CSolidraDataManager& cache = *m_hub.GetDataManager();
    CGeometryManager* geometry = m_hub.GetGeometryManager();
    IGeomOperationsManager* operations = geometry ? geometry->GetGeomOperationsManager() : nullptr;
    if (listIDs.empty() || !operations)
        return false;
    // The lists go to the command by name; a list no longer there is left out.
    std::vector<AString> names;
    for (int id : listIDs)
        if (IGeometryEntityListOperation* list = operations->GetEntityList(id))
            names.push_back(list->GetName());
    if (names.empty())
        return false;
    // One counted part is enough to make this an object record, even if faces are selected too;
    // without any it is a face record.
    const bool objects = cache.CountSelectedParts(true, false) >= 1;
    CEntityListData record(objects ? CEntityListData::kObject : CEntityListData::kFace, &m_hub, true);
    record.SetSelections(names);
    for (int partID : cache.m_SelectedParts) {
        int kind = 0;
        if (cache.GetBodyKind(partID, nullptr, kind))
            record.AddEntity(partID);
    }
    std::vector<int> faces;
    cache.GetSelectedFaces(faces, true);
    for (int face : faces)
        record.AddEntity(face);
    if (!record.Validate(true))
        return false;
    // The hub reports a refusal (message 24552).
    return m_hub.RunCommand(new CEditEntityListCmdEd(record, &m_hub));
}

// ---- history commands ----

void CDataManagerCommands::PurgeHistory()
{
    const CSolidraDataManager& cache = *m_hub.GetDataManager();
    std::vector<AString> names;
    std::vector<int> ids;
    for (int id : cache.m_SelectedParts)
        if (IHistoryPart* part = m_hub.GetPart(id, false)) {
            // Names and IDs are collected side by side for the same parts, because the record
            // works by name and the purge message by ID.
            names.push_back(part->GetName());
            ids.push_back(id);
        }
    CNamedPartsData data(&m_hub);
    data.SetSelections(names);
    // Checked before the question is put, so that nobody is asked to confirm a purge that is then
    // refused.
    if (!data.ValidatePartAttributes(true, true))
        return;
    CGeometryManager* geometry = m_hub.GetGeometryManager();
    IGeomOperationsManager* operations = geometry ? geometry->GetGeomOperationsManager() : nullptr;
    AString effects;
    if (operations)
        operations->GetPurgeHistoryMessage(effects, ids);
    ISolidra* editor = m_hub.GetDesignContext();
    IDesktop* desktop = editor ? editor->GetDesktop() : nullptr;
    // The question needs both a text of effects and a desktop to show it. If either is missing,
    // the purge goes on without asking.
    if (!effects.empty() && desktop) {
        const TarvexCommandContext context = MakeCommandContext(&m_hub);
        const AString question = L"Purge History:\n" + effects + L"\nDo you want to continue?";
        if (desktop->MessageBox(question, kPurgeQuestionStyle, &context) == IDNO)
            return;
    }
    // Made only now: a command points the undo manager at itself when it is made.
    m_hub.RunCommand(new CPurgeHistoryCmdEd(data, &m_hub));
}

void CDataManagerCommands::GenerateHistory()
{
    CGenerateHistoryData data(&m_hub);
    // An empty selection is not caught here but left to the validation of the record.
    CSelectionCommandBuilder(m_hub).SetSelectionsFromSelectedParts(data);
    if (data.ValidatePartAttributes(true, true))
        m_hub.RunCommand(new CGenerateHistoryCmdEd(data, &m_hub));
}

void CDataManagerCommands::UpgradeVersion()
{
    CUpgradeVersionData data(&m_hub);
    std::vector<IGeometryOperation*> selected;
    m_hub.GetDataManager()->GetSelectedOperationObjects(selected);
    for (IGeometryOperation* operation : selected) {
        TAV_ASSERT_TEXT(operation, "oper");
        // Operations already at the current kernel version are left out, so the record holds only
        // those with something to upgrade.
        if (!operation || operation->IsKernelVersionCurrent())
            continue;
        IPart* part = operation->GetReferencePart();
        TAV_ASSERT_TEXT(part, "part");
        // The record files an operation under its part, so one without a reference part cannot be
        // added and is dropped.
        if (part)
            data.AddOperation(part->GetID(), operation->GetID());
    }
    if (data.IsValid(true))
        m_hub.RunCommand(new CUpgradeVersionCmdEd(data));
}

// ---- materials and names ----

void CDataManagerCommands::AssignMaterial(const std::vector<AString>& names, const AString& material,
                                          IDesignInstance* instance)
{
    CMaterialAssignmentData data(&m_hub, EditorInstanceOf(&m_hub, instance));
    data.SetSelections(names);
    data.SetMaterialName(material);
    if (!data.ValidatePartAttributes(true, true))
        return;
    // The material combo is refreshed only after a successful run; a refused record or a failed
    // command leaves it as it is.
    if (!m_hub.RunCommand(new CAssignMaterialCommand(data, &m_hub)))
        return;
    ISolidra* editor = m_hub.GetDesignContext();
    if (ISolidraDoc* doc = editor ? editor->GetDoc() : nullptr)
        doc->RefreshMaterialCombo();
}

void CDataManagerCommands::RenameAsPML(int partID, IDesignInstance* instance)
{
    IHistoryPart* part = m_hub.GetPart(partID);
    if (!part)
        return;
    CRenameData data(&m_hub, instance);
    data.SetOldName(part->GetName());
    // For a part named Box1 the hub is asked for a unique name built on PML_Box1_.
    data.SetNewName(m_hub.GetUniquePartName(L"PML_" + part->GetName() + L"_"));
    if (data.IsValid(true))
        m_hub.RunCommand(new CRenameCmdEd(data, &m_hub));
}
