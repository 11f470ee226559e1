#include "threadlib/cmu_child_process.h"

#include <algorithm>
#include <mutex>

#include "halvane/Diagnostics.h"

namespace {

std::mutex& RegistryLock()
{
    static std::mutex lock;
    return lock;
}

std::vector<ChildProcess>& Registry()
{
    static std::vector<ChildProcess> children;
    return children;
}

int Pid(TarvProcessHandle h) { return h ? TarvGetProcessId(h) : 0; }

int ExitCode(TarvProcessHandle h)
{
    int code = kChildStillActive;
    return TarvGetProcessExitCode(h, code) ? code : kChildNoExitCode;
}

// Attempts at killing a process tree before giving up on it.
constexpr int kKillAttempts = 10;

} // namespace

void ChildProcess::Set(TarvProcessHandle h)
{
    defined = true;
    handle = h;
    TavDebug(L"CMU", 1, L"    cpc::SCP  Process %d set\n", Pid(h));
}

TarvProcessHandle ChildProcess::Clear(TarvProcessHandle h)
{
    if (h == handle) {
        defined = false;
        handle = nullptr;
    }
    return h;
}

void ChildProcess::Kill()
{
    TavDebug(L"CMU", 1, L"    cpc::KCP called. \n");
    if (!defined || !handle) {
        TavDebug(L"CMU", 1, L"    cpc::KCP     ChildProcIs not defined\n");
    } else {
        int attempts = 0;
        while (ExitCode(handle) == kChildStillActive) {
            if (++attempts > kKillAttempts) {
                TavDebug(L"CMU", 1, L"    Process refuses to die.\n");
                break;
            }
            const int status = TarvTerminateProcessTree(handle);
            TavDebug(L"CMU", 1, L"    cpc::KCP     TerminateProcess returns %d\n", status);
            TarvWaitForSingleObject(handle, 3000);
        }
        TavDebug(L"CMU", 1, L"    cpc::KCP     ChildProcIs NOT active after %d kills\n", attempts);
        TarvCloseHandle(handle);
        // The handle is gone: the record must not offer it again.
        defined = false;
        handle = nullptr;
    }
    TavDebug(L"CMU", 1, L"    cpc::KCP     Done\n");
}

void AddChildProcess(TarvProcessHandle handle)
{
    std::lock_guard<std::mutex> lock(RegistryLock());
    Registry().emplace_back().Set(handle);
}

void ForgetChildProcess(TarvProcessHandle handle)
{
    std::lock_guard<std::mutex> lock(RegistryLock());
    for (ChildProcess& child : Registry())
        child.Clear(handle);
}

void KillAllChildren()
{
    std::lock_guard<std::mutex> lock(RegistryLock());
    std::vector<ChildProcess>& children = Registry();
    TavDebug(L"CMU", 1, L"    KillAllChildren Called. %d processes to check\n", static_cast<int>(children.size()));
    for (size_t i = 0; i < children.size(); ++i) {
        TavDebug(L"CMU", 1, L"      ChildNumber %d. Killing the process\n", static_cast<int>(i));
        children[i].Kill();
    }
}

size_t ChildProcessCount()
{
    std::lock_guard<std::mutex> lock(RegistryLock());
    return Registry().size();
}

void ClearChildProcesses()
{
    std::lock_guard<std::mutex> lock(RegistryLock());
    Registry().clear();
}

bool CreateChildProcess(const std::vector<AString>& arguments, TarvProcessHandle& handle,
                        const AString& workingDirectory)
{
    TavDebug(L"CMU", 1, L"Working dir for the process= %ls\n", workingDirectory.c_str());
    const int ret = TarvCreateProcess(AString(), arguments, handle, workingDirectory);
    if (ret == 0) {
        TavDebug(L"CMU", 1, L"RET = 0. Process created! Returning child proc ptr %d\n", Pid(handle));
        return true;
    }
    handle = nullptr;
    TavDebug(L"CMU", 1, L"RET = %d not 0. Process NOT created! Returning child proc ptr 0\n", ret);
    return false;
}

void LogCommandLine(const std::vector<AString>& arguments)
{
    AString line;
    for (const AString& a : arguments)
        line += L"  " + a;
    TavDebug(L"CMU", 1, L"::PCL %ls\n", line.c_str());
}

int RunProgramAndWait(const std::vector<AString>& arguments, int timeLimit, const AString& workingDirectory,
                      int checkPeriod)
{
    TavDebug(L"CMU", 1, L"RunProgramAndWait called, time limit= %d\n", timeLimit);
    LogCommandLine(arguments);
    int exitCode = kChildStillActive;
    TarvProcessHandle handle = nullptr;
    if (!CreateChildProcess(arguments, handle, workingDirectory)) {
        TavDebug(L"CMU", 1, L"Error in launching child process.\n");
        return kChildStillActive;
    }
    const int period = checkPeriod > 0 ? checkPeriod : (timeLimit < 0 ? 36000 : 30);
    if (timeLimit < 0)
        TavDebug(L"CMU", 1, L"    Watch the child till it completes. Check every %d sec\n", period);
    else
        TavDebug(L"CMU", 1, L"    Watch the child, Check every %d sec, kill afet %d sec\n", period, timeLimit);

    int childTime = 0;
    while (timeLimit < 0 || childTime < timeLimit) {
        const int waitTime = timeLimit > 0 ? std::min(period, timeLimit - childTime) : period;
        const int status = TarvWaitForSingleObject(handle, static_cast<unsigned>(waitTime) * 1000u);
        exitCode = ExitCode(handle);
        if (exitCode != kChildStillActive) {
            TavDebug(L"CMU", 1, L"    process status code= %d Child not active anymore after %d sec\n", status,
                     childTime + waitTime);
            ForgetChildProcess(handle);
            break;
        }
        if (waitTime < period) {
            TavDebug(L"CMU", 1, L"        Wait time %d is < check freq %d. Break out\n", waitTime, period);
            childTime += waitTime;
            break;
        }
        childTime += period;
    }
    for (int attempt = 1; exitCode == kChildStillActive; ++attempt) {
        if (attempt > kKillAttempts) {
            TavDebug(L"CMU", 1, L"    Process refuses to die.\n");
            exitCode = kChildNoExitCode;
            break;
        }
        TavDebug(L"CMU", 1, L"        Process still active after %d sec. Killing it %d attempt\n", childTime, attempt);
        TarvTerminateProcessTree(handle);
        exitCode = kChildNoExitCode;
        int code = kChildStillActive;
        if (TarvGetProcessExitCode(handle, code))
            exitCode = code;
        TarvWaitForSingleObject(handle, 1000);
    }
    TavDebug(L"CMU", 1, L"    Closing child process\n");
    const bool closed = TarvCloseHandle(handle);
    TavDebug(L"CMU", 1, closed ? L"No Error in exit? %d\n" : L"Error in exit? %d\n", closed ? 0 : 1);
    return exitCode;
}
