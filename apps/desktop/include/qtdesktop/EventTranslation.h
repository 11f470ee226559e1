#pragma once
// What the window's Qt events become as events of the window system: the
// mouse buttons, the keys and the modifiers held, as the view's input and
// the desktop's accelerators take them.
#include <Qt>

namespace qtdesktop {

// 1 left, 2 right, 3 middle; 0 for any other button.
int WindowButtonOf(Qt::MouseButton button);
// MK_SHIFT_HELD, MK_CONTROL_HELD and MK_ALT_HELD of the modifiers.
unsigned WindowModifiersOf(Qt::KeyboardModifiers modifiers);
// The virtual-key code of a key (letters upper case, digits as they are);
// 0 for a key the window system has no code for.
int WindowKeyOf(int qtKey);
// The Qt key of a virtual-key code (0: none), and the Qt modifiers of
// an accelerator's flags (FSHIFT, FCONTROL, FALT).
int QtKeyOf(int windowKey);
Qt::KeyboardModifiers QtModifiersOfAccelerator(unsigned flags);

} // namespace qtdesktop
