/*
 * Runs one 3D window of the modeller. The child frame owns the view and its view manager:
 * CreateClient builds them, and SetUpOnce later joins them to the view's context and screen
 * device. Until then IsViewManagerReady is false, and RefreshTo and the clip-plane handles do
 * nothing. The view reaches the model through its document, so most methods look up the hub anew
 * and do nothing without one. Mouse input goes to a clip-plane handle, to the running GUI
 * operation or to selection, with a button press remembered until its release.
 */
#include "solidra/SolidraViews.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>

#include "desktop/IDesign.h"
#include "drellix/DrawCodes.h"
#include "drellix/Rasterizer.h"
#include "drellix/vgl_DrawFun.h"
#include "geometrycore/GeomOperationsManager.h"
#include "geometrycore/GeometryManager.h"
#include "geometrycore/ICoordinateSystem.h"
#include "geometrycore/IGeometryOperation.h"
#include "geomkernel/DesktopMessageManager.h"
#include "geomkernel/GeometryMessageIds.h"
#include "halvane/Block.h"
#include "halvane/Diagnostics.h"
#include "halvane/Message.h"
#include "lumenta/Draw3DDevice.h"
#include "lumenta/RenderContext.h"
#include "mfc/Afx.h"
#include "solidra/DocumentCompanions.h"
#include "solidra/GUIOperationView.h"
#include "solidra/GeometryEditorUIManager.h"
#include "solidra/IDocumentInteraction.h"
#include "solidra/ISolidra.h"
#include "solidra/ISolidraDoc.h"
#include "solidra/OperationPreview.h"
#include "solidra/PositionDrawing.h"
#include "solidra/SegmentPreview.h"
#include "solidra/SolidraClipPlaneManager.h"
#include "solidra/SolidraDataManager.h"
#include "solidra/SolidraDrawing.h"
#include "solidra/SolidraGUIManager.h"
#include "solidra/SolidraManager.h"
#include "solidra/SolidraPreferences.h"
#include "solidra/SolidraView3DContext.h"
#include "solidra/SolidraViewManager.h"
#include "solidrautils/EntityID.h"
#include "winsys/Window.h"

// Gives both classes the run-time type data by which the framework can create them by name, which
// is why each has a default constructor.
IMPLEMENT_DYNCREATE(CSolidraChildFrame, CMDIChildWnd)
IMPLEMENT_DYNCREATE(CSolidraView, BasicDocBased3DView)

using namespace solidra_view_cmd;

// The two range entries pass the command id on, so one pair of handlers serves six topology
// commands. The plain numbers must match the ids in the menu resources.
BEGIN_MESSAGE_MAP(CSolidraView, BasicDocBased3DView)
ON_COMMAND(kCancelDrawing, OnCancelDrawing)
ON_COMMAND(kSmoothShaded, OnSmoothShaded)
ON_COMMAND(kWireFrame, OnWireFrame)
ON_UPDATE_COMMAND_UI(kSmoothShaded, OnUpdateSmoothShaded)
ON_UPDATE_COMMAND_UI(kWireFrame, OnUpdateWireFrame)
ON_COMMAND(kShadeToggle, OnShadeToggle)
ON_UPDATE_COMMAND_UI(kShadeToggle, OnUpdateShadeToggle)
ON_COMMAND(kGridSettings, OnGridSettings)
ON_COMMAND(kGridVisible, OnGridVisible)
ON_UPDATE_COMMAND_UI(kGridVisible, OnUpdateGridVisible)
ON_COMMAND(kHints, OnHints)
ON_UPDATE_COMMAND_UI(kHints, OnUpdateHints)
ON_COMMAND(::kTriadAuto, OnTriadAuto) // the command id, not the view's triad mode of that name
ON_COMMAND(kTriadShow, OnTriadShow)
ON_COMMAND(kTriadHide, OnTriadHide)
ON_UPDATE_COMMAND_UI(::kTriadAuto, OnUpdateTriadAuto)
ON_UPDATE_COMMAND_UI(kTriadShow, OnUpdateTriadShow)
ON_UPDATE_COMMAND_UI(kTriadHide, OnUpdateTriadHide)
ON_COMMAND(kLargeCS, OnLargeCS)
ON_COMMAND(kSmallCS, OnSmallCS)
ON_COMMAND(kHideCS, OnHideCS)
ON_UPDATE_COMMAND_UI(kLargeCS, OnUpdateLargeCS)
ON_UPDATE_COMMAND_UI(kSmallCS, OnUpdateSmallCS)
ON_UPDATE_COMMAND_UI(kHideCS, OnUpdateHideCS)
ON_COMMAND(kAnimate, OnAnimate)
ON_COMMAND(kStopAnimation, OnStopAnimation)
ON_UPDATE_COMMAND_UI(kAnimate, OnUpdateAnimate)
ON_UPDATE_COMMAND_UI(kStopAnimation, OnUpdateStopAnimation)
ON_COMMAND(47104, OnSelectNextBehind)
ON_UPDATE_COMMAND_UI(47104, OnUpdateSelectNextBehind)
ON_COMMAND(47103, OnSelectFacesOnPlane)
ON_UPDATE_COMMAND_UI(47103, OnUpdateSelectFacesOnPlane)
ON_COMMAND(47470, OnAddClipPlane)
ON_UPDATE_COMMAND_UI(47470, OnUpdateAddClipPlane)
ON_COMMAND(47089, OnSetReferencePoint)
ON_COMMAND(47091, OnSwitchToStatusBar)
ON_COMMAND(kViewContext, OnSetViewContext)
ON_COMMAND_RANGE(47269, 47274, OnSelectAlongTopology)
ON_UPDATE_COMMAND_UI_RANGE(47269, 47274, OnUpdateSelectAlongTopology)
END_MESSAGE_MAP()

namespace {
// The drawing modes a double click finishes: drawing a polyline, editing one.
constexpr int kPolylineDrawMode = 12, kEditPolylineDrawMode = 35;
// This name and the key below are written into stored window records. If either changes,
// ReadWindowPosition no longer finds what was stored before.
constexpr const wchar_t* kViewDataBlock = L"View Data";
constexpr const wchar_t* kRenderModeKey = L"Render Mode";
// Frame borders around the drawing area.
constexpr int kFrameBorder = 4;
constexpr int kFrameCaption = 24;
// Grid lines drawn at most on each side of the centre.
constexpr int kMaxGridLines = 200;

// The module-wide cursor point that last counted as a move.
struct LastCountedPoint {
    int x = 0;
    int y = 0;
};
// One point is shared by all views of the module, so the first move in a view is measured from the
// last counted point, even if that lay in another view.
LastCountedPoint& LastPoint()
{
    static LastCountedPoint point;
    return point;
}

// A tidy spacing of 1, 2 or 5 times a power of ten, at least `raw`.
double TidySpacing(double raw)
{
    // Zero, negative, infinite and not-a-number spacings all become 1, because the logarithm below
    // needs a positive finite value.
    if (!(raw > 0) || !std::isfinite(raw))
        return 1;
    // For 30 the power is 10 and the steps 10, 20 and 50 are tried, giving 50; for 0.37 the power
    // is 0.1 and the result 0.5. The return after the loop catches a power that rounding has left
    // slightly low.
    const double power = std::pow(10.0, std::floor(std::log10(raw)));
    for (double step : {1.0, 2.0, 5.0, 10.0})
        if (step * power >= raw)
            return step * power;
    return 10 * power;
}

void ToFloats(const CCamera3D::Vec& v, float out[3])
{
    out[0] = float(v[0]);
    out[1] = float(v[1]);
    out[2] = float(v[2]);
}

void SetCheck(CCmdUI* ui, bool on)
{
    if (ui)
        ui->SetCheck(on ? 1 : 0);
}
} // namespace

// ---- the view ---------------------------------------------------------------------

CSolidraView::CSolidraView() = default;

CSolidraView::~CSolidraView()
{
    // The frames go while the drawings that made them still live.
    FinishAnimation(false);
    // The document holds a plain pointer to its active view, so it is cleared if it is this one.
    // The restorer then goes before the context, as it refers to a solution that the context
    // shows.
    if (ISolidraDoc* doc = GetSolidraDoc(); doc && doc->GetActiveView() == this)
        doc->SetActiveView(nullptr);
    m_animationRestorer.reset();
    m_context.reset();
}

void CSolidraView::RefreshDocumentState()
{
    if (ISolidraDoc* doc = GetSolidraDoc())
        doc->RefreshToolbarCombos();
}

ISolidraDoc* CSolidraView::GetSolidraDoc() const
{
    return dynamic_cast<ISolidraDoc*>(GetDocument());
}

// Goes from document to editor to hub, and any missing link gives null. The result is looked up on
// each call, so it follows a view that is attached to a document later.
CSolidraManager* CSolidraView::GetManager() const
{
    ISolidraDoc* doc = GetSolidraDoc();
    ISolidra* editor = doc ? doc->GetSolidra() : nullptr;
    return editor ? editor->GetManager() : nullptr;
}

CSolidraViewManager* CSolidraView::GetViewManager() const
{
    return m_frame ? m_frame->GetViewManager() : nullptr;
}

// True once the frame has run SetUpOnce. GetViewManager alone can already give an object before
// that, but one without a context and a device.
bool CSolidraView::IsViewManagerReady() const
{
    return m_frame && m_frame->IsInitialized() && m_frame->GetViewManager();
}

ISolidraGUIManager* CSolidraView::GetGUIManager() const
{
    // A GUI manager set on the view itself wins over the hub's, so callers that need the hub's
    // concrete class have to cast or ask the hub.
    if (m_gui)
        return m_gui;
    CSolidraManager* hub = GetManager();
    return hub ? hub->GetGUIManager() : nullptr;
}

// The context is made on first use, so this getter changes the view. Code that must not create
// one, such as WriteWindowPosition, tests the member directly.
CSolidraViewContext* CSolidraView::GetViewContext()
{
    if (!m_context)
        m_context = std::make_unique<CSolidraViewContext>(this);
    return m_context.get();
}

IDraw3DDevice* CSolidraView::GetScreenDevice()
{
    if (!m_screen)
        m_screen = std::make_unique<CDraw3DDevice>(nullptr); // bound to the picture when it is drawn
    return m_screen.get();
}

bool CSolidraView::InGUIOperation() const
{
    ISolidraGUIManager* gui = GetGUIManager();
    return gui && gui->IsInGUIOperation(true);
}

// The design instance is set before anything is fitted, and the camera gets its direction before
// FitAll, because the fit has to frame the model as seen from that direction.
void CSolidraView::InitializeView(bool activate)
{
    BasicDocBased3DView::OnInitialUpdate();
    GetViewContext()->SetDesignInstance(GetDesignInstance());
    Vec direction, up;
    GetStandardViewDirection(kDefaultView, direction, up);
    GetCamera().SetDirection(direction, up);
    if (activate)
        if (ISolidraDoc* doc = GetSolidraDoc())
            doc->SetActiveView(this);
    LoadHintTexts();
    FitAll();
}

// Asks the current editor mode for its idea of the view and falls back to the library's directions
// when there is no mode or the mode declines. An unknown value is treated as the default view.
void CSolidraView::GetStandardViewDirection(StandardView which, Vec& direction, Vec& up)
{
    CSolidraManager* hub = GetManager();
    const IGeometryEditorUIManager* mode = hub ? hub->GetCurrentEditorUIManager() : nullptr;
    CVec3D d, u;
    // The oblique views of a mode lean by one unit.
    constexpr double kViewLean = 1;
    bool given = false;
    if (mode) {
        switch (which) {
        case kBackView: given = mode->GetBackViewDirection(d, u); break;
        case kFrontView: given = mode->GetFrontViewDirection(d, u); break;
        case kTopView: given = mode->GetTopViewDirection(d, u); break;
        case kBottomView: given = mode->GetBottomViewDirection(d, u); break;
        case kRightView: given = mode->GetRightViewDirection(d, u); break;
        case kLeftView: given = mode->GetLeftViewDirection(d, u); break;
        case kLeftTopView: given = mode->GetLeftTopViewDirection(d, u, kViewLean); break;
        case kRightTopView: given = mode->GetRightTopViewDirection(d, u, kViewLean); break;
        case kLeftBottomView: given = mode->GetLeftBottomViewDirection(d, u, kViewLean); break;
        case kRightBottomView: given = mode->GetRightBottomViewDirection(d, u, kViewLean); break;
        case kDefaultView:
        default: given = mode->GetDefaultViewDirection(d, u); break;
        }
    }
    if (!given) {
        BasicDocBased3DView::GetStandardViewDirection(which, direction, up);
        return;
    }
    // The mode gives where the eye looks; the camera keeps where the eye is.
    direction = {-d.x(), -d.y(), -d.z()};
    up = {u.x(), u.y(), u.z()};
}

// Losing activation does not clear the document's active view; the next view to become active
// replaces it, and the destructor clears it if this view goes first.
void CSolidraView::OnActivateView(bool active)
{
    m_active = active;
    if (active)
        if (ISolidraDoc* doc = GetSolidraDoc())
            doc->SetActiveView(this);
}

void CSolidraView::UpdateViewContext(bool tryUpdate)
{
    GetViewContext()->RefreshObjectTransformationContext(tryUpdate);
}

// A part without a drawing counts as not shown, as does each part while there is no hub or data
// manager.
bool CSolidraView::IsPartShown(int partID) const
{
    CSolidraManager* hub = GetManager();
    CSolidraDataManager* data = hub ? hub->GetDataManager() : nullptr;
    CSolidraDrawing* drawing = data ? data->FindDrawing(partID) : nullptr;
    return drawing && drawing->IsVisible();
}

bool CSolidraView::IsPartDrawingVisible(const CEntityID& id) const
{
    // Only an id that names a single entity can be looked up; other kinds of id give false.
    const auto* single = dynamic_cast<const CSingleEntityID*>(&id);
    return single && IsPartShown(single->GetID());
}

int CSolidraView::GetRenderMode()
{
    return GetViewContext()->GetRenderMode();
}

void CSolidraView::SetRenderMode(int mode)
{
    // A value that is not a render mode is ignored without a redraw, so the context holds a known
    // mode even when the number comes from outside.
    if (!CSolidraViewContext::IsRenderMode(mode))
        return;
    GetViewContext()->SetRenderMode(mode);
    Invalidate();
}

void CSolidraView::ShowCoordinateSystem(bool shown, bool large)
{
    m_showCS = shown;
    m_largeCS = large;
    Invalidate();
}

void CSolidraView::SetTriadMode(int mode)
{
    // The check relies on the hidden mode being the lowest and the automatic one the highest of
    // the mode values; a new mode has to lie between them.
    if (mode < kTriadHidden || mode > kTriadAuto)
        return;
    m_triadMode = mode;
    Invalidate();
}

void CSolidraView::SetGridShown(bool shown)
{
    if (CSolidraViewManager* manager = GetViewManager())
        manager->SetGridVisible(shown);
    Invalidate();
}

void CSolidraView::GetPlotSize(int& width, int& height) const
{
    winsys::Rect client;
    GetClientRect(client);
    width = client.Width();
    height = client.Height();
}

// ---- drawing ------------------------------------------------------------------------

void CSolidraView::GetShownDrawings(std::vector<INamedDrawing3D*>& drawings)
{
    // The list is emptied first, so a caller that reuses its vector gets no old pointers when
    // there is no data manager or design instance.
    drawings.clear();
    CSolidraManager* hub = GetManager();
    CSolidraDataManager* data = hub ? hub->GetDataManager() : nullptr;
    IDesignInstance* instance = GetDesignInstance();
    if (!data || !instance)
        return;
    for (const auto& drawing : data->GetPartDrawings())
        if (drawing && drawing->IsVisible() && !IsDrawingHidden(drawing.get())) {
            // Each drawing is brought up to date for this design instance before it is handed out.
            // The pointers belong to the data manager and hold only as long as its drawings do.
            drawing->Render(instance);
            drawings.push_back(drawing.get());
        }
}

// Refreshes the instance in the context before handing it out. Null means there is no design
// instance, and callers take it as nothing to draw.
ILumentaContext* CSolidraView::GetDrawContext()
{
    CSolidraViewContext* context = GetViewContext();
    context->SetDesignInstance(GetDesignInstance());
    return GetDesignInstance() ? context : nullptr;
}

bool CSolidraView::GetBoundingBox(double low[3], double high[3])
{
    const bool drawings = BasicDocBased3DView::GetBoundingBox(low, high);
    double lo[3], hi[3];
    CSolidraViewManager* manager = IsViewManagerReady() ? GetViewManager() : nullptr;
    if (manager && manager->GetBoundingBox(lo, hi)) {
        for (int i = 0; i < 3; ++i) {
            // When the library found no box, low and high hold nothing usable, so the view
            // manager's values are taken as they are instead of being merged. With low 2 and lo -1
            // after a found box, the result is -1.
            low[i] = drawings ? std::min(low[i], lo[i]) : lo[i];
            high[i] = drawings ? std::max(high[i], hi[i]) : hi[i];
        }
        return true;
    }
    return drawings;
}

void CSolidraView::OnDraw()
{
    BasicDocBased3DView::OnDraw();
    // The screen device outlives a single picture, so it is pointed at the current one before
    // overlays are drawn through it. If nobody has asked for the device yet, there is nothing to
    // point.
    if (m_screen)
        m_screen->GetDrawFun()->SetTarget(&GetPicture());
    // Overlays of a GUI operation stay off during an animation, as do the previews in RefreshTo.
    if (IsViewManagerReady() && !IsAnimating())
        GetViewManager()->DrawOverlays();
}

IDraw3DDevice* CSolidraView::PrepareScreenDevice()
{
    // This call creates the device on first use, so it has to come before m_screen is dereferenced
    // below. Target and camera are then set anew, because picture, size and viewpoint may have
    // changed since the last use.
    IDraw3DDevice* device = GetScreenDevice();
    int width, height;
    GetViewSize(width, height);
    m_screen->GetDrawFun()->SetTarget(&GetPicture());
    GetCamera().Apply(*m_screen->GetDrawFun(), width, height);
    return device;
}

// Draws in layers, and the order decides what covers what: grid, reference systems and parts,
// previews and clip handles, then legend and hints. A buffer device, as opposed to the screen's,
// gets the parts and the coordinate system but none of the interactive extras. It returns what the
// library reported for the parts.
bool CSolidraView::RefreshTo(IDraw3DDevice* device)
{
    // Both flags are cleared ahead of the early return, so they tell what the latest refresh drew
    // and not what an earlier one did.
    m_triadDrawn = m_gridDrawn = false;
    if (!device || !IsViewManagerReady())
        return false;
    vgl_DrawFun* df = device->GetDrawFun();
    // The grid is drawn before the clip planes are handed over below, so this refresh has not yet
    // set them when the grid lines go out.
    if (!dynamic_cast<CDataBuf3DDevice*>(device))
        DrawGrid(device);
    // Paired with the ProjPop at the end. A return added between the two would leave the pushed
    // state behind for the next drawing.
    df->ProjPush();
    const int mode = GetRenderMode();
    df->SetMode(VGL_LIGHTMODE, 1);
    df->SetMode(VGL_FLATSHADEMODE, mode == 2 ? 1 : 0);
    // Geometry lying on a clip plane stays visible.
    const auto& planes = GetViewContext()->GetClipPlanes();
    // Planes beyond the number the draw functions can take are left out, so with too many the
    // first ones in the list win.
    for (size_t i = 0; i < planes.size() && i < size_t(VGL_MAXCLIPPLANES); ++i) {
        double a, b, c, d;
        planes[i].GetPlaneCoefficients(a, b, c, d);
        const float equation[4] = {float(a), float(b), float(c), float(d + 0.0004)};
        df->ClipPlane(int(i), equation);
    }
    CSolidraManager* hub = GetManager();
    CGeometryManager* geometry = hub ? hub->GetGeometryManager() : nullptr;
    // For modeler type 2 the coordinate system is drawn ahead of the parts, for others after them.
    // The second test below has to stay the opposite of the first, or the system would be drawn
    // twice or not at all.
    const bool csFirst = geometry && geometry->GetModelerType() == 2;
    if (csFirst)
        DrawCoordinateSystem(device);
    const bool drawn = BasicDocBased3DView::RefreshTo(device);
    if (!dynamic_cast<CDataBuf3DDevice*>(device) && !IsAnimating())
        DrawReferenceDrawings(device);
    if (!csFirst)
        DrawCoordinateSystem(device);
    if (!dynamic_cast<CDataBuf3DDevice*>(device) && !IsAnimating()) {
        GetViewManager()->GetOperationPreview()->Draw(device);
        GetViewManager()->GetSegmentPreview()->Draw(device);
        if (CSolidraPreferences::GetInstance().GetShowCSForOperation())
            DrawPreviewedOperationSystems(device);
        if (CPositionDrawing* measured = GetViewManager()->GetOperationView().GetMeasuredPosition())
            measured->Draw(device);
        GetViewManager()->GetClipPlaneManager()->DrawHandles(device, GetViewContext());
    }
    // Legend and hints come last and also during an animation. A buffer device skips the legend,
    // so the click rectangle from the last screen drawing is kept.
    if (!dynamic_cast<CDataBuf3DDevice*>(device)) {
        DrawSolutionLegend(device);
        DrawHintTexts(device);
    }
    df->ProjPop();
    return drawn;
}

void CSolidraView::DrawGrid(IDraw3DDevice* device)
{
    CSolidraManager* hub = GetManager();
    CSolidraViewManager* manager = GetViewManager();
    const CTransf3D* wcs = hub ? hub->GetWorkingCSTransform() : nullptr;
    if (!wcs || !manager)
        return;
    CGridSetting& grid = *manager->GetGridSetting();
    int width, height;
    GetViewSize(width, height);
    const CCamera3D& camera = GetCamera();
    double dX = 0, dY = 0, dZ = 0;
    grid.GetSpacing(dX, dY, dZ);
    double dR = 0, dTheta = 0;
    grid.GetPolarSpacing(dR, dTheta);
    // The spacing is adjusted before the visibility test, so the stored grid follows the zoom even
    // while the grid is hidden. The polar angle is left as it was.
    if (grid.IsAutoAdjust()) {
        const double perPixel = 2 * camera.GetHalfHeight() / height;
        // With a half height of 10 in a window of 400 pixels, one pixel is 0.05 units. A wish for
        // 25 pixels gives 1.25, which is tidied to 2. The lower limit of 1 keeps a zero or
        // negative pixel count from giving no spacing.
        const double spacing = TidySpacing(std::max(1, grid.GetNumPixels()) * perPixel);
        grid.SetPolarSpacing(spacing, dTheta);
        grid.SetSpacing(spacing, spacing, spacing);
        dX = dY = dZ = dR = spacing;
    }
    if (!grid.IsVisible())
        return;
    // The drawing plane's two axes of the working coordinate system.
    ISolidraGUIManager* gui = GetGUIManager();
    const int plane = dynamic_cast<CSolidraGUIManager*>(gui) ? static_cast<CSolidraGUIManager*>(gui)->GetGridPlane() : 0;
    // Plane 0 uses the X and Y axes, plane 1 Y and Z, and other values X and Z. The spacings below
    // are chosen by the same axes, so the two lines must change together.
    const int uAxis = plane == 1 ? 1 : 0, vAxis = plane == 0 ? 1 : 2;
    const double du = uAxis == 0 ? dX : dY, dv = vAxis == 1 ? dY : dZ;
    if (!(du > 0) || !(dv > 0))
        return;
    const CCamera3D::Vec origin{(*wcs)(0, 3), (*wcs)(1, 3), (*wcs)(2, 3)};
    const CCamera3D::Vec u{(*wcs)(0, uAxis), (*wcs)(1, uAxis), (*wcs)(2, uAxis)};
    const CCamera3D::Vec v{(*wcs)(0, vAxis), (*wcs)(1, vAxis), (*wcs)(2, vAxis)};
    // Lines around the camera centre's place in the plane, far enough to
    // cover the window.
    const CCamera3D::Vec& c = camera.GetCentre();
    const CCamera3D::Vec rel{c[0] - origin[0], c[1] - origin[1], c[2] - origin[2]};
    // These products give the camera centre's distance from the origin along each axis; they hold
    // as lengths because the axes of the system are taken as unit vectors.
    const double cu = rel[0] * u[0] + rel[1] * u[1] + rel[2] * u[2];
    const double cv = rel[0] * v[0] + rel[1] * v[1] + rel[2] * v[2];
    // Covers the window however the plane is turned about the view direction. With half height 10
    // in an 800 by 400 window it is 10 * 3 * 1.5 = 45 units, or nine lines on each side at a
    // spacing of 5.
    const double reach = camera.GetHalfHeight() * (1.0 + double(width) / height) * 1.5;
    const int nu = std::min(kMaxGridLines, int(std::ceil(reach / du))), nv = std::min(kMaxGridLines, int(std::ceil(reach / dv)));
    // The middle line is put on a multiple of the spacing, so lines stay fixed in the plane while
    // the camera moves. For 12.4 at a spacing of 5 it lies at 10.
    const double u0 = std::round(cu / du) * du, v0 = std::round(cv / dv) * dv;
    auto at = [&](double a, double b, float out[3]) {
        for (int i = 0; i < 3; ++i)
            out[i] = float(origin[size_t(i)] + a * u[size_t(i)] + b * v[size_t(i)]);
    };
    vgl_DrawFun* df = device->GetDrawFun();
    VKIRenderContext render(df);
    // The grid is tested against depth but writes none, so parts lying in the drawing plane do not
    // fight with its lines.
    render.Set_ZBufferWriting(false);
    const float colour[3] = {0.75f, 0.75f, 0.75f};
    df->Color(colour);
    std::vector<std::array<float, 3>> points;
    // Dots need one point per crossing, at the limit 401 * 401, whereas lines need two points for
    // each of at most 401 + 401 lines.
    if (grid.GetStyle() == CGridSetting::kDot) {
        for (int i = -nu; i <= nu; ++i)
            for (int j = -nv; j <= nv; ++j) {
                points.emplace_back();
                at(u0 + i * du, v0 + j * dv, points.back().data());
            }
        df->PolyPoint(int(points.size()), reinterpret_cast<const drellix::Point3*>(points.data()));
    } else {
        for (int i = -nu; i <= nu; ++i) {
            points.emplace_back();
            at(u0 + i * du, v0 - nv * dv, points.back().data());
            points.emplace_back();
            at(u0 + i * du, v0 + nv * dv, points.back().data());
        }
        for (int j = -nv; j <= nv; ++j) {
            points.emplace_back();
            at(u0 - nu * du, v0 + j * dv, points.back().data());
            points.emplace_back();
            at(u0 + nu * du, v0 + j * dv, points.back().data());
        }
        // VGL_LINES takes the points in pairs, each pair one line. The cast relies on a Point3
        // being laid out as three floats in a row, like the array elements here.
        df->PolyLine(VGL_LINES, int(points.size()), reinterpret_cast<const drellix::Point3*>(points.data()));
    }
    m_gridDrawn = true;
}

void CSolidraView::DrawPreviewedOperationSystems(IDraw3DDevice* device)
{
    CSolidraManager* hub = GetManager();
    CGeometryManager* geometry = hub ? hub->GetGeometryManager() : nullptr;
    CGeomOperationsManager* operations = geometry ? geometry->GetGeomOperationsManager() : nullptr;
    COperationPreview* preview = GetViewManager()->GetOperationPreview();
    if (!operations || preview->IsEmpty())
        return;
    // A copy of the preview's list, so adding the operations found by id does not change the
    // preview itself.
    std::vector<IGeometryOperation*> shown = preview->GetObjects();
    for (int id : preview->GetEntities())
        if (IGeometryOperation* operation = operations->GetOperation(id))
            shown.push_back(operation);
    // Each previewed operation's reference system: its X and Y axes at its origin.
    const double length = GetCamera().GetHalfHeight() * 0.2;
    const float colours[2][3] = {{1, 0, 0}, {0, 0.6f, 0}};
    vgl_DrawFun* df = device->GetDrawFun();
    VKIRenderContext render(df);
    render.SetLineWidth(2, 1.0);
    for (IGeometryOperation* operation : shown) {
        const ICoordinateSystem* cs = operation ? operation->GetReferenceCoordinateSystemConst() : nullptr;
        // An operation without a reference system or without a transform is passed over; the
        // others are still drawn.
        const CTransf3D* transform = cs ? cs->GetTransform() : nullptr;
        if (!transform)
            continue;
        const CPos3D origin = transform->Transform(CPos3D(0, 0, 0));
        // Axes go through TransformVector, which leaves out the translation; sent through
        // Transform like the origin, they would be shifted by the system's position.
        const CVec3D axes[2] = {transform->TransformVector(CVec3D(1, 0, 0)), transform->TransformVector(CVec3D(0, 1, 0))};
        for (int a = 0; a < 2; ++a) {
            const CPos3D end = origin + axes[a] * length;
            drellix::Point3 line[2] = {{float(origin.x()), float(origin.y()), float(origin.z())},
                                       {float(end.x()), float(end.y()), float(end.z())}};
            df->Color(colours[a]);
            df->PolyLine(VGL_LINES, 2, line);
        }
    }
}

// Draws the axes at the working origin and, apart from them, a triad in the corner of the window.
// Both use the same three directions and colours, red, green and blue for X, Y and Z.
void CSolidraView::DrawCoordinateSystem(IDraw3DDevice* device)
{
    CSolidraManager* hub = GetManager();
    if (!hub)
        return;
    const CPos3D origin = hub->GetWorkingCSOrigin();
    const CUnitVector3D z = hub->GetWorkingCSZAxis(), y = hub->GetWorkingCSYAxis();
    const CCamera3D::Vec zv{z.x(), z.y(), z.z()}, yv{y.x(), y.y(), y.z()};
    // The hub gives just Z and Y, so X is made as Y cross Z, which keeps the system right-handed:
    // Y (0, 1, 0) and Z (0, 0, 1) give X (1, 0, 0).
    const CCamera3D::Vec xv{yv[1] * zv[2] - yv[2] * zv[1], yv[2] * zv[0] - yv[0] * zv[2], yv[0] * zv[1] - yv[1] * zv[0]};
    const CCamera3D::Vec* axes[3] = {&xv, &yv, &zv};
    const float colours[3][3] = {{1, 0, 0}, {0, 0.6f, 0}, {0, 0, 1}};
    vgl_DrawFun* df = device->GetDrawFun();
    int width, height;
    GetViewSize(width, height);
    if (m_showCS) {
        // The length is a share of the visible half height, so the axes keep their size on screen
        // at each zoom: half of it for large, a fifth for small.
        const double length = GetCamera().GetHalfHeight() * (m_largeCS ? 0.5 : 0.2);
        VKIRenderContext render(df);
        render.SetLineWidth(2, 1.0);
        for (int a = 0; a < 3; ++a) {
            drellix::Point3 line[2] = {{float(origin.x()), float(origin.y()), float(origin.z())}, {}};
            for (int i = 0; i < 3; ++i)
                line[1][i] = float(line[0][i] + length * (*axes[a])[size_t(i)]);
            df->Color(colours[a]);
            df->PolyLine(VGL_LINES, 2, line);
        }
    }
    // The triad: always, never, or when the origin is off the middle.
    bool triad = m_triadMode == kTriadShown;
    // In automatic mode the triad stands in for axes that are hard to see, so it is not considered
    // when the coordinate system is switched off.
    if (m_triadMode == kTriadAuto && m_showCS) {
        double w[3];
        // In an 800 by 600 window the triad appears when the origin lies left of 20, right of 780,
        // below 35 or above 565, or cannot be projected at all.
        triad = !device->WorldToWindow(origin, w) || w[0] < 20 || w[0] > width - 20 || w[1] < 35 || w[1] > height - 35;
    }
    if (!triad)
        return;
    // In the lower right corner, 30 pixels long, over everything.
    const double perPixel = 2 * GetCamera().GetHalfHeight() / height;
    CPos3D corner;
    // Turns a pixel near the lower right corner into a point of the model space, because the lines
    // below are drawn in world coordinates. If that fails, no triad is drawn and its flag stays
    // false.
    if (!device->WindowToWorld(width - 45, 45, 0.01, corner))
        return;
    VKIRenderContext render(df);
    render.Set_ZBuffering(false);
    for (int a = 0; a < 3; ++a) {
        drellix::Point3 line[2] = {{float(corner.x()), float(corner.y()), float(corner.z())}, {}};
        float axis[3];
        ToFloats(*axes[a], axis);
        // Thirty pixels are converted to world units: with half height 10 and 400 pixels that is
        // 30 * 0.05 = 1.5. An axis that points towards the eye still looks shorter.
        for (int i = 0; i < 3; ++i)
            line[1][i] = float(line[0][i] + 30 * perPixel * axis[i]);
        df->Color(colours[a]);
        df->PolyLine(VGL_LINES, 2, line);
    }
    m_triadDrawn = true;
}

// ---- stored view data --------------------------------------------------------------

void CSolidraView::WriteWindowPosition(io::CBlock_func& record)
{
    BasicDocBased3DView::WriteWindowPosition(record);
    // A view whose context was never made stores just the library's data; asking for the context
    // here would create one as a side effect of saving.
    if (!m_context)
        return;
    io::CBlock data(kViewDataBlock);
    data.Add(kRenderModeKey, m_context->GetRenderMode());
    if (const IObjectTransformationContext* transformation = m_context->GetObjectTransformationContext())
        transformation->WriteData(data);
    if (CSolidraViewManager* manager = GetViewManager())
        manager->GetClipPlaneManager()->WriteBlock(data);
    record.AddUnnamed(data);
}

bool CSolidraView::ReadWindowPosition(const io::CBlock_func& record)
{
    if (!BasicDocBased3DView::ReadWindowPosition(record))
        return false;
    for (const io::CBlock_item& item : record) {
        const io::CBlock* data = item.GetIfBlock();
        // Records may hold other items, which are passed over. Only the first block with the right
        // name is read, and a record without one still counts as read.
        if (!data || data->Name() != kViewDataBlock)
            continue;
        // Every mode the view writes reads back; other values and a missing
        // key leave the mode as it is.
        int mode = -1;
        const io::CBlock_item* stored = data->Find(kRenderModeKey);
        // The value must exist, convert to a number and be a known mode before it is used, so a
        // damaged record cannot set an unknown render mode.
        if (stored && stored->Get(mode) == io::kNoError && CSolidraViewContext::IsRenderMode(mode))
            GetViewContext()->SetRenderMode(mode);
        // The context reads what it stored, then the design brings it up to date.
        if (IObjectTransformationContext* transformation = GetViewContext()->GetObjectTransformationContext())
            transformation->ReadData(*data);
        if (CSolidraViewManager* manager = GetViewManager())
            manager->GetClipPlaneManager()->ReadBlock(*data);
        break;
    }
    // Done after reading and also when no block was found, so the context matches the design in
    // both cases.
    GetViewContext()->RefreshObjectTransformationContext(true);
    Invalidate();
    return true;
}

// ---- input ----------------------------------------------------------------------------

void CSolidraView::ResetLastCountedPoint()
{
    LastPoint() = LastCountedPoint{};
}

// Filters cursor moves before they reach the GUI manager. A repeated message for the same place is
// dropped, clip-plane handles get each real move, and an operation or the hover highlight gets a
// move only when it is long enough.
void CSolidraView::OnMouseMove(UINT flags, int x, int y)
{
    BasicDocBased3DView::OnMouseMove(flags, x, y);
    if (IsAnimating())
        return;
    LastCountedPoint& last = LastPoint();
    const long dx = x - last.x, dy = y - last.y;
    const long d = dx * dx + dy * dy;
    if (d == 0)
        return;
    // The clip-plane handles follow every move, also the small ones.
    if (IsNormalState() && !InGUIOperation() && IsViewManagerReady() &&
        GetViewManager()->GetClipPlaneManager()->OnViewMouseMove(flags, x, GetViewManager()->ToWindowY(y))) {
        Invalidate();
        return;
    }
    // The distance is compared as a square, which avoids a root. With 3 pixels a move of (2, 2)
    // gives 8 against 9 and does not count; a negative setting is taken as 0, and then each real
    // move counts.
    const long p = std::max(0, CSolidraPreferences::GetInstance().GetMousePixels());
    const bool counts = d >= p * p;
    // The point is replaced just for a counted move, so small steps add up until together they are
    // long enough.
    if (counts)
        last = {x, y};
    if (!IsNormalState() || !counts)
        return;
    if (InGUIOperation()) {
        GetGUIManager()->OnViewMouseMove(GetViewManager(), flags, x, y);
        return;
    }
    // Picking: what lies under the cursor is highlighted, except while the
    // left button drags out a selection rectangle.
    m_cursorX = x;
    m_cursorY = y;
    const bool dragging = m_buttonDownHere;
    ISolidraGUIManager* gui = GetGUIManager();
    bool changed = false;
    // The tests stop at the first failure, so during a drag the GUI manager is not asked at all
    // and the tooltip is off.
    m_tooltipActive = !dragging && gui && IsViewManagerReady() && gui->OnViewHover(GetViewManager(), x, y, changed);
}

AString CSolidraView::GetToolTipText() const
{
    int width = 0, height = 0;
    GetViewSize(width, height);
    ISolidraGUIManager* gui = GetGUIManager();
    // The cursor position is the last one stored by a hover, and the window may have shrunk since,
    // so a place outside the view gives an empty text.
    if (!gui || m_cursorX < 0 || m_cursorY < 0 || m_cursorX >= width || m_cursorY >= height)
        return AString();
    return gui->GetHintText();
}

void CSolidraView::OnLButtonDown(UINT flags, int x, int y)
{
    BasicDocBased3DView::OnLButtonDown(flags, x, y);
    if (IsAnimating())
        return;
    // A click on the legend neither selects nor enters a point.
    if (GetSolutionContext() && m_legendRect.Contains(x, y))
        return;
    // The place of the press is kept so that the release can tell a click from a dragged
    // rectangle. It is not set for a press on the legend, and the matching release is therefore
    // ignored.
    m_buttonDownX = x;
    m_buttonDownY = y;
    m_buttonDownHere = true;
    if (IsNormalState() && !InGUIOperation() && IsViewManagerReady() &&
        GetViewManager()->GetClipPlaneManager()->OnViewLButtonDown(flags, x, GetViewManager()->ToWindowY(y))) {
        // A press taken by a handle is not a click, so the flag set just above is cleared again
        // and the release is sent to the clip-plane manager instead.
        m_buttonDownHere = false;
        m_clipHandleDrag = true;
        return;
    }
    if (IsNormalState() && InGUIOperation())
        GetGUIManager()->OnViewLButtonDown(GetViewManager(), flags, x, y);
}

void CSolidraView::OnLButtonDblClk(UINT flags, int x, int y)
{
    // A double click on the legend edits the view context.
    if (GetSolutionContext() && m_legendRect.Contains(x, y)) {
        // The double click ends here without reaching the library or the polyline code, so it
        // changes nothing beyond the view context and the views that show it.
        OnSetViewContext();
        if (CSolidraManager* hub = GetManager(); hub && hub->GetEditor())
            hub->GetEditor()->RefreshAllViews();
        return;
    }
    BasicDocBased3DView::OnLButtonDblClk(flags, x, y);
    ISolidraDoc* doc = GetSolidraDoc();
    IDocumentInteraction* interaction = doc ? doc->GetInteraction() : nullptr;
    if (!interaction || !InGUIOperation())
        return;
    // In other drawing modes the double click has no further effect; in these two it ends the
    // polyline.
    const int mode = interaction->GetDrawMode();
    if (mode == kPolylineDrawMode || mode == kEditPolylineDrawMode)
        interaction->FinishPolyline();
}

void CSolidraView::OnSwitchToStatusBar()
{
    ISolidraDoc* doc = GetSolidraDoc();
    // Hands the coordinate bar a Tab key as if it had been typed, which lets the bar decide where
    // the input goes.
    if (IDocumentCoordinateBar* bar = doc ? doc->GetCoordinateBar() : nullptr)
        bar->TakeKey(0, VK_TAB, 0);
}

void CSolidraView::OnLButtonUp(UINT flags, int x, int y)
{
    const bool normal = IsNormalState();
    if (m_clipHandleDrag) {
        // The flag is cleared before the manager is asked, so the drag ends even when the view
        // manager is not ready or reports no change.
        m_clipHandleDrag = false;
        if (IsViewManagerReady() &&
            GetViewManager()->GetClipPlaneManager()->OnViewLButtonUp(flags, x, GetViewManager()->ToWindowY(y)))
            Invalidate();
    }
    if (m_buttonDownHere) {
        m_buttonDownHere = false;
        // Outside the normal state the manager is left null, which skips all three ways of
        // handling the release while the flags above are still cleared.
        CSolidraViewManager* manager = normal ? GetViewManager() : nullptr;
        if (manager && InGUIOperation()) {
            GetGUIManager()->OnViewLButtonUp(manager, flags, x, y);
        } else if (manager && GetGUIManager()) {
            // A click moves by at most the pixels a cursor move needs to count.
            const int slack = std::max(2, CSolidraPreferences::GetInstance().GetMousePixels());
            // At least two pixels of slack are allowed in each direction. With a setting of 2, a
            // press at 100 and a release at 102 is a click, and a release at 103 makes an area.
            if (std::abs(x - m_buttonDownX) <= slack && std::abs(y - m_buttonDownY) <= slack) {
                // Remembered past this click because OnSelectNextBehind uses it later: without
                // Control the next pick replaces the selection, with Control it adds.
                m_replaceSelection = (flags & MK_CONTROL_HELD) == 0;
                GetGUIManager()->OnViewClick(manager, flags, x, y);
            }
            else
                GetGUIManager()->OnViewAreaDrag(manager, flags, m_buttonDownX, m_buttonDownY, x, y);
        }
    }
    BasicDocBased3DView::OnLButtonUp(flags, x, y);
}

// Offers a key in a fixed order: library, running animation, GUI operation, and then the view's
// own keys. True means the key is used up; Escape outside an operation hides the measured data but
// still returns false, so others may act on it too.
bool CSolidraView::ProcessKey(UINT key, UINT repeat, UINT flags)
{
    if (BasicDocBased3DView::ProcessKey(key, repeat, flags))
        return true;
    if (IsAnimating() && int(key) == VK_ESCAPE)
        return EndAnimation();
    ISolidraGUIManager* gui = GetGUIManager();
    if (InGUIOperation()) {
        if (int(key) == VK_ESCAPE) {
            if (ISolidraDoc* doc = GetSolidraDoc())
                doc->EndGUIOperation(true, true);
            return true;
        }
        // The operation sees the key before the coordinate bar does, so a key it uses is not also
        // typed as a coordinate.
        if (gui->OnViewKeyDown(GetViewManager(), key, flags))
            return true;
        // A digit typed while points are taken by mouse goes to the coordinate bar.
        ISolidraDoc* doc = GetSolidraDoc();
        IDocumentCoordinateBar* bar = doc ? doc->GetCoordinateBar() : nullptr;
        return bar && CSolidraPreferences::GetInstance().GetPointEntryMode() == 1 && bar->TakeKey(0, int(key), flags);
    }
    if (int(key) == 'B') {
        OnSelectNextBehind();
        return true;
    }
    if (int(key) == VK_ESCAPE)
        if (ISolidraDoc* doc = GetSolidraDoc())
            doc->HideMeasureData();
    return false;
}

void CSolidraView::OnKeyUp(UINT key, UINT, UINT)
{
    if (ISolidraGUIManager* gui = GetGUIManager())
        gui->OnViewKeyUp(GetViewManager(), key);
}

// ---- view commands ---------------------------------------------------------------------

void CSolidraView::OnCancelDrawing()
{
    // Outside an operation the command does nothing, so open dialogs are not closed by a stray
    // cancel. Within one, the dialogs are hidden before the operation ends.
    if (!InGUIOperation())
        return;
    ISolidraDoc* doc = GetSolidraDoc();
    if (!doc)
        return;
    doc->HideCommandDialogs();
    doc->EndGUIOperation(true, true);
}

void CSolidraView::OnGridSettings()
{
    CSolidraViewManager* manager = GetViewManager();
    if (!manager)
        return;
    ISolidraDoc* doc = GetSolidraDoc();
    // The dialog works on a copy, so when it is refused the manager's setting, and with it the
    // drawn grid, stays as it was.
    CGridSetting edited = *manager->GetGridSetting();
    if (!doc || !doc->AskGridSetting(edited))
        return;
    manager->SetGridSetting(edited);
    // The coordinate bar follows the grid type, so that points are typed in the same system in
    // which the grid is drawn: 1 for polar, 0 for the others.
    if (IDocumentCoordinateBar* bar = doc->GetCoordinateBar())
            bar->SetEntrySystem(edited.GetType() == CGridSetting::kPolar ? 1 : 0);
    Invalidate();
}

void CSolidraView::OnUpdateSmoothShaded(CCmdUI* ui) { SetCheck(ui, GetRenderMode() == 1); }
void CSolidraView::OnUpdateWireFrame(CCmdUI* ui) { SetCheck(ui, GetRenderMode() == 0); }
// Flat shading, mode 2, leaves this unchecked just like wire frame, because the test is for mode 1
// alone.
void CSolidraView::OnUpdateShadeToggle(CCmdUI* ui) { SetCheck(ui, GetRenderMode() == 1); }

void CSolidraView::OnGridVisible()
{
    if (CSolidraViewManager* manager = GetViewManager())
        manager->SetGridVisible(!manager->IsGridVisible());
    Invalidate();
}

void CSolidraView::OnUpdateGridVisible(CCmdUI* ui)
{
    CSolidraViewManager* manager = GetViewManager();
    SetCheck(ui, manager && manager->IsGridVisible());
}

void CSolidraView::OnHints()
{
    CSolidraPreferences& preferences = CSolidraPreferences::GetInstance();
    preferences.SetShowHints(preferences.GetShowHints() ? 0 : 1);
    Invalidate();
}

void CSolidraView::OnUpdateHints(CCmdUI* ui) { SetCheck(ui, CSolidraPreferences::GetInstance().GetShowHints() != 0); }
void CSolidraView::OnUpdateTriadAuto(CCmdUI* ui) { SetCheck(ui, m_triadMode == kTriadAuto); }
void CSolidraView::OnUpdateTriadShow(CCmdUI* ui) { SetCheck(ui, m_triadMode == kTriadShown); }
void CSolidraView::OnUpdateTriadHide(CCmdUI* ui) { SetCheck(ui, m_triadMode == kTriadHidden); }
void CSolidraView::OnUpdateLargeCS(CCmdUI* ui) { SetCheck(ui, m_showCS && m_largeCS); }
// The three size entries exclude each other: while the system is hidden neither large nor small is
// checked, though the chosen size is remembered.
void CSolidraView::OnUpdateSmallCS(CCmdUI* ui) { SetCheck(ui, m_showCS && !m_largeCS); }
void CSolidraView::OnUpdateHideCS(CCmdUI* ui) { SetCheck(ui, !m_showCS); }

// ---- pictures ------------------------------------------------------------------------------

bool CSolidraView::OnSaveImage(const std::string& path, int type)
{
    // Refuses other image types before the editor is asked. The picture itself is made by a
    // command of the editor, not by this view directly.
    if (!Is3DExportImageType(type))
        return false;
    ISolidraDoc* doc = GetSolidraDoc();
    ISolidra* editor = doc ? doc->GetSolidra() : nullptr;
    return editor && editor->ExportImageThroughCommand(path, 0, 0, nullptr, GetDesignInstance());
}

// Grid and axes are switched for this one picture and put back whether or not saving worked. The
// fit is a camera change and stays in the view afterwards.
bool CSolidraView::ExportImageWithOptions(const SaveImageRequest& request, std::string* error)
{
    CSolidraViewManager* manager = GetViewManager();
    const bool gridWasVisible = manager && manager->IsGridVisible();
    const bool axesWereShown = m_showCS;
    if (request.withoutGrid && manager)
        manager->SetGridVisible(false);
    if (request.withoutAxes)
        m_showCS = false;
    if (request.fitAll)
        FitAll();
    const bool saved = SaveImage(request.path, request.type, request.width, request.height, error);
    m_showCS = axesWereShown;
    if (manager)
        manager->SetGridVisible(gridWasVisible);
    Invalidate();
    return saved;
}

void CSolidraView::ApplyDisplayOptionsAndFit(const CSolidraSaveImageParams* params)
{
    if (params) {
        // A setting of as-is leaves the switch alone; otherwise anything but on means off. Unlike
        // ExportImageWithOptions, this does not put the old state back.
        if (params->GetShowAxis() != CSolidraSaveImageParams::kAsIs)
            SetAxisShown(params->GetShowAxis() == CSolidraSaveImageParams::kOn);
        if (params->GetShowGrid() != CSolidraSaveImageParams::kAsIs)
            SetGridShown(params->GetShowGrid() == CSolidraSaveImageParams::kOn);
    }
    FitAll();
}

void CSolidraView::GetExportFileTypes(std::vector<int>& types) const
{
    // Layout files (58) are the design's own to write: offered only when it has a writer.
    const CSolidraManager* hub = GetManager();
    IEMDesign* design = hub ? hub->GetEMDesign() : nullptr;
    const bool layouts = design && design->HasLayoutExporter();
    // The list order is the order in which the types are offered. The layout type stays out unless
    // the hub's design can write it.
    for (int type : {79, 19, 55, 80, 100, 86, 83, 58, 175, 176, 196, 197})
        if (type != kLayoutExportType || layouts)
            types.push_back(type);
}

std::vector<std::pair<int, int>> CSolidraView::GetOfferedVersions(int type)
{
    std::vector<std::pair<int, int>> versions;
    if (type != 79 && type != 80 && type != 100)
        return versions;
    // Counts down so that the newest version comes first, from 19 to 2 without 9, which makes 17
    // entries, each with minor number 0.
    for (int major = 19; major >= 2; --major)
        if (major != 9)
            versions.emplace_back(major, 0);
    return versions;
}

bool CSolidraView::CustomDoExportFile(const AString& file, int type)
{
    if (type == kLayoutExportType)
        return ExportLayout(file);
    // Both numbers stay -1 for a type that has no versions to offer, and are passed on to the hub
    // like that.
    int major = -1, minor = -1;
    const std::vector<std::pair<int, int>> offered = GetOfferedVersions(type);
    const auto choose = [&] {
        // A chooser set on the view is asked instead of the document, so an export can run without
        // the document's dialog.
        if (m_chooseVersion)
            return m_chooseVersion(type, offered, major, minor);
        ISolidraDoc* doc = GetSolidraDoc();
        return doc && doc->AskExportVersion(type, offered, major, minor);
    };
    // An empty list skips the question; a refused choice ends the export before any file is
    // written.
    if (!offered.empty() && !choose())
        return false;
    CSolidraManager* hub = GetManager();
    return hub && hub->Export(file, type, short(major), short(minor), GetDesignInstance());
}

bool CSolidraView::ExportLayout(const AString& file)
{
    CSolidraManager* hub = GetManager();
    IEMDesign* design = hub ? hub->GetEMDesign() : nullptr;
    // The writer is tested before it is called, and the same test later picks the message, so a
    // missing writer and a failed write are reported differently.
    const bool written = design && design->HasLayoutExporter() &&
                         design->ExportLayout(hub->GetGeometryManager(), design->GetDesignSetting(), file);
    if (!written)
        if (IMessageManager* messages = GetDesktopMessageManager()) {
            TarvexMessage message(kMessageError, kGeometryMessageCatalog,
                                  design && design->HasLayoutExporter() ? kMsgLayoutNotWritten : kMsgNoLayoutWriter);
            message.AddArg(file, 0);
            messages->AddMessage(message);
        }
    return written;
}

// ---- the frame --------------------------------------------------------------------------------

CSolidraChildFrame::CSolidraChildFrame() = default;

// The view manager goes first because it holds a pointer to the view. The view's window is closed
// before its object is deleted, and the frame's own window goes last.
CSolidraChildFrame::~CSolidraChildFrame()
{
    m_viewManager.reset();
    if (m_view) {
        m_view->DestroyWindow();
        m_view.reset();
    }
    DestroyWindow();
}

// Builds window, view, document link and view manager in that order. A second call, or a size
// below one pixel, returns false and changes nothing; if the view's window fails, the frame's
// window is removed again.
bool CSolidraChildFrame::CreateClient(CDocument* document, IDesignInstance* instance, int width, int height)
{
    if (m_view || width < 1 || height < 1)
        return false;
    // The size asked for is that of the drawing area, so the borders are added: 800 by 600 needs a
    // frame of 808 by 628.
    const winsys::Rect outer{0, 0, width + 2 * kFrameBorder, height + kFrameBorder + kFrameCaption};
    if (!CreateEx(winsys::ControlKind::kWindow, L"SolidraChildFrame", L"", outer, nullptr, 0))
        return false;
    m_view = std::make_unique<CSolidraView>();
    m_view->SetFrame(this);
    if (!m_view->CreateEx(winsys::ControlKind::kWindow, L"SolidraView", L"", {0, 0, width, height}, this, 0xE901)) {
        m_view.reset();
        DestroyWindow();
        return false;
    }
    // The view finds its hub through its document, so it must be added before EnsureViewManager
    // asks the view for that hub.
    if (document)
        document->AddView(m_view.get());
    m_view->SetDesignInstance(instance);
    SetActiveView(m_view.get());
    EnsureViewManager();
    // Left false on purpose until SetUpOnce has supplied context, device and background.
    m_initialized = false;
    return true;
}

void CSolidraChildFrame::EnsureViewManager()
{
    if (!m_viewManager && m_view)
        m_viewManager = std::make_unique<CSolidraViewManager>(m_view->GetManager(), m_view.get());
}

// Activation calls this each time, from ActivateFrame or OnMDIActivate, whichever comes first; the
// flag makes later calls return at once.
void CSolidraChildFrame::SetUpOnce()
{
    if (m_initialized || !m_view)
        return;
    EnsureViewManager();
    m_viewManager->SetViewContext(m_view->GetViewContext(), m_view->GetScreenDevice());
    float first[3], second[3];
    if (m_view->IsPlainBakColor()) {
        m_view->GetPlainBakColor(first);
        // A plain background uses one colour for both ends, so code that reads the second colour
        // finds a defined value.
        std::copy(first, first + 3, second);
    } else {
        m_view->GetGradientBakColor(first, second);
    }
    m_viewManager->SetBackground(m_view->IsPlainBakColor(), first, second);
    m_viewManager->ResetSnap();
    m_initialized = true;
    m_view->Invalidate();
}

void CSolidraChildFrame::ActivateFrame(int showCommand)
{
    SetUpOnce();
    if (m_view)
        m_view->RefreshDocumentState();
    CMDIChildWnd::ActivateFrame(showCommand);
}

void CSolidraChildFrame::OnMDIActivate(bool activate)
{
    SetUpOnce();
    if (!m_view)
        return;
    if (activate) {
        // The manager exists at this point because SetUpOnce makes it whenever there is a view. It
        // becomes current before the document is told, so code that reacts to the new active view
        // already finds the right manager.
        m_viewManager->MakeCurrent();
        m_view->OnActivateView(true);
        m_view->RefreshDocumentState();
    } else {
        m_view->OnActivateView(false);
    }
}

void CSolidraChildFrame::GetFrameSize(int& width, int& height) const
{
    winsys::Rect rect;
    GetWindowRect(rect);
    width = rect.Width();
    height = rect.Height();
}

void CSolidraChildFrame::MoveFrame(int x, int y, int width, int height)
{
    MoveWindow(x, y, width, height);
    // Takes off the same borders that CreateClient added, so a frame of 808 by 628 gives a view of
    // 800 by 600. A frame smaller than its borders gives a size of 0 and not a negative one.
    if (m_view)
        m_view->MoveWindow(0, 0, std::max(0, width - 2 * kFrameBorder), std::max(0, height - kFrameBorder - kFrameCaption));
}
