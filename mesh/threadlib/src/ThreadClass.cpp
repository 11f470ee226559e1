#include "threadlib/ThreadClass.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <new>
#include <system_error>

#include "threadlib/ParallelThreadManager.h"

namespace {

// Replaces "ThreadClassError.txt" with the given lines.
void WriteErrorFile(const char* first, const char* second = nullptr)
{
    if (FILE* f = std::fopen("ThreadClassError.txt", "w")) {
        std::fputs(first, f);
        if (second)
            std::fputs(second, f);
        std::fclose(f);
    }
}

std::string ExecutablePath()
{
    std::error_code ec;
    std::filesystem::path p = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::string("(this program)") : p.string();
}

} // namespace

void ReportFailedCall(const char* call, const char* file, int line, unsigned error)
{
    std::fflush(nullptr);
    std::fprintf(stderr, "%s:\nThe following call failed at line %d in %s:\n\n    %s\n\nReason: %s\n",
                 ExecutablePath().c_str(), line, file, call, std::strerror(static_cast<int>(error)));
    std::fflush(stderr);
    // Other threads may still run: end at once, without static destructors.
    std::_Exit(1);
}

int ThreadClass::RunReportingFailures(const char* where)
{
    const std::string head = std::string(where) + " :  Error Detected!\n";
    try {
        return Run();
    } catch (const std::bad_alloc&) {
        if (write_error_file)
            WriteErrorFile(head.c_str(), "Caught exception: Out of memory\n");
        ReportError("Out of memory");
    } catch (const std::exception& e) {
        if (write_error_file) {
            const std::string line = std::string("Caught exception: ") + e.what() + "\n";
            WriteErrorFile(head.c_str(), line.c_str());
        }
        ReportError(e.what());
    } catch (...) {
        if (write_error_file)
            WriteErrorFile(head.c_str());
        ReportError(nullptr);
    }
    return 0;
}

int ThreadClass::ThreadFunc(ThreadClass* thread)
{
    const int result = thread->RunReportingFailures("ThreadClass::ThreadFunc");
    thread->ReleaseSlot(); // the last use of the object
    return result;
}

bool ThreadClass::Start()
{
    try {
        std::thread t(&ThreadClass::ThreadFunc, this);
        m_threadID = t.get_id();
        t.detach();
    } catch (const std::system_error& e) {
        ReportFailedCall("std::thread(ThreadFunc, this)", "ThreadClass", __LINE__,
                         static_cast<unsigned>(e.code().value()));
    }
    return true;
}

void ThreadClass::ReportError(const char* text)
{
    if (m_pool)
        m_pool->SetErrorStatus(m_slot, text);
}

void ThreadClass::ReleaseSlot()
{
    if (m_pool)
        m_pool->ReleaseSlot(m_slot);
}

PermThreadClass::~PermThreadClass() { Stop(); }

bool PermThreadClass::Start()
{
    if (m_started.exchange(true))
        return sync.Release(1);
    if (m_thread.joinable())
        m_thread.join(); // a loop that was stopped before
    m_alive = true;
    sync.Release(1); // the first pass of a new loop runs at once
    try {
        m_thread = std::thread(&PermThreadClass::StartInfLoop, this);
    } catch (const std::system_error& e) {
        ReportFailedCall("std::thread(StartInfLoop, this)", "ThreadClass", __LINE__,
                         static_cast<unsigned>(e.code().value()));
    }
    return true;
}

void PermThreadClass::Stop()
{
    if (m_started.load()) {
        m_alive = false;
        sync.Release(1); // wakes the loop
    }
    if (m_thread.joinable() && m_thread.get_id() != std::this_thread::get_id())
        m_thread.join();
}

int PermThreadClass::StartInfLoop(PermThreadClass* thread)
{
    thread->infLoop();
    thread->m_started = false;
    return 0;
}

void PermThreadClass::infLoop()
{
    while (m_alive.load()) {
        sync.Wait();
        if (!m_alive.load())
            break; // woken to stop: no further pass of the work
        RunReportingFailures("PermThreadClass::infLoop");
        ReleaseSlot();
    }
}
