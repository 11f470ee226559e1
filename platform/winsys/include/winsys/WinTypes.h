#pragma once
// The window system's plain types and numbers, spelled as programs of the
// desktop spell them: dialog results, message-box styles, event codes, key
// codes, accelerator flags and handles. Handles are pointers to the models
// of winsys (a window handle is the window model itself).
#include <cstdint>

namespace winsys {
class Window;
class Menu;
class AcceleratorTable;

// A rectangle in pixels; right and bottom are outside it.
struct Rect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
    bool IsEmpty() const { return right <= left || bottom <= top; }
    bool operator==(const Rect&) const = default;
};
} // namespace winsys

using HWND = winsys::Window*;
using HMENU = winsys::Menu*;
using HACCEL = winsys::AcceleratorTable*;
using UINT = unsigned int;
using DWORD = uint32_t;
using BOOL = int;
using COLORREF = uint32_t;
#ifndef TRUE
inline constexpr BOOL TRUE = 1;
#endif
#ifndef FALSE
inline constexpr BOOL FALSE = 0;
#endif

// 0x00BBGGRR, as the system keeps colours.
constexpr COLORREF RGB(int r, int g, int b)
{
    return COLORREF((r & 0xFF) | ((g & 0xFF) << 8) | ((b & 0xFF) << 16));
}
constexpr int GetRValue(COLORREF c) { return int(c & 0xFF); }
constexpr int GetGValue(COLORREF c) { return int((c >> 8) & 0xFF); }
constexpr int GetBValue(COLORREF c) { return int((c >> 16) & 0xFF); }

// Dialog and message-box results.
inline constexpr int IDOK = 1;
inline constexpr int IDCANCEL = 2;
inline constexpr int IDABORT = 3;
inline constexpr int IDRETRY = 4;
inline constexpr int IDIGNORE = 5;
inline constexpr int IDYES = 6;
inline constexpr int IDNO = 7;

// Message-box styles: the buttons (low four bits) and the icon.
inline constexpr UINT MB_OK = 0x0;
inline constexpr UINT MB_OKCANCEL = 0x1;
inline constexpr UINT MB_ABORTRETRYIGNORE = 0x2;
inline constexpr UINT MB_YESNOCANCEL = 0x3;
inline constexpr UINT MB_YESNO = 0x4;
inline constexpr UINT MB_RETRYCANCEL = 0x5;
inline constexpr UINT MB_TYPEMASK = 0xF;
inline constexpr UINT MB_ICONERROR = 0x10;
inline constexpr UINT MB_ICONQUESTION = 0x20;
inline constexpr UINT MB_ICONWARNING = 0x30;
inline constexpr UINT MB_ICONINFORMATION = 0x40;
inline constexpr UINT MB_ICONMASK = 0xF0;

// Window messages that events carry.
inline constexpr UINT WM_COMMAND = 0x0111;
inline constexpr UINT WM_KEYDOWN = 0x0100;
inline constexpr UINT WM_KEYUP = 0x0101;
inline constexpr UINT WM_CHAR = 0x0102;
inline constexpr UINT WM_CLOSE = 0x0010;

// Control notifications (the code of a command from a control).
inline constexpr int BN_CLICKED = 0;
inline constexpr int EN_CHANGE = 0x0300;
inline constexpr int CBN_SELCHANGE = 1;
// A combo box took the focus; the focus left it (the user tabbed or clicked away from it).
inline constexpr int CBN_SETFOCUS = 3;
inline constexpr int CBN_KILLFOCUS = 4;
// An edit took the focus; the focus left it.
inline constexpr int EN_SETFOCUS = 0x0100;
inline constexpr int EN_KILLFOCUS = 0x0200;
// A slider (track bar) moved to a new position.
inline constexpr int TB_THUMBPOSITION = 4;
// A grid's rows were sorted by a click on a column's title; the user
// changed a column's width.
inline constexpr int GN_COLUMNCLICK = 12;
inline constexpr int GN_COLUMNWIDTH = 14;

// The style of the push button Enter presses (the dialog's default button).
inline constexpr unsigned BS_DEFPUSHBUTTON = 0x0001;

// Styles of edits: text of many lines; text the user cannot change.
inline constexpr unsigned ES_MULTILINE = 0x0004;
inline constexpr unsigned ES_READONLY = 0x0800;

// Check states of buttons.
inline constexpr int BST_UNCHECKED = 0;
inline constexpr int BST_CHECKED = 1;
inline constexpr int BST_INDETERMINATE = 2;

// Key codes (letters and digits are their upper-case characters).
inline constexpr int VK_BACK = 0x08;
inline constexpr int VK_TAB = 0x09;
inline constexpr int VK_RETURN = 0x0D;
inline constexpr int VK_SHIFT = 0x10;
inline constexpr int VK_CONTROL = 0x11;
inline constexpr int VK_ESCAPE = 0x1B;
inline constexpr int VK_DELETE = 0x2E;
inline constexpr int VK_F1 = 0x70;
inline constexpr int VK_F2 = 0x71;
inline constexpr int VK_F3 = 0x72;
inline constexpr int VK_F4 = 0x73;
inline constexpr int VK_F5 = 0x74;
inline constexpr int VK_F6 = 0x75;
inline constexpr int VK_F7 = 0x76;
inline constexpr int VK_F8 = 0x77;

// Accelerator flags: the key is a key code (not a character) and the
// modifiers that must be held.
inline constexpr uint8_t FVIRTKEY = 0x01;
inline constexpr uint8_t FSHIFT = 0x04;
inline constexpr uint8_t FCONTROL = 0x08;
inline constexpr uint8_t FALT = 0x10;

// A list box that selects several items (Ctrl toggles one, Shift a range).
inline constexpr unsigned LBS_EXTENDEDSEL = 0x0800;
// A combo box whose text is one of its items: nothing can be typed in it.
inline constexpr unsigned CBS_DROPDOWNLIST = 0x0003;

// Modifier keys held with an event.
inline constexpr unsigned MK_SHIFT_HELD = 0x1;
inline constexpr unsigned MK_CONTROL_HELD = 0x2;
inline constexpr unsigned MK_ALT_HELD = 0x4;
