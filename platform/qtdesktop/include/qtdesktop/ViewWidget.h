#pragma once
// ViewWidget: the 3D view of the design window in the main window. It shows
// the software rasteriser's picture of the view at the widget's size (the
// view's window is sized with the widget) and hands mouse, wheel and key
// events to the view's window as events of the window system, the road the
// view's own input takes. Keys the view leaves go to the desktop's main
// window, which translates them through the module's accelerators.
#include <functional>

#include <QImage>
#include <QWidget>

class BasicDocBased3DView;
class CDesktop;

namespace qtdesktop {

class ViewWidget : public QWidget {
public:
    ViewWidget(CDesktop& desktop, QWidget* parent = nullptr);

    // The view shown (null: none; the widget stays blank).
    void SetView(BasicDocBased3DView* view);
    BasicDocBased3DView* GetView() const { return m_view; }
    // The view's picture as it is shown now (a null image without a view).
    QImage CurrentImage();
    // Called after each event the widget handed on (the window refreshes its panes).
    void SetChangeHandler(std::function<void()> handler) { m_changed = std::move(handler); }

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
    void AfterInput();

    CDesktop& m_desktop;
    BasicDocBased3DView* m_view = nullptr;
    std::function<void()> m_changed;
};

} // namespace qtdesktop
