/*
 * Builds flat outlines: rectangle, circle, ellipse, arc and regular polygon. A shape is made about
 * the local origin and then placed with a frame, which AxisFrame supplies except for the polygon,
 * whose own start point sets its turn. The circle, ellipse and arc start as factory curves and go
 * through WireFromCurve, which can replace a curve by chords. Edits go through SetValuesWithUndo;
 * the circle and ellipse also carry their segment count across it.
 */
#include "geometrycore/PlanarPrimitives.h"

#include <cmath>
#include <vector>

#include "brixel/IBody.h"
#include "brixel/INativeKernel.h"
#include "brixel/INativeKernelFactory.h"
#include "geometrycore/OperationEvaluationContext.h"
#include "halvane/CheckedInteger.h"
#include "halvane/Value.h"

namespace {
// The curve (or its n chord pieces when n >= 1) joined into one wire and
// placed; every curve is given back.
IBody* WireFromCurve(const CPrimitiveBodyScope& scope, ICurve* curve, int pieces, const CTransf3D& frame)
{
    if (!curve)
        return nullptr;
    std::vector<ICurve*> curves;
    // Zero and negative counts keep the exact curve, which covers the -1 that Truncated returns
    // for a number out of range.
    if (pieces >= 1) {
        curve->SplitIntoSegments(curves, pieces);
        // The pieces are separate curves, so the original is released here. In the other branch it
        // joins the list and is released with it, so it is given back once either way.
        scope.Factory()->ReleaseCurve(curve);
    } else {
        curves.push_back(curve);
    }
    IBody* body = scope.Kernel()->MakeWireFromCurve(curves, scope.Version());
    for (ICurve* c : curves)
        scope.Factory()->ReleaseCurve(c);
    return scope.Place(body, frame);
}

// Cuts towards zero, so 12.9 gives 12, and turns a value that doesn't fit an int into -1.
int Truncated(const Value& value)
{
    return io::CheckedInteger<int>(std::trunc(value.GetValue())).value_or(-1);
}
} // namespace

// ---- rectangle ----

IBody* CRectangleOperation::MakePrimitiveBody(COperationEvaluationContext& context)
{
    CRectangleParameters* params = GetParameters();
    CPrimitiveBodyScope scope(*this, context);
    if (!params || !scope.IsValid())
        return nullptr;
    // The kernel's rectangle has a corner at its origin, so this point becomes a corner and not
    // the centre.
    const CPos3D start = scope.Point(params->GetXStart(), params->GetYStart(), params->GetZStart());
    IBody* body = scope.Kernel()->MakeRectangle(scope.Length(params->GetWidth()), scope.Length(params->GetHeight()),
                                                scope.Version());
    return scope.Place(body, AxisFrame(start, params->GetWhichAxis()));
}

void CRectangleOperation::GetParameterValues(Value& xStart, Value& yStart, Value& zStart, Value& width,
                                             Value& height, int& whichAxis) const
{
    if (CRectangleParameters* params = GetParameters())
        params->GetValues(xStart, yStart, zStart, width, height, whichAxis);
}

bool CRectangleOperation::SetParameterValues(const Value& xStart, const Value& yStart, const Value& zStart,
                                             const Value& width, const Value& height, int whichAxis)
{
    return SetValuesWithUndo<CRectangleParameters>(
        [&](CRectangleParameters& p) { p.SetValues(xStart, yStart, zStart, width, height, whichAxis); },
        "rectangleParams");
}

// ---- circle ----

IBody* CCircleOperation::MakePrimitiveBody(COperationEvaluationContext& context)
{
    CCircleParameters* params = GetParameters();
    CPrimitiveBodyScope scope(*this, context);
    // The factory is needed as well as the kernel, because the curve comes from it.
    if (!params || !scope.IsValid() || !scope.Factory())
        return nullptr;
    const CPos3D centre = scope.Point(params->GetXCenter(), params->GetYCenter(), params->GetZCenter());
    ICurve* curve = scope.Factory()->MakeCircleCurve(CPos3D(), scope.Length(params->GetRadius()));
    // A segment count of 12 gives twelve chords and 0 gives a true circle. The curve is made at
    // the local origin, and the frame moves it to the centre and turns it.
    return WireFromCurve(scope, curve, Truncated(params->GetNumSegments()), AxisFrame(centre, params->GetWhichAxis()));
}

void CCircleOperation::GetParameterValues(Value& xCenter, Value& yCenter, Value& zCenter, Value& radius,
                                          int& whichAxis) const
{
    if (CCircleParameters* params = GetParameters())
        params->GetValues(xCenter, yCenter, zCenter, radius, whichAxis);
}

bool CCircleOperation::SetParameterValues(const Value& xCenter, const Value& yCenter, const Value& zCenter,
                                          const Value& radius, int whichAxis)
{
    return SetValuesWithUndo<CCircleParameters>(
        [&](CCircleParameters& p) {
            // SetValues has no argument for the segment count, so it is saved first and set again
            // afterwards. A change of centre, radius or axis then keeps the chords.
            const Value segments = p.GetNumSegments();
            p.SetValues(xCenter, yCenter, zCenter, radius, whichAxis);
            p.SetNumSegments(segments);
        },
        "circleParams");
}

// ---- ellipse ----

IBody* CEllipseOperation::MakePrimitiveBody(COperationEvaluationContext& context)
{
    CEllipseParameters* params = GetParameters();
    TAV_ASSERT_TEXT(GetGeometryManager(), "mainMgr");
    CPrimitiveBodyScope scope(*this, context);
    if (!params || !scope.IsValid() || !scope.Factory())
        return nullptr;
    const CPos3D centre = scope.Point(params->GetXCenter(), params->GetYCenter(), params->GetZCenter());
    const double major = scope.Length(params->GetMajRadius());
    double ratio = params->GetRatio().GetValue();
    // The kernel always gets a ratio of at most 1: a longer local y half
    // axis turns the ellipse.
    CVec3D axis(major, 0, 0);
    // With major = 2 and ratio = 3 the half axes are 2 in x and 6 in y. The axis passed becomes
    // (0,6,0) and the ratio 1/3, which describes the same ellipse.
    if (ratio > 1) {
        axis = CVec3D(0, ratio * major, 0);
        ratio = 1 / ratio;
    }
    ICurve* curve = scope.Factory()->MakeEllipseCurve(CPos3D(), axis, ratio);
    return WireFromCurve(scope, curve, Truncated(params->GetNumSegments()), AxisFrame(centre, params->GetWhichAxis()));
}

void CEllipseOperation::GetParameterValues(Value& xCenter, Value& yCenter, Value& zCenter, Value& majRadius,
                                           Value& ratio, int& whichAxis) const
{
    if (CEllipseParameters* params = GetParameters())
        params->GetValues(xCenter, yCenter, zCenter, majRadius, ratio, whichAxis);
}

bool CEllipseOperation::SetParameterValues(const Value& xCenter, const Value& yCenter, const Value& zCenter,
                                           const Value& majRadius, const Value& ratio, int whichAxis)
{
    return SetValuesWithUndo<CEllipseParameters>(
        [&](CEllipseParameters& p) {
            // The segment count is carried over by hand, as in the circle.
            const Value segments = p.GetNumSegments();
            p.SetValues(xCenter, yCenter, zCenter, majRadius, ratio, whichAxis);
            p.SetNumSegments(segments);
        },
        "ellipseParams");
}

// ---- arc ----

void CArcOperation::DirectionFromStartPoint(CArcParameters& parameters)
{
    // On entry the direction fields hold the arc's start point, and on return a unit direction
    // with the distance as radius. Centre (1,1,0) and start (4,5,0) give (3,4,0), so the direction
    // is (0.6,0.8,0) and the radius 5. Run it once on a set: a second pass would take the
    // direction for a point.
    const double dx = parameters.GetXDir().GetValue() - parameters.GetXCenter().GetValue();
    const double dy = parameters.GetYDir().GetValue() - parameters.GetYCenter().GetValue();
    const double dz = parameters.GetZDir().GetValue() - parameters.GetZCenter().GetValue();
    const double length = std::sqrt(dx * dx + dy * dy + dz * dz);
    if (length > 0) {
        parameters.SetXDir(Value(dx / length, Units::kNoUnits));
        parameters.SetYDir(Value(dy / length, Units::kNoUnits));
        parameters.SetZDir(Value(dz / length, Units::kNoUnits));
    }
    // A start point on the centre leaves the direction as it was and sets radius 0, which
    // MakePrimitiveBody turns down.
    parameters.SetRadius(Value(length, Units::kNoUnits));
}

// Accepts a set that gives a start point in place of a direction and radius, converts it, and
// leaves the evaluation to the base class. SetParameterValues does no such conversion and stores
// direction and radius as given.
IBody* CArcOperation::EvaluateWithParameters(const COperationParameter* parameters)
{
    const auto* arc = dynamic_cast<const CArcParameters*>(parameters);
    TAV_ASSERT_TEXT(arc, "arcParams");
    if (!arc)
        return nullptr;
    // The conversion overwrites fields, so it works on a copy and the caller's set stays as it
    // was.
    std::unique_ptr<CArcParameters> copy(arc->CreateCopy());
    DirectionFromStartPoint(*copy);
    return CGeometryOperation::EvaluateWithParameters(copy.get());
}

IBody* CArcOperation::MakePrimitiveBody(COperationEvaluationContext& context)
{
    CArcParameters* params = GetParameters();
    CPrimitiveBodyScope scope(*this, context);
    if (!params || !scope.IsValid() || !scope.Factory())
        return nullptr;
    const CPos3D centre = scope.Point(params->GetXCenter(), params->GetYCenter(), params->GetZCenter());
    const CTransf3D frame = AxisFrame(centre, params->GetWhichAxis());
    const double radius = scope.Length(params->GetRadius());
    // The value is used in radians, whatever the name: it goes straight to cos and sin, and 2 * PI
    // counts as a full turn.
    const double angle = params->GetDegree().GetValue();
    // The start direction in the arc's plane, in the local frame.
    CVec3D direction = frame.Inverse().TransformVector(
        CVec3D(params->GetXDir().GetValue(), params->GetYDir().GetValue(), params->GetZDir().GetValue()));
    // Drops the part of the direction that points out of the plane. A direction along the arc's
    // axis leaves nothing, and the test below then ends without a body.
    direction[2] = 0;
    if (direction.Length() <= 0 || radius <= 0 || std::fabs(angle) <= 1e-12)
        return nullptr;
    // Removing the third component may have shortened the vector, and the points below need a unit
    // length to lie at the radius.
    direction = direction / direction.Length();
    // Turns the start direction by a in the local plane and scales it to the radius. For direction
    // (1,0) and radius 2, a quarter turn gives (0,2).
    auto at = [&](double a) {
        const double c = std::cos(a), s = std::sin(a);
        return CPos3D() + CVec3D(direction.x() * c - direction.y() * s, direction.x() * s + direction.y() * c, 0) * radius;
    };
    // At a full turn the first and last points coincide and can't define an arc, so a circle is
    // used from there on. Below that the middle point picks the way round: 270 degrees passes
    // through 135 and so takes the long side, and a negative angle runs backwards.
    ICurve* curve = std::fabs(angle) >= 2 * constants::PI
                        ? scope.Factory()->MakeCircleCurve(CPos3D(), radius)
                        : scope.Factory()->MakeArcCurveThroughPoints(at(0), at(angle / 2), at(angle));
    // Zero pieces keeps the arc exact.
    return WireFromCurve(scope, curve, 0, frame);
}

void CArcOperation::GetParameterValues(Value& xCenter, Value& yCenter, Value& zCenter, Value& xDir, Value& yDir,
                                       Value& zDir, Value& radius, Value& degree, int& whichAxis) const
{
    if (CArcParameters* params = GetParameters())
        params->GetValues(xCenter, yCenter, zCenter, xDir, yDir, zDir, radius, degree, whichAxis);
}

bool CArcOperation::SetParameterValues(const Value& xCenter, const Value& yCenter, const Value& zCenter,
                                       const Value& xDir, const Value& yDir, const Value& zDir, const Value& radius,
                                       const Value& degree, int whichAxis)
{
    return SetValuesWithUndo<CArcParameters>(
        [&](CArcParameters& p) { p.SetValues(xCenter, yCenter, zCenter, xDir, yDir, zDir, radius, degree, whichAxis); },
        "arcParams");
}

// ---- regular polygon ----

IBody* CRegularPolygonOperation::MakePrimitiveBody(COperationEvaluationContext& context)
{
    CRegularPolygonParameters* params = GetParameters();
    CPrimitiveBodyScope scope(*this, context);
    if (!params || !scope.IsValid())
        return nullptr;
    const CPos3D centre = scope.Point(params->GetXCenter(), params->GetYCenter(), params->GetZCenter());
    // The start point does two jobs: its distance from the centre is the radius, and its direction
    // turns the polygon.
    const CPos3D start = scope.Point(params->GetXStart(), params->GetYStart(), params->GetZStart());
    const int sides = Truncated(params->GetNumSides());
    CVec3D d = start - centre;
    const int axis = params->GetWhichAxis();
    TAV_ASSERT_TEXT(axis >= 0 && axis <= 2, "0");
    // The axis is used as an index into d and normals below, so a value outside 0 to 2 must stop
    // here.
    if (axis < 0 || axis > 2)
        return nullptr;
    // The start point must lie in the polygon's plane.
    if (!scope.Manager()->IsDimensionZero(Value(d[axis], Units::kNoUnits)))
        return nullptr;
    // What passed as zero may still be a tiny remainder; clearing it keeps the radius and the x
    // direction exactly in the plane.
    d[axis] = 0;
    const double radius = d.Length();
    const CVec3D normals[3] = {CVec3D(1, 0, 0), CVec3D(0, -1, 0), CVec3D(0, 0, 1)};
    const CVec3D x = d / radius;
    // Normal cross x gives a right-handed frame whose third axis is that normal. For axis 2, a
    // centre at the origin and start (0,3,0), the radius is 3, x is (0,1,0) and y is (-1,0,0).
    const CVec3D y = normals[axis].Cross(x);
    IBody* body = scope.Kernel()->MakeRegularPolygon(radius, sides, scope.Version());
    return scope.Place(body, CTransf3D::coordinate_transf(centre, x, y));
}
