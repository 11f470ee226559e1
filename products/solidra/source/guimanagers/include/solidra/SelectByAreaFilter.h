#pragma once
// CSelectByAreaFilter: narrows a list of parts by the select-by-area filter
// settings: by material (the listed names kept or dropped, compared
// trimmed and without regard to case), then by name (the include pattern,
// then the exclude pattern, both case-insensitive wildcard matches), then
// by body kind. A group that is off leaves the list alone; parts are only
// removed, never reordered. Made on the stack for one filtering.
#include <vector>

class CSelectByAreaFilterSettings;
class IHistoryPart;

class CSelectByAreaFilter {
public:
    explicit CSelectByAreaFilter(const CSelectByAreaFilterSettings& settings) : m_settings(&settings) {}
    virtual ~CSelectByAreaFilter() = default;

    // The number of parts left.
    int Apply(std::vector<IHistoryPart*>& parts) const;

private:
    void ApplyMaterialFilter(std::vector<IHistoryPart*>& parts) const;
    void ApplyNameFilter(std::vector<IHistoryPart*>& parts) const;
    void ApplyTypeFilter(std::vector<IHistoryPart*>& parts) const;

    const CSelectByAreaFilterSettings* m_settings;
};
