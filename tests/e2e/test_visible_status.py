"""View > Shapes... through the real program with real keys: a document of
three shapes named out of alphabetical order opens from the command line;
the "Visible Status" list shows them alphabetically; Tab to the list, an
arrow key to one item, Space and Enter hide exactly that shape on screen;
Ctrl+S then writes its visible field as 0. Escape keeps every shape, and a
visibility change alone lets the program close without a save question."""

import os

import korvex_e2e as e2e

CHECK_LIST = e2e.IDC_SHAPE_CHECKLIST
VIEW_ID = e2e.AFX_IDW_PANE_FIRST

# Document order: delta, alpha, Charlie. Each is an outline of its own box
# in the view (client coordinates), so each can be looked for on screen.
SHAPES = [
    (b"delta", (40, 40, 300, 90)),
    (b"alpha", (40, 130, 300, 180)),
    (b"Charlie", (40, 220, 300, 270)),
]
LISTED = [("alpha", 1), ("Charlie", 2), ("delta", 0)]  # (text, shape index)


def outline(box):
    left, top, right, bottom = box
    return [(left, top, 0), (right, top, 1), (right, bottom, 2), (left, bottom, 3), (left, top, 4)]


def document_bytes(visible=(True, True, True)):
    return e2e.kvx_bytes([(name, shown, outline(box)) for (name, box), shown in zip(SHAPES, visible)])


def visible_offsets():
    """Where each shape's visible field sits in document_bytes()."""
    offsets, at = [], 4
    for name, box in SHAPES:
        at += 1 + len(name)
        offsets.append(at)
        at += 8 + 12 * len(outline(box))
    return offsets


def read(path):
    with open(path, "rb") as f:
        return f.read()


def start_with_document(s):
    path = os.path.join(s.workdir, "three.kvx")
    with open(path, "wb") as f:
        f.write(document_bytes())
    app = s.start(args=[e2e.wine_path(path)])
    main = s.find_window("three", prefix=True)
    assert main.title.endswith(" - korvex"), main.title
    e2e.wait_until(lambda: all(drawn(s, main)), what="the three shapes drawn")
    return app, main, path


def drawn(s, main):
    """For each shape: whether its outline shows on screen now."""
    view = main.child(VIEW_ID).rect
    shot = s.screenshot()
    result = []
    for _, (left, top, right, bottom) in SHAPES:
        # The view has a one-pixel border; its client area starts inside it.
        region = e2e.Rect(view.left + 1 + left - 2, view.top + 1 + top - 2,
                          view.left + 1 + right + 3, view.top + 1 + bottom + 3)
        result.append(shot.count((0, 0, 0), region, tolerance=80) > 200)
    return result


def open_shapes_dialog(s, main):
    s.keys("alt+v", "h", window=main)
    return s.find_window("Visible Status")


def test_space_and_enter_hide_one_shape_and_save_writes_it(s):
    app, main, path = start_with_document(s)
    before = read(path)

    dlg = open_shapes_dialog(s, main)
    # Centred over the main window, within rounding.
    m, d = main.rect(), dlg.rect()
    assert abs((m.left + m.right) - (d.left + d.right)) <= 4, (m, d)
    assert abs((m.top + m.bottom) - (d.top + d.bottom)) <= 4, (m, d)
    items = dlg.listbox_items(CHECK_LIST)
    assert [(text, data) for text, _, data in items] == LISTED, items

    # The focus starts on OK; Tab, Tab reach the list. Home and Down move to
    # the second item, Charlie.
    s.keys("Tab", "Tab", "Home", "Down")
    selected = e2e.wait_until(lambda: [i for i, item in enumerate(dlg.listbox_items(CHECK_LIST)) if item[1]],
                              what="an item selected in the list")
    assert selected == [1], dlg.listbox_items(CHECK_LIST)
    s.keys("space", "Return")
    dlg.wait_gone()

    e2e.wait_until(lambda: drawn(s, main) == [True, True, False],
                   what="Charlie hidden, delta and alpha still drawn (now %r)" % (drawn(s, main),))
    assert read(path) == before, "hiding writes nothing by itself"

    s.keys("ctrl+s", window=main)
    expected = bytearray(before)
    expected[visible_offsets()[2]] = 0
    e2e.wait_until(lambda: read(path) == bytes(expected), what="the file saved with Charlie hidden")
    assert document_bytes((True, True, False)) == bytes(expected)

    main.close()
    main.wait_gone()
    assert app.wait() == 0


def test_escape_keeps_every_shape_and_a_change_alone_closes_without_question(s):
    app, main, path = start_with_document(s)
    before = read(path)

    dlg = open_shapes_dialog(s, main)
    s.keys("Tab", "Tab", "Home", "space", "Down", "space", "Escape")
    dlg.wait_gone()
    main.wait_painted()  # what the dialog covered is drawn again, as it is now
    assert drawn(s, main) == [True, True, True]

    dlg = open_shapes_dialog(s, main)
    s.keys("Tab", "Tab", "Home", "space", "Return")  # alpha, shape 1
    dlg.wait_gone()
    e2e.wait_until(lambda: drawn(s, main) == [True, False, True],
                   what="alpha hidden (now %r)" % (drawn(s, main),))

    # Not modified: closing asks nothing, and the file stays as it was.
    s.keys("alt+F4", window=main)
    main.wait_gone()
    assert app.wait() == 0
    assert read(path) == before


if __name__ == "__main__":
    e2e.run_tests(test_space_and_enter_hide_one_shape_and_save_writes_it,
                  test_escape_keeps_every_shape_and_a_change_alone_closes_without_question)
