/*
 * Run publishes a task under m_mutex and wakes the workers, then takes numbers from m_next
 * alongside them and waits until no task is busy. The mutex is released while a task runs, so
 * tasks overlap.
 */
#include "TilePool.h"

#include <algorithm>

namespace drellix {

TilePool::TilePool(int threads)
{
    // Counting starts at 1 because the calling thread is one of the threads.
    for (int k = 1; k < std::max(threads, 1); ++k)
        m_workers.emplace_back([this] { Work(); });
}

TilePool::~TilePool()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stop = true;
    }
    m_wake.notify_all();
    for (std::thread& t : m_workers)
        t.join();
}

void TilePool::RunTasks(std::unique_lock<std::mutex>& lock)
{
    while (m_next < m_count) {
        const int k = m_next++;
        ++m_busy;
        lock.unlock();
        (*m_task)(k);
        lock.lock();
        if (--m_busy == 0 && m_next >= m_count)
            m_done.notify_all();
    }
}

void TilePool::Work()
{
    unsigned seen = 0;
    for (;;) {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_wake.wait(lock, [&] { return m_stop || m_generation != seen; });
        if (m_stop)
            return;
        // Remembering the generation keeps a worker from waking twice for one run; if it wakes
        // late, m_next has reached m_count and it takes nothing.
        seen = m_generation;
        RunTasks(lock);
    }
}

void TilePool::Run(int count, const std::function<void(int)>& task)
{
    if (m_workers.empty() || count <= 1) {
        for (int k = 0; k < count; ++k)
            task(k);
        return;
    }
    std::unique_lock<std::mutex> lock(m_mutex);
    m_task = &task;
    m_count = count;
    m_next = 0;
    ++m_generation;
    m_wake.notify_all();
    RunTasks(lock);
    m_done.wait(lock, [&] { return m_busy == 0 && m_next >= m_count; });
    m_task = nullptr;
    m_count = 0;
}

} // namespace drellix
