"""Starts korvex.exe in the test environment, imports a sample with File >
Import... as a user would, opens File > Print Preview and saves a screenshot
of the main window showing the page.  Usage: screenshot-preview.py EXE DAT SHOT"""

import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "e2e"))
import korvex_e2e as e2e  # noqa: E402
from test_import_support import import_file, start  # noqa: E402


def preview_shown(window):
    return any(c.id == e2e.AFX_IDW_PREVIEW_BAR and c.visible for c in window.children())


def main(exe, dat, shot):
    os.environ["KORVEX_EXE"] = exe
    with e2e.Session() as s:
        app, window = start(s)
        import_file(s, window, os.path.abspath(dat))
        s.keys("alt+f", "v", window=window)
        e2e.wait_until(lambda: preview_shown(window), what="the print preview")
        window.wait_painted()
        s.screenshot(shot, rect=window.rect())
        print("screenshot of the print preview of %s: %s" % (os.path.basename(dat), shot))
        app.process.kill()
    return 0


if __name__ == "__main__":
    if len(sys.argv) != 4:
        sys.exit(__doc__)
    sys.exit(main(*sys.argv[1:]))
