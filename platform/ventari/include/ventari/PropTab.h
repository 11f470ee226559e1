#pragma once
// PropTab: one tab of a property sheet: its type, its title and the
// servers whose rows it shows, in the order they were added. The sheet
// tells it when it becomes the active page and which row to show.
#include <vector>

#include "halvane/AString.h"
#include "ventari/PropList.h"

class PropTab {
public:
    PropTab(int tabType, const AString& title) : m_type(tabType), m_title(title) {}
    // Sheets own their tabs, of the host's or a module's own tab class.
    virtual ~PropTab() = default;
    PropTab(const PropTab&) = default;
    PropTab& operator=(const PropTab&) = default;
    int GetTabType() const { return m_type; }
    const AString& GetTitle() const { return m_title; }
    // Takes a server of the tab's type (not owned); false for another type or null.
    bool AddPropServer(IPropServer* server);
    const std::vector<IPropServer*>& GetPropServers() const { return m_servers; }
    // Lets go of the server; false when the tab did not hold it.
    bool RemovePropServer(const IPropServer* server);
    // The rows of every server, each name once (the first server's row wins).
    void GetProps(PropList& list) const;
    void SetActive(bool active) { m_active = active; }
    bool IsActive() const { return m_active; }
    // The row the tab shows (-1: none chosen).
    void SelectRow(int row) { m_selectedRow = row; }
    int GetSelectedRow() const { return m_selectedRow; }
    // Forgets its servers (the sheet is going).
    void Detach() { m_servers.clear(); }

private:
    int m_type;
    AString m_title;
    std::vector<IPropServer*> m_servers;
    bool m_active = false;
    int m_selectedRow = -1;
};
