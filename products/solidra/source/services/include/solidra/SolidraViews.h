#pragma once
// The windows of a design frame: the child frame, the 3D view and the
// history-tree view. The document template makes them when the editor opens
// a design window; the windows come with the editor's windows, the display
// and the history tree, and so far show nothing: a 3D view shows no part
// drawings and has no view manager, a history tree has no items.
#include <vector>

#include "lumenta/Editor3D.h"

class CSolidraViewManager;
class CEntityID;

class CSolidraChildFrame : public CMDIChildWnd {
    DECLARE_DYNCREATE(CSolidraChildFrame)
};

class CSolidraView : public BasicDocBased3DView {
    DECLARE_DYNCREATE(CSolidraView)
public:
    CSolidraViewManager* GetViewManager() const { return nullptr; }
    bool IsPartDrawingVisible(const CEntityID& id) const { return false; }
    void FitDrawings() { ++m_fits; }
    void UpdateViewContext(bool all) { ++m_contextUpdates; }
    int GetFitCount() const { return m_fits; }

private:
    int m_fits = 0;
    int m_contextUpdates = 0;
};

class CHistoryTreeView : public CView {
    DECLARE_DYNCREATE(CHistoryTreeView)
public:
    void UpdateItems() { ++m_updates; }
    void SelectList(const std::vector<int>& ids) { m_selected = ids; }
    void AddList(const std::vector<int>& ids) { m_selected.insert(m_selected.end(), ids.begin(), ids.end()); }
    void ShowPreviewParts(const std::vector<int>& ids) {}
    void SelectPartItems(const std::vector<int>& ids, bool clearOthers)
    {
        if (clearOthers)
            m_selected.clear();
        m_selected.insert(m_selected.end(), ids.begin(), ids.end());
    }
    void ShowWorkingCS(int id) { m_workingCS = id; }
    void SelectItemsFromDesign() {}
    const std::vector<int>& GetSelectedItems() const { return m_selected; }
    int GetWorkingCS() const { return m_workingCS; }

private:
    int m_updates = 0;
    std::vector<int> m_selected;
    int m_workingCS = 0;
};
