# ctest-timeout: 300
"""File > Import... of a file that changes or fails while the real program reads it. The import maps a
large file; another program cuts it short or grows it while the program waits at its test hold
"file-mapped" (the file mapped, none of its pages read yet). A file cut short is reported as read past
its end; the document keeps its shapes and its title, and the program goes on. A file grown meanwhile
imports as it was when the import took it: the appended lines never show. (A file whose reads fail:
test_import_failing_fs.py.)"""

import os

import korvex_e2e as e2e
from test_import_support import (APP_NAME, OLD_SHAPES, Drawing, Shape, gone, import_file, message_box, repaint,
                                 write_kvx)

READ_PAST_END = "An attempt was made to read past the end of %s."
HOLD = "file-mapped"
PAD_POINT = b"-100,-100,0\r\n"   # outside the view: draws nothing
LAST_LINE = b"-100,-100,9"       # the same, without a line end
LARGE_BYTES = 8 << 20            # parsed in chunks on several threads
PAGE = 4096


def large_dat(shapes, size=LARGE_BYTES):
    """The text of shapes, then a section of points outside the view up to about size bytes."""
    head = e2e.dat_bytes(shapes) + b"[pad]\r\n"
    return head + PAD_POINT * ((size - len(head)) // len(PAD_POINT))


def start_with_document(s, env=None):
    """korvex.exe with plan.kvx (OLD_SHAPES) open and drawn: (app, main window, its title, Drawing)."""
    document = os.path.join(s.workdir, "plan.kvx")
    write_kvx(document, OLD_SHAPES)
    app = s.start(args=[e2e.wine_path(document)], env=env)
    main = s.find_window("plan.kvx - %s" % APP_NAME)
    drawing = Drawing(s, main)
    drawing.wait_shows(OLD_SHAPES, "the opened document's drawing")
    return app, main, main.text(), drawing


def check_failed(s, main, title, drawing, message, path, kept=OLD_SHAPES):
    """The import's message box says message about path; once it is closed the document is as it was
    (its shapes kept, its title)."""
    box, text = message_box(s)
    assert text == message % e2e.wine_path(path), text
    s.keys("Return")
    gone(box)
    repaint(s, main)
    drawing.wait_shows(kept, "the document's shapes after the failed import")
    assert main.text() == title, main.text()


def check_imports_afterwards(s, main, drawing):
    """A small import after the failure works: the program and its memory are whole. Returns its
    shapes."""
    shapes = drawing.fixture()
    path = os.path.join(s.workdir, "small.dat")
    e2e.write_dat(path, shapes)
    import_file(s, main, path)
    drawing.wait_shows(shapes, "a small import after the failed one")
    return shapes


def import_changed_at_hold(s, change):
    """Starts the program with plan.kvx, imports large.dat (the fixture's shapes and padding), and runs
    change(path) while the program holds with the file mapped; (app, main, title, drawing, path,
    shapes)."""
    holds = e2e.Holds(s)
    holds.hold(HOLD)
    app, main, title, drawing = start_with_document(s, holds.env())
    shapes = drawing.fixture()
    path = os.path.join(s.workdir, "large.dat")
    with open(path, "wb") as f:
        f.write(large_dat(shapes) + LAST_LINE)
    assert os.path.getsize(path) % PAGE != 0, "a file that fills its last page is read, not mapped"
    import_file(s, main, path)
    holds.wait_reached(HOLD)
    change(path)
    holds.release(HOLD)
    return app, main, title, drawing, path, shapes


def test_file_cut_short_during_import_is_read_past_its_end(s):
    app, main, title, drawing, path, _ = import_changed_at_hold(s, lambda p: os.truncate(p, 1 << 20))
    check_failed(s, main, title, drawing, READ_PAST_END, path)
    assert app.running()
    check_imports_afterwards(s, main, drawing)


def test_file_grown_during_import_imports_as_it_was(s):
    grown = Shape("grown", [(5, 5, 0), (300, 300, 0)])

    def grow(p):
        # Over the rest of the page of the NUL that ends the text, and beyond it.
        with open(p, "ab") as f:
            f.write(b"1" * (2 * PAGE) + b"\r\n" + e2e.dat_bytes([grown]))
    app, main, title, drawing, path, shapes = import_changed_at_hold(s, grow)
    # Exactly the fixture's lines: a grown line, or a message box over the view, would show.
    drawing.wait_shows(shapes, "the imported shapes without the grown ones")
    assert app.running()
    assert not [w for w in s.windows() if w.title == APP_NAME], "a message box after the import"


if __name__ == "__main__":
    e2e.run_tests(test_file_cut_short_during_import_is_read_past_its_end,
                  test_file_grown_during_import_imports_as_it_was)
