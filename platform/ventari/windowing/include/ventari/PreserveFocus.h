#pragma once
// PreserveFocus: keeps the keyboard focus across a modal step (a dialog the
// host opens, a choice the user makes). Made, it notes the window that has
// the focus; destroyed, it gives the focus back to that window, unless the
// window has gone in between or nothing had the focus.
#include "winsys/Window.h"

namespace Ventari {
class PreserveFocus {
public:
    PreserveFocus();
    ~PreserveFocus();
    PreserveFocus(const PreserveFocus&) = delete;
    PreserveFocus& operator=(const PreserveFocus&) = delete;

private:
    winsys::Window* m_window;
};
} // namespace Ventari
