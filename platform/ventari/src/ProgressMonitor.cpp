/*
 * Holds the title, percentage and messages of a running task and reports them to the desktop's
 * progress display. The display hears of the opening, of changes made through the setters and of
 * the closing; without one the monitor still keeps its state and stays silent. A long task calls
 * CheckForAbort to learn whether the user wants to stop.
 */
#include "ventari/ProgressMonitor.h"

#include <utility>

#include "desktop/IDesktop.h"

CProgressMonitor::CProgressMonitor(IDesktop* desktop, AString title, void* callback, int flags)
    : m_display(desktop ? desktop->GetProgressDisplay() : nullptr), m_title(std::move(title)), m_flags(flags)
{
    if (m_display)
        m_display->OnMonitorOpened(*this, m_title);
}

CProgressMonitor::~CProgressMonitor()
{
    Close();
}

void CProgressMonitor::Open(IDesktop* desktop, std::wstring_view title)
{
    // The old display must be told of the closing before m_display is replaced. The state is then
    // reset, so an abort request from the previous task does not stop the new one.
    Close();
    m_title.assign(title.data(), title.size());
    m_progress = 0;
    m_major.clear();
    m_minor.clear();
    m_refreshFilter = false;
    m_abortRequested = false;
    m_polls = 0;
    m_window = nullptr;
    m_display = desktop ? desktop->GetProgressDisplay() : nullptr;
    if (m_display)
        m_display->OnMonitorOpened(*this, m_title);
}

void CProgressMonitor::Close()
{
    // m_display is emptied before the call, so a second Close, such as the destructor's after an
    // explicit one, does nothing.
    if (m_display)
        std::exchange(m_display, nullptr)->OnMonitorClosed(*this);
}

void CProgressMonitor::SetProgress(int percent)
{
    m_progress = percent;
    Changed();
}

void CProgressMonitor::SetMajorMessage(const AString& text)
{
    m_major = text;
    Changed();
}

void CProgressMonitor::SetMinorMessage(const AString& text)
{
    m_minor = text;
    Changed();
}

void CProgressMonitor::SetMajorMessage(const wchar_t* text)
{
    m_major.assign(text);
    Changed();
}

void CProgressMonitor::SetMinorMessage(const wchar_t* text)
{
    m_minor.assign(text);
    Changed();
}

// Clears the progress and both messages with a single notice to the display. The title and a
// pending abort request remain.
void CProgressMonitor::ResetAll()
{
    m_progress = 0;
    m_major.clear();
    m_minor.clear();
    Changed();
}

bool CProgressMonitor::CheckForAbort()
{
    ++m_polls;
    // Once an abort is requested the answer stays true and the display is not asked again until
    // Open resets it.
    if (m_display && !m_abortRequested)
        m_abortRequested = m_display->IsAbortRequested(*this);
    return m_abortRequested;
}

void CProgressMonitor::Changed()
{
    if (m_display)
        m_display->OnMonitorChanged(*this);
}
