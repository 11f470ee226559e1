#pragma once
// CoordinateBarPane: the coordinate bar of the design window in the status
// bar: its three labelled fields as line edits, the absolute/relative and
// the coordinate-kind selectors, and the model's length unit. What is typed
// goes to the bar's fields as the window system's text events; Enter
// accepts the point. A selector's choice goes to the bar, which relabels
// its fields ("dX:", "R:", "Theta:" ...) and shows its point in that form.
// The fields show the bar's text when refreshed: while a drawing waits for
// a point, the cursor's coordinates.
#include <functional>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QWidget>

class IDesignCoordinateBar;

namespace qtdesktop {

class CoordinateBarPane : public QWidget {
public:
    explicit CoordinateBarPane(QWidget* parent = nullptr);

    // The bar shown (null: none; the fields are disabled).
    void SetBar(IDesignCoordinateBar* bar);
    void Refresh();
    QLineEdit* GetEdit(int index) const { return m_edits[index]; }
    QLabel* GetLabel(int index) const { return m_labels[index]; }
    // 0 absolute or relative, 1 the kind of coordinates.
    QComboBox* GetSelector(int index) const { return m_selectors[index]; }
    QLabel* GetUnitLabel() const { return m_unit; }
    // Called after each entry handed on.
    void SetChangeHandler(std::function<void()> handler) { m_changed = std::move(handler); }

private:
    void OnEdited(int index, const QString& text);
    void OnEnter(int index);
    void OnSelector(int index, int item);

    IDesignCoordinateBar* m_bar = nullptr;
    QLineEdit* m_edits[3] = {};
    QLabel* m_labels[3] = {};
    QComboBox* m_selectors[2] = {};
    QLabel* m_unit = nullptr;
    std::function<void()> m_changed;
};

} // namespace qtdesktop
