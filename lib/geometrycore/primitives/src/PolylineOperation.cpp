/*
 * Builds a polyline as a bare wire or, when a cross-section is set, as that section swept along
 * the wire. MakePrimitiveBody first makes the path and then picks a route: the kernel's own
 * polyline sweep for simple flat cases, or a profile from MakeProfile that is turned to face along
 * the path and swept. Section settings it can't use post a message and return the plain path.
 * InsertSegment and DeleteSegment edit a new parameter set and then swap it in.
 */
#include "geometrycore/PolylineOperation.h"

#include <cmath>
#include <memory>
#include <vector>

#include "brixel/IBody.h"
#include "brixel/INativeKernel.h"
#include "brixel/INativeKernelFactory.h"
#include "geomkernel/DesktopMessageManager.h"
#include "geometrycore/IModelInstance.h"
#include "geometrycore/OperationEvaluationContext.h"
#include "geomkernel/GeometryMessageIds.h"
#include "halvane/CheckedInteger.h"
#include "halvane/Message.h"
#include "halvane/Value.h"

namespace {
// Section widths and heights below this count as zero.
constexpr double kSectionThreshold = 1e-6;

void PostPolylineMessage(int id, int contextCode)
{
    // Without a message manager the message is dropped and the evaluation goes on.
    if (IMessageManager* mm = GetDesktopMessageManager())
        mm->AddMessage(TarvexMessage(1, kGeometryMessageCatalog, id, contextCode, 6));
}

// A wire of one curve; the curve is given back.
IBody* WireOf(const CPrimitiveBodyScope& scope, ICurve* curve)
{
    if (!curve)
        return nullptr;
    IBody* wire = scope.Kernel()->MakeWireFromCurve({curve}, scope.Version());
    scope.Factory()->ReleaseCurve(curve);
    return wire;
}
} // namespace

// Makes the section centred on the origin in the local xy plane; the caller owns it and moves it
// to the path. Closed outlines are covered to form a face, while plain lines stay open wires. Type
// 1 is a line, 2 a circle or polygon, 3 a rectangle.
IBody* CPolylineOperation::MakeProfile(const CPrimitiveBodyScope& scope, int type, double width, double height,
                                       int sides) const
{
    INativeKernelFactory* factory = scope.Factory();
    INativeKernel* kernel = scope.Kernel();
    IBody* profile = nullptr;
    bool cover = false;
    switch (type) {
    case 1:
        profile = WireOf(scope, factory->MakeLineCurve(CPos3D(-width / 2, 0, 0), CPos3D(width / 2, 0, 0)));
        break;
    case 2:
        cover = true;
        if (sides == 0) {
            profile = WireOf(scope, factory->MakeCircleCurve(CPos3D(), width / 2));
        } else {
            profile = kernel->MakeRegularPolygon(width / 2, sides, -1);
            // A quarter turn that takes local x to y, so the polygon's vertex lies on the y axis,
            // which the caller later aims along v.
            if (profile)
                kernel->TransformBody(profile, CTransf3D::coordinate_transf(CPos3D(), CVec3D(0, 1, 0), CVec3D(-1, 0, 0)),
                                      scope.Version());
        }
        break;
    case 3:
        // A rectangle with one negligible side shrinks to a line along the other. The caller has
        // already returned if both are negligible.
        if (width < kSectionThreshold) {
            profile = WireOf(scope, factory->MakeLineCurve(CPos3D(0, -height / 2, 0), CPos3D(0, height / 2, 0)));
        } else if (height < kSectionThreshold) {
            profile = WireOf(scope, factory->MakeLineCurve(CPos3D(-width / 2, 0, 0), CPos3D(width / 2, 0, 0)));
        } else {
            cover = true;
            profile = kernel->MakeRectangle(width, height, scope.Version());
            // The kernel's rectangle starts at a corner, so half the size is taken off: a 4 by 2
            // section moves by (-2,-1).
            if (profile)
                kernel->TransformBody(profile, CTransf3D::translate_transf(CVec3D(-width / 2, -height / 2, 0)),
                                      scope.Version());
        }
        break;
    default:
        TAV_ASSERT_TEXT(false, "0");
        return nullptr;
    }
    if (profile && cover)
        kernel->CoverWire(profile, scope.Version());
    return profile;
}

IBody* CPolylineOperation::MakePrimitiveBody(COperationEvaluationContext& context)
{
    CPolylineParameters* params = GetParameters();
    CPrimitiveBodyScope scope(*this, context);
    if (!params || !scope.IsValid())
        return nullptr;
    // The values stay null without an instance, and they are passed on just when the context asks
    // for instance values.
    const VariableValues* values = context.GetInstance() ? &context.GetInstance()->GetVariableValues() : nullptr;
    std::vector<ICurve*> curves;
    params->EvaluateSegments(curves, scope.Manager(), context.UsesInstanceValues() ? values : nullptr);
    if (curves.empty())
        return nullptr;
    for (ICurve* c : curves)
        TAV_ASSERT_TEXT(c, "pCurve");
    std::erase(curves, nullptr);
    IBody* path = curves.empty() ? nullptr : scope.Kernel()->MakeWireFromCurve(curves, scope.Version());
    TAV_ASSERT_TEXT(path, "pathBody");
    // Start point and tangent are read now, because the curves are released a few lines below and
    // the sweep needs both later.
    const CPos3D start = curves.empty() ? CPos3D() : curves.front()->GetStartPoint();
    const CVec3D tangent = curves.empty() ? CVec3D(1, 0, 0) : curves.front()->GetStartTangent();
    INativeKernelFactory* factory = scope.Factory();
    for (ICurve* c : curves)
        factory->ReleaseCurve(c);
    if (!path || !factory)
        return path;

    const int type = params->GetXSectionType();
    const double width = scope.Length(params->GetXSectionWidth());
    const double height = scope.Length(params->GetXSectionHeight());
    // A rectangle needs both sides negligible to count as no section, since one remaining side can
    // still sweep a strip.
    if (type == 0 || ((type == 1 || type == 2) && width < kSectionThreshold) ||
        (type == 3 && width < kSectionThreshold && height < kSectionThreshold))
        return path;
    CVec3D normal(0, 0, 1);
    bool normalFound = false;
    const bool planar = params->IsPlanar(normal, normalFound);
    const int sides = io::CheckedInteger<int>(std::trunc(params->GetXSectionNumSegments().GetValue())).value_or(-1);
    // Zero sides means a true circle and a polygon needs at least 3. Counts of 1, 2 or below zero,
    // including the -1 for a number out of range, leave the bare path.
    if (type == 2 && sides < 3 && sides != 0) {
        PostPolylineMessage(kMsgBadCrossSectionSegments, params->GetMessageContextCode());
        return path;
    }
    const int orientation = params->GetXSectionOrient();
    const int bend = params->GetXSectionBendType();
    // A flat path with no chosen orientation, or with a round or polygonal section, needs no frame
    // worked out here.
    if (planar && (orientation == 0 || type == 2)) {
        // The kernel sweeps the section itself.
        int profileKind = 0;
        // The kernel's kinds are one lower: types 1, 2 and 3 become 0, 1 and 2.
        if (type == 2 || type == 3)
            profileKind = type - 1;
        TAV_ASSERT_TEXT(type >= 1 && type <= 3, "Unknown or invalid profile type!");
        TAV_ASSERT_TEXT(bend == 0 || bend == 1, "Unknown or invalid bend type!");
        IBody* swept = scope.Kernel()->SweepPolylineCrossSection(path, width, height, sides, profileKind,
                                                                 bend == 0 ? 0 : 1, 0, scope.Version());
        // If the sweep fails, the path is still owned here and serves as the result; after success
        // it is dropped.
        if (!swept)
            return path;
        DropBody(path);
        return swept;
    }
    if (!planar && bend == 1 && (orientation == 0 || type == 2)) {
        PostPolylineMessage(kMsgNonPlanarCurvedSweep, params->GetMessageContextCode());
        return path;
    }

    IBody* profile = MakeProfile(scope, type, width, height, sides);
    if (!profile)
        return path;
    CVec3D v = normal;
    if (orientation >= 1 && orientation <= 3) {
        const CVec3D axis = AxisDirection(orientation - 1);
        // Leaves the part of the chosen axis that is square to the path's start. For tangent
        // (0.6,0,0.8) and the z axis this gives (-0.48,0,0.36). Orientations 1 to 3 stand for axes
        // 0 to 2.
        v = tangent.Cross(axis).Cross(tangent);
    }
    if (type == 2 && sides % 2 != 0) {
        // An odd polygon points its vertex along the positive main direction.
        int main = 2;
        // Finds the largest component of v. It starts from z and needs a strictly larger value to
        // move, so ties go to z before y and to y before x. A v of (0,-1,0) is then flipped to
        // (0,1,0).
        for (int i : {1, 0})
            if (std::fabs(v[i]) > std::fabs(v[main]))
                main = i;
        if (v[main] < 0)
            v = -v;
    }
    // Computed after the flip so that the frame stays right-handed, with its third axis along the
    // tangent. For tangent (1,0,0) and v (0,0,1), x is (0,1,0), so the width runs along y and the
    // height along z.
    const CVec3D x = v.Cross(tangent);
    scope.Kernel()->TransformBody(profile,
                                  CTransf3D::coordinate_transf(start, x / x.Length(), v / v.Length()),
                                  scope.Version());
    profile->SetName(AString());
    profile->SetColor(0, 0, 0);
    IBody* swept = scope.Kernel()->SweepAlongPath(profile, path, 0.0, 2, nullptr, 0, scope.Version());
    // Both inputs are dropped whatever the sweep returned, so a failure on this route gives null
    // and not the bare path.
    DropBody(profile);
    DropBody(path);
    return swept;
}

// Fills a new parameter set with the current segments plus the new one, then swaps it in. The
// current set is not the one being filled, so a refused index or definition returns false before
// any replacement.
bool CPolylineOperation::InsertSegment(int index, const CPolylineSegmentDefinition& definition, bool atStart)
{
    std::unique_ptr<CPolylineParameters> copy(static_cast<CPolylineParameters*>(CreateParameters()));
    TAV_ASSERT_TEXT(copy, "newPolylineParameters");
    CPolylineParameters* current = GetParameters();
    if (!copy || !current || !current->CopyWithInsertedSegment(*copy, index, atStart, definition))
        return false;
    return ReplaceParameters(copy.get());
}

// Works like InsertSegment, with a new set that leaves the segment out. The temporary set is freed
// on every way out.
bool CPolylineOperation::DeleteSegment(int index, bool atStart)
{
    std::unique_ptr<CPolylineParameters> copy(static_cast<CPolylineParameters*>(CreateParameters()));
    TAV_ASSERT_TEXT(copy, "newPolylineParameters");
    CPolylineParameters* current = GetParameters();
    if (!copy || !current || !current->CopyWithoutSegment(*copy, index, atStart))
        return false;
    return ReplaceParameters(copy.get());
}
