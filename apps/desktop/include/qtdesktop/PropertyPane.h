#pragma once
// PropertyPane: the property window: one page per tab of the property
// sheet, each a table of the rows its servers show (name and value). A
// value is edited in place: text, values and numbers in a line edit (Enter
// or leaving the field), a point in three, a choice in a combo box, a check
// box by a click, a button row (colour, transparency) or the "..." of a
// value with a chooser of its own (a material) by a press that goes to the
// button handler; read-only rows are shown disabled. Each
// edit is handed to the edit handler with the row's texts; the pane is
// rebuilt when the sheet is shown again.
#include <functional>
#include <vector>

#include <QTabWidget>

#include "halvane/AString.h"

class QTableWidget;

namespace qtdesktop {

class PropertySheet;

class PropertyPane : public QTabWidget {
public:
    using EditHandler = std::function<void(size_t tab, const AString& row, const std::vector<AString>& texts)>;

    explicit PropertyPane(QWidget* parent = nullptr);
    using ButtonHandler = std::function<void(size_t tab, const AString& row)>;
    void SetEditHandler(EditHandler handler) { m_edit = std::move(handler); }
    void SetButtonHandler(ButtonHandler handler) { m_button = std::move(handler); }
    // Shows the sheet's tabs and rows as they are now (null: none).
    void ShowSheet(const PropertySheet* sheet);
    // The table of a page, and the editor widget of a row of it (null: none).
    QTableWidget* GetTable(int page) const;
    QWidget* FindValueWidget(int page, const QString& row) const;

private:
    void FillTable(QTableWidget& table, size_t tab, const PropertySheet& sheet);

    EditHandler m_edit;
    ButtonHandler m_button;
};

} // namespace qtdesktop
