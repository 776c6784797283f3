"""A save that runs out of disk space half-way, on a real small filesystem:
Save As over an existing file on a 64 KB tmpfs with a document that does not
fit. The old file must stay byte for byte, no temporary file may be left,
and the message must name the file. Needs root to mount the filesystem;
skipped otherwise."""

import os
import subprocess

import korvex_e2e as e2e
from test_document_common import (answer_box, choose_file, kvx_bytes, message_box, read, write)

BIG = [(b"big-%d" % i, True, [(i, j, -j) for j in range(500)]) for i in range(40)]  # 240 KB
OLD = [(b"old", True, [(1, 2, 3), (4, 5, 6)])]


def mounted_small_disk(s):
    mount = os.path.join(s.workdir, "small")
    os.mkdir(mount)
    result = subprocess.run(["mount", "-t", "tmpfs", "-o", "size=64k", "tmpfs", mount], capture_output=True)
    if result.returncode != 0:
        os.rmdir(mount)
        e2e.skip("cannot mount a small filesystem here: %s" % result.stderr.decode().strip())
    return mount


def test_full_disk_keeps_the_old_file(s):
    big = os.path.join(s.workdir, "big.kvx")
    write(big, kvx_bytes(BIG))
    mount = mounted_small_disk(s)
    try:
        target = os.path.join(mount, "old.kvx")
        write(target, kvx_bytes(OLD))
        app = s.start()
        main = s.find_window("Untitled - korvex")
        s.keys("ctrl+o", window=main)
        choose_file(s, "Open", big)
        main = s.find_window("big.kvx - korvex")

        s.keys("alt+f", "a", window=main)
        choose_file(s, "Save As", target, replaces=True)
        box, text = message_box(s)
        assert "not enough space" in text and e2e.wine_path(target) in text, text
        answer_box(s, box, "Return")

        assert read(target) == kvx_bytes(OLD)
        assert os.listdir(mount) == ["old.kvx"], os.listdir(mount)
        main = s.find_window("big.kvx - korvex")  # still the opened file, not modified
        main.close()
        main.wait_gone()
        assert app.wait() == 0
    finally:
        subprocess.run(["umount", mount], check=False)


if __name__ == "__main__":
    e2e.run_tests(test_full_disk_keeps_the_old_file)
