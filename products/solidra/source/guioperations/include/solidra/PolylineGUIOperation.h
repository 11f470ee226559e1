#pragma once
// CPolylineGUIOperation: a polyline drawn point by point (drawing mode 12)
// with four kinds of segment: 0 straight lines, 1 three-point arcs (start,
// intercept, end), 2 a spline through the points, 3 centre-point arcs
// (centre, start, then the swept end). The kind may change at any time;
// the points entered since the last change form a run of that kind, and a
// later run starts with a copy of the last point of the run before it.
//
// Each run is kept twice: as committed (the clicked points) and as shown
// (the same, plus the floating point under the cursor at the end of the
// last run). While a centre-point arc is swept the cursor is moved onto
// the arc and the sweep is followed without jumps, inside (-2 pi, 2 pi).
// Single points can be taken back and given again while drawing. A click
// on the last point, "Done" or a double click finish the polyline open;
// "Close Polyline" closes it with a line back to the first point. The
// commit runs the same "CreatePolyline" command as the script.
#include <memory>
#include <vector>

#include "solidra/GUIOperation.h"

class CPolylineParameters;

// One run of polyline points: its segment type, the coordinate Values
// (X, Y, Z per point) and further Values (the sweep angles of the
// completed centre-point arcs).
class CPolylinePointRun {
public:
    explicit CPolylinePointRun(int segmentType) : m_segmentType(segmentType) {}
    std::unique_ptr<CPolylinePointRun> Clone() const { return std::make_unique<CPolylinePointRun>(*this); }
    int GetSegmentType() const { return m_segmentType; }
    void SetSegmentType(int type) { m_segmentType = type; }
    int GetPointCount() const { return int(m_values.size() / 3); }
    void AppendPoint(const Value& x, const Value& y, const Value& z);
    void DropLastPoint();
    void ClearPoints() { m_values.clear(); }
    void GetPoint(int index, Value& x, Value& y, Value& z) const;
    void SetPoint(int index, const Value& x, const Value& y, const Value& z);
    void GetLastPoint(Value& x, Value& y, Value& z) const { GetPoint(GetPointCount() - 1, x, y, z); }
    void AppendExtraValue(const Value& value) { m_extraValues.push_back(value); }
    Value PopExtraValue();
    const Value& GetExtraValue(int index) const { return m_extraValues[size_t(index)]; }
    int GetExtraValueCount() const { return int(m_extraValues.size()); }
    const std::vector<Value>& GetValues() const { return m_values; }

private:
    int m_segmentType;
    std::vector<Value> m_values;
    std::vector<Value> m_extraValues;
};

class CPolylineGUIOperation : public CGUIOperation {
public:
    // Without `copy` the operation starts with one empty straight run and shows its first prompt.
    explicit CPolylineGUIOperation(CGUIOperationView* view, bool copy = false);
    ~CPolylineGUIOperation() override;

    std::unique_ptr<CGUIOperation> Clone(CGUIOperationView* view) const override;
    bool IsMoveSignificant(const CSnappedStatusData& status) const override;
    void Reset() override;
    bool AffectsParts() const override { return true; }
    int GetOpTableRow() const override { return 9; }
    bool IsComplete() const override { return m_finishRequested; }
    bool DrawRubberBand(vgl_DrawFun& fun) override;
    bool Commit() override;
    void TakePoint(const CSnappedStatusData& status, bool click) override;
    bool GetLastPoint(CPos3D& point) const override;
    bool SwitchesToRelativeInput() const override { return false; }

    void SetSegmentType(int type);
    int GetSegmentType() const;
    void FinishOpen();
    void FinishClosed();
    virtual bool CanClose() const;
    bool CanUndoSegment() const { return !m_undoPoints.empty(); }
    bool CanRedoSegment() const { return !m_redoPoints.empty(); }
    // Only while there is something to take back (to give again).
    void UndoPreviousSegment();
    void RedoPreviousSegment();
    void UndoPreviousSegmentAndRedraw();
    void RedoPreviousSegmentAndRedraw();

    // ---- state, for the views and their tests ----
    int GetRunCount() const { return int(m_committedRuns.size()); }
    const CPolylinePointRun& GetCommittedRun(int index) const { return *m_committedRuns[size_t(index)]; }
    const CPolylinePointRun& GetDisplayRun(int index) const { return *m_displayRuns[size_t(index)]; }
    double GetSweepAngle() const { return m_sweepAngle; }
    // The committed runs as a polyline record (false when no run yields a segment).
    bool BuildCommittedPolyline(CPolylineParameters& record);

protected:
    // Evaluates the record under the design's values, clears the messages it left and frees the curves.
    void EvaluateQuietly(CPolylineParameters& record) const;
    void DrawPolylinePreview(vgl_DrawFun& fun, CPolylineParameters& record);
    std::unique_ptr<CPolylineParameters> NewRecord() const;
    CPos3D ToModel(const Value& x, const Value& y, const Value& z) const { return PointFromValues(x, y, z); }
    Value AngleValue(double radians) const;
    // Prompt `index` of the three-point arc (row 0: "Enter first endpoint",
    // "Enter arc intercept", "Enter second endpoint") or the centre-point
    // arc (row 1: "Enter axis", "Enter radial point", "Sweep arc length"),
    // shown only in the active view.
    void ShowArcPrompt(int row, int index) const;
    // The line from a to b (model units, working coordinates) in line style 2.
    void DrawRadiusLine(vgl_DrawFun& fun, const CPos3D& a, const CPos3D& b) const;

private:
    CPolylinePointRun& CommittedRun() { return *m_committedRuns.back(); }
    CPolylinePointRun& DisplayRun() { return *m_displayRuns.back(); }
    bool HasFloatingPoint() const { return !m_noFloatingPoint; }
    void DropFloatingPoint();
    void StartRuns(int type);
    void ShowPolylinePrompt() const;
    // Moves the point onto the centre-point arc being swept; true when such an arc is tracked.
    bool TrackCentrePointArc(Value& x, Value& y, Value& z, Value& angle, bool update) const;
    void AfterUndoOrRedo();
    void ClearRedoPoints() { m_redoPoints.clear(); }
    // The builders of the runs (the temporary record, the run, the flags).
    bool AddRun(CPolylineParameters& record, CPolylinePointRun& run, bool beginsPolyline, bool commit);
    bool AddLineRun(CPolylineParameters& record, const CPolylinePointRun& run);
    bool AddThreePointArcRun(CPolylineParameters& record, const CPolylinePointRun& run);
    bool AddSplineRun(CPolylineParameters& record, const CPolylinePointRun& run);
    bool AddCentrePointArcRun(CPolylineParameters& record, CPolylinePointRun& run, bool beginsPolyline, bool commit);
    void AddRunPoint(CPolylineParameters& record, const CPolylinePointRun& run, int index);
    bool IsRecordClosed(const CPolylineParameters& record) const;

    std::vector<std::unique_ptr<CPolylinePointRun>> m_committedRuns;
    std::vector<std::unique_ptr<CPolylinePointRun>> m_displayRuns;
    CPos3D m_lastClickPosition{0, 0, 0};
    CPos3D m_cursorPosition{0, 0, 0};
    Value m_lastPointX, m_lastPointY, m_lastPointZ;
    bool m_noFloatingPoint = true;
    bool m_finishRequested = false;
    bool m_closeRequested = false;
    // Mutable: following the sweep is part of looking at the cursor.
    mutable double m_sweepAngle = 0;
    int m_lastAddedPointIndex = -1;
    bool m_cursorValid = true;
    CPos3D m_arcCentre{0, 0, 0};
    CPos3D m_arcRadialPoint{0, 0, 0};
    std::vector<std::unique_ptr<CPolylinePointRun>> m_undoPoints;
    std::vector<std::unique_ptr<CPolylinePointRun>> m_redoPoints;
};
