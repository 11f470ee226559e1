#pragma once
// CCircleGUIOperation: a circle in the grid plane by two points (drawing
// mode 10): the centre and a point whose distance within the plane is the
// radius. The movement is kept in the plane after the centre; the circle is
// covered (a sheet) when the preference "CoverLines" is on. The regular
// polygon builds on it.
#include "solidra/RoundShapeGUIOperation.h"

class CCircleGUIOperation : public CRoundShapeGUIOperation<2> {
public:
    explicit CCircleGUIOperation(CGUIOperationView* view);

    std::unique_ptr<CGUIOperation> Clone(CGUIOperationView* view) const override;
    void Restart() override;
    int GetPrimitiveDimension() const override { return 2; }
    bool GetBoundingBox(CBox3D& box) const override;
    int GetOpTableRow() const override { return 11; }
    bool IsComplete() const override { return m_numEntered == 2; }
    bool DrawRubberBand(vgl_DrawFun& fun) override;
    bool Commit() override;
    bool InitFromData(const CGeometryData& data, bool flag) override;
    void TakePoint(const CSnappedStatusData& status, bool click) override;

protected:
    void CopyShapeStateTo(CCircleGUIOperation& clone) const;
    void DrawCircleOrPolygon(vgl_DrawFun& fun, int sides);

    ISolidraGUIServices* m_guiManager;
    Value m_numSegments;
};
