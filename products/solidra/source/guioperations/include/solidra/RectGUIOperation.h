#pragma once
// CRectGUIOperation: an axis-aligned rectangle in the grid plane by two
// corners (drawing mode 8). Width and height are the signed extents along
// the plane's first and second axis (XY: x, y; YZ: y, z; XZ: z, x). The
// rectangle is covered when the preference "CoverLines" is on.
#include "solidra/GUIOperation.h"

class CRectGUIOperation : public CStagedGUIOperation<2, C2DGUIOperation> {
public:
    explicit CRectGUIOperation(CGUIOperationView* view);

    std::unique_ptr<CGUIOperation> Clone(CGUIOperationView* view) const override;
    void Restart() override;
    int GetPrimitiveDimension() const override { return 2; }
    bool GetBoundingBox(CBox3D& box) const override;
    int GetOpTableRow() const override { return 10; }
    bool IsComplete() const override { return m_numEntered == 2; }
    bool DrawRubberBand(vgl_DrawFun& fun) override;
    bool Commit() override;
    // Shows the record's rectangle; false (a rectangle is not finished from data).
    bool InitFromData(const CGeometryData& data, bool flag) override;
    void TakePoint(const CSnappedStatusData& status, bool click) override;

private:
    Value m_xStart, m_yStart, m_zStart;
    Value m_height, m_width;
};
