#pragma once
// CSolidraGUIManager: the interactive state that all 3D views of one design
// share: the drawing mode and the GUI operation it runs in every view, the
// views (CGUIOperationView) and the active one, the drawing plane, the
// movement constraint, the snap flags, and the reference and current
// positions of the active view; also the history tree's grouping switches
// and the point a script asked the user for.
//
// Drawing modes (GUIDrawMode): 1 box, 2 cylinder, ... 38 clip plane (runs
// in the active view only), 40 custom operation; 0 none. A mode whose
// operation class is not built gives no operation: the views then run none
// while the mode is set.
//
// The view's input reaches the running operation through the entry points
// below: cursor moves (OnMouseMove), clicks (OnLButtonDown/OnLButtonUp, with
// Ctrl moving the reference point instead), keys (OnKeyDown: Esc cancels, X,
// Y, Z lock the movement to an axis) and typed points (TakeTypedPoint).
// Window positions are pixels with y counted from the bottom of the view.
// A 3D view's manager (CSolidraViewManager) reaches them through the
// editor's ISolidraGUIManager hooks, which also pick and select when no
// operation runs; the coordinate bar hands its points to the manager as its
// ITypedPointSink and asks it as its ICoordinateBarSite. The GUI operations,
// the display, the data manager and the other folders below this one reach
// it as ISolidraGUIServices, which the hub hands out.
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <vector>

#include "geomkernel/EntityIDList.h"
#include "halvane/Geometry3D.h"
#include "halvane/Value.h"
#include "solidra/CoordinateBar.h"
#include "solidra/EditorServices.h"
#include "solidra/ISolidraGUIServices.h"
#include "solidra/MoveMode.h"
#include "solidra/ReferencePick.h"
#include "solidra/SelectByAreaFilterSettings.h"

class COperationPreview;
class IGeometryOperation;
class CClipPlane3DDefinition;
class CustomGeometryOperationDefinition;
class CGeometryPosition;
class CMeasureData;
class CGUIOperation;
class CGUIOperationView;
class CPolylineGUIOperation;
class CSnapPosition;
class CSnappedStatusData;
class CSolidraManager;
class IDesignInstance;
class IDraw3DDevice;
class IGfxProbe;
class IPolylineOperation;
class ISolidraDoc;
class ISolidraPickView;
class ILumentaContext;
class ISolidraViewContext;
namespace lumenta {
class GfxProbe;
struct ProbeInfo;
} // namespace lumenta

using GUIDrawMode = int;

class CSolidraGUIManager : public ISolidraGUIServices, public ITypedPointSink, public ICoordinateBarSite {
public:
    explicit CSolidraGUIManager(CSolidraManager* hub);
    ~CSolidraGUIManager() override;
    CSolidraGUIManager(const CSolidraGUIManager&) = delete;
    CSolidraGUIManager& operator=(const CSolidraGUIManager&) = delete;

    CSolidraManager* GetHub() const { return m_pManager; }

    // ---- views ----
    // A 3D view's manager registers through its CGUIOperationView; the
    // hooks that take the view's manager itself stay the editor's no-ops.
    using ISolidraGUIManager::AddViewManager;
    using ISolidraGUIManager::RemoveViewManager;
    void AddViewManager(CGUIOperationView* view) override;
    // When the last view goes while drawing, the mode ends as cancelled.
    void RemoveViewManager(CGUIOperationView* view) override;
    bool HasViewManager(const CGUIOperationView* view) const;
    // Every view's outlines of selected polyline segments: the pairs (with
    // `replace` in place of what the view shows), or none.
    void ShowSegmentPreviews(const std::vector<std::pair<int, int>>& segments, bool replace) override;
    void ClearSegmentPreviews() override;
    // Every view's outlines of selected operations: the ids (with `replace`
    // in place of the ids the view shows), the operations that made the
    // parts chosen in the history tree, one id fewer, or none.
    void ShowOperationPreviews(const std::vector<int>& operationIDs, bool replace) override;
    void ShowEntityPreviews(const std::vector<IGeometryOperation*>& operations, bool replace) override;
    void HideOperationPreview(int operationID) override;
    void ClearOperationPreviews() override;
    // Leaving the clip-plane mode's view restarts that mode in the new one.
    void SetActiveViewManager(CGUIOperationView* view) override;
    CGUIOperationView* GetActiveViewManager() const override { return m_pActiveViewManager; }
    const std::vector<CGUIOperationView*>& GetViewManagers() const { return m_viewManagers; }

    // ---- the 3D views' hooks (client pixels, y downwards) ----
    void SetActiveViewManager(CSolidraViewManager* viewManager) override;
    void DrawViewOverlays(CSolidraViewManager* viewManager) override;
    bool OnViewMouseMove(CSolidraViewManager* viewManager, unsigned flags, int x, int y) override;
    bool OnViewLButtonDown(CSolidraViewManager* viewManager, unsigned flags, int x, int y) override;
    bool OnViewLButtonUp(CSolidraViewManager* viewManager, unsigned flags, int x, int y) override;
    bool OnViewKeyDown(CSolidraViewManager* viewManager, unsigned key, unsigned flags) override;
    bool OnViewKeyUp(CSolidraViewManager* viewManager, unsigned key) override;
    void OnViewClick(CSolidraViewManager* viewManager, unsigned flags, int x, int y) override;
    void OnViewAreaDrag(CSolidraViewManager* viewManager, unsigned flags, int x0, int y0, int x1, int y1) override;
    bool OnViewHover(CSolidraViewManager* viewManager, int x, int y, bool& changed) override;
    AString GetHintText() const override { return GetHighlightText(); }
    int GetMovementModeState() const override { return m_moveMode.GetCode(); }

    // ---- the coordinate bar ----
    // Preview: the current position moves there; commit: the point is
    // taken; reference: the reference point moves there.
    void OnTypedPoint(const C3DPosition& point, int kind, const Value& a, const Value& b, const Value& c,
                      Action action) override;
    bool GetReferencePoint(CPos3D& working) override;
    int GetGridType() override;
    void Beep(UINT style) override { ++m_beeps; }
    void AddCursorBar(C3DCoordinateBar* bar) override;
    void RemoveCursorBar(C3DCoordinateBar* bar) override;
    // The coordinate bars show the active view's snapped point.
    void ShowCursorPoint();
    int GetBeepCount() const { return m_beeps; }

    // ---- drawing mode ----
    void SetDrawMode(GUIDrawMode mode);
    void EndDrawMode(bool cancelled, bool hideMeasureDialog);
    // The running flag goes; the operations live until EndDrawMode.
    void StopDrawing() override;
    GUIDrawMode GetDrawMode() const { return m_drawMode; }
    bool IsClipPlaneMode() const { return m_drawMode == 38; }
    // The operation of the current mode for the view (null for a mode without one).
    std::unique_ptr<CGUIOperation> CreateGUIOperation(CGUIOperationView* view) override;
    std::unique_ptr<CGUIOperation> CloneActiveOperation(CGUIOperationView* view) const override;
    // Drawing mode 40, each view's custom operation given the definition
    // (which stays the caller's and must outlive the mode).
    void StartCustomGeometryOperation(const CustomGeometryOperationDefinition* definition);
    // The active view's running operation (null without one).
    CGUIOperation* GetActiveViewGUIOperation() const;
    int GetActiveOperationDimension() const override;
    // `check`: only with an active view that runs an operation or while drawing.
    bool IsInGUIOperation(bool check) const override;
    bool IsMousePointEntry() const override;
    bool IsPolylineMode() const { return m_polylineMode; }
    // The coordinate system the edit modes (25, 26) change; set before the mode starts.
    void SetCoordinateSystemToEdit(int csID) { m_editedCoordinateSystem = csID; }
    int GetCoordinateSystemToEdit() const { return m_editedCoordinateSystem; }
    // The measure output (made on first use) and a position the measure
    // mode took: a cursor step, or a click that fixes it (the document's
    // measure window then shows the results again).
    CMeasureData& GetMeasureData();
    void OnMeasuredPosition(const CGeometryPosition& position, bool click) override;
    // The measured positions no longer count (the results describe the
    // selection again); the measure window shows that. Every drawing mode
    // ends with it.
    void ClearMeasureData();
    void SetUserPosition(const CPos3D& point) override;
    bool IsUserPositionTaken() const { return m_userPositionTaken; }
    CPos3D GetUserPosition() const { return m_userPosition; }
    int GetBoundaryLineDrawingPlane() const override { return m_boundaryLineDrawingPlane; }
    int GetSavedMoveState() const override { return m_savedMoveState; }
    // Hand the faces and the point count to every view's boundary-line operation.
    void SetBoundaryLineFaces(const std::vector<int>& faceIDs);
    void SetBoundaryLinePointCount(int count);
    // The h2 of the running bond-wire operation for its dialog; a plain zero otherwise.
    Value GetBondwireH2() const;
    // Ends the mode through the document (which also closes its dialog-mode
    // companion), or directly without one.
    void EndDrawingModeThroughDocument(bool cancelled, bool hideMeasureDialog) override;

    // ---- the polyline operations of the views ----
    // The step for the polyline (or edit-polyline) operation of every view
    // that runs one: segment type, finishing, undo and redo of points.
    void ForEachPolylineOperation(const std::function<void(CPolylineGUIOperation&)>& step);
    // The segment the edit-polyline operation of every view inserts.
    void SetEditPolylineTarget(IPolylineOperation* polyline, int segmentIndex, bool insertBefore,
                               int segmentType);

    // ---- events of the running operation ----
    // Every view's operation takes the snapped position, then the active
    // view shows its pending dialog. Stops as soon as an operation ends the
    // mode, so no other view commits the same command.
    void TakePoint(const CSnappedStatusData& status, bool final);
    // Every view's operation takes the dialog's data (`flag` for the first
    // view only); with `finish` it commits, which ends the mode for all.
    // True when every view that still ran an operation succeeded.
    bool InitOperationFromData(const class CGeometryData& data, bool finish, bool flag);
    void RestartGUIOperation();
    bool CreatesSolidOrSheet() const;

    // ---- the view's input ----
    void OnMouseMove(int x, int y);
    void OnLButtonDown(int x, int y);
    void OnLButtonUp(int x, int y, bool ctrl);
    // True when the key was taken by the running operation (Esc, X, Y, Z).
    bool OnKeyDown(int key);
    // Releasing a held X, Y or Z key brings back the movement group of
    // before the press (3D, in the current plane, out of it); true when the
    // key was one of them and an operation runs.
    bool OnKeyUp(int key);
    // A point typed in the coordinate bar (working coordinates when
    // `relative`): becomes every view's current position, then is taken
    // (with `ctrl`: only moves the reference point there).
    // A point typed in cylindrical or spherical form (`typed`) reaches the
    // operation with its form, so that distances between such points are
    // taken from their radii and angles.
    void TakeTypedPoint(const Value& x, const Value& y, const Value& z, bool relative, bool ctrl = false,
                        const C3DPosition* typed = nullptr);

    // ---- drawing plane and movement constraint ----
    void SetDrawingPlaneXY() { SetDrawingPlane(0); }
    void SetDrawingPlaneYZ() { SetDrawingPlane(1); }
    void SetDrawingPlaneXZ() { SetDrawingPlane(2); }
    int GetDrawingPlane() const override { return m_drawingPlane; }
    int GetGridPlane() const override { return m_drawingPlane; }
    // The drawing plane by number: 0 XY, 1 YZ, 2 XZ.
    void SetGridPlane(int plane) override { SetDrawingPlane(plane); }
    // Stores the plane code and nothing else (no remap of the movement).
    void SetGridPlaneValue(int plane) override { m_drawingPlane = plane; }
    int GetDrawingPlaneNormalAxis() const;
    CUnitVector3D GetWorkingCSZAxis() const override;
    CUnitVector3D GetWorkingCSYAxis() const override;
    CVec3D GetWorkingCSXAxis() const override;
    void SetMovementModeState(int state) override;
    void SetMovement3D() { SetMovementModeState(0); }
    void SetMovementInPlane();
    void SetMovementOutOfPlane();
    void SetMovementAlongX() { SetMovementModeState(CMoveMode::kAlongX); }
    void SetMovementAlongY() { SetMovementModeState(CMoveMode::kAlongY); }
    void SetMovementAlongZ() { SetMovementModeState(CMoveMode::kAlongZ); }
    int GetMovementMode() const override { return m_moveMode.GetCode(); }
    bool IsMovementFree() const { return m_moveMode.IsOff(); }
    bool IsMovementInPlane() const override { return m_moveMode.IsMode1To3(); }
    bool IsMovementOutOfPlane() const override { return m_moveMode.IsMode4To6(); }
    bool IsMovementAlongAxis() const { return m_moveMode.IsMode7To9(); }
    // The combo-box text of a movement state ("" for a state outside 0 to 9).
    static const wchar_t* MovementComboText(int state);

    // ---- snapping ----
    void AddSnapFlags(int bits) { SetSnapFlags(m_snapFlags | bits); }
    void RemoveSnapFlags(int bits) { SetSnapFlags(m_snapFlags & ~bits); }
    // Bits 1 grid, 2 vertex, 4 edge centre, 8 face centre, 16 quadrant,
    // 32 arc centre, for the design and every view.
    void SetSnapFlags(int bits) override;
    int GetSnapFlags() const override { return m_snapFlags; }
    int GetSnapMode() const { return m_snapFlags; }
    void ResetSnap() override;

    // ---- positions ----
    void TrackCursor(int x, int y);
    void SetCurrentPositionMarker(const Value& x, const Value& y, const Value& z, bool relative);
    // The active view's (an active view is required).
    const CSnapPosition& GetCurrentPosition() const;
    CSnappedStatusData& GetSnappedPosition() const;
    void SetReferencePosition(const CSnapPosition& position, bool switchToRelative) override;
    void SetReferencePositionCartesian(const Value& x, const Value& y, const Value& z, bool relative) override;
    // The same by the cylindrical (kind 1: R, Phi, Z) or spherical (kind 2:
    // Rho, Theta, Phi) form; the active view's point in such a form.
    void SetReferencePositionForm(int kind, const Value& a, const Value& b, const Value& c, bool relative);
    void GetReferencePositionForm(int kind, Value& a, Value& b, Value& c, bool relative) const;
    const CSnapPosition& GetReferencePosition() const override;
    void GetReferencePositionValues(Value& x, Value& y, Value& z, bool relative) const;
    CPos3D GetReferencePoint(bool relative) const;
    bool IsReferenceRelative() const;

    // ---- history-tree grouping ----
    bool IsGroupObjectsByMaterial() const override { return m_groupObjectsByMaterial; }
    void SetGroupObjectsByMaterial(bool on) override { m_groupObjectsByMaterial = on; }
    bool IsGroupSheetsByMaterial() const override { return m_groupObjectsByMaterial2D; }
    void SetGroupSheetsByMaterial(bool on) override { m_groupObjectsByMaterial2D = on; }
    bool IsGroupSheetsByAssignment() const override { return m_groupSheetsByAssignment; }
    void SetGroupSheetsByAssignment(bool on) { m_groupSheetsByAssignment = on; }

    // The picking probe of a view (GetGfxProbe).
    IGfxProbe* CreateGfxProbe(const void* view);

    // ---- picking and highlighting (SolidraGUIManagerPicking.cpp) ----
    // The views that show the pre-selection; the active one filters and
    // classifies the hits. A view unregisters before it goes.
    void RegisterPickView(ISolidraPickView* view);
    void UnregisterPickView(ISolidraPickView* view);
    void SetActivePickView(ISolidraPickView* view) { m_pActivePickView = view; }
    ISolidraPickView* GetActivePickView() const { return m_pActivePickView; }
    // The probe of a view (keyed by its view context), opened with the
    // tolerance of $PICKING_TOLERANCE (10 when unset) when it is made.
    lumenta::GfxProbe* GetOrCreateProbe(const void* viewContext);
    // The same, with the picking data of the design's part drawings brought
    // up to date for the design instance (the view's, else the main one).
    lumenta::GfxProbe* GetGfxProbe(const void* viewContext, IDesignInstance* design = nullptr);
    // The probe of a view's context with the picking data of the view's
    // design instance, each part's where the view shows it (moved by the
    // transform the context gives it).
    lumenta::GfxProbe* GetViewProbe(ISolidraViewContext* viewContext);
    void CloseProbe(const void* viewContext);
    // Closes the probes fed for the design instance (the feeding of its picking data ends).
    void CloseProbesOf(const IDesignInstance* design) override;
    void CollectProbes(std::vector<lumenta::GfxProbe*>& probes) const;
    // Every probe drops the geometry of parts marked deleted.
    void PurgeProbes(const std::function<bool()>& keepGoing = {}) override;
    // Every probe marks the part's entities deleted (PurgeProbes drops them).
    void MarkPartInProbes(int partID) override;
    // Every view sorts its drawings again before it next draws.
    void RequestDrawingSort() override;
    // What lies under window point (x, y up from the bottom) of the view:
    // fills the picked list and kind and makes the preferred entity the
    // highlight of every view. True when something is picked.
    bool Pick(IDraw3DDevice* device, const void* objectContext, ISolidraViewContext* viewContext, int x, int y);
    void ClearHighlight();
    void SetHighlight(const CEntityID* entity);
    void ShowHighlight();
    bool HasHighlightChanged() const { return m_highlightChanged; }
    // "Part" for an object, "Part, Face_12" for a face (edges, vertices alike).
    AString GetHighlightText() const;
    const CEntityIDList& GetHighlightList() const { return m_highlightList; }
    const CEntityIDList& GetPickedList() const { return m_pickedList; }
    // 0 nothing, 1 object, 2 face, 3 edge, 4 vertex.
    int GetPickedKind() const { return m_pickedKind; }
    // The enabled clip plane of the active view whose handle (a disc of
    // `handlePixels` radius about its root) lies under the window point
    // and in front of the model there; null when none does.
    const CClipPlane3DDefinition* PickClipPlaneHandle(IDraw3DDevice* device, const void* objectContext,
                                                      ISolidraViewContext* viewContext, int x, int y,
                                                      int handlePixels) override;

    // ---- selection from picks ----
    // Bits 1 objects, 2 faces, 4 edges, 8 vertices.
    void SetSelectionType(unsigned short type);
    void SelectMultipleTypes();
    void SetMultiSelectionTypes(unsigned short mask);
    unsigned short GetSelectionType() const { return m_selectionType; }
    unsigned short GetMultiSelectionTypes() const { return m_multiSelectionTypes; }
    bool IsSingleSelectionType() const { return m_singleSelectionType; }
    CSelectByAreaFilterSettings* GetAreaFilterSettings() { return &m_areaFilterSettings; }
    // After a click (replace: no Ctrl key): selects or toggles the highlight.
    bool SelectHighlighted(bool replace);
    // After the pick of a click: when a plane, point or coordinate system of
    // the view lies there, not behind the part face picked, it is selected
    // (SolidraGUIManagerPicking.cpp); false when none is.
    bool SelectReferenceAt(CSolidraViewManager* viewManager, int x, int windowY, bool replace);
    // The plane, point or coordinate system under the cursor after a pick,
    // when no part face picked lies in front of it; none otherwise.
    std::optional<ReferencePick> FindReferenceAt(CSolidraViewManager* viewManager, int x, int windowY);
    // The entities of the selection type the view found inside a rectangle.
    bool AreaSelect(const std::set<int>& ids);
    // The IDs of the entities of the selection type (one kind) that the
    // part drawings show inside a window rectangle of the view (corners in
    // any order, y up from the bottom), from their selection buffer drawn
    // with the device's transforms. With "Hide unfiltered objects" (and a
    // filter group on) the parts the filter drops are not drawn.
    std::set<int> CollectAreaIDs(IDraw3DDevice* device, ISolidraViewContext* viewContext, int x0, int y0, int x1,
                                 int y1);
    bool SelectPickedList(bool replace);
    void StartCycling();
    bool CanSelectNextBehind() const;
    bool SelectNextBehind(bool replace);

private:
    struct ProbeEntry;
    // Runs over the operation preview of every view, then refreshes the views.
    void ForEachOperationPreview(const std::function<void(COperationPreview&)>& apply);
    void FilterHits(ISolidraPickView* view, IDraw3DDevice* device, std::vector<lumenta::ProbeInfo>& hits) const;
    void ClassifyHits(const std::vector<lumenta::ProbeInfo>& hits, IDraw3DDevice* device, const void* viewContext,
                      int x, int y);
    void ChooseObjectOrFace(CEntityIDList& faces, CEntityIDList& objects, IDraw3DDevice* device,
                            const void* viewContext, int x, int y);
    int PreferredEnclosedBody(const std::vector<lumenta::ProbeInfo>& hits) const;
    bool LiesOnFrontFace(const CEntityID& entity, int frontFaceID) const;
    // With `shownIn`, each part's data are moved by the transform the view
    // of that context shows the part with.
    void UpdatePickingData(ProbeEntry& entry, IDesignInstance* design, ILumentaContext* shownIn);
    IDesignInstance* DesignOf(ISolidraViewContext* context) const;

    std::map<const void*, std::unique_ptr<ProbeEntry>> m_probes;
    std::vector<lumenta::ProbeInfo> m_probeHits;
    CEntityIDList m_pickedList;
    int m_pickedKind = 0;
    CEntityIDList m_highlightList;
    std::unique_ptr<CEntityID> m_pHighlighted;
    std::unique_ptr<CEntityID> m_pLastPicked;
    bool m_highlightChanged = false;
    unsigned short m_selectionType = 1;
    unsigned short m_multiSelectionTypes = 15;
    bool m_singleSelectionType = true;
    std::unique_ptr<CEntityID> m_pCycleEntity;
    CEntityIDList m_cycleList;
    int m_cyclePosition = 0; // index into m_cycleList; its count: the end
    CSelectByAreaFilterSettings m_areaFilterSettings;
    ISolidraPickView* m_pActivePickView = nullptr;
    std::vector<ISolidraPickView*> m_pickViews;

    ISolidraDoc* GetDoc() const;
    void SetDrawingPlane(int plane);
    // Runs the step for every registered view until a step ends the mode;
    // false when one did.
    bool ForEachViewWhileModeRuns(const std::function<void(CGUIOperationView&)>& step);
    // The views a mode reaches: the active one in the clip-plane mode, all otherwise.
    std::vector<CGUIOperationView*> AffectedViews() const;

    bool m_inDrawingMode = false;
    bool m_polylineMode = false;
    bool m_groupObjectsByMaterial;
    bool m_groupObjectsByMaterial2D = false;
    bool m_groupSheetsByAssignment = false;
    GUIDrawMode m_drawMode = 0;
    int m_snapFlags;
    CMoveMode m_moveMode;
    CAxisKeyLatch m_axisKeys;
    int m_drawingPlane = 0;
    CSolidraManager* m_pManager;
    std::vector<CGUIOperationView*> m_viewManagers;
    CGUIOperationView* m_pActiveViewManager = nullptr;
    int m_editedCoordinateSystem = -1;
    std::unique_ptr<CMeasureData> m_measureData;
    bool m_userPositionTaken = false;
    CPos3D m_userPosition{0, 0, 0};
    int m_boundaryLineDrawingPlane = 0;
    int m_savedMoveState = 0;
    bool m_measureDialogShown = false;
    // Counts the starts and ends of drawing modes: a loop over the views
    // stops when a step changed it.
    unsigned m_modeSerial = 0;
    int m_pressX = 0, m_pressY = 0;
    bool m_pressed = false;
    int m_beeps = 0;
    std::vector<C3DCoordinateBar*> m_cursorBars;
};
