#include "threadlib/Semaphore.h"

#include <algorithm>

Semaphore::Semaphore(int maxCount, int initCount)
    : m_maxCount(std::max(maxCount, 1)), m_count(std::clamp(initCount, 0, std::max(maxCount, 1)))
{
}

void Semaphore::Wait()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    m_wake.wait(lock, [this] { return m_count > 0; });
    --m_count;
}

bool Semaphore::WaitFor(std::chrono::milliseconds timeout)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    if (!m_wake.wait_for(lock, timeout, [this] { return m_count > 0; }))
        return false;
    --m_count;
    return true;
}

bool Semaphore::Release(int count)
{
    // Told under the lock: a waiter that wakes may end the semaphore at once.
    std::lock_guard<std::mutex> lock(m_mutex);
    if (count < 1 || m_count > m_maxCount - count)
        return false;
    m_count += count;
    m_wake.notify_all();
    return true;
}

int Semaphore::Count() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_count;
}
