#include "ventari/PropTab.h"

bool PropTab::AddPropServer(IPropServer* server)
{
    if (!server || server->GetPropType() != m_type)
        return false;
    m_servers.push_back(server);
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
