#pragma once
// A child process kept between reads of outside files. A fresh child for
// each read starts from a copy of this process and touches every page it
// needs anew (a read of a megabyte STEP file takes a fifth longer so); the
// kept reader does read after read in its own warm memory, with the same
// isolation from this process: a crash, a loop or an allocation without end
// in a read ends only the reader, under limits set for each read.
//
// A reader whose read did not succeed is ended, so that no damaged file
// leaves its state to the next read; the next request starts a fresh one.
// The reader is a grandchild, not a child, of this process (no waiting
// for it is left to the host): it ends when this process closes its
// connection or ends, after a minute without requests, or when killed.
#include <functional>
#include <mutex>
#include <string>

#include <sys/types.h>

#include "ChildProcess.h"

namespace brixel {

class ReaderProcess {
public:
    // The work the reader does for a request, as RunInChildProcess's work.
    using Work = std::function<bool(const std::string& request, std::string& result)>;

    explicit ReaderProcess(Work work);
    ~ReaderProcess();
    ReaderProcess(const ReaderProcess&) = delete;
    ReaderProcess& operator=(const ReaderProcess&) = delete;

    // Runs the work on the request in the reader (started when none runs)
    // under the limits; with kDone, `result` holds what it produced.
    ChildOutcome Run(const std::string& request, std::string& result, const ChildLimits& limits);

private:
    bool Start();
    void Stop();
    bool Send(const std::string& request, const ChildLimits& limits);

    Work m_work;
    std::mutex m_mutex;
    int m_socket = -1;
    int m_pidfd = -1;
    pid_t m_owner = 0; // the process that started the reader
    double m_lastUse = 0; // steady-clock seconds
};

} // namespace brixel
