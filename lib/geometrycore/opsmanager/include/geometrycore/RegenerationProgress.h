#pragma once
// The progress one regeneration worker shows while it runs over a list of
// objects: its text and 0 at the start, a step of 100 / n after each object
// (100 for an empty list), and an empty text and 0 at the end. Without a
// monitor nothing is shown.
#include <cstddef>

#include "ventari/IProgressMonitor.h"

class CRegenerationProgress {
public:
    CRegenerationProgress(IProgressMonitor* monitor, const wchar_t* text, size_t count)
        : m_monitor(monitor), m_step(count == 0 ? 100.0 : 100.0 / double(count))
    {
        if (m_monitor) {
            m_monitor->SetMinorMessage(text);
            m_monitor->SetProgress(0);
        }
    }
    ~CRegenerationProgress() { Finish(); }
    CRegenerationProgress(const CRegenerationProgress&) = delete;
    CRegenerationProgress& operator=(const CRegenerationProgress&) = delete;

    void Step()
    {
        m_done += m_step;
        if (m_monitor)
            m_monitor->SetProgress(static_cast<int>(m_done));
    }
    // The text and the progress reset (once; the destructor does it too).
    void Finish()
    {
        if (m_monitor) {
            m_monitor->SetMinorMessage(L"");
            m_monitor->SetProgress(0);
        }
        m_monitor = nullptr;
    }

private:
    IProgressMonitor* m_monitor;
    double m_step;
    double m_done = 0;
};
