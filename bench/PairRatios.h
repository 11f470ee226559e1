#pragma once
// What the in-process pair benchmarks share: the thread CPU clock, and the
// median, quartiles and range of the pairs' ratios as the benchmark's
// counters (ratio, ratio_q1, ratio_q3, ratio_min, ratio_max); PairLog adds
// the ratio of the two sides' mean times and the median ratio of the pairs
// in which the measured side ran first and of those in which it ran second.
#include <algorithm>
#include <cstdint>
#include <ctime>
#include <string>
#include <vector>

#include <linux/perf_event.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <benchmark/benchmark.h>

inline double ThreadSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + 1e-9 * double(t.tv_nsec);
}

// The calling thread's user-space count of one hardware event so far, or
// -1 where the kernel does not count it (no counters in a virtual machine,
// or not allowed).
inline double ThreadEventCount(uint64_t config)
{
    struct Counter {
        int fd = -1;
        explicit Counter(uint64_t event)
        {
            perf_event_attr attr{};
            attr.size = sizeof attr;
            attr.type = PERF_TYPE_HARDWARE;
            attr.config = event;
            attr.exclude_kernel = 1;
            attr.exclude_hv = 1;
            fd = int(syscall(SYS_perf_event_open, &attr, 0, -1, -1, 0));
        }
        ~Counter()
        {
            if (fd >= 0)
                close(fd);
        }
    };
    thread_local Counter cycles(PERF_COUNT_HW_CPU_CYCLES), instructions(PERF_COUNT_HW_INSTRUCTIONS);
    const Counter& counter = config == PERF_COUNT_HW_CPU_CYCLES ? cycles : instructions;
    uint64_t value = 0;
    if (counter.fd < 0 || read(counter.fd, &value, sizeof value) != ssize_t(sizeof value))
        return -1;
    return double(value);
}

// What the kernel did for the calling thread so far: minor page faults and
// system CPU seconds, beside the user CPU seconds; and the thread's cycles
// and instructions in user space (negative: not counted).
struct ThreadUsage {
    double minorFaults = 0;
    double systemSeconds = 0;
    double userSeconds = 0;
    double cycles = 0;
    double instructions = 0;

    static ThreadUsage Now()
    {
        rusage u{};
        getrusage(RUSAGE_THREAD, &u);
        const auto seconds = [](const timeval& t) { return double(t.tv_sec) + 1e-6 * double(t.tv_usec); };
        return {double(u.ru_minflt), seconds(u.ru_stime), seconds(u.ru_utime),
                ThreadEventCount(PERF_COUNT_HW_CPU_CYCLES), ThreadEventCount(PERF_COUNT_HW_INSTRUCTIONS)};
    }
    ThreadUsage operator-(const ThreadUsage& o) const
    {
        const auto counted = [](double a, double b) { return a < 0 || b < 0 ? -1.0 : a - b; };
        return {minorFaults - o.minorFaults, systemSeconds - o.systemSeconds, userSeconds - o.userSeconds,
                counted(cycles, o.cycles), counted(instructions, o.instructions)};
    }
    ThreadUsage& operator+=(const ThreadUsage& o)
    {
        minorFaults += o.minorFaults;
        systemSeconds += o.systemSeconds;
        userSeconds += o.userSeconds;
        cycles = cycles < 0 || o.cycles < 0 ? -1 : cycles + o.cycles;
        instructions = instructions < 0 || o.instructions < 0 ? -1 : instructions + o.instructions;
        return *this;
    }
};

// The means per pair of each side's usage as counters <prefix>_faults,
// <prefix>_sys_ms and <prefix>_user_ms, and <prefix>_mcycles and
// <prefix>_minstructions (millions, user space) where they are counted.
inline void ReportUsage(benchmark::State& state, const char* prefix, const ThreadUsage& total, size_t pairs)
{
    if (!pairs)
        return;
    const double n = double(pairs);
    const std::string p(prefix);
    state.counters[p + "_faults"] = total.minorFaults / n;
    state.counters[p + "_sys_ms"] = 1e3 * total.systemSeconds / n;
    state.counters[p + "_user_ms"] = 1e3 * total.userSeconds / n;
    if (total.cycles >= 0 && total.instructions >= 0) {
        state.counters[p + "_mcycles"] = 1e-6 * total.cycles / n;
        state.counters[p + "_minstructions"] = 1e-6 * total.instructions / n;
    }
}

// The side's counted cycles and instructions over the baseline's, as
// cycles_ratio and instructions_ratio (the ratios of the sums, which the
// machine's load moves far less than the times).
inline void ReportCountRatios(benchmark::State& state, const ThreadUsage& side, const ThreadUsage& base)
{
    if (side.cycles > 0 && base.cycles > 0)
        state.counters["cycles_ratio"] = side.cycles / base.cycles;
    if (side.instructions > 0 && base.instructions > 0)
        state.counters["instructions_ratio"] = side.instructions / base.instructions;
}

inline void ReportRatios(benchmark::State& state, std::vector<double> ratios)
{
    if (ratios.empty())
        return;
    std::sort(ratios.begin(), ratios.end());
    const auto at = [&](double q) { return ratios[size_t(q * double(ratios.size() - 1) + 0.5)]; };
    state.counters["ratio"] = at(0.5);
    state.counters["ratio_q1"] = at(0.25);
    state.counters["ratio_q3"] = at(0.75);
    state.counters["ratio_min"] = ratios.front();
    state.counters["ratio_max"] = ratios.back();
}

// The pairs of a measured side against its baseline, each pair run in the
// order given: besides ReportRatios' counters, ratio_of_means (the mean of
// the side over the mean of the baseline, which a few slow pairs move
// where they leave the median alone), ratio_first and ratio_second (the
// median ratio of the pairs in which the side ran before the baseline, and
// after it: apart when one side pays for what the other left behind).
struct PairLog {
    std::vector<double> ratios, first, second;
    double sideSeconds = 0, baseSeconds = 0;

    void Add(double side, double base, bool sideFirst)
    {
        ratios.push_back(side / base);
        (sideFirst ? first : second).push_back(side / base);
        sideSeconds += side;
        baseSeconds += base;
    }
    void Report(benchmark::State& state)
    {
        const auto median = [](std::vector<double> v) {
            std::sort(v.begin(), v.end());
            return v.empty() ? 0.0 : v[v.size() / 2];
        };
        if (baseSeconds > 0)
            state.counters["ratio_of_means"] = sideSeconds / baseSeconds;
        state.counters["ratio_first"] = median(first);
        state.counters["ratio_second"] = median(second);
        ReportRatios(state, ratios);
    }
};
