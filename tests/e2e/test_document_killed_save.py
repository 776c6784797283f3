"""A save ended half-way by killing the program, then the next save to the
same file: the file keeps its old content through the kill (or has the new
one, once the rename is done), the next save writes the new content and
removes what the killed one left, and a file that only looks like such a
leftover is kept. The program is killed while it waits at one of its test
holds inside the save (docs/test-holds.md), one for each moment that leaves
something different behind."""

# ctest-timeout: 400

import os
import re
import struct

import korvex_e2e as e2e
from test_document_common import MAIN_UNTITLED, SHAPES, choose_file, import_file, read, write

POINTS = 250000  # a 3 MB document: far more than the archive's buffer, so much of it is in the file
OWNER_MARK = b"~kv\xff"  # what the first bytes of an unfinished save's temporary file are
LEFTOVER = re.compile(r"^~doc\.kvx\.[0-9a-f]{4}\.tmp$")
SAVE_WRITTEN = "save-written"  # the hold after the document went into the archive
RECORD = re.compile(r"^~doc\.kvx\.[0-9a-f]{4}\.own$")  # the temporary file's ownership record
SECOND = [(b"second", True, [(3, 4, 5), (-6, 7, 8), (9, 10, -11)])]


def big_document():
    """One shape of POINTS equal points, made as bytes at once: e2e.kvx_bytes takes a list of points, too slow
    for so many of them."""
    return struct.pack("<i", 1) + b"\x03big" + struct.pack("<ii", 1, POINTS) + struct.pack("<iii", 5, 6, 7) * POINTS


def test_killed_save_then_a_second_save(s):
    doc = os.path.join(s.workdir, "doc.kvx")
    old = big_document()
    write(doc, old)
    look_alike = os.path.join(s.workdir, "~doc.kvx.0bad.tmp")
    write(look_alike, b"\x01\x00\x00\x00 not a save of ours")
    holds = e2e.Holds(s)
    holds.hold(SAVE_WRITTEN)
    app = s.start(args=[e2e.wine_path(doc)], env=holds.env())
    main = s.find_window("doc.kvx - korvex", timeout=60)

    s.keys("ctrl+s", window=main)
    holds.wait_reached(SAVE_WRITTEN)
    leftovers = [f for f in os.listdir(s.workdir) if LEFTOVER.match(f) and f != "~doc.kvx.0bad.tmp"]
    assert len(leftovers) == 1, os.listdir(s.workdir)
    leftover = leftovers[0]
    app.process.kill()
    app.process.wait(timeout=30)
    e2e.reset_wineserver()

    assert read(doc) == old, "the kill leaves the old file as it was"
    left = os.path.join(s.workdir, leftover)
    assert os.path.exists(left), "killed in the middle, the temporary file is left behind"
    # Killed in the middle: much of the document is in it, but its first bytes are still the mark.
    left_bytes = read(left)
    assert left_bytes[:4] == OWNER_MARK, left_bytes[:4]
    assert len(left_bytes) > len(old) // 2, "the document was written into it: %d bytes" % len(left_bytes)

    dat = os.path.join(s.workdir, "new.dat")
    write(dat, e2e.dat_bytes(SHAPES))
    app = s.start()
    main = s.find_window(MAIN_UNTITLED)
    import_file(s, main, dat)
    s.keys("alt+f", "a", window=main)
    choose_file(s, "Save As", doc, replaces=True)
    main = s.find_window("doc.kvx - korvex")

    assert read(doc) == e2e.kvx_bytes(SHAPES)
    assert sorted(f for f in os.listdir(s.workdir) if f.startswith("~") or f.endswith(".kvx")) == \
        ["doc.kvx", "~doc.kvx.0bad.tmp"], os.listdir(s.workdir)
    assert read(look_alike) == b"\x01\x00\x00\x00 not a save of ours"
    main.close()
    main.wait_gone()
    assert app.wait() == 0


def save_debris(folder):
    return sorted(f for f in os.listdir(folder) if LEFTOVER.match(f) or RECORD.match(f))


def test_killed_at_each_moment_of_a_save_then_a_second_save(s):
    """Each moment leaves something else: an empty temporary file (made, not yet marked), a marked one
    (written), a complete one with its real first bytes and its ownership record (the last moment before
    the rename), the record alone (renamed, the record not yet removed). Each is removed by the next save,
    which leaves one file with its content."""
    doc = os.path.join(s.workdir, "doc.kvx")
    first = e2e.kvx_bytes(SHAPES)
    rows = [
        # hold, what the save has left when it waits there (temporary file's bytes, or None; a record?),
        # and what the document file holds after the kill
        ("save-created", b"", False, "old"),
        ("save-written", "marked", False, "old"),
        ("save-unmarked", first, True, "old"),
        ("save-moved", None, True, "first"),
    ]
    for hold, temp_bytes, recorded, after in rows:
        print("row: %s" % hold)
        old = e2e.kvx_bytes([(b"old", True, [(1, 1, 1)])])
        write(doc, old)
        assert save_debris(s.workdir) == []
        holds = e2e.Holds(s)
        holds.hold(hold)
        app = s.start(args=[e2e.wine_path(doc)], env=holds.env())
        main = s.find_window("doc.kvx - korvex", timeout=60)
        dat = os.path.join(s.workdir, "first.dat")
        write(dat, e2e.dat_bytes(SHAPES))
        import_file(s, main, dat)
        s.keys("ctrl+s", window=main)
        holds.wait_reached(hold)

        left = save_debris(s.workdir)
        temps = [f for f in left if LEFTOVER.match(f)]
        if temp_bytes is None:
            assert temps == [], (hold, left)
        else:
            assert len(temps) == 1, (hold, left)
            got = read(os.path.join(s.workdir, temps[0]))
            if temp_bytes == "marked":
                assert got[:4] == OWNER_MARK, (hold, got[:8])  # the rest may still be in the archive's buffer
            else:
                assert got == temp_bytes, (hold, got[:8])
        assert len([f for f in left if RECORD.match(f)]) == (1 if recorded else 0), (hold, left)
        app.process.kill()
        app.process.wait(timeout=30)
        e2e.reset_wineserver()
        holds.release(hold)

        assert read(doc) == (old if after == "old" else first), hold
        assert save_debris(s.workdir) == left, "the kill leaves it as it was: %s" % hold

        app = s.start(args=[e2e.wine_path(doc)])
        main = s.find_window("doc.kvx - korvex", timeout=60)
        dat = os.path.join(s.workdir, "second.dat")
        write(dat, e2e.dat_bytes(SECOND))
        import_file(s, main, dat)
        s.keys("ctrl+s", window=main)
        e2e.wait_until(lambda: read(doc) == e2e.kvx_bytes(SECOND), what="the second save's content (%s)" % hold)
        e2e.wait_until(lambda: save_debris(s.workdir) == [], what="no leftover after the second save (%s)" % hold)
        main.close()
        main.wait_gone()
        assert app.wait() == 0


if __name__ == "__main__":
    e2e.run_tests(test_killed_save_then_a_second_save, test_killed_at_each_moment_of_a_save_then_a_second_save)
