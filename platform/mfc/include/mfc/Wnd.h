#pragma once
// CWnd: a framework window over a window model of the window system. A CWnd
// that creates its window owns it and destroys it with DestroyWindow or its
// destructor; one attached to an existing window (a dialog's control) does
// not. The window's events reach the CWnd: commands go through OnCommand to
// the command routing (OnCmdMsg), keys to OnKeyDown and OnKeyUp, a close to
// OnClose.
#include <map>
#include <memory>

#include "mfc/CmdTarget.h"
#include "winsys/Events.h"
#include "winsys/Window.h"

inline constexpr int SW_HIDE = 0;
inline constexpr int SW_SHOW = 5;

class CWnd : public CCmdTarget, public winsys::IWindowProcedure {
    DECLARE_DYNAMIC(CWnd)
public:
    CWnd() = default;
    ~CWnd() override;

    // Makes the window (a child of `parent` when given, with the control id).
    virtual BOOL CreateEx(winsys::ControlKind kind, LPCTSTR className, LPCTSTR text, const winsys::Rect& rect,
                          CWnd* parent, UINT id);
    virtual BOOL DestroyWindow();
    // Uses an existing window without owning it.
    BOOL Attach(HWND window);
    HWND Detach();

    HWND GetSafeHwnd() const { return m_hWnd; }
    CWnd* GetParent() const { return m_pParent; }
    BOOL ShowWindow(int command);
    BOOL IsWindowVisible() const;
    BOOL EnableWindow(BOOL enable = TRUE);
    BOOL IsWindowEnabled() const;
    void SetWindowText(LPCTSTR text);
    CString GetWindowText() const;
    void MoveWindow(int x, int y, int width, int height, BOOL repaint = TRUE);
    void GetWindowRect(winsys::Rect& rect) const;
    void GetClientRect(winsys::Rect& rect) const;
    void Invalidate(BOOL erase = TRUE);
    void UpdateWindow();
    CWnd* SetFocus();
    // The child control with the id, as a CWnd that this window keeps; null when none.
    CWnd* GetDlgItem(int id);
    // Delivers a message to the window at once (WM_COMMAND: wParam is the
    // id, lParam the code; WM_KEYDOWN: wParam the key).
    BOOL SendMessage(UINT message, int wParam = 0, int lParam = 0);
    // Queues it for the event pump.
    BOOL PostMessage(UINT message, int wParam = 0, int lParam = 0);

    // The framework window of a window model made by a CWnd, or null.
    static CWnd* FromHandle(HWND window);

    HWND m_hWnd = nullptr;

protected:
    virtual BOOL OnCommand(UINT id, int code);
    virtual void OnKeyDown(UINT key, UINT repeat, UINT flags) {}
    virtual void OnKeyUp(UINT key, UINT repeat, UINT flags) {}
    virtual void OnClose() { DestroyWindow(); }
    virtual void OnDestroyed() {}
    bool OnEvent(winsys::Window& window, const winsys::Event& event) override;

    CWnd* m_pParent = nullptr;

private:
    std::unique_ptr<winsys::Window> m_owned;
    std::map<int, std::unique_ptr<CWnd>> m_items;
};
