#pragma once
// CHostLog: where a host without a message window writes the geometry core's
// messages and progress: standard error, or a log file that entries are
// appended to. One line per entry, "<kind>: <text>", written at once (a
// crash loses nothing); safe to use from several threads.
#include <cstdio>
#include <mutex>

#include "halvane/AString.h"

class CHostLog {
public:
    // Writes to standard error.
    CHostLog() = default;
    ~CHostLog();
    CHostLog(const CHostLog&) = delete;
    CHostLog& operator=(const CHostLog&) = delete;

    // Appends from now on to the file (created when missing, mode 0600); an
    // empty name goes back to standard error. False, with the reason in
    // `error` and the destination unchanged, when the file cannot be opened.
    bool OpenFile(const AString& fileName, AString& error);
    // The log file; empty while writing to standard error.
    const AString& GetFileName() const { return m_fileName; }

    // Writes "<kind>: <text>"; line breaks inside the text become blanks, so
    // every entry stays one line.
    void Write(const AString& kind, const AString& text);

private:
    std::mutex m_mutex;
    std::FILE* m_file = nullptr;
    AString m_fileName;
};
