#pragma once
// The selection moved, mirrored or duplicated as a mirror image by two
// points clicked or typed in the view:
//   CMoveGUIOperation (drawing mode 13): the reference point and the target
//     point of the move vector; the selected parts move by their difference.
//   CMirrorGUIOperation (mode 14): a point on the mirror plane and the
//     target of the plane's normal from it; the selected parts are mirrored.
//   CDupMirrorGUIOperation (mode 20): the same two points; the selected
//     parts get mirrored copies.
// Each commits the same command as the script's Move, Mirror and
// DuplicateMirror with the points' Values (the mirror normal of unit
// length). A vector of zero length is entered again from its first point;
// nothing selected leaves the design as it was (the validation says why).
// While the second point follows the cursor, the selected parts' outlines
// are shown where the command would put them (the moved or mirrored copy).
// A record from a dialog or a script gives the two points back
// (InitFromData): the move's from the origin to its vector, the mirror's
// from its base to base + normal.
//
// CTwoPointGUIOperation is their common part on the duplicate base: the
// start point follows the cursor until clicked, then the end point; the
// vector between them is shown as a line, with the copies.
#include <memory>

#include "solidra/DuplicateCommands.h"
#include "solidra/GUIOperation.h"
#include "solidra/TransformCommands.h"
#include "solidra/VectorGUIOperation.h"

class CTwoPointGUIOperation : public CDuplicateGUIOperation {
public:
    explicit CTwoPointGUIOperation(CGUIOperationView* view) : CDuplicateGUIOperation(view) {}

    bool IsDialogMode() const override { return true; }
    bool CanInitFromData(const CGeometryData& data) const override { return true; }
    // A zero vector is entered again.
    bool IsVectorValid() const override { return CVectorGUIOperation::IsVectorValid(); }

protected:
    // The plane of a mirror: the start point's Values as entered, and the
    // unit vector from the start to the end point as length Values.
    void GetMirrorValues(Value (&base)[3], Value (&normal)[3]) const;
    // The two points from a record's Values (working coordinates), entered;
    // the start keeps the record's Values.
    void EnterPointsFromValues(const Value (&start)[3], const CVec3D& offset);
    // The mirror plane through the global start normal to the vector.
    void GetMirrorTransform(CTransf3D& transform) const;
    // Runs the command for the data manager's selected parts; false
    // (nothing run) when the record refuses them.
    template <class Data, class Command, class Fill>
    bool CommitForSelection(Fill fill);
};

class CMoveGUIOperation : public CTwoPointGUIOperation {
public:
    explicit CMoveGUIOperation(CGUIOperationView* view) : CTwoPointGUIOperation(view) { ShowStepPrompt(); }
    std::unique_ptr<CGUIOperation> Clone(CGUIOperationView* view) const override;
    int GetOpTableRow() const override { return 23; }
    bool Commit() override;
    bool InitFromData(const CGeometryData& data, bool interactive) override;
    CPos3D TransformPoint(const CPos3D& point, int copyIndex) const override;
};

class CMirrorGUIOperation : public CTwoPointGUIOperation {
public:
    explicit CMirrorGUIOperation(CGUIOperationView* view) : CTwoPointGUIOperation(view) { ShowStepPrompt(); }
    std::unique_ptr<CGUIOperation> Clone(CGUIOperationView* view) const override;
    int GetOpTableRow() const override { return 21; }
    bool Commit() override;
    bool InitFromData(const CGeometryData& data, bool interactive) override;
    void GetTransform(CTransf3D& transform, int copyIndex) const override { GetMirrorTransform(transform); }
    CPos3D TransformPoint(const CPos3D& point, int copyIndex) const override { return MirrorPoint(point); }
};

class CDupMirrorGUIOperation : public CTwoPointGUIOperation {
public:
    explicit CDupMirrorGUIOperation(CGUIOperationView* view) : CTwoPointGUIOperation(view) { ShowStepPrompt(); }
    std::unique_ptr<CGUIOperation> Clone(CGUIOperationView* view) const override;
    int GetOpTableRow() const override { return 68; }
    bool Commit() override;
    bool InitFromData(const CGeometryData& data, bool interactive) override;
    void GetTransform(CTransf3D& transform, int copyIndex) const override { GetMirrorTransform(transform); }
    CPos3D TransformPoint(const CPos3D& point, int copyIndex) const override { return MirrorPoint(point); }
};

// ---- the operations that hold their command's record ----
//
//   CRotateGUIOperation (mode 15), CScaleGUIOperation (mode 16) and
//   CDupAxisGUIOperation (mode 22) take their values from their modeless
//   dialog alone (15, 16, 22, opened when the operation starts in the active
//   view); mouse events do nothing. The dialog hands its record: the
//   selected parts become the record's selection, the dialog's values are
//   copied and validated, and while the record is valid the copies are
//   previewed. The dialog's finish commits the record.
//   CDupLineGUIOperation (mode 21) takes the two points of the vector first,
//   then opens its dialog (21) for the count, whose finish commits.
template <class Data>
class CRecordGUIOperation : public CDuplicateGUIOperation {
public:
    explicit CRecordGUIOperation(CGUIOperationView* view);

    bool IsRecordValid() const { return m_dataValid; }
    const Data& GetRecord() const { return *m_data; }

protected:
    // The vector state, the validity and a copy of the record into a clone.
    void CopyRecordStateTo(CRecordGUIOperation& clone) const;
    // The data manager's selected parts become the record's selection;
    // with a selection `fill` copies the dialog's values. Then the record's
    // parts are validated (also without a selection, so that it reports).
    template <class Fill>
    bool TakeSelectionAndValues(bool interactive, Fill fill);
    // Validates the record and has the design run its command; false when
    // the record is refused or the design refuses (the hub reports that).
    template <class Command>
    bool CommitRecord();
    // Opens the dialog of the type (in the active view only).
    void OpenDialog(int type) const;

    bool m_dataValid = false;
    std::unique_ptr<Data> m_data;
};

// The dialog-driven members: no point, no last point, always finished for
// the mouse; the copies are shown while the record is valid.
template <class Data, int DialogType>
class CDialogRecordGUIOperation : public CRecordGUIOperation<Data> {
public:
    using CRecordGUIOperation<Data>::CRecordGUIOperation;

    void OnStart() override;
    bool IsComplete() const override { return false; }
    bool IsFinished() const override { return true; }
    bool DrawRubberBand(vgl_DrawFun& fun) override;
    void TakePoint(const CSnappedStatusData& status, bool click) override {}
    bool GetLastPoint(CPos3D& point) const override { return false; }
};

class CRotateGUIOperation : public CDialogRecordGUIOperation<CRotateData, 15> {
public:
    using CDialogRecordGUIOperation::CDialogRecordGUIOperation;
    std::unique_ptr<CGUIOperation> Clone(CGUIOperationView* view) const override;
    int GetOpTableRow() const override { return 24; }
    bool Commit() override;
    bool InitFromData(const CGeometryData& data, bool interactive) override;
    bool CanInitFromData(const CGeometryData& data) const override;
    void GetTransform(CTransf3D& transform, int copyIndex) const override;
    CPos3D TransformPoint(const CPos3D& point, int copyIndex) const override;
};

class CScaleGUIOperation : public CDialogRecordGUIOperation<CScaleData, 16> {
public:
    using CDialogRecordGUIOperation::CDialogRecordGUIOperation;
    std::unique_ptr<CGUIOperation> Clone(CGUIOperationView* view) const override;
    int GetOpTableRow() const override { return 22; }
    bool Commit() override;
    bool InitFromData(const CGeometryData& data, bool interactive) override;
    bool CanInitFromData(const CGeometryData& data) const override;
    CPos3D TransformPoint(const CPos3D& point, int copyIndex) const override;
};

class CDupAxisGUIOperation : public CDialogRecordGUIOperation<CDupAxisData, 22> {
public:
    using CDialogRecordGUIOperation::CDialogRecordGUIOperation;
    std::unique_ptr<CGUIOperation> Clone(CGUIOperationView* view) const override;
    int GetOpTableRow() const override { return 66; }
    bool Commit() override;
    bool InitFromData(const CGeometryData& data, bool interactive) override;
    bool CanInitFromData(const CGeometryData& data) const override;
    // Copy k turns by k times the angle about the axis (copy 0 stays).
    void GetTransform(CTransf3D& transform, int copyIndex) const override;
    CPos3D TransformPoint(const CPos3D& point, int copyIndex) const override;
    int GetNumCopies() const override;
    bool ShowsCopies() const override { return m_dataValid; }
};

class CDupLineGUIOperation : public CRecordGUIOperation<CDupLineData> {
public:
    explicit CDupLineGUIOperation(CGUIOperationView* view);
    std::unique_ptr<CGUIOperation> Clone(CGUIOperationView* view) const override;
    bool IsDialogMode() const override { return true; }
    int GetOpTableRow() const override { return 64; }
    void ShowPendingDialog() override;
    bool IsDialogPending() const override { return m_dialogPending; }
    // The dialog completes the command.
    bool IsComplete() const override { return false; }
    bool IsFinished() const override { return GetNumEntered() > 1; }
    bool Commit() override;
    bool InitFromData(const CGeometryData& data, bool interactive) override;
    bool CanInitFromData(const CGeometryData& data) const override;
    CPos3D TransformPoint(const CPos3D& point, int copyIndex) const override;
    // "NumClones" of a valid record, else 2.
    int GetNumCopies() const override;

private:
    bool m_dialogPending = true;
};
