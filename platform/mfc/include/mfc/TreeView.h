#pragma once
// A tree control with multiple selection and the view that holds one. The
// control keeps its items in a tree model of the window system (every
// change told to the model's observers); a click or a key that changes the
// selection sets a flag that the owner reads and clears. Expanding an item
// first asks OnItemExpanding, which may fill the item's children; the item
// then shows as expanded when it has children. The view makes its control
// on the first initial update through the virtual CreateTreeControl.
#include <memory>
#include <vector>

#include "mfc/DocView.h"
#include "winsys/TreeModel.h"

class CMultiSelectableTreeCtrl : public CWnd {
    DECLARE_DYNAMIC(CMultiSelectableTreeCtrl)
public:
    explicit CMultiSelectableTreeCtrl(bool multiSelect = true) : m_multiSelect(multiSelect) {}

    winsys::TreeModel& GetModel() { return m_model; }
    const winsys::TreeModel& GetModel() const { return m_model; }

    HTREEITEM InsertItem(const CString& text, int image, int selectedImage, HTREEITEM parent = TVI_ROOT,
                         HTREEITEM after = TVI_LAST)
    {
        return m_model.InsertItem(text, image, selectedImage, parent, after);
    }
    BOOL DeleteItem(HTREEITEM item) { return m_model.DeleteItem(item); }
    BOOL DeleteAllItems() { return m_model.DeleteItem(TVI_ROOT); }
    HTREEITEM GetRootItem() const { return m_model.GetRootItem(); }
    HTREEITEM GetParentItem(HTREEITEM item) const { return m_model.GetParentItem(item); }
    HTREEITEM GetChildItem(HTREEITEM item) const { return m_model.GetChildItem(item); }
    HTREEITEM GetNextSiblingItem(HTREEITEM item) const { return m_model.GetNextSiblingItem(item); }
    HTREEITEM GetPrevSiblingItem(HTREEITEM item) const { return m_model.GetPrevSiblingItem(item); }
    BOOL ItemHasChildren(HTREEITEM item) const { return m_model.ItemHasChildren(item); }
    HTREEITEM GetNextTreeItem(HTREEITEM item) const { return m_model.GetNextTreeItem(item); }
    CString GetItemText(HTREEITEM item) const { return m_model.GetItemText(item); }
    BOOL SetItemText(HTREEITEM item, const CString& text)
    {
        m_model.SetItemText(item, text);
        return m_model.IsItem(item);
    }
    BOOL GetItemImage(HTREEITEM item, int& image, int& selectedImage) const
    {
        m_model.GetItemImage(item, image, selectedImage);
        return m_model.IsItem(item);
    }
    BOOL SetItemImage(HTREEITEM item, int image, int selectedImage)
    {
        m_model.SetItemImage(item, image, selectedImage);
        return m_model.IsItem(item);
    }
    UINT GetItemState(HTREEITEM item, UINT mask) const { return m_model.GetItemState(item, mask); }
    // With `notify` the change counts as one the user made.
    void SetItemState(HTREEITEM item, UINT state, UINT mask, bool notify = false);
    // TVE_EXPAND, TVE_COLLAPSE, TVE_TOGGLE (with TVE_COLLAPSERESET); false for no item.
    BOOL Expand(HTREEITEM item, UINT code);

    // ---- multiple selection ----
    const std::vector<HTREEITEM>& GetSelectedItems() const { return m_model.GetSelectedItems(); }
    // The first (next) selected item in selection order; null when none (more).
    HTREEITEM GetFirstSelectedItem() const;
    HTREEITEM GetNextSelectedItem(HTREEITEM item) const;
    void AddSelectItem(HTREEITEM item, bool focus);
    void DeselectAll() { m_model.DeselectAll(); }
    void FocusItem(HTREEITEM item) { m_model.FocusItem(item); }
    HTREEITEM GetFocusItem() const { return m_model.GetFocusItem(); }

    // ---- the user's clicks and keys ----
    // A left click on an item: alone it makes the item the selection, with
    // Control it toggles the item in the selection.
    virtual void OnLButtonDown(HTREEITEM item, bool control);
    // A right click selects the item unless it is selected already.
    virtual void OnRButtonDown(HTREEITEM item);
    bool GetSelectionChangedFlag() const { return m_selectionChanged; }
    void ClearSelectionChangedFlag() { m_selectionChanged = false; }

protected:
    // Before an item expands or collapses (TVE_EXPAND or TVE_COLLAPSE);
    // true refuses the change.
    virtual bool OnItemExpanding(HTREEITEM item, UINT action) { return false; }

private:
    winsys::TreeModel m_model;
    bool m_multiSelect;
    bool m_selectionChanged = false;
};

class CMultiSelectableTreeView : public CView {
    DECLARE_DYNAMIC(CMultiSelectableTreeView)
public:
    ~CMultiSelectableTreeView() override;
    // The control; made by CreateTreeControl on first use.
    CMultiSelectableTreeCtrl& GetTreeCtrl();
    void OnInitialUpdate() override;

protected:
    virtual std::unique_ptr<CMultiSelectableTreeCtrl> CreateTreeControl()
    {
        return std::make_unique<CMultiSelectableTreeCtrl>(true);
    }

private:
    std::unique_ptr<CMultiSelectableTreeCtrl> m_tree;
};
