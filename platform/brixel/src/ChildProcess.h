#pragma once
// Work that may fault on outside data runs in a child process: a fork of
// this one that does the work, writes the bytes it produced into a pipe and
// ends. A crash, an abort or an exception in the work ends only the child;
// a child past its CPU time or its memory is stopped or fails; the caller
// then gets the outcome and the process goes on. The child is always waited
// for, so none is left behind.
//
// The child is a copy of this process with only the calling thread, so the
// work must not wait for other threads of the parent (OpenCASCADE's
// parallel modes stay off in this library).
#include <cerrno>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>

#include <sys/resource.h>

namespace brixel {

// How a child's work ended.
enum class ChildOutcome {
    kDone,        // the work answered true and handed back its bytes
    kFailed,      // the work answered false or threw
    kCrashed,     // the child ended by a fault or a signal of its own
    kOutOfTime,   // stopped at its CPU time, or at its real time (a child that waits)
    kOutOfMemory, // an allocation failed at the child's memory bound
    kNotStarted,  // no child process could be made
};

// What the work may use. `cpuSeconds`: CPU time of the child; a child that
// has not ended after a few times that in real time (one kept waiting or off
// the processor) is stopped too. `memoryBytes`: memory the child may add to
// what it was forked with; 0 leaves it unbounded.
struct ChildLimits {
    double cpuSeconds = 0;
    size_t memoryBytes = 0;
};

// Runs `work` in a child process; with kDone, `result` holds what the work
// put into its argument.
ChildOutcome RunInChildProcess(const std::function<bool(std::string& result)>& work, std::string& result,
                               const ChildLimits& limits);

// The outcome in words, for a log line ("stopped at its time limit").
const wchar_t* ChildOutcomeText(ChildOutcome outcome);

// What a reader of outside data does with it: the work per byte differs.
enum class ReadingWork {
    kBrepText, // OpenCASCADE's BRep text
    kExchange, // STEP and IGES: parsing and the transfer into shapes
};

// Limits for reading `bytes` of outside data: about ten times the CPU time
// and several times the memory that sound files of that size take, so that
// a reader caught in a loop or allocating without end by damaged data is
// stopped in seconds. Two environment variables set them instead (read at
// every call): BRIXEL_READING_TIME_LIMIT, a positive number of CPU seconds
// (a fuzzer feeding thousands of damaged files sets a short one), and
// BRIXEL_READING_MEMORY_LIMIT, a positive number of megabytes (a host with
// unusually large files raises it).
ChildLimits ReadingLimits(size_t bytes, ReadingWork work);

// Parts that a kept reader process (ReaderProcess) shares.

// Repeats `step(at, left)` (a read, write or send returning the bytes it
// moved) until all `size` bytes moved; false at an end or an error.
template <typename Byte, typename Step>
bool TransferAll(Byte* data, size_t size, Step step)
{
    while (size > 0) {
        const auto n = step(data, size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        data += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

// Writes all the bytes; false when the other end is gone.
bool WriteAll(int fd, const char* data, size_t size);
// Reads exactly `size` bytes; false at the end of the data or an error.
bool ReadAll(int fd, char* data, size_t size);
// The process's private writable memory in bytes (what RLIMIT_DATA counts),
// or nullopt when the system does not tell.
std::optional<size_t> PrivateDataBytes();
// A CPU limit as the system takes it: whole seconds, at least one.
rlim_t WholeCpuSeconds(double cpuSeconds);
// The real time a child may take under the limits.
double RealTimeLimit(const ChildLimits& limits);
// Makes a fresh child quiet on standard output and ends it plainly on a
// fault (no crash handler of the host, no core file) or past its CPU time.
void PrepareChildProcess();
// Runs the work: kDone, kFailed (false or an exception) or kOutOfMemory.
ChildOutcome RunWork(const std::function<bool(std::string&)>& work, std::string& result);

} // namespace brixel
