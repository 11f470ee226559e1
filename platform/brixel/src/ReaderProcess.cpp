#include "ReaderProcess.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstring>
#include <utility>

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

namespace brixel {

namespace {

// The start of each answer.
constexpr char kAnswerMark[8] = {'B', 'R', 'X', 'R', 'E', 'A', 'D', '1'};

struct RequestHeader {
    double cpuSeconds;
    uint64_t memoryBytes;
    uint64_t size;
};

struct AnswerHeader {
    char mark[sizeof(kAnswerMark)];
    int32_t outcome; // ChildOutcome
    uint64_t size;
};

// The reader ends after this long without a request; this process ends it
// itself a while before, so that no request meets a reader on its way out.
constexpr int kReaderIdleMilliseconds = 60000;
constexpr double kIdleSeconds = 30.0;
// The reader's own connection, and the first descriptor it closes.
constexpr int kReaderSocket = 3;
// The time a fresh reader has to say it is there.
constexpr double kStartSeconds = 10.0;
// Requests are paths and a little more.
constexpr uint64_t kLargestRequest = uint64_t(1) << 20;

double SteadySeconds()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

enum class Received { kAll, kClosed, kLate };

// Reads exactly `size` bytes before the deadline (steady-clock seconds).
Received ReadAllBefore(int fd, void* data, size_t size, double deadline)
{
    char* at = static_cast<char*>(data);
    while (size > 0) {
        const double left = deadline - SteadySeconds();
        if (left <= 0)
            return Received::kLate;
        pollfd ready{fd, POLLIN, 0};
        const int polled = poll(&ready, 1, static_cast<int>(std::min(left * 1000.0 + 1.0, 60000.0)));
        if (polled < 0 && errno != EINTR)
            return Received::kClosed;
        if (polled <= 0)
            continue;
        const ssize_t n = read(fd, at, size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return Received::kClosed;
        at += n;
        size -= static_cast<size_t>(n);
    }
    return Received::kAll;
}

bool SendAll(int fd, const void* data, size_t size)
{
    // No SIGPIPE for this process when the reader is gone.
    return TransferAll(static_cast<const char*>(data), size,
                       [fd](const char* at, size_t left) { return send(fd, at, left, MSG_NOSIGNAL); });
}

// Bounds the reader for one request: CPU time on top of what it used so
// far, memory on top of what it holds; both within the hard limits it has.
void BoundRequest(const RequestHeader& request, const rlimit& cpuBefore, const rlimit& dataBefore)
{
    rusage used{};
    getrusage(RUSAGE_SELF, &used);
    const double spent = static_cast<double>(used.ru_utime.tv_sec + used.ru_stime.tv_sec) +
                         1e-6 * static_cast<double>(used.ru_utime.tv_usec + used.ru_stime.tv_usec);
    rlimit cpu = cpuBefore;
    cpu.rlim_cur = std::min(WholeCpuSeconds(spent + request.cpuSeconds), cpuBefore.rlim_max);
    setrlimit(RLIMIT_CPU, &cpu);
    const std::optional<size_t> held = PrivateDataBytes();
    if (request.memoryBytes > 0 && held) {
        rlimit data = dataBefore;
        data.rlim_cur = std::min<rlim_t>(*held + std::min<uint64_t>(request.memoryBytes, SIZE_MAX - *held),
                                         dataBefore.rlim_max);
        setrlimit(RLIMIT_DATA, &data);
    }
}

// The reader: answers requests until the connection ends, a minute passes
// without one, or a read does not succeed.
[[noreturn]] void Serve(int connection, const ReaderProcess::Work& work)
{
    PrepareChildProcess();
    // Only its connection and the standard streams stay open: the host's
    // files and sockets are not held by a process that outlives their use.
    if (connection != kReaderSocket && dup2(connection, kReaderSocket) < 0)
        _exit(1);
    syscall(SYS_close_range, kReaderSocket + 1, ~0U, 0);
    const pid_t self = getpid();
    if (!WriteAll(kReaderSocket, reinterpret_cast<const char*>(&self), sizeof(self)))
        _exit(1);
    rlimit cpuBefore{}, dataBefore{};
    getrlimit(RLIMIT_CPU, &cpuBefore);
    getrlimit(RLIMIT_DATA, &dataBefore);
    for (;;) {
        pollfd ready{kReaderSocket, POLLIN, 0};
        const int polled = poll(&ready, 1, kReaderIdleMilliseconds);
        if (polled < 0 && errno == EINTR)
            continue;
        RequestHeader header{};
        std::string request;
        if (polled <= 0 || !ReadAll(kReaderSocket, reinterpret_cast<char*>(&header), sizeof(header)) ||
            header.size > kLargestRequest)
            _exit(0);
        request.resize(header.size);
        if (!ReadAll(kReaderSocket, request.data(), request.size()))
            _exit(0);
        BoundRequest(header, cpuBefore, dataBefore);
        std::string result;
        const ChildOutcome outcome = RunWork([&](std::string& out) { return work(request, out); }, result);
        setrlimit(RLIMIT_CPU, &cpuBefore);
        setrlimit(RLIMIT_DATA, &dataBefore);
        AnswerHeader answer{};
        std::memcpy(answer.mark, kAnswerMark, sizeof(kAnswerMark));
        answer.outcome = static_cast<int32_t>(outcome);
        answer.size = outcome == ChildOutcome::kDone ? result.size() : 0;
        if (!WriteAll(kReaderSocket, reinterpret_cast<const char*>(&answer), sizeof(answer)) ||
            !WriteAll(kReaderSocket, result.data(), static_cast<size_t>(answer.size)) ||
            outcome != ChildOutcome::kDone)
            _exit(1);
    }
}

} // namespace

ReaderProcess::ReaderProcess(Work work) : m_work(std::move(work)) {}

ReaderProcess::~ReaderProcess()
{
    Stop();
}

bool ReaderProcess::Start()
{
    int ends[2];
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0)
        return false;
    // The reader is forked from a child that ends at once: it is not this
    // process's child, and the host waits for none of ours.
    const pid_t middle = fork();
    if (middle < 0) {
        close(ends[0]);
        close(ends[1]);
        return false;
    }
    if (middle == 0) {
        close(ends[0]);
        const pid_t reader = fork();
        if (reader == 0)
            Serve(ends[1], m_work);
        _exit(reader < 0 ? 1 : 0);
    }
    close(ends[1]);
    int status = 0;
    while (waitpid(middle, &status, 0) < 0 && errno == EINTR) {
    }
    pid_t reader = 0;
    if (ReadAllBefore(ends[0], &reader, sizeof(reader), SteadySeconds() + kStartSeconds) != Received::kAll ||
        reader <= 0) {
        close(ends[0]);
        return false;
    }
    // The reader waits for requests now, so its ID is still its own.
    m_pidfd = static_cast<int>(syscall(SYS_pidfd_open, reader, 0));
    m_socket = ends[0];
    m_owner = getpid();
    return true;
}

void ReaderProcess::Stop()
{
    // A copy of this object in a forked process lets go of the reader of
    // the process that started it, and ends nothing.
    if (m_pidfd >= 0) {
        if (getpid() == m_owner)
            syscall(SYS_pidfd_send_signal, m_pidfd, SIGKILL, nullptr, 0);
        close(m_pidfd);
    }
    // Without a process handle, the closed connection ends the reader.
    if (m_socket >= 0)
        close(m_socket);
    m_pidfd = -1;
    m_socket = -1;
}

bool ReaderProcess::Send(const std::string& request, const ChildLimits& limits)
{
    const RequestHeader header{limits.cpuSeconds, limits.memoryBytes, request.size()};
    return SendAll(m_socket, &header, sizeof(header)) && SendAll(m_socket, request.data(), request.size());
}

ChildOutcome ReaderProcess::Run(const std::string& request, std::string& result, const ChildLimits& limits)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (request.size() > kLargestRequest)
        return ChildOutcome::kFailed;
    if (m_socket >= 0 && (SteadySeconds() - m_lastUse > kIdleSeconds || getpid() != m_owner))
        Stop();
    // A reader gone since the last request gives way to a fresh one.
    if (m_socket < 0 || !Send(request, limits)) {
        Stop();
        if (!Start() || !Send(request, limits)) {
            Stop();
            return ChildOutcome::kNotStarted;
        }
    }
    const double start = SteadySeconds();
    const double deadline = start + RealTimeLimit(limits);
    AnswerHeader answer{};
    Received got = ReadAllBefore(m_socket, &answer, sizeof(answer), deadline);
    ChildOutcome outcome = ChildOutcome::kCrashed;
    if (got == Received::kAll && std::memcmp(answer.mark, kAnswerMark, sizeof(kAnswerMark)) == 0) {
        if (answer.outcome >= static_cast<int32_t>(ChildOutcome::kDone) &&
            answer.outcome <= static_cast<int32_t>(ChildOutcome::kNotStarted))
            outcome = static_cast<ChildOutcome>(answer.outcome);
        if (outcome == ChildOutcome::kDone) {
            std::string bytes(static_cast<size_t>(answer.size), '\0');
            got = ReadAllBefore(m_socket, bytes.data(), bytes.size(), deadline);
            if (got == Received::kAll)
                result = std::move(bytes);
            else
                outcome = ChildOutcome::kCrashed;
        }
    }
    // A reader ended by the system past its CPU time closes the connection
    // after at least that long.
    if (got == Received::kLate || (got == Received::kClosed && SteadySeconds() - start >= limits.cpuSeconds))
        outcome = ChildOutcome::kOutOfTime;
    if (outcome != ChildOutcome::kDone)
        Stop();
    m_lastUse = SteadySeconds();
    return outcome;
}

} // namespace brixel
