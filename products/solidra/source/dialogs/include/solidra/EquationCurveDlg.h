#pragma once
// The equation-based curve dialog (type 36): X(_t), Y(_t), Z(_t), the
// range of _t and the number of points, for the running equation-curve
// operation. Choosing an entry from a field's list previews with the
// problems reported; typing previews silently. OK reads every field
// (reporting), hands the record to the operation to finish and hides the
// dialog when the operation took it. The "..." buttons open the equation
// editor; its expression replaces the field's and is previewed.
//
// An empty expression is message 172 of group 120081; an expression that
// uses an intrinsic variable other than _t is message 269 (expression,
// variable). Empty range and point texts leave the record's defaults.
// The texts and values of every finished curve are listed in their fields
// for the process (sorted, without duplicates; values by their number).
#include <set>

#include "solidra/DialogControls.h"
#include "solidra/DialogManager.h"
#include "solidra/EditEquationDlg.h"

class CEquationCurveDlg : public CModelessDialog {
public:
    static constexpr int kType = 36;
    static constexpr int kMessageGroup = equationdialogs::kMessageGroup;
    static constexpr int kMessageBadExpression = equationdialogs::kMessageBadExpression;
    static constexpr int kMessageEmptyExpression = equationdialogs::kMessageEmptyExpression;
    static constexpr int kMessageForeignVariable = equationdialogs::kMessageForeignVariable;
    CEquationCurveDlg(CDialogManager* manager, CWnd* parent);
    BOOL CreateDialogWindow() override;
    int GetDialogType() const override { return kType; }
    bool ApplyValues(bool finish, bool report);
    // Message 171 with the text, or 172 for an empty one.
    void ReportExpressionError(const AString& text);
    // False (message 269 with report) when the value uses an intrinsic variable other than `allowed`.
    bool CheckIntrinsicVariables(const Value& value, const AString& text, bool report);
    // Runs the equation editor; on OK its expression goes to `result`.
    bool EditEquation(const AString& label, AString& result);
    // The process's last texts, values and lists (reset for tests).
    static void ResetRememberedForTests();

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    BOOL OnCommand(UINT id, int code) override;

private:
    // Reads an expression field into `value`; false (reported with `report`) when it is not one.
    bool ReadExpression(int id, Value& value, bool report);
    bool m_okInProgress = false;
};
