#pragma once
// CCylGUIOperation: a cylinder by three points (drawing mode 2): the centre
// of the base, a point on the base circle (the radius, measured in the grid
// plane) and a point that gives the height along the plane's normal. The
// rubber band shows the base circle, then the cylinder. A second point off
// the centre's plane level gives radius and height at once. The axis is the
// grid plane's normal. The regular polyhedron builds on it with a side count.
#include "solidra/RoundShapeGUIOperation.h"

class CCylGUIOperation : public CRoundShapeGUIOperation<3> {
public:
    explicit CCylGUIOperation(CGUIOperationView* view);

    std::unique_ptr<CGUIOperation> Clone(CGUIOperationView* view) const override;
    void Restart() override;
    int GetPrimitiveDimension() const override { return 3; }
    bool GetBoundingBox(CBox3D& box) const override;
    int GetOpTableRow() const override { return 1; }
    bool IsComplete() const override { return m_numEntered == 3; }
    bool DrawRubberBand(vgl_DrawFun& fun) override;
    bool Commit() override;
    bool InitFromData(const CGeometryData& data, bool flag) override;
    void TakePoint(const CSnappedStatusData& status, bool click) override;

protected:
    // The state of this operation into a clone (of this class or a subclass).
    void CopyShapeStateTo(CCylGUIOperation& clone) const;
    // The base circle (or polygon) and the body outline of the stages.
    void DrawBase(vgl_DrawFun& fun, int sides);
    void DrawBody(vgl_DrawFun& fun, int sides);

    bool m_inPlaneModeSet = false;
    ISolidraGUIServices* m_guiManager;
    Value m_height;
    Value m_numSides;
};
