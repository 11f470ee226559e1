// The data manager's selection by kind: parts, faces, edges and vertices
// with their marks on the part drawings, the reference objects with the
// selected flag of their drawings, and the operations of the history tree.
#include <algorithm>

#include "SelectionListEdits.h"
#include "desktop/IDesign.h"
#include "geometrycore/GeometryEntityListOperation.h"
#include "geometrycore/GeomOperationsManager.h"
#include "geometrycore/GeometryManager.h"
#include "geometrycore/IHistoryPart.h"
#include "halvane/Diagnostics.h"
#include "solidra/CSDrawing.h"
#include "solidra/ISolidraGUIServices.h"
#include "solidra/PlaneDrawing.h"
#include "solidra/PointDrawing.h"
#include "solidra/ReferenceRecords.h"
#include "solidra/SolidraDataManager.h"
#include "solidra/SolidraManager.h"
#include "solidrautils/EntityID.h"

using solidra_selection::EraseFirst;
using solidra_selection::IsListed;

namespace {

IGeometryManagerInstance* MainInstanceOf(CSolidraManager* hub)
{
    CGeometryManager* manager = hub ? hub->GetGeometryManager() : nullptr;
    return manager ? manager->GetMainInstance() : nullptr;
}
} // namespace

void CSolidraDataManager::SelectPart(int partID, bool includeRegion, bool includeWithoutBody)
{
    const SelectionChange change(*this);
    if (IsPartSelected(partID))
        return;
    if (!includeRegion && partID != id::invalidID && partID == m_hub->GetRegionPartID())
        return;
    if (!includeWithoutBody) {
        IHistoryPart* part = m_hub->GetPart(partID, false);
        if (!part || !part->GetCurrentBody())
            return;
    }
    m_SelectedParts.push_back(partID);
    if (CSolidraDrawing* drawing = FindDrawing(partID))
        drawing->Select();
}

void CSolidraDataManager::DeselectPart(int partID)
{
    const SelectionChange change(*this);
    std::erase(m_SelectedParts, partID);
    if (CSolidraDrawing* drawing = FindDrawing(partID))
        drawing->Deselect();
}

void CSolidraDataManager::SelectEdge(int bodyID, int edgeID)
{
    const SelectionChange change(*this);
    if (IsEdgeSelected(edgeID))
        return;
    m_SelectedEdges.push_back(edgeID);
    if (CSolidraDrawing* drawing = FindDrawing(bodyID))
        drawing->AddSelectedEdge(edgeID);
}

void CSolidraDataManager::SelectVertex(int bodyID, int vertexID)
{
    const SelectionChange change(*this);
    if (IsVertexSelected(vertexID))
        return;
    m_SelectedVertices.push_back(vertexID);
    if (CSolidraDrawing* drawing = FindDrawing(bodyID))
        drawing->AddSelectedVertex(vertexID);
}

void CSolidraDataManager::DeselectFace(int bodyID, int faceID)
{
    const SelectionChange change(*this);
    EraseFirst(m_SelectedFaces, faceID);
    if (CSolidraDrawing* drawing = FindDrawing(bodyID))
        drawing->RemoveSelectedFace(faceID);
}

void CSolidraDataManager::DeselectEdge(int bodyID, int edgeID)
{
    const SelectionChange change(*this);
    EraseFirst(m_SelectedEdges, edgeID);
    if (CSolidraDrawing* drawing = FindDrawing(bodyID))
        drawing->RemoveSelectedEdge(edgeID);
}

void CSolidraDataManager::DeselectVertex(int bodyID, int vertexID)
{
    const SelectionChange change(*this);
    EraseFirst(m_SelectedVertices, vertexID);
    if (CSolidraDrawing* drawing = FindDrawing(bodyID))
        drawing->RemoveSelectedVertex(vertexID);
}

void CSolidraDataManager::ClearKind(std::vector<int>& selected, void (CSolidraDrawing::*clearMarks)())
{
    const SelectionChange change(*this);
    selected.clear();
    for (const auto& drawing : m_PartDrawings)
        (drawing.get()->*clearMarks)();
}

void CSolidraDataManager::ClearPartSelection()
{
    ClearKind(m_SelectedParts, &CSolidraDrawing::Deselect);
}

void CSolidraDataManager::ClearFaceSelection()
{
    ClearKind(m_SelectedFaces, &CSolidraDrawing::ClearSelectedFaces);
}

void CSolidraDataManager::ClearEdgeSelection()
{
    ClearKind(m_SelectedEdges, &CSolidraDrawing::ClearSelectedEdges);
}

void CSolidraDataManager::ClearVertexSelection()
{
    ClearKind(m_SelectedVertices, &CSolidraDrawing::ClearSelectedVertices);
}

bool CSolidraDataManager::IsPartSelected(int partID) const
{
    return IsListed(m_SelectedParts, partID);
}

bool CSolidraDataManager::IsFaceSelected(int faceID) const
{
    return IsListed(m_SelectedFaces, faceID);
}

bool CSolidraDataManager::IsEdgeSelected(int edgeID) const
{
    return IsListed(m_SelectedEdges, edgeID);
}

bool CSolidraDataManager::IsVertexSelected(int vertexID) const
{
    return IsListed(m_SelectedVertices, vertexID);
}

bool CSolidraDataManager::IsPlaneSelected(int planeID) const
{
    return IsListed(m_SelectedPlanes, planeID);
}

bool CSolidraDataManager::IsPointSelected(int pointID) const
{
    return IsListed(m_SelectedPoints, pointID);
}

bool CSolidraDataManager::IsEntityListSelected(int listID) const
{
    return IsListed(m_SelectedEntityLists, listID);
}

void CSolidraDataManager::DeselectEntityListMembers(int listID)
{
    const SelectionChange change(*this);
    CGeometryManager* manager = m_hub->GetGeometryManager();
    CGeometryEntityListOperation* list =
        manager ? manager->GetGeomOperationsManager()->GetEntityList(listID) : nullptr;
    const CGeometryEntityListParameters* parameters = list ? list->GetParameters() : nullptr;
    if (!parameters)
        return;
    // A member selected on its own keeps its mark.
    if (parameters->GetEntityType() == CEntityListData::kObject) {
        for (int id : parameters->GetEntityIDs())
            if (CSolidraDrawing* drawing = FindDrawing(id); drawing && !IsPartSelected(id))
                drawing->Deselect();
    } else if (parameters->GetEntityType() == CEntityListData::kFace) {
        IGeometryManagerInstance* main = MainInstanceOf(m_hub);
        for (int id : parameters->GetEntityIDs())
            if (CSolidraDrawing* drawing = main ? FindDrawing(main->GetBodyIDOfFace(id)) : nullptr;
                drawing && !IsFaceSelected(id))
                drawing->RemoveSelectedFace(id);
    }
}

void CSolidraDataManager::RemoveVanishedEntities()
{
    const SelectionChange change(*this);
    IGeometryManagerInstance* main = MainInstanceOf(m_hub);
    if (!main)
        return;
    std::erase_if(m_SelectedEdges, [&](int id) { return main->GetBodyIDOfEdge(id) == id::invalidID; });
    std::erase_if(m_SelectedFaces, [&](int id) { return main->GetBodyIDOfFace(id) == id::invalidID; });
    std::erase_if(m_SelectedVertices, [&](int id) { return main->GetBodyIDOfVertex(id) == id::invalidID; });
    SyncPartSelectionMarks();
}

IDesignInstance* CSolidraDataManager::GetDesignInstance() const
{
    IDesign* design = m_hub ? m_hub->GetDesign() : nullptr;
    if (!design)
        return nullptr;
    const std::vector<IDesignInstance*> instances = design->GetDesignInstances();
    TAV_ASSERT_TEXT(instances.size() == 1, "theInstances.size() == 1");
    return instances.empty() ? nullptr : instances.front();
}

// ---- coordinate systems, planes, points and operations ----

void CSolidraDataManager::DeselectCoordinateSystem(int csID)
{
    const SelectionChange change(*this);
    if (EraseFirst(m_SelectedCoordinateSystems, csID))
        if (CCSDrawing* drawing = FindCSDrawing(csID))
            drawing->Select(false);
}

void CSolidraDataManager::DeselectPlane(int planeID)
{
    const SelectionChange change(*this);
    if (EraseFirst(m_SelectedPlanes, planeID))
        if (CPlaneDrawing* drawing = FindPlaneDrawing(planeID))
            drawing->Select(false);
}

void CSolidraDataManager::DeselectPoint(int pointID)
{
    const SelectionChange change(*this);
    if (EraseFirst(m_SelectedPoints, pointID))
        if (CPointDrawing* drawing = FindPointDrawing(pointID))
            drawing->Select(false);
}

void CSolidraDataManager::ClearSelectedCoordinateSystems()
{
    const SelectionChange change(*this);
    m_SelectedCoordinateSystems.clear();
    for (const auto& drawing : m_CSDrawings)
        drawing->Select(false);
}

bool CSolidraDataManager::IsOperationSelected(int operationID) const
{
    return IsListed(m_SelectedOperations, operationID);
}

void CSolidraDataManager::SelectOperations(const std::vector<int>& operationIDs, bool replace)
{
    const SelectionChange change(*this);
    if (replace)
        m_SelectedOperations.clear();
    for (int id : operationIDs)
        if (!IsListed(m_SelectedOperations, id))
            m_SelectedOperations.push_back(id);
    if (ISolidraGUIServices* gui = m_hub->GetGUIServices())
        gui->ShowOperationPreviews(operationIDs, replace);
}

void CSolidraDataManager::DeselectOperation(int operationID)
{
    const SelectionChange change(*this);
    if (!IsOperationSelected(operationID))
        return;
    if (ISolidraGUIServices* gui = m_hub->GetGUIServices())
        gui->HideOperationPreview(operationID);
    std::erase(m_SelectedOperations, operationID);
}

void CSolidraDataManager::ClearSelectedOperations()
{
    const SelectionChange change(*this);
    m_SelectedOperations.clear();
    if (ISolidraGUIServices* gui = m_hub->GetGUIServices())
        gui->ClearOperationPreviews();
}

void CSolidraDataManager::SelectHistoryParts(const CEntityIDList& list, bool replace)
{
    const SelectionChange change(*this);
    if (replace)
        m_SelectedHistoryParts.clear();
    std::vector<IGeometryOperation*> lastOperations;
    for (const auto& entity : list) {
        const auto* body = entity->GetType() == kEntityIDBody ? dynamic_cast<const CSingleEntityID*>(&*entity)
                                                              : nullptr;
        if (!body)
            continue;
        IHistoryPart* part = m_hub->GetPart(body->GetID(), false);
        if (!part)
            part = m_hub->GetPart(body->GetID(), true);
        if (!part)
            continue;
        m_SelectedHistoryParts.push_back(part->GetID());
        if (!part->GetOperationList().empty())
            lastOperations.push_back(part->GetOperationList().back());
    }
    if (ISolidraGUIServices* gui = m_hub->GetGUIServices())
        gui->ShowEntityPreviews(lastOperations, replace);
}
