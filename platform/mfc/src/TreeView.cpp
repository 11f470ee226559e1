/*
 * Adds multiple selection and expand or collapse handling on top of a tree model that stores items
 * and their state. Mouse handlers update the model's selection and focus and raise
 * m_selectionChanged. The view creates its tree control on first request.
 */
#include "mfc/TreeView.h"

#include <algorithm>

IMPLEMENT_DYNAMIC(CMultiSelectableTreeCtrl, CWnd)
IMPLEMENT_DYNAMIC(CMultiSelectableTreeView, CView)

void CMultiSelectableTreeCtrl::SetItemState(HTREEITEM item, UINT state, UINT mask, bool notify)
{
    const UINT before = m_model.GetItemState(item, TVIS_SELECTED);
    m_model.SetItemState(item, state, mask);
    // The flag is raised if the selected bit really changed, not when the same state is set again
    // or other bits are touched.
    if (notify && before != m_model.GetItemState(item, TVIS_SELECTED))
        m_selectionChanged = true;
}

BOOL CMultiSelectableTreeCtrl::Expand(HTREEITEM item, UINT code)
{
    if (!m_model.IsItem(item))
        return FALSE;
    const bool expanded = m_model.GetItemState(item, TVIS_EXPANDED) != 0;
    UINT action = code & TVE_TOGGLE;
    if (action == TVE_TOGGLE)
        action = expanded ? TVE_COLLAPSE : TVE_EXPAND;
    // Already in the wanted state, so there is nothing to do, unless a collapse must also drop the
    // children of an item that is closed.
    if ((action == TVE_EXPAND) == expanded && !(code & TVE_COLLAPSERESET))
        return TRUE;
    // A nonzero answer vetoes the change, before the model has been touched.
    if (OnItemExpanding(item, action | (code & TVE_COLLAPSERESET)))
        return FALSE;
    if (action == TVE_EXPAND) {
        // An item without children isn't marked expanded, yet the call still returns TRUE.
        if (m_model.ItemHasChildren(item))
            m_model.SetItemState(item, TVIS_EXPANDED, TVIS_EXPANDED);
    } else {
        m_model.SetItemState(item, 0, TVIS_EXPANDED);
        if (code & TVE_COLLAPSERESET)
            while (HTREEITEM child = m_model.GetChildItem(item))
                m_model.DeleteItem(child);
    }
    return TRUE;
}

HTREEITEM CMultiSelectableTreeCtrl::GetFirstSelectedItem() const
{
    const auto& selected = m_model.GetSelectedItems();
    return selected.empty() ? nullptr : selected.front();
}

HTREEITEM CMultiSelectableTreeCtrl::GetNextSelectedItem(HTREEITEM item) const
{
    const auto& selected = m_model.GetSelectedItems();
    auto at = std::find(selected.begin(), selected.end(), item);
    // Also returns nullptr when the item is no longer selected, so fetch the next item before
    // deselecting the current one.
    if (at == selected.end() || ++at == selected.end())
        return nullptr;
    return *at;
}

void CMultiSelectableTreeCtrl::AddSelectItem(HTREEITEM item, bool focus)
{
    // In single-selection mode the new item replaces the old selection instead of joining it.
    if (!m_multiSelect)
        m_model.DeselectAll();
    m_model.AddSelectItem(item);
    if (focus)
        m_model.FocusItem(item);
}

void CMultiSelectableTreeCtrl::OnLButtonDown(HTREEITEM item, bool control)
{
    if (!m_model.IsItem(item))
        return;
    if (control && m_multiSelect) {
        const bool selected = m_model.GetItemState(item, TVIS_SELECTED) != 0;
        m_model.SetItemState(item, selected ? 0 : TVIS_SELECTED, TVIS_SELECTED);
    } else {
        m_model.DeselectAll();
        m_model.AddSelectItem(item);
    }
    m_model.FocusItem(item);
    m_selectionChanged = true;
}

void CMultiSelectableTreeCtrl::OnRButtonDown(HTREEITEM item)
{
    // Right-clicking inside an existing selection leaves it whole, so a command can apply to all
    // the selected items.
    if (!m_model.IsItem(item) || m_model.GetItemState(item, TVIS_SELECTED))
        return;
    m_model.DeselectAll();
    m_model.AddSelectItem(item);
    m_model.FocusItem(item);
    m_selectionChanged = true;
}

CMultiSelectableTreeView::~CMultiSelectableTreeView() = default;

CMultiSelectableTreeCtrl& CMultiSelectableTreeView::GetTreeCtrl()
{
    if (!m_tree)
        m_tree = CreateTreeControl();
    return *m_tree;
}

void CMultiSelectableTreeView::OnInitialUpdate()
{
    // Creates the control before the base class runs its initial update, so code called from there
    // finds it ready.
    GetTreeCtrl();
    CView::OnInitialUpdate();
}
