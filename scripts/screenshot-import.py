"""Starts korvex.exe in the test environment, imports a sample with File >
Import... as a user would, and saves a screenshot of the main window.
Usage: screenshot-import.py EXE DAT SHOT"""

import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "e2e"))
import korvex_e2e as e2e  # noqa: E402
from test_import_support import import_file, start  # noqa: E402


def main(exe, dat, shot):
    os.environ["KORVEX_EXE"] = exe
    with e2e.Session() as s:
        app, window = start(s)
        import_file(s, window, os.path.abspath(dat))
        window.wait_painted()
        s.screenshot(shot, rect=window.rect())
        print("screenshot of %s imported: %s" % (os.path.basename(dat), shot))
        app.process.kill()
    return 0


if __name__ == "__main__":
    if len(sys.argv) != 4:
        sys.exit(__doc__)
    sys.exit(main(*sys.argv[1:]))
