#pragma once
// CHistoryTreeView: the history tree pane of a design window. It shows the
// model in folders: parts by the kind of their body ("Unclassified",
// "Solids", "Sheets", "Lines"), each part with the operations of its history
// and, under an operation that consumed other parts, those parts with their
// histories (filled when the item is first expanded); then "Coordinate
// Systems", "Planes", "Points" and "Lists". It is built in full on its first
// update and item by item after each command, from the command's geometry
// info; expanded items stay expanded across an update. A selection made in
// the tree becomes the design's selection, and the design's selection is
// mirrored into the tree.
//
// CHistoryTreeControl: the view's tree control: clicks and keys that change
// the selection hand it to the design; expanding an item fills its children.
#include <memory>
#include <vector>

#include "mfc/TreeView.h"
#include "winsys/Menu.h"
#include "solidra/HistoryTreeData.h"
#include "solidra/HistoryTreeSelection.h"

class CEditor3D;
class CEntityIDList;
class CHistoryTreeCSHelper;
class CHistoryTreeEntityListHelper;
class CHistoryTreeOperationHelper;
class CHistoryTreePartHelper;
class CHistoryTreePlaneHelper;
class CHistoryTreePointHelper;
class CHistoryTreePolylineHelper;
class CHistoryTreeView;
class CSolidraManager;
class IDrawing3D;
class IGeometryOperation;
class ISolidra;
class ISolidraDoc;
class TarvexCommand;

// A text of the module's string table (the folder and group labels).
AString HistoryTreeString(int id);

class CHistoryTreeControl : public CMultiSelectableTreeCtrl {
    DECLARE_DYNAMIC(CHistoryTreeControl)
public:
    explicit CHistoryTreeControl(CHistoryTreeView* owner) : CMultiSelectableTreeCtrl(true), m_owner(owner) {}
    void OnLButtonDown(HTREEITEM item, bool control) override;
    void OnRButtonDown(HTREEITEM item) override;
    void OnKeyDown(UINT key, UINT repeat, UINT flags) override;
    bool IsExpandingAll() const { return m_expandAll; }
    void SetExpandAll(bool on) { m_expandAll = on; }

protected:
    bool OnItemExpanding(HTREEITEM item, UINT action) override;

private:
    void SyncIfChanged();

    CHistoryTreeView* m_owner;
    bool m_expandAll = false;
};

class CHistoryTreeView : public CMultiSelectableTreeView {
    DECLARE_DYNCREATE(CHistoryTreeView)
public:
    CHistoryTreeView();
    ~CHistoryTreeView() override;

    void OnInitialUpdate() override;
    void OnUpdate(CView*, intptr_t, CObject*) override {}
    // The update after a command done, undone or redone (null: rebuild all).
    void UpdateItems(TarvexCommand* command, bool restoreSelection);

    // ---- grouping ----
    void UngroupObjects();
    void GroupObjectsByMaterial(bool regroup);
    void GroupSheetsByMaterial(bool regroup);
    void GroupSheetsByAssignment();
    void UngroupSheets();
    void ApplyGroupingSettings();

    // ---- the design's selection mirrored into the tree ----
    void SelectParts(const CEntityIDList& list, bool focus, bool clearFirst);
    void SelectPartsByIds(const std::vector<int>& ids, bool exclusive);
    void SelectPartsFromDesign(const CEntityIDList& list, bool clearFirst);
    void AddOperandPartsToSelection(const CEntityIDList& list, bool focus);
    void DeselectPartChildren(const CEntityIDList& list);
    void SelectOperations(const std::vector<int>& ids, bool focus);
    void SelectPolylineSegments(const PolylineSegmentSet& segments, bool focus);
    void SelectCoordinateSystems(const std::vector<int>& ids, bool focus);
    void SelectPlanes(const std::vector<int>& ids, bool focus);
    void SelectPoints(const std::vector<int>& ids, bool focus);
    void SelectEntityLists(const std::vector<int>& ids, bool focus);
    void SetWorkingCoordinateSystem(int id);
    void DeselectAllItems();

    // ---- the tree's selection handed to the design ----
    void SyncSelectionWithView();
    // While the tree's selection goes to the design (a folder chosen
    // selects nothing there, and stays chosen in the tree).
    bool IsHandingOnSelection() const { return m_handingOn; }
    // Commands of the tree: select all parts of the chosen folders and
    // groups, expand and collapse whole subtrees.
    void OnSelectAll();
    // A double click off an expand button opens the properties of the
    // design's selection for editing, when anything is selected.
    void OnLButtonDblClk(HTREEITEM item, bool onButton);
    void OnExpandAll();
    void OnCollapseAll();
    // The parts of the chosen material groups (not of "Not Assigned" or
    // "Non Model") take the material the user chooses, starting at the last
    // group's; enabled for two groups or more, or one real material.
    void OnMaterialProperties();
    void OnUpdateMaterialProperties(CCmdUI* ui);
    // The selected parts' drawings shown, hidden or fitted in the active
    // view or in every view; hiding clears the design's selection.
    void OnShowInActiveView();
    void OnShowInAllViews();
    void OnHideInActiveView();
    void OnHideInAllViews();
    void OnFitInActiveView();
    void OnFitInAllViews();
    // The context menu of the selected items; shown (kept as the last
    // context menu) when it has the tree's own entries.
    void OnContextMenu();
    const winsys::Menu* GetLastContextMenu() const { return m_contextMenu.get(); }

    DECLARE_MESSAGE_MAP()

    // Where the tree reads and sets the design's selection (not owned;
    // null: the stand-in over the data manager).
    void SetSelectionServices(IHistoryTreeSelection* selection) { m_external = selection; }
    IHistoryTreeSelection& GetSelection();

    // ---- what the item objects share ----
    CHistoryTreeControl& GetTree() { return static_cast<CHistoryTreeControl&>(GetTreeCtrl()); }
    CHistoryTreeHelper& GetItemMap() { return m_map; }
    CSolidraManager* GetManager() const;
    ISolidra* GetEditor() const { return m_editor; }
    ISolidraDoc* GetSolidraDoc() const;
    // The operation of that id (of a part, an operand part or a reference object), or null.
    IGeometryOperation* FindOperation(int id) const;
    HTREEITEM FindFolder(int number);
    // The folder, made when missing, at its place among the roots.
    HTREEITEM GetOrCreateFolder(int number);
    HTREEITEM GetFirstPartFolder();
    bool IsOnlyChild(HTREEITEM item);
    HTREEITEM GetItemAfterSubtree(HTREEITEM item);
    void QueueExpand(HTREEITEM item) { m_expandQueue.push_back(item); }
    int GetWorkingCSID() const { return m_workingCS; }
    void SetWorkingCSID(int id) { m_workingCS = id; }
    // Inserts an item with its record; queued for expansion when its record was expanded.
    HTREEITEM InsertItem(HTREEITEM parent, HTREEITEM after, const AString& text, int image, int kind, int id,
                         bool regular, bool queue = true);
    // Releases the item and everything below it, then deletes it.
    void RemoveSubtree(HTREEITEM item);
    // Releases and deletes everything below the item; the item stays.
    void EmptyItem(HTREEITEM item);
    // Fills the children of the children of an item about to expand.
    void PopulateChildren(HTREEITEM item, bool expandAll);

    CHistoryTreePartHelper& GetPartHelper() { return *m_parts; }
    CHistoryTreeOperationHelper& GetOperationHelper() { return *m_operations; }
    CHistoryTreePolylineHelper& GetPolylineHelper() { return *m_polylines; }
    CHistoryTreeCSHelper& GetCSHelper() { return *m_coordinateSystems; }

protected:
    std::unique_ptr<CMultiSelectableTreeCtrl> CreateTreeControl() override;

private:
    // The drawings of the design's selected parts.
    std::vector<IDrawing3D*> SelectedPartDrawings() const;
    // Each selected part's drawing through the editor; hiding clears the selection.
    void ForSelectedDrawings(void (CEditor3D::*step)(IDrawing3D*), bool hides);
    void ExpandRememberedItems();
    void HandOnSelection();
    void RestoreSelection();
    template <class F>
    void Regroup(F&& rebuild);
    // The other history trees of the document.
    template <class F>
    void ForOtherTrees(F&& f);

    ISolidra* m_editor = nullptr;
    // The same editor as the 3D editor that shows and hides drawings in views.
    CEditor3D* m_editor3D = nullptr;
    std::unique_ptr<CHistoryTreeCSHelper> m_coordinateSystems;
    std::unique_ptr<CHistoryTreeEntityListHelper> m_entityLists;
    std::unique_ptr<CHistoryTreePointHelper> m_points;
    std::unique_ptr<CHistoryTreePlaneHelper> m_planes;
    std::unique_ptr<CHistoryTreeOperationHelper> m_operations;
    std::unique_ptr<CHistoryTreePolylineHelper> m_polylines;
    std::unique_ptr<CHistoryTreePartHelper> m_parts;
    CHistoryTreeHelper m_map;
    std::vector<HTREEITEM> m_expandQueue;
    int m_workingCS = 0;
    std::unique_ptr<CHistoryTreeSelectionStandIn> m_standIn;
    std::unique_ptr<winsys::Menu> m_contextMenu;
    IHistoryTreeSelection* m_external = nullptr;
    bool m_handingOn = false;
};
