"""File > Import... of texts whose lines are mostly not points, through the real program left little
address space (korvex_capped_launcher.exe starts it and, once it waits for input, reserves all but
160 MB of its address space): 100 sections of a header, one point and 160,000 line feeds; a header,
a point, a NUL and then 16 MB of blank-line sections. Each needs its text and a few points, where
storage reserved for one point per line feed would need twelve times the text: the import gives what
the rules give (100 shapes of one point; one shape of one point), saved with File > Save As and read
back, and no message box."""

import os

import korvex_e2e as e2e
from test_import_support import APP_NAME, UNTITLED, import_file, read_kvx, type_file_name

LAUNCHER = os.environ.get("KORVEX_CAPPED_LAUNCHER") or os.path.join(
    os.environ.get("KORVEX_BUILD_DIR", "build"), "tests", "korvex_capped_launcher.exe")
FREE_MB = 160


def sections_of_line_feeds():
    text = b"".join(b"[s%d]\r\n1,2,%d\r\n" % (k, k) + b"\n" * 160_000 for k in range(100))
    return text, [("s%d" % k, [(1, 2, k)]) for k in range(100)]


def early_nul():
    text = b"[first]\r\n1,2,3\r\n\0" + (b"[b]\n" + b"\n" * 1000) * 16_000
    return text, [("first", [(1, 2, 3)])]


def save_as(s, main, path):
    s.keys("alt+f", "a", window=main)
    dlg = s.find_window("Save As")
    type_file_name(s, dlg, path)
    s.keys("Return")
    e2e.wait_until(lambda: os.path.exists(path) and main.text().startswith(os.path.basename(path)),
                   timeout=120, what="%s to be saved" % path)


def test_texts_of_few_points_import_in_little_address_space(s):
    if not os.path.exists(LAUNCHER):
        raise e2e.E2EError("%s does not exist: build it first" % LAUNCHER)
    launcher = s.start(LAUNCHER, [str(FREE_MB), e2e.wine_path(s.exe)])
    # The launcher gives the program as long to come up as the program's own start may take under load.
    e2e.wait_until(lambda: "capped" in launcher.output() or not launcher.running(), timeout=150,
                   what="the capped start")
    assert "capped" in launcher.output(), launcher.output()
    main = s.find_window(UNTITLED)
    problems = []
    for k, case in enumerate((sections_of_line_feeds, early_nul)):
        text, expected = case()
        assert len(text) * 12 > FREE_MB << 20, "a reservation per line feed would fit: no test"
        path = os.path.join(s.workdir, "%s.dat" % case.__name__)
        with open(path, "wb") as f:
            f.write(text)
        import_file(s, main, path)
        # A failed import shows its message box before the program answers again.
        main.wait_painted(timeout=120)
        boxes = [w for w in s.windows() if w.title == APP_NAME]
        if boxes:
            problems.append("%s: %r" % (case.__name__, boxes[0].control_texts().get(e2e.MESSAGE_TEXT)))
            s.keys("Return", window=boxes[0])
            boxes[0].wait_gone()
            continue
        document = os.path.join(s.workdir, "%s-%d.kvx" % (case.__name__, k))
        save_as(s, main, document)
        shapes = [(shape.name, shape.points) for shape in read_kvx(document)]
        if shapes != expected:
            problems.append("%s: %d shapes, %r..." % (case.__name__, len(shapes), shapes[:2]))
    assert not problems, problems
    main.close()
    assert launcher.wait() == 0


if __name__ == "__main__":
    e2e.run_tests(test_texts_of_few_points_import_in_little_address_space)
