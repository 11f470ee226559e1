#!/usr/bin/env python3
"""Cycles and instructions of each side, inside one call and outside it.

    perf record -e cycles/period=1500000/,instructions/period=1500000/ \\
        --call-graph dwarf,24576 -o run.data -- taskset -c 9 BINARY ...
    perf script -i run.data -F event,ip,sym --max-stack 1024 | \\
        bench/perf_split.py --side script=TimedPythonCall --side core=CoreBoxes \\
        --inside 'CreatePrimitivePart<CBoxOperation>' [--steps 30]

A sample belongs to the first side whose pattern one of its frames contains
(samples of no side are left out), and is inside when one of its frames
contains the --inside pattern. For each side the tool prints the samples of
each event inside and outside the call, cycles per instruction of each
part, and the part outside as a share of the cycles inside; then each
side's total over the first side's, in cycles and in instructions,
with the parts inside taken as the same work on both sides (cycles and
instructions scaled by the ratio of the inside instructions, so that the
sides need not have run alike often). --steps N lists, for the first side,
the N frames below its side's frame outside the call with the most cycles
(each frame counted once a sample), with their instructions and cycles per instruction: the road's
steps, and where the front end or memory makes them slower than their
instructions.
"""
import argparse
import collections
import re
import sys


def samples(stream):
    """(event, frames) for each sample of `perf script -F event,ip,sym`."""
    event, frames = None, []
    for line in stream:
        line = line.rstrip("\n")
        if not line.strip():
            if event is not None:
                yield event, frames
            event, frames = None, []
        elif line.rstrip().endswith(":") and not line.startswith("\t"):
            event, frames = line.strip().split("/")[0].rstrip(":").strip(), []
        else:
            parts = line.strip().split(None, 1)
            frames.append(re.sub(r" \(inlined\)$", "", parts[1] if len(parts) > 1 else parts[0]))
    if event is not None:
        yield event, frames


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--side", action="append", required=True, help="NAME=FRAME-PATTERN (first: the numerator)")
    parser.add_argument("--inside", required=True, help="a frame of the call both sides make")
    parser.add_argument("--steps", type=int, default=0)
    args = parser.parse_args()
    sides = [tuple(s.split("=", 1)) for s in args.side]
    counts = collections.Counter()
    steps = {"cycles": collections.Counter(), "instructions": collections.Counter()}
    for event, frames in samples(sys.stdin):
        if event not in ("cycles", "instructions"):
            continue
        side, mark = None, 0
        for name, pattern in sides:
            mark = next((i for i, f in enumerate(frames) if pattern in f), -1)
            if mark >= 0:
                side = name
                break
        if side is None:
            continue
        inside = any(args.inside in f for f in frames)
        counts[side, event, inside] += 1
        if side == sides[0][0] and not inside and args.steps:
            for frame in set(f[:110] for f in frames[:mark]):
                steps[event][frame] += 1
    totals = {}
    for name, _ in sides:
        ci, co = counts[name, "cycles", True], counts[name, "cycles", False]
        ii, io = counts[name, "instructions", True], counts[name, "instructions", False]
        if not ii or not ci:
            sys.exit(f"perf_split: no samples of {name} inside the call")
        print(f"{name}: inside {ci} cycles, {ii} instructions ({ci / ii:.3f} per instruction); "
              f"outside {co} cycles, {io} instructions ({co / max(io, 1):.3f} per instruction); "
              f"outside/inside cycles {co / ci:.3f}")
        totals[name] = ((ci + co) / ii, (ii + io) / ii)
    first = sides[0][0]
    for name, _ in sides[1:]:
        print(f"{first}/{name}: cycles {totals[first][0] / totals[name][0]:.3f}, "
              f"instructions {totals[first][1] / totals[name][1]:.3f} (per instruction inside the call)")
    if args.steps:
        outside = counts[first, "cycles", False]
        print(f"\n{first} outside the call: cycles, instructions, cycles per instruction, share of its cycles")
        for frame, cycles in steps["cycles"].most_common(args.steps):
            instructions = steps["instructions"][frame]
            print(f"{cycles:6d} {instructions:6d} {cycles / max(instructions, 1):5.2f} "
                  f"{100 * cycles / outside:5.1f}%  {frame}")


if __name__ == "__main__":
    main()
