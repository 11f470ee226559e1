#pragma once
// Threads of the mesh utilities.
//
// ThreadClass: a thread whose work is the virtual Run(). Start() runs it on a
// new thread; an exception escaping Run() never crosses the thread boundary:
// it becomes the error of the thread's slot in its pool (see
// ParallelThreadManager), written to "ThreadClassError.txt" when the
// write-error-file flag is set, and the slot is released when Run() ends.
// After the slot is released the thread touches the object no more, so the
// pool's user may reuse or delete it.
//
// PermThreadClass: a permanent worker that sleeps on a semaphore between
// jobs; the first Start() starts the thread and runs the work once, each
// later Start() runs it once more. Stop() (and the destructor) ends the loop
// and waits for the thread; a derived class whose Run() uses its own members
// calls Stop() in its own destructor.
//
// ReportFailedCall: the one failure path of calls without which the library
// cannot go on (thread creation): it prints the call, the place and the
// system's reason to standard error and ends the process with exit code 1.
#include <atomic>
#include <exception>
#include <string>
#include <thread>

#include "threadlib/Semaphore.h"

class ParallelThreadManager;

// The failure of a pool's thread, rethrown to the pool's user.
class TLException : public std::exception {
public:
    explicit TLException(std::string text) : m_text(std::move(text)) {}
    const char* what() const noexcept override { return m_text.c_str(); }

private:
    std::string m_text;
};

[[noreturn]] void ReportFailedCall(const char* call, const char* file, int line, unsigned error);

class ThreadClass {
public:
    ThreadClass() = default;
    ThreadClass(const ThreadClass&) = delete;
    ThreadClass& operator=(const ThreadClass&) = delete;

    // An empty hook for derived classes.
    virtual void Hook() {}
    virtual ~ThreadClass() = default;
    // Runs ThreadFunc on the calling thread and returns its result.
    virtual int RunInline() { return ThreadFunc(this); }
    // Starts the work on a thread of its own; true when it started.
    virtual bool Start();
    // The work; the base class does nothing and answers 0.
    virtual int Run() { return 0; }

    // The thread entry: Run() with every exception caught and reported, then
    // ReleaseSlot(). The result of Run(), or 0 after an exception.
    static int ThreadFunc(ThreadClass* thread);

    // Passes the text (null: "Unknown exception") to the pool as the error of
    // this thread's slot; nothing without a pool.
    void ReportError(const char* text);
    // Gives the slot back to the pool; nothing without a pool.
    void ReleaseSlot();

    ParallelThreadManager* Pool() const { return m_pool; }
    int Slot() const { return m_slot; }
    std::thread::id ThreadId() const { return m_threadID; }

    bool write_error_file = true;

protected:
    // Run() with an escaping exception turned into the slot's error: out of
    // memory as "Out of memory", a standard exception by its what() text,
    // anything else as "Unknown exception". `where` heads the error file.
    int RunReportingFailures(const char* where);

private:
    friend class ParallelThreadManager;
    ParallelThreadManager* m_pool = nullptr;
    int m_slot = -1;
    std::thread::id m_threadID;
};

class PermThreadClass : public ThreadClass {
public:
    PermThreadClass() = default;
    ~PermThreadClass() override;

    // The first call starts the loop (which runs the work at once); later
    // calls let it run the work once more. False when a pass is already
    // waiting to run.
    bool Start() override;
    // Ends the loop after the work in progress and waits for the thread.
    void Stop();
    // The loop: wait for a pass, run the work, release the slot, while alive.
    void infLoop();
    static int StartInfLoop(PermThreadClass* thread);
    bool IsStarted() const { return m_started.load(); }

private:
    Semaphore sync{1, 1};
    std::atomic<bool> m_started{false};
    std::atomic<bool> m_alive{true};
    std::thread m_thread;
};
