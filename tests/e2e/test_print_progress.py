# ctest-timeout: 300
"""The printing dialog while a job goes to the printer: Ctrl+P shows it,
captioned with the program's name, with the document, the printer and its
port and the page, over a disabled main window; Cancel, clicked while the
page is under way (drawn, not yet ended), aborts the job, so that nothing reaches the queue, and
gives the main window back; printed to the end, the dialog goes by itself
and the page lands, and a close posted meanwhile by another program is
refused, as is the end of the user's session (the printing would be lost).
"/p" prints without showing anything, the dialog included.

The program is caught in the middle of its page by its test hold there
(docs/test-holds.md): it waits after drawing the page and before ending it,
answering its messages as during a long page, until the test lets it go."""

import os

import korvex_e2e as e2e
import test_import_support as imp
from test_logoff import EXIT_REFUSED, end_session_helper
from test_print import print_dialog
from test_profile_support import visible_korvex_windows

WS_DISABLED = 0x08000000
IDCANCEL = 2
DOCNAME, PRINTERNAME, PAGENUM = e2e.AFX_IDC_PRINT_DOCNAME, e2e.AFX_IDC_PRINT_PRINTERNAME, e2e.AFX_IDC_PRINT_PAGENUM
PRINT_PAGE = "print-page"  # the hold between the page's drawing and its end


def zigzag_document(s):
    """big.kvx: one zigzag across the printable area, every segment drawn; few enough points that the
    page goes as vector lines (the page image has its own tests)."""
    points = [((i * 7) % 2300 + 50, 100 + (i % 2) * 3000 + (i // 2300) % 50, 0) for i in range(5000)]
    return e2e.write_kvx(os.path.join(s.workdir, "big.kvx"), [imp.Shape("zigzag", points)])


def printing_dialog(s, visible=True):
    """The printing dialog: a dialog captioned like the program's message boxes, with a page line."""
    if visible:
        dlg = s.find_window("korvex", cls="#32770", timeout=60)
    else:
        dlg = e2e.wait_until(lambda: next((w for w in s.windows() if w.title == "korvex" and w.cls == "#32770"),
                                          None), what="the hidden printing dialog")
    ids = {c.id for c in dlg.children()}
    assert {DOCNAME, PRINTERNAME, PAGENUM, IDCANCEL} <= ids, "not the printing dialog: %s" % ids
    return dlg


def disabled(window):
    return bool(window.style()[0] & WS_DISABLED)


def start_printing(s, holds, main):
    """Ctrl+P, OK in the print dialog, and the program held in the middle of its page: the printing dialog."""
    holds.hold(PRINT_PAGE)
    print_dialog(s, main).click_button(1)
    progress = printing_dialog(s)
    holds.wait_reached(PRINT_PAGE)
    return progress


def test_cancel_aborts_the_job_and_the_end_sends_it(s):
    path = zigzag_document(s)
    holds = e2e.Holds(s)
    app = s.start(args=[e2e.wine_path(path)], env=holds.env())
    main = s.find_window("big.kvx - korvex", timeout=120)
    before = s.pdfs()

    progress = start_printing(s, holds, main)
    texts = progress.control_texts()
    assert texts[DOCNAME] == "big.kvx" and texts[PAGENUM] == "Page 1", texts
    assert " on " in texts[PRINTERNAME], texts
    assert disabled(main), "the main window takes no input while printing"
    # A real click: the dialog answers while the page is under way.
    s.click_control(progress.child(IDCANCEL))
    progress.wait_gone()
    e2e.wait_until(lambda: not disabled(main), what="the main window enabled again")
    assert [w.title for w in s.windows() if w.title == "korvex"] == [], "a message after Cancel"
    assert app.running()

    # Printed to the end: the dialog goes by itself, the page lands, the window is back. A close
    # that another program posts meanwhile is refused, and so is the end of the session: the job
    # goes on and the program stays.
    progress = start_printing(s, holds, main)
    main.close()
    logoff = s.start(end_session_helper(), ["big.kvx - korvex"])
    assert logoff.wait() == EXIT_REFUSED, "the session was let end while printing"
    assert progress.exists(), "the job went on"
    holds.release(PRINT_PAGE)
    progress.wait_gone(timeout=180)
    pdf = s.wait_for_new_pdf(before, timeout=180)
    assert e2e.pdf_page_count(pdf) == 1
    # The queue prints its jobs in order: had the cancelled job reached it, it would be here too.
    assert s.new_pdfs(before) == [pdf], "a cancelled job reached the queue"
    assert app.running() and main.exists(), "a close posted while printing ended the program"
    assert not disabled(main)
    main.focus()
    main.close()
    assert app.wait() == 0


def test_print_switch_shows_nothing(s):
    path = zigzag_document(s)
    holds = e2e.Holds(s)
    holds.hold(PRINT_PAGE)
    before = s.pdfs()
    app = s.start(args=["/p", e2e.wine_path(path)], env=holds.env())

    holds.wait_reached(PRINT_PAGE)
    printing_dialog(s, visible=False)
    assert visible_korvex_windows(s) == [], "shown while printing from the command line"
    holds.release(PRINT_PAGE)
    s.wait_for_new_pdf(before, timeout=180)
    assert app.wait(timeout=120) == 0


if __name__ == "__main__":
    e2e.run_tests(test_cancel_aborts_the_job_and_the_end_sends_it,
                  test_print_switch_shows_nothing)
