"""Printing and preview of large random walks (inside scripts/test-env; `make bench` runs it there).

The walk: 5,000,000 points in 100 shapes, steps of up to 4 dots each way inside 900 x 600 dots, reflected
at the edges (bench_print.exe writes it). Each figure is taken over several runs, printed as its best and
its range, beside its goal and the same run's comparison:
1. `korvex.exe /p walk.kvx` until the program ends, against gnuplot's postscript terminal plotting the same
   walk `with lines` (goal: at most gnuplot's time);
2. the same `/p` until the PDF has landed (the queue empty, the file written), against gnuplot's pdfcairo
   terminal (goal: at most gnuplot's time);
3. the job's size as the print server received it (its access log), goal <= 16 MB, beside gnuplot's
   PostScript; the PDF's size beside gnuplot's PDF;
4. the print preview until drawn, against the screen's whole drawing of the same walk (goal <= 2x), and a
   zoom step and a repaint (kept images);
5. 100,000,000 points: `/p` until the program ends (goal <= 10 s) and the preview (goal <= 2 s);
6. the drawing size from which a page image lands sooner than vectors: one page of walks of several sizes
   printed both ways (bench_print.exe page), until the PDF has landed; and the size from which the
   preview is drawn sooner from the page image (bench_print.exe previewsizes).
gnuplot (gnuplot-nox) is installed for the comparison if it is missing; where it can't be, the bench says
so and leaves the comparison out.

Usage: print_bench.py KORVEX_EXE BENCH_PRINT_EXE PROBE_EXE E2E_DIR"""

import os
import re
import shutil
import subprocess
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
import gnuplot_yardstick  # noqa: E402

RUNS = 3
WALK = 5_000_000
HUGE = 100_000_000
SIZES = [2_000, 5_000, 10_000, 20_000, 50_000, 200_000]
PREVIEW_SIZES = [1_000, 2_000, 5_000, 10_000, 20_000, 50_000, 100_000]
PRINT_IMAGE_FROM, PREVIEW_IMAGE_FROM = 20_000, 5_000  # the program's thresholds (CPageImageChoice)


def spread(values):
    return "%.2f s (%.2f-%.2f over %d runs)" % (min(values), min(values), max(values), len(values))


def verdict(ok):
    return "met" if ok else "MISSED"


class Bench:
    def __init__(self, s, e2e, korvex, helper):
        self.s, self.e2e, self.korvex, self.helper = s, e2e, korvex, helper
        self.cups = os.path.dirname(os.environ.get("CUPS_SERVER", ""))

    def write_walk(self, points, path):
        app = self.s.start(self.helper, ["write", str(points), self.e2e.wine_path(path)])
        assert app.wait(timeout=1200) == 0, "bench_print could not write %s" % path
        return path

    def job_bytes(self):
        """The size of the last job the print server received, from its access log."""
        try:
            with open(os.path.join(self.cups, "access_log")) as f:
                lines = [l for l in f if "Print-Job" in l or "Send-Document" in l]
        except OSError:
            return None
        m = lines and re.search(r'" \d+ (\d+) ', lines[-1])
        return int(m.group(1)) if m else None

    def printed(self, command, timeout=900):
        """(seconds until the program ended, seconds until the PDF had landed, the PDF) of one print."""
        before = self.s.pdfs()
        t0 = time.monotonic()
        app = self.s.start(*command)
        assert app.wait(timeout=timeout) == 0, "the print ended badly: %s" % (command,)
        ended = time.monotonic() - t0

        # Landed: the queue empty, no job failed (a failed job's PDF is a blank page), the PDF there.
        pdf = self.s.wait_for_new_pdf(before, timeout=timeout, interval=0.05)
        return ended, time.monotonic() - t0, pdf

    def korvex_print(self, path):
        return self.printed((self.korvex, ["/p", self.e2e.wine_path(path)]))

    def page(self, points, mode):
        return self.printed((self.helper, ["page", str(points), mode]))

    def preview(self, points, runs):
        out = subprocess.run(["wine", self.helper, "preview", str(points), str(runs)], capture_output=True,
                             timeout=1800).stdout.decode(errors="replace")
        return {k: float(v) for k, v in re.findall(r"^(\w+) ([\d.]+)", out, re.M)}

    def preview_sizes(self, runs):
        """{points: (vectors ms, image ms)}: the preview until drawn, both ways, best of runs."""
        out = subprocess.run(["wine", self.helper, "previewsizes", str(runs)] + [str(n) for n in PREVIEW_SIZES],
                             capture_output=True, timeout=1800).stdout.decode(errors="replace")
        return {int(n): (float(v), float(i)) for n, v, i in re.findall(r"^size (\d+) ([\d.]+) ([\d.]+)", out, re.M)}


def kvx_to_text(kvx, out):
    """The walk's x, y as text for gnuplot, a blank line between shapes."""
    import struct
    with open(kvx, "rb") as f, open(out, "w") as t:
        (count,) = struct.unpack("<i", f.read(4))
        for _ in range(count):
            length = f.read(1)[0]
            f.read(length)
            _, n = struct.unpack("<ii", f.read(8))
            values = struct.unpack("<%di" % (3 * n), f.read(12 * n))
            t.write("".join("%d %d\n" % (values[i], values[i + 1]) for i in range(0, 3 * n, 3)))
            t.write("\n")


def gnuplot_time(data, terminal, out):
    script = ("set terminal %s; set output '%s'; unset key; unset border; unset tics; "
              "plot '%s' using 1:2 with lines lc rgb 'black'" % (terminal, out, data))
    return gnuplot_yardstick.seconds(script)


def main(korvex, helper, probe, e2e_dir):
    korvex, helper, probe, e2e_dir = map(os.path.abspath, (korvex, helper, probe, e2e_dir))
    sys.path.insert(0, e2e_dir)
    os.environ["KORVEX_EXE"], os.environ["KORVEX_PROBE"] = korvex, probe
    import korvex_e2e as e2e
    problems = []
    with e2e.Session() as s:
        b = Bench(s, e2e, korvex, helper)
        walk = b.write_walk(WALK, os.path.join(s.workdir, "walk5m.kvx"))

        plot = gnuplot_yardstick.available()
        gp = {}
        if plot:
            data = os.path.join(s.workdir, "walk5m.txt")
            kvx_to_text(walk, data)
            for name, terminal in (("ps", "postscript"), ("pdf", "pdfcairo")):
                out = os.path.join(s.workdir, "gnuplot." + name)
                gp[name] = [gnuplot_time(data, terminal, out) for _ in range(RUNS)]
                gp[name + " bytes"] = os.path.getsize(out)
        else:
            print("gnuplot is not installed and could not be: no same-run comparison with it")

        ends, lands, jobs, pdfs = [], [], [], []
        for _ in range(RUNS):
            ended, landed, pdf = b.korvex_print(walk)
            ends.append(ended)
            lands.append(landed)
            jobs.append(b.job_bytes())
            pdfs.append(os.path.getsize(pdf))
        print("/p of %d points until the program ends: %s" % (WALK, spread(ends)))
        if "ps" in gp:
            print("  gnuplot postscript: %s; goal <= gnuplot's: %s" % (spread(gp["ps"]),
                                                                      verdict(min(ends) <= min(gp["ps"]))))
        print("/p of %d points until the PDF has landed: %s" % (WALK, spread(lands)))
        if "pdf" in gp:
            print("  gnuplot pdfcairo: %s; goal <= gnuplot's: %s" % (spread(gp["pdf"]),
                                                                    verdict(min(lands) <= min(gp["pdf"]))))
        if jobs[-1] is not None:
            print("job sent to the queue: %.2f MB (goal <= 16 MB: %s)%s" % (
                jobs[-1] / 1e6, verdict(jobs[-1] <= 16e6),
                "; gnuplot postscript %.1f MB" % (gp["ps bytes"] / 1e6) if "ps" in gp else ""))
            if jobs[-1] > 16e6:
                problems.append("the job is larger than 16 MB")
        else:
            print("job size: the print server's access log could not be read")
        print("PDF: %.2f MB%s" % (pdfs[-1] / 1e6,
                                  "; gnuplot pdfcairo %.1f MB" % (gp["pdf bytes"] / 1e6) if "pdf" in gp else ""))

        p = b.preview(WALK, RUNS)
        if p:
            ratio = p["preview"] / p["screen"]
            print("preview of %d points drawn: %.0f ms, the screen's whole drawing %.0f ms: %.1fx (goal <= 2x: "
                  "%s); a zoom step %.0f ms, a repaint from the kept image %.1f ms"
                  % (WALK, p["preview"], p["screen"], ratio, verdict(ratio <= 2), p["zoom"], p["again"]))
        else:
            problems.append("the preview bench gave no figures")

        # The threshold: vectors against the page image, one page until the PDF has landed.
        print("one page until the PDF has landed, vectors against the page image:")
        crossing = None
        for n in SIZES:
            v = [b.page(n, "vectors")[1] for _ in range(RUNS)]
            i = [b.page(n, "image")[1] for _ in range(RUNS)]
            print("  %7d points: vectors %s, image %s" % (n, spread(v), spread(i)))
            if crossing is None and sorted(i)[len(i) // 2] < sorted(v)[len(v) // 2]:
                crossing = n
        print("the page image lands sooner from about %s points (the program chooses it from %d)"
              % (crossing, PRINT_IMAGE_FROM))

        sizes = b.preview_sizes(5)
        print("the preview until drawn, vectors against the page image (best of 5):")
        for n, (v, i) in sorted(sizes.items()):
            print("  %7d points: vectors %.1f ms, image %.1f ms" % (n, v, i))
        # The smallest size from which the image is sooner at every size above it too.
        sooner = [n for n in sorted(sizes) if all(sizes[m][1] < sizes[m][0] for m in sizes if m >= n)]
        print("the preview is drawn sooner from the page image from about %s points (the program chooses it "
              "from %d)" % (sooner[0] if sooner else None, PREVIEW_IMAGE_FROM))
        os.remove(walk)

        free = shutil.disk_usage(s.workdir).free
        if free < 3e9:
            print("SKIPPED the %d-point figures: %.1f GB free" % (HUGE, free / 1e9))
        else:
            huge = b.write_walk(HUGE, os.path.join(s.workdir, "walk100m.kvx"))
            ended, landed, _ = b.korvex_print(huge)
            print("/p of %d points: ends after %.2f s (goal <= 10 s: %s), PDF landed after %.2f s"
                  % (HUGE, ended, verdict(ended <= 10), landed))
            os.remove(huge)
            p = b.preview(HUGE, 1)
            if p:
                print("preview of %d points drawn: %.2f s (goal <= 2 s: %s)"
                      % (HUGE, p["preview"] / 1000, verdict(p["preview"] <= 2000)))
    for problem in problems:
        print("FAILED: %s" % problem)
    return 1 if problems else 0


if __name__ == "__main__":
    if len(sys.argv) != 5:
        sys.exit(__doc__)
    sys.exit(main(*sys.argv[1:]))
