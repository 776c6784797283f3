# ctest-timeout: 300
"""The registry profile and the recent-file list through the real program:
what the prefix's registry holds after korvex.exe has ended, for a first run,
documents opened from the command line, the Open dialog and the File menu's
recent-file items (each keeps its place), a recent file that was deleted,
print preview's page count, and "/Unregister"."""

import os
import subprocess

import korvex_e2e as e2e
from test_profile_support import (APP_KEY, COMPANY_KEY, MRU_KEY, SETTINGS_KEY, close_and_wait, documents, key_exists,
                                  main_title, mru, recent_files, reset_profile, start, wait_gone,
                                  visible_korvex_windows)

UNREG_DONE = "System registry entries have been removed and the INI file (if any) was deleted."


def reg_add(key, name, kind, data):
    subprocess.run(["wine", "reg", "add", "HKCU\\" + key, "/v", name, "/t", kind, "/d", str(data), "/f"],
                   check=True, capture_output=True, timeout=60)


def seed_recent_places(places):
    """places: {number of the entry: Windows path}."""
    for number, path in places.items():
        reg_add(MRU_KEY, "File%d" % number, "REG_SZ", path)


def seed_recent_files(*windows_paths):
    seed_recent_places({i + 1: path for i, path in enumerate(windows_paths)})


def open_through_dialog(s, main, windows_path):
    s.keys("ctrl+o", window=main)
    dialog = s.find_window("Open")
    s.type_text(windows_path, window=dialog)
    s.keys("Return")
    wait_gone(dialog)


def test_first_run_leaves_settings_and_no_recent_file_list(s):
    reset_profile(s)
    app = start(s)
    main = s.find_window("Untitled - korvex")
    assert close_and_wait(app, main) == 0
    s.wait_for_registry()
    assert key_exists(s, COMPANY_KEY) and key_exists(s, APP_KEY)
    assert s.registry_key(SETTINGS_KEY) == {}, s.registry_key(SETTINGS_KEY)
    assert s.registry_key(MRU_KEY) is None


def test_document_named_on_the_command_line_is_file1(s):
    reset_profile(s)
    [(_, doc)] = documents(s, "named.kvx")
    app = start(s, doc)
    main = s.find_window(main_title("named.kvx"))
    assert close_and_wait(app, main) == 0
    assert recent_files(s) == mru(doc)
    # Nothing was previewed: no page count is stored.
    assert s.registry_key(SETTINGS_KEY) == {}


def test_five_documents_leave_the_last_four_and_the_menu_reopens_file3(s):
    reset_profile(s)
    docs = [win for _, win in documents(s, "a.kvx", "b.kvx", "c.kvx", "d.kvx", "e.kvx")]
    app = start(s)
    main = s.find_window("Untitled - korvex")
    for name, doc in zip("abcde", docs):
        open_through_dialog(s, main, doc)
        main = s.find_window(main_title(name + ".kvx"))
    assert close_and_wait(app, main) == 0
    a, b, c, d, e = docs
    assert recent_files(s) == mru(e, d, c, b)

    # Next run: File > 3 is c.kvx; it opens and goes to the top.
    app = start(s)
    main = s.find_window("Untitled - korvex")
    s.keys("alt+f", "3", window=main)
    main = s.find_window(main_title("c.kvx"))
    assert close_and_wait(app, main) == 0
    assert recent_files(s) == mru(c, e, d, b)


def test_entries_keep_their_places(s):
    reset_profile(s)
    (_, two), (_, four) = documents(s, "two.kvx", "four.kvx")
    seed_recent_places({2: two, 4: four})
    # A run that opens nothing writes them back where they were.
    app = start(s)
    assert close_and_wait(app, s.find_window("Untitled - korvex")) == 0
    assert recent_files(s) == {"file2": two, "file4": four}
    # "&4" is the fourth entry; opening it moves the entries above it down one.
    app = start(s)
    main = s.find_window("Untitled - korvex")
    s.keys("alt+f", "4", window=main)
    main = s.find_window(main_title("four.kvx"))
    assert close_and_wait(app, main) == 0
    assert recent_files(s) == {"file1": four, "file3": two}


def test_a_deleted_recent_file_is_reported_and_removed(s):
    reset_profile(s)
    files = documents(s, "first.kvx", "gone.kvx", "third.kvx")
    seed_recent_files(*(win for _, win in files))
    os.remove(files[1][0])
    app = start(s)
    main = s.find_window("Untitled - korvex")
    s.keys("alt+f", "2", window=main)
    box = s.find_window("korvex")
    text = box.control_texts().get(65535, "")
    assert "gone.kvx" in text, text
    s.keys("Return", window=box)
    wait_gone(box)
    main = s.find_window("Untitled - korvex")
    assert close_and_wait(app, main) == 0
    assert recent_files(s) == mru(files[0][1], files[2][1])


PANE_FIRST, PREVIEW_BAR = e2e.AFX_IDW_PANE_FIRST, e2e.AFX_IDW_PREVIEW_BAR
ID_PREVIEW_CLOSE, ID_PREVIEW_NUMPAGE = e2e.AFX_ID_PREVIEW_CLOSE, e2e.AFX_ID_PREVIEW_NUMPAGE


def preview_once(s, main, use_page_button):
    """File > Print Preview; optionally the one-page/two-page button once; then Close."""
    view_class = main.child(PANE_FIRST).cls

    def preview_shown():
        # One look at the children: while the preview takes the view's place
        # the pane's id is briefly on neither window.
        children = main.children()
        pane = next((c for c in children if c.id == PANE_FIRST), None)
        return (pane is not None and pane.cls != view_class and
                any(c.id == ID_PREVIEW_CLOSE and c.visible for c in children))

    s.keys("alt+f", "v", window=main)
    e2e.wait_until(preview_shown, what="the print preview")
    if use_page_button:
        s.click_control(main.child(ID_PREVIEW_NUMPAGE))
        e2e.wait_until(lambda: main.child(ID_PREVIEW_NUMPAGE).text == "&One Page", what="two pages")
    s.click_control(main.child(ID_PREVIEW_CLOSE))
    e2e.wait_until(lambda: all(c.id != PREVIEW_BAR for c in main.children()), what="the preview to close")


def test_preview_pages_is_stored_only_after_the_page_button(s):
    # A stored value the button was not used on stays as it is (5 is read as 2).
    reset_profile(s)
    [(_, doc)] = documents(s, "previewed.kvx")
    reg_add(SETTINGS_KEY, "PreviewPages", "REG_DWORD", 5)
    app = start(s, doc)
    main = s.find_window(main_title("previewed.kvx"))
    preview_once(s, main, False)
    assert close_and_wait(app, main) == 0
    s.wait_for_registry()
    assert s.registry_key(SETTINGS_KEY) == {"previewpages": 5}, s.registry_key(SETTINGS_KEY)

    reset_profile(s)
    for use_button, stored in ((False, {}), (True, {"previewpages": 2})):
        app = start(s, doc)
        main = s.find_window(main_title("previewed.kvx"))
        preview_once(s, main, use_button)
        assert close_and_wait(app, main) == 0
        s.wait_for_registry()
        assert s.registry_key(SETTINGS_KEY) == stored, (use_button, s.registry_key(SETTINGS_KEY))


def test_unregister_in_any_case_removes_the_profile(s):
    for switch in ("/Unregister", "/UNREGISTER", "-unregserver"):
        reset_profile(s)
        [(_, doc)] = documents(s, "kept.kvx")
        seed_recent_files(doc)
        app = start(s, switch)
        box = s.find_window("korvex")
        assert box.control_texts().get(65535) == UNREG_DONE, (switch, box.control_texts())
        assert visible_korvex_windows(s) == ["korvex"], (switch, visible_korvex_windows(s))
        s.keys("Return", window=box)
        assert app.wait() == 0, switch
        s.wait_for_registry()
        assert not key_exists(s, APP_KEY), switch
        assert not key_exists(s, COMPANY_KEY), switch


def test_capital_p_is_no_print_switch(s):
    reset_profile(s)
    [(_, doc)] = documents(s, "capital.kvx")
    before = s.pdfs()
    app = start(s, "/P", doc)
    main = s.find_window(main_title("capital.kvx"))
    assert close_and_wait(app, main) == 0
    assert recent_files(s) == mru(doc)
    assert s.pdfs() == before


if __name__ == "__main__":
    e2e.run_tests(test_first_run_leaves_settings_and_no_recent_file_list,
                  test_document_named_on_the_command_line_is_file1,
                  test_five_documents_leave_the_last_four_and_the_menu_reopens_file3,
                  test_entries_keep_their_places,
                  test_a_deleted_recent_file_is_reported_and_removed,
                  test_preview_pages_is_stored_only_after_the_page_button,
                  test_unregister_in_any_case_removes_the_profile,
                  test_capital_p_is_no_print_switch)
