/*
 * Finds, copies and renames items in menu trees. InsertMenuItemsIntoBaseMenu loads a menu resource
 * and hands its first sub-menu to InsertMenuItems, and the search functions supply the places to
 * insert at, with -1 or null for no match.
 */
#include "solidra/MenuItems.h"

#include <algorithm>
#include <memory>

#include "halvane/AString.h"
#include "mfc/Menu.h"

// Searches this level only; FindMenuContainingID also descends into sub-menus.
int FindMenuPosWithID(const winsys::Menu& menu, int id)
{
    for (size_t i = 0; i < menu.GetItemCount(); ++i)
        if (menu.GetItem(i).id == id)
            return int(i);
    return -1;
}

int FindMenuItem(const winsys::Menu& menu, const std::wstring& text)
{
    for (size_t i = 0; i < menu.GetItemCount(); ++i)
        if (AString(menu.GetItem(i).text).EqualsNoCase(text))
            return int(i);
    return -1;
}

winsys::Menu* FindMenuContainingID(winsys::Menu& menu, int id)
{
    if (FindMenuPosWithID(menu, id) >= 0)
        return &menu;
    for (size_t i = 0; i < menu.GetItemCount(); ++i)
        if (winsys::Menu* sub = menu.GetSubMenu(i))
            if (winsys::Menu* found = FindMenuContainingID(*sub, id))
                return found;
    return nullptr;
}

winsys::Menu* FindSubMenuTitled(winsys::Menu& menu, const std::wstring& title)
{
    for (size_t i = 0; i < menu.GetItemCount(); ++i)
        if (menu.GetItem(i).popup && menu.GetItem(i).text == title)
            return menu.GetSubMenu(i);
    return nullptr;
}

void InsertMenuItems(winsys::Menu& base, int& position, const winsys::Menu& items)
{
    // Clamped to the valid range: with 5 items, 9 becomes 5 and -2 becomes 0.
    position = std::max(0, std::min(position, int(base.GetItemCount())));
    for (size_t i = 0; i < items.GetItemCount(); ++i) {
        const winsys::Menu::Item& item = items.GetItem(i);
        // Popups are cloned because the source keeps its own. Afterwards position points behind
        // the last inserted item.
        base.InsertItem(size_t(position++), item.flags, item.id, item.text,
                        item.popup ? std::make_unique<winsys::Menu>(*item.popup) : nullptr);
    }
}

bool InsertMenuItemsIntoBaseMenu(winsys::Menu& base, int& position, UINT id)
{
    // Local, so its menu ends with this call and only copies reach the base. On failure base and
    // position stay unchanged.
    CMenu source;
    if (!source.LoadMenu(id) || !source.m_hMenu || source.m_hMenu->GetItemCount() == 0)
        return false;
    const winsys::Menu* items = source.m_hMenu->GetSubMenu(0);
    if (!items)
        return false;
    InsertMenuItems(base, position, *items);
    return true;
}

winsys::Menu* FirstSubMenu(CMenu& menu)
{
    return menu.m_hMenu && menu.m_hMenu->GetItemCount() > 0 ? menu.m_hMenu->GetSubMenu(0) : nullptr;
}

bool PrefixMenuItemText(winsys::Menu& menu, int id, const std::wstring& prefix)
{
    bool found = false;
    for (size_t i = 0; i < menu.GetItemCount(); ++i) {
        const winsys::Menu::Item& item = menu.GetItem(i);
        if (winsys::Menu* sub = item.popup.get()) {
            // The recursive call stands first so that an earlier match cannot short-circuit it.
            found = PrefixMenuItemText(*sub, id, prefix) || found;
        } else if (item.id == id && id != 0) {
            // Flags and text are copied before RemoveItem, which invalidates the item reference.
            const UINT flags = item.flags;
            const std::wstring text = prefix + item.text;
            menu.RemoveItem(i);
            menu.InsertItem(i, flags, id, text);
            found = true;
        }
    }
    return found;
}
