// The import's helper thread: a permanent thread woken by a posted job.
#include "SdrImportHelperThread.h"

#include <memory>
#include <mutex>

#include <sched.h>
#include <unistd.h>

namespace {

// The cores this process may run on (a process pinned to one core gains
// nothing from a second thread).
int UsableCores()
{
    cpu_set_t set;
    CPU_ZERO(&set);
    if (::sched_getaffinity(0, sizeof set, &set) != 0)
        return static_cast<int>(std::thread::hardware_concurrency());
    return CPU_COUNT(&set);
}

std::mutex& HelperLock()
{
    static std::mutex lock;
    return lock;
}

} // namespace

SdrImportHelperThread* SdrImportHelperThread::Get()
{
    if (UsableCores() < 2)
        return nullptr;
    // Made by the first reader that asks, in the process that asks: a child
    // made by fork inherits the parent's object but not its thread.
    static std::unique_ptr<SdrImportHelperThread> helper;
    static pid_t owner = 0;
    std::lock_guard<std::mutex> guard(HelperLock());
    const pid_t self = ::getpid();
    if (!helper || owner != self) {
        if (helper && owner != self)
            (void)helper.release(); // its thread is the parent's: neither joined nor destroyed here
        try {
            helper.reset(new SdrImportHelperThread);
        } catch (...) {
            return nullptr; // no thread to be had: the readers work alone
        }
        owner = self;
    }
    return helper.get();
}

SdrImportHelperThread::SdrImportHelperThread() : m_thread([this] { Loop(); }) {}

SdrImportHelperThread::~SdrImportHelperThread()
{
    m_state.store(kQuit, std::memory_order_release);
    m_state.notify_all();
    if (m_thread.joinable())
        m_thread.join();
}

bool SdrImportHelperThread::TryPost(Work work, void* job)
{
    int expected = kIdle;
    // Only the reader that wins the idle helper writes the job; the helper
    // reads it after taking the posted state.
    if (!m_state.compare_exchange_strong(expected, kTaken, std::memory_order_acquire))
        return false;
    m_work = work;
    m_job = job;
    m_state.store(kPosted, std::memory_order_release);
    m_state.notify_one();
    return true;
}

void SdrImportHelperThread::Finish()
{
    int expected = kPosted;
    if (m_state.compare_exchange_strong(expected, kIdle, std::memory_order_acq_rel))
        return; // not started: the job is the poster's alone
    // Taken: the helper sets idle (with its writes released) when it returns.
    for (int state = m_state.load(std::memory_order_acquire); state == kTaken;
         state = m_state.load(std::memory_order_acquire))
        m_state.wait(kTaken, std::memory_order_acquire);
}

void SdrImportHelperThread::Loop()
{
    for (;;) {
        int state = m_state.load(std::memory_order_acquire);
        while (state == kIdle || state == kTaken) {
            m_state.wait(state, std::memory_order_acquire);
            state = m_state.load(std::memory_order_acquire);
        }
        if (state == kQuit)
            return;
        int expected = kPosted;
        if (!m_state.compare_exchange_strong(expected, kTaken, std::memory_order_acq_rel))
            continue; // withdrawn before it was taken
        m_work(m_job);
        m_state.store(kIdle, std::memory_order_release);
        m_state.notify_all();
    }
}
