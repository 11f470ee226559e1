#pragma once
// A pool of slots that limits how many threads run at once and collects
// their failures.
//
// Submit() waits for a free slot, binds the thread to it and starts it; when
// the thread's work ends the thread gives the slot back (ReleaseSlot) and is
// queued as finished, to be taken with PopFinished(). A failure of a thread
// (SetErrorStatus) marks its slot; from then on every Submit() and WaitAll()
// throws a TLException with the text of the first marked slot. The pool does
// not own its threads. Submit, WaitAll and PopFinished run on the pool user's
// thread; ReleaseSlot, SetErrorStatus and PushFinished on the workers. The
// slot lock is always taken before the finished lock.
#include <deque>
#include <string>
#include <vector>

#include "threadlib/Semaphore.h"
#include "threadlib/TLCriticalSection.h"

class ThreadClass;

class ParallelThreadManager {
public:
    // At least one slot.
    explicit ParallelThreadManager(int numThreads);
    ParallelThreadManager(const ParallelThreadManager&) = delete;
    ParallelThreadManager& operator=(const ParallelThreadManager&) = delete;
    virtual ~ParallelThreadManager() = default;

    // Throws a TLException with the error text of the first slot whose flag is set.
    virtual void CheckErrors(const char* flags, int count);

    // Waits for a free slot (the lowest one is taken) and starts the thread
    // there. Throws when an earlier thread failed; false for a null thread.
    bool Submit(ThreadClass* thread);
    // Frees the slot and queues its thread as finished.
    void ReleaseSlot(int slot);
    // Marks the slot failed with the text ("Unknown exception" for null) and
    // replaces "ParallelThreadManagerError.txt" when the flag below is set.
    void SetErrorStatus(int slot, const char* text);
    // Waits until every slot is free, throws when a thread failed, and drops
    // the finished queue.
    void WaitAll();
    // The finished queue: threads in the order their work ended. PopFinished
    // waits for one.
    void PushFinished(ThreadClass* thread);
    ThreadClass* PopFinished();

    int NumThreads() const { return m_numThreads; }

    bool write_error_file = true;

private:
    // Gives back `count` slots taken by the user's thread and throws when a
    // thread failed, so that a failure never leaves slots taken.
    void CheckErrorsReleasing(int count);

    TLCriticalSection m_slotLock;
    const int m_numThreads;
    std::vector<ThreadClass*> m_slots;
    std::vector<char> m_errorFlags;
    std::vector<std::string> m_errorTexts;
    Semaphore m_groupSemaphore;
    TLCriticalSection m_finishedLock;
    std::deque<ThreadClass*> m_finished;
    Semaphore m_finishedSemaphore{1, 0};
};
