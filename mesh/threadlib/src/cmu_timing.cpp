/*
 * Reads CPU time and memory use from the operating system and logs both at marker calls. The
 * marker count and the last CPU time live in CmuState, so each logged line can show the time spent
 * since the marker before. A failed clock or usage call yields 0, not an error.
 */
#include "threadlib/cmu_timing.h"

#include <sys/resource.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "halvane/AString.h"
#include "halvane/Diagnostics.h"
#include "cmu_state.h"

namespace {

double ClockSeconds(clockid_t clock)
{
    timespec ts{};
    if (clock_gettime(clock, &ts) != 0)
        return 0.0;
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

} // namespace

double GetCpuSeconds() { return ClockSeconds(CLOCK_PROCESS_CPUTIME_ID); }

double GetThreadCpuSeconds() { return ClockSeconds(CLOCK_THREAD_CPUTIME_ID); }

unsigned long GetPeakMemoryUsage()
{
    rusage usage{};
    if (getrusage(RUSAGE_SELF, &usage) != 0)
        return 0;
    return static_cast<unsigned long>(usage.ru_maxrss); // kilobytes on Linux
}

unsigned long GetCurrentMemoryUsage()
{
    unsigned long size = 0, resident = 0;
    if (FILE* f = std::fopen("/proc/self/statm", "r")) {
        // The file counts in pages, total size first and resident size second; unless both are
        // read, resident memory counts as 0.
        if (std::fscanf(f, "%lu %lu", &size, &resident) != 2)
            resident = 0;
        std::fclose(f);
    }
    long page = sysconf(_SC_PAGESIZE);
    // Turns pages into kilobytes, the unit of the peak value: 2560 pages of 4096 bytes give 10240.
    return resident * static_cast<unsigned long>(page > 0 ? page : 4096) / 1024;
}

bool GetMemoryUsage(unsigned long& peak, unsigned long& current)
{
    peak = GetPeakMemoryUsage();
    current = GetCurrentMemoryUsage();
    return true;
}

void LogTimingMarker(const char* comment)
{
    CmuProcessState& state = CmuState();
    ++state.markerCount;
    double cpu = GetCpuSeconds();
    unsigned long peak = 0, current = 0;
    GetMemoryUsage(peak, current);
    TavDebug(L"GMR", 2,
             L"comment= %ls cc= %d cputime= %6.2lf peakmem= %6lu currmem= %6lu CpuSinceLastCall= %lf\n",
             AString(std::string(comment ? comment : "")).c_str(), state.markerCount, cpu, peak, current,
             cpu - state.lastMarkerCpu);
    // Updated only after logging, which needs the old value. Starting from 0.0, the first marker
    // shows all CPU time used so far.
    state.lastMarkerCpu = cpu;
}
