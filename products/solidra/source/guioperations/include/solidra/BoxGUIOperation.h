#pragma once
// CBoxGUIOperation: a box by three points (drawing mode 1): the position
// (one corner), the opposite corner of the base rectangle in the grid plane,
// and the height on the plane's normal above that corner. The rubber band
// shows the base rectangle, then the box. A second point off the first
// corner's plane level completes the box at once. The commit runs the same
// box command as the script's CreateBox, with the points' Values.
#include <array>

#include "solidra/GUIOperation.h"

class CBoxGUIOperation : public CDialogModeGUIOperation {
public:
    explicit CBoxGUIOperation(CGUIOperationView* view);

    std::unique_ptr<CGUIOperation> Clone(CGUIOperationView* view) const override;
    void Restart() override;
    int GetPrimitiveDimension() const override { return 3; }
    bool GetBoundingBox(CBox3D& box) const override;
    int GetOpTableRow() const override { return 0; }
    bool IsComplete() const override { return m_numEntered == 3; }
    bool DrawRubberBand(vgl_DrawFun& fun) override;
    bool Commit() override;
    bool InitFromData(const CGeometryData& data, bool flag) override;
    void TakePoint(const CSnappedStatusData& status, bool click) override;
    bool GetLastPoint(CPos3D& point) const override;

    int GetNumEntered() const { return m_numEntered; }
    int GetStage() const { return m_stage; }
    const CPos3D& GetPoint(int i) const { return m_points[i]; }

private:
    bool m_inPlaneModeSet = false;
    int m_numEntered = 0;
    int m_stage = 0;
    std::array<CPos3D, 3> m_points{};
    ISolidraGUIServices* m_guiManager;
    Value m_xPosition, m_yPosition, m_zPosition;
    Value m_xSize, m_ySize, m_zSize;
    CPos3D m_firstPoint{0, 0, 0};
    CPos3D m_lastPoint{0, 0, 0};
};
