#pragma once
// CSolidraViewManager: what belongs to one 3D view alone in interactive
// editing: its view context and draw device, the view's drawing grid (a
// copy of the preferences' grid at first) and the colours of its
// background, against which the overlays are drawn in exclusive-or. The
// child frame of the view makes it on its first activation and deletes it
// with the frame; the design's GUI manager is told when it becomes current
// and when it goes.
//
// It owns the view's CGUIOperationView (the running GUI operation of the
// view, its snap mode and markers, on the view's draw device) and, once the
// view context is set, the view's pick view, registered with the GUI
// manager while the manager lives.
#include <array>
#include <memory>

#include "solidra/GridSetting.h"
#include "solidra/IClipPlaneView.h"

class CEntityID;
class CGUIOperationView;
class CSolidraClipPlaneManager;
class COperationPreview;
class CSegmentPreview;
class CSolidraPickView;
class CSolidraManager;
class CSolidraView;
class IDraw3DDevice;
class ISolidraViewContext;

class CSolidraViewManager : public IClipPlaneView {
public:
    // `view` is the view the manager belongs to (may be null in tests).
    CSolidraViewManager(CSolidraManager* hub, CSolidraView* view);
    ~CSolidraViewManager() override;
    CSolidraViewManager(const CSolidraViewManager&) = delete;
    CSolidraViewManager& operator=(const CSolidraViewManager&) = delete;

    CSolidraManager* GetManager() const override { return m_pManager; }
    CSolidraView* GetView() const { return m_view; }

    // Null values are reported to the assertion handler and kept.
    void SetViewContext(ISolidraViewContext* context, IDraw3DDevice* device);
    ISolidraViewContext* GetViewContext() const override { return m_iViewContext; }
    IDraw3DDevice* GetDrawDevice() const override { return m_iDrawDevice; }
    CGUIOperationView& GetOperationView() const { return *m_operationView; }
    // Null until the view context is set.
    CSolidraPickView* GetPickView() const { return m_pickView.get(); }
    // The view's clip planes.
    CSolidraClipPlaneManager* GetClipPlaneManager() const { return m_clipPlanes.get(); }
    // The outlines of what a pending action will touch, drawn over the model.
    COperationPreview* GetOperationPreview() const { return m_operationPreview.get(); }
    // The outlines of the selected polyline segments; it starts with the
    // data manager's segment selection.
    CSegmentPreview* GetSegmentPreview() const { return m_segmentPreview.get(); }
    // Brings the operation view up to date with the view (its draw device
    // with the camera's transforms, grid, background) before input or
    // overlays; false without a view or a device.
    bool PrepareOperationView() override;
    // The window row (counted up from the bottom) of a client row.
    int ToWindowY(int clientY) const;
    // Makes this the GUI manager's current view manager.
    void MakeCurrent();
    void Activate() { MakeCurrent(); }

    // ---- background (set by the child frame) ----
    void SetBackground(bool plain, const float first[3], const float second[3]);
    bool IsPlainBackground() const { return m_plainBackground; }
    // The colour against which overlays are made to stand out (the first background colour).
    const std::array<float, 3>& GetContrastColor() const { return m_firstBackground; }
    // The colour that, drawn in exclusive-or over the first background
    // colour, shows as `wanted` (components 0 to 1).
    void GetXORColor(const float wanted[3], float drawn[3]) const;

    // After the view has painted: the overlays of the running GUI operation.
    void DrawOverlays();
    // The box of what the view draws over the model: the parts the
    // operation preview outlines (a face's or edge's whole part), the
    // running GUI operation's rubber band, and its reference point; false
    // when there is none.
    bool GetBoundingBox(double low[3], double high[3]) const;
    void ResetSnap() { ++m_snapResets; }
    int GetSnapResetCount() const { return m_snapResets; }
    bool IsPartVisible(int partID) const;
    // The view context re-sorts the view's drawings when the editor's mode
    // requires sorting.
    void RequestDrawingSort() const;

    // ---- the view's grid ----
    CGridSetting* GetGridSetting() { return &m_grid; }
    void SetGridSetting(const CGridSetting& grid) { m_grid = grid; }
    bool IsGridVisible() const { return m_grid.IsVisible(); }
    void SetGridVisible(bool visible) { m_grid.SetVisible(visible); }
    bool IsGridAutoAdjust() const { return m_grid.IsAutoAdjust(); }
    int GetGridType() const { return m_grid.GetType(); }
    int GetGridStyle() const { return m_grid.GetStyle(); }
    int GetGridNumPixels() const { return m_grid.GetNumPixels(); }
    void GetGridSpacing(double& dX, double& dY, double& dZ) const { m_grid.GetSpacing(dX, dY, dZ); }
    void SetGridSpacing(double dX, double dY, double dZ) { m_grid.SetSpacing(dX, dY, dZ); }
    void GetGridPolarSpacing(double& dR, double& dTheta) const { m_grid.GetPolarSpacing(dR, dTheta); }
    void SetGridPolarSpacing(double dR, double dTheta) { m_grid.SetPolarSpacing(dR, dTheta); }
    double GetGridDTheta() const;

private:
    CSolidraManager* m_pManager;
    CSolidraView* m_view;
    IDraw3DDevice* m_iDrawDevice = nullptr;
    ISolidraViewContext* m_iViewContext = nullptr;
    CGridSetting m_grid;
    bool m_plainBackground = true;
    std::array<float, 3> m_secondBackground{1, 1, 1};
    std::array<float, 3> m_firstBackground{1, 1, 1};
    int m_snapResets = 0;
    std::unique_ptr<CGUIOperationView> m_operationView;
    std::unique_ptr<CSolidraPickView> m_pickView;
    std::unique_ptr<CSolidraClipPlaneManager> m_clipPlanes;
    std::unique_ptr<COperationPreview> m_operationPreview;
    std::unique_ptr<CSegmentPreview> m_segmentPreview;
};
