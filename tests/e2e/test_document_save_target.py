"""A save keeps the file what it was: a document reached through a symbolic link is saved into the file the
link points to, and the link stays a link; a private document (mode 0600) stays private; a document with a
second name (a hard link) is saved over in place, with the user's yes, so that both names keep it. A save
killed half-way through a link leaves the old content there, and the next save the new one."""

# ctest-timeout: 400

import os
import shutil
import stat

import korvex_e2e as e2e
from test_document_common import MAIN_UNTITLED, SHAPES, answer_box, choose_file, import_file, message_box, read, \
    write

OLD = [(b"old", True, [(1, 1, 1), (2, 2, 2)])]
NEW = e2e.kvx_bytes(SHAPES)


def mode_of(path):
    return stat.S_IMODE(os.stat(path).st_mode)


def save_debris(*folders):
    """What a save may leave beside its file: its temporary files and their records."""
    return sorted(f for folder in folders for f in os.listdir(folder) if f.startswith("~"))


def start_on(s, how, path, env=None):
    """The program with the document at path open: from the command line, or through File > Open."""
    if how == "command line":
        app = s.start(args=[e2e.wine_path(path)], env=env)
    else:
        app = s.start(env=env)
        main = s.find_window(MAIN_UNTITLED)
        s.keys("ctrl+o", window=main)
        choose_file(s, "Open", path)
    return app, s.find_window("%s - korvex" % os.path.basename(path), timeout=60)


def import_new_shapes(s, main):
    dat = os.path.join(s.workdir, "new.dat")
    write(dat, e2e.dat_bytes(SHAPES))
    import_file(s, main, dat)


def close(app, main):
    main.close()
    main.wait_gone()
    assert app.wait() == 0


def test_saves_through_links_keep_links_and_modes(s):
    """Every road of a save to a document behind a link, and a private document without one: the link is
    still the same link, the file it points to has the new content and its old mode, and nothing is left."""
    rows = [
        # what, how the document is reached, where the real file is, the link's text (None: no link), mode
        ("absolute link, command line", "command line", "real", "ABSOLUTE", 0o644),
        ("relative link to another folder, Open dialog", "open", "real", "../real/doc.kvx", 0o600),
        ("link in the same folder, Ctrl+S", "command line", "links", "doc-real.kvx", 0o644),
        ("link to a link, Open dialog", "open", "real", "CHAIN", 0o600),
        ("absolute link to drive C, Open dialog", "open", "DRIVE C", "ABSOLUTE", 0o600),
        ("Save As onto a relative link", "save as", "real", "../real/doc.kvx", 0o600),
        ("private document, no link", "command line", "links", None, 0o600),
    ]
    for what, how, real_folder, link_text, mode in rows:
        print("row: %s" % what)
        base = os.path.join(s.workdir, what.replace(" ", "_").replace(",", ""))
        links, real_dir = os.path.join(base, "links"), os.path.join(base, real_folder)
        if real_folder == "DRIVE C":  # another drive of the Windows side, where the prefix keeps it
            real_dir = os.path.join(os.environ["WINEPREFIX"], "drive_c", "korvex-save-target")
        os.makedirs(links)
        os.makedirs(real_dir, exist_ok=True)
        real = os.path.join(real_dir, "doc-real.kvx" if real_folder == "links" else "doc.kvx")
        e2e.write_kvx(real, OLD)
        os.chmod(real, mode)
        path = os.path.join(links, "doc.kvx")
        if link_text == "ABSOLUTE":
            link_text = real
        elif link_text == "CHAIN":
            middle = os.path.join(base, "middle.kvx")
            os.symlink(real, middle)
            link_text = "../middle.kvx"
        if link_text is None:
            path = real
        else:
            os.symlink(link_text, path)

        if how == "save as":
            app = s.start()
            main = s.find_window(MAIN_UNTITLED)
            import_new_shapes(s, main)
            s.keys("alt+f", "a", window=main)
            choose_file(s, "Save As", path, replaces=True)
            main = s.find_window("doc.kvx - korvex")
        else:
            app, main = start_on(s, how, path)
            import_new_shapes(s, main)
            s.keys("ctrl+s", window=main)
            e2e.wait_until(lambda: read(real) == NEW, what="the new content in the file behind the link")

        if link_text is not None:
            assert os.path.islink(path) and os.readlink(path) == link_text, (what, os.lstat(path))
        assert read(path) == NEW, what
        assert mode_of(real) == mode, (what, oct(mode_of(real)))
        # The record beside the temporary file goes just after the rename.
        e2e.wait_until(lambda: save_debris(links, real_dir, base) == [], what="no leftover: %s" % what)
        close(app, main)
        if real_folder == "DRIVE C":
            shutil.rmtree(real_dir)  # the prefix serves the other tests of the run too


def test_document_with_two_names_is_saved_in_place_after_asking(s):
    """A new file in place of one with two names would leave the other name on the old content: the save
    asks, No changes nothing, Yes writes over the file so that both names have the new content."""
    doc = os.path.join(s.workdir, "doc.kvx")
    other = os.path.join(s.workdir, "other-name.kvx")
    e2e.write_kvx(doc, OLD)
    old = read(doc)
    os.link(doc, other)
    inode = os.stat(doc).st_ino
    app, main = start_on(s, "command line", doc)
    import_new_shapes(s, main)

    s.keys("ctrl+s", window=main)
    box, text = message_box(s)
    assert "would not keep its other names or its permissions" in text and e2e.wine_path(doc) in text, text
    answer_box(s, box, "n")
    assert read(doc) == old and read(other) == old
    assert save_debris(s.workdir) == []

    s.keys("ctrl+s", window=main)
    box, text = message_box(s)
    answer_box(s, box, "y")
    e2e.wait_until(lambda: read(other) == NEW, what="the new content under the other name")
    assert read(doc) == NEW
    assert os.stat(doc).st_ino == inode and os.stat(doc).st_nlink == 2
    assert save_debris(s.workdir) == []
    close(app, main)


def test_killed_save_behind_a_link_then_a_second_save(s):
    """Killed once the temporary file beside the real file holds the whole new document with its real
    first bytes (the last moment before it replaces the file): the link, the old content and the mode are
    as they were; the next save through the link writes the new content and removes the leftover."""
    links, real_dir = os.path.join(s.workdir, "links"), os.path.join(s.workdir, "real")
    os.makedirs(links)
    os.makedirs(real_dir)
    real = os.path.join(real_dir, "doc.kvx")
    e2e.write_kvx(real, OLD)
    old = read(real)
    os.chmod(real, 0o600)
    link = os.path.join(links, "doc.kvx")
    os.symlink("../real/doc.kvx", link)

    holds = e2e.Holds(s)
    holds.hold("save-unmarked")
    app, main = start_on(s, "command line", link, env=holds.env())
    import_new_shapes(s, main)
    s.keys("ctrl+s", window=main)
    holds.wait_reached("save-unmarked")
    assert save_debris(links) == [], "the temporary file is beside the real file, not beside the link"
    left = [f for f in save_debris(real_dir) if f.endswith(".tmp")]
    assert len(left) == 1 and read(os.path.join(real_dir, left[0])) == NEW, save_debris(real_dir)
    assert mode_of(os.path.join(real_dir, left[0])) == 0o600, "the new file is private from its making"
    app.process.kill()
    app.process.wait(timeout=30)
    e2e.reset_wineserver()

    assert os.path.islink(link) and read(link) == old and mode_of(real) == 0o600
    assert left[0] in save_debris(real_dir), "killed before the rename, the complete file is left"

    app, main = start_on(s, "open", link)
    import_new_shapes(s, main)
    s.keys("ctrl+s", window=main)
    e2e.wait_until(lambda: read(real) == NEW, what="the second save's content")
    assert os.path.islink(link) and mode_of(real) == 0o600
    e2e.wait_until(lambda: save_debris(links, real_dir) == [], what="no leftover after the second save")
    close(app, main)


if __name__ == "__main__":
    e2e.run_tests(test_saves_through_links_keep_links_and_modes,
                  test_document_with_two_names_is_saved_in_place_after_asking,
                  test_killed_save_behind_a_link_then_a_second_save)
