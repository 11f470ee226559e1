#pragma once
// CEquationCurveGUIOperation (drawing mode 36): the curve X(t), Y(t), Z(t)
// over a range of t, entered in its dialog alone. The mode's start opens
// the dialog; every record the dialog hands over that differs from the last
// (expressions compared ignoring case, the range and point count as
// Values) replaces the operation's record and redraws the curve, evaluated
// by the kernel with the design's variable values; the dialog's finish runs
// "CreateEquationCurve". An empty range or expressions the kernel cannot
// take draw nothing.
#include <memory>
#include <vector>

#include "solidra/PrimitiveCommands.h"
#include "solidra/VectorGUIOperation.h"

class CEquationCurveGUIOperation : public CEquationPrimitiveGUIOperation {
public:
    explicit CEquationCurveGUIOperation(CGUIOperationView* view);

    std::unique_ptr<CGUIOperation> Clone(CGUIOperationView* view) const override;
    void OnStart() override;
    void ShowPendingDialog() override;
    int GetOpTableRow() const override { return 77; }
    bool DrawRubberBand(vgl_DrawFun& fun) override;
    bool Commit() override;
    bool InitFromData(const CGeometryData& data, bool interactive) override;
    bool CanInitFromData(const CGeometryData& data) const override;

    const CEquationCurveData& GetRecord() const { return *m_record; }
    // The curve's points (global); none for an empty range or expressions
    // that do not translate.
    std::vector<CPos3D> GetCurvePoints() const;

private:
    std::unique_ptr<CEquationCurveData> m_record;
};
