/*
 * Exercises the thread pool, permanent threads, the watchdog, the OpenMP thread guard and the
 * counting semaphore. Work objects derive from ThreadClass and are handed to ParallelThreadManager
 * by pointer, which gives them a slot, runs them and queues them as finished. Gates and
 * semaphores, rather than sleeps, set the order of events; short timed waits serve to show that
 * something stays blocked. An exception in a thread is kept by its pool and thrown again to the
 * caller as TLException.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <new>
#include <stdexcept>
#include <thread>
#include <vector>

#include "ThreadTestUtil.h"
#include "threadlib/ParallelThreadManager.h"
#include "threadlib/ThreadClass.h"
#include "threadlib/cmu_timer.h"

namespace {

using namespace std::chrono_literals;

// Work that waits for its gate, counting how many run at once.
struct GatedThread : ThreadClass {
    // Maximum 1, count 0: the gate starts closed, and a Release given before the thread arrives is
    // kept for it.
    Semaphore gate{1, 0};
    std::atomic<int>* running = nullptr;
    std::atomic<int>* most = nullptr;
    int Run() override
    {
        if (running) {
            const int now = ++*running;
            int seen = most->load();
            // Raises the peak to now unless another thread has set a higher one. A failed exchange
            // reloads seen, so the loop ends once the peak is high enough.
            while (now > seen && !most->compare_exchange_weak(seen, now)) {
            }
        }
        gate.Wait();
        if (running)
            --*running;
        return 0;
    }
};

// Work whose body is any callable, so that a test can pick what is thrown out of Run.
template <class Make>
struct ThrowingThread : ThreadClass {
    Make make;
    explicit ThrowingThread(Make m) : make(m) {}
    int Run() override
    {
        make();
        return 0;
    }
};

TEST(ThreadPool, AtMostTheSlotCountRunAndAThirdSubmitWaitsForAFreeSlot)
{
    ParallelThreadManager pool(2);
    std::atomic<int> running{0}, most{0};
    // Sized once and not changed afterwards, because the pool holds pointers to the elements.
    std::vector<GatedThread> threads(3);
    for (GatedThread& t : threads) {
        t.running = &running;
        t.most = &most;
    }
    ASSERT_TRUE(pool.Submit(&threads[0]));
    ASSERT_TRUE(pool.Submit(&threads[1]));
    // Both slots are taken, so this Submit blocks and needs a thread of its own.
    auto third = std::async(std::launch::async, [&] { return pool.Submit(&threads[2]); });
    EXPECT_EQ(third.wait_for(150ms), std::future_status::timeout);
    // Frees slot 1 while thread 0 still holds slot 0, so the third thread can only get slot 1.
    threads[1].gate.Release();
    ASSERT_EQ(third.wait_for(10s), std::future_status::ready);
    EXPECT_TRUE(third.get());
    EXPECT_EQ(threads[2].Slot(), 1) << "the freed slot is taken again";
    threads[0].gate.Release();
    threads[2].gate.Release();
    pool.WaitAll();
    EXPECT_EQ(most.load(), 2);
    EXPECT_FALSE(pool.Submit(nullptr));
    pool.WaitAll(); // a refused null thread holds no slot
}

TEST(ThreadPool, FinishedThreadsComeOutInTheOrderTheyEnded)
{
    ParallelThreadManager pool(3);
    std::vector<GatedThread> threads(3);
    for (GatedThread& t : threads)
        pool.Submit(&t);
    // Opens one gate and waits for that thread to come out before opening the next, which makes
    // the finishing order certain.
    for (int i : {2, 0, 1}) {
        threads[i].gate.Release();
        EXPECT_EQ(pool.PopFinished(), &threads[i]);
    }
    // Nothing more: the next pop waits until something is pushed.
    auto next = std::async(std::launch::async, [&] { return pool.PopFinished(); });
    EXPECT_EQ(next.wait_for(100ms), std::future_status::timeout);
    pool.PushFinished(&threads[0]);
    EXPECT_EQ(next.get(), &threads[0]);

    // WaitAll drops what is queued; an empty pool's WaitAll returns at once.
    pool.Submit(&threads[1]);
    threads[1].gate.Release();
    // Thread 1 has ended and is queued here. If WaitAll left it there, the last pop would return
    // it instead of thread 2.
    pool.WaitAll();
    pool.WaitAll();
    pool.PushFinished(&threads[2]);
    EXPECT_EQ(pool.PopFinished(), &threads[2]);
}

TEST(ThreadPool, AFailureIsRethrownAtEverySubmitAndWaitAll)
{
    threadtest::ScratchDir dir;
    struct Case {
        const char* name;
        std::function<void()> fail;
        const char* text;
        const char* fileLine; // the second line of ThreadClassError.txt, if any
    };
    const std::vector<Case> cases = {
        {"out of memory", [] { throw std::bad_alloc(); }, "Out of memory", "Caught exception: Out of memory\n"},
        {"standard exception", [] { throw std::runtime_error("no facets"); }, "no facets",
         "Caught exception: no facets\n"},
        {"anything else", [] { throw 3; }, "Unknown exception", ""},
    };
    for (const Case& c : cases) {
        // A new pool for each case, because a failure stays with its pool for good.
        ParallelThreadManager pool(2);
        ThrowingThread failing(c.fail);
        GatedThread fine;
        // Opened in advance, so this thread would end by itself if the pool ran it after all.
        fine.gate.Release();
        ASSERT_TRUE(pool.Submit(&failing));
        // The second round shows that throwing the error does not clear it.
        for (int round = 0; round < 2; ++round) {
            try {
                pool.WaitAll();
                ADD_FAILURE() << c.name << ": WaitAll did not throw";
            } catch (const TLException& e) {
                EXPECT_STREQ(e.what(), c.text) << c.name;
            }
        }
        EXPECT_THROW(pool.Submit(&fine), TLException) << c.name;
        EXPECT_THROW(pool.WaitAll(), TLException) << c.name << ": no slot is lost to a failure";
        // The whole file is compared in each case, so a new error replaces the text of the one
        // before.
        EXPECT_EQ(threadtest::ReadText("ThreadClassError.txt"),
                  std::string("ThreadClass::ThreadFunc :  Error Detected!\n") + c.fileLine)
            << c.name;
        EXPECT_EQ(threadtest::ReadText("ParallelThreadManagerError.txt"),
                  "ParallelThreadManager::SetErrorStatus :  Error Detected (slot = 0)!\n");
    }

    // Without the flags nothing is written; a thread without a pool just runs.
    std::filesystem::remove("ThreadClassError.txt");
    std::filesystem::remove("ParallelThreadManagerError.txt");
    ParallelThreadManager quiet(1);
    quiet.write_error_file = false;
    ThrowingThread failing([] { throw 1; });
    failing.write_error_file = false;
    quiet.Submit(&failing);
    EXPECT_THROW(quiet.WaitAll(), TLException);
    EXPECT_FALSE(std::filesystem::exists("ThreadClassError.txt"));
    EXPECT_FALSE(std::filesystem::exists("ParallelThreadManagerError.txt"));
    ThrowingThread alone([] { throw 1; });
    alone.write_error_file = false;
    // Without a pool there is nobody to pass the exception to: it does not leave RunInline, which
    // answers 0.
    EXPECT_EQ(alone.RunInline(), 0);
}

// A permanent worker counting its passes.
struct CountingWorker : PermThreadClass {
    std::atomic<int> passes{0};
    // The high maximum lets passes add up without a Release being refused.
    Semaphore done{1000, 0};
    bool fail = false;
    // Stops the loop while this class's members and Run still exist; in a base destructor that
    // would be too late.
    ~CountingWorker() override { Stop(); }
    int Run() override
    {
        ++passes;
        // Signals before the possible throw, so a failing pass is counted and announced too.
        done.Release();
        if (fail)
            throw std::runtime_error("pass failed");
        return 0;
    }
};

TEST(PermanentThread, EachStartRunsOnePassAndStopEndsTheLoop)
{
    CountingWorker worker;
    EXPECT_FALSE(worker.IsStarted());
    worker.Start();
    ASSERT_TRUE(worker.done.WaitFor(10s));
    EXPECT_TRUE(worker.IsStarted());
    // Given only after the first pass has signalled, so the two starts cannot merge into one pass.
    worker.Start();
    ASSERT_TRUE(worker.done.WaitFor(10s));
    EXPECT_FALSE(worker.done.WaitFor(50ms)) << "no pass without a start";
    worker.Stop();
    EXPECT_FALSE(worker.IsStarted());
    EXPECT_EQ(worker.passes.load(), 2);
    worker.Start(); // starts a new loop after a stop
    ASSERT_TRUE(worker.done.WaitFor(10s));
    EXPECT_EQ(worker.passes.load(), 3);

    // In a pool, a failed pass is the slot's error.
    ParallelThreadManager pool(1);
    pool.write_error_file = false;
    // Declared after the pool, so it is destroyed first and its loop has ended before the pool
    // goes.
    CountingWorker failing;
    failing.fail = true;
    failing.write_error_file = false;
    pool.Submit(&failing);
    try {
        pool.WaitAll();
        ADD_FAILURE() << "the failed pass was not reported";
    } catch (const TLException& e) {
        EXPECT_STREQ(e.what(), "pass failed");
    }
}

// A watchdog that records its sleeps instead of sleeping.
struct RecordingTimer : cmu_timer {
    using cmu_timer::cmu_timer;
    std::vector<int> sleeps;
    int endCode = -1;
    void SleepSeconds(int s) override { sleeps.push_back(s); }
    void EndProcess(int code) override { endCode = code; }
};

TEST(Watchdog, SleepsInPiecesThenEndsTheProcess)
{
    threadtest::LogLines log(L"CMU", 1);
    // Sleeps are cut into pieces of at most 1000 seconds: 2500 becomes 1000, 1000 and 500. Zero
    // still gives one sleep of 0 before the process is ended.
    const std::vector<std::pair<int, std::vector<int>>> cases = {
        {2500, {1000, 1000, 500}}, {1000, {1000}}, {3, {3}}, {0, {0}}};
    for (const auto& [seconds, sleeps] : cases) {
        RecordingTimer timer(seconds);
        timer.Run();
        EXPECT_EQ(timer.sleeps, sleeps) << seconds;
        EXPECT_EQ(timer.endCode, 1) << seconds;
    }
    EXPECT_TRUE(log.Has(L"CMU Timer called to kill parent after 2500 seconds\n"));
    EXPECT_TRUE(log.Has(L"cmu_timer has waited 2500 seconds. Calling exit(1)\n"));
}

TEST(WatchdogDeathTest, EndsARealProcessThatOverruns)
{
    // Runs the death test in a freshly started copy of the program, since forking one that already
    // has threads is unreliable.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const auto start = std::chrono::steady_clock::now();
    // The watchdog must end the child with code 1 after a second. Were it to fail, the child would
    // leave with 0 after 60 seconds and miss the expected code.
    EXPECT_EXIT(
        {
            StartWatchdogTimer(1);
            std::this_thread::sleep_for(60s);
            std::_Exit(0);
        },
        testing::ExitedWithCode(1), "");
    EXPECT_LT(std::chrono::steady_clock::now() - start, 30s);
    EXPECT_EXIT(ReportFailedCall("CreateSemaphore( NULL, 1, 1, NULL )", "Semaphore", 10, 12),
                testing::ExitedWithCode(1),
                "The following call failed at line 10 in Semaphore:\n\n    CreateSemaphore\\( NULL, 1, 1, NULL \\)");
}

TEST(OmpThreads, ResetToOneAndRestored)
{
    cmu_omp_threads guard;
    // Read before the reset, as the count to be kept and brought back.
    const int before = CurrentOmpThreads();
    guard.ResetOmpThreads();
    EXPECT_EQ(CurrentOmpThreads(), 1);
    EXPECT_EQ(guard.KeptCount(), before);
    guard.RestoreOmpThreads();
    EXPECT_EQ(CurrentOmpThreads(), before);
}

TEST(SemaphoreCounts, ReleaseBeyondTheMaximumChangesNothing)
{
    // Maximum 2, count 1: one Release fits, the next is refused, and so is a release of 0. Two
    // waits then take the count to zero without waiting, and the third runs into its time limit.
    Semaphore s(2, 1);
    EXPECT_TRUE(s.Release());
    EXPECT_FALSE(s.Release());
    EXPECT_FALSE(s.Release(0));
    EXPECT_EQ(s.Count(), 2);
    EXPECT_TRUE(s.WaitFor(0ms));
    EXPECT_TRUE(s.WaitFor(0ms));
    EXPECT_FALSE(s.WaitFor(10ms));
}

} // namespace
