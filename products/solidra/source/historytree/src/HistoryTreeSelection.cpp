/*
 * Serves the tree's selection interface straight from the data manager's selection. It keeps no
 * selection of its own: every read and write goes through the hub to the data manager, so its
 * other users see the same state. Coordinate systems, planes, points and entity lists are edited
 * in place as id vectors, while entities, operations and segments go through the data manager's
 * own methods.
 */
#include "solidra/HistoryTreeSelection.h"

#include <algorithm>

#include "geomkernel/EntityIDList.h"
#include "geometrycore/GeometryDependencyObject.h"
#include "geometrycore/IHistoryPart.h"
#include "solidra/SolidraDataManager.h"
#include "solidra/SolidraManager.h"

namespace {
// Adds ids in their order and skips those already there. With 2, 5 selected and 5, 7, 7 passed,
// the result is 2, 5, 7, or 5, 7 with replace. An empty list with replace clears the selection.
// The two vectors must be distinct, as clearing one would empty the other.
void Select(std::vector<int>& selected, const std::vector<int>& ids, bool replace)
{
    if (replace)
        selected.clear();
    for (int id : ids)
        if (std::find(selected.begin(), selected.end(), id) == selected.end())
            selected.push_back(id);
}
} // namespace

void CHistoryTreeSelectionStandIn::GetSelection(CEntityIDList& out) const
{
    m_hub->GetDataManager()->GetSelection(out);
}

// Returned by value, like the other id getters, so a caller can change the selection while it
// walks the result.
std::vector<int> CHistoryTreeSelectionStandIn::GetSelectedParts() const
{
    return m_hub->GetDataManager()->m_SelectedParts;
}

std::vector<int> CHistoryTreeSelectionStandIn::GetSelectedOperations() const
{
    return m_hub->GetDataManager()->m_SelectedOperations;
}

std::vector<int> CHistoryTreeSelectionStandIn::GetSelectedCoordinateSystems() const
{
    return m_hub->GetDataManager()->m_SelectedCoordinateSystems;
}

std::vector<int> CHistoryTreeSelectionStandIn::GetSelectedPlanes() const
{
    return m_hub->GetDataManager()->m_SelectedPlanes;
}

std::vector<int> CHistoryTreeSelectionStandIn::GetSelectedPoints() const
{
    return m_hub->GetDataManager()->m_SelectedPoints;
}

std::vector<int> CHistoryTreeSelectionStandIn::GetSelectedEntityLists() const
{
    return m_hub->GetDataManager()->m_SelectedEntityLists;
}

bool CHistoryTreeSelectionStandIn::HasSelection() const
{
    // Segments are tested on their own, so a selection of nothing but segments counts too.
    return m_hub->GetDataManager()->HasSelection() || !m_hub->GetDataManager()->m_SelectedSegments.empty();
}

void CHistoryTreeSelectionStandIn::SelectEntities(const CEntityIDList& list, bool add)
{
    // As the document's select-from-list: parts whose evaluation failed are
    // items of the tree too. Operand parts, added, are no top-level parts
    // and are taken as they are.
    if (add)
        m_hub->GetDataManager()->SelectEntities(list, false, true, true, false);
    else
        m_hub->GetDataManager()->SelectEntities(list, true, true, true, true);
}

void CHistoryTreeSelectionStandIn::SelectOperations(const std::vector<int>& ids, bool replace)
{
    m_hub->GetDataManager()->SelectOperations(ids, replace);
}

void CHistoryTreeSelectionStandIn::SelectCoordinateSystems(const std::vector<int>& ids, bool replace)
{
    Select(m_hub->GetDataManager()->m_SelectedCoordinateSystems, ids, replace);
}

void CHistoryTreeSelectionStandIn::SelectPlanes(const std::vector<int>& ids, bool replace)
{
    Select(m_hub->GetDataManager()->m_SelectedPlanes, ids, replace);
}

void CHistoryTreeSelectionStandIn::SelectPoints(const std::vector<int>& ids, bool replace)
{
    Select(m_hub->GetDataManager()->m_SelectedPoints, ids, replace);
}

void CHistoryTreeSelectionStandIn::SelectEntityLists(const std::vector<int>& ids, bool replace)
{
    Select(m_hub->GetDataManager()->m_SelectedEntityLists, ids, replace);
}

void CHistoryTreeSelectionStandIn::SelectPolylineSegments(const PolylineSegmentSet& segments, bool replace)
{
    m_hub->GetDataManager()->SelectSegments({segments.begin(), segments.end()}, replace);
}

PolylineSegmentSet CHistoryTreeSelectionStandIn::GetSelectedPolylineSegments() const
{
    PolylineSegmentSet segments;
    // The segment index is converted to int, the type the tree uses for item ids.
    for (const auto& [operationID, index] : m_hub->GetDataManager()->m_SelectedSegments)
        segments.insert({operationID, int(index)});
    return segments;
}

void CHistoryTreeSelectionStandIn::DeselectOperation(int id)
{
    m_hub->GetDataManager()->DeselectOperation(id);
}

bool CHistoryTreeSelectionStandIn::GetPartBodyType(int partID, IDesignInstance* instance, int& kind) const
{
    return m_hub->GetDataManager()->GetBodyKind(partID, instance, kind);
}

IGeometryOperation* CHistoryTreeSelectionStandIn::GetCurrentOperationOfPart(int partID) const
{
    // The last operation of the history other than an import or a polyline,
    // whose property pages do not stand for the part.
    IHistoryPart* part = m_hub->GetPart(partID);
    if (!part)
        return nullptr;
    const auto& operations = part->GetOperationList();
    // Walks from the newest operation back. A polyline followed by another operation yields that
    // operation; a history of polylines and native bodies alone yields null, as does an unknown
    // part.
    for (auto it = operations.rbegin(); it != operations.rend(); ++it) {
        const int kind = (*it)->GetOperationType();
        if (kind != IGeometryOperationKinds::kNativeBody && kind != IGeometryOperationKinds::kPolyline)
            return *it;
    }
    return nullptr;
}
