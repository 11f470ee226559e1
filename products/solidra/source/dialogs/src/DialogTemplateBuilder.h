#pragma once
// The builder the module's dialog templates share: a caption, a rectangle
// and the controls, with the buttons that end the dialog along its bottom.
#include <vector>

#include "winsys/Resources.h"

namespace dialogtemplates {

// OK and Cancel side by side in the middle, or "Close" (the cancel
// button) at the right, of a dialog `width` wide, at `top`.
enum class EndButtons { kOkCancel, kClose };

std::vector<winsys::DialogControlTemplate> OkCancelAt(int top, int width);

// A dialog without end buttons (a property page, or a window that places
// its own).
winsys::DialogTemplate Page(const wchar_t* caption, winsys::Rect rect,
                            std::vector<winsys::DialogControlTemplate> controls);

// The dialog with its end buttons 32 above its bottom, after the controls.
winsys::DialogTemplate Make(const wchar_t* caption, winsys::Rect rect,
                            std::vector<winsys::DialogControlTemplate> controls,
                            EndButtons buttons = EndButtons::kOkCancel);

} // namespace dialogtemplates
