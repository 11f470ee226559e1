// Edits of the data manager's selection lists (vectors of IDs in the order
// they were selected, each ID once).
#pragma once

#include <algorithm>
#include <vector>

namespace solidra_selection {
// Appends the ID unless the list holds it; whether it was appended.
inline bool AddUnique(std::vector<int>& list, int id)
{
    if (std::find(list.begin(), list.end(), id) != list.end())
        return false;
    list.push_back(id);
    return true;
}
} // namespace solidra_selection
