#pragma once
// The windows of a design frame: the child frame and the 3D view (the
// history tree view is in HistoryTreeView.h). The editor makes a frame per
// window it opens; the frame owns its 3D view and, from its first
// activation, the view's view manager.
//
// The 3D view draws the part drawings of the design's data manager through
// the software rasteriser at its size, with the view's render mode, the
// working coordinate system's axes, the triad and the drawing grid. Camera
// input is the view library's; the rest of the mouse and the keys go to the
// GUI manager while a GUI operation runs. The view handles its own view
// commands (render modes, grid, axes, triad, hints), keeps its render mode in
// the design's view data ("View Data", "Render Mode") and saves pictures of
// the model.
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "lumenta/Editor3D.h"
#include "solidra/ReferencePick.h"
#include "solidra/EditorWindows.h"
#include "solidra/HistoryTreeView.h"

class CCmdUI;
class CDraw3DDevice;
class CEntityID;
class CGeomFrame3D;
class CDocument;
class CSolidraChildFrame;
class CSolidraDrawing;
class CSolidraManager;
class CSolidraViewContext;
class CSolidraViewManager;
class CViewIntrinsicVariableValuesRestorer;
class IObjectTransformationContext;
class ISolutionContext;
class IViewContextSource;
class CReferenceDrawing3D;
class ISolidraDoc;
class ISolidraGUIManager;
class IDesign;
namespace winsys {
class Menu;
}

// View command ids handled by the 3D view.
namespace solidra_view_cmd {
inline constexpr UINT kCancelDrawing = 47029;
inline constexpr UINT kSmoothShaded = 47095;
inline constexpr UINT kWireFrame = 47096;
inline constexpr UINT kGridSettings = 47119;
inline constexpr UINT kGridVisible = 47123;
inline constexpr UINT kShadeToggle = 47380;
inline constexpr UINT kHints = 47408;
inline constexpr UINT kTriadAuto = 47427;
inline constexpr UINT kTriadShow = 47428;
inline constexpr UINT kTriadHide = 47430;
inline constexpr UINT kLargeCS = 47431;
inline constexpr UINT kSmallCS = 47432;
inline constexpr UINT kHideCS = 47433;
// The view's animation of a design variable: start with the default sweep
// of the drawings' first animatable variable, and stop.
inline constexpr UINT kAnimate = 47601;
inline constexpr UINT kStopAnimation = 47602;
// The design's edit of the view's context (a design that offers one).
inline constexpr UINT kViewContext = 47367;
} // namespace solidra_view_cmd

class CSolidraView : public BasicDocBased3DView, public ISolidraView3D {
    DECLARE_DYNCREATE(CSolidraView)
    DECLARE_MESSAGE_MAP()
public:
    static constexpr int kTriadHidden = 0;
    static constexpr int kTriadShown = 1;
    static constexpr int kTriadAuto = 2;

    CSolidraView();
    ~CSolidraView() override;

    // ---- where the view belongs ----
    CSolidraChildFrame* GetFrame() const { return m_frame; }
    void SetFrame(CSolidraChildFrame* frame) { m_frame = frame; }
    ISolidraDoc* GetSolidraDoc() const;
    CSolidraManager* GetManager() const;
    // The view manager of the parent frame (null before the frame made it).
    CSolidraViewManager* GetViewManager() const;
    bool IsViewManagerReady() const;
    // The GUI manager the view's input goes to: the design's unless another
    // was given.
    ISolidraGUIManager* GetGUIManager() const;
    void SetGUIManager(ISolidraGUIManager* gui) { m_gui = gui; }
    CSolidraViewContext* GetViewContext();
    // The device that draws at once on the view's picture (overlays).
    IDraw3DDevice* GetScreenDevice();
    // The same, drawing on the current picture with the camera's transforms
    // (what input and overlays need before they project).
    IDraw3DDevice* PrepareScreenDevice();

    // ---- life ----
    void InitializeView(bool activate);
    void OnInitialUpdate() override { InitializeView(true); }
    void OnActivateView(bool active);
    bool IsActive() const { return m_active; }
    // The document's toolbar combos filled from its design's state.
    void RefreshDocumentState();
    void UpdateViewContext(bool tryUpdate);

    // ---- what it shows ----
    bool IsPartDrawingVisible(const CEntityID& id) const;
    bool IsPartShown(int partID) const;
    void FitDrawings() { FitAll(); ++m_fits; }
    int GetFitCount() const { return m_fits; }
    int GetRenderMode();
    void SetRenderMode(int mode);
    bool IsCoordinateSystemShown() const { return m_showCS; }
    bool IsLargeCoordinateSystem() const { return m_largeCS; }
    void ShowCoordinateSystem(bool shown, bool large);
    int GetTriadMode() const { return m_triadMode; }
    void SetTriadMode(int mode);
    // What the last refresh drew of the view's own symbols.
    bool WasTriadDrawn() const { return m_triadDrawn; }
    bool WasGridDrawn() const { return m_gridDrawn; }

    // ---- planes, points and coordinate systems (SolidraViewReferences.cpp) ----
    // The data manager's drawings of them that this view shows, drawn after
    // the parts: every plane that is not a coordinate system's (those only
    // while selected), every point, and every coordinate system but the
    // working one (whose axes the view draws) while the view shows
    // coordinate systems. Selected ones show in the select colour.
    void GetShownReferenceDrawings(std::vector<CReferenceDrawing3D*>& drawings);
    // The nearest of them at a window point (y up) on the device.
    std::optional<ReferencePick> PickReferenceDrawing(IDraw3DDevice* device, int x, int y);

    // ---- BasicDocBased3DView ----
    void GetShownDrawings(std::vector<INamedDrawing3D*>& drawings) override;
    ILumentaContext* GetDrawContext() override;
    bool RefreshTo(IDraw3DDevice* device) override;
    bool GetBoundingBox(double low[3], double high[3]) override;
    void OnDraw() override;
    void WriteWindowPosition(io::CBlock_func& record) override;
    bool ReadWindowPosition(const io::CBlock_func& record) override;
    void OnMouseMove(UINT flags, int x, int y) override;
    void OnLButtonDown(UINT flags, int x, int y) override;
    // A double click finishes an open polyline (drawing modes 12 and 35).
    void OnLButtonDblClk(UINT flags, int x, int y) override;
    void OnLButtonUp(UINT flags, int x, int y) override;
    bool ProcessKey(UINT key, UINT repeat, UINT flags) override;
    void OnKeyUp(UINT key, UINT repeat, UINT flags) override;
    // A picture of a 3D image type saved through the model image export
    // command run by the design; false for other types.
    bool OnSaveImage(const std::string& path, int type) override;

    // ---- image export ----
    struct SaveImageRequest {
        std::string path;
        int type = kImagePng;
        int width = 0;
        int height = 0;
        bool withoutGrid = false;
        bool withoutAxes = false;
        bool fitAll = false;
    };
    // Saves with the grid and the axes left out as asked; both are back as
    // they were afterwards, also when the save failed.
    bool ExportImageWithOptions(const SaveImageRequest& request, std::string* error = nullptr);
    void ApplyDisplayOptionsAndFit(const CSolidraSaveImageParams* params);

    // ---- model export by the host's file-type codes ----
    // The codes the view exports to, in the order offered.
    void GetExportFileTypes(std::vector<int>& types) const override;
    // The kernel versions (major, minor) offered for a type that asks for one
    // (79, 80, 100), newest first: 19.0 down to 2.0 without 9.0; none for
    // other types.
    static std::vector<std::pair<int, int>> GetOfferedVersions(int type);
    // Asks the user for one of the offered versions; false for Cancel. Without
    // one set, the document's "Select Version" dialog asks.
    using VersionChooser =
        std::function<bool(int type, const std::vector<std::pair<int, int>>& offered, int& major, int& minor)>;
    void SetVersionChooser(VersionChooser chooser) { m_chooseVersion = std::move(chooser); }
    // Writes the model to the file through the hub, with the version chosen
    // first where the type asks for one (a cancelled choice writes nothing).
    // Layout files (type 58, offered only while the design has a writer of
    // them) are handed to the design's writer: ExportLayout.
    bool CustomDoExportFile(const AString& file, int type) override;
    // The host's type of layout files, which the design writes itself.
    static constexpr int kLayoutExportType = 58;
    // The model handed to the design's writer of layout files with the
    // geometry manager and the design's own value; without a writer, or
    // when it wrote nothing, the message says so (7/370, 7/371) and false.
    bool ExportLayout(const AString& file);

    // ---- ISolidraView3D ----
    IDesignInstance* GetDesignInstance() const override { return BasicDocBased3DView::GetDesignInstance(); }
    bool ReadStoredView(const io::CBlock_func& storedView) override { return ReadWindowPosition(storedView); }
    void GetPlotSize(int& width, int& height) const override;
    void SetAxisShown(bool shown) override { ShowCoordinateSystem(shown, m_largeCS); }
    void SetGridShown(bool shown) override;
    void FitAll() override { BasicDocBased3DView::FitAll(); }
    // The editor mode's direction of a standard view, the library's where
    // the mode gives none.
    void GetStandardViewDirection(StandardView which, Vec& direction, Vec& up) override;
    // The standard view shown last, again (after the editor mode changed).
    void ReapplyViewDirection() { ShowStandardView(GetShownStandardView()); }

    // ---- view commands ----
    // During a GUI operation: hides the design's modeless dialogs and ends
    // the operation.
    void OnCancelDrawing();
    void OnSmoothShaded() { SetRenderMode(1); }
    void OnWireFrame() { SetRenderMode(0); }
    void OnUpdateSmoothShaded(CCmdUI* ui);
    void OnUpdateWireFrame(CCmdUI* ui);
    void OnShadeToggle() { SetRenderMode(GetRenderMode() == 1 ? 0 : 1); }
    void OnUpdateShadeToggle(CCmdUI* ui);
    // Runs the grid dialog on the view manager's grid; OK stores the edited
    // grid, switches the coordinate bar to the grid's entry system
    // (cartesian or cylindrical) and repaints; Cancel changes nothing.
    void OnGridSettings();
    void OnGridVisible();
    void OnUpdateGridVisible(CCmdUI* ui);
    void OnHints();
    void OnUpdateHints(CCmdUI* ui);
    void OnTriadAuto() { SetTriadMode(kTriadAuto); }
    void OnTriadShow() { SetTriadMode(kTriadShown); }
    void OnTriadHide() { SetTriadMode(kTriadHidden); }
    void OnUpdateTriadAuto(CCmdUI* ui);
    void OnUpdateTriadShow(CCmdUI* ui);
    void OnUpdateTriadHide(CCmdUI* ui);
    void OnLargeCS() { ShowCoordinateSystem(true, true); }
    void OnSmallCS() { ShowCoordinateSystem(true, false); }
    void OnHideCS() { ShowCoordinateSystem(false, m_largeCS); }
    void OnUpdateLargeCS(CCmdUI* ui);
    void OnUpdateSmallCS(CCmdUI* ui);
    void OnUpdateHideCS(CCmdUI* ui);
    // 47269 to 47274: the selection grown along the topology (connected
    // vertices, edges, faces; edge chain, face chain; sheet edges).
    void OnSelectAlongTopology(UINT id);
    void OnUpdateSelectAlongTopology(CCmdUI* ui);
    // 47104 (and B with no operation running): the next entity behind the
    // one the last click selected, in place of it or, when that click held
    // Ctrl, beside it.
    void OnSelectNextBehind();
    void OnUpdateSelectNextBehind(CCmdUI* ui);
    // Faces On Plane (47103): the faces on the selected planes are selected
    // and face selection follows; enabled while planes are selected.
    void OnSelectFacesOnPlane();
    void OnUpdateSelectFacesOnPlane(CCmdUI* ui);
    // Add Clip Plane (47470): a clip plane at each selected planar face and
    // selected plane, shown in the clip-plane window; enabled below six
    // planes with planes selected or only planar faces.
    void OnAddClipPlane();
    void OnUpdateAddClipPlane(CCmdUI* ui);
    // 47089: the current position becomes the reference point.
    void OnSetReferencePoint();
    // The coordinate bar's first field takes the focus for typed point entry.
    void OnSwitchToStatusBar();
    // "Set View Context": the design edits this view's context; the view
    // repaints when it changed. Only a design with view contexts has the item.
    void OnSetViewContext();
    // Appends a separator and the view-context item with the design's text
    // to the menu when the design offers a view context; whether it did.
    static bool AppendViewContextItem(winsys::Menu& menu, IDesign* design);

    // ---- view context, solution legend and hints (SolidraViewOverlays.cpp) ----
    // The context the source makes becomes the view's.
    void SetObjectTransformationContextFrom(IViewContextSource& source);
    // Called by the view's context before its transformation goes: an
    // animation's saved solution variables go back to it first.
    void OnObjectTransformationGoing(IObjectTransformationContext* going);
    // A rectangle of the client area in pixels (y down), right and bottom outside.
    struct ClientRect {
        int left = 0;
        int top = 0;
        int right = 0;
        int bottom = 0;
        bool IsEmpty() const { return right <= left || bottom <= top; }
        bool Contains(int x, int y) const { return x >= left && x < right && y >= top && y < bottom; }
        bool operator==(const ClientRect&) const = default;
    };
    // Where the solution legend was drawn last (empty: none).
    const ClientRect& GetLegendRect() const { return m_legendRect; }
    // Draws a legend of the lines in a corner of the device's viewport (0
    // upper left, 1 upper right, 2 lower left, 3 lower right): a white box
    // with a black outline over a shadow, the lines in black; its place.
    static ClientRect DrawLegend(const std::vector<AString>& lines, int corner, IDraw3DDevice& device);
    // The view's solution context (its context's transformation seen as
    // one), or null.
    ISolutionContext* GetSolutionContext();
    // The three hint texts shown while a GUI operation runs (with "ShowHints").
    const std::array<AString, 3>& GetHintTexts() const { return m_hintTexts; }
    bool RefreshAnimation(int frame) override;

    // ---- animation of a design variable ----
    // The sweep the shown drawings offer first: the first animatable
    // variable of the first drawing that has one, with its default range
    // and steps (the design's own sweeps for the others). False when no
    // drawing is animatable.
    bool GetDefaultAnimationSweep(AString& variable, VariableInfo& sweep);
    // Shows the design with the variable at `steps` values from `start` to
    // `stop` (evenly spaced, in the units of `start`), one frame each: the
    // frames are made at once and the first is shown; StepAnimation shows
    // the next. The design and its variables stay as they are. False, with
    // the reason, for a variable the design has not, a start or stop that is
    // no length, number or angle of the variable's kind, fewer than one
    // step, or while an animation or drawing runs.
    bool Animate(const AString& variable, const Value& start, const Value& stop, int steps,
                 std::string* error = nullptr);
    bool BeginAnimation(const AString& variable, const std::vector<VariableValues>& variations) override;
    // Releases the frames and the geometry instances made for them and
    // shows the design again, its drawings sorted again where the editor's
    // mode sorts them.
    bool EndAnimation() override;
    // The modeller's frame of a drawing in the animation picture shown
    // (null: none, or a frame of another kind).
    CGeomFrame3D* GetDrawingFrame(INamedDrawing3D* drawing) const;
    void OnAnimate();
    void OnStopAnimation() { EndAnimation(); }
    void OnUpdateAnimate(CCmdUI* ui);
    void OnUpdateStopAnimation(CCmdUI* ui);

    // ---- clip planes (nothing without the view's clip-plane manager) ----
    // The planes of the ids switched on or off, flipped, or back where they
    // were made; the view repaints.
    void EnableClipPlanes(const std::vector<int>& planeIDs);
    void DisableClipPlanes(const std::vector<int>& planeIDs);
    void FlipClipPlanes(const std::vector<int>& planeIDs);
    void ResetClipPlanes(const std::vector<int>& planeIDs);

    // The module-wide last cursor point that counted as a move (test reset).
    static void ResetLastCountedPoint();

    // ---- tooltip ----
    // On while the cursor rests on a highlighted entity; the text names it
    // (empty outside the client area or with nothing highlighted).
    bool IsToolTipActive() const { return m_tooltipActive; }
    AString GetToolTipText() const;

protected:
    // The modeller's context menu: measure, selection and edit items with no
    // operation running, the operation's items while one runs, the clip
    // planes in the "&View" pop-up.
    void UpdateContextMenu(CMenu& menu) override;
    // The editor mode's order of the drawings: the 2D modellers put the
    // sheets of their plane first (while animating, by their frames); the
    // 3D modeller leaves the list as it is.
    void SortDrawings(std::vector<IDrawing3D*>& drawings) override;

private:
    bool InGUIOperation() const;
    // Ends the animation; with `sortAfter` the drawings are sorted again
    // (not while the view goes).
    bool FinishAnimation(bool sortAfter);
    void DrawGrid(IDraw3DDevice* device);
    // With "ShowCSForOperation": the reference coordinate system of each
    // operation the preview shows, as its X and Y axes.
    void DrawPreviewedOperationSystems(IDraw3DDevice* device);
    void DrawCoordinateSystem(IDraw3DDevice* device);
    void DrawReferenceDrawings(IDraw3DDevice* device);
    void DrawSolutionLegend(IDraw3DDevice* device);
    void DrawHintTexts(IDraw3DDevice* device);
    void LoadHintTexts();

    CSolidraChildFrame* m_frame = nullptr;
    ISolidraGUIManager* m_gui = nullptr;
    std::unique_ptr<CSolidraViewContext> m_context;
    // The solution's own variables as they were when the animation began.
    std::unique_ptr<CViewIntrinsicVariableValuesRestorer> m_animationRestorer;
    ClientRect m_legendRect;
    std::array<AString, 3> m_hintTexts;
    std::unique_ptr<CDraw3DDevice> m_screen;
    bool m_active = false;
    bool m_showCS = true;
    int m_triadMode = kTriadAuto;
    bool m_largeCS = true;
    bool m_buttonDownHere = false;
    // The left button went down on a clip-plane handle.
    bool m_clipHandleDrag = false;
    int m_buttonDownX = 0;
    int m_buttonDownY = 0;
    // The movement mode before an axis key went down; none until then.
    bool m_triadDrawn = false;
    bool m_gridDrawn = false;
    int m_fits = 0;
    bool m_tooltipActive = false;
    // The last selecting click replaced the selection (no Ctrl).
    bool m_replaceSelection = true;
    int m_cursorX = -1;
    int m_cursorY = -1;
    VersionChooser m_chooseVersion;
};

// CSolidraChildFrame: the frame of one design window. It owns its 3D view
// and the view's view manager, made on the first activation.
class CSolidraChildFrame : public CMDIChildWnd, public ISolidraFrame {
    DECLARE_DYNCREATE(CSolidraChildFrame)
public:
    CSolidraChildFrame();
    ~CSolidraChildFrame() override;

    // Makes the frame's window and its 3D view of the instance in the
    // document, with a drawing area of the size; false when a window could
    // not be made.
    bool CreateClient(CDocument* document, IDesignInstance* instance, int width, int height);
    CSolidraView* Get3DView() const { return m_view.get(); }
    CSolidraViewManager* GetViewManager() const { return m_viewManager.get(); }
    bool IsInitialized() const { return m_initialized; }
    void EnsureViewManager();
    void ActivateFrame(int showCommand = -1) override;
    void OnMDIActivate(bool activate);

    // ---- ISolidraFrame ----
    ISolidraView3D* GetPlotView() const override { return m_view.get(); }
    void GetFrameSize(int& width, int& height) const override;
    void MoveFrame(int x, int y, int width, int height) override;

private:
    void SetUpOnce();

    std::unique_ptr<CSolidraView> m_view;
    std::unique_ptr<CSolidraViewManager> m_viewManager;
    std::unique_ptr<CDraw3DDevice> m_drawDevice;
    bool m_initialized = false;
};
