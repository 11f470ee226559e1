/*
 * Keeps one record for each mapped tree item and finds items by the kind and id in their records.
 * Mapping enters the item in the item table and in the kind and id index; releasing takes it out
 * of both and moves its record to a pool. A later item of the same identity takes that record
 * back, so its expanded mark outlives the removal of the item. For mapped items the selection is
 * held twice, in the record and in the marked set, and the two must change together.
 */
#include "solidra/HistoryTreeData.h"

#include <algorithm>

CHistoryTreeHelper::~CHistoryTreeHelper() = default;

void CHistoryTreeHelper::Map(HTREEITEM item, std::unique_ptr<CHistoryTreeData> data)
{
    // A record already on this item goes to the pool first; otherwise the index would keep the
    // item under its old key.
    ReleaseItem(item);
    m_byKindID[{data->m_kind, data->m_id}].push_back(item);
    m_items[item] = std::move(data);
}

CHistoryTreeData* CHistoryTreeHelper::AcquireItemData(HTREEITEM item, int kind, int id, bool isRegular)
{
    std::unique_ptr<CHistoryTreeData> data;
    for (auto it = m_pool.begin(); it != m_pool.end(); ++it)
        if ((*it)->m_kind == kind && (*it)->m_id == id && (*it)->m_isRegular == isRegular) {
            data = std::move(*it);
            m_pool.erase(it);
            // The expanded mark is kept on reuse, but the selected mark is cleared, since the
            // marked set dropped the old item when it was released.
            data->m_selected = false;
            break;
        }
    if (!data)
        data = std::make_unique<CHistoryTreeData>(kind, id, isRegular);
    CHistoryTreeData* result = data.get();
    Map(item, std::move(data));
    return result;
}

CHistoryTreeData* CHistoryTreeHelper::AcquireNamedItemData(HTREEITEM item, int kind, const AString& name,
                                                           bool isRegular)
{
    std::unique_ptr<CHistoryTreeData> data;
    for (auto it = m_pool.begin(); it != m_pool.end(); ++it)
        if ((*it)->m_kind == kind && (*it)->m_name == name && (*it)->m_isRegular == isRegular) {
            data = std::move(*it);
            m_pool.erase(it);
            data->m_selected = false;
            // Named records match by name and share id 0 in the index, so two of one kind make
            // FindItem(kind, 0) return null.
            data->m_id = 0;
            break;
        }
    if (!data) {
        data = std::make_unique<CHistoryTreeData>(kind, 0, isRegular);
        data->m_name = name;
    }
    CHistoryTreeData* result = data.get();
    Map(item, std::move(data));
    return result;
}

void CHistoryTreeHelper::ReleaseItem(HTREEITEM item)
{
    auto it = m_items.find(item);
    if (it == m_items.end())
        return;
    // The key is read from the record, so the index has to be cleaned before the record moves to
    // the pool.
    auto& sameKey = m_byKindID[{it->second->m_kind, it->second->m_id}];
    sameKey.erase(std::remove(sameKey.begin(), sameKey.end(), item), sameKey.end());
    if (sameKey.empty())
        m_byKindID.erase({it->second->m_kind, it->second->m_id});
    m_marked.erase(item);
    m_pool.push_back(std::move(it->second));
    m_items.erase(it);
}

CHistoryTreeData* CHistoryTreeHelper::GetItemData(HTREEITEM item) const
{
    auto it = m_items.find(item);
    return it == m_items.end() ? nullptr : it->second.get();
}

bool CHistoryTreeHelper::IsGroupItem(HTREEITEM item) const
{
    const CHistoryTreeData* data = GetItemData(item);
    return data && (data->m_kind == kTreeFolder || data->m_kind == kTreeMaterialGroup ||
                    data->m_kind == kTreeAssignmentGroup);
}

void CHistoryTreeHelper::SetSelectionMark(HTREEITEM item, bool selected)
{
    if (CHistoryTreeData* data = GetItemData(item)) {
        data->m_selected = selected;
        if (selected)
            m_marked.insert(item);
        else
            m_marked.erase(item);
    }
}

bool CHistoryTreeHelper::GetSelectionMark(HTREEITEM item) const
{
    const CHistoryTreeData* data = GetItemData(item);
    return data && data->m_selected;
}

void CHistoryTreeHelper::SetExpandedMark(HTREEITEM item, bool expanded)
{
    if (CHistoryTreeData* data = GetItemData(item))
        data->m_expanded = expanded;
}

bool CHistoryTreeHelper::GetExpandedMark(HTREEITEM item) const
{
    const CHistoryTreeData* data = GetItemData(item);
    return data && data->m_expanded;
}

void CHistoryTreeHelper::ClearSelectionMarks()
{
    for (HTREEITEM item : m_marked)
        if (CHistoryTreeData* data = GetItemData(item))
            data->m_selected = false;
    m_marked.clear();
}

std::vector<HTREEITEM> CHistoryTreeHelper::FindItems(int kind, int id) const
{
    auto it = m_byKindID.find({kind, id});
    return it == m_byKindID.end() ? std::vector<HTREEITEM>() : it->second;
}

HTREEITEM CHistoryTreeHelper::FindItem(int kind, int id) const
{
    // Answers only when the match is unique: with two items for one key the result is null, as
    // with none. Callers that must reach duplicates use FindItems.
    auto it = m_byKindID.find({kind, id});
    return it == m_byKindID.end() || it->second.size() != 1 ? nullptr : it->second.front();
}

std::vector<HTREEITEM> CHistoryTreeHelper::GetSelectedItems() const
{
    std::vector<HTREEITEM> items(m_marked.begin(), m_marked.end());
    // Sorted by serial, so the order does not depend on how the marked set stores its handles.
    std::sort(items.begin(), items.end(), [](HTREEITEM a, HTREEITEM b) { return a->serial < b->serial; });
    return items;
}

void CHistoryTreeHelper::DeleteReleasedData()
{
    // Items created after this start with new records, so expanded marks of released items are
    // forgotten here.
    m_pool.clear();
}
