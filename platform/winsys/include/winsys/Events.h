#pragma once
// Events, the event queue and its pump. Everything that happens to the
// desktop's windows is an event posted to the one queue of the process:
// commands (menu items, accelerators, buttons), keys, mouse input, text
// typed into a control, check boxes ticked, list items chosen, windows
// closed. The pump takes events in posting order and hands each to its
// target window's procedure. Events that change a control (kSetText,
// kSetCheck, kSelectItem, kClick, kSetPosition) change the control model first, as a
// user's typing would, and then reach the procedure of the control's
// parent as a command from the control (WM_COMMAND with the control id and
// its notification code). A modal loop pumps until its window ends.
#include <cstddef>
#include <functional>
#include <string>

#include "winsys/WinTypes.h"

namespace winsys {

class Window;

enum class EventKind {
    kCommand,    // id = command id, code = notification code (0 for menus and accelerators)
    kKeyDown,    // key, modifiers
    kKeyUp,
    kChar,       // key = the character
    kMouseMove,  // x, y, modifiers
    kButtonDown, // x, y, key = button (1 left, 2 right, 3 middle)
    kButtonUp,
    kButtonDoubleClick, // x, y, key = button: the second press of a double click (after its first down and up)
    kMouseWheel, // x, y, modifiers, code = wheel delta (120 a notch, away from the user positive)
    kSetText,    // text into the target control (an edit box)
    kSetCheck,   // code = BST_... for the target check box
    kSelectItem, // code = item index for the target list or combo box; in a list of
                 // extended selection Ctrl toggles the item, Shift adds the run from the last one
    kClick,      // a click on the target button
    kSetPosition,// code = the new position of the target slider
    kClose,      // the user closes the target window
    kActivate,   // the target window becomes the active one
    kColumnClick,// code = the column of the target grid whose title was clicked: sorts by it
                 // (the other way round when it was the sorted column)
    kColumnWidth,// code = the column of the target grid, x = its new width
    kFocus,      // the target control takes the keyboard focus (a click or Tab into it): the
                 // control that had it tells its parent it lost it (EN_KILLFOCUS from an edit,
                 // CBN_KILLFOCUS from a combo box; the new focus is already set then), then the
                 // target tells that it has it (EN_SETFOCUS, CBN_SETFOCUS)
};

struct Event {
    EventKind kind = EventKind::kCommand;
    Window* target = nullptr;
    int id = 0;
    int code = 0;
    int key = 0;
    unsigned modifiers = 0;
    int x = 0;
    int y = 0;
    std::wstring text;

    static Event Command(Window* target, int id, int code = 0);
    static Event Key(Window* target, int key, unsigned modifiers = 0, bool down = true);
    static Event Text(Window* control, const std::wstring& text);
    static Event Check(Window* control, int state);
    static Event Select(Window* control, int index, unsigned modifiers = 0);
    static Event Click(Window* control);
    static Event Position(Window* slider, int position);
    static Event Close(Window* target);
    static Event ColumnClick(Window* grid, int column);
    static Event ColumnWidth(Window* grid, int column, int width);
    static Event Focus(Window* control);
};

// What a window does with its events.
class IWindowProcedure {
public:
    virtual ~IWindowProcedure() = default;
    // True when the event was handled.
    virtual bool OnEvent(Window& window, const Event& event) = 0;
};

// The process's event queue. Events for a window that is destroyed before
// they are pumped are dropped.
class EventQueue {
public:
    static void Post(const Event& event);
    // Hands the oldest event to its target; false when the queue was empty.
    static bool PumpOne();
    // Removes the oldest event that `match` accepts (any event without a
    // match) without delivering it; false when there is none. A nested loop
    // that lets only some windows react picks its events this way.
    static bool Take(Event& event, const std::function<bool(const Event&)>& match = {});
    // Pumps until the queue is empty (events posted meanwhile included); the
    // number pumped.
    static size_t PumpAll();
    static size_t GetPendingCount();
    // Drops every queued event (test reset).
    static void Clear();
    // Delivers an event at once, bypassing the queue (what a pumped event
    // does to its target); true when a procedure handled it.
    static bool Dispatch(const Event& event);
    // Drops the events for the window (the window calls it when it goes).
    static void DropEventsFor(const Window* window);
    // Events that reached no procedure (or one that did not handle them),
    // counted for tests and the desktop's diagnostics.
    static size_t GetUnhandledCount();
};

// Runs a modal loop on a window that has just been shown: the answer
// provider is asked first (IAnswerProvider::OnModalDialog, which posts the
// events that answer the dialog), then events are pumped until `ended`
// answers true. When the queue runs dry first, the window gets the cancel
// command (WM_COMMAND IDCANCEL) — the road a user's Escape takes — and, if it
// still has not ended, the loop stops. Answers whether the window ended by
// itself (not forced).
bool RunModalLoop(Window& window, const std::function<bool()>& ended);

// Whether a command from the control with the code tells of the keyboard
// focus (EN_SETFOCUS, EN_KILLFOCUS of an edit; CBN_SETFOCUS, CBN_KILLFOCUS
// of a combo box) rather than of a change the user made.
bool IsFocusNotification(const Window& control, int code);

} // namespace winsys
