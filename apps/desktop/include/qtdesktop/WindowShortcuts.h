#pragma once
// WindowShortcuts: the module's accelerators as shortcuts of the whole
// window, so that Delete, Ctrl+C, Ctrl+V, Ctrl+A, F3 and the others act
// wherever the focus is (text fields keep the keys they edit with), and
// Escape, which goes to the 3D view's own key handler (it ends the running
// drawing). Each shortcut hands its key to the window, which passes it on
// as the view does: the desktop translates it through the module's table.
#include <functional>
#include <vector>

#include <QKeySequence>

class QShortcut;
class QWidget;
namespace winsys {
class AcceleratorTable;
}

namespace qtdesktop {

class WindowShortcuts {
public:
    // The key of an accelerator (a virtual-key code) and its modifiers (MK_..._HELD).
    using KeyHandler = std::function<void(int key, unsigned modifiers)>;

    WindowShortcuts() = default;
    ~WindowShortcuts();
    WindowShortcuts(const WindowShortcuts&) = delete;
    WindowShortcuts& operator=(const WindowShortcuts&) = delete;

    // One shortcut on `window` per entry of the table (null: none) and one
    // for Escape; those of an earlier table are removed. Keys the window's
    // own actions hold (`taken`) are left to them.
    void Apply(QWidget& window, const winsys::AcceleratorTable* table, const QList<QKeySequence>& taken,
               KeyHandler onAccelerator, std::function<void()> onEscape);
    void Clear();
    // The key sequences of the shortcuts made, in the table's order.
    QList<QKeySequence> GetKeys() const;

private:
    std::vector<QShortcut*> m_shortcuts;
};

} // namespace qtdesktop
