#include "solidra/TransformGUIOperations.h"

#include <cmath>

#include "solidra/DuplicateCommands.h"
#include "solidra/GUIOperationView.h"
#include "solidra/SnapMode.h"
#include "solidra/SolidraDataManager.h"
#include "solidra/SolidraGUIManager.h"
#include "solidra/SolidraManager.h"
#include "solidra/TransformCommands.h"

namespace {
bool TwoPointWithin(const CPos3D& a, const CPos3D& b, double tol)
{
    return std::abs(a.x() - b.x()) < tol && std::abs(a.y() - b.y()) < tol && std::abs(a.z() - b.z()) < tol;
}
} // namespace

CTwoPointGUIOperation::CTwoPointGUIOperation(CGUIOperationView* view) : CDialogModeGUIOperation(view)
{
    m_xStart = m_yStart = m_zStart = LengthToValue(0);
}

void CTwoPointGUIOperation::Restart()
{
    m_numEntered = 0;
    m_stage = 0;
}

bool CTwoPointGUIOperation::IsVectorValid() const
{
    return !TwoPointWithin(m_startPoint, m_endPoint, GetModelingTolerance());
}

void CTwoPointGUIOperation::CopyTwoPointStateTo(CTwoPointGUIOperation& other) const
{
    CopyBaseStateTo(other);
    other.m_numEntered = m_numEntered;
    other.m_stage = m_stage;
    other.m_points = m_points;
    other.m_xStart = m_xStart;
    other.m_yStart = m_yStart;
    other.m_zStart = m_zStart;
    other.m_startPoint = m_startPoint;
    other.m_endPoint = m_endPoint;
    other.m_lastPoint = m_lastPoint;
}

bool CTwoPointGUIOperation::GetLastPoint(CPos3D& point) const
{
    if (m_stage == 0)
        return false;
    point = m_lastPoint;
    return true;
}

void CTwoPointGUIOperation::TakePoint(const CSnappedStatusData& status, bool click)
{
    const CPos3D w = GetWorkingPoint(status);
    if (!click && m_stage > 0 && TwoPointWithin(w, m_points[size_t(m_stage)], GetModelingTolerance()))
        return;
    if (m_numEntered == 1)
        m_stage = 1;
    m_points[size_t(m_stage)] = w;
    if (click) {
        SetReferencePoint(status);
        if (m_numEntered == 0) {
            status.GetPosition().GetValues1(m_xStart, m_yStart, m_zStart);
            m_startPoint = w;
            m_numEntered = 1;
        } else {
            m_endPoint = w;
            m_numEntered = 2;
            if (!IsVectorValid()) {
                // Nothing to move by: the vector is entered again.
                m_numEntered = 0;
                m_stage = 0;
            }
        }
    }
    ShowStepPrompt();
    m_lastPoint = w;
}

bool CTwoPointGUIOperation::DrawRubberBand(vgl_DrawFun& fun)
{
    if (m_stage < 1)
        return false;
    DrawSegment(fun, m_points[0], m_points[1]);
    return true;
}

void CTwoPointGUIOperation::GetMirrorValues(Value (&base)[3], Value (&normal)[3]) const
{
    base[0] = m_xStart, base[1] = m_yStart, base[2] = m_zStart;
    const CVec3D d = m_endPoint - m_startPoint;
    const CVec3D n = d / d.Length();
    for (int i = 0; i < 3; ++i)
        normal[i] = LengthToValue(n[i]);
}

template <class Data, class Command, class Fill>
bool CTwoPointGUIOperation::CommitForSelection(Fill fill)
{
    CSolidraManager* hub = GetManager();
    CSolidraDataManager* dataManager = hub ? hub->GetDataManager() : nullptr;
    if (!dataManager)
        return false;
    Data data(hub);
    data.SetSelections(dataManager->GetSelectedPartNames());
    fill(data);
    if (!data.ValidatePartAttributes(true, true))
        return false;
    // The hub reports a refusal (message 24552).
    return hub->RunCommand(new Command(data, hub));
}

// ---- the members ----

std::unique_ptr<CGUIOperation> CMoveGUIOperation::Clone(CGUIOperationView* view) const
{
    auto clone = std::make_unique<CMoveGUIOperation>(view);
    CopyTwoPointStateTo(*clone);
    return clone;
}

bool CMoveGUIOperation::Commit()
{
    const CVec3D v = GetEndPoint() - GetStartPoint();
    return CommitForSelection<CMoveData, CMoveCmdEd>([&](CMoveData& data) {
        data.SetTranslateVectorX(LengthToValue(v.x()));
        data.SetTranslateVectorY(LengthToValue(v.y()));
        data.SetTranslateVectorZ(LengthToValue(v.z()));
    });
}

std::unique_ptr<CGUIOperation> CMirrorGUIOperation::Clone(CGUIOperationView* view) const
{
    auto clone = std::make_unique<CMirrorGUIOperation>(view);
    CopyTwoPointStateTo(*clone);
    return clone;
}

bool CMirrorGUIOperation::Commit()
{
    Value base[3], normal[3];
    GetMirrorValues(base, normal);
    return CommitForSelection<CMirrorData, CMirrorCmdEd>([&](CMirrorData& data) {
        data.SetMirrorBaseX(base[0]);
        data.SetMirrorBaseY(base[1]);
        data.SetMirrorBaseZ(base[2]);
        data.SetMirrorNormalX(normal[0]);
        data.SetMirrorNormalY(normal[1]);
        data.SetMirrorNormalZ(normal[2]);
    });
}

std::unique_ptr<CGUIOperation> CDupMirrorGUIOperation::Clone(CGUIOperationView* view) const
{
    auto clone = std::make_unique<CDupMirrorGUIOperation>(view);
    CopyTwoPointStateTo(*clone);
    return clone;
}

bool CDupMirrorGUIOperation::Commit()
{
    Value base[3], normal[3];
    GetMirrorValues(base, normal);
    return CommitForSelection<CDupMirrorData, CDupMirrorCmdEd>([&](CDupMirrorData& data) {
        data.SetDuplicateMirrorBaseX(base[0]);
        data.SetDuplicateMirrorBaseY(base[1]);
        data.SetDuplicateMirrorBaseZ(base[2]);
        data.SetDuplicateMirrorNormalX(normal[0]);
        data.SetDuplicateMirrorNormalY(normal[1]);
        data.SetDuplicateMirrorNormalZ(normal[2]);
    });
}
