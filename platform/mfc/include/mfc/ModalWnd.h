#pragma once
// CModalWnd: what a dialog and a property sheet share. The window's own
// controls are made with it and destroyed before it; a modal run fills the
// window (OnInitDialog), shows it to the window system's answer provider
// and pumps events until EndDialog, then destroys the window and answers
// the result (IDCANCEL when the loop was forced to stop).
#include <memory>
#include <vector>

#include "mfc/Wnd.h"

class CModalWnd : public CWnd {
    DECLARE_DYNAMIC(CModalWnd)
public:
    CModalWnd() = default;
    ~CModalWnd() override;

    // The controls first, then the window.
    BOOL DestroyWindow() override;
    // Ends the modal run with the result and hides the window.
    void EndDialog(int result);
    bool IsModalRunning() const { return m_running; }

protected:
    virtual BOOL OnInitDialog() { return TRUE; }
    // Enter presses the window's default push button (the one of style
    // BS_DEFPUSHBUTTON; without one, OK), unless that button is disabled or
    // hidden. A window that takes Enter for itself overrides this.
    void OnKeyDown(UINT key, UINT repeat, UINT flags) override;
    // Makes OK the default push button unless a control of the window is one already.
    void MarkDefaultButton();
    // The modal run of the window just made; -1 while one runs already
    // (the window is left as it is then).
    intptr_t RunModal();
    // A visible control of the window, owned by it.
    winsys::Window* AddOwnControl(winsys::ControlKind kind, int id, const std::wstring& text, const winsys::Rect& rect,
                                  unsigned style = 0);

private:
    std::vector<std::unique_ptr<winsys::Window>> m_controls;
    bool m_running = false;
    bool m_ended = false;
    int m_result = IDCANCEL;
};
