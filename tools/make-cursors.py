#!/usr/bin/env python3
"""Writes the game's ten mouse cursors into data/gfx/cursors: 32 x 32 pixel
cursors (.cur, 24-bit colour with a mask) and animated cursors (.ani, a few
frames each) drawn from simple shapes. Run from anywhere; the output is the
same every time."""

import math
import os
import struct
import sys

SIZE = 32

# name, kind, hot spot, colour (red, green, blue), shape
CURSORS = [
    ("normal.cur", (1, 1), (240, 230, 200), "arrow"),
    ("busy.ani", (16, 16), (230, 200, 90), "hourglass"),
    ("cant_move.cur", (16, 16), (200, 40, 40), "cross"),
    ("dragselect.ani", (1, 1), (200, 220, 255), "box"),
    ("selected.cur", (1, 1), (120, 220, 120), "arrow"),
    ("no_move.ani", (16, 16), (220, 60, 60), "ring"),
    ("friendly_move.ani", (16, 16), (90, 200, 90), "target"),
    ("attack_move.ani", (16, 16), (230, 70, 40), "target"),
    ("embark.cur", (16, 28), (90, 150, 230), "anchor"),
    ("exploration.cur", (16, 16), (220, 200, 120), "compass"),
]
FRAMES = 4
RATE = 8  # jiffies (1/60 s) a frame


def inside(shape, x, y, frame):
    cx, cy = x - 15.5, y - 15.5
    r = math.hypot(cx, cy)
    if shape == "arrow":
        return x <= 20 and y <= 28 and x <= y * 0.75 + 1 and not (x > 10 and y > 20)
    if shape == "hourglass":
        edge = abs(cy) + 2 - frame
        return 4 <= y <= 27 and abs(cx) <= edge and abs(cx) <= 12
    if shape == "cross":
        return abs(cx - cy) < 3 or abs(cx + cy) < 3
    if shape == "box":
        border = 2 + frame
        return (x in (border, 31 - border) or y in (border, 31 - border)) and border <= x <= 31 - border and border <= y <= 31 - border
    if shape == "ring":
        return 9 - frame % 2 <= r <= 13 - frame % 2 or abs(cx + cy) < 2 and r < 13
    if shape == "target":
        return abs(r - (6 + 2 * frame)) < 1.5 or (abs(cx) < 1 or abs(cy) < 1) and r < 4
    if shape == "anchor":
        return (abs(cx) < 1.5 and 4 <= y <= 26) or (abs(r - 10) < 1.5 and cy > 2) or (abs(cy + 8) < 1.5 and abs(cx) < 6)
    if shape == "compass":
        return abs(r - 13) < 1.5 or (abs(cx) * 3 + abs(cy) < 12)
    raise ValueError(shape)


def image(shape, colour, frame):
    """The bitmap of one cursor image: header, colour rows and mask rows, bottom-up."""
    red, green, blue = colour
    colour_rows = b""
    mask_rows = b""
    for row in range(SIZE):
        y = SIZE - 1 - row
        colours = bytearray()
        mask = bytearray(4)
        for x in range(SIZE):
            if inside(shape, x, y, frame):
                colours += bytes((blue, green, red))
            else:
                colours += b"\0\0\0"
                mask[x // 8] |= 0x80 >> (x % 8)
        colour_rows += bytes(colours)
        mask_rows += bytes(mask)
    header = struct.pack("<IiiHHIIiiII", 40, SIZE, 2 * SIZE, 1, 24, 0, 0, 0, 0, 0, 0)
    return header + colour_rows + mask_rows


def cursor(shape, colour, hot_spot, frame=0):
    bits = image(shape, colour, frame)
    directory = struct.pack("<HHH", 0, 2, 1)
    entry = struct.pack("<BBBBHHII", SIZE, SIZE, 0, 0, hot_spot[0], hot_spot[1], len(bits), 6 + 16)
    return directory + entry + bits


def chunk(tag, data):
    padded = data + (b"\0" if len(data) % 2 else b"")
    return tag + struct.pack("<I", len(data)) + padded


def animated(shape, colour, hot_spot):
    header = struct.pack("<9I", 36, FRAMES, FRAMES, 0, 0, 0, 0, RATE, 1)
    frames = b"fram" + b"".join(chunk(b"icon", cursor(shape, colour, hot_spot, f)) for f in range(FRAMES))
    body = b"ACON" + chunk(b"anih", header) + chunk(b"LIST", frames)
    body += chunk(b"rate", struct.pack("<%dI" % FRAMES, *([RATE] * FRAMES)))
    body += chunk(b"seq ", struct.pack("<%dI" % FRAMES, *range(FRAMES)))
    return b"RIFF" + struct.pack("<I", len(body)) + body


def main():
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    folder = sys.argv[1] if len(sys.argv) > 1 else os.path.join(root, "data", "gfx", "cursors")
    os.makedirs(folder, exist_ok=True)
    for name, hot_spot, colour, shape in CURSORS:
        data = animated(shape, colour, hot_spot) if name.endswith(".ani") else cursor(shape, colour, hot_spot)
        with open(os.path.join(folder, name), "wb") as out:
            out.write(data)


if __name__ == "__main__":
    main()
