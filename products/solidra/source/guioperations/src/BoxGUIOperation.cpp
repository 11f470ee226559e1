/*
 * Turns mouse positions into a box: a first corner, the opposite corner of the base, then the
 * height. TakePoint receives both moves and clicks; it stores the drawn geometry in m_points and,
 * on the clicks that settle them, the Values that Commit sends to the command. m_numEntered counts
 * clicks while m_stage is the index of the point being dragged, so drawing follows m_stage and the
 * prompts and movement modes follow m_numEntered. InitFromData fills the points and Values from
 * dialog data instead, so preview and commit also work without clicks.
 */
#include "solidra/BoxGUIOperation.h"

#include <cmath>

#include "geomkernel/BoxParameters.h"
#include "solidra/GUIOperationView.h"
#include "solidra/ISolidraGUIServices.h"
#include "solidra/PrimitiveCommands.h"
#include "solidra/SnapMode.h"
#include "solidra/SolidraManager.h"

namespace {
constexpr int kPositionPrompt = 3;
constexpr int kCornerPrompt = 4;
constexpr int kHeightPrompt = 5;
} // namespace

CBoxGUIOperation::CBoxGUIOperation(CGUIOperationView* view)
    : CDialogModeGUIOperation(view), m_guiManager(GetGUIManager())
{
    CSolidraManager* hub = GetManager();
    const Value empty = hub ? hub->LengthToValue(0) : Value();
    m_xPosition = m_yPosition = m_zPosition = empty;
    m_xSize = m_ySize = m_zSize = empty;
    ShowPrompt(kPositionPrompt);
}

std::unique_ptr<CGUIOperation> CBoxGUIOperation::Clone(CGUIOperationView* view) const
{
    auto clone = std::make_unique<CBoxGUIOperation>(view);
    CopyBaseStateTo(*clone);
    clone->m_inPlaneModeSet = m_inPlaneModeSet;
    clone->m_numEntered = m_numEntered;
    clone->m_stage = m_stage;
    // Only points up to the current stage are copied. Stage 3, which InitFromData sets, is one
    // past the last point used, so the second bound ends the loop at m_points[2].
    for (int i = 0; i <= m_stage && i < 3; ++i)
        clone->m_points[i] = m_points[i];
    clone->m_xPosition = m_xPosition;
    clone->m_yPosition = m_yPosition;
    clone->m_zPosition = m_zPosition;
    clone->m_xSize = m_xSize;
    clone->m_ySize = m_ySize;
    clone->m_zSize = m_zSize;
    clone->m_firstPoint = m_firstPoint;
    clone->m_lastPoint = m_lastPoint;
    return clone;
}

void CBoxGUIOperation::Restart()
{
    m_inPlaneModeSet = false;
    m_numEntered = 0;
    m_stage = 0;
    ShowPrompt(kPositionPrompt);
}

bool CBoxGUIOperation::GetBoundingBox(CBox3D& box) const
{
    box = CBox3D();
    if (m_stage == 0)
        return true;
    const CPos3D& a = m_points[0];
    // At stage 1 only the base corner has been reached; from stage 2 on m_points[2] is the far
    // corner.
    const CPos3D& b = m_stage == 1 ? m_points[1] : m_points[2];
    box.Expand(a);
    box.Expand(b);
    return true;
}

bool CBoxGUIOperation::DrawRubberBand(vgl_DrawFun& fun)
{
    switch (m_stage) {
    case 0:
        return false;
    case 1:
        DrawRectangleBand(fun, m_points[0], m_points[1]);
        return true;
    default:
        DrawBoxBand(fun, m_points[0], m_points[2]);
        return true;
    }
}

bool CBoxGUIOperation::GetLastPoint(CPos3D& point) const
{
    if (m_stage == 0)
        return false;
    point = m_lastPoint;
    return true;
}

void CBoxGUIOperation::TakePoint(const CSnappedStatusData& status, bool click)
{
    ResumeFromPreview(m_stage, m_numEntered, 3);
    const CPos3D p = GetWorkingPoint(status);
    const double tol = GetModelingTolerance();
    const int plane = m_guiManager ? m_guiManager->GetDrawingPlane() : 0;
    if (m_numEntered == 1 && !IsOnPlaneLevel(p, m_firstPoint)) {
        // Off the first corner's plane level: this is the far corner.
        m_stage = 2;
        m_points[2] = p;
        if (click) {
            // Counting this click as the third skips the separate height step. m_points[1] is not
            // written on this path, so later drawing must rely on points 0 and 2.
            m_numEntered = 3;
            m_xSize = LengthToValue(p.x() - m_firstPoint.x());
            m_ySize = LengthToValue(p.y() - m_firstPoint.y());
            m_zSize = LengthToValue(p.z() - m_firstPoint.z());
            SetReferencePoint(status);
        }
    } else {
        // Moves within tolerance of the point already shown are dropped before the stage can
        // advance. After the second click the stage is still 1, so the height stage starts only
        // once the cursor leaves that corner.
        if (!click && m_stage > 0) {
            const CPos3D& q = m_points[m_stage];
            if (std::abs(p.x() - q.x()) < tol && std::abs(p.y() - q.y()) < tol && std::abs(p.z() - q.z()) < tol)
                return;
        }
        if (m_numEntered == 1)
            m_stage = 1;
        else if (m_numEntered == 2)
            m_stage = 2;
        m_points[m_stage] = p;
        if (click) {
            ++m_numEntered;
            if (m_numEntered == 1) {
                status.GetPosition().GetValues1(m_xPosition, m_yPosition, m_zPosition);
                m_firstPoint = p;
            } else if (m_numEntered == 3) {
                // Sizes are signed differences from the position Values: a first corner at x = 10
                // and a last point at x = 4 give an x size of -6.
                m_xSize = LengthToValue(p.x() - ValueToLength(m_xPosition));
                m_ySize = LengthToValue(p.y() - ValueToLength(m_yPosition));
                m_zSize = LengthToValue(p.z() - ValueToLength(m_zPosition));
            }
            SetReferencePoint(status);
        }
    }
    switch (m_numEntered) {
    case 1:
        // This switch also runs on plain moves. The flag keeps the mode from being set again on
        // each of them, unless movement has gone out of plane while the second corner is still
        // due.
        if (!m_inPlaneModeSet || (m_guiManager && m_guiManager->IsMovementOutOfPlane())) {
            if (plane >= 0 && plane <= 2)
                SetMode(plane == 1 ? 2 : plane == 2 ? 3 : 1);
            m_inPlaneModeSet = true;
        }
        break;
    case 2:
        // For the height, planes 0, 1 and 2 select modes 6, 4 and 5, where the base corner used 1,
        // 2 and 3. Another plane number leaves the mode alone.
        if (plane >= 0 && plane <= 2)
            SetMode(plane == 1 ? 4 : plane == 2 ? 5 : 6);
        break;
    case 3:
        SetMode(0);
        break;
    default:
        break;
    }
    switch (m_numEntered) {
    case 0: ShowPrompt(kPositionPrompt); break;
    case 1: ShowPrompt(kCornerPrompt); break;
    case 2: ShowPrompt(kHeightPrompt); break;
    default: break;
    }
    m_lastPoint = p;
}

bool CBoxGUIOperation::Commit()
{
    CSolidraManager* hub = GetManager();
    if (!hub)
        return false;
    CBoxData data(hub);
    data.Record().SetValues(m_xPosition, m_yPosition, m_zPosition, m_xSize, m_ySize, m_zSize);
    // The lambda holds data by reference, so it may be called only while this method is still
    // running.
    return CommitPartCommand(data, [&data](CSolidraManager* h) { return new CBoxCommand(data, h); });
}

bool CBoxGUIOperation::InitFromData(const CGeometryData& data, bool)
{
    const auto* box = dynamic_cast<const CBoxData*>(&data);
    if (!box)
        return false;
    const auto* record = dynamic_cast<const CBoxParameters*>(box->GetParameters());
    if (!record)
        return false;
    // No click sets stage 3; it marks a box that came from data. TakePoint passes it through
    // ResumeFromPreview before using the stage as an index.
    m_stage = 3;
    // The Values as the dialog holds them, so that a finish commits the
    // dialog's box and not an empty one.
    m_xPosition = record->GetXPosition();
    m_yPosition = record->GetYPosition();
    m_zPosition = record->GetZPosition();
    m_xSize = record->GetXSize();
    m_ySize = record->GetYSize();
    m_zSize = record->GetZSize();
    m_points[0] = PointFromValues(record->GetXPosition(), record->GetYPosition(), record->GetZPosition());
    // Subtracting the origin turns a size into a vector. Position (1,2,3) with size (4,5,6) gives
    // (5,7,3) here and (5,7,9) for the far corner.
    m_points[1] = m_points[0] + (PointFromValues(record->GetXSize(), record->GetYSize(), LengthToValue(0)) - CPos3D(0, 0, 0));
    m_points[2] = m_points[0] + (PointFromValues(record->GetXSize(), record->GetYSize(), record->GetZSize()) - CPos3D(0, 0, 0));
    return true;
}
