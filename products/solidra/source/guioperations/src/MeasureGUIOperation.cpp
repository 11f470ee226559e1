/*
 * Reports the position under the cursor or at a click as a measurement, without creating any
 * geometry. TakePoint keeps the working point for GetLastPoint and passes the global point on: to
 * the GUI services from the active view, and to the operation's own view on a click. The
 * destructor removes the position shown in that view.
 */
#include "solidra/MeasureGUIOperation.h"

#include "geomkernel/GeometryPosition.h"
#include "solidra/GUIOperationView.h"
#include "solidra/ISolidraGUIServices.h"
#include "solidra/SnapMode.h"

CInterrogateGUIOperation::CInterrogateGUIOperation(CGUIOperationView* view) : CGUIOperation(view)
{
    // Until this mark is lifted GetLastPoint refuses, so the initial m_lastPoint is not taken for
    // a real position.
    MarkRubberBandErased();
}

CInterrogateGUIOperation::~CInterrogateGUIOperation()
{
    if (CGUIOperationView* view = GetView())
        view->RemoveMeasuredPosition();
}

std::unique_ptr<CGUIOperation> CInterrogateGUIOperation::Clone(CGUIOperationView* view) const
{
    auto clone = std::make_unique<CInterrogateGUIOperation>(view);
    CopyBaseStateTo(*clone);
    clone->m_lastPoint = m_lastPoint;
    clone->m_complete = m_complete;
    return clone;
}

bool CInterrogateGUIOperation::GetLastPoint(CPos3D& point) const
{
    if (IsRubberBandErased())
        return false;
    point = m_lastPoint;
    return true;
}

void CInterrogateGUIOperation::TakePoint(const CSnappedStatusData& status, bool click)
{
    m_lastPoint = GetWorkingPoint(status);
    // The measured point: absolute, global coordinates.
    const CPos3D p = GetGlobalPoint(status);
    CGeometryPosition position;
    position.SetAbsolute(LengthToValue(p.x()), LengthToValue(p.y()), LengthToValue(p.z()));
    // Without the test on the active view, one cursor move would be reported once per view.
    ISolidraGUIServices* gui = GetGUIManager();
    // Every view runs the operation: the active one speaks for the design.
    if (gui && gui->GetActiveViewManager() == GetView())
        gui->OnMeasuredPosition(position, click);
    if (click)
        if (CGUIOperationView* view = GetView())
            view->ShowMeasuredPosition(position);
}
