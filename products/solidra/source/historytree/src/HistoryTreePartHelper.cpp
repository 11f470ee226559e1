/*
 * Keeps the part rows of the history tree in step with the design: it files part ids by body
 * class, inserts, removes and renames their rows, and maps selections onto them. Learn and Forget
 * maintain m_filed, which points into a name-ordered list and a set of material groups per class,
 * and Before reads those containers to find where a new row goes. UpdateItems drives this after a
 * command, and with a null command it rebuilds the part folders from nothing. A part must be filed
 * before its row is placed, because the position comes from its filed neighbours. Operand parts
 * hang below operation rows, and the item builder and the path search both take an operand's
 * operations from History.
 */
#include "solidra/HistoryTreePartHelper.h"

#include <algorithm>

#include "brixel/IBody.h"
#include "desktop/IDesign.h"
#include "geomkernel/EntityIDList.h"
#include "geomkernel/GeometryTarvexCommandInfo.h"
#include "geomkernel/OperationCommandTable.h"
#include "geometrycore/GeometryDependencyObject.h"
#include "geometrycore/IHistoryPart.h"
#include "halvane/Diagnostics.h"
#include "mfc/Afx.h"
#include "solidra/HistoryTreeImages.h"
#include "solidra/HistoryTreeOperationHelper.h"
#include "solidra/HistoryTreeView.h"
#include "solidra/IGeometryEditorUIManager.h"
#include "solidra/ISolidraGUIServices.h"
#include "solidra/SolidraManager.h"
#include "solidra/SolidraPreferences.h"
#include "solidra/SolidraResourceIDs.h"
#include "solidrautils/EntityID.h"
#include "ventari/Command.h"

namespace {
// These two are group keys, not display text. GroupLess and GetMaterialGroup compare against them,
// and GetMaterialGroup puts resource strings on the rows instead, so a translated label never
// changes the key.
const AString kNotAssigned = L"Not Assigned";
const AString kNonModel = L"Non Model";

// Operations that show an operand part with the history up to themselves
// (the "From" operations, which take a piece of the operand's result)
// rather than with the operand's whole own history.
bool KeepsOperandHistory(const IGeometryOperation* operation)
{
    // When this gives false, callers pass the operation itself as the cloneOperation of History,
    // which needs its id as the cut-off.
    switch (operation->GetOperationType()) {
    case IGeometryOperationKinds::kDetachFacesFrom:
    case IGeometryOperationKinds::kDetachEdgesFrom:
    case IGeometryOperationKinds::kSplitFrom:
    case IGeometryOperationKinds::kStitchFrom:
    case IGeometryOperationKinds::kSeparateFrom:
    case IGeometryOperationKinds::kCloneFrom:
    case IGeometryOperationKinds::kSectionFrom:
    case IGeometryOperationKinds::kBodyFromFaceFrom:
    case IGeometryOperationKinds::kBodyFromEdgeFrom:
    case IGeometryOperationKinds::kSweepFaceAlongNormalFrom:
        return false;
    default:
        return true;
    }
}

// An operation that is not a body operation gives an empty list, and parents that are not history
// parts are dropped, so callers can loop over the result without null checks.
std::vector<IHistoryPart*> OperandsOf(IGeometryOperation* operation)
{
    std::vector<IHistoryPart*> parts;
    auto* body = dynamic_cast<IGeometryBodyOperation*>(operation);
    std::vector<IPart*> found;
    if (body)
        body->CollectParentParts(found);
    for (IPart* p : found)
        if (auto* h = dynamic_cast<IHistoryPart*>(p))
            parts.push_back(h);
    return parts;
}

bool Contains(const std::vector<int>& ids, int id)
{
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

} // namespace

AString HistoryTreeOperationLabel(int kind)
{
    // The table is one flat array stored row by row, so kind times the column count is the index
    // of the row's first column. A kind outside the rows gives an empty label instead of a read
    // past the table.
    if (kind < 0 || kind >= kOperationCommandTableRows)
        return AString();
    return kOperationCommandTable[kind * kOperationCommandTableColumns];
}

// Not Assigned sorts first, Non Model second and real materials follow in name order. Two equal
// special keys have the same rank below 2 and compare as 0 < 0, which is false, so the ordered
// container sees them as one key. The name compare is reached only when both ranks are 2.
bool CHistoryTreePartHelper::GroupLess::operator()(const AString& a, const AString& b) const
{
    const auto rank = [](const AString& s) { return s == kNotAssigned ? 0 : s == kNonModel ? 1 : 2; };
    const int ra = rank(a), rb = rank(b);
    if (ra != rb || ra < 2)
        return ra < rb;
    return TarvexNameServerCompare()(a, b);
}

AString CHistoryTreePartHelper::GetGroupKey(const IHistoryPart& part) const
{
    // The flag is tested before the material, so a flagged part lands in Non Model even if it has
    // a material name.
    if (part.GetFlags() & 1)
        return kNonModel;
    const AString material = part.GetMaterialName();
    return material.empty() ? kNotAssigned : material;
}

// ---- classification ----

int CHistoryTreePartHelper::Classify(int partId) const
{
    // A result from 0 to 3 is used directly as an index into m_lists, m_groups and the flag
    // arrays. A missing part or a kind outside that range gives kNoClass, which must never be used
    // as an index; a part whose body type can't be read is still shown, as unclassified.
    if (!m_hub->GetPart(partId))
        return kNoClass;
    int kind = 0;
    if (!m_view->GetSelection().GetPartBodyType(partId, nullptr, kind))
        return kUnclassifiedClass;
    return kind >= 0 && kind <= 3 ? kind : kNoClass;
}

// Gives the id of the part in front of this one, the part's own id if it is first, or invalidID if
// it is not filed. With parts 5, 9, 7 in name order, 7 gives 9 and 5 gives 5. AddPartItemAfter
// relies on exactly these three answers.
int CHistoryTreePartHelper::Before(int partId, bool inGroup)
{
    auto filed = m_filed.find(partId);
    if (filed == m_filed.end())
        return id::invalidID;
    const int bodyClass = filed->second.bodyClass;
    // GroupsOf or ListOf may have to build the container here, and that is what fills in the
    // part's stored iterator. The iterator must therefore be copied after this line, not before.
    const SortedParts& parts = inGroup ? GroupsOf(bodyClass).find(filed->second.key)->second : ListOf(bodyClass);
    const Filed& f = filed->second;
    const SortedParts::iterator at = inGroup ? f.inGroup : f.inList;
    return at == parts.begin() ? partId : std::prev(at)->id;
}

// Builds the flat list from the groups if it was dropped. This works only while the class still
// has its groups: ClassifyAll turns both forms on, and KeepOnlyWhatIsShown drops one only while
// the other is kept.
CHistoryTreePartHelper::SortedParts& CHistoryTreePartHelper::ListOf(int bodyClass)
{
    if (!m_listKept[bodyClass]) {
        SortedParts& list = m_lists[bodyClass];
        // The insert position goes back into m_filed so that Forget and Before can use it without
        // a search.
        for (const auto& [key, parts] : m_groups[bodyClass])
            for (const Entry& e : parts)
                m_filed[e.id].inList = list.insert(e).first;
        m_listKept[bodyClass] = true;
    }
    return m_lists[bodyClass];
}

// The reverse of ListOf: splits the list into groups by the key stored when the part was learned,
// without asking the part for its material again.
CHistoryTreePartHelper::Groups& CHistoryTreePartHelper::GroupsOf(int bodyClass)
{
    if (!m_groupsKept[bodyClass]) {
        Groups& groups = m_groups[bodyClass];
        for (const Entry& e : m_lists[bodyClass]) {
            Filed& f = m_filed[e.id];
            SortedParts& group = groups[f.key];
            f.inGroup = group.insert(group.end(), e); // the list is in name order
        }
        m_groupsKept[bodyClass] = true;
    }
    return m_groups[bodyClass];
}

// Drops, for each class, the form that the current grouping doesn't show, so later changes
// maintain one container instead of two. The iterators into the dropped form stay behind in
// m_filed and are stale; the kept flags must be checked before one is used.
void CHistoryTreePartHelper::KeepOnlyWhatIsShown()
{
    for (int bodyClass = 0; bodyClass < 4; ++bodyClass) {
        const bool grouped = GroupsMaterialsOf(bodyClass);
        // Both flags are required, because clearing the only form left would lose the class's
        // parts and leave nothing to rebuild from.
        if (grouped && m_listKept[bodyClass] && m_groupsKept[bodyClass]) {
            m_lists[bodyClass].clear();
            m_listKept[bodyClass] = false;
        } else if (!grouped && m_groupsKept[bodyClass] && m_listKept[bodyClass]) {
            m_groups[bodyClass].clear();
            m_groupsKept[bodyClass] = false;
        }
    }
}

std::vector<int> CHistoryTreePartHelper::IDs(const SortedParts& parts)
{
    std::vector<int> ids;
    ids.reserve(parts.size());
    for (const Entry& e : parts)
        ids.push_back(e.id);
    return ids;
}

// Works from the class, key and iterators stored at filing time and never asks the part itself. It
// therefore also works after the part was deleted, renamed or given another material.
void CHistoryTreePartHelper::Forget(int partId)
{
    auto filed = m_filed.find(partId);
    if (filed == m_filed.end())
        return;
    const Filed& f = filed->second;
    if (m_listKept[f.bodyClass])
        m_lists[f.bodyClass].erase(f.inList);
    if (m_groupsKept[f.bodyClass]) {
        auto group = m_groups[f.bodyClass].find(f.key);
        group->second.erase(f.inGroup);
        // An emptied group is erased as well, otherwise FillFolderByMaterial would create a group
        // row with no parts below it.
        if (group->second.empty())
            m_groups[f.bodyClass].erase(group);
    }
    // This comes last because f refers into the record being erased.
    m_filed.erase(filed);
}

// Files a part under its present name, class and key. The old entry is removed first, so learning
// a part twice leaves one entry and no iterator to an outdated place. A part with no class ends up
// unfiled.
void CHistoryTreePartHelper::Learn(int partId)
{
    Forget(partId);
    const int bodyClass = Classify(partId);
    if (bodyClass == kNoClass)
        return;
    IHistoryPart* part = m_hub->GetPart(partId);
    const AString key = GetGroupKey(*part);
    const Entry entry{part->GetName(), partId};
    // The two iterators start empty, and one stays so while its container is not kept; ListOf or
    // GroupsOf sets it when that container is built.
    Filed filed{bodyClass, key, entry.name, {}, {}};
    if (m_listKept[bodyClass])
        filed.inList = m_lists[bodyClass].insert(entry).first;
    if (m_groupsKept[bodyClass])
        filed.inGroup = m_groups[bodyClass][key].insert(entry).first;
    m_filed[partId] = std::move(filed);
}

void CHistoryTreePartHelper::ClassifyAll()
{
    // The containers and m_filed have to be cleared together before the first Learn. Learn calls
    // Forget, which would otherwise erase through iterators into containers that were already
    // emptied.
    for (auto& list : m_lists)
        list.clear();
    for (auto& groups : m_groups)
        groups.clear();
    // Both forms are marked as kept before the loop, so Learn fills the list and the groups in the
    // same pass.
    for (int bodyClass = 0; bodyClass < 4; ++bodyClass)
        m_listKept[bodyClass] = m_groupsKept[bodyClass] = true;
    m_filed.clear();
    std::vector<int> ids;
    m_hub->GetAllPartIDs(ids);
    for (int id : ids)
        Learn(id);
}

int CHistoryTreePartHelper::FolderOfClass(int bodyClass) const
{
    switch (bodyClass) {
    case kSolidClass:
        return kFolderSolids;
    case kSheetClass:
        return kFolderSheets;
    case kLineClass:
        return kFolderLines;
    default:
        return kFolderUnclassified;
    }
}

// Needs both the user's setting and a current editor whose solids carry materials. With no editor
// manager the answer is false.
bool CHistoryTreePartHelper::IsGroupingSolidsByMaterial() const
{
    IGeometryEditorUIManager* ui = m_hub->GetCurrentEditorUIManager();
    return m_hub->GetGUIServices()->IsGroupObjectsByMaterial() && ui && ui->DoSolidsCarryMaterials();
}

bool CHistoryTreePartHelper::IsGroupingSheetsByMaterial() const
{
    IGeometryEditorUIManager* ui = m_hub->GetCurrentEditorUIManager();
    return m_hub->GetGUIServices()->IsGroupSheetsByMaterial() && ui && ui->DoSheetsCarryMaterials();
}

bool CHistoryTreePartHelper::SupportsAssignmentGrouping() const
{
    auto* design = dynamic_cast<IEMDesign*>(m_hub->GetDesign());
    return design && design->HasAssignmentGroups() && m_hub->GetGUIServices()->IsGroupSheetsByAssignment();
}

// Lines and unclassified parts are never grouped. UpdateItems tests assignment grouping of sheets
// before it relies on this answer.
bool CHistoryTreePartHelper::GroupsMaterialsOf(int bodyClass) const
{
    return (bodyClass == kSolidClass && IsGroupingSolidsByMaterial()) ||
           (bodyClass == kSheetClass && IsGroupingSheetsByMaterial());
}

// ---- items ----

void CHistoryTreePartHelper::History(IHistoryPart* part, bool useOwnHistory, IGeometryOperation* cloneOperation,
                                     std::vector<IGeometryOperation*>& operations) const
{
    // A cut-off history needs an operation to cut at. If none is given, the assert reports it and
    // the full history is used, which also keeps the loop below from reading a null
    // cloneOperation.
    if (!useOwnHistory && !cloneOperation) {
        TAV_ASSERT_TEXT(cloneOperation, "cloneOper");
        useOwnHistory = true;
    }
    // The compare is strict, so the operation itself and anything with a higher id are left out.
    // For operations 12, 25, 40 and 57 and a cloneOperation with id 40, the result is 12 and 25.
    for (CGeometryDependencyObject* o : part->GetOperationList())
        if (useOwnHistory || o->GetID() < cloneOperation->GetID())
            operations.push_back(o);
}

HTREEITEM CHistoryTreePartHelper::AddPartItem(IHistoryPart* part, HTREEITEM parent, HTREEITEM insertAfter,
                                              bool isTopLevel, bool useOwnHistory, IGeometryOperation* cloneOperation)
{
    if (!part) {
        TAV_ASSERT_TEXT(part, "thePart");
        return nullptr;
    }
    // Operand parts keep this image whatever their body is; only top-level parts are classified
    // for one.
    int image = HistoryTreeImage::kSolid;
    if (isTopLevel) {
        image = HistoryTreeImage::kUnclassified;
        if (part->GetCurrentBody()) {
            const int bodyClass = Classify(part->GetID());
            // Indexed by body class, so the order of the images must follow the class numbers 0 to
            // 3.
            static const int images[4] = {HistoryTreeImage::kUnclassified, HistoryTreeImage::kLine,
                                          HistoryTreeImage::kSheet, HistoryTreeImage::kSolid};
            // Leaves before anything is inserted, so callers must expect a null item for an
            // existing part too.
            if (bodyClass == kNoClass)
                return nullptr;
            image = images[bodyClass];
        }
    }
    HTREEITEM item = m_view->InsertItem(parent, insertAfter, part->GetName(), image,
                                        isTopLevel ? kTreePart : kTreeOperandPart, part->GetID(), true);
    if (!item)
        return nullptr;
    std::vector<IGeometryOperation*> operations;
    History(part, useOwnHistory, cloneOperation, operations);
    // Adds the operation rows only. The operands below them come from AddOperandItems, which
    // AddPartItemRecursive and AddOperationItems call.
    for (IGeometryOperation* o : operations)
        m_view->GetOperationHelper().AddOperationItem(o, item);
    return item;
}

void CHistoryTreePartHelper::AddOperandItems(IGeometryOperation* operation, HTREEITEM operationItem, bool recursive)
{
    // A polyline shows its segments below it instead of operand parts.
    if (operation->GetOperationType() == IGeometryOperationKinds::kPolyline) {
        m_view->GetPolylineHelper().AddSegmentItems(operation, operationItem);
        return;
    }
    // The choice is made once per operation and applies to all its operands: either the whole
    // history, or a history cut at this operation.
    const bool own = KeepsOperandHistory(operation);
    for (IHistoryPart* operand : OperandsOf(operation)) {
        if (recursive)
            AddPartItemRecursive(operand, operationItem, TVI_LAST, false, own, own ? nullptr : operation);
        else
            AddPartItem(operand, operationItem, TVI_LAST, false, own, own ? nullptr : operation);
    }
}

// Recurses together with AddOperandItems: this adds a part and its operations, that adds each
// operation's operands and comes back here. It ends at operations without operands. New rows go
// below the child being visited, so the walk over its siblings is not disturbed.
HTREEITEM CHistoryTreePartHelper::AddPartItemRecursive(IHistoryPart* part, HTREEITEM parent, HTREEITEM insertAfter,
                                                       bool isTopLevel, bool useOwnHistory,
                                                       IGeometryOperation* cloneOperation)
{
    HTREEITEM item = AddPartItem(part, parent, insertAfter, isTopLevel, useOwnHistory, cloneOperation);
    CMultiSelectableTreeCtrl& tree = m_view->GetTree();
    for (HTREEITEM child = item ? tree.GetChildItem(item) : nullptr; child; child = tree.GetNextSiblingItem(child)) {
        const CHistoryTreeData* data = m_view->GetItemMap().GetItemData(child);
        IGeometryOperation* operation =
            data && data->m_kind == kTreeOperation ? m_view->FindOperation(data->m_id) : nullptr;
        if (operation)
            AddOperandItems(operation, child, true);
    }
    return item;
}

// Fills an existing part row one level deep: its operations, and their operand parts with the
// operands' own operations, but nothing below those.
void CHistoryTreePartHelper::AddOperationItems(IHistoryPart* part, HTREEITEM partItem)
{
    for (CGeometryDependencyObject* o : part->GetOperationList()) {
        HTREEITEM item = m_view->GetOperationHelper().AddOperationItem(o, partItem);
        if (item)
            AddOperandItems(o, item, false);
    }
}

// Takes the answer of Before as afterId: the part's own id means first, invalidID means last, and
// another id means after that part's row.
HTREEITEM CHistoryTreePartHelper::AddPartItemAfter(int partId, int afterId, HTREEITEM parent)
{
    IHistoryPart* part = m_hub->GetPart(partId);
    if (!part)
        return nullptr;
    HTREEITEM after = TVI_LAST;
    if (afterId == partId)
        after = TVI_FIRST;
    else if (afterId != id::invalidID) {
        after = m_view->GetItemMap().FindItem(kTreePart, afterId);
        // The row found may sit under another parent, and a tree item can only be inserted after a
        // sibling, so the end of the parent is used then.
        if (!after || m_view->GetTree().GetParentItem(after) != parent)
            after = TVI_LAST;
    }
    return AddPartItem(part, parent, after, true, true, nullptr);
}

void CHistoryTreePartHelper::RemovePartItem(int partId, bool force)
{
    CHistoryTreeHelper& map = m_view->GetItemMap();
    CMultiSelectableTreeCtrl& tree = m_view->GetTree();
    for (HTREEITEM item : map.FindItems(kTreePart, partId)) {
        HTREEITEM parent = tree.GetParentItem(item);
        // Rows outside a group are passed over, so only a row that hangs directly in a group is
        // taken away.
        if (!parent || !map.IsGroupItem(parent))
            continue;
        // Removing the last part also removes what it would leave empty. A part alone in its group
        // takes the group along, and a group that is itself an only child takes its parent. With
        // force only the part's row goes and the empty group stays.
        if (force || !m_view->IsOnlyChild(item))
            m_view->RemoveSubtree(item);
        else if (m_view->IsOnlyChild(parent))
            m_view->RemoveSubtree(tree.GetParentItem(parent));
        else
            m_view->RemoveSubtree(parent);
        return;
    }
}

void CHistoryTreePartHelper::RenameOperandPartItems(HTREEITEM folder, const std::vector<int>& ids)
{
    // The operand-part items of the ids under the folder, found by their id
    // rather than by a walk through the folder.
    CMultiSelectableTreeCtrl& tree = m_view->GetTree();
    for (int id : ids) {
        IHistoryPart* part = m_hub->GetPart(id);
        if (!part)
            continue;
        for (HTREEITEM item : m_view->GetItemMap().FindItems(kTreeOperandPart, id)) {
            HTREEITEM root = item;
            // Climbs to the top of the tree to learn which folder the row belongs to. The folder
            // passed in must therefore be a root item, or nothing matches.
            while (tree.GetParentItem(root))
                root = tree.GetParentItem(root);
            if (root == folder)
                tree.SetItemText(item, part->GetName());
        }
    }
}

// ---- material and assignment groups ----

HTREEITEM CHistoryTreePartHelper::FindMaterialGroup(const AString& key)
{
    // Solids are searched before sheets, so a material used by both gives the group under the
    // solids.
    for (int folder : {kFolderSolids, kFolderSheets}) {
        HTREEITEM f = m_view->FindFolder(folder);
        CMultiSelectableTreeCtrl& tree = m_view->GetTree();
        for (HTREEITEM child = f ? tree.GetChildItem(f) : nullptr; child; child = tree.GetNextSiblingItem(child)) {
            const CHistoryTreeData* data = m_view->GetItemMap().GetItemData(child);
            if (data && data->m_kind == kTreeMaterialGroup && data->m_name == key)
                return child;
        }
    }
    return nullptr;
}

// Finds the group row for the key or creates it in GroupLess order. The folder must be an existing
// row with item data, since its number decides whose groups give the order.
HTREEITEM CHistoryTreePartHelper::GetMaterialGroup(const AString& key, HTREEITEM folder)
{
    CMultiSelectableTreeCtrl& tree = m_view->GetTree();
    // Only the groups of this folder: a material of solids and one of
    // sheets are different groups.
    const auto findIn = [&](const AString& k) -> HTREEITEM {
        for (HTREEITEM child = tree.GetChildItem(folder); child; child = tree.GetNextSiblingItem(child)) {
            const CHistoryTreeData* data = m_view->GetItemMap().GetItemData(child);
            if (data && data->m_kind == kTreeMaterialGroup && data->m_name == k)
                return child;
        }
        return nullptr;
    };
    if (HTREEITEM found = findIn(key))
        return found;
    const int folderNumber = m_view->GetItemMap().GetItemData(folder)->m_id;
    const auto& groups = GroupsOf(folderNumber == kFolderSolids ? kSolidClass : kSheetClass);
    AString label = key;
    HTREEITEM after = TVI_FIRST;
    if (key == kNotAssigned) {
        label = HistoryTreeString(IDS_TREE_NOT_ASSIGNED);
    } else if (key == kNonModel) {
        label = HistoryTreeString(IDS_TREE_NON_MODEL);
        // Non Model goes behind Not Assigned if that row exists, and otherwise to the top.
        if (HTREEITEM na = findIn(kNotAssigned))
            after = na;
    } else {
        // Walks back through the filed groups to the nearest one that already has a row. With
        // copper, steel and zinc filed and no row yet for steel, zinc goes after copper. If no
        // earlier group has a row, the new one goes first.
        auto at = groups.find(key);
        while (at != groups.begin()) {
            --at;
            if (HTREEITEM previous = findIn(at->first)) {
                after = previous;
                break;
            }
        }
    }
    const bool regular = key != kNotAssigned && key != kNonModel;
    HTREEITEM item = tree.InsertItem(label, HistoryTreeImage::kMaterialGroup, HistoryTreeImage::kMaterialGroup,
                                     folder, after);
    // A group remembered as expanded is queued rather than opened here, because it has no children
    // yet and an empty tree item can't be expanded.
    if (m_view->GetItemMap().AcquireNamedItemData(item, kTreeMaterialGroup, key, regular)->m_expanded)
        m_view->QueueExpand(item);
    return item;
}

void CHistoryTreePartHelper::ClearFolder(int folder)
{
    if (HTREEITEM f = m_view->FindFolder(folder))
        m_view->EmptyItem(f);
}

void CHistoryTreePartHelper::FillFolderFlat(int folder, const std::vector<int>& ids)
{
    // Leaving early keeps an empty folder from being created. The ids must already be in display
    // order, because each row is appended at the end.
    if (ids.empty())
        return;
    HTREEITEM f = m_view->GetOrCreateFolder(folder);
    for (int id : ids)
        AddPartItem(m_hub->GetPart(id), f, TVI_LAST, true, true, nullptr);
}

void CHistoryTreePartHelper::FillFolderByMaterial(int folder, int bodyClass)
{
    if (GroupsOf(bodyClass).empty())
        return;
    HTREEITEM f = m_view->GetOrCreateFolder(folder);
    // The groups come in GroupLess order and the parts of each in name order, so appending is
    // enough and no neighbour has to be looked up.
    for (const auto& [key, parts] : GroupsOf(bodyClass)) {
        HTREEITEM group = GetMaterialGroup(key, f);
        for (int id : IDs(parts))
            AddPartItem(m_hub->GetPart(id), group, TVI_LAST, true, true, nullptr);
    }
}

void CHistoryTreePartHelper::InsertInMaterialGroup(int partId, int bodyClass)
{
    // The part must have been filed by Learn, because operator[] would otherwise create an empty
    // record. UpdateItems passes only ids it has found in m_filed.
    const AString key = m_filed[partId].key;
    HTREEITEM groupItem = GetMaterialGroup(key, m_view->GetOrCreateFolder(FolderOfClass(bodyClass)));
    AddPartItemAfter(partId, Before(partId, true), groupItem);
}

void CHistoryTreePartHelper::InsertInAssignmentGroups(const std::vector<int>& added)
{
    std::vector<std::pair<AString, int>> all, listed;
    // The pairs in listed say which rows to insert, and those in all give the order within each
    // name. A part can have a row under more than one name.
    m_hub->GetPartsByAssignment(all, listed, added);
    if (listed.empty())
        return;
    HTREEITEM sheets = m_view->GetOrCreateFolder(kFolderSheets);
    CMultiSelectableTreeCtrl& tree = m_view->GetTree();
    for (const auto& [name, id] : listed) {
        HTREEITEM group = nullptr;
        for (HTREEITEM child = tree.GetChildItem(sheets); child && !group; child = tree.GetNextSiblingItem(child)) {
            const CHistoryTreeData* data = m_view->GetItemMap().GetItemData(child);
            if (data && data->m_kind == kTreeAssignmentGroup && data->m_name == name)
                group = child;
        }
        if (!group) {
            group = tree.InsertItem(name, HistoryTreeImage::kSheet, HistoryTreeImage::kSheet, sheets, TVI_LAST);
            if (m_view->GetItemMap().AcquireNamedItemData(group, kTreeAssignmentGroup, name, false)->m_expanded)
                m_view->QueueExpand(group);
        }
        // After the part before it under the same name.
        int before = id;
        // Looks up this exact name and id and takes the entry in front of it if the name is the
        // same. For (A,5), (A,9), (B,9), part 9 under A goes after 5, while under B its own id is
        // left in before, which means first.
        for (size_t i = 0; i < all.size(); ++i)
            if (all[i].first == name && all[i].second == id) {
                if (i > 0 && all[i - 1].first == name)
                    before = all[i - 1].second;
                break;
            }
        HTREEITEM after = TVI_FIRST;
        // Searches only this group's children, since the same part may also have a row in another
        // group. If the earlier part has no row here, the new row goes first.
        if (before != id)
            for (HTREEITEM child = tree.GetChildItem(group); child; child = tree.GetNextSiblingItem(child))
                if (m_view->GetItemMap().GetItemData(child)->m_id == before)
                    after = child;
        AddPartItem(m_hub->GetPart(id), group, after, true, true, nullptr);
    }
}

void CHistoryTreePartHelper::UngroupSolids()
{
    ClearFolder(kFolderSolids);
    // ListOf rebuilds the list from the groups if only those were kept, so ungrouping needs no new
    // classification.
    FillFolderFlat(kFolderSolids, IDs(ListOf(kSolidClass)));
}

void CHistoryTreePartHelper::UngroupSheets()
{
    ClearFolder(kFolderSheets);
    FillFolderFlat(kFolderSheets, IDs(ListOf(kSheetClass)));
}

void CHistoryTreePartHelper::GroupSolidItemsByMaterial(bool regroup)
{
    ClearFolder(kFolderSolids);
    // With regroup, names, classes and materials are read again for the parts of every class, not
    // only solids. Without it, the keys already stored are used.
    if (regroup)
        ClassifyAll();
    FillFolderByMaterial(kFolderSolids, kSolidClass);
}

void CHistoryTreePartHelper::GroupSheetItemsByMaterial(bool regroup)
{
    ClearFolder(kFolderSheets);
    if (regroup)
        ClassifyAll();
    FillFolderByMaterial(kFolderSheets, kSheetClass);
}

void CHistoryTreePartHelper::GroupSheetItemsByAssignment()
{
    std::vector<std::pair<AString, int>> all, listed;
    // Only inserts rows and clears nothing, so the sheets folder has to be emptied beforehand, as
    // UpdateItems does.
    m_hub->GetPartsByAssignment(all, listed, {});
    if (all.empty())
        return;
    std::vector<int> ids;
    for (const auto& [name, id] : all)
        ids.push_back(id);
    InsertInAssignmentGroups(ids);
}

// ---- the update after a command ----

void CHistoryTreePartHelper::UpdateItems(TarvexCommand* command)
{
    if (!command) {
        // A null command means a full rebuild: the four folders are emptied, the parts are filed
        // afresh, and each folder is filled in the form its grouping asks for.
        for (int folder : {kFolderUnclassified, kFolderSolids, kFolderSheets, kFolderLines})
            ClearFolder(folder);
        ClassifyAll();
        FillFolderFlat(kFolderUnclassified, IDs(ListOf(kUnclassifiedClass)));
        if (IsGroupingSolidsByMaterial())
            FillFolderByMaterial(kFolderSolids, kSolidClass);
        else
            FillFolderFlat(kFolderSolids, IDs(ListOf(kSolidClass)));
        // Assignment grouping takes precedence over material grouping when both are on for sheets.
        if (SupportsAssignmentGrouping())
            GroupSheetItemsByAssignment();
        else if (IsGroupingSheetsByMaterial())
            FillFolderByMaterial(kFolderSheets, kSheetClass);
        else
            FillFolderFlat(kFolderSheets, IDs(ListOf(kSheetClass)));
        FillFolderFlat(kFolderLines, IDs(ListOf(kLineClass)));
        KeepOnlyWhatIsShown();
        return;
    }
    auto* info = dynamic_cast<CGeometryTarvexCommandInfo*>(command->GetInfo(kGeometryCommandInfoKey));
    if (!info) {
        // A command without geometry info changes no part rows, but it may change assignments, so
        // the sheets are regrouped if the design accepts the command.
        auto* design = dynamic_cast<IEMDesign*>(m_hub->GetDesign());
        if (design && design->AcceptsCommand(command) && SupportsAssignmentGrouping()) {
            ClearFolder(kFolderSheets);
            GroupSheetItemsByAssignment();
        }
        return;
    }
    const bool undo = command->IsUndo();
    // Parts are named by the info's elements (a part's id is not the id of
    // its first operation), and by operation ids that are part ids.
    const auto isPart = [&](int id) {
        // A deleted part can no longer be found through the hub, but its row is still in the tree,
        // so the second test recognises it.
        return m_hub->GetPart(id) || m_view->GetItemMap().FindItems(kTreePart, id).size() > 0;
    };
    std::vector<int> newParts, deletedParts, changedParts;
    // An id may be named both as an element and as an operation, so it is taken only once.
    for (const auto* ids : {&info->GetNewElements(), &info->GetNewOperationIDs()})
        for (int id : *ids)
            if (isPart(id) && !Contains(newParts, id))
                newParts.push_back(id);
    for (const auto* ids : {&info->GetDeletedElements(), &info->GetDeletedOperationIDs()})
        for (int id : *ids)
            if (isPart(id) && !Contains(deletedParts, id))
                deletedParts.push_back(id);
    for (const auto* ids : {&info->GetEditedElements(), &info->GetChangedOperationIDs()})
        for (int id : *ids)
            if (isPart(id) && !Contains(changedParts, id))
                changedParts.push_back(id);
    // Undo swaps the roles. If a command created part 12, undoing it puts 12 in remove, and
    // undoing a deletion puts the part in add.
    std::vector<int> remove, add;
    for (int id : newParts)
        (undo ? remove : add).push_back(id);
    for (int id : deletedParts)
        (undo ? add : remove).push_back(id);
    // A changed part is taken out and added again, because a new name, class or material may move
    // it. It is added back only if it still exists and isn't in add already.
    for (int id : changedParts) {
        remove.push_back(id);
        if (!Contains(add, id) && m_hub->GetPart(id))
            add.push_back(id);
    }
    if (remove.empty() && add.empty())
        return;
    KeepOnlyWhatIsShown();
    // The order of the three loops matters. Rows go first, then the filings of removed parts, and
    // then all added parts are learned before any row is inserted, so that Before sees the final
    // neighbours.
    for (int id : remove)
        RemovePartItem(id, false);
    for (int id : remove)
        Forget(id);
    for (int id : add)
        Learn(id);

    // The added parts of each class in name order, each after the part
    // before it in its class.
    std::vector<int> local[4];
    for (int id : add) {
        // Parts that Learn left unfiled for want of a class get no row.
        auto filed = m_filed.find(id);
        if (filed != m_filed.end() && !Contains(local[filed->second.bodyClass], id))
            local[filed->second.bodyClass].push_back(id);
    }
    for (int bodyClass = 0; bodyClass < 4; ++bodyClass) {
        std::vector<int>& ids = local[bodyClass];
        // Equal names are ordered by id, so two parts named Box with ids 12 and 7 come out as 7,
        // 12. Inserting in name order means a new part's predecessor already has its row: with new
        // parts B and C behind A, B goes after A and then C after B.
        std::sort(ids.begin(), ids.end(), [&](int a, int b) {
            const int c = TarvexNameServerCompare::Compare(m_filed[a].name, m_filed[b].name);
            return c ? c < 0 : a < b;
        });
        if (bodyClass == kSheetClass && SupportsAssignmentGrouping()) {
            InsertInAssignmentGroups(ids);
            continue;
        }
        for (int id : ids) {
            if (GroupsMaterialsOf(bodyClass))
                InsertInMaterialGroup(id, bodyClass);
            else
                AddPartItemAfter(id, Before(id, false), m_view->GetOrCreateFolder(FolderOfClass(bodyClass)));
        }
    }
    if (info->GetChangeMask() & 4) {
        // Removing and adding above works on top-level part rows, so rows of a changed part below
        // other parts' operations keep their old text until here. The loop relies on the folder
        // numbers being consecutive.
        for (int folder = kFolderUnclassified; folder <= kFolderCoordinateSystems; ++folder)
            if (HTREEITEM f = m_view->FindFolder(folder))
                RenameOperandPartItems(f, changedParts);
    }
}

// ---- selection ----

void CHistoryTreePartHelper::SelectParts(const CEntityIDList& list, bool focus, bool clearFirst)
{
    CMultiSelectableTreeCtrl& tree = m_view->GetTree();
    CHistoryTreeHelper& map = m_view->GetItemMap();
    // The tree's selection and the marks must be cleared together. A stale mark would make the
    // loop below skip a row that is no longer selected.
    if (clearFirst) {
        tree.DeselectAll();
        map.ClearSelectionMarks();
    }
    HTREEITEM last = nullptr;
    for (int id : list.GetBodyIDs())
        for (HTREEITEM item : map.FindItems(kTreePart, id))
            if (!map.GetSelectionMark(item)) {
                tree.AddSelectItem(item, false);
                map.SetSelectionMark(item, true);
                last = item;
            }
    // Only rows newly selected by this call count for last, so focus stays where it is when
    // everything was selected before.
    if (focus && last)
        tree.FocusItem(last);
}

void CHistoryTreePartHelper::SelectPartsByIds(const std::vector<int>& ids, bool exclusive)
{
    CMultiSelectableTreeCtrl& tree = m_view->GetTree();
    CHistoryTreeHelper& map = m_view->GetItemMap();
    // Only part rows outside ids are deselected; selected operations and other kinds of rows stay
    // as they are.
    if (exclusive)
        for (HTREEITEM item : map.GetSelectedItems()) {
            const CHistoryTreeData* data = map.GetItemData(item);
            if (data->m_kind == kTreePart && !Contains(ids, data->m_id)) {
                tree.SetItemState(item, 0, TVIS_SELECTED);
                map.SetSelectionMark(item, false);
            }
        }
    HTREEITEM last = nullptr;
    for (int id : ids)
        for (HTREEITEM item : map.FindItems(kTreePart, id)) {
            if (!map.GetSelectionMark(item)) {
                tree.AddSelectItem(item, false);
                map.SetSelectionMark(item, true);
            }
            // Set for rows that were already selected too, so focus moves to the last row found
            // even if the selection doesn't change.
            last = item;
        }
    if (last)
        tree.FocusItem(last);
}

void CHistoryTreePartHelper::DeselectPartChildren(const CEntityIDList& list)
{
    CMultiSelectableTreeCtrl& tree = m_view->GetTree();
    CHistoryTreeHelper& map = m_view->GetItemMap();
    for (int id : list.GetBodyIDs())
        for (HTREEITEM item : map.FindItems(kTreePart, id)) {
            if (map.GetSelectionMark(item)) {
                tree.SetItemState(item, 0, TVIS_SELECTED);
                map.SetSelectionMark(item, false);
            }
            // Covers direct children only, not rows further down.
            for (HTREEITEM child = tree.GetChildItem(item); child; child = tree.GetNextSiblingItem(child))
                if (map.GetSelectionMark(child)) {
                    tree.SetItemState(child, 0, TVIS_SELECTED);
                    map.SetSelectionMark(child, false);
                    // An operation is also selected in the view's own selection, so clearing just
                    // its row would leave the two out of step.
                    if (map.GetItemData(child)->m_kind == kTreeOperation)
                        m_view->GetSelection().DeselectOperation(map.GetItemData(child)->m_id);
                }
        }
}

void CHistoryTreePartHelper::SelectPartsFromDesign(const CEntityIDList& list, bool clearFirst)
{
    CMultiSelectableTreeCtrl& tree = m_view->GetTree();
    CHistoryTreeHelper& map = m_view->GetItemMap();
    if (clearFirst) {
        tree.DeselectAll();
        map.ClearSelectionMarks();
    }
    const CSolidraPreferences& preferences = CSolidraPreferences::GetInstance();
    const bool selectLast = preferences.GetSelectLastCmd() != 0;
    const bool expand = preferences.GetExpandTreeOnObjectSelect() != 0;
    std::vector<int> operations;
    for (int id : list.GetBodyIDs())
        for (HTREEITEM item : map.FindItems(kTreePart, id)) {
            if (!map.GetSelectionMark(item)) {
                tree.AddSelectItem(item, false);
                map.SetSelectionMark(item, true);
            }
            // If an operation of the part is to be selected but a child already is, that choice is
            // left alone and the part row is focused when expanding is on.
            if (selectLast && !m_view->GetOperationHelper().PartHasSelectedChild(item)) {
                if (IGeometryOperation* current = m_view->GetOperationHelper().SelectCurrentOperation(item, expand))
                    operations.push_back(current->GetID());
            } else if (expand) {
                tree.FocusItem(item);
            }
        }
    // With clearFirst the call is made even for an empty list, so that an earlier operation
    // selection is cleared as well.
    if (!operations.empty() || clearFirst)
        m_view->GetSelection().SelectOperations(operations, clearFirst);
}

// Searches depth first and leaves in path the kind and id of each row between the starting part
// and the target, without either of them. If operation 30 has operand 20, whose operation 15 has
// target 8, the path is operation 30, operand 20, operation 15.
bool CHistoryTreePartHelper::FindOperandPath(IHistoryPart* part, bool ownHistory, IGeometryOperation* clone,
                                             int target, std::vector<std::pair<int, int>>& path)
{
    std::vector<IGeometryOperation*> operations;
    History(part, ownHistory, clone, operations);
    for (IGeometryOperation* operation : operations) {
        const bool own = KeepsOperandHistory(operation);
        for (IHistoryPart* operand : OperandsOf(operation)) {
            path.push_back({kTreeOperation, operation->GetID()});
            if (operand->GetID() == target)
                return true;
            path.push_back({kTreeOperandPart, operand->GetID()});
            // The same history rule as in AddOperandItems is applied, so the search follows the
            // operations that the rows show.
            if (FindOperandPath(operand, own, own ? nullptr : operation, target, path))
                return true;
            // Takes back the operation and the operand pushed above, so a failed branch leaves
            // path as it was.
            path.pop_back();
            path.pop_back();
        }
    }
    return false;
}

void CHistoryTreePartHelper::ExpandToOperandPart(int partId)
{
    if (!m_hub->GetPart(partId, true))
        return;
    std::vector<IPart*> parts;
    m_hub->GetAllParts(parts, false);
    for (IPart* p : parts) {
        auto* part = dynamic_cast<IHistoryPart*>(p);
        std::vector<std::pair<int, int>> path;
        if (!part || !FindOperandPath(part, true, nullptr, partId, path))
            continue;
        // The search leaves out the part it starts from, so its row is put in front to give the
        // walk a starting item.
        path.insert(path.begin(), {kTreePart, part->GetID()});
        CMultiSelectableTreeCtrl& tree = m_view->GetTree();
        HTREEITEM item = m_view->GetItemMap().FindItem(kTreePart, part->GetID());
        // Expands from the outside inwards and looks for the next row only after its parent is
        // open. The last row is the operation that holds the target: it is expanded and the walk
        // stops. A row that can't be found makes item null and ends the walk.
        for (size_t i = 0; item && i < path.size(); ++i) {
            tree.Expand(item, TVE_EXPAND);
            if (i + 1 == path.size())
                break;
            HTREEITEM next = nullptr;
            for (HTREEITEM child = tree.GetChildItem(item); child && !next; child = tree.GetNextSiblingItem(child)) {
                const CHistoryTreeData* data = m_view->GetItemMap().GetItemData(child);
                if (data && data->m_kind == path[i + 1].first && data->m_id == path[i + 1].second)
                    next = child;
            }
            item = next;
        }
        return;
    }
}

void CHistoryTreePartHelper::AddOperandPartsToSelection(const CEntityIDList& list, bool focus)
{
    const std::vector<int> ids = list.GetBodyIDs();
    // The paths are opened before the tree is walked, so that the search below runs over the
    // expanded rows.
    for (int id : ids)
        ExpandToOperandPart(id);
    CMultiSelectableTreeCtrl& tree = m_view->GetTree();
    CHistoryTreeHelper& map = m_view->GetItemMap();
    for (HTREEITEM item = m_view->GetFirstPartFolder(); item; item = tree.GetNextTreeItem(item)) {
        const CHistoryTreeData* data = map.GetItemData(item);
        if (!data || data->m_kind != kTreeOperandPart || !Contains(ids, data->m_id))
            continue;
        // The first matching row in tree order decides: it is selected, or left as it is if it
        // already was, and the walk ends there.
        if (map.GetSelectionMark(item))
            return;
        tree.AddSelectItem(item, focus);
        map.SetSelectionMark(item, true);
        return;
    }
}
