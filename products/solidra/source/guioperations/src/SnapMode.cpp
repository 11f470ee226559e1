/*
 * Holds a point in both global and working coordinates and snaps the cursor to nearby model points
 * or the grid. Reset gathers candidate points from the shown parts, and later snaps search that
 * stored list, so it must run again after the model or the visible parts change. SnapCursor starts
 * from the free point, tries the reference point or grid, then lets an entity snap override the
 * result. SnapTypedPoint leaves a typed point where it is and only finds out what kind of point it
 * matches. Both leave their result in m_status.
 */
#include "solidra/SnapMode.h"

#include <algorithm>
#include <cmath>

#include "brixel/IBody.h"
#include "brixel/IEdge.h"
#include "brixel/IFace.h"
#include "brixel/IVertex.h"
#include "geometrycore/GeometryManager.h"
#include "solidra/GUIOperationView.h"
#include "solidra/ISolidraGUIServices.h"
#include "solidra/SolidraManager.h"

// ---- CSnapPosition ----

void CSnapPosition::SetGlobal(const CPos3D& p)
{
    m_global = p;
    m_working = m_hub ? m_hub->GlobalToWorkingCS(p) : p;
    m_relative = false;
    // A new position makes typed values and a typed form out of date. Callers that want to keep
    // them must store them after this call, as SetCartesian does.
    m_typed.reset();
    m_form = 0;
}

void CSnapPosition::SetWorking(const CPos3D& p)
{
    m_working = p;
    m_global = m_hub ? m_hub->WorkingCSToGlobal(p) : p;
    // Records that the working coordinates are the ones that were given, which TypedAnswers needs
    // in order to tell whose values were typed.
    m_relative = true;
    m_typed.reset();
    m_form = 0;
}

void CSnapPosition::SetTypedForm(int kind, const Value& r, const Value& phi, const Value& z)
{
    m_form = kind;
    m_cylindrical = {r, phi, z};
}

bool CSnapPosition::GetTypedCylindrical(Value& r, Value& phi, Value& z) const
{
    // Form 0 means no cylindrical input is held, and the outputs are then left untouched.
    if (m_form == 0)
        return false;
    r = m_cylindrical[0], phi = m_cylindrical[1], z = m_cylindrical[2];
    return true;
}

namespace {
double SnapLength(CSolidraManager* hub, const Value& v)
{
    return hub ? hub->ValueToLength(v) : v.GetValue();
}

Value SnapValue(CSolidraManager* hub, double length)
{
    return hub ? hub->LengthToValue(length) : Value(length, 0);
}
} // namespace

void CSnapPosition::SetCartesian(const Value& x, const Value& y, const Value& z)
{
    SetGlobal(CPos3D(SnapLength(m_hub, x), SnapLength(m_hub, y), SnapLength(m_hub, z)));
    // Must follow SetGlobal, which clears m_typed. Keeping the typed values lets GetValues0 return
    // them as entered, without a round trip through lengths.
    m_typed = {x, y, z};
}

void CSnapPosition::SetRelativeCartesian(const Value& x, const Value& y, const Value& z)
{
    SetWorking(CPos3D(SnapLength(m_hub, x), SnapLength(m_hub, y), SnapLength(m_hub, z)));
    m_typed = {x, y, z};
}

bool CSnapPosition::TypedAnswers(bool working) const
{
    if (!m_typed)
        return false;
    // Typed values answer directly in the system they were typed in. For the other system they
    // hold only if the working system has no transform or an identity one; otherwise the converted
    // position must be used.
    if (working == m_relative)
        return true;
    const CTransf3D* transform = m_hub ? m_hub->GetWorkingCSTransform() : nullptr;
    return !transform || transform->IsIdentity();
}

// Gives the global coordinates, as typed where those still apply, otherwise converted from
// lengths.
void CSnapPosition::GetValues0(Value& x, Value& y, Value& z) const
{
    if (TypedAnswers(false)) {
        x = (*m_typed)[0], y = (*m_typed)[1], z = (*m_typed)[2];
        return;
    }
    x = SnapValue(m_hub, m_global.x());
    y = SnapValue(m_hub, m_global.y());
    z = SnapValue(m_hub, m_global.z());
}

// Does the same for the working coordinates.
void CSnapPosition::GetValues1(Value& x, Value& y, Value& z) const
{
    if (TypedAnswers(true)) {
        x = (*m_typed)[0], y = (*m_typed)[1], z = (*m_typed)[2];
        return;
    }
    x = SnapValue(m_hub, m_working.x());
    y = SnapValue(m_hub, m_working.y());
    z = SnapValue(m_hub, m_working.z());
}

// ---- CSnapEngine ----

CSnapEngine::CSnapEngine(CGUIOperationView* view)
    : m_view(view), m_constraintBase(view ? view->GetManager() : nullptr),
      m_status(view ? view->GetManager() : nullptr)
{
}

void CSnapEngine::Reset()
{
    // Both lists are cleared together, because candidates refer to outlines by index. They stay
    // empty if there is no manager.
    m_candidates.clear();
    m_edgeOutlines.clear();
    CSolidraManager* hub = m_view ? m_view->GetManager() : nullptr;
    if (!hub)
        return;
    std::vector<int> parts;
    hub->GetAllPartIDs(parts);
    for (int partID : parts) {
        if (!m_view->IsPartShown(partID))
            continue;
        IBody* body = hub->GetBody(nullptr, partID);
        if (!body)
            continue;
        std::vector<VertexHandle> vertices;
        body->GetVertexHandles(vertices);
        for (const VertexHandle& v : vertices)
            m_candidates.push_back({v->GetPosition(), kVertex, partID});
        std::vector<EdgeHandle> edges;
        body->GetEdgeHandles(edges);
        for (const EdgeHandle& e : edges) {
            CPos3D mid;
            if (e->GetPointAtParameter(0.5, mid))
                m_candidates.push_back({mid, kEdgeCenter, partID});
            std::vector<CPos3D> outline;
            // An edge without a usable outline still offers its middle point, but no quadrants or
            // arc centre, since those are picked by the cursor's distance from the outline.
            if (!e->Tessellate(0, outline, 0) || outline.size() < 2)
                continue;
            // Taken before the push, so it is the position the outline is about to get.
            const int index = int(m_edgeOutlines.size());
            m_edgeOutlines.push_back(std::move(outline));
            for (double t : {0.25, 0.75}) {
                CPos3D quarter;
                if (e->GetPointAtParameter(t, quarter))
                    m_candidates.push_back({quarter, kQuadrant, partID, index});
            }
            CPos3D centre;
            if (e->GetArcCenter(centre))
                m_candidates.push_back({centre, kArcCenter, partID, index});
        }
        std::vector<FaceHandle> faces;
        body->GetFaceHandles(faces);
        for (const FaceHandle& f : faces) {
            CPos3D centre;
            if (f->IsPlanar() && f->GetCenter(centre))
                m_candidates.push_back({centre, kFaceCenter, partID});
        }
    }
}

// The tolerance is in pixels. With edge centres as the sole snap there is no limit, so the nearest
// middle point wins however far away it is; combined with other snaps, the usual 10 pixels apply.
double CSnapEngine::GetPickTolerance(int bits)
{
    return bits == kSnapEdgeCenter ? std::numeric_limits<double>::max() : 10.0;
}

double CSnapEngine::PixelDistance(const CPos3D& point, int x, int y) const
{
    double window[3];
    // A point that can't be projected gets the largest distance, so it fails every strict
    // comparison with a tolerance, even the unlimited one.
    if (!m_view || !m_view->ProjectToWindow(point, window))
        return std::numeric_limits<double>::max();
    return std::hypot(window[0] - x, window[1] - y);
}

void CSnapEngine::SnapCursor(int bits, int x, int y, const CPos3D& point)
{
    ISolidraGUIServices* gui = m_view ? m_view->GetGUIManager() : nullptr;
    m_cursorX = x;
    m_cursorY = y;
    if (gui && gui->GetActiveViewManager())
        m_constraintBase = gui->GetReferencePosition();
    else if (m_view)
        m_constraintBase = m_view->GetReferencePosition();
    // The free point is the starting result. It stands if no snap is asked for or none succeeds.
    m_status.GetPosition().SetGlobal(point);
    m_status.SetKind(kFreePoint);
    if (bits == 0)
        return;
    if (bits & kSnapGrid) {
        // The reference point comes before the grid, so it can be picked even when it lies between
        // grid points.
        if (SnapToReferencePoint(bits))
            m_status.SetKind(kReferencePoint);
        else if (SnapToGrid())
            m_status.SetKind(kGridPoint);
    }
    // The order is the priority: the first kind with a hit ends the search, even if a later kind
    // is closer. A vertex 9 pixels away beats an edge centre 2 pixels away.
    static constexpr std::pair<int, int> kEntityKinds[] = {{kSnapVertex, kVertex},
                                                           {kSnapEdgeCenter, kEdgeCenter},
                                                           {kSnapFaceCenter, kFaceCenter},
                                                           {kSnapQuadrant, kQuadrant},
                                                           {kSnapArcCenter, kArcCenter}};
    for (const auto& [bit, kind] : kEntityKinds) {
        if (!(bits & bit))
            continue;
        CPos3D found;
        const bool snapped = kind == kQuadrant    ? SnapToQuadrant(bits, found)
                             : kind == kArcCenter ? SnapToArcCenter(found)
                                                  : SnapToEntity(kind, bits, found);
        if (snapped) {
            // Replaces any position the grid step has set.
            ApplyEntitySnap(found);
            m_status.SetKind(kind);
            return;
        }
    }
}

// Measures in window pixels from the cursor to the nearest place on the edge's outline, not just
// to its points. A bad index or an outline that can't be projected gives the largest distance.
double CSnapEngine::EdgePixelDistance(int edge) const
{
    if (!m_view || edge < 0 || edge >= int(m_edgeOutlines.size()))
        return std::numeric_limits<double>::max();
    double best = std::numeric_limits<double>::max();
    double previous[3] = {};
    bool havePrevious = false;
    for (const CPos3D& point : m_edgeOutlines[size_t(edge)]) {
        double window[3];
        if (!m_view->ProjectToWindow(point, window)) {
            // Breaks the chain, so no segment is drawn across a point that has no window position.
            havePrevious = false;
            continue;
        }
        if (havePrevious) {
            // The cursor's distance from the segment between the two points.
            const double ax = previous[0], ay = previous[1], dx = window[0] - ax, dy = window[1] - ay;
            const double length2 = dx * dx + dy * dy;
            // The cursor is projected onto the segment and held between its ends. For a segment
            // from (0, 0) to (10, 0) and a cursor at (13, 4), t is 1.3, held to 1, and the
            // distance is 5. A segment of zero length uses t = 0, which avoids dividing by zero.
            const double t =
                std::clamp(length2 > 0 ? ((m_cursorX - ax) * dx + (m_cursorY - ay) * dy) / length2 : 0.0, 0.0, 1.0);
            best = std::min(best, std::hypot(ax + t * dx - m_cursorX, ay + t * dy - m_cursorY));
        } else {
            // The first point of a run has no segment yet, so its own distance is used; this also
            // covers a run of a single point.
            best = std::min(best, std::hypot(window[0] - m_cursorX, window[1] - m_cursorY));
        }
        std::copy(window, window + 3, previous);
        havePrevious = true;
    }
    return best;
}

bool CSnapEngine::SnapToQuadrant(int bits, CPos3D& found) const
{
    // With other snaps active, the cursor must be near the quadrant point itself. When quadrants
    // are the sole snap, being near the edge is enough, and the closest quadrant among such edges
    // is taken.
    if (bits != kSnapQuadrant)
        return SnapToEntity(kQuadrant, bits, found);
    const double tolerance = GetPickTolerance(bits);
    double best = std::numeric_limits<double>::max();
    bool any = false;
    for (const SnapCandidate& c : m_candidates) {
        if (c.kind != kQuadrant || !(EdgePixelDistance(c.edge) < tolerance))
            continue;
        const double d = PixelDistance(c.point, m_cursorX, m_cursorY);
        if (d < best) {
            best = d;
            found = c.point;
            any = true;
        }
    }
    return any;
}

// The cursor picks an arc centre by pointing at the arc, not at the centre, so distances are taken
// to the edge outline. On equal distances the earlier candidate stays.
bool CSnapEngine::SnapToArcCenter(CPos3D& found) const
{
    double best = GetPickTolerance(kSnapArcCenter);
    bool any = false;
    for (const SnapCandidate& c : m_candidates) {
        if (c.kind != kArcCenter)
            continue;
        const double d = EdgePixelDistance(c.edge);
        if (d < best) {
            best = d;
            found = c.point;
            any = true;
        }
    }
    return any;
}

bool CSnapEngine::SnapToReferencePoint(int bits)
{
    if (!m_view)
        return false;
    const CSnapPosition& reference = m_constraintBase;
    if (!(GetPickTolerance(bits) > PixelDistance(reference.GetGlobal(), m_cursorX, m_cursorY)))
        return false;
    m_status.GetPosition() = reference;
    return true;
}

bool CSnapEngine::SnapToGrid()
{
    if (!m_view)
        return false;
    // Another grid type gives no snap, and the free point stays.
    switch (m_view->GetGridType()) {
    case 0: return SnapToRectangularGrid();
    case 1: return SnapToPolarGrid();
    default: return false;
    }
}

bool CSnapEngine::SnapToRectangularGrid()
{
    double sx, sy, sz;
    m_view->GetGridSpacing(sx, sy, sz);
    if (sx <= 0 || sy <= 0 || sz <= 0)
        return false;
    ISolidraGUIServices* gui = m_view->GetGUIManager();
    const CPos3D p = m_status.GetPosition().GetWorking();
    const CPos3D r = m_constraintBase.GetWorking();
    // Rounds to the nearest multiple of the spacing, with halves going up. With spacing 5, 7.4
    // gives 5 and -7.5 gives -5.
    const auto g = [](double v, double s) { return std::floor(v / s + 0.5) * s; };
    const int code = gui ? gui->GetMovementMode() : 0;
    const int plane = gui ? gui->GetDrawingPlane() : 0;
    CPos3D q;
    // Mode 0 rounds all three coordinates. Modes 1 to 3 round within the drawing plane and take
    // the third coordinate from the reference, while 4 to 9 round along one axis and take the
    // other two from it.
    switch (code) {
    case 0: q = {g(p.x(), sx), g(p.y(), sy), g(p.z(), sz)}; break;
    case 1: case 2: case 3:
        if (plane == 1)
            q = {r.x(), g(p.y(), sy), g(p.z(), sz)};
        else if (plane == 2)
            q = {g(p.x(), sx), r.y(), g(p.z(), sz)};
        else
            q = {g(p.x(), sx), g(p.y(), sy), r.z()};
        break;
    case 4: case 7: q = {g(p.x(), sx), r.y(), r.z()}; break;
    case 5: case 8: q = {r.x(), g(p.y(), sy), r.z()}; break;
    case 6: case 9: q = {r.x(), r.y(), g(p.z(), sz)}; break;
    default: return false;
    }
    m_status.GetPosition().SetWorking(q);
    return true;
}

bool CSnapEngine::SnapToPolarGrid()
{
    constexpr double kPi = 3.141592653589793;
    double dr, dtDegrees;
    m_view->GetPolarGridSpacing(dr, dtDegrees);
    const double dt = dtDegrees * kPi / 180;
    if (dr <= 0 || dt <= 0)
        return false;
    const CPos3D p = m_status.GetPosition().GetWorking();
    const double radius = std::hypot(p.x(), p.y());
    const double phi = std::atan2(p.y(), p.x());
    // Radius and angle are rounded separately. With a ring spacing of 5 and steps of 30 degrees,
    // (9, 5) has radius 10.3 and angle 29.1 degrees, so n is 2, k is 1 and the result is about
    // (8.66, 5).
    const long n = static_cast<long>(std::floor(radius / dr + 0.5));
    // On the pole the angle means nothing, so it is fixed at 0. A negative k needs no wrapping,
    // since cos and sin give the same point.
    long k = n == 0 ? 0 : static_cast<long>(std::floor(phi / dt + 0.5));
    const long c = static_cast<long>(std::floor(2 * kPi / dt + 0.5));
    if (k >= c)
        k -= c;
    // The ring spacing also serves as the step along z.
    const double newR = n * dr, newPhi = k * dt, newZ = std::floor(p.z() / dr + 0.5) * dr;
    const CPos3D r = m_constraintBase.GetWorking();
    ISolidraGUIServices* gui = m_view->GetGUIManager();
    const int code = gui ? gui->GetMovementMode() : 0;
    if (code <= 3)
        m_status.GetPosition().SetWorking({newR * std::cos(newPhi), newR * std::sin(newPhi), r.z()});
    else
        m_status.GetPosition().SetWorking({r.x(), r.y(), newZ});
    return true;
}

bool CSnapEngine::SnapToEntity(int kind, int bits, CPos3D& found) const
{
    // The nearest to the cursor; of points on the same pixel (one behind
    // another) the one nearest to the viewer.
    double best = GetPickTolerance(bits), bestDepth = 0;
    bool any = false;
    for (const SnapCandidate& c : m_candidates) {
        if (c.kind != kind)
            continue;
        double window[3];
        // m_view needs no check here: Reset collects candidates only when there is a view, so
        // without one the list is empty.
        if (!m_view->ProjectToWindow(c.point, window))
            continue;
        const double d = std::hypot(window[0] - m_cursorX, window[1] - m_cursorY);
        // The test on any matters because bestDepth holds no real depth until a first hit.
        // Distances within 1e-9 pixels count as equal, and the smaller depth then wins.
        if (d < best - 1e-9 || (any && std::abs(d - best) <= 1e-9 && window[2] < bestDepth)) {
            best = d;
            bestDepth = window[2];
            found = c.point;
            any = true;
        }
    }
    return any;
}

// Moves to the found point, then puts back the reference coordinates that the movement mode holds
// fixed. In mode 4, a point (3, 4, 5) with reference (0, 1, 2) gives (3, 1, 2). The result may
// thus lie off the entity, though SnapCursor still reports the entity's kind.
void CSnapEngine::ApplyEntitySnap(const CPos3D& global)
{
    CSnapPosition& position = m_status.GetPosition();
    position.SetGlobal(global);
    ISolidraGUIServices* gui = m_view ? m_view->GetGUIManager() : nullptr;
    const int code = gui ? gui->GetMovementMode() : 0;
    CPos3D w = position.GetWorking();
    const CPos3D r = m_constraintBase.GetWorking();
    bool lockX = false, lockY = false, lockZ = false;
    switch (code) {
    case 1: lockZ = true; break;
    case 2: lockX = true; break;
    case 3: lockY = true; break;
    case 4: case 7: lockY = lockZ = true; break;
    case 5: case 8: lockX = lockZ = true; break;
    case 6: case 9: lockX = lockY = true; break;
    // With nothing locked, the global position set above is already the result.
    default: return;
    }
    w = CPos3D(lockX ? r.x() : w.x(), lockY ? r.y() : w.y(), lockZ ? r.z() : w.z());
    position.SetWorking(w);
}

int CSnapEngine::SnapTypedPoint(const Value& x, const Value& y, const Value& z, bool relative)
{
    m_cursorX = m_cursorY = 0;
    CSnapPosition typed(m_view ? m_view->GetManager() : nullptr);
    if (relative)
        typed.SetRelativeCartesian(x, y, z);
    else
        typed.SetCartesian(x, y, z);
    // The typed point also becomes the base for constraints, until the next SnapCursor call
    // replaces it.
    m_constraintBase = typed;
    m_status.GetPosition() = typed;
    CSolidraManager* hub = m_view ? m_view->GetManager() : nullptr;
    CGeometryManager* manager = hub ? hub->GetGeometryManager() : nullptr;
    const double tol = manager ? manager->GetModelingTolerance() : 1e-9;
    const auto same = [tol](const CPos3D& a, const CPos3D& b) {
        return std::abs(a.x() - b.x()) <= tol && std::abs(a.y() - b.y()) <= tol && std::abs(a.z() - b.z()) <= tol;
    };
    int kind = kFreePoint;
    // When several candidates coincide with the point, the lowest kind value wins. The free kind
    // is tested separately, so its own value doesn't affect the choice.
    for (const SnapCandidate& c : m_candidates)
        if (same(c.point, typed.GetGlobal()) && (kind == kFreePoint || c.kind < kind))
            kind = c.kind;
    // The reference point and the grid are tried only if no entity matches, and the reference
    // point comes first.
    if (kind == kFreePoint && m_view) {
        if (same(m_view->GetReferencePosition().GetGlobal(), typed.GetGlobal())) {
            kind = kReferencePoint;
        } else {
            double sx, sy, sz;
            m_view->GetGridSpacing(sx, sy, sz);
            const CPos3D w = typed.GetWorking();
            // The test for s > 0 comes first, so a zero spacing is never divided by. With spacing
            // 5, 10 is on the grid and 12 is not, as it rounds to 10.
            const auto onGrid = [tol](double v, double s) { return s > 0 && std::abs(std::floor(v / s + 0.5) * s - v) <= tol; };
            if (m_view->GetGridType() == 0 && onGrid(w.x(), sx) && onGrid(w.y(), sy) && onGrid(w.z(), sz))
                kind = kGridPoint;
        }
    }
    m_status.SetKind(kind);
    return kind;
}
