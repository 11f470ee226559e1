#pragma once
// CProgressMonitor: the progress reporting of a long operation that the user
// may abort. The operation sets its progress and messages and polls
// CheckForAbort; the host (or a test) asks for the abort with RequestAbort or
// answers it by overriding CheckForAbort. Headless: the texts and the progress
// are kept for whoever shows them.
#include "halvane/AString.h"

class CProgressMonitor {
public:
    CProgressMonitor() = default;
    virtual ~CProgressMonitor() = default;
    CProgressMonitor(const CProgressMonitor&) = delete;
    CProgressMonitor& operator=(const CProgressMonitor&) = delete;

    virtual void SetProgress(int percent) { m_progress = percent; }
    virtual void SetMajorMessage(const AString& text) { m_major = text; }
    virtual void SetMinorMessage(const AString& text) { m_minor = text; }
    // While on, only the monitor's own events are processed during a poll.
    virtual void SetRefreshEventsFilter(bool on) { m_refreshFilter = on; }
    // True once an abort was requested; every call counts as one poll.
    virtual bool CheckForAbort()
    {
        ++m_polls;
        return m_abortRequested;
    }
    void RequestAbort() { m_abortRequested = true; }

    int GetProgress() const { return m_progress; }
    const AString& GetMajorMessage() const { return m_major; }
    const AString& GetMinorMessage() const { return m_minor; }
    bool GetRefreshEventsFilter() const { return m_refreshFilter; }
    int GetPollCount() const { return m_polls; }

private:
    int m_progress = 0;
    AString m_major;
    AString m_minor;
    bool m_refreshFilter = false;
    bool m_abortRequested = false;
    int m_polls = 0;
};
