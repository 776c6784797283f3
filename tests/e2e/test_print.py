# ctest-timeout: 400
"""Printing and print preview through the real program and the real print
queue: Ctrl+P and OK gives one PDF page with the lines where the printer's
dots put them; Cancel and a page range from page 2 print nothing; the
preview shows the sheet with the drawing on it, switches between one and
two pages (a one-page document shows no blank second sheet), and Close, Escape and the cancel-preview command give the frame
back as it was."""

import os
import re
import subprocess

import korvex_e2e as e2e

PRINTER_DPI = 300
PANE_FIRST = e2e.AFX_IDW_PANE_FIRST
STATUS_BAR = e2e.AFX_IDW_STATUS_BAR
PREVIEW_BAR = e2e.AFX_IDW_PREVIEW_BAR
ID_PREVIEW_CLOSE, ID_PREVIEW_NUMPAGE = e2e.AFX_ID_PREVIEW_CLOSE, e2e.AFX_ID_PREVIEW_NUMPAGE
ID_PREVIEW_NEXT, ID_PREVIEW_PREV = e2e.AFX_ID_PREVIEW_NEXT, e2e.AFX_ID_PREVIEW_PREV
ID_PREVIEW_PRINT, ID_PREVIEW_ZOOMIN, ID_PREVIEW_ZOOMOUT = (e2e.AFX_ID_PREVIEW_PRINT, e2e.AFX_ID_PREVIEW_ZOOMIN,
                                                          e2e.AFX_ID_PREVIEW_ZOOMOUT)
IDS_PREVIEW_CLOSE = e2e.AFX_IDS_PREVIEW_CLOSE
PRINT_DLG_PAGES_RADIO, PRINT_DLG_FROM = 1058, 1152
SETTINGS_KEY = r"Software\Local AppWizard-Generated Applications\korvex\Settings"

# Printer dots. The hidden shape would cross the page if it were printed.
SHAPES = [
    ("frame", True, [(100, 100, 0), (1100, 100, 5), (1100, 1600, -5)]),
    ("hidden", False, [(0, 3000, 0), (2400, 0, 0)]),
    ("slope", True, [(300, 2000, 0), (2000, 3000, 0)]),
    ("dot", True, [(1500, 500, 0)]),
]
VISIBLE_SEGMENTS = [((100, 100), (1100, 100)), ((1100, 100), (1100, 1600)), ((300, 2000), (2000, 3000))]


write_kvx = e2e.write_kvx


def open_document(s, shapes=SHAPES, name="lines.kvx"):
    path = os.path.join(s.workdir, name)
    write_kvx(path, shapes)
    app = s.start(args=[e2e.wine_path(path)])
    return app, s.find_window("%s - korvex" % name)


def printable_offset():
    """Where the printable area begins on the sheet, in dots: the queue's PPD says it in points."""
    candidates = [os.path.join(os.environ.get("KORVEX_TEST_ENV", ""), "cups", "ppd", "PDF.ppd"),
                  "/etc/cups/ppd/PDF.ppd"]
    for ppd in candidates:
        if not os.path.isfile(ppd):
            continue
        with open(ppd, errors="replace") as f:
            text = f.read()
        area = re.search(r'^\*ImageableArea A4/[^:]*:\s*"([\d.]+) ([\d.]+) ([\d.]+) ([\d.]+)"', text, re.M)
        if area:
            left, _, _, top = (float(v) for v in area.groups())
            return round(left * PRINTER_DPI / 72), round((842 - top) * PRINTER_DPI / 72)
    return 0, 0


def render(pdf):
    """The page as gray pixels at the printer's resolution: (width, height, bytes)."""
    out = subprocess.run(["pdftoppm", "-r", str(PRINTER_DPI), "-gray", "-f", "1", "-l", "1", pdf],
                         check=True, capture_output=True, timeout=120).stdout
    m = re.match(rb"P5\s+(\d+)\s+(\d+)\s+(\d+)\s", out)
    return int(m.group(1)), int(m.group(2)), out[m.end():]


def distance_to_segment(p, a, b):
    (px, py), (ax, ay), (bx, by) = p, a, b
    dx, dy = bx - ax, by - ay
    t = max(0.0, min(1.0, ((px - ax) * dx + (py - ay) * dy) / float(dx * dx + dy * dy)))
    return ((ax + t * dx - px) ** 2 + (ay + t * dy - py) ** 2) ** 0.5


def check_printed_page(pdf):
    assert e2e.pdf_page_count(pdf) == 1, "pages in %s" % pdf
    width, height, pixels = render(pdf)
    ox, oy = printable_offset()
    segments = [((a[0] + ox, a[1] + oy), (b[0] + ox, b[1] + oy)) for a, b in VISIBLE_SEGMENTS]
    dark = [(i % width, i // width) for i, v in enumerate(pixels) if v < 128]
    assert dark, "the page is blank"
    strays = [p for p in dark if min(distance_to_segment(p, a, b) for a, b in segments) > 2.0]
    assert not strays, "ink away from the drawing (scaled, shifted, or the hidden shape?): %s" % strays[:5]
    dark_set = set(dark)
    for a, b in segments:
        for k in range(0, 101, 5):
            x = round(a[0] + (b[0] - a[0]) * k / 100.0)
            y = round(a[1] + (b[1] - a[1]) * k / 100.0)
            near = any((x + dx, y + dy) in dark_set for dx in (-1, 0, 1) for dy in (-1, 0, 1))
            assert near, "no ink at dot (%d, %d) of the segment %s-%s" % (x, y, a, b)


def wait_gone(window):
    # The probe's wait-gone fails for a window that is already gone.
    e2e.wait_until(lambda: not window.exists(), what="%r to close" % window.title)


def print_dialog(s, main):
    s.keys("ctrl+p", window=main)
    return s.find_window("Print")


def assert_no_new_pdf(s, before, main=None):
    """Once the program (main's, if it still runs) has finished the command and the queue is empty."""
    if main is not None:
        main.wait_painted()
    new = s.new_pdfs(before)
    assert not new, "printed although nothing should be: %s" % new


def assert_quiet(s, main):
    titles = [w.title for w in s.windows() if w.title and w.title not in ("Default IME",)]
    assert titles == [main.title], "windows up: %s" % titles


def test_print_with_dialog_gives_one_page_in_printer_dots(s):
    app, main = open_document(s)
    before = s.pdfs()
    dlg = print_dialog(s, main)
    dlg.click_button(1)
    wait_gone(dlg)
    pdf = s.wait_for_new_pdf(before)
    out = subprocess.run(["pdfinfo", pdf], capture_output=True, timeout=60).stdout.decode(errors="replace")
    assert re.search(r"^Title:\s+lines\.kvx\s*$", out, re.M), "the job is named after the document:\n" + out
    check_printed_page(pdf)
    main.wait_painted()
    assert s.new_pdfs(before) == [pdf], "exactly one job"
    assert_quiet(s, main)
    main.close()
    assert app.wait() == 0


def test_cancel_and_a_range_from_page_2_print_nothing(s):
    app, main = open_document(s)
    before = s.pdfs()
    dlg = print_dialog(s, main)
    dlg.click_button(2)
    wait_gone(dlg)
    assert_no_new_pdf(s, before, main)
    assert_quiet(s, main)

    dlg = print_dialog(s, main)
    s.click_control(dlg.child(PRINT_DLG_PAGES_RADIO))
    s.click_control(dlg.child(PRINT_DLG_FROM))
    s.keys("End", "BackSpace", "BackSpace", "BackSpace", "2")
    s.keys("Return")
    wait_gone(dlg)
    assert_no_new_pdf(s, before, main)
    assert_quiet(s, main)

    # The queue works: the next print lands, alone.
    dlg = print_dialog(s, main)
    dlg.click_button(1)
    pdf = s.wait_for_new_pdf(before)
    main.wait_painted()
    assert s.new_pdfs(before) == [pdf]
    main.close()
    assert app.wait() == 0


# ---- print preview -----------------------------------------------------------

def controls(main):
    return {c.id: c for c in main.children()}


def preview_state(main):
    c = controls(main)
    pane = c.get(PANE_FIRST)
    bar = c.get(PREVIEW_BAR)
    buttons = {i: c[i] for i in (ID_PREVIEW_PRINT, ID_PREVIEW_NEXT, ID_PREVIEW_PREV, ID_PREVIEW_NUMPAGE,
                                 ID_PREVIEW_ZOOMIN, ID_PREVIEW_ZOOMOUT, ID_PREVIEW_CLOSE) if i in c}
    return pane, bar, buttons


def open_preview(s, main):
    view_class = controls(main)[PANE_FIRST].cls
    s.keys("alt+f", "v", window=main)

    def shown():
        pane, bar, _ = preview_state(main)
        return pane is not None and pane.cls != view_class and bar is not None and bar.visible
    e2e.wait_until(shown, what="the print preview")
    main.wait_painted()
    return preview_state(main)


def white_runs(shot, y, left, right):
    """[(x0, x1)] runs of white pixels along row y."""
    runs, start = [], None
    for x in range(left, right):
        white = shot.pixel(x, y) == (255, 255, 255)
        if white and start is None:
            start = x
        elif not white and start is not None:
            runs.append((start, x))
            start = None
    if start is not None:
        runs.append((start, right))
    # A line of the drawing across the row splits a sheet by a pixel or two.
    merged = []
    for run in runs:
        if merged and run[0] - merged[-1][1] <= 3:
            merged[-1] = (merged[-1][0], run[1])
        else:
            merged.append(run)
    return [r for r in merged if r[1] - r[0] > 20]


def sheets(s, pane):
    """The sheets of paper the preview shows: [(left, top, right, bottom)] in screen pixels."""
    shot = s.screenshot()
    r = pane.rect
    found = []
    for x0, x1 in white_runs(shot, (r.top + r.bottom) // 2 + 7, r.left, r.right):
        cx = (x0 + x1) // 2 + 3
        column = [y for y in range(r.top, r.bottom) if shot.pixel(cx, y) == (255, 255, 255)]
        found.append((x0, column[0], x1, column[-1] + 1))
    return shot, found


def check_sheet_with_drawing(shot, sheet):
    left, top, right, bottom = sheet
    scale = (right - left) / 2480.0
    ratio = (bottom - top) / float(right - left)
    assert abs(ratio - 3508 / 2480.0) < 0.03, "A4 in its proportions, got %s" % (sheet,)
    for a, b in VISIBLE_SEGMENTS:
        mx, my = (a[0] + b[0]) / 2.0, (a[1] + b[1]) / 2.0
        x, y = round(left + mx * scale), round(top + my * scale)
        near = [shot.pixel(x + dx, y + dy) for dx in (-1, 0, 1) for dy in (-1, 0, 1)]
        assert (0, 0, 0) in near, "no line at dot (%d, %d) on the sheet %s" % (mx, my, sheet)
    # The hidden shape's middle (1200, 1500) stays blank.
    x, y = round(left + 1200 * scale), round(top + 1500 * scale)
    assert shot.pixel(x, y) == (255, 255, 255)


def test_preview_shows_page_toggles_pages_and_closes(s):
    app, main = open_document(s)
    before_children = {c.id: (c.visible, c.cls) for c in main.children()}
    pane, bar, buttons = open_preview(s, main)
    assert main.text() == "lines.kvx - korvex"
    assert buttons[ID_PREVIEW_NUMPAGE].text == "&Two Page"
    assert not buttons[ID_PREVIEW_NEXT].enabled and not buttons[ID_PREVIEW_PREV].enabled, "one page only"
    assert buttons[ID_PREVIEW_PRINT].enabled and buttons[ID_PREVIEW_CLOSE].enabled
    assert buttons[ID_PREVIEW_ZOOMIN].enabled and not buttons[ID_PREVIEW_ZOOMOUT].enabled
    for cid, (visible, _) in before_children.items():
        if visible and cid not in (PANE_FIRST, STATUS_BAR):
            assert not controls(main)[cid].visible, "bar %#x still shown in the preview" % cid
    assert controls(main)[STATUS_BAR].text.startswith("Page 1")
    shot, found = sheets(s, pane)
    assert len(found) == 1, found
    check_sheet_with_drawing(shot, found[0])

    s.click_control(buttons[ID_PREVIEW_NUMPAGE])
    e2e.wait_until(lambda: preview_state(main)[2][ID_PREVIEW_NUMPAGE].text == "&One Page", what="two pages")
    main.wait_painted()
    # The document is one page: no blank second sheet, and the line says so.
    shot, found = sheets(s, pane)
    assert len(found) == 1, found
    check_sheet_with_drawing(shot, found[0])
    assert controls(main)[STATUS_BAR].text == "Page 1", controls(main)[STATUS_BAR].text

    s.click_control(preview_state(main)[2][ID_PREVIEW_NUMPAGE])
    e2e.wait_until(lambda: preview_state(main)[2][ID_PREVIEW_NUMPAGE].text == "&Two Page", what="one page")
    main.wait_painted()
    assert len(sheets(s, pane)[1]) == 1

    s.click_control(preview_state(main)[2][ID_PREVIEW_CLOSE])
    e2e.wait_until(lambda: PREVIEW_BAR not in controls(main), what="the preview to close")
    after = {c.id: (c.visible, c.cls) for c in main.children()}
    assert after == before_children, "frame not as it was:\n%s\n%s" % (before_children, after)
    assert main.text() == "lines.kvx - korvex"
    # The drawing is back in the view, in pixels again: the top line passes (300, 100) of the client area.
    view = controls(main)[PANE_FIRST]
    shot = s.screenshot()
    origin_x, origin_y = view.rect.left + 2, view.rect.top + 2  # inside the sunken edge
    assert view.rect.width > 320 and view.rect.height > 120, view.rect
    assert shot.pixel(origin_x + 300, origin_y + 100) == (0, 0, 0), "the view's drawing"
    main.close()
    assert app.wait() == 0
    s.wait_for_registry()
    assert s.registry_value(SETTINGS_KEY, "PreviewPages") == 1, "the last page count is kept"


def test_escape_cancel_command_and_print_close_the_preview(s):
    app, main = open_document(s)
    before_children = {c.id: (c.visible, c.cls) for c in main.children()}
    for close in ("Escape", "command", "Print..."):
        _, _, buttons = open_preview(s, main)
        if close == "Escape":
            s.keys("Escape", window=main)
        elif close == "command":
            main.command(IDS_PREVIEW_CLOSE)
        else:
            s.click_control(buttons[ID_PREVIEW_PRINT])
            dlg = s.find_window("Print")
            assert PREVIEW_BAR not in controls(main), "the preview ends before the print dialog"
            dlg.click_button(2)
            wait_gone(dlg)
        e2e.wait_until(lambda: PREVIEW_BAR not in controls(main), what="%s to close the preview" % close)
        after = {c.id: (c.visible, c.cls) for c in main.children()}
        assert after == before_children, close
    # The keys work again: Ctrl+P brings up the print dialog.
    dlg = print_dialog(s, main)
    dlg.click_button(2)
    wait_gone(dlg)
    main.close()
    assert app.wait() == 0


def test_preview_starts_with_the_page_count_of_the_profile(s):
    for stored, shown in ((2, 2), (5, 2), (0, 1)):
        subprocess.run(["wine", "reg", "add", "HKCU\\" + SETTINGS_KEY, "/v", "PreviewPages", "/t", "REG_DWORD",
                        "/d", str(stored), "/f"], check=True, capture_output=True, timeout=60)
        app, main = open_document(s)
        pane, _, buttons = open_preview(s, main)
        assert len(sheets(s, pane)[1]) == 1, "PreviewPages %d: a one-page document, one sheet" % stored
        assert buttons[ID_PREVIEW_NUMPAGE].text == ("&One Page" if shown == 2 else "&Two Page")
        main.close()  # ends the preview first
        e2e.wait_until(lambda: PREVIEW_BAR not in controls(main), what="the preview to close")
        main.close()
        assert app.wait() == 0


def page_size(pdf):
    """The page's width and height as it is seen (a page turned by 90 degrees is landscape)."""
    out = subprocess.run(["pdfinfo", pdf], capture_output=True, timeout=60).stdout.decode(errors="replace")
    m = re.search(r"^Page size:\s+([\d.]+) x ([\d.]+) pts", out, re.M)
    width, height = float(m.group(1)), float(m.group(2))
    rotation = re.search(r"^Page rot:\s+(\d+)", out, re.M)
    if rotation and int(rotation.group(1)) % 180 == 90:
        width, height = height, width
    return width, height


def test_print_setup_choice_is_used_and_never_stored(s):
    app, main = open_document(s)
    s.keys("alt+f", "r", window=main)
    setup = s.find_window("Print Setup")
    setup.click_button(1057)  # Landscape
    setup.click_button(1)
    wait_gone(setup)

    before = s.pdfs()
    dlg = print_dialog(s, main)
    dlg.click_button(1)
    pdf = s.wait_for_new_pdf(before)
    width, height = page_size(pdf)
    assert width > height, "printed in portrait after Print Setup chose landscape: %s" % ((width, height),)

    pane, _, buttons = open_preview(s, main)
    found = sheets(s, pane)[1]
    assert len(found) == 1, found
    left, top, right, bottom = found[0]
    assert abs((bottom - top) / float(right - left) - 2480 / 3508.0) < 0.03, "a landscape sheet: %s" % (found,)
    s.click_control(buttons[ID_PREVIEW_CLOSE])
    e2e.wait_until(lambda: PREVIEW_BAR not in controls(main), what="the preview to close")
    main.close()
    assert app.wait() == 0

    s.wait_for_registry()
    app_key = r"Software\Local AppWizard-Generated Applications\korvex".lower()
    stored = {k: v for k, v in s.registry().items() if k.startswith(app_key)}
    for key, values in stored.items():
        assert key.split("\\")[-1] in ("korvex", "settings", "recent file list"), "key %s" % key
        for name, value in values.items():
            assert "pdf" not in str(value).lower() or name.startswith("file"), "printer stored: %s %s" % (key, name)
    assert set(stored.get(app_key + "\\settings", {})) <= {"previewpages"}

    # The next run starts with the system's printer settings again.
    app, main = open_document(s)
    before = s.pdfs()
    dlg = print_dialog(s, main)
    dlg.click_button(1)
    width, height = page_size(s.wait_for_new_pdf(before))
    assert width < height, "portrait again in a new run"
    main.close()
    assert app.wait() == 0


def test_command_line_prints_without_a_dialog(s):
    path = os.path.join(s.workdir, "lines.kvx")
    write_kvx(path, SHAPES)
    for args in (["/p", e2e.wine_path(path)],
                 ["/pt", e2e.wine_path(path), "PDF", "winspool", "CUPS:PDF"]):
        before = s.pdfs()
        app = s.start(args=args)
        pdf = s.wait_for_new_pdf(before)
        app.wait(timeout=60)
        check_printed_page(pdf)
        assert [f for f in s.pdfs() if f not in before] == [pdf], args


def test_a_printer_that_cannot_be_used_is_reported(s):
    path = os.path.join(s.workdir, "lines.kvx")
    write_kvx(path, SHAPES)
    before = s.pdfs()
    app = s.start(args=["/pt", e2e.wine_path(path), "No Such Printer", "winspool", "LPT9:"])
    box = s.find_window("korvex")
    assert box.control_texts().get(65535) == "The print job could not be started.", box.control_texts()
    box.click_button(1)  # OK
    app.wait(timeout=60)
    assert_no_new_pdf(s, before)


if __name__ == "__main__":
    e2e.run_tests(test_print_with_dialog_gives_one_page_in_printer_dots,
                  test_cancel_and_a_range_from_page_2_print_nothing,
                  test_preview_shows_page_toggles_pages_and_closes,
                  test_escape_cancel_command_and_print_close_the_preview,
                  test_preview_starts_with_the_page_count_of_the_profile,
                  test_print_setup_choice_is_used_and_never_stored,
                  test_command_line_prints_without_a_dialog,
                  test_a_printer_that_cannot_be_used_is_reported)
