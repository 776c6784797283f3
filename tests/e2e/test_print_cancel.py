# ctest-timeout: 400
"""Cancel in the middle of a page: a random walk, whose segments can't be
joined into longer ones, is printed with Ctrl+P and OK, and the program is
held half-way through drawing the page (its test hold "print-drawing",
docs/test-holds.md). The printing dialog answers meanwhile: its texts can
be read, and the Escape key pressed on it is its Cancel. That stops the
drawing there, before the page is ended, aborts the job so that nothing
reaches the queue, and gives the main window back. The same from the
command line ("/p"), where the dialog is hidden but still takes its Cancel.
Printed to the end, the same document lands as one page: the empty queue
above is the Cancel's doing."""

import os
import random

import korvex_e2e as e2e
import test_import_support as imp
from test_print import print_dialog
from test_print_progress import disabled, printing_dialog

IDOK, IDCANCEL = 1, 2
PAGENUM = e2e.AFX_IDC_PRINT_PAGENUM
PRINT_DRAWING = "print-drawing"  # the hold inside the page's drawing
PRINT_PAGE = "print-page"        # the hold after it, before the page's end


def random_walk(count, seed=21):
    """Steps of up to 4 dots each way inside 900 x 600 dots, no step in the direction of the one before."""
    rng = random.Random(seed)
    x, y, last = 450, 300, (0, 0)
    points = []
    for _ in range(count):
        while True:
            step = (rng.randint(-4, 4), rng.randint(-4, 4))
            parallel = step[0] * last[1] == step[1] * last[0] and step[0] * last[0] + step[1] * last[1] > 0
            if step != (0, 0) and not parallel and 0 <= x + step[0] < 900 and 0 <= y + step[1] < 600:
                break
        x, y, last = x + step[0], y + step[1], step
        points.append((x + 100, y + 100, 0))
    return points


def walk_document(s):
    return e2e.write_kvx(os.path.join(s.workdir, "walk.kvx"), [imp.Shape("walk", random_walk(60000))])


def test_cancel_while_the_page_is_drawn_sends_nothing(s):
    path = walk_document(s)
    holds = e2e.Holds(s)
    app = s.start(args=[e2e.wine_path(path)], env=holds.env())
    main = s.find_window("walk.kvx - korvex", timeout=120)
    before = s.pdfs()

    holds.hold(PRINT_DRAWING)
    holds.hold(PRINT_PAGE)
    print_dialog(s, main).click_button(IDOK)
    progress = printing_dialog(s)
    holds.wait_reached(PRINT_DRAWING)
    assert progress.control_texts()[PAGENUM] == "Page 1"
    assert disabled(main), "the main window takes input while printing"
    s.keys("Escape", window=progress)
    progress.wait_gone()
    assert not holds.reached(PRINT_PAGE), "the page was drawn to its end after Cancel"
    e2e.wait_until(lambda: not disabled(main), what="the main window enabled again")
    assert [w.title for w in s.windows() if w.title == "korvex"] == [], "a message after Cancel"
    assert s.new_pdfs(before) == [], "a cancelled job reached the queue"
    assert app.running()

    # The same document printed to the end lands as one page.
    holds.release(PRINT_DRAWING)
    holds.release(PRINT_PAGE)
    print_dialog(s, main).click_button(IDOK)
    pdf = s.wait_for_new_pdf(before, timeout=180)
    assert e2e.pdf_page_count(pdf) == 1
    main.focus()
    main.close()
    assert app.wait() == 0


def test_cancel_of_a_print_from_the_command_line(s):
    path = walk_document(s)
    holds = e2e.Holds(s)
    holds.hold(PRINT_DRAWING)
    holds.hold(PRINT_PAGE)
    before = s.pdfs()
    app = s.start(args=["/p", e2e.wine_path(path)], env=holds.env())
    holds.wait_reached(PRINT_DRAWING)
    printing_dialog(s, visible=False).click_button(IDCANCEL)
    assert app.wait(timeout=120) == 0
    assert not holds.reached(PRINT_PAGE), "the page was drawn to its end after Cancel"
    assert s.new_pdfs(before) == [], "a cancelled job reached the queue"


if __name__ == "__main__":
    e2e.run_tests(test_cancel_while_the_page_is_drawn_sends_nothing,
                  test_cancel_of_a_print_from_the_command_line)
