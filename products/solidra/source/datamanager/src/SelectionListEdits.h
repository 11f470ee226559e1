// Edits of the data manager's selection lists (vectors of IDs in the order
// they were selected, each ID once).
#pragma once

#include <algorithm>
#include <vector>

namespace solidra_selection {
inline bool IsListed(const std::vector<int>& list, int id)
{
    return std::find(list.begin(), list.end(), id) != list.end();
}

// Appends the ID unless the list holds it; whether it was appended.
inline bool AddUnique(std::vector<int>& list, int id)
{
    if (std::find(list.begin(), list.end(), id) != list.end())
        return false;
    list.push_back(id);
    return true;
}

// Erases the first entry equal to the ID; whether there was one.
inline bool EraseFirst(std::vector<int>& list, int id)
{
    const auto found = std::find(list.begin(), list.end(), id);
    if (found == list.end())
        return false;
    list.erase(found);
    return true;
}
} // namespace solidra_selection
