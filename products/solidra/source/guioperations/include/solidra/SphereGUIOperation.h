#pragma once
// CSphereGUIOperation: a sphere by two points (drawing mode 3): the centre
// and a point on the sphere, whose full 3D distance is the radius. The
// rubber band is the circle of that radius in the grid plane; the movement
// code is never changed.
#include "solidra/RoundShapeGUIOperation.h"

class CSphereGUIOperation : public CRoundShapeGUIOperation<2> {
public:
    explicit CSphereGUIOperation(CGUIOperationView* view);

    std::unique_ptr<CGUIOperation> Clone(CGUIOperationView* view) const override;
    void Restart() override;
    int GetPrimitiveDimension() const override { return 3; }
    bool GetBoundingBox(CBox3D& box) const override;
    int GetOpTableRow() const override { return 3; }
    bool IsComplete() const override { return m_numEntered == 2; }
    bool DrawRubberBand(vgl_DrawFun& fun) override;
    bool Commit() override;
    bool InitFromData(const CGeometryData& data, bool flag) override;
    void TakePoint(const CSnappedStatusData& status, bool click) override;
};
