/*
 * Builds cylinder, cone, sphere, torus and regular polyhedron bodies from their stored parameters.
 * Each MakePrimitiveBody reads points and lengths through a CPrimitiveBodyScope, has the kernel
 * make the shape in a local frame, and returns it through the scope's Place with a transform to
 * its final position. The scope has to be valid before its conversions or kernel are used, and a
 * null body is the answer when it is not or when a radius is negative. The value getters and
 * setters pass whole parameter sets, with changes going through SetValuesWithUndo.
 */
#include "geometrycore/SolidPrimitives.h"

#include <numbers>
#include <cmath>

#include "brixel/IBody.h"
#include "brixel/INativeKernel.h"
#include "geometrycore/OperationEvaluationContext.h"
#include "halvane/CheckedInteger.h"
#include "halvane/Value.h"

namespace {

constexpr double kHalfPi = 1.5707963267948966;

// Overwrites only the translation column and leaves the rotation alone. It is used after rotations
// are combined, because a rotation about the global origin also swings the translation: (10, 0, 0)
// turned by 90 degrees about Z would end at (0, 10, 0).
void SetTranslation(CTransf3D& t, const CPos3D& origin)
{
    for (int i = 0; i < 3; ++i)
        t(i, 3) = origin[i];
}

// Rounding can push a ratio of two nearly equal lengths just past 1 or -1, where std::acos gives
// NaN; such values get the angle of the nearest limit, 0 or pi.
double ClampedAcos(double x)
{
    return x > 1 ? 0 : x < -1 ? std::numbers::pi : std::acos(x);
}
} // namespace

// ---- cylinder ----

IBody* CCylinderOperation::MakePrimitiveBody(COperationEvaluationContext& context)
{
    CCylinderParameters* params = GetParameters();
    CPrimitiveBodyScope scope(*this, context);
    if (!params || !scope.IsValid())
        return nullptr;
    const CPos3D centre = scope.Point(params->GetXCenter(), params->GetYCenter(), params->GetZCenter());
    const double radius = scope.Length(params->GetRadius());
    // A radius a variable edit made negative gives no body (the part fails
    // to regenerate), as the record refuses it when the part is made; the
    // kernel would take its magnitude.
    if (radius < 0)
        return nullptr;
    const double height = scope.Length(params->GetHeight());
    const int axis = params->GetWhichAxis();
    // The centre parameter is the middle of the base, while the kernel's body is centred on its
    // own middle, hence the shift by half the height. A height of 10 on a base at 0 puts the
    // origin at 5 and the body from 0 to 10. A negative height shifts the other way.
    const CPos3D origin = centre + AxisDirection(axis) * (height / 2);
    CTransf3D frame = AxisFrame(origin, axis);
    // The fraction is cut off, so 6.9 means 6 sides. Zero, a negative number, or a value that does
    // not fit an int leads to the true cylinder below.
    const int sides = io::CheckedInteger<int>(std::trunc(params->GetNumSides().GetValue())).value_or(-1);
    IBody* body = nullptr;
    // With 6 sides the turn is pi / 6, or 30 degrees. It is multiplied on the left and so turns
    // about the global origin, moving the frame as well; the origin has to be put back afterwards.
    if (sides >= 1) {
        // A faceted cylinder is turned by half a side about its axis.
        frame = CTransf3D::rotate_transf(std::numbers::pi / sides, AxisDirection(axis)) * frame;
        SetTranslation(frame, origin);
        body = scope.Kernel()->MakeRegularPolyhedron(height, radius, sides, scope.Version());
    } else {
        body = scope.Kernel()->MakeCylinder(height, radius, scope.Version());
    }
    return scope.Place(body, frame);
}

// Without parameters the caller's variables keep the values they had; the same holds for the other
// getters below.
void CCylinderOperation::GetParameterValues(Value& xCenter, Value& yCenter, Value& zCenter, Value& radius,
                                            Value& height, int& whichAxis) const
{
    if (CCylinderParameters* params = GetParameters())
        params->GetValues(xCenter, yCenter, zCenter, radius, height, whichAxis);
}

bool CCylinderOperation::SetParameterValues(const Value& xCenter, const Value& yCenter, const Value& zCenter,
                                            const Value& radius, const Value& height, int whichAxis)
{
    return SetValuesWithUndo<CCylinderParameters>(
        [&](CCylinderParameters& p) {
            // The side count is not among the arguments, so it is read before SetValues and
            // written back after, and a faceted cylinder stays faceted.
            const Value sides = p.GetNumSides();
            p.SetValues(xCenter, yCenter, zCenter, radius, height, whichAxis);
            p.SetNumSides(sides);
        },
        "cylinderParams");
}

// ---- cone ----

IBody* CConeOperation::MakePrimitiveBody(COperationEvaluationContext& context)
{
    CConeParameters* params = GetParameters();
    CPrimitiveBodyScope scope(*this, context);
    if (!params || !scope.IsValid())
        return nullptr;
    const CPos3D centre = scope.Point(params->GetXCenter(), params->GetYCenter(), params->GetZCenter());
    // The height as entered is kept apart, because the cone may be turned over below while its
    // position must still follow the original sign.
    const double h0 = scope.Length(params->GetHeight());
    double height = h0;
    double bottom = scope.Length(params->GetBottomRadius());
    double top = scope.Length(params->GetTopRadius());
    // Negative radii give no body, as for the cylinder.
    if (bottom < 0 || top < 0)
        return nullptr;
    // The kernel never gets a zero bottom radius: the cone is turned over.
    if (bottom == 0.0) {
        // Bottom 0, top 5 and height 10 become bottom 5, top 0 and height -10. The sign then
        // reverses the frame, so the wide end still lies at the far end from the centre.
        bottom = top;
        top = 0;
        height = -height;
    }
    const int axis = params->GetWhichAxis();
    // Negating local Y while keeping local X also reverses local Z, which is the cone's axis. This
    // is a half turn about local X, not a mirror image, so the frame stays right-handed. The same
    // step serves a negative height entered by the user.
    const double s = height >= 0 ? 1.0 : -1.0;
    // Uses h0 and not height: in the turned-over example height is -10, which would put the cone
    // on the wrong side of its centre point.
    const CPos3D origin = centre + AxisDirection(axis) * (h0 / 2);
    const CTransf3D axisFrame = AxisFrame(origin, axis);
    const CVec3D localX = axisFrame.TransformVector(CVec3D(1, 0, 0));
    const CVec3D localY = axisFrame.TransformVector(CVec3D(0, 1, 0)) * s;
    IBody* body = scope.Kernel()->MakeCone(height, bottom, top, scope.Version());
    return scope.Place(body, CTransf3D::coordinate_transf(origin, localX, localY));
}

// The axis comes fourth here, before the height, but last for the cylinder and the torus, so
// argument lists cannot be carried over from one to another.
void CConeOperation::GetParameterValues(Value& xCenter, Value& yCenter, Value& zCenter, int& whichAxis,
                                        Value& height, Value& bottomRadius, Value& topRadius) const
{
    if (CConeParameters* params = GetParameters())
        params->GetValues(xCenter, yCenter, zCenter, whichAxis, height, bottomRadius, topRadius);
}

bool CConeOperation::SetParameterValues(const Value& xCenter, const Value& yCenter, const Value& zCenter,
                                        int whichAxis, const Value& height, const Value& bottomRadius,
                                        const Value& topRadius)
{
    return SetValuesWithUndo<CConeParameters>(
        [&](CConeParameters& p) { p.SetValues(xCenter, yCenter, zCenter, whichAxis, height, bottomRadius, topRadius); },
        "coneParams");
}

// ---- sphere ----

IBody* CSphereOperation::MakePrimitiveBody(COperationEvaluationContext& context)
{
    CSphereParameters* params = GetParameters();
    CPrimitiveBodyScope scope(*this, context);
    if (!params || !scope.IsValid())
        return nullptr;
    const CPos3D centre = scope.Point(params->GetXCenter(), params->GetYCenter(), params->GetZCenter());
    const double radius = scope.Length(params->GetRadius());
    // A negative radius gives no body, as for the cylinder.
    if (radius < 0)
        return nullptr;
    IBody* body = scope.Kernel()->MakeSphere(radius, scope.Version());
    // Subtracting the default position turns the centre into the vector that translate_transf
    // takes. A sphere needs no axis frame, and its centre is the body's middle, so there is no
    // half-height shift.
    return scope.Place(body, CTransf3D::translate_transf(centre - CPos3D()));
}

void CSphereOperation::GetParameterValues(Value& xCenter, Value& yCenter, Value& zCenter, Value& radius) const
{
    if (CSphereParameters* params = GetParameters())
        params->GetValues(xCenter, yCenter, zCenter, radius);
}

bool CSphereOperation::SetParameterValues(const Value& xCenter, const Value& yCenter, const Value& zCenter,
                                          const Value& radius)
{
    return SetValuesWithUndo<CSphereParameters>(
        [&](CSphereParameters& p) { p.SetValues(xCenter, yCenter, zCenter, radius); }, "sphereParams");
}

// ---- torus ----

IBody* CTorusOperation::MakePrimitiveBody(COperationEvaluationContext& context)
{
    CTorusParameters* params = GetParameters();
    CPrimitiveBodyScope scope(*this, context);
    if (!params || !scope.IsValid())
        return nullptr;
    const CPos3D centre = scope.Point(params->GetXCenter(), params->GetYCenter(), params->GetZCenter());
    const double major = scope.Length(params->GetMajorRadius()), minor = scope.Length(params->GetMinorRadius());
    // Negative radii give no body, as for the cylinder.
    if (major < 0 || minor < 0)
        return nullptr;
    IBody* body = scope.Kernel()->MakeTorus(major, minor, scope.Version());
    // The centre is the middle of the ring, so the frame only turns the torus to its axis and
    // moves it there.
    return scope.Place(body, AxisFrame(centre, params->GetWhichAxis()));
}

void CTorusOperation::GetParameterValues(Value& xCenter, Value& yCenter, Value& zCenter, Value& majorRadius,
                                         Value& minorRadius, int& whichAxis) const
{
    if (CTorusParameters* params = GetParameters())
        params->GetValues(xCenter, yCenter, zCenter, majorRadius, minorRadius, whichAxis);
}

bool CTorusOperation::SetParameterValues(const Value& xCenter, const Value& yCenter, const Value& zCenter,
                                         const Value& majorRadius, const Value& minorRadius, int whichAxis)
{
    return SetValuesWithUndo<CTorusParameters>(
        [&](CTorusParameters& p) { p.SetValues(xCenter, yCenter, zCenter, majorRadius, minorRadius, whichAxis); },
        "torusParams");
}

// ---- polyhedron ----

IBody* CPolyhedronOperation::MakePrimitiveBody(COperationEvaluationContext& context)
{
    CPolyhedronParameters* params = GetParameters();
    CPrimitiveBodyScope scope(*this, context);
    if (!params || !scope.IsValid())
        return nullptr;
    const CPos3D centre = scope.Point(params->GetXCenter(), params->GetYCenter(), params->GetZCenter());
    const CPos3D start = scope.Point(params->GetXStart(), params->GetYStart(), params->GetZStart());
    const double height = scope.Length(params->GetHeight());
    const int sides = io::CheckedInteger<int>(std::trunc(params->GetNumSides().GetValue())).value_or(-1);
    // The start point sets both the radius, by its distance from the centre, and the turn about
    // the axis, by its direction. It should lie in the base plane, since any part of it along the
    // axis would lengthen the radius and distort the angle.
    const CVec3D d = start - centre;
    const double radius = d.Length();
    // Half a side, the same turn the faceted cylinder gets, added so that a corner and not the
    // middle of a side points at the start point.
    const double base = std::numbers::pi / sides;
    const int axis = params->GetWhichAxis();
    double theta = 0;
    CTransf3D quarter;
    // The arc cosine covers only 0 to pi, so the sign of the other coordinate picks the half
    // plane. Here the angle runs from Y towards Z. The quarter turn about Y takes local X to -Z,
    // which is -90 degrees in that measure, so 90 degrees are added back.
    if (axis == 0) {
        const double a = d.z() < 0 ? -ClampedAcos(d.y() / radius) : ClampedAcos(d.y() / radius);
        theta = base + a + kHalfPi;
        quarter = CTransf3D::rotate_transf(kHalfPi, CVec3D(0, 1, 0));
    } else if (axis == 1) {
        const double a = d.x() < 0 ? -ClampedAcos(d.z() / radius) : ClampedAcos(d.z() / radius);
        theta = base + a - kHalfPi;
        quarter = CTransf3D::rotate_transf(kHalfPi, CVec3D(1, 0, 0));
    } else {
        // Local Z already is the axis, so no quarter turn is needed. With 4 sides and a start
        // point straight along -Y, the angle is -90 degrees and theta is 45 - 90 = -45 degrees.
        theta = base + (d.y() < 0 ? -ClampedAcos(d.x() / radius) : ClampedAcos(d.x() / radius));
    }
    // Any axis number other than 0 or 1 counts as Z, matching the last branch above.
    const CVec3D direction = AxisDirection(axis == 0 || axis == 1 ? axis : 2);
    // The right-hand factor acts first: the quarter turn brings the prism onto its axis, then
    // theta turns it about that axis. Swapping the two would turn it about the wrong line.
    CTransf3D placement = CTransf3D::rotate_transf(theta, direction) * quarter;
    // As for the cylinder, the centre is the middle of the base, so the body moves up by half its
    // height.
    SetTranslation(placement, centre + direction * (height / 2));
    IBody* body = scope.Kernel()->MakeRegularPolyhedron(height, radius, sides, scope.Version());
    return scope.Place(body, placement);
}
