/*
 * Thins frequent progress calls into few log lines: a text is written when it changes, a
 * percentage when it reaches a higher tenth. A changed text restarts the tenths, and a new major
 * message also clears the minor one, so the major is set first.
 */
#include "geometrycore/LogProgressMonitor.h"

#include "geometrycore/HostLog.h"

namespace {
const AString kProgressKind = L"progress";
constexpr int kPercentPerLine = 10;
} // namespace

void CLogProgressMonitor::SetMajorMessage(const AString& text)
{
    if (text == m_major)
        return;
    m_major = text;
    m_minor.clear();
    m_tenth = -1;
    if (!text.empty())
        m_log.Write(kProgressKind, text);
}

void CLogProgressMonitor::SetMinorMessage(const AString& text)
{
    if (text == m_minor)
        return;
    m_minor = text;
    m_tenth = -1;
    if (!text.empty())
        m_log.Write(kProgressKind, Stage());
}

void CLogProgressMonitor::SetProgress(int percent)
{
    // With 10 per line, 37 then 39 both give 3, so 39 writes nothing. Division truncates, so -5
    // would give 0; hence the sign test on percent.
    const int tenth = percent / kPercentPerLine;
    if (percent < 0 || tenth == m_tenth)
        return;
    // A lower percentage starts a new pass of the stage: counted, not written.
    const bool further = tenth > m_tenth;
    m_tenth = tenth;
    if (!further || percent == 0)
        return;
    const AString stage = Stage();
    m_log.Write(kProgressKind, (stage.empty() ? AString() : stage + L": ") + AString::Format(L"%d%%", percent));
}

AString CLogProgressMonitor::Stage() const
{
    if (m_major.empty() || m_minor.empty())
        return m_major.empty() ? m_minor : m_major;
    return m_major + L": " + m_minor;
}
