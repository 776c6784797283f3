#!/usr/bin/env python3
"""Writes the large seeds of the fuzz targets: inputs of real size at the
edges of the two formats, too big to keep in the source tree.

  make_seeds.py OUT_DIR

OUT_DIR/import gets shape text (60 KB names, 5,000-digit numbers, lines of
thousands of commas, the number and header edges in files of 64 KB);
OUT_DIR/reader gets document files (the count, length-prefix and wide-marker
edges, with names and point lists that fill the file). Every seed is at most
65,536 bytes, the long runs' -max_len. The output depends on nothing but
this script, so a second run writes the same bytes.
"""

import os
import random
import struct
import sys

MAX_LEN = 65536


# ---- shape text -------------------------------------------------------------

def walk_lines(rng, count, line_end=b"\r\n"):
    """Points of a recorded pen: small x, y and a 9- or 10-digit z."""
    x, y, z = 450, 300, 999_000_000
    lines = []
    for _ in range(count):
        x = min(max(x + rng.randint(-4, 4), 0), 899)
        y = min(max(y + rng.randint(-4, 4), 0), 599)
        z = min(max(z + rng.randint(-(1 << 20), 1 << 20), 100_000_000), 2_147_483_647)
        lines.append(b"%d,%d,%d" % (x, y, z) + line_end)
    return b"".join(lines)


NUMBER_EDGES = [b"2147483647", b"2147483648", b"-2147483648", b"-2147483649", b"4294967295",
                b"4294967296", b"4294967297", b"-4294967297", b"9999999999", b"0000000000",
                b"1234567890123456", b"12345678901234567", b"+0", b"-0", b"+", b"-", b"",
                b" 12", b"\t-3", b"\v+7", b"\f\r9", b"12 ", b"1.5", b"0x10", b"- 5", b"+-1"]


def number_edge_text(rng):
    lines = []
    size = 0
    while size < MAX_LEN - 200:
        fields = [rng.choice(NUMBER_EDGES) for _ in range(rng.choice([1, 2, 3, 3, 3, 3, 4, 5]))]
        line = b",".join(fields) + rng.choice([b"\r\n", b"\n", b"\r\r\n", b" \r\n"])
        lines.append(line)
        size += len(line)
    return b"[number edges]\r\n" + b"".join(lines)


HEADER_EDGES = [b"[", b"[\r", b"[]", b"[]]", b"[wing]", b"[wing] ", b"[wing]]", b"[x]\r\r",
                b"[1,2,3]", b"[\x81]", b"[ab\x81]", b" [wing]", b"\xef\xbb\xbf[wing]"]


def header_edge_text(rng):
    parts = []
    size = 0
    while size < MAX_LEN - 200:
        part = rng.choice(HEADER_EDGES) + rng.choice([b"\r\n", b"\n"])
        if rng.random() < 0.5:
            part += walk_lines(rng, rng.randint(1, 5))
        parts.append(part)
        size += len(part)
    return b"".join(parts)


def signed_number_text(rng):
    """Points whose fields have white space, signs and 9 to 400 digits."""
    lines = [b"[signs]\r\n"]
    size = len(lines[0])
    while size < MAX_LEN - 1500:
        fields = [rng.choice([b"", b" ", b"\t\v\f"]) + rng.choice([b"", b"+", b"-"]) +
                  bytes(rng.choice(b"0123456789") for _ in range(rng.choice([9, 10, 10, 11, 400])))
                  for _ in range(3)]
        line = b",".join(fields) + b"\r\n"
        lines.append(line)
        size += len(line)
    return b"".join(lines)


def import_seeds():
    rng = random.Random(20261222)
    seeds = {}
    seeds["long-name"] = b"[" + b"n" * 60000 + b"]\r\n" + walk_lines(rng, 200)
    seeds["long-name-lf-only"] = b"[" + b"wing " * 12000 + b"]\n1,2,3\n[" + b"t" * 3000 + b"]"
    seeds["long-name-double-byte"] = b"[" + b"\x82\xa0" * 30000 + b"]\r\n1,2,3\r\n"
    digits = bytes(rng.choice(b"0123456789") for _ in range(5000))
    seeds["long-numbers"] = b"[digits]\r\n" + (b"%s,-%s,+%s\r\n" % (digits, digits[::-1], digits)) * 4
    seeds["long-zeros"] = b"0" * 5000 + b"1," + b"9" * 5000 + b",-" + b"0" * 5000 + b"2147483648\r\n"
    seeds["many-commas"] = b"[commas]\r\n" + b"1" + b",2" * 20000 + b"\r\n" + b",".join(b"%d" % i for i in range(3000)) + b"\r\n"
    seeds["only-commas"] = b"," * 30000 + b"\n" + b",\r\n" * 10000
    seeds["commas-after-lead-bytes"] = (b"\x81," * 5000 + b"1,2,3\r\n") * 3
    seeds["walk-crlf"] = b"[trace 1]\r\n" + walk_lines(rng, 2000) + b"[trace 2]\r\n" + walk_lines(rng, 1000)
    seeds["walk-lf"] = b"[trace]\n" + walk_lines(rng, 3000, b"\n")
    seeds["walk-no-final-line-end"] = b"[trace]\r\n" + walk_lines(rng, 3000)[:-2]
    seeds["number-edges"] = number_edge_text(rng)
    seeds["header-edges"] = header_edge_text(rng)
    seeds["one-long-line"] = b"1,2," + b"3" * (MAX_LEN - 8)
    seeds["cr-only"] = walk_lines(rng, 3000, b"\r")
    seeds["many-sections"] = b"".join(b"[s%d]\r\n%d,%d,%d\r\n" % (i, i, -i, i * 7919) for i in range(3000))
    seeds["nul-inside"] = walk_lines(rng, 1000) + b"\0" + walk_lines(rng, 1000)
    seeds["header-unclosed-at-end"] = walk_lines(rng, 500) + b"[" + b"h" * 50000
    seeds["headers-without-points"] = b"".join(b"[%d]\r\n" % i for i in range(9000))
    seeds["points-before-first-header"] = walk_lines(rng, 1500) + b"[late]\r\n" + walk_lines(rng, 1500)
    seeds["mark-before-headers"] = b"".join(prefix + b"[wing]\r\n" + walk_lines(rng, 20)
                                            for prefix in (b"\xef\xbb\xbf", b" ", b"\t") * 100)
    seeds["one-character-lines"] = b"7\n" * 15000 + b"7\r\n" * 5000 + b"[\n" * 3000
    seeds["line-end-runs"] = (b"\n" * 1000 + b"1,2,3" + b"\r\n" * 1000 + b"[x]") * 20
    seeds["signed-long-numbers"] = signed_number_text(rng)
    return seeds


# ---- document files -----------------------------------------------------------

def i32(v):
    return struct.pack("<i", v)


def counted(name, form=None):
    """A counted string; form forces a prefix: 1, 3 or 7 bytes."""
    n = len(name)
    if form is None:
        form = 1 if n < 255 else 3 if n < 0xFFFE else 7
    if form == 1:
        return bytes([n]) + name
    if form == 3:
        return b"\xff" + struct.pack("<H", n) + name
    return b"\xff\xff\xff" + struct.pack("<I", n) + name


def wide(text, prefix_form=None):
    data = text.encode("utf-16-le", "surrogatepass")
    units = len(data) // 2
    if prefix_form == 7 or (prefix_form is None and units >= 0xFFFE):
        prefix = b"\xff\xff\xff" + struct.pack("<I", units)
    elif prefix_form == 3 or (prefix_form is None and units >= 255):
        prefix = b"\xff" + struct.pack("<H", units)
    else:
        prefix = bytes([units])
    return b"\xff\xfe\xff" + prefix + data


def shape(name_bytes, visible, points, count=None):
    body = b"".join(i32(x) + i32(y) + i32(z) for x, y, z in points)
    return name_bytes + i32(visible) + i32(len(points) if count is None else count) + body


def document(shapes, count=None):
    return i32(len(shapes) if count is None else count) + b"".join(shapes)


def walk_points(rng, count):
    x, y, z = 450, 300, 999_000_000
    points = []
    for _ in range(count):
        x = min(max(x + rng.randint(-4, 4), 0), 899)
        y = min(max(y + rng.randint(-4, 4), 0), 599)
        z = min(max(z + rng.randint(-(1 << 20), 1 << 20), -2_147_483_648), 2_147_483_647)
        points.append((x, y, z))
    return points


def reader_seeds():
    rng = random.Random(7)
    seeds = {}
    seeds["one-full-shape"] = document([shape(counted(b"trace"), 1, walk_points(rng, 5400))])
    seeds["long-name-32-bit-length"] = document([shape(counted(b"n" * 60000), 1, walk_points(rng, 300))])
    seeds["names-at-prefix-edges"] = document([shape(counted(b"a" * n), n & 1, walk_points(rng, 2))
                                               for n in (0, 254, 255, 256, 65533 - 60000)]
                                              + [shape(counted(b"b" * 4000, 7), 0, [])])
    seeds["name-65533"] = document([shape(counted(b"c" * 65500), 1, [])])[:MAX_LEN]
    seeds["name-65534-cut"] = document([shape(counted(b"d" * 65534), 1, [])])[:MAX_LEN]
    seeds["long-prefix-forms"] = document([shape(counted(b"x" * (i % 40), 1 + 2 * (i % 3) + (i % 3 == 2)), 1,
                                                 walk_points(rng, 3)) for i in range(900)])
    seeds["many-empty-shapes"] = document([shape(b"\0", 0, []) for _ in range(7000)])
    seeds["many-small-shapes"] = document([shape(counted(b"s%d" % i), i % 3, walk_points(rng, 3))
                                           for i in range(1300)])
    seeds["wide-names"] = document([shape(wide("wing\u00e9" * (i + 1), (None, 3, 7)[i % 3]), 1,
                                          walk_points(rng, 10)) for i in range(120)])
    seeds["long-wide-name"] = document([shape(wide("w" * 30000), 1, walk_points(rng, 20))])
    seeds["wide-name-with-zero"] = document([shape(wide("ab\0cd" * 5000), 1, walk_points(rng, 5))])
    seeds["wide-marker-twice"] = document([shape(b"\xff\xfe\xff\xff\xfe\xff\x02A\0B\0", 1, [])])
    seeds["counts-beyond-the-file"] = document([shape(counted(b"big"), 1, walk_points(rng, 4000), 0x7FFFFFFF)])
    seeds["name-longer-than-file"] = i32(1) + b"\xff\xff\xff" + struct.pack("<I", 0xFFFFFFF0) + b"n" * 60000
    seeds["negative-counts"] = document([shape(counted(b"neg"), 1, [], -1) for _ in range(3000)]
                                        + [shape(counted(b"tail"), 1, walk_points(rng, 100))])
    seeds["shape-count-negative"] = document([shape(counted(b"x"), 1, walk_points(rng, 4000))], -5)
    seeds["shape-count-max"] = document([shape(counted(b"x"), 1, walk_points(rng, 4000))], 0x7FFFFFFF)
    seeds["visible-values"] = document([shape(counted(b"v"), v, walk_points(rng, 2))
                                        for v in (0, 1, 2, -1, 0x7FFFFFFF, -0x80000000, 256) * 300])
    seeds["extreme-points"] = document([shape(counted(b"e"), 1, [(-2 ** 31, 2 ** 31 - 1, -1)] * 5000)])
    full = document([shape(counted(b"trace"), 1, walk_points(rng, 5000))])
    seeds["cut-in-last-point"] = full[:-5]
    seeds["trailing-bytes"] = document([shape(counted(b"t"), 1, walk_points(rng, 10))]) + b"\xff" * 60000
    # The smallest shape record is 9 bytes: a count just past what the rest of
    # the file can hold (many-empty-shapes is the one that just fits), and one
    # that passes that check but not the records.
    seeds["shape-count-one-beyond"] = document([shape(b"\0", 1, []) for _ in range(7000)], 7001)
    seeds["shape-count-passes-the-first-check"] = document([shape(counted(b"r"), 1, [(1, 2, 3)])] * 2500, 6000)
    seeds["points-fill-the-file"] = document([shape(counted(b"p"), 1, walk_points(rng, 5000))])
    seeds["points-one-beyond"] = document([shape(counted(b"p"), 1, walk_points(rng, 5000), 5001)])
    seeds["point-count-min"] = document([shape(counted(b"m"), 1, [], -2 ** 31) for _ in range(4000)])
    seeds["prefix-32-bit-forms"] = document([shape(b"\xff\xff\xff" + struct.pack("<I", n) + b"q" * n, 1,
                                                   walk_points(rng, 1)) for n in (0, 1, 254, 255, 0xFFFD - 5000)]
                                            + [shape(b"\xff\xff\xff" + struct.pack("<I", 0xFFFE), 1, [])])
    seeds["wide-name-cut-in-a-unit"] = document([shape(wide("cut" * 10000), 1, [])])[:30005]
    seeds["wide-names-beyond-latin-1"] = document([shape(wide(text * 2000), 1, walk_points(rng, 2))
                                                   for text in ("\u20ac\u0100", "\U0001f600", "\ud800a",
                                                                "a\udc00", "\u00ff\u0000\u0101")])
    return seeds


def write(folder, seeds, extension):
    os.makedirs(folder, exist_ok=True)
    for name, data in seeds.items():
        data = data[:MAX_LEN]
        path = os.path.join(folder, name + extension)
        try:
            with open(path, "rb") as f:
                if f.read() == data:
                    continue
        except OSError:
            pass
        with open(path, "wb") as f:
            f.write(data)


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    out = sys.argv[1]
    write(os.path.join(out, "import"), import_seeds(), ".dat")
    write(os.path.join(out, "reader"), reader_seeds(), ".kvx")


if __name__ == "__main__":
    main()
