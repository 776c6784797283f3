"""Start-up of the program built with a resource script that lacks the
toolbar bitmap, or the SCRL indicator string: the user is told "Failed to
create empty document.", no main window ever shows, and once the box is
answered the program ends with the start-up failure code."""

import os

import korvex_e2e as e2e

START_FAILED = 2  # the framework's exit code for a start-up without a frame


def check_variant(s, name):
    exe = os.path.join(os.environ["KORVEX_BUILD_DIR"], "tests", name + ".exe")
    if not os.path.exists(exe):
        raise e2e.E2EError("%s is missing: build the tree first" % exe)
    probe, exit_file = s.launch_via_probe(exe)
    box = s.find_window("korvex")
    assert box.control_texts().get(65535) == "Failed to create empty document.", box.control_texts()
    titles = [w.title for w in s.windows()]
    assert not any(t.endswith(" - korvex") for t in titles), titles
    s.keys("Return", window=box)
    box.wait_gone()
    assert probe.wait() == START_FAILED
    assert not any(t.endswith(" - korvex") for t in (w.title for w in s.windows()))


def test_without_the_toolbar_bitmap(s):
    check_variant(s, "korvex_nobitmap")


def test_without_an_indicator_string(s):
    check_variant(s, "korvex_noindicator")


if __name__ == "__main__":
    e2e.run_tests(test_without_the_toolbar_bitmap, test_without_an_indicator_string)
