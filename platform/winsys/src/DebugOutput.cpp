/*
 * Collects debug text in memory as lines, and copies it to standard error if an environment
 * variable asks for that. Text without a line end waits in a pending line until a later call
 * completes it. One mutex guards both parts.
 */
#include "winsys/DebugOutput.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <mutex>

namespace winsys {

namespace {
// This limits the completed lines only; a pending line comes on top, so GetDebugOutput can return
// 4097 entries.
constexpr size_t kKeptLines = 4096;

struct DebugLog {
    std::mutex mutex;
    std::deque<std::wstring> lines;
    std::wstring pending; // the last line while it has no line end yet
};

DebugLog& Log()
{
    static DebugLog log;
    return log;
}

bool ToStandardError()
{
    // The environment is read once, at the first call; setting the variable later changes nothing.
    static const bool on = [] {
        const char* v = std::getenv("SOLIDRA_DEBUG_OUTPUT");
        return v && std::strcmp(v, "stderr") == 0;
    }();
    return on;
}
} // namespace

void OutputDebugString(const std::wstring& text)
{
    DebugLog& log = Log();
    std::lock_guard<std::mutex> lock(log.mutex);
    for (wchar_t c : text) {
        if (c == L'\n') {
            log.lines.push_back(std::move(log.pending));
            // A moved-from string has no promised content, so it is cleared before reuse. "a\nb"
            // followed by "c\n" gives the lines "a" and "bc".
            log.pending.clear();
        } else {
            log.pending += c;
        }
    }
    while (log.lines.size() > kKeptLines)
        log.lines.pop_front();
    if (ToStandardError())
        std::fprintf(stderr, "%ls", text.c_str());
}

std::vector<std::wstring> GetDebugOutput()
{
    DebugLog& log = Log();
    std::lock_guard<std::mutex> lock(log.mutex);
    std::vector<std::wstring> lines(log.lines.begin(), log.lines.end());
    if (!log.pending.empty())
        lines.push_back(log.pending);
    return lines;
}

void ClearDebugOutput()
{
    DebugLog& log = Log();
    std::lock_guard<std::mutex> lock(log.mutex);
    log.lines.clear();
    log.pending.clear();
}

} // namespace winsys
