"""Drives real Windows programs under Wine for korvex's end-to-end tests.

A test runs inside the environment of scripts/test-env (ctest's e2e tests do:
see korvex_e2e_test in cmake/KorvexHelpers.cmake), which exports DISPLAY,
WINEPREFIX, CUPS_SERVER, KORVEX_PDF_DIR and KORVEX_DESKTOP; every Wine program
started there shares one virtual desktop. ctest also sets KORVEX_EXE (the
program), KORVEX_PROBE (the probe), KORVEX_FIXTURES and KORVEX_BUILD_DIR.

    with korvex_e2e.Session() as s:
        app = s.start()                          # build/korvex.exe, or s.start(exe, [args])
        main = s.find_window("Untitled - korvex")
        s.keys("ctrl+o")                         # real keys through xdotool
        dlg = s.find_window("Open")
        dlg.children()                           # controls: id, class, text, style, rect
        s.click_at(*main.rect().center)          # a real mouse click
        shot = s.screenshot()                    # pixels: shot.pixel(x, y)
        main.close(); assert app.wait() == 0     # the program's exit code
        s.wait_for_registry()                    # wineserver -w: user.reg is written
        s.registry_value(r"Software\\...\\Settings", "PreviewPages")

    e2e.write_kvx(path, [("name", True, [(x, y, z), ...])])   # the one document writer
    main.command(e2e.ID_FILE_IMPORT)             # ids as the program's headers define them
    main.wait_painted()                          # conditions, not sleeps
    before = s.pdfs(); ...; pdf = s.wait_for_new_pdf(before)
                                                 # a printed page: the queue empty, no job failed
                                                 # (a failed job or stopped printer: PrintFailure)

Everything a session starts is ended when it closes. Only the standard
library is used; tools: wine, wineserver, xdotool, import/convert (ImageMagick), lpstat.
"""

import os
import re
import shutil
import struct
import subprocess
import sys
import tempfile
import time
import traceback

DEFAULT_TIMEOUT = 20.0


class E2EError(AssertionError):
    """A window that never came, a tool that failed: the test fails with this."""


class PrintFailure(AssertionError):
    """A print job that failed, or a stopped printer: no wait for a printed page goes on after it
    (wait_until asks again after an E2EError, never after this)."""


def _unescape(field):
    out, i = [], 0
    while i < len(field):
        c = field[i]
        if c == "\\" and i + 1 < len(field):
            out.append({"t": "\t", "n": "\n", "r": "\r", "\\": "\\"}.get(field[i + 1], field[i + 1]))
            i += 2
        else:
            out.append(c)
            i += 1
    return "".join(out)


def reset_wineserver():
    """Ends every process of the prefix and waits until its Wine server is gone: a Wine
    program started while the old server is still shutting down hangs."""
    subprocess.run(["wineserver", "-k"], timeout=30, check=False)
    subprocess.run(["wineserver", "-w"], timeout=30, check=False)


def wine_path(unix_path):
    """The path a Windows program sees for a Unix path (drive Z: is /)."""
    return "Z:" + os.path.abspath(unix_path).replace("/", "\\")


def wait_until(predicate, timeout=DEFAULT_TIMEOUT, interval=0.1, what="condition"):
    """Polls predicate until it returns something true; returns that or raises. A predicate that meets a
    window in the middle of a change (a control not there yet: E2EError) is asked again."""
    end = time.monotonic() + timeout
    while True:
        error = None
        try:
            result = predicate()
        except E2EError as e:
            result, error = None, e
        if result:
            return result
        if time.monotonic() >= end:
            raise E2EError("timed out after %.0fs waiting for %s%s" % (timeout, what,
                                                                      " (last: %s)" % error if error else ""))
        time.sleep(interval)


# --- the program's ids -------------------------------------------------------

def _source_dir():
    return os.environ.get("KORVEX_SOURCE_DIR") or os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")


def _read_ids(*headers):
    """{name: value} of the plain numeric #defines in the headers: the one table of the program's and the
    framework's command, control, window and string ids, read where the program itself takes them from."""
    ids = {}
    for header in headers:
        with open(os.path.join(_source_dir(), header)) as f:
            for m in re.finditer(r"^#define\s+(\w+)\s+(0x[0-9A-Fa-f]+|\d+)L?\b", f.read(), re.M):
                ids[m.group(1)] = int(m.group(2), 0)
    return ids


IDS = _read_ids("framework/res/FrameworkIds.h", "res/resource.h")
globals().update(IDS)  # e2e.ID_FILE_IMPORT, e2e.AFX_IDW_PANE_FIRST, e2e.AFX_ID_PREVIEW_CLOSE, ...

# Controls of the system's own windows (Windows' dlgs.h and the message box).
MESSAGE_TEXT = 65535        # the text of a message box
FILE_NAME_BOX = 1148        # a file dialog's "File name:" combo box and its edit
FILE_TYPE_BOX = 1136        # a file dialog's file type list
READ_ONLY_BOX = 1040        # a file dialog's "Open as read-only" box


# --- the program's files -----------------------------------------------------

def _shape_fields(shape):
    """(name bytes, visible, points) of a shape given as a tuple (name, visible, points) or as an object with
    name, visible and points; a str name is written in the prefix's ANSI code page, Windows-1252."""
    if isinstance(shape, tuple):
        name, visible, points = shape
    else:
        name, visible, points = shape.name, shape.visible, shape.points
    return (name.encode("cp1252") if isinstance(name, str) else bytes(name)), visible, points


def counted_string(name):
    """A name as the document file stores it: a length of 1, 3 or 7 bytes, then the characters."""
    n = len(name)
    if n < 0xFF:
        return bytes([n]) + name
    if n < 0xFFFE:
        return b"\xff" + struct.pack("<H", n) + name
    return b"\xff\xff\xff" + struct.pack("<I", n) + name


def kvx_bytes(shapes):
    """The document file of shapes, byte for byte as the program writes it: the shape count, then per
    shape its counted name, its visible flag, its point count and three little-endian int32 per point."""
    out = [struct.pack("<i", len(shapes))]
    for shape in shapes:
        name, visible, points = _shape_fields(shape)
        out.append(counted_string(name) + struct.pack("<ii", 1 if visible else 0, len(points)))
        out.extend(struct.pack("<iii", *point) for point in points)
    return b"".join(out)


def write_kvx(path, shapes):
    """Writes the document file of shapes (see kvx_bytes); returns path."""
    with open(path, "wb") as f:
        f.write(kvx_bytes(shapes))
    return path


def read_kvx(path):
    """[(name bytes, visible, [(x, y, z), ...])] of a document file; raises on anything else."""
    with open(path, "rb") as f:
        data = f.read()
    (count,), pos, shapes = struct.unpack_from("<i", data), 4, []
    for _ in range(count):
        length, pos = data[pos], pos + 1
        if length == 0xFF:
            (length,), pos = struct.unpack_from("<H", data, pos), pos + 2
            if length == 0xFFFF:
                (length,), pos = struct.unpack_from("<I", data, pos), pos + 4
        name, pos = data[pos:pos + length], pos + length
        visible, n = struct.unpack_from("<ii", data, pos)
        pos += 8
        points = [struct.unpack_from("<iii", data, pos + 12 * i) for i in range(n)]
        pos += 12 * n
        shapes.append((name, visible == 1, points))
    if pos != len(data):
        raise E2EError("%s: %d bytes after the last shape" % (path, len(data) - pos))
    return shapes


def dat_bytes(shapes, blank_line_after_section=False):
    """The import text of shapes: a "[name]" line per section, then "x,y,z" lines, CR LF line ends (the
    visible flags are not part of it)."""
    lines = []
    for shape in shapes:
        name, _, points = _shape_fields(shape)
        lines.append(b"[" + name + b"]")
        lines += [b"%d,%d,%d" % tuple(p) for p in points]
        if blank_line_after_section:
            lines.append(b"")
    return b"".join(line + b"\r\n" for line in lines)


def write_dat(path, shapes, blank_line_after_section=False):
    """Writes the import text of shapes (see dat_bytes); returns path."""
    with open(path, "wb") as f:
        f.write(dat_bytes(shapes, blank_line_after_section))
    return path


class Rect:
    def __init__(self, left, top, right, bottom):
        self.left, self.top, self.right, self.bottom = left, top, right, bottom

    width = property(lambda self: self.right - self.left)
    height = property(lambda self: self.bottom - self.top)
    center = property(lambda self: ((self.left + self.right) // 2, (self.top + self.bottom) // 2))

    def __repr__(self):
        return "Rect(%d, %d, %d, %d)" % (self.left, self.top, self.right, self.bottom)


class Control:
    """One child control as the probe lists it."""

    def __init__(self, session, row):
        self.session = session
        self.id = int(row[0])
        self.hwnd = row[1]
        self.cls = row[2]
        self.style = int(row[3], 16)
        self.exstyle = int(row[4], 16)
        self.rect = Rect(*(int(v) for v in row[5:9]))
        self.visible = row[9] == "1"
        self.enabled = row[10] == "1"
        self.text = row[11] if len(row) > 11 else ""

    def window(self):
        return Window(self.session, self.hwnd, self.cls, self.text)

    def __repr__(self):
        return "Control(id=%d, %s, %r)" % (self.id, self.cls, self.text)


class Window:
    """A top-level window of some program in the desktop, known by its handle."""

    def __init__(self, session, hwnd, cls="", title="", pid=0):
        self.session, self.hwnd, self.cls, self.title, self.pid = session, hwnd, cls, title, int(pid)

    def _probe(self, *args, check=True):
        return self.session.probe(args[0], self.hwnd, *args[1:], check=check)

    def exists(self):
        return self.session.probe("style", self.hwnd, check=False) is not None

    def text(self):
        rows = self._probe("text")
        return rows[0][0] if rows else ""

    def rect(self):
        return Rect(*(int(v) for v in self._probe("rect")[0]))

    def style(self):
        """(style, exstyle) as integers."""
        row = self._probe("style")[0]
        return int(row[0], 16), int(row[1], 16)

    def children(self):
        return [Control(self.session, row) for row in self._probe("children")]

    def child(self, control_id):
        for control in self.children():
            if control.id == control_id:
                return control
        raise E2EError("window %r has no control with id %d" % (self.title, control_id))

    def control_texts(self):
        """{id: text} of the children; a message box's text is at 65535."""
        return {c.id: c.text for c in self.children()}

    def listbox_items(self, control_id=None):
        """[(text, selected, itemdata)] of this list box, or of its child with control_id."""
        hwnd = self.child(control_id).hwnd if control_id is not None else self.hwnd
        return [(row[3] if len(row) > 3 else "", row[1] == "1", int(row[2], 16))
                for row in self.session.probe("listbox", hwnd)]

    def click_button(self, control_id):
        self._probe("click", str(control_id))

    def command(self, command_id):
        self._probe("command", str(command_id))

    def close(self):
        self._probe("close")

    def is_foreground(self):
        rows = self.session.probe("foreground", check=False)
        return bool(rows) and rows[0][0] == self.hwnd

    def focus(self, timeout=5.0):
        """Makes this the window that takes keys, as a user would: a click on its caption.
        (Under Wine another process's SetForegroundWindow does not activate a window.)"""
        if self.is_foreground():
            return
        point = self.session.probe("caption-point", self.hwnd, check=False)
        if point:
            self.session.click_at(int(point[0][0]), int(point[0][1]))
        else:
            self._probe("focus", check=False)
        wait_until(self.is_foreground, timeout=timeout, what="window %r to come to the front" % self.title)

    def wait_painted(self, timeout=DEFAULT_TIMEOUT):
        """Until the program has painted this window whole and answers again: its thread is back in its
        message loop, nothing of the window is left to paint, and the screen shows it (two screenshots
        of the window alike)."""
        if self.session.probe("settle", self.hwnd, "--timeout", str(int(timeout * 1000)), check=False,
                              timeout=timeout + 30) is None:
            raise E2EError("window %r did not finish painting in %.0fs" % (self.title, timeout))
        rect = self.rect()
        if rect.width <= 0 or rect.height <= 0:
            return
        shots = [self.session.screenshot(rect=rect)]

        def alike():
            shots.append(self.session.screenshot(rect=rect))
            older, newer = shots[-2:]
            return older._data == newer._data
        wait_until(alike, timeout=timeout, interval=0.05, what="window %r to look the same twice" % self.title)

    def mouse_captured(self):
        """Whether the program's thread holds the mouse capture (a drag, a sizing loop, a pressed button)."""
        rows = self.session.probe("input-state", self.hwnd, check=False)
        return bool(rows) and int(rows[0][0], 16) != 0

    def modules(self):
        """The file names (lower case) of the DLLs and the exe loaded in the window's process."""
        return {row[0].lower() for row in self.session.probe("modules", self.pid) if row}

    def wait_gone(self, timeout=DEFAULT_TIMEOUT):
        if self.session.probe("wait-gone", self.hwnd, "--timeout", str(int(timeout * 1000)), check=False) is None:
            raise E2EError("window %r still open after %.0fs" % (self.title, timeout))

    def __repr__(self):
        return "Window(%s, %s, %r)" % (self.hwnd, self.cls, self.title)


class App:
    """A program started by the session: its process and exit code."""

    def __init__(self, process, log_path):
        self.process, self.log_path = process, log_path

    def running(self):
        return self.process.poll() is None

    def wait(self, timeout=DEFAULT_TIMEOUT):
        """The program's exit code; raises if it does not end in time."""
        try:
            return self.process.wait(timeout=timeout)
        except subprocess.TimeoutExpired:
            raise E2EError("program still running after %.0fs" % timeout)

    def output(self):
        with open(self.log_path, "r", errors="replace") as f:
            return f.read()


class Image:
    """A screenshot's pixels: pixel(x, y) -> (r, g, b)."""

    def __init__(self, path):
        self.path = path
        ppm = subprocess.run(["convert", path, "-depth", "8", "ppm:-"], check=True, capture_output=True,
                             timeout=60).stdout
        match = re.match(rb"P6\s+(\d+)\s+(\d+)\s+(\d+)\s", ppm)
        if not match:
            raise E2EError("could not read screenshot %s" % path)
        self.width, self.height = int(match.group(1)), int(match.group(2))
        self._data = ppm[match.end():]

    def pixel(self, x, y):
        if not (0 <= x < self.width and 0 <= y < self.height):
            raise E2EError("pixel (%d, %d) is outside the %dx%d screenshot" % (x, y, self.width, self.height))
        i = (y * self.width + x) * 3
        return tuple(self._data[i:i + 3])

    def count(self, color, rect=None, tolerance=0):
        """How many pixels within rect (default: all) are within tolerance of color."""
        rect = rect or Rect(0, 0, self.width, self.height)
        n = 0
        for y in range(max(rect.top, 0), min(rect.bottom, self.height)):
            row = self._data[(y * self.width) * 3:(y * self.width + self.width) * 3]
            for x in range(max(rect.left, 0), min(rect.right, self.width)):
                if all(abs(row[x * 3 + k] - color[k]) <= tolerance for k in range(3)):
                    n += 1
        return n


def _parse_reg_string(text):
    out, i = [], 0
    while i < len(text):
        if text[i] == "\\" and i + 1 < len(text):
            nxt = text[i + 1]
            if nxt == "x":
                m = re.match(r"[0-9a-fA-F]{1,4}", text[i + 2:])
                out.append(chr(int(m.group(0), 16)))
                i += 2 + len(m.group(0))
                continue
            out.append({"n": "\n", "r": "\r", "t": "\t", "0": "\0"}.get(nxt, nxt))
            i += 2
        else:
            out.append(text[i])
            i += 1
    return "".join(out)


def parse_registry_file(path):
    """{key (single backslashes, lower case): {value name (lower case, "" default): value}} of a Wine
    .reg file. Strings come back as str, dword as int, anything else as its raw text."""
    keys, current = {}, None
    with open(path, "r", encoding="utf-8", errors="replace") as f:
        lines = f.read().replace("\\\n  ", "").splitlines()
    for line in lines:
        if line.startswith("["):
            end = line.rindex("]")
            current = keys.setdefault(line[1:end].replace("\\\\", "\\").lower(), {})
            continue
        if current is None or not line or line[0] not in '"@':
            continue
        if line[0] == "@":
            name, rest = "", line[2:]
        else:
            m = re.match(r'"((?:[^"\\]|\\.)*)"=(.*)', line)
            if not m:
                continue
            name, rest = _parse_reg_string(m.group(1)), m.group(2)
        if rest.startswith('"'):
            value = _parse_reg_string(rest[1:rest.rindex('"')])
        elif rest.startswith("dword:"):
            value = int(rest[6:], 16)
        else:
            value = rest
        current[name.lower()] = value
    return keys


class Session:
    """The running test environment, and everything a test starts in it."""

    def __init__(self, workdir=None):
        for var in ("DISPLAY", "WINEPREFIX"):
            if not os.environ.get(var):
                raise E2EError("%s is not set: run inside scripts/test-env (ctest does)" % var)
        self.prefix = os.environ["WINEPREFIX"]
        self.display = os.environ["DISPLAY"]
        self.pdf_dir = os.environ.get("KORVEX_PDF_DIR", "")
        self.desktop = os.environ.get("KORVEX_DESKTOP", "korvex")
        build = os.environ.get("KORVEX_BUILD_DIR", os.path.join(os.path.dirname(__file__), "..", "..", "build"))
        self.exe = os.environ.get("KORVEX_EXE", os.path.join(build, "korvex.exe"))
        self.probe_exe = os.environ.get("KORVEX_PROBE", os.path.join(build, "tests", "korvex_probe.exe"))
        self.workdir = workdir or tempfile.mkdtemp(prefix="korvex-e2e-")
        self._owns_workdir = workdir is None
        self._apps = []

    # --- lifetime ---

    def __enter__(self):
        return self

    def __exit__(self, exc_type, *exc):
        if exc_type is not None:
            self.report_programs()
        self.close()
        return False

    def report_programs(self):
        """For a failed test: how each program this session started stands, and what it wrote."""
        for app in self._apps:
            code = app.process.poll()
            state = "running" if code is None else "ended with exit code %s" % code
            try:
                with open(app.log_path, "rb") as f:
                    output = f.read()[-4000:].decode("latin-1").strip()
            except OSError:
                output = ""
            print("program %s: %s%s" % (" ".join(app.process.args[1:2]), state,
                                        "; its output:\n" + output if output else ""), file=sys.stderr)

    def close(self):
        """Ends every program this session started that is still running."""
        left_running = [app for app in self._apps if app.running()]
        for app in left_running:
            app.process.kill()
            try:
                app.process.wait(timeout=10)
            except subprocess.TimeoutExpired:
                pass
        if left_running:
            reset_wineserver()
        if self._owns_workdir:
            shutil.rmtree(self.workdir, ignore_errors=True)

    # --- programs ---

    def start(self, exe=None, args=(), cwd=None, env=None):
        """Starts exe (default: korvex.exe) with args under Wine in the desktop; env adds variables to
        the program's environment."""
        exe = exe or self.exe
        if not os.path.exists(exe):
            raise E2EError("%s does not exist: build it first" % exe)
        # Two Wine processes that both find no server for the prefix race to start
        # one, and the loser fails at once ("chdir to .../server-..."): let one
        # short probe start it; it then stays up while the program runs.
        self.probe("list", check=False)
        log_path = os.path.join(self.workdir, "app-%d.log" % len(self._apps))
        with open(log_path, "wb") as log:
            process = subprocess.Popen(["wine", exe] + list(args), cwd=cwd or self.workdir, stdout=log,
                                       stderr=subprocess.STDOUT, stdin=subprocess.DEVNULL,
                                       env=dict(os.environ, **env) if env else None)
        app = App(process, log_path)
        self._apps.append(app)
        return app

    def launch_via_probe(self, exe=None, args=()):
        """Starts exe from inside Wine through the probe; returns (App of the probe, exit file).
        The probe writes the program's exit code into the file when it ends."""
        exit_file = os.path.join(self.workdir, "exit-%d.txt" % len(self._apps))
        app = self.start(self.probe_exe, ["launch", "--exit-file", wine_path(exit_file), "--",
                                          wine_path(exe or self.exe)] + list(args))
        return app, exit_file

    def probe(self, *args, check=True, timeout=60):
        """Runs the probe; its rows (lists of fields). None if it failed and check is False."""
        # Output goes to files, not pipes: a Wine server started by this process
        # inherits its standard handles and would hold a pipe open for its whole life.
        with tempfile.TemporaryFile() as out, tempfile.TemporaryFile() as err:
            code = subprocess.run(["wine", self.probe_exe] + [str(a) for a in args], stdout=out, stderr=err,
                                  timeout=timeout, stdin=subprocess.DEVNULL).returncode
            out.seek(0)
            err.seek(0)
            stdout, stderr = out.read(), err.read()
        if code != 0:
            if check:
                raise E2EError("probe %s failed (%d): %s" % (" ".join(map(str, args)), code,
                                                            stderr.decode("latin-1").strip()))
            return None
        text = stdout.decode("cp1252", errors="replace").replace("\r\n", "\n")
        return [[_unescape(f) for f in line.split("\t")] for line in text.split("\n") if line]

    def windows(self):
        """Every top-level window now."""
        return [Window(self, *row[:4]) for row in self.probe("list")]

    def find_window(self, title=None, cls=None, prefix=False, timeout=DEFAULT_TIMEOUT):
        """The first visible top-level window with this title (or title prefix) and/or class."""
        args = ["find", "--timeout", str(int(timeout * 1000))]
        if title is not None:
            args += ["--title", title]
        if cls is not None:
            args += ["--class", cls]
        if prefix:
            args.append("--prefix")
        rows = self.probe(*args, check=False, timeout=timeout + 30)
        if not rows:
            seen = ", ".join(repr(w.title) for w in self.windows() if w.title)
            raise E2EError("no window titled %r (class %r) after %.0fs; windows: %s" % (title, cls, timeout, seen))
        return Window(self, *rows[0][:4])

    # --- real input (xdotool, on the Wine desktop's X window) ---

    def _xdotool(self, *args):
        result = subprocess.run(["xdotool"] + list(args), capture_output=True, timeout=30)
        if result.returncode != 0:
            raise E2EError("xdotool %s failed: %s" % (" ".join(args), result.stderr.decode().strip()))
        return result.stdout.decode().split()

    def _focus(self, window):
        # No window manager runs, so the X focus follows the pointer, which is
        # always over the Wine desktop (it fills the display). Moving the X focus
        # explicitly (xdotool windowfocus) makes Wine deactivate its windows.
        if window is not None:
            window.focus()

    def keys(self, *keys, window=None, delay_ms=30):
        """Presses keys (xdotool names: "ctrl+o", "Return", "alt+f", "Escape"), optionally after bringing
        window to the front."""
        self._focus(window)
        self._xdotool("key", "--delay", str(delay_ms), *keys)

    def type_text(self, text, window=None, delay_ms=30):
        self._focus(window)
        self._xdotool("type", "--delay", str(delay_ms), text)

    def click_at(self, x, y, button=1, double=False):
        """A real mouse click at screen coordinates (the desktop fills the display)."""
        self._xdotool("mousemove", "--sync", str(x), str(y))
        self._xdotool("click", "--repeat", "2" if double else "1", str(button))

    def click_control(self, control):
        self.click_at(*control.rect.center)

    # --- screen ---

    def screenshot(self, path=None, rect=None):
        """Captures the display (or rect of it) to a PNG; returns its Image."""
        path = path or os.path.join(self.workdir, "shot-%d.png" % int(time.monotonic() * 1000))
        args = ["import", "-display", self.display, "-window", "root"]
        if rect is not None:
            args += ["-crop", "%dx%d+%d+%d" % (rect.width, rect.height, rect.left, rect.top), "+repage"]
        subprocess.run(args + [path], check=True, capture_output=True, timeout=60)
        return Image(path)

    # --- registry and files ---

    def wait_for_registry(self, timeout=60):
        """Waits until the prefix's Wine server has ended and so written user.reg and system.reg.
        Call it after the programs have ended."""
        try:
            subprocess.run(["wineserver", "-w"], timeout=timeout, check=False)
        except subprocess.TimeoutExpired:
            raise E2EError("wineserver still running after %.0fs: a program is still open" % timeout)

    def registry(self, hive="user"):
        return parse_registry_file(os.path.join(self.prefix, hive + ".reg"))

    def registry_value(self, key, name, hive="user", default=None):
        """A value under HKEY_CURRENT_USER (hive "user") or HKEY_LOCAL_MACHINE ("system")."""
        return self.registry(hive).get(key.lower(), {}).get(name.lower(), default)

    def registry_key(self, key, hive="user"):
        """{value name (lower case): value} of a key, or None if the key does not exist."""
        return self.registry(hive).get(key.lower())

    def pdfs(self):
        """The PDF files now in the print queue's output folder, oldest first."""
        if not self.pdf_dir or not os.path.isdir(self.pdf_dir):
            return []
        files = [os.path.join(self.pdf_dir, f) for f in os.listdir(self.pdf_dir) if f.lower().endswith(".pdf")]
        return sorted(files, key=os.path.getmtime)

    def _lpstat(self, *args):
        result = subprocess.run(["lpstat"] + list(args), capture_output=True, timeout=60)
        if result.returncode != 0:
            raise E2EError("lpstat %s failed: %s" % (" ".join(args), result.stderr.decode(errors="replace").strip()))
        return result.stdout.decode(errors="replace")

    def queue_status(self):
        """The print queue's status lines: the printer's (lpstat -l -p) and those of the jobs it holds
        (lpstat -l -o)."""
        return (self._lpstat("-l", "-p") + self._lpstat("-l", "-o")).rstrip()

    def _check_queue(self, jobs_text, completed=False):
        """Raises when a job in jobs_text (lpstat -l -o) failed or the printer is stopped: a failed job
        never empties the queue, and what cups-pdf wrote for it is no printed page."""
        failed = [job for job, reasons in _print_jobs(jobs_text) if _FAILED_JOB.search(" ".join(reasons))]
        printer = self._lpstat("-p")
        stopped = re.search(r"^printer \S+ disabled", printer, re.M)
        if failed or stopped:
            what = ("print jobs failed: %s" % ", ".join(failed)) if failed else "the printer is stopped"
            if completed:
                what += " (among the finished jobs)"
            raise PrintFailure("%s; the queue says:\n%s" % (what, self.queue_status()))

    def _wait_printed(self, done, timeout, interval, what):
        """Until the print queue is empty and done() is true; a job that fails or a stopped printer fails
        at once, with the queue's status, and afterwards no completed job may have failed."""
        def settled():
            jobs = self._lpstat("-l", "-o")
            self._check_queue(jobs)
            return not jobs.strip() and done()
        wait_until(settled, timeout=timeout, interval=interval, what=what)
        self._check_queue(self._lpstat("-l", "-W", "completed", "-o"), completed=True)

    def wait_print_queue_empty(self, timeout=60):
        """Until every job sent so far has been printed: each page is then a whole file in pdf_dir. A job
        reaches the print server before the program's print command returns (Wine hands it over at
        EndDoc), so after a program has ended, or answered again (wait_painted), nothing of it is on
        the way any more. A job that fails or a stopped printer fails at once, with the queue's status."""
        self._wait_printed(lambda: True, timeout, 0.2, "the print queue to empty")

    def new_pdfs(self, before, timeout=60):
        """The PDFs printed since before (a list from pdfs()), once the queue is empty and no job
        failed, oldest first."""
        self.wait_print_queue_empty(timeout=timeout)
        return [f for f in self.pdfs() if f not in before]

    def wait_for_new_pdf(self, before, timeout=60, interval=0.2):
        """The first PDF that was not in before (a list from pdfs()) once it is complete: the queue is
        empty, and no job failed."""
        def new():
            return [f for f in self.pdfs() if f not in before]
        self._wait_printed(new, timeout, interval, "a printed page in %s" % self.pdf_dir)
        return new()[0]


# A job's reasons (lpstat's "Alerts:") when it did not print: stopped by a filter's or the backend's
# error, or aborted. A job the program cancelled (job-canceled-*) is no failure of the queue.
_FAILED_JOB = re.compile(r"error|stopped|aborted")


def _print_jobs(text):
    """[(job id, [reasons])] from lpstat -l -o: a job's line, then its indented details."""
    jobs = []
    for line in text.splitlines():
        if line and not line[0].isspace():
            jobs.append((line.split()[0], []))
        elif jobs and line.strip().startswith("Alerts:"):
            jobs[-1][1].extend(line.split(":", 1)[1].split())
    return jobs


class Holds:
    """The program's test holds (docs/test-holds.md): named places in long work where it waits while a
    file of that name exists in the folder that KORVEX_TEST_HOLDS names, so that a test acts in the
    middle of the work whatever the machine's speed.

        holds = e2e.Holds(s)
        holds.hold("save-written")
        app = s.start(args=[...], env=holds.env())
        ...                                      # start the work
        holds.wait_reached("save-written")       # the program waits there now
        holds.release("save-written")            # and goes on
    """

    def __init__(self, session):
        self.folder = os.path.join(session.workdir, "holds")
        os.makedirs(self.folder, exist_ok=True)

    def env(self):
        return {"KORVEX_TEST_HOLDS": wine_path(self.folder)}

    def hold(self, name):
        """The program will wait at name, each time it gets there, until release(name)."""
        reached = os.path.join(self.folder, name + ".reached")
        if os.path.exists(reached):
            os.remove(reached)
        open(os.path.join(self.folder, name), "wb").close()

    def reached(self, name):
        return os.path.exists(os.path.join(self.folder, name + ".reached"))

    def wait_reached(self, name, timeout=120):
        wait_until(lambda: self.reached(name), timeout=timeout, what="the program at its hold %r" % name)

    def release(self, name):
        os.remove(os.path.join(self.folder, name))


def pdf_page_count(path):
    out = subprocess.run(["pdfinfo", path], check=True, capture_output=True, timeout=60).stdout.decode()
    return int(re.search(r"^Pages:\s+(\d+)", out, re.M).group(1))


SKIP_EXIT_CODE = 77  # ctest reports the test as skipped (SKIP_RETURN_CODE)


def skip(reason):
    print("SKIPPED: %s" % reason)
    sys.exit(SKIP_EXIT_CODE)


def run_tests(*tests):
    """Runs each test(session) in a session of its own, as a script: every test runs even when
    one fails; exit code 0 when all pass, 1 when any fails (each failure printed with its name)."""
    failed = []
    for test in tests:
        try:
            with Session() as session:
                test(session)
            print("passed: %s" % test.__name__)
        except Exception:
            traceback.print_exc()
            print("FAILED: %s" % test.__name__)
            failed.append(test.__name__)
    sys.exit(1 if failed else 0)
