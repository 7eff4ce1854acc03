#!/usr/bin/env python3
"""Writes the two interface icon sheets the core embeds, "icons_96dpi.png" and "icons_192dpi.png".

    icon_sheets.py <output folder>

Each sheet is a grid of 32 x 32 square cells: 21 pixels from (3, 8) on the 96-dpi sheet (675 x 680 pixels), 42 pixels
from (25, 35) on the 192-dpi sheet (1369 x 1379). The cells an entity kind names as its icon (column x 65536 + row)
get a glyph of their own, a shape and a colour no other named cell shares; every other cell a small grey mark. The
pictures are placeholders, drawn analytically and written as RGBA PNG without time stamps, so the same generator
always writes the same bytes.
"""
import math
import os
import struct
import sys
import tempfile
import zlib

CELLS = 32
SHEETS = (
    # name, cell size, offset x, offset y
    ("icons_96dpi.png", 21, 3, 8),
    ("icons_192dpi.png", 42, 25, 35),
)
# The cells the entity kinds' icons use.
NAMED = (
    0x19, 0x10001C, 0x10012, 0x10010, 0x100003, 0x150009, 0x170017, 0x180012,
    0x40002, 0x4001B, 0x6000B, 0x90007, 0xB0019, 0xC0017, 0xC0019, 0xC001A, 0xD0013,
)
SHAPES = ("disc", "square", "diamond", "ring", "triangle", "cross")


def hue_colour(index, count):
    h = index / count * 6.0
    k = int(h) % 6
    f = h - int(h)
    table = ((1, f, 0), (1 - f, 1, 0), (0, 1, f), (0, 1 - f, 1), (f, 0, 1), (1, 0, 1 - f))
    r, g, b = table[k]
    return (int(60 + 195 * r), int(60 + 195 * g), int(60 + 195 * b), 255)


def inside(shape, u, v):
    """Whether the point (u, v), both in -1..1 over the cell, is covered by the shape."""
    if shape == "disc":
        return u * u + v * v <= 0.64
    if shape == "square":
        return abs(u) <= 0.65 and abs(v) <= 0.65
    if shape == "diamond":
        return abs(u) + abs(v) <= 0.85
    if shape == "ring":
        d = math.hypot(u, v)
        return 0.45 <= d <= 0.8
    if shape == "triangle":
        return -0.7 <= v <= 0.7 and abs(u) <= (v + 0.7) / 1.4 * 0.8
    return abs(u) <= 0.8 and abs(v) <= 0.8 and (abs(u) <= 0.22 or abs(v) <= 0.22)


def sheet(cell, ox, oy):
    width = ox + CELLS * cell
    height = oy + CELLS * cell
    pixels = bytearray(width * height * 4)
    glyphs = {}
    for i, code in enumerate(NAMED):
        glyphs[(code >> 16, code & 0xFFFF)] = (SHAPES[i % len(SHAPES)], hue_colour(i, len(NAMED)))
    for column in range(CELLS):
        for row in range(CELLS):
            shape, colour = glyphs.get((column, row), (None, (128, 128, 128, 255)))
            for y in range(cell):
                v = (y + 0.5) / cell * 2.0 - 1.0
                base = ((oy + row * cell + y) * width + ox + column * cell) * 4
                for x in range(cell):
                    u = (x + 0.5) / cell * 2.0 - 1.0
                    covered = inside(shape, u, v) if shape else (u * u + v * v <= 0.04)
                    if covered:
                        pixels[base + 4 * x:base + 4 * x + 4] = bytes(colour)
    return width, height, pixels


def png(width, height, pixels):
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    stride = width * 4
    raw = b"".join(b"\x00" + bytes(pixels[y * stride:(y + 1) * stride]) for y in range(height))
    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")


def main(argv):
    if len(argv) != 2:
        sys.stderr.write(__doc__)
        return 2
    folder = argv[1]
    os.makedirs(folder, exist_ok=True)
    for name, cell, ox, oy in SHEETS:
        data = png(*sheet(cell, ox, oy))
        # Written beside and renamed, so an interrupted build never leaves half a sheet to embed.
        handle, temporary = tempfile.mkstemp(dir=folder)
        with os.fdopen(handle, "wb") as out:
            out.write(data)
        os.replace(temporary, os.path.join(folder, name))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
