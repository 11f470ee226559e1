// The data manager's drawings of the model's planes, points and coordinate
// systems: one per object, following the objects through commands, undo
// and redo.
#include <algorithm>
#include <set>

#include "geometrycore/ICoordinateSystem.h"
#include "geometrycore/ReferenceDefinitions.h"
#include "solidra/CSDrawing.h"
#include "solidra/PlaneDrawing.h"
#include "solidra/PointDrawing.h"
#include "solidra/SolidraDataManager.h"
#include "solidra/SolidraManager.h"

namespace {
// Linear search by id. The pointer returned still belongs to the vector's unique_ptr, so it must
// not be deleted or kept past the next sync, which may drop that drawing.
template <class Drawing, class IdOf>
Drawing* FindReferenceDrawing(const std::vector<std::unique_ptr<Drawing>>& drawings, int id, IdOf idOf)
{
    auto found = std::find_if(drawings.begin(), drawings.end(), [&](const auto& d) { return idOf(*d) == id; });
    return found == drawings.end() ? nullptr : found->get();
}

// Drops the drawings of objects not in `ids` and makes one for each id
// that has none (in the model's order).
template <class Drawing, class IdOf, class Make>
void SyncDrawings(std::vector<std::unique_ptr<Drawing>>& drawings, const std::vector<int>& ids, IdOf idOf, Make make)
{
    // Nearly every command leaves the objects as they were: one drawing per
    // id, in the ids' order, is what the sync would leave.
    if (drawings.size() == ids.size() &&
        std::equal(ids.begin(), ids.end(), drawings.begin(), [&](int id, const auto& d) { return idOf(*d) == id; }))
        return;
    // Survivors keep their drawing object, and with it whatever state it holds, while new ones go
    // to the end. With drawings 1, 2, 3 and ids 1, 3, 4, drawing 2 is erased and 4 is made,
    // leaving 1, 3, 4. An id listed twice still gets one drawing, because the lookup also sees
    // those just added.
    const std::set<int> present(ids.begin(), ids.end());
    std::erase_if(drawings, [&](const auto& d) { return !present.count(idOf(*d)); });
    for (int id : ids)
        if (!FindReferenceDrawing(drawings, id, idOf))
            drawings.push_back(make(id));
}

// Sets the mark both ways, so a drawing that has left the selection loses its mark in the same
// pass.
template <class Drawing, class IdOf>
void MarkSelected(const std::vector<std::unique_ptr<Drawing>>& drawings, const std::vector<int>& selected, IdOf idOf)
{
    for (const auto& d : drawings)
        d->Select(std::find(selected.begin(), selected.end(), idOf(*d)) != selected.end());
}

int PlaneIdOf(const CPlaneDrawing& d) { return d.GetPlaneID(); }
int PointIdOf(const CPointDrawing& d) { return d.GetPointID(); }
int SystemIdOf(const CCSDrawing& d) { return d.GetCSID(); }
} // namespace

CPlaneDrawing* CSolidraDataManager::FindPlaneDrawing(int planeID) const
{
    return FindReferenceDrawing(m_PlaneDrawings, planeID, PlaneIdOf);
}

CPointDrawing* CSolidraDataManager::FindPointDrawing(int pointID) const
{
    return FindReferenceDrawing(m_PointDrawings, pointID, PointIdOf);
}

CCSDrawing* CSolidraDataManager::FindCSDrawing(int csID) const
{
    return FindReferenceDrawing(m_CSDrawings, csID, SystemIdOf);
}

// Reads the model's current objects, brings the three drawing lists in line with them, then
// refreshes the drawings of the `edited` ids and marks the selection again. Without a hub nothing
// is touched.
void CSolidraDataManager::SyncReferenceDrawings(const std::vector<int>& edited)
{
    if (!m_hub)
        return;
    // The scratch lists are members so that the id vectors keep their capacity between calls. They
    // have to be emptied first, or ids from the previous call would keep drawings of deleted
    // objects alive.
    ReferenceScratch& scratch = m_referenceScratch;
    scratch.planes.clear();
    scratch.points.clear();
    scratch.systems.clear();
    m_hub->GetPlanes(scratch.planes);
    m_hub->GetPoints(scratch.points);
    m_hub->GetAllCoordinateSystems(scratch.systems);
    std::vector<int>& planeIDs = scratch.planeIDs;
    std::vector<int>& pointIDs = scratch.pointIDs;
    std::vector<int>& systemIDs = scratch.systemIDs;
    planeIDs.clear();
    pointIDs.clear();
    systemIDs.clear();
    for (IPlane3DDefinition* plane : scratch.planes)
        planeIDs.push_back(int(plane->GetID()));
    for (IPoint3DDefinition* point : scratch.points)
        pointIDs.push_back(int(point->GetID()));
    for (ICoordinateSystem* cs : scratch.systems)
        systemIDs.push_back(cs->GetID());

    // A local copy lets the factories below capture just the hub pointer.
    CSolidraManager* hub = m_hub;
    SyncDrawings(m_PlaneDrawings, planeIDs, PlaneIdOf, [hub](int id) {
        auto drawing = std::make_unique<CPlaneDrawing>(id, hub);
        drawing->MarkDirty();
        return drawing;
    });
    SyncDrawings(m_PointDrawings, pointIDs, PointIdOf, [hub](int id) {
        auto drawing = std::make_unique<CPointDrawing>(id, hub);
        drawing->OnCreated();
        return drawing;
    });
    SyncDrawings(m_CSDrawings, systemIDs, SystemIdOf, [hub](int id) { return std::make_unique<CCSDrawing>(id, hub); });
    // Runs after the sync, so an edited object that is new already has its drawing and a deleted
    // one is no longer found. Each id is looked up among both planes and coordinate systems, and
    // one with no drawing in either is passed over.
    for (int id : edited) {
        if (CPlaneDrawing* plane = FindPlaneDrawing(id))
            plane->MarkDirty();
        if (CCSDrawing* cs = FindCSDrawing(id))
            cs->RefreshName();
    }
    // Drawings made in this pass have not been matched against the selection yet.
    MarkSelectedReferenceDrawings();
}

// Highlights the one drawing whose address matches and turns the others off; null therefore clears
// every highlight. The result is true if at least one drawing changed state, which tells the
// caller whether anything looks different.
bool CSolidraDataManager::HighlightReferenceDrawing(const CReferenceDrawing3D* drawing)
{
    bool changed = false;
    const auto mark = [&](CReferenceDrawing3D& d) {
        const bool on = &d == drawing;
        // The old state has to be compared before Highlight overwrites it.
        changed = changed || d.IsHighlighted() != on;
        d.Highlight(on);
    };
    for (const auto& d : m_PlaneDrawings)
        mark(*d);
    for (const auto& d : m_PointDrawings)
        mark(*d);
    for (const auto& d : m_CSDrawings)
        mark(*d);
    return changed;
}

void CSolidraDataManager::MarkSelectedReferenceDrawings()
{
    MarkSelected(m_PlaneDrawings, m_SelectedPlanes, PlaneIdOf);
    MarkSelected(m_PointDrawings, m_SelectedPoints, PointIdOf);
    MarkSelected(m_CSDrawings, m_SelectedCoordinateSystems, SystemIdOf);
}
