"""Large imports in the real 32-bit program under Wine, through File > Import...
with real keys (inside scripts/test-env; `make bench` runs it there):

1. korvex.exe is linked large-address-aware (without it a 32-bit process has
   2 GB of address space, with it up to 4 GB under a 64-bit system).
2. A file of 10,000,000 points (100 sections, CR LF) imports: no message box,
   the drawing appears, and File > Save As writes a document that holds all
   the points. Figures: the import's time until the program answers again
   (the first paint included), until the drawing is on screen, a repaint's
   time, the save's time, the process's peak memory (resident and virtual,
   from /proc).
3. A file of 1 GiB of two-digit lines (357,913,941 points, 4.3 GB of points)
   can't be held: "There is not enough memory to complete this operation."
   appears, the program keeps running, the document still holds its
   10,000,000 points (saved again and read back), and a small import
   afterwards works (the memory was given back).

Usage: large_import_bench.py KORVEX_EXE PROBE_EXE E2E_DIR
Needs about 1.5 GB of free disk in the temporary folder and 5 GB of memory."""

import os
import shutil
import struct
import subprocess
import sys
import time

POINTS = 10_000_000
SECTIONS = 100
HUGE_BYTES = 1024 ** 3
HUGE_LINE = b"11\n"            # two characters: a point (a one-character line would be skipped)
SWEEP = 600                    # x runs 10..610 and back: one-pixel segments, cheap to draw


def section_point(section, i):
    """The i-th point of a section: a horizontal zig-zag of one-pixel steps, one row per section."""
    phase = i % (2 * SWEEP)
    x = 10 + (phase if phase < SWEEP else 2 * SWEEP - phase)
    return x, 10 + 6 * section, i


def write_large_dat(path):
    per_section = POINTS // SECTIONS
    with open(path, "wb") as f:
        for section in range(SECTIONS):
            f.write(b"[row %d]\r\n" % section)
            # The rows repeat with period 2 * SWEEP in x; z (the index) makes every line different.
            f.write(b"".join(b"%d,%d,%d\r\n" % section_point(section, i) for i in range(per_section)))
    return os.path.getsize(path)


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


def large_address_aware(exe):
    out = subprocess.run([os.environ.get("KORVEX_OBJDUMP") or "i686-w64-mingw32-objdump", "-p", exe],
                         check=True, capture_output=True, timeout=60).stdout.decode()
    for line in out.splitlines():
        if line.startswith("Characteristics"):
            return bool(int(line.split()[1], 16) & 0x20)
    return False


def main(korvex, probe, e2e_dir):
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
        if free < HUGE_BYTES + 600 * 1024 ** 2:
            print("SKIPPED: %.1f GB free in %s, 1.6 GB needed" % (free / 1024 ** 3, s.workdir))
            return 0
        started = time.monotonic()
        large = os.path.join(s.workdir, "large.dat")
        size = write_large_dat(large)
        print("generated %s: %d points in %d sections, %.1f MB (%.1f s)"
              % (os.path.basename(large), POINTS, SECTIONS, size / 1e6, time.monotonic() - started))

        app, main = imp.start(s)
        pid = linux_pid_of(app, korvex)
        if not pid:
            print("(no Linux process of korvex.exe found: memory figures left out)")
        drawing = imp.Drawing(s, main)
        # Each row is drawn from x = 10 to 10 + SWEEP inclusive.
        rows = [imp.Shape("row %d" % k, [(10, 10 + 6 * k), (11 + SWEEP, 10 + 6 * k)]) for k in range(SECTIONS)]

        def box_text():
            boxes = [w for w in s.windows() if w.title == imp.APP_NAME]
            return boxes and boxes[0].control_texts().get(imp.MESSAGE_TEXT, "?")

        def answering():
            return main.text() != ""     # the probe's WM_GETTEXT times out while the program is busy

        # --- 10,000,000 points ---
        (resident_before,) = memory_mb(pid, "VmRSS") if pid else (0,)
        dlg = imp.open_import_dialog(s, main)
        imp.type_file_name(s, dlg, large)
        t0 = time.monotonic()
        s.keys("Return")
        e2e.wait_until(lambda: not dlg.exists() and (answering() or box_text()), timeout=600, interval=0.2,
                       what="the program to answer after the import")
        t_answer = time.monotonic() - t0
        e2e.wait_until(lambda: box_text() or drawing.shows(rows), timeout=600, interval=0.5,
                       what="the drawing of the large import")
        t_drawn = time.monotonic() - t0
        if box_text():
            problems.append("the import of %d points showed %r" % (POINTS, box_text()))
        rss, vm = memory_mb(pid, "VmHWM", "VmPeak") if pid else (0, 0)
        grown = (rss - resident_before) * 1024 ** 2
        print("import of %d points (%.1f MB): answers after %.1f s, drawn after %.1f s; peak memory %.0f MB "
              "resident (%.0f MB before: the import took the file's size + %.1f bytes per point), %.0f MB virtual"
              % (POINTS, size / 1e6, t_answer, t_drawn, rss, resident_before, (grown - size) / POINTS, vm))

        # A paint of its own: the window minimized and restored, timed until the program answers.
        shown = main.rect()
        s.keys("alt+space", "n", window=main)
        e2e.wait_until(lambda: main.rect().top != shown.top, what="the main window to be minimized")
        t0 = time.monotonic()
        s.keys("alt+space", "r")
        e2e.wait_until(lambda: main.rect().top == shown.top and answering(), timeout=300, interval=0.2,
                       what="the program to answer after a repaint")
        print("a repaint of %d points: the program answers after %.1f s" % (POINTS, time.monotonic() - t0))

        document = os.path.join(s.workdir, "large.kvx")
        t_save = save_as(s, e2e, imp, main, document)
        summary = kvx_summary(document)
        expected = (SECTIONS, ["row %d" % k for k in range(SECTIONS)], POINTS, (10, 10, 0),
                    section_point(SECTIONS - 1, POINTS // SECTIONS - 1))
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
    if len(sys.argv) != 4:
        sys.exit(__doc__)
    sys.exit(main(*sys.argv[1:]))
