/*
 * Turns queued events into changes of windows and controls, and into notices to their procedures.
 * Events wait in one process-wide queue until PumpOne passes them to Dispatch, which first changes
 * the control as a user would and then sends a command to its parent. Kinds without a case of
 * their own go straight to the target's procedure. RunModalLoop pumps the same queue until its
 * condition holds. The queue and the count of unhandled events have no lock, so their callers must
 * not run at the same time.
 */
#include "winsys/Events.h"

#include <deque>

#include "winsys/SystemDialogs.h"
#include "winsys/Window.h"

namespace winsys {

namespace {
std::deque<Event>& Queue()
{
    static std::deque<Event> queue;
    return queue;
}
size_t g_unhandled = 0;

// A window without a procedure counts as unhandled, just like a procedure that returns false.
bool Deliver(Window& window, const Event& event)
{
    IWindowProcedure* procedure = window.GetProcedure();
    const bool handled = procedure && procedure->OnEvent(window, event);
    if (!handled)
        ++g_unhandled;
    return handled;
}

// A control changed by the user tells its parent (or itself without one).
bool NotifyFromControl(Window& control, int code)
{
    Window* to = control.GetParent() ? control.GetParent() : &control;
    // The event is aimed at the receiver but carries the control's own id, which is how a parent
    // tells its children apart.
    return Deliver(*to, Event::Command(to, control.GetControlID(), code));
}

// What an edit or a combo box tells of its focus; other controls tell nothing (-1).
int FocusCode(const Window& control, bool gained)
{
    if (control.GetKind() == ControlKind::kEdit)
        return gained ? EN_SETFOCUS : EN_KILLFOCUS;
    if (control.GetKind() == ControlKind::kComboBox)
        return gained ? CBN_SETFOCUS : CBN_KILLFOCUS;
    return -1;
}

// The user's choice of an item: in a list of extended selection Ctrl
// toggles the item and Shift adds the items from the last one chosen.
bool SelectItem(Window& control, int index, unsigned modifiers)
{
    // Plain choices and negative indexes are left to SetSelection. Below this point the index is
    // zero or more, so only the upper bound still needs a check.
    if (!control.IsExtendedSelection() || (modifiers & (MK_CONTROL_HELD | MK_SHIFT_HELD)) == 0 || index < 0)
        return control.SetSelection(index);
    if (index >= int(control.GetItems().size()))
        return false;
    // Ctrl is tested first, so with both Ctrl and Shift held the item is toggled and no range is
    // added.
    if (modifiers & MK_CONTROL_HELD)
        return control.SetItemSelected(index, !control.IsItemSelected(index));
    // The start is read once, before the loop changes any item. With item 5 chosen and index 2,
    // the step is -1 and items 5, 4, 3 and 2 get selected; with nothing chosen, only the clicked
    // item does.
    const int from = control.GetSelection() < 0 ? index : control.GetSelection();
    const int step = from <= index ? 1 : -1;
    // The end test comes after the selection so that the last item is included in both directions,
    // and a range of one item takes one pass.
    for (int i = from;; i += step) {
        control.SetItemSelected(i, true);
        if (i == index)
            break;
    }
    return true;
}
} // namespace

namespace {
// An event of a kind for a target, with its code.
Event Make(EventKind kind, Window* target, int code = 0)
{
    Event e;
    e.kind = kind;
    e.target = target;
    e.code = code;
    return e;
}
} // namespace

Event Event::Command(Window* target, int id, int code)
{
    Event e = Make(EventKind::kCommand, target, code);
    e.id = id;
    return e;
}

Event Event::Key(Window* target, int key, unsigned modifiers, bool down)
{
    Event e = Make(down ? EventKind::kKeyDown : EventKind::kKeyUp, target);
    e.key = key;
    e.modifiers = modifiers;
    return e;
}

Event Event::Text(Window* control, const std::wstring& text)
{
    Event e = Make(EventKind::kSetText, control);
    e.text = text;
    return e;
}

Event Event::Check(Window* control, int state) { return Make(EventKind::kSetCheck, control, state); }

Event Event::Select(Window* control, int index, unsigned modifiers)
{
    Event e = Make(EventKind::kSelectItem, control, index);
    e.modifiers = modifiers;
    return e;
}

Event Event::Click(Window* control) { return Make(EventKind::kClick, control); }

Event Event::Position(Window* slider, int position) { return Make(EventKind::kSetPosition, slider, position); }

Event Event::Close(Window* target) { return Make(EventKind::kClose, target); }

Event Event::ColumnClick(Window* grid, int column) { return Make(EventKind::kColumnClick, grid, column); }

Event Event::ColumnWidth(Window* grid, int column, int width)
{
    // The column travels in `code` and its new width in `x`; Dispatch reads them back the same
    // way.
    Event e = Make(EventKind::kColumnWidth, grid, column);
    e.x = width;
    return e;
}

Event Event::Focus(Window* control)
{
    return Make(EventKind::kFocus, control);
}

void EventQueue::Post(const Event& event)
{
    if (event.target)
        Queue().push_back(event);
}

bool EventQueue::PumpOne()
{
    auto& queue = Queue();
    if (queue.empty())
        return false;
    // The event is copied and removed before it is dispatched, because a handler may post, clear
    // or pump the queue itself. A reference to the front could dangle, and a nested pump would
    // meet the same event again.
    const Event event = queue.front();
    queue.pop_front();
    Dispatch(event);
    // True means that an event was taken, not that anybody handled it.
    return true;
}

bool EventQueue::Take(Event& event, const std::function<bool(const Event&)>& match)
{
    auto& queue = Queue();
    // Removes the first match without dispatching it and leaves the others in order; without a
    // `match` function the front event is taken.
    for (auto it = queue.begin(); it != queue.end(); ++it)
        if (!match || match(*it)) {
            event = *it;
            queue.erase(it);
            return true;
        }
    return false;
}

size_t EventQueue::PumpAll()
{
    size_t n = 0;
    // Events posted by handlers during the pump are dispatched and counted too, so a handler that
    // always posts another keeps this running.
    while (PumpOne())
        ++n;
    return n;
}

size_t EventQueue::GetPendingCount()
{
    return Queue().size();
}

void EventQueue::Clear()
{
    Queue().clear();
    g_unhandled = 0;
}

bool EventQueue::Dispatch(const Event& event)
{
    Window* target = event.target;
    // The target may have gone since the event was posted, so it is checked before it is used.
    // Such an event returns false and does not count as unhandled.
    if (!Window::IsWindow(target))
        return false;
    switch (event.kind) {
    case EventKind::kSetText:
        target->SetText(event.text);
        return NotifyFromControl(*target, EN_CHANGE);
    case EventKind::kSetCheck:
        target->SetCheck(event.code);
        return NotifyFromControl(*target, BN_CLICKED);
    case EventKind::kSelectItem:
        // A refused choice ends here, so the parent hears only of selections that were made.
        if (!SelectItem(*target, event.code, event.modifiers))
            return false;
        return NotifyFromControl(*target, CBN_SELCHANGE);
    case EventKind::kColumnClick: {
        // A click on the column already sorted ascending turns it to descending; any other click
        // sorts ascending. Sorted by column 2 ascending, a click on 2 gives descending and a click
        // on 3 gives ascending.
        const bool ascending = target->GetSortColumn() != event.code || !target->IsSortAscending();
        if (!target->IsEnabled() || !target->SortRows(event.code, ascending))
            return false;
        return NotifyFromControl(*target, GN_COLUMNCLICK);
    }
    case EventKind::kColumnWidth:
        if (!target->SetColumnWidth(event.code, event.x))
            return false;
        return NotifyFromControl(*target, GN_COLUMNWIDTH);
    case EventKind::kSetPosition:
        target->SetPosition(event.code);
        return NotifyFromControl(*target, TB_THUMBPOSITION);
    case EventKind::kFocus: {
        // The previous holder has to be read before SetFocus replaces it. Its loss is told first,
        // then the gain of the new one.
        Window* previous = Window::GetFocus();
        if (previous == target || !target->IsEnabled())
            return false;
        target->SetFocus();
        if (Window::IsWindow(previous) && FocusCode(*previous, false) >= 0)
            NotifyFromControl(*previous, FocusCode(*previous, false));
        const int code = FocusCode(*target, true);
        // A control of a kind that tells nothing of its focus still counts as success, since the
        // focus has moved.
        return code < 0 || NotifyFromControl(*target, code);
    }
    case EventKind::kClick:
        if (!target->IsEnabled())
            return false;
        // The state changes before the notice, so a handler that asks for it sees the new one. A
        // check box in any state other than checked becomes checked; a click on a checked radio
        // button leaves it checked.
        if (target->GetKind() == ControlKind::kCheckBox)
            target->SetCheck(target->GetCheck() == BST_CHECKED ? BST_UNCHECKED : BST_CHECKED);
        else if (target->GetKind() == ControlKind::kRadioButton)
            target->SetCheck(BST_CHECKED);
        return NotifyFromControl(*target, BN_CLICKED);
    default:
        return Deliver(*target, event);
    }
}

void EventQueue::DropEventsFor(const Window* window)
{
    auto& queue = Queue();
    // erase returns the element after the removed one, so the iterator moves on only when nothing
    // was erased.
    for (auto it = queue.begin(); it != queue.end();)
        it = it->target == window ? queue.erase(it) : it + 1;
}

size_t EventQueue::GetUnhandledCount()
{
    return g_unhandled;
}

bool IsFocusNotification(const Window& control, int code)
{
    // The test for zero or more is needed because FocusCode gives -1 for other controls, and a
    // code of -1 would otherwise match them.
    return code >= 0 && (code == FocusCode(control, true) || code == FocusCode(control, false));
}

bool RunModalLoop(Window& window, const std::function<bool()>& ended)
{
    // The provider is told before the first pump, so answers it posts are already in the queue
    // when the loop starts.
    if (IAnswerProvider* provider = GetAnswerProvider())
        provider->OnModalDialog(window);
    while (!ended()) {
        if (EventQueue::PumpOne())
            continue;
        // Nobody answers: the dialog gets what Escape gives it.
        if (Window::IsWindow(&window))
            EventQueue::Dispatch(Event::Command(&window, IDCANCEL, BN_CLICKED));
        // The cancel is sent once and directly, past the queue. The window may not act on it, so
        // the condition is asked again; false means that the loop gave up with the dialog not
        // ended.
        return ended();
    }
    return true;
}

} // namespace winsys
