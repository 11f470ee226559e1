#pragma once
// The editor's managers as the design editor's hooks see them. The editor
// implements each over its windows and documents; tests give stand-ins.
#include <algorithm>
#include <set>
#include <vector>

#include "halvane/AString.h"

class CGeometryTarvexCommandInfo;
class CSolidraViewManager;
class IProgressMonitor;
class TarvexCommand;

// The geometry user-interface manager's operations: a UI operation brackets
// long work with a progress monitor that lives until EndOperation.
class IGeometryUIOperations {
public:
    virtual ~IGeometryUIOperations() = default;
    virtual IProgressMonitor* BeginOperation(const AString& title, bool refreshEvents) = 0;
    virtual void EndOperation(IProgressMonitor* monitor) = 0;
};

// The GUI manager: whether an interactive (drawing or selection) operation runs.
class ISolidraGUIManager {
public:
    virtual ~ISolidraGUIManager() = default;
    virtual bool IsInGUIOperation(bool checkActiveView) const = 0;
    // What the active view's running operation makes: 3 a solid, 2 a planar
    // shape, 0 anything else or no running operation.
    virtual int GetActiveOperationDimension() const { return 0; }

    // ---- the views ----
    // The view managers of the design's views and the current one.
    virtual void AddViewManager(CSolidraViewManager* viewManager) {}
    virtual void RemoveViewManager(CSolidraViewManager* viewManager) {}
    virtual void SetActiveViewManager(CSolidraViewManager* viewManager) {}
    // The running GUI operation's overlays after the view has painted.
    virtual void DrawViewOverlays(CSolidraViewManager* viewManager) {}
    // A view's input while a GUI operation runs (client pixels, y
    // downwards; flags MK_..._HELD; keys virtual-key codes). True when the
    // operation took it.
    virtual bool OnViewMouseMove(CSolidraViewManager* viewManager, unsigned flags, int x, int y) { return false; }
    virtual bool OnViewLButtonDown(CSolidraViewManager* viewManager, unsigned flags, int x, int y) { return false; }
    virtual bool OnViewLButtonUp(CSolidraViewManager* viewManager, unsigned flags, int x, int y) { return false; }
    virtual bool OnViewKeyDown(CSolidraViewManager* viewManager, unsigned key, unsigned flags) { return false; }
    virtual bool OnViewKeyUp(CSolidraViewManager* viewManager, unsigned key) { return false; }
    // A view's left click and left drag with no GUI operation running
    // (client pixels, y downwards): the click picks and selects (Ctrl adds),
    // the drag selects what its rectangle holds.
    virtual void OnViewClick(CSolidraViewManager* viewManager, unsigned flags, int x, int y) {}
    virtual void OnViewAreaDrag(CSolidraViewManager* viewManager, unsigned flags, int x0, int y0, int x1, int y1) {}
    // The cursor resting over a view with no GUI operation running: what
    // lies under it is highlighted in the selection mode's kind. True when
    // something is; `changed` says whether it differs from the last one.
    virtual bool OnViewHover(CSolidraViewManager* viewManager, int x, int y, bool& changed) { return false; }
    // The text naming the highlighted entity (empty: none).
    virtual AString GetHintText() const { return AString(); }
    // The movement mode state (0 free 3D, 1 to 3 in the drawing plane, 4 to
    // 6 out of it, 7 to 9 along X, Y, Z) and its change by an axis key.
    virtual int GetMovementModeState() const { return 0; }
    virtual void SetMovementModeState(int state) {}
};

// The design's hub: the working coordinate system.
class ISolidraManager {
public:
    virtual ~ISolidraManager() = default;
    virtual int GetWorkingCS() const = 0;
    // Makes the coordinate system the working one; false while a GUI
    // operation runs (unless forced), when it already is the working one or
    // names no coordinate system. With `asCommand` the change is a command.
    virtual bool SetWorkingCS(int csID, bool asCommand, bool force) = 0;
};

// The model data manager: the editor's drawings of the parts and its cache
// of what the model holds.
class ISolidraDataManager {
public:
    virtual ~ISolidraDataManager() = default;
    virtual void RefreshAllPartDrawings() = 0;
    // An undo or redo ran while a GUI operation was running; the host is told.
    virtual void NotifyUndoRedoDuringGUIOperation() = 0;
    // Brings the cache in line with the command's changes (what the command
    // made goes away when it is undone); whether the views must be refreshed.
    // The command may be null where no host command is at hand.
    virtual bool ApplyCommandInfo(const CGeometryTarvexCommandInfo* info, TarvexCommand* command) = 0;
    // Closes the command's step: its state and the selection display reset.
    virtual void EndCommandStep() = 0;
};

// The editor's windows: 3D views, history trees and object-analysis results.
class ISolidraViews {
public:
    virtual ~ISolidraViews() = default;
    virtual void RefreshAllViews() = 0;
    virtual void FitAllViews() = 0;
    virtual void ShowCurrentCoordinateSystemInHistoryTrees() = 0;
    // With `fromCommandInfo` the trees update what the command changed.
    virtual void UpdateHistoryTrees(bool fromCommandInfo) = 0;
    virtual void DropAnalysisResults(const std::set<int>& elementIDs) = 0;
    // False when no analysis result is kept, so that there is nothing to drop.
    virtual bool KeepsAnalysisResults() const { return true; }
};

// A host command as the editor's hooks see it after it ran, was undone or
// was redone: its geometry command info (info kind 10; null when it touched
// no geometry), the other info kinds it carries, and the code of its info
// kind 2 (-1 without one).
struct SolidraCommand {
    // The host's command itself (null where the caller has none).
    TarvexCommand* command = nullptr;
    bool isUndo = false;
    bool isRedo = false;
    CGeometryTarvexCommandInfo* geometryInfo = nullptr;
    // The keys of the command's information records, ascending.
    std::vector<int> infoKinds;
    int viewInfoCode = -1;
    // Whether the host's EM design says the command concerns it.
    bool concernsDesign = false;

    bool HasInfoKind(int kind) const { return std::binary_search(infoKinds.begin(), infoKinds.end(), kind); }
};
