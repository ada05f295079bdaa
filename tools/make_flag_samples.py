#!/usr/bin/env python3
"""Writes the sample world's country flags into data/gfx/flags.

One 64 x 64 run-length TGA (32-bit, top row first) per tag of
data/common/countries.txt: the country's map colour with an emblem in a
contrasting colour, the emblem's shape picked by the tag's place in the file,
so every run writes the same files; run from the repository root.
"""
import os
import re
import struct

COUNTRIES = os.path.join("data", "common", "countries.txt")
COUNTRY_FOLDER = os.path.join("data", "common")
FOLDER = os.path.join("data", "gfx", "flags")
SIZE = 64


def read_countries():
    """(tag, (r, g, b)) in file order."""
    countries = []
    with open(COUNTRIES, encoding="ascii") as listing:
        for line in listing:
            match = re.match(r'\s*([A-Z]{3})\s*=\s*"([^"]+)"', line)
            if not match:
                continue
            tag, path = match.groups()
            with open(os.path.join(COUNTRY_FOLDER, path), encoding="ascii") as country:
                colour = re.search(r"color\s*=\s*\{\s*(\d+)\s+(\d+)\s+(\d+)\s*\}", country.read())
            countries.append((tag, tuple(int(c) for c in colour.groups()) if colour else (128, 128, 128)))
    return countries


def contrast(colour):
    r, g, b = colour
    return (20, 20, 20) if r * 299 + g * 587 + b * 114 > 140000 else (240, 240, 230)


def cross(x, y):
    return abs(x - 24) < 5 or abs(y - 32) < 5


def saltire(x, y):
    return abs(x - y) < 5 or abs(x + y - 63) < 5


def disc(x, y):
    return (x - 31.5) ** 2 + (y - 31.5) ** 2 < 15 ** 2


def diamond(x, y):
    return abs(x - 31.5) + abs(y - 31.5) < 20


def band(x, y):
    return 22 <= y < 42


def pale(x, y):
    return 22 <= x < 42


def chief(x, y):
    return y < 16


def ring(x, y):
    d = (x - 31.5) ** 2 + (y - 31.5) ** 2
    return 11 ** 2 < d < 18 ** 2


EMBLEMS = [cross, saltire, disc, diamond, band, pale, chief, ring]


def rle_rows(pixels):
    """Run-length packets over the whole image (runs may not cross rows)."""
    body = bytearray()
    for y in range(SIZE):
        row = pixels[y * SIZE:(y + 1) * SIZE]
        x = 0
        while x < SIZE:
            run = 1
            while x + run < SIZE and run < 128 and row[x + run] == row[x]:
                run += 1
            if run > 1:
                body.append(0x80 | (run - 1))
                body += row[x]
                x += run
                continue
            start = x
            while x < SIZE and x - start < 128 and (x + 1 >= SIZE or row[x + 1] != row[x]):
                x += 1
            if x == start:
                x += 1
            body.append(x - start - 1)
            for pixel in row[start:x]:
                body += pixel
    return bytes(body)


def write_flag(tag, colour, emblem):
    ground = bytes((colour[2], colour[1], colour[0], 255))
    mark_colour = contrast(colour)
    mark = bytes((mark_colour[2], mark_colour[1], mark_colour[0], 255))
    pixels = [mark if emblem(x, y) else ground for y in range(SIZE) for x in range(SIZE)]
    header = struct.pack("<BBBHHBHHHHBB", 0, 0, 10, 0, 0, 0, 0, 0, SIZE, SIZE, 32, 0x28)
    with open(os.path.join(FOLDER, tag + ".tga"), "wb") as out:
        out.write(header + rle_rows(pixels))


def main():
    os.makedirs(FOLDER, exist_ok=True)
    for index, (tag, colour) in enumerate(read_countries()):
        write_flag(tag, colour, EMBLEMS[index % len(EMBLEMS)])


if __name__ == "__main__":
    main()
