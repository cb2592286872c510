#!/usr/bin/env python3
"""Runs the benchmarks once and fails when a frame allocates.

    python3 bench/check_allocations.py build/default/carworks_bench

Every benchmark that reports the counter "allocs_per_frame" (heap allocations in its timed
frames over the frames, counted by bench/alloc_counter.cpp) must report 0. The check fails too
when no benchmark reports it (it would check nothing) or the program fails. Benchmarks without
the counter (the drawing benchmark) are run but not judged here.
"""

import json
import subprocess
import sys


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: check_allocations.py PATH/TO/carworks_bench")
    run = subprocess.run([sys.argv[1], "--benchmark_format=json", "--benchmark_min_time=0.05"],
                         stdout=subprocess.PIPE, text=True)
    if run.returncode != 0:
        sys.exit("%s failed with status %d" % (sys.argv[1], run.returncode))
    checked, failed = 0, []
    for result in json.loads(run.stdout)["benchmarks"]:
        if "allocs_per_frame" not in result:
            continue
        checked += 1
        allocations = result["allocs_per_frame"]
        print("%-40s %g allocations per frame" % (result["name"], allocations))
        if allocations > 0:
            failed.append(result["name"])
    if checked == 0:
        sys.exit("no benchmark reported allocs_per_frame")
    if failed:
        sys.exit("a frame allocates in: " + ", ".join(failed))


if __name__ == "__main__":
    main()
