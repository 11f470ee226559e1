/*
 * Ends the process after a delay, through a timer task submitted to a thread manager, and
 * separately keeps, lowers and restores the OpenMP thread count. Without OpenMP an atomic number
 * stands in for that setting, so keeping and restoring work the same way.
 */
#include "threadlib/cmu_timer.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "halvane/Diagnostics.h"
#include "threadlib/ParallelThreadManager.h"

#ifdef SOLIDRA_HAVE_OPENMP
#include <omp.h>
#endif

int cmu_timer::Run()
{
    TavDebug(L"CMU", 1, L"CMU Timer called to kill parent after %d seconds\n", m_seconds);
    int remaining = m_seconds;
    do {
        // Waits in pieces of at most 1000 seconds: 2500 becomes 1000, 1000 and 500. The lower
        // bound turns a negative delay into a sleep of zero.
        const int piece = std::max(std::min(remaining, 1000), 0);
        SleepSeconds(piece);
        remaining -= piece;
    } while (remaining >= 1);
    TavDebug(L"CMU", 1, L"cmu_timer has waited %d seconds. Calling exit(1)\n", m_seconds);
    EndProcess(1);
    return 0;
}

void cmu_timer::SleepSeconds(int seconds) { std::this_thread::sleep_for(std::chrono::seconds(seconds)); }

void cmu_timer::EndProcess(int code)
{
    // The other threads go on running: end at once, without static destructors.
    std::fflush(nullptr);
    std::_Exit(code);
}

bool StartWatchdogTimer(int seconds)
{
    // Kept reachable for the life of the process.
    static ParallelThreadManager* pool = nullptr;
    static cmu_timer* timer = nullptr;
    pool = new ParallelThreadManager(1);
    timer = new cmu_timer(seconds);
    return pool->Submit(timer);
}

namespace {
#ifndef SOLIDRA_HAVE_OPENMP
// hardware_concurrency may answer 0 when the number is unknown, hence the minimum of 1.
std::atomic<int> g_ompThreads{static_cast<int>(std::max(1u, std::thread::hardware_concurrency()))};
#endif

void SetOmpThreads(int count)
{
#ifdef SOLIDRA_HAVE_OPENMP
    omp_set_num_threads(count);
#else
    g_ompThreads = count;
#endif
}
} // namespace

int CurrentOmpThreads()
{
#ifdef SOLIDRA_HAVE_OPENMP
    // omp_get_num_threads would answer 1 outside a parallel region; this call gives the setting
    // itself.
    return omp_get_max_threads();
#else
    return g_ompThreads.load();
#endif
}

void cmu_omp_threads::ResetOmpThreads()
{
    // Must be read before the count is set to 1. A second reset without a restore between them
    // would keep 1 and lose the earlier setting.
    m_kept = CurrentOmpThreads();
    TavDebug(L"", 2, L"Detected OMP setting of %d, resetting to 1\n", m_kept);
    SetOmpThreads(1);
}

void cmu_omp_threads::RestoreOmpThreads()
{
    SetOmpThreads(m_kept);
    TavDebug(L"", 2, L"Resetting OMP setting to %d\n", m_kept);
}
