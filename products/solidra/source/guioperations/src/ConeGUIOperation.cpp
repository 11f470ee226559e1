/*
 * Builds a cone from four picks: centre, lower radius, upper radius and height, held in
 * m_points[0] to m_points[3]. TakePoint normally advances one pick per click, but a third pick off
 * the base plane supplies the upper radius and the height together. Clicks store Values for
 * Commit, while the rubber band and bounding box measure m_points afresh on each call.
 * InitFromData rebuilds those four points from dialog data, choosing directions that suit the
 * cone's axis.
 */
#include "solidra/ConeGUIOperation.h"

#include <algorithm>
#include <cmath>

#include "geomkernel/ConeParameters.h"
#include "solidra/ISolidraGUIServices.h"
#include "solidra/PrimitiveCommands.h"
#include "solidra/SnapMode.h"
#include "solidra/SolidraManager.h"

namespace {
// Columns 3 to 6: the centre, the lower and upper radius, the height.
constexpr int kConeCentrePrompt = 3;
} // namespace

CConeGUIOperation::CConeGUIOperation(CGUIOperationView* view)
    : CRoundShapeGUIOperation(view), m_guiManager(GetGUIManager())
{
    m_topRadius = m_height = LengthToValue(0);
    ShowPrompt(kConeCentrePrompt);
}

std::unique_ptr<CGUIOperation> CConeGUIOperation::Clone(CGUIOperationView* view) const
{
    auto clone = std::make_unique<CConeGUIOperation>(view);
    CopyRoundStateTo(*clone);
    clone->m_inPlaneModeSet = m_inPlaneModeSet;
    clone->m_topRadius = m_topRadius;
    clone->m_height = m_height;
    clone->m_upperPoint = m_upperPoint;
    return clone;
}

void CConeGUIOperation::Restart()
{
    m_inPlaneModeSet = false;
    RestartStages(kConeCentrePrompt);
}

bool CConeGUIOperation::GetBoundingBox(CBox3D& box) const
{
    box = CBox3D();
    if (m_stage == 0)
        return true;
    double r = GetDistance(m_points[0], m_points[1], true);
    // The box must hold the wider end: radii 5 and 8 give r = 8. The height stays 0 until the
    // fourth point is being dragged, so the box is flat before that.
    if (m_stage > 1)
        r = std::max(r, GetDistance(m_points[0], m_points[2], true));
    const double h = m_stage > 2 ? GetHeight(m_points[2], m_points[3]) : 0;
    box = InPlaneBox(m_points[0], r, h);
    return true;
}

bool CConeGUIOperation::DrawRubberBand(vgl_DrawFun& fun)
{
    if (m_stage < 1)
        return false;
    const double tol = GetModelingTolerance();
    const double a = GetDistance(m_points[0], m_points[1], true);
    if (m_stage == 1) {
        // A radius below tolerance draws nothing, yet the result is still true because the stage
        // has been reached.
        if (std::abs(a) >= tol)
            DrawCircleBand(fun, m_points[0], a);
        return true;
    }
    const double e = GetDistance(m_points[0], m_points[2], true);
    if (m_stage == 2) {
        if (std::abs(a) > tol)
            DrawCircleBand(fun, m_points[0], a);
        // The upper circle is skipped when it would coincide with the lower one within tolerance.
        if (std::abs(e) > tol && std::abs(a - e) > tol)
            DrawCircleBand(fun, m_points[0], e);
        return true;
    }
    // The upper radius e, from m_points[2], is passed ahead of the lower radius a, from
    // m_points[1].
    DrawConeBand(fun, m_points[0], GetAngleInPlane(m_points[0], m_points[1]), e, a, GetHeight(m_points[2], m_points[3]));
    return true;
}

void CConeGUIOperation::TakePoint(const CSnappedStatusData& status, bool click)
{
    const CPos3D p = GetWorkingPoint(status);
    if (m_numEntered == 2 && !IsOnPlaneLevel(p, m_round.centerPoint)) {
        // Off the base plane: the upper radius and the height at once.
        m_stage = 3;
        m_points[3] = p;
        // Dropping the pick onto the base level splits it in two. With the centre at the origin
        // and the base at z = 0, a pick at (3,4,10) projects to (3,4,0), which gives an upper
        // radius of 5 and a height of 10.
        const CPos3D projection = ProjectToPlaneLevel(p, m_points[1]);
        m_points[2] = projection;
        m_upperPoint = projection;
        if (click) {
            // Goes from 2 straight to 4, because this one click settles both remaining values.
            m_numEntered = 4;
            m_topRadius = GetDistanceValue(m_round.centerPoint, projection, true);
            m_height = GetHeightValue(projection, p);
            SetReferencePoint(status);
        }
    } else {
        if (!FollowCursor(p, click))
            return;
        if (click) {
            SetReferencePoint(status);
            ++m_numEntered;
            switch (m_numEntered) {
            case 1: m_round.TakeCentre(status, p); break;
            case 2:
                m_round.TakeRadiusPoint(status, p);
                m_round.radius =
                    GetDistanceValueOfForms(m_round.centerPosition, m_round.centerPoint, status.GetPosition(), p, true);
                break;
            case 3:
                m_upperPoint = p;
                m_topRadius =
                    GetDistanceValueOfForms(m_round.centerPosition, m_round.centerPoint, status.GetPosition(), p, true);
                break;
            // The height is measured from the third click's point, so m_upperPoint must already be
            // set by case 3.
            case 4: m_height = GetHeightValue(m_upperPoint, p); break;
            default: break;
            }
        }
    }
    switch (m_numEntered) {
    case 1:
        // Runs on moves too; the flag limits the mode change to the first call after the centre
        // click, except when movement has since gone out of plane.
        if (!m_inPlaneModeSet || (m_guiManager && m_guiManager->IsMovementOutOfPlane())) {
            if (const int code = GetInPlaneMovementCode())
                SetMode(code);
            m_inPlaneModeSet = true;
        }
        break;
    case 3:
        // The fourth pick must leave the base plane to give a height, so the mode changes as soon
        // as the upper radius is in.
        if (const int code = GetOutOfPlaneMovementCode())
            SetMode(code);
        break;
    case 4: SetMode(0); break;
    default: break;
    }
    // Prompt columns follow the click count: 0 clicks show column 3 and 3 clicks show column 6. A
    // fourth click leaves the last prompt standing.
    if (m_numEntered <= 3)
        ShowPrompt(kConeCentrePrompt + m_numEntered);
    m_lastPoint = p;
}

bool CConeGUIOperation::Commit()
{
    CSolidraManager* hub = GetManager();
    if (!hub)
        return false;
    CConeData data(hub);
    CConeParameters& record = data.Record();
    record.SetXCenter(m_round.xCenter);
    record.SetYCenter(m_round.yCenter);
    record.SetZCenter(m_round.zCenter);
    record.SetWhichAxis(GetWhichAxisOfPlane());
    record.SetTopRadius(m_topRadius);
    record.SetBottomRadius(m_round.radius);
    record.SetHeight(m_height);
    return CommitPartCommand(data, [&data](CSolidraManager* h) { return new CConeCmdEd(data, h); });
}

bool CConeGUIOperation::InitFromData(const CGeometryData& data, bool)
{
    const auto* record = dynamic_cast<const CConeParameters*>(data.GetParameters());
    if (!record)
        return false;
    m_stage = 4;
    m_points[0] = PointFromValues(record->GetXCenter(), record->GetYCenter(), record->GetZCenter());
    const double b = ValueToLength(record->GetBottomRadius()), t = ValueToLength(record->GetTopRadius());
    const double h = ValueToLength(record->GetHeight());
    const int axis = record->GetWhichAxis();
    // Points 1 to 3 are rebuilt only if the grid plane could be set for this axis. For a centre at
    // the origin, axis 2, bottom radius 5, top radius 2 and height 10, they become (5,0,0),
    // (2,0,0) and (2,0,10).
    if (SetGridPlaneOfAxis(axis)) {
        const CVec3D radial = axis == 0 ? CVec3D(0, 1, 0) : CVec3D(1, 0, 0);
        const CVec3D normal = axis == 0 ? CVec3D(1, 0, 0) : axis == 1 ? CVec3D(0, 1, 0) : CVec3D(0, 0, 1);
        m_points[1] = m_points[0] + radial * b;
        m_points[2] = m_points[0] + radial * t;
        m_points[3] = m_points[2] + normal * h;
    }
    return true;
}
