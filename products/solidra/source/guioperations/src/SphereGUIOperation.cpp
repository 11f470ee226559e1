#include "solidra/SphereGUIOperation.h"

#include "geomkernel/SphereParameters.h"
#include "solidra/PrimitiveCommands.h"
#include "solidra/SnapMode.h"
#include "solidra/SolidraManager.h"

namespace {
constexpr int kSphereCentrePrompt = 3;
constexpr int kSphereRadiusPrompt = 4;
} // namespace

CSphereGUIOperation::CSphereGUIOperation(CGUIOperationView* view) : CRoundShapeGUIOperation(view)
{
    ShowPrompt(kSphereCentrePrompt);
}

std::unique_ptr<CGUIOperation> CSphereGUIOperation::Clone(CGUIOperationView* view) const
{
    auto clone = std::make_unique<CSphereGUIOperation>(view);
    CopyRoundStateTo(*clone);
    return clone;
}

void CSphereGUIOperation::Restart()
{
    RestartStages(kSphereCentrePrompt);
}

bool CSphereGUIOperation::GetBoundingBox(CBox3D& box) const
{
    box = CBox3D();
    if (m_stage <= 0)
        return true;
    const double r = GetDistance(m_points[0], m_points[1], false);
    box.Expand(m_points[0] - CVec3D(r, r, r));
    box.Expand(m_points[0] + CVec3D(r, r, r));
    return true;
}

bool CSphereGUIOperation::DrawRubberBand(vgl_DrawFun& fun)
{
    if (m_stage < 1)
        return false;
    DrawCircleBand(fun, m_points[0], GetDistance(m_points[0], m_points[1], false));
    return true;
}

void CSphereGUIOperation::TakePoint(const CSnappedStatusData& status, bool click)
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
            m_round.radius = GetDistanceValue(m_round.centerPoint, p, false);
    }
    if (m_numEntered == 0)
        ShowPrompt(kSphereCentrePrompt);
    else if (m_numEntered == 1)
        ShowPrompt(kSphereRadiusPrompt);
    m_lastPoint = p;
}

bool CSphereGUIOperation::Commit()
{
    CSolidraManager* hub = GetManager();
    if (!hub)
        return false;
    CSphereData data(hub);
    CSphereParameters& record = data.Record();
    record.SetValues(m_round.xCenter, m_round.yCenter, m_round.zCenter, m_round.radius);
    return CommitPartCommand(data, [&data](CSolidraManager* h) { return new CSphereCmdEd(data, h); });
}

bool CSphereGUIOperation::InitFromData(const CGeometryData& data, bool)
{
    const auto* record = dynamic_cast<const CSphereParameters*>(data.GetParameters());
    if (!record)
        return false;
    m_stage = 2;
    m_points[0] = PointFromValues(record->GetXCenter(), record->GetYCenter(), record->GetZCenter());
    m_points[1] = m_points[0] + CVec3D(ValueToLength(record->GetRadius()), 0, 0);
    return true;
}
