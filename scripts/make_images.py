#!/usr/bin/env python3
"""Draws Pendrel's own pointer images and program icon into data/.

HAND-M.CUR: the hand shown over the push buttons (hot spot at the fingertip).
drag.ico:   the pointer shown while a row of the file list is dragged.
pendrel.png: the program icon, a page with a pencil.
Run from anywhere; the outputs are committed, so building never needs Python.
"""
import os
import struct
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
DATA = os.path.join(HERE, "..", "data")

# 32 x 32 pixel art: '.' transparent, 'X' black, 'o' white.
HAND = [
    "..........XX....................",
    ".........XooX...................",
    ".........XooX...................",
    ".........XooX...................",
    ".........XooX...................",
    ".........XooXXX.................",
    ".........XooXooXXX..............",
    ".........XooXooXooXX............",
    ".........XooXooXooXoX...........",
    ".....XX..XooooooooXooX..........",
    "....XooX.XoooooooooooX..........",
    "....XoooXXoooooooooooX..........",
    ".....XoooXoooooooooooX..........",
    "......XooooooooooooooX..........",
    ".......XoooooooooooooX..........",
    ".......XooooooooooooX...........",
    "........XoooooooooooX...........",
    "........XooooooooooX............",
    ".........XoooooooooX............",
    ".........XoooooooooX............",
    ".........XXXXXXXXXXX............",
] + ["." * 32] * 11
HAND_HOTSPOT = (10, 0)

DRAG = [
    "................................",
    "...............XX...............",
    "..............XooX..............",
    ".............XooooX.............",
    "............XooooooX............",
    "...........XooooooooX...........",
    "..........XXXXooooXXXX..........",
    ".............XooooX.............",
    ".............XooooX.............",
    ".............XooooX.............",
    "........XXXXXXooooXXXXXX........",
    "........XooooooooooooooX........",
    "........XooooooooooooooX........",
    "........XXXXXXooooXXXXXX........",
    ".............XooooX.............",
    ".............XooooX.............",
    ".............XooooX.............",
    "..........XXXXooooXXXX..........",
    "...........XooooooooX...........",
    "............XooooooX............",
    ".............XooooX.............",
    "..............XooX..............",
    "...............XX...............",
] + ["." * 32] * 9
COLOURS = {".": (0, 0, 0, 0), "X": (0, 0, 0, 255), "o": (255, 255, 255, 255)}


def icon_entry_image(rows):
    """A 32-bit BMP image as an icon directory holds it: header, BGRA rows bottom up, AND mask."""
    size = len(rows)
    header = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 32, 0, 0, 0, 0, 0, 0)
    pixels = bytearray()
    mask = bytearray()
    for row in reversed(rows):
        bits = 0
        for x, ch in enumerate(row):
            r, g, b, a = COLOURS[ch]
            pixels += bytes((b, g, r, a))
            if a == 0:
                bits |= 1 << (31 - x)
        mask += struct.pack(">I", bits)
    return header + bytes(pixels) + bytes(mask)


def write_icon_file(path, rows, kind, hotspot=(0, 0)):
    image = icon_entry_image(rows)
    size = len(rows)
    # For a cursor (kind 2) the planes and bit-count fields carry the hot spot.
    field1, field2 = hotspot if kind == 2 else (1, 32)
    data = struct.pack("<HHH", 0, kind, 1)
    data += struct.pack("<BBBBHHII", size, size, 0, 0, field1, field2, len(image), 6 + 16)
    with open(path, "wb") as f:
        f.write(data + image)


def inside(poly, x, y):
    hit = False
    j = len(poly) - 1
    for i in range(len(poly)):
        xi, yi = poly[i]
        xj, yj = poly[j]
        if (yi > y) != (yj > y) and x < (xj - xi) * (y - yi) / (yj - yi) + xi:
            hit = not hit
        j = i
    return hit


def program_icon(size=256, samples=4):
    """A white page with a folded corner and text lines, and an orange pencil across it."""
    s = size / 256.0
    page = [(48, 20), (168, 20), (212, 64), (212, 236), (48, 236)]
    fold = [(168, 20), (212, 64), (168, 64)]
    lines = [[(72, y), (188, y), (188, y + 10), (72, y + 10)] for y in (92, 120, 148)]
    lines.append([(72, 176), (140, 176), (140, 186), (72, 186)])
    # The pencil runs from the upper right to the lower left.
    def quad(cx, cy, ux, uy, half, a, b):
        px, py = -uy * half, ux * half
        return [(cx + ux * a + px, cy + uy * a + py), (cx + ux * b + px, cy + uy * b + py),
                (cx + ux * b - px, cy + uy * b - py), (cx + ux * a - px, cy + uy * a - py)]
    ux, uy = -0.7071, 0.7071
    cx, cy = 232, 96
    body = quad(cx, cy, ux, uy, 16, 0, 120)
    band = quad(cx, cy, ux, uy, 16, 0, 18)
    wood = [body[1], body[2], (cx + ux * 150, cy + uy * 150)]
    tip = [(cx + ux * 141 - uy * 5, cy + uy * 141 + ux * 5), (cx + ux * 141 + uy * 5, cy + uy * 141 - ux * 5),
           (cx + ux * 150, cy + uy * 150)]
    shapes = [
        (page, (30, 70, 120, 255)),
        ([(p[0] + (4 if p[0] < 130 else -4), p[1] + (4 if p[1] < 130 else -4)) for p in page], (255, 255, 255, 255)),
        (fold, (30, 70, 120, 255)),
        ([(172, 30), (202, 60), (172, 60)], (214, 226, 240, 255)),
    ] + [(l, (120, 150, 190, 255)) for l in lines] + [
        (body, (232, 140, 40, 255)),
        (band, (120, 120, 130, 255)),
        (wood, (240, 214, 170, 255)),
        (tip, (40, 40, 40, 255)),
    ]
    shapes = [([(x * s, y * s) for x, y in poly], colour) for poly, colour in shapes]
    rows = []
    for y in range(size):
        row = bytearray()
        for x in range(size):
            acc = [0, 0, 0, 0]
            for sy in range(samples):
                for sx in range(samples):
                    fx = x + (sx + 0.5) / samples
                    fy = y + (sy + 0.5) / samples
                    colour = (0, 0, 0, 0)
                    for poly, c in shapes:
                        if inside(poly, fx, fy):
                            colour = c
                    a = colour[3]
                    acc[0] += colour[0] * a
                    acc[1] += colour[1] * a
                    acc[2] += colour[2] * a
                    acc[3] += a
            n = samples * samples
            if acc[3]:
                row += bytes((acc[0] // acc[3], acc[1] // acc[3], acc[2] // acc[3], acc[3] // n))
            else:
                row += bytes(4)
        rows.append(bytes(row))
    return rows


def write_png(path, rows):
    height, width = len(rows), len(rows[0]) // 4
    raw = b"".join(b"\x00" + r for r in rows)

    def chunk(tag, body):
        return struct.pack(">I", len(body)) + tag + body + struct.pack(">I", zlib.crc32(tag + body) & 0xFFFFFFFF)

    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(png)


if __name__ == "__main__":
    write_icon_file(os.path.join(DATA, "HAND-M.CUR"), HAND, 2, HAND_HOTSPOT)
    write_icon_file(os.path.join(DATA, "drag.ico"), DRAG, 1)
    write_png(os.path.join(DATA, "pendrel.png"), program_icon())
