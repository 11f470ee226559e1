/*
 * Keeps the operation items below parts, and the segment items below polyline operations, in step
 * with the model and with the design's selection. After a command, parts that gained operations
 * without being reported themselves are rebuilt whole, then items of removed operations are
 * deleted. Selecting changes both the tree control's state and the mark in the item map, because
 * later calls decide from the marks. Items are found through the map by kind and id, or by walking
 * the tree, so only items already filled in can be selected.
 */
#include "solidra/HistoryTreeOperationHelper.h"

#include <algorithm>

#include "geomkernel/GeometryTarvexCommandInfo.h"
#include "geomkernel/PolylineParameters.h"
#include "geomkernel/PolylineSegment.h"
#include "geometrycore/GeometryDependencyObject.h"
#include "geometrycore/IHistoryPart.h"
#include "geometrycore/PolylineOperation.h"
#include "solidra/HistoryTreeImages.h"
#include "solidra/HistoryTreePartHelper.h"
#include "solidra/HistoryTreeView.h"
#include "solidra/SolidraManager.h"
#include "ventari/Command.h"

HTREEITEM CHistoryTreeOperationHelper::AddOperationItem(IGeometryOperation* operation, HTREEITEM parent)
{
    if (!operation)
        return nullptr;
    // The operation type gives both the label and the image, while the operation's id becomes the
    // record's id, by which selection and removal find the item later.
    const int kind = operation->GetOperationType();
    return m_view->InsertItem(parent, TVI_LAST, HistoryTreeOperationLabel(kind), HistoryTreeImage::OfOperation(kind),
                              kTreeOperation, operation->GetID(), true);
}

void CHistoryTreeOperationHelper::UpdateItems(TarvexCommand* command)
{
    auto* info = command ? dynamic_cast<CGeometryTarvexCommandInfo*>(command->GetInfo(kGeometryCommandInfoKey))
                         : nullptr;
    if (!info)
        return;
    const bool undo = command->IsUndo();
    // Undo swaps the two lists: if the command created operation 9, undoing it puts 9 among the
    // removed ones, and redoing it among the added ones.
    const std::vector<int>& added = undo ? info->GetDeletedOperationIDs() : info->GetNewOperationIDs();
    const std::vector<int>& removed = undo ? info->GetNewOperationIDs() : info->GetDeletedOperationIDs();
    // An operation in the history of a part the info names needs nothing
    // here; that is looked at first, since finding an operation's part in
    // the model means looking through every part.
    std::vector<int> reported;
    for (const auto* ids : {&info->GetNewElements(), &info->GetEditedElements(), &info->GetDeletedElements()})
        reported.insert(reported.end(), ids->begin(), ids->end());
    const auto inReportedPart = [&](int operationId) {
        for (int partId : reported)
            if (IHistoryPart* part = m_hub->GetPart(partId))
                for (CGeometryDependencyObject* o : part->GetOperationList())
                    if (o->GetID() == operationId)
                        return true;
        return false;
    };
    std::vector<int> parts;
    for (int id : added) {
        if (inReportedPart(id))
            continue;
        IGeometryOperation* operation = m_view->FindOperation(id);
        IPart* part = operation ? operation->GetReferencePart() : nullptr;
        if (!part)
            continue;
        const int partId = part->GetID();
        // Parts the info names are left out here, and a part that gained several operations is
        // entered once, so it is rebuilt once.
        if (!info->IsEditedElement(partId) && !info->IsDeletedElement(partId) && !info->IsNewElement(partId) &&
            std::find(parts.begin(), parts.end(), partId) == parts.end())
            parts.push_back(partId);
    }
    CMultiSelectableTreeCtrl& tree = m_view->GetTree();
    CHistoryTreeHelper& map = m_view->GetItemMap();
    for (int partId : parts) {
        // FindItem gives null when the part has no item or more than one, and such a part is not
        // rebuilt.
        HTREEITEM item = map.FindItem(kTreePart, partId);
        if (!item)
            continue;
        // Parent and predecessor are read before the removal, because the item's handle is of no
        // use after it.
        HTREEITEM parent = tree.GetParentItem(item);
        HTREEITEM previous = tree.GetPrevSiblingItem(item);
        const CHistoryTreeData* before = previous ? map.GetItemData(previous) : nullptr;
        // The rebuilt item goes after the part before it: with parts 4 and 7 as siblings,
        // rebuilding 7 passes 4. When no part comes before, the part's own id is passed.
        const int after = before && before->m_kind == kTreePart ? before->m_id : partId;
        m_view->GetPartHelper().RemovePartItem(partId, true);
        m_view->GetPartHelper().AddPartItemAfter(partId, after, parent);
    }
    for (int id : removed)
        RemoveOperationItems(id);
}

void CHistoryTreeOperationHelper::SelectOperations(const std::vector<int>& ids, bool focus)
{
    CMultiSelectableTreeCtrl& tree = m_view->GetTree();
    CHistoryTreeHelper& map = m_view->GetItemMap();
    HTREEITEM last = nullptr;
    for (int id : ids)
        for (HTREEITEM item : map.FindItems(kTreeOperation, id))
            if (!map.GetSelectionMark(item)) {
                tree.AddSelectItem(item, false);
                map.SetSelectionMark(item, true);
                last = item;
                break;
            }
    // Focus moves once, to the last item newly selected; if all were selected already, it stays
    // where it is.
    if (focus && last)
        tree.FocusItem(last);
}

bool CHistoryTreeOperationHelper::PartHasSelectedChild(HTREEITEM partItem)
{
    CMultiSelectableTreeCtrl& tree = m_view->GetTree();
    // Looks at direct children only and reads their marks, not the state of the tree control.
    for (HTREEITEM child = tree.GetChildItem(partItem); child; child = tree.GetNextSiblingItem(child))
        if (m_view->GetItemMap().GetSelectionMark(child))
            return true;
    return false;
}

IGeometryOperation* CHistoryTreeOperationHelper::SelectCurrentOperation(HTREEITEM partItem, bool focus)
{
    CHistoryTreeHelper& map = m_view->GetItemMap();
    const CHistoryTreeData* data = map.GetItemData(partItem);
    if (!data || data->m_kind != kTreePart)
        return nullptr;
    IGeometryOperation* current = m_view->GetSelection().GetCurrentOperationOfPart(data->m_id);
    if (!current)
        return nullptr;
    CMultiSelectableTreeCtrl& tree = m_view->GetTree();
    for (HTREEITEM child = tree.GetChildItem(partItem); child; child = tree.GetNextSiblingItem(child)) {
        const CHistoryTreeData* c = map.GetItemData(child);
        if (c && c->m_kind == kTreeOperation && c->m_id == current->GetID()) {
            tree.AddSelectItem(child, focus);
            map.SetSelectionMark(child, true);
            break;
        }
    }
    // The operation is returned even if no child item stands for it, so a result that isn't null
    // does not mean something was selected in the tree.
    return current;
}

void CHistoryTreeOperationHelper::RemoveOperationItems(int operationId)
{
    // FindItems returns a copy of the list, which lets the loop run on while RemoveSubtree takes
    // items out of the index.
    for (HTREEITEM item : m_view->GetItemMap().FindItems(kTreeOperation, operationId))
        m_view->RemoveSubtree(item);
}

int CHistoryTreePolylineHelper::AddSegmentItems(IGeometryOperation* polyline, HTREEITEM operationItem)
{
    auto* operation = dynamic_cast<IPolylineOperation*>(polyline);
    CPolylineParameters* parameters = operation ? operation->GetParameters() : nullptr;
    // An operation that is no polyline, or has no parameters, adds nothing and counts as 0
    // segments.
    if (!parameters)
        return 0;
    const auto& segments = parameters->GetSegments();
    for (size_t i = 0; i < segments.size(); ++i) {
        const int type = segments[i]->GetSegmentType();
        int image = HistoryTreeImage::kOtherSegment;
        switch (type) {
        case kPolylineLineSegment:
            image = HistoryTreeImage::kLineSegment;
            break;
        case kPolylineArcSegment:
            image = HistoryTreeImage::kArcSegment;
            break;
        case kPolylineSplineSegment:
            image = HistoryTreeImage::kSplineSegment;
            break;
        case kPolylineAngularArcSegment:
            image = HistoryTreeImage::kAngularArcSegment;
            break;
        default:
            break;
        }
        // The item's id is the segment's index, unique only within its polyline. SelectSegments
        // pairs it with the parent's id, so the third segment of operation 12 is (12, 2).
        m_view->InsertItem(operationItem, TVI_LAST, AString(L"Create") + segments[i]->GetBlockName(), image,
                           kTreePolylineSegment, int(i), true);
    }
    return int(segments.size());
}

void CHistoryTreePolylineHelper::SelectSegments(const PolylineSegmentSet& segments, bool focus)
{
    CMultiSelectableTreeCtrl& tree = m_view->GetTree();
    CHistoryTreeHelper& map = m_view->GetItemMap();
    HTREEITEM folder = m_view->GetFirstPartFolder();
    for (HTREEITEM item = folder ? tree.GetNextTreeItem(folder) : nullptr; item; item = tree.GetNextTreeItem(item)) {
        const CHistoryTreeData* data = map.GetItemData(item);
        if (!data)
            continue;
        // Segments occur only below the part folders, so the walk ends at the first folder
        // numbered above kFolderLines.
        if (data->m_kind == kTreeFolder && data->m_id > kFolderLines)
            break;
        if (data->m_kind != kTreePolylineSegment)
            continue;
        const CHistoryTreeData* parent = map.GetItemData(tree.GetParentItem(item));
        const std::pair<int, int> pair(parent ? parent->m_id : 0, data->m_id);
        const bool wanted = segments.count(pair) > 0;
        // Only differences are applied: wanted segments not yet marked are added and marked ones
        // no longer wanted are cleared. An empty set thus deselects every marked segment the walk
        // reaches.
        if (wanted && !data->m_selected) {
            tree.AddSelectItem(item, focus);
            map.SetSelectionMark(item, true);
        } else if (!wanted && data->m_selected) {
            tree.SetItemState(item, 0, TVIS_SELECTED);
            map.SetSelectionMark(item, false);
        }
    }
}
