#pragma once
// CPointGUIOperation: a named point object (not a part) from one entered
// point (drawing mode 7). It draws no rubber band, has no dialog mode and
// keeps the point's working-coordinate Values as they came, so typed
// expressions reach the command.
#include "solidra/GUIOperation.h"

class CPointGUIOperation : public CGUIOperation {
public:
    explicit CPointGUIOperation(CGUIOperationView* view);

    std::unique_ptr<CGUIOperation> Clone(CGUIOperationView* view) const override;
    int GetOpTableRow() const override { return 7; }
    bool IsComplete() const override { return m_numEntered == 1; }
    bool DrawRubberBand(vgl_DrawFun& fun) override { return false; }
    bool Commit() override;
    void TakePoint(const CSnappedStatusData& status, bool click) override;
    // Always a point: the construction-time origin before any event.
    bool GetLastPoint(CPos3D& point) const override;

private:
    int m_numEntered = 0;
    Value m_xPoint, m_yPoint, m_zPoint;
    CPos3D m_lastPoint{0, 0, 0};
};
