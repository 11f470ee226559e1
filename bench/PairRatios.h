#pragma once
// What the in-process pair benchmarks share: the thread CPU clock, and the
// median, quartiles and range of the pairs' ratios as the benchmark's
// counters (ratio, ratio_q1, ratio_q3, ratio_min, ratio_max).
#include <algorithm>
#include <ctime>
#include <vector>

#include <benchmark/benchmark.h>

inline double ThreadSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + 1e-9 * double(t.tv_nsec);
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
