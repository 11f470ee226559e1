/*
 * Puts a 3D view of the winsys world into a Qt widget. Painting sizes the view's window to the
 * widget and copies its rendered picture; Qt mouse, wheel and key events are translated to winsys
 * events and dispatched to that window, after which AfterInput repaints and tells the owner. Key
 * presses are offered to the desktop's accelerators first. A timer steps a playing animation.
 * Without a view or its window, the widget paints white and sends no input.
 */
#include "qtdesktop/ViewWidget.h"

#include <QAction>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

#include "desktop/Desktop.h"
#include "desktop/IDesignWindows.h"
#include "drellix/Rasterizer.h"
#include "lumenta/DocBased3DView.h"
#include "qtdesktop/EventTranslation.h"
#include "qtdesktop/MenuActions.h"
#include "winsys/Events.h"
#include "winsys/Menu.h"
#include "winsys/Window.h"

namespace qtdesktop {

ViewWidget::ViewWidget(CDesktop& desktop, QWidget* parent) : QWidget(parent), m_desktop(desktop)
{
    // Without tracking, Qt reports moves only while a button is held, and the view could not
    // follow the cursor or give its tip.
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    setMinimumSize(64, 64);
    // Qt no longer clears the background, so paintEvent has to cover the whole widget itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
    m_animationTimer.setInterval(100);
    connect(&m_animationTimer, &QTimer::timeout, this, [this] { StepAnimation(); });
}

void ViewWidget::SetView(BasicDocBased3DView* view, IDesignWindows* windows)
{
    m_view = view;
    // m_windows is set only together with a view, so code that finds it non-null can pass m_view
    // along.
    m_windows = view ? windows : nullptr;
    SizeViewWindow();
    update();
}

void ViewWidget::SizeViewWindow()
{
    winsys::Window* window = m_view ? m_view->GetSafeHwnd() : nullptr;
    if (!window)
        return;
    // A side is at least 1 pixel, so the window never gets an empty rectangle. SetRect is called
    // only on a real change.
    const winsys::Rect rect{0, 0, std::max(1, width()), std::max(1, height())};
    if (!(window->GetRect() == rect))
        window->SetRect(rect);
}

QImage ViewWidget::CurrentImage()
{
    if (!m_view || !m_view->GetSafeHwnd())
        return QImage();
    // Sizing comes before GetPicture, so that the picture is asked for at the widget's present
    // size.
    SizeViewWindow();
    return ImageOf(m_view->GetPicture());
}

QImage ViewWidget::ImageOf(drellix::Rasterizer& picture)
{
    const int w = picture.Width(), h = picture.Height();
    // The rasteriser's pixels are 0x00BBGGRR, row 0 the top row: the bytes
    // R, G, B, X of Qt's RGBX format on a little-endian machine. Qt's own
    // conversion (vectorised) makes them 0xFFRRGGBB, the format of the
    // window's backing store, so that painting copies rows.
    const std::vector<uint32_t>& colors = picture.Colors();
    // `shown` only borrows the rasteriser's pixels. The conversion to another format makes an
    // image with its own memory, which may outlive the picture. Pure red, 0x000000FF, lies in
    // memory as FF 00 00 00 and becomes 0xFFFF0000.
    const QImage shown(reinterpret_cast<const uchar*>(colors.data()), w, h, qsizetype(w) * 4,
                       QImage::Format_RGBX8888);
    return shown.convertToFormat(QImage::Format_RGB32);
}

void ViewWidget::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QImage image = CurrentImage();
    if (image.isNull())
        painter.fillRect(rect(), Qt::white);
    else
        painter.drawImage(0, 0, image);
}

void ViewWidget::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    SizeViewWindow();
}

// Sends one mouse event to the view's window. Widget coordinates serve unchanged because the
// window's rectangle starts at 0, 0. The button travels in `key`, 0 for moves and the wheel, and
// the wheel's delta in `code`.
void ViewWidget::SendMouse(int kind, const QPoint& at, int button, Qt::KeyboardModifiers modifiers, int wheel)
{
    if (!m_view || !m_view->GetSafeHwnd())
        return;
    winsys::Event e;
    e.kind = winsys::EventKind(kind);
    e.target = m_view->GetSafeHwnd();
    e.x = at.x();
    e.y = at.y();
    e.key = button;
    e.code = wheel;
    e.modifiers = WindowModifiersOf(modifiers);
    winsys::EventQueue::Dispatch(e);
    AfterInput();
}

void ViewWidget::mousePressEvent(QMouseEvent* event)
{
    setFocus(Qt::MouseFocusReason);
    // A button that translates to 0 is not sent, though the click still takes the focus.
    if (const int button = WindowButtonOf(event->button()))
        SendMouse(int(winsys::EventKind::kButtonDown), event->position().toPoint(), button, event->modifiers());
}

void ViewWidget::mouseReleaseEvent(QMouseEvent* event)
{
    // A higher count after the event tells a menu made by this release from the one left by an
    // earlier click. The view is tested again afterwards, since m_changed has run in between.
    const int menusBefore = m_view ? m_view->GetContextMenuCount() : 0;
    if (const int button = WindowButtonOf(event->button()))
        SendMouse(int(winsys::EventKind::kButtonUp), event->position().toPoint(), button, event->modifiers());
    if (m_view && m_view->GetContextMenuCount() != menusBefore && m_view->GetLastContextMenu())
        ShowContextMenu(event->position().toPoint());
}

void ViewWidget::mouseMoveEvent(QMouseEvent* event)
{
    SendMouse(int(winsys::EventKind::kMouseMove), event->position().toPoint(), 0, event->modifiers());
    // The view's tip names what the cursor rests on.
    const QString tip = m_windows ? QString::fromStdWString(m_windows->GetToolTip(m_view)) : QString();
    if (toolTip() != tip)
        setToolTip(tip);
}

void ViewWidget::ShowContextMenu(const QPoint& at)
{
    delete m_menu;
    m_menu = new QMenu(this);
    // A chosen item is a command for the view's window.
    const auto toView = [this](int id, QAction& action) {
        // popup returns at once, so the view may have changed by the time an item is chosen; the
        // window is looked up then, not captured.
        connect(&action, &QAction::triggered, this, [this, id] {
            if (!m_view || !m_view->GetSafeHwnd())
                return;
            winsys::EventQueue::Dispatch(winsys::Event::Command(m_view->GetSafeHwnd(), id));
            AfterInput();
        });
    };
    AddWindowMenuItems(*m_menu, *m_view->GetLastContextMenu(), MenuCheckMarks::kFromMenu, toView);
    // QMenu hides before it emits the chosen action's signal, so the menu is deleted later rather
    // than here. Clearing m_menu keeps the next ShowContextMenu from deleting it twice.
    connect(m_menu, &QMenu::aboutToHide, this, [this] { m_menu->deleteLater(), m_menu = nullptr; });
    m_menu->popup(mapToGlobal(at));
}

// Brings the timer in line with the view. start() on a running timer would begin its interval
// anew, so frequent calls could put the next step off; hence the isActive test.
void ViewWidget::FollowAnimation()
{
    const bool playing = m_view && m_view->IsAnimating();
    if (playing && !m_animationTimer.isActive())
        m_animationTimer.start();
    else if (!playing && m_animationTimer.isActive())
        m_animationTimer.stop();
}

void ViewWidget::StepAnimation()
{
    if (m_view && m_view->IsAnimating())
        m_view->StepAnimation();
    FollowAnimation();
    update();
}

void ViewWidget::wheelEvent(QWheelEvent* event)
{
    const int delta = event->angleDelta().y();
    if (delta != 0)
        SendMouse(int(winsys::EventKind::kMouseWheel), event->position().toPoint(), 0, event->modifiers(), delta);
    // Accepted even when the vertical delta is 0, so a parent does not scroll instead.
    event->accept();
}

// A key with no translation, or one without a view to take it, is ignored so that Qt offers it to
// the parent. A press that an accelerator takes does not reach the view; a release goes straight
// to it.
void ViewWidget::SendKey(QKeyEvent* event, bool down)
{
    const int key = WindowKeyOf(event->key());
    if (!key || !m_view || !m_view->GetSafeHwnd()) {
        event->ignore();
        return;
    }
    const unsigned modifiers = WindowModifiersOf(event->modifiers());
    if (!down || !RunAccelerator(key, modifiers))
        winsys::EventQueue::Dispatch(winsys::Event::Key(m_view->GetSafeHwnd(), key, modifiers, down));
    AfterInput();
}

// Answers true when the key was used as an accelerator. The caller must have checked the view's
// window, which is used here untested.
bool ViewWidget::RunAccelerator(int key, unsigned modifiers)
{
    // Accelerators come before the window with the focus: the desktop's main
    // window translates the key through the module's table and runs its own
    // commands (undo, redo); a module command it gives goes to the design
    // window, as a frame routes its accelerators' commands.
    const size_t commandsBefore = m_desktop.GetUnhandledCommands().size();
    const size_t unhandledBefore = winsys::EventQueue::GetUnhandledCount();
    m_desktop.PostKey(key, modifiers);
    m_desktop.Pump();
    const std::vector<int>& commands = m_desktop.GetUnhandledCommands();
    if (commands.size() > commandsBefore) {
        // The new commands are copied first, because dispatching them may add to the desktop's
        // list and invalidate its iterators. With 4 commands before and 5 after, the one at index
        // 4 is forwarded.
        const std::vector<int> given(commands.begin() + std::ptrdiff_t(commandsBefore), commands.end());
        for (int command : given)
            winsys::EventQueue::Dispatch(winsys::Event::Command(m_view->GetSafeHwnd(), command));
        return true;
    }
    return winsys::EventQueue::GetUnhandledCount() == unhandledBefore; // the desktop's own command ran
}

// SendKey only ever ignores the event, so it is accepted beforehand. True means that the key was
// passed on, not that something reacted to it.
bool ViewWidget::TakeKey(QKeyEvent* event)
{
    event->accept();
    SendKey(event, true);
    return event->isAccepted();
}

// Takes an already translated key and tries accelerators only: unlike SendKey, it does not pass an
// unused key to the view.
bool ViewWidget::RunAcceleratorKey(int key, unsigned modifiers)
{
    if (!m_view || !m_view->GetSafeHwnd())
        return false;
    const bool ran = RunAccelerator(key, modifiers);
    AfterInput();
    return ran;
}

void ViewWidget::keyPressEvent(QKeyEvent* event)
{
    SendKey(event, true);
}

void ViewWidget::keyReleaseEvent(QKeyEvent* event)
{
    SendKey(event, false);
}

void ViewWidget::AfterInput()
{
    update();
    if (m_changed)
        m_changed();
}

} // namespace qtdesktop
