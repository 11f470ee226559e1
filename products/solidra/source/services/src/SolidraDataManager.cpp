#include "solidra/SolidraDataManager.h"

#include <algorithm>

#include "brixel/IBody.h"
#include "desktop/IDesign.h"
#include "geomkernel/GeometryTarvexCommandInfo.h"
#include "geometrycore/CoordinateSystem.h"
#include "geometrycore/GeometryEntityListOperation.h"
#include "geometrycore/GeometryManager.h"
#include "geometrycore/Part.h"
#include "geometrycore/ReferenceDefinitions.h"
#include "geometrycore/UserDefinedPrimitiveOperation.h"
#include "halvane/Variables.h"
#include "solidra/SolidraManager.h"
#include "solidrautils/EntityID.h"
#include "ventari/Command.h"

namespace {
void Remove(std::vector<int>& list, int id)
{
    list.erase(std::remove(list.begin(), list.end(), id), list.end());
}

void AddUnique(std::vector<int>& list, int id)
{
    if (std::find(list.begin(), list.end(), id) == list.end())
        list.push_back(id);
}

// The entity's single ID, or the invalid ID.
int SingleID(const CEntityID& id)
{
    const auto* single = dynamic_cast<const CSingleEntityID*>(&id);
    return single ? single->GetID() : id::invalidID;
}
} // namespace

void CSolidraDataManager::RebuildFromModel()
{
    m_parts.clear();
    m_planes.clear();
    m_points.clear();
    m_coordinateSystems.clear();
    std::vector<IPart*> parts;
    m_hub->GetAllParts(parts, true);
    for (IPart* p : parts)
        m_parts.insert(p->GetID());
    std::vector<IPlane3DDefinition*> planes;
    m_hub->GetPlanes(planes);
    for (IPlane3DDefinition* p : planes)
        m_planes.insert(int(p->GetID()));
    std::vector<IPoint3DDefinition*> points;
    m_hub->GetPoints(points);
    for (IPoint3DDefinition* p : points)
        m_points.insert(int(p->GetID()));
    std::vector<ICoordinateSystem*> systems;
    m_hub->GetAllCoordinateSystems(systems);
    for (ICoordinateSystem* cs : systems)
        m_coordinateSystems.insert(cs->GetID());
    // Selected objects the model no longer has leave the selection.
    std::erase_if(m_selectedParts, [&](int id) { return !m_hub->GetPart(id, true); });
}

bool CSolidraDataManager::HasSelection() const
{
    return CountSelectedParts(true, false) > 0 || !m_selectedFaces.empty() || !m_selectedEdges.empty() ||
           !m_selectedVertices.empty() || !m_selectedOperations.empty() || !m_selectedCoordinateSystems.empty() ||
           !m_selectedPlanes.empty() || !m_selectedPoints.empty() || !m_selectedEntityLists.empty();
}

int CSolidraDataManager::CountSelectedParts(bool includeRegion, bool includeWithoutBody) const
{
    if (includeRegion && includeWithoutBody)
        return int(m_selectedParts.size());
    const int region = m_hub->GetRegionPartID();
    int count = 0;
    for (int id : m_selectedParts) {
        IHistoryPart* part = m_hub->GetPart(id, false);
        if (!part || (!includeWithoutBody && !part->GetCurrentBody()) || (!includeRegion && id == region))
            continue;
        ++count;
    }
    return count;
}

void CSolidraDataManager::GetSelection(CEntityIDList& out) const
{
    for (int id : m_selectedParts)
        out.AddBody(id);
    for (int id : m_selectedFaces)
        out.AddFace(id);
    for (int id : m_selectedEdges)
        out.AddEdge(id);
    for (int id : m_selectedVertices)
        out.AddVertex(id);
    for (int id : m_selectedPlanes)
        out.AddPlane(id);
    for (int id : m_selectedPoints)
        out.AddPoint(id);
    for (int id : m_selectedEntityLists)
        out.AddEntitylist(id);
}

namespace {
void EntitiesOutsideRegion(const std::vector<int>& selected, std::vector<int>& out, bool all, int region,
                           CSolidraManager* hub, bool faces, bool edges)
{
    IGeometryManagerInstance* main = hub->GetGeometryManager() ? hub->GetGeometryManager()->GetMainInstance() : nullptr;
    for (int id : selected) {
        if (!all && main && region != id::invalidID) {
            const int owner = faces ? main->GetBodyIDOfFace(id) : edges ? main->GetBodyIDOfEdge(id)
                                                                        : main->GetBodyIDOfVertex(id);
            if (owner == region)
                continue;
        }
        out.push_back(id);
    }
}
} // namespace

void CSolidraDataManager::GetSelectedFaces(std::vector<int>& out, bool all) const
{
    EntitiesOutsideRegion(m_selectedFaces, out, all, m_hub->GetRegionPartID(), m_hub, true, false);
}

void CSolidraDataManager::GetSelectedEdges(std::vector<int>& out, bool all) const
{
    EntitiesOutsideRegion(m_selectedEdges, out, all, m_hub->GetRegionPartID(), m_hub, false, true);
}

void CSolidraDataManager::GetSelectedVertices(std::vector<int>& out, bool all) const
{
    EntitiesOutsideRegion(m_selectedVertices, out, all, m_hub->GetRegionPartID(), m_hub, false, false);
}

void CSolidraDataManager::AddEntitiesToSelection(const CEntityIDList& list, bool clear)
{
    if (clear)
        ClearSelection();
    for (const auto& entity : list) {
        const int id = SingleID(*entity);
        if (entity->GetType() == kEntityIDBody)
            AddUnique(m_selectedParts, id);
        else if (entity->GetType() == kEntityIDFace)
            AddUnique(m_selectedFaces, id);
    }
}

void CSolidraDataManager::RemoveEntitiesFromSelection(const CEntityIDList& list)
{
    for (const auto& entity : list) {
        const int id = SingleID(*entity);
        if (entity->GetType() == kEntityIDBody)
            Remove(m_selectedParts, id);
        else if (entity->GetType() == kEntityIDFace)
            Remove(m_selectedFaces, id);
    }
}

void CSolidraDataManager::SelectEntities(const CEntityIDList& list, bool add)
{
    if (!add)
        ClearSelection();
    for (const auto& entity : list) {
        const int id = SingleID(*entity);
        switch (entity->GetType()) {
        case kEntityIDBody: AddUnique(m_selectedParts, id); break;
        case kEntityIDFace: AddUnique(m_selectedFaces, id); break;
        case kEntityIDEdge: AddUnique(m_selectedEdges, id); break;
        case kEntityIDVertex: AddUnique(m_selectedVertices, id); break;
        case kEntityIDPlane: AddUnique(m_selectedPlanes, id); break;
        case kEntityIDPoint: AddUnique(m_selectedPoints, id); break;
        case kEntityIDEntityList: AddUnique(m_selectedEntityLists, id); break;
        default: break;
        }
    }
}

void CSolidraDataManager::SelectPartList(const std::vector<int>& partIDs)
{
    m_selectedParts.clear();
    for (int id : partIDs)
        AddUnique(m_selectedParts, id);
}

void CSolidraDataManager::SelectAllParts(bool includeHidden)
{
    std::vector<IPart*> parts;
    m_hub->GetAllParts(parts, false);
    m_selectedParts.clear();
    for (IPart* p : parts) {
        auto* part = dynamic_cast<IHistoryPart*>(p);
        if (part && (includeHidden || part->IsVisible()))
            m_selectedParts.push_back(part->GetID());
    }
}

void CSolidraDataManager::ClearSelection()
{
    for (auto* list : {&m_selectedParts, &m_selectedFaces, &m_selectedEdges, &m_selectedVertices,
                       &m_selectedOperations, &m_selectedCoordinateSystems, &m_selectedPlanes, &m_selectedPoints,
                       &m_selectedEntityLists})
        list->clear();
}

void CSolidraDataManager::RecordSelection(TarvexCommand* command, bool before) const
{
    if (!command)
        return;
    IEditor* editor = m_hub->GetEditor();
    const auto record = [&](MUndoableObject* entity) {
        if (before)
            command->AddOldSelection(editor, entity);
        else
            command->AddNewSelection(editor, entity);
    };
    if (!HasSelection())
        record(nullptr);
    for (int id : m_selectedParts)
        record(new CBodyEntityID(id));
    for (int id : m_selectedFaces)
        record(new CFaceEntityID(id));
    for (int id : m_selectedEdges)
        record(new CEdgeEntityID(id));
    for (int id : m_selectedVertices)
        record(new CVertexEntityID(id));
}

void CSolidraDataManager::RecordOldSelection(TarvexCommand* command) const
{
    RecordSelection(command, true);
}

void CSolidraDataManager::RecordNewSelection(TarvexCommand* command) const
{
    RecordSelection(command, false);
}

bool CSolidraDataManager::GetBodyKind(int partID, IDesignInstance* instance, int& kind) const
{
    auto* part = dynamic_cast<CPart*>(m_hub->GetPart(partID, true));
    VariableValues values;
    if (instance)
        instance->GetVariableValues(values);
    IBody* body = part ? part->GetBody(instance ? &values : nullptr) : nullptr;
    if (!body)
        return false;
    kind = body->GetKind();
    return true;
}

bool CSolidraDataManager::RefreshUIData(bool full)
{
    RebuildFromModel();
    return true;
}

bool CSolidraDataManager::SetPartAttributeNoUndo(int partID, const AString& material)
{
    CPart* part = m_hub->GetPartForEdit(partID, false);
    CGeometryManager* manager = m_hub->GetGeometryManager();
    if (!part || !manager)
        return false;
    // An undo manager that keeps nothing takes the records: nothing is undoable.
    CDummyUndoManager dummy;
    IUndoManager* previous = manager->SetUndoManager(&dummy);
    manager->StartOperation(nullptr, false);
    part->SetMaterialName(material);
    manager->EndOperation();
    manager->SetUndoManager(previous);
    return true;
}

bool CSolidraDataManager::UpdateForCommandInfo(const CGeometryTarvexCommandInfo& info)
{
    bool changed = false;
    for (int id : info.GetDeletedElements()) {
        const size_t before = m_selectedParts.size();
        Remove(m_selectedParts, id);
        changed |= before != m_selectedParts.size();
        changed |= m_parts.erase(id) > 0;
    }
    for (int id : info.GetNewElements())
        changed |= m_parts.insert(id).second;
    changed |= !info.GetEditedElements().empty();
    return changed;
}
