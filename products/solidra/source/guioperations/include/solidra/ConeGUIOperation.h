#pragma once
// CConeGUIOperation: a (truncated) cone by four points (drawing mode 4): the
// centre of the base, a point on the lower circle, a point on the upper
// circle (both radii measured in the base plane) and a point that gives the
// height along the grid plane's normal. A third point off the base plane
// gives the upper radius and the height at once.
#include "solidra/RoundShapeGUIOperation.h"

class CConeGUIOperation : public CRoundShapeGUIOperation<4> {
public:
    explicit CConeGUIOperation(CGUIOperationView* view);

    std::unique_ptr<CGUIOperation> Clone(CGUIOperationView* view) const override;
    void Restart() override;
    int GetPrimitiveDimension() const override { return 3; }
    bool GetBoundingBox(CBox3D& box) const override;
    int GetOpTableRow() const override { return 4; }
    bool IsComplete() const override { return m_numEntered == 4; }
    bool DrawRubberBand(vgl_DrawFun& fun) override;
    bool Commit() override;
    bool InitFromData(const CGeometryData& data, bool flag) override;
    void TakePoint(const CSnappedStatusData& status, bool click) override;

private:
    bool m_inPlaneModeSet = false;
    ISolidraGUIServices* m_guiManager;
    // The lower circle is the round state's radius; the upper one's point and radius.
    Value m_topRadius, m_height;
    CPos3D m_upperPoint{0, 0, 0};
};
