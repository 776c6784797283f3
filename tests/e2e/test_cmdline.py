# ctest-timeout: 300
"""The command line through the real program: "/p" prints the document on the
default queue without showing anything and ends; "/pt" prints on the queue it
names; a document that can't be opened is reported and the program ends with
no main window and exit code 1; quoted paths with blanks, "/dde",
"/Embedding" and "/Automation" start the program as without the switch."""

import os
import re
import subprocess
import time

import korvex_e2e as e2e
from test_profile_support import (close_and_wait, documents, main_title, mru, recent_files, reset_profile, start,
                                  visible_korvex_windows, write_document)

EXIT_OPEN_FAILED = 1
WINDOWS_KEY = r"HKCU\Software\Microsoft\Windows NT\CurrentVersion\Windows"
DEVICES_KEY = r"HKCU\Software\Microsoft\Windows NT\CurrentVersion\Devices"


def shown_korvex_windows(s):
    """Titles of the windows of korvex.exe that count as shown now: visible ones, and the print
    dialog even hidden (the printing dialog is made hidden, and is captioned "Printing" for a moment
    before its caption is set)."""
    return {row[2] for row in s.probe("list")
            if (len(row) > 4 and row[4] == "1" and (row[2].endswith("korvex") or row[2] == "Printing"))
            or row[2] == "Print"}


def run_hidden(s, *args, timeout=60):
    """Runs korvex.exe to print from the command line while watching the screen; (exit code, titles of
    every window of it that was seen). The program is held in the middle of its page (the test hold
    print-page, docs/test-holds.md), so the screen is certainly looked at while the job is under way,
    the printing dialog made; besides, it is watched from the start to the end."""
    holds = e2e.Holds(s)
    holds.hold("print-page")
    app = s.start(args=list(args), env=holds.env())
    seen = set()
    end = time.monotonic() + timeout
    while app.running() and not holds.reached("print-page"):
        seen |= shown_korvex_windows(s)
        if time.monotonic() > end:
            raise e2e.E2EError("korvex.exe %s never reached its page in %ds" % (" ".join(args), timeout))
    assert holds.reached("print-page"), "korvex.exe %s ended without printing" % " ".join(args)
    assert any(w.title == "korvex" and w.cls == "#32770" for w in s.windows()), "no printing dialog, even hidden"
    seen |= shown_korvex_windows(s)
    holds.release("print-page")
    while app.running():
        seen |= shown_korvex_windows(s)
        if time.monotonic() > end:
            raise e2e.E2EError("korvex.exe %s still running after %ds" % (" ".join(args), timeout))
    return app.wait(), seen


def test_p_prints_one_page_on_the_default_queue_without_a_window(s):
    reset_profile(s)
    [(_, doc)] = documents(s, "printed.kvx")
    before = s.pdfs()
    to_default = jobs_sent_to("PDF") if cups_page_log() else None
    code, seen = run_hidden(s, "/p", doc)
    assert code == 0, code
    assert not seen, "windows shown: %s" % seen
    pdf = s.wait_for_new_pdf(before)
    assert e2e.pdf_page_count(pdf) == 1, pdf
    assert len(s.new_pdfs(before)) == 1, "one print job only"
    if to_default is not None:
        e2e.wait_until(lambda: jobs_sent_to("PDF") == to_default + 1, what="the job on the default queue")
    assert recent_files(s) == mru(doc)


def reg_value(key, name):
    """A value as "wine reg query" prints it, or None."""
    out = subprocess.run(["wine", "reg", "query", key, "/v", name], capture_output=True,
                         timeout=60).stdout.decode("latin-1")
    for line in out.splitlines():
        parts = re.split(r"\s{4}", line.strip())
        if len(parts) == 3 and parts[0].lower() == name.lower():
            return parts[2]
    return None


def cups_page_log():
    """The private print server's page log (next to its socket; one line per job, queue first), or None."""
    server = os.environ.get("CUPS_SERVER", "")
    path = os.path.join(os.path.dirname(server), "page_log") if server.startswith("/") else ""
    return path if path and os.path.exists(os.path.dirname(path)) else None


def jobs_sent_to(queue):
    """How many jobs the print server has had for queue."""
    if not os.path.exists(cups_page_log()):
        return 0
    with open(cups_page_log(), errors="replace") as f:
        return sum(1 for line in f if line.split(" ", 1)[0] == queue)


def add_queue(name):
    """A second cups-pdf queue; Wine lists it for the next program it starts."""
    for model in (["-m", "lsb/usr/cups-pdf/CUPS-PDF_opt.ppd"], ["-P", "/usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd"]):
        if subprocess.run(["lpadmin", "-p", name, "-v", "cups-pdf:/", "-E"] + model, capture_output=True,
                          timeout=60).returncode == 0:
            return
    raise e2e.E2EError("could not add the print queue %s" % name)


def test_pt_prints_on_the_named_queue(s):
    if not cups_page_log():
        e2e.skip("no private print server whose log tells the queues apart")
    reset_profile(s)
    [(_, doc)] = documents(s, "printed to.kvx")
    add_queue("Second")
    try:
        # Wine takes the new queue into its printer list when a program first uses the spooler.
        app = start(s)
        main = s.find_window("Untitled - korvex")
        s.keys("alt+f", "r", window=main)
        setup = s.find_window("Print Setup")
        s.keys("Escape", window=setup)
        setup.wait_gone()
        assert close_and_wait(app, main) == 0
        # What the shell's "print to" passes: the queue's driver and port under Devices.
        driver, port = reg_value(DEVICES_KEY, "Second").split(",")
        assert reg_value(WINDOWS_KEY, "Device").startswith("PDF,"), "the default queue stays PDF"
        before, to_default, to_second = s.pdfs(), jobs_sent_to("PDF"), jobs_sent_to("Second")
        code, seen = run_hidden(s, "/pt", doc, "Second", driver, port)
        assert code == 0, code
        assert not seen, "windows shown: %s" % seen
        pdf = s.wait_for_new_pdf(before)
        assert e2e.pdf_page_count(pdf) == 1, pdf
        e2e.wait_until(lambda: jobs_sent_to("Second") == to_second + 1, what="the job on queue Second")
        assert jobs_sent_to("PDF") == to_default
    finally:
        subprocess.run(["lpadmin", "-x", "Second"], capture_output=True, timeout=60)
    assert recent_files(s) == mru(doc)


def test_a_document_that_cannot_be_opened_ends_the_program(s):
    missing = e2e.wine_path(os.path.join(s.workdir, "missing.kvx"))
    damaged = os.path.join(s.workdir, "damaged.kvx")
    with open(damaged, "wb") as f:
        f.write(b"\x02\x00\x00\x00\x05sh")  # ends inside the first shape's name
    for args, shown in ((["missing.kvx"], "missing.kvx"),
                        ([missing], "missing.kvx"),
                        (["/p", missing], "missing.kvx"),
                        (["/pt", missing, "PDF", "winspool", "FILE:"], "missing.kvx"),
                        ([e2e.wine_path(damaged)], "Unexpected file format."),
                        # No document named: no file message with an empty name.
                        (["/p"], "Failed to open document."),
                        (["/pt"], "Failed to open document.")):
        reset_profile(s)
        before = s.pdfs()
        app = start(s, *args)
        box = s.find_window("korvex")
        text = box.control_texts().get(65535, "")
        assert shown in text and text == text.strip(), (args, text)
        assert visible_korvex_windows(s) == ["korvex"], (args, visible_korvex_windows(s))
        s.keys("Return", window=box)
        assert app.wait() == EXIT_OPEN_FAILED, args
        assert not s.new_pdfs(before), args  # once every job sent has left the queue
        assert recent_files(s) is None, args


def test_quoted_paths_and_accepted_switches_start_as_without_them(s):
    folder = os.path.join(s.workdir, "with blanks")
    os.mkdir(folder)
    doc = e2e.wine_path(write_document(os.path.join(folder, "two words.kvx")))
    for args, title in (([doc], "two words.kvx"),
                        (["/dde"], "Untitled"),
                        (["/dde", doc], "two words.kvx"),
                        (["-Embedding", doc], "two words.kvx"),
                        (["/AUTOMATION"], "Untitled"),
                        (["/unknown", doc], "two words.kvx")):
        reset_profile(s)
        app = start(s, *args)
        main = s.find_window(main_title(title))
        assert close_and_wait(app, main) == 0, args
        assert recent_files(s) == (mru(doc) if title != "Untitled" else None), args


if __name__ == "__main__":
    e2e.run_tests(test_p_prints_one_page_on_the_default_queue_without_a_window,
                  test_pt_prints_on_the_named_queue,
                  test_a_document_that_cannot_be_opened_ends_the_program,
                  test_quoted_paths_and_accepted_switches_start_as_without_them)
