#pragma once
// CMenu: a framework menu over a menu model of the window system. A menu
// loaded from the current module state's resources (LoadMenu) or made
// (CreatePopupMenu) is owned and destroyed with the CMenu; an attached one
// is not.
#include <map>
#include <memory>

#include "mfc/Afx.h"
#include "winsys/Menu.h"

class CMenu {
public:
    CMenu() = default;
    ~CMenu();
    CMenu(const CMenu&) = delete;
    CMenu& operator=(const CMenu&) = delete;

    BOOL LoadMenu(UINT id);
    BOOL CreatePopupMenu();
    BOOL Attach(HMENU menu);
    HMENU Detach();
    BOOL DestroyMenu();
    HMENU GetSafeHmenu() const { return m_hMenu; }

    int GetMenuItemCount() const;
    // The command id of the item, 0 for a separator, -1 for a pop-up or a bad index.
    UINT GetMenuItemID(int position) const;
    CString GetMenuString(int position) const;
    // The pop-up of the item as a CMenu that this menu keeps; null when none.
    CMenu* GetSubMenu(int position);
    BOOL AppendMenu(UINT flags, UINT id = 0, LPCTSTR text = nullptr);
    // Appends a pop-up holding a copy of `submenu`.
    BOOL AppendPopup(const CString& text, const CMenu& submenu);
    BOOL RemoveMenu(int position);
    BOOL EnableMenuItem(UINT id, BOOL enable);
    BOOL CheckMenuItem(UINT id, BOOL check);

    HMENU m_hMenu = nullptr;

private:
    bool m_owned = false;
    std::map<int, std::unique_ptr<CMenu>> m_subMenus;
};
