#pragma once
// BasicDocBased3DView: the view base of a module's 3D view of a design
// instance. It keeps the camera, draws the drawings a module's view shows
// into the software rasteriser at the view's size (the view's picture,
// drawn again when the window was invalidated or resized), fits, turns, pans
// and zooms, shows the standard view directions and saves pictures.
//
// Camera input (the library's drag modes and keys, taken before a module
// sees an event): a middle-button drag turns, with Shift it pans and with
// Ctrl it zooms; the same with the left button while Alt is held; the wheel
// zooms (one notch of 120 by 1.2); the arrow keys turn by 15 degrees, Page
// Up and Page Down zoom, Home fits. While a camera drag runs the view is not
// in its normal state.
//
// Context menu: the right button's release builds the view's menu (a
// "&View" pop-up with the library's camera items, which the view runs
// itself), lets a module's view fill it (UpdateContextMenu) and keeps it
// for the window to show; a chosen item comes back as a command to the
// view's window and is routed like any other.
//
// Pictures: SaveImage writes the view as an RGB PNG of a size (the view's
// own size for 0 by 0) drawn afresh; kImagePng is the one picture type of
// the 3D image export. ExportImageToFile has a helper open a hidden window
// sized for the picture, saves its view and lets the helper close it.
#include <array>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "lumenta/Camera3D.h"
#include "lumenta/Frame3D.h"
#include "lumenta/SaveImageParams.h"
#include "mfc/DocView.h"
#include "mfc/Menu.h"

class AString;
class IDesignInstance;
class IDrawing3D;
class IFrame3D;
class INamedDrawing3D;
class IDraw3DDevice;
class ILumentaContext;
class VariableValues;
class INamedDrawing3D;
class BasicDocBased3DView;
namespace drellix {
class Rasterizer;
}
namespace io {
class CBlock_func;
}

// The module side of an image export through a hidden window.
class IExportImageHelper {
public:
    virtual ~IExportImageHelper() = default;
    // Opens a hidden window of the instance whose view is width by height,
    // with the parameters applied; false (no frame) when it cannot.
    virtual bool PrepareImageWindow(CFrameWnd*& frame, int width, int height, CSaveImageParams* params,
                                    IDesignInstance* instance) = 0;
    virtual BasicDocBased3DView* GetPlotView(CFrameWnd* frame) = 0;
    // Closes the window PrepareImageWindow opened.
    virtual void ReleaseImageWindow(CFrameWnd* frame) = 0;
};

class BasicDocBased3DView : public CView {
    DECLARE_DYNAMIC(BasicDocBased3DView)
public:
    using Vec = CCamera3D::Vec;
    // The picture types of the 3D image export.
    static constexpr int kImagePng = 1;
    static bool Is3DExportImageType(int type) { return type == kImagePng; }

    // The standard view directions.
    enum StandardView {
        kDefaultView,
        kBackView,
        kFrontView,
        kTopView,
        kBottomView,
        kRightView,
        kLeftView,
        kLeftTopView,
        kRightTopView,
        kLeftBottomView,
        kRightBottomView,
    };

    BasicDocBased3DView();
    ~BasicDocBased3DView() override;

    IDesignInstance* GetDesignInstance() const { return m_instance; }
    void SetDesignInstance(IDesignInstance* instance) { m_instance = instance; }

    CCamera3D& GetCamera() { return m_camera; }
    const CCamera3D& GetCamera() const { return m_camera; }
    // The client size (at least 1 by 1).
    void GetViewSize(int& width, int& height) const;

    // ---- what is drawn ----
    // The drawings the view shows (the module's view fills it).
    virtual void GetShownDrawings(std::vector<INamedDrawing3D*>& drawings) { drawings.clear(); }
    // The context the drawings are drawn with (null: none is drawn).
    virtual ILumentaContext* GetDrawContext() { return nullptr; }
    // One refresh of the scene on a device whose camera is set: the shown
    // drawings in both passes. True when every drawing drew.
    virtual bool RefreshTo(IDraw3DDevice* device);
    // The box of the shown drawings that can be fitted; false without one.
    virtual bool GetBoundingBox(double low[3], double high[3]);
    // Drawings hidden in this view only (the module's view leaves them out
    // of the shown ones); a drawing is known by its object, whichever of its
    // interfaces is given.
    void HideDrawing(const IDrawing3D* drawing);
    void ShowDrawing(const IDrawing3D* drawing);
    bool IsDrawingHidden(const IDrawing3D* drawing) const;
    // Fits the camera to the box of the given drawings that are shown and
    // can be fitted; false (camera unchanged) when none gives a box.
    bool FitToDrawings(const std::vector<IDrawing3D*>& drawings);
    // Sorts the view's drawings again: the shown drawings go through
    // SortDrawings, and the view draws them in the order it leaves from then
    // on; drawings it did not order (shown since) come after them in the
    // order they are shown. The view repaints.
    void TriggerDrawingSorting();
    // The shown drawings in the order the view draws them.
    void GetDrawingsInOrder(std::vector<INamedDrawing3D*>& drawings);
    // The drawing leaves the order (the editor's drawing goes away).
    void ForgetDrawingOrder(const IDrawing3D* drawing);

    // Draws the view into a rasteriser of any size: background, camera, scene.
    bool Render(drellix::Rasterizer& raster);
    // Draws the view's picture afresh at the view's size.
    virtual void OnDraw();
    // The view's picture, drawn again first when the window was invalidated
    // or resized since the last drawing.
    drellix::Rasterizer& GetPicture();
    int GetDrawCount() const { return m_draws; }

    // Background: plain (one colour) or a gradient of two; colours 0 to 1.
    bool IsPlainBakColor() const { return m_plainBackground; }
    void GetPlainBakColor(float color[3]) const;
    void GetGradientBakColor(float first[3], float second[3]) const;
    void SetPlainBakColor(const float color[3]);

    // ---- camera ----
    void FitAll();
    void Zoom(double factor);
    void Pan(double dx, double dy);
    void Rotate(double dx, double dy);
    // The direction of a standard view (the view and up vectors); a module's
    // view may give its own.
    virtual void GetStandardViewDirection(StandardView which, Vec& direction, Vec& up);
    void ShowStandardView(StandardView which);
    // The standard view shown last (the default one before any).
    StandardView GetShownStandardView() const { return m_shownStandardView; }
    // No camera drag is running.
    bool IsNormalState() const { return m_drag == Drag::kNone; }

    // ---- pictures ----
    // False with the reason in `error` for another type, a failed write, a
    // side outside 1 to 16384 or more than 16 million pixels.
    bool SaveImage(const std::string& path, int type, int width, int height, std::string* error = nullptr);
    virtual bool OnSaveImage(const std::string& path, int type) { return SaveImage(path, type, 0, 0); }
    static bool ExportImageToFile(IExportImageHelper* helper, const std::string& path, int width, int height,
                                  CSaveImageParams* params, IDesignInstance* instance, std::string* error = nullptr);
    // ---- model export ----
    // The hooks a view of a modeller fills: the host's file-type codes it
    // writes the model to, in the order offered (none here), and the export
    // itself, which may ask the user first (false when nothing was written,
    // also when the user cancelled).
    virtual void GetExportFileTypes(std::vector<int>& types) const {}
    virtual bool CustomDoExportFile(const AString& file, int type) { return false; }
    // The save dialog's filter of the offered types that have an extension,
    // in their order ("Model file (*.brep)|*.brep|...||"); empty when none.
    AString GetExportFileFilter() const;
    // The host's export of the model to the path: its type follows from the
    // extension among the offered ones. False, with the reason, for an
    // extension the view does not offer; false with no reason when the
    // view's export wrote nothing (the user cancelled, or the view reported why).
    bool ExportModel(const AString& path, AString& error);

    // An animation over a variable: one PNG per variation, at the view's size
    // and with its camera. Drawings that make frames (IAnimationFrameMaker)
    // are drawn by their frame of the variation (nothing when they make none),
    // the others as they are. Every frame is released after its picture.
    // False with the reason for as many paths as variations not given, no
    // draw context, or a failed write.
    bool SaveAnimationImages(const AString& variable, const std::vector<VariableValues>& variations,
                             const std::vector<std::string>& paths, std::string* error = nullptr);

    // ---- animation in the view ----
    // BeginAnimation takes the variable and its variations; CreateAllFrames
    // asks every visible frame maker among the shown drawings for one frame
    // per variation; RefreshAnimation shows one of them (the view's picture
    // is drawn with that variation's frames in place of their drawings) and
    // StepAnimation the next (after the last, the first); EndAnimation
    // releases every frame and the view shows the design again. Begin is
    // refused while an animation runs or without variations, Refresh for a
    // frame outside the animation.
    virtual bool BeginAnimation(const AString& variable, const std::vector<VariableValues>& variations);
    virtual bool CreateAllFrames();
    virtual bool RefreshAnimation(int frame);
    bool StepAnimation();
    virtual bool EndAnimation();
    bool IsAnimating() const { return m_animation != nullptr; }
    // The frame shown (-1: none yet) and the number of variations.
    int GetCurrentFrame() const;
    int GetAnimationFrameCount() const;
    const AString* GetAnimatedVariable() const;
    // The variable values of a frame of the animation (null outside it).
    const VariableValues* GetAnimationVariation(int frame) const;
    // The box a drawing's frame of a variation gave; false when it made none.
    bool GetAnimationFrameBox(INamedDrawing3D* drawing, int frame, double low[3], double high[3]) const;
    // The frame that stands for the drawing in the animation picture shown
    // last (null: none, or no picture shown yet).
    IFrame3D* GetShownAnimationFrame(INamedDrawing3D* drawing) const;

    // ---- stored window ----
    // The window record of the editor's window data: the window rectangle
    // (left, top, width, height) as four unnamed integers; a module's view
    // adds its own data after them.
    virtual void WriteWindowPosition(io::CBlock_func& record);
    // Takes the rectangle back; false (nothing changed) when the record has
    // no four integers first.
    virtual bool ReadWindowPosition(const io::CBlock_func& record);

    // ---- input (the window's events reach these) ----
    virtual void OnMouseMove(UINT flags, int x, int y);
    virtual void OnLButtonDown(UINT flags, int x, int y);
    virtual void OnLButtonUp(UINT flags, int x, int y);
    virtual void OnLButtonDblClk(UINT flags, int x, int y) {}
    virtual void OnMButtonDown(UINT flags, int x, int y);
    virtual void OnMButtonUp(UINT flags, int x, int y);
    virtual void OnRButtonDown(UINT flags, int x, int y) {}
    // Builds the context menu at the point (client pixels).
    virtual void OnRButtonUp(UINT flags, int x, int y);
    virtual void OnMouseWheel(UINT flags, int delta, int x, int y);
    // The camera keys; true when the key was taken.
    virtual bool ProcessKey(UINT key, UINT repeat, UINT flags);

    // ---- context menu ----
    // The library's camera commands of the "&View" pop-up.
    static constexpr UINT kCmdFitAll = 33001;
    static constexpr UINT kCmdZoomIn = 33002;
    static constexpr UINT kCmdZoomOut = 33003;
    // Appends the library's camera commands (fit all, zoom in, zoom out) to a menu.
    static void AppendCameraItems(winsys::Menu& menu);
    // Builds the context menu afresh: the library's items, then the
    // module's view's (UpdateContextMenu). The menu stays until the next one.
    void BuildContextMenu();
    // The menu the last right click built (null before the first).
    const winsys::Menu* GetLastContextMenu() const { return m_contextMenu.GetSafeHmenu(); }
    // How many context menus the view has built (a window shows each new one).
    int GetContextMenuCount() const { return m_contextMenus; }
    // Runs the library's camera commands; the others take the window's routing.
    BOOL OnCommand(UINT id, int code) override;

protected:
    // Lets a module's view add its items to the context menu.
    virtual void UpdateContextMenu(CMenu& menu) {}
    // Lets a module's view put the drawings in the order they are to be
    // drawn in (TriggerDrawingSorting); the list stays as it is here.
    virtual void SortDrawings(std::vector<IDrawing3D*>& drawings) {}
    bool OnEvent(winsys::Window& window, const winsys::Event& event) override;
    void OnKeyDown(UINT key, UINT repeat, UINT flags) override { ProcessKey(key, repeat, flags); }

private:
    enum class Drag { kNone, kRotate, kPan, kZoom };
    void BeginDrag(UINT flags, int x, int y);

    IDesignInstance* m_instance = nullptr;
    // While an animation picture is drawn: the frames that stand in for
    // drawings (a null frame: the drawing made none and shows nothing).
    using AnimationFrames = std::map<INamedDrawing3D*, CAnimationFrameRecord>;
    struct Animation;
    static void ReleaseAnimationFrames(AnimationFrames& frames);
    const AnimationFrames* m_animationFrames = nullptr;
    std::unique_ptr<Animation> m_animation;
    std::set<const void*> m_hiddenDrawings;
    // The drawings (their objects) in the order of the last sort.
    std::vector<const void*> m_drawingOrder;
    CCamera3D m_camera;
    std::unique_ptr<drellix::Rasterizer> m_picture;
    int m_paintedAt = -1;
    int m_draws = 0;
    bool m_plainBackground = true;
    std::array<float, 3> m_background{1, 1, 1};
    std::array<float, 3> m_gradient{0.8f, 0.85f, 1};
    Drag m_drag = Drag::kNone;
    StandardView m_shownStandardView = kDefaultView;
    CMenu m_contextMenu;
    int m_contextMenus = 0;
    int m_lastX = 0;
    int m_lastY = 0;
};
