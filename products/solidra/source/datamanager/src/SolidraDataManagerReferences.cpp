// The data manager's drawings of the model's planes, points and coordinate
// systems: one per object, following the objects through commands, undo
// and redo.
#include <algorithm>

#include "geometrycore/ICoordinateSystem.h"
#include "geometrycore/ReferenceDefinitions.h"
#include "solidra/CSDrawing.h"
#include "solidra/PlaneDrawing.h"
#include "solidra/PointDrawing.h"
#include "solidra/SolidraDataManager.h"
#include "solidra/SolidraManager.h"

namespace {
template <class Drawing, class IdOf>
Drawing* FindReferenceDrawing(const std::vector<std::unique_ptr<Drawing>>& drawings, int id, IdOf idOf)
{
    auto found = std::find_if(drawings.begin(), drawings.end(), [&](const auto& d) { return idOf(*d) == id; });
    return found == drawings.end() ? nullptr : found->get();
}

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

bool CSolidraDataManager::HighlightReferenceDrawing(const CReferenceDrawing3D* drawing)
{
    bool changed = false;
    const auto mark = [&](CReferenceDrawing3D& d) {
        const bool on = &d == drawing;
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
