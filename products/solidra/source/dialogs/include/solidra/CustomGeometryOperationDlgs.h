#pragma once
// The dialogs of the custom geometry operations:
//   CCustomGeometryOperationSelectDlg: a modal chooser of the operation by
//     name, from the names it is given (in their order).
//   CCustomGeometryOperationParamValuesDlg: command dialog 40, opened by the
//     custom operation once its points are in. Its grid lists the
//     operation's parameters (names read-only) with their default values;
//     OK reads every value (a length unit is converted to the model's
//     length unit, a plain number is taken as it is) and hands the record
//     with the selection and the values to the operation, first as a
//     check and then to finish. A value that does not read says so and
//     keeps the dialog open. The grid is filled for the running operation
//     whenever the dialog is shown after being hidden (the dialog is kept
//     between operations), and an operation without parameters is applied
//     as soon as it is shown. Cancel ends the operation.
#include <map>
#include <vector>

#include "solidra/DialogManager.h"
#include "solidra/TarvexGrid.h"

class CustomGeometryOperationDefinition;

class CCustomGeometryOperationSelectDlg : public CDialog {
public:
    explicit CCustomGeometryOperationSelectDlg(const std::vector<AString>& names);
    explicit CCustomGeometryOperationSelectDlg(CWnd* parent);
    AString GetSelectedOperationName() const { return m_chosen; }

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;

private:
    std::vector<AString> m_names;
    AString m_chosen;
};

class CCustomGeometryOperationParamValuesDlg : public CModelessDialog {
public:
    static constexpr int kType = 40;
    CCustomGeometryOperationParamValuesDlg(CDialogManager* manager, CWnd* parent);
    BOOL CreateDialogWindow() override;
    int GetDialogType() const override { return kType; }
    void OnShowAgain() override { FillFromRunningOperation(); }

    void FillGrid(const CustomGeometryOperationDefinition& definition);
    // The text of the row's value cell as a value without unit; false when it does not read.
    bool ParseValueCell(int row, Value& value) const;
    // Every row into the parameter map; false (and the map emptied) at the
    // first value that does not read.
    bool ReadParameterMap();
    bool ApplyValues(bool finish, bool flag);
    const std::map<AString, double>& GetParameterMap() const { return m_values; }
    CTarvexGrid& GetGrid() { return m_grid; }

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;

private:
    // The grid of the active view's custom operation.
    void FillFromRunningOperation();
    void OnValueCellChanged(int row, int column);

    CTarvexGrid m_grid;
    std::map<AString, double> m_values;
};
