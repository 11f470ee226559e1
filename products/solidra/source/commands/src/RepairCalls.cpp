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
constexpr int kRepairHealMode = 0;

CGeometryManagerInstance* RepairMainInstance(CSolidraManager& hub)
{
    CGeometryManager* geometry = hub.GetGeometryManager();
    return geometry ? geometry->GetMainInstance() : nullptr;
}

// The analysis results of the parts that a repair changed are obsolete.
void DropResultsOf(CSolidraManager& hub, const std::set<int>& parts)
{
    if (CObjectAnalysisDataManager* analysis = hub.GetObjectAnalysisManager())
        analysis->DropResults(parts);
}
} // namespace

bool RepairCalls::HealObject(CSolidraManager& hub, IGeomOperationsManager& operations, const MendParameters& record)
{
    const bool healed = operations.HealObject(kRepairHealMode, record);
    if (healed)
        DropResultsOf(hub, {record.GetPartID()});
    return healed;
}

bool RepairCalls::RemoveBadFaces(CSolidraManager& hub, IGeomOperationsManager& operations,
                                 const std::vector<int>& faces)
{
    CGeometryManagerInstance* main = RepairMainInstance(hub);
    std::vector<int> found;
    std::set<int> parts;
    for (int face : faces) {
        const int part = main ? main->GetBodyIDOfFace(face) : id::invalidID;
        if (part == id::invalidID)
            continue;
        found.push_back(face);
        parts.insert(part);
    }
    if (found.empty() || !operations.RemoveFaces(found))
        return false;
    DropResultsOf(hub, parts);
    return true;
}

bool RepairCalls::RemoveBadEdges(CSolidraManager& hub, IGeomOperationsManager& operations,
                                 const std::vector<int>& edges)
{
    bool removed = false;
    for (int edge : edges) {
        CGeometryManagerInstance* main = RepairMainInstance(hub);
        const int part = main ? main->GetBodyIDOfEdge(edge) : id::invalidID;
        if (part == id::invalidID || !operations.RemoveEdge(edge))
            continue;
        removed = true;
        DropResultsOf(hub, {part});
    }
    return removed;
}

bool RepairCalls::RemoveBadVertices(CSolidraManager&, const std::vector<int>&)
{
    return false;
}

bool RepairCalls::AlignFaces(CSolidraManager& hub, IGeomOperationsManager& operations,
                             const std::vector<int>& baseFaces, const std::vector<int>& snapFaces,
                             const std::vector<int>& orientations)
{
    // Faces are aligned in pairs; lists of other lengths pair nothing reliably.
    if (baseFaces.empty() || snapFaces.size() != baseFaces.size() || orientations.size() != baseFaces.size())
        return false;
    CGeometryManagerInstance* main = RepairMainInstance(hub);
    std::set<int> parts;
    for (int face : snapFaces)
        if (main)
            parts.insert(main->GetBodyIDOfFace(face));
    if (!operations.AlignFaces(baseFaces, snapFaces, orientations))
        return false;
    DropResultsOf(hub, parts);
    return true;
}

bool RepairCalls::Defeature(CSolidraManager& hub, IGeomOperationsManager& operations,
                            const DefeatureParameters& record)
{
    const bool changed = operations.Defeature(record);
    if (changed)
        DropResultsOf(hub, {record.GetPartID()});
    return changed;
}

void RepairCalls::DropGoneFromSelection(CSolidraManager& hub)
{
    CSolidraDataManager* data = hub.GetDataManager();
    CGeometryManagerInstance* main = RepairMainInstance(hub);
    if (!data || !main)
        return;
    CEntityIDList gone;
    std::vector<int> ids;
    data->GetSelectedFaces(ids, true);
    for (int id : ids)
        if (main->GetBodyIDOfFace(id) == id::invalidID)
            gone.AddFace(id);
    ids.clear();
    data->GetSelectedEdges(ids, true);
    for (int id : ids)
        if (main->GetBodyIDOfEdge(id) == id::invalidID)
            gone.AddEdge(id);
    ids.clear();
    data->GetSelectedVertices(ids, true);
    for (int id : ids)
        if (main->GetBodyIDOfVertex(id) == id::invalidID)
            gone.AddVertex(id);
    if (gone.GetCount() > 0)
        data->RemoveEntitiesFromSelection(gone);
}
