"""The document's files through the real program, its real dialogs and real
keys: Save, close and Open give the same shapes; a damaged file leaves an
empty "Untitled" document even when shapes were shown; a file of zero bytes
opens empty under its own name; the save question at New and at closing."""

# ctest-timeout: 300

import os

import korvex_e2e as e2e
from test_document_common import (MAIN_UNTITLED, SHAPES, answer_box, choose_file, dark_pixels, dat_text,
                                     import_file, kvx_bytes, message_box, read, write)


def start_with_imported_shapes(s):
    dat = os.path.join(s.workdir, "shapes.dat")
    write(dat, dat_text(SHAPES))
    app = s.start()
    main = s.find_window(MAIN_UNTITLED)
    import_file(s, main, dat)
    e2e.wait_until(lambda: dark_pixels(s, main) > 100, what="the imported shapes drawn")
    return app, main


def close_without_question(app, main):
    """Closing a document that is not modified ends the program at once."""
    main.close()
    main.wait_gone()
    assert app.wait() == 0


def test_save_close_and_open_give_the_same_shapes(s):
    app, main = start_with_imported_shapes(s)
    s.keys("ctrl+s", window=main)
    # An untitled document is saved through Save As; ".kvx" is added.
    choose_file(s, "Save As", os.path.join(s.workdir, "drawing"))
    s.find_window("drawing.kvx - korvex")
    saved = os.path.join(s.workdir, "drawing.kvx")
    assert read(saved) == kvx_bytes(SHAPES)
    close_without_question(app, main)

    app = s.start()
    main = s.find_window(MAIN_UNTITLED)
    s.keys("ctrl+o", window=main)
    choose_file(s, "Open", saved)
    main = s.find_window("drawing.kvx - korvex")
    e2e.wait_until(lambda: dark_pixels(s, main) > 100, what="the opened shapes drawn")
    # What was read is what is written again.
    s.keys("alt+f", "a", window=main)
    choose_file(s, "Save As", os.path.join(s.workdir, "copy.kvx"))
    main = s.find_window("copy.kvx - korvex")
    assert read(os.path.join(s.workdir, "copy.kvx")) == read(saved)
    assert sorted(f for f in os.listdir(s.workdir) if f.endswith(".kvx")) == ["copy.kvx", "drawing.kvx"]
    close_without_question(app, main)


def test_damaged_file_leaves_an_empty_untitled_document(s):
    damaged = os.path.join(s.workdir, "damaged.kvx")
    write(damaged, kvx_bytes(SHAPES)[:-5])  # cut inside a shape record
    app, main = start_with_imported_shapes(s)

    s.keys("ctrl+o", window=main)
    choose_file(s, "Open", damaged)
    box, text = message_box(s)
    assert text == "Save changes to Untitled?", text
    answer_box(s, box, "n")
    box, text = message_box(s)
    assert text == "Unexpected file format.", text
    answer_box(s, box, "Return")

    main = s.find_window(MAIN_UNTITLED)
    e2e.wait_until(lambda: dark_pixels(s, main) == 0, what="the old shapes gone from the view")
    close_without_question(app, main)


def test_zero_byte_file_opens_empty_under_its_name(s):
    empty = os.path.join(s.workdir, "empty.kvx")
    write(empty, b"")
    app, main = start_with_imported_shapes(s)

    s.keys("ctrl+o", window=main)
    choose_file(s, "Open", empty)
    box, text = message_box(s)
    assert text == "Save changes to Untitled?", text
    answer_box(s, box, "n")

    main = s.find_window("empty.kvx - korvex")
    e2e.wait_until(lambda: dark_pixels(s, main) == 0, what="the old shapes gone from the view")
    close_without_question(app, main)
    assert read(empty) == b""


def test_save_question_at_closing(s):
    # (key, then: the program still runs / ends without saving / asks for a name and ends)
    for key, outcome in (("Escape", "runs"), ("n", "ends"), ("y", "saves")):
        app, main = start_with_imported_shapes(s)
        target = os.path.join(s.workdir, "closing-%s.kvx" % key)
        main.close()
        box, text = message_box(s)
        assert text == "Save changes to Untitled?", (key, text)
        answer_box(s, box, key)
        if outcome == "runs":
            assert main.exists(), key
            assert app.running(), key
            main.close()
            box, _ = message_box(s)
            answer_box(s, box, "n")
        if outcome == "saves":
            choose_file(s, "Save As", target)
        main.wait_gone()
        assert app.wait() == 0, key
        assert os.path.exists(target) == (outcome == "saves"), key
        if outcome == "saves":
            assert read(target) == kvx_bytes(SHAPES)


def test_save_question_at_new(s):
    app, main = start_with_imported_shapes(s)
    s.keys("ctrl+n", window=main)
    box, text = message_box(s)
    assert text == "Save changes to Untitled?", text
    answer_box(s, box, "Escape")
    main.wait_painted()  # what the box covered is drawn again
    assert dark_pixels(s, main) > 100, "Cancel keeps the shapes"

    s.keys("ctrl+n", window=main)
    box, _ = message_box(s)
    answer_box(s, box, "y")
    target = os.path.join(s.workdir, "before-new.kvx")
    choose_file(s, "Save As", target)
    main = s.find_window(MAIN_UNTITLED)
    e2e.wait_until(lambda: dark_pixels(s, main) == 0, what="an empty new document")
    assert read(target) == kvx_bytes(SHAPES)
    close_without_question(app, main)


if __name__ == "__main__":
    e2e.run_tests(test_save_close_and_open_give_the_same_shapes,
                  test_damaged_file_leaves_an_empty_untitled_document,
                  test_zero_byte_file_opens_empty_under_its_name,
                  test_save_question_at_closing,
                  test_save_question_at_new)
