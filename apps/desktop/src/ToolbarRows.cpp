#include "qtdesktop/ToolbarRows.h"

#include <QEvent>
#include <QLayout>
#include <QMainWindow>
#include <QToolBar>

namespace qtdesktop {

ToolbarRows::ToolbarRows(QMainWindow& window) : QObject(&window), m_window(window)
{
    m_window.installEventFilter(this);
}

void ToolbarRows::SetToolbars(const std::vector<QToolBar*>& toolbars)
{
    for (const QPointer<QToolBar>& toolbar : m_toolbars)
        if (toolbar)
            disconnect(toolbar, nullptr, this, nullptr);
    m_toolbars.assign(toolbars.begin(), toolbars.end());
    for (QToolBar* toolbar : toolbars)
        connect(toolbar, &QToolBar::visibilityChanged, this, [this] { Arrange(); });
    m_arranged.clear();
    Arrange();
}

void ToolbarRows::Arrange()
{
    // Room for the toolbars' handles and the layout's margins.
    const int room = m_window.width() - 8;
    std::vector<bool> breaks;
    int used = 0;
    for (QToolBar* toolbar : m_toolbars) {
        bool wrap = false;
        if (toolbar && !toolbar->isHidden()) {
            const int wanted = toolbar->sizeHint().width();
            wrap = used > 0 && used + wanted > room;
            used = (wrap ? 0 : used) + wanted;
        }
        breaks.push_back(wrap);
    }
    // The rows change only when they would break elsewhere.
    if (breaks == m_arranged)
        return;
    m_arranged = breaks;
    for (size_t i = 0; i < m_toolbars.size(); ++i) {
        QToolBar* toolbar = m_toolbars[i];
        if (!toolbar)
            continue;
        if (m_window.toolBarBreak(toolbar) != breaks[i]) {
            if (breaks[i])
                m_window.insertToolBarBreak(toolbar);
            else
                m_window.removeToolBarBreak(toolbar);
        }
    }
    // The view takes its new size now, before the next point is placed in it.
    if (QLayout* layout = m_window.layout())
        layout->activate();
}

bool ToolbarRows::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == &m_window && (event->type() == QEvent::Resize || event->type() == QEvent::Show))
        Arrange();
    return QObject::eventFilter(watched, event);
}

} // namespace qtdesktop
