/*
 * Wraps a winsys menu handle together with a flag that says whether this object must destroy it.
 * Loaded and newly created menus are owned, attached ones are borrowed, and every path that
 * replaces or drops the handle also clears the cached submenu wrappers. Item access is by
 * position, while enabling and checking go by command id.
 */
#include "mfc/Menu.h"

CMenu::~CMenu()
{
    DestroyMenu();
}

BOOL CMenu::LoadMenu(UINT id)
{
    DestroyMenu();
    m_hMenu = winsys::LoadMenu(AfxGetResourceHandle(), int(id));
    m_owned = m_hMenu != nullptr;
    return m_hMenu != nullptr;
}

BOOL CMenu::CreatePopupMenu()
{
    DestroyMenu();
    m_hMenu = new winsys::Menu();
    m_owned = true;
    return TRUE;
}

BOOL CMenu::Attach(HMENU menu)
{
    if (m_hMenu || !menu)
        return FALSE;
    m_hMenu = menu;
    m_owned = false;
    return TRUE;
}

HMENU CMenu::Detach()
{
    // The wrappers point into the menu being handed over, so they go first. The caller takes over
    // any duty to destroy the handle.
    m_subMenus.clear();
    HMENU menu = m_hMenu;
    m_hMenu = nullptr;
    m_owned = false;
    return menu;
}

BOOL CMenu::DestroyMenu()
{
    m_subMenus.clear();
    if (!m_hMenu)
        return FALSE;
    if (m_owned)
        winsys::DestroyMenu(m_hMenu);
    m_hMenu = nullptr;
    m_owned = false;
    return TRUE;
}

int CMenu::GetMenuItemCount() const
{
    return m_hMenu ? int(m_hMenu->GetItemCount()) : -1;
}

UINT CMenu::GetMenuItemID(int position) const
{
    // UINT(-1) stands for both a bad position and a popup, which has no command id; a separator
    // gives 0.
    if (!m_hMenu || position < 0 || size_t(position) >= m_hMenu->GetItemCount())
        return UINT(-1);
    const winsys::Menu::Item& item = m_hMenu->GetItem(size_t(position));
    if (item.flags & MF_POPUP)
        return UINT(-1);
    return item.flags & MF_SEPARATOR ? 0 : UINT(item.id);
}

CString CMenu::GetMenuString(int position) const
{
    if (!m_hMenu || position < 0 || size_t(position) >= m_hMenu->GetItemCount())
        return CString();
    return CString(m_hMenu->GetItem(size_t(position)).text);
}

CMenu* CMenu::GetSubMenu(int position)
{
    if (!m_hMenu || position < 0)
        return nullptr;
    winsys::Menu* sub = m_hMenu->GetSubMenu(size_t(position));
    if (!sub)
        return nullptr;
    auto& slot = m_subMenus[position];
    // A cached wrapper is reused while the position still holds the same submenu. Otherwise it is
    // replaced, which ends the life of the pointer returned earlier for that position. The wrapper
    // borrows its handle, so the parent menu stays the owner.
    if (!slot || slot->m_hMenu != sub) {
        slot = std::make_unique<CMenu>();
        slot->Attach(sub);
    }
    return slot.get();
}

BOOL CMenu::AppendMenu(UINT flags, UINT id, LPCTSTR text)
{
    if (!m_hMenu || (flags & MF_POPUP))
        return FALSE;
    m_hMenu->AppendItem(flags, int(id), text ? text : L"");
    return TRUE;
}

BOOL CMenu::AppendPopup(const CString& text, const CMenu& submenu)
{
    if (!m_hMenu || !submenu.m_hMenu)
        return FALSE;
    // Stores a copy of the submenu, so later changes to the argument don't show up in this menu.
    m_hMenu->AppendItem(MF_POPUP, 0, text, std::make_unique<winsys::Menu>(*submenu.m_hMenu));
    return TRUE;
}

BOOL CMenu::RemoveMenu(int position)
{
    // Later items move down by one but their wrappers keep the old keys; the handle comparison in
    // GetSubMenu catches that.
    m_subMenus.erase(position);
    return m_hMenu && position >= 0 && m_hMenu->RemoveItem(size_t(position));
}

BOOL CMenu::EnableMenuItem(UINT id, BOOL enable)
{
    return m_hMenu && m_hMenu->SetCommandFlag(int(id), MF_GRAYED, !enable);
}

BOOL CMenu::CheckMenuItem(UINT id, BOOL check)
{
    return m_hMenu && m_hMenu->SetCommandFlag(int(id), MF_CHECKED, check != 0);
}
