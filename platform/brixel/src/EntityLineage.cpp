/*
 * Records what each entity of a body state became in the next state, and follows an entity along a
 * chain of such links. SuccessorRuns packs the positions into runs, which FollowLineage looks up
 * link by link. SetSuccessors fills only the runs, so `known` and `sameOrder` are left to its
 * caller.
 */
#include "EntityLineage.h"

#include <algorithm>

namespace brixel {

SuccessorRuns::SuccessorRuns(const std::vector<int>& successors) : m_size(successors.size())
{
    // Positions 0, 1, 3, 4, -1 give three runs: offset 0 from 0, offset 1 from 2, and gone from 4.
    for (size_t i = 0; i < successors.size(); ++i) {
        const int offset = successors[i] < 0 ? kGone : successors[i] - static_cast<int>(i);
        if (m_runs.empty() || m_runs.back().offset != offset)
            m_runs.push_back(Run{static_cast<int>(i), offset});
    }
    m_runs.shrink_to_fit();
}

int SuccessorRuns::operator[](size_t index) const
{
    if (index >= m_size)
        return -1;
    const int i = static_cast<int>(index);
    auto run = std::upper_bound(m_runs.begin(), m_runs.end(), i, [](int at, const Run& r) { return at < r.start; });
    --run; // the first run starts at 0
    return run->offset == kGone ? -1 : i + run->offset;
}

void EntityLineage::SetSuccessors(const EntitySuccessors& positions)
{
    for (size_t k = 0; k < successors.size(); ++k)
        successors[k] = SuccessorRuns(positions[k]);
}

EntityLineage::~EntityLineage()
{
    LineagePtr link = std::move(next);
    // Stops at a link that another owner holds; moving `next` out first leaves the dying link
    // nothing to recurse into.
    while (link && link.use_count() == 1)
        link = std::move(link->next);
}

bool FollowLineage(const EntityLineage* from, int kind, int index, const EntityLineage* to, int& found)
{
    const EntityLineage* link = from;
    while (link && link != to) {
        if (!link->known || !link->next)
            return false;
        if (index >= 0 && !link->sameOrder) {
            index = link->successors[static_cast<size_t>(kind)][static_cast<size_t>(index)];
        }
        link = link->next.get();
    }
    if (link != to)
        return false;
    // Written only on success; a false return leaves `found` as it was.
    found = index;
    return true;
}

} // namespace brixel
