#pragma once
// The operation items of the history tree and the segment items of
// polylines.
//
// CHistoryTreeOperationHelper: an operation item is labelled with the
// script name of its kind and shows the kind's image. After a command that
// added operations to a part that the command does not name, the part's
// item is made again; the items of removed operations go. It also selects
// operation items for the design and picks the item of a part's current
// operation.
//
// CHistoryTreePolylineHelper: one item per segment under the item of a
// polyline ("CreateLine", "CreateArc", ...), selected by the pair
// (polyline operation id, segment index).
#include <vector>

#include "halvane/AString.h"
#include "solidra/HistoryTreeSelection.h"
#include "winsys/TreeModel.h"

class CHistoryTreeView;
class CSolidraManager;
class IGeometryOperation;
class TarvexCommand;

// The label of an operation item: the script name of the kind.
AString HistoryTreeOperationLabel(int kind);

class CHistoryTreeOperationHelper {
public:
    CHistoryTreeOperationHelper(CSolidraManager* hub, CHistoryTreeView* view) : m_hub(hub), m_view(view) {}
    virtual ~CHistoryTreeOperationHelper() = default;

    // Appends the item of one operation under `parent`.
    HTREEITEM AddOperationItem(IGeometryOperation* operation, HTREEITEM parent);
    void UpdateItems(TarvexCommand* command);
    void SelectOperations(const std::vector<int>& ids, bool focus);
    bool PartHasSelectedChild(HTREEITEM partItem);
    IGeometryOperation* SelectCurrentOperation(HTREEITEM partItem, bool focus);
    void RemoveOperationItems(int operationId);

private:
    CSolidraManager* m_hub;
    CHistoryTreeView* m_view;
};

class CHistoryTreePolylineHelper {
public:
    CHistoryTreePolylineHelper(CSolidraManager* hub, CHistoryTreeView* view) : m_hub(hub), m_view(view) {}
    virtual ~CHistoryTreePolylineHelper() = default;

    // The segment items of a polyline operation under its item; the number of segments.
    int AddSegmentItems(IGeometryOperation* polyline, HTREEITEM operationItem);
    void SelectSegments(const PolylineSegmentSet& segments, bool focus);

private:
    // Kept for the segment items' own lookups; none needs it yet.
    [[maybe_unused]] CSolidraManager* m_hub;
    CHistoryTreeView* m_view;
};
