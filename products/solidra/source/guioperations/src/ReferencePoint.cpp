/*
 * Draws the reference point and the snapped cursor position as XOR overlays, and turns window
 * coordinates into model points. Drawing the same marker twice removes it, so both position
 * classes keep m_hidden and erase at the old place before they draw at the new one. A cursor move
 * goes through TrackCursor, which finds a point that obeys the movement mode, then through the
 * snap mode, and ends in DrawMarkerAt. Marker sizes are given in pixels and converted to model
 * lengths at the marked point, and CXOROverlayModes sets and restores the drawing modes around
 * each marker.
 */
#include "solidra/ReferencePoint.h"

#include <cmath>
#include <memory>
#include <vector>

#include "drellix/DrawCodes.h"
#include "drellix/vgl_DrawFun.h"
#include "geometrycore/GeometryManager.h"
#include "solidra/GUIOperationView.h"
#include "solidra/ISolidraGUIServices.h"
#include "solidra/Position3D.h"
#include "solidra/SolidraManager.h"

namespace {
// Base size in pixels. SizeFactor scales it, so a grid node's diamond reaches 6 pixels from its
// centre and a vertex square has a half side of 9.
constexpr double kMarkerPixels = 6;

double ModelResolution(const CGUIOperationView& view)
{
    // Without a manager the tolerance falls back to 1e-9, so the comparisons below still have a
    // positive limit.
    CSolidraManager* hub = view.GetManager();
    CGeometryManager* manager = hub ? hub->GetGeometryManager() : nullptr;
    return manager ? manager->GetModelingTolerance() : 1e-9;
}

int GridPlaneOf(const CGUIOperationView& view)
{
    ISolidraGUIServices* gui = view.GetGUIManager();
    return gui ? gui->GetDrawingPlane() : 0;
}

int MovementOf(const CGUIOperationView& view)
{
    ISolidraGUIServices* gui = view.GetGUIManager();
    return gui ? gui->GetMovementMode() : 0;
}

// The working axes (global directions) of the grid plane: first, second, normal.
void PlaneAxes(const CGUIOperationView& view, CVec3D& first, CVec3D& second, CVec3D& normal)
{
    CSolidraManager* hub = view.GetManager();
    const CVec3D y = hub ? CVec3D(hub->GetWorkingCSYAxis()) : CVec3D(0, 1, 0);
    const CVec3D z = hub ? CVec3D(hub->GetWorkingCSZAxis()) : CVec3D(0, 0, 1);
    // x is derived from the other two: y (0, 1, 0) and z (0, 0, 1) give (1, 0, 0). For plane 2,
    // first x second points against normal, so don't compute the normal from the other two axes.
    const CVec3D x = y.Cross(z);
    switch (GridPlaneOf(view)) {
    case 1: first = y; second = z; normal = x; break;
    case 2: first = x; second = z; normal = y; break;
    default: first = x; second = y; normal = z; break;
    }
}

CPos3D WorkingOrigin(const CGUIOperationView& view)
{
    CSolidraManager* hub = view.GetManager();
    return hub ? hub->GetWorkingCSOrigin() : CPos3D(0, 0, 0);
}

void Stroke(vgl_DrawFun& fun, int type, const std::vector<CPos3D>& points)
{
    // The drawing interface takes float triples, so the double coordinates are narrowed into a
    // temporary array that lives until the call is done.
    std::unique_ptr<drellix::Point3[]> x(new drellix::Point3[points.size()]);
    for (size_t i = 0; i < points.size(); ++i)
        for (int k = 0; k < 3; ++k)
            x[i][k] = static_cast<float>(points[i][k]);
    fun.PolyLine(type, static_cast<int>(points.size()), x.get());
    fun.Flush();
}

void SetXORColor(CGUIOperationView& view, vgl_DrawFun& fun, float r, float g, float b)
{
    // The colour asked for is not sent directly: the view turns it into the one to draw with in
    // XOR mode.
    const float wanted[3] = {r, g, b};
    float drawn[3];
    view.GetXORColor(wanted, drawn);
    fun.Color(drawn);
}

// The segment from p to its foot on the grid plane (through the working
// origin), when p lies off it; true when drawn, with the foot.
bool DrawFootLine(CGUIOperationView& view, vgl_DrawFun& fun, const CPos3D& p, CPos3D& foot)
{
    CVec3D first, second, normal;
    PlaneAxes(view, first, second, normal);
    // Signed distance along the normal. With normal (0, 0, 1), origin (0, 0, 0) and p (2, 3, 5) it
    // is 5, and the foot is (2, 3, 0). Within the modelling tolerance p counts as lying on the
    // plane, and foot is left untouched.
    const double distance = (p - WorkingOrigin(view)).Dot(normal);
    if (std::abs(distance) <= ModelResolution(view))
        return false;
    foot = p - normal * distance;
    fun.LineStyle(VGL_LINESTYLE_DASHED);
    fun.LineWidth(1);
    Stroke(fun, VGL_LINESTRIP, {p, foot});
    return true;
}
} // namespace

// ---- overlay modes ----

CXOROverlayModes::CXOROverlayModes(vgl_DrawFun& fun) : m_fun(fun)
{
    // The current modes must be read before they are changed, since the destructor puts back these
    // values. Depth testing is off so that hidden parts are drawn too and the second, erasing pass
    // reaches the same pixels as the first.
    fun.GetMode(VGL_XORMODE, &m_xor);
    fun.GetMode(VGL_ZBUFFERMODE, &m_depth);
    fun.GetMode(VGL_FRONTBUFFERMODE, &m_front);
    fun.SetMode(VGL_XORMODE, 1);
    fun.SetMode(VGL_ZBUFFERMODE, 0);
    fun.SetMode(VGL_FRONTBUFFERMODE, 1);
}

CXOROverlayModes::~CXOROverlayModes()
{
    // Runs on every way out of the scope that holds the object. The vgl_DrawFun must outlive it,
    // as only a reference is kept.
    m_fun.SetMode(VGL_XORMODE, m_xor);
    m_fun.SetMode(VGL_ZBUFFERMODE, m_depth);
    m_fun.SetMode(VGL_FRONTBUFFERMODE, m_front);
}

// ---- markers ----

double CSnapMarkers::SizeFactor(int kind)
{
    switch (kind) {
    case kGridPoint: return 1.0;
    case kReferencePoint: return 1.2;
    case kVertex: case kEdgeCenter: case kFaceCenter: case kQuadrant: case kArcCenter: return 1.5;
    case 8: case 9: return 1.0;
    default: return 0.8;
    }
}

// Unprojects two window points that are the given number of pixels apart, both at the depth of the
// point, and measures the distance between them. If a pixel covers 0.5 model units there, 6 pixels
// give 3. A failed projection or a zero length gives 1, so callers never scale by zero.
double CSnapMarkers::ModelLengthOfPixels(const CGUIOperationView& view, const CPos3D& point, double pixels)
{
    double w[3];
    CPos3D a, b;
    if (!view.ProjectToWindow(point, w) || !view.UnprojectFromWindow(w[0], w[1], w[2], a) ||
        !view.UnprojectFromWindow(w[0] + pixels, w[1], w[2], b))
        return 1;
    const double length = std::sqrt((b - a).Dot(b - a));
    return length > 0 ? length : 1;
}

// Finds the screen's directions in model space by stepping one pixel right and one pixel up at the
// depth of the point. Both results have unit length on success; on failure they may be partly
// written and must not be used.
bool CSnapMarkers::ScreenAxes(const CGUIOperationView& view, const CPos3D& point, CVec3D& right, CVec3D& up)
{
    double w[3];
    CPos3D at, a, b;
    if (!view.ProjectToWindow(point, w) || !view.UnprojectFromWindow(w[0], w[1], w[2], at) ||
        !view.UnprojectFromWindow(w[0] + 1, w[1], w[2], a) || !view.UnprojectFromWindow(w[0], w[1] + 1, w[2], b))
        return false;
    right = a - at;
    up = b - at;
    const double lr = std::sqrt(right.Dot(right)), lu = std::sqrt(up.Dot(up));
    // Written as a negated test so that NaN is refused as well as zero, before the divisions
    // below.
    if (!(lr > 0) || !(lu > 0))
        return false;
    right = right * (1 / lr);
    up = up * (1 / lu);
    return true;
}

// Sets line style and width but neither colour nor XOR mode; the caller must have set those, as
// DrawMarkerAt does.
void CSnapMarkers::Draw(CGUIOperationView& view, vgl_DrawFun& fun, int kind, const CPos3D& point, bool filled)
{
    constexpr double kDegree = 3.141592653589793 / 180;
    // The shapes face the viewer: they lie in the screen's plane at the point
    // (in the grid plane when the view cannot say where the screen is).
    CVec3D u, v, n;
    if (!ScreenAxes(view, point, u, v))
        PlaneAxes(view, u, v, n);
    // One unit in the shape coordinates below equals s in the model. For a vertex that is the
    // length of 1.5 * 6 = 9 pixels.
    const double s = SizeFactor(kind) * ModelLengthOfPixels(view, point, kMarkerPixels);
    const auto at = [&](double a, double b) { return point + u * (a * s) + v * (b * s); };
    const auto arc = [&](std::vector<CPos3D>& out, double radius, int fromDegrees, int toDegrees, int step) {
        // The end angle is included: 0 to 90 in steps of 15 gives seven points.
        for (int d = fromDegrees; d <= toDegrees; d += step)
            out.push_back(at(radius * std::cos(d * kDegree), radius * std::sin(d * kDegree)));
    };
    const double h = std::cos(45 * kDegree);
    std::vector<CPos3D> shape;
    switch (kind) {
    case kVertex: // square
        shape = {at(1, 1), at(-1, 1), at(-1, -1), at(1, -1)};
        break;
    case kEdgeCenter: // upward triangle
        shape = {at(0, 1), at(-std::cos(30 * kDegree), -0.5), at(std::cos(30 * kDegree), -0.5)};
        break;
    case kFaceCenter: // circle
        // Stops at 330, not 360, because both the line loop and the polygon close back to the
        // first point. This gives twelve distinct points.
        arc(shape, 1, 0, 330, 30);
        break;
    case kQuadrant: // quarter disc
        // Starting at the centre makes the sector a fan around it, which the filled drawing relies
        // on.
        shape = {point};
        arc(shape, 1.5, 0, 90, 15);
        break;
    case kArcCenter: // three-quarter disc
        shape = {point};
        arc(shape, 1, 0, 270, 15);
        break;
    case 8: // upright hourglass
        // The centre appears twice to join two triangles. In a fan from the first point, the
        // triangles that touch the second centre have no area, so only the upper and lower halves
        // are filled.
        shape = {at(0, 0), at(h, h), at(-h, h), at(0, 0), at(-h, -h), at(h, -h)};
        break;
    case 9: // bow tie on its side
        shape = {at(0, 0), at(-h, h), at(-h, -h), at(0, 0), at(h, -h), at(h, h)};
        break;
    default: // diamond: free points, grid nodes, the reference point
        shape = {at(0, 1), at(-1, 0), at(0, -1), at(1, 0)};
        break;
    }
    fun.LineStyle(VGL_LINESTYLE_SOLID);
    fun.LineWidth(1);
    if (!filled) {
        Stroke(fun, VGL_LINELOOP, shape);
        return;
    }
    // One polygon, drawn as a fan from its first point (the shapes are fans).
    std::unique_ptr<drellix::Point3[]> x(new drellix::Point3[shape.size()]);
    for (size_t i = 0; i < shape.size(); ++i)
        for (int k = 0; k < 3; ++k)
            x[i][k] = static_cast<float>(shape[i][k]);
    fun.Polygon(VGL_POLYGON, static_cast<int>(shape.size()), x.get(), VGL_NOVERTEXDATA, nullptr);
    fun.Flush();
}

// ---- reference point ----

CReferencePoint::CReferencePoint(CGUIOperationView* view) : m_view(view), m_position(view ? view->GetManager() : nullptr)
{
}

// Every setter goes through here. The erase has to come before set(), because DrawMarker reads
// m_position and would otherwise XOR at the new place and leave the old marker on screen. The
// marker is visible afterwards even if it was hidden before.
template <class F>
void CReferencePoint::Change(F&& set)
{
    if (!m_hidden)
        DrawMarker(); // erases
    set();
    m_hidden = true;
    DrawMarker();
}

void CReferencePoint::SetCartesian(const Value& x, const Value& y, const Value& z, bool relative)
{
    Change([&] {
        if (relative)
            m_position.SetRelativeCartesian(x, y, z);
        else
            m_position.SetCartesian(x, y, z);
    });
}

// Converts the three values in a temporary C3DPosition, then stores the resulting point. Odd
// triple numbers are stored as working coordinates, even ones as global.
void CReferencePoint::SetForm(int triple, const Value& a, const Value& b, const Value& c)
{
    C3DPosition form;
    form.SetManager(m_view ? m_view->GetManager() : nullptr);
    form.Set(triple, a, b, c);
    const bool working = triple % 2 == 1;
    Change([&] {
        if (working)
            m_position.SetWorking(form.GetWorkingPoint());
        else
            m_position.SetGlobal(form.GetGlobalPoint());
    });
}

// Reads the position as Cartesian values and lets a temporary C3DPosition convert them, so
// m_position and the marker stay as they are.
void CReferencePoint::GetForm(int triple, Value& a, Value& b, Value& c) const
{
    C3DPosition form;
    form.SetManager(m_view ? m_view->GetManager() : nullptr);
    Value x, y, z;
    m_position.GetValues0(x, y, z);
    form.SetCartesian(x, y, z);
    form.GetTriple(triple, a, b, c);
}

void CReferencePoint::SetCylindrical(const Value& r, const Value& phi, const Value& z, bool relative)
{
    SetForm(C3DPosition::TripleOf(C3DPosition::kCylindrical, relative), r, phi, z);
}

void CReferencePoint::SetSpherical(const Value& rho, const Value& theta, const Value& phi, bool relative)
{
    SetForm(C3DPosition::TripleOf(C3DPosition::kSpherical, relative), rho, theta, phi);
}

void CReferencePoint::GetCylindrical(Value& r, Value& phi, Value& z, bool relative) const
{
    GetForm(C3DPosition::TripleOf(C3DPosition::kCylindrical, relative), r, phi, z);
}

void CReferencePoint::GetSpherical(Value& rho, Value& theta, Value& phi, bool relative) const
{
    GetForm(C3DPosition::TripleOf(C3DPosition::kSpherical, relative), rho, theta, phi);
}

void CReferencePoint::SetPosition(const CSnapPosition& position)
{
    Change([&] { m_position = position; });
}

void CReferencePoint::Hide()
{
    // Drawing again is what erases, so it must happen only while the marker is shown; a second
    // Hide does nothing.
    if (!m_hidden)
        DrawMarker();
    m_hidden = true;
}

void CReferencePoint::Redraw()
{
    // Draws only a hidden marker; on a visible one the XOR would remove it.
    if (m_hidden)
        DrawMarker();
}

// Toggles the marker and m_hidden together. The picture depends on the current projection, grid
// plane and movement mode, so hide the marker before any of these changes and redraw it
// afterwards; otherwise the erasing pass covers other pixels.
void CReferencePoint::DrawMarker()
{
    vgl_DrawFun* fun = m_view ? m_view->GetDrawFun() : nullptr;
    if (!fun) {
        // With nothing to draw on, the flag still flips, so callers that pair two calls end in the
        // state they expect.
        m_hidden = !m_hidden;
        return;
    }
    CXOROverlayModes modes(*fun);
    const CPos3D p = m_position.GetGlobal();
    fun->LineStyle(VGL_LINESTYLE_SOLID);
    fun->LineWidth(1);
    for (int axis : ReferenceArrowAxes(GridPlaneOf(*m_view), MovementOf(*m_view))) {
        const SnapMarkerColor c = ReferenceArrowColor(axis);
        SetXORColor(*m_view, *fun, float(c.red) / 255, float(c.green) / 255, float(c.blue) / 255);
        Stroke(*fun, VGL_LINES, ReferenceArrow(*m_view, p, axis));
    }
    const int plane = GridPlaneOf(*m_view);
    // The foot line takes the hue of the arrow along the plane's normal: red for plane 0 (Z),
    // green for plane 1 (X), blue for plane 2 (Y).
    SetXORColor(*m_view, *fun, plane == 0 ? 1.0f : 0.0f, plane == 1 ? 1.0f : 0.0f, plane == 2 ? 1.0f : 0.0f);
    CPos3D foot;
    DrawFootLine(*m_view, *fun, p, foot);
    m_hidden = !m_hidden;
}

std::vector<int> CReferencePoint::ReferenceArrowAxes(int gridPlane, int movement)
{
    // The normal of the grid plane and its two axes, by the working axes 0 X, 1 Y, 2 Z.
    const int normal = gridPlane == 1 ? 0 : gridPlane == 2 ? 1 : 2;
    const std::vector<int> inPlane = gridPlane == 1 ? std::vector<int>{1, 2}
                                     : gridPlane == 2 ? std::vector<int>{0, 2}
                                                      : std::vector<int>{0, 1};
    // Must be tested before the wider range below, which also contains 4 to 6. Modes outside 1 to
    // 9, such as 0, show all three arrows.
    if (movement >= 4 && movement <= 6)
        return {normal};
    if (movement >= 1 && movement <= 9)
        return inPlane;
    return {0, 1, 2};
}

SnapMarkerColor CReferencePoint::ReferenceArrowColor(int axis)
{
    // Axis i takes component i of the triples T1 (0, 0, 255), T2 (128, 0, 0)
    // and T3 (0, 255, 0): X green, Y blue, Z red.
    constexpr short kT1[3] = {0, 0, 255}, kT2[3] = {128, 0, 0}, kT3[3] = {0, 255, 0};
    // Any index outside 0 to 2 is treated as Z, the same rule as in ReferenceArrow. Axis 0 gives
    // (0, 128, 0).
    const int i = axis < 0 || axis > 2 ? 2 : axis;
    return {kT1[i], kT2[i], kT3[i]};
}

std::vector<CPos3D> CReferencePoint::ReferenceArrow(const CGUIOperationView& view, const CPos3D& at, int axis)
{
    // A shaft of six pixel units along the working axis and two barbs back
    // to two thirds of it, a sixth of it aside.
    const double length = 6 * CSnapMarkers::ModelLengthOfPixels(view, at, kMarkerPixels);
    CSolidraManager* hub = view.GetManager();
    const CVec3D y = hub ? CVec3D(hub->GetWorkingCSYAxis()) : CVec3D(0, 1, 0);
    const CVec3D z = hub ? CVec3D(hub->GetWorkingCSZAxis()) : CVec3D(0, 0, 1);
    const CVec3D x = y.Cross(z);
    const CVec3D axes[3] = {x, y, z};
    const CVec3D& along = axes[axis < 0 || axis > 2 ? 2 : axis];
    // The barbs need a direction across the shaft: y serves for X and Z, but for the Y arrow it
    // would be the shaft itself, so x is used.
    const CVec3D& aside = axis == 1 ? x : y;
    const CPos3D tip = at + along * length;
    // Three separate segments as point pairs, as VGL_LINES expects; the tip is therefore listed
    // three times.
    return {at,  tip, tip, at + along * (2 * length / 3) + aside * (length / 6),
            tip, at + along * (2 * length / 3) - aside * (length / 6)};
}

// ---- current position ----

bool CCurrentPosition::TrackCursor(int x, int y, CPos3D& point) const
{
    // The window point at depths 0 and 1 gives the line of sight, which is then cut with a plane
    // chosen by the movement mode.
    CPos3D nearPoint, farPoint;
    if (!m_view->UnprojectFromWindow(x, y, 0, nearPoint) || !m_view->UnprojectFromWindow(x, y, 1, farPoint))
        return false;
    CSolidraManager* hub = m_view->GetManager();
    const CVec3D dir = farPoint - nearPoint;
    const double tol = ModelResolution(*m_view);
    // The reference point in working coordinates, which supplies the locked values; the global one
    // is fetched further down, where a plane has to pass through it.
    const CPos3D r = m_view->GetReferencePoint3D(true);
    const int plane = GridPlaneOf(*m_view);
    const int code = MovementOf(*m_view);
    CVec3D u, v, n;
    PlaneAxes(*m_view, u, v, n);
    // The grid plane's normal coordinate index in working coordinates.
    const int normalIndex = plane == 1 ? 0 : plane == 2 ? 1 : 2;
    const int firstIndex = plane == 1 ? 1 : 0;
    const int secondIndex = plane == 0 ? 1 : 2;
    const auto intersect = [&](const CPos3D& root, const CVec3D& normal, CPos3D& hit) {
        const double d = dir.Dot(normal);
        // A line of sight almost parallel to the plane has no usable intersection, and the
        // division below would blow up.
        if (std::abs(d) <= tol * tol)
            return false;
        hit = nearPoint + dir * ((root - nearPoint).Dot(normal) / d);
        return true;
    };
    const auto toWorking = [&](const CPos3D& p) { return hub ? hub->GlobalToWorkingCS(p) : p; };
    const auto toGlobal = [&](const CPos3D& p) { return hub ? hub->WorkingCSToGlobal(p) : p; };
    // Replaces the listed working coordinates by those of the reference point, so they match it
    // exactly and carry no rounding from the intersection.
    const auto lock = [&](CPos3D w, std::initializer_list<int> axes) {
        for (int a : axes)
            w[a] = r[a];
        return w;
    };
    // Modes 7, 8 and 9 move along X, Y and Z. Each axis lies in two of the planes and is the
    // normal of the third, and in that last case the branch for the normal handles it.
    const bool axisInPlane = (code == 7 && plane != 1) || (code == 8 && plane != 2) || (code == 9 && plane != 0);
    CPos3D hit;
    if (code <= 3 || (code >= 7 && code <= 9 && axisInPlane)) {
        // The grid plane is shifted along its normal to the height of the reference point. With
        // plane 0 and reference (1, 2, 3), the root is (0, 0, 3) in working coordinates.
        const CPos3D root = toGlobal(lock(CPos3D(0, 0, 0), {normalIndex}));
        if (!intersect(root, n, hit))
            return false;
        CPos3D w = lock(toWorking(hit), {normalIndex});
        if (code >= 7) {
            // Along an axis of the plane: the plane's other axis is locked too.
            const int along = code - 7;
            // With reference (1, 2, 3) in plane 0 and a hit at (5, 6, 3), mode 7 locks y and gives
            // (5, 2, 3), while mode 8 locks x and gives (1, 6, 3).
            w = lock(w, {along == firstIndex ? secondIndex : firstIndex});
        }
        point = toGlobal(w);
        return true;
    }
    if (code <= 9) {
        // Along the normal: the plane through the reference point that holds
        // the line of movement and faces the viewer best.
        const CPos3D rg = m_view->GetReferencePoint3D(false);
        // Both candidate planes contain the normal; the one whose own normal is closer to the line
        // of sight gives the steadier intersection. Looking straight along the grid normal, both
        // products vanish and intersect refuses.
        const CVec3D facing = std::abs(dir.Dot(u)) >= std::abs(dir.Dot(v)) ? u : v;
        if (!intersect(rg, facing, hit))
            return false;
        // Only the coordinate along the normal follows the cursor: reference (1, 2, 3) and a hit
        // at height 8 in plane 0 give (1, 2, 8).
        point = toGlobal(lock(toWorking(hit), {firstIndex, secondIndex}));
        return true;
    }
    return false;
}

// Returns true when a marker was drawn, false when the visible one could stay. If the cursor
// cannot be tracked, the last point and kind are kept, and a hidden marker is shown there again.
bool CCurrentPosition::SetSnapResult(int x, int y)
{
    m_cursorX = x;
    m_cursorY = y;
    // Kept because the members are overwritten before the old marker is erased, and the erase
    // needs the exact old point and kind.
    const CPos3D oldPoint = m_point;
    const int oldKind = m_kind;
    bool changed = false;
    CPos3D tracked;
    if (TrackCursor(x, y, tracked)) {
        CSnappedStatusData& status = m_view->GetSnapMode().Snap(x, y, tracked);
        const CPos3D p = status.GetPosition().GetGlobal();
        const double tol = ModelResolution(*m_view);
        // Compared with the last accepted point, which is not updated while the difference is
        // within tolerance. Small steps therefore add up until they count as a move, and a change
        // of kind alone also forces a redraw.
        const bool same = status.GetKind() == m_kind && std::abs(p.x() - m_point.x()) <= tol &&
                          std::abs(p.y() - m_point.y()) <= tol && std::abs(p.z() - m_point.z()) <= tol;
        if (!same) {
            m_point = p;
            m_kind = status.GetKind();
            changed = true;
        }
    }
    if (!m_hidden) {
        if (!changed)
            return false;
        DrawMarkerAt(oldKind, oldPoint);
    }
    DrawMarkerAt(m_kind, m_point);
    m_hidden = false;
    return true;
}

void CCurrentPosition::SetPosition(const Value& x, const Value& y, const Value& z, bool relative)
{
    const int kind = m_view->GetSnapMode().SnapTypedPoint(x, y, z, relative);
    // Erases with the old kind and point, so it must come before the two assignments below.
    if (!m_hidden)
        DrawMarkerAt(m_kind, m_point);
    m_kind = kind;
    m_point = m_view->GetSnappedPosition().GetPosition().GetGlobal();
    DrawMarkerAt(m_kind, m_point);
    m_hidden = false;
}

// Draws without looking at m_hidden, so it is meant for a marker that is not on screen; over a
// visible one the XOR would erase it while the flag says shown.
void CCurrentPosition::DrawMarker()
{
    DrawMarkerAt(m_kind, m_point);
    m_hidden = false;
}

void CCurrentPosition::Hide()
{
    if (!m_hidden)
        DrawMarkerAt(m_kind, m_point);
    m_hidden = true;
}

// Leaves m_hidden alone, unlike CReferencePoint::DrawMarker; each caller sets the flag itself.
// This lets SetSnapResult use the same call to erase at the old point and draw at the new one.
void CCurrentPosition::DrawMarkerAt(int kind, const CPos3D& point)
{
    vgl_DrawFun* fun = m_view ? m_view->GetDrawFun() : nullptr;
    if (!fun)
        return;
    CXOROverlayModes modes(*fun);
    SetXORColor(*m_view, *fun, 0, 0, 0);
    CSnapMarkers::Draw(*m_view, *fun, kind, point, true);
    CPos3D foot;
    // A point off the grid plane gets a second, hollow marker at its foot, which sets it apart
    // from the filled one at the point itself.
    if (DrawFootLine(*m_view, *fun, point, foot))
        CSnapMarkers::Draw(*m_view, *fun, kind, foot, false);
}
