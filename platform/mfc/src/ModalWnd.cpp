/*
 * Runs a window modally and owns the child controls it builds in code. RunModal initialises and
 * shows the window, then loops until EndDialog sets a flag, and finally destroys the window and
 * returns the stored result. The Enter key is turned into a click on the default push button.
 */
#include "mfc/ModalWnd.h"

#include <algorithm>

#include "winsys/Events.h"

IMPLEMENT_DYNAMIC(CModalWnd, CWnd)

CModalWnd::~CModalWnd() = default;

BOOL CModalWnd::DestroyWindow()
{
    // The window's children go before it.
    m_controls.clear();
    return CWnd::DestroyWindow();
}

void CModalWnd::EndDialog(int result)
{
    m_result = result;
    m_ended = true;
    // The window is just hidden here; RunModal destroys it after the loop has returned, so a
    // handler may call this while its window is still in use.
    if (m_hWnd)
        m_hWnd->SetVisible(false);
}

intptr_t CModalWnd::RunModal()
{
    if (m_running || !m_hWnd)
        return -1;
    // Reset before OnInitDialog, so that an EndDialog call made there survives and the loop is
    // skipped.
    m_ended = false;
    m_result = IDCANCEL;
    m_running = true;
    OnInitDialog();
    m_hWnd->SetVisible(true);
    if (!m_ended)
        winsys::RunModalLoop(*m_hWnd, [this] { return m_ended; });
    m_running = false;
    DestroyWindow();
    // The loop can also return without EndDialog having been called, which counts as a cancel.
    return m_ended ? m_result : IDCANCEL;
}

winsys::Window* CModalWnd::AddOwnControl(winsys::ControlKind kind, int id, const std::wstring& text,
                                         const winsys::Rect& rect, unsigned style)
{
    auto control = std::make_unique<winsys::Window>(kind, L"", m_hWnd, id);
    control->SetText(text);
    control->SetRect(rect);
    control->SetStyle(style);
    control->SetVisible(true);
    // A grid's template text holds its column titles, separated by tabs.
    if (kind == winsys::ControlKind::kGrid) {
        std::vector<std::wstring> titles;
        // "A\tB" yields "A" from 0 to the tab at 1, then "B" from 2 to the end. A trailing tab
        // adds an empty title, and empty text gives no titles.
        for (size_t from = 0; !text.empty();) {
            const size_t tab = text.find(L'\t', from);
            titles.push_back(text.substr(from, tab == std::wstring::npos ? std::wstring::npos : tab - from));
            if (tab == std::wstring::npos)
                break;
            from = tab + 1;
        }
        control->SetColumns(titles);
    }
    // m_controls owns the control; the returned pointer is valid until DestroyWindow clears the
    // list.
    m_controls.push_back(std::move(control));
    return m_controls.back().get();
}

namespace {
bool IsDefaultPushButton(const winsys::Window* control)
{
    return control->GetKind() == winsys::ControlKind::kButton && (control->GetStyle() & BS_DEFPUSHBUTTON) != 0;
}
} // namespace

void CModalWnd::OnKeyDown(UINT key, UINT, UINT)
{
    if (key != UINT(VK_RETURN) || !m_hWnd)
        return;
    const std::vector<winsys::Window*>& children = m_hWnd->GetChildren();
    const auto found = std::find_if(children.begin(), children.end(), IsDefaultPushButton);
    winsys::Window* button = found != children.end() ? *found : m_hWnd->FindChild(IDOK);
    if (!button) {
        // With no button to click, the window gets the command an OK button would have sent.
        winsys::EventQueue::Dispatch(winsys::Event::Command(m_hWnd, IDOK, BN_CLICKED));
        return;
    }
    if (button->IsVisible())
        winsys::EventQueue::Dispatch(winsys::Event::Click(button));
}

void CModalWnd::MarkDefaultButton()
{
    if (!m_hWnd)
        return;
    const std::vector<winsys::Window*>& children = m_hWnd->GetChildren();
    if (std::none_of(children.begin(), children.end(), IsDefaultPushButton))
        if (winsys::Window* ok = m_hWnd->FindChild(IDOK); ok && ok->GetKind() == winsys::ControlKind::kButton)
            ok->SetStyle(ok->GetStyle() | BS_DEFPUSHBUTTON);
}
