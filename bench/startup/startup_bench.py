"""Start-up time under Wine: from process start until the main window is shown
and painted (the program is idle with a visible top-level window), for
korvex.exe and for a minimal Win32 window program, measured alternately in
the same run by the probe. Goal: korvex within 1.25x of the minimal program.

Usage: startup_bench.py KORVEX_EXE MINIMAL_EXE PROBE_EXE  (inside scripts/test-env)"""

import os
import statistics
import subprocess
import sys
import tempfile

GOAL_RATIO = 1.25
ROUNDS = int(os.environ.get("KORVEX_BENCH_ROUNDS", "6"))
RUNS_PER_ROUND = 5


def wine_path(path):
    return "Z:" + os.path.abspath(path).replace("/", "\\")


def measure(probe, exe, runs):
    """Milliseconds of each of runs starts of exe."""
    with tempfile.TemporaryFile() as out:  # a file, not a pipe: see korvex_e2e.probe
        subprocess.run(["wine", probe, "startup-time", "--runs", str(runs), "--", wine_path(exe)], stdout=out,
                       check=True, timeout=600, stdin=subprocess.DEVNULL)
        out.seek(0)
        return [float(line) for line in out.read().decode().split()]


def main(korvex, minimal, probe):
    for exe in (korvex, minimal, probe):
        if not os.path.exists(exe):
            sys.exit("startup bench: %s is not built" % exe)
    # One start of each first: the prefix's first start loads the system DLLs.
    measure(probe, minimal, 1)
    measure(probe, korvex, 1)
    # One start of each in turn, the order swapped every time, so that a load on
    # the machine that comes and goes meets both programs alike.
    times = {korvex: [], minimal: []}
    round_ratios = []
    for _ in range(ROUNDS):
        this_round = {korvex: [], minimal: []}
        for run in range(RUNS_PER_ROUND):
            for exe in ((minimal, korvex) if run % 2 == 0 else (korvex, minimal)):
                this_round[exe] += measure(probe, exe, 1)
        for exe in (minimal, korvex):
            times[exe] += this_round[exe]
        round_ratios.append(statistics.median(this_round[korvex]) / statistics.median(this_round[minimal]))
    k, m = statistics.median(times[korvex]), statistics.median(times[minimal])
    ratio = k / m
    print("start-up to painted main window, median of %d starts each under Wine:" % len(times[korvex]))
    print("  korvex.exe   %7.1f ms  (min %.1f, max %.1f)" % (k, min(times[korvex]), max(times[korvex])))
    print("  minimal.exe  %7.1f ms  (min %.1f, max %.1f)" % (m, min(times[minimal]), max(times[minimal])))
    print("  ratio        %7.2f     (goal <= %.2f): %s; the %d rounds' ratios %.2f-%.2f" % (
        ratio, GOAL_RATIO, "within goal" if ratio <= GOAL_RATIO else "OVER GOAL", ROUNDS, min(round_ratios),
        max(round_ratios)))
    return 0 if ratio <= GOAL_RATIO else 1


if __name__ == "__main__":
    if len(sys.argv) != 4:
        sys.exit(__doc__)
    sys.exit(main(*sys.argv[1:]))
