#pragma once
// CHistoryTreePartHelper: the part items of the history tree. Each
// top-level part sits in the folder of its body kind, in name order, with
// the operations of its history as children; an operation that consumed
// other parts shows them (operand parts) with their histories once its
// part is expanded. After a command only the parts that the command
// created, deleted or changed are taken out and put in again. "Solids"
// (3D editor) or "Sheets" (2D editors) can be grouped by material, and the
// sheets of an electromagnetic design by the assignments that name them.
// It also carries out the selection requests that concern parts.
//
// The four body-kind lists and the material groups are kept from one update
// to the next and patched with the parts a command names, so that an update
// costs the same whatever the size of the model. Of a class that can be
// grouped by material, only what its folder shows is patched (its groups
// when grouped, its list otherwise); the other is built again from it when
// it is next asked for.
#include <map>
#include <set>
#include <unordered_map>
#include <vector>

#include "halvane/AString.h"
#include "halvane/NameServer.h"
#include "winsys/TreeModel.h"

class CEntityIDList;
class CHistoryTreeView;
class CSolidraManager;
class IGeometryOperation;
class IHistoryPart;
class TarvexCommand;

class CHistoryTreePartHelper {
public:
    CHistoryTreePartHelper(CSolidraManager* hub, CHistoryTreeView* view) : m_hub(hub), m_view(view) {}
    virtual ~CHistoryTreePartHelper() = default;

    // One part item with its operation items; `cloneOperation` names the
    // operation whose view of the part's history is shown (null: its own).
    HTREEITEM AddPartItem(IHistoryPart* part, HTREEITEM parent, HTREEITEM insertAfter, bool isTopLevel,
                          bool useOwnHistory, IGeometryOperation* cloneOperation);
    HTREEITEM AddPartItemRecursive(IHistoryPart* part, HTREEITEM parent, HTREEITEM insertAfter, bool isTopLevel,
                                   bool useOwnHistory, IGeometryOperation* cloneOperation);
    // A top-level part after the item of part `afterId` (invalid: last; the
    // part itself: first).
    HTREEITEM AddPartItemAfter(int partId, int afterId, HTREEITEM parent);
    void AddOperationItems(IHistoryPart* part, HTREEITEM partItem);
    // The operand parts of an operation item (or the segments of a polyline).
    void AddOperandItems(IGeometryOperation* operation, HTREEITEM operationItem, bool recursive);
    void RemovePartItem(int partId, bool force);
    void UpdateItems(TarvexCommand* command);
    void RenameOperandPartItems(HTREEITEM folder, const std::vector<int>& ids);

    // ---- grouping ----
    void UngroupSolids();
    void UngroupSheets();
    void GroupSolidItemsByMaterial(bool regroup);
    void GroupSheetItemsByMaterial(bool regroup);
    void GroupSheetItemsByAssignment();
    bool SupportsAssignmentGrouping() const;
    bool IsGroupingSolidsByMaterial() const;
    bool IsGroupingSheetsByMaterial() const;
    HTREEITEM FindMaterialGroup(const AString& key);

    // ---- selection ----
    void SelectParts(const CEntityIDList& list, bool focus, bool clearFirst);
    void SelectPartsByIds(const std::vector<int>& ids, bool exclusive);
    void SelectPartsFromDesign(const CEntityIDList& list, bool clearFirst);
    void DeselectPartChildren(const CEntityIDList& list);
    void ExpandToOperandPart(int partId);
    void AddOperandPartsToSelection(const CEntityIDList& list, bool focus);

    // The group key of a part: "Non Model", its material, or "Not Assigned".
    AString GetGroupKey(const IHistoryPart& part) const;

private:
    struct NameLess {
        bool operator()(const AString& a, const AString& b) const { return TarvexNameServerCompare()(a, b); }
    };
    // "Not Assigned" first, "Non Model" second, then the others by name.
    struct GroupLess {
        bool operator()(const AString& a, const AString& b) const;
    };
    enum BodyClass { kUnclassifiedClass = 0, kLineClass = 1, kSheetClass = 2, kSolidClass = 3, kNoClass = -1 };

    int Classify(int partId) const;
    void ClassifyAll();
    void Forget(int partId);
    void Learn(int partId);
    // A part as filed in a list: its name then, and its id.
    struct Entry {
        AString name;
        int id;
    };
    struct EntryLess {
        bool operator()(const Entry& a, const Entry& b) const
        {
            const int c = TarvexNameServerCompare::Compare(a.name, b.name);
            return c ? c < 0 : a.id < b.id;
        }
    };
    using SortedParts = std::set<Entry, EntryLess>;
    // Where a part is filed: its class, its group key and its places in the
    // class's list and in its group (so that neither needs a search).
    struct Filed {
        int bodyClass;
        AString key;
        AString name;
        SortedParts::iterator inList;  // while the class's list is kept
        SortedParts::iterator inGroup; // while the class's groups are kept
    };
    using Groups = std::map<AString, SortedParts, GroupLess>;
    // The part before `partId` in its class's list (with `inGroup`, in its
    // group): itself when first, invalid when it is not filed.
    int Before(int partId, bool inGroup);
    // The class's list and its groups, built again from the other when
    // they were not kept.
    SortedParts& ListOf(int bodyClass);
    Groups& GroupsOf(int bodyClass);
    // Stops patching the list (or the groups) of a class its folder does
    // not show that way.
    void KeepOnlyWhatIsShown();
    static std::vector<int> IDs(const SortedParts& parts);
    int FolderOfClass(int bodyClass) const;
    bool GroupsMaterialsOf(int bodyClass) const;
    HTREEITEM GetMaterialGroup(const AString& key, HTREEITEM folder);
    void FillFolderFlat(int folder, const std::vector<int>& ids);
    void FillFolderByMaterial(int folder, int bodyClass);
    void InsertInMaterialGroup(int partId, int bodyClass);
    void InsertInAssignmentGroups(const std::vector<int>& added);
    void ClearFolder(int folder);
    void History(IHistoryPart* part, bool useOwnHistory, IGeometryOperation* cloneOperation,
                 std::vector<IGeometryOperation*>& operations) const;
    bool FindOperandPath(IHistoryPart* part, bool ownHistory, IGeometryOperation* clone, int target,
                         std::vector<std::pair<int, int>>& path);

    CSolidraManager* m_hub;
    CHistoryTreeView* m_view;
    // Part ids of each body class (index = class), in name order.
    SortedParts m_lists[4];
    // The class, group key and name each listed part was filed under.
    std::unordered_map<int, Filed> m_filed;
    // Material groups (solids and sheets) by key, each in name order.
    Groups m_groups[4];
    // Whether each class's list and groups are kept up to date (at least one).
    bool m_listKept[4] = {true, true, true, true};
    bool m_groupsKept[4] = {true, true, true, true};
};
