#pragma once
// CGetUserPositionGUIOperation (drawing mode 37): one point clicked or typed
// for a script that asked the user for a position. The click completes it;
// the commit hands the point (model length units, working coordinates) to
// the GUI manager, whose picked flag the asking script reads once the mode
// has ended. Ending the mode another way leaves the flag clear. The prompt
// is the script's text, shown by the document.
//
// COnePointGUIOperation is the shape of the operations that take one point
// and draw nothing: every event keeps its working Values as entered, a
// click completes. The offset coordinate system builds on it too.
#include "solidra/GUIOperation.h"

class COnePointGUIOperation : public CGUIOperation {
public:
    explicit COnePointGUIOperation(CGUIOperationView* view);

    bool IsComplete() const override { return m_taken; }
    bool DrawRubberBand(vgl_DrawFun& fun) override { return false; }
    void TakePoint(const CSnappedStatusData& status, bool click) override;
    bool GetLastPoint(CPos3D& point) const override;

protected:
    void CopyOnePointStateTo(COnePointGUIOperation& clone) const;

    bool m_taken = false;
    Value m_x, m_y, m_z;
    CPos3D m_lastPoint{0, 0, 0};
};

class CGetUserPositionGUIOperation : public COnePointGUIOperation {
public:
    using COnePointGUIOperation::COnePointGUIOperation;

    std::unique_ptr<CGUIOperation> Clone(CGUIOperationView* view) const override;
    int GetOpTableRow() const override { return 7; }
    bool Commit() override;
};
