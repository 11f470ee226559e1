// The plane geometry, part-command commit and rubber-band wrappers that the
// primitive and vector operations share.
#include <algorithm>
#include <cmath>

#include "desktop/IDesign.h"
#include "drellix/DrawCodes.h"
#include "drellix/vgl_DrawFun.h"
#include "solidra/GUIOperation.h"
#include "solidra/GUIOperationView.h"
#include "solidra/GeometryData.h"
#include "solidra/ISolidra.h"
#include "solidra/ISolidraDoc.h"
#include "solidra/ISolidraGUIServices.h"
#include "solidra/SolidraManager.h"
#include "solidra/SnapMode.h"
#include "halvane/Variables.h"

namespace {
constexpr double kGuiTwoPi = 6.283185307179586;
} // namespace

// Puts the stage back in range after a preview has used up all the points. With three points and
// stage 3, one entered point gives stage 1, while three entered points give stage 2, the last
// valid index.
void CGUIOperation::ResumeFromPreview(int& stage, int numEntered, int pointCount)
{
    if (stage >= pointCount)
        stage = numEntered < pointCount ? numEntered : pointCount - 1;
}

// Compares axis by axis with a strict limit, so a difference of exactly the tolerance counts as
// apart.
bool CGUIOperation::IsWithinTolerance(const CPos3D& p, const CPos3D& q) const
{
    const double tol = GetModelingTolerance();
    return std::abs(p.x() - q.x()) < tol && std::abs(p.y() - q.y()) < tol && std::abs(p.z() - q.z()) < tol;
}

Value CGUIOperation::GetDistanceValue(const CPos3D& p1, const CPos3D& p2, bool inPlane) const
{
    return LengthToValue(GetDistance(p1, p2, inPlane));
}

namespace {
// The value's text in parentheses, as a factor of a longer expression.
AString DistanceFactor(const Value& v)
{
    // The parentheses keep a sum together when it is multiplied: a+b squared becomes (a+b)*(a+b)
    // and not a+b*a+b.
    return L"(" + v.GetValueText() + L")";
}
} // namespace

// Keeps a distance between typed cylindrical points parametric. Plain numbers are worked out at
// once, while anything else becomes an expression that can follow its variables. If either point
// has no cylindrical values, the measured distance is used.
Value CGUIOperation::GetCylindricalDistanceValue(const CSnapPosition& a, const CSnapPosition& b, bool inPlane) const
{
    Value r1, phi1, z1, r2, phi2, z2;
    if (!a.GetTypedCylindrical(r1, phi1, z1) || !b.GetTypedCylindrical(r2, phi2, z2))
        return GetDistanceValue(a.GetWorking(), b.GetWorking(), inPlane);
    // The heights matter only for a distance in space, so a variable in z does not force an
    // expression when inPlane is set.
    const bool numbers = r1.IsNumber() && phi1.IsNumber() && r2.IsNumber() && phi2.IsNumber() &&
                         (inPlane || (z1.IsNumber() && z2.IsNumber()));
    if (numbers) {
        // The law of cosines on the radii and the angle between them.
        const double R1 = ValueToLength(r1), R2 = ValueToLength(r2);
        const double f1 = phi1.GetValue(), f2 = phi2.GetValue();
        // The sine and cosine products add up to cos(f1 - f2), with angles in radians. Radii 3 and
        // 4 a quarter turn apart give 9 + 16 - 0 = 25, so the distance is 5.
        double d2 = R1 * R1 + R2 * R2 - 2 * R1 * R2 * (std::sin(f1) * std::sin(f2) + std::cos(f1) * std::cos(f2));
        if (!inPlane) {
            const double dz = ValueToLength(z1) - ValueToLength(z2);
            d2 += dz * dz;
        }
        // For nearly equal points rounding can push d2 just below zero, where sqrt would return
        // NaN.
        return LengthToValue(std::sqrt(std::max(d2, 0.0)));
    }
    const AString R1 = DistanceFactor(r1), R2 = DistanceFactor(r2);
    // Same formula as text. Radii r and s at angles a and b give sqrt((r)*(r) + (s)*(s) -
    // 2*(r)*(s)*cos((a) - (b))).
    AString text = R1 + L"*" + R1 + L" + " + R2 + L"*" + R2 + L" - 2*" + R1 + L"*" + R2 + L"*cos(" +
                   DistanceFactor(phi1) + L" - " + DistanceFactor(phi2) + L")";
    if (!inPlane) {
        const AString dz = L"(" + DistanceFactor(z1) + L" - " + DistanceFactor(z2) + L")";
        text += L" + " + dz + L"*" + dz;
    }
    // A converted zero length supplies the units, so the expression gets the same units as other
    // lengths from this manager.
    return Value(L"sqrt(" + text + L")", LengthToValue(0).GetUnits());
}

Value CGUIOperation::GetDistanceValueOfForms(const CSnapPosition& a, const CPos3D& pa, const CSnapPosition& b,
                                             const CPos3D& pb, bool inPlane) const
{
    // Form 0 at either end means there is no typed form to preserve, so the distance is measured
    // between the given points.
    if (a.GetTypedForm() == 0 || b.GetTypedForm() == 0)
        return GetDistanceValue(pa, pb, inPlane);
    return GetCylindricalDistanceValue(a, b, inPlane);
}

Value CGUIOperation::GetHeightValue(const CPos3D& p1, const CPos3D& p2) const
{
    return LengthToValue(GetHeight(p1, p2));
}

// Moves p along the normal to the height of level. On XY, (1, 5, 7) with a level at z = 2 becomes
// (1, 5, 2); without a single normal p comes back unchanged.
CPos3D CGUIOperation::ProjectToPlaneLevel(const CPos3D& p, const CPos3D& level) const
{
    CPos3D q = p;
    const int axis = GetNormalAxis();
    if (axis <= 2)
        q[axis] = level[axis];
    return q;
}

// These are the codes KeepMovementInPlane sets for the same planes, so the two must be changed
// together.
int CGUIOperation::GetInPlaneMovementCode() const
{
    switch (GetNormalAxis()) {
    case 2: return 1;
    case 0: return 2;
    case 1: return 3;
    default: return 0;
    }
}

int CGUIOperation::GetOutOfPlaneMovementCode() const
{
    switch (GetNormalAxis()) {
    case 2: return 6;
    case 0: return 4;
    case 1: return 5;
    default: return 0;
    }
}

int CGUIOperation::GetWhichAxisOfPlane() const
{
    const int axis = GetNormalAxis();
    // Unlike GetNormalAxis this stays within 0 to 2: with no single normal the answer is 1.
    return axis == 2 ? 2 : axis == 0 ? 0 : 1;
}

// Reverses the mapping in GetNormalAxis. False means there was no GUI or the axis was out of
// range, and the plane is left as it was.
bool CGUIOperation::SetGridPlaneOfAxis(int whichAxis) const
{
    ISolidraGUIServices* gui = GetGUIManager();
    if (!gui || whichAxis < 0 || whichAxis > 2)
        return false;
    // Axis X is the normal of YZ (1), Y of XZ (2), Z of XY (0).
    gui->SetGridPlaneValue(whichAxis == 0 ? 1 : whichAxis == 1 ? 2 : 0);
    return true;
}

// The radius widens the two in-plane axes and the height extends one side along the normal. On XY,
// centre (1, 1, 0) with radius 2 and height -3 gives corners (-1, -1, 0) and (3, 3, -3). Without a
// single normal the box stays in its default state.
CBox3D CGUIOperation::InPlaneBox(const CPos3D& c, double r, double height) const
{
    CBox3D box;
    const int axis = GetNormalAxis();
    if (axis > 2)
        return box;
    CPos3D low = c, high = c;
    for (int i = 0; i < 3; ++i) {
        if (i == axis) {
            high[i] += height;
        } else {
            low[i] -= r;
            high[i] += r;
        }
    }
    box.Expand(low);
    box.Expand(high);
    return box;
}

ISolidraDoc* CGUIOperation::GetDoc() const
{
    CSolidraManager* hub = GetManager();
    ISolidra* editor = hub ? hub->GetDesignContext() : nullptr;
    return editor ? editor->GetDoc() : nullptr;
}

void CGUIOperation::ShowDialogOfMode(int mode) const
{
    if (ISolidraDoc* doc = GetDoc())
        doc->ShowCommandDialog(mode);
}

bool CGUIOperation::CommitPartCommand(CGeometryData& data,
                                      const std::function<TarvexCommand*(CSolidraManager*)>& make) const
{
    CSolidraManager* hub = GetManager();
    if (!hub)
        return false;
    const int flags = data.GetPartFlags();
    // Replaces just the lowest bit with the hub's current setting and keeps the other part flags.
    data.SetPartFlags(hub->GetNewPartsModelFlag() ? flags | 1 : flags & ~1);
    // Values taken from typed points may name the design's variables.
    VariableNameSpace designVariables(true, true, 0);
    // Filled before validation, because the attributes checked next may refer to these variables.
    if (IDesign* design = hub->GetDesign())
        design->FillVariableNameSpace(designVariables, false);
    // Validation comes before make, so no command object is created for data that is turned down.
    if (!data.ValidatePartAttributes(true, true))
        return false;
    // The hub reports a refusal (message 24552).
    return hub->RunCommand(make(hub));
}

void CGUIOperation::DrawArcBand(vgl_DrawFun& fun, const CPos3D& centre, double radius, double start, double end)
{
    SetBandTransform();
    m_rubberBand->DrawArc(fun, GetNormalAxis(), centre, radius, start, end);
}

void CGUIOperation::DrawCircleBand(vgl_DrawFun& fun, const CPos3D& centre, double radius)
{
    // A circle is an arc over a full turn, so both share one drawing path.
    DrawArcBand(fun, centre, radius, 0, kGuiTwoPi);
}

void CGUIOperation::DrawEllipseBand(vgl_DrawFun& fun, const CPos3D& centre, double ra, double rb, int segments)
{
    SetBandTransform();
    m_rubberBand->DrawEllipse(fun, GetNormalAxis(), centre, ra, rb, segments);
}

void CGUIOperation::DrawCylinderBand(vgl_DrawFun& fun, const CPos3D& centre, double radius, double generatorAngle,
                                     double height)
{
    SetBandTransform();
    m_rubberBand->DrawCylinder(fun, GetNormalAxis(), centre, radius, generatorAngle, height);
}

void CGUIOperation::DrawConeBand(vgl_DrawFun& fun, const CPos3D& centre, double generatorAngle, double upperRadius,
                                 double lowerRadius, double height)
{
    SetBandTransform();
    m_rubberBand->DrawCone(fun, GetNormalAxis(), centre, generatorAngle, upperRadius, lowerRadius, height);
}

void CGUIOperation::DrawRegularPolygonBand(vgl_DrawFun& fun, const CPos3D& centre, const CPos3D& vertex, int sides)
{
    SetBandTransform();
    m_rubberBand->DrawRegularPolygon(fun, GetNormalAxis(), centre, vertex, sides);
}

void CGUIOperation::DrawPrismBand(vgl_DrawFun& fun, const CPos3D& centre, const CPos3D& vertex, double height,
                                  int sides)
{
    SetBandTransform();
    m_rubberBand->DrawPrism(fun, GetNormalAxis(), centre, vertex, height, sides);
}

// This overload bypasses the rubber band object and its transform. The caller chooses whether the
// ends are converted to global coordinates; with no manager they are drawn as given.
void CGUIOperation::DrawSegment(vgl_DrawFun& fun, const CPos3D& p1, const CPos3D& p2, bool toGlobal) const
{
    CSolidraManager* hub = GetManager();
    const CPos3D a = toGlobal && hub ? hub->WorkingCSToGlobal(p1) : p1;
    const CPos3D b = toGlobal && hub ? hub->WorkingCSToGlobal(p2) : p2;
    const drellix::Point3 points[2] = {{float(a.x()), float(a.y()), float(a.z())},
                                       {float(b.x()), float(b.y()), float(b.z())}};
    fun.PolyLine(VGL_LINESTRIP, 2, points);
    fun.Flush();
}

void C2DGUIOperation::KeepMovementInPlane()
{
    ISolidraGUIServices* gui = GetGUIManager();
    if (!gui || gui->IsMovementInPlane())
        return;
    const int m = gui->GetMovementMode();
    switch (gui->GetDrawingPlane()) {
    case 1:
        // Modes 8 and 9 lock movement to Y or Z, which already lie in this plane, so they are
        // kept. Any other mode, such as the X lock 7, is replaced by the in-plane mode 2.
        if (m != 8 && m != 9)
            SetMode(2);
        break;
    case 2:
        if (m != 7 && m != 9)
            SetMode(3);
        break;
    case 0:
        if (m != 7 && m != 8)
            SetMode(1);
        break;
    default: break;
    }
}
