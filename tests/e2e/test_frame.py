"""The main frame through the real program with real keys and the real mouse:
Ctrl+N starts a new document; the keys of the always-disabled commands
(Edit and pane switching) change nothing and leave the program running;
View > Toolbar hides the toolbar and shows it again where it was; the
toolbar docks on another edge, floats in a window of its own, reshapes into
rows when that window's border is dragged and docks again when its caption
is double-clicked."""
# ctest-timeout: 300

import os

import korvex_e2e as e2e
from test_document_common import kvx_bytes, write

TOOLBAR_ID = e2e.AFX_IDW_TOOLBAR
STATUS_BAR_ID = e2e.AFX_IDW_STATUS_BAR
VIEW_ID = e2e.AFX_IDW_PANE_FIRST

DISABLED_KEYS = ["ctrl+z", "ctrl+x", "ctrl+c", "ctrl+v", "alt+BackSpace", "shift+Delete",
                 "ctrl+Insert", "shift+Insert", "F6", "shift+F6"]

SHAPES = [(b"zigzag", True, [(40, 40, 0), (300, 200, 0), (80, 330, 0), (420, 380, 0)])]


def own_windows(s, pid):
    """(class, title) of the visible top-level windows of the program."""
    return sorted((row[1], row[2]) for row in s.probe("list")
                  if int(row[3]) == pid and len(row) > 4 and row[4] == "1")


def changed_area(a, b):
    """The smallest rectangle holding every pixel that differs between two
    screenshots of one size, or None when they are alike."""
    assert (a.width, a.height) == (b.width, b.height)
    box = None
    for y in range(a.height):
        row = slice(y * a.width * 3, (y + 1) * a.width * 3)
        if a._data[row] == b._data[row]:
            continue
        xs = [x for x in range(a.width) if a.pixel(x, y) != b.pixel(x, y)]
        l, r = min(xs), max(xs) + 1
        box = e2e.Rect(l, y, r, y + 1) if box is None else \
            e2e.Rect(min(box.left, l), box.top, max(box.right, r), y + 1)
    return box


def drag(s, main, start, end, steps=4):
    """A real drag with the left button held, in a few moves, each taken by the program (main's) before
    the next."""
    s._xdotool("mousemove", "--sync", str(start[0]), str(start[1]))
    s._xdotool("mousedown", "1")
    e2e.wait_until(main.mouse_captured, what="the program to take the mouse for the drag")
    for i in range(1, steps + 1):
        x = start[0] + (end[0] - start[0]) * i // steps
        y = start[1] + (end[1] - start[1]) * i // steps
        s._xdotool("mousemove", "--sync", str(x), str(y))
        main.wait_painted()
    s._xdotool("mouseup", "1")
    e2e.wait_until(lambda: not main.mouse_captured(), what="the drag to end")
    main.wait_painted()


def test_ctrl_n_and_the_keys_of_disabled_commands(s):
    path = os.path.join(s.workdir, "zigzag.kvx")
    write(path, kvx_bytes(SHAPES))
    probe, exit_file = s.launch_via_probe(args=[e2e.wine_path(path)])
    main = s.find_window("zigzag.kvx - korvex")
    main.wait_painted()
    before = s.screenshot(rect=main.rect())
    windows = own_windows(s, main.pid)

    for key in DISABLED_KEYS:
        s.keys(key, window=main)
        main.wait_painted()
        assert main.exists(), "the program went away after %s" % key
        assert main.text() == "zigzag.kvx - korvex", (key, main.text())
        assert own_windows(s, main.pid) == windows, (key, own_windows(s, main.pid))
    # Keys are taken in the order they came: once the toolbar's key has been answered (it hides and
    # shows the bar again), every key before it has been handled too.
    s.keys("alt+v", "t", window=main)
    e2e.wait_until(lambda: not main.child(TOOLBAR_ID).visible, what="the toolbar to go")
    s.keys("alt+v", "t", window=main)
    e2e.wait_until(lambda: main.child(TOOLBAR_ID).visible, what="the toolbar to come back")
    main.wait_painted()
    assert main.text() == "zigzag.kvx - korvex", main.text()
    assert own_windows(s, main.pid) == windows, own_windows(s, main.pid)
    after = s.screenshot(rect=main.rect())
    changed = changed_area(before, after)
    assert changed is None, "the window changed at %r" % changed

    s.keys("ctrl+n", window=main)
    e2e.wait_until(lambda: main.text() == "Untitled - korvex", what="Ctrl+N to start a new document")
    main.close()
    main.wait_gone()
    assert probe.wait() == 0


def test_view_toolbar_hides_and_shows_the_toolbar(s):
    probe, exit_file = s.launch_via_probe()
    main = s.find_window("Untitled - korvex")
    main.wait_painted()
    bar = main.child(TOOLBAR_ID)
    assert bar.visible
    shown = s.screenshot(rect=bar.rect)
    # The buttons' outlines are black; the view that takes their place is not.
    assert shown.count((0, 0, 0), tolerance=40) > 100, shown.path

    s.keys("alt+v", "t", window=main)
    e2e.wait_until(lambda: not main.child(TOOLBAR_ID).visible, what="the toolbar to go")
    main.wait_painted()
    gone = s.screenshot(rect=bar.rect)
    assert gone.count((0, 0, 0), tolerance=40) < 20, "the toolbar is still drawn: %s" % gone.path
    assert main.child(VIEW_ID).rect.top == bar.rect.top, "the view did not take the toolbar's place"

    s.keys("alt+v", "t", window=main)
    e2e.wait_until(lambda: main.child(TOOLBAR_ID).visible, what="the toolbar to come back")
    main.wait_painted()
    back = main.child(TOOLBAR_ID)
    assert (back.rect.left, back.rect.top, back.rect.right, back.rect.bottom) == \
        (bar.rect.left, bar.rect.top, bar.rect.right, bar.rect.bottom)
    again = s.screenshot(rect=bar.rect)
    assert changed_area(shown, again) is None, "the toolbar came back looking different"
    main.close()
    main.wait_gone()
    assert probe.wait() == 0


def test_toolbar_docks_floats_and_reshapes(s):
    probe, exit_file = s.launch_via_probe()
    main = s.find_window("Untitled - korvex")
    main.wait_painted()
    bar = main.child(TOOLBAR_ID).rect
    view = main.child(VIEW_ID).rect
    grip = (bar.left + 5, (bar.top + bar.bottom) // 2)

    # To the left edge: a column of buttons, the view beside it.
    drag(s, main, grip, (view.left + 3, (view.top + view.bottom) // 2))
    left = main.child(TOOLBAR_ID).rect
    assert left.height > left.width, left
    assert main.child(VIEW_ID).rect.left >= left.right, (left, main.child(VIEW_ID).rect)

    # Off the frame: a small window of its own, owned by the program.
    before = {w.hwnd for w in s.windows()}
    drag(s, main, ((left.left + left.right) // 2, left.top + 5), view.center)
    floating = e2e.wait_until(lambda: [w for w in s.windows() if w.hwnd not in before and w.pid == main.pid
                                       and any(c.id == TOOLBAR_ID for c in w.children())],
                              what="the floating toolbar window")[0]
    assert not any(c.id == TOOLBAR_ID for c in main.children())
    one_row = floating.rect()
    assert one_row.width > one_row.height, one_row

    # Its right border pulled in: more rows; pulled out again: one row.
    middle = (one_row.top + one_row.bottom) // 2 + 6
    drag(s, main, (one_row.right - 2, middle), (one_row.left + one_row.width // 2, middle))
    rows = floating.rect()
    assert rows.width < one_row.width and rows.height > one_row.height, (one_row, rows)
    middle = (rows.top + rows.bottom) // 2
    drag(s, main, (rows.right - 2, middle), (rows.right + one_row.width, middle))
    assert floating.rect().height == one_row.height, (one_row, floating.rect())

    # A double click on its caption docks it where it was: the left edge.
    caption = (floating.rect().left + 20, floating.rect().top + 8)
    s.click_at(caption[0], caption[1], double=True)
    e2e.wait_until(lambda: any(c.id == TOOLBAR_ID for c in main.children()), what="the toolbar docked again")
    docked = main.child(TOOLBAR_ID).rect
    assert docked.height > docked.width and docked.left == left.left, (left, docked)
    assert not floating.exists()

    main.close()
    main.wait_gone()
    assert probe.wait() == 0


if __name__ == "__main__":
    e2e.run_tests(test_ctrl_n_and_the_keys_of_disabled_commands,
                  test_view_toolbar_hides_and_shows_the_toolbar,
                  test_toolbar_docks_floats_and_reshapes)
