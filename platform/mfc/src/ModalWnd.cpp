#include "mfc/ModalWnd.h"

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
    if (m_hWnd)
        m_hWnd->SetVisible(false);
}

intptr_t CModalWnd::RunModal()
{
    if (m_running || !m_hWnd)
        return -1;
    m_ended = false;
    m_result = IDCANCEL;
    m_running = true;
    OnInitDialog();
    m_hWnd->SetVisible(true);
    if (!m_ended)
        winsys::RunModalLoop(*m_hWnd, [this] { return m_ended; });
    m_running = false;
    DestroyWindow();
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
    m_controls.push_back(std::move(control));
    return m_controls.back().get();
}
