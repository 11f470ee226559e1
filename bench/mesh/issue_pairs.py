#!/usr/bin/env python3
"""Issuing benchmark in fresh processes: octree against uniform grid.

Each run of IssuePoints/Octree and IssuePoints/UniformGrid gets a process of
its own, so that both pay for fresh memory alike (in one process the second
would reuse memory the first gave back). The order alternates from pair to
pair; the figures are CPU times (user and system, page faults included).

Usage: issue_pairs.py [pairs] [path to mesh_bench]
"""
import json
import os
import statistics
import subprocess
import sys


def run(binary, name):
    out = subprocess.run([binary, f"--benchmark_filter=IssuePoints/{name}$", "--benchmark_format=json"],
                         capture_output=True, text=True, check=True).stdout
    result = json.loads(out)["benchmarks"][0]
    return result["cpu_time"], result.get("bytes_per_point", 0.0)


def main():
    pairs = int(sys.argv[1]) if len(sys.argv) > 1 else 10
    binary = sys.argv[2] if len(sys.argv) > 2 else "build/bin/mesh_bench"
    ratios, octree, grid, loads, memory = [], [], [], [], []
    for i in range(pairs):
        loads.append(os.getloadavg()[0])
        if i % 2 == 0:
            g, _ = run(binary, "UniformGrid")
            o, bytes_per_point = run(binary, "Octree")
        else:
            o, bytes_per_point = run(binary, "Octree")
            g, _ = run(binary, "UniformGrid")
        octree.append(o)
        grid.append(g)
        memory.append(bytes_per_point)
        ratios.append(o / g)
        print(f"pair {i + 1}: octree {o:.0f} ms, grid {g:.0f} ms, ratio {o / g:.2f}, load {loads[-1]:.1f}", flush=True)
    median = statistics.median
    print(f"ratio median {median(ratios):.2f} (range {min(ratios):.2f} to {max(ratios):.2f}); "
          f"octree {median(octree):.0f} ms, grid {median(grid):.0f} ms; "
          f"{median(memory):.1f} bytes per point; load {min(loads):.0f} to {max(loads):.0f}")


if __name__ == "__main__":
    main()
