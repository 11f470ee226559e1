#pragma once
// The bases of the GUI operations defined by a vector between two points
// (sweeps along a vector, face moves, projections, planes, bond wires, the
// helix axis) and of those that move or copy the selection (move, rotate,
// mirror, scale, duplicate), the base of the operations a dialog alone
// drives, and one run of polyline points.
//
// CVectorGUIOperation takes the start and the end point, keeps each in
// working and in global coordinates, draws the vector as a line and offers
// DrawPreview and DrawExtra for more. A zero vector at the second click
// starts the vector again from its first point. CDuplicateGUIOperation
// previews the selected parts' outlines at each copy position through the
// concrete operation's TransformPoint, and gives the point transforms.
#include <array>
#include <memory>
#include <vector>

#include "solidra/GUIOperation.h"

class CVectorGUIOperation : public CDialogModeGUIOperation {
public:
    explicit CVectorGUIOperation(CGUIOperationView* view);

    // ---- slots of the vector operations ----
    virtual void DrawPreview(vgl_DrawFun& fun) {}
    virtual void DrawExtra(vgl_DrawFun& fun) {}
    // Column 3 before the first point, column 4 after it.
    virtual void ShowStepPrompt();
    // False for a vector shorter than the tolerance in each of x, y, z.
    virtual bool IsVectorValid() const;

    void Restart() override;
    bool GetBoundingBox(CBox3D& box) const override;
    bool IsComplete() const override { return m_numEntered > 1; }
    bool DrawRubberBand(vgl_DrawFun& fun) override;
    void TakePoint(const CSnappedStatusData& status, bool click) override;
    bool GetLastPoint(CPos3D& point) const override;

    CPos3D GetStartPoint() const { return m_startPoint; }
    CPos3D GetEndPoint() const { return m_endPoint; }
    CPos3D GetGlobalStartPoint() const { return m_globalStartPoint; }
    CPos3D GetGlobalEndPoint() const { return m_globalEndPoint; }
    CPos3D GetFloatingStartPoint() const { return m_points[0]; }
    CPos3D GetFloatingEndPoint() const { return m_points[1]; }
    CPos3D GetGlobalFloatingStart() const { return m_globalPoints[0]; }
    CPos3D GetGlobalFloatingEnd() const { return m_globalPoints[1]; }
    int GetNumEntered() const { return m_numEntered; }
    int GetStage() const { return m_stage; }
    // Index 0 or 1 (others are ignored).
    void SetFloatingPoint(const CPos3D& point, int index);
    void SetGlobalFloatingPoint(const CPos3D& point, int index);
    void SetStage(int stage) { m_stage = stage; }
    // Both points count as entered after a dialog set them (2), or none (0).
    void SetNumEntered(int count) { m_numEntered = count; }
    // Both points as clicked (working coordinates) and their global forms.
    void SetEnteredPoints(const CPos3D& start, const CPos3D& end);

protected:
    // Every subclass's Clone makes its operation and copies this state.
    void CopyStateTo(CVectorGUIOperation& other) const;
    // The line from the floating start to the floating end (global).
    void DrawVectorLine(vgl_DrawFun& fun) const;
    // The start point's Values as entered (a record's, after InitFromData).
    void SetStartValues(const Value& x, const Value& y, const Value& z)
    {
        m_xStart = x;
        m_yStart = y;
        m_zStart = z;
    }
    const Value& GetXStart() const { return m_xStart; }
    const Value& GetYStart() const { return m_yStart; }
    const Value& GetZStart() const { return m_zStart; }
    const Value& GetXEnd() const { return m_xEnd; }
    const Value& GetYEnd() const { return m_yEnd; }
    const Value& GetZEnd() const { return m_zEnd; }
    bool DiffersByTolerance(const CPos3D& p, const CPos3D& q) const;

private:
    int m_numEntered = 0;
    std::array<CPos3D, 2> m_points{};
    std::array<CPos3D, 2> m_globalPoints{};
    Value m_xStart, m_yStart, m_zStart;
    Value m_xEnd, m_yEnd, m_zEnd;
    CPos3D m_startPoint{0, 0, 0}, m_endPoint{0, 0, 0};
    CPos3D m_globalStartPoint{0, 0, 0}, m_globalEndPoint{0, 0, 0};
    int m_stage = 0;
    CPos3D m_lastPoint{0, 0, 0};
};

class CDuplicateGUIOperation : public CVectorGUIOperation {
public:
    using CVectorGUIOperation::CVectorGUIOperation;

    bool IsDialogMode() const override { return false; }
    // Nothing: the preview of the copies is not part of the view's extent.
    bool GetBoundingBox(CBox3D& box) const override;
    bool IsVectorValid() const override { return true; }
    void DrawPreview(vgl_DrawFun& fun) override;

    // ---- slots of the duplicate operations ----
    virtual void GetTransform(CTransf3D& transform, int copyIndex) const { transform = CTransf3D(); }
    virtual CPos3D TransformPoint(const CPos3D& point, int copyIndex) const = 0;
    virtual int GetNumCopies() const { return 2; }
    virtual bool ShowsCopies() const { return true; }

    // ---- the point transforms (global points) ----
    // P + k times the vector (global floating end minus start); P for a
    // vector shorter than the tolerance.
    CPos3D TranslatePoint(const CPos3D& p, int copyIndex) const;
    // By k times the angle about the working axis (0 X, 1 Y, other Z)
    // through the working origin.
    CPos3D RotatePoint(const CPos3D& p, double angle, int axis, int copyIndex) const;
    // The mirror image in the plane through the global start normal to the vector.
    CPos3D MirrorPoint(const CPos3D& p) const;
    // Scaled about the working origin along the working axes.
    CPos3D ScalePoint(const CPos3D& p, double sx, double sy, double sz) const;
    static CUnitVector3D GetUnitVector(const CPos3D& p, const CPos3D& q);
    // The vector of the transforms: global floating end minus start.
    CVec3D GetGlobalVector() const;

private:
    // The outline polylines of the selected parts that have a body (not the
    // region part), each point through TransformPoint, as open strips.
    void DrawCopy(vgl_DrawFun& fun, int copyIndex) const;
};

// The operations driven by a dialog alone: every mouse event is ignored;
// the concrete operation opens its dialog in ShowPendingDialog (clearing
// the flag there) and the dialog commits through InitFromDataAndRedraw.
class CEquationPrimitiveGUIOperation : public CGUIOperation {
public:
    using CGUIOperation::CGUIOperation;
    bool IsDialogPending() const override { return m_dialogPending; }
    bool AffectsParts() const override { return true; }
    bool IsComplete() const override { return false; }
    bool IsFinished() const override { return true; }
    void TakePoint(const CSnappedStatusData& status, bool click) override {}
    bool GetLastPoint(CPos3D& point) const override { return false; }

protected:
    void SetDialogPending(bool pending) { m_dialogPending = pending; }

private:
    bool m_dialogPending = true;
};

// One run of polyline points: the coordinate Values, three per point, the
// segment type of the run and its further Values (such as the sweep angles
// of centre-point arcs).
class CPolylineValuePos : public std::vector<Value> {
public:
    explicit CPolylineValuePos(int segmentType = 0) : m_segmentType(segmentType) {}
    virtual ~CPolylineValuePos() = default;
    std::unique_ptr<CPolylineValuePos> Clone() const { return std::make_unique<CPolylineValuePos>(*this); }
    int GetSegmentType() const { return m_segmentType; }
    void SetSegmentType(int type) { m_segmentType = type; }
    void AppendExtraValue(const Value& value) { m_extraValues.push_back(value); }
    // The last extra Value, removed; an empty Value when there is none.
    Value PopExtraValue();
    const Value& GetExtraValue(size_t index) const { return m_extraValues.at(index); }
    const Value& GetLastExtraValue() const { return m_extraValues.at(m_extraValues.size() - 1); }
    size_t GetExtraValueCount() const { return m_extraValues.size(); }

private:
    int m_segmentType;
    std::vector<Value> m_extraValues;
};
