/*
 * Writes log entries as single flushed lines to standard error or an appended file, with one mutex
 * guarding both the switch of destination and the output.
 */
#include "geometrycore/HostLog.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <unistd.h>

CHostLog::~CHostLog()
{
    if (m_file)
        std::fclose(m_file);
}

bool CHostLog::OpenFile(const AString& fileName, AString& error)
{
    std::FILE* file = nullptr;
    if (!fileName.empty()) {
        // Owner-only, like the other files the process makes for its user.
        const std::string path = fileName.ToUtf8();
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
        file = fd >= 0 ? ::fdopen(fd, "a") : nullptr;
        if (!file) {
            error = AString::FromUtf8("Unable to open the log file " + path + ": " + std::strerror(errno));
            if (fd >= 0)
                ::close(fd);
            return false;
        }
    }
    // The new file is already open here, so a failed open never costs the old destination.
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_file)
        std::fclose(m_file);
    // Null stands for standard error, which is therefore never closed by this class.
    m_file = file;
    m_fileName = fileName;
    return true;
}

void CHostLog::Write(const AString& kind, const AString& text)
{
    std::string line = kind.ToUtf8() + ": " + text.ToUtf8();
    // Each break becomes its own blank, so a CR LF pair leaves two.
    for (char& c : line)
        if (c == '\n' || c == '\r')
            c = ' ';
    line += '\n';
    std::lock_guard<std::mutex> lock(m_mutex);
    std::FILE* out = m_file ? m_file : stderr;
    std::fputs(line.c_str(), out);
    std::fflush(out);
}
