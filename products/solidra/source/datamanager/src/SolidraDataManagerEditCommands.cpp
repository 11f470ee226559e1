// The data manager's editing commands built from the selection: fillet and
// chamfer of selected edges and vertices, deletion of the selection and of
// history operations, the reassignment of entity lists, and the rename of a
// part for its PML name.
#include <map>

#include "brixel/IBody.h"
#include "brixel/IEdge.h"
#include "brixel/IFace.h"
#include "brixel/IVertex.h"
#include "geomkernel/DesktopMessageManager.h"
#include "geomkernel/GeometryMessageIds.h"
#include "geometrycore/GeometryManager.h"
#include "geometrycore/GeometryManagerInstance.h"
#include "geometrycore/GeomOperationsManager.h"
#include "geometrycore/IHistoryPart.h"
#include "halvane/Diagnostics.h"
#include "halvane/Message.h"
#include "desktop/IDesktop.h"
#include "solidra/BlendCommands.h"
#include "solidra/DeleteCommands.h"
#include "solidra/ISolidra.h"
#include "solidra/MaterialHistoryCommands.h"
#include "solidra/SelectionCommandBuilder.h"
#include "solidra/SolidraCommand.h"
#include "solidra/ValidationUpgradeCommands.h"
#include "solidra/ModelCommands.h"
#include "solidra/PolylineCommands.h"
#include "solidra/ReferenceCommands.h"
#include "solidra/SolidraDataManager.h"
#include "solidra/SolidraManager.h"

namespace {
constexpr int kMsgEdgePartsNotSolid = 200;
constexpr int kMsgVertexPartsNotBlendable = 279;
constexpr int kMsgVerticesNotBlendable = 289;
constexpr int kBodyWire = 1;
constexpr int kBodySheet = 2;
constexpr int kBodySolid = 3;

void PostBlendMessage(int id, const AString& names)
{
    TarvexMessage message(kMessageInfo, kGeometryMessageCatalog, id, -1);
    message.AddArg(names);
    if (IMessageManager* messages = GetDesktopMessageManager())
        messages->AddMessage(message);
}

// Each part once, in the order its first entity came.
void OwnerNames(CSolidraManager* hub, const std::vector<int>& entities, bool edges, std::vector<AString>& names)
{
    CGeometryManagerInstance* main = MainInstanceOf(hub);
    if (!main)
        return;
    for (int id : entities) {
        const int partID = edges ? main->GetBodyIDOfEdge(id) : main->GetBodyIDOfVertex(id);
        IHistoryPart* part = hub->GetPart(partID);
        if (part && std::find(names.begin(), names.end(), part->GetName()) == names.end())
            names.push_back(part->GetName());
    }
}

bool SheetFacesArePlanar(const IBody& body)
{
    std::vector<IEditableFace*> faces;
    body.GetFaces(faces);
    bool planar = true;
    for (IEditableFace* face : faces) {
        planar = planar && face->IsPlanar();
        face->Release();
    }
    return planar;
}

// The parts of the names whose body the test keeps; the others named in one message.
void FilterPartNames(CSolidraManager* hub, std::vector<AString>& kept, const std::vector<AString>& names,
                     int message, bool (*qualifies)(const IBody&))
{
    kept.clear();
    AString rejected;
    for (const AString& name : names) {
        IHistoryPart* part = hub ? hub->FindPartByName(name) : nullptr;
        if (!part)
            continue;
        const IBody* body = part->GetCurrentBody();
        if (body && qualifies(*body)) {
            kept.push_back(name);
            continue;
        }
        rejected += (rejected.empty() ? AString() : AString(L", ")) + name;
    }
    if (!rejected.empty())
        PostBlendMessage(message, rejected);
}

// The run of both blends from the selection; `sizes` sets the record's sizes.
template <class Data, class Command, class Sizes>
void BlendSelection(CSolidraDataManager& cache, CSolidraManager* hub, Sizes sizes)
{
    TAV_ASSERT_TEXT(!cache.m_SelectedEdges.empty() || !cache.m_SelectedVertices.empty(),
                    "m_SelectedEdges.size() || m_SelectedVertices.size()");
    Data data(hub);
    std::vector<AString> edgeParts, vertexParts, keptEdgeParts, keptVertexParts;
    OwnerNames(hub, cache.m_SelectedEdges, true, edgeParts);
    OwnerNames(hub, cache.m_SelectedVertices, false, vertexParts);
    cache.FilterEdgeBlendPartNames(keptEdgeParts, edgeParts);
    cache.FilterVertexBlendPartNames(keptVertexParts, vertexParts);
    std::vector<AString> parts = keptEdgeParts;
    parts.insert(parts.end(), keptVertexParts.begin(), keptVertexParts.end());
    if (parts.empty())
        return;
    data.SetSelections(parts);
    CGeometryManagerInstance* main = MainInstanceOf(hub);
    std::vector<int> edges, vertices;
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

void CSolidraDataManager::FilterEdgeBlendPartNames(std::vector<AString>& kept, const std::vector<AString>& names) const
{
    FilterPartNames(m_hub, kept, names, kMsgEdgePartsNotSolid,
                    [](const IBody& body) { return body.GetKind() == kBodySolid; });
}

void CSolidraDataManager::FilterVertexBlendPartNames(std::vector<AString>& kept,
                                                     const std::vector<AString>& names) const
{
    FilterPartNames(m_hub, kept, names, kMsgVertexPartsNotBlendable, [](const IBody& body) {
        return body.GetKind() == kBodyWire || (body.GetKind() == kBodySheet && SheetFacesArePlanar(body));
    });
}

void CSolidraDataManager::GetBlendableEdges(std::vector<int>& kept, const std::vector<int>& edgeIDs) const
{
    kept.clear();
    CGeometryManagerInstance* main = MainInstanceOf(m_hub);
    for (int edge : edgeIDs) {
        IBody* body = main ? main->GetPartBody(main->GetBodyIDOfEdge(edge)) : nullptr;
        TAV_ASSERT_TEXT(body, "body");
        if (body && body->GetKind() == kBodySolid)
            kept.push_back(edge);
    }
}

void CSolidraDataManager::GetBlendableVertices(std::vector<int>& kept, const std::vector<int>& vertexIDs) const
{
    kept.clear();
    CGeometryManagerInstance* main = MainInstanceOf(m_hub);
    std::map<int, AString> refused; // body ID -> name, in ascending ID order
    for (int vertexID : vertexIDs) {
        const int bodyID = main ? main->GetBodyIDOfVertex(vertexID) : int(id::invalidID);
        IBody* body = main ? main->GetPartBody(bodyID) : nullptr;
        TAV_ASSERT_TEXT(body, "body");
        if (!body || (body->GetKind() != kBodyWire && body->GetKind() != kBodySheet))
            continue;
        int edgeCount = 0;
        if (VertexHandle vertex(main->FindVertex(vertexID)); vertex) {
            std::vector<IEditableEdge*> edges;
            edgeCount = vertex->GetEdges(edges);
            for (IEditableEdge* edge : edges)
                edge->Release();
        }
        if (edgeCount == 2)
            kept.push_back(vertexID);
        else
            refused[bodyID] = body->GetName();
    }
    AString names;
    for (const auto& [bodyID, name] : refused)
        names += (names.empty() ? AString() : AString(L",")) + name;
    if (!names.empty())
        PostBlendMessage(kMsgVerticesNotBlendable, names);
}

void CSolidraDataManager::Fillet(const Value& radius, const Value& setback)
{
    BlendSelection<CFilletData, CFilletCmdEd>(*this, m_hub, [&](CFilletData& data) {
        data.SetRadius(radius);
        data.SetSetback(setback);
    });
}

void CSolidraDataManager::Chamfer(const Value& length)
{
    BlendSelection<CChamferData, CChamferCmdEd>(*this, m_hub, [&](CChamferData& data) { data.SetLeftRange(length); });
}

// ---- deletion ----

void CSolidraDataManager::DeleteSelection()
{
    std::vector<int> parts;
    for (int id : m_SelectedParts)
        if (m_hub->GetPart(id))
            parts.push_back(id);
    if (!parts.empty() || !m_SelectedCoordinateSystems.empty() || !m_SelectedPlanes.empty() ||
        !m_SelectedPoints.empty() || !m_SelectedEntityLists.empty()) {
        CDeleteData data(m_hub);
        data.SetPartIDs(parts);
        data.SetCoordinateSystemIDs(m_SelectedCoordinateSystems);
        data.SetPlaneIDs(m_SelectedPlanes);
        data.SetPointIDs(m_SelectedPoints);
        data.SetEntityListIDs(m_SelectedEntityLists);
        if (!data.IsEmpty() && data.CheckParts(true))
            m_hub->RunCommand(new CDeleteCmdEd(data, m_hub));
    }
    DeleteSelectedOperations();
}

IPart* CSolidraDataManager::FindOperationOwner(int operationID, bool& isLast) const
{
    isLast = false;
    std::vector<IPart*> parts;
    m_hub->GetAllParts(parts, true);
    for (IPart* part : parts) {
        auto* history = dynamic_cast<IHistoryPart*>(part);
        if (!history)
            continue;
        const IHistoryPart::OperationList& operations = history->GetOperationList();
        for (auto at = operations.begin(); at != operations.end(); ++at)
            if ((*at)->GetID() == operationID) {
                isLast = std::next(at) == operations.end();
                return part;
            }
    }
    return nullptr;
}

void CSolidraDataManager::DeleteSelectedOperations()
{
    CDeleteOperationData data(m_hub);
    bool allLast = true;
    std::vector<AString> names;
    for (int operationID : m_SelectedOperations) {
        bool isLast = false;
        IPart* part = FindOperationOwner(operationID, isLast);
        if (!part)
            continue;
        data.AddOperation(part->GetID(), operationID);
        allLast = allLast && isLast;
        allLast = allLast && m_hub->GetPart(part->GetID(), false);
        if (allLast)
            names.push_back(part->GetName());
    }
    if (allLast) {
        DeleteLastOperationOfParts(names);
        return;
    }
    if (data.IsValid(true))
        m_hub->RunCommand(new CDeleteOperationCmdEd(data));
}

void CSolidraDataManager::DeleteLastOperationOfParts(const std::vector<AString>& names)
{
    if (names.empty())
        return;
    CNamedPartsData data(m_hub);
    data.SetSelections(names);
    if (data.ValidatePartAttributes(true, true))
        m_hub->RunCommand(new CDeleteLastOperationCmdEd(data, m_hub));
}

void CSolidraDataManager::DeleteLastOperation()
{
    std::vector<AString> names;
    for (int id : m_SelectedParts)
        if (IHistoryPart* part = m_hub->GetPart(id))
            names.push_back(part->GetName());
    DeleteLastOperationOfParts(names);
}

void CSolidraDataManager::DeletePartsByName(const std::vector<AString>& names, IDesignInstance* instance)
{
    CDeleteData data(m_hub, instance ? m_hub->GetActiveDesignEditorInstance() : nullptr);
    std::vector<int> ids;
    for (const AString& name : names)
        if (IHistoryPart* part = m_hub->FindPartByName(name))
            ids.push_back(part->GetID());
    data.SetPartIDs(ids);
    if (data.CheckParts(false))
        m_hub->RunCommand(new CDeleteCmdEd(data, m_hub));
}

bool CSolidraDataManager::DeletePolylinePoints(IPolylineOperation* polyline, const std::vector<int>& segmentIndices,
                                               bool atStart)
{
    if (!polyline || segmentIndices.empty())
        return false;
    CPolylineData data(m_hub, polyline);
    data.SetInsertMode(false);
    data.SetAtStart(atStart);
    for (int index : segmentIndices)
        data.AddSegmentIndex(index);
    if (!data.Validate(true))
        return false;
    // The hub reports a refusal (message 24552).
    return m_hub->RunCommand(new CDeletePolylinePointCmdEd(data, m_hub));
}

bool CSolidraDataManager::CreateEntityList(bool objects)
{
    CEntityListData record(objects ? CEntityListData::kObject : CEntityListData::kFace, m_hub, false);
    if (objects) {
        for (int partID : m_SelectedParts) {
            int kind = 0;
            if (GetBodyKind(partID, nullptr, kind))
                record.AddEntity(partID);
        }
    } else {
        for (int face : m_SelectedFaces)
            record.AddEntity(face);
    }
    // Validation names the list (the default name, or a unique form of a name in use).
    if (!record.Validate(true))
        return false;
    return m_hub->RunCommand(new CEntityListCmdEd(record, m_hub));
}

bool CSolidraDataManager::ReassignEntityList(const std::vector<int>& listIDs)
{
    CGeometryManager* geometry = m_hub->GetGeometryManager();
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
    const bool objects = CountSelectedParts(true, false) >= 1;
    CEntityListData record(objects ? CEntityListData::kObject : CEntityListData::kFace, m_hub, true);
    record.SetSelections(names);
    for (int partID : m_SelectedParts) {
        int kind = 0;
        if (GetBodyKind(partID, nullptr, kind))
            record.AddEntity(partID);
    }
    std::vector<int> faces;
    GetSelectedFaces(faces, true);
    for (int face : faces)
        record.AddEntity(face);
    if (!record.Validate(true))
        return false;
    // The hub reports a refusal (message 24552).
    return m_hub->RunCommand(new CEditEntityListCmdEd(record, m_hub));
}

// ---- history commands ----

namespace {
// The question before a purge that deletes more than the purged histories.
constexpr UINT kPurgeQuestionStyle = MB_YESNO | MB_ICONQUESTION;
} // namespace

void CSolidraDataManager::PurgeHistory()
{
    std::vector<AString> names;
    std::vector<int> ids;
    for (int id : m_SelectedParts)
        if (IHistoryPart* part = m_hub->GetPart(id, false)) {
            names.push_back(part->GetName());
            ids.push_back(id);
        }
    CNamedPartsData data(m_hub);
    data.SetSelections(names);
    if (!data.ValidatePartAttributes(true, true))
        return;
    CGeometryManager* geometry = m_hub->GetGeometryManager();
    IGeomOperationsManager* operations = geometry ? geometry->GetGeomOperationsManager() : nullptr;
    AString effects;
    if (operations)
        operations->GetPurgeHistoryMessage(effects, ids);
    ISolidra* editor = m_hub->GetDesignContext();
    IDesktop* desktop = editor ? editor->GetDesktop() : nullptr;
    if (!effects.empty() && desktop) {
        const TarvexCommandContext context = MakeCommandContext(m_hub);
        const AString question = L"Purge History:\n" + effects + L"\nDo you want to continue?";
        if (desktop->MessageBox(question, kPurgeQuestionStyle, &context) == IDNO)
            return;
    }
    // Made only now: a command points the undo manager at itself when it is made.
    m_hub->RunCommand(new CPurgeHistoryCmdEd(data, m_hub));
}

void CSolidraDataManager::GenerateHistory()
{
    CGenerateHistoryData data(m_hub);
    CSelectionCommandBuilder(*m_hub).SetSelectionsFromSelectedParts(data);
    if (data.ValidatePartAttributes(true, true))
        m_hub->RunCommand(new CGenerateHistoryCmdEd(data, m_hub));
}

void CSolidraDataManager::UpgradeVersion()
{
    CUpgradeVersionData data(m_hub);
    std::vector<IGeometryOperation*> selected;
    GetSelectedOperationObjects(selected);
    for (IGeometryOperation* operation : selected) {
        TAV_ASSERT_TEXT(operation, "oper");
        if (!operation || operation->IsKernelVersionCurrent())
            continue;
        IPart* part = operation->GetReferencePart();
        TAV_ASSERT_TEXT(part, "part");
        if (part)
            data.AddOperation(part->GetID(), operation->GetID());
    }
    if (data.IsValid(true))
        m_hub->RunCommand(new CUpgradeVersionCmdEd(data));
}
