#pragma once
// CInterrogateGUIOperation (drawing mode 30, the measure mode): every cursor
// step goes to the GUI manager's measure output as the current position;
// each click fixes a measured position there and the view shows it with its
// position drawing (made on the first click, moved on later ones, removed
// with the operation). It never completes and draws no rubber band: the
// user ends the mode.
#include "solidra/GUIOperation.h"

class CInterrogateGUIOperation : public CGUIOperation {
public:
    explicit CInterrogateGUIOperation(CGUIOperationView* view);
    ~CInterrogateGUIOperation() override;

    std::unique_ptr<CGUIOperation> Clone(CGUIOperationView* view) const override;
    int GetOpTableRow() const override { return 93; }
    bool IsComplete() const override { return m_complete; }
    bool DrawRubberBand(vgl_DrawFun& fun) override { return false; }
    bool Commit() override { return true; }
    void TakePoint(const CSnappedStatusData& status, bool click) override;
    // None while nothing is drawn (always): every move counts.
    bool GetLastPoint(CPos3D& point) const override;
    bool SwitchesToRelativeInput() const override { return false; }

private:
    CPos3D m_lastPoint{0, 0, 0};
    bool m_complete = false;
};
