/*
 * Runs the modal equation editor and holds the helpers that the curve and surface dialogs share.
 * EditEquation opens the editor, whose insert buttons all go through Insert to build up the text,
 * and hands the text back only on OK. The other helpers report bad expressions, refuse intrinsic
 * variables that do not belong to the caller's kind of equation, map edit buttons to expression
 * indexes and preselect remembered entries.
 */
#include "solidra/EditEquationDlg.h"

#include "mfc/Afx.h"
#include "solidra/DialogControls.h"
#include "solidra/DialogResourceIDs.h"
#include "winsys/Window.h"

namespace {

const std::vector<const wchar_t*> kEquationFunctions = {
    L"abs",  L"acos", L"acosh", L"acot", L"acoth", L"acsc", L"acsch", L"asec", L"asech",
    L"asin", L"asinh", L"atan", L"atanh", L"cos", L"cosh", L"cot",   L"coth", L"csc",
    L"csch", L"ln",   L"log",   L"sin",  L"sinh", L"sqrt", L"tan",   L"tanh"};
const std::vector<const wchar_t*> kEquationOperators = {
    L"and", L"cross", L"division", L"dot", L"equal", L"exp", L"exponent", L"greater_than",
    L"greater_than_or_equal", L"not", L"not_equal", L"or"};

void FillEquationChoices(CDialog& dialog, int id, const std::vector<const wchar_t*>& items)
{
    CWnd* list = dialog.GetDlgItem(id);
    if (!list)
        return;
    winsys::Window* control = list->GetSafeHwnd();
    control->ClearItems();
    for (const wchar_t* item : items)
        control->AddItem(item);
    // Preselecting the first entry lets an insert button work before the user has picked anything.
    control->SetSelection(0);
}

} // namespace

CEditEquationDlg::CEditEquationDlg(const AString& label, bool curve, CWnd* parent)
    : CDialog(IDD_EDIT_EQUATION, parent), m_label(label), m_curve(curve)
{
}

const std::vector<const wchar_t*>& CEditEquationDlg::Functions()
{
    return kEquationFunctions;
}

const std::vector<const wchar_t*>& CEditEquationDlg::Operators()
{
    return kEquationOperators;
}

BOOL CEditEquationDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    dialogcontrols::SetControlText(*this, IDC_EQUATION_LABEL, m_label);
    dialogcontrols::SetControlText(*this, IDC_EQUATION_TEXT, m_equation);
    FillEquationChoices(*this, IDC_FUNCTION_LIST, kEquationFunctions);
    FillEquationChoices(*this, IDC_OPERATOR_LIST, kEquationOperators);
    // A curve depends on one parameter and a surface on two, so m_curve decides which names can be
    // inserted; PI is offered in both cases.
    FillEquationChoices(*this, IDC_QUANTITY_LIST,
             m_curve ? std::vector<const wchar_t*>{val::kIntrinsicT, L"PI"}
                     : std::vector<const wchar_t*>{val::kIntrinsicU, val::kIntrinsicV, L"PI"});
    return TRUE;
}

// Puts the chosen list entry into the equation at the start of the text selection. With function
// set, "()" is added and the caret ends between the parentheses: "sin" inserted at 2 adds five
// characters, so the caret goes to 2 + 5 - 1 = 6, just before the closing one.
void CEditEquationDlg::Insert(int list, bool function)
{
    CWnd* chooser = GetDlgItem(list);
    CWnd* edit = GetDlgItem(IDC_EQUATION_TEXT);
    if (!chooser || !edit)
        return;
    const winsys::Window* items = chooser->GetSafeHwnd();
    const int chosen = items->GetSelection();
    // A negative index means no choice; the upper bound guards the item access below.
    if (chosen < 0 || chosen >= int(items->GetItems().size()))
        return;
    std::wstring inserted = items->GetItems()[size_t(chosen)];
    if (function)
        inserted += L"()";
    winsys::Window* text = edit->GetSafeHwnd();
    // A selection collapses to its start: nothing is replaced.
    const int at = text->GetTextSelectionStart();
    std::wstring now = text->GetText();
    now.insert(size_t(at), inserted);
    text->SetText(now);
    const int caret = at + int(inserted.size()) - (function ? 1 : 0);
    // The caret is set after SetText because the whole text has just been replaced.
    text->SetTextSelection(caret, caret);
    text->SetFocus();
}

BOOL CEditEquationDlg::OnCommand(UINT id, int code)
{
    switch (int(id)) {
    case IDC_INSERT_FUNCTION:
        Insert(IDC_FUNCTION_LIST, true);
        return TRUE;
    case IDC_INSERT_OPERATOR:
        Insert(IDC_OPERATOR_LIST, false);
        return TRUE;
    case IDC_INSERT_QUANTITY:
        Insert(IDC_QUANTITY_LIST, false);
        return TRUE;
    default:
        return CDialog::OnCommand(id, code);
    }
}

void CEditEquationDlg::OnOK()
{
    // The text must be taken while the controls exist: EditEquation asks for it only after DoModal
    // has returned.
    m_equation = dialogcontrols::ControlText(*this, IDC_EQUATION_TEXT);
    EndDialog(IDOK);
}

namespace equationdialogs {

void PostAndShow(int id, std::initializer_list<AString> args)
{
    dialogcontrols::PostAndShowMessage(id, kMessageGroup, args);
}

void ReportExpressionError(const AString& text)
{
    if (text.empty())
        PostAndShow(kMessageEmptyExpression, {});
    else
        PostAndShow(kMessageBadExpression, {text});
}

// A referenced name passes if it is no intrinsic variable at all or if it matches an allowed one,
// ignoring case. The first name that fails ends the check, so at most one message appears, and
// none when report is false.
bool CheckIntrinsicVariables(const Value& value, const AString& text, bool report,
                             std::initializer_list<const wchar_t*> allowed)
{
    for (const AString& name : value.GetReferencedVariables()) {
        bool fine = !Value::GetIntrinsicVariable(name);
        for (const wchar_t* own : allowed)
            fine = fine || name.EqualsNoCase(own);
        if (fine)
            continue;
        if (report)
            PostAndShow(kMessageForeignVariable, {text, name});
        return false;
    }
    return true;
}

bool EditEquation(const AString& label, bool curve, AString& result)
{
    // Has to come before the dialog is built, so that its template is looked up in this module's
    // resources.
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    CEditEquationDlg editor(label, curve);
    if (editor.DoModal() != IDOK)
        return false;
    result = editor.GetEquation();
    return true;
}

// The result indexes the callers' arrays of X, Y and Z fields; -1 means the id is no edit button.
int ExpressionOfEditButton(int id)
{
    return id == IDC_EQ_X_EDIT ? 0 : id == IDC_EQ_Y_EDIT ? 1 : id == IDC_EQ_Z_EDIT ? 2 : -1;
}

void SelectStartingWith(CDialog& dialog, int id, const AString& text)
{
    CWnd* combo = dialog.GetDlgItem(id);
    // An empty text is a prefix of every entry and would select the first one, so it selects
    // nothing.
    if (!combo || text.empty())
        return;
    winsys::Window* control = combo->GetSafeHwnd();
    const std::vector<std::wstring>& items = control->GetItems();
    // The comparison is case-sensitive and the first entry with the prefix wins; its full text
    // then goes into the field.
    for (size_t i = 0; i < items.size(); ++i)
        if (items[i].compare(0, text.size(), text) == 0) {
            control->SetSelection(int(i));
            control->SetText(items[i]);
            return;
        }
}

} // namespace equationdialogs
