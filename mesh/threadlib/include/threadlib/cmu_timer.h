#pragma once
// The watchdog: a permanent thread that ends the whole process with exit
// code 1 after a number of seconds, unless the process ends first.
#include "threadlib/ThreadClass.h"

class cmu_timer : public PermThreadClass {
public:
    explicit cmu_timer(int seconds) : m_seconds(seconds) {}
    ~cmu_timer() override { Stop(); }

    // Logs, sleeps the seconds in pieces of at most 1000, logs and ends the
    // process with exit code 1.
    int Run() override;
    int Seconds() const { return m_seconds; }

protected:
    // The sleep of one piece and the end of the process; a test replaces them.
    virtual void SleepSeconds(int seconds);
    virtual void EndProcess(int code);

private:
    int m_seconds;
};

// Starts a watchdog of the given seconds on a pool of one thread; the result
// of the submission. The pool and the timer live as long as the process.
bool StartWatchdogTimer(int seconds);

// Sets the OpenMP run time's thread count to 1 around mesh work and back.
// Without OpenMP in the build the count is kept here only.
class cmu_omp_threads {
public:
    // Keeps the run time's maximum thread count and sets it to 1.
    void ResetOmpThreads();
    // Sets the kept count again.
    void RestoreOmpThreads();
    int KeptCount() const { return m_kept; }

private:
    int m_kept = 1;
};

// The thread count the OpenMP run time would use now.
int CurrentOmpThreads();
