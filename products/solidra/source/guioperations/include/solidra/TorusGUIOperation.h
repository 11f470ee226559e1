#pragma once
// CTorusGUIOperation: a torus in the grid plane by three points (drawing
// mode 5): the centre, a point at the inner and a point at the outer radius,
// each measured as the full 3D distance from the centre. The major radius is
// their mean, the minor radius half their difference, whichever is nearer.
// It never changes the movement code.
#include "solidra/RoundShapeGUIOperation.h"

class CTorusGUIOperation : public CRoundShapeGUIOperation<3> {
public:
    explicit CTorusGUIOperation(CGUIOperationView* view);

    std::unique_ptr<CGUIOperation> Clone(CGUIOperationView* view) const override;
    void Restart() override;
    int GetPrimitiveDimension() const override { return 3; }
    bool GetBoundingBox(CBox3D& box) const override;
    int GetOpTableRow() const override { return 2; }
    bool IsComplete() const override { return m_numEntered == 3; }
    bool DrawRubberBand(vgl_DrawFun& fun) override;
    bool Commit() override;
    bool InitFromData(const CGeometryData& data, bool flag) override;
    void TakePoint(const CSnappedStatusData& status, bool click) override;

private:
    // The inner radius is the round state's radius.
    Value m_outerRadius;
};
