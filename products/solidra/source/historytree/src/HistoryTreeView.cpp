/*
 * Shows the design's parts, operations and reference objects as a tree and carries selection both
 * ways between tree and design. The view creates one helper per kind of item and runs them in
 * UpdateItems after each command; records in the item map tie tree handles to kinds and ids and
 * remember expansion and selection. Clicks and keys reach the control, which calls
 * SyncSelectionWithView when the selection changed, and that passes it to the design and the
 * document's other trees. Children are filled in one level ahead as items open. The menu commands
 * work on the selected items.
 */
#include "solidra/HistoryTreeView.h"

#include <algorithm>

#include "desktop/IDesign.h"
#include "geometrycore/GeometryDependencyObject.h"
#include "geometrycore/GeometryManager.h"
#include "geometrycore/IHistoryPart.h"
#include "geometrycore/IOperationsManager.h"
#include "geomkernel/EntityIDList.h"
#include "lumenta/Editor3D.h"
#include "mfc/Afx.h"
#include "solidra/HistoryTreeImages.h"
#include "solidra/HistoryTreeOperationHelper.h"
#include "solidra/HistoryTreePartHelper.h"
#include "solidra/HistoryTreeReferenceHelpers.h"
#include "solidra/IGeometryEditorUIManager.h"
#include "solidra/ISolidra.h"
#include "solidra/ISolidraDoc.h"
#include "solidra/ISolidraGUIServices.h"
#include "solidra/SolidraDataManager.h"
#include "solidra/SolidraDrawing.h"
#include "solidra/SolidraManager.h"
#include "solidra/SolidraPreferences.h"
#include "solidra/SolidraResourceIDs.h"
#include "solidra/SolidraResources.h"
#include "solidrautils/EntityID.h"
#include "winsys/Resources.h"

IMPLEMENT_DYNAMIC(CHistoryTreeControl, CMultiSelectableTreeCtrl)
IMPLEMENT_DYNCREATE(CHistoryTreeView, CMultiSelectableTreeView)

// The tree's own commands; the others go on to the document.
BEGIN_MESSAGE_MAP(CHistoryTreeView, CMultiSelectableTreeView)
ON_COMMAND(47455, OnSelectAll)
ON_COMMAND(47125, OnExpandAll)
ON_COMMAND(47124, OnCollapseAll)
ON_COMMAND(47121, OnMaterialProperties)
ON_UPDATE_COMMAND_UI(47121, OnUpdateMaterialProperties)
ON_COMMAND(47360, OnShowInActiveView)
ON_COMMAND(47361, OnShowInAllViews)
ON_COMMAND(47362, OnHideInActiveView)
ON_COMMAND(47365, OnHideInAllViews)
ON_COMMAND(47363, OnFitInActiveView)
ON_COMMAND(47364, OnFitInAllViews)
END_MESSAGE_MAP()

namespace {
struct FolderLook {
    int label;
    int image;
};
// GetOrCreateFolder indexes this table by folder number, so the rows must stand in the order of
// the folder constants. A missing row would compile and be filled with zeros.
const FolderLook kFolders[kFolderCount] = {
    {IDS_TREE_UNCLASSIFIED, HistoryTreeImage::kUnclassified},
    {IDS_TREE_SOLIDS, HistoryTreeImage::kSolid},
    {IDS_TREE_SHEETS, HistoryTreeImage::kSheet},
    {IDS_TREE_LINES, HistoryTreeImage::kLine},
    {IDS_TREE_COORDINATE_SYSTEMS, HistoryTreeImage::kCoordinateSystemsFolder},
    {IDS_TREE_PLANES, HistoryTreeImage::kPlanesFolder},
    {IDS_TREE_POINTS, HistoryTreeImage::kPointsFolder},
    {IDS_TREE_LISTS, HistoryTreeImage::kListsFolder},
};
} // namespace

AString HistoryTreeString(int id)
{
    // Makes this module's resources current until the function returns; otherwise the string could
    // be looked up in the application's resources instead.
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    return AfxLoadString(id);
}

// ---- the control ----

void CHistoryTreeControl::SyncIfChanged()
{
    // The flag is cleared after the sync, so a change flagged in this tree while the selection is
    // handed on does not start another sync with the next key or click.
    if (GetSelectionChangedFlag()) {
        m_owner->SyncSelectionWithView();
        ClearSelectionChangedFlag();
    }
}

void CHistoryTreeControl::OnLButtonDown(HTREEITEM item, bool control)
{
    CMultiSelectableTreeCtrl::OnLButtonDown(item, control);
    SyncIfChanged();
}

void CHistoryTreeControl::OnRButtonDown(HTREEITEM item)
{
    // The base class updates the selection first, then it is handed on, and only then is the menu
    // built: OnContextMenu reads both the tree's selected items and the design's selected parts.
    CMultiSelectableTreeCtrl::OnRButtonDown(item);
    SyncIfChanged();
    m_owner->OnContextMenu();
}

void CHistoryTreeControl::OnKeyDown(UINT key, UINT repeat, UINT flags)
{
    CMultiSelectableTreeCtrl::OnKeyDown(key, repeat, flags);
    SyncIfChanged();
}

bool CHistoryTreeControl::OnItemExpanding(HTREEITEM item, UINT action)
{
    // The expanded mark follows the item as it opens and closes, so that an
    // update need not visit every item to remember it.
    if ((action & TVE_TOGGLE) == TVE_EXPAND) {
        // The item's children exist already; what gets filled in are their own children, so that
        // each child can show whether it opens.
        m_owner->PopulateChildren(item, m_expandAll);
        m_owner->GetItemMap().SetExpandedMark(item, true);
    } else {
        m_owner->GetItemMap().SetExpandedMark(item, false);
    }
    return false;
}

// ---- the view ----

CHistoryTreeView::CHistoryTreeView() = default;

CHistoryTreeView::~CHistoryTreeView()
{
    // The document forgets this tree when it was the document's tree (not
    // only when it was the last view: another view may stay open).
    if (ISolidraDoc* doc = GetSolidraDoc())
        if (doc->GetActiveHistoryTree() == this || GetDocument()->GetViews().size() <= 1)
            doc->SetActiveHistoryTree(nullptr);
    // The helpers were given a pointer to this view, so they go here, while the view's other
    // members still exist.
    m_coordinateSystems.reset();
    m_entityLists.reset();
    m_points.reset();
    m_planes.reset();
    m_parts.reset();
    m_operations.reset();
    m_polylines.reset();
}

std::unique_ptr<CMultiSelectableTreeCtrl> CHistoryTreeView::CreateTreeControl()
{
    return std::make_unique<CHistoryTreeControl>(this);
}

ISolidraDoc* CHistoryTreeView::GetSolidraDoc() const
{
    return dynamic_cast<ISolidraDoc*>(GetDocument());
}

CSolidraManager* CHistoryTreeView::GetManager() const
{
    return m_editor ? m_editor->GetManager() : nullptr;
}

IHistoryTreeSelection& CHistoryTreeView::GetSelection()
{
    if (m_external)
        return *m_external;
    if (!m_standIn)
        m_standIn = std::make_unique<CHistoryTreeSelectionStandIn>(GetManager());
    return *m_standIn;
}

IGeometryOperation* CHistoryTreeView::FindOperation(int id) const
{
    CSolidraManager* hub = GetManager();
    CGeometryManager* geometry = hub ? hub->GetGeometryManager() : nullptr;
    IOperationsManager* operations = geometry ? geometry->GetGeomOperationsManager() : nullptr;
    // Each step may be missing, for instance when no editor is attached; the result is then null,
    // as for an id the operations manager does not find.
    return operations ? operations->FindDependencyObject(id) : nullptr;
}

void CHistoryTreeView::OnInitialUpdate()
{
    CMultiSelectableTreeView::OnInitialUpdate();
    CHistoryTreeImageList::Get();
    ISolidraDoc* doc = GetSolidraDoc();
    if (doc)
        doc->SetActiveHistoryTree(this);
    m_editor = doc ? doc->GetSolidra() : nullptr;
    m_editor3D = m_editor ? dynamic_cast<CEditor3D*>(m_editor->GetEditor()) : nullptr;
    CSolidraManager* hub = GetManager();
    // Without a manager the helpers stay null. The update and selection methods test for that and
    // do nothing.
    if (!hub)
        return;
    m_coordinateSystems = std::make_unique<CHistoryTreeCSHelper>(hub, this);
    m_entityLists = std::make_unique<CHistoryTreeEntityListHelper>(hub, this);
    m_points = std::make_unique<CHistoryTreePointHelper>(hub, this);
    m_planes = std::make_unique<CHistoryTreePlaneHelper>(hub, this);
    m_operations = std::make_unique<CHistoryTreeOperationHelper>(hub, this);
    m_polylines = std::make_unique<CHistoryTreePolylineHelper>(hub, this);
    // The parts helper is created last, so a non-null m_parts means that the other helpers exist
    // and that there was a manager. UpdateItems, Regroup and DeselectAllItems test only this one.
    m_parts = std::make_unique<CHistoryTreePartHelper>(hub, this);
    UpdateItems(nullptr, true);
}

// ---- shared walks ----

HTREEITEM CHistoryTreeView::FindFolder(int number)
{
    CMultiSelectableTreeCtrl& tree = GetTreeCtrl();
    for (HTREEITEM root = tree.GetRootItem(); root; root = tree.GetNextSiblingItem(root)) {
        const CHistoryTreeData* data = m_map.GetItemData(root);
        if (data && data->m_kind == kTreeFolder && data->m_id == number)
            return root;
    }
    return nullptr;
}

HTREEITEM CHistoryTreeView::GetOrCreateFolder(int number)
{
    if (HTREEITEM folder = FindFolder(number))
        return folder;
    HTREEITEM after = TVI_LAST;
    // The part folders stay together at the top in the order of their numbers: a new one goes
    // after the nearest lower one present. Sheets goes after Solids, or after Unclassified when
    // there is no Solids folder, or to the very top when neither exists.
    if (number <= kFolderLines) {
        after = TVI_FIRST;
        for (int before = number - 1; before >= kFolderUnclassified; --before)
            if (HTREEITEM f = FindFolder(before)) {
                after = f;
                break;
            }
    } else if (number == kFolderPoints) {
        // Points follow planes even when other folders were added below in the meantime. The
        // remaining folders go to the end, so their order is that of their creation.
        if (HTREEITEM planes = FindFolder(kFolderPlanes))
            after = planes;
    }
    const FolderLook& look = kFolders[number];
    return InsertItem(TVI_ROOT, after, HistoryTreeString(look.label), look.image, kTreeFolder, number, true, false);
}

HTREEITEM CHistoryTreeView::GetFirstPartFolder()
{
    // The first part folder among the roots ("Unclassified" comes first when
    // there is one), so that walks over part items visit every part folder.
    CMultiSelectableTreeCtrl& tree = GetTreeCtrl();
    for (HTREEITEM root = tree.GetRootItem(); root; root = tree.GetNextSiblingItem(root)) {
        const CHistoryTreeData* data = m_map.GetItemData(root);
        if (data && data->m_kind == kTreeFolder && data->m_id <= kFolderLines)
            return root;
    }
    return nullptr;
}

bool CHistoryTreeView::IsOnlyChild(HTREEITEM item)
{
    CMultiSelectableTreeCtrl& tree = GetTreeCtrl();
    HTREEITEM parent = tree.GetParentItem(item);
    // A root item has no parent and gives false, even when it is the only root.
    return parent && !tree.GetNextSiblingItem(tree.GetChildItem(parent));
}

HTREEITEM CHistoryTreeView::GetItemAfterSubtree(HTREEITEM item)
{
    CMultiSelectableTreeCtrl& tree = GetTreeCtrl();
    // Climbs until an ancestor has a next sibling. With A holding B, B holding C, and D after A,
    // the answer for C, B and A alike is D. Null means that the subtree reaches the end of the
    // tree, so walks that use this as their end must also stop at null.
    for (HTREEITEM up = item; up; up = tree.GetParentItem(up))
        if (HTREEITEM next = tree.GetNextSiblingItem(up))
            return next;
    return nullptr;
}

HTREEITEM CHistoryTreeView::InsertItem(HTREEITEM parent, HTREEITEM after, const AString& text, int image, int kind,
                                       int id, bool regular, bool queue)
{
    HTREEITEM item = GetTreeCtrl().InsertItem(text, image, image, parent, after);
    if (!item)
        return nullptr;
    // The record can come back with the expanded mark already set, from an item that stood here
    // before. The item is not opened at once but queued, as its children may not be in place yet.
    if (m_map.AcquireItemData(item, kind, id, regular)->m_expanded && queue)
        QueueExpand(item);
    return item;
}

void CHistoryTreeView::EmptyItem(HTREEITEM item)
{
    CMultiSelectableTreeCtrl& tree = GetTreeCtrl();
    // The first child is fetched anew each time, because the handle just removed can no longer
    // lead to its sibling.
    while (HTREEITEM child = tree.GetChildItem(item))
        RemoveSubtree(child);
}

void CHistoryTreeView::RemoveSubtree(HTREEITEM item)
{
    CMultiSelectableTreeCtrl& tree = GetTreeCtrl();
    // The end is taken first and the records are released while the items still stand, since the
    // walk needs live handles.
    HTREEITEM end = GetItemAfterSubtree(item);
    for (HTREEITEM i = item; i && i != end; i = tree.GetNextTreeItem(i))
        m_map.ReleaseItem(i);
    // Released items no longer have data, which is how their handles are recognised in the queue.
    // Left there, they would later be expanded although the items are deleted.
    m_expandQueue.erase(std::remove_if(m_expandQueue.begin(), m_expandQueue.end(),
                                       [&](HTREEITEM q) { return !m_map.GetItemData(q); }),
                        m_expandQueue.end());
    tree.DeleteItem(item);
}

void CHistoryTreeView::PopulateChildren(HTREEITEM item, bool expandAll)
{
    CMultiSelectableTreeCtrl& tree = GetTreeCtrl();
    CSolidraManager* hub = GetManager();
    if (!hub)
        return;
    for (HTREEITEM child = tree.GetChildItem(item); child; child = tree.GetNextSiblingItem(child)) {
        // A child that has children was filled earlier; filling it again would double them.
        if (tree.ItemHasChildren(child))
            continue;
        const CHistoryTreeData* data = m_map.GetItemData(child);
        if (!data)
            continue;
        if (data->m_kind == kTreePart || data->m_kind == kTreeOperandPart) {
            if (IHistoryPart* part = hub->GetPart(data->m_id, data->m_kind == kTreeOperandPart))
                m_parts->AddOperationItems(part, child);
        } else if (data->m_kind == kTreeOperation) {
            if (IGeometryOperation* operation = FindOperation(data->m_id))
                m_parts->AddOperandItems(operation, child, expandAll);
        }
    }
}

void CHistoryTreeView::ExpandRememberedItems()
{
    // Expanding may queue more items (children whose records were expanded).
    for (size_t i = 0; i < m_expandQueue.size(); ++i)
        if (m_map.GetItemData(m_expandQueue[i]))
            GetTreeCtrl().Expand(m_expandQueue[i], TVE_EXPAND);
    m_expandQueue.clear();
}

// ---- the update ----

void CHistoryTreeView::UpdateItems(TarvexCommand* command, bool restoreSelection)
{
    // Nothing to update before OnInitialUpdate has created the helpers.
    if (!m_parts)
        return;
    m_expandQueue.clear();
    m_parts->UpdateItems(command);
    m_coordinateSystems->UpdateItems(command);
    m_planes->UpdateItems(command);
    m_points->UpdateItems(command);
    m_entityLists->UpdateItems(command);
    m_operations->UpdateItems(command);
    // Expanding comes before the selection is restored, because opening an item creates items
    // further down, and those may be the selected ones.
    ExpandRememberedItems();
    if (restoreSelection)
        RestoreSelection();
    // Set only after the coordinate system helper has run. It compares the view's recorded id with
    // the hub's, and if both were equal already, the former working system would keep its working
    // image. The line also covers the cases where that helper returned early.
    m_workingCS = GetManager()->GetWorkingCS();
    // Released records are kept until this point, so that an item removed and inserted again
    // within one update can regain its expanded mark.
    m_map.DeleteReleasedData();
    GetTreeCtrl().Invalidate();
}

void CHistoryTreeView::RestoreSelection()
{
    IHistoryTreeSelection& selection = GetSelection();
    CEntityIDList list;
    // The whole selection is read into local copies before the tree is cleared.
    selection.GetSelection(list);
    const std::vector<int> operations = selection.GetSelectedOperations();
    const std::vector<int> systems = selection.GetSelectedCoordinateSystems();
    const std::vector<int> planes = selection.GetSelectedPlanes();
    const std::vector<int> points = selection.GetSelectedPoints();
    const PolylineSegmentSet segments = selection.GetSelectedPolylineSegments();
    const std::vector<int> lists = selection.GetSelectedEntityLists();
    GetTreeCtrl().DeselectAll();
    // Tree state and marks are cleared together, as the helpers skip items whose mark says they
    // are selected.
    m_map.ClearSelectionMarks();
    const bool preference = CSolidraPreferences::GetInstance().GetExpandTreeOnObjectSelect() != 0;
    // With the preference on, the first kind with a selection gets the focus and the later ones do
    // not: for planes and points, the planes helper is called with true and the points helper with
    // false. Operations are passed the preference itself. With it off, no kind asks for focus.
    bool focus = preference;
    if (list.GetCount() > 0) {
        m_parts->SelectParts(list, focus, false);
        focus = false;
    }
    if (!operations.empty()) {
        m_operations->SelectOperations(operations, preference);
        focus = false;
    }
    if (!systems.empty()) {
        m_coordinateSystems->SelectItems(systems, focus);
        focus = false;
    }
    if (!planes.empty()) {
        m_planes->SelectItems(planes, focus);
        focus = false;
    }
    if (!points.empty()) {
        m_points->SelectItems(points, focus);
        focus = false;
    }
    if (!segments.empty()) {
        m_polylines->SelectSegments(segments, focus);
        focus = false;
    }
    if (!lists.empty())
        m_entityLists->SelectItems(lists, focus);
}

// ---- grouping ----

template <class F>
void CHistoryTreeView::Regroup(F&& rebuild)
{
    if (!m_parts)
        return;
    m_expandQueue.clear();
    // Rebuilding replaces items and their selection with them, so the parts are selected again
    // from the design's selection, with the tree cleared first. The released records go last, for
    // the same reason as in UpdateItems.
    rebuild();
    CEntityIDList list;
    GetSelection().GetSelection(list);
    m_parts->SelectParts(list, true, true);
    ExpandRememberedItems();
    m_map.DeleteReleasedData();
}

void CHistoryTreeView::UngroupObjects()
{
    Regroup([&] { m_parts->UngroupSolids(); });
}

void CHistoryTreeView::GroupObjectsByMaterial(bool regroup)
{
    Regroup([&] { m_parts->GroupSolidItemsByMaterial(regroup); });
}

void CHistoryTreeView::GroupSheetsByMaterial(bool regroup)
{
    Regroup([&] { m_parts->GroupSheetItemsByMaterial(regroup); });
}

void CHistoryTreeView::GroupSheetsByAssignment()
{
    Regroup([&] {
        m_parts->UngroupSheets();
        // Looked up after the ungrouping, which may itself change the items, and possibly absent.
        // Emptying the folder lets the grouping by assignment start without leftovers that would
        // show sheets twice.
        if (HTREEITEM sheets = FindFolder(kFolderSheets))
            EmptyItem(sheets);
        m_parts->GroupSheetItemsByAssignment();
    });
}

void CHistoryTreeView::UngroupSheets()
{
    Regroup([&] { m_parts->UngroupSheets(); });
}

void CHistoryTreeView::ApplyGroupingSettings()
{
    CSolidraManager* hub = GetManager();
    IGeometryEditorUIManager* ui = hub ? hub->GetCurrentEditorUIManager() : nullptr;
    if (!ui)
        return;
    // Solids and sheets are settled independently. For sheets, materials win over assignment: the
    // user's choice to group by assignment counts only where sheets carry no materials.
    if (ui->DoSolidsCarryMaterials())
        GroupObjectsByMaterial(true);
    else
        UngroupObjects();
    if (ui->DoSheetsCarryMaterials())
        GroupSheetsByMaterial(true);
    else if (hub->GetGUIServices()->IsGroupSheetsByAssignment())
        GroupSheetsByAssignment();
    else
        UngroupSheets();
}

// ---- the design's selection into the tree ----

void CHistoryTreeView::SelectParts(const CEntityIDList& list, bool focus, bool clearFirst)
{
    // This and the following calls bring a selection made elsewhere into the tree. They do nothing
    // while the helpers are missing, so another tree may call them at any time.
    if (m_parts)
        m_parts->SelectParts(list, focus, clearFirst);
}

void CHistoryTreeView::SelectPartsByIds(const std::vector<int>& ids, bool exclusive)
{
    if (m_parts)
        m_parts->SelectPartsByIds(ids, exclusive);
}

void CHistoryTreeView::SelectPartsFromDesign(const CEntityIDList& list, bool clearFirst)
{
    if (m_parts)
        m_parts->SelectPartsFromDesign(list, clearFirst);
}

void CHistoryTreeView::AddOperandPartsToSelection(const CEntityIDList& list, bool focus)
{
    if (m_parts)
        m_parts->AddOperandPartsToSelection(list, focus);
}

void CHistoryTreeView::DeselectPartChildren(const CEntityIDList& list)
{
    if (m_parts)
        m_parts->DeselectPartChildren(list);
}

void CHistoryTreeView::SelectOperations(const std::vector<int>& ids, bool focus)
{
    if (m_operations)
        m_operations->SelectOperations(ids, focus);
}

void CHistoryTreeView::SelectPolylineSegments(const PolylineSegmentSet& segments, bool focus)
{
    if (m_polylines)
        m_polylines->SelectSegments(segments, focus);
}

void CHistoryTreeView::SelectCoordinateSystems(const std::vector<int>& ids, bool focus)
{
    // Changes items and marks only, not the design's selection; handing a selection to another
    // tree therefore does not come back from there.
    if (m_coordinateSystems)
        m_coordinateSystems->SelectItems(ids, focus);
}

void CHistoryTreeView::SelectPlanes(const std::vector<int>& ids, bool focus)
{
    if (m_planes)
        m_planes->SelectItems(ids, focus);
}

void CHistoryTreeView::SelectPoints(const std::vector<int>& ids, bool focus)
{
    if (m_points)
        m_points->SelectItems(ids, focus);
}

void CHistoryTreeView::SelectEntityLists(const std::vector<int>& ids, bool focus)
{
    if (m_entityLists)
        m_entityLists->SelectItems(ids, focus);
}

void CHistoryTreeView::SetWorkingCoordinateSystem(int id)
{
    if (m_coordinateSystems)
        m_coordinateSystems->SetWorkingCoordinateSystem(id);
}

void CHistoryTreeView::DeselectAllItems()
{
    GetTreeCtrl().DeselectAll();
    m_map.ClearSelectionMarks();
    if (!m_parts)
        return;
    IHistoryTreeSelection& selection = GetSelection();
    // An empty list with replace set clears the kind, as nothing is added after the old ids are
    // dropped.
    selection.SelectOperations({}, true);
    selection.SelectCoordinateSystems({}, true);
    selection.SelectPlanes({}, true);
    selection.SelectPoints({}, true);
    selection.SelectPolylineSegments({}, true);
}

// ---- the tree's selection into the design ----

template <class F>
void CHistoryTreeView::ForOtherTrees(F&& f)
{
    // Also proves that there is a document, which the next line uses.
    if (!GetSolidraDoc())
        return;
    for (CView* view : GetDocument()->GetViews())
        if (auto* tree = dynamic_cast<CHistoryTreeView*>(view))
            if (tree != this)
                f(*tree);
}

void CHistoryTreeView::SyncSelectionWithView()
{
    // The old value is restored rather than false, so a nested call does not end the state of the
    // outer one.
    const bool wasHandingOn = m_handingOn;
    m_handingOn = true;
    HandOnSelection();
    m_handingOn = wasHandingOn;
}

void CHistoryTreeView::HandOnSelection()
{
    CMultiSelectableTreeCtrl& tree = GetTreeCtrl();
    // The marks are brought up to date before the early return below, so they match the tree even
    // when nothing is handed to the design.
    m_map.ClearSelectionMarks();
    const std::vector<HTREEITEM> selected = tree.GetSelectedItems();
    for (HTREEITEM item : selected)
        m_map.SetSelectionMark(item, true);
    CSolidraManager* hub = GetManager();
    if (!hub || hub->GetGUIServices()->IsInGUIOperation(true))
        return;
    CEntityIDList parts, operands;
    std::vector<int> operations, systems, planes, points, lists;
    PolylineSegmentSet segments;
    for (HTREEITEM item : selected) {
        const CHistoryTreeData* data = m_map.GetItemData(item);
        // Items without a record, or with one not marked regular, do not stand for a design object
        // that can be selected.
        if (!data || !data->m_isRegular)
            continue;
        switch (data->m_kind) {
        case kTreePart:
            parts.AddBody(data->m_id);
            break;
        case kTreeOperandPart:
            operands.AddBody(data->m_id);
            break;
        case kTreeOperation:
            operations.push_back(data->m_id);
            break;
        case kTreeCoordinateSystem:
            systems.push_back(data->m_id);
            break;
        case kTreePlane:
            planes.push_back(data->m_id);
            break;
        case kTreePoint:
            points.push_back(data->m_id);
            break;
        case kTreeEntityList:
            lists.push_back(data->m_id);
            break;
        case kTreePolylineSegment: {
            // A segment item holds only its index; the operation it belongs to is the parent
            // item's id. Both are needed, since the same index can occur under several polylines.
            const CHistoryTreeData* parent = m_map.GetItemData(tree.GetParentItem(item));
            segments.insert({parent ? parent->m_id : 0, data->m_id});
            break;
        }
        default:
            break;
        }
    }
    // A coordinate system becomes the working one only when it is the sole selected item and not
    // the working one already. Selected together with a plane, it is merely selected. The images
    // change only if the hub accepts the switch.
    if (selected.size() == 1 && systems.size() == 1 && systems.front() != hub->GetWorkingCS()) {
        const int cs = systems.front();
        if (hub->SetWorkingCS(cs, true, false)) {
            SetWorkingCoordinateSystem(cs);
            ForOtherTrees([&](CHistoryTreeView& other) { other.SetWorkingCoordinateSystem(cs); });
        }
    }
    IHistoryTreeSelection& selection = GetSelection();
    // Empty lists are passed on too, because that is what clears a kind that is no longer
    // selected. Parts go first and replace the old selection, then operand parts are added to
    // them; in the reverse order the replacing call would drop the operands. Other trees get the
    // same sequence.
    selection.SelectEntities(parts, false);
    ForOtherTrees([&](CHistoryTreeView& other) { other.SelectParts(parts, true, true); });
    selection.SelectEntities(operands, true);
    ForOtherTrees([&](CHistoryTreeView& other) { other.AddOperandPartsToSelection(operands, true); });
    selection.SelectOperations(operations, true);
    ForOtherTrees([&](CHistoryTreeView& other) { other.SelectOperations(operations, true); });
    selection.SelectCoordinateSystems(systems, true);
    ForOtherTrees([&](CHistoryTreeView& other) { other.SelectCoordinateSystems(systems, true); });
    selection.SelectPlanes(planes, true);
    ForOtherTrees([&](CHistoryTreeView& other) { other.SelectPlanes(planes, true); });
    selection.SelectPoints(points, true);
    ForOtherTrees([&](CHistoryTreeView& other) { other.SelectPoints(points, true); });
    selection.SelectPolylineSegments(segments, true);
    ForOtherTrees([&](CHistoryTreeView& other) { other.SelectPolylineSegments(segments, true); });
    selection.SelectEntityLists(lists, true);
    ForOtherTrees([&](CHistoryTreeView& other) { other.SelectEntityLists(lists, true); });
    if (ISolidraDoc* doc = GetSolidraDoc()) {
        // Status text and views are refreshed once, when the selection is complete.
        doc->SetSelectionStatusText();
        doc->RefreshViews();
    }
}

void CHistoryTreeView::OnLButtonDblClk(HTREEITEM item, bool onButton)
{
    // A double click on the expand button only opens or closes the item, and a handle that the
    // model does not know is ignored.
    if (onButton || !GetTreeCtrl().GetModel().IsItem(item))
        return;
    CSolidraManager* hub = GetManager();
    CSolidraDataManager* data = hub ? hub->GetDataManager() : nullptr;
    // The properties opened are those of the design's selection, not of the clicked item alone.
    if (data && data->HasSelection())
        if (ISolidraDoc* doc = GetSolidraDoc())
            doc->EditSelectionProperties();
}

void CHistoryTreeView::OnSelectAll()
{
    CMultiSelectableTreeCtrl& tree = GetTreeCtrl();
    std::vector<HTREEITEM> containers;
    for (HTREEITEM item : tree.GetSelectedItems()) {
        const CHistoryTreeData* data = m_map.GetItemData(item);
        if (!data)
            continue;
        const bool partFolder = data->m_kind == kTreeFolder && data->m_id <= kFolderLines;
        // Unclassified, Lines and the group items hold their parts directly, so each is a
        // container as it stands. Solids and Sheets may be grouped and are handled below.
        if ((partFolder && (data->m_id == kFolderUnclassified || data->m_id == kFolderLines)) ||
            data->m_kind == kTreeMaterialGroup || data->m_kind == kTreeAssignmentGroup) {
            containers.push_back(item);
        } else if (partFolder) {
            // The first child tells whether the folder is grouped. A Solids folder with two
            // material groups gives two containers; an ungrouped one is itself the container.
            HTREEITEM first = tree.GetChildItem(item);
            if (first && m_map.IsGroupItem(first))
                for (HTREEITEM group = first; group; group = tree.GetNextSiblingItem(group))
                    containers.push_back(group);
            else
                containers.push_back(item);
        }
    }
    CEntityIDList all;
    bool first = true;
    for (HTREEITEM container : containers) {
        CEntityIDList list;
        for (HTREEITEM child = tree.GetChildItem(container); child; child = tree.GetNextSiblingItem(child))
            if (const CHistoryTreeData* data = m_map.GetItemData(child)) {
                list.AddBody(data->m_id);
                all.AddBody(data->m_id);
            }
        // Only the first container clears the tree's earlier selection; the later ones add to it.
        // The design and the other trees then get all ids in a single call.
        m_parts->SelectParts(list, true, first);
        first = false;
    }
    GetSelection().SelectEntities(all, false);
    ForOtherTrees([&](CHistoryTreeView& other) { other.SelectParts(all, true, true); });
    if (ISolidraDoc* doc = GetSolidraDoc()) {
        doc->SetSelectionStatusText();
        doc->RefreshViews();
    }
}

std::vector<IDrawing3D*> CHistoryTreeView::SelectedPartDrawings() const
{
    std::vector<IDrawing3D*> drawings;
    CSolidraManager* hub = GetManager();
    CSolidraDataManager* data = hub ? hub->GetDataManager() : nullptr;
    if (!data)
        return drawings;
    std::vector<int> ids;
    data->GetSelectedPartIDs(ids, false, true);
    // Parts without a drawing are left out, so the result can be shorter than the list of ids, or
    // empty.
    for (int id : ids)
        if (CSolidraDrawing* drawing = data->FindDrawing(id))
            drawings.push_back(drawing);
    return drawings;
}

void CHistoryTreeView::ForSelectedDrawings(void (CEditor3D::*step)(IDrawing3D*), bool hides)
{
    const std::vector<IDrawing3D*> drawings = SelectedPartDrawings();
    if (!m_editor3D || drawings.empty())
        return;
    // The drawings were collected up front, so clearing the selection afterwards does not affect
    // them. Hiding clears it because the parts would otherwise stay selected while out of sight.
    // The views are redrawn once, after the last drawing.
    for (IDrawing3D* drawing : drawings)
        (m_editor3D->*step)(drawing);
    if (hides)
        if (CSolidraDataManager* data = GetManager() ? GetManager()->GetDataManager() : nullptr)
            data->ClearSelectionThroughDocument();
    m_editor3D->RefreshAllViews();
}

void CHistoryTreeView::OnShowInActiveView() { ForSelectedDrawings(&CEditor3D::ShowInActiveView, false); }
void CHistoryTreeView::OnShowInAllViews() { ForSelectedDrawings(&CEditor3D::ShowInAllViews, false); }
void CHistoryTreeView::OnHideInActiveView() { ForSelectedDrawings(&CEditor3D::HideInActiveView, true); }
void CHistoryTreeView::OnHideInAllViews() { ForSelectedDrawings(&CEditor3D::HideInAllViews, true); }

void CHistoryTreeView::OnFitInActiveView()
{
    // The second argument picks the views: false here for the active one, true in OnFitInAllViews.
    if (m_editor3D)
        m_editor3D->FitToDrawingsBBox(SelectedPartDrawings(), false);
}

void CHistoryTreeView::OnFitInAllViews()
{
    if (m_editor3D)
        m_editor3D->FitToDrawingsBBox(SelectedPartDrawings(), true);
}

void CHistoryTreeView::OnMaterialProperties()
{
    CSolidraManager* hub = GetManager();
    CSolidraDataManager* data = hub ? hub->GetDataManager() : nullptr;
    if (!data)
        return;
    CMultiSelectableTreeCtrl& tree = GetTreeCtrl();
    std::vector<AString> names;
    AString material;
    for (HTREEITEM item : tree.GetSelectedItems()) {
        const CHistoryTreeData* group = m_map.GetItemData(item);
        if (!group || group->m_kind != kTreeMaterialGroup)
            continue;
        // Taken before the test for a regular group, so a group that is not regular still supplies
        // its text but none of its parts. With several groups selected, the text of the last one
        // is used for the parts of all regular ones.
        material = tree.GetItemText(item);
        if (!group->m_isRegular)
            continue;
        for (HTREEITEM child = tree.GetChildItem(item); child; child = tree.GetNextSiblingItem(child))
            if (const CHistoryTreeData* member = m_map.GetItemData(child))
                if (IHistoryPart* part = hub->GetPart(member->m_id))
                    names.push_back(part->GetName());
    }
    data->AssignMaterialToNamedParts(names, material, nullptr);
}

void CHistoryTreeView::OnUpdateMaterialProperties(CCmdUI* ui)
{
    CMultiSelectableTreeCtrl& tree = GetTreeCtrl();
    int groups = 0, materials = 0;
    for (HTREEITEM item : tree.GetSelectedItems())
        if (const CHistoryTreeData* group = m_map.GetItemData(item))
            if (group->m_kind == kTreeMaterialGroup) {
                ++groups;
                materials += group->m_isRegular ? 1 : 0;
            }
    // A single group must be regular. One that is not gives groups 1 and materials 0, and the
    // command is disabled; two selected groups enable it whatever they are.
    ui->Enable(groups > 1 || (groups == 1 && materials == 1));
}

void CHistoryTreeView::OnExpandAll()
{
    CHistoryTreeControl& tree = GetTree();
    // While this is set, OnItemExpanding passes it on to PopulateChildren. It has to be reset at
    // the end, or later single clicks would expand in the same way.
    tree.SetExpandAll(true);
    // The selected handles are copied, so the loop does not depend on what expanding does to the
    // control's own list.
    for (HTREEITEM chosen : std::vector<HTREEITEM>(tree.GetSelectedItems())) {
        HTREEITEM end = GetItemAfterSubtree(chosen);
        // Each step is taken after the item has been opened, so children created by the expansion
        // are visited in turn. The end lies outside the subtree and stays valid.
        for (HTREEITEM item = chosen; item && item != end; item = tree.GetNextTreeItem(item))
            if (!tree.GetItemState(item, TVIS_EXPANDED))
                tree.Expand(item, TVE_TOGGLE);
    }
    tree.SetExpandAll(false);
}

void CHistoryTreeView::OnCollapseAll()
{
    // Only through the chosen item's subtree.
    CHistoryTreeControl& tree = GetTree();
    for (HTREEITEM chosen : std::vector<HTREEITEM>(tree.GetSelectedItems())) {
        HTREEITEM end = GetItemAfterSubtree(chosen);
        // Starts below the chosen item, which stays open itself. A chosen item without children is
        // passed over.
        for (HTREEITEM item = tree.GetChildItem(chosen); item && item != end; item = tree.GetNextTreeItem(item))
            if (tree.GetItemState(item, TVIS_EXPANDED))
                tree.Expand(item, TVE_TOGGLE);
    }
}

// ---- the context menu ----

namespace {
// The items of the first pop-up of a menu resource, merged into the menu
// under construction at `at` (made from them when there is none yet).
bool MergeMenu(std::unique_ptr<winsys::Menu>& popup, int id, size_t at = 0)
{
    HMENU loaded = winsys::LoadMenu(GetSolidraResources(), id);
    const winsys::Menu* first = loaded && loaded->GetItemCount() ? loaded->GetSubMenu(0) : nullptr;
    if (!first) {
        winsys::DestroyMenu(loaded);
        return false;
    }
    if (!popup) {
        // Copied, since the source belongs to the loaded menu that is destroyed below.
        popup = std::make_unique<winsys::Menu>(*first);
    } else {
        // A position past the end means append. The default of 0 puts the new items on top in
        // their own order: A, B merged into X, Y gives A, B, X, Y. Nested pop-ups are copied for
        // the same reason as the first one.
        at = std::min(at, popup->GetItemCount());
        for (size_t i = 0; i < first->GetItemCount(); ++i) {
            const winsys::Menu::Item& item = first->GetItem(i);
            popup->InsertItem(at + i, item.flags, item.id, item.text,
                              item.popup ? std::make_unique<winsys::Menu>(*item.popup) : nullptr);
        }
    }
    winsys::DestroyMenu(loaded);
    return true;
}

bool MergeWithSeparator(std::unique_ptr<winsys::Menu>& popup, int id)
{
    // Goes on top before the wanted menu goes above it, and so ends up between the new items and
    // the earlier ones. The first menu of all needs nothing in between.
    if (popup)
        MergeMenu(popup, 25211);
    return MergeMenu(popup, id);
}
} // namespace

void CHistoryTreeView::OnContextMenu()
{
    CHistoryTreeControl& tree = GetTree();
    CSolidraManager* hub = GetManager();
    // With nothing selected, m_contextMenu is left as it was.
    if (!hub || !tree.GetFirstSelectedItem())
        return;
    bool solids = false, sheets = false, group = false, properties = false, material = false;
    int parts = 0, operands = 0, operations = 0, planes = 0, lists = 0, segments = 0;
    for (HTREEITEM item = tree.GetFirstSelectedItem(); item; item = tree.GetNextSelectedItem(item)) {
        const CHistoryTreeData* data = m_map.GetItemData(item);
        if (!data)
            continue;
        if (data->m_kind == kTreeFolder && data->m_id <= kFolderLines) {
            solids = solids || data->m_id == kFolderSolids;
            sheets = sheets || data->m_id == kFolderSheets;
            group = true;
        }
        // A range test, so it depends on the order of the item kinds: whatever is declared between
        // these two counts as well.
        properties = data->m_kind >= kTreePart && data->m_kind <= kTreePolylineSegment;
        if (data->m_kind == kTreeMaterialGroup) {
            material = true;
            group = true;
        } else if (data->m_kind == kTreeAssignmentGroup) {
            group = true;
        } else if (data->m_isRegular) {
            switch (data->m_kind) {
            case kTreePart:
                // A part counts only while the hub can find it. Operand parts are looked up with
                // the flag set, as in PopulateChildren.
                parts += hub->GetPart(data->m_id) ? 1 : 0;
                break;
            case kTreeOperandPart:
                operands += hub->GetPart(data->m_id, true) ? 1 : 0;
                break;
            case kTreeOperation:
                ++operations;
                break;
            case kTreePlane:
                ++planes;
                break;
            case kTreeEntityList:
                ++lists;
                break;
            case kTreePolylineSegment:
                ++segments;
                break;
            default:
                break;
            }
        }
    }
    std::unique_ptr<winsys::Menu> popup;
    // Most merges below insert at the top, so what is merged first ends up lower in the menu.
    if (operations > 0)
        MergeMenu(popup, 25319);
    // During a GUI operation only the operations menu above and the closing menus below are
    // offered.
    if (!hub->GetGUIServices()->IsInGUIOperation(false)) {
        IGeometryEditorUIManager* ui = hub->GetCurrentEditorUIManager();
        if (properties)
            MergeMenu(popup, 25198);
        if (!GetSelection().GetSelectedParts().empty())
            MergeMenu(popup, 19255);
        // Parts come before operand parts: with both selected, only the menu for parts is merged.
        if (parts > 0)
            MergeMenu(popup, 25183);
        else if (operands > 0)
            MergeMenu(popup, 25179);
        if (material)
            MergeWithSeparator(popup, 25192);
        if (solids && ui && ui->GetSolidsFolderMenu())
            MergeWithSeparator(popup, ui->GetSolidsFolderMenu());
        auto* design = dynamic_cast<IEMDesign*>(hub->GetDesign());
        // The sheets menu needs a design that has assignment groups; for a design of another type
        // the cast gives null and the menu is left out.
        if (sheets && design && design->HasAssignmentGroups() && ui && ui->GetSheetsFolderMenu())
            MergeWithSeparator(popup, ui->GetSheetsFolderMenu());
        if (segments > 0) {
            MergeWithSeparator(popup, 25180);
            // Offered for exactly one segment, in addition to the menu for any number of them.
            if (segments == 1)
                MergeMenu(popup, 25186);
        }
        if (planes > 0)
            MergeWithSeparator(popup, 25196);
        if (lists > 0)
            MergeWithSeparator(popup, 19282);
    }
    // Must be read before the next merge, which creates the pop-up if there was none. From there
    // on the pop-up exists, so its item count can be taken below.
    const bool hadPopup = popup != nullptr;
    if (!MergeWithSeparator(popup, 25189))
        return;
    // Placed behind the first two items when there were earlier menus, otherwise at the end.
    if (group)
        MergeMenu(popup, 25317, hadPopup ? 2 : popup->GetItemCount());
    // The view owns the finished menu; the one from the previous call is destroyed here.
    m_contextMenu = std::move(popup);
}
