#!/usr/bin/env python3
# Opens each design given three times (or --runs N), each in a fresh
# solidra-script process running bench/open_memory.py, and prints the
# median and quartiles of the open's seconds and of the peak resident memory
# of the whole process per byte of the file.
#   bench/open_memory_runs.py build/bin/solidra-script /tmp/large20.design /tmp/large100.design
import argparse
import os
import re
import statistics
import subprocess
import sys

parser = argparse.ArgumentParser()
parser.add_argument("program", help="solidra-script")
parser.add_argument("designs", nargs="+")
parser.add_argument("--runs", type=int, default=3)
args = parser.parse_args()
script = os.path.join(os.path.dirname(os.path.abspath(__file__)), "open_memory.py")
pattern = re.compile(r"file (\d+) bytes, open ([\d.]+) s, peak (\d+) bytes \(([\d.]+) per file byte\), "
                     r"over the start ([\d.]+)")


def spread(values):
    q = statistics.quantiles(values, n=4, method="inclusive") if len(values) > 1 else values * 3
    return "%.2f (%.2f to %.2f)" % (statistics.median(values), q[0], q[2])


print("| file | open, s: median (quartiles) | peak bytes per file byte | over the start |")
print("|---|---|---|---|")
for design in args.designs:
    seconds, whole, over = [], [], []
    size = 0
    for _ in range(args.runs):
        run = subprocess.run([args.program, script], env=dict(os.environ, DESIGN=design),
                             capture_output=True, text=True)
        found = pattern.search(run.stdout)
        if run.returncode != 0 or not found:
            sys.exit("%s did not open: %s%s" % (design, run.stdout, run.stderr))
        size = int(found.group(1))
        seconds.append(float(found.group(2)))
        whole.append(float(found.group(4)))
        over.append(float(found.group(5)))
    print("| %.1f MB | %s | %s | %s |" % (size / 1e6, spread(seconds), spread(whole), spread(over)), flush=True)
