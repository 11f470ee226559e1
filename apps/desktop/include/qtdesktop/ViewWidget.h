#pragma once
// ViewWidget: the 3D view of the design window in the main window. It shows
// the software rasteriser's picture of the view at the widget's size (the
// view's window is sized with the widget) and hands mouse, wheel and key
// events to the view's window as events of the window system, the road the
// view's own input takes. A key goes to the desktop's main window first,
// which translates it through the module's accelerators; the view gets the
// keys that are none. A right click that makes the view build its context
// menu shows that menu; the item chosen goes to the view's window as a
// command. While the view plays an animation a timer shows its frames.
#include <functional>

#include <QImage>
#include <QTimer>
#include <QWidget>

class QMenu;

class BasicDocBased3DView;
class CDesktop;
class IDesignWindows;
namespace winsys {
class Menu;
}
namespace drellix {
class Rasterizer;
}

namespace qtdesktop {

class ViewWidget : public QWidget {
public:
    ViewWidget(CDesktop& desktop, QWidget* parent = nullptr);

    // The view shown (null: none; the widget stays blank) and the editor
    // windows it belongs to (its tool tips).
    void SetView(BasicDocBased3DView* view, IDesignWindows* windows);
    BasicDocBased3DView* GetView() const { return m_view; }
    // The view's picture as it is shown now (a null image without a view).
    QImage CurrentImage();
    // A picture of the rasteriser as the widget shows it.
    static QImage ImageOf(drellix::Rasterizer& picture);
    // Called after each event the widget handed on (the window refreshes its panes).
    void SetChangeHandler(std::function<void()> handler) { m_changed = std::move(handler); }
    // The context menu shown last (null when none is open).
    QMenu* GetContextMenu() const { return m_menu; }
    // Starts or stops the animation timer as the view plays or not (the
    // window calls it after each command).
    void FollowAnimation();
    // Shows the view's next animation frame (the timer calls it).
    void StepAnimation();
    // A key pressed elsewhere in the window (the tree) as the view takes it:
    // the accelerators, then the view's own key handler; false without a view.
    bool TakeKey(QKeyEvent* event);
    // An accelerator's key pressed anywhere in the window: the desktop's and
    // the module's commands for it run; false without a view.
    bool RunAcceleratorKey(int key, unsigned modifiers);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;

private:
    void SizeViewWindow();
    void SendMouse(int kind, const QPoint& at, int button, Qt::KeyboardModifiers modifiers, int wheel = 0);
    void SendKey(QKeyEvent* event, bool down);
    // True when the key was an accelerator of the desktop or the module (its command ran).
    bool RunAccelerator(int key, unsigned modifiers);
    void AfterInput();
    void ShowContextMenu(const QPoint& at);

    CDesktop& m_desktop;
    QMenu* m_menu = nullptr;
    QTimer m_animationTimer;
    BasicDocBased3DView* m_view = nullptr;
    IDesignWindows* m_windows = nullptr;
    std::function<void()> m_changed;
};

} // namespace qtdesktop
