#include "ChildProcess.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>
#include <optional>
#include <utility>

#include <fcntl.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <Standard_OutOfMemory.hxx>

namespace brixel {

namespace {

// The child's answer: this mark, the length of the result, the result.
constexpr char kMark[8] = {'B', 'R', 'X', 'C', 'H', 'L', 'D', '1'};
constexpr size_t kHeader = sizeof(kMark) + sizeof(uint64_t);

// The child's exit codes.
constexpr int kExitDone = 0;
constexpr int kExitFailed = 1;
constexpr int kExitOutOfMemory = 3;

// Real time a child may take per second of its CPU time, and on top: a
// loaded machine gives it less than the whole of a processor.
constexpr double kRealTimePerCpuSecond = 3.0;
constexpr double kRealTimeSlack = 5.0;
// A CPU limit past any read (a year), below what rlim_t holds.
constexpr double kLongestCpuSeconds = 365.0 * 24 * 3600;
// The system checks CPU time at its clock ticks.
constexpr double kCpuClockSlack = 0.1;

// Reading limits, from OpenCASCADE 7.6's readers on its 47 sample files
// (CPU time and resident memory above the bare process): BRep text takes
// at most 0.12 s and 6 bytes per byte of text, STEP and IGES at most 0.37 s
// and 12 bytes per byte; any of them 0.1 s at most below a megabyte.
constexpr double kBaseCpuSeconds = 3.0;
constexpr double kBrepCpuSecondsPerMB = 1.0;
constexpr double kExchangeCpuSecondsPerMB = 4.0;
constexpr size_t kBaseMemory = size_t(1) << 30;
constexpr size_t kMemoryPerByte = 32;
constexpr double kBytesPerMB = 1e6;

} // namespace

bool WriteAll(int fd, const char* data, size_t size)
{
    return TransferAll(data, size, [fd](const char* at, size_t left) { return write(fd, at, left); });
}

bool ReadAll(int fd, char* data, size_t size)
{
    return TransferAll(data, size, [fd](char* at, size_t left) { return read(fd, at, left); });
}

std::optional<size_t> PrivateDataBytes()
{
    const int fd = open("/proc/self/status", O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    char text[4096];
    const ssize_t n = read(fd, text, sizeof(text) - 1);
    close(fd);
    if (n <= 0)
        return std::nullopt;
    text[n] = '\0';
    const char* line = std::strstr(text, "\nVmData:");
    if (!line)
        return std::nullopt;
    char* end = nullptr;
    const unsigned long long kib = std::strtoull(line + 8, &end, 10);
    if (end == line + 8)
        return std::nullopt;
    return static_cast<size_t>(kib) * 1024;
}

rlim_t WholeCpuSeconds(double cpuSeconds)
{
    return static_cast<rlim_t>(std::clamp(std::ceil(cpuSeconds), 1.0, kLongestCpuSeconds));
}

double RealTimeLimit(const ChildLimits& limits)
{
    return kRealTimePerCpuSecond * limits.cpuSeconds + kRealTimeSlack;
}

void PrepareChildProcess()
{
    // Readers of outside formats talk on standard output; the parent's
    // output is not theirs to write to.
    const int quiet = open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (quiet >= 0)
        dup2(quiet, STDOUT_FILENO);
    // A fault here is an answer, not a crash of the host: no crash handler
    // of the host runs and no core file is written; past its CPU time the
    // child ends, whatever signals the host's thread blocked.
    for (int fault : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGXCPU})
        signal(fault, SIG_DFL);
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    const rlimit noCore{0, 0};
    setrlimit(RLIMIT_CORE, &noCore);
}

ChildOutcome RunWork(const std::function<bool(std::string&)>& work, std::string& result)
{
    try {
        return work(result) ? ChildOutcome::kDone : ChildOutcome::kFailed;
    } catch (const std::bad_alloc&) {
        return ChildOutcome::kOutOfMemory;
    } catch (const Standard_OutOfMemory&) {
        return ChildOutcome::kOutOfMemory;
    } catch (...) {
        return ChildOutcome::kFailed;
    }
}

namespace {

// Sets the child's bounds: CPU seconds (a signal at the soft limit, the end
// a second later) and private memory up to `dataLimit` bytes (0: none).
void BoundChild(double cpuSeconds, size_t dataLimit)
{
    const rlim_t cpu = WholeCpuSeconds(cpuSeconds);
    const rlimit cpuLimit{cpu, cpu + 1};
    setrlimit(RLIMIT_CPU, &cpuLimit);
    if (dataLimit > 0) {
        const rlimit dataBound{dataLimit, dataLimit};
        setrlimit(RLIMIT_DATA, &dataBound);
    }
}

[[noreturn]] void RunChild(int out, const std::function<bool(std::string&)>& work, double cpuSeconds,
                           size_t dataLimit)
{
    PrepareChildProcess();
    BoundChild(cpuSeconds, dataLimit);
    std::string result;
    const ChildOutcome done = RunWork(work, result);
    int code = done == ChildOutcome::kDone          ? kExitDone
               : done == ChildOutcome::kOutOfMemory ? kExitOutOfMemory
                                                    : kExitFailed;
    if (code == kExitDone) {
        const uint64_t size = result.size();
        char header[kHeader];
        std::memcpy(header, kMark, sizeof(kMark));
        std::memcpy(header + sizeof(kMark), &size, sizeof(size));
        if (!WriteAll(out, header, sizeof(header)) || !WriteAll(out, result.data(), result.size()))
            code = kExitFailed;
    }
    // No exit handlers and no flushing of buffers copied from the parent.
    _exit(code);
}

// Reads the child's answer until it closes the pipe or the real-time
// deadline passes; false when the deadline passed (the child is then killed).
bool ReceiveAnswer(int fd, pid_t pid, double seconds, std::string& received)
{
    char buffer[65536];
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    for (;;) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        pollfd ready{fd, POLLIN, 0};
        const int polled = left.count() > 0 ? poll(&ready, 1, static_cast<int>(std::min<long long>(left.count(), 60000))) : 0;
        if (polled < 0 && errno == EINTR)
            continue;
        if (polled == 0) {
            if (std::chrono::steady_clock::now() < deadline)
                continue;
            kill(pid, SIGKILL);
            return false;
        }
        const ssize_t n = read(fd, buffer, sizeof(buffer));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return true;
        const bool headerIn = received.size() < kHeader && received.size() + static_cast<size_t>(n) >= kHeader;
        received.append(buffer, static_cast<size_t>(n));
        // The whole answer's room at once, not grown chunk by chunk.
        uint64_t size = 0;
        if (headerIn && std::memcpy(&size, received.data() + sizeof(kMark), sizeof(size)) &&
            size < received.max_size() - kHeader)
            received.reserve(kHeader + size);
    }
}

// True when the bytes are a whole answer; `result` then holds its content.
bool TakeAnswer(std::string&& received, std::string& result)
{
    uint64_t size = 0;
    if (received.size() < kHeader || std::memcmp(received.data(), kMark, sizeof(kMark)) != 0)
        return false;
    std::memcpy(&size, received.data() + sizeof(kMark), sizeof(size));
    if (size != received.size() - kHeader)
        return false;
    result = std::move(received);
    result.erase(0, kHeader);
    return true;
}

// The outcome from how the child ended; `cpuLimit` tells a stop at the CPU
// limit from another kill.
ChildOutcome OutcomeOfEnd(int status, const rusage& used, double cpuLimit)
{
    if (WIFEXITED(status)) {
        switch (WEXITSTATUS(status)) {
        case kExitDone:
            return ChildOutcome::kDone;
        case kExitFailed:
            return ChildOutcome::kFailed;
        case kExitOutOfMemory:
            return ChildOutcome::kOutOfMemory;
        default:
            return ChildOutcome::kCrashed;
        }
    }
    const double cpu = static_cast<double>(used.ru_utime.tv_sec + used.ru_stime.tv_sec) +
                       1e-6 * static_cast<double>(used.ru_utime.tv_usec + used.ru_stime.tv_usec);
    const bool atCpuLimit = WIFSIGNALED(status) && (WTERMSIG(status) == SIGXCPU || WTERMSIG(status) == SIGKILL) &&
                            cpu >= static_cast<double>(WholeCpuSeconds(cpuLimit)) - kCpuClockSlack;
    return atCpuLimit ? ChildOutcome::kOutOfTime : ChildOutcome::kCrashed;
}

std::optional<double> PositiveNumberIn(const char* variable)
{
    const char* text = std::getenv(variable);
    if (!text || !*text)
        return std::nullopt;
    char* end = nullptr;
    const double value = std::strtod(text, &end);
    if (*end != '\0' || !(value > 0) || !std::isfinite(value))
        return std::nullopt;
    return value;
}

} // namespace

ChildOutcome RunInChildProcess(const std::function<bool(std::string& result)>& work, std::string& result,
                               const ChildLimits& limits)
{
    // The child starts with the parent's memory: its bound is on top of that.
    size_t dataLimit = 0;
    if (limits.memoryBytes > 0) {
        const std::optional<size_t> forked = PrivateDataBytes();
        if (forked)
            dataLimit = *forked + std::min(limits.memoryBytes, SIZE_MAX - *forked);
    }
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0)
        return ChildOutcome::kNotStarted;
    const pid_t pid = fork();
    if (pid < 0) {
        close(fds[0]);
        close(fds[1]);
        return ChildOutcome::kNotStarted;
    }
    if (pid == 0) {
        close(fds[0]);
        RunChild(fds[1], work, limits.cpuSeconds, dataLimit);
    }
    close(fds[1]);
    std::string received;
    const bool inTime =
        ReceiveAnswer(fds[0], pid, RealTimeLimit(limits), received);
    close(fds[0]);
    int status = 0;
    rusage used{};
    pid_t waited;
    do {
        waited = wait4(pid, &status, 0, &used);
    } while (waited < 0 && errno == EINTR);
    if (!inTime)
        return ChildOutcome::kOutOfTime;
    // A host that ignores SIGCHLD has its children reaped for it (ECHILD):
    // then the complete answer alone tells that the child succeeded.
    const ChildOutcome ended = waited == pid ? OutcomeOfEnd(status, used, limits.cpuSeconds)
                               : errno == ECHILD ? ChildOutcome::kDone
                                                 : ChildOutcome::kFailed;
    if (ended != ChildOutcome::kDone)
        return ended;
    return TakeAnswer(std::move(received), result) ? ChildOutcome::kDone : ChildOutcome::kFailed;
}

const wchar_t* ChildOutcomeText(ChildOutcome outcome)
{
    switch (outcome) {
    case ChildOutcome::kDone:
        return L"read";
    case ChildOutcome::kFailed:
        return L"the reader refused it";
    case ChildOutcome::kCrashed:
        return L"the reader crashed on it";
    case ChildOutcome::kOutOfTime:
        return L"the reader was stopped at its time limit";
    case ChildOutcome::kOutOfMemory:
        return L"the reader ran out of its memory limit";
    case ChildOutcome::kNotStarted:
        return L"no process could be started to read it";
    }
    return L"";
}

ChildLimits ReadingLimits(size_t bytes, ReadingWork work)
{
    const double megabytes = static_cast<double>(bytes) / kBytesPerMB;
    const double perMB = work == ReadingWork::kBrepText ? kBrepCpuSecondsPerMB : kExchangeCpuSecondsPerMB;
    ChildLimits limits;
    limits.cpuSeconds = PositiveNumberIn("BRIXEL_READING_TIME_LIMIT").value_or(kBaseCpuSeconds + perMB * megabytes);
    // Never more than the machine has: past that the host would swap.
    const long pages = sysconf(_SC_PHYS_PAGES);
    const long pageSize = sysconf(_SC_PAGESIZE);
    const double machine = pages > 0 && pageSize > 0 ? static_cast<double>(pages) * static_cast<double>(pageSize)
                                                     : static_cast<double>(SIZE_MAX);
    const double bySize =
        static_cast<double>(kBaseMemory) + static_cast<double>(kMemoryPerByte) * static_cast<double>(bytes);
    const std::optional<double> set = PositiveNumberIn("BRIXEL_READING_MEMORY_LIMIT");
    limits.memoryBytes = static_cast<size_t>(set ? std::min(*set * kBytesPerMB, static_cast<double>(SIZE_MAX) / 2)
                                                 : std::min(bySize, machine));
    return limits;
}

} // namespace brixel
