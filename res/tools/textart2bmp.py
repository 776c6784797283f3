#!/usr/bin/env python3
"""Turns korvex's text-art image sources into a 16-colour .bmp or .ico.

A source file holds a legend and one or more images, one character per pixel:

    # comment
    legend
    .  7            light gray
    K  0            black
    -  transparent  (icons only: shows the desktop through)
    end
    image new 16x15
    ................
    ...

Legend entries map a character to an index of the standard 16-colour VGA
palette (0 black ... 15 white) or to "transparent". Everything after the
index on a legend line is a description for the reader.

    textart2bmp.py bitmap SOURCE OUT.bmp     all images of SOURCE, side by side,
                                             as one 4-bit bitmap strip
    textart2bmp.py icon OUT.ico SOURCE...    every image of every SOURCE as one
                                             4-bit image of a single icon file

The output is written to a temporary file and renamed into place, so a failed
run never leaves a half-written image behind.
"""

import os
import re
import struct
import sys
import tempfile

# The standard 16-colour VGA palette, in the order 4-bit Windows bitmaps use.
VGA_PALETTE = [
    (0, 0, 0), (128, 0, 0), (0, 128, 0), (128, 128, 0),
    (0, 0, 128), (128, 0, 128), (0, 128, 128), (192, 192, 192),
    (128, 128, 128), (255, 0, 0), (0, 255, 0), (255, 255, 0),
    (0, 0, 255), (255, 0, 255), (0, 255, 255), (255, 255, 255),
]

TRANSPARENT = -1


class SourceError(Exception):
    """A fault in a text-art source, with the place where it was found."""

    def __init__(self, path, line_number, message):
        super().__init__(f"{path}:{line_number}: {message}")


class Image:
    """One picture: its name and rows of palette indices (or TRANSPARENT)."""

    def __init__(self, name, width, height):
        self.name = name
        self.width = width
        self.height = height
        self.rows = []


def parse_legend_line(path, number, line, legend):
    parts = line.split(None, 2)
    if len(parts) < 2 or len(parts[0]) != 1:
        raise SourceError(path, number, "a legend line is: CHARACTER INDEX [description]")
    char, value = parts[0], parts[1]
    if char in legend:
        raise SourceError(path, number, f"character '{char}' is in the legend twice")
    if value == "transparent":
        legend[char] = TRANSPARENT
        return
    if not value.isdigit() or not 0 <= int(value) <= 15:
        raise SourceError(path, number, f"'{value}' is not a palette index 0..15 or 'transparent'")
    legend[char] = int(value)


def parse_image_header(path, number, line):
    match = re.fullmatch(r"image\s+(\S+)\s+(\d+)x(\d+)", line)
    if not match:
        raise SourceError(path, number, "an image starts with: image NAME WIDTHxHEIGHT")
    width, height = int(match.group(2)), int(match.group(3))
    if width == 0 or height == 0 or width > 256 or height > 256:
        raise SourceError(path, number, f"image size {width}x{height} is out of range")
    return Image(match.group(1), width, height)


def parse_pixel_row(path, number, line, image, legend):
    if len(line) != image.width:
        raise SourceError(path, number,
                          f"row of image '{image.name}' has {len(line)} pixels, expected {image.width}")
    row = []
    for char in line:
        if char not in legend:
            raise SourceError(path, number, f"character '{char}' is not in the legend")
        row.append(legend[char])
    image.rows.append(row)


def check_complete(path, number, image):
    if image is not None and len(image.rows) != image.height:
        raise SourceError(path, number,
                          f"image '{image.name}' has {len(image.rows)} rows, expected {image.height}")


def read_source(path):
    """Returns the images of one source file, in file order."""
    with open(path, encoding="ascii") as source:
        lines = source.read().splitlines()
    legend, images = {}, []
    state, image = "top", None
    for number, raw in enumerate(lines, start=1):
        line = raw.rstrip()
        in_pixels = state == "pixels" and len(image.rows) < image.height
        if not in_pixels and (not line.strip() or line.lstrip().startswith("#")):
            continue
        if state == "legend":
            if line.strip() == "end":
                state = "top"
            else:
                parse_legend_line(path, number, line.strip(), legend)
        elif line == "legend" and state == "top" and not images:
            state = "legend"
        elif line.startswith("image"):
            check_complete(path, number, image)
            if not legend:
                raise SourceError(path, number, "the legend must come before the first image")
            image = parse_image_header(path, number, line)
            images.append(image)
            state = "pixels"
        elif in_pixels:
            parse_pixel_row(path, number, line, image, legend)
        else:
            raise SourceError(path, number, f"unexpected line: {line!r}")
    check_complete(path, len(lines), image)
    if not images:
        raise SourceError(path, len(lines), "no image found")
    return images


def pack_4bit_rows(rows, width):
    """Bottom-up 4-bit pixel rows, each padded to a multiple of four bytes."""
    stride = ((width * 4 + 31) // 32) * 4
    data = bytearray()
    for row in reversed(rows):
        packed = bytearray(stride)
        for x, index in enumerate(row):
            index = 0 if index == TRANSPARENT else index
            packed[x // 2] |= index << (4 if x % 2 == 0 else 0)
        data += packed
    return bytes(data)


def pack_mask_rows(rows, width):
    """Bottom-up 1-bit AND mask: 1 where the pixel is transparent."""
    stride = ((width + 31) // 32) * 4
    data = bytearray()
    for row in reversed(rows):
        packed = bytearray(stride)
        for x, index in enumerate(row):
            if index == TRANSPARENT:
                packed[x // 8] |= 0x80 >> (x % 8)
        data += packed
    return bytes(data)


def palette_bytes():
    return b"".join(struct.pack("<BBBB", b, g, r, 0) for r, g, b in VGA_PALETTE)


def info_header(width, height, image_size):
    return struct.pack("<IiiHHIIiiII", 40, width, height, 1, 4, 0, image_size, 0, 0, 16, 0)


def join_side_by_side(path, images):
    height = images[0].height
    for image in images:
        if image.height != height:
            raise SourceError(path, 0, f"image '{image.name}' is {image.height} high, the strip {height}")
        if any(TRANSPARENT in row for row in image.rows):
            raise SourceError(path, 0, f"image '{image.name}' uses transparency, which a bitmap lacks")
    rows = [sum((image.rows[y] for image in images), []) for y in range(height)]
    return rows, sum(image.width for image in images)


def make_bitmap(source_path):
    rows, width = join_side_by_side(source_path, read_source(source_path))
    bits = pack_4bit_rows(rows, width)
    header = info_header(width, len(rows), len(bits))
    offset = 14 + len(header) + 16 * 4
    file_header = struct.pack("<2sIHHI", b"BM", offset + len(bits), 0, 0, offset)
    return file_header + header + palette_bytes() + bits


def icon_image_data(image):
    xor = pack_4bit_rows(image.rows, image.width)
    mask = pack_mask_rows(image.rows, image.width)
    header = info_header(image.width, image.height * 2, len(xor) + len(mask))
    return header + palette_bytes() + xor + mask


def make_icon(source_paths):
    images = [image for path in source_paths for image in read_source(path)]
    blobs = [icon_image_data(image) for image in images]
    directory = struct.pack("<HHH", 0, 1, len(images))
    offset = len(directory) + 16 * len(images)
    entries = b""
    for image, blob in zip(images, blobs):
        entries += struct.pack("<BBBBHHII", image.width % 256, image.height % 256, 16, 0,
                               1, 4, len(blob), offset)
        offset += len(blob)
    return directory + entries + b"".join(blobs)


def write_atomically(path, data):
    directory = os.path.dirname(os.path.abspath(path))
    os.makedirs(directory, exist_ok=True)
    handle, temporary = tempfile.mkstemp(dir=directory, prefix=".textart-")
    try:
        with os.fdopen(handle, "wb") as out:
            out.write(data)
        os.replace(temporary, path)
    except BaseException:
        os.unlink(temporary)
        raise


def main(argv):
    usage = "usage: textart2bmp.py bitmap SOURCE OUT.bmp | icon OUT.ico SOURCE..."
    try:
        if len(argv) == 4 and argv[1] == "bitmap":
            write_atomically(argv[3], make_bitmap(argv[2]))
        elif len(argv) >= 4 and argv[1] == "icon":
            write_atomically(argv[2], make_icon(argv[3:]))
        else:
            print(usage, file=sys.stderr)
            return 2
    except (SourceError, OSError, UnicodeDecodeError) as error:
        print(f"textart2bmp: {error}", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
