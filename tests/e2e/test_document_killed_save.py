"""A save ended half-way by killing the program, then the next save to the
same file: the file keeps its old content through the kill, the next save
writes the new content and removes what the killed one left, and a file
that only looks like such a leftover is kept."""

# ctest-timeout: 300

import os
import re
import struct
import time

import korvex_e2e as e2e
from test_document_common import MAIN_UNTITLED, SHAPES, choose_file, import_file, read, write

POINTS = 6000000  # a 72 MB document: its save takes long enough to be killed in the middle
OWNER_MARK = b"~kv\xff"  # what the first bytes of an unfinished save's temporary file are
LEFTOVER = re.compile(r"^~doc\.kvx\.[0-9a-f]{4}\.tmp$")


def big_document():
    """One shape of POINTS equal points, made as bytes at once: e2e.kvx_bytes takes a list of points, too slow
    and too large for millions of them."""
    return struct.pack("<i", 1) + b"\x03big" + struct.pack("<ii", 1, POINTS) + struct.pack("<iii", 5, 6, 7) * POINTS


def test_killed_save_then_a_second_save(s):
    doc = os.path.join(s.workdir, "doc.kvx")
    old = big_document()
    write(doc, old)
    look_alike = os.path.join(s.workdir, "~doc.kvx.0bad.tmp")
    write(look_alike, b"\x01\x00\x00\x00 not a save of ours")
    app = s.start(args=[e2e.wine_path(doc)])
    main = s.find_window("doc.kvx - korvex", timeout=60)

    s.keys("ctrl+s", window=main)
    leftover = e2e.wait_until(
        lambda: next((f for f in os.listdir(s.workdir) if LEFTOVER.match(f) and f != "~doc.kvx.0bad.tmp"), None),
        timeout=30, interval=0.005, what="the save's temporary file")
    app.process.kill()
    app.process.wait(timeout=30)
    e2e.reset_wineserver()

    assert read(doc) == old, "the kill leaves the old file as it was"
    left = os.path.join(s.workdir, leftover)
    assert os.path.exists(left), "killed in the middle, the temporary file is left behind"
    # Killed while writing or flushing it: its first bytes are still the mark.
    assert read(left)[:4] == OWNER_MARK, read(left)[:4]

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


if __name__ == "__main__":
    e2e.run_tests(test_killed_save_then_a_second_save)
