#pragma once
// CEditEquationDlg: the small editor behind the "..." buttons of the
// equation curve and surface dialogs. It starts with an empty expression
// and inserts a function (with its parentheses, the caret left between
// them), an operator or a quantity (_t, or _u and _v, and PI) at the caret;
// a selected range is not replaced.
//
// Also what the two equation dialogs share: their messages (group 120081:
// 171 an expression that does not read, with its text; 172 an empty one;
// 269 an intrinsic variable of the other kind, with the expression and the
// variable) and the check of the intrinsic variables an expression uses.
#include <initializer_list>
#include <vector>

#include "halvane/AString.h"
#include "halvane/Value.h"
#include "mfc/Dialog.h"

class CEditEquationDlg : public CDialog {
public:
    CEditEquationDlg(const AString& label, bool curve, CWnd* parent = nullptr);
    const AString& GetEquation() const { return m_equation; }

    static const std::vector<const wchar_t*>& Functions();
    static const std::vector<const wchar_t*>& Operators();

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
    BOOL OnCommand(UINT id, int code) override;

private:
    // Inserts the chosen item of the list at the caret.
    void Insert(int list, bool function);
    AString m_label;
    bool m_curve;
    AString m_equation;
};

namespace equationdialogs {

inline constexpr int kMessageGroup = 120081;
inline constexpr int kMessageBadExpression = 171;
inline constexpr int kMessageEmptyExpression = 172;
inline constexpr int kMessageForeignVariable = 269;

// Posts a message of the group and shows it to the user at once.
void PostAndShow(int id, std::initializer_list<AString> args);
// Message 171 with the text, or 172 for an empty one.
void ReportExpressionError(const AString& text);
// False (message 269 with `report`) when the value uses an intrinsic
// variable that is none of `allowed`; design variables are fine.
bool CheckIntrinsicVariables(const Value& value, const AString& text, bool report,
                             std::initializer_list<const wchar_t*> allowed);
// Runs the editor modally inside the module's resources; on OK its
// expression goes to `result`.
bool EditEquation(const AString& label, bool curve, AString& result);
// The index of the "..." button's expression field (0 X, 1 Y, 2 Z), or -1.
int ExpressionOfEditButton(int id);
// Selects the first item of the combo box that begins with `text` and shows it.
void SelectStartingWith(CDialog& dialog, int id, const AString& text);

} // namespace equationdialogs
