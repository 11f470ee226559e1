/*
 * Drives the modeless dialog that builds a curve from X(t), Y(t) and Z(t), a range of t and a
 * point count. Changes in the fields lead to ApplyValues, which reads them all into a new record
 * and passes it to the GUI operation, either provisionally or, on OK, to finish. A finished curve
 * is stored in the memory shared by all instances, from which OnInitDialog fills the combos of the
 * next dialog.
 */
#include "solidra/EquationCurveDlg.h"

#include <array>
#include <map>

#include "geomkernel/EquationBasedParameters.h"
#include "solidra/DialogResourceIDs.h"
#include "solidra/EditEquationDlg.h"
#include "solidra/GeometryData.h"
#include "solidra/PrimitiveCommands.h"
#include "solidra/SolidraManager.h"

namespace {

const std::array<int, 3> kExpressionCombos = {IDC_EQ_X, IDC_EQ_Y, IDC_EQ_Z};
const std::array<int, 3> kRangeCombos = {IDC_EQ_T_START, IDC_EQ_T_END, IDC_EQ_POINTS};

// Values ordered by their number: one entry per number.
struct ByNumber {
    bool operator()(const Value& a, const Value& b) const { return double(a) < double(b); }
};

// What the curve dialogs remember for the module's life: the last texts and
// values of a finished curve, and every one finished before.
struct EquationCurveMemory {
    std::array<AString, 3> expressions;
    std::array<Value, 3> range = {Value(Units::kNoUnits), Value(Units::kNoUnits), Value(Units::kNoUnits)};
    std::array<bool, 3> rangeSet = {false, false, false};
    std::array<std::set<AString>, 3> expressionLists;
    std::array<std::set<Value, ByNumber>, 3> rangeLists;
};
EquationCurveMemory& CurveMemory()
{
    static EquationCurveMemory memory;
    return memory;
}

} // namespace

CEquationCurveDlg::CEquationCurveDlg(CDialogManager* manager, CWnd* parent)
    : CModelessDialog(manager, IDD_EQUATION_CURVE, parent)
{
    EquationCurveMemory& memory = CurveMemory();
    // The last point count is entered again as a unitless value. The set ignores a number it
    // already holds, so opening the dialog repeatedly adds no duplicates.
    if (memory.rangeSet[2])
        memory.rangeLists[2].insert(Value(memory.range[2].GetValueText(), Units::kNoUnits));
}

void CEquationCurveDlg::ResetRememberedForTests()
{
    CurveMemory() = EquationCurveMemory();
}

BOOL CEquationCurveDlg::CreateDialogWindow()
{
    return Create(IDD_EQUATION_CURVE, nullptr);
}

BOOL CEquationCurveDlg::OnInitDialog()
{
    CModelessDialog::OnInitDialog();
    m_okInProgress = false;
    const EquationCurveMemory& memory = CurveMemory();
    for (size_t i = 0; i < 3; ++i) {
        if (CWnd* combo = GetDlgItem(kExpressionCombos[i])) {
            combo->GetSafeHwnd()->ClearItems();
            for (const AString& text : memory.expressionLists[i])
                combo->GetSafeHwnd()->AddItem(text);
        }
        // The search runs over the combo's items, so the list has to be filled first.
        equationdialogs::SelectStartingWith(*this, kExpressionCombos[i], memory.expressions[i]);
        if (CWnd* combo = GetDlgItem(kRangeCombos[i])) {
            combo->GetSafeHwnd()->ClearItems();
            for (const Value& value : memory.rangeLists[i])
                combo->GetSafeHwnd()->AddItem(value.GetValueText());
        }
        // Until a curve has been finished, memory.range holds only initial values, which must not
        // be offered as remembered ones.
        if (memory.rangeSet[i])
            equationdialogs::SelectStartingWith(*this, kRangeCombos[i], memory.range[i].GetValueText());
    }
    // Applies the restored texts at once without messages; with nothing remembered yet, the empty
    // expressions simply make it return false.
    ApplyValues(false, false);
    return TRUE;
}

void CEquationCurveDlg::ReportExpressionError(const AString& text)
{
    equationdialogs::ReportExpressionError(text);
}

bool CEquationCurveDlg::CheckIntrinsicVariables(const Value& value, const AString& text, bool report)
{
    // T is the only intrinsic variable a curve may use.
    return equationdialogs::CheckIntrinsicVariables(value, text, report, {val::kIntrinsicT});
}

bool CEquationCurveDlg::EditEquation(const AString& label, AString& result)
{
    return equationdialogs::EditEquation(label, true, result);
}

// Reads one expression field. Blank text counts as an error, and the variable check runs only if
// parsing succeeded, since it needs the parsed value.
bool CEquationCurveDlg::ReadExpression(int id, Value& value, bool report)
{
    const AString text = dialogcontrols::ControlText(*this, id).Trimmed();
    if (text.empty()) {
        if (report)
            ReportExpressionError(text);
        return false;
    }
    return m_dialogUtility.ParseEquationExpression(text, value, report) &&
           CheckIntrinsicVariables(value, text, report);
}

// Reads every field and hands the result to the GUI operation. The first field that cannot be read
// returns false before the operation is touched. finish marks the final run, whose values are
// remembered if accepted; report decides whether problems are shown, so the same path serves both
// silent updates and OK.
bool CEquationCurveDlg::ApplyValues(bool finish, bool report)
{
    CSolidraManager* hub = GetSolidraManager();
    if (!hub)
        return false;
    // A new record for each call means that a range field cleared by the user returns to the
    // default instead of keeping the value of an earlier run.
    CEquationCurveData data(hub);
    CEquationBasedCurveParameters& curve = data.Record();
    std::array<Value, 3> functions;
    for (size_t i = 0; i < 3; ++i)
        if (!ReadExpression(kExpressionCombos[i], functions[i], report))
            return false;
    curve.SetXtFunction(functions[0]);
    curve.SetYtFunction(functions[1]);
    curve.SetZtFunction(functions[2]);
    for (size_t i = 0; i < 3; ++i) {
        const AString text = dialogcontrols::ControlText(*this, kRangeCombos[i]).Trimmed();
        if (text.empty())
            continue; // the record's own default
        Value value;
        // Indexes 0 and 1 are the start and end of t, read as dimension values; index 2 is the
        // point count, read without units.
        const bool read = i < 2 ? ParseDimensionValue(text, value, report) : ParseUnitlessValue(text, value, report);
        if (!read)
            return false;
        if (i == 0)
            curve.SetTStart(value);
        else if (i == 1)
            curve.SetTEnd(value);
        else
            curve.SetNumOfPointsOnCurve(value);
    }
    const bool accepted = ApplyToGUIOperation(data, finish, report);
    // Provisional runs leave no trace in the memory, otherwise half-typed expressions would fill
    // the lists.
    if (accepted && finish) {
        EquationCurveMemory& memory = CurveMemory();
        // The values come from the record, not from the fields. A point count left empty is
        // therefore remembered too, with the number the record holds.
        const std::array<AString, 3> texts = {curve.GetXtFunction(), curve.GetYtFunction(), curve.GetZtFunction()};
        const std::array<Value, 3> range = {curve.GetTStart(), curve.GetTEnd(), curve.GetNumOfPointsOnCurve()};
        for (size_t i = 0; i < 3; ++i) {
            memory.expressions[i] = texts[i];
            memory.expressionLists[i].insert(texts[i]);
            memory.range[i] = range[i];
            memory.rangeSet[i] = true;
            memory.rangeLists[i].insert(range[i]);
        }
    }
    return accepted;
}

BOOL CEquationCurveDlg::OnCommand(UINT id, int code)
{
    const auto isField = [&](int control) {
        for (int combo : kExpressionCombos)
            if (combo == control)
                return true;
        for (int combo : kRangeCombos)
            if (combo == control)
                return true;
        return false;
    };
    // An expression accepted in the editor is written to its field and applied silently; after a
    // cancel, nothing changes.
    if (const int field = equationdialogs::ExpressionOfEditButton(int(id)); field >= 0) {
        static const wchar_t* const labels[] = {L"X(t) = ", L"Y(t) = ", L"Z(t) = "};
        AString expression;
        if (EditEquation(labels[field], expression)) {
            dialogcontrols::SetControlText(*this, kExpressionCombos[size_t(field)], expression);
            ApplyValues(false, false);
        }
        return TRUE;
    }
    // Any notification from a field applies the values again, whatever its code; the code only
    // decides about messages.
    if (isField(int(id))) {
        // A choice from the list tells what is wrong; typing does not.
        if (!m_okInProgress)
            ApplyValues(false, code == CBN_SELCHANGE);
        return TRUE;
    }
    return CModelessDialog::OnCommand(id, code);
}

void CEquationCurveDlg::OnOK()
{
    // While this is set, OnCommand ignores field notifications, so none of them can start a
    // provisional run in the middle of the final one.
    m_okInProgress = true;
    // If the values are refused, the dialog stays open with its texts for correction.
    if (ApplyValues(true, true))
        CloseDialog();
    m_okInProgress = false;
}

void CEquationCurveDlg::OnCancel()
{
    // Field notifications are held off here as well, so that cancelling does not apply the values
    // again.
    m_okInProgress = true;
    CancelDialog();
    m_okInProgress = false;
}
