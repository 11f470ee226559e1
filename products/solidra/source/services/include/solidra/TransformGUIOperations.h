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
//
// CTwoPointGUIOperation is their common part: the start point follows the
// cursor until clicked, then the end point, and the vector between them is
// shown as a line.
#include <array>

#include "solidra/GUIOperation.h"

class CTwoPointGUIOperation : public CDialogModeGUIOperation {
public:
    explicit CTwoPointGUIOperation(CGUIOperationView* view);

    bool IsDialogMode() const override { return true; }
    void Restart() override;
    bool IsComplete() const override { return m_numEntered > 1; }
    bool DrawRubberBand(vgl_DrawFun& fun) override;
    void TakePoint(const CSnappedStatusData& status, bool click) override;
    bool GetLastPoint(CPos3D& point) const override;

    int GetNumEntered() const { return m_numEntered; }
    const CPos3D& GetStartPoint() const { return m_startPoint; }
    const CPos3D& GetEndPoint() const { return m_endPoint; }

protected:
    // False when the two points coincide within the tolerance.
    bool IsVectorValid() const;
    void CopyTwoPointStateTo(CTwoPointGUIOperation& other) const;
    // The plane of a mirror: the start point's Values as entered, and the
    // unit vector from the start to the end point as length Values.
    void GetMirrorValues(Value (&base)[3], Value (&normal)[3]) const;
    // The first point's prompt (each member shows it once it is made).
    void ShowStepPrompt() const { ShowPrompt(m_numEntered == 0 ? 3 : 4); }
    // Runs the command for the data manager's selected parts; false
    // (nothing run) when the record refuses them.
    template <class Data, class Command, class Fill>
    bool CommitForSelection(Fill fill);

private:
    int m_numEntered = 0;
    int m_stage = 0;
    std::array<CPos3D, 2> m_points{};
    Value m_xStart, m_yStart, m_zStart;
    CPos3D m_startPoint{0, 0, 0};
    CPos3D m_endPoint{0, 0, 0};
    CPos3D m_lastPoint{0, 0, 0};
};

class CMoveGUIOperation : public CTwoPointGUIOperation {
public:
    explicit CMoveGUIOperation(CGUIOperationView* view) : CTwoPointGUIOperation(view) { ShowStepPrompt(); }
    std::unique_ptr<CGUIOperation> Clone(CGUIOperationView* view) const override;
    int GetOpTableRow() const override { return 23; }
    bool Commit() override;
};

class CMirrorGUIOperation : public CTwoPointGUIOperation {
public:
    explicit CMirrorGUIOperation(CGUIOperationView* view) : CTwoPointGUIOperation(view) { ShowStepPrompt(); }
    std::unique_ptr<CGUIOperation> Clone(CGUIOperationView* view) const override;
    int GetOpTableRow() const override { return 21; }
    bool Commit() override;
};

class CDupMirrorGUIOperation : public CTwoPointGUIOperation {
public:
    explicit CDupMirrorGUIOperation(CGUIOperationView* view) : CTwoPointGUIOperation(view) { ShowStepPrompt(); }
    std::unique_ptr<CGUIOperation> Clone(CGUIOperationView* view) const override;
    int GetOpTableRow() const override { return 68; }
    bool Commit() override;
};
