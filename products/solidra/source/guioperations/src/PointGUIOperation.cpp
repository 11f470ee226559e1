/*
 * Places a reference point at the snapped position. TakePoint stores the position twice: as
 * values, which Commit validates and sends to the hub as a command, and as a working point, which
 * GetLastPoint hands out.
 */
#include "solidra/PointGUIOperation.h"

#include "solidra/ReferenceCommands.h"
#include "solidra/SnapMode.h"
#include "solidra/SolidraManager.h"

namespace {
constexpr int kPointPrompt = 3;
} // namespace

CPointGUIOperation::CPointGUIOperation(CGUIOperationView* view) : CGUIOperation(view)
{
    // Zero lengths give the coordinates a defined value before the first position arrives.
    m_xPoint = m_yPoint = m_zPoint = LengthToValue(0);
    ShowPrompt(kPointPrompt);
}

std::unique_ptr<CGUIOperation> CPointGUIOperation::Clone(CGUIOperationView* view) const
{
    auto clone = std::make_unique<CPointGUIOperation>(view);
    CopyBaseStateTo(*clone);
    clone->m_numEntered = m_numEntered;
    clone->m_xPoint = m_xPoint;
    clone->m_yPoint = m_yPoint;
    clone->m_zPoint = m_zPoint;
    clone->m_lastPoint = m_lastPoint;
    return clone;
}

void CPointGUIOperation::TakePoint(const CSnappedStatusData& status, bool click)
{
    // Coordinates follow moves as well as clicks; only a click marks the point as entered, and the
    // prompt is repeated until then.
    status.GetPosition().GetValues1(m_xPoint, m_yPoint, m_zPoint);
    if (click)
        m_numEntered = 1;
    if (m_numEntered == 0)
        ShowPrompt(kPointPrompt);
    m_lastPoint = GetWorkingPoint(status);
}

bool CPointGUIOperation::GetLastPoint(CPos3D& point) const
{
    point = m_lastPoint;
    return true;
}

bool CPointGUIOperation::Commit()
{
    CSolidraManager* hub = GetManager();
    if (!hub)
        return false;
    CPointData data(hub);
    data.SetPoint(m_xPoint, m_yPoint, m_zPoint);
    if (!data.Validate(true))
        return false;
    return hub->RunCommand(new CPointCmdEd(data, hub));
}
