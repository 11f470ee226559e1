/*
 * Keeps one picked point in two forms: the snapped position's coordinates, which Commit hands to
 * the GUI services as the user position, and the working point that GetLastPoint reports.
 */
#include "solidra/UserPositionGUIOperation.h"

#include "solidra/ISolidraGUIServices.h"
#include "solidra/SnapMode.h"

COnePointGUIOperation::COnePointGUIOperation(CGUIOperationView* view) : CGUIOperation(view)
{
    m_x = m_y = m_z = LengthToValue(0);
}

void COnePointGUIOperation::CopyOnePointStateTo(COnePointGUIOperation& clone) const
{
    CopyBaseStateTo(clone);
    clone.m_taken = m_taken;
    clone.m_x = m_x;
    clone.m_y = m_y;
    clone.m_z = m_z;
    clone.m_lastPoint = m_lastPoint;
}

void COnePointGUIOperation::TakePoint(const CSnappedStatusData& status, bool click)
{
    status.GetPosition().GetValues1(m_x, m_y, m_z);
    // The coordinates follow the cursor on every call, but the point counts as taken once a click
    // arrives; a later move does not undo that.
    if (click)
        m_taken = true;
    m_lastPoint = GetWorkingPoint(status);
}

bool COnePointGUIOperation::GetLastPoint(CPos3D& point) const
{
    point = m_lastPoint;
    return true;
}

std::unique_ptr<CGUIOperation> CGetUserPositionGUIOperation::Clone(CGUIOperationView* view) const
{
    auto clone = std::make_unique<CGetUserPositionGUIOperation>(view);
    CopyOnePointStateTo(*clone);
    return clone;
}

bool CGetUserPositionGUIOperation::Commit()
{
    if (ISolidraGUIServices* gui = GetGUIManager())
        gui->SetUserPosition(PointFromValues(m_x, m_y, m_z));
    return true;
}
