#pragma once
// What the module's menu builders do to menus: find an item by command id
// or text, insert the items of a menu resource, change an item's text.
#include <string>

#include "winsys/Menu.h"
#include "winsys/WinTypes.h"

class CMenu;

// The position of the item with the command id in the menu (not its sub-menus), or -1.
int FindMenuPosWithID(const winsys::Menu& menu, int id);
// The position of the first item whose text is `text` (case ignored), or -1.
int FindMenuItem(const winsys::Menu& menu, const std::wstring& text);
// The sub-menu (at any depth) that holds the command directly, or null.
winsys::Menu* FindMenuContainingID(winsys::Menu& menu, int id);
// The sub-menu whose pop-up text is `title`, or null.
winsys::Menu* FindSubMenuTitled(winsys::Menu& menu, const std::wstring& title);
// Inserts the items of the first pop-up of menu resource `id` (of the
// current module state) into `base` at `position`, which moves past them;
// false when the resource is missing.
bool InsertMenuItemsIntoBaseMenu(winsys::Menu& base, int& position, UINT id);
// Inserts copies of the items of `items` into `base` at `position`, which moves past them.
void InsertMenuItems(winsys::Menu& base, int& position, const winsys::Menu& items);
// The first pop-up of the menu, or null.
winsys::Menu* FirstSubMenu(CMenu& menu);
// Puts `prefix` in front of the text of every item with the command id (at
// any depth); false when the menu has none.
bool PrefixMenuItemText(winsys::Menu& menu, int id, const std::wstring& prefix);
