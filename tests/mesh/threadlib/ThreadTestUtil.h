#pragma once
// Helpers of the thread and process tests: a private working folder and the
// debug log lines of one tag.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <vector>

#include "../ScratchDir.h"
#include "halvane/Diagnostics.h"

namespace threadtest {

using meshtest::ScratchDir;

inline std::string ReadText(const std::filesystem::path& p)
{
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Collects the log lines of a tag (from any thread) while it lives.
class LogLines {
public:
    LogLines(const std::wstring& tag, int level) : m_tag(tag)
    {
        TavSetDebugLevel(tag, level);
        TavSetDebugStream([this](const std::wstring& t, int, const std::wstring& text) {
            std::lock_guard<std::mutex> lock(m_mutex);
            if (t == m_tag)
                m_lines.push_back(text);
        });
    }
    ~LogLines()
    {
        TavSetDebugStream({});
        TavSetDebugLevel(m_tag, 0);
    }
    bool Has(const std::wstring& text) const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        for (const std::wstring& l : m_lines)
            if (l == text)
                return true;
        return false;
    }
    std::vector<std::wstring> Lines() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_lines;
    }

private:
    std::wstring m_tag;
    mutable std::mutex m_mutex;
    std::vector<std::wstring> m_lines;
};

} // namespace threadtest
