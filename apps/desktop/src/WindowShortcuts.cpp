/*
 * Turns an accelerator table into Qt shortcuts that work anywhere in a window. Apply replaces the
 * previous set, and each shortcut calls the handler with the table's key code and held modifiers.
 * Clear, also run by the destructor, deletes them.
 */
#include "qtdesktop/WindowShortcuts.h"

#include <QShortcut>
#include <QWidget>

#include "qtdesktop/EventTranslation.h"
#include "winsys/Menu.h"
#include "winsys/WinTypes.h"

namespace qtdesktop {

WindowShortcuts::~WindowShortcuts()
{
    Clear();
}

void WindowShortcuts::Clear()
{
    for (QShortcut* shortcut : m_shortcuts)
        delete shortcut;
    m_shortcuts.clear();
}

void WindowShortcuts::Apply(QWidget& window, const winsys::AcceleratorTable* table, const QList<QKeySequence>& taken,
                            KeyHandler onAccelerator, std::function<void()> onEscape)
{
    Clear();
    // Starts with the sequences used elsewhere. Qt activates neither of two equal shortcuts
    // normally but reports them as ambiguous, so a taken key is skipped and the first of equal
    // entries wins.
    QList<QKeySequence> made = taken;
    if (table)
        for (const winsys::Accelerator& entry : table->GetEntries()) {
            // Entries without FVIRTKEY, or with no Qt key, give 0 and are passed over.
            const int key = (entry.flags & FVIRTKEY) ? QtKeyOf(entry.key) : 0;
            if (!key)
                continue;
            const QKeySequence sequence(QKeyCombination(QtModifiersOfAccelerator(entry.flags), Qt::Key(key)));
            if (made.contains(sequence))
                continue;
            made.push_back(sequence);
            auto* shortcut = new QShortcut(sequence, &window);
            shortcut->setContext(Qt::WindowShortcut);
            unsigned held = 0;
            held |= (entry.flags & FSHIFT) ? MK_SHIFT_HELD : 0;
            held |= (entry.flags & FCONTROL) ? MK_CONTROL_HELD : 0;
            held |= (entry.flags & FALT) ? MK_ALT_HELD : 0;
            QObject::connect(shortcut, &QShortcut::activated, &window,
                             [onAccelerator, vk = entry.key, held] { onAccelerator(vk, held); });
            m_shortcuts.push_back(shortcut);
        }
    // Escape gives way to a taken key or a table entry that uses it.
    if (onEscape && !made.contains(QKeySequence(Qt::Key_Escape))) {
        auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), &window);
        escape->setContext(Qt::WindowShortcut);
        QObject::connect(escape, &QShortcut::activated, &window, onEscape);
        m_shortcuts.push_back(escape);
    }
}

// Lists only the shortcuts made here, not those in `taken`.
QList<QKeySequence> WindowShortcuts::GetKeys() const
{
    QList<QKeySequence> keys;
    for (const QShortcut* shortcut : m_shortcuts)
        keys.push_back(shortcut->key());
    return keys;
}

} // namespace qtdesktop
