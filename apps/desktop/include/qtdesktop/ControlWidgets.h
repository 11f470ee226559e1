#pragma once
// Qt widgets for the window system's control models, one kind of widget per
// control kind, made the same way wherever a control is shown (dialogs,
// toolbar combo boxes). A widget shows its model as it is now and follows
// every change of it (text, items, selection, check state, range and
// position, visibility, enabled state, rectangle); what the user does in the
// widget reaches the model as the window system's events (typed text, a
// click, an item chosen, a slider moved), so the module's handlers run as
// they do for injected events. A widget whose model goes away stays,
// disabled (and hidden where it was placed), until its parent goes.
#include <functional>
#include <set>

class QWidget;

namespace winsys {
class Window;
}

namespace qtdesktop {

// The widget of a control, made as a child of `parent` at the control's
// rectangle (`placed`: else left to a layout). `afterInput` runs after each
// event handed to the model (null: none).
QWidget* MakeControlWidget(winsys::Window& control, QWidget* parent, bool placed,
                           std::function<void()> afterInput = nullptr);

// The widgets of the window's children that are not in `made` yet, made
// into `parent` at their rectangles (group boxes first, behind what they
// frame) and added to `made`; `madeOne` hears of each. A child that is a
// window itself (a property sheet, a page) or an outside library's control
// (a grid and its cells) holds its own children's widgets and follows the
// children it gets later.
void MakeChildWidgets(winsys::Window& window, QWidget& parent, std::set<const winsys::Window*>& made,
                      const std::function<void()>& afterInput = nullptr,
                      const std::function<void(winsys::Window&, QWidget*)>& madeOne = nullptr);

// The model a widget made above shows (null: none, or it went away).
winsys::Window* ControlOfWidget(const QWidget* widget);

} // namespace qtdesktop
