/*
 * Builds a bond wire as a polygon swept along a bent path from pad to lead. BuildPath works out
 * the corner points twice: the true ones, and a set whose slanted ends are pushed outwards. The
 * sweep follows the extended set, and CutEnd then trims the surplus flat at the true end points.
 * Path carries the angles from the first step to the last, so the extension and the cut must use
 * the same ones.
 */
#include "geometrycore/BondwireOperation.h"

#include <cmath>

#include "brixel/IBody.h"
#include "brixel/INativeKernel.h"
#include "brixel/INativeKernelFactory.h"
#include "geomkernel/PolylineParameters.h"
#include "geometrycore/ICoordinateSystem.h"
#include "geometrycore/IModelInstance.h"
#include "geometrycore/OperationEvaluationContext.h"
#include "halvane/CheckedInteger.h"
#include "halvane/Units.h"
#include "halvane/Value.h"

namespace {
// Used as the lead angle when the last segment has no length, where the acos formula would divide
// by zero.
constexpr double kQuarterTurn = 1.5707963267948966;

// A zero vector comes back unchanged instead of being divided by zero.
CVec3D Unit(const CVec3D& v)
{
    const double l = v.Length();
    return l > 0 ? v / l : v;
}

// The cross-section at the pad: a regular polygon across the first segment,
// covered, with one vertex out of the plane of the wire.
IBody* MakeSection(const CPrimitiveBodyScope& scope, double r, int sides, const CPos3D& a, const CPos3D& b,
                   const CPos3D& z)
{
    // The three points must not lie on one line, since their cross product gives the wire's plane.
    // For a first segment along +z and a far end towards +x, v is (0,0,1), w is (1,0,0), x becomes
    // (0,-1,0) and y (1,0,0). The section's own normal, x cross y, is then v, so it stands square
    // across the wire.
    const CVec3D v = Unit(b - a);
    const CVec3D w = Unit(z - a);
    const CVec3D x = Unit(w.Cross(v));
    const CVec3D y = Unit(v.Cross(x));
    IBody* polygon = scope.Kernel()->MakeRegularPolygon(r, sides, scope.Version());
    TAV_ASSERT_TEXT(polygon, "section");
    if (!polygon)
        return nullptr;
    scope.Kernel()->CoverWire(polygon, scope.Version());
    scope.Kernel()->TransformBody(polygon, CTransf3D::coordinate_transf(a, x, y), scope.Version());
    return polygon;
}

// Cuts the body flat in the plane through the unextended end across the up axis.
IBody* CutEnd(const CPrimitiveBodyScope& scope, int upAxis, double angle, double r, IBody* body, const CPos3D& extended,
              const CPos3D& end)
{
    // A wire parallel to the cutting plane has no end to trim, and the next line would divide by
    // zero.
    if (std::sin(angle) == 0)
        return body;
    // A round wire of radius r cut at this angle leaves a mark 2r / sin(angle) long, and 2.1 makes
    // the block a little larger. With r = 0.5 and 30 degrees the mark is 2.0 and the block 2.1.
    double s = 2.1 * r / std::sin(angle);
    IBody* cube = scope.Kernel()->MakeBlock(s, s, s, scope.Version());
    if (!cube)
        return nullptr;
    // The block goes on the side of the extension. The sign of s turns after MakeBlock has used it
    // as a size, so it affects just the offset below. One face of the block then lies in the plane
    // through the end.
    if (end[upAxis] - extended[upAxis] < 0)
        s = -s;
    CPos3D centre = end;
    centre[upAxis] = end[upAxis] - s / 2;
    scope.Kernel()->TransformBody(cube, CTransf3D::translate_transf(centre - CPos3D()), scope.Version());
    IBody* result = scope.Kernel()->SubtractBodies(cube, body, nullptr, nullptr, scope.Version());
    if (result) {
        cube->ReleaseBody(); // the kernel consumed it
    } else {
        // After a failed subtraction both bodies are still owned here, and the caller overwrites
        // its pointer with the null result.
        DropBody(cube);
        DropBody(body);
    }
    return result;
}
} // namespace

// Moves the end outwards along its segment by r / tan(angle), the distance at which the slanted
// wire's outer edge still reaches the cutting plane. For a segment of length 2, r = 0.5 and 45
// degrees, the new length is 2.5. A zero angle or a segment without length leaves the end where it
// is.
CPos3D CBondwireOperation::ExtendEnd(double angle, double r, const CPos3D& previous, const CPos3D& end)
{
    const double t = std::tan(angle);
    if (t == 0)
        return end;
    const CVec3D d = end - previous;
    const double length = d.Length();
    if (length == 0)
        return end;
    return previous + d * ((length + r / t) / length);
}

CBondwireOperation::Path CBondwireOperation::BuildPath(const CBondwireParameters& p, const CPrimitiveBodyScope& scope)
{
    Path path;
    const CPos3D p0 = scope.Point(p.xPadPos, p.yPadPos, p.zPadPos);
    const CVec3D u = Unit(CVec3D(scope.Length(p.xDir), scope.Length(p.yDir), scope.Length(p.zDir)));
    const int axis = p.GetAxis() == 0 || p.GetAxis() == 1 ? p.GetAxis() : 2;
    const CVec3D up = AxisDirection(axis);
    // The part along the up axis is removed without rescaling, so with z up a direction of
    // (0.6,0,0.8) advances 0.6 for each unit of distance.
    CVec3D uh = u;
    uh[axis] = 0;
    const double d = scope.Length(p.distance);
    const double h1 = scope.Length(p.h1);
    const double h2 = scope.Length(p.h2);
    const double r = scope.Length(p.wireDiameter) * 0.5;
    const double alpha = p.alpha.GetValue();
    const double beta = p.beta.GetValue();
    switch (p.GetWireType()) {
    case CBondwireParameters::kJEDEC4Points: {
        // The first segment stands upright on the pad, so that end is not extended. From a pad at
        // the origin along x, d = 8, h1 = 2 and h2 = 1 give (0,0,2), (1,0,2) and (8,0,-1).
        const CPos3D p1 = p0 + up * h1;
        const CPos3D p2 = p0 + uh * (d / 8) + up * h1;
        const CPos3D p3 = p0 + uh * d - up * h2;
        path.points = {p0, p1, p2, p3};
        const double last = (p3 - p2).Length();
        path.leadAngle = last != 0 ? std::acos((p3 - p2).Dot(u) / last) : kQuarterTurn;
        path.extended = {p0, p1, p2, last != 0 ? ExtendEnd(path.leadAngle, r, p2, p3) : p3};
        break;
    }
    case CBondwireParameters::kJEDEC5Points: {
        const CPos3D p1 = p0 + uh * (h1 / std::tan(alpha)) + up * h1;
        const CPos3D p2 = p1 + uh * (d / 8);
        // This height makes the last leg fall at beta: with d = 8, h2 = 1 and 45 degrees it runs
        // from height 3 at x = 4 down to -1 at x = 8.
        const CPos3D p3 = p0 + uh * (d / 2) + up * (std::tan(beta) * d / 2 - h2);
        const CPos3D p4 = p0 + uh * d - up * h2;
        path.points = {p0, p1, p2, p3, p4};
        path.extended = {ExtendEnd(alpha, r, p1, p0), p1, p2, p3, ExtendEnd(beta, r, p3, p4)};
        path.padAngle = alpha;
        path.leadAngle = beta;
        path.cutPad = true;
        break;
    }
    default: {
        const CPos3D p1 = p0 + uh * (h1 / std::tan(alpha)) + up * h1;
        // The last leg drops h1 + h2 at beta, so it starts that far back from the lead. With d =
        // 10, h1 = 2, h2 = 1 and 45 degrees it starts at 7.
        const CPos3D p2 = p0 + uh * (d - (h1 + h2) / std::tan(beta)) + up * h1;
        const CPos3D p3 = p0 + uh * d - up * h2;
        path.points = {p0, p1, p2, p3};
        path.extended = {ExtendEnd(alpha, r, p1, p0), p1, p2, ExtendEnd(beta, r, p2, p3)};
        path.padAngle = alpha;
        path.leadAngle = beta;
        path.cutPad = true;
        break;
    }
    }
    return path;
}

IBody* CBondwireOperation::MakePrimitiveBody(COperationEvaluationContext& context)
{
    CBondwireParameters* params = GetParameters();
    CPrimitiveBodyScope scope(*this, context);
    if (!params || !scope.IsValid())
        return nullptr;
    // The body needs a transform for its coordinate system in the current instance; without one,
    // nothing is built.
    const ICoordinateSystem* cs = GetReferenceCoordinateSystemConst();
    if (!cs || !context.GetInstance() || !context.GetInstance()->FindCSTransform(cs->GetID()))
        return nullptr;
    const Path path = BuildPath(*params, scope);
    const int unit = scope.Manager()->GetModelUnits();

    // The path wire through the extended points, one line a segment.
    CPolylineParameters polyline(scope.Manager(), Units::kNoUnits);
    // The path is in model units, while a Value is given its number in SI, so the coordinates are
    // converted on the way in.
    for (const CPos3D& p : path.extended)
        polyline.AddPoint(CGeometryPoint3D(Value(Units::ConvertToSI(p.x(), unit), unit),
                                           Value(Units::ConvertToSI(p.y(), unit), unit),
                                           Value(Units::ConvertToSI(p.z(), unit), unit)));
    for (int k = 0; k + 1 < static_cast<int>(path.extended.size()); ++k)
        polyline.AddLineSegment(k, 2);
    std::vector<ICurve*> curves;
    polyline.EvaluateSegments(curves, scope.Manager(), context.UsesInstanceValues() ? &context.GetInstance()->GetVariableValues() : nullptr);
    for (ICurve* c : curves)
        TAV_ASSERT_TEXT(c, "pCurve");
    std::erase(curves, nullptr);
    IBody* wire = scope.Kernel()->MakeWireFromCurve(curves, scope.Version());
    // The wire doesn't take over the curves, so they are released whether or not it was made.
    for (ICurve* c : curves)
        scope.Factory()->ReleaseCurve(c);
    if (!wire)
        return nullptr;

    const double r = scope.Length(params->wireDiameter) * 0.5;
    // Fractions are cut off, so 6.9 gives 6 sides, and a number that doesn't fit an int becomes
    // -1.
    const int sides = io::CheckedInteger<int>(std::trunc(params->numSides.GetValue())).value_or(-1);
    IBody* section = MakeSection(scope, r, sides, path.points.front(), path.points[1], path.points.back());
    IBody* body = nullptr;
    if (section) {
        section->SetName(AString());
        section->SetColor(0, 0, 0);
        body = scope.Kernel()->SweepAlongPath(section, wire, 0.0, 2, nullptr, 0, scope.Version());
        DropBody(section);
    }
    // Section and wire are inputs to the sweep and are dropped even when it gives no body.
    DropBody(wire);
    const int axis = params->GetAxis() == 0 || params->GetAxis() == 1 ? params->GetAxis() : 2;
    // The pad is cut first and its result goes on to the lead cut; a null from the first skips the
    // second.
    if (body && path.cutPad)
        body = CutEnd(scope, axis, path.padAngle, r, body, path.extended.front(), path.points.front());
    if (body)
        body = CutEnd(scope, axis, path.leadAngle, r, body, path.extended.back(), path.points.back());
    TAV_ASSERT_TEXT(body, "body");
    return body;
}
