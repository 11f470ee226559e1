#pragma once
// A few worker threads that, with the calling thread, run numbered tasks.
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace drellix {

class TilePool {
public:
    explicit TilePool(int threads);
    ~TilePool();
    TilePool(const TilePool&) = delete;
    TilePool& operator=(const TilePool&) = delete;

    int Threads() const { return int(m_workers.size()) + 1; }
    // Runs task(0) to task(count - 1), each once, and returns when all ran.
    void Run(int count, const std::function<void(int)>& task);

private:
    void Work();
    void RunTasks(std::unique_lock<std::mutex>& lock);

    std::vector<std::thread> m_workers;
    std::mutex m_mutex;
    std::condition_variable m_wake, m_done;
    const std::function<void(int)>* m_task = nullptr;
    int m_count = 0, m_next = 0, m_busy = 0;
    unsigned m_generation = 0;
    bool m_stop = false;
};

} // namespace drellix
