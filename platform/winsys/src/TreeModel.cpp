/*
 * Keeps a tree of items as doubly linked sibling lists, with m_items holding every live item,
 * m_selected the selected ones and m_focus at most one. Calls that change a given item check it
 * with IsItem and do nothing if that fails. Links and state are brought up to date before Notify,
 * which carries the item's serial, or -1 when no single item is meant. Deletion first unlinks the
 * top item and then frees its whole subtree.
 */
#include "winsys/TreeModel.h"

#include <algorithm>

namespace winsys {

namespace {
const std::wstring kNoText;
}

TreeModel::~TreeModel()
{
    // The root links need no repair as all items go; `next` is read before Forget frees the item.
    for (TreeItem* item = m_firstRoot; item;) {
        TreeItem* next = item->next;
        Forget(item);
        item = next;
    }
}

HTREEITEM TreeModel::InsertItem(const std::wstring& text, int image, int selectedImage, HTREEITEM parent,
                                HTREEITEM after)
{
    if (parent == TVI_ROOT)
        parent = nullptr;
    if (parent && !IsItem(parent))
        return nullptr;
    // References to the list ends let the same linking code serve the root level and a parent's
    // children.
    TreeItem*& first = parent ? parent->firstChild : m_firstRoot;
    TreeItem*& last = parent ? parent->lastChild : m_lastRoot;
    TreeItem* previous = nullptr;
    if (after == TVI_LAST)
        previous = last;
    else if (after != TVI_FIRST && after != TVI_ROOT) {
        // `after` must be a sibling under the same parent, or the new item would be linked into
        // two lists.
        if (!IsItem(after) || after->parent != parent)
            return nullptr;
        previous = after;
    }
    auto* item = new TreeItem;
    item->text = text;
    item->image = image;
    item->selectedImage = selectedImage;
    item->serial = m_nextSerial++;
    item->parent = parent;
    item->prev = previous;
    // With siblings A and B and `after` = A, `previous` is A and `next` is B. With no `previous`
    // the item goes in front of the old first one, or becomes both ends of an empty list.
    item->next = previous ? previous->next : first;
    if (item->next)
        item->next->prev = item;
    else
        last = item;
    if (previous)
        previous->next = item;
    else
        first = item;
    m_items.insert(item);
    Notify(ModelChangeKind::kItems, item->serial);
    return item;
}

// Takes the item out of its sibling list but leaves its children and parent pointer in place. It
// must run before Forget, since it reads the item's links.
void TreeModel::Unlink(TreeItem* item)
{
    TreeItem*& first = item->parent ? item->parent->firstChild : m_firstRoot;
    TreeItem*& last = item->parent ? item->parent->lastChild : m_lastRoot;
    if (item->prev)
        item->prev->next = item->next;
    else
        first = item->next;
    if (item->next)
        item->next->prev = item->prev;
    else
        last = item->prev;
    item->prev = item->next = nullptr;
}

// Tests the item's current state, so it must run before the selected bit is cleared, and it does
// not clear that bit itself. It also drops the focus if the item holds it.
void TreeModel::RemoveFromSelection(TreeItem* item)
{
    if (item->state & TVIS_SELECTED)
        m_selected.erase(std::remove(m_selected.begin(), m_selected.end(), item), m_selected.end());
    if (m_focus == item)
        m_focus = nullptr;
}

// Frees the subtree children first, without repairing sibling links or sending a notice; both are
// left to the caller.
void TreeModel::Forget(TreeItem* item)
{
    for (TreeItem* child = item->firstChild; child;) {
        TreeItem* next = child->next;
        Forget(child);
        child = next;
    }
    RemoveFromSelection(item);
    m_items.erase(item);
    delete item;
}

bool TreeModel::DeleteItem(HTREEITEM item)
{
    if (item == TVI_ROOT) {
        const bool any = m_firstRoot != nullptr;
        // Each pass deletes the current first root and moves m_firstRoot on, with one notice per
        // root.
        while (m_firstRoot)
            DeleteItem(m_firstRoot);
        return any;
    }
    if (!IsItem(item))
        return false;
    // Saved now because the notice goes out after the item has been freed.
    const int serial = item->serial;
    Unlink(item);
    Forget(item);
    Notify(ModelChangeKind::kItems, serial);
    return true;
}

HTREEITEM TreeModel::GetNextTreeItem(HTREEITEM item) const
{
    if (!item)
        return nullptr;
    if (item->firstChild)
        return item->firstChild;
    // Walks in display order, parents before children. With roots A and B, and A1 and A2 under A,
    // the order is A, A1, A2, B: A2 has no next sibling, so the climb reaches A and returns B.
    for (TreeItem* up = item; up; up = up->parent)
        if (up->next)
            return up->next;
    return nullptr;
}

const std::wstring& TreeModel::GetItemText(HTREEITEM item) const
{
    return item ? item->text : kNoText;
}

void TreeModel::SetItemText(HTREEITEM item, const std::wstring& text)
{
    if (!IsItem(item) || item->text == text)
        return;
    item->text = text;
    Notify(ModelChangeKind::kItems, item->serial);
}

void TreeModel::GetItemImage(HTREEITEM item, int& image, int& selectedImage) const
{
    image = item ? item->image : -1;
    selectedImage = item ? item->selectedImage : -1;
}

void TreeModel::SetItemImage(HTREEITEM item, int image, int selectedImage)
{
    if (!IsItem(item) || (item->image == image && item->selectedImage == selectedImage))
        return;
    item->image = image;
    item->selectedImage = selectedImage;
    Notify(ModelChangeKind::kItems, item->serial);
}

void TreeModel::SetItemState(HTREEITEM item, unsigned state, unsigned mask)
{
    if (!IsItem(item))
        return;
    // Only bits in `mask` change: state 0110 with mask 0011 and new bits 0001 becomes 0101.
    const unsigned next = (item->state & ~mask) | (state & mask);
    if (next == item->state)
        return;
    const bool wasSelected = (item->state & TVIS_SELECTED) != 0;
    const bool selected = (next & TVIS_SELECTED) != 0;
    if (wasSelected && !selected)
        RemoveFromSelection(item);
    item->state = next;
    if (selected && !wasSelected)
        m_selected.push_back(item);
    Notify(wasSelected != selected ? ModelChangeKind::kSelection : ModelChangeKind::kItems, item->serial);
}

void TreeModel::AddSelectItem(HTREEITEM item)
{
    SetItemState(item, TVIS_SELECTED, TVIS_SELECTED);
}

void TreeModel::DeselectAll()
{
    if (m_selected.empty())
        return;
    // The list is emptied before the items' bits are cleared, and one notice covers them all. The
    // focus stays where it is.
    const std::vector<HTREEITEM> selected = m_selected;
    m_selected.clear();
    for (HTREEITEM item : selected)
        item->state &= ~TVIS_SELECTED;
    Notify(ModelChangeKind::kSelection, -1);
}

void TreeModel::FocusItem(HTREEITEM item)
{
    // Null is allowed and clears the focus.
    if (item && !IsItem(item))
        return;
    if (m_focus == item)
        return;
    m_focus = item;
    Notify(ModelChangeKind::kSelection, item ? item->serial : -1);
}

} // namespace winsys
