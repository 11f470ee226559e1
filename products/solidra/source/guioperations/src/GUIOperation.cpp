/*
 * Drives an interactive drawing operation from mouse input to the finished command. OnMouse erases
 * the rubber band, lets the derived class take the point, redraws, and calls Finish once the
 * operation is complete. The band is drawn in XOR, so drawing the same shape twice removes it, and
 * m_rubberBandErased records which of the two states the screen is in. Anything that changes the
 * shape must therefore erase first and draw afterwards. The remaining methods offer derived
 * classes plane geometry, unit conversion and prompts, with fallbacks for when the view or manager
 * is absent.
 */
#include "solidra/GUIOperation.h"

#include <cmath>

#include "drellix/DrawCodes.h"
#include "drellix/vgl_DrawFun.h"
#include "geometrycore/GeometryManager.h"
#include "geomkernel/OperationCommandTable.h"
#include "solidra/GUIOperationView.h"
#include "solidra/ISolidra.h"
#include "solidra/ISolidraDoc.h"
#include "solidra/ISolidraGUIServices.h"
#include "solidra/ReferencePoint.h"
#include "solidra/SnapMode.h"
#include "solidra/SolidraManager.h"
#include "solidra/SolidraPreferences.h"

namespace {
// The coordinate bar went to relative input after the last click (shared
// by every operation and view).
bool g_relativeInputSwitched = false;

ISolidraDoc* DocOf(CSolidraManager* hub)
{
    ISolidra* editor = hub ? hub->GetDesignContext() : nullptr;
    return editor ? editor->GetDoc() : nullptr;
}
} // namespace

CGUIOperation::CGUIOperation(CGUIOperationView* view) : m_viewManager(view)
{
    // Reads the tolerance through m_viewManager, so the view must already be set, as the
    // initializer list ensures.
    m_rubberBand = std::make_unique<CRubberBand>(GetModelingTolerance());
}

bool CGUIOperation::IsRelativeInputSwitched()
{
    return g_relativeInputSwitched;
}

void CGUIOperation::ResetRelativeInputSwitchedForTests()
{
    g_relativeInputSwitched = false;
}

// Copies just the click count. The band and its erased flag belong to one view, so the clone keeps
// its own.
void CGUIOperation::CopyBaseStateTo(CGUIOperation& clone) const
{
    clone.m_clickCount = m_clickCount;
}

bool CGUIOperation::IsMoveSignificant(const CSnappedStatusData& status) const
{
    CPos3D last;
    if (!GetLastPoint(last))
        return true;
    const CPos3D p = GetWorkingPoint(status);
    const double tol = GetModelingTolerance();
    // Each axis is tested alone, so a diagonal move that stays within the tolerance on all three
    // axes is ignored even if its length exceeds it.
    return std::abs(p.x() - last.x()) > tol || std::abs(p.y() - last.y()) > tol || std::abs(p.z() - last.z()) > tol;
}

void CGUIOperation::Reset()
{
    // Drawing again removes a visible band. The flag is then set explicitly, because without a
    // draw target the call above leaves it unchanged.
    if (!m_rubberBandErased)
        DrawRubberBandXOR();
    MarkRubberBandErased();
}

void CGUIOperation::SetMode(int movementCode)
{
    if (ISolidraGUIServices* gui = GetGUIManager())
        gui->SetMovementModeState(movementCode);
}

void CGUIOperation::OnMouse(const CSnappedStatusData& status, bool click)
{
    if (IsFinished())
        return;
    // Tiny moves are dropped to spare a redraw, but a click counts even where the cursor has not
    // moved.
    if (!click && !IsMoveSignificant(status))
        return;
    // Must come before TakePoint: the erasing pass has to repeat the old shape exactly, and
    // TakePoint changes the points it is built from.
    if (!m_rubberBandErased)
        DrawRubberBandXOR();
    TakePoint(status, click);
    if (click) {
        ++m_clickCount;
        g_relativeInputSwitched = false;
    }
    // A click clears the flag, so relative input is set once after each click. Moves between
    // clicks don't set it again.
    if (m_clickCount > 0 && SwitchesToRelativeInput() && !g_relativeInputSwitched) {
        if (ISolidraDoc* doc = DocOf(GetManager()))
            doc->SetRelativeInput();
        g_relativeInputSwitched = true;
    }
    DrawRubberBandXOR();
    // Stays last, because Finish can delete this operation.
    if (IsComplete())
        Finish();
}

void CGUIOperation::DrawRubberBandXOR(vgl_DrawFun* fun)
{
    vgl_DrawFun* target = fun ? fun : (m_viewManager ? m_viewManager->GetDrawFun() : nullptr);
    if (!target) {
        // Nothing to draw on: the band counts as drawn while it has a shape.
        return;
    }
    const CSolidraPreferences::Color color = CSolidraPreferences::GetInstance().GetRubberBandColor();
    const float wanted[3] = {color.red, color.green, color.blue};
    float drawn[3];
    // Asks the view for the colour that, combined with the background by XOR, shows up as the
    // wanted one.
    m_viewManager->GetXORColor(wanted, drawn);
    CXOROverlayModes modes(*target);
    target->Color(drawn);
    target->LineStyle(VGL_LINESTYLE_SOLID);
    target->LineWidth(2);
    // Toggles only if something was drawn: erased goes from true to false on the first pass and
    // back to true on the second.
    if (DrawRubberBand(*target))
        m_rubberBandErased = !m_rubberBandErased;
}

bool CGUIOperation::InitFromDataAndRedraw(const CGeometryData& data, bool finish, bool flag)
{
    // Unchanged data counts as success and leaves the band alone, unless the caller wants to
    // finish or sets the flag.
    if (!CanInitFromData(data) && !finish && !flag)
        return true;
    if (!m_rubberBandErased)
        DrawRubberBandXOR();
    const bool result = InitFromData(data, flag);
    DrawRubberBandXOR();
    // The result is held in a local, so returning it is still valid after Finish has deleted the
    // operation.
    if (finish && result)
        Finish();
    return result;
}

void CGUIOperation::Finish()
{
    ISolidraGUIServices* gui = GetGUIManager();
    if (gui)
        gui->StopDrawing();
    const bool committed = Commit();
    // Ending the mode deletes this operation.
    if (gui)
        gui->EndDrawingModeThroughDocument(!committed, true);
}

// Gives the box in global coordinates. A derived class answers true for a box in the working
// system, which still needs the transform, and an illegal box becomes a default one.
CBox3D CGUIOperation::GetWorkingBoundingBox() const
{
    CBox3D box;
    const bool working = GetBoundingBox(box);
    if (!box.IsLegal())
        return CBox3D();
    // A box answered false is global already.
    if (!working)
        return box;
    CSolidraManager* hub = GetManager();
    return hub && hub->GetWorkingCSTransform() ? box.Transformed(*hub->GetWorkingCSTransform()) : box;
}

// ---- services ----

CSolidraManager* CGUIOperation::GetManager() const
{
    return m_viewManager ? m_viewManager->GetManager() : nullptr;
}

ISolidraGUIServices* CGUIOperation::GetGUIManager() const
{
    return m_viewManager ? m_viewManager->GetGUIManager() : nullptr;
}

void CGUIOperation::ShowPrompt(int column) const
{
    ISolidraGUIServices* gui = GetGUIManager();
    // Clones in other views run the same code, so just the active view may write to the shared
    // status text.
    if (!gui || gui->GetActiveViewManager() != m_viewManager)
        return;
    if (ISolidraDoc* doc = DocOf(GetManager()))
        doc->SetStatusText(OperationCommandCell(GetOpTableRow(), column));
}

void CGUIOperation::ClearPrompt() const
{
    ISolidraGUIServices* gui = GetGUIManager();
    if (!gui || gui->GetActiveViewManager() != m_viewManager)
        return;
    if (ISolidraDoc* doc = DocOf(GetManager()))
        doc->SetStatusText(AString());
}

void CGUIOperation::SetReferencePoint(const CSnappedStatusData& status) const
{
    if (ISolidraGUIServices* gui = GetGUIManager())
        gui->SetReferencePosition(status.GetPosition(), false);
}

CPos3D CGUIOperation::GetGlobalPoint(const CSnappedStatusData& status) const
{
    return status.GetPosition().GetGlobal();
}

CPos3D CGUIOperation::GetWorkingPoint(const CSnappedStatusData& status) const
{
    return status.GetPosition().GetWorking();
}

CPos3D CGUIOperation::PointFromValues(const Value& x, const Value& y, const Value& z) const
{
    return CPos3D(ValueToLength(x), ValueToLength(y), ValueToLength(z));
}

Value CGUIOperation::LengthToValue(double length) const
{
    CSolidraManager* hub = GetManager();
    // Without a manager the number passes through unconverted; ValueToLength mirrors this, so a
    // round trip still agrees.
    return hub ? hub->LengthToValue(length) : Value(length, 0);
}

double CGUIOperation::ValueToLength(const Value& value) const
{
    CSolidraManager* hub = GetManager();
    return hub ? hub->ValueToLength(value) : value.GetValue();
}

double CGUIOperation::GetModelingTolerance() const
{
    CSolidraManager* hub = GetManager();
    CGeometryManager* manager = hub ? hub->GetGeometryManager() : nullptr;
    return manager ? manager->GetModelingTolerance() : 1e-9;
}

// Maps the drawing plane to the index of its normal: XY to 2, YZ to 0, XZ to 1. The answer 3 means
// there is no single normal, which callers must test for before using it as a coordinate index.
int CGUIOperation::GetNormalAxis() const
{
    ISolidraGUIServices* gui = GetGUIManager();
    switch (gui ? gui->GetDrawingPlane() : 0) {
    case 0: return 2;
    case 1: return 0;
    case 2: return 1;
    default: return 3;
    }
}

bool CGUIOperation::IsOnPlaneLevel(const CPos3D& p, const CPos3D& q) const
{
    const int axis = GetNormalAxis();
    return axis > 2 || std::abs(p[axis] - q[axis]) <= GetModelingTolerance();
}

double CGUIOperation::GetHeight(const CPos3D& p1, const CPos3D& p2) const
{
    switch (GetNormalAxis()) {
    case 0: return p2.x() - p1.x();
    case 2: return p2.z() - p1.z();
    default: return p2.y() - p1.y();
    }
}

double CGUIOperation::GetDistance(const CPos3D& p1, const CPos3D& p2, bool inPlane) const
{
    CPos3D q = p2;
    const int axis = GetNormalAxis();
    if (inPlane && axis <= 2)
        q[axis] = p1[axis];
    double sum = 0;
    // In the plane, q equals p1 along the normal, so that term is zero. From the origin to (3, 4,
    // 12) on XY the sum is 9 + 16 + 0 and the distance 5; in space it is 13.
    for (int i = 0; i < 3; ++i)
        sum += (p2[i] - p1[i]) * (q[i] - p1[i]);
    return std::sqrt(sum);
}

double CGUIOperation::GetAngleInPlane(const CPos3D& p1, const CPos3D& p2) const
{
    const int axis = GetNormalAxis();
    if (axis > 2)
        return 0;
    const int first = axis == 0 ? 1 : 0, second = axis == 2 ? 1 : 2;
    const double du = p2[first] - p1[first], dv = p2[second] - p1[second];
    const double tol = GetModelingTolerance();
    // Points closer than the tolerance have no meaningful direction, so the angle is 0 and does
    // not jump about.
    if (std::abs(du) < tol && std::abs(dv) < tol)
        return 0;
    return std::atan2(dv, du);
}

// Follows a sweep past half a turn, which atan2 alone can't show. With start 0 and 170 degrees
// accumulated, a new angle of -170 gives d = -340, which wraps to 20, so the sweep becomes 190.
// Totals of a full turn or more wrap back.
double CGUIOperation::AccumulateAngle(const CPos3D& p1, const CPos3D& p2, double start, double& accumulated) const
{
    constexpr double kPi = 3.141592653589793;
    double d = (GetAngleInPlane(p1, p2) - start) - accumulated;
    if (d >= kPi)
        d -= 2 * kPi;
    if (d < -kPi)
        d += 2 * kPi;
    double r = accumulated + d;
    if (r >= 2 * kPi)
        r -= 2 * kPi;
    if (r <= -2 * kPi)
        r += 2 * kPi;
    accumulated = r;
    return r;
}

double CGUIOperation::GetEllipseSecondRadius(const CPos3D& centre, const CPos3D& point, double a) const
{
    const CVec3D d = point - centre;
    double u, v;
    switch (GetNormalAxis()) {
    case 2: u = d.x(), v = d.y(); break;
    case 0: u = d.y(), v = d.z(); break;
    default: u = d.z(), v = d.x(); break;
    }
    // Solves u²/a² + v²/b² = 1 for b. With a = 5, u = 3 and v = 2, e is 16 and b is 2.5. If |u|
    // reaches a, no such ellipse exists and the result is 0.
    const double e = a * a - u * u;
    return e > 0 ? std::sqrt(a * a * v * v / e) : 0;
}

// Called before each band is drawn, since the working system may have changed. Without one, a
// default transform replaces whatever was set earlier.
void CGUIOperation::SetBandTransform()
{
    CSolidraManager* hub = GetManager();
    const CTransf3D* t = hub ? hub->GetWorkingCSTransform() : nullptr;
    m_rubberBand->SetTransform(t ? *t : CTransf3D());
}

void CGUIOperation::DrawSegment(vgl_DrawFun& fun, const CPos3D& p1, const CPos3D& p2)
{
    SetBandTransform();
    m_rubberBand->DrawSegment(fun, p1, p2);
}

void CGUIOperation::DrawRectangleBand(vgl_DrawFun& fun, const CPos3D& p1, const CPos3D& p2)
{
    SetBandTransform();
    m_rubberBand->DrawRectangle(fun, GetNormalAxis(), p1, p2);
}

void CGUIOperation::DrawBoxBand(vgl_DrawFun& fun, const CPos3D& p1, const CPos3D& p2)
{
    SetBandTransform();
    m_rubberBand->DrawBox(fun, p1, p2);
}
