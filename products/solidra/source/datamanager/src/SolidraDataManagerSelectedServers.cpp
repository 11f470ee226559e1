// The property servers of the selection, as the document's property tabs
// collect them, and the operations the history tree has selected.
#include "geometrycore/GeomOperationsManager.h"
#include "geometrycore/GeometryManager.h"
#include "halvane/Diagnostics.h"
#include "solidra/OperationProperty.h"
#include "solidra/PolylineSegmentProperty.h"
#include "solidra/SolidraDataManager.h"
#include "solidra/SolidraManager.h"

void CSolidraDataManager::GetSelectedPartProperties(std::vector<IPropServer*>& out) const
{
    std::vector<int> ids;
    GetSelectedPartIDs(ids, true, true);
    for (int id : ids)
        if (IPropServer* server = FindPartProperty(id))
            out.push_back(server);
}

void CSolidraDataManager::GetSelectedOperationProperties(std::vector<IPropServer*>& out) const
{
    for (int id : m_SelectedOperations)
        if (IPropServer* server = FindOperationProperty(id))
            out.push_back(server);
}

void CSolidraDataManager::AppendReferenceProperties(const std::vector<int>& ids,
                                                    std::vector<IPropServer*>& out) const
{
    for (int id : ids)
        if (IPropServer* server = GetReferencePropertyServer(id))
            out.push_back(server);
}

void CSolidraDataManager::GetSelectedCSProperties(std::vector<IPropServer*>& out) const
{
    AppendReferenceProperties(m_SelectedCoordinateSystems, out);
}

void CSolidraDataManager::GetSelectedPlaneProperties(std::vector<IPropServer*>& out) const
{
    AppendReferenceProperties(m_SelectedPlanes, out);
}

void CSolidraDataManager::GetSelectedPointProperties(std::vector<IPropServer*>& out) const
{
    AppendReferenceProperties(m_SelectedPoints, out);
}

void CSolidraDataManager::GetSelectedEntityListProperties(std::vector<IPropServer*>& out) const
{
    AppendReferenceProperties(m_SelectedEntityLists, out);
}

void CSolidraDataManager::GetSelectedSegmentProperties(std::vector<IPropServer*>& out) const
{
    for (const auto& [operationID, index] : m_SelectedSegments)
        if (IPropServer* server = GetSegmentPropertyServer(operationID, index))
            out.push_back(server);
}

void CSolidraDataManager::GetSelectedOperationObjects(std::vector<IGeometryOperation*>& out) const
{
    CGeometryManager* manager = m_hub->GetGeometryManager();
    CGeomOperationsManager* operations = manager ? manager->GetGeomOperationsManager() : nullptr;
    TAV_ASSERT_TEXT(operations, "operMngr");
    for (int id : m_SelectedOperations) {
        if (const COperationProperty* server = FindOperationProperty(id))
            out.push_back(server->GetOperation());
        else if (operations)
            out.push_back(operations->GetOperation(id));
    }
}
