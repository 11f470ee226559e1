#pragma once
// A second thread kept for the whole process, which takes a share of a
// reader's work: the reader posts its job, works on it itself, and at its end
// either withdraws the job (the helper had not started it) or waits until the
// helper has finished its share. The job splits its own work (its parts are
// claimed one by one by whoever comes first), so a helper that wakes late
// only takes less, and a job that the helper never joins is still done.
//
// One job at a time: a reader that finds the helper busy with another
// reader's job works alone. A process that may run on one core only gets no
// helper; a child made by fork gets a helper of its own.
#include <atomic>
#include <thread>

class SdrImportHelperThread {
public:
    using Work = void (*)(void* job) noexcept;

    // The process's helper, or null when there is none to have (the process
    // may run on one core only).
    static SdrImportHelperThread* Get();

    // Hands the job to the helper; false when it is busy with another.
    bool TryPost(Work work, void* job);
    // Ends the posted job's sharing: withdraws it when the helper has not
    // started it, or waits until the helper has returned from it.
    void Finish();

    ~SdrImportHelperThread();
    SdrImportHelperThread(const SdrImportHelperThread&) = delete;
    SdrImportHelperThread& operator=(const SdrImportHelperThread&) = delete;

private:
    SdrImportHelperThread();
    void Loop();

    enum State : int { kIdle, kPosted, kTaken, kQuit };
    std::atomic<int> m_state{kIdle};
    Work m_work = nullptr;
    void* m_job = nullptr;
    std::thread m_thread;
};
