#!/usr/bin/env python3
"""Writes the chronicle's backgrounds, one per graphical culture: data/gfx/interface/backend_<culture>.tga, and their
sprites "BG_<culture>" in a marked block of data/interface/core.gfx.

Each picture is 800 x 600, the size of the chronicle's window: a dark shade that deepens towards the foot in the
culture's colours, a frame, and two rules under the heading. The files are run-length packed TGA. Run from the
repository root.
"""
import os
import struct

FOLDER = os.path.join("data", "gfx", "interface")
GFX = os.path.join("data", "interface", "core.gfx")
BEGIN = "\t# The chronicle's backgrounds, written by tools/make_backend_backgrounds.py.\n"
END = "\t# End of the chronicle's backgrounds.\n"
WIDTH, HEIGHT = 800, 600
FRAME = 10

# The cultures of data/common/graphicalculturetype.txt: the shade at the top, at the foot, and the frame's colour.
CULTURES = {
    "dozavere": ((92, 62, 40), (40, 26, 18), (190, 150, 80)),
    "skerrin": ((52, 66, 86), (20, 28, 40), (170, 180, 196)),
    "qesharic": ((104, 66, 30), (46, 26, 12), (216, 170, 90)),
    "isquenic": ((50, 76, 44), (20, 34, 18), (170, 196, 120)),
}


def mix(a, b, t):
    return tuple(int(round(x + (y - x) * t)) for x, y in zip(a, b))


def runs(row):
    """The run-length packets of one row of (r, g, b) pixels."""
    out = bytearray()
    x = 0
    while x < len(row):
        n = 1
        while x + n < len(row) and n < 128 and row[x + n] == row[x]:
            n += 1
        r, g, b = row[x]
        out += bytes((0x80 | (n - 1), b, g, r))
        x += n
    return bytes(out)


def picture(top, foot, frame):
    rows = bytearray()
    for y in range(HEIGHT):
        shade = mix(top, foot, y / (HEIGHT - 1))
        if y < FRAME or y >= HEIGHT - FRAME or y in (112, 113, 117):
            row = [frame] * WIDTH
        else:
            row = [frame] * FRAME + [shade] * (WIDTH - 2 * FRAME) + [frame] * FRAME
        rows += runs(row)
    # Type 10 (run-length true colour), 24 bits, rows from the top.
    header = struct.pack("<BBBHHBHHHHBB", 0, 0, 10, 0, 0, 0, 0, 0, WIDTH, HEIGHT, 24, 0x20)
    return header + bytes(rows)


def sprites():
    text = BEGIN
    for culture in CULTURES:
        text += ("\tspriteType = {\n"
                 f'\t\tname = "BG_{culture}"\n'
                 f'\t\ttextureFile = "gfx/interface/backend_{culture}.tga"\n'
                 "\t}\n")
    return text + END


def main():
    for culture, colours in CULTURES.items():
        with open(os.path.join(FOLDER, f"backend_{culture}.tga"), "wb") as out:
            out.write(picture(*colours))
    with open(GFX, encoding="latin-1") as source:
        gfx = source.read()
    if BEGIN in gfx:
        gfx = gfx[:gfx.index(BEGIN)] + gfx[gfx.index(END) + len(END):]
    # The block goes last inside the sprite list, before its closing brace.
    closing = gfx.rstrip().rfind("}")
    gfx = gfx[:closing] + sprites() + gfx[closing:]
    with open(GFX, "w", encoding="latin-1", newline="\n") as out:
        out.write(gfx)


if __name__ == "__main__":
    main()
