#pragma once
// CCustomGeomOpGUIOperation: one custom geometry operation of the kernel run
// interactively (drawing mode 40). The operation's definition names the
// points to enter: each is asked for in turn ("Enter " and its name, in the
// order of the definition's names) and taken by a click, in working
// coordinates. Then the parameter-values dialog (command dialog 40) opens;
// its record brings the parameter values, and the operation fills its own
// record with the selected parts that have a body, the selected faces,
// edges and vertices (the region part's left out), the operation's name,
// the points and the values, and runs the command through the design.
// The operation never completes from the mouse alone and draws no band.
#include <map>
#include <memory>

#include "solidra/CustomGeometryCommand.h"
#include "solidra/GUIOperation.h"

class CustomGeometryOperationDefinition;

class CCustomGeomOpGUIOperation : public CGUIOperation {
public:
    static constexpr int kDrawMode = 40;
    static constexpr int kDialogType = 40;
    explicit CCustomGeomOpGUIOperation(CGUIOperationView* view);
    ~CCustomGeomOpGUIOperation() override;

    // The definition stays the caller's; it prompts for its first point.
    void SetDefinition(const CustomGeometryOperationDefinition* definition);
    const CustomGeometryOperationDefinition* GetDefinition() const { return m_definition; }
    const std::map<AString, CPos3D>& GetEnteredPositions() const { return m_positions; }
    bool IsRecordSet() const { return m_recordSet; }

    std::unique_ptr<CGUIOperation> Clone(CGUIOperationView* view) const override;
    void ShowPendingDialog() override;
    bool IsDialogPending() const override { return true; }
    int GetOpTableRow() const override { return 84; }
    bool IsComplete() const override { return false; }
    bool DrawRubberBand(vgl_DrawFun& fun) override { return false; }
    bool Commit() override;
    bool InitFromData(const CGeometryData& data, bool interactive) override;
    bool CanInitFromData(const CGeometryData& data) const override;
    void TakePoint(const CSnappedStatusData& status, bool click) override;
    bool GetLastPoint(CPos3D& point) const override { return false; }
    bool IsFinished() const override;

private:
    // The position name at `index` of the definition, empty past the end.
    AString PositionName(int index) const;
    // "Enter " and the name of the next point, in the active view only.
    void ShowPositionPrompt() const;

    const CustomGeometryOperationDefinition* m_definition = nullptr;
    std::map<AString, CPos3D> m_positions;
    int m_count = 0;
    bool m_recordSet = false;
    std::unique_ptr<CCustomGeometryOperationData> m_record;
};
