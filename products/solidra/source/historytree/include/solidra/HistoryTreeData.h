#pragma once
// The records of the history tree's items and the map from items to them.
//
// CHistoryTreeData: what one item stands for (its kind and model id, or the
// name of a group), whether it is a regular item, and the tree's own marks:
// expanded when the tree last looked, selected in the tree.
//
// CHistoryTreeHelper: owns every record. An item removed during an update
// leaves its record in the release pool; an item of the same kind and id
// inserted again within the same update gets it back (and so its expanded
// mark). The pool is emptied at the end of every update. Look-ups by kind
// and id and the clearing of the selection marks cost the same whatever the
// number of items.
#include <map>
#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "halvane/AString.h"
#include "winsys/TreeModel.h"

// Kinds of items.
enum HistoryTreeItemKind : int {
    kTreePart = 0,
    kTreeOperandPart = 1,
    kTreeOperation = 2,
    kTreeCoordinateSystem = 3,
    kTreePlane = 4,
    kTreePoint = 5,
    kTreeEntityList = 6,
    kTreePolylineSegment = 7,
    kTreeFolder = 8,
    kTreeMaterialGroup = 9,
    kTreeAssignmentGroup = 10,
};

// Folder numbers (the id of a folder's record).
enum HistoryTreeFolder : int {
    kFolderUnclassified = 0,
    kFolderSolids = 1,
    kFolderSheets = 2,
    kFolderLines = 3,
    kFolderCoordinateSystems = 4,
    kFolderPlanes = 5,
    kFolderPoints = 6,
    kFolderLists = 7,
    kFolderCount = 8,
};

class CHistoryTreeData {
public:
    CHistoryTreeData(int kind, int id, bool isRegular) : m_kind(kind), m_id(id), m_isRegular(isRegular) {}
    virtual ~CHistoryTreeData() = default;

    int m_kind;
    int m_id;
    bool m_isRegular;
    bool m_expanded = false;
    bool m_selected = false;
    AString m_name;
};

class CHistoryTreeHelper {
public:
    CHistoryTreeHelper() = default;
    virtual ~CHistoryTreeHelper();
    CHistoryTreeHelper(const CHistoryTreeHelper&) = delete;
    CHistoryTreeHelper& operator=(const CHistoryTreeHelper&) = delete;

    CHistoryTreeData* AcquireItemData(HTREEITEM item, int kind, int id, bool isRegular);
    CHistoryTreeData* AcquireNamedItemData(HTREEITEM item, int kind, const AString& name, bool isRegular);
    // The item's record goes to the release pool (the item itself stays).
    void ReleaseItem(HTREEITEM item);
    CHistoryTreeData* GetItemData(HTREEITEM item) const;
    bool IsGroupItem(HTREEITEM item) const;

    void SetSelectionMark(HTREEITEM item, bool selected);
    bool GetSelectionMark(HTREEITEM item) const;
    void SetExpandedMark(HTREEITEM item, bool expanded);
    bool GetExpandedMark(HTREEITEM item) const;
    void ClearSelectionMarks();

    // Items of that kind and id, in the order they were mapped.
    std::vector<HTREEITEM> FindItems(int kind, int id) const;
    // The one item of that kind and id; null when none or more than one.
    HTREEITEM FindItem(int kind, int id) const;
    std::vector<HTREEITEM> GetSelectedItems() const;
    void DeleteReleasedData();

    size_t GetMappedCount() const { return m_items.size(); }
    size_t GetPooledCount() const { return m_pool.size(); }

private:
    struct KindID {
        int kind;
        int id;
        bool operator==(const KindID& o) const { return kind == o.kind && id == o.id; }
    };
    struct KindIDHash {
        size_t operator()(const KindID& k) const { return std::hash<long long>()((static_cast<long long>(k.kind) << 32) ^ static_cast<unsigned>(k.id)); }
    };
    void Map(HTREEITEM item, std::unique_ptr<CHistoryTreeData> data);

    std::unordered_map<HTREEITEM, std::unique_ptr<CHistoryTreeData>> m_items;
    std::vector<std::unique_ptr<CHistoryTreeData>> m_pool;
    std::unordered_map<KindID, std::vector<HTREEITEM>, KindIDHash> m_byKindID;
    std::unordered_set<HTREEITEM> m_marked;
};
