"""Starts korvex.exe (with a document, if given) in the test environment,
waits for its main window, saves a screenshot of that window, prints the
path and ends the program.  Usage: screenshot-main.py EXE SHOT [DOC]"""

import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "e2e"))
import korvex_e2e as e2e  # noqa: E402

MAIN_TITLE = "Untitled - korvex"


def main(exe, shot, doc=None):
    with e2e.Session() as s:
        app = s.start(exe, [e2e.wine_path(doc)] if doc else [])
        if doc:
            # "name.kvx - korvex", or "name - korvex" where extensions are hidden.
            stem = os.path.splitext(os.path.basename(doc))[0]
            window = s.find_window(stem, prefix=True, timeout=60)
        else:
            window = s.find_window(MAIN_TITLE, timeout=60)
        window.wait_painted()
        s.screenshot(shot, rect=window.rect())
        print("run-korvex: main window %r; screenshot: %s" % (window.title, shot))
        window.close()
        try:
            code = app.wait(timeout=15)
        except e2e.E2EError:
            print("run-korvex: the program did not end within 15 s; stopped it", file=sys.stderr)
            return 1
        return 0 if code == 0 else code


if __name__ == "__main__":
    if len(sys.argv) not in (3, 4):
        sys.exit(__doc__)
    sys.exit(main(*sys.argv[1:]))
