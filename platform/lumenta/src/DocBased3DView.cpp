/*
 * Draws a document's visible drawings through a camera into an in-memory picture, and turns mouse,
 * wheel and key input into camera moves. A camera move ends in Invalidate, and the pixels follow
 * when OnDraw or GetPicture runs Render, which calls RefreshTo for the drawings. Saved pictures
 * take the same Render path with a rasterizer of their own size. Hidden drawings and the sorting
 * order are both kept as object addresses and looked up by address, so neither owns a drawing.
 * While m_animationFrames is set, RefreshTo puts recorded frames in place of the drawings that
 * made them.
 */
#include "lumenta/DocBased3DView.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <set>

#include "drellix/DrawState.h"
#include "drellix/Rasterizer.h"
#include "drellix/vgl_DrawFun.h"
#include "halvane/Block.h"
#include "lumenta/Draw3DDevice.h"
#include "lumenta/Drawing3D.h"
#include "lumenta/Frame3D.h"
#include "winsys/Events.h"
#include "winsys/Window.h"

IMPLEMENT_DYNAMIC(BasicDocBased3DView, CView)

CSaveImageParams::~CSaveImageParams() = default;

namespace {
constexpr int kVkPageUp = 0x21;
constexpr int kVkPageDown = 0x22;
constexpr int kVkHome = 0x24;
constexpr int kVkLeft = 0x25;
constexpr int kVkUp = 0x26;
constexpr int kVkRight = 0x27;
constexpr int kVkDown = 0x28;
constexpr int kLeftButton = 1;
constexpr int kMiddleButton = 3;
constexpr int kRightButton = 2;
constexpr double kWheelStep = 1.2;
// The largest picture: a side of 16384 pixels, 16 million pixels in all.
constexpr int kMaxImageSide = 16384;
constexpr int64_t kMaxImagePixels = int64_t(1) << 24;
// Pixels of a drag that turn the view by 15 degrees in a window of the height.
double KeyTurnPixels(int height) { return height / 12.0; }
} // namespace

BasicDocBased3DView::BasicDocBased3DView() = default;
// Derived parts are already gone when this runs, so the qualified call names the version that
// would run in any case.
BasicDocBased3DView::~BasicDocBased3DView()
{
    // A module's view ends its animation while its drawings live; this only
    // gives up what is left.
    if (m_animation)
        BasicDocBased3DView::EndAnimation();
}

// Neither side is ever below 1, so callers may divide by the height and make a picture from the
// result: an empty client area gives 1 by 1.
void BasicDocBased3DView::GetViewSize(int& width, int& height) const
{
    winsys::Rect client;
    GetClientRect(client);
    width = std::max(1, client.Width());
    height = std::max(1, client.Height());
}

bool BasicDocBased3DView::RefreshTo(IDraw3DDevice* device)
{
    // With no context there is nothing to draw with, and that counts as success, not as a failed
    // drawing.
    ILumentaContext* context = GetDrawContext();
    if (!context)
        return true;
    std::vector<INamedDrawing3D*> drawings;
    GetDrawingsInOrder(drawings);
    if (!m_animationFrames)
        return DrawDrawings3D(device, context, drawings);
    // The passes and the order of DrawDrawings3D, with frames in place of
    // the drawings that made them.
    bool all = true;
    // Each pass goes over all drawings before the next begins. A drawing gets the pass number,
    // while a frame gets true for pass 0 and false for pass 1.
    for (int pass = 0; pass < 2; ++pass)
        for (INamedDrawing3D* drawing : drawings) {
            if (!drawing || !drawing->IsVisible())
                continue;
            // A drawing without an entry made no frame and draws itself live. An entry with a null
            // frame draws nothing and leaves the result alone. Draw stands before the && so that
            // one failure does not keep later drawings from being drawn.
            auto frame = m_animationFrames->find(drawing);
            if (frame == m_animationFrames->end())
                all = drawing->Draw(device, context, pass) && all;
            else if (frame->second.frame)
                all = frame->second.frame->Draw(device, context, pass == 0) && all;
        }
    return all;
}

namespace {
// The box around the fit boxes of the visible drawings that can be fitted
// (only those of `only` when given); false when none gives one.
bool FitBoxOf(const std::vector<INamedDrawing3D*>& drawings, const std::set<const void*>* only, double low[3],
              double high[3])
{
    // Until the first box is found low and high are not written, so a false result leaves the
    // caller's values untouched.
    bool any = false;
    for (INamedDrawing3D* drawing : drawings) {
        double lo[3], hi[3];
        // The null test comes first because the tests after it use the object. GetFitBoundingBox
        // comes last, so only a drawing that passed the others is asked for a box.
        if (!drawing || (only && !only->count(dynamic_cast<const void*>(drawing))) || !drawing->IsVisible() ||
            !drawing->CanFit() || !drawing->GetFitBoundingBox(lo, hi))
            continue;
        for (int i = 0; i < 3; ++i) {
            // The first box is copied, since low and high may hold garbage, and later ones widen
            // it: x ranges 0 to 2 and 1 to 5 give 0 to 5.
            low[i] = any ? std::min(low[i], lo[i]) : lo[i];
            high[i] = any ? std::max(high[i], hi[i]) : hi[i];
        }
        any = true;
    }
    return any;
}
} // namespace

// Takes the drawings unsorted, because the order does not change the box around them.
bool BasicDocBased3DView::GetBoundingBox(double low[3], double high[3])
{
    std::vector<INamedDrawing3D*> drawings;
    GetShownDrawings(drawings);
    return FitBoxOf(drawings, nullptr, low, high);
}

void BasicDocBased3DView::HideDrawing(const IDrawing3D* drawing)
{
    // Casting to const void* gives the address of the whole object, so a drawing is recognised
    // whichever of its interfaces the pointer came through. Hiding it twice keeps one entry, and a
    // null drawing only causes a repaint.
    if (drawing)
        m_hiddenDrawings.insert(dynamic_cast<const void*>(drawing));
    Invalidate();
}

void BasicDocBased3DView::ShowDrawing(const IDrawing3D* drawing)
{
    if (drawing)
        m_hiddenDrawings.erase(dynamic_cast<const void*>(drawing));
    Invalidate();
}

bool BasicDocBased3DView::IsDrawingHidden(const IDrawing3D* drawing) const
{
    return drawing && m_hiddenDrawings.count(dynamic_cast<const void*>(drawing)) != 0;
}

// Stores the order as a snapshot. Drawings that appear later are not in it and come last until
// this is called again.
void BasicDocBased3DView::TriggerDrawingSorting()
{
    std::vector<INamedDrawing3D*> shown;
    GetShownDrawings(shown);
    std::vector<IDrawing3D*> drawings(shown.begin(), shown.end());
    SortDrawings(drawings);
    m_drawingOrder.clear();
    for (const IDrawing3D* drawing : drawings)
        if (drawing)
            m_drawingOrder.push_back(dynamic_cast<const void*>(drawing));
    Invalidate();
}

void BasicDocBased3DView::GetDrawingsInOrder(std::vector<INamedDrawing3D*>& drawings)
{
    GetShownDrawings(drawings);
    // An empty order means no sorting is stored, and the order of GetShownDrawings stands.
    if (m_drawingOrder.empty())
        return;
    // Maps each address to its place, to spare a search of the whole order in each comparison.
    // With the stored order B, A and the shown drawings A, C, B the ranks are 1, 2 and 0, which
    // gives B, A, C.
    std::map<const void*, size_t> rank;
    for (size_t i = 0; i < m_drawingOrder.size(); ++i)
        rank.emplace(m_drawingOrder[i], i);
    const auto rankOf = [&](const INamedDrawing3D* drawing) {
        const auto found = drawing ? rank.find(dynamic_cast<const void*>(drawing)) : rank.end();
        // Null and unlisted drawings share the rank just past the last listed one, so they go to
        // the end.
        return found == rank.end() ? m_drawingOrder.size() : found->second;
    };
    // The sort has to be stable: the unlisted drawings have equal ranks and would otherwise change
    // places among themselves.
    std::stable_sort(drawings.begin(), drawings.end(),
                     [&](const INamedDrawing3D* a, const INamedDrawing3D* b) { return rankOf(a) < rankOf(b); });
}

// Call this while the drawing still exists, because the cast reads the object's type. A stale
// address could later belong to a new drawing, which would then inherit the old place.
void BasicDocBased3DView::ForgetDrawingOrder(const IDrawing3D* drawing)
{
    if (drawing)
        std::erase(m_drawingOrder, dynamic_cast<const void*>(drawing));
}

// Fits only to those given drawings that are also shown, visible and able to give a box. If none
// is, the camera stays as it was and the result is false.
bool BasicDocBased3DView::FitToDrawings(const std::vector<IDrawing3D*>& drawings)
{
    std::set<const void*> wanted;
    for (const IDrawing3D* drawing : drawings)
        if (drawing)
            wanted.insert(dynamic_cast<const void*>(drawing));
    std::vector<INamedDrawing3D*> shown;
    GetShownDrawings(shown);
    double low[3], high[3];
    if (!FitBoxOf(shown, &wanted, low, high))
        return false;
    int width, height;
    GetViewSize(width, height);
    // The camera takes width over height, so a window of 800 by 400 passes 2.0. The cast keeps the
    // division from dropping the fraction.
    m_camera.Fit(low, high, double(width) / height);
    Invalidate();
    return true;
}

// The steps depend on each other: the colour must be set before Clear uses it, the camera must be
// applied before anything is drawn, and Finish must follow the last drawing. The camera gets the
// raster's size, not the window's, since the two differ for saved pictures.
bool BasicDocBased3DView::Render(drellix::Rasterizer& raster)
{
    CDraw3DDevice device(&raster);
    vgl_DrawFun& df = *device.GetDrawFun();
    df.BackColor(m_background.data());
    df.Clear();
    m_camera.Apply(df, raster.Width(), raster.Height());
    const bool drawn = RefreshTo(&device);
    raster.Finish();
    return drawn;
}

void BasicDocBased3DView::OnDraw()
{
    int width, height;
    GetViewSize(width, height);
    // The picture is used again while the size is unchanged, and a resize replaces it.
    if (!m_picture || m_picture->Width() != width || m_picture->Height() != height)
        m_picture = std::make_unique<drellix::Rasterizer>(width, height);
    Render(*m_picture);
    ++m_draws;
    // GetPicture compares this count with the window's to tell whether a repaint was asked for
    // since this drawing.
    m_paintedAt = m_hWnd ? m_hWnd->GetInvalidateCount() : 0;
}

// Draws first if the picture is missing, has another size or is older than the last Invalidate.
// The reference holds only until a later resize makes a new picture.
drellix::Rasterizer& BasicDocBased3DView::GetPicture()
{
    int width, height;
    GetViewSize(width, height);
    const int invalidated = m_hWnd ? m_hWnd->GetInvalidateCount() : 0;
    if (!m_picture || m_picture->Width() != width || m_picture->Height() != height || invalidated != m_paintedAt)
        OnDraw();
    return *m_picture;
}

void BasicDocBased3DView::GetPlainBakColor(float color[3]) const
{
    std::copy(m_background.begin(), m_background.end(), color);
}

void BasicDocBased3DView::GetGradientBakColor(float first[3], float second[3]) const
{
    std::copy(m_background.begin(), m_background.end(), first);
    std::copy(m_gradient.begin(), m_gradient.end(), second);
}

void BasicDocBased3DView::SetPlainBakColor(const float color[3])
{
    std::copy(color, color + 3, m_background.begin());
    m_plainBackground = true;
    Invalidate();
}

// A view with nothing to fit keeps its camera and asks for no repaint.
void BasicDocBased3DView::FitAll()
{
    double low[3], high[3];
    if (!GetBoundingBox(low, high))
        return;
    int width, height;
    GetViewSize(width, height);
    m_camera.Fit(low, high, double(width) / height);
    Invalidate();
}

void BasicDocBased3DView::Zoom(double factor)
{
    m_camera.Zoom(factor);
    Invalidate();
}

void BasicDocBased3DView::Pan(double dx, double dy)
{
    int width, height;
    GetViewSize(width, height);
    m_camera.Pan(dx, dy, height);
    Invalidate();
}

// The window height sets the scale of the turn: at 600 pixels high, a drag of 50 pixels turns the
// view by 15 degrees.
void BasicDocBased3DView::Rotate(double dx, double dy)
{
    int width, height;
    GetViewSize(width, height);
    m_camera.Rotate(dx, dy, height);
    Invalidate();
}

// The corner directions are not of unit length, and a value outside the list gets the default
// view's direction.
void BasicDocBased3DView::GetStandardViewDirection(StandardView which, Vec& direction, Vec& up)
{
    up = {0, 0, 1};
    switch (which) {
    case kBackView: direction = {0, 1, 0}; break;
    case kFrontView: direction = {0, -1, 0}; break;
    // Here the direction lies along z, so z cannot serve as up as well. The y axis takes its
    // place, with opposite signs for top and bottom.
    case kTopView: direction = {0, 0, 1}; up = {0, 1, 0}; break;
    case kBottomView: direction = {0, 0, -1}; up = {0, -1, 0}; break;
    case kRightView: direction = {1, 0, 0}; break;
    case kLeftView: direction = {-1, 0, 0}; break;
    case kLeftTopView: direction = {-1, -1, 1}; break;
    case kRightTopView: direction = {1, -1, 1}; break;
    case kLeftBottomView: direction = {-1, -1, -1}; break;
    case kRightBottomView: direction = {1, -1, -1}; break;
    case kDefaultView:
    default: direction = {1, -1, 1}; break;
    }
}

void BasicDocBased3DView::ShowStandardView(StandardView which)
{
    Vec direction, up;
    GetStandardViewDirection(which, direction, up);
    m_shownStandardView = which;
    // The direction has to be set before FitAll, so that the fit is made for the new direction.
    m_camera.SetDirection(direction, up);
    FitAll();
    // FitAll returns without a repaint when nothing can be fitted, so the new direction needs its
    // own request.
    Invalidate();
}

bool BasicDocBased3DView::SaveImage(const std::string& path, int type, int width, int height, std::string* error)
{
    if (!Is3DExportImageType(type)) {
        if (error)
            *error = "not a picture type of the 3D image export";
        return false;
    }
    // Only 0 by 0 asks for the window's size. A single zero, such as 800 by 0, is refused by the
    // range check below.
    if (width == 0 && height == 0)
        GetViewSize(width, height);
    // The product is taken in 64 bits, and both limits are inclusive: 16384 by 1024 is exactly the
    // pixel limit and passes, 16384 by 1025 does not.
    if (width < 1 || height < 1 || width > kMaxImageSide || height > kMaxImageSide ||
        int64_t(width) * height > kMaxImagePixels) {
        if (error)
            *error = "picture size out of range";
        return false;
    }
    // The camera keeps its height in model units; a picture of another
    // aspect shows the same height of the model.
    drellix::Rasterizer raster(width, height);
    Render(raster);
    return raster.WritePng(path, error);
}

bool BasicDocBased3DView::ExportImageToFile(IExportImageHelper* helper, const std::string& path, int width,
                                            int height, CSaveImageParams* params, IDesignInstance* instance,
                                            std::string* error)
{
    if (!helper)
        return false;
    CFrameWnd* frame = nullptr;
    if (!helper->PrepareImageWindow(frame, width, height, params, instance) || !frame) {
        if (error)
            *error = "no window for the picture";
        return false;
    }
    // From here on the window is held, so each path runs on to ReleaseImageWindow, whether or not
    // there is a view and the picture was saved.
    BasicDocBased3DView* view = helper->GetPlotView(frame);
    const bool saved = view && view->SaveImage(path, kImagePng, width, height, error);
    helper->ReleaseImageWindow(frame);
    return saved;
}

bool BasicDocBased3DView::SaveAnimationImages(const AString& variable, const std::vector<VariableValues>& variations,
                                              const std::vector<std::string>& paths, std::string* error)
{
    // The first reason that applies is the one reported. Together with the test for no variations
    // below, these cover what would make BeginAnimation or CreateAllFrames refuse, so their
    // results are not checked.
    const char* refusal = variations.size() != paths.size() ? "one picture path per variation is needed"
                          : !GetDrawContext()               ? "the view has nothing to draw with"
                          : IsAnimating()                   ? "the view is showing an animation"
                                                            : nullptr;
    if (refusal) {
        if (error)
            *error = refusal;
        return false;
    }
    // Nothing to write is a success. It has to return here, because BeginAnimation refuses an
    // empty list.
    if (variations.empty())
        return true;
    // The size is read once, so the pictures of one run all have the same size.
    int width = 0, height = 0;
    GetViewSize(width, height);
    BeginAnimation(variable, variations);
    CreateAllFrames();
    bool written = true;
    // The first picture that cannot be written ends the loop, and those written before it stay on
    // disk.
    for (size_t i = 0; i < variations.size() && written; ++i) {
        drellix::Rasterizer raster(width, height);
        // Selects the frame set that the next Render draws. It also redraws the view's own
        // picture.
        RefreshAnimation(static_cast<int>(i));
        Render(raster);
        written = raster.WritePng(paths[i], error);
    }
    // Runs after a failed write too, so that the view goes back to its live drawings and the
    // frames are released.
    EndAnimation();
    return written;
}

// The values have no names, so their order is the format: left, top, width, height.
// ReadWindowPosition reads them by the same positions.
void BasicDocBased3DView::WriteWindowPosition(io::CBlock_func& record)
{
    winsys::Rect rect;
    GetWindowRect(rect);
    record.AddUnnamed(rect.left);
    record.AddUnnamed(rect.top);
    record.AddUnnamed(rect.Width());
    record.AddUnnamed(rect.Height());
}

// The window moves only after all four values were read and accepted, so a short record changes
// nothing.
bool BasicDocBased3DView::ReadWindowPosition(const io::CBlock_func& record)
{
    int v[4];
    for (size_t i = 0; i < 4; ++i)
        if (!record.QueryUnamedValue(i, v[i]))
            return false;
    // Only the sizes must not be negative. Left and top may be, as on a screen to the left of the
    // main one.
    if (v[2] < 0 || v[3] < 0)
        return false;
    MoveWindow(v[0], v[1], v[2], v[3]);
    return true;
}

// ---- input ----------------------------------------------------------------------

void BasicDocBased3DView::BeginDrag(UINT flags, int x, int y)
{
    // Shift wins when both keys are held. The keys are read only here, so changing them during a
    // drag does not change what it does.
    m_drag = (flags & MK_SHIFT_HELD) ? Drag::kPan : (flags & MK_CONTROL_HELD) ? Drag::kZoom : Drag::kRotate;
    m_lastX = x;
    m_lastY = y;
}

void BasicDocBased3DView::OnMouseMove(UINT, int x, int y)
{
    if (m_drag == Drag::kNone)
        return;
    const int dx = x - m_lastX, dy = y - m_lastY;
    // Each move is measured from the one before, so the stored position has to advance every time
    // or the same distance would be applied again.
    m_lastX = x;
    m_lastY = y;
    switch (m_drag) {
    case Drag::kRotate: Rotate(dx, dy); break;
    case Drag::kPan: Pan(dx, dy); break;
    // Moving up makes dy negative and zooms in: 10 pixels up give 1.01 to the power 10, about
    // 1.105. Moving the same distance back undoes it, as the factors multiply to 1.
    case Drag::kZoom: Zoom(std::pow(1.01, -dy)); break;
    case Drag::kNone: break;
    }
}

// The left button moves the camera only with Alt held, and Shift or Control then choose the kind
// of drag. The middle button needs no Alt.
void BasicDocBased3DView::OnLButtonDown(UINT flags, int x, int y)
{
    if (flags & MK_ALT_HELD)
        BeginDrag(flags, x, y);
}

// Ends the current drag whichever button began it.
void BasicDocBased3DView::OnLButtonUp(UINT, int, int)
{
    m_drag = Drag::kNone;
}

void BasicDocBased3DView::OnMButtonDown(UINT flags, int x, int y)
{
    BeginDrag(flags, x, y);
}

void BasicDocBased3DView::OnMButtonUp(UINT, int, int)
{
    m_drag = Drag::kNone;
}

void BasicDocBased3DView::OnRButtonUp(UINT, int, int)
{
    if (IsNormalState())
        BuildContextMenu();
}

// Shared by the context menu here and CEditor3D's View menu. OnCommand handles these ids, so a new
// item needs a case there.
void BasicDocBased3DView::AppendCameraItems(winsys::Menu& menu)
{
    menu.AppendItem(MF_STRING, int(kCmdFitAll), L"&Fit All");
    menu.AppendItem(MF_STRING, int(kCmdZoomIn), L"Zoom &In");
    menu.AppendItem(MF_STRING, int(kCmdZoomOut), L"Zoom &Out");
}

void BasicDocBased3DView::BuildContextMenu()
{
    m_contextMenu.CreatePopupMenu();
    auto view = std::make_unique<winsys::Menu>();
    AppendCameraItems(*view);
    m_contextMenu.m_hMenu->AppendItem(MF_POPUP, 0, L"&View", std::move(view));
    // Runs once the View submenu is in place, so the update sees the menu with its camera items.
    UpdateContextMenu(m_contextMenu);
    ++m_contextMenus;
}

BOOL BasicDocBased3DView::OnCommand(UINT id, int code)
{
    switch (id) {
    case kCmdFitAll: FitAll(); return TRUE;
    case kCmdZoomIn: Zoom(kWheelStep); return TRUE;
    case kCmdZoomOut: Zoom(1 / kWheelStep); return TRUE;
    default: return CView::OnCommand(id, code);
    }
}

// The power makes partial and multiple steps add up: a delta of 120 zooms by 1.2, 240 by 1.44, and
// -120 by 1/1.2, which undoes the first.
void BasicDocBased3DView::OnMouseWheel(UINT, int delta, int, int)
{
    if (delta != 0)
        Zoom(std::pow(kWheelStep, delta / 120.0));
}

// True means the key was used, false leaves it to the caller. Arrow keys go through Rotate like a
// drag, so a press turns the view equally far in a window of any height.
bool BasicDocBased3DView::ProcessKey(UINT key, UINT, UINT)
{
    int width, height;
    GetViewSize(width, height);
    const double turn = KeyTurnPixels(height);
    switch (int(key)) {
    case kVkLeft: Rotate(-turn, 0); return true;
    case kVkRight: Rotate(turn, 0); return true;
    case kVkUp: Rotate(0, -turn); return true;
    case kVkDown: Rotate(0, turn); return true;
    case kVkPageUp: Zoom(kWheelStep); return true;
    case kVkPageDown: Zoom(1 / kWheelStep); return true;
    case kVkHome: FitAll(); return true;
    default: return false;
    }
}

// Mouse events count as handled even when no handler acts on them. Other kinds of event go to
// CView.
bool BasicDocBased3DView::OnEvent(winsys::Window& window, const winsys::Event& event)
{
    const UINT flags = event.modifiers;
    switch (event.kind) {
    case winsys::EventKind::kMouseMove:
        OnMouseMove(flags, event.x, event.y);
        return true;
    case winsys::EventKind::kButtonDown:
        if (event.key == kLeftButton)
            OnLButtonDown(flags, event.x, event.y);
        else if (event.key == kMiddleButton)
            OnMButtonDown(flags, event.x, event.y);
        else if (event.key == kRightButton)
            OnRButtonDown(flags, event.x, event.y);
        return true;
    case winsys::EventKind::kButtonUp:
        if (event.key == kLeftButton)
            OnLButtonUp(flags, event.x, event.y);
        else if (event.key == kMiddleButton)
            OnMButtonUp(flags, event.x, event.y);
        else if (event.key == kRightButton)
            OnRButtonUp(flags, event.x, event.y);
        return true;
    case winsys::EventKind::kButtonDoubleClick:
        if (event.key == kLeftButton)
            OnLButtonDblClk(flags, event.x, event.y);
        return true;
    case winsys::EventKind::kMouseWheel:
        OnMouseWheel(flags, event.code, event.x, event.y);
        return true;
    default:
        return CView::OnEvent(window, event);
    }
}
