/*
 * Collects three expressions in u and v and the two parameter ranges in a modal dialog. Nothing is
 * applied while the user edits: OnOK calls ReadFields, which parses the fields, fills the record
 * in m_data, validates it and remembers the values before the dialog may close.
 * GetSurfaceParameters then gives access to that record. The remembered values are shared by all
 * instances and kept apart from those of the curve dialog.
 */
#include "solidra/EquationSurfaceDlg.h"

#include <array>
#include <set>

#include "geomkernel/EquationBasedParameters.h"
#include "solidra/DialogControls.h"
#include "solidra/DialogResourceIDs.h"
#include "solidra/EditEquationDlg.h"
#include "solidra/ISolidra.h"
#include "winsys/Window.h"

namespace {

const std::array<int, 3> kSurfaceExpressionCombos = {IDC_EQ_X, IDC_EQ_Y, IDC_EQ_Z};
// u start, u end, u points, v start, v end, v points: the order they are read in.
const std::array<int, 6> kSurfaceRangeCombos = {IDC_EQ_U_START, IDC_EQ_U_END, IDC_EQ_U_POINTS,
                                                IDC_EQ_V_START, IDC_EQ_V_END, IDC_EQ_V_POINTS};

// Orders values by number alone, so a set keeps one entry for equal numbers even if their texts
// differ.
struct SurfaceValueOrder {
    bool operator()(const Value& a, const Value& b) const { return double(a) < double(b); }
};

// What the surface dialogs remember for the module's life.
struct EquationSurfaceMemory {
    std::array<AString, 3> expressions;
    std::array<Value, 6> range;
    std::array<bool, 6> rangeSet = {};
    std::array<std::set<AString>, 3> expressionLists;
    std::array<std::set<Value, SurfaceValueOrder>, 6> rangeLists;
};
EquationSurfaceMemory& SurfaceMemory()
{
    static EquationSurfaceMemory memory;
    return memory;
}

// The argument is a position in kSurfaceRangeCombos, so this has to change together with the order
// of that array.
bool IsSurfacePointCount(size_t field)
{
    return field == 2 || field == 5;
}

} // namespace

CEquationSurfaceDlg::CEquationSurfaceDlg(ISolidra* editor, CWnd* parent)
    : CDialog(IDD_EQUATION_SURFACE, parent), m_editor(editor), m_data(editor ? editor->GetManager() : nullptr)
{
    EquationSurfaceMemory& memory = SurfaceMemory();
    // Only the two point counts are entered again, as unitless values; a count that was never
    // given is skipped.
    for (size_t field : {size_t(2), size_t(5)})
        if (memory.rangeSet[field])
            memory.rangeLists[field].insert(Value(memory.range[field].GetValueText(), Units::kNoUnits));
}

void CEquationSurfaceDlg::ResetRememberedForTests()
{
    SurfaceMemory() = EquationSurfaceMemory();
}

const CEquationBasedSurfaceParameters& CEquationSurfaceDlg::GetSurfaceParameters() const
{
    // Record() cannot be called on a const object, hence the cast; the caller still gets only
    // const access.
    return const_cast<CEquationSurfaceData&>(m_data).Record();
}

BOOL CEquationSurfaceDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    const EquationSurfaceMemory& memory = SurfaceMemory();
    const auto fill = [this](int id, const std::vector<AString>& texts) {
        if (CWnd* combo = GetDlgItem(id)) {
            combo->GetSafeHwnd()->ClearItems();
            for (const AString& text : texts)
                combo->GetSafeHwnd()->AddItem(text);
        }
    };
    for (size_t i = 0; i < 3; ++i) {
        // The two iterators select the vector's range constructor, which copies the set in its
        // sorted order.
        fill(kSurfaceExpressionCombos[i], {memory.expressionLists[i].begin(), memory.expressionLists[i].end()});
        equationdialogs::SelectStartingWith(*this, kSurfaceExpressionCombos[i], memory.expressions[i]);
    }
    for (size_t i = 0; i < 6; ++i) {
        std::vector<AString> texts;
        for (const Value& value : memory.rangeLists[i])
            texts.push_back(value.GetValueText());
        fill(kSurfaceRangeCombos[i], texts);
        // Selection follows filling because it searches the items, and a range that was never
        // stored is left unselected.
        if (memory.rangeSet[i])
            equationdialogs::SelectStartingWith(*this, kSurfaceRangeCombos[i], memory.range[i].GetValueText());
    }
    // The surface takes no point counts: their fields stay hidden.
    for (int hidden : {IDC_EQ_U_POINTS, IDC_EQ_V_POINTS})
        dialogcontrols::ShowControl(*this, hidden, false);
    return TRUE;
}

void CEquationSurfaceDlg::ReportExpressionError(const AString& text)
{
    equationdialogs::ReportExpressionError(text);
}

bool CEquationSurfaceDlg::CheckIntrinsicVariables(const Value& value, const AString& text, bool report)
{
    return equationdialogs::CheckIntrinsicVariables(value, text, report, {val::kIntrinsicU, val::kIntrinsicV});
}

bool CEquationSurfaceDlg::EditEquation(const AString& label, AString& result)
{
    return equationdialogs::EditEquation(label, false, result);
}

// Reads the fields in order and stops at the first one that fails, so the user deals with one
// problem at a time. The record is written only after all fields have been parsed, and the memory
// only after the record has passed validation, so a refused entry never reaches the lists of a
// later dialog.
bool CEquationSurfaceDlg::ReadFields()
{
    CDialogUtility utility(m_editor);
    CEquationBasedSurfaceParameters& surface = m_data.Record();
    std::array<Value, 3> functions;
    for (size_t i = 0; i < 3; ++i) {
        const AString text = dialogcontrols::ControlText(*this, kSurfaceExpressionCombos[i]).Trimmed();
        if (text.empty()) {
            ReportExpressionError(text);
            return false;
        }
        // The utility's own findings are dropped: message 171 names the text.
        if (!utility.ParseEquationExpression(text, functions[i], false)) {
            ReportExpressionError(text);
            return false;
        }
        if (!CheckIntrinsicVariables(functions[i], text, true))
            return false;
    }
    // Starts from the ranges in the record, so a start or end field left empty keeps the record's
    // value. The counts have no such source and begin as unitless placeholders.
    std::array<Value, 6> range = {surface.GetUStart(), surface.GetUEnd(), Value(Units::kNoUnits),
                                  surface.GetVStart(), surface.GetVEnd(), Value(Units::kNoUnits)};
    std::array<bool, 6> given = {};
    for (size_t i = 0; i < 6; ++i) {
        const AString text = dialogcontrols::ControlText(*this, kSurfaceRangeCombos[i]).Trimmed();
        if (text.empty())
            continue; // the record's own default
        Value value;
        // Positions 2 and 5 are plain counts; the other four are dimension values.
        const bool read = IsSurfacePointCount(i) ? utility.ParseUnitlessValue(text, value, true)
                                          : utility.ParseDimensionValue(text, value, true);
        if (!read)
            return false;
        range[i] = value;
        given[i] = true;
    }
    surface.SetXuvFunction(functions[0]);
    surface.SetYuvFunction(functions[1]);
    surface.SetZuvFunction(functions[2]);
    // Positions 2 and 5 are left out: counts are parsed and remembered but not passed to the
    // surface.
    surface.SetURange(range[0], range[1]);
    surface.SetVRange(range[3], range[4]);
    // Validation looks at the record as a whole, so it has to follow all the setters.
    if (!m_data.ValidatePartAttributes(true, true)) {
        utility.CheckMessages(true);
        return false;
    }
    EquationSurfaceMemory& memory = SurfaceMemory();
    for (size_t i = 0; i < 3; ++i) {
        // The text of the parsed value is remembered, not the raw field text. The same string goes
        // into the list, so the next dialog finds it there when it preselects.
        memory.expressions[i] = functions[i].GetValueText();
        memory.expressionLists[i].insert(memory.expressions[i]);
    }
    for (size_t i = 0; i < 6; ++i) {
        // A point count left empty has nothing to remember.
        if (IsSurfacePointCount(i) && !given[i])
            continue;
        memory.range[i] = range[i];
        memory.rangeSet[i] = true;
        // If the set already holds an equal number, the older entry stays, while range takes the
        // new value.
        memory.rangeLists[i].insert(range[i]);
    }
    return true;
}

void CEquationSurfaceDlg::OnOK()
{
    // On failure the dialog stays open with the texts as typed.
    if (ReadFields())
        EndDialog(IDOK);
}

BOOL CEquationSurfaceDlg::OnCommand(UINT id, int code)
{
    // The edited expression is only placed in its field; it is parsed when OK is pressed.
    if (const int field = equationdialogs::ExpressionOfEditButton(int(id)); field >= 0) {
        static const wchar_t* const labels[] = {L"X(u, v) = ", L"Y(u, v) = ", L"Z(u, v) = "};
        AString expression;
        if (EditEquation(labels[field], expression))
            dialogcontrols::SetControlText(*this, kSurfaceExpressionCombos[size_t(field)], expression);
        return TRUE;
    }
    return CDialog::OnCommand(id, code);
}
