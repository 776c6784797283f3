"""What the document tests share (a module, not a test of its own): the document file written the way korvex
writes it, a sectioned text file to import, and the File commands given with
real keys through the real dialogs."""

import os

import korvex_e2e as e2e

MAIN_UNTITLED = "Untitled - korvex"


kvx_bytes = e2e.kvx_bytes  # shapes: [(name bytes, visible, [(x, y, z), ...]), ...]
dat_text = e2e.dat_bytes


def write(path, data):
    with open(path, "wb") as f:
        f.write(data)


def read(path):
    with open(path, "rb") as f:
        return f.read()


FILE_NAME_BOX = e2e.FILE_NAME_BOX
FILE_TYPE_LIST = e2e.FILE_TYPE_BOX


def file_name_text(dialog):
    return next((c.text for c in dialog.children() if c.id == FILE_NAME_BOX and c.cls == "Edit"), None)


def choose_file(s, title, path, replaces=False):
    """Types path into the file dialog titled title and presses Enter; with
    replaces, answers Yes to the dialog's question whether to replace it."""
    dialog = s.find_window(title)
    # The dialog fills its lists after it appears; keys before that are lost.
    e2e.wait_until(lambda: dialog.child(FILE_TYPE_LIST).text, what="the %s dialog ready" % title)
    name = e2e.wine_path(path)
    s.keys("alt+n", window=dialog)
    s.type_text(name)
    e2e.wait_until(lambda: file_name_text(dialog) == name, what="the name typed into %s" % title)
    s.keys("Return")
    if replaces:
        question = e2e.wait_until(lambda: next((w for w in s.windows() if w.title == title and w.hwnd != dialog.hwnd),
                                               None), what="the question whether to replace the file")
        s.keys("y", window=question)
    try:
        dialog.wait_gone()
    except e2e.E2EError:
        shot = s.screenshot()
        raise e2e.E2EError("%s dialog still open with %r; windows %r; screenshot %s" % (
            title, file_name_text(dialog), [w.title for w in s.windows() if w.title], shot.path))


def import_file(s, main, path):
    s.keys("alt+f", "i", window=main)
    choose_file(s, "Open", path)  # the import dialog has the system's title


def message_box(s):
    """The framework's next message box (captioned "korvex") and its text."""
    box = s.find_window("korvex")
    return box, box.control_texts().get(65535, "")


def answer_box(s, box, key):
    s.keys(key, window=box)
    box.wait_gone()


def dark_pixels(s, main):
    """Dark pixels in the middle of the main window, where the test shapes
    are drawn (clear of the menu, toolbar and status bar)."""
    r = main.rect()
    middle = e2e.Rect(r.left + 120, r.top + 140, r.left + 480, r.top + 360)
    return s.screenshot(rect=middle).count((0, 0, 0), tolerance=100)


# Shapes that draw across the middle of the view (client coordinates).
SHAPES = [
    (b"diagonal", True, [(50, 60, 0), (520, 420, 7), (60, 400, -3)]),
    (b"cross", True, [(300, 40, 1), (300, 450, 2)]),
    (b"", True, []),
]
