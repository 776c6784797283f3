"""File > Import... through the real program and the system's Open dialog,
with real keys: the imported shapes replace the document's and are drawn,
the title stays, the document is marked modified and a later Save writes the
imported shapes to the document's own file; the dialog opens as the command
wants it; Cancel changes nothing."""

import os
import random
import re

import korvex_e2e as e2e
from test_import_support import (ASK_TO_SAVE, APP_NAME, BLACK, FILE_NAME_BOX, FILE_TYPE_BOX, OLD_SHAPES,
                                 READ_ONLY_BOX, UNTITLED, Drawing, Shape, gone, import_file, message_box,
                                 open_import_dialog, read_kvx, repaint, start, start_with_old_document,
                                 type_file_name, write_dat, write_fixture)

WS_DISABLED = 0x08000000


def test_import_draws_and_marks_untitled_document_modified(s):
    app, main = start(s)
    drawing = Drawing(s, main)
    shapes, path = write_fixture(s, drawing)

    import_file(s, main, path)
    drawing.wait_shows(shapes, "the imported shapes in the view")
    assert main.text() == UNTITLED, main.text()

    # Modified: File > New asks first. No discards the shapes.
    s.keys("alt+f", "n", window=main)
    box, text = message_box(s)
    assert text == ASK_TO_SAVE % "Untitled", text
    s.keys("n")
    gone(box)
    e2e.wait_until(lambda: drawing.shows([]), what="an empty view after File > New")
    assert main.text() == UNTITLED, main.text()
    main.close()
    assert app.wait() == 0


def test_import_replaces_opened_document_and_save_writes_it_back(s):
    app, main, document, title, drawing = start_with_old_document(s)
    shapes, path = write_fixture(s, drawing)

    import_file(s, main, path)
    drawing.wait_shows(shapes, "the imported shapes in place of the document's")
    assert main.text() == title, "the title was %r, is %r after the import" % (title, main.text())

    # Save writes to the document's own file, without asking for a name.
    before = os.stat(document).st_mtime_ns
    s.keys("ctrl+s", window=main)
    e2e.wait_until(lambda: os.stat(document).st_mtime_ns != before, what="plan.kvx to be saved")
    e2e.wait_until(lambda: read_kvx(document) == shapes, what="the imported shapes in plan.kvx")
    assert [w.title for w in s.windows() if w.title in ("Save As", APP_NAME)] == []
    main.close()
    assert app.wait() == 0, "closing after the save asked a question or failed"


def test_open_dialog_as_the_command_shows_it(s):
    app, main = start(s)
    dlg = open_import_dialog(s, main)
    assert dlg.cls == "#32770", dlg.cls
    # Modal over the program's window: the main window takes no input while it is up.
    assert main.style()[0] & WS_DISABLED, "the main window is enabled under the Open dialog"
    assert dlg.child(FILE_NAME_BOX).text == "*.dat"
    assert not dlg.child(READ_ONLY_BOX).visible, "the read-only check box is shown"

    # Two file types, "Dat files" first and selected, then "All files" and no more: Down, Down, Up
    # comes back to the first only when there are two.
    types = dlg.child(FILE_TYPE_BOX).window()
    assert types.text() == "Dat files", types.text()
    s.keys("alt+t", "Down")
    e2e.wait_until(lambda: types.text() == "All files", what="All files as the second type")
    s.keys("Down", "Up")
    e2e.wait_until(lambda: types.text() == "Dat files", what="Dat files again, after Down and Up")

    # A name typed without extension gets ".dat".
    drawing = Drawing(s, main)
    shapes, _ = write_fixture(s, drawing)
    type_file_name(s, dlg, os.path.join(s.workdir, "figure"))
    s.keys("Return")
    gone(dlg)
    drawing.wait_shows(shapes, "figure.dat imported for the name figure")
    main.close()
    box, text = message_box(s)
    assert text == ASK_TO_SAVE % "Untitled", text
    s.keys("n")
    assert app.wait() == 0


def test_cancel_changes_nothing(s):
    """Each way out of the dialog, with the name of a real file typed in: the document stays as it
    was opened, unmodified, and Save writes its own shapes."""
    app, main, document, title, drawing = start_with_old_document(s)
    decoy, path = write_fixture(s, drawing)

    def cancel_button(dlg):
        s.click_control(dlg.child(2))

    for name, close in (("Escape", lambda dlg: s.keys("Escape")),
                        ("Cancel button", cancel_button),
                        ("Alt+F4", lambda dlg: s.keys("alt+F4"))):
        dlg = open_import_dialog(s, main)
        type_file_name(s, dlg, path)
        close(dlg)
        gone(dlg, "the Open dialog to close by %s" % name)
        repaint(s, main)
        drawing.wait_shows(OLD_SHAPES, "the document's own drawing after %s" % name)
        assert drawing.shows_none_of(decoy), "the file was imported after %s" % name
        assert main.text() == title, (name, main.text())

    before = os.stat(document).st_mtime_ns
    s.keys("ctrl+s", window=main)
    e2e.wait_until(lambda: os.stat(document).st_mtime_ns != before, what="plan.kvx to be saved")
    assert read_kvx(document) == OLD_SHAPES, read_kvx(document)
    main.close()
    assert app.wait() == 0, "closing asked to save: a cancelled import marked the document modified"


SAMPLES = os.path.join(os.environ.get("KORVEX_SOURCE_DIR", os.path.join(os.path.dirname(__file__), "..", "..")),
                       "samples")


def plain_sample_shapes(path):
    """The shapes of a sample written plainly, as the samples are: CR LF lines, each a "[name]" header,
    three integers separated by commas, or empty."""
    with open(path, "rb") as f:
        lines = f.read().decode("latin-1").split("\n")
    assert lines[-1] == "", "%s: no line end after the last line" % path
    shapes = []
    for number, line in enumerate(lines[:-1], 1):
        header = re.fullmatch(r"\[(.*)\]\r", line)
        point = re.fullmatch(r"(-?\d+),(-?\d+),(-?\d+)\r", line)
        assert header or point or line == "\r", "%s:%d is not a plain CR LF line: %r" % (path, number, line)
        if header:
            shapes.append(Shape(header.group(1), []))
        elif point:
            assert shapes, "%s: a point before the first header" % path
            shapes[-1].points.append(tuple(int(v) for v in point.groups()))
    return shapes


def test_samples_import_and_save_as_written(s):
    """Each sample imported, drawn (every polyline's vertices but its last are black: LineTo draws a line's
    start) and saved as a document that holds what the sample says."""
    samples = sorted(f for f in os.listdir(SAMPLES) if f.lower().endswith(".dat"))
    assert samples, "no samples in %s" % SAMPLES
    app, main = start(s)
    drawing = Drawing(s, main)
    for sample in samples:
        expected = plain_sample_shapes(os.path.join(SAMPLES, sample))
        import_file(s, main, os.path.join(SAMPLES, sample))
        vertices = [p[:2] for shape in expected for p in shape.points[:-1]]
        e2e.wait_until(lambda: all(shot.pixel(x, y) == BLACK for shot in [drawing.shot()] for x, y in vertices),
                       what="the drawing of %s" % sample)
        document = os.path.join(s.workdir, sample[:-4] + ".kvx")
        s.keys("alt+f", "a", window=main)
        dlg = s.find_window("Save As")
        type_file_name(s, dlg, document)
        s.keys("Return")
        gone(dlg)
        e2e.wait_until(lambda: os.path.exists(document) and read_kvx(document) == expected,
                       what="%s saved with the shapes of %s" % (os.path.basename(document), sample))
    main.close()
    assert app.wait() == 0


def test_large_import_is_the_file_whole(s):
    """A file of 16 MB, which the program parses in chunks on several threads and gives back to the system
    piece by piece as it goes: the saved document holds every section and point of the file, in order."""
    rng = random.Random(13)
    shapes = [Shape("section %d" % k, [(rng.randrange(900), rng.randrange(600), rng.randrange(-2 ** 31, 2 ** 31))
                                       for _ in range(rng.randrange(1, 40000))]) for k in range(40)]
    path = os.path.join(s.workdir, "large.dat")
    write_dat(path, shapes)
    assert os.path.getsize(path) > 12 * 1024 * 1024, os.path.getsize(path)
    app, main = start(s)
    import_file(s, main, path)
    document = os.path.join(s.workdir, "large.kvx")
    s.keys("alt+f", "a", window=main)
    dlg = s.find_window("Save As")
    type_file_name(s, dlg, document)
    s.keys("Return")
    gone(dlg)
    e2e.wait_until(lambda: main.text().startswith("large.kvx"), timeout=60, what="large.kvx to be saved")
    assert read_kvx(document) == shapes
    main.close()
    assert app.wait() == 0


if __name__ == "__main__":
    e2e.run_tests(test_import_draws_and_marks_untitled_document_modified,
                  test_import_replaces_opened_document_and_save_writes_it_back,
                  test_open_dialog_as_the_command_shows_it, test_cancel_changes_nothing,
                  test_samples_import_and_save_as_written, test_large_import_is_the_file_whole)
