#include "solidra/TransformGUIOperations.h"

#include <cmath>

#include "geomkernel/DuplicateParameters.h"
#include "solidra/DuplicateCommands.h"
#include "solidra/GUIOperationView.h"
#include "solidra/ISolidra.h"
#include "solidra/ISolidraDoc.h"
#include "solidra/ISolidraGUIServices.h"
#include "solidra/SnapMode.h"
#include "solidra/SolidraDataManager.h"
#include "solidra/SolidraManager.h"
#include "solidra/TransformCommands.h"

void CTwoPointGUIOperation::GetMirrorValues(Value (&base)[3], Value (&normal)[3]) const
{
    base[0] = GetXStart(), base[1] = GetYStart(), base[2] = GetZStart();
    const CVec3D d = GetEndPoint() - GetStartPoint();
    const CVec3D n = d / d.Length();
    for (int i = 0; i < 3; ++i)
        normal[i] = LengthToValue(n[i]);
}

void CTwoPointGUIOperation::EnterPointsFromValues(const Value (&start)[3], const CVec3D& offset)
{
    const CPos3D first = PointFromValues(start[0], start[1], start[2]);
    SetEnteredPoints(first, first + offset);
    SetStartValues(start[0], start[1], start[2]);
    SetNumEntered(2);
    SetStage(1);
}

void CTwoPointGUIOperation::GetMirrorTransform(CTransf3D& transform) const
{
    const CVec3D v = GetGlobalVector();
    transform = v.Length() < GetModelingTolerance() ? CTransf3D()
                                                     : CTransf3D::mirror_transf(GetGlobalFloatingStart(), v);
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
    CopyStateTo(*clone);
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

bool CMoveGUIOperation::InitFromData(const CGeometryData& data, bool)
{
    const auto* move = dynamic_cast<const CMoveData*>(&data);
    if (!move)
        return false;
    const Value origin[3] = {LengthToValue(0), LengthToValue(0), LengthToValue(0)};
    EnterPointsFromValues(origin, PointFromValues(move->GetTranslateVectorX(), move->GetTranslateVectorY(),
                                                  move->GetTranslateVectorZ()) - CPos3D(0, 0, 0));
    return true;
}

CPos3D CMoveGUIOperation::TransformPoint(const CPos3D& point, int) const
{
    return TranslatePoint(point, 1);
}

std::unique_ptr<CGUIOperation> CMirrorGUIOperation::Clone(CGUIOperationView* view) const
{
    auto clone = std::make_unique<CMirrorGUIOperation>(view);
    CopyStateTo(*clone);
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

bool CMirrorGUIOperation::InitFromData(const CGeometryData& data, bool)
{
    const auto* mirror = dynamic_cast<const CMirrorData*>(&data);
    if (!mirror)
        return false;
    const Value base[3] = {mirror->GetMirrorBaseX(), mirror->GetMirrorBaseY(), mirror->GetMirrorBaseZ()};
    EnterPointsFromValues(base, PointFromValues(mirror->GetMirrorNormalX(), mirror->GetMirrorNormalY(),
                                                mirror->GetMirrorNormalZ()) - CPos3D(0, 0, 0));
    return true;
}

std::unique_ptr<CGUIOperation> CDupMirrorGUIOperation::Clone(CGUIOperationView* view) const
{
    auto clone = std::make_unique<CDupMirrorGUIOperation>(view);
    CopyStateTo(*clone);
    return clone;
}

bool CDupMirrorGUIOperation::Commit()
{
    Value base[3], normal[3];
    GetMirrorValues(base, normal);
    return CommitForSelection<CDupMirrorData, CDupMirrorCmdEd>([&](CDupMirrorData& data) {
        data.FillDesignArguments();
        data.SetDuplicateMirrorBaseX(base[0]);
        data.SetDuplicateMirrorBaseY(base[1]);
        data.SetDuplicateMirrorBaseZ(base[2]);
        data.SetDuplicateMirrorNormalX(normal[0]);
        data.SetDuplicateMirrorNormalY(normal[1]);
        data.SetDuplicateMirrorNormalZ(normal[2]);
    });
}

bool CDupMirrorGUIOperation::InitFromData(const CGeometryData& data, bool)
{
    const auto* mirror = dynamic_cast<const CDupMirrorData*>(&data);
    if (!mirror)
        return false;
    const Value base[3] = {mirror->GetDuplicateMirrorBaseX(), mirror->GetDuplicateMirrorBaseY(),
                           mirror->GetDuplicateMirrorBaseZ()};
    EnterPointsFromValues(base, PointFromValues(mirror->GetDuplicateMirrorNormalX(),
                                                mirror->GetDuplicateMirrorNormalY(),
                                                mirror->GetDuplicateMirrorNormalZ()) -
                                    CPos3D(0, 0, 0));
    return true;
}

// ---- the record-holding operations ----

namespace {
CVec3D TransformAxisVector(int axis)
{
    return axis == 0 ? CVec3D(1, 0, 0) : axis == 1 ? CVec3D(0, 1, 0) : CVec3D(0, 0, 1);
}
} // namespace

template <class Data>
CRecordGUIOperation<Data>::CRecordGUIOperation(CGUIOperationView* view)
    : CDuplicateGUIOperation(view), m_data(std::make_unique<Data>(GetManager()))
{
}

template <class Data>
void CRecordGUIOperation<Data>::CopyRecordStateTo(CRecordGUIOperation& clone) const
{
    CopyStateTo(clone);
    clone.m_dataValid = m_dataValid;
    std::unique_ptr<CGeometryData> copy = m_data->Clone();
    if (auto* record = dynamic_cast<Data*>(copy.get())) {
        copy.release();
        clone.m_data.reset(record);
    }
}

template <class Data>
template <class Fill>
bool CRecordGUIOperation<Data>::TakeSelectionAndValues(bool interactive, Fill fill)
{
    CSolidraManager* hub = GetManager();
    CSolidraDataManager* dataManager = hub ? hub->GetDataManager() : nullptr;
    const std::vector<AString> names = dataManager ? dataManager->GetSelectedPartNames() : std::vector<AString>();
    m_data->SetSelections(names);
    if (!names.empty())
        fill(*m_data);
    const bool valid = m_data->ValidatePartAttributes(interactive, true);
    m_dataValid = !names.empty() && valid;
    return m_dataValid;
}

template <class Data>
template <class Command>
bool CRecordGUIOperation<Data>::CommitRecord()
{
    CSolidraManager* hub = GetManager();
    if (!hub || !m_data->ValidatePartAttributes(true, true))
        return false;
    // The hub reports a refusal (message 24552).
    return hub->RunCommand(new Command(*m_data, hub));
}

template <class Data>
void CRecordGUIOperation<Data>::OpenDialog(int type) const
{
    ISolidraGUIServices* gui = GetGUIManager();
    CSolidraManager* hub = GetManager();
    ISolidra* editor = hub ? hub->GetDesignContext() : nullptr;
    ISolidraDoc* doc = editor ? editor->GetDoc() : nullptr;
    if (gui && doc && gui->GetActiveViewManager() == GetView())
        doc->ShowCommandDialog(type);
}

template <class Data, int DialogType>
void CDialogRecordGUIOperation<Data, DialogType>::OnStart()
{
    this->OpenDialog(DialogType);
}

template <class Data, int DialogType>
bool CDialogRecordGUIOperation<Data, DialogType>::DrawRubberBand(vgl_DrawFun& fun)
{
    if (!this->m_dataValid)
        return false;
    this->DrawPreview(fun);
    return true;
}

template class CRecordGUIOperation<CRotateData>;
template class CRecordGUIOperation<CScaleData>;
template class CRecordGUIOperation<CDupAxisData>;
template class CRecordGUIOperation<CDupLineData>;
template class CDialogRecordGUIOperation<CRotateData, 15>;
template class CDialogRecordGUIOperation<CScaleData, 16>;
template class CDialogRecordGUIOperation<CDupAxisData, 22>;

// ---- rotate ----

std::unique_ptr<CGUIOperation> CRotateGUIOperation::Clone(CGUIOperationView* view) const
{
    auto clone = std::make_unique<CRotateGUIOperation>(view);
    CopyRecordStateTo(*clone);
    return clone;
}

bool CRotateGUIOperation::InitFromData(const CGeometryData& data, bool interactive)
{
    const auto* given = dynamic_cast<const CRotateData*>(&data);
    if (!given)
        return false;
    return TakeSelectionAndValues(interactive, [given](CRotateData& own) {
        own.SetRotateAxis(given->GetRotateAxis());
        own.SetRotateAngle(given->GetRotateAngle());
    });
}

bool CRotateGUIOperation::CanInitFromData(const CGeometryData& data) const
{
    const auto* given = dynamic_cast<const CRotateData*>(&data);
    if (!m_dataValid || !given || given->GetSelections().empty())
        return true;
    return given->GetRotateAxis() != m_data->GetRotateAxis() ||
           given->GetRotateAngle().GetValue() != m_data->GetRotateAngle().GetValue();
}

void CRotateGUIOperation::GetTransform(CTransf3D& transform, int copyIndex) const
{
    transform = CTransf3D::rotate_transf(m_data->GetRotateAngle().GetValue(), TransformAxisVector(m_data->GetRotateAxis()));
}

CPos3D CRotateGUIOperation::TransformPoint(const CPos3D& point, int copyIndex) const
{
    return RotatePoint(point, m_data->GetRotateAngle().GetValue(), m_data->GetRotateAxis(), copyIndex);
}

bool CRotateGUIOperation::Commit()
{
    return CommitRecord<CRotateCmdEd>();
}

// ---- scale ----

std::unique_ptr<CGUIOperation> CScaleGUIOperation::Clone(CGUIOperationView* view) const
{
    auto clone = std::make_unique<CScaleGUIOperation>(view);
    CopyRecordStateTo(*clone);
    return clone;
}

bool CScaleGUIOperation::InitFromData(const CGeometryData& data, bool interactive)
{
    const auto* given = dynamic_cast<const CScaleData*>(&data);
    if (!given)
        return false;
    return TakeSelectionAndValues(interactive, [given](CScaleData& own) {
        own.SetScaleX(given->GetScaleX());
        own.SetScaleY(given->GetScaleY());
        own.SetScaleZ(given->GetScaleZ());
    });
}

bool CScaleGUIOperation::CanInitFromData(const CGeometryData& data) const
{
    const auto* given = dynamic_cast<const CScaleData*>(&data);
    if (!m_dataValid || !given || given->GetSelections().empty())
        return true;
    return given->GetScaleX().GetValue() != m_data->GetScaleX().GetValue() ||
           given->GetScaleY().GetValue() != m_data->GetScaleY().GetValue() ||
           given->GetScaleZ().GetValue() != m_data->GetScaleZ().GetValue();
}

CPos3D CScaleGUIOperation::TransformPoint(const CPos3D& point, int) const
{
    return ScalePoint(point, m_data->GetScaleX().GetValue(), m_data->GetScaleY().GetValue(),
                      m_data->GetScaleZ().GetValue());
}

bool CScaleGUIOperation::Commit()
{
    return CommitRecord<CScaleCmdEd>();
}

// ---- duplicate around an axis ----

std::unique_ptr<CGUIOperation> CDupAxisGUIOperation::Clone(CGUIOperationView* view) const
{
    auto clone = std::make_unique<CDupAxisGUIOperation>(view);
    CopyRecordStateTo(*clone);
    return clone;
}

bool CDupAxisGUIOperation::InitFromData(const CGeometryData& data, bool interactive)
{
    const auto* given = dynamic_cast<const CDupAxisData*>(&data);
    if (!given)
        return false;
    return TakeSelectionAndValues(interactive, [given](CDupAxisData& own) {
        own.SetWhichAxis(given->GetWhichAxis());
        own.SetAngle(given->GetAngle());
        own.SetNumClones(given->GetNumClones());
        own.SetCreateNewObjects(given->GetCreateNewObjects());
    });
}

bool CDupAxisGUIOperation::CanInitFromData(const CGeometryData& data) const
{
    const auto* given = dynamic_cast<const CDupAxisData*>(&data);
    if (!m_dataValid || !given || given->GetSelections().empty())
        return true;
    return given->GetWhichAxis() != m_data->GetWhichAxis() ||
           given->GetNumClones().GetValue() != m_data->GetNumClones().GetValue() ||
           given->GetAngle().GetValue() != m_data->GetAngle().GetValue();
}

void CDupAxisGUIOperation::GetTransform(CTransf3D& transform, int copyIndex) const
{
    transform = CTransf3D::rotate_transf(copyIndex * m_data->GetAngle().GetValue(),
                                         TransformAxisVector(m_data->GetWhichAxis()));
}

CPos3D CDupAxisGUIOperation::TransformPoint(const CPos3D& point, int copyIndex) const
{
    return RotatePoint(point, m_data->GetAngle().GetValue(), m_data->GetWhichAxis(), copyIndex);
}

int CDupAxisGUIOperation::GetNumCopies() const
{
    return int(m_data->GetNumClones().GetValue());
}

bool CDupAxisGUIOperation::Commit()
{
    return CommitRecord<CDupAxisCmdEd>();
}

// ---- duplicate along a line ----

CDupLineGUIOperation::CDupLineGUIOperation(CGUIOperationView* view) : CRecordGUIOperation(view)
{
    ShowStepPrompt();
}

std::unique_ptr<CGUIOperation> CDupLineGUIOperation::Clone(CGUIOperationView* view) const
{
    auto clone = std::make_unique<CDupLineGUIOperation>(view);
    CopyRecordStateTo(*clone);
    return clone;
}

void CDupLineGUIOperation::ShowPendingDialog()
{
    if (GetNumEntered() < 2)
        return;
    m_dialogPending = false;
    OpenDialog(21);
}

bool CDupLineGUIOperation::InitFromData(const CGeometryData& data, bool interactive)
{
    const auto* given = dynamic_cast<const CDupLineData*>(&data);
    if (!given)
        return false;
    ISolidraGUIServices* gui = GetGUIManager();
    CSolidraManager* hub = GetManager();
    CSolidraDataManager* dataManager = hub ? hub->GetDataManager() : nullptr;
    if (gui && gui->IsMousePointEntry() && dataManager && !dataManager->GetSelectedPartNames().empty()) {
        const CVec3D v = GetEndPoint() - GetStartPoint();
        return TakeSelectionAndValues(interactive, [&](CDupLineData& own) {
            own.SetVector(LengthToValue(v.x()), LengthToValue(v.y()), LengthToValue(v.z()));
            own.SetNumClones(given->GetNumClones());
            own.SetCreateNewObjects(given->GetCreateNewObjects());
        });
    }
    // Dialog entry: the dialog's record whole, the vector from the origin.
    std::unique_ptr<CGeometryData> copy = given->Clone();
    if (auto* record = dynamic_cast<CDupLineData*>(copy.get())) {
        copy.release();
        m_data.reset(record);
    }
    const auto* line = dynamic_cast<const CDuplicateAlongLineParameters*>(m_data->GetParameters());
    const CPos3D origin(0, 0, 0);
    const CPos3D end = line ? PointFromValues(line->GetXComponent(), line->GetYComponent(), line->GetZComponent())
                            : origin;
    SetEnteredPoints(origin, end);
    SetStage(1);
    m_dataValid = !m_data->GetSelections().empty();
    return true;
}

bool CDupLineGUIOperation::CanInitFromData(const CGeometryData& data) const
{
    ISolidraGUIServices* gui = GetGUIManager();
    if (!gui || !gui->IsMousePointEntry())
        return true;
    const auto* given = dynamic_cast<const CDupLineData*>(&data);
    if (!m_dataValid || !given || given->GetSelections().empty())
        return true;
    return given->GetNumClones().GetValue() != m_data->GetNumClones().GetValue();
}

CPos3D CDupLineGUIOperation::TransformPoint(const CPos3D& point, int copyIndex) const
{
    return TranslatePoint(point, copyIndex);
}

int CDupLineGUIOperation::GetNumCopies() const
{
    return m_dataValid ? int(m_data->GetNumClones().GetValue()) : 2;
}

bool CDupLineGUIOperation::Commit()
{
    return CommitRecord<CDupLineCmdEd>();
}
