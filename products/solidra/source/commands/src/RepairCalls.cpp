#include "solidra/RepairCalls.h"

#include <set>

#include "geomkernel/EntityIDList.h"
#include "geomkernel/HealingParameters.h"
#include "geomkernel/IGeomOperationsManager.h"
#include "geometrycore/GeometryManager.h"
#include "geometrycore/GeometryManagerInstance.h"
#include "solidra/ObjectAnalysisDataManager.h"
#include "solidra/SolidraDataManager.h"
#include "solidra/SolidraManager.h"

namespace {
// The repairs run through the design's analysis manager, which forgets the
// results they make stale; a hub without one changes nothing.
CObjectAnalysisDataManager* RepairAnalysisOf(CSolidraManager& hub)
{
    return hub.GetObjectAnalysisManager();
}
} // namespace

bool RepairCalls::HealObject(CSolidraManager& hub, IGeomOperationsManager& operations, const MendParameters& record)
{
    CObjectAnalysisDataManager* analysis = RepairAnalysisOf(hub);
    return analysis && analysis->HealObject(operations, record);
}

bool RepairCalls::RemoveBadFaces(CSolidraManager& hub, IGeomOperationsManager& operations,
                                 const std::vector<int>& faces)
{
    CObjectAnalysisDataManager* analysis = RepairAnalysisOf(hub);
    return analysis && analysis->RemoveBadFaces(operations, faces);
}

bool RepairCalls::RemoveBadEdges(CSolidraManager& hub, IGeomOperationsManager& operations,
                                 const std::vector<int>& edges)
{
    CObjectAnalysisDataManager* analysis = RepairAnalysisOf(hub);
    return analysis && analysis->RemoveBadEdges(operations, edges);
}

bool RepairCalls::RemoveBadVertices(CSolidraManager& hub, const std::vector<int>& vertices)
{
    CObjectAnalysisDataManager* analysis = RepairAnalysisOf(hub);
    return analysis && analysis->RemoveBadVertices(vertices);
}

bool RepairCalls::AlignFaces(CSolidraManager& hub, IGeomOperationsManager& operations,
                             const std::vector<int>& baseFaces, const std::vector<int>& snapFaces,
                             const std::vector<int>& orientations)
{
    CObjectAnalysisDataManager* analysis = RepairAnalysisOf(hub);
    return analysis && analysis->AlignFaces(operations, baseFaces, snapFaces, orientations);
}

bool RepairCalls::Defeature(CSolidraManager& hub, IGeomOperationsManager& operations,
                            const DefeatureParameters& record)
{
    CObjectAnalysisDataManager* analysis = RepairAnalysisOf(hub);
    return analysis && analysis->Defeature(operations, record);
}

void RepairCalls::DropGoneFromSelection(CSolidraManager& hub)
{
    if (CSolidraDataManager* data = hub.GetDataManager())
        data->RemoveVanishedEntities();
}
