#!/usr/bin/env python3
"""Interleaved pairs of two benchmarks: the median and spread of their ratio.

    pairs.py [options] BINARY NUMERATOR [DENOMINATOR]

With two benchmarks, each round runs NUMERATOR and DENOMINATOR once each,
each in a fresh process of its own (so that neither works in memory the
other gave back), the order swapping from round to round; a round's ratio is
NUMERATOR's time over DENOMINATOR's. With one benchmark (one that times both
sides itself and reports a `ratio` counter), each round runs it once in a
fresh process and its counters are gathered.

Names are the benchmarks' full names as `BINARY --benchmark_list_tests`
prints them. Pin the run with taskset (the child processes inherit it):

    taskset -c 6 bench/pairs.py --rounds 10 build/bin/kernel_bench ThroughKernel Direct

Prints each round, then the ratio's median, quartiles and range, each side's
median time and counters, and the load average seen during the run.
`--each` prints each round's counters as well, so that slow and fast rounds
can be set side by side. `--fixed-layout` runs every process with the
address space laid out alike (`setarch -R`: no address randomisation), so
that what a process's layout does to its time can be told from the machine's
load.
"""
import argparse
import json
import os
import re
import statistics
import subprocess
import sys

MS_PER_UNIT = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}


def run(binary, name, extra, prefix=()):
    """One benchmark in a fresh process: its time in ms (CPU and real) and counters."""
    command = [*prefix, binary, f"--benchmark_filter=^{re.escape(name)}$", "--benchmark_format=json", *extra]
    done = subprocess.run(command, capture_output=True, text=True, check=True)
    if not done.stdout.strip():
        sys.exit(f"{name}: no result ({done.stderr.strip()}; see --benchmark_list_tests)")
    results = [r for r in json.loads(done.stdout)["benchmarks"] if r.get("run_type", "iteration") == "iteration"]
    if len(results) != 1:
        sys.exit(f"{name}: expected one result, got {len(results)} (see --benchmark_list_tests)")
    result = results[0]
    if result.get("error_occurred"):
        sys.exit(f"{name}: {result.get('error_message', 'skipped')}")
    scale = MS_PER_UNIT[result.get("time_unit", "ns")]
    known = {"name", "family_index", "per_family_instance_index", "run_name", "run_type", "repetitions",
             "repetition_index", "threads", "iterations", "real_time", "cpu_time", "time_unit", "label",
             "bytes_per_second", "items_per_second", "aggregate_name", "aggregate_unit"}
    counters = {k: v for k, v in result.items() if k not in known and isinstance(v, (int, float))}
    return {"cpu": result["cpu_time"] * scale, "real": result["real_time"] * scale}, counters


def number(value):
    return f"{value:,.0f}" if abs(value) >= 1000 else f"{value:.3g}"


def spread(values):
    """Median, quartiles and range of a list, as text."""
    median, low, high = (number(v) for v in (statistics.median(values), min(values), max(values)))
    if len(values) < 4:
        return f"{median} (range {low} to {high})"
    q1, _, q3 = (number(v) for v in statistics.quantiles(values, n=4, method="inclusive"))
    return f"{median} (quartiles {q1} to {q3}, range {low} to {high})"


def counter_lines(label, rounds):
    return [f"{label} {key}: {spread([r[key] for r in rounds])}" for key in sorted(rounds[0])]


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("binary")
    parser.add_argument("numerator")
    parser.add_argument("denominator", nargs="?")
    parser.add_argument("--rounds", type=int, default=10)
    parser.add_argument("--time", choices=("cpu", "real"), default="cpu",
                        help="the time compared: CPU time of the benchmark's thread, or elapsed time")
    parser.add_argument("--args", default="", help="further arguments for the benchmark, e.g. --benchmark_min_time=2")
    parser.add_argument("--each", action="store_true", help="print each round's counters")
    parser.add_argument("--fixed-layout", action="store_true",
                        help="run the processes without address randomisation (setarch -R)")
    options = parser.parse_args()
    extra = options.args.split()
    prefix = ("setarch", "-R") if options.fixed_layout else ()
    loads, ratios, times, counters = [], [], ([], []), ([], [])
    for i in range(options.rounds):
        loads.append(os.getloadavg()[0])
        if options.denominator is None:
            time, found = run(options.binary, options.numerator, extra, prefix)
            times[0].append(time[options.time])
            counters[0].append(found)
            print(f"round {i + 1}: {times[0][-1]:.4g} ms, " +
                  ", ".join(f"{k} {number(v)}" for k, v in sorted(found.items())) + f", load {loads[-1]:.1f}", flush=True)
            continue
        sides = [options.numerator, options.denominator]
        order = (0, 1) if i % 2 == 0 else (1, 0)
        measured = [None, None]
        for side in order:
            measured[side] = run(options.binary, sides[side], extra, prefix)
        for side in (0, 1):
            times[side].append(measured[side][0][options.time])
            counters[side].append(measured[side][1])
        ratios.append(times[0][-1] / times[1][-1])
        print(f"round {i + 1}: {times[0][-1]:.4g} ms / {times[1][-1]:.4g} ms = {ratios[-1]:.3f}, "
              f"load {loads[-1]:.1f}", flush=True)
        if options.each:
            for side in (0, 1):
                print(f"    {sides[side]}: " + ", ".join(f"{k} {number(v)}" for k, v in sorted(measured[side][1].items())),
                      flush=True)
    loads.append(os.getloadavg()[0])
    print(f"--- {options.rounds} rounds, {options.time} time, load average {min(loads):.1f} to {max(loads):.1f}")
    if options.denominator is None:
        print(f"{options.numerator}: {spread(times[0])} ms")
        if counters[0][0]:
            print("\n".join(counter_lines(options.numerator, counters[0])))
        return
    print(f"ratio {options.numerator} / {options.denominator}: {spread(ratios)}")
    for side, name in enumerate((options.numerator, options.denominator)):
        print(f"{name}: {spread(times[side])} ms")
        if counters[side][0]:
            print("\n".join(counter_lines(name, counters[side])))


if __name__ == "__main__":
    main()
