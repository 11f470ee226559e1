#pragma once
// CLogProgressMonitor: the progress of the geometry manager's operations for
// a host without a progress bar, written to a host log as lines of kind
// "progress": each new major or minor text ("progress: Part validation"),
// and the percentage when it reaches another tenth of the way
// ("progress: Part validation: 40%"). It never asks for an abort.
#include "halvane/AString.h"
#include "ventari/IProgressMonitor.h"

class CHostLog;

class CLogProgressMonitor : public IProgressMonitor {
public:
    // Writes to `log`, which must outlive the monitor.
    explicit CLogProgressMonitor(CHostLog& log) : m_log(log) {}

    void SetMajorMessage(const AString& text) override;
    void SetMinorMessage(const AString& text) override;
    void SetProgress(int percent) override;

private:
    // The text that percentages are written with.
    AString Stage() const;

    CHostLog& m_log;
    AString m_major;
    AString m_minor;
    // The tenth of the way last written; -1 before any in this stage.
    int m_tenth = -1;
};
