#include "threadlib/ParallelThreadManager.h"

#include <algorithm>
#include <cstdio>
#include <mutex>
#include <vector>

#include "threadlib/ThreadClass.h"

ParallelThreadManager::ParallelThreadManager(int numThreads)
    : m_numThreads(std::max(numThreads, 1)), m_slots(m_numThreads, nullptr), m_errorFlags(m_numThreads, 0),
      m_errorTexts(m_numThreads), m_groupSemaphore(m_numThreads, m_numThreads)
{
}

void ParallelThreadManager::CheckErrors(const char* flags, int count)
{
    for (int i = 0; i < count; ++i)
        if (flags[i]) {
            std::string text;
            {
                std::lock_guard<TLCriticalSection> lock(m_slotLock);
                text = m_errorTexts[i];
            }
            throw TLException(text);
        }
}

void ParallelThreadManager::CheckErrorsReleasing(int count)
{
    std::vector<char> flags;
    {
        std::lock_guard<TLCriticalSection> lock(m_slotLock);
        flags = m_errorFlags;
    }
    try {
        CheckErrors(flags.data(), m_numThreads);
    } catch (...) {
        m_groupSemaphore.Release(count);
        throw;
    }
}

bool ParallelThreadManager::Submit(ThreadClass* thread)
{
    if (!thread)
        return false; // it would hold a slot that nothing ever gives back
    m_groupSemaphore.Wait();
    CheckErrorsReleasing(1);
    {
        std::lock_guard<TLCriticalSection> lock(m_slotLock);
        auto free = std::find(m_slots.begin(), m_slots.end(), nullptr);
        const int slot = static_cast<int>(free - m_slots.begin());
        *free = thread; // the semaphore guarantees a free slot
        m_errorFlags[slot] = 0;
        thread->m_pool = this;
        thread->m_slot = slot;
    }
    thread->Start();
    return true;
}

void ParallelThreadManager::ReleaseSlot(int slot)
{
    if (slot < 0 || slot >= m_numThreads)
        return;
    {
        std::lock_guard<TLCriticalSection> lock(m_slotLock);
        PushFinished(m_slots[slot]);
        m_slots[slot] = nullptr;
    }
    // Last: once the slot is free the pool's user may end the pool.
    m_groupSemaphore.Release(1);
}

void ParallelThreadManager::SetErrorStatus(int slot, const char* text)
{
    if (slot < 0 || slot >= m_numThreads)
        return;
    std::lock_guard<TLCriticalSection> lock(m_slotLock);
    if (write_error_file)
        if (FILE* f = std::fopen("ParallelThreadManagerError.txt", "w")) {
            std::fprintf(f, "ParallelThreadManager::SetErrorStatus :  Error Detected (slot = %d)!\n", slot);
            std::fclose(f);
        }
    m_errorFlags[slot] = 1;
    m_errorTexts[slot] = text ? text : "Unknown exception";
}

void ParallelThreadManager::WaitAll()
{
    for (int i = 0; i < m_numThreads; ++i)
        m_groupSemaphore.Wait();
    CheckErrorsReleasing(m_numThreads);
    m_groupSemaphore.Release(m_numThreads);
    std::lock_guard<TLCriticalSection> lock(m_finishedLock);
    if (!m_finished.empty()) {
        m_finished.clear();
        m_finishedSemaphore.WaitFor(std::chrono::milliseconds(0));
    }
}

void ParallelThreadManager::PushFinished(ThreadClass* thread)
{
    std::lock_guard<TLCriticalSection> lock(m_finishedLock);
    m_finished.push_back(thread);
    m_finishedSemaphore.Release(1); // already signalled: stays so
}

ThreadClass* ParallelThreadManager::PopFinished()
{
    m_finishedSemaphore.Wait();
    std::lock_guard<TLCriticalSection> lock(m_finishedLock);
    ThreadClass* front = m_finished.front();
    m_finished.pop_front();
    if (!m_finished.empty())
        m_finishedSemaphore.Release(1);
    return front;
}
