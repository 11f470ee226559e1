#pragma once
// TreeModel: the items of a tree control with multiple selection. Each item
// has a text, an image and a selected image (indices into the control's
// image list), state bits (selected, expanded) and its place among its
// siblings. Items are named by handles (HTREEITEM) that stay valid until
// the item is deleted. The selection is a list in the order the items were
// selected; one item may have the focus. Every change is told to the
// observers (kItems for an item added, deleted or changed, kSelection for
// the selection or the focus, with the item's serial number as the index).
// Inserting, deleting and stepping to a neighbour cost the same whatever the
// size of the tree.
#include <cstddef>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include "winsys/Model.h"

namespace winsys {

struct TreeItem;

} // namespace winsys

using HTREEITEM = winsys::TreeItem*;

// Insertion places and state bits of tree items.
inline HTREEITEM const TVI_ROOT = reinterpret_cast<HTREEITEM>(static_cast<intptr_t>(-0x10000));
inline HTREEITEM const TVI_FIRST = reinterpret_cast<HTREEITEM>(static_cast<intptr_t>(-0x0FFFF));
inline HTREEITEM const TVI_LAST = reinterpret_cast<HTREEITEM>(static_cast<intptr_t>(-0x0FFFE));
inline constexpr unsigned TVIS_SELECTED = 0x0002;
inline constexpr unsigned TVIS_EXPANDED = 0x0020;
inline constexpr unsigned TVE_COLLAPSE = 0x0001;
inline constexpr unsigned TVE_EXPAND = 0x0002;
inline constexpr unsigned TVE_TOGGLE = 0x0003;
inline constexpr unsigned TVE_COLLAPSERESET = 0x8000;

namespace winsys {

struct TreeItem {
    std::wstring text;
    int image = 0;
    int selectedImage = 0;
    unsigned state = 0;
    // A number unique among the items the model ever made.
    int serial = 0;
    TreeItem* parent = nullptr;
    TreeItem* firstChild = nullptr;
    TreeItem* lastChild = nullptr;
    TreeItem* prev = nullptr;
    TreeItem* next = nullptr;
};

class TreeModel : public CModel {
public:
    TreeModel() = default;
    ~TreeModel() override;
    TreeModel(const TreeModel&) = delete;
    TreeModel& operator=(const TreeModel&) = delete;

    // A new item under `parent` (TVI_ROOT or null: a root) after `after`
    // (TVI_FIRST, TVI_LAST or a child of `parent`); null when `after` is
    // no child of `parent`.
    HTREEITEM InsertItem(const std::wstring& text, int image, int selectedImage, HTREEITEM parent, HTREEITEM after);
    // Deletes the item with its children (TVI_ROOT: every item).
    bool DeleteItem(HTREEITEM item);
    void DeleteAllItems() { DeleteItem(TVI_ROOT); }
    // Whether the handle names an item of this model.
    bool IsItem(HTREEITEM item) const { return item && m_items.count(item) > 0; }
    size_t GetCount() const { return m_items.size(); }

    HTREEITEM GetRootItem() const { return m_firstRoot; }
    HTREEITEM GetParentItem(HTREEITEM item) const { return item ? item->parent : nullptr; }
    HTREEITEM GetChildItem(HTREEITEM item) const { return item ? item->firstChild : m_firstRoot; }
    HTREEITEM GetNextSiblingItem(HTREEITEM item) const { return item ? item->next : nullptr; }
    HTREEITEM GetPrevSiblingItem(HTREEITEM item) const { return item ? item->prev : nullptr; }
    bool ItemHasChildren(HTREEITEM item) const { return item && item->firstChild; }
    // The next item in traversal order (children first, then the next
    // sibling, then the next sibling of the nearest ancestor that has one).
    HTREEITEM GetNextTreeItem(HTREEITEM item) const;

    const std::wstring& GetItemText(HTREEITEM item) const;
    void SetItemText(HTREEITEM item, const std::wstring& text);
    void GetItemImage(HTREEITEM item, int& image, int& selectedImage) const;
    void SetItemImage(HTREEITEM item, int image, int selectedImage);
    unsigned GetItemState(HTREEITEM item, unsigned mask) const { return item ? item->state & mask : 0; }
    // Sets the bits of `mask` to those of `state`; a change of the selected
    // bit moves the item into or out of the selection list.
    void SetItemState(HTREEITEM item, unsigned state, unsigned mask);

    // ---- multiple selection ----
    // Selected items in the order they were selected.
    const std::vector<HTREEITEM>& GetSelectedItems() const { return m_selected; }
    void AddSelectItem(HTREEITEM item);
    void DeselectAll();
    HTREEITEM GetFocusItem() const { return m_focus; }
    void FocusItem(HTREEITEM item);

private:
    void Unlink(TreeItem* item);
    // Deletes the item and its children (already unlinked).
    void Forget(TreeItem* item);
    void RemoveFromSelection(TreeItem* item);

    std::unordered_set<const TreeItem*> m_items;
    TreeItem* m_firstRoot = nullptr;
    TreeItem* m_lastRoot = nullptr;
    std::vector<HTREEITEM> m_selected;
    HTREEITEM m_focus = nullptr;
    int m_nextSerial = 1;
};

} // namespace winsys
