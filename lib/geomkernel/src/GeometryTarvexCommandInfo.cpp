#include "geomkernel/GeometryTarvexCommandInfo.h"

#include <algorithm>

namespace {
bool RemoveFirst(std::vector<int>& ids, int id)
{
    auto it = std::find(ids.begin(), ids.end(), id);
    if (it == ids.end())
        return false;
    ids.erase(it);
    return true;
}

void Append(std::vector<int>& to, const std::vector<int>& from)
{
    to.insert(to.end(), from.begin(), from.end());
}
} // namespace

bool CGeometryTarvexCommandInfo::Holds(const std::vector<int>& ids, int id)
{
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

void CGeometryTarvexCommandInfo::MergeInfo(const TarvexCommandInfo& other)
{
    TarvexCommandInfo::MergeInfo(other);
    const auto* geometryInfo = dynamic_cast<const CGeometryTarvexCommandInfo*>(&other);
    if (!geometryInfo)
        return;
    m_infoType |= geometryInfo->m_infoType;
    m_infoSubType |= geometryInfo->m_infoSubType;

    // Copies first: merging a record into itself must not append while reading.
    const std::vector<int> newOps = geometryInfo->m_newOperations;
    const std::vector<int> changedOps = geometryInfo->m_changedOperations;
    const std::vector<int> deletedOps = geometryInfo->m_deletedOperations;
    Append(m_newOperations, newOps);
    Append(m_changedOperations, changedOps);
    Append(m_deletedOperations, deletedOps);

    // Through the other's interface, per kind: new, changed, deleted.
    const IGeometryTarvexCommandInfo& from = *geometryInfo;
    using Getter = void (IGeometryTarvexCommandInfo::*)(std::vector<int>&) const;
    auto appendKind = [&from](IDLists& to, Getter added, Getter changed, Getter deleted) {
        std::vector<int> ids;
        (from.*added)(ids);
        Append(to.added, ids);
        (from.*changed)(ids);
        Append(to.changed, ids);
        (from.*deleted)(ids);
        Append(to.deleted, ids);
    };
    appendKind(m_planes, &IGeometryTarvexCommandInfo::GetNewPlaneIDs, &IGeometryTarvexCommandInfo::GetChangedPlaneIDs,
               &IGeometryTarvexCommandInfo::GetDeletedPlaneIDs);
    appendKind(m_points, &IGeometryTarvexCommandInfo::GetNewPointIDs, &IGeometryTarvexCommandInfo::GetChangedPointIDs,
               &IGeometryTarvexCommandInfo::GetDeletedPointIDs);
    appendKind(m_coordinateSystems, &IGeometryTarvexCommandInfo::GetNewCoordinateSystemIDs,
               &IGeometryTarvexCommandInfo::GetChangedCoordinateSystemIDs,
               &IGeometryTarvexCommandInfo::GetDeletedCoordinateSystemIDs);
    appendKind(m_objectLists, &IGeometryTarvexCommandInfo::GetNewObjectListIDs,
               &IGeometryTarvexCommandInfo::GetChangedObjectListIDs,
               &IGeometryTarvexCommandInfo::GetDeletedObjectListIDs);
    appendKind(m_faceLists, &IGeometryTarvexCommandInfo::GetNewFaceListIDs,
               &IGeometryTarvexCommandInfo::GetChangedFaceListIDs, &IGeometryTarvexCommandInfo::GetDeletedFaceListIDs);
}

bool CGeometryTarvexCommandInfo::IsNewObjectList(int listID) const
{
    return Holds(m_objectLists.added, listID);
}

bool CGeometryTarvexCommandInfo::IsNewFaceList(int listID) const
{
    return Holds(m_faceLists.added, listID);
}

bool CGeometryTarvexCommandInfo::TestChangeFlags() const
{
    return (m_infoType & 0x1) != 0 && ((m_infoSubType & 0x1c) != 0 || (m_changeMask & 0xf) != 0);
}

void CGeometryTarvexCommandInfo::CollapseKind(IDLists& lists)
{
    for (int id : lists.changed) {
        if (Holds(lists.added, id) && Holds(lists.deleted, id)) {
            RemoveFirst(lists.added, id);
            RemoveFirst(lists.deleted, id);
        }
    }
}

void CGeometryTarvexCommandInfo::CollapseNewAndDeleted()
{
    // Elements of the core library's record: new, deleted, edited.
    const std::vector<int> edited = m_editedElements;
    for (int id : edited) {
        if (IsNewElement(id) && IsDeletedElement(id)) {
            RemoveNewElement(id);
            RemoveDeletedElement(id);
        }
    }

    CollapseKind(m_coordinateSystems);
    CollapseKind(m_planes);
    CollapseKind(m_points);
    CollapseKind(m_objectLists);
    CollapseKind(m_faceLists);

    const std::vector<int> newOps = m_newOperations;
    for (int id : newOps) {
        if (Holds(m_deletedOperations, id)) {
            RemoveFirst(m_newOperations, id);
            RemoveFirst(m_deletedOperations, id);
            m_changedOperations.push_back(id);
        }
    }
}
