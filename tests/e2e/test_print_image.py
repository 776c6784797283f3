# ctest-timeout: 300
"""A large drawing printed from the printer's page image: a random walk of
more points than the vector path is worth, printed with "/p", lands as one
A4 portrait page whose ink, rendered at the printer's 300 dpi, is the
vector drawing's dots within one dot each way (the dots the system's line
drawing gives, offset by the printable area's margin); the hidden shape
that would cross the page never prints, and a shape of one point prints
nothing. A small drawing still reaches the PDF as vector lines."""

import os
import re
import subprocess

import korvex_e2e as e2e
from test_print import printable_offset, render
from test_print_cancel import random_walk

WALK_POINTS = 30000  # above the page image's threshold, whatever the joining


def line_dots(a, b):
    """The dots of the half-open line a-b as the system draws a one-dot cosmetic pen: one per step
    along the major axis, the other coordinate rounded to the nearest dot, halfway to the smaller."""
    (ax, ay), (bx, by) = a, b
    dx, dy = bx - ax, by - ay
    n = max(abs(dx), abs(dy))
    for i in range(n):
        if abs(dx) > abs(dy):
            x = ax + (i if dx > 0 else -i)
            y = (2 * ay * n + 2 * i * dy + n - 1) // (2 * n)
        else:
            y = ay + (i if dy > 0 else -i)
            x = (2 * ax * n + 2 * i * dx + n - 1) // (2 * n)
        yield x, y


def expected_dots(shapes, offset):
    dots = set()
    for _, visible, points in shapes:
        if not visible:
            continue
        for p, q in zip(points, points[1:]):
            dots.update((x + offset[0], y + offset[1]) for x, y in line_dots(p[:2], q[:2]))
    return dots


def near(dot, dots):
    x, y = dot
    return any((x + dx, y + dy) in dots for dx in (-1, 0, 1) for dy in (-1, 0, 1))


def pdf_images(pdf):
    """The rows of pdfimages -list: one per image in the PDF."""
    return subprocess.run(["pdfimages", "-list", pdf], check=True, capture_output=True,
                          timeout=60).stdout.decode().splitlines()[2:]


def assert_dots_of_the_drawing(pdf, shapes):
    """Every dark dot within one dot of the drawing's dots, and every such dot within one dot of ink."""
    width, height, pixels = render(pdf)
    dark = {(i % width, i // width) for i, v in enumerate(pixels) if v < 128}
    expected = expected_dots(shapes, printable_offset())
    strays = [d for d in dark if not near(d, expected)]
    assert not strays, "ink away from the drawing (the hidden shape, a shift?): %s" % sorted(strays)[:5]
    missing = [d for d in expected if not near(d, dark)]
    assert not missing, "dots of the drawing without ink: %s" % sorted(missing)[:5]


def print_from_command_line(s, shapes, name):
    path = e2e.write_kvx(os.path.join(s.workdir, name), shapes)
    before = s.pdfs()
    app = s.start(args=["/p", e2e.wine_path(path)])
    assert app.wait(timeout=120) == 0
    new = s.new_pdfs(before)
    assert len(new) == 1, "printed: %s" % new
    return new[0]


def test_a_large_drawing_prints_the_vector_drawings_dots(s):
    shapes = [
        ("walk", True, random_walk(WALK_POINTS)),
        ("hidden", False, [(0, 3300, 0), (2400, 0, 0)]),
        ("frame", True, [(60, 60, 0), (1100, 60, 0), (1100, 800, 0), (60, 800, 0), (60, 60, 0)]),
        ("dot", True, [(1500, 1500, 0)]),
    ]
    pdf = print_from_command_line(s, shapes, "walk.kvx")
    assert e2e.pdf_page_count(pdf) == 1
    info = subprocess.run(["pdfinfo", pdf], check=True, capture_output=True, timeout=60).stdout.decode()
    assert re.search(r"Page size:\s+595(\.\d+)? x 842", info), "not A4 portrait: %s" % info
    assert pdf_images(pdf), "a large drawing printed as vector lines, not from the page image"
    assert_dots_of_the_drawing(pdf, shapes)


def test_a_small_drawing_stays_vector_lines(s):
    shapes = [("frame", True, [(60, 60, 0), (1100, 60, 0), (1100, 800, 0)])]
    pdf = print_from_command_line(s, shapes, "small.kvx")
    assert pdf_images(pdf) == [], "a small drawing printed as an image: %s" % pdf_images(pdf)
    assert_dots_of_the_drawing(pdf, shapes)


if __name__ == "__main__":
    e2e.run_tests(test_a_large_drawing_prints_the_vector_drawings_dots,
                  test_a_small_drawing_stays_vector_lines)
