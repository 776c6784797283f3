"""Large imports in the real 32-bit program under Wine, through File > Import...
with real keys (inside scripts/test-env; `make bench` runs it there):

1. korvex.exe is linked large-address-aware (without it a 32-bit process has
   2 GB of address space, with it up to 4 GB under a 64-bit system).
2. Random walks of 5,000,000 and 10,000,000 points (100 sections; x, y steps
   of -4..4 inside 900 x 600, z a random walk of 9-10 digits, CR LF) import:
   no message box, the drawing appears, and File > Save As writes a document
   that holds all the points. Every time is taken from a watcher that sends
   the program WM_NULL over and over (answer_watch.exe): the import until the
   program answers again; the first paint until its answers come at idle
   speed again (while it draws, the program answers between slices of at
   most 20 ms), with the longest wait for an answer; a repaint (minimised and
   restored) the same way; the save; the process's peak memory (resident and
   virtual, from /proc; the resident peak from the key on, against what the
   program held with the dialog open), less the file's size, per point: the
   program reads the whole text before it parses, then gives each piece of
   the text back to the system as soon as that piece is parsed, so the peak
   holds the text and only the points parsed until its first pieces were
   given back. Beside the 5M import, gnuplot plots the same file
   `with lines` into a 900 x 600 PNG (gnuplot-nox is installed for this
   benchmark if it is missing).
3. A file of 1 GiB of two-digit lines (357,913,941 points, 4.3 GB of points)
   can't be held: "There is not enough memory to complete this operation."
   appears, the program keeps running, the document still holds its
   10,000,000 points (saved again and read back), and a small import
   afterwards works (the memory was given back).

Usage: large_import_bench.py KORVEX_EXE PROBE_EXE E2E_DIR ANSWER_WATCH_EXE
Needs about 1.5 GB of free disk in the temporary folder and 5 GB of memory."""

import os
import random
import shutil
import struct
import subprocess
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
import gnuplot_yardstick  # noqa: E402

POINTS = 10_000_000
GNUPLOT_POINTS = 5_000_000
SECTIONS = 100
WALK_W, WALK_H = 900, 600
HUGE_BYTES = 1024 ** 3
HUGE_LINE = b"11\n"            # two characters: a point (a one-character line would be skipped)
# A WM_NULL that waits longer than this came in the middle of work: at idle, cross-process answers
# under Wine take up to about 9 ms on a busy machine; while the program draws it answers between
# slices of up to 20 ms.
IDLE_ANSWER = 0.012


def write_walk_dat(path, points):
    """A random walk: x, y steps of -4..4 kept inside WALK_W x WALK_H, z a random walk of 9-10 digits.
    Returns (file size, first point, last point)."""
    rng = random.Random(20261222)
    per_section = points // SECTIONS
    x, y, z = WALK_W // 2, WALK_H // 2, 1_500_000_000
    first = last = None
    with open(path, "wb") as f:
        for section in range(SECTIONS):
            f.write(b"[walk %d]\r\n" % section)
            lines = []
            for _ in range(per_section):
                bits = rng.getrandbits(40)
                x = min(max(x + bits % 9 - 4, 0), WALK_W - 1)
                y = min(max(y + bits // 9 % 9 - 4, 0), WALK_H - 1)
                z = min(max(z + (bits >> 16) % 65536 - 32768, 100_000_000), 2_147_483_647)
                lines.append(b"%d,%d,%d\r\n" % (x, y, z))
                last = (x, y, z)
                first = first or last
            f.write(b"".join(lines))
    return os.path.getsize(path), first, last


def write_huge_dat(path):
    chunk = HUGE_LINE * (4 * 1024 * 1024 // len(HUGE_LINE))
    with open(path, "wb") as f:
        written = 0
        while written + len(chunk) <= HUGE_BYTES:
            f.write(chunk)
            written += len(chunk)
        f.write(HUGE_LINE * ((HUGE_BYTES - written) // len(HUGE_LINE)))
    return os.path.getsize(path)


def kvx_summary(path):
    """(shapes, names, total points, first point, last point) of a document file, reading only counts
    and the points it needs."""
    with open(path, "rb") as f:
        (count,) = struct.unpack("<i", f.read(4))
        names, total, first, last = [], 0, None, None
        for _ in range(count):
            length = f.read(1)[0]
            if length == 0xFF:
                (length,) = struct.unpack("<H", f.read(2))
            names.append(f.read(length).decode("latin-1"))
            visible, n = struct.unpack("<ii", f.read(8))
            if n > 0:
                point = struct.unpack("<iii", f.read(12))
                first = first or point
                if n > 1:
                    f.seek(12 * (n - 2), os.SEEK_CUR)
                    point = struct.unpack("<iii", f.read(12))
                last = point
            total += n
    return count, names, total, first, last


def linux_pid_of(app, exe):
    """The Linux process of a program that the session started: wine runs it in its own process."""
    try:
        with open("/proc/%d/status" % app.process.pid) as f:
            name = f.readline().split(":", 1)[1].strip()
    except OSError:
        return None
    return app.process.pid if name.lower() == os.path.basename(exe).lower()[:15] else None


def memory_mb(pid, *keys):
    """Figures of /proc/PID/status in MB: VmRSS (resident now), VmHWM (peak resident), VmPeak (peak
    virtual)."""
    values = {}
    with open("/proc/%d/status" % pid) as f:
        for line in f:
            key, _, rest = line.partition(":")
            values[key] = rest.split()[0] if rest.split() else "0"
    return tuple(int(values.get(key, 0)) / 1024 for key in keys)


def reset_peak_memory(pid):
    """Starts VmHWM again from the resident memory of now (Linux's clear_refs 5); false where that is not
    allowed."""
    try:
        with open("/proc/%d/clear_refs" % pid, "w") as f:
            f.write("5")
        return True
    except OSError:
        return False


def large_address_aware(exe):
    out = subprocess.run([os.environ.get("KORVEX_OBJDUMP") or "i686-w64-mingw32-objdump", "-p", exe],
                         check=True, capture_output=True, timeout=60).stdout.decode()
    for line in out.splitlines():
        if line.startswith("Characteristics"):
            return bool(int(line.split()[1], 16) & 0x20)
    return False


class Watcher:
    """answer_watch.exe asking the program with WM_NULL; its log read back as (sent, answered) pairs."""

    def __init__(self, s, e2e, exe, hwnd):
        self.log = os.path.join(s.workdir, "answers.txt")
        self.stop = os.path.join(s.workdir, "answers.stop")
        self.app = s.start(exe, [hwnd, e2e.wine_path(self.log), e2e.wine_path(self.stop)])

    def records(self):
        try:
            with open(self.log) as f:
                return [tuple(float(v) for v in line.split()) for line in f if len(line.split()) == 2]
        except OSError:
            return []

    def after(self, t0):
        return [r for r in self.records() if r[1] > t0]

    def close(self):
        open(self.stop, "w").close()


def busy_until(watcher, e2e, t0, what, timeout=600):
    """Waits until the program is idle again after t0: one WM_NULL sent after t0 has come back, and
    answers have come at idle speed for a second since. Returns (time the program was idle again,
    longest wait for an answer). The program was idle again when the first answer after the last slow
    one came: that WM_NULL was sent while the work went on (its answer ends the work) or just after
    it (a few milliseconds late)."""
    def settled():
        recs = watcher.after(t0)
        if not recs or recs[-1][0] <= t0:
            return None
        slow = [k for k, r in enumerate(recs) if r[1] - r[0] > IDLE_ANSWER]
        if not slow:
            end = recs[0][1]
        elif slow[-1] + 1 < len(recs):
            end = recs[slow[-1] + 1][1]
        else:
            return None
        return (end, max(r[1] - r[0] for r in recs)) if recs[-1][1] - end > 1.0 else None
    return e2e.wait_until(settled, timeout=timeout, interval=0.1, what=what)


def import_walk(s, e2e, imp, main, watcher, path, box_text, before_key=lambda: None):
    """Imports path with real keys; (seconds until the program answered again, seconds until it was idle
    again after the first paint, longest wait for an answer during that paint). before_key runs with the
    dialog open and the name typed, right before the key that imports."""
    dlg = imp.open_import_dialog(s, main)
    imp.type_file_name(s, dlg, path)
    before_key()
    t0 = time.time()
    s.keys("Return")
    # The import holds the program: the WM_NULL sent during it is answered when it ends, the first
    # slow answer after the key. (Taking the first WM_NULL sent some fixed time after the key instead
    # would make that time the shortest import there can be.)
    def answered():
        blocked = [r for r in watcher.after(t0) if r[1] - r[0] > IDLE_ANSWER]
        return blocked[0][1] if blocked and not dlg.exists() else None
    t_import = e2e.wait_until(lambda: box_text() or answered(), timeout=600, interval=0.2,
                              what="the program to answer after the import")
    if box_text():
        return None
    painted, waited = busy_until(watcher, e2e, t_import, "the first paint to end")
    return t_import - t0, painted - t0, max([r[1] - r[0] for r in watcher.after(t_import) if r[1] <= painted] or [0])


def gnuplot_png(path, out):
    """Seconds gnuplot takes to plot path's x and y `with lines` into a 900 x 600 PNG."""
    if not gnuplot_yardstick.available():
        return None
    script = ("set terminal png size %d,%d; set output '%s'; set datafile separator ','; unset key; "
              "plot '%s' using 1:2 with lines" % (WALK_W, WALK_H, out, path))
    return gnuplot_yardstick.seconds(script, timeout=900)


def main(korvex, probe, e2e_dir, watch_exe):
    # The session starts the programs from its own folder: paths given
    # relative to where the benchmark was started must not depend on that.
    korvex, probe, e2e_dir, watch_exe = map(os.path.abspath, (korvex, probe, e2e_dir, watch_exe))
    sys.path.insert(0, e2e_dir)
    os.environ["KORVEX_EXE"], os.environ["KORVEX_PROBE"] = korvex, probe
    import korvex_e2e as e2e
    import test_import_support as imp

    problems = []
    laa = large_address_aware(korvex)
    print("korvex.exe large-address-aware: %s" % ("yes" if laa else "NO"))
    if not laa:
        problems.append("korvex.exe is not large-address-aware")

    with e2e.Session() as s:
        free = shutil.disk_usage(s.workdir).free
        if free < HUGE_BYTES + 900 * 1024 ** 2:
            print("SKIPPED: %.1f GB free in %s, 1.9 GB needed" % (free / 1024 ** 3, s.workdir))
            return 0
        started = time.monotonic()
        walk5 = os.path.join(s.workdir, "walk5m.dat")
        size5, _, _ = write_walk_dat(walk5, GNUPLOT_POINTS)
        large = os.path.join(s.workdir, "large.dat")
        size, first_point, last_point = write_walk_dat(large, POINTS)
        print("generated random walks of %d and %d points in %d sections, %.1f and %.1f MB (%.1f s)"
              % (GNUPLOT_POINTS, POINTS, SECTIONS, size5 / 1e6, size / 1e6, time.monotonic() - started))

        app, main = imp.start(s)
        pid = linux_pid_of(app, korvex)
        if not pid:
            print("(no Linux process of korvex.exe found: memory figures left out)")
        # A frame large enough to show the whole walk.
        s.keys("alt+space", "x", window=main)
        e2e.wait_until(lambda: main.rect().width >= 1200, what="the main window to be maximised")
        drawing = imp.Drawing(s, main)
        watcher = Watcher(s, e2e, watch_exe, main.child(imp.VIEW_ID).hwnd)

        def box_text():
            boxes = [w for w in s.windows() if w.title == imp.APP_NAME]
            return boxes and boxes[0].control_texts().get(imp.MESSAGE_TEXT, "?")

        def answering():
            return main.text() != ""     # the probe's WM_GETTEXT times out while the program is busy

        def drawn():
            return drawing.shot().count(imp.BLACK) > 20000

        # --- 5,000,000 points, beside gnuplot ---
        figures = import_walk(s, e2e, imp, main, watcher, walk5, box_text)
        if figures is None:
            problems.append("the import of %d points showed %r" % (GNUPLOT_POINTS, box_text()))
            return report(problems)
        t_plot = gnuplot_png(walk5, os.path.join(s.workdir, "walk5m.png"))
        print("import of %d points (%.1f MB): answers after %.2f s; first paint done after %.2f s "
              "(longest wait for an answer during it %.0f ms, goal <= 100 ms: %s)"
              % (GNUPLOT_POINTS, size5 / 1e6, figures[0], figures[1], figures[2] * 1000,
                 "met" if figures[2] <= 0.1 else "MISSED"))
        if t_plot is None:
            print("gnuplot is not installed and could not be: no comparison")
        else:
            ratio = figures[1] / t_plot
            print("gnuplot plots the same file with lines into a PNG in %.2f s: import plus first paint "
                  "= %.2f of it (goal <= 0.10: %s)" % (t_plot, ratio, "met" if ratio <= 0.10 else "MISSED"))
        if not drawn():
            problems.append("the drawing of the %d-point walk is not on screen" % GNUPLOT_POINTS)

        # --- 10,000,000 points, in an empty document ---
        s.keys("ctrl+n", window=main)
        imp.message_box(s)
        s.keys("n")
        e2e.wait_until(lambda: main.text().startswith("Untitled"), what="a new document")
        # The import's memory is what the program holds beyond what it held with the dialog open, the
        # name typed: the dialog's own memory (its folder view, the shell's objects) is the dialog's,
        # and it is there the same for a file of one point.
        (resident_before_dialog,) = memory_mb(pid, "VmRSS") if pid else (0,)
        before = {}

        def at_key():
            if pid:
                before["peak reset"] = reset_peak_memory(pid)
                (before["resident"],) = memory_mb(pid, "VmRSS")
        figures = import_walk(s, e2e, imp, main, watcher, large, box_text, at_key)
        if figures is None:
            problems.append("the import of %d points showed %r" % (POINTS, box_text()))
            return report(problems)
        rss, vm = memory_mb(pid, "VmHWM", "VmPeak") if pid else (0, 0)
        resident_before = before.get("resident", 0)
        grown = (rss - resident_before) * 1024 ** 2
        print("import of %d points (%.1f MB): answers after %.2f s; first paint done after %.2f s "
              "(longest wait for an answer during it %.0f ms, goal <= 100 ms: %s)"
              % (POINTS, size / 1e6, figures[0], figures[1], figures[2] * 1000,
                 "met" if figures[2] <= 0.1 else "MISSED"))
        per_point = (grown - size) / POINTS
        # A point is 16 bytes in the 32-bit program; as in the parse benchmark, 1% on top is for what
        # does not grow with the points: the shapes' records and names and the view's bitmap. The text
        # goes back to the system piece by piece as it is parsed: the peak is the whole text beside the
        # points parsed before the first pieces went back, never the whole text and all the points.
        print("peak memory %.0f MB resident (%.1f MB before the key, %.1f MB before the dialog opened; peak "
              "%s: the file's size + %.2f bytes per point, as the text goes back piece by piece while it is "
              "parsed; goal <= 16, +1%% for shapes, names and the view's bitmap: %s), %.0f MB virtual"
              % (rss, resident_before, resident_before_dialog,
                 "counted from the key" if before.get("peak reset") else "of the whole run", per_point,
                 "met" if per_point <= 16 * 1.01 else "MISSED", vm))
        if not drawn():
            problems.append("the drawing of the %d-point walk is not on screen" % POINTS)

        # A paint of its own: the window minimized and restored.
        shown = main.rect()
        s.keys("alt+space", "n", window=main)
        e2e.wait_until(lambda: main.rect().top != shown.top, what="the main window to be minimized")
        t0 = time.time()
        s.keys("alt+space", "r")
        e2e.wait_until(lambda: main.rect().top == shown.top, timeout=300, interval=0.05,
                       what="the main window to be restored")
        painted, waited = busy_until(watcher, e2e, t0, "the repaint to end")
        print("a repaint of %d points (restored): idle again after %.2f s, longest wait for an answer "
              "%.0f ms" % (POINTS, painted - t0, waited * 1000))
        watcher.close()

        document = os.path.join(s.workdir, "large.kvx")
        t_save = save_as(s, e2e, imp, main, document)
        summary = kvx_summary(document)
        expected = (SECTIONS, ["walk %d" % k for k in range(SECTIONS)], POINTS, first_point, last_point)
        print("saved %s (%.1f MB) in %.1f s: %d shapes, %d points"
              % (os.path.basename(document), os.path.getsize(document) / 1e6, t_save, summary[0], summary[2]))
        if summary != expected:
            problems.append("the saved document is not the import: %r" % (summary[:1] + summary[2:],))

        # --- more than the address space holds ---
        huge = os.path.join(s.workdir, "huge.dat")
        started = time.monotonic()
        size = write_huge_dat(huge)
        print("generated %s: %.0f MB of %r lines, %d points (%.1f s)"
              % (os.path.basename(huge), size / 1e6, HUGE_LINE, size // len(HUGE_LINE), time.monotonic() - started))
        dlg = imp.open_import_dialog(s, main)
        imp.type_file_name(s, dlg, huge)
        t0 = time.monotonic()
        s.keys("Return")
        e2e.wait_until(lambda: box_text() or not app.running(), timeout=600, interval=0.5,
                       what="a message about the huge import")
        t_box = time.monotonic() - t0
        text = box_text()
        rss, vm = memory_mb(pid, "VmHWM", "VmPeak") if pid and app.running() else (0, 0)
        print("import of %.0f MB: %r after %.1f s; peak memory %.0f MB resident, %.0f MB virtual"
              % (size / 1e6, text, t_box, rss, vm))
        if not app.running():
            problems.append("the program ended during the huge import (exit code %s)" % app.process.poll())
            return report(problems)
        if text != imp.NO_MEMORY:
            problems.append("the huge import showed %r, not the memory message" % text)
        os.remove(huge)
        s.keys("Return")
        e2e.wait_until(lambda: not box_text(), what="the message box to close")

        before = os.stat(document).st_mtime_ns
        s.keys("ctrl+s", window=main)
        e2e.wait_until(lambda: modified_since(document, before) and answering(), timeout=300,
                       what="large.kvx to be saved again")
        if kvx_summary(document) != expected:
            problems.append("after the failed import the document holds %r" % (kvx_summary(document)[2],))
        else:
            print("after the failed import the document still holds its %d points" % POINTS)

        small = os.path.join(s.workdir, "small.dat")
        shapes = drawing.fixture()
        imp.write_dat(small, shapes)
        imp.import_file(s, main, small)
        e2e.wait_until(lambda: drawing.shows(shapes), timeout=60, what="a small import after the failed one")
        print("a small import afterwards works")
        main.close()
        box, question = imp.message_box(s)
        s.keys("n")
        app.wait(timeout=60)
    return report(problems)


def modified_since(path, mtime_ns):
    """The file is there and newer (a save replaces it by a new file: it may be missing for a moment)."""
    try:
        return os.stat(path).st_mtime_ns != mtime_ns
    except FileNotFoundError:
        return False


def save_as(s, e2e, imp, main, path):
    s.keys("alt+f", "a", window=main)
    dlg = s.find_window("Save As")
    imp.type_file_name(s, dlg, path)
    t0 = time.monotonic()
    s.keys("Return")
    e2e.wait_until(lambda: os.path.exists(path) and main.text().startswith(os.path.basename(path)[:5]),
                   timeout=300, interval=0.2, what="%s to be saved" % path)
    return time.monotonic() - t0


def report(problems):
    for problem in problems:
        print("FAILED: %s" % problem)
    return 1 if problems else 0


if __name__ == "__main__":
    if len(sys.argv) != 5:
        sys.exit(__doc__)
    sys.exit(main(*sys.argv[1:]))
