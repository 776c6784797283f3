"""Start-up and the About box through the real program: the main window
appears as "Untitled - korvex", Help > About opens the About box centred over
it, Enter closes it, closing the window ends the program with exit code 0."""

import korvex_e2e as e2e

MAIN_TITLE = "Untitled - korvex"


def centre(rect):
    return ((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2)


def test_about_box_and_clean_exit(s):
    probe, exit_file = s.launch_via_probe()
    main = s.find_window(MAIN_TITLE)
    assert main.cls.startswith("FrameworkWnd"), main.cls

    s.keys("alt+h", "a", window=main)
    about = s.find_window("About korvex")
    texts = [c.text for c in about.children()]
    assert "korvex Version 1.0" in texts, texts
    ok = [c for c in about.children() if c.id == 1]
    assert ok and ok[0].text == "OK", texts

    # Centred over the main window, within rounding.
    (mx, my), (ax, ay) = centre(main.rect()), centre(about.rect())
    assert abs(mx - ax) <= 2 and abs(my - ay) <= 2, (main.rect(), about.rect())

    # While the box is up the main window takes no commands: Alt+F4 on it
    # would otherwise close the program.
    s.keys("Return")
    about.wait_gone()
    assert main.exists()

    s.keys("alt+f", "x", window=main)
    main.wait_gone()
    assert probe.wait() == 0
    with open(exit_file) as f:
        assert f.read().strip() == "0", "korvex.exe exit code"


def test_escape_and_close_box_close_about(s):
    probe, exit_file = s.launch_via_probe()
    main = s.find_window(MAIN_TITLE)
    for close in ("Escape", "alt+F4"):
        s.keys("alt+h", "a", window=main)
        about = s.find_window("About korvex")
        s.keys(close)
        about.wait_gone()
        assert main.exists(), "closing the About box with %s left the program running" % close
    main.close()
    main.wait_gone()
    assert probe.wait() == 0


if __name__ == "__main__":
    e2e.run_tests(test_about_box_and_clean_exit, test_escape_and_close_box_close_about)
