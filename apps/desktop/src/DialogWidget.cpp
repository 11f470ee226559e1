#include "qtdesktop/DialogWidget.h"

#include <algorithm>
#include <map>
#include <set>
#include <vector>

#include <QApplication>
#include <QKeyEvent>

#include "qtdesktop/ControlWidgets.h"
#include "winsys/Events.h"
#include "winsys/Model.h"
#include "winsys/Window.h"

namespace qtdesktop {

namespace {
// The class of the windows made from dialog templates.
constexpr const wchar_t* kDialogWindowClass = L"#32770";

// The dialogs drawn now (each removes itself when it goes).
std::vector<DialogWidget*>& ShownDialogs()
{
    static std::vector<DialogWidget*> shown;
    return shown;
}
} // namespace

class DialogWidget::Follower : public winsys::IModelObserver {
public:
    Follower(DialogWidget& widget, winsys::Window& dialog) : m_widget(widget), m_dialog(&dialog)
    {
        dialog.AddObserver(this);
    }
    ~Follower() override
    {
        if (m_dialog)
            m_dialog->RemoveObserver(this);
    }
    Follower(const Follower&) = delete;
    Follower& operator=(const Follower&) = delete;

    winsys::Window* GetDialog() const { return m_dialog; }
    bool m_modal = false;
    std::map<int, QWidget*> m_controls;

    void OnModelChanged(const winsys::ModelChange& change) override
    {
        if (change.model != m_dialog)
            return;
        switch (change.kind) {
        case winsys::ModelChangeKind::kDestroyed:
            m_dialog = nullptr;
            Ended(true);
            break;
        case winsys::ModelChangeKind::kVisible:
            if (!m_dialog->IsVisible())
                Ended(false);
            else if (!m_modal)
                m_widget.ShowBeside();
            break;
        case winsys::ModelChangeKind::kText:
            m_widget.setWindowTitle(QString::fromStdWString(m_dialog->GetText()));
            break;
        case winsys::ModelChangeKind::kChildren:
            AddControls();
            break;
        default:
            break;
        }
    }

    void AddControls()
    {
        if (!m_dialog)
            return;
        MakeChildWidgets(*m_dialog, m_widget, m_made, nullptr, [this](winsys::Window& child, QWidget* shown) {
            if (child.GetControlID() != 0 && !m_controls.count(child.GetControlID()))
                m_controls.emplace(child.GetControlID(), shown);
        });
    }

private:
    void Ended(bool gone)
    {
        if (m_modal) {
            if (m_widget.isVisible())
                m_widget.QDialog::done(QDialog::Rejected);
        } else if (gone) {
            m_widget.hide();
            m_widget.deleteLater();
        } else {
            m_widget.hide();
        }
    }

    DialogWidget& m_widget;
    winsys::Window* m_dialog;
    std::set<const winsys::Window*> m_made;
};

DialogWidget::DialogWidget(winsys::Window& dialog, QWidget* parent)
    : QDialog(parent), m_follower(new Follower(*this, dialog))
{
    setWindowTitle(QString::fromStdWString(dialog.GetText()));
    const winsys::Rect& r = dialog.GetRect();
    setFixedSize(std::max(40, r.right - r.left), std::max(30, r.bottom - r.top));
    m_follower->AddControls();
    ShownDialogs().push_back(this);
    m_focusWatch =
        connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) { ForwardFocus(now); });
}

DialogWidget::~DialogWidget()
{
    disconnect(m_focusWatch);
    std::erase(ShownDialogs(), this);
    delete m_follower;
}

winsys::Window* DialogWidget::GetDialogWindow() const
{
    return m_follower->GetDialog();
}

QWidget* DialogWidget::FindControlWidget(int controlID) const
{
    const auto found = m_follower->m_controls.find(controlID);
    return found == m_follower->m_controls.end() ? nullptr : found->second;
}

bool DialogWidget::PressButton(int id)
{
    winsys::Window* dialog = GetDialogWindow();
    if (!dialog)
        return false;
    winsys::EventQueue::Dispatch(winsys::Event::Command(dialog, id, BN_CLICKED));
    winsys::EventQueue::PumpAll();
    return true;
}

void DialogWidget::ForwardFocus(QWidget* now)
{
    winsys::Window* dialog = GetDialogWindow();
    if (!dialog || !now || (now != this && !isAncestorOf(now)))
        return;
    // The control of the widget (or of the widget it is part of: a combo
    // box's field); on no control, the dialog itself has the focus.
    winsys::Window* control = nullptr;
    for (QWidget* widget = now; widget && widget != this && !control; widget = widget->parentWidget())
        control = ControlOfWidget(widget);
    winsys::Window* target = control ? control : dialog;
    if (winsys::Window::GetFocus() == target)
        return;
    // The control that had the focus and the one that takes it tell the dialog, as they do for a user's Tab.
    winsys::EventQueue::Dispatch(winsys::Event::Focus(target));
    winsys::EventQueue::PumpAll();
}

void DialogWidget::keyPressEvent(QKeyEvent* event)
{
    winsys::Window* dialog = GetDialogWindow();
    if (dialog && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
        // The window decides: its default button, or its own use of Enter.
        winsys::EventQueue::Dispatch(winsys::Event::Key(dialog, VK_RETURN));
        winsys::EventQueue::PumpAll();
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void DialogWidget::reject()
{
    // The window's Cancel: its handler ends the dialog (or keeps it).
    if (!PressButton(IDCANCEL))
        QDialog::reject();
}

void DialogWidget::accept()
{
    if (!PressButton(IDOK))
        QDialog::accept();
}

void DialogWidget::RunModal(winsys::Window& dialog, QWidget* parent)
{
    if (!dialog.IsVisible())
        return;
    DialogWidget shown(dialog, parent);
    shown.m_follower->m_modal = true;
    shown.setModal(true);
    shown.exec();
    // The window the dialog stood over has the keys again (its shortcuts
    // need it active), also where no window manager hands them back.
    if (parent && parent->isVisible())
        parent->activateWindow();
}

void DialogWidget::ShowModeless(QWidget* parent)
{
    for (winsys::Window* window : winsys::Window::GetAllWindows())
        if (IsDialogWindow(*window) && window->IsVisible() && !IsShown(*window))
            (new DialogWidget(*window, parent))->ShowBeside();
}

void DialogWidget::ShowBeside()
{
    if (!isVisible()) {
        setWindowFlag(Qt::Tool);
        setAttribute(Qt::WA_ShowWithoutActivating);
        if (QWidget* main = parentWidget() ? parentWidget()->window() : nullptr)
            move(main->frameGeometry().topRight() + QPoint(8, 0));
    }
    show();
}

bool DialogWidget::IsShown(const winsys::Window& dialog)
{
    return std::any_of(ShownDialogs().begin(), ShownDialogs().end(),
                       [&dialog](const DialogWidget* d) { return d->GetDialogWindow() == &dialog; });
}

bool DialogWidget::IsDialogWindow(const winsys::Window& window)
{
    // A dialog inside another window (a property sheet's page) is drawn by that window.
    return window.GetKind() == winsys::ControlKind::kWindow && window.GetClassName() == kDialogWindowClass &&
           !window.GetParent();
}

} // namespace qtdesktop
