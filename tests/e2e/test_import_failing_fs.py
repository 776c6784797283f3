"""File > Import... of a file whose reads fail, through the real program: a FUSE file system of the
test's own serves a large file whose reads past its middle fail with EIO. Mapped (its length does not
fill its last page) and parsed in chunks, or read (it fills its last page), the import reports a
hardware error, the document keeps its shapes and its title, and a later import works. Skipped where
FUSE can't be mounted (no /dev/fuse, not root, no fusepy)."""

import errno
import os
import stat
import subprocess
import sys
import time

import korvex_e2e as e2e
from test_import_support import import_file
from test_import_changing_file import (LAST_LINE, PAGE, check_failed, check_imports_afterwards, large_dat,
                                       start_with_document)
from test_import_support import OLD_SHAPES

HARDWARE_ERROR = "A hardware error occurred while accessing %s."
FUSE_FILE = "failing.dat"


def fuse_server(mount, size, fail_at, content_path):
    """Serves one read-only file of size bytes, content_path's bytes, whose reads that reach fail_at or
    beyond fail with EIO; runs until the file system is unmounted."""
    try:
        from fusepy import FUSE, FuseOSError, Operations
    except ImportError:
        from fuse import FUSE, FuseOSError, Operations
    with open(content_path, "rb") as f:
        content = f.read()

    class Failing(Operations):
        def getattr(self, path, fh=None):
            now = time.time()
            times = dict(st_ctime=now, st_mtime=now, st_atime=now)
            if path == "/":
                return dict(st_mode=stat.S_IFDIR | 0o755, st_nlink=2, **times)
            if path == "/" + FUSE_FILE:
                return dict(st_mode=stat.S_IFREG | 0o644, st_nlink=1, st_size=size, **times)
            raise FuseOSError(errno.ENOENT)

        def readdir(self, path, fh):
            return [".", "..", FUSE_FILE]

        def read(self, path, length, offset, fh):
            if offset + length > fail_at and offset < size:
                raise FuseOSError(errno.EIO)
            return content[offset:offset + length]

    FUSE(Failing(), mount, foreground=True, nothreads=True, ro=True)


def fuse_python():
    """A Python that has fusepy, or None."""
    for python in (sys.executable, "/usr/bin/python3"):
        for module in ("fusepy", "fuse"):
            probe = subprocess.run([python, "-c", "import %s; %s.FUSE" % (module, module)],
                                   capture_output=True, timeout=60)
            if probe.returncode == 0:
                return python
    return None


class FailingFileSystem:
    """A FUSE mount of the test's own in the session's folder, with one file; stopped on exit."""

    def __init__(self, s, content, fail_at):
        self.mount = os.path.join(s.workdir, "failing-fs")
        os.makedirs(self.mount, exist_ok=True)
        self.content = os.path.join(s.workdir, "failing-content.bin")
        with open(self.content, "wb") as f:
            f.write(content)
        self.size, self.fail_at, self.s = len(content), fail_at, s

    def __enter__(self):
        python = fuse_python()
        if python is None:
            e2e.skip("no fusepy for a file system that fails reads (scripts/install-deps installs it)")
        self.log = open(os.path.join(self.s.workdir, "failing-fs.log"), "wb")
        self.process = subprocess.Popen([python, os.path.abspath(__file__), "--serve", self.mount,
                                         str(self.size), str(self.fail_at), self.content],
                                        stdout=self.log, stderr=subprocess.STDOUT)
        try:
            e2e.wait_until(lambda: os.path.exists(self.path()) or self.process.poll() is not None,
                           timeout=30, what="the failing file system to be mounted")
        except Exception:
            self.__exit__()
            raise
        if not os.path.exists(self.path()):
            self.__exit__()
            e2e.skip("FUSE could not mount here: %s" % open(self.log.name, "rb").read().decode(errors="replace"))
        return self

    def path(self):
        return os.path.join(self.mount, FUSE_FILE)

    def __exit__(self, *exc):
        if self.process.poll() is None:
            if subprocess.run(["umount", self.mount], capture_output=True, timeout=60).returncode != 0:
                # The program keeps the folder open (its file dialog showed it): detached now, the file
                # system goes once nothing holds it, and its server ends here.
                subprocess.run(["umount", "-l", self.mount], capture_output=True, timeout=60)
                self.process.terminate()
            try:
                self.process.wait(timeout=30)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait(timeout=30)
        self.log.close()


def test_file_whose_reads_fail_is_a_hardware_error(s):
    if not os.path.exists("/dev/fuse") or not os.access("/dev/fuse", os.R_OK | os.W_OK) or os.geteuid() != 0:
        e2e.skip("FUSE needs /dev/fuse and root to mount a file system of the test's own")
    app, main, title, drawing = start_with_document(s)
    kept = OLD_SHAPES
    # Mapped (its length does not fill its last page) and parsed in chunks: reads fail past the middle.
    # Then the same failure where the file fills its last page and is read, not mapped.
    mapped = large_dat(drawing.fixture()) + LAST_LINE
    read = large_dat(drawing.fixture()) + b"\n" * (-len(large_dat(drawing.fixture())) % PAGE)
    for content, how in ((mapped, "mapped"), (read, "read")):
        assert (len(content) % PAGE == 0) == (how == "read"), (how, len(content))
        with FailingFileSystem(s, content, len(content) // 2) as fs:
            import_file(s, main, fs.path())
            check_failed(s, main, title, drawing, HARDWARE_ERROR, fs.path(), kept)
            assert app.running(), how
            kept = check_imports_afterwards(s, main, drawing)
            title = main.text()


if __name__ == "__main__":
    if sys.argv[1:2] == ["--serve"]:
        mount, size, fail_at, content_path = sys.argv[2:6]
        fuse_server(mount, int(size), int(fail_at), content_path)
        sys.exit(0)
    e2e.run_tests(test_file_whose_reads_fail_is_a_hardware_error)
