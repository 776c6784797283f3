"""An import that fails between two that fit, in the real 32-bit program under Wine, through
File > Import... with real keys (inside scripts/test-env; `make bench` runs it there), in several
runs, each a new program:

1. a text of 1.5 GB (16.4 million points in lines of 92 bytes, 164 sections) imports;
2. a text of 1 GiB of two-digit lines (4.3 GB of points) can't be held: the memory message;
3. the 1.5 GB text imports again. Its views need one free range of its length: anything the first
   two imports left in the middle of the program's largest free range (above 2 GB) makes it fail.

Prints what each import showed in each run and how many runs imported the text again (goal: all).
Times are from the watcher of large_import_bench.py (answers to WM_NULL).

Usage: import_after_failure_bench.py KORVEX_EXE PROBE_EXE E2E_DIR ANSWER_WATCH_EXE [RUNS]
Needs about 2.6 GB of free disk in the temporary folder and 4 GB of memory."""

import os
import random
import shutil
import sys
import tempfile

import large_import_bench as large

RUNS = 3
FITTING_SECTIONS = 164
FITTING_SECTION_POINTS = 100_000
LINE_BYTES = 92


def write_fitting_dat(path):
    """164 sections of the same 100,000 random points, each line padded to 92 bytes with spaces."""
    rng = random.Random(20270103)
    lines = []
    for _ in range(FITTING_SECTION_POINTS):
        point = b"%d,%d,%d" % (rng.randrange(900), rng.randrange(600), rng.randrange(10 ** 9, 2 * 10 ** 9))
        lines.append(point.ljust(LINE_BYTES - 2) + b"\r\n")
    section = b"".join(lines)
    with open(path, "wb") as f:
        for k in range(FITTING_SECTIONS):
            f.write(b"[s%d]\r\n" % k)
            f.write(section)
    return os.path.getsize(path)


def one_run(e2e, imp, watch_exe, fitting, huge):
    """What the three imports showed, in a new program: a list of three texts."""
    shown = []
    with e2e.Session() as s:
        app, main = imp.start(s)
        watcher = large.Watcher(s, e2e, watch_exe, main.child(imp.VIEW_ID).hwnd)

        def box_text():
            boxes = [w for w in s.windows() if w.title == imp.APP_NAME]
            return boxes and boxes[0].control_texts().get(imp.MESSAGE_TEXT, "?")

        def close_box():
            s.keys("Return")
            e2e.wait_until(lambda: not box_text(), what="the message box to close")

        for path in (fitting, huge, fitting):
            figures = large.import_walk(s, e2e, imp, main, watcher, path, box_text)
            if figures is None:
                shown.append(box_text())
                close_box()
            else:
                shown.append("imported: answers after %.1f s, painted after %.1f s" % figures[:2])
            if not app.running():
                shown.append("the program ended (exit code %s)" % app.process.poll())
                return shown
        watcher.close()
        main.close()
        imp.message_box(s)
        s.keys("n")
        app.wait(timeout=120)
    return shown


def main(korvex, probe, e2e_dir, watch_exe, runs=RUNS):
    korvex, probe, e2e_dir, watch_exe = map(os.path.abspath, (korvex, probe, e2e_dir, watch_exe))
    sys.path.insert(0, e2e_dir)
    os.environ["KORVEX_EXE"], os.environ["KORVEX_PROBE"] = korvex, probe
    import korvex_e2e as e2e
    import test_import_support as imp

    folder = tempfile.mkdtemp(prefix="korvex-after-failure-")
    try:
        if shutil.disk_usage(folder).free < 2.7 * 1024 ** 3:
            print("SKIPPED: 2.7 GB of free disk needed in %s" % folder)
            return 0
        fitting, huge = os.path.join(folder, "fitting.dat"), os.path.join(folder, "huge.dat")
        print("texts: %.0f MB of %d points, %.0f MB of %r lines"
              % (write_fitting_dat(fitting) / 1e6, FITTING_SECTIONS * FITTING_SECTION_POINTS,
                 large.write_huge_dat(huge) / 1e6, large.HUGE_LINE))
        again = 0
        for run in range(1, int(runs) + 1):
            shown = one_run(e2e, imp, watch_exe, fitting, huge)
            for step, text in zip(("1.5 GB", "1 GiB", "1.5 GB again"), shown):
                print("run %d, %s: %s" % (run, step, text))
            expected = len(shown) == 3 and shown[0].startswith("imported") and shown[1] == imp.NO_MEMORY
            again += expected and shown[2].startswith("imported")
        print("the 1.5 GB text imported again after the failed import in %d of %d runs (goal: all)"
              % (again, int(runs)))
        return 0 if again == int(runs) else 1
    finally:
        shutil.rmtree(folder, ignore_errors=True)


if __name__ == "__main__":
    if len(sys.argv) not in (5, 6):
        sys.exit(__doc__)
    sys.exit(main(*sys.argv[1:]))
