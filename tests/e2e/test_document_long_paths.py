"""Long names typed into the real file dialogs with real keys: Save As,
Open and Import, for full paths from 240 to 300 characters. A name that
fits the program's file calls (under MAX_PATH, 260) is used; a longer one
gets the framework's message for an invalid path, naming it, the dialog
stays up and nothing changes. The program never goes away."""

# ctest-timeout: 300

import os

import korvex_e2e as e2e
from test_document_common import SHAPES, answer_box, file_name_text, import_file, message_box, read, write

FOLDER_LENGTH = 230  # as the program sees it: "Z:\..."
LENGTHS = (240, 259, 260, 280, 300)
MAX_PATH = 260


def deep_folder(s, length):
    """A folder in the work folder whose Windows path is length characters."""
    path = s.workdir
    while len(e2e.wine_path(path)) < length:
        room = length - len(e2e.wine_path(path)) - 1
        path = os.path.join(path, "d" * (min(room, 100) if room != 101 else 50))
    os.makedirs(path, exist_ok=True)
    assert len(e2e.wine_path(path)) == length
    return path


def type_into(s, dialog, text):
    e2e.wait_until(lambda: dialog.child(e2e.FILE_TYPE_BOX).text, what="the dialog ready")
    s.keys("alt+n", window=dialog)
    s.type_text(text)
    e2e.wait_until(lambda: file_name_text(dialog) == text, what="the name typed")
    s.keys("Return")


def name_of_length(folder, length, ext=".kvx"):
    """A name that makes folder\\name length characters long in all."""
    return "n" * (length - len(e2e.wine_path(folder)) - 1 - len(ext)) + ext


def refused(s, dialog, full):
    """The box for an invalid path, over the dialog that stays up."""
    box, text = message_box(s)
    assert "path is not valid" in text and full in text, text
    answer_box(s, box, "Return")
    assert dialog.exists(), "the dialog stays up"
    s.keys("Escape", window=dialog)
    dialog.wait_gone()


def test_save_as_open_and_import_with_names_around_the_limit(s):
    folder = deep_folder(s, FOLDER_LENGTH)
    dat = os.path.join(folder, "shapes.dat")  # the dialogs then start in the folder
    write(dat, e2e.dat_bytes(SHAPES))
    app = s.start(cwd=folder)
    main = s.find_window("Untitled - korvex")
    import_file(s, main, dat)
    main = s.find_window("Untitled - korvex")
    for length in LENGTHS:
        name = name_of_length(folder, length)
        full = e2e.wine_path(os.path.join(folder, name))
        assert len(full) == length
        # Save As, typed relative to the folder shown.
        s.keys("alt+f", "a", window=main)
        dialog = s.find_window("Save As")
        type_into(s, dialog, name)
        if length < MAX_PATH:
            main = s.find_window(name + " - korvex")
            assert read(os.path.join(folder, name)) == e2e.kvx_bytes(SHAPES)
        else:
            refused(s, dialog, full)
            assert not os.path.exists(os.path.join(folder, name))
        # Open of the same name: the saved file opens; a longer name is refused.
        s.keys("ctrl+o", window=main)
        dialog = s.find_window("Open")
        type_into(s, dialog, name)
        if length < MAX_PATH:
            main = s.find_window(name + " - korvex")
        else:
            refused(s, dialog, full)
        # Import takes its own default extension, ".dat".
        s.keys("alt+f", "i", window=main)
        dialog = s.find_window("Open")
        dat_name = name_of_length(folder, length, ".dat")
        if length < MAX_PATH:
            write(os.path.join(folder, dat_name), e2e.dat_bytes(SHAPES))
        type_into(s, dialog, dat_name)
        if length >= MAX_PATH:
            refused(s, dialog, e2e.wine_path(os.path.join(folder, dat_name)))
        main = e2e.wait_until(lambda: next((w for w in s.windows() if w.title.endswith(" - korvex")), None),
                              what="the main window")
        assert app.running(), "the program is still there after %d characters" % length
    # A whole absolute path typed, far past the limit.
    s.keys("alt+f", "a", window=main)
    dialog = s.find_window("Save As")
    full = e2e.wine_path(os.path.join(folder, name_of_length(folder, 300)))
    type_into(s, dialog, full)
    refused(s, dialog, full)
    assert app.running()
    main.close()
    box, _ = message_box(s)
    answer_box(s, box, "n")
    assert app.wait() == 0


if __name__ == "__main__":
    e2e.run_tests(test_save_as_open_and_import_with_names_around_the_limit)
