/*
 * Shows a design's variables in a table of name, typed value and evaluated result, with fields
 * below to add one and a button to delete the selected one. User actions go through AddVariable,
 * EditVariable or DeleteVariable, which change the design, show the reason of a refusal, refill
 * the table and then call m_changed. The table is a copy: Refresh rebuilds it from the design and
 * skips the work while the design's command counts stand still. m_filling separates the pane's own
 * writes to cells from the user's edits. SetDesign must give a design before anything can be
 * changed.
 */
#include "qtdesktop/VariablesPane.h"

#include <algorithm>

#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "desktop/DesignObjects.h"
#include "halvane/Expression.h"
#include "halvane/Units.h"
#include "halvane/Value.h"
#include "halvane/Variables.h"

namespace qtdesktop {

namespace {
enum VariableColumn { kNameColumn = 0, kValueColumn = 1, kEvaluatedColumn = 2 };

// A name expressions can refer to: an ASCII letter or _ first, then letters, digits and _.
bool IsVariableName(const AString& name)
{
    const auto letter = [](wchar_t c) { return (c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z') || c == L'_'; };
    if (name.empty() || !letter(name[0]))
        return false;
    return std::all_of(name.begin(), name.end(), [&](wchar_t c) { return letter(c) || (c >= L'0' && c <= L'9'); });
}
} // namespace

VariablesPane::VariablesPane(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("VariablesPane"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    m_table = new QTableWidget(0, 3, this);
    m_table->setHorizontalHeaderLabels(
        {QStringLiteral("Name"), QStringLiteral("Value"), QStringLiteral("Evaluated")});
    m_table->horizontalHeader()->setStretchLastSection(true);
    m_table->verticalHeader()->setVisible(false);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    m_table->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                             QAbstractItemView::AnyKeyPressed);
    layout->addWidget(m_table, 1);

    auto* adding = new QHBoxLayout;
    m_name = new QLineEdit(this);
    m_name->setObjectName(QStringLiteral("VariableName"));
    m_name->setPlaceholderText(QStringLiteral("name"));
    m_value = new QLineEdit(this);
    m_value->setObjectName(QStringLiteral("VariableValue"));
    m_value->setPlaceholderText(QStringLiteral("value, e.g. 3mm or w*2"));
    m_add = new QPushButton(QStringLiteral("&Add"), this);
    m_delete = new QPushButton(QStringLiteral("&Delete"), this);
    adding->addWidget(m_name, 1);
    adding->addWidget(m_value, 2);
    layout->addLayout(adding);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_add);
    buttons->addWidget(m_delete);
    layout->addLayout(buttons);
    m_reason = new QLabel(this);
    m_reason->setObjectName(QStringLiteral("VariableReason"));
    m_reason->setWordWrap(true);
    m_reason->setStyleSheet(QStringLiteral("color: #b00000"));
    m_reason->hide();
    layout->addWidget(m_reason);

    // Both the button and Return in the value field run this. The fields are cleared only on
    // success, so a refused entry stays there to be corrected. The name is trimmed here, while the
    // value goes on as typed.
    const auto add = [this] {
        if (AddVariable(AString(m_name->text().trimmed().toStdWString()), AString(m_value->text().toStdWString()))) {
            m_name->clear();
            m_value->clear();
        }
    };
    connect(m_add, &QPushButton::clicked, this, add);
    connect(m_value, &QLineEdit::returnPressed, this, add);
    connect(m_delete, &QPushButton::clicked, this, [this] {
        // currentRow is -1 when no cell is current, which the test below turns into no action.
        const int row = m_table->currentRow();
        if (row >= 0 && m_table->item(row, kNameColumn))
            DeleteVariable(AString(m_table->item(row, kNameColumn)->text().toStdWString()));
    });
    connect(m_table, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* item) {
        // Refresh sets items too, and each setItem emits this signal; without m_filling, filling
        // the table would queue edits of every variable. Only the value column leads to an edit.
        if (m_filling || item->column() != kValueColumn || !m_table->item(item->row(), kNameColumn))
            return;
        // Name and text are copied out now, because the refill replaces the items before or while
        // the queued call runs, and the item pointer would dangle.
        const AString name(m_table->item(item->row(), kNameColumn)->text().toStdWString());
        const AString text(item->text().toStdWString());
        // The table is filled again after the change; not inside its own signal.
        QMetaObject::invokeMethod(this, [this, name, text] { EditVariable(name, text); }, Qt::QueuedConnection);
    });
    // Disabled until SetDesign gives a design.
    setEnabled(false);
}

// A null design empties and disables the pane. The old reason belonged to the previous design, so
// it is cleared. The refill is forced, since a new design could have the same address and counts
// as the last one.
void VariablesPane::SetDesign(CDesign* design)
{
    m_design = design;
    ShowReason(AString());
    setEnabled(design != nullptr);
    Refresh(true);
}

// Gives the text of the third column. An evaluation that fails shows its error in parentheses
// instead of a result, and a text result is shown as it is. Numbers arrive in SI units and are
// converted back for display: "3mm" evaluates to 0.003 and shows as "3mm" again.
QString VariablesPane::EvaluatedText(const Variable& variable)
{
    ExprQuantity quantity;
    AString error;
    if (!variable.GetValue().EvaluateQuantity(quantity, error))
        return QStringLiteral("(%1)").arg(QString::fromStdWString(error));
    if (quantity.isText)
        return QString::fromStdWString(quantity.text);
    const double si = quantity.value.real();
    // In the unit the value was typed with, else in the unit its result carries.
    int units = variable.GetValue().GetExplicitUnits();
    // The typed unit is kept only if it measures the same kind of quantity as the result. If it is
    // absent, as in "w*2", or of another type, the result's own unit is used.
    if (units == Units::kNoUnits || Units::GetUnitType(units) != Units::GetUnitType(quantity.units))
        units = quantity.units;
    // With no unit that has a definition to convert to, the bare SI number is shown, to 12
    // significant digits.
    if (units == Units::kNoUnits || units == ExprQuantity::kDerivedUnits || !Units::GetUnitDef(units))
        return QString::number(si, 'g', 12);
    return QString::number(Units::ConvertFromSI(si, units), 'g', 12) +
           QString::fromStdWString(Units::GetUnitString(units));
}

// Rebuilds all rows when the state differs from that of the last fill, or when `always` is set. An
// open cell editor stops even a forced refill. m_filledAt is then left as it was, so a later
// unforced call still sees the difference and catches up.
void VariablesPane::Refresh(bool always)
{
    // A value being typed keeps its text until it is committed.
    if (QWidget* focused = QApplication::focusWidget(); focused && focused != m_table && m_table->isAncestorOf(focused))
        return;
    // Variables change only by commands, undo and redo (or a new design).
    const std::tuple<const CDesign*, size_t, size_t, size_t> at =
        m_design ? std::tuple<const CDesign*, size_t, size_t, size_t>{m_design, m_design->GetExecutor().GetUndoCount(),
                                                                     m_design->GetExecutor().GetRedoCount(),
                                                                     m_design->GetExecutor().GetScriptLines().size()}
                 : std::tuple<const CDesign*, size_t, size_t, size_t>{};
    if (!always && at == m_filledAt)
        return;
    m_filledAt = at;
    // Nothing may return between here and the reset at the end, or user edits would be ignored
    // from then on.
    m_filling = true;
    // Every value evaluates among the design's variables.
    VariableNameSpace space(true, true, 0);
    if (m_design)
        m_design->FillVariableNameSpace(space, false);
    // The selection is remembered by name, since rows can shift when variables come or go. The
    // text is copied before setRowCount and setItem delete the old items.
    const QString current = m_table->currentRow() >= 0 && m_table->item(m_table->currentRow(), kNameColumn)
                                ? m_table->item(m_table->currentRow(), kNameColumn)->text()
                                : QString();
    const std::vector<Variable*> variables = m_design ? m_design->GetVariables() : std::vector<Variable*>{};
    m_table->setRowCount(int(variables.size()));
    for (int r = 0; r < int(variables.size()); ++r) {
        const Variable& variable = *variables[size_t(r)];
        auto* name = new QTableWidgetItem(QString::fromStdWString(variable.GetName()));
        name->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        auto* value = new QTableWidgetItem(QString::fromStdWString(variable.GetValue().GetValueText()));
        value->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable);
        auto* evaluated = new QTableWidgetItem(EvaluatedText(variable));
        evaluated->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        m_table->setItem(r, kNameColumn, name);
        m_table->setItem(r, kValueColumn, value);
        m_table->setItem(r, kEvaluatedColumn, evaluated);
    }
    // FindRow gives -1 if the selected variable is gone or nothing was selected; no cell is then
    // chosen here.
    const int keep = FindRow(current);
    if (keep >= 0)
        m_table->setCurrentCell(keep, kValueColumn);
    m_delete->setEnabled(!variables.empty());
    m_filling = false;
}

int VariablesPane::FindRow(const QString& name) const
{
    for (int r = 0; r < m_table->rowCount(); ++r)
        if (m_table->item(r, kNameColumn) && m_table->item(r, kNameColumn)->text() == name)
            return r;
    return -1;
}

QString VariablesPane::GetReason() const
{
    return m_reason->isVisible() ? m_reason->text() : QString();
}

void VariablesPane::ShowReason(const AString& reason)
{
    m_reason->setText(QString::fromStdWString(reason));
    m_reason->setVisible(!reason.empty());
}

// The common path of adding and editing. The tests run from the first reason to refuse to the
// last, and the design is touched only when all of them pass. The name's form is tested only when
// adding, because an edit must name a variable that exists already.
bool VariablesPane::SetValue(const AString& name, const AString& text, bool adding)
{
    AString error;
    Value value;
    bool done = false;
    if (!m_design) {
        error = L"No design is shown";
    } else if (adding && !IsVariableName(name)) {
        error = L"\"" + name + L"\" is no variable name: a letter or _ first, then letters, digits and _";
    } else if (adding && m_design->FindVariable(name)) {
        error = L"The design already has a variable " + name;
    } else if (!adding && !m_design->FindVariable(name)) {
        error = L"The design has no variable " + name;
    } else if (text.empty()) {
        error = L"The variable " + name + L" needs a value";
    } else if (m_design->MakeVariableValue(name, text, value, error)) {
        done = m_design->SetVariable(name, value);
        if (!done)
            error = L"The design refused the value " + text + L" of " + name;
    }
    ShowReason(done ? AString() : error);
    // The refill happens after a refusal too: it puts the design's value back into a cell whose
    // new text was not taken. m_changed is also called either way, so it does not signal success.
    Refresh(true);
    if (m_changed)
        m_changed();
    return done;
}

bool VariablesPane::AddVariable(const AString& name, const AString& text)
{
    return SetValue(name, text, true);
}

bool VariablesPane::EditVariable(const AString& name, const AString& text)
{
    return SetValue(name, text, false);
}

// Follows the same sequence as SetValue: change, reason, refill, callback. The design itself
// decides whether the variable may go and explains a refusal through `error`.
bool VariablesPane::DeleteVariable(const AString& name)
{
    AString error;
    const bool done = m_design ? m_design->DeleteVariable(name, error) : false;
    if (!m_design)
        error = L"No design is shown";
    ShowReason(done ? AString() : error);
    Refresh(true);
    if (m_changed)
        m_changed();
    return done;
}

} // namespace qtdesktop
