#include "qtdesktop/EventTranslation.h"

#include "winsys/WinTypes.h"

namespace qtdesktop {

int WindowButtonOf(Qt::MouseButton button)
{
    switch (button) {
    case Qt::LeftButton:
        return 1;
    case Qt::RightButton:
        return 2;
    case Qt::MiddleButton:
        return 3;
    default:
        return 0;
    }
}

unsigned WindowModifiersOf(Qt::KeyboardModifiers modifiers)
{
    unsigned held = 0;
    if (modifiers & Qt::ShiftModifier)
        held |= MK_SHIFT_HELD;
    if (modifiers & Qt::ControlModifier)
        held |= MK_CONTROL_HELD;
    if (modifiers & Qt::AltModifier)
        held |= MK_ALT_HELD;
    return held;
}

namespace {
struct KeyPair {
    int qt;
    int vk;
};
constexpr KeyPair kQtKeyCodes[] = {
    {Qt::Key_Backspace, VK_BACK}, {Qt::Key_Tab, VK_TAB},       {Qt::Key_Backtab, VK_TAB},
    {Qt::Key_Return, VK_RETURN},  {Qt::Key_Enter, VK_RETURN},  {Qt::Key_Shift, VK_SHIFT},
    {Qt::Key_Control, VK_CONTROL}, {Qt::Key_Alt, 0x12},        {Qt::Key_Escape, VK_ESCAPE},
    {Qt::Key_Space, 0x20},        {Qt::Key_PageUp, 0x21},      {Qt::Key_PageDown, 0x22},
    {Qt::Key_End, 0x23},          {Qt::Key_Home, 0x24},        {Qt::Key_Left, 0x25},
    {Qt::Key_Up, 0x26},           {Qt::Key_Right, 0x27},       {Qt::Key_Down, 0x28},
    {Qt::Key_Insert, 0x2D},       {Qt::Key_Delete, VK_DELETE},
};
} // namespace

int WindowKeyOf(int qtKey)
{
    if ((qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) || (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9))
        return qtKey; // the same codes as their upper-case characters
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F24)
        return VK_F1 + (qtKey - Qt::Key_F1);
    for (const KeyPair& pair : kQtKeyCodes)
        if (pair.qt == qtKey)
            return pair.vk;
    return 0;
}

int QtKeyOf(int windowKey)
{
    if ((windowKey >= 'A' && windowKey <= 'Z') || (windowKey >= '0' && windowKey <= '9'))
        return windowKey;
    if (windowKey >= VK_F1 && windowKey < VK_F1 + 24)
        return Qt::Key_F1 + (windowKey - VK_F1);
    for (const KeyPair& pair : kQtKeyCodes)
        if (pair.vk == windowKey)
            return pair.qt;
    return 0;
}

Qt::KeyboardModifiers QtModifiersOfAccelerator(unsigned flags)
{
    Qt::KeyboardModifiers modifiers;
    if (flags & FSHIFT)
        modifiers |= Qt::ShiftModifier;
    if (flags & FCONTROL)
        modifiers |= Qt::ControlModifier;
    if (flags & FALT)
        modifiers |= Qt::AltModifier;
    return modifiers;
}

} // namespace qtdesktop
