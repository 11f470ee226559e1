#pragma once
// CoordinateBarPane: the coordinate bar of the design window in the status
// bar: its three fields as line edits. What is typed goes to the bar's
// fields as the window system's text events; Enter accepts the point,
// Escape is the bar's Escape. The fields show the bar's text when refreshed.
#include <functional>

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
    // Called after each entry handed on.
    void SetChangeHandler(std::function<void()> handler) { m_changed = std::move(handler); }

private:
    void OnEdited(int index, const QString& text);
    void OnEnter(int index);

    IDesignCoordinateBar* m_bar = nullptr;
    QLineEdit* m_edits[3] = {};
    std::function<void()> m_changed;
};

} // namespace qtdesktop
