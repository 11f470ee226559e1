#pragma once
// CEllipseGUIOperation: an ellipse in the grid plane by three points
// (drawing mode 9): the centre, a point that gives the major radius (the
// distance within the plane) and a point through which the ellipse passes,
// which gives the minor radius. The major axis lies along the plane's first
// axis u, the minor along the second v (XY: x, y; YZ: y, z; XZ: z, x); the
// cursor is locked to u after the centre and to v after the major point.
#include "solidra/GUIOperation.h"
#include "solidra/SnapMode.h"

class CEllipseGUIOperation : public CStagedGUIOperation<3> {
public:
    explicit CEllipseGUIOperation(CGUIOperationView* view);

    std::unique_ptr<CGUIOperation> Clone(CGUIOperationView* view) const override;
    void Restart() override;
    int GetPrimitiveDimension() const override { return 2; }
    bool GetBoundingBox(CBox3D& box) const override;
    int GetOpTableRow() const override { return 13; }
    bool IsComplete() const override { return m_numEntered == 3; }
    bool DrawRubberBand(vgl_DrawFun& fun) override;
    bool Commit() override;
    // Shows the record's ellipse; false (an ellipse is not finished from data).
    bool InitFromData(const CGeometryData& data, bool flag) override;
    void TakePoint(const CSnappedStatusData& status, bool click) override;

private:
    Value m_xCenter, m_yCenter, m_zCenter;
    Value m_majRadius, m_ratio;
    CPos3D m_centerPoint{0, 0, 0};
    CSnapPosition m_centerPosition;
    double m_majorLength = 0;
    Value m_numSegments;
};
