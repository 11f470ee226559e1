#pragma once
// A lock that the thread holding it may take again (recursive), entered and
// left by hand or through std::lock_guard. The option and the two counters
// are kept for callers that read them; none of them affects locking.
#include <mutex>

class TLCriticalSection {
public:
    explicit TLCriticalSection(bool option = true) : m_option(option) {}
    TLCriticalSection(const TLCriticalSection&) = delete;
    TLCriticalSection& operator=(const TLCriticalSection&) = delete;

    void Enter() { m_mutex.lock(); }
    void Leave() { m_mutex.unlock(); }
    // BasicLockable, for std::lock_guard.
    void lock() { Enter(); }
    void unlock() { Leave(); }

    bool Option() const { return m_option; }
    int counter1 = 0;
    int counter2 = 0;

private:
    std::recursive_mutex m_mutex;
    bool m_option;
};
