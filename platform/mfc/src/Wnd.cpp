/*
 * Connects CWnd objects to winsys windows. CreateEx makes a window that the object owns, installs
 * the object as its event procedure and enters it in a handle map, which FromHandle reads. Attach
 * merely borrows a window, without the map entry or the procedure. Events arrive in OnEvent, which
 * passes them to the command, key and close handlers, and DestroyWindow undoes the links before
 * the window is freed.
 */
#include "mfc/Wnd.h"

#include "winsys/Events.h"

IMPLEMENT_DYNAMIC(CWnd, CCmdTarget)

namespace {
std::map<const winsys::Window*, CWnd*>& HandleMap()
{
    static std::map<const winsys::Window*, CWnd*> map;
    return map;
}
} // namespace

CWnd::~CWnd()
{
    m_items.clear();
    // Inside a destructor CWnd's own version runs, not an override. A class whose DestroyWindow
    // does more must call it from its own destructor, as CPropertySheet does.
    if (m_owned)
        DestroyWindow();
    else
        Detach();
}

BOOL CWnd::CreateEx(winsys::ControlKind kind, LPCTSTR className, LPCTSTR text, const winsys::Rect& rect,
                    CWnd* parent, UINT id)
{
    if (m_hWnd)
        return FALSE;
    m_owned = std::make_unique<winsys::Window>(kind, className ? className : L"", parent ? parent->m_hWnd : nullptr,
                                               int(id));
    m_hWnd = m_owned.get();
    m_pParent = parent;
    m_hWnd->SetText(text ? text : L"");
    m_hWnd->SetRect(rect);
    m_hWnd->SetProcedure(this);
    HandleMap()[m_hWnd] = this;
    return TRUE;
}

BOOL CWnd::DestroyWindow()
{
    if (!m_hWnd)
        return FALSE;
    m_items.clear();
    // The map entry, procedure and m_hWnd are cleared before the window is freed, so nothing that
    // happens during its destruction reaches this object through them. OnDestroyed comes last and
    // sees no window.
    HandleMap().erase(m_hWnd);
    m_hWnd->SetProcedure(nullptr);
    m_hWnd = nullptr;
    m_owned.reset();
    OnDestroyed();
    return TRUE;
}

BOOL CWnd::Attach(HWND window)
{
    if (m_hWnd || !window)
        return FALSE;
    // FromHandle won't find this object and no events come to it; it serves as a plain accessor
    // for a window owned elsewhere.
    m_hWnd = window;
    return TRUE;
}

HWND CWnd::Detach()
{
    HWND window = m_hWnd;
    // A window this object created stays linked and owned, so the returned handle is still
    // destroyed along with the object.
    if (!m_owned)
        m_hWnd = nullptr;
    return window;
}

BOOL CWnd::ShowWindow(int command)
{
    if (!m_hWnd)
        return FALSE;
    const bool was = m_hWnd->IsVisible();
    m_hWnd->SetVisible(command != SW_HIDE);
    return was;
}

BOOL CWnd::IsWindowVisible() const
{
    return m_hWnd && m_hWnd->IsVisible();
}

BOOL CWnd::EnableWindow(BOOL enable)
{
    if (!m_hWnd)
        return FALSE;
    // Returns the former disabled state, not the former enabled state, as the Win32 call does.
    const bool wasDisabled = !m_hWnd->IsEnabled();
    m_hWnd->SetEnabled(enable != 0);
    return wasDisabled;
}

BOOL CWnd::IsWindowEnabled() const
{
    return m_hWnd && m_hWnd->IsEnabled();
}

void CWnd::SetWindowText(LPCTSTR text)
{
    if (m_hWnd)
        m_hWnd->SetText(text ? text : L"");
}

CString CWnd::GetWindowText() const
{
    return m_hWnd ? CString(m_hWnd->GetText()) : CString();
}

void CWnd::MoveWindow(int x, int y, int width, int height, BOOL repaint)
{
    if (!m_hWnd)
        return;
    // Turns a size into edges: x 10 with width 100 gives a right edge of 110.
    m_hWnd->SetRect({x, y, x + width, y + height});
    if (repaint)
        m_hWnd->Invalidate();
}

void CWnd::GetWindowRect(winsys::Rect& rect) const
{
    rect = m_hWnd ? m_hWnd->GetRect() : winsys::Rect{};
}

void CWnd::GetClientRect(winsys::Rect& rect) const
{
    const winsys::Rect r = m_hWnd ? m_hWnd->GetRect() : winsys::Rect{};
    rect = {0, 0, r.Width(), r.Height()};
}

void CWnd::Invalidate(BOOL erase)
{
    if (m_hWnd)
        m_hWnd->Invalidate(erase != 0);
}

void CWnd::UpdateWindow()
{
    if (m_hWnd)
        m_hWnd->Update();
}

CWnd* CWnd::SetFocus()
{
    // Read before the focus moves. The result is nullptr if the focused window wasn't created
    // through a CWnd.
    CWnd* previous = FromHandle(winsys::Window::GetFocus());
    if (m_hWnd)
        m_hWnd->SetFocus();
    return previous;
}

CWnd* CWnd::GetDlgItem(int id)
{
    if (!m_hWnd)
        return nullptr;
    winsys::Window* child = m_hWnd->FindChild(id);
    if (!child)
        return nullptr;
    // A control with its own CWnd is returned as that object, so its derived type is kept; the
    // wrappers below are for the others.
    if (CWnd* made = FromHandle(child))
        return made;
    auto& slot = m_items[id];
    // If the id now belongs to a different child, the wrapper is rebuilt and the earlier pointer
    // becomes invalid. Wrappers last no longer than this window.
    if (!slot || slot->m_hWnd != child) {
        slot = std::make_unique<CWnd>();
        slot->Attach(child);
        slot->m_pParent = this;
    }
    return slot.get();
}

BOOL CWnd::SendMessage(UINT message, int wParam, int lParam)
{
    if (!m_hWnd)
        return FALSE;
    winsys::Event e;
    switch (message) {
    case WM_COMMAND:
        // For WM_COMMAND, wParam carries the control id and lParam the notification code,
        // unpacked.
        e = winsys::Event::Command(m_hWnd, wParam, lParam);
        break;
    case WM_KEYDOWN:
    case WM_KEYUP:
        e = winsys::Event::Key(m_hWnd, wParam, unsigned(lParam), message == WM_KEYDOWN);
        break;
    case WM_CLOSE:
        e = winsys::Event::Close(m_hWnd);
        break;
    default:
        return FALSE;
    }
    // Runs the handlers at once and reports whether the event was handled. PostMessage instead
    // queues it, and its TRUE means no more than that the message kind is supported.
    return winsys::EventQueue::Dispatch(e);
}

BOOL CWnd::PostMessage(UINT message, int wParam, int lParam)
{
    if (!m_hWnd)
        return FALSE;
    switch (message) {
    case WM_COMMAND:
        winsys::EventQueue::Post(winsys::Event::Command(m_hWnd, wParam, lParam));
        return TRUE;
    case WM_KEYDOWN:
    case WM_KEYUP:
        winsys::EventQueue::Post(winsys::Event::Key(m_hWnd, wParam, unsigned(lParam), message == WM_KEYDOWN));
        return TRUE;
    case WM_CLOSE:
        winsys::EventQueue::Post(winsys::Event::Close(m_hWnd));
        return TRUE;
    default:
        return FALSE;
    }
}

CWnd* CWnd::FromHandle(HWND window)
{
    auto it = HandleMap().find(window);
    return it == HandleMap().end() ? nullptr : it->second;
}

BOOL CWnd::OnCommand(UINT id, int code)
{
    // A control's focus notifications reach only a window that reads them in
    // its own OnCommand: message-map entries take a control's changes.
    if (const winsys::Window* control = m_hWnd ? m_hWnd->FindChild(int(id)) : nullptr;
        control && winsys::IsFocusNotification(*control, code))
        return FALSE;
    return OnCmdMsg(id, CN_COMMAND, nullptr, nullptr);
}

bool CWnd::OnEvent(winsys::Window&, const winsys::Event& event)
{
    switch (event.kind) {
    case winsys::EventKind::kCommand:
        // Just the command case passes on the handler's answer; key and close events count as
        // handled whatever the handler does.
        return OnCommand(UINT(event.id), event.code) != 0;
    case winsys::EventKind::kKeyDown:
        OnKeyDown(UINT(event.key), 1, event.modifiers);
        return true;
    case winsys::EventKind::kKeyUp:
        OnKeyUp(UINT(event.key), 1, event.modifiers);
        return true;
    case winsys::EventKind::kClose:
        OnClose();
        return true;
    default:
        return false;
    }
}
