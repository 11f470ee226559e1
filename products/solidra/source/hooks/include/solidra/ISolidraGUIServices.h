#pragma once
// ISolidraGUIServices: the GUI manager (the interactive state all 3D views
// of one design share) as the folders below it reach it through the hub
// (CSolidraManager::GetGUIServices): the GUI operations and their views,
// the typed point entry, the display, the model data manager, the commands
// and the history tree. Beyond the editor's hooks (ISolidraGUIManager) it
// holds the drawing mode, the drawing plane, the movement constraint, the
// positions, the views' previews and probes and the history tree's
// grouping switches. The GUI manager implements it; a design has one for
// the hub's whole life.
//
// Planes are numbered 0 XY, 1 YZ, 2 XZ; movement states 0 free 3D, 1 to 3
// in the drawing plane, 4 to 6 out of it, 7 to 9 along X, Y, Z. Positions
// are global model coordinates unless a method says otherwise.
#include <functional>
#include <memory>
#include <vector>

#include "halvane/Geometry3D.h"
#include "halvane/Value.h"
#include "solidra/EditorServices.h"

class CClipPlane3DDefinition;
class CGeometryPosition;
class CGUIOperation;
class CGUIOperationView;
class CSnapPosition;
class IDesignInstance;
class IDraw3DDevice;
class IGeometryOperation;
class ISolidraViewContext;

class ISolidraGUIServices : public ISolidraGUIManager {
public:
    // ---- the views that run GUI operations ----
    // A view registers when it is made and unregisters before it goes; the
    // active one shows prompts and dialogs.
    using ISolidraGUIManager::AddViewManager;
    using ISolidraGUIManager::RemoveViewManager;
    using ISolidraGUIManager::SetActiveViewManager;
    virtual void AddViewManager(CGUIOperationView* view) = 0;
    virtual void RemoveViewManager(CGUIOperationView* view) = 0;
    virtual void SetActiveViewManager(CGUIOperationView* view) = 0;
    virtual CGUIOperationView* GetActiveViewManager() const = 0;

    // ---- the drawing mode ----
    // The operation of the current mode for the view (null for a mode
    // without one), and a copy of the active view's running operation.
    virtual std::unique_ptr<CGUIOperation> CreateGUIOperation(CGUIOperationView* view) = 0;
    virtual std::unique_ptr<CGUIOperation> CloneActiveOperation(CGUIOperationView* view) const = 0;
    virtual bool IsMousePointEntry() const = 0;
    // The running flag goes; the operations live until the mode ends.
    virtual void StopDrawing() = 0;
    // Ends the mode through the document (which also closes its dialog-mode
    // companion), or directly without one.
    virtual void EndDrawingModeThroughDocument(bool cancelled, bool hideMeasureDialog) = 0;

    // ---- drawing plane, movement constraint and snapping ----
    virtual int GetDrawingPlane() const = 0;
    virtual int GetGridPlane() const = 0;
    virtual void SetGridPlane(int plane) = 0;
    // Stores the plane code and nothing else (no remap of the movement).
    virtual void SetGridPlaneValue(int plane) = 0;
    virtual CVec3D GetWorkingCSXAxis() const = 0;
    virtual CUnitVector3D GetWorkingCSYAxis() const = 0;
    virtual CUnitVector3D GetWorkingCSZAxis() const = 0;
    // The same state as GetMovementModeState.
    virtual int GetMovementMode() const = 0;
    virtual bool IsMovementInPlane() const = 0;
    virtual bool IsMovementOutOfPlane() const = 0;
    // The plane and the movement state the boundary-line mode started from.
    virtual int GetBoundaryLineDrawingPlane() const = 0;
    virtual int GetSavedMoveState() const = 0;
    // Bits 1 grid, 2 vertex, 4 edge centre, 8 face centre, 16 quadrant,
    // 32 arc centre, for the design and every view.
    virtual int GetSnapFlags() const = 0;
    virtual void SetSnapFlags(int bits) = 0;
    virtual void ResetSnap() = 0;

    // ---- positions ----
    // The active view's reference point (an active view is required).
    virtual const CSnapPosition& GetReferencePosition() const = 0;
    virtual void SetReferencePosition(const CSnapPosition& position, bool switchToRelative) = 0;
    virtual void SetReferencePositionCartesian(const Value& x, const Value& y, const Value& z, bool relative) = 0;
    // The point a script asked the user for.
    virtual void SetUserPosition(const CPos3D& point) = 0;
    // A position the measure mode took: a cursor step, or a click that fixes it.
    virtual void OnMeasuredPosition(const CGeometryPosition& position, bool click) = 0;

    // ---- what every view shows ----
    // Outlines of selected polyline segments (pairs of operation and
    // segment index) and of operations, `replace` in place of what shows.
    virtual void ShowSegmentPreviews(const std::vector<std::pair<int, int>>& segments, bool replace) = 0;
    virtual void ClearSegmentPreviews() = 0;
    virtual void ShowOperationPreviews(const std::vector<int>& operationIDs, bool replace) = 0;
    virtual void ShowEntityPreviews(const std::vector<IGeometryOperation*>& operations, bool replace) = 0;
    virtual void HideOperationPreview(int operationID) = 0;
    virtual void ClearOperationPreviews() = 0;
    // Every view sorts its drawings again before it next draws.
    virtual void RequestDrawingSort() = 0;

    // ---- picking ----
    // Every probe marks the part's entities deleted; the purge drops them.
    virtual void MarkPartInProbes(int partID) = 0;
    virtual void PurgeProbes(const std::function<bool()>& keepGoing = {}) = 0;
    // Closes the probes fed for the design instance.
    virtual void CloseProbesOf(const IDesignInstance* design) = 0;
    // The enabled clip plane of the active view whose handle (a disc of
    // `handlePixels` radius about its root) lies under the window point
    // (y up from the bottom) and in front of the model there; null when none does.
    virtual const CClipPlane3DDefinition* PickClipPlaneHandle(IDraw3DDevice* device, const void* objectContext,
                                                              ISolidraViewContext* viewContext, int x, int y,
                                                              int handlePixels) = 0;

    // ---- the history tree's grouping switches ----
    virtual bool IsGroupObjectsByMaterial() const = 0;
    virtual void SetGroupObjectsByMaterial(bool on) = 0;
    virtual bool IsGroupSheetsByMaterial() const = 0;
    virtual void SetGroupSheetsByMaterial(bool on) = 0;
    virtual bool IsGroupSheetsByAssignment() const = 0;
};
