"""The harness itself, on a small window program of its own: it finds windows,
reads controls and list boxes, sends real keys and clicks, sees pixels, gets
the exit code and reads what the program left in the registry; its print
waits tell a failed job and a stopped printer."""

import os
import subprocess

import korvex_e2e as e2e

ECHO = os.environ["KORVEX_ECHO_WINDOW"]
TITLE = "Echo - harness check"
RED = (255, 0, 0)


def start_echo(s, title=TITLE):
    app = s.start(ECHO, [title])
    return app, s.find_window(title)


def test_keys_clicks_and_controls(s):
    app, window = start_echo(s)
    assert window.cls == "KorvexEchoWindow", window.cls
    controls = {c.id: c for c in window.children()}
    assert controls[1].cls.lower() == "button" and controls[1].text == "Add", controls
    assert controls[100].cls.lower() == "edit", controls

    s.type_text("hello e2e", window=window)
    e2e.wait_until(lambda: window.child(100).text == "hello e2e", what="typed text in the edit box")
    window.click_button(1)                       # BM_CLICK through the probe
    s.click_control(window.child(1))             # a real mouse click
    e2e.wait_until(lambda: len(window.listbox_items(200)) == 2, what="two list items")
    items = [item[0] for item in window.listbox_items(200)]
    assert items == ["hello e2e", "hello e2e"], items

    s.click_control(window.child(100))          # the click moved the focus to the button
    s.keys("End", "shift+Home", "BackSpace", window=window)
    s.type_text("second", window=window)
    s.keys("Return")                             # the default button
    e2e.wait_until(lambda: len(window.listbox_items(200)) == 3, what="a third list item")

    window.close()
    window.wait_gone()
    assert app.wait() == 3, "the exit code is the number of list items"
    s.wait_for_registry()
    last = s.registry_value(r"Software\korvex-e2e\Echo", "LastText")
    assert last == "second", last


def test_screenshot_pixels(s):
    app, window = start_echo(s)
    rect = window.rect()
    assert rect.width == 420 and rect.height == 260, rect
    shot = s.screenshot(rect=rect)
    assert (shot.width, shot.height) == (rect.width, rect.height)
    # The 60x60 red square is painted at the client origin, inside the frame.
    assert abs(shot.count(RED) - 60 * 60) <= 60, shot.count(RED)
    assert shot.pixel(rect.width // 2, rect.height - 10) != RED
    window.close()
    assert app.wait() == 0


def test_launch_through_the_probe(s):
    probe, exit_file = s.launch_via_probe(ECHO, ["Echo - launched"])
    window = s.find_window("Echo - launched")
    window.click_button(1)
    e2e.wait_until(lambda: len(window.listbox_items(200)) == 1, what="one list item")
    window.close()
    assert probe.wait() == 1
    with open(exit_file) as f:
        assert f.read().strip() == "1"


def test_missing_window_times_out(s):
    try:
        s.find_window("No such window", timeout=1)
    except e2e.E2EError as error:
        assert "No such window" in str(error)
    else:
        raise AssertionError("find_window found a window that does not exist")


PAGE_PS = b"%!PS\n100 100 moveto 400 400 lineto stroke showpage\n"


def send_page(s):
    path = os.path.join(s.workdir, "page.ps")
    with open(path, "wb") as f:
        f.write(PAGE_PS)
    subprocess.run(["lp", "-d", "PDF", path], check=True, capture_output=True, timeout=60)


def expect_print_failure(s, before, *words):
    try:
        s.wait_for_new_pdf(before)
    except e2e.PrintFailure as error:
        for word in words:
            assert word in str(error), "%r not in: %s" % (word, error)
    else:
        raise AssertionError("a failed job was taken for a printed page")


def test_print_waits_tell_failed_jobs_and_a_stopped_printer(s):
    # The queue's filters run as the user lp: with its folder closed to lp, the job fails while
    # cups-pdf writes a blank page.
    link = os.path.join(os.environ["KORVEX_TEST_ENV"], "cups")
    if not os.path.islink(link):
        print("not tested: the system's own print server, whose folder is not this test's to close")
        return
    cups = os.path.realpath(link)
    before = s.pdfs()
    os.chmod(cups, 0o700)
    try:
        send_page(s)
        expect_print_failure(s, before, "print jobs failed", "Permission denied")
    finally:
        os.chmod(cups, 0o755)
    subprocess.run(["cancel", "-a", "-x", "PDF"], check=True, timeout=60)

    subprocess.run(["cupsdisable", "PDF"], check=True, timeout=60)
    before = s.pdfs()
    send_page(s)
    expect_print_failure(s, before, "the printer is stopped", "PDF-")
    subprocess.run(["cupsenable", "PDF"], check=True, timeout=60)
    assert e2e.pdf_page_count(s.wait_for_new_pdf(before)) == 1


if __name__ == "__main__":
    e2e.run_tests(test_keys_clicks_and_controls, test_screenshot_pixels, test_launch_through_the_probe,
                  test_missing_window_times_out, test_print_waits_tell_failed_jobs_and_a_stopped_printer)
