/*
 * Collects the two clicks of a circle, first the centre and then a point at the radius, previews
 * the circle as a rubber band and runs the circle command. The preview draws from m_stage and
 * m_points, m_numEntered counts the clicks, and the clicked Values are kept beside them for
 * Commit. A record handed to InitFromData changes the preview and leaves the Values that Commit
 * sends as they were.
 */
#include "solidra/CircleGUIOperation.h"

#include "geomkernel/CircleParameters.h"
#include "halvane/Diagnostics.h"
#include "halvane/Units.h"
#include "solidra/PrimitiveCommands.h"
#include "solidra/SnapMode.h"
#include "solidra/SolidraGUIManager.h"
#include "solidra/SolidraManager.h"
#include "solidra/SolidraPreferences.h"

namespace {
constexpr int kCircleCentrePrompt = 3;
constexpr int kCircleRadiusPrompt = 4;
} // namespace

CCircleGUIOperation::CCircleGUIOperation(CGUIOperationView* view)
    : CStagedGUIOperation(view), m_guiManager(GetGUIManager())
{
    const Value zero = LengthToValue(0);
    m_xCenter = m_yCenter = m_zCenter = zero;
    m_xRadiusPoint = m_yRadiusPoint = m_zRadiusPoint = zero;
    m_radius = zero;
    m_numSegments = Value(0.0, Units::kNoUnits);
    ShowPrompt(kCircleCentrePrompt);
}

void CCircleGUIOperation::CopyCircleStateTo(CCircleGUIOperation& clone) const
{
    CopyStagesTo(clone);
    clone.m_xCenter = m_xCenter;
    clone.m_yCenter = m_yCenter;
    clone.m_zCenter = m_zCenter;
    clone.m_xRadiusPoint = m_xRadiusPoint;
    clone.m_yRadiusPoint = m_yRadiusPoint;
    clone.m_zRadiusPoint = m_zRadiusPoint;
    clone.m_radius = m_radius;
    clone.m_centerPoint = m_centerPoint;
    clone.m_radiusPoint = m_radiusPoint;
    clone.m_numSegments = m_numSegments;
}

std::unique_ptr<CGUIOperation> CCircleGUIOperation::Clone(CGUIOperationView* view) const
{
    auto clone = std::make_unique<CCircleGUIOperation>(view);
    CopyCircleStateTo(*clone);
    return clone;
}

void CCircleGUIOperation::Restart()
{
    // The old points and Values stay in place. With m_stage at 0 DrawRubberBand draws nothing and
    // GetBoundingBox gives a default box, so they do not show before the next clicks overwrite
    // them.
    m_numEntered = 0;
    m_stage = 0;
    m_numSegments = Value(0.0, Units::kNoUnits);
    ShowPrompt(kCircleCentrePrompt);
}

bool CCircleGUIOperation::GetBoundingBox(CBox3D& box) const
{
    box = CBox3D();
    if (m_stage > 0)
        box = InPlaneBox(m_points[0], GetDistance(m_points[0], m_points[1], true), 0);
    return true;
}

// A side count of 0 means a true circle, which needs just the distance between the two points; a
// polygon needs the second point itself.
void CCircleGUIOperation::DrawCircleOrPolygon(vgl_DrawFun& fun, int sides)
{
    if (sides > 0)
        DrawRegularPolygonBand(fun, m_points[0], m_points[1], sides);
    else
        DrawCircleBand(fun, m_points[0], GetDistance(m_points[0], m_points[1], true));
}

bool CCircleGUIOperation::DrawRubberBand(vgl_DrawFun& fun)
{
    if (m_stage < 1)
        return false;
    DrawCircleOrPolygon(fun, int(m_numSegments.GetValue()));
    return true;
}

void CCircleGUIOperation::TakePoint(const CSnappedStatusData& status, bool click)
{
    const CPos3D p = GetWorkingPoint(status);
    // When FollowCursor declines the point, the click is not counted and the prompt and last point
    // stay as they are.
    if (!FollowCursor(p, click))
        return;
    if (click) {
        SetReferencePoint(status);
        ++m_numEntered;
        if (m_numEntered == 1) {
            // The snapped position's Values go to the command; the plain point p is kept for
            // measuring the radius at the second click.
            status.GetPosition().GetValues1(m_xCenter, m_yCenter, m_zCenter);
            m_centerPoint = p;
        } else if (m_numEntered == 2) {
            m_radiusPoint = p;
            status.GetPosition().GetValues1(m_xRadiusPoint, m_yRadiusPoint, m_zRadiusPoint);
            m_radius = GetDistanceValue(m_centerPoint, p, true);
        }
    }
    // Once the centre is in, movement is switched to an in-plane mode unless the manager has one
    // already; a code of 0 leaves the mode alone.
    if (m_numEntered > 0 && m_guiManager && !m_guiManager->IsMovementInPlane())
        if (const int code = GetInPlaneMovementCode())
            SetMode(code);
    if (m_numEntered == 0)
        ShowPrompt(kCircleCentrePrompt);
    else if (m_numEntered == 1)
        ShowPrompt(kCircleRadiusPrompt);
    m_lastPoint = p;
}

bool CCircleGUIOperation::Commit()
{
    CSolidraManager* hub = GetManager();
    if (!hub)
        return false;
    CCircleData data(hub);
    CCircleParameters& record = data.Record();
    record.SetXCenter(m_xCenter);
    record.SetYCenter(m_yCenter);
    record.SetZCenter(m_zCenter);
    record.SetWhichAxis(GetWhichAxisOfPlane());
    record.SetRadius(m_radius);
    record.SetIsCovered(CSolidraPreferences::GetInstance().GetCoverLines() != 0);
    return CommitPartCommand(data, [&data](CSolidraManager* h) { return new CCircleCmdEd(data, h); });
}

bool CCircleGUIOperation::InitFromData(const CGeometryData& data, bool)
{
    const auto* record = dynamic_cast<const CCircleParameters*>(data.GetParameters());
    TAV_ASSERT_TEXT(record, "params");
    if (!record)
        return false;
    m_stage = 2;
    m_points[0] = PointFromValues(record->GetXCenter(), record->GetYCenter(), record->GetZCenter());
    const double r = ValueToLength(record->GetRadius());
    // The radius point is laid off along an axis lying in the circle's plane. With centre (1, 2,
    // 3) and radius 5, axis 0 gives (1, 7, 3), and axis 1 or 2 gives (6, 2, 3). If the plane is
    // refused, the previous point stays.
    if (SetGridPlaneOfAxis(record->GetWhichAxis()))
        m_points[1] = m_points[0] + (record->GetWhichAxis() == 0 ? CVec3D(0, r, 0) : CVec3D(r, 0, 0));
    m_numSegments = record->GetNumSegments();
    return true;
}
