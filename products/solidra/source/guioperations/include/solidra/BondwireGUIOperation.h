#pragma once
// CBondwireGUIOperation (drawing mode 34): a bond wire between two anchor
// pads. Two points give the pad-to-pad vector; the second click stores the
// height of the first pad over the second along the grid normal (h2), and
// the bond-wire dialog opens. Each dialog record sets the wire's shape
// (types 0 "JEDEC_4Points", 1 "JEDEC_5Points", 2 "LOW"), its diameter and
// side count; the pad position and the in-plane direction come from the
// points. The profile is previewed once a record arrived; the dialog's
// finish runs "CreateBondWire".
#include <memory>
#include <vector>

#include "solidra/PrimitiveCommands.h"
#include "solidra/VectorGUIOperation.h"

class CBondwireGUIOperation : public CVectorGUIOperation {
public:
    explicit CBondwireGUIOperation(CGUIOperationView* view);

    std::unique_ptr<CGUIOperation> Clone(CGUIOperationView* view) const override;
    bool IsDialogMode() const override { return false; }
    void ShowPendingDialog() override;
    bool IsDialogPending() const override { return m_dialogPending; }
    int GetOpTableRow() const override { return 16; }
    bool IsComplete() const override { return false; }
    bool IsFinished() const override { return GetNumEntered() >= 2; }
    bool SwitchesToRelativeInput() const override { return false; }
    void TakePoint(const CSnappedStatusData& status, bool click) override;
    bool InitFromData(const CGeometryData& data, bool interactive) override;
    bool CanInitFromData(const CGeometryData& data) const override;
    void DrawExtra(vgl_DrawFun& fun) override;
    bool Commit() override;

    bool IsInitialised() const { return m_initialised; }
    const CBondwireData& GetRecord() const { return *m_record; }
    const CBondwireParameters& GetWireParameters() const { return m_record->Record(); }
    Value GetH2() const;
    // The profile's corner points (working coordinates); none before a
    // record arrived, for a zero direction or a degenerate angle.
    std::vector<CPos3D> GetProfilePoints() const;

private:
    // The end point moved to the start's level along the grid normal.
    CPos3D GetLevelledEnd() const;

    std::unique_ptr<CBondwireData> m_record;
    bool m_dialogPending = true;
    bool m_initialised = false;
};
