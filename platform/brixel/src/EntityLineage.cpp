#include "EntityLineage.h"

namespace brixel {

EntityLineage::~EntityLineage()
{
    LineagePtr link = std::move(next);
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
            const std::vector<int>& successors = link->successors[static_cast<size_t>(kind)];
            index = static_cast<size_t>(index) < successors.size() ? successors[static_cast<size_t>(index)] : -1;
        }
        link = link->next.get();
    }
    if (link != to)
        return false;
    found = index;
    return true;
}

} // namespace brixel
