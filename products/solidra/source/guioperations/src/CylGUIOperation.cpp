/*
 * Builds a cylinder from up to three picks: the centre, a point that gives the radius and a point
 * that gives the height. TakePoint feeds cursor moves and clicks into m_points, which the drawing
 * and the bounding box read, and clicks also into m_round and m_height, which Commit copies into a
 * command record. m_stage tells how many of those points the preview may use, while m_numEntered
 * counts the points fixed by clicks. InitFromData goes the other way and rebuilds the three points
 * from a stored record.
 */
#include "solidra/CylGUIOperation.h"

#include <cmath>

#include "geomkernel/CylinderParameters.h"
#include "halvane/Diagnostics.h"
#include "halvane/Units.h"
#include "solidra/ISolidraGUIServices.h"
#include "solidra/PrimitiveCommands.h"
#include "solidra/SolidraManager.h"

namespace {
constexpr int kCylCentrePrompt = 3;
constexpr int kCylRadiusPrompt = 4;
constexpr int kCylHeightPrompt = 5;
} // namespace

CCylGUIOperation::CCylGUIOperation(CGUIOperationView* view)
    : CRoundShapeGUIOperation(view), m_guiManager(GetGUIManager())
{
    m_height = LengthToValue(0);
    // Zero sides means a round cylinder; the drawing methods switch to a polygon or prism only for
    // a count above zero.
    m_numSides = Value(0.0, Units::kNoUnits);
    ShowPrompt(kCylCentrePrompt);
}

// m_guiManager is not copied here, because the clone's own constructor has already fetched it.
void CCylGUIOperation::CopyShapeStateTo(CCylGUIOperation& clone) const
{
    CopyRoundStateTo(clone);
    clone.m_inPlaneModeSet = m_inPlaneModeSet;
    clone.m_height = m_height;
    clone.m_numSides = m_numSides;
}

std::unique_ptr<CGUIOperation> CCylGUIOperation::Clone(CGUIOperationView* view) const
{
    auto clone = std::make_unique<CCylGUIOperation>(view);
    CopyShapeStateTo(*clone);
    return clone;
}

void CCylGUIOperation::Restart()
{
    // Clearing the flag lets the first click of the next cylinder set the in-plane movement mode
    // again.
    m_inPlaneModeSet = false;
    m_numSides = Value(0.0, Units::kNoUnits);
    RestartStages(kCylCentrePrompt);
}

bool CCylGUIOperation::GetBoundingBox(CBox3D& box) const
{
    box = CBox3D();
    if (m_stage == 0)
        return true;
    const double r = GetDistance(m_points[0], m_points[1], true);
    // The third point counts only from stage 2 on; before that the box is flat.
    const double h = m_stage > 1 ? GetHeight(m_points[1], m_points[2]) : 0;
    box = InPlaneBox(m_points[0], r, h);
    return true;
}

void CCylGUIOperation::DrawBase(vgl_DrawFun& fun, int sides)
{
    const double r = GetDistance(m_points[0], m_points[1], true);
    if (std::abs(r) < GetModelingTolerance())
        return;
    if (sides > 0)
        DrawRegularPolygonBand(fun, m_points[0], m_points[1], sides);
    else
        DrawCircleBand(fun, m_points[0], r);
}

void CCylGUIOperation::DrawBody(vgl_DrawFun& fun, int sides)
{
    const double h = GetHeight(m_points[1], m_points[2]);
    // A height below tolerance would give a degenerate solid, so only the base outline is drawn.
    if (std::abs(h) < GetModelingTolerance()) {
        DrawBase(fun, sides);
        return;
    }
    if (sides > 0)
        DrawPrismBand(fun, m_points[0], m_points[1], h, sides);
    else
        DrawCylinderBand(fun, m_points[0], GetDistance(m_points[0], m_points[1], true),
                         GetAngleInPlane(m_points[0], m_points[1]), h);
}

bool CCylGUIOperation::DrawRubberBand(vgl_DrawFun& fun)
{
    if (m_stage < 1)
        return false;
    const int sides = int(m_numSides.GetValue());
    if (m_stage == 1)
        DrawBase(fun, sides);
    else
        DrawBody(fun, sides);
    return true;
}

void CCylGUIOperation::TakePoint(const CSnappedStatusData& status, bool click)
{
    const CPos3D p = GetWorkingPoint(status);
    if (m_numEntered == 1 && !IsOnPlaneLevel(p, m_round.centerPoint)) {
        // Off the centre's plane level: radius and height at once.
        m_stage = 2;
        // With the XY plane, centre (0,0,0) and p (3,4,10), the projection is (3,4,0), giving
        // radius 5 and height 10.
        const CPos3D projection = ProjectToPlaneLevel(p, m_round.centerPoint);
        m_points[1] = projection;
        m_round.radiusPoint = projection;
        m_round.xRadiusPoint = LengthToValue(projection.x());
        m_round.yRadiusPoint = LengthToValue(projection.y());
        m_round.zRadiusPoint = LengthToValue(projection.z());
        m_points[2] = p;
        if (click) {
            // Going from 1 straight to 3 skips the separate height pick, so the mode and prompt of
            // case 2 below are not used.
            m_numEntered = 3;
            m_round.radius = GetDistanceValue(m_round.centerPoint, projection, true);
            m_height = GetHeightValue(projection, p);
            SetReferencePoint(status);
        }
    } else {
        if (!FollowCursor(p, click))
            return;
        if (click) {
            SetReferencePoint(status);
            // Counted before the tests below, so 1 means that this click was the centre.
            ++m_numEntered;
            if (m_numEntered == 1) {
                m_round.TakeCentre(status, p);
            } else if (m_numEntered == 2) {
                m_round.TakeRadiusPoint(status, p);
                m_round.radius = GetDistanceValueOfForms(m_round.centerPosition, m_round.centerPoint,
                                                         status.GetPosition(), p, true);
            } else if (m_numEntered == 3) {
                m_height = GetHeightValue(m_round.radiusPoint, p);
            }
        }
    }
    // This runs for moves as well as clicks. After the centre, the in-plane mode is set once and
    // then again only while movement is out of plane; a code of 0 leaves the mode alone.
    switch (m_numEntered) {
    case 1:
        if (!m_inPlaneModeSet || (m_guiManager && m_guiManager->IsMovementOutOfPlane())) {
            if (const int code = GetInPlaneMovementCode())
                SetMode(code);
            m_inPlaneModeSet = true;
        }
        break;
    case 2:
        if (const int code = GetOutOfPlaneMovementCode())
            SetMode(code);
        break;
    case 3: SetMode(0); break;
    default: break;
    }
    switch (m_numEntered) {
    case 0: ShowPrompt(kCylCentrePrompt); break;
    case 1: ShowPrompt(kCylRadiusPrompt); break;
    case 2: ShowPrompt(kCylHeightPrompt); break;
    default: break;
    }
    m_lastPoint = p;
}

bool CCylGUIOperation::Commit()
{
    CSolidraManager* hub = GetManager();
    if (!hub)
        return false;
    CCylData data(hub);
    CCylinderParameters& record = data.Record();
    record.SetXCenter(m_round.xCenter);
    record.SetYCenter(m_round.yCenter);
    record.SetZCenter(m_round.zCenter);
    record.SetWhichAxis(GetWhichAxisOfPlane());
    record.SetRadius(m_round.radius);
    record.SetHeight(m_height);
    // The factory refers to the local record, so it must be used before this method returns.
    return CommitPartCommand(data, [&data](CSolidraManager* h) { return new CCylCmdEd(data, h); });
}

bool CCylGUIOperation::InitFromData(const CGeometryData& data, bool)
{
    const auto* record = dynamic_cast<const CCylinderParameters*>(data.GetParameters());
    TAV_ASSERT_TEXT(record, "params");
    if (!record)
        return false;
    m_stage = 3;
    m_points[0] = PointFromValues(record->GetXCenter(), record->GetYCenter(), record->GetZCenter());
    const double r = ValueToLength(record->GetRadius()), h = ValueToLength(record->GetHeight());
    // The radius point is laid along an in-plane axis and the height along the cylinder's own. For
    // axis 2, centre (1,2,0), radius 3 and height 5 give (4,2,0) and (4,2,5).
    switch (record->GetWhichAxis()) {
    case 0:
        SetGridPlaneOfAxis(0);
        m_points[1] = m_points[0] + CVec3D(0, r, 0);
        m_points[2] = m_points[1] + CVec3D(h, 0, 0);
        break;
    case 1:
        SetGridPlaneOfAxis(1);
        m_points[1] = m_points[0] + CVec3D(r, 0, 0);
        m_points[2] = m_points[1] + CVec3D(0, h, 0);
        break;
    case 2:
        SetGridPlaneOfAxis(2);
        m_points[1] = m_points[0] + CVec3D(r, 0, 0);
        m_points[2] = m_points[1] + CVec3D(0, 0, h);
        break;
    default: break;
    }
    m_numSides = record->GetNumSides();
    return true;
}
