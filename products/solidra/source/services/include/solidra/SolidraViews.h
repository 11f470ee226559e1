#pragma once
// The windows of a design frame: the child frame, the 3D view and the
// history-tree view. The document template makes them when the editor opens
// a design window; the windows come with the editor's windows and the
// display, and so far a 3D view shows no part drawings and has no view
// manager. The history tree view is in HistoryTreeView.h.
#include <vector>

#include "lumenta/Editor3D.h"
#include "solidra/HistoryTreeView.h"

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
