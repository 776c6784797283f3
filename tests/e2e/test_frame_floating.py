"""The floating toolbar as a tool palette, with the real mouse and keys: its
caption and the main window's show active together while either window is,
and inactive together while another window (the About box) is; a double
click on the docked toolbar floats it beside its dock the first time and
where it last floated afterwards, never over the status bar and never off
the screen; pulled into more rows by its border, its window fits its
buttons with no empty band."""
# ctest-timeout: 300

import korvex_e2e as e2e
from test_frame import TOOLBAR_ID, STATUS_BAR_ID, VIEW_ID, drag

# The toolbar's buttons are 23 x 22 inside a 2-pixel padding; these are the
# widths of its floating shapes (wrapped at the right edge of each button
# of the single row: New Open Save | Cut Copy Paste | Print About).
BUTTON = (23, 22)
PADDING = 2
SHAPE_WIDTHS = {23, 46, 69, 100, 123, 146, 177, 200}
CUT_BUTTON_LEFT = 77  # in the single row


def toolbar_windows(s, main):
    """The program's top-level windows that hold the toolbar, other than the main window."""
    return [w for w in s.windows()
            if w.pid == main.pid and w.hwnd != main.hwnd and any(c.id == TOOLBAR_ID for c in w.children())]


def floating_window(s, main):
    return e2e.wait_until(lambda: toolbar_windows(s, main), what="the floating toolbar window")[0]


def intersects(a, b):
    return a.left < b.right and b.left < a.right and a.top < b.bottom and b.top < a.bottom


def caption_state(s, row_y, left, right):
    """'active', 'inactive' or None for the caption colour along one row of pixels: the
    active caption is blue, the inactive one gray, in the system's standard colours."""
    shot = s.screenshot(rect=e2e.Rect(left, row_y, right, row_y + 1))
    active = inactive = 0
    for x in range(shot.width):
        r, g, b = shot.pixel(x, 0)
        if b - r > 60:
            active += 1
        elif max(r, g, b) - min(r, g, b) < 16 and 100 <= r <= 200:
            inactive += 1
    if active > shot.width * 2 // 3:
        return "active"
    if inactive > shot.width * 2 // 3:
        return "inactive"
    return None


def captions(s, main, floating):
    """(main window's, floating window's) caption states."""
    point = s.probe("caption-point", main.hwnd)[0]
    x, y = int(point[0]), int(point[1])
    frame = caption_state(s, y, x - 40, x + 40)
    window = floating.rect()
    bar = floating.child(TOOLBAR_ID).rect
    palette = caption_state(s, (window.top + bar.top) // 2 + 1, window.left + 6, window.right - 22)
    return frame, palette


def wait_for_captions(s, main, floating, state):
    last = []

    def both():
        last[:] = [captions(s, main, floating)]
        return last[0] == (state, state)
    try:
        e2e.wait_until(both, interval=0.3, what="both captions %s" % state)
    except e2e.E2EError:
        raise AssertionError("captions (main, floating) are %r, not both %s" % (last[0], state))


def float_by_dragging(s, main):
    bar = main.child(TOOLBAR_ID).rect
    drag(s, main, (bar.left + 5, (bar.top + bar.bottom) // 2), main.child(VIEW_ID).rect.center)
    return floating_window(s, main)


def double_click_grip(s, bar):
    if bar.width > bar.height:
        s.click_at(bar.left + 5, (bar.top + bar.bottom) // 2, double=True)
    else:
        s.click_at((bar.left + bar.right) // 2, bar.top + 5, double=True)


def double_click_caption(s, floating):
    window, bar = floating.rect(), floating.child(TOOLBAR_ID).rect
    s.click_at(window.left + 20, (window.top + bar.top) // 2 + 1, double=True)


def docked(main):
    return any(c.id == TOOLBAR_ID for c in main.children())


def start(s):
    probe, _ = s.launch_via_probe()
    main = s.find_window("Untitled - korvex")
    e2e.wait_until(lambda: main.child(TOOLBAR_ID).visible, what="the toolbar")
    main.focus()
    return probe, main


def end(s, probe, main):
    main.close()
    main.wait_gone()
    assert probe.wait() == 0


def test_the_frame_and_the_floating_toolbar_show_active_together(s):
    probe, main = start(s)
    floating = float_by_dragging(s, main)
    wait_for_captions(s, main, floating, "active")

    # Working in the palette: a click on a grayed button, then a new shape
    # by its border (which may make the palette the active window).
    bar = floating.child(TOOLBAR_ID).rect
    s.click_at(bar.left + PADDING + CUT_BUTTON_LEFT + BUTTON[0] // 2, (bar.top + bar.bottom) // 2)
    wait_for_captions(s, main, floating, "active")
    window = floating.rect()
    middle = (window.top + window.bottom) // 2 + 6
    drag(s, main, (window.right - 2, middle), (window.left + window.width // 2, middle))
    wait_for_captions(s, main, floating, "active")
    assert s.probe("foreground")[0][0] in (main.hwnd, floating.hwnd)

    # Another window of the program active: neither looks active; back,
    # with the palette still above the main window (its caption is seen).
    # (The palette first moves out of the way of the About box.)
    window, view = floating.rect(), main.child(VIEW_ID).rect
    caption = (window.left + 8, (window.top + floating.child(TOOLBAR_ID).rect.top) // 2 + 1)
    drag(s, main, caption, (view.left + 20, view.top + 20))
    s.keys("alt+h", "a", window=main)
    about = s.find_window("About korvex")
    wait_for_captions(s, main, floating, "inactive")
    s.keys("Escape", window=about)
    about.wait_gone()
    wait_for_captions(s, main, floating, "active")
    end(s, probe, main)


def test_a_double_click_floats_beside_the_dock_then_where_it_last_floated(s):
    probe, main = start(s)
    bar = main.child(TOOLBAR_ID).rect
    double_click_grip(s, bar)
    floating = floating_window(s, main)
    first = floating.rect()
    assert (first.left, first.top) == (bar.left, bar.bottom), ("not beside its dock", bar, first)

    # Moved by its caption, docked by a double click, floated by another.
    caption = (first.left + 20, (first.top + floating.child(TOOLBAR_ID).rect.top) // 2 + 1)
    drag(s, main, caption, (caption[0] + 250, caption[1] + 200))
    moved = floating.rect()
    assert (moved.left, moved.top) == (first.left + 250, first.top + 200), (first, moved)
    double_click_caption(s, floating)
    e2e.wait_until(lambda: docked(main), what="the toolbar docked again")
    double_click_grip(s, main.child(TOOLBAR_ID).rect)
    again = floating_window(s, main).rect()
    assert (again.left, again.top, again.width, again.height) == \
        (moved.left, moved.top, moved.width, moved.height), (moved, again)
    end(s, probe, main)


def test_the_first_float_stays_on_the_screen_and_off_the_status_bar(s):
    """A maximised window: its right and bottom dock bars lie at the screen's edges, and
    the bottom one right above the status bar."""
    for edge in ("right", "bottom"):
        probe, main = start(s)
        point = s.probe("caption-point", main.hwnd)[0]
        s.click_at(int(point[0]), int(point[1]), double=True)
        screen = s.screenshot().width
        e2e.wait_until(lambda: main.rect().width >= screen, what="the main window maximised")
        client_bar = main.child(TOOLBAR_ID).rect
        view = main.child(VIEW_ID).rect
        status = main.child(STATUS_BAR_ID).rect
        target = (view.right - 3, view.center[1]) if edge == "right" else (view.center[0], status.top - 4)
        drag(s, main, (client_bar.left + 5, (client_bar.top + client_bar.bottom) // 2), target)
        bar = main.child(TOOLBAR_ID).rect
        assert (bar.height > bar.width) == (edge == "right"), (edge, bar)

        double_click_grip(s, bar)
        window = floating_window(s, main).rect()
        shot = s.screenshot()
        assert 0 <= window.left and window.right <= shot.width and 0 <= window.top and \
            window.bottom <= shot.height, (edge, "off the screen", window)
        assert not intersects(window, status), (edge, "over the status bar", window, status)
        assert not intersects(window, bar), (edge, "over its dock", window, bar)
        end(s, probe, main)


def test_a_rewrapped_floating_toolbar_fits_its_buttons(s):
    probe, main = start(s)
    floating = float_by_dragging(s, main)
    one_row = floating.rect()

    # Narrower by its right border, then taller by its bottom one: each time
    # the window is as wide and as high as its rows of buttons.
    middle = (one_row.top + one_row.bottom) // 2 + 6
    pulls = [((one_row.right - 2, middle), (one_row.left + one_row.width // 3, middle))]
    for i, pull in enumerate(pulls + [None]):
        if pull is None:
            window = floating.rect()
            centre = (window.left + window.right) // 2
            pull = ((centre, window.bottom - 2), (centre, window.bottom + 150))
        drag(s, main, *pull)
        window = floating.rect()
        bar = floating.child(TOOLBAR_ID).rect
        inside = (bar.width - 2 * PADDING, bar.height - 2 * PADDING)
        assert bar.height > 2 * BUTTON[1], ("not rewrapped", i, window, bar)
        assert inside[0] in SHAPE_WIDTHS and inside[1] % BUTTON[1] == 0, \
            ("an empty band beside the buttons", i, window, bar)
        # The last columns of pixels inside the padding show the buttons' dark edges.
        band = s.screenshot(rect=e2e.Rect(bar.right - PADDING - 3, bar.top, bar.right - PADDING, bar.bottom))
        assert band.count((0, 0, 0), tolerance=120) > 10, ("no buttons at the right edge", i, band.path)
    end(s, probe, main)


if __name__ == "__main__":
    e2e.run_tests(test_the_frame_and_the_floating_toolbar_show_active_together,
                  test_a_double_click_floats_beside_the_dock_then_where_it_last_floated,
                  test_the_first_float_stays_on_the_screen_and_off_the_status_bar,
                  test_a_rewrapped_floating_toolbar_fits_its_buttons)
