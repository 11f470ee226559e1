#pragma once
// The reference objects of the history tree, one folder each:
// coordinate systems (the working one marked by its image), planes, points
// and entity lists (face lists and object lists). One family: each builds
// its folder in name order, updates it from the new, changed and deleted
// objects of every command's geometry info, and selects its items for the
// design.
#include <vector>

#include "halvane/AString.h"
#include "winsys/TreeModel.h"

class CGeometryTarvexCommandInfo;
class CHistoryTreeView;
class CSolidraManager;
class TarvexCommand;

class CHistoryTreeReferenceHelper {
public:
    CHistoryTreeReferenceHelper(CSolidraManager* hub, CHistoryTreeView* view, int folder, int kind)
        : m_hub(hub), m_view(view), m_folder(folder), m_kind(kind)
    {
    }
    virtual ~CHistoryTreeReferenceHelper() = default;

    void UpdateItems(TarvexCommand* command);
    virtual HTREEITEM AddItem(int id, int previousId);
    void RemoveItem(int id);
    void RemoveAllItems();
    void SelectItems(const std::vector<int>& ids, bool focus);

protected:
    // The object's name; false when there is no such object (or it gets no item).
    virtual bool GetLabel(int id, AString& label) const = 0;
    virtual int GetImage(int id) const = 0;
    virtual void GetAllIDs(std::vector<int>& ids) const = 0;
    // The info's new, changed and deleted objects of the kind, appended.
    virtual void GetInfoLists(const CGeometryTarvexCommandInfo& info, std::vector<int>& added,
                              std::vector<int>& changed, std::vector<int>& deleted) const = 0;
    virtual bool FocusesLastChild() const { return true; }
    virtual void AfterUpdate() {}

    CSolidraManager* m_hub;
    CHistoryTreeView* m_view;
    int m_folder;
    int m_kind;
};

class CHistoryTreeCSHelper : public CHistoryTreeReferenceHelper {
public:
    CHistoryTreeCSHelper(CSolidraManager* hub, CHistoryTreeView* view);
    HTREEITEM AddItem(int id, int previousId) override;
    void SetWorkingCoordinateSystem(int id);

protected:
    bool GetLabel(int id, AString& label) const override;
    int GetImage(int id) const override;
    void GetAllIDs(std::vector<int>& ids) const override;
    void GetInfoLists(const CGeometryTarvexCommandInfo& info, std::vector<int>& added, std::vector<int>& changed,
                      std::vector<int>& deleted) const override;
    void AfterUpdate() override;

private:
    int KindOf(int id) const;
    int WorkingImage(int id) const;
    int IdleImage(int id) const;
};

class CHistoryTreePlaneHelper : public CHistoryTreeReferenceHelper {
public:
    CHistoryTreePlaneHelper(CSolidraManager* hub, CHistoryTreeView* view);

protected:
    bool GetLabel(int id, AString& label) const override;
    int GetImage(int id) const override;
    void GetAllIDs(std::vector<int>& ids) const override;
    void GetInfoLists(const CGeometryTarvexCommandInfo& info, std::vector<int>& added, std::vector<int>& changed,
                      std::vector<int>& deleted) const override;
    bool FocusesLastChild() const override { return false; }
};

class CHistoryTreePointHelper : public CHistoryTreeReferenceHelper {
public:
    CHistoryTreePointHelper(CSolidraManager* hub, CHistoryTreeView* view);

protected:
    bool GetLabel(int id, AString& label) const override;
    int GetImage(int id) const override;
    void GetAllIDs(std::vector<int>& ids) const override;
    void GetInfoLists(const CGeometryTarvexCommandInfo& info, std::vector<int>& added, std::vector<int>& changed,
                      std::vector<int>& deleted) const override;
};

class CHistoryTreeEntityListHelper : public CHistoryTreeReferenceHelper {
public:
    CHistoryTreeEntityListHelper(CSolidraManager* hub, CHistoryTreeView* view);

protected:
    bool GetLabel(int id, AString& label) const override;
    int GetImage(int id) const override;
    void GetAllIDs(std::vector<int>& ids) const override;
    void GetInfoLists(const CGeometryTarvexCommandInfo& info, std::vector<int>& added, std::vector<int>& changed,
                      std::vector<int>& deleted) const override;
};
