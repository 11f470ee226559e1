/*
 * Gathers the rows of several property servers into one list, in the order the servers were added.
 * Servers are held by plain pointer, not owned.
 */
#include "ventari/PropTab.h"

#include <algorithm>

bool PropTab::AddPropServer(IPropServer* server)
{
    if (!server || server->GetPropType() != m_type)
        return false;
    m_servers.push_back(server);
    return true;
}

bool PropTab::RemovePropServer(const IPropServer* server)
{
    const auto it = std::find(m_servers.begin(), m_servers.end(), server);
    if (it == m_servers.end())
        return false;
    // Only the first match goes; a server added twice stays in once.
    m_servers.erase(it);
    return true;
}

void PropTab::GetProps(PropList& list) const
{
    for (IPropServer* server : m_servers) {
        PropList rows(1);
        server->GetProps(rows, nullptr, m_type, 0);
        list.AppendPropsNoDuplicates(rows);
    }
}
