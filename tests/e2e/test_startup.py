"""Start-up and the About box through the real program: the main window
appears as "Untitled - korvex", painted without the common dialogs or the
spooler loaded (they come with the first dialog), the toolbar's tooltip
window is there by itself, Help > About opens the
About box centred over it, Enter closes it, closing the window ends the
program with exit code 0."""

import korvex_e2e as e2e

MAIN_TITLE = "Untitled - korvex"
WS_VISIBLE = 0x10000000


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


LOADED_LATE = ("comdlg32.dll", "winspool.drv")


def test_dialogs_and_spooler_load_with_the_first_dialog(s):
    app = s.start()
    main = s.find_window(MAIN_TITLE)
    main.wait_painted()
    loaded = main.modules()
    assert "korvex.exe" in loaded and "user32.dll" in loaded, loaded
    assert not loaded & set(LOADED_LATE), "loaded for the first paint: %s" % sorted(loaded & set(LOADED_LATE))

    # File > Open: the system's dialog works, its DLL loaded now.
    s.keys("ctrl+o", window=main)
    dialog = s.find_window("Open")
    assert "comdlg32.dll" in main.modules()
    s.keys("Escape", window=dialog)
    dialog.wait_gone()
    # Print Setup: the spooler's printer list, the default queue chosen.
    s.keys("alt+f", "r", window=main)
    setup = s.find_window("Print Setup")
    assert "winspool.drv" in main.modules()
    s.keys("Escape", window=setup)
    setup.wait_gone()
    main.close()
    assert app.wait() == 0


def test_the_toolbar_tooltip_is_there_unasked(s):
    app = s.start()
    main = s.find_window(MAIN_TITLE)
    main.wait_painted()
    # No input reaches the program: the window is made all the same, hidden
    # until the pointer rests on a button.
    tip = e2e.wait_until(lambda: [w for w in s.windows() if w.pid == main.pid and w.cls == "tooltips_class32"],
                         what="the toolbar's tooltip window")[0]
    assert not tip.style()[0] & WS_VISIBLE, "the tooltip shows with no pointer on the toolbar"
    main.close()
    assert app.wait() == 0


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
    e2e.run_tests(test_about_box_and_clean_exit, test_dialogs_and_spooler_load_with_the_first_dialog,
                  test_the_toolbar_tooltip_is_there_unasked, test_escape_and_close_box_close_about)
