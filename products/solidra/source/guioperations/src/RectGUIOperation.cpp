/*
 * Builds a rectangle from two clicks: the first fixes a corner, the second gives the signed width
 * and height in the drawing plane. TakePoint follows the cursor and stores these values, while
 * DrawRubberBand and GetBoundingBox work from the two points in m_points. Commit copies the stored
 * values into a CRectData record and hands it over for a CRectCmdEd command. InitFromData goes the
 * other way and rebuilds the two points from a record.
 */
#include "solidra/RectGUIOperation.h"

#include "geomkernel/RectangleParameters.h"
#include "solidra/PrimitiveCommands.h"
#include "solidra/SnapMode.h"
#include "solidra/SolidraManager.h"
#include "solidra/SolidraPreferences.h"

namespace {
constexpr int kRectCornerPrompt = 3;
constexpr int kRectOppositePrompt = 4;
} // namespace

CRectGUIOperation::CRectGUIOperation(CGUIOperationView* view) : CStagedGUIOperation(view)
{
    const Value zero = LengthToValue(0);
    m_xStart = m_yStart = m_zStart = zero;
    m_height = m_width = zero;
    ShowPrompt(kRectCornerPrompt);
}

std::unique_ptr<CGUIOperation> CRectGUIOperation::Clone(CGUIOperationView* view) const
{
    auto clone = std::make_unique<CRectGUIOperation>(view);
    CopyStagesTo(*clone);
    // CopyStagesTo takes only the clone, so the corner and sizes are copied one by one; a new
    // member of this class needs its own line here.
    clone->m_xStart = m_xStart;
    clone->m_yStart = m_yStart;
    clone->m_zStart = m_zStart;
    clone->m_height = m_height;
    clone->m_width = m_width;
    return clone;
}

void CRectGUIOperation::Restart()
{
    // Only the counters go back to zero. The old corner and sizes stay until the next two clicks
    // overwrite them.
    m_numEntered = 0;
    m_stage = 0;
    ShowPrompt(kRectCornerPrompt);
}

bool CRectGUIOperation::GetBoundingBox(CBox3D& box) const
{
    box = CBox3D();
    // At stage 0 the box stays as constructed, and the result is still true.
    if (m_stage > 0) {
        box.Expand(m_points[0]);
        box.Expand(m_points[1]);
    }
    return true;
}

bool CRectGUIOperation::DrawRubberBand(vgl_DrawFun& fun)
{
    if (m_stage < 1)
        return false;
    DrawRectangleBand(fun, m_points[0], m_points[1]);
    return true;
}

void CRectGUIOperation::TakePoint(const CSnappedStatusData& status, bool click)
{
    const CPos3D p = GetWorkingPoint(status);
    if (!FollowCursor(p, click))
        return;
    if (click) {
        if (m_numEntered == 0) {
            status.GetPosition().GetValues1(m_xStart, m_yStart, m_zStart);
        } else {
            // (u, v): XY (x, y), YZ (y, z), XZ (z, x).
            const CPos3D start = PointFromValues(m_xStart, m_yStart, m_zStart);
            const int normal = GetNormalAxis();
            // Width runs along u and height along v. With normal 1, start (1, 0, 2) and p (4, 0,
            // 7), u is 2 and v is 0, so the width is 5 and the height 3. A second corner on the
            // lower side gives a negative size, which is stored as it is.
            const int u = normal == 2 ? 0 : normal == 0 ? 1 : 2;
            const int v = normal == 2 ? 1 : normal == 0 ? 2 : 0;
            m_width = LengthToValue(p[u] - start[u]);
            m_height = LengthToValue(p[v] - start[v]);
        }
        SetReferencePoint(status);
        ++m_numEntered;
    }
    // Tested after the increment, so it already applies on the click that sets the first corner.
    if (m_numEntered == 1)
        KeepMovementInPlane();
    if (m_numEntered == 0)
        ShowPrompt(kRectCornerPrompt);
    else if (m_numEntered == 1)
        ShowPrompt(kRectOppositePrompt);
    m_lastPoint = p;
}

bool CRectGUIOperation::Commit()
{
    CSolidraManager* hub = GetManager();
    if (!hub)
        return false;
    CRectData data(hub);
    CRectangleParameters& record = data.Record();
    record.SetWhichAxis(GetWhichAxisOfPlane());
    record.SetXStart(m_xStart);
    record.SetYStart(m_yStart);
    record.SetZStart(m_zStart);
    record.SetWidth(m_width);
    record.SetHeight(m_height);
    record.SetIsCovered(CSolidraPreferences::GetInstance().GetCoverLines() != 0);
    // The lambda holds data by reference, so it must not be called after Commit returns.
    return CommitPartCommand(data, [&data](CSolidraManager* h) { return new CRectCmdEd(data, h); });
}

bool CRectGUIOperation::InitFromData(const CGeometryData& data, bool)
{
    const auto* record = dynamic_cast<const CRectangleParameters*>(data.GetParameters());
    if (!record)
        return false;
    m_stage = 2;
    m_points[0] = PointFromValues(record->GetXStart(), record->GetYStart(), record->GetZStart());
    const double w = ValueToLength(record->GetWidth()), h = ValueToLength(record->GetHeight());
    const int axis = record->GetWhichAxis();
    // Inverse of the mapping in TakePoint: for axis 1, width 5 and height 3 give the offset (3, 0,
    // 5).
    if (SetGridPlaneOfAxis(axis))
        m_points[1] = m_points[0] + (axis == 0 ? CVec3D(0, w, h) : axis == 1 ? CVec3D(h, 0, w) : CVec3D(w, h, 0));
    return false;
}
