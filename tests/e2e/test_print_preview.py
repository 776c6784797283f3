# ctest-timeout: 400
"""Print preview with the keyboard and the window's own close: the preview
bar's buttons answer Alt and their underlined letter, Tab and Shift+Tab
move a visible focus rectangle between the enabled ones, Enter and Space
press the focused one, Escape ends the preview; the close box, Alt+F4 and
the system menu's Close end the preview, not the program, and closing
again from the view asks the save question; a floating toolbar comes back
above the main window when the preview ends."""

import os

import korvex_e2e as e2e
import test_import_support as imp
from test_print import (ID_PREVIEW_CLOSE, ID_PREVIEW_NEXT, ID_PREVIEW_NUMPAGE, ID_PREVIEW_PREV,
                        ID_PREVIEW_PRINT, ID_PREVIEW_ZOOMIN, ID_PREVIEW_ZOOMOUT, PREVIEW_BAR, STATUS_BAR,
                        controls, open_document, open_preview, preview_state, sheets, wait_gone)

TOOLBAR = e2e.AFX_IDW_TOOLBAR
IDNO = 7
# The buttons in tab order, and the letter each is pressed with.
BUTTON_ORDER = [ID_PREVIEW_PRINT, ID_PREVIEW_NEXT, ID_PREVIEW_PREV, ID_PREVIEW_NUMPAGE, ID_PREVIEW_ZOOMIN,
                ID_PREVIEW_ZOOMOUT, ID_PREVIEW_CLOSE]


def in_preview(main):
    return PREVIEW_BAR in controls(main)


def wait_preview_closed(main, what):
    e2e.wait_until(lambda: not in_preview(main), what="%s to end the preview" % what)


def zoom_of(main):
    """0, 1 or 2 from the states of the zoom buttons."""
    buttons = preview_state(main)[2]
    if not buttons[ID_PREVIEW_ZOOMOUT].enabled:
        return 0
    return 1 if buttons[ID_PREVIEW_ZOOMIN].enabled else 2


def focus_ring(s, button):
    """Whether the button shows the dotted focus rectangle: a dotted line of dark pixels along the top of
    its face, two pixels inside its edge."""
    r = button.rect
    shot = s.screenshot(rect=r)
    for y in (2, 3):
        dots = sum(1 for x in range(4, r.width - 4) if sum(shot.pixel(x, y)) < 400)
        if dots > r.width // 4:
            return True
    return False


def test_the_bar_is_drawn_whole_and_answers_keys(s):
    app, main = open_document(s)
    pane, bar, buttons = open_preview(s, main)
    # Each button lies inside the bar, clear of the border along its bottom.
    shot = s.screenshot()
    for cid, button in buttons.items():
        r = button.rect
        assert bar.rect.top < r.top and r.bottom <= bar.rect.bottom - 2, "button %#x cut: %s in %s" % (
            cid, r, bar.rect)
        # The button's own dark bottom edge is on the screen.
        assert any(sum(shot.pixel(x, r.bottom - 1)) < 400 for x in range(r.left + 4, r.right - 4)), cid

    def numpage_text():
        return preview_state(main)[2][ID_PREVIEW_NUMPAGE].text

    # Alt and the underlined letter: Zoom In, Zoom Out, Two Page; in two
    # pages the button is "&One Page", and Alt+O presses it.
    s.keys("alt+i", window=main)
    e2e.wait_until(lambda: zoom_of(main) == 1, what="Alt+I to zoom in")
    s.keys("alt+o")
    e2e.wait_until(lambda: zoom_of(main) == 0, what="Alt+O to zoom out")
    s.keys("alt+t")
    e2e.wait_until(lambda: numpage_text() == "&One Page", what="Alt+T")
    s.keys("alt+o")
    e2e.wait_until(lambda: numpage_text() == "&Two Page", what="Alt+O on One Page")
    # Disabled: Next and Prev Page on the one page, Zoom Out unzoomed. Nothing happens.
    s.keys("alt+n", "alt+v", "alt+o", "alt+i")
    e2e.wait_until(lambda: zoom_of(main) == 1, what="Alt+I after the disabled letters")
    assert numpage_text() == "&Two Page" and in_preview(main)
    s.keys("alt+o")
    e2e.wait_until(lambda: zoom_of(main) == 0, what="Alt+O to zoom out again")
    assert controls(main)[STATUS_BAR].text == "Page 1"
    # Two pages and zoomed: One Page and Zoom Out share O. Alt+O moves the focus
    # between them without pressing either; Enter presses the focused one.
    s.keys("alt+t", "alt+i")
    e2e.wait_until(lambda: zoom_of(main) == 1 and numpage_text() == "&One Page", what="Alt+T, Alt+I")
    s.keys("alt+o")
    e2e.wait_until(lambda: focus_ring(s, preview_state(main)[2][ID_PREVIEW_NUMPAGE]), what="Alt+O to One Page")
    s.keys("alt+o")
    e2e.wait_until(lambda: focus_ring(s, preview_state(main)[2][ID_PREVIEW_ZOOMOUT]), what="Alt+O to Zoom Out")
    assert zoom_of(main) == 1 and numpage_text() == "&One Page", "Alt+O pressed a shared letter's button"
    s.keys("Return")
    e2e.wait_until(lambda: zoom_of(main) == 0, what="Enter on Zoom Out")
    s.keys("Escape")
    wait_preview_closed(main, "Escape on a button")
    pane, bar, buttons = open_preview(s, main)
    assert numpage_text() == "&One Page"
    s.keys("alt+o")
    e2e.wait_until(lambda: numpage_text() == "&Two Page", what="Alt+O on One Page")

    # Tab from the pages: the enabled buttons in turn, the disabled ones passed.
    enabled = [cid for cid in BUTTON_ORDER if preview_state(main)[2][cid].enabled]
    assert enabled == [ID_PREVIEW_PRINT, ID_PREVIEW_NUMPAGE, ID_PREVIEW_ZOOMIN, ID_PREVIEW_CLOSE], enabled
    for cid in enabled + enabled[:1]:
        s.keys("Tab")
        e2e.wait_until(lambda: focus_ring(s, preview_state(main)[2][cid]), what="the focus on %#x" % cid)
    for cid in reversed(enabled):
        s.keys("shift+Tab")
        e2e.wait_until(lambda: focus_ring(s, preview_state(main)[2][cid]), what="Shift+Tab to %#x" % cid)
    # Now on Print: Tab, Tab is Zoom In. Space presses it, Enter presses Zoom Out after it.
    s.keys("Tab", "Tab", "space")
    e2e.wait_until(lambda: zoom_of(main) == 1, what="Space on Zoom In")
    s.keys("Tab", "Return")
    e2e.wait_until(lambda: zoom_of(main) == 0, what="Enter on Zoom Out")
    # Escape, wherever the focus is, ends the preview.
    s.keys("Escape")
    wait_preview_closed(main, "Escape on a button")
    assert main.text() == "lines.kvx - korvex" and app.running()
    open_preview(s, main)
    s.keys("alt+c")
    wait_preview_closed(main, "Alt+C")
    # Alt+P ends the preview and asks with the print dialog.
    open_preview(s, main)
    s.keys("alt+p")
    dlg = s.find_window("Print")
    assert not in_preview(main)
    dlg.click_button(2)
    wait_gone(dlg)
    main.close()
    assert app.wait() == 0


def close_box_point(s, main):
    x, y = (int(v) for v in s.probe("caption-point", main.hwnd)[0][:2])
    return main.rect().right - 14, y


def test_close_in_preview_ends_the_preview(s):
    dat = os.path.join(s.workdir, "lines.dat")
    imp.write_dat(dat, [imp.Shape("line", [(10, 10, 0), (300, 200, 0)])])
    app, main = imp.start(s)
    imp.import_file(s, main, dat)  # the document is modified now
    title = main.text()
    for how in ("the close box", "Alt+F4", "the system menu's Close"):
        open_preview(s, main)
        if how == "the close box":
            s.click_at(*close_box_point(s, main))
        elif how == "Alt+F4":
            s.keys("alt+F4", window=main)
        else:
            s.keys("alt+space", window=main)
            e2e.wait_until(lambda: controls(main)[STATUS_BAR].text, what="the system menu")
            for _ in range(10):  # down to Close, whatever the menu holds above it
                if controls(main)[STATUS_BAR].text == "Close print preview mode":
                    break
                s.keys("Down")
            assert controls(main)[STATUS_BAR].text == "Close print preview mode", "the prompt of Close"
            s.keys("Return")
        wait_preview_closed(main, how)
        assert app.running(), how
        assert [w.title for w in s.windows() if w.title == imp.APP_NAME] == [], "a message box after %s" % how
        assert main.text() == title
    # From the view, closing closes, after the save question.
    s.keys("alt+F4", window=main)
    box, text = imp.message_box(s)
    assert text == imp.ASK_TO_SAVE % "Untitled", text
    box.click_button(IDNO)
    assert app.wait() == 0


def toolbar_area(s, window):
    """The pixels of the floating toolbar's buttons on the screen, the pointer away from them."""
    s._xdotool("mousemove", "--sync", "1200", "1000")
    r = window.child(TOOLBAR).rect
    shot = s.screenshot(rect=r)
    return [shot.pixel(x, y) for y in range(0, r.height, 2) for x in range(0, r.width, 2)]


def test_floating_toolbar_comes_back_above_the_frame(s):
    app, main = open_document(s)
    bar = main.child(TOOLBAR).rect
    before = {w.hwnd for w in s.windows()}
    s.click_at(bar.left + 4, (bar.top + bar.bottom) // 2, double=True)  # the grip: float it
    floating = e2e.wait_until(lambda: [w for w in s.windows() if w.hwnd not in before and w.pid == main.pid
                                       and any(c.id == TOOLBAR for c in w.children())],
                              what="the floating toolbar")[0]
    # Over the frame, so that the frame would hide it if it came back below.
    r = floating.rect()
    view = main.child(e2e.AFX_IDW_PANE_FIRST).rect
    drag_from = (r.left + 30, r.top + 6)
    s._xdotool("mousemove", "--sync", str(drag_from[0]), str(drag_from[1]))
    s._xdotool("mousedown", "1")
    for i in range(1, 5):
        s._xdotool("mousemove", "--sync", str(drag_from[0] + (view.left + 80 - r.left) * i // 4),
                   str(drag_from[1] + (view.top + 80 - r.top) * i // 4))
    s._xdotool("mouseup", "1")
    e2e.wait_until(lambda: floating.rect().top != r.top, what="the floating toolbar to move over the frame")
    shown = toolbar_area(s, floating)
    assert any(p != shown[0] for p in shown), "the floating toolbar is on the screen"

    for close in ("Escape", "Close button"):
        _, _, buttons = open_preview(s, main)
        if close == "Escape":
            s.keys("Escape", window=main)
        else:
            s.click_control(buttons[ID_PREVIEW_CLOSE])
        wait_preview_closed(main, close)
        e2e.wait_until(lambda: toolbar_area(s, floating) == shown,
                       what="the floating toolbar above the frame after %s" % close)
        order = [w.hwnd for w in s.windows()]
        assert order.index(floating.hwnd) < order.index(main.hwnd), "the toolbar is below the frame"
    main.close()
    assert app.wait() == 0


if __name__ == "__main__":
    e2e.run_tests(test_the_bar_is_drawn_whole_and_answers_keys,
                  test_close_in_preview_ends_the_preview,
                  test_floating_toolbar_comes_back_above_the_frame)
