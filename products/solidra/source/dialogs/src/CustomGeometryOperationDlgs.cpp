#include "solidra/CustomGeometryOperationDlgs.h"

#include <cstdio>

#include "halvane/Diagnostics.h"
#include "solidra/CustomGeomOpGUIOperation.h"
#include "solidra/CustomGeometryCommand.h"
#include "solidra/CustomGeometryOperationDefinition.h"
#include "solidra/DialogResourceIDs.h"
#include "solidra/SolidraDataManager.h"
#include "solidra/SolidraGUIManager.h"
#include "solidra/SolidraManager.h"

namespace {
constexpr int kCustomNameColumn = 0;
constexpr int kCustomValueColumn = 1;

winsys::Window* CustomOperationCombo(CDialog& dialog)
{
    CWnd* item = dialog.GetDlgItem(IDC_CUSTOM_OPERATION_COMBO);
    return item ? item->GetSafeHwnd() : nullptr;
}

// "%-.15g" of the number.
std::wstring FormatParameterValue(double value)
{
    char text[64];
    std::snprintf(text, sizeof text, "%-.15g", value);
    return std::wstring(text, text + std::char_traits<char>::length(text));
}
} // namespace

// ---- the chooser ----

CCustomGeometryOperationSelectDlg::CCustomGeometryOperationSelectDlg(const std::vector<AString>& names)
    : CDialog(IDD_CUSTOM_GEOMETRY_OPERATION_SELECT, nullptr), m_names(names)
{
}

CCustomGeometryOperationSelectDlg::CCustomGeometryOperationSelectDlg(CWnd* parent)
    : CDialog(IDD_CUSTOM_GEOMETRY_OPERATION_SELECT, parent)
{
}

BOOL CCustomGeometryOperationSelectDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    if (winsys::Window* combo = CustomOperationCombo(*this)) {
        for (const AString& name : m_names)
            combo->AddItem(name);
        combo->SetSelection(0);
    }
    return TRUE;
}

void CCustomGeometryOperationSelectDlg::OnOK()
{
    winsys::Window* combo = CustomOperationCombo(*this);
    const int chosen = combo ? combo->GetSelection() : -1;
    if (combo && chosen >= 0 && chosen < int(combo->GetItems().size()))
        m_chosen = combo->GetItems()[size_t(chosen)];
    CDialog::OnOK();
}

// ---- the parameter values ----

CCustomGeometryOperationParamValuesDlg::CCustomGeometryOperationParamValuesDlg(CDialogManager* manager, CWnd* parent)
    : CModelessDialog(manager, IDD_CUSTOM_GEOMETRY_OPERATION_VALUES, parent)
{
    m_grid.SetCellChanged([this](int row, int column) { OnValueCellChanged(row, column); });
}

BOOL CCustomGeometryOperationParamValuesDlg::CreateDialogWindow()
{
    return Create(IDD_CUSTOM_GEOMETRY_OPERATION_VALUES, nullptr);
}

BOOL CCustomGeometryOperationParamValuesDlg::OnInitDialog()
{
    CModelessDialog::OnInitDialog();
    CWnd* gridItem = GetDlgItem(IDC_CUSTOM_OPERATION_GRID);
    m_grid.Bind(gridItem ? gridItem->GetSafeHwnd() : nullptr);
    FillFromRunningOperation();
    return TRUE;
}

void CCustomGeometryOperationParamValuesDlg::FillFromRunningOperation()
{
    CSolidraManager* hub = GetSolidraManager();
    CSolidraGUIManager* gui = hub ? hub->GetGUIManager() : nullptr;
    CGUIOperation* operation = gui ? gui->GetActiveViewGUIOperation() : nullptr;
    TAV_ASSERT_TEXT(operation, "currGuiOp");
    auto* custom = dynamic_cast<CCustomGeomOpGUIOperation*>(operation);
    TAV_ASSERT_TEXT(!operation || custom, "customGeomOpGuiOp");
    if (!custom || !custom->GetDefinition())
        return;
    m_values.clear();
    FillGrid(*custom->GetDefinition());
    // Nothing to ask: the operation is applied at once.
    if (custom->GetDefinition()->GetValueCount() == 0)
        PostMessage(WM_COMMAND, IDOK, 0);
}

void CCustomGeometryOperationParamValuesDlg::FillGrid(const CustomGeometryOperationDefinition& definition)
{
    std::map<AString, double> defaults;
    definition.GetValues(defaults);
    m_grid.SetRowCount(int(defaults.size()));
    int row = 0;
    for (const auto& [name, value] : defaults) {
        m_grid.SetCellText(row, kCustomNameColumn, name);
        m_grid.SetCellText(row, kCustomValueColumn, FormatParameterValue(value));
        ++row;
    }
    if (row > 0)
        m_grid.EnableColumn(kCustomNameColumn, false);
}

void CCustomGeometryOperationParamValuesDlg::OnValueCellChanged(int row, int column)
{
    TAV_ASSERT_TEXT(column == kCustomValueColumn, "column == 1");
    // Read only to check the text; the values are taken at OK.
    Value value;
    ParseValueCell(row, value);
}

bool CCustomGeometryOperationParamValuesDlg::ParseValueCell(int row, Value& value) const
{
    return value.SetValueText(m_grid.GetCellText(row, kCustomValueColumn), Units::kNoUnits);
}

bool CCustomGeometryOperationParamValuesDlg::ReadParameterMap()
{
    CSolidraManager* hub = GetSolidraManager();
    for (int row = 0; row < m_grid.GetRowCount(); ++row) {
        Value value;
        AString error;
        const AString text = m_grid.GetCellText(row, kCustomValueColumn);
        const AString name = m_grid.GetCellText(row, kCustomNameColumn);
        double number = 0;
        if (!value.SetValueText(text, Units::kNoUnits, error) || !value.Evaluate(number, error)) {
            m_values.clear();
            DesktopMessageQueue::ShowText(L"The value of " + name + L" does not read: " + text);
            return false;
        }
        const bool plain = value.GetExplicitUnits() == Units::kNoUnits;
        m_values[name] = plain || !hub ? number : hub->ValueToLength(value);
    }
    return true;
}

bool CCustomGeometryOperationParamValuesDlg::ApplyValues(bool finish, bool flag)
{
    CSolidraManager* hub = GetSolidraManager();
    if (!hub)
        return false;
    CCustomGeometryOperationData data(hub);
    data.SetSelections(hub->GetDataManager() ? hub->GetDataManager()->GetSelectedPartNames() : std::vector<AString>());
    data.SetParameterMap(m_values);
    return ApplyToGUIOperation(data, finish, flag);
}

void CCustomGeometryOperationParamValuesDlg::OnOK()
{
    if (!ReadParameterMap() || !ApplyValues(false, true))
        return;
    CloseDialog();
    ApplyValues(true, false);
}
