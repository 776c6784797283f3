"""What the File > Import... tests share (not a test of its own): shapes as
lists of points, writing them as a .dat text file and as a .kvx document,
reading a .kvx document back, driving the Open dialog with real keys and
checking the drawing in a screenshot of the view."""

import os

import korvex_e2e as e2e

VIEW_ID = e2e.AFX_IDW_PANE_FIRST
WS_EX_CLIENTEDGE = 0x200
FILE_NAME_BOX = e2e.FILE_NAME_BOX
FILE_TYPE_BOX = e2e.FILE_TYPE_BOX
READ_ONLY_BOX = e2e.READ_ONLY_BOX
MESSAGE_TEXT = e2e.MESSAGE_TEXT
BLACK = (0, 0, 0)
APP_NAME = "korvex"
UNTITLED = "Untitled - korvex"
ASK_TO_SAVE = "Save changes to %s?"
FILE_NOT_FOUND = "%s could not be found. Check that the name and the folder are correct."
FILE_SHARING = "%s is being used by another program and cannot be accessed."
NO_MEMORY = "There is not enough memory to complete this operation."


class Shape:
    def __init__(self, name, points, visible=True):
        self.name, self.points, self.visible = name, [tuple(p) for p in points], visible

    def __eq__(self, other):
        return (self.name, self.points, self.visible) == (other.name, other.points, other.visible)

    def __repr__(self):
        return "Shape(%r, %d points%s)" % (self.name, len(self.points), "" if self.visible else ", hidden")

    def segments(self):
        return list(zip(self.points, self.points[1:]))


def write_dat(path, shapes):
    """The shapes as a .dat file with CR LF line ends and an empty line between sections."""
    e2e.write_dat(path, shapes, blank_line_after_section=True)


write_kvx = e2e.write_kvx


def read_kvx(path):
    """The shapes of a document file."""
    return [Shape(name.decode("latin-1"), points, visible) for name, visible, points in e2e.read_kvx(path)]


def start(s, document=None):
    """korvex.exe (with a document on its command line); its main window once it is up."""
    app = s.start(args=[e2e.wine_path(document)] if document else [])
    title = "%s - %s" % (os.path.basename(document), APP_NAME) if document else UNTITLED
    return app, s.find_window(title, prefix=document is not None)


def start_with_old_document(s):
    """korvex.exe with plan.kvx (OLD_SHAPES) on its command line, once that is drawn:
    (app, main window, the document's path, its title, the Drawing)."""
    document = os.path.join(s.workdir, "plan.kvx")
    write_kvx(document, OLD_SHAPES)
    app, main = start(s, document)
    drawing = Drawing(s, main)
    drawing.wait_shows(OLD_SHAPES, "the opened document's drawing")
    return app, main, document, main.text(), drawing


def write_fixture(s, drawing, name="figure.dat"):
    """The drawing's fixture written as a .dat file in the work folder: (shapes, path)."""
    shapes = drawing.fixture()
    path = os.path.join(s.workdir, name)
    write_dat(path, shapes)
    return shapes, path


def gone(window, what=None):
    """Waits until the window is destroyed (it may be gone already)."""
    e2e.wait_until(lambda: not window.exists(), what=what or "window %r to close" % window.title)


def open_import_dialog(s, main):
    s.keys("alt+f", "i", window=main)
    return s.find_window("Open")


def import_file(s, main, path):
    """File > Import..., the path typed into the file name box, Enter; returns once the dialog is gone."""
    dlg = open_import_dialog(s, main)
    type_file_name(s, dlg, path)
    s.keys("Return")
    gone(dlg, "the Open dialog to close after Enter")


def type_file_name(s, dlg, path):
    """Types path (a Unix path is typed as Wine shows it) over the text of the file name box."""
    typed = e2e.wine_path(path) if path.startswith("/") else path
    s.keys("alt+n")      # the file name box, its text selected
    s.type_text(typed)
    e2e.wait_until(lambda: dlg.child(FILE_NAME_BOX).text == typed, what="the typed name in the file name box")


def repaint(s, main):
    """Minimizes and restores the main window through its system menu, so that the view paints itself
    whole again. (Wine keeps a copy of what a window showed and puts it back where a closed box or
    dialog was, without asking the window to paint.)"""
    shown = main.rect()
    s.keys("alt+space", "n", window=main)
    e2e.wait_until(lambda: main.rect().top != shown.top, what="the main window to be minimized")
    s.keys("alt+space", "r")
    e2e.wait_until(lambda: main.rect().top == shown.top, what="the main window to be restored")


def message_box(s):
    """The next framework message box: (window, its text)."""
    box = s.find_window(APP_NAME)
    return box, box.control_texts().get(MESSAGE_TEXT, "")


# --- the drawing ---

def view_client_rect(main):
    """The view's client area in screen coordinates."""
    view = main.child(VIEW_ID)
    edge = 2 if view.exstyle & WS_EX_CLIENTEDGE else 0
    r = view.rect
    return e2e.Rect(r.left + edge, r.top + edge, r.right - edge, r.bottom - edge)


def segment_pixels(a, b):
    """The pixels of a horizontal or vertical line from a to b, without b (as LineTo draws it)."""
    (x0, y0), (x1, y1) = a[:2], b[:2]
    assert x0 == x1 or y0 == y1, "fixtures use horizontal and vertical lines only"
    n = max(abs(x1 - x0), abs(y1 - y0))
    dx, dy = (x1 > x0) - (x1 < x0), (y1 > y0) - (y1 < y0)
    return [(x0 + i * dx, y0 + i * dy) for i in range(n)]


def drawn_fraction(shot, a, b):
    pixels = segment_pixels(a, b)
    return sum(1 for x, y in pixels if shot.pixel(x, y) == BLACK) / len(pixels)


class Drawing:
    """The view as the user sees it: which of the expected lines are there."""

    def __init__(self, s, main):
        self.s, self.main = s, main
        self.rect = view_client_rect(main)

    def shot(self):
        return self.s.screenshot(rect=self.rect)

    def shows(self, shapes, shot=None):
        """Every line of shapes drawn, and nothing else but their pixels in black."""
        shot = shot or self.shot()
        segments = [seg for shape in shapes for seg in shape.segments()]
        if not all(drawn_fraction(shot, a, b) >= 0.98 for a, b in segments):
            return False
        return shot.count(BLACK) <= sum(len(segment_pixels(a, b)) for a, b in segments) + 4

    def shows_none_of(self, shapes, shot=None):
        shot = shot or self.shot()
        return all(drawn_fraction(shot, a, b) <= 0.05 for shape in shapes for a, b in shape.segments())

    def wait_shows(self, shapes, what):
        e2e.wait_until(lambda: self.shows(shapes), what=what)

    def fixture(self, margin=40):
        """Shapes that fill this view: a frame near its edges and a cross through its middle, where
        a message box or dialog centred over the window covers them."""
        w, h = self.rect.width, self.rect.height
        cx, cy, m = w // 2, h // 2, margin
        return [
            Shape("frame", [(m, m, 1), (w - m, m, 2), (w - m, h - m, 3), (m, h - m, 4), (m, m, 5)]),
            Shape("across", [(m + 20, cy, -7), (w - m - 20, cy, 0)]),
            Shape("down", [(cx, m + 20, 2147483647), (cx, h - m - 20, -2147483648)]),
        ]


# A small document of its own, in a corner that the fixture leaves free.
OLD_SHAPES = [Shape("old corner", [(8, 8, 0), (30, 8, 0), (30, 30, 0)])]
