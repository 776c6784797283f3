"""File > Import... of a file that can't be imported, through the real
program: a typed name of a missing file, a file another program holds open,
a file too large for the program's memory. Each is reported in a message box
captioned "korvex" that names the problem, and the document keeps its shapes,
its title and its modified flag: once the box is gone and the view has
painted itself again, it shows the same drawing."""

import os

import korvex_e2e as e2e
from test_import_support import (ASK_TO_SAVE, APP_NAME, FILE_NOT_FOUND, FILE_SHARING, NO_MEMORY, OLD_SHAPES,
                                 Drawing, gone, import_file, message_box, repaint, start, type_file_name, write_dat,
                                 write_fixture, write_kvx)

HOLDER = os.environ.get("KORVEX_FILE_HOLDER") or os.path.join(
    os.environ.get("KORVEX_BUILD_DIR", "build"), "tests", "korvex_file_holder.exe")


def missing_file(s):
    return os.path.join(s.workdir, "no such figure.dat"), FILE_NOT_FOUND


def file_held_open(s):
    """A file that another Wine program has open without sharing."""
    path = os.path.join(s.workdir, "held.dat")
    write_dat(path, OLD_SHAPES)
    holder = s.start(HOLDER, [e2e.wine_path(path)])
    e2e.wait_until(lambda: "held" in holder.output() or not holder.running(), what="the file holder")
    assert holder.running(), holder.output()
    return path, FILE_SHARING


def file_too_large(s):
    """Over 4 GiB: one read into one buffer can't take it in a 32-bit program. Sparse: no disk used."""
    path = os.path.join(s.workdir, "huge.dat")
    with open(path, "wb") as f:
        f.truncate(4 * 1024 ** 3 + 2)
    return path, NO_MEMORY


FAILURES = (missing_file, file_held_open, file_too_large)


def expected_text(message, path):
    return message % e2e.wine_path(path) if "%s" in message else message


def check_failed_import(s, main, drawing, shapes, failure):
    """Imports failure's file over a window that shows shapes; checks the box, then the drawing once the
    view has painted itself again."""
    title = main.text()
    path, message = failure(s)
    import_file(s, main, path)
    box, text = message_box(s)
    assert text == expected_text(message, path), "%s: %r" % (failure.__name__, text)
    s.keys("Return")
    gone(box)
    repaint(s, main)
    drawing.wait_shows(shapes, "the document's shapes after the %s message" % failure.__name__)
    assert main.text() == title, (failure.__name__, main.text())


def test_failed_import_keeps_imported_shapes_and_modified_flag(s):
    app, main = start(s)
    drawing = Drawing(s, main)
    shapes, path = write_fixture(s, drawing)
    import_file(s, main, path)
    drawing.wait_shows(shapes, "the imported shapes")

    for failure in FAILURES:
        check_failed_import(s, main, drawing, shapes, failure)

    # Still modified: closing asks first.
    main.close()
    box, text = message_box(s)
    assert text == ASK_TO_SAVE % "Untitled", text
    s.keys("n")
    assert app.wait() == 0


def test_failed_import_leaves_opened_document_unmodified(s):
    app, main = start(s)
    drawing = Drawing(s, main)
    shapes = drawing.fixture()
    document = os.path.join(s.workdir, "plan.kvx")
    write_kvx(document, shapes)
    s.keys("ctrl+o", window=main)
    dlg = s.find_window("Open")
    type_file_name(s, dlg, document)
    s.keys("Return")
    gone(dlg)
    e2e.wait_until(lambda: main.text().startswith("plan"), what="plan.kvx in the title")
    drawing.wait_shows(shapes, "the opened document's drawing")
    for failure in FAILURES:
        check_failed_import(s, main, drawing, shapes, failure)

    # Not modified: closing ends the program without a question.
    main.close()
    assert app.wait() == 0, "closing after a failed import asked to save or failed"
    assert not [w for w in s.windows() if w.title == APP_NAME]


if __name__ == "__main__":
    e2e.run_tests(test_failed_import_keeps_imported_shapes_and_modified_flag,
                  test_failed_import_leaves_opened_document_unmodified)
