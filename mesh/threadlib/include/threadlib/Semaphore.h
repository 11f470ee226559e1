#pragma once
// A counting semaphore with a maximum count. A release that would take the
// count beyond the maximum changes nothing and answers false.
#include <chrono>
#include <condition_variable>
#include <mutex>

class Semaphore {
public:
    Semaphore(int maxCount, int initCount);
    Semaphore(const Semaphore&) = delete;
    Semaphore& operator=(const Semaphore&) = delete;

    // Waits without time limit until the count is positive, then takes one.
    void Wait();
    // Takes one when the count is positive within `timeout`; false otherwise.
    bool WaitFor(std::chrono::milliseconds timeout);
    // Adds `count`; false (and nothing added) beyond the maximum.
    bool Release(int count = 1);
    int MaxCount() const { return m_maxCount; }
    int Count() const;

private:
    const int m_maxCount;
    int m_count;
    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
};
