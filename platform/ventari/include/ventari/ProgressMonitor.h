#pragma once
// CProgressMonitor: the progress reporting of a long operation that the user
// may abort. The operation sets its progress and messages and polls
// CheckForAbort. A monitor made for the desktop shows itself in the
// desktop's progress window from construction to destruction (opening it,
// telling it every change, closing it) and takes the user's abort from
// there; a monitor made without a desktop keeps its texts and progress for
// whoever reads them, and RequestAbort stands for the user. One object can
// serve operation after operation: Open shows it again with a fresh state
// and keeps its text buffers, so a monitor per command costs no allocation.
#include <string_view>

#include "halvane/AString.h"
#include "ventari/IProgressMonitor.h"

class IDesktop;
class IProgressDisplay;

class CProgressMonitor : public IProgressMonitor {
public:
    CProgressMonitor() = default;
    // A monitor in the desktop's progress window (null desktop: none), with
    // its title; the callback object and the flags are kept for the host.
    CProgressMonitor(IDesktop* desktop, AString title, void* callback = nullptr, int flags = 0);
    ~CProgressMonitor() override;
    // Closes the monitor if open and opens it again in the desktop's window
    // (null desktop: none) with `title`: progress 0, no messages, no abort,
    // no poll, no refresh filter.
    void Open(IDesktop* desktop, std::wstring_view title);
    // Leaves the desktop's window (nothing when not in it).
    void Close();
    CProgressMonitor(const CProgressMonitor&) = delete;
    CProgressMonitor& operator=(const CProgressMonitor&) = delete;

    void SetProgress(int percent) override;
    void SetMajorMessage(const AString& text) override;
    void SetMinorMessage(const AString& text) override;
    // The same for a literal, written into the kept buffer.
    void SetMajorMessage(const wchar_t* text);
    void SetMinorMessage(const wchar_t* text);
    // Starts again: progress 0, no messages.
    void ResetAll();
    // While on, only the monitor's own events are processed during a poll.
    virtual void SetRefreshEventsFilter(bool on) { m_refreshFilter = on; }
    // True once an abort was requested; every call counts as one poll.
    bool CheckForAbort() override;
    // The same, without processing the desktop's events.
    bool CheckForAbortNoProcessMessages() { return CheckForAbort(); }
    bool IsAbortRequested() override { return m_abortRequested; }
    void RequestAbort() { m_abortRequested = true; }
    void SetAbort(bool abort) { m_abortRequested = abort; }
    // The window whose events a poll processes (kept for the host).
    void SetMonitoredWnd(void* window) { m_window = window; }

    const AString& GetTitle() const { return m_title; }
    int GetProgress() const { return m_progress; }
    const AString& GetMajorMessage() const { return m_major; }
    const AString& GetMinorMessage() const { return m_minor; }
    bool GetRefreshEventsFilter() const { return m_refreshFilter; }
    int GetPollCount() const { return m_polls; }
    int GetFlags() const { return m_flags; }

private:
    void Changed();

    IProgressDisplay* m_display = nullptr;
    AString m_title;
    int m_flags = 0;
    int m_progress = 0;
    AString m_major;
    AString m_minor;
    bool m_refreshFilter = false;
    bool m_abortRequested = false;
    int m_polls = 0;
    void* m_window = nullptr;
};
