#include "ChildProcess.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <exception>

#include <fcntl.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace brixel {

namespace {

// The child's answer: this mark, the length of the result, the result.
constexpr char kMark[8] = {'B', 'R', 'X', 'C', 'H', 'L', 'D', '1'};

bool WriteAll(int fd, const char* data, size_t size)
{
    while (size > 0) {
        const ssize_t n = write(fd, data, size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        data += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

[[noreturn]] void RunChild(int out, const std::function<bool(std::string&)>& work)
{
    // Readers of outside formats talk on standard output; the parent's
    // output is not theirs to write to.
    const int quiet = open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (quiet >= 0)
        dup2(quiet, STDOUT_FILENO);
    // A fault here is an answer, not a crash of the host: no crash handler
    // of the host runs and no core file is written.
    for (int fault : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT})
        signal(fault, SIG_DFL);
    const rlimit noCore{0, 0};
    setrlimit(RLIMIT_CORE, &noCore);
    bool ok = false;
    std::string result;
    try {
        ok = work(result);
    } catch (...) {
        ok = false;
    }
    if (ok) {
        const uint64_t size = result.size();
        char header[sizeof(kMark) + sizeof(size)];
        std::memcpy(header, kMark, sizeof(kMark));
        std::memcpy(header + sizeof(kMark), &size, sizeof(size));
        ok = WriteAll(out, header, sizeof(header)) && WriteAll(out, result.data(), result.size());
    }
    // No exit handlers and no flushing of buffers copied from the parent.
    _exit(ok ? 0 : 1);
}

} // namespace

double ReadingTimeLimit(size_t bytes)
{
    const double limit = 60.0 + 60.0 * static_cast<double>(bytes) / 1e6;
    const char* shorter = std::getenv("BRIXEL_READING_TIME_LIMIT");
    if (!shorter || !*shorter)
        return limit;
    char* end = nullptr;
    const double seconds = std::strtod(shorter, &end);
    return (*end == '\0' && seconds > 0 && seconds < limit) ? seconds : limit;
}

bool RunInChildProcess(const std::function<bool(std::string& result)>& work, std::string& result, double seconds)
{
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0)
        return false;
    const pid_t pid = fork();
    if (pid < 0) {
        close(fds[0]);
        close(fds[1]);
        return false;
    }
    if (pid == 0) {
        close(fds[0]);
        RunChild(fds[1], work);
    }
    close(fds[1]);
    std::string received;
    char buffer[65536];
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    bool late = false;
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        pollfd ready{fds[0], POLLIN, 0};
        const int polled = left.count() > 0 ? poll(&ready, 1, static_cast<int>(std::min<long long>(left.count(), 60000))) : 0;
        if (polled < 0 && errno == EINTR)
            continue;
        if (polled == 0) {
            if (std::chrono::steady_clock::now() < deadline)
                continue;
            late = true;
            kill(pid, SIGKILL);
            break;
        }
        const ssize_t n = read(fds[0], buffer, sizeof(buffer));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        received.append(buffer, static_cast<size_t>(n));
    }
    close(fds[0]);
    int status = 0;
    pid_t waited;
    do {
        waited = waitpid(pid, &status, 0);
    } while (waited < 0 && errno == EINTR);
    // A host that ignores SIGCHLD has its children reaped for it (ECHILD):
    // then the complete answer alone tells that the child succeeded.
    const bool ended = waited == pid ? (WIFEXITED(status) && WEXITSTATUS(status) == 0) : errno == ECHILD;
    uint64_t size = 0;
    constexpr size_t kHeader = sizeof(kMark) + sizeof(size);
    if (late || !ended || received.size() < kHeader || std::memcmp(received.data(), kMark, sizeof(kMark)) != 0)
        return false;
    std::memcpy(&size, received.data() + sizeof(kMark), sizeof(size));
    if (size != received.size() - kHeader)
        return false;
    result.assign(received, kHeader, std::string::npos);
    return true;
}

} // namespace brixel
