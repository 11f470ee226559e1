/*
 * Builds a circle from a centre click and a radius click, and previews it as a regular polygon
 * when a segment count is set. TakePoint lets FollowCursor track the cursor on moves and clicks
 * alike, and on clicks records Values in m_round, which Commit copies into the command's record.
 * Drawing and the bounding box take their geometry from m_points, so a move changes the preview
 * without changing what would be committed.
 */
#include "solidra/CircleGUIOperation.h"

#include "geomkernel/CircleParameters.h"
#include "halvane/Diagnostics.h"
#include "halvane/Units.h"
#include "solidra/ISolidraGUIServices.h"
#include "solidra/PrimitiveCommands.h"
#include "solidra/SnapMode.h"
#include "solidra/SolidraManager.h"
#include "solidra/SolidraPreferences.h"

namespace {
constexpr int kCircleCentrePrompt = 3;
constexpr int kCircleRadiusPrompt = 4;
} // namespace

CCircleGUIOperation::CCircleGUIOperation(CGUIOperationView* view)
    : CRoundShapeGUIOperation(view), m_guiManager(GetGUIManager())
{
    m_numSegments = Value(0.0, Units::kNoUnits);
    ShowPrompt(kCircleCentrePrompt);
}

// Copies all state that Clone must carry over, without creating the object itself. A field added
// to this class has to be copied here too, or a clone would start with the constructor's value.
void CCircleGUIOperation::CopyShapeStateTo(CCircleGUIOperation& clone) const
{
    CopyRoundStateTo(clone);
    clone.m_numSegments = m_numSegments;
}

std::unique_ptr<CGUIOperation> CCircleGUIOperation::Clone(CGUIOperationView* view) const
{
    auto clone = std::make_unique<CCircleGUIOperation>(view);
    CopyShapeStateTo(*clone);
    return clone;
}

void CCircleGUIOperation::Restart()
{
    m_numSegments = Value(0.0, Units::kNoUnits);
    RestartStages(kCircleCentrePrompt);
}

bool CCircleGUIOperation::GetBoundingBox(CBox3D& box) const
{
    box = CBox3D();
    if (m_stage > 0)
        box = InPlaneBox(m_points[0], GetDistance(m_points[0], m_points[1], true), 0);
    return true;
}

void CCircleGUIOperation::DrawCircleOrPolygon(vgl_DrawFun& fun, int sides)
{
    // A count of 0 or less means a true circle, which needs only the radius. A count of 6 gives a
    // six-sided band, for which the second point itself is passed and not just its distance.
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
    // A refused position ends the call, so the prompt, the mode and m_lastPoint stay as they were.
    if (!FollowCursor(p, click))
        return;
    if (click) {
        SetReferencePoint(status);
        ++m_numEntered;
        if (m_numEntered == 1) {
            m_round.TakeCentre(status, p);
        } else if (m_numEntered == 2) {
            m_round.TakeRadiusPoint(status, p);
            m_round.radius =
                GetDistanceValueOfForms(m_round.centerPosition, m_round.centerPoint, status.GetPosition(), p, true);
        }
    }
    // Tested on moves as well as clicks, so in-plane movement is restored even if it is changed
    // after the centre click. A zero code leaves the mode alone.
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
    record.SetXCenter(m_round.xCenter);
    record.SetYCenter(m_round.yCenter);
    record.SetZCenter(m_round.zCenter);
    // The axis is read from the plane at commit time; it is not recorded with the centre click.
    record.SetWhichAxis(GetWhichAxisOfPlane());
    record.SetRadius(m_round.radius);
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
    // The radius point must lie in the circle's plane, so axis 0 offsets along y and the others
    // along x. Centre (1,2,3) with radius 5 gives (1,7,3) for axis 0 and (6,2,3) for axis 2.
    if (SetGridPlaneOfAxis(record->GetWhichAxis()))
        m_points[1] = m_points[0] + (record->GetWhichAxis() == 0 ? CVec3D(0, r, 0) : CVec3D(r, 0, 0));
    m_numSegments = record->GetNumSegments();
    return true;
}
