#pragma once
// CEquationSurfaceDlg ("Equation Based Surface"): X(_u, _v), Y(_u, _v),
// Z(_u, _v) and the ranges of _u and _v, for the document's equation-surface
// command, which takes the record after OK. OK reads every field with the
// problems shown and stays open at the first that fails: an empty
// expression is message 172, one that does not read 171 (with its text),
// one that uses _t 269; a range text that is not a number or an expression
// is refused by the value utility. Empty range texts keep the record's
// defaults. The "..." buttons open the equation editor. The texts and values
// of every accepted surface are listed in their fields for the process
// (sorted, without duplicates; values by their number), and the last ones
// are chosen when the dialog opens.
#include "mfc/Dialog.h"
#include "solidra/DialogUtility.h"
#include "solidra/PrimitiveCommands.h"

class CEquationBasedSurfaceParameters;
class ISolidra;

class CEquationSurfaceDlg : public CDialog {
public:
    explicit CEquationSurfaceDlg(ISolidra* editor, CWnd* parent = nullptr);
    const CEquationBasedSurfaceParameters& GetSurfaceParameters() const;

    void ReportExpressionError(const AString& text);
    // False (message 269 with report) when the value uses _t.
    bool CheckIntrinsicVariables(const Value& value, const AString& text, bool report);
    bool EditEquation(const AString& label, AString& result);
    // The process's last texts, values and lists (reset for tests).
    static void ResetRememberedForTests();

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
    BOOL OnCommand(UINT id, int code) override;

private:
    bool ReadFields();
    ISolidra* m_editor;
    CEquationSurfaceData m_data;
};
