/*
 * Keeps the tree folders of coordinate systems, planes, points and entity lists in step with the
 * design. The base helper holds the common walk: UpdateItems works out from a command which ids
 * lose and gain items, or takes all ids when there is no command, and AddItem places each item
 * under the helper's folder. The derived helpers supply the folder, the item kind, the labels, the
 * images and the id lists. GetLabel is also the filter, as an id without a label gets no item.
 * Records and selection marks of the items live in the view's item map.
 */
#include "solidra/HistoryTreeReferenceHelpers.h"

#include <algorithm>
#include <map>

#include "geomkernel/GeometryEntityListParameters.h"
#include "geomkernel/GeometryTarvexCommandInfo.h"
#include "geomkernel/IGeomOperationsManager.h"
#include "geometrycore/CoordinateSystem.h"
#include "geometrycore/FaceCSOperation.h"
#include "geometrycore/GeometryEntityListOperation.h"
#include "geometrycore/GeometryManager.h"
#include "geometrycore/GeometryManagerInstance.h"
#include "geometrycore/IHistoryPart.h"
#include "geometrycore/ReferenceDefinitions.h"
#include "halvane/Diagnostics.h"
#include "halvane/NameServer.h"
#include "solidra/HistoryTreeData.h"
#include "solidra/HistoryTreeImages.h"
#include "solidra/HistoryTreePartHelper.h"
#include "solidra/HistoryTreeView.h"
#include "solidra/SolidraManager.h"
#include "solidrautils/ISolidraIDMap.h"
#include "ventari/Command.h"

namespace {
bool HasID(const std::vector<int>& ids, int id)
{
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}
} // namespace

// ---- the family ----

void CHistoryTreeReferenceHelper::UpdateItems(TarvexCommand* command)
{
    std::vector<int> add, remove, all;
    if (command) {
        auto* info = dynamic_cast<CGeometryTarvexCommandInfo*>(command->GetInfo(kGeometryCommandInfoKey));
        if (!info)
            return;
        std::vector<int> added, changed, deleted;
        GetInfoLists(*info, added, changed, deleted);
        const bool undo = command->IsUndo();
        // An undone command swaps the two lists. If it created 7 and deleted 4, a normal run adds
        // 7 and removes 4, while its undo adds 4 and removes 7.
        for (int id : added)
            (undo ? remove : add).push_back(id);
        for (int id : deleted)
            (undo ? add : remove).push_back(id);
        AString label;
        // A changed id is taken out and put in again, which gives a renamed object its new place
        // as well as its new text. One that no longer has a label is only removed.
        for (int id : changed) {
            remove.push_back(id);
            if (!HasID(add, id) && GetLabel(id, label))
                add.push_back(id);
        }
        if (add.empty() && remove.empty())
            return;
        // Items go in by name, so that the neighbour AddItem looks for is already there. With 3,
        // 8, 5 in name order and 8 and 5 new, 8 lands after 3 and then 5 after 8; taken the other
        // way, 5 would find no item for 8 and go to the top. An id listed twice collapses here
        // too.
        std::map<AString, int, TarvexNameServerCompare> byName;
        for (int id : add)
            if (GetLabel(id, label))
                byName.emplace(label, id);
        add.clear();
        for (const auto& [name, id] : byName)
            add.push_back(id);
        GetAllIDs(all);
    } else {
        GetAllIDs(all);
        // This drops the folder itself. AddItem creates it again with the first item, so a design
        // without such objects shows no folder.
        RemoveAllItems();
        add = all;
    }
    // Removal comes first because a changed id is in both lists: afterwards, the lookup by id
    // could hit the new item.
    for (int id : remove)
        RemoveItem(id);
    for (int id : add) {
        auto at = std::find(all.begin(), all.end(), id);
        // The first object, or one missing from the full list, has no predecessor. The loop
        // variable does not hide the namespace id, since a name before :: is looked up among
        // namespaces and types only.
        const int previous = at == all.end() || at == all.begin() ? id::invalidID : *(at - 1);
        AddItem(id, previous);
    }
    AfterUpdate();
}

HTREEITEM CHistoryTreeReferenceHelper::AddItem(int id, int previousId)
{
    AString label;
    // Checked before the folder is fetched, so that an id without a label does not leave an empty
    // folder behind.
    if (!GetLabel(id, label))
        return nullptr;
    HTREEITEM folder = m_view->GetOrCreateFolder(m_folder);
    HTREEITEM after = TVI_FIRST;
    if (previousId != id::invalidID) {
        // The item found must be a child of this folder, as the insert position has to be a
        // sibling under the same parent.
        HTREEITEM previous = m_view->GetItemMap().FindItem(m_kind, previousId);
        // An object before it without an item: the item goes first.
        if (previous && m_view->GetTree().GetParentItem(previous) == folder)
            after = previous;
    }
    return m_view->InsertItem(folder, after, label, GetImage(id), m_kind, id, true, false);
}

// An id without an item is ignored, so callers may pass ids that GetLabel turned down earlier. The
// folder stays even when its last item goes.
void CHistoryTreeReferenceHelper::RemoveItem(int id)
{
    if (HTREEITEM item = m_view->GetItemMap().FindItem(m_kind, id))
        m_view->RemoveSubtree(item);
}

void CHistoryTreeReferenceHelper::RemoveAllItems()
{
    if (HTREEITEM folder = m_view->FindFolder(m_folder))
        m_view->RemoveSubtree(folder);
}

// Brings the folder's items into line with ids: listed ones get selected, the others deselected.
// Only items whose mark differs are touched, so whoever clears the tree's selection must clear the
// marks too, or items still marked would be skipped here.
void CHistoryTreeReferenceHelper::SelectItems(const std::vector<int>& ids, bool focus)
{
    HTREEITEM folder = m_view->FindFolder(m_folder);
    if (!folder)
        return;
    CMultiSelectableTreeCtrl& tree = m_view->GetTree();
    CHistoryTreeHelper& map = m_view->GetItemMap();
    for (HTREEITEM child = tree.GetChildItem(folder); child; child = tree.GetNextSiblingItem(child)) {
        CHistoryTreeData* data = map.GetItemData(child);
        if (!data || data->m_kind != m_kind)
            continue;
        if (HasID(ids, data->m_id)) {
            if (!data->m_selected) {
                // Focus can go to the last child of the folder only, and only when it becomes
                // selected in this call. With children A, B, C and ids for A and C, A is selected
                // without focus and C with it.
                const bool last = !tree.GetNextSiblingItem(child);
                tree.AddSelectItem(child, focus && last && FocusesLastChild());
                map.SetSelectionMark(child, true);
            }
        } else if (data->m_selected) {
            tree.SetItemState(child, 0, TVIS_SELECTED);
            map.SetSelectionMark(child, false);
        }
    }
}

// ---- coordinate systems ----

CHistoryTreeCSHelper::CHistoryTreeCSHelper(CSolidraManager* hub, CHistoryTreeView* view)
    : CHistoryTreeReferenceHelper(hub, view, kFolderCoordinateSystems, kTreeCoordinateSystem)
{
}

bool CHistoryTreeCSHelper::GetLabel(int id, AString& label) const
{
    ICoordinateSystem* cs = m_hub->GetGeometryManager()->GetCoordinateSystem(id);
    if (!cs)
        return false;
    label = cs->GetName();
    return true;
}

// Gives -1 when the id is unknown or its system has no operation; the callers' switches send that
// to their default case.
int CHistoryTreeCSHelper::KindOf(int id) const
{
    ICoordinateSystem* cs = m_hub->GetGeometryManager()->GetCoordinateSystem(id);
    IGeometryOperation* operation = cs ? cs->GetOperation() : nullptr;
    return operation ? operation->GetOperationType() : -1;
}

// A face or relative system without a transform shows its invalid image even while it is the
// working one. The global system is not tested for a transform.
int CHistoryTreeCSHelper::WorkingImage(int id) const
{
    switch (KindOf(id)) {
    case IGeometryOperationKinds::kCreateGlobalCoordinateSystem:
        return HistoryTreeImage::kGlobalCSWorking;
    case IGeometryOperationKinds::kCreateFaceCoordinateSystem:
        return m_hub->HasCoordinateSystemTransform(id) ? HistoryTreeImage::kFaceCSWorking
                                                       : HistoryTreeImage::kFaceCSInvalid;
    case IGeometryOperationKinds::kCreateRelativeCoordinateSystem:
        return m_hub->HasCoordinateSystemTransform(id) ? HistoryTreeImage::kRelativeCSWorking
                                                       : HistoryTreeImage::kRelativeCSInvalid;
    default:
        return HistoryTreeImage::kRelativeCSWorking;
    }
}

int CHistoryTreeCSHelper::IdleImage(int id) const
{
    const int kind = KindOf(id);
    switch (kind) {
    case IGeometryOperationKinds::kCreateFaceCoordinateSystem:
        return m_hub->HasCoordinateSystemTransform(id) ? HistoryTreeImage::OfOperation(kind)
                                                       : HistoryTreeImage::kFaceCSInvalid;
    case IGeometryOperationKinds::kCreateRelativeCoordinateSystem:
        return m_hub->HasCoordinateSystemTransform(id) ? HistoryTreeImage::OfOperation(kind)
                                                       : HistoryTreeImage::kRelativeCSInvalid;
    default:
        return HistoryTreeImage::OfOperation(kind);
    }
}

int CHistoryTreeCSHelper::GetImage(int id) const
{
    if (id == m_hub->GetWorkingCS())
        return WorkingImage(id);
    // Any kind but these three, including the -1 of a missing operation, is drawn as a relative
    // system.
    const int kind = KindOf(id);
    if (kind == IGeometryOperationKinds::kCreateGlobalCoordinateSystem ||
        kind == IGeometryOperationKinds::kCreateFaceCoordinateSystem ||
        kind == IGeometryOperationKinds::kCreateRelativeCoordinateSystem)
        return IdleImage(id);
    return HistoryTreeImage::OfOperation(IGeometryOperationKinds::kCreateRelativeCoordinateSystem);
}

void CHistoryTreeCSHelper::GetAllIDs(std::vector<int>& ids) const
{
    m_hub->GetCoordinateSystemIDsSortedByName(ids);
}

void CHistoryTreeCSHelper::GetInfoLists(const CGeometryTarvexCommandInfo& info, std::vector<int>& added,
                                        std::vector<int>& changed, std::vector<int>& deleted) const
{
    info.GetNewCoordinateSystemIDs(added);
    info.GetChangedCoordinateSystemIDs(changed);
    info.GetDeletedCoordinateSystemIDs(deleted);
}

// A face coordinate system also gets the item of the part it lies on as a child. For other
// systems, or when the base added nothing, the base result is returned as it is.
HTREEITEM CHistoryTreeCSHelper::AddItem(int id, int previousId)
{
    HTREEITEM item = CHistoryTreeReferenceHelper::AddItem(id, previousId);
    ICoordinateSystem* cs = item ? m_hub->GetGeometryManager()->GetCoordinateSystem(id) : nullptr;
    auto* face = cs ? dynamic_cast<IFaceCSOperation*>(cs->GetOperation()) : nullptr;
    if (!face || !face->GetParameters())
        return item;
    const int partId = face->GetParameters()->GetPartID();
    IHistoryPart* part = m_hub->GetPart(partId);
    // The second lookup passes the flag that the view uses for operand parts, so a part consumed
    // by another operation is found as well.
    if (!part)
        part = m_hub->GetPart(partId, true);
    if (!part) {
        TAV_ASSERT_TEXT(part, "iPart");
        return item;
    }
    m_view->GetPartHelper().AddPartItem(part, item, TVI_LAST, false, false, face);
    return item;
}

// Moves the working image from the system the view has recorded to the given one. With 1 recorded
// and 4 passed, the first loop gives 1 its idle image and the second gives 4 its working image.
// With equal ids the first loop changes nothing, so repeated calls do no harm.
void CHistoryTreeCSHelper::SetWorkingCoordinateSystem(int id)
{
    HTREEITEM folder = m_view->FindFolder(m_folder);
    if (!folder)
        return;
    CHistoryTreeHelper& map = m_view->GetItemMap();
    CMultiSelectableTreeCtrl& tree = m_view->GetTree();
    const int previous = m_view->GetWorkingCSID();
    for (HTREEITEM child = tree.GetChildItem(folder); child; child = tree.GetNextSiblingItem(child)) {
        const CHistoryTreeData* data = map.GetItemData(child);
        if (data && data->m_kind == m_kind && data->m_id == previous && previous != id) {
            // IdleImage is asked directly because GetImage would decide by the hub's current
            // working system.
            const int image = IdleImage(previous);
            tree.SetItemImage(child, image, image);
        }
    }
    for (HTREEITEM child = tree.GetChildItem(folder); child; child = tree.GetNextSiblingItem(child)) {
        const CHistoryTreeData* data = map.GetItemData(child);
        if (data && data->m_kind == m_kind && data->m_id == id) {
            const int image = WorkingImage(id);
            tree.SetItemImage(child, image, image);
        }
    }
    m_view->SetWorkingCSID(id);
}

// A command can switch the working system without naming the old one as changed, so both images
// are set again after the items are in place.
void CHistoryTreeCSHelper::AfterUpdate()
{
    SetWorkingCoordinateSystem(m_hub->GetWorkingCS());
}

// ---- planes ----

CHistoryTreePlaneHelper::CHistoryTreePlaneHelper(CSolidraManager* hub, CHistoryTreeView* view)
    : CHistoryTreeReferenceHelper(hub, view, kFolderPlanes, kTreePlane)
{
}

bool CHistoryTreePlaneHelper::GetLabel(int id, AString& label) const
{
    IPlane3DDefinition* plane = m_hub->GetGeometryManager()->GetGeomOperationsManager()->GetPlane(id);
    if (!plane)
        return false;
    label = plane->GetName();
    return true;
}

// The name comes from the operations manager but the image from the main instance: a plane that is
// defined there yet absent from the instance keeps its item and shows the invalid image.
int CHistoryTreePlaneHelper::GetImage(int id) const
{
    CGeometryManagerInstance* main = m_hub->GetGeometryManager()->GetMainInstance();
    return main && main->GetPlane(id) ? HistoryTreeImage::OfOperation(IGeometryOperationKinds::kPlane)
                                      : HistoryTreeImage::kPlaneInvalid;
}

void CHistoryTreePlaneHelper::GetAllIDs(std::vector<int>& ids) const
{
    m_hub->GetPlaneIDsSortedByName(ids);
}

void CHistoryTreePlaneHelper::GetInfoLists(const CGeometryTarvexCommandInfo& info, std::vector<int>& added,
                                           std::vector<int>& changed, std::vector<int>& deleted) const
{
    info.GetNewPlaneIDs(added);
    info.GetChangedPlaneIDs(changed);
    info.GetDeletedPlaneIDs(deleted);
}

// ---- points ----

CHistoryTreePointHelper::CHistoryTreePointHelper(CSolidraManager* hub, CHistoryTreeView* view)
    : CHistoryTreeReferenceHelper(hub, view, kFolderPoints, kTreePoint)
{
}

bool CHistoryTreePointHelper::GetLabel(int id, AString& label) const
{
    IPoint3DDefinition* point = m_hub->GetGeometryManager()->GetGeomOperationsManager()->GetPoint(id);
    if (!point)
        return false;
    label = point->GetName();
    return true;
}

// As for planes, a point without a counterpart in the main instance is shown as invalid.
int CHistoryTreePointHelper::GetImage(int id) const
{
    CGeometryManagerInstance* main = m_hub->GetGeometryManager()->GetMainInstance();
    return main && main->GetPoint(id) ? HistoryTreeImage::OfOperation(IGeometryOperationKinds::kPoint)
                                      : HistoryTreeImage::kPointInvalid;
}

void CHistoryTreePointHelper::GetAllIDs(std::vector<int>& ids) const
{
    m_hub->GetPointIDsSortedByName(ids);
}

void CHistoryTreePointHelper::GetInfoLists(const CGeometryTarvexCommandInfo& info, std::vector<int>& added,
                                           std::vector<int>& changed, std::vector<int>& deleted) const
{
    info.GetNewPointIDs(added);
    info.GetChangedPointIDs(changed);
    info.GetDeletedPointIDs(deleted);
}

// ---- entity lists ----

CHistoryTreeEntityListHelper::CHistoryTreeEntityListHelper(CSolidraManager* hub, CHistoryTreeView* view)
    : CHistoryTreeReferenceHelper(hub, view, kFolderLists, kTreeEntityList)
{
}

// Only lists of faces and of objects have items in the tree. Lists of other entity types are
// turned down here, whatever ids GetAllIDs delivers.
bool CHistoryTreeEntityListHelper::GetLabel(int id, AString& label) const
{
    IGeometryEntityListOperation* list = m_hub->GetGeometryManager()->GetGeomOperationsManager()->GetEntityList(id);
    if (!list || !list->GetParameters())
        return false;
    const int kind = list->GetParameters()->GetEntityType();
    if (kind != ISolidraIDMap::kFace && kind != ISolidraIDMap::kObject)
        return false;
    label = list->GetName();
    return true;
}

// Relies on GetLabel having accepted the id, which AddItem makes sure of: a list found here then
// has parameters.
int CHistoryTreeEntityListHelper::GetImage(int id) const
{
    IGeometryEntityListOperation* list = m_hub->GetGeometryManager()->GetGeomOperationsManager()->GetEntityList(id);
    return list && list->GetParameters()->GetEntityType() == ISolidraIDMap::kFace ? HistoryTreeImage::kFaceList
                                                                                  : HistoryTreeImage::kObjectList;
}

void CHistoryTreeEntityListHelper::GetAllIDs(std::vector<int>& ids) const
{
    m_hub->GetEntityListIDsSortedByName(ids);
}

void CHistoryTreeEntityListHelper::GetInfoLists(const CGeometryTarvexCommandInfo& info, std::vector<int>& added,
                                                std::vector<int>& changed, std::vector<int>& deleted) const
{
    // Face lists and object lists are reported apart but share one folder. The object ids are read
    // into vectors of their own and appended, so the face ids stay whether a getter appends or
    // overwrites.
    std::vector<int> a, c, d;
    info.GetNewFaceListIDs(added);
    info.GetChangedFaceListIDs(changed);
    info.GetDeletedFaceListIDs(deleted);
    info.GetNewObjectListIDs(a);
    info.GetChangedObjectListIDs(c);
    info.GetDeletedObjectListIDs(d);
    added.insert(added.end(), a.begin(), a.end());
    changed.insert(changed.end(), c.begin(), c.end());
    deleted.insert(deleted.end(), d.begin(), d.end());
}
