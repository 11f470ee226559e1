#pragma once
// The Qt actions of a window-system menu: separators and pop-ups as the
// menu has them, and one action per item, enabled as the item is. The caller
// says where an item's command goes.
#include <functional>

class QAction;
class QMenu;
namespace winsys {
class Menu;
}

namespace qtdesktop {

// Whether the items' check marks of the menu resource are shown, or left to
// the commands' update handlers.
enum class MenuCheckMarks { kFromHandlers, kFromMenu };

// Adds the items of `from` to `into`, pop-ups included; `connectItem` gets
// each item's command id and the action made for it.
void AddWindowMenuItems(QMenu& into, const winsys::Menu& from, MenuCheckMarks checkMarks,
                        const std::function<void(int id, QAction& action)>& connectItem);

} // namespace qtdesktop
