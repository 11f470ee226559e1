#pragma once
// CEditPolylineGUIOperation: one new segment inserted into an existing
// polyline before or after a chosen segment (drawing mode 35, target given
// by SetEditTarget). The new segment joins the polyline at the chosen
// segment's start (before) or end (after), the joining point; the points
// entered are the segment's others:
//   line: one point; three-point arc: two (before: first endpoint and
//   intercept, after: intercept and second endpoint); spline: points until
//   a click repeats the last one; centre-point arc: the centre, then a
//   point that gives the sweep from the joining point.
// The preview shows the neighbouring segments joined to the new one. The
// commit runs "InsertPolylineSegment" as the script does. The polyline
// operation's own runs stay empty here.
#include <vector>

#include "solidra/PolylineGUIOperation.h"

class IPolylineOperation;

class CEditPolylineGUIOperation : public CPolylineGUIOperation {
public:
    explicit CEditPolylineGUIOperation(CGUIOperationView* view, bool copy = false);
    ~CEditPolylineGUIOperation() override;

    std::unique_ptr<CGUIOperation> Clone(CGUIOperationView* view) const override;
    bool IsMoveSignificant(const CSnappedStatusData& status) const override
    {
        return CGUIOperation::IsMoveSignificant(status);
    }
    bool AffectsParts() const override { return false; }
    bool IsComplete() const override;
    bool DrawRubberBand(vgl_DrawFun& fun) override;
    bool Commit() override;
    void TakePoint(const CSnappedStatusData& status, bool click) override;
    bool GetLastPoint(CPos3D& point) const override;

    // The polyline, the index of its segment, before (else after) it, the kind of the new segment.
    void SetEditTarget(IPolylineOperation* polyline, int segmentIndex, bool insertBefore, int segmentType);
    // The edited polyline has more than two points.
    bool CanClose() const override;
    int GetNewPointCount() const { return m_pointCount; }
    double GetArcAngle() const { return m_arcAngle; }

private:
    void ShowEditPrompt() const;
    // The joining point's Values; false without a target.
    bool GetJoiningPoint(Value& x, Value& y, Value& z) const;
    void TrackInsertedArc(std::vector<Value>& points, bool preview);
    void BuildInsertionPreview(const std::vector<Value>& displayPoints, CPolylineParameters& record);

    std::vector<Value> m_newPoints;
    std::vector<Value> m_displayPoints;
    int m_segmentIndex = 0;
    int m_pointCount = 0;
    int m_floatingIndex = 0;
    int m_lastWrittenIndex = -1;
    bool m_targetSet = false;
    int m_newSegmentType = 0;
    bool m_insertBefore = true;
    IPolylineOperation* m_polyline = nullptr;
    CPos3D m_editCursorPosition{0, 0, 0};
    double m_editSweepAngle = 0;
    CPos3D m_editArcCentre{0, 0, 0};
    CPos3D m_editArcRadialPoint{0, 0, 0};
    double m_arcAngle = 0;
    Value m_arcCentreX, m_arcCentreY, m_arcCentreZ;
    bool m_committing = false;
    bool m_splineFinished = false;
};
