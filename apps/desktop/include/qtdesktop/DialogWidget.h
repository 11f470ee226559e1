#pragma once
// DialogWidget: a dialog window of the module (a window made from a dialog
// template, its controls the window's children) drawn as a Qt dialog: the
// template's caption and size, and one widget per control at its rectangle,
// made by control kind (ControlWidgets.h), so that any template is drawn
// without knowing it. A property sheet is drawn the same way: its tab
// strip as tabs, each page a place of its own that holds the page's
// controls and shows while the page is in front. The dialog follows its window: it hides when the
// window hides (the dialog ended) and closes when the window goes. Escape
// and the title bar's close button are the window's Cancel (IDCANCEL), so
// the module's own handler decides.
//
// The keyboard focus moving between the dialog's widgets moves it between
// their controls (the edits and combo boxes tell the window they took it or
// lost it); Enter is the window's to handle: it presses the window's
// default button, which the buttons show, unless the window takes Enter
// for itself.
//
// Modal dialogs are run by RunModal while the module's modal loop waits;
// modeless ones are shown by ShowModeless (the main window looks for new
// dialog windows after each command) and live until their window goes.
#include <QDialog>

namespace winsys {
class Window;
}

namespace qtdesktop {

class DialogWidget : public QDialog {
public:
    DialogWidget(winsys::Window& dialog, QWidget* parent);
    ~DialogWidget() override;

    winsys::Window* GetDialogWindow() const;
    // The widget of the control id (null: none).
    QWidget* FindControlWidget(int controlID) const;

    // Runs the dialog of the window until the window ends (hides or goes).
    static void RunModal(winsys::Window& dialog, QWidget* parent);
    // Shows every visible dialog window that is not drawn yet, modeless.
    static void ShowModeless(QWidget* parent);
    // Shows a modeless dialog (the measure results while drawing) as a tool
    // window beside the main window: it neither covers the drawing area nor
    // takes the keys and clicks meant for the view.
    void ShowBeside();
    // Whether a dialog of the window is drawn now.
    static bool IsShown(const winsys::Window& dialog);
    // A top-level window made from a dialog template (or a property sheet).
    static bool IsDialogWindow(const winsys::Window& window);

    // Escape, the close button and Enter: the window's Cancel and OK.
    void reject() override;
    void accept() override;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    // The focus moved to `now` (any widget of the process).
    void ForwardFocus(QWidget* now);
    // The window's button of the id pressed (its handler runs); false without a window.
    bool PressButton(int id);
    class Follower;
    Follower* m_follower;
    // Dropped first when the dialog goes: its children, destroyed after the
    // dialog's own destructor, move the focus as they go.
    QMetaObject::Connection m_focusWatch;
};

} // namespace qtdesktop
