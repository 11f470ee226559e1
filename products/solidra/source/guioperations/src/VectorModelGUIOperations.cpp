/*
 * Turns a two-point vector into three modeling commands: sweeping parts, moving faces and
 * imprinting a projection. InitFromData fills an operation in one of two ways. With mouse entry,
 * the sweep and the projection build a new record from the selection and the clicked points;
 * otherwise the vector comes from the dialog's data and is shown as drawn from the origin. Commit
 * validates the record and runs the command through the hub. The sweep and the projection keep
 * their record as a member between these calls, while the face move builds its own inside Commit.
 */
#include "solidra/VectorModelGUIOperations.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "geomkernel/SweepParameters.h"
#include "geomkernel/LocalOperationParameters.h"
#include "geomkernel/SheetThickenParameters.h"
#include "halvane/Diagnostics.h"
#include "geometrycore/GeometryManager.h"
#include "geometrycore/IHistoryPart.h"
#include "solidra/FaceEdgeMoveCommands.h"
#include "solidra/ISolidraGUIServices.h"
#include "solidra/RecordClone.h"
#include "solidra/SolidraDataManager.h"
#include "solidra/SolidraManager.h"
#include "solidra/SolidraPreferences.h"

namespace {
constexpr int kSweepVectorDialogMode = 28;
constexpr int kProjectDialogMode = 39;
constexpr int kVectorModelStartPrompt = 3;

// The names of the selected parts that have a body, in selection order.
std::vector<AString> SelectedNamesWithBody(CSolidraManager* hub)
{
    std::vector<AString> names;
    // A null hub or data manager gives an empty list, which callers cannot tell from an empty
    // selection.
    CSolidraDataManager* data = hub ? hub->GetDataManager() : nullptr;
    if (!data)
        return names;
    std::vector<IPart*> parts;
    data->GetSelectedParts(parts, false);
    for (IPart* part : parts)
        names.push_back(part->GetName());
    return names;
}

} // namespace

// ---- sweep along a vector ----

CSweepVectorGUIOperation::CSweepVectorGUIOperation(CGUIOperationView* view)
    : CVectorGUIOperation(view), m_record(std::make_unique<CSweepVectorData>(GetManager()))
{
    ShowPrompt(kVectorModelStartPrompt);
}

std::unique_ptr<CGUIOperation> CSweepVectorGUIOperation::Clone(CGUIOperationView* view) const
{
    auto clone = std::make_unique<CSweepVectorGUIOperation>(view);
    // If the record cannot be cloned, the clone keeps the new one its constructor made, so
    // m_record is not null in either case.
    if (std::unique_ptr<CSweepVectorData> record = CloneRecordAs<CSweepVectorData>(*m_record))
        clone->m_record = std::move(record);
    return clone;
}

void CSweepVectorGUIOperation::ShowPendingDialog()
{
    // The pending flag is cleared only when the dialog is about to be shown; a call made too early
    // leaves it set for a later one.
    if (GetNumEntered() < 2)
        return;
    m_dialogPending = false;
    ShowDialogOfMode(kSweepVectorDialogMode);
}

bool CSweepVectorGUIOperation::InitFromData(const CGeometryData& data, bool interactive)
{
    const auto* given = dynamic_cast<const CSweepVectorData*>(&data);
    CSolidraManager* hub = GetManager();
    if (!given || !hub)
        return false;
    ISolidraGUIServices* gui = GetGUIManager();
    if (gui && gui->IsMousePointEntry()) {
        // A fresh record each time: a refusal of an earlier selection must not stick.
        m_record = std::make_unique<CSweepVectorData>(hub);
        const std::vector<AString> names = SelectedNamesWithBody(hub);
        m_record->SetSelections(names);
        // With nothing selected the record gets neither draft nor vector, and the validation below
        // decides the result.
        if (!names.empty()) {
            m_record->SetDraftAngle(given->GetDraftAngle());
            m_record->SetDraftType(given->GetDraftType());
            // The sweep vector is the difference of the clicked points in working coordinates:
            // from (1, 2, 0) to (4, 2, 5) it is (3, 0, 5).
            const CPos3D start = GetStartPoint(), end = GetEndPoint();
            m_record->SetSweepVectorX(LengthToValue(end.x() - start.x()));
            m_record->SetSweepVectorY(LengthToValue(end.y() - start.y()));
            m_record->SetSweepVectorZ(LengthToValue(end.z() - start.z()));
        }
        return m_record->ValidatePartAttributes(interactive, true);
    }
    // Dialog entry: the dialog's record as it stands, its vector drawn from the origin.
    std::unique_ptr<CSweepVectorData> record = CloneRecordAs<CSweepVectorData>(*given);
    if (!record)
        return false;
    m_record = std::move(record);
    const auto* sweep = dynamic_cast<const CVectorSweepParameters*>(m_record->GetParameters());
    // Parameters of another type leave the points and the count as they were; the cloned record is
    // still accepted.
    if (sweep) {
        const CPos3D v = PointFromValues(sweep->GetSweepVectorX(), sweep->GetSweepVectorY(), sweep->GetSweepVectorZ());
        SetEnteredPoints(CPos3D(0, 0, 0), v);
        SetNumEntered(2);
    }
    return true;
}

bool CSweepVectorGUIOperation::Commit()
{
    CSolidraManager* hub = GetManager();
    // Validation runs again here, always interactively, because a record taken from the dialog was
    // not validated in InitFromData.
    if (!hub || !m_record->ValidatePartAttributes(true, true))
        return false;
    // The hub reports a refusal (message 24552).
    return hub->RunCommand(new CSweepVectorCmdEd(*m_record, hub));
}

// ---- move faces by a vector ----

CMoveFacesGUIOperation::CMoveFacesGUIOperation(CGUIOperationView* view) : CVectorGUIOperation(view)
{
    ShowPrompt(kVectorModelStartPrompt);
}

std::unique_ptr<CGUIOperation> CMoveFacesGUIOperation::Clone(CGUIOperationView* view) const
{
    auto clone = std::make_unique<CMoveFacesGUIOperation>(view);
    CopyStateTo(*clone);
    return clone;
}

bool CMoveFacesGUIOperation::InitFromData(const CGeometryData& data, bool interactive)
{
    // Just the move vector is taken from the data. The faces are read from the selection at
    // Commit, so a selection changed in between is the one that counts.
    const auto* given = dynamic_cast<const CMoveFacesParameters*>(data.GetParameters());
    if (!given)
        return false;
    const CPos3D v = PointFromValues(given->GetMoveVectorX(), given->GetMoveVectorY(), given->GetMoveVectorZ());
    SetEnteredPoints(CPos3D(0, 0, 0), v);
    SetNumEntered(2);
    return true;
}

// Fills the record with the selected faces and the parts that own them. It returns false without a
// data manager or main geometry instance, or when the record finds no part for the names.
bool CMoveFacesGUIOperation::SelectFaces(CMoveFacesData& record, CSolidraManager* hub)
{
    CSolidraDataManager* dataManager = hub ? hub->GetDataManager() : nullptr;
    CGeometryManager* manager = hub ? hub->GetGeometryManager() : nullptr;
    CGeometryManagerInstance* main = manager ? manager->GetMainInstance() : nullptr;
    if (!dataManager || !main)
        return false;
    std::vector<int> faces;
    dataManager->GetSelectedFaces(faces, false);
    std::vector<int> owners;
    std::vector<AString> names;
    for (int face : faces) {
        const int owner = main->GetBodyIDOfFace(face);
        // Owners run parallel to the faces, one entry per face, while names holds each part once.
        // Faces 11 and 12 of body 5 and face 20 of body 7 give owners 5, 5, 7 and two names.
        owners.push_back(owner);
        IHistoryPart* part = hub->GetPart(owner);
        if (part && std::find(names.begin(), names.end(), part->GetName()) == names.end())
            names.push_back(part->GetName());
    }
    record.SetSelections(names);
    // The parts are read back from the record, so this tests whether the names set above lead to
    // parts, not merely whether faces were selected.
    std::vector<IPart*> parts;
    record.GetSelectedParts(parts);
    if (parts.empty())
        return false;
    for (size_t i = 0; i < faces.size(); ++i)
        record.AddSelectedEntity(faces[i], owners[i]);
    // The move follows the vector that Commit sets next, not the face normals.
    record.SetMoveAlongNormalFlag(false);
    return true;
}

bool CMoveFacesGUIOperation::Commit()
{
    CSolidraManager* hub = GetManager();
    CMoveFacesData record(hub);
    // SelectFaces fails for a null hub, which is why the hub is used further down without a test
    // of its own.
    if (!SelectFaces(record, hub))
        return false;
    const CPos3D start = GetStartPoint(), end = GetEndPoint();
    record.SetMoveVector(LengthToValue(end.x() - start.x()), LengthToValue(end.y() - start.y()),
                         LengthToValue(end.z() - start.z()));
    if (!record.ValidatePartAttributes(true, true))
        return false;
    return hub->RunCommand(new CMoveFacesCmdEd(record, hub));
}

// ---- imprint a projection along a vector ----

CProjectGUIOperation::CProjectGUIOperation(CGUIOperationView* view)
    : CVectorGUIOperation(view), m_record(std::make_unique<CProjectData>(GetManager()))
{
}

std::unique_ptr<CGUIOperation> CProjectGUIOperation::Clone(CGUIOperationView* view) const
{
    auto clone = std::make_unique<CProjectGUIOperation>(view);
    if (std::unique_ptr<CProjectData> record = CloneRecordAs<CProjectData>(*m_record))
        clone->m_record = std::move(record);
    // The points are copied as well as the record, so the clone goes on from the same click with
    // the same line.
    CopyStateTo(*clone);
    return clone;
}

void CProjectGUIOperation::ShowPendingDialog()
{
    if (GetNumEntered() < 2)
        return;
    m_dialogPending = false;
    ShowDialogOfMode(kProjectDialogMode);
}

bool CProjectGUIOperation::InitFromData(const CGeometryData& data, bool interactive)
{
    const auto* given = dynamic_cast<const CProjectData*>(&data);
    TAV_ASSERT_TEXT(given, "data");
    CSolidraManager* hub = GetManager();
    // The refusal is tested apart from the assertion, so data of another type ends here with false
    // instead of a null dereference.
    if (!given || !hub)
        return false;
    ISolidraGUIServices* gui = GetGUIManager();
    if (gui && gui->IsMousePointEntry()) {
        m_record = std::make_unique<CProjectData>(hub);
        m_record->SetSelections(SelectedNamesWithBody(hub));
        m_record->SetKeepOriginals(CSolidraPreferences::GetInstance().GetCloneBeforeProject() != 0);
        m_record->SetNormalProjection(false);
        const CVec3D v = GetEndPoint() - GetStartPoint();
        const double length = v.Length();
        // The direction is stored as a unit vector without units, since the distance is a separate
        // value taken from the given data. A vector (0, 3, 4) has length 5 and becomes (0, 0.6,
        // 0.8); a zero vector is kept as it is, which avoids dividing by zero.
        const CVec3D u = length > 0 ? v * (1 / length) : v;
        m_record->SetDirection(Value(u.x(), Units::kNoUnits), Value(u.y(), Units::kNoUnits),
                               Value(u.z(), Units::kNoUnits));
        m_record->SetDistance(given->GetDistance());
        return true;
    }
    std::unique_ptr<CProjectData> record = CloneRecordAs<CProjectData>(*given);
    if (!record)
        return false;
    m_record = std::move(record);
    Value x, y, z;
    m_record->GetDirection(x, y, z);
    // The stored direction serves as the end point, so the line drawn from the origin shows the
    // direction and not the projection distance.
    SetEnteredPoints(CPos3D(0, 0, 0), CPos3D(x.GetValue(), y.GetValue(), z.GetValue()));
    SetNumEntered(2);
    return true;
}

bool CProjectGUIOperation::CanInitFromData(const CGeometryData& data) const
{
    ISolidraGUIServices* gui = GetGUIManager();
    // Without mouse entry any data is accepted; the comparison below applies to mouse entry alone.
    if (!gui || !gui->IsMousePointEntry())
        return true;
    const auto* given = dynamic_cast<const CProjectData*>(&data);
    TAV_ASSERT_TEXT(given, "data");
    if (!given)
        return false;
    Value gx, gy, gz, ox, oy, oz;
    const bool givenDirection = given->GetDirection(gx, gy, gz);
    const bool ownDirection = m_record->GetDirection(ox, oy, oz);
    // Data equal to the operation's own record in every compared field is turned down, as it would
    // bring nothing new; one difference, such as another distance, is enough to accept it. The
    // results of GetDirection are compared too, so success on one side and failure on the other
    // counts as a difference.
    const bool same = given->GetBlankPart() == m_record->GetBlankPart() &&
                      given->GetToolParts() == m_record->GetToolParts() &&
                      given->GetKeepOriginals() == m_record->GetKeepOriginals() &&
                      given->GetNormalProjection() == m_record->GetNormalProjection() &&
                      given->GetDistance() == m_record->GetDistance() && givenDirection == ownDirection &&
                      gx == ox && gy == oy && gz == oz;
    return !same;
}

bool CProjectGUIOperation::Commit()
{
    CSolidraManager* hub = GetManager();
    // The record must have been filled by InitFromData first; the one made in the constructor has
    // been given nothing but the hub.
    if (!hub || !m_record->ValidatePartAttributes(true, true))
        return false;
    return hub->RunCommand(new CProjectCmdEd(*m_record, hub));
}
