# ctest-timeout: 300
"""Logoff with unsaved shapes: a second program sends the main window
WM_QUERYENDSESSION and then WM_ENDSESSION, as Windows does when the user
logs off. The program asks the same save question as on closing: Yes saves
and lets the session end only when the save worked, No lets it end without
saving, Cancel refuses. A session that ends ends the program cleanly, with
its profile written; one that goes on leaves the document as it was."""

import os

import korvex_e2e as e2e
from test_document_common import SHAPES, answer_box, choose_file, import_file, message_box, read
from test_profile_support import main_title, mru, recent_files, reset_profile, write_document

EXIT_ENDED, EXIT_REFUSED = 0, 1


def end_session_helper():
    build = os.environ.get("KORVEX_BUILD_DIR", os.path.join(os.path.dirname(__file__), "..", "..", "build"))
    return os.path.join(build, "tests", "korvex_end_session.exe")


def start_with_unsaved_shapes(s, folder):
    """korvex.exe with folder/doc.kvx open and other shapes imported over it (unsaved)."""
    os.makedirs(folder)
    doc = write_document(os.path.join(folder, "doc.kvx"))
    dat = e2e.write_dat(os.path.join(s.workdir, "shapes.dat"), SHAPES)
    app = s.start(args=[e2e.wine_path(doc)])
    main = s.find_window(main_title("doc.kvx"))
    import_file(s, main, dat)
    return app, main, doc


def log_off(s, answers):
    """Runs the end-session helper and answers the program's message boxes with answers (keys), in
    order; each entry is (expected text, key). The helper's exit code."""
    helper = s.start(end_session_helper(), [main_title("doc.kvx")])
    for expected, key in answers:
        box, text = message_box(s)
        assert text == expected, (expected, text)
        answer_box(s, box, key)
    return helper.wait()


QUESTION = "Save changes to doc.kvx?"

# (name, answers to the boxes, the session may end, the file holds the imported shapes)
CASES = [
    ("yes saves, then the session ends", [(QUESTION, "y")], True, True),
    ("no ends the session without saving", [(QUESTION, "n")], True, False),
    ("cancel refuses", [(QUESTION, "Escape")], False, False),
]


def test_the_save_question_decides_whether_the_session_ends(s):
    for name, answers, ends, saved in CASES:
        reset_profile(s)
        folder = os.path.join(s.workdir, name.split()[0])
        app, main, doc = start_with_unsaved_shapes(s, folder)
        before = read(doc)
        code = log_off(s, answers)
        assert code == (EXIT_ENDED if ends else EXIT_REFUSED), (name, code)
        if ends:
            assert app.wait() == 0, name
        else:
            # The session goes on: the program too, with its unsaved shapes.
            assert app.running(), name
            assert main.exists() and main.text() == main_title("doc.kvx"), name
            assert read(doc) == before, name
            main.close()
            answer_box(s, message_box(s)[0], "n")
            assert app.wait() == 0, name
        assert read(doc) == (e2e.kvx_bytes(SHAPES) if saved else before), name
        assert recent_files(s) == mru(e2e.wine_path(doc)), name


def test_a_save_that_fails_refuses_the_end_of_the_session(s):
    reset_profile(s)
    folder = os.path.join(s.workdir, "gone")
    app, main, doc = start_with_unsaved_shapes(s, folder)
    # The document's folder disappears: the save can only fail.
    os.remove(doc)
    os.rmdir(folder)
    helper = s.start(end_session_helper(), [main_title("doc.kvx")])
    box, text = message_box(s)
    assert text == QUESTION, text
    answer_box(s, box, "y")
    box, text = message_box(s)
    assert "doc.kvx" in text, text
    answer_box(s, box, "Return")
    assert helper.wait() == EXIT_REFUSED
    assert "query 0" in helper.output(), helper.output()
    assert app.running() and main.exists()
    assert not os.path.exists(folder)
    # Nothing was lost: the shapes can still be saved elsewhere.
    s.keys("alt+f", "a", window=main)
    choose_file(s, "Save As", os.path.join(s.workdir, "rescued.kvx"))
    main = s.find_window(main_title("rescued.kvx"))
    assert read(os.path.join(s.workdir, "rescued.kvx")) == e2e.kvx_bytes(SHAPES)
    main.close()
    assert app.wait() == 0


def test_a_document_without_changes_ends_with_the_session_at_once(s):
    reset_profile(s)
    folder = os.path.join(s.workdir, "unchanged")
    os.makedirs(folder)
    doc = write_document(os.path.join(folder, "doc.kvx"))
    before = read(doc)
    app = s.start(args=[e2e.wine_path(doc)])
    s.find_window(main_title("doc.kvx"))
    assert log_off(s, []) == EXIT_ENDED
    assert app.wait() == 0
    assert read(doc) == before
    assert recent_files(s) == mru(e2e.wine_path(doc))


if __name__ == "__main__":
    e2e.run_tests(test_the_save_question_decides_whether_the_session_ends,
                  test_a_save_that_fails_refuses_the_end_of_the_session,
                  test_a_document_without_changes_ends_with_the_session_at_once)
