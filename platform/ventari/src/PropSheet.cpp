/*
 * Keeps, for each pair of server and tab type, the latest row of each property name, taken from
 * the applied changes. The rows are clones, but the server is held as a bare pointer and compared
 * by address, so Forget has to drop its entries when the server goes.
 */
#include "ventari/PropSheet.h"

#include <algorithm>

#include "ventari/Property.h"

void PropChangeManager::Add(IPropServer& server, int tabType, const PropChangeList& changes)
{
    auto it = std::find_if(m_pending.begin(), m_pending.end(),
                           [&](const Pending& p) { return p.server == &server && p.tabType == tabType; });
    if (it == m_pending.end()) {
        // The entry is made even when no change below qualifies, and then stays without rows.
        m_pending.push_back({&server, tabType, PropList()});
        it = m_pending.end() - 1;
    }
    for (const PropChange& change : changes) {
        if (!IsAppliedChange(change) || !change.property)
            continue;
        // A later change of a row replaces the one recorded before.
        PropList kept;
        for (const auto& row : it->rows.GetProps())
            if (row->PropertyName() != change.property->PropertyName())
                kept.AddProp(row->Clone());
        // A replaced row moves to the end: A, B and then A again leaves B, A.
        kept.AddProp(change.property->Clone());
        it->rows = std::move(kept);
    }
}

void PropChangeManager::Forget(const IPropServer* server)
{
    m_pending.erase(std::remove_if(m_pending.begin(), m_pending.end(),
                                   [server](const Pending& p) { return p.server == server; }),
                    m_pending.end());
}
