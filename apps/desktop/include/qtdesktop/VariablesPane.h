#pragma once
// VariablesPane: the design variables of the shown design ("h = 3mm",
// "w = h*2"), one row each with its name, its value as typed (an expression
// with units) and what it evaluates to now. A value is edited in place; a
// new variable is added from the name and value fields below the table;
// Delete removes the selected one. Each change is one undoable command of
// the design, recorded in its script (oDesign.ChangeProperty for an added
// or edited value, oDesign.DeleteVariable for a deletion). A refused change
// (a name that is not allowed, a value that does not read, names a missing
// variable or would be circular, a variable still used) changes nothing and
// its reason is shown under the table.
#include <functional>
#include <tuple>

#include <QWidget>

#include "halvane/AString.h"

class CDesign;
class Variable;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace qtdesktop {

class VariablesPane : public QWidget {
public:
    explicit VariablesPane(QWidget* parent = nullptr);
    // The design whose variables are shown (null: none).
    void SetDesign(CDesign* design);
    // Shows the variables as they are now; without `always` only when a
    // command, undo or redo ran since they were last shown.
    void Refresh(bool always = false);
    // Called after a change was made (the window brings its panes up to date).
    void SetChangeHandler(std::function<void()> handler) { m_changed = std::move(handler); }

    // What the user does, as the widgets do it; false with the reason shown.
    bool AddVariable(const AString& name, const AString& text);
    bool EditVariable(const AString& name, const AString& text);
    bool DeleteVariable(const AString& name);

    QTableWidget* GetTable() const { return m_table; }
    QLineEdit* GetNameField() const { return m_name; }
    QLineEdit* GetValueField() const { return m_value; }
    QPushButton* GetAddButton() const { return m_add; }
    QPushButton* GetDeleteButton() const { return m_delete; }
    // The reason of the last refused change ("" after one that was made).
    QString GetReason() const;
    // The row of the variable, or -1.
    int FindRow(const QString& name) const;

private:
    void ShowReason(const AString& reason);
    bool SetValue(const AString& name, const AString& text, bool adding);
    // "3mm" for h = 3mm, "6mm" for w = h*2, with the design's variables in force.
    static QString EvaluatedText(const Variable& variable);

    CDesign* m_design = nullptr;
    QTableWidget* m_table = nullptr;
    QLineEdit* m_name = nullptr;
    QLineEdit* m_value = nullptr;
    QPushButton* m_add = nullptr;
    QPushButton* m_delete = nullptr;
    QLabel* m_reason = nullptr;
    bool m_filling = false;
    // The design's undo, redo and script-line counts when the table was filled.
    std::tuple<const CDesign*, size_t, size_t, size_t> m_filledAt{};
    std::function<void()> m_changed;
};

} // namespace qtdesktop
