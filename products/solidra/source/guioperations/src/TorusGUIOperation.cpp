#include "solidra/TorusGUIOperation.h"

#include <algorithm>
#include <cmath>

#include "geomkernel/TorusParameters.h"
#include "solidra/PrimitiveCommands.h"
#include "solidra/SnapMode.h"
#include "solidra/SolidraManager.h"

namespace {
constexpr int kTorusCentrePrompt = 3;
constexpr int kTorusInnerPrompt = 4;
constexpr int kTorusOuterPrompt = 5;
} // namespace

CTorusGUIOperation::CTorusGUIOperation(CGUIOperationView* view) : CRoundShapeGUIOperation(view)
{
    m_outerRadius = LengthToValue(0);
    ShowPrompt(kTorusCentrePrompt);
}

std::unique_ptr<CGUIOperation> CTorusGUIOperation::Clone(CGUIOperationView* view) const
{
    auto clone = std::make_unique<CTorusGUIOperation>(view);
    CopyRoundStateTo(*clone);
    clone->m_outerRadius = m_outerRadius;
    return clone;
}

void CTorusGUIOperation::Restart()
{
    RestartStages(kTorusCentrePrompt);
}

bool CTorusGUIOperation::GetBoundingBox(CBox3D& box) const
{
    box = CBox3D();
    if (m_stage <= 0)
        return true;
    double r = GetDistance(m_points[0], m_points[1], true);
    if (m_stage > 1)
        r = std::max(r, GetDistance(m_points[0], m_points[2], true));
    box = InPlaneBox(m_points[0], r, 0);
    return true;
}

bool CTorusGUIOperation::DrawRubberBand(vgl_DrawFun& fun)
{
    if (m_stage < 1)
        return false;
    DrawCircleBand(fun, m_points[0], GetDistance(m_points[0], m_points[1], false));
    if (m_stage >= 2)
        DrawCircleBand(fun, m_points[0], GetDistance(m_points[0], m_points[2], false));
    return true;
}

void CTorusGUIOperation::TakePoint(const CSnappedStatusData& status, bool click)
{
    const CPos3D p = GetWorkingPoint(status);
    if (!FollowCursor(p, click))
        return;
    if (click) {
        SetReferencePoint(status);
        ++m_numEntered;
        if (m_numEntered == 1)
            m_round.TakeCentre(status, p);
        else if (m_numEntered == 2)
            m_round.radius =
                GetDistanceValueOfForms(m_round.centerPosition, m_round.centerPoint, status.GetPosition(), p, false);
        else if (m_numEntered == 3)
            m_outerRadius =
                GetDistanceValueOfForms(m_round.centerPosition, m_round.centerPoint, status.GetPosition(), p, false);
    }
    if (m_numEntered == 0)
        ShowPrompt(kTorusCentrePrompt);
    else if (m_numEntered == 1)
        ShowPrompt(kTorusInnerPrompt);
    else if (m_numEntered == 2)
        ShowPrompt(kTorusOuterPrompt);
    m_lastPoint = p;
}

bool CTorusGUIOperation::Commit()
{
    CSolidraManager* hub = GetManager();
    if (!hub)
        return false;
    CTorusData data(hub);
    CTorusParameters& record = data.Record();
    record.SetXCenter(m_round.xCenter);
    record.SetYCenter(m_round.yCenter);
    record.SetZCenter(m_round.zCenter);
    record.SetWhichAxis(GetWhichAxisOfPlane());
    const double a = ValueToLength(m_outerRadius), b = ValueToLength(m_round.radius);
    record.SetMinorRadius(LengthToValue(std::abs(a - b) / 2));
    record.SetMajorRadius(LengthToValue(std::abs(b + (a - b) / 2)));
    return CommitPartCommand(data, [&data](CSolidraManager* h) { return new CTorusCmdEd(data, h); });
}

bool CTorusGUIOperation::InitFromData(const CGeometryData& data, bool)
{
    const auto* record = dynamic_cast<const CTorusParameters*>(data.GetParameters());
    if (!record)
        return false;
    m_stage = 3;
    m_points[0] = PointFromValues(record->GetXCenter(), record->GetYCenter(), record->GetZCenter());
    const double minor = ValueToLength(record->GetMinorRadius()), major = ValueToLength(record->GetMajorRadius());
    const int axis = record->GetWhichAxis();
    if (SetGridPlaneOfAxis(axis)) {
        m_points[1] = m_points[0] + (axis == 0 ? CVec3D(0, minor, 0) : CVec3D(minor, 0, 0));
        m_points[2] = m_points[0] + (axis == 0 ? CVec3D(0, major, 0) : CVec3D(major, 0, 0));
    }
    return true;
}
