/*
 * Edits the padding around a region, either one value for all sides or one per direction, and
 * stores it in the region parameters. There are six paddings in a fixed order, and the region kind
 * decides which of them get a row. OnInitDialog puts the preferred paddings into the parameters,
 * ShowRows fills the controls from there, and OnOK reads the controls back, validates and can save
 * them as the new preference. Lengths are SI values in the parameters but in model units in the
 * preferences; percentages are never converted.
 */
#include "solidra/RegionDialog.h"

#include "solidra/DialogResourceIDs.h"
#include "solidra/GeometryData.h"
#include "solidra/SolidraManager.h"
#include "solidra/SolidraPreferences.h"

namespace {
// Which padding pair each row name of a kind stands for (+X, -X, +Y, -Y, +Z, -Z).
struct RegionRow {
    const wchar_t* name;
    int pair;
};
const std::vector<RegionRow>& RowsOfKind(int kind)
{
    // The kind is the index into this table. Kind 1 names its first two sides R but stores them in
    // the X places 0 and 1, and skips 2 and 3.
    static const std::vector<RegionRow> kKinds[3] = {
        {{L"+X", 0}, {L"-X", 1}, {L"+Y", 2}, {L"-Y", 3}},
        {{L"+R", 0}, {L"-R", 1}, {L"+Z", 4}, {L"-Z", 5}},
        {{L"+X", 0}, {L"-X", 1}, {L"+Y", 2}, {L"-Y", 3}, {L"+Z", 4}, {L"-Z", 5}},
    };
    return kKinds[kind >= 0 && kind <= 2 ? kind : 2];
}

int RowControl(int base, int row)
{
    // The controls of a column have consecutive IDs, so the resource must keep kMaxRows IDs free
    // after each base.
    return base + row;
}
} // namespace

// An unknown kind becomes 2, the one with all six directions, matching the fallback in RowsOfKind.
CRegionDialog::CRegionDialog(CGeometryData* data, int kind, ISolidra* editor, CWnd* parent)
    : CDialog(IDD_REGION, parent), m_data(data), m_kind(kind >= 0 && kind <= 2 ? kind : 2), m_utility(editor)
{
    // A length field is made for each possible row, even those this kind hides, so the row number
    // can index the array directly.
    for (int row = 0; row < kMaxRows; ++row)
        m_values[size_t(row)] = std::make_unique<CLengthField>(*this, RowControl(IDC_REGION_VALUE, row),
                                                               RowControl(IDC_REGION_UNITS, row));
}

CRegionParameters* CRegionDialog::Parameters() const
{
    // Null without data, and also when the data holds parameters of another type; callers have to
    // test for it.
    return m_data ? dynamic_cast<CRegionParameters*>(m_data->GetParameters()) : nullptr;
}

int CRegionDialog::ModelUnits() const
{
    return m_utility.GetModelLengthUnits();
}

BOOL CRegionDialog::OnInitDialog()
{
    CDialog::OnInitDialog();
    CRegionParameters* parameters = Parameters();
    const CSolidraPreferences::Padding& kept = CSolidraPreferences::GetInstance().GetPadding();
    const int units = ModelUnits();
    Paddings paddings;
    for (size_t i = 0; i < 6; ++i) {
        const int type = kept.types[i];
        // A stored length is in model units and is converted for the parameters: with millimetres,
        // 10 becomes 0.01. A percentage of 10 stays 10.
        paddings[i] = {type, type == CRegionParameters::kPercentageOffset
                                 ? Value(kept.values[i], Units::kNoUnits)
                                 : Value(Units::ConvertToSI(kept.values[i], units), units)};
    }
    if (m_kind == 1) // the inner side of R is the axis
        paddings[1] = {CRegionParameters::kAbsolutePosition, Value(0.0, units)};
    // Written before any row is shown, because ShowRows reads the paddings back from the
    // parameters.
    if (parameters)
        parameters->SetPaddings(paddings);
    dialogcontrols::CheckRadio(*this, {IDC_REGION_ALL, IDC_REGION_EACH}, kept.onePadding ? IDC_REGION_ALL : IDC_REGION_EACH);
    if (kept.onePadding)
        ShowAllDirectionsGrid();
    else
        ShowDirectionGrid();
    return TRUE;
}

// Names and pairs run in parallel: row i shows names[i] and the padding at pairs[i]. Both must
// have the same length, at most kMaxRows.
void CRegionDialog::ShowRows(const std::vector<AString>& names, const std::vector<int>& pairs, bool allRow)
{
    CRegionParameters* parameters = Parameters();
    Paddings paddings;
    if (parameters)
        parameters->GetPaddings(paddings);
    std::vector<AString> types;
    // The order of these names matters, because ReadRow uses the index chosen in the list directly
    // as the padding type.
    CRegionParameters::GetPaddingTypeNames(types);
    if (allRow)
        types.resize(2); // no absolute position for every side at once
    // Goes over the unused rows too, so that those left from the longer list are hidden on a
    // change to the single row.
    for (int row = 0; row < kMaxRows; ++row) {
        const bool used = size_t(row) < names.size();
        for (int base : {IDC_REGION_NAME, IDC_REGION_TYPE, IDC_REGION_VALUE, IDC_REGION_UNITS})
            dialogcontrols::ShowControl(*this, RowControl(base, row), used);
        if (!used)
            continue;
        dialogcontrols::SetControlText(*this, RowControl(IDC_REGION_NAME, row), names[size_t(row)]);
        const CRegionParameters::Padding& padding = paddings[pairs[size_t(row)]];
        if (CWnd* combo = GetDlgItem(RowControl(IDC_REGION_TYPE, row))) {
            winsys::Window* control = combo->GetSafeHwnd();
            control->ClearItems();
            for (const AString& type : types)
                control->AddItem(type);
            control->SetSelection(control->FindItem(CRegionParameters::PaddingTypeToName(padding.first)));
        }
        m_values[size_t(row)]->Show(padding.second);
    }
}

std::vector<int> CRegionDialog::DirectionRows() const
{
    std::vector<int> pairs;
    for (const RegionRow& row : RowsOfKind(m_kind))
        pairs.push_back(row.pair);
    return pairs;
}

void CRegionDialog::ShowAllDirectionsGrid()
{
    // The padding at place 0, the first direction, stands for all of them when the row is filled.
    ShowRows({L"All"}, {0}, true);
}

void CRegionDialog::ShowDirectionGrid()
{
    std::vector<AString> names;
    for (const RegionRow& row : RowsOfKind(m_kind))
        names.push_back(row.name);
    ShowRows(names, DirectionRows(), false);
}

BOOL CRegionDialog::OnCommand(UINT id, int code)
{
    if (int(id) == IDC_REGION_ALL || int(id) == IDC_REGION_EACH) {
        dialogcontrols::FollowRadioClick(*this, {IDC_REGION_ALL, IDC_REGION_EACH}, int(id));
        // The rows are rebuilt only if the clicked button is now on. They are filled from the
        // parameters, so text typed but not yet accepted is replaced.
        if (dialogcontrols::IsChecked(*this, int(id)))
            int(id) == IDC_REGION_ALL ? ShowAllDirectionsGrid() : ShowDirectionGrid();
        return TRUE;
    }
    return CDialog::OnCommand(id, code);
}

bool CRegionDialog::ReadRow(int row, CRegionParameters::Padding& padding)
{
    CWnd* combo = GetDlgItem(RowControl(IDC_REGION_TYPE, row));
    const int chosen = combo ? combo->GetSafeHwnd()->GetSelection() : -1;
    // No choice in the list counts as a percentage; otherwise the index is the type.
    padding.first = chosen < 0 ? CRegionParameters::kPercentageOffset : chosen;
    if (padding.first == CRegionParameters::kPercentageOffset) {
        // A percentage has no unit.
        Value read;
        if (!m_utility.ParseUnitlessValue(dialogcontrols::ControlText(*this, RowControl(IDC_REGION_VALUE, row)), read,
                                          true))
            return false;
        padding.second = read;
        return true;
    }
    // The other types are lengths, so the row's length field reads the value together with its
    // unit.
    return m_values[size_t(row)]->Read(m_utility, padding.second, true);
}

void CRegionDialog::OnOK()
{
    CRegionParameters* parameters = Parameters();
    if (!parameters)
        return;
    Paddings paddings;
    // Directions without a row keep this neutral 0 percent. For kind 0, which shows places 0 to 3,
    // that is 4 and 5.
    for (CRegionParameters::Padding& p : paddings)
        p = {CRegionParameters::kPercentageOffset, Value(0.0, Units::kNoUnits)};
    const bool one = dialogcontrols::IsChecked(*this, IDC_REGION_ALL);
    const std::vector<int> pairs = DirectionRows();
    if (one) {
        CRegionParameters::Padding all;
        if (!ReadRow(0, all))
            return;
        // One entry is copied to the directions of this kind only.
        for (int pair : pairs)
            paddings[pair] = all;
    } else {
        // A row that cannot be read ends the attempt with the dialog still open. The parameters
        // are untouched then, as they are set only after the last row.
        for (size_t row = 0; row < pairs.size(); ++row)
            if (!ReadRow(int(row), paddings[pairs[row]]))
                return;
    }
    // Set before the checks because those examine the data object itself. If they fail, the dialog
    // stays open with the new paddings already in the parameters.
    parameters->SetPaddings(paddings);
    if (!m_data->ValidatePartAttributes(true, true) || !m_data->ValidateParameters(true)) {
        m_utility.GetMessageQueue().ShowQueued();
        return;
    }
    // Reached only with accepted values, so a rejected padding does not become the default. The
    // lengths go back to model units, for example 0.01 to 10 with millimetres.
    if (dialogcontrols::IsChecked(*this, IDC_REGION_SAVE_DEFAULT)) {
        CSolidraPreferences::Padding kept;
        const int units = ModelUnits();
        for (size_t i = 0; i < 6; ++i) {
            kept.types[i] = paddings[i].first;
            kept.values[i] = paddings[i].first == CRegionParameters::kPercentageOffset
                                 ? paddings[i].second.GetValue()
                                 : Units::ConvertFromSI(paddings[i].second.GetValue(), units);
        }
        kept.onePadding = one;
        CSolidraPreferences::GetInstance().SetPadding(kept);
    }
    EndDialog(IDOK);
}
