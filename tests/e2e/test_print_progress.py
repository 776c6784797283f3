# ctest-timeout: 400
"""The printing dialog while a job goes to the printer: Ctrl+P on a document
of millions of points shows it, captioned with the program's name, with the
document, the printer and its port and the page, over a disabled main
window; Cancel aborts the job, so that nothing reaches the queue, and gives
the main window back; printed to the end, the dialog goes by itself and the
page lands, and a close posted meanwhile by another program is refused, as
is the end of the user's session (the printing would be lost). "/p" shows it
too."""

import os
import time

import korvex_e2e as e2e
import test_import_support as imp
from test_logoff import EXIT_REFUSED, end_session_helper
from test_print import print_dialog

WS_DISABLED = 0x08000000
IDCANCEL = 2
DOCNAME, PRINTERNAME, PAGENUM = e2e.AFX_IDC_PRINT_DOCNAME, e2e.AFX_IDC_PRINT_PRINTERNAME, e2e.AFX_IDC_PRINT_PAGENUM
POINTS = 5000000  # some seconds to send: time to press Cancel


def big_shapes():
    """One zigzag of POINTS points across the printable area: long to print, every segment drawn."""
    points = [((i * 7) % 2300 + 50, 100 + (i % 2) * 3000 + (i // 2300) % 50, 0) for i in range(POINTS)]
    return [imp.Shape("zigzag", points)]


def printing_dialog(s):
    """The printing dialog: a dialog captioned like the program's message boxes, with a page line."""
    dlg = s.find_window("korvex", cls="#32770", timeout=60)
    ids = {c.id for c in dlg.children()}
    assert {DOCNAME, PRINTERNAME, PAGENUM, IDCANCEL} <= ids, "not the printing dialog: %s" % ids
    return dlg


def disabled(window):
    return bool(window.style()[0] & WS_DISABLED)


def test_cancel_aborts_the_job_and_the_end_sends_it(s):
    path = os.path.join(s.workdir, "big.kvx")
    e2e.write_kvx(path, big_shapes())
    app = s.start(args=[e2e.wine_path(path)])
    main = s.find_window("big.kvx - korvex", timeout=120)
    before = s.pdfs()

    dlg = print_dialog(s, main)
    dlg.click_button(1)
    # (Its lines can't be read from outside while the program draws the page:
    # the print tests of the framework check them.)
    progress = printing_dialog(s)
    assert disabled(main), "the main window takes no input while printing"
    progress.click_button(IDCANCEL)
    progress.wait_gone(timeout=120)
    e2e.wait_until(lambda: not disabled(main), what="the main window enabled again")
    time.sleep(8)
    assert [f for f in s.pdfs() if f not in before] == [], "a cancelled job reached the queue"
    assert [w.title for w in s.windows() if w.title == "korvex"] == [], "a message after Cancel"
    assert app.running()

    # Printed to the end: the dialog goes by itself, the page lands, the window is back. A close
    # that another program posts meanwhile is refused, and so is the end of the session: the job
    # goes on and the program stays.
    dlg = print_dialog(s, main)
    dlg.click_button(1)
    progress = printing_dialog(s)
    main.close()
    logoff = s.start(end_session_helper(), ["big.kvx - korvex"])
    assert logoff.wait() == EXIT_REFUSED, "the session was let end while printing"
    progress.wait_gone(timeout=180)
    pdf = s.wait_for_new_pdf(before, timeout=180)
    assert e2e.pdf_page_count(pdf) == 1
    assert app.running() and main.exists(), "a close posted while printing ended the program"
    assert not disabled(main)
    main.focus()
    main.close()
    assert app.wait() == 0


def test_print_switch_shows_the_dialog(s):
    path = os.path.join(s.workdir, "big.kvx")
    e2e.write_kvx(path, big_shapes())
    before = s.pdfs()
    app = s.start(args=["/p", e2e.wine_path(path)])

    printing_dialog(s)
    s.wait_for_new_pdf(before, timeout=180)
    assert app.wait(timeout=120) == 0


if __name__ == "__main__":
    e2e.run_tests(test_cancel_aborts_the_job_and_the_end_sends_it,
                  test_print_switch_shows_the_dialog)
