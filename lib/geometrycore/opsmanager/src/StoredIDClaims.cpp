/*
 * Keeps claimed IDs as ranges in m_runs, from first ID to last; Claim keeps the ranges apart, so
 * FindClaimed need look only at the two neighbours of a run.
 */
#include "geometrycore/StoredIDClaims.h"

#include <algorithm>
#include <iterator>

#include "geometrycore/GeomOperationsManager.h"

bool CStoredIDClaims::InModelRange(const Run& run)
{
    const long long first = run.first;
    // Computed in long long so that a run near the type's limit cannot overflow.
    const long long last = first + run.count - 1;
    return run.count >= 0 && first >= id::initialID && last <= CGeomOperationsManager::kModelRangeLast;
}

long CStoredIDClaims::FindClaimed(const Run& run) const
{
    if (run.count <= 0)
        return id::invalidID;
    const long long first = run.first;
    const long long last = first + run.count - 1;
    auto it = m_runs.upper_bound(first);
    // With 10 to 14 claimed, a run of 5 from 12 answers 12, and from 8 it answers 10.
    if (it != m_runs.begin() && std::prev(it)->second >= first)
        return run.first;
    if (it != m_runs.end() && it->first <= last)
        return static_cast<long>(it->first);
    return id::invalidID;
}

void CStoredIDClaims::Claim(const Run& run)
{
    if (run.count <= 0)
        return;
    long long first = run.first;
    long long last = first + run.count - 1;
    // Merge with every run it overlaps or touches.
    auto it = m_runs.upper_bound(first);
    // The + 1 joins touching runs: 10 to 14 and 15 to 17 become 10 to 17.
    if (it != m_runs.begin() && std::prev(it)->second + 1 >= first)
        --it;
    while (it != m_runs.end() && it->first <= last + 1) {
        first = std::min(first, it->first);
        last = std::max(last, it->second);
        it = m_runs.erase(it);
    }
    m_runs[first] = last;
}
