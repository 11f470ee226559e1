#pragma once
// CGUIOperationView: the part of a 3D view's manager that runs the design's
// GUI operations in that view. It holds the view's instance of the running
// operation, its snap mode, reference point and current-position marker and
// the draw function on which the exclusive-or overlays (rubber band,
// markers) are drawn between repaints. It registers itself with the
// design's GUI manager on construction and goes off its list on
// destruction; the GUI manager passes the events of a drawing mode to every
// registered view (only the active one in the clip-plane mode).
//
// The view's manager derives from it and gives the view's draw function
// (SetDrawFun), its background colour and grid, and says which parts the
// view shows (IsPartShown).
#include <array>
#include <memory>

#include "halvane/Geometry3D.h"
#include "halvane/Value.h"
#include "solidra/ReferencePoint.h"
#include "solidra/SnapMode.h"

class CGUIOperation;
class CGeometryData;
class CGeometryPosition;
class COperationPreview;
class CPositionDrawing;
class CSegmentPreview;
class CSolidraClipPlaneManager;
class CSolidraManager;
class ISolidraGUIServices;
class vgl_DrawFun;

class CGUIOperationView {
public:
    explicit CGUIOperationView(CSolidraManager* hub);
    virtual ~CGUIOperationView();
    CGUIOperationView(const CGUIOperationView&) = delete;
    CGUIOperationView& operator=(const CGUIOperationView&) = delete;

    CSolidraManager* GetManager() const { return m_pManager; }
    ISolidraGUIServices* GetGUIManager() const;
    // The draw function of the view's window (not owned): overlays are drawn
    // on it at once, outside the paint cycle; its state gives the view's
    // projection and viewport. Without one nothing is drawn or projected.
    void SetDrawFun(vgl_DrawFun* drawFun) { m_drawFun = drawFun; }
    vgl_DrawFun* GetDrawFun() const { return m_drawFun; }
    // Makes this view the design's active one.
    void Activate();

    // ---- the running GUI operation ----
    CGUIOperation* GetGUIOperation() const { return m_pGUIOperation.get(); }
    // Makes this view's operation of the current drawing mode, starts it and
    // puts the reference point and the marker at the working origin.
    void StartGUIOperation();
    // Deletes the operation; with `cancelled` its rubber band and the markers
    // are erased, otherwise only marked not drawn (the view repaints). True
    // when an operation that changes parts ended without being cancelled.
    bool EndGUIOperation(bool cancelled);
    void EndGUIOperationContext() {}
    // Hands the snapped position to the operation (`final`: the point is taken).
    void HandleMouse(const CSnappedStatusData& status, bool final);
    void ShowPendingDialog();
    bool RestartGUIOperation();
    bool InitGUIOperationFromData(const CGeometryData& data, bool finish, bool flag);
    CBox3D GetGUIOperationBoundingBox() const;
    // Joins a drawing mode that runs already with a copy of the active
    // view's operation and reference point.
    void JoinRunningOperation();

    // ---- the position the measure mode fixed last ----
    // Made at the first position, moved to later ones.
    void ShowMeasuredPosition(const CGeometryPosition& position);
    void RemoveMeasuredPosition();
    CPositionDrawing* GetMeasuredPosition() const { return m_measuredPosition.get(); }

    // ---- overlays ----
    // After a repaint: marks the overlays not drawn and draws them again.
    void DrawOverlays();
    void MarkOverlaysErased();
    // The colour to draw in exclusive-or mode so that `wanted` shows over
    // the background: per component the bytes of both, exclusive-ored.
    void GetXORColor(const float wanted[3], float out[3]) const;
    void SetBackgroundColor(const float color[3]);

    // ---- current position ----
    // Snaps at the cursor (window pixels, y from the bottom) and moves the
    // marker; true when the marker was drawn at a new place.
    bool TrackCursor(int x, int y);
    void PlaceCurrentPosition(const Value& x, const Value& y, const Value& z, bool relative);
    void GetCurrentCartesian(Value& x, Value& y, Value& z, bool relative) const;
    CSnappedStatusData& GetSnappedPosition() { return m_snapMode.GetSnappedPosition(); }
    CSnapMode& GetSnapMode() { return m_snapMode; }
    CCurrentPosition& GetCurrentPositionMarker() { return m_currentPos; }
    void ResetSnap() { m_snapMode.ResetSnap(); }
    void SetSnapFlags(int bits) { m_snapMode.SetSnapFlags(bits); }
    int GetSnapFlags() const { return m_snapMode.GetSnapFlags(); }

    // ---- reference point ----
    void SetReferenceCartesian(const Value& x, const Value& y, const Value& z, bool relative);
    void SetReferencePosition(const CSnapPosition& position);
    void HideReferencePoint();
    void RedrawReferencePoint();
    void GetReferenceCartesian(Value& x, Value& y, Value& z, bool relative) const;
    const CSnapPosition& GetReferencePosition() const { return m_referencePoint.GetPositionData(); }
    bool IsReferenceRelative() const { return m_referencePoint.IsRelative(); }
    CPos3D GetReferencePoint3D(bool relative) const;
    CReferencePoint& GetReferencePointMarker() { return m_referencePoint; }
    const CReferencePoint& GetReferencePointMarker() const { return m_referencePoint; }

    // The view sorts its drawings again when the editor's mode asks for it
    // (nothing for a view without drawings).
    virtual void RequestDrawingSort() {}

    // ---- what the snap engine asks of the view ----
    virtual bool IsPartShown(int partID) const { return true; }
    // The clip planes of the view (null for a view without them).
    virtual CSolidraClipPlaneManager* GetClipPlaneManager() const { return nullptr; }
    // The view's outlines of selected polyline segments (null for a view without them).
    virtual CSegmentPreview* GetSegmentPreview() const { return nullptr; }
    // The view's outlines of selected operations (null for a view without them).
    virtual COperationPreview* GetOperationPreview() const { return nullptr; }
    // 0 rectangular, 1 polar.
    int GetGridType() const { return m_gridType; }
    void SetGridType(int type) { m_gridType = type; }
    void GetGridSpacing(double& dx, double& dy, double& dz) const;
    void SetGridSpacing(double dx, double dy, double dz) { m_gridSpacing = {dx, dy, dz}; }
    void GetPolarGridSpacing(double& radial, double& angleDegrees) const;
    void SetPolarGridSpacing(double radial, double angleDegrees) { m_polarSpacing = {radial, angleDegrees}; }
    // Window position (x, y from the bottom, depth) of a global model point.
    bool ProjectToWindow(const CPos3D& point, double window[3]) const;
    // The model point at a window position and depth (0 near, 1 far).
    bool UnprojectFromWindow(double x, double y, double depth, CPos3D& point) const;

private:
    CSolidraManager* m_pManager;
    vgl_DrawFun* m_drawFun = nullptr;
    std::unique_ptr<CGUIOperation> m_pGUIOperation;
    std::unique_ptr<CPositionDrawing> m_measuredPosition;
    CSnapMode m_snapMode;
    CReferencePoint m_referencePoint;
    CCurrentPosition m_currentPos;
    std::array<float, 3> m_background{0, 0, 0};
    int m_gridType = 0;
    std::array<double, 3> m_gridSpacing{1, 1, 1};
    std::array<double, 2> m_polarSpacing{1, 15};
};
