#!/usr/bin/env python3
"""Prints the core this process may run on that was idlest over a short look (half a second by
default): the one-core benchmarks run there, away from what else the machine is busy with."""
import os
import sys
import time


def busy_and_total():
    """Per core: (busy ticks, all ticks) from /proc/stat."""
    cores = {}
    with open("/proc/stat") as stat:
        for line in stat:
            name, *ticks = line.split()
            if not name.startswith("cpu") or name == "cpu":
                continue
            values = [int(t) for t in ticks]
            idle = values[3] + (values[4] if len(values) > 4 else 0)  # idle and waiting for the disk
            cores[int(name[3:])] = (sum(values) - idle, sum(values))
    return cores


def main():
    seconds = float(sys.argv[1]) if len(sys.argv) > 1 else 0.5
    allowed = os.sched_getaffinity(0)
    before = busy_and_total()
    time.sleep(seconds)
    after = busy_and_total()
    best, best_share = None, None
    for core in sorted(allowed):
        if core not in before or core not in after:
            continue
        busy = after[core][0] - before[core][0]
        total = after[core][1] - before[core][1]
        share = busy / total if total > 0 else 0.0
        if best_share is None or share < best_share:
            best, best_share = core, share
    print(best if best is not None else min(allowed))


if __name__ == "__main__":
    main()
