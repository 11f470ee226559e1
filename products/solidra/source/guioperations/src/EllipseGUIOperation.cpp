/*
 * Builds an ellipse from three clicks: the centre, the end of the major radius, and a point the
 * curve passes through. TakePoint turns accepted clicks into the values that Commit writes to the
 * record, while the staged points drive the rubber band and the bounding box. InitFromData goes
 * the other way, from a record to preview points. Both directions must agree on which in-plane
 * axis carries the major radius.
 */
#include "solidra/EllipseGUIOperation.h"

#include <algorithm>

#include "geomkernel/EllipseParameters.h"
#include "halvane/Diagnostics.h"
#include "halvane/Units.h"
#include "solidra/PrimitiveCommands.h"
#include "solidra/SnapMode.h"
#include "solidra/SolidraManager.h"
#include "solidra/SolidraPreferences.h"

namespace {
constexpr int kEllipseCentrePrompt = 3;
constexpr int kEllipseMajorPrompt = 4;
constexpr int kEllipseMinorPrompt = 5;
} // namespace

CEllipseGUIOperation::CEllipseGUIOperation(CGUIOperationView* view) : CStagedGUIOperation(view)
{
    const Value zero = LengthToValue(0);
    m_xCenter = m_yCenter = m_zCenter = zero;
    m_majRadius = zero;
    // Zero segments means a smooth outline: DrawRubberBand then draws a circle where a positive
    // count gives a polygon.
    m_ratio = m_numSegments = Value(0.0, Units::kNoUnits);
    ShowPrompt(kEllipseCentrePrompt);
}

std::unique_ptr<CGUIOperation> CEllipseGUIOperation::Clone(CGUIOperationView* view) const
{
    auto clone = std::make_unique<CEllipseGUIOperation>(view);
    CopyStagesTo(*clone);
    clone->m_xCenter = m_xCenter;
    clone->m_yCenter = m_yCenter;
    clone->m_zCenter = m_zCenter;
    clone->m_majRadius = m_majRadius;
    clone->m_ratio = m_ratio;
    clone->m_centerPoint = m_centerPoint;
    clone->m_centerPosition = m_centerPosition;
    clone->m_majorLength = m_majorLength;
    clone->m_numSegments = m_numSegments;
    return clone;
}

void CEllipseGUIOperation::Restart()
{
    m_numEntered = 0;
    m_stage = 0;
    m_numSegments = Value(0.0, Units::kNoUnits);
    ShowPrompt(kEllipseCentrePrompt);
}

bool CEllipseGUIOperation::GetBoundingBox(CBox3D& box) const
{
    box = CBox3D();
    if (m_stage == 0)
        return true;
    // The box is a square around the centre. Taking the larger of the cursor distance and the
    // stored major length keeps the whole ellipse inside while the cursor is close to the centre.
    const double r = GetDistance(m_points[0], m_points[size_t(m_stage >= 2 ? 2 : 1)], true);
    box = InPlaneBox(m_points[0], std::max(r, m_majorLength), 0);
    return true;
}

bool CEllipseGUIOperation::DrawRubberBand(vgl_DrawFun& fun)
{
    if (m_stage < 1)
        return false;
    const int n = int(m_numSegments.GetValue());
    // b is 0 before stage 2, and also when no ellipse with this major radius passes through the
    // point. Both cases fall through to the polygon or circle preview.
    const double b = m_stage >= 2 ? GetEllipseSecondRadius(m_points[0], m_points[2], m_majorLength) : 0;
    if (b > 0)
        DrawEllipseBand(fun, m_points[0], m_majorLength, b, n);
    else if (n > 0)
        DrawRegularPolygonBand(fun, m_points[0], m_points[1], n);
    else
        DrawCircleBand(fun, m_points[0], GetDistance(m_points[0], m_points[1], true));
    return true;
}

void CEllipseGUIOperation::TakePoint(const CSnappedStatusData& status, bool click)
{
    const CPos3D p = GetWorkingPoint(status);
    if (!FollowCursor(p, click))
        return;
    if (click) {
        ++m_numEntered;
        if (m_numEntered == 1) {
            SetReferencePoint(status);
            status.GetPosition().GetValues1(m_xCenter, m_yCenter, m_zCenter);
            m_centerPoint = p;
            m_centerPosition = status.GetPosition();
        } else if (m_numEntered == 2) {
            // Goes through the snapped positions as well as the points, so that a radius typed as
            // an expression can stay an expression. The plain length on the next line serves the
            // preview and the ratio.
            m_majRadius = GetDistanceValueOfForms(m_centerPosition, m_centerPoint, status.GetPosition(), p, true);
            m_majorLength = GetDistance(m_centerPoint, p, true);
        } else if (m_numEntered == 3) {
            const double minor = GetEllipseSecondRadius(m_centerPoint, p, m_majorLength);
            // The record stores the minor radius as a fraction of the major one: 4 and 2 give 0.5.
            // A zero major length gives ratio 0 and avoids the division.
            m_ratio = Value(m_majorLength > 0 ? minor / m_majorLength : 0.0, Units::kNoUnits);
        }
    }
    // Axis locks: u after the centre, v after the major point.
    const int normal = GetNormalAxis();
    // Each lock follows the axis order of GetEllipseSecondRadius. With Z as the normal, u is X
    // (mode 7) and v is Y (mode 8); with X as the normal they are Y and Z (8, then 9).
    if (m_numEntered == 1 && normal <= 2)
        SetMode(normal == 2 ? 7 : normal == 0 ? 8 : 9);
    else if (m_numEntered == 2 && normal <= 2)
        SetMode(normal == 2 ? 8 : normal == 0 ? 9 : 7);
    m_lastPoint = p;
    if (m_numEntered == 0)
        ShowPrompt(kEllipseCentrePrompt);
    else if (m_numEntered == 1)
        ShowPrompt(kEllipseMajorPrompt);
    else if (m_numEntered == 2)
        ShowPrompt(kEllipseMinorPrompt);
}

bool CEllipseGUIOperation::Commit()
{
    CSolidraManager* hub = GetManager();
    if (!hub)
        return false;
    CEllipseData data(hub);
    CEllipseParameters& record = data.Record();
    record.SetXCenter(m_xCenter);
    record.SetYCenter(m_yCenter);
    record.SetZCenter(m_zCenter);
    record.SetWhichAxis(GetWhichAxisOfPlane());
    record.SetMajRadius(m_majRadius);
    record.SetRatio(m_ratio);
    record.SetIsCovered(CSolidraPreferences::GetInstance().GetCoverLines() != 0);
    // The lambda holds data by reference, which works because CommitPartCommand calls it before
    // returning, while data still exists.
    return CommitPartCommand(data, [&data](CSolidraManager* h) { return new CEllipseCmdEd(data, h); });
}

bool CEllipseGUIOperation::InitFromData(const CGeometryData& data, bool)
{
    const auto* record = dynamic_cast<const CEllipseParameters*>(data.GetParameters());
    TAV_ASSERT_TEXT(record, "params");
    if (!record)
        return false;
    m_points[0] = PointFromValues(record->GetXCenter(), record->GetYCenter(), record->GetZCenter());
    const double a = ValueToLength(record->GetMajRadius());
    const double ratio = record->GetRatio().GetValue();
    const double b = a * ratio;
    switch (record->GetWhichAxis()) {
    case 0:
        // The grid plane is set along with the points, since the drawing helpers take their normal
        // from the current plane. The offsets put a on u and b on v, as GetEllipseSecondRadius
        // expects: here Y and Z.
        SetGridPlaneOfAxis(0);
        m_points[1] = m_points[0] + CVec3D(0, a, 0);
        m_points[2] = m_points[0] + CVec3D(0, 0, b);
        break;
    case 1:
        SetGridPlaneOfAxis(1);
        m_points[1] = m_points[0] + CVec3D(0, 0, a);
        m_points[2] = m_points[0] + CVec3D(b, 0, 0);
        break;
    case 2:
        SetGridPlaneOfAxis(2);
        m_points[1] = m_points[0] + CVec3D(a, 0, 0);
        m_points[2] = m_points[0] + CVec3D(0, b, 0);
        break;
    default: break;
    }
    m_majorLength = a;
    m_stage = ratio > 0 ? 2 : 1;
    m_numSegments = record->GetNumSegments();
    // False even after a successful load, so InitFromDataAndRedraw shows the preview but does not
    // go on to Finish.
    return false;
}
