#pragma once
// ToolbarRows: the window's toolbars in rows that fit its width, in the
// module's order: a toolbar that would not fit beside the ones before it
// starts a new row, so that no button is left behind an overflow arrow.
// The rows are made again when the window's width changes or a toolbar is
// shown or hidden.
#include <vector>

#include <QObject>
#include <QPointer>
#include <QToolBar>

class QMainWindow;

namespace qtdesktop {

class ToolbarRows : public QObject {
public:
    explicit ToolbarRows(QMainWindow& window);
    // The toolbars laid out (in this order); those of an earlier call are forgotten.
    void SetToolbars(const std::vector<QToolBar*>& toolbars);
    void Arrange();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QMainWindow& m_window;
    // A toolbar deleted since is skipped.
    std::vector<QPointer<QToolBar>> m_toolbars;
    // Where the rows break now: before which toolbars.
    std::vector<bool> m_arranged;
};

} // namespace qtdesktop
