#!/usr/bin/env python3
"""Writes the sample world's animated figures, their textures and the plain white texture.

Two figures of 8 frames for each of idle, walk and fire: a foot soldier
("dozavere_1", whose fire frames carry the locator "vqx_small_arms_fire_1"
at the musket's muzzle) and a cannon ("seige", whose fire frames carry the
locator "vqx_cannon_locator_1" at the muzzle). Each figure is a few boxes coloured
from one small palette texture; the soldier has a colour mask for team
colours. Run from the repository root; the output is the same on every run.
"""
import math
import os
import struct

ANIMS = os.path.join("data", "gfx", "anims")
GFX = os.path.join("data", "gfx")
FRAMES = 8
SPEED = 10
PALETTE_CELLS = 4

# Palette cells (column, row) of a 4 x 4 grid: the colours the boxes show.
PALETTE = {
    (0, 0): (200, 60, 50),    # coat
    (1, 0): (230, 190, 150),  # skin
    (2, 0): (40, 40, 60),     # trousers
    (3, 0): (90, 70, 40),     # musket and wheels
    (0, 1): (70, 70, 75),     # barrel
    (1, 1): (120, 90, 50),    # carriage
    (2, 1): (30, 30, 30),     # hat
    (3, 1): (200, 200, 200),  # belts
}
# The cells a team colour replaces, by mask channel: red -> first colour, green -> second.
MASK = {(0, 0): (255, 0, 0), (2, 1): (0, 255, 0)}


def write_tga(path, size, pixel):
    header = struct.pack("<BBBHHBHHHHBB", 0, 0, 2, 0, 0, 0, 0, 0, size, size, 32, 0x28)
    body = bytearray()
    for y in range(size):
        for x in range(size):
            r, g, b, a = pixel(x, y)
            body += bytes((b, g, r, a))
    with open(path, "wb") as out:
        out.write(header + bytes(body))


def palette_pixel(table, default):
    cell = 64 // PALETTE_CELLS

    def pixel(x, y):
        colour = table.get((x // cell, y // cell), default)
        return colour + (255,)

    return pixel


def cell_uv(cell):
    # The centre of the cell; the loader flips v, so v counts from the bottom here.
    u = (cell[0] + 0.5) / PALETTE_CELLS
    v = 1.0 - (cell[1] + 0.5) / PALETTE_CELLS
    return u, v


def box(centre, half, cell, turn=0.0, pivot=None):
    """A box as (vertices, indices): 4 vertices and 2 triangles per face.

    turn rotates the box about the x axis through pivot (radians)."""
    cx, cy, cz = centre
    hx, hy, hz = half
    faces = [
        ((1, 0, 0), [(1, -1, -1), (1, 1, -1), (1, 1, 1), (1, -1, 1)]),
        ((-1, 0, 0), [(-1, -1, 1), (-1, 1, 1), (-1, 1, -1), (-1, -1, -1)]),
        ((0, 1, 0), [(-1, 1, -1), (-1, 1, 1), (1, 1, 1), (1, 1, -1)]),
        ((0, -1, 0), [(-1, -1, 1), (-1, -1, -1), (1, -1, -1), (1, -1, 1)]),
        ((0, 0, 1), [(1, -1, 1), (1, 1, 1), (-1, 1, 1), (-1, -1, 1)]),
        ((0, 0, -1), [(-1, -1, -1), (-1, 1, -1), (1, 1, -1), (1, -1, -1)]),
    ]
    u, v = cell_uv(cell)
    py, pz = pivot if pivot is not None else (cy, cz)
    cos_t, sin_t = math.cos(turn), math.sin(turn)
    vertices = []
    indices = []
    for normal, corners in faces:
        base = len(vertices)
        for sx, sy, sz in corners:
            x, y, z = cx + sx * hx, cy + sy * hy, cz + sz * hz
            ry, rz = y - py, z - pz
            y, z = py + ry * cos_t - rz * sin_t, pz + ry * sin_t + rz * cos_t
            nx, ny, nz = normal
            ny, nz = ny * cos_t - nz * sin_t, ny * sin_t + nz * cos_t
            vertices.append((x, y, z, 0.0, nx, ny, nz, u, v))
        indices += [base, base + 1, base + 2, base, base + 2, base + 3]
    return vertices, indices


def merge(parts):
    vertices = []
    indices = []
    for part_vertices, part_indices in parts:
        base = len(vertices)
        vertices += part_vertices
        indices += [base + i for i in part_indices]
    return vertices, indices


def soldier(animation, frame):
    phase = 2.0 * math.pi * frame / FRAMES
    bob = 0.02 * math.sin(phase) if animation == "idle" else 0.0
    swing = 0.5 * math.sin(phase) if animation == "walk" else 0.0
    aim = -1.2 if animation == "fire" else 0.0
    recoil = 0.05 * max(0.0, math.sin(phase)) if animation == "fire" else 0.0
    return merge([
        box((0.0, 0.95 + bob, 0.0), (0.18, 0.28, 0.1), (0, 0)),
        box((0.0, 1.35 + bob, 0.0), (0.1, 0.1, 0.1), (1, 0)),
        box((0.0, 1.5 + bob, 0.0), (0.12, 0.05, 0.12), (2, 1)),
        box((-0.09, 0.35, 0.0), (0.07, 0.32, 0.07), (2, 0), swing, (0.67, 0.0)),
        box((0.09, 0.35, 0.0), (0.07, 0.32, 0.07), (2, 0), -swing, (0.67, 0.0)),
        box((0.25, 0.95 + bob, -recoil), (0.03, 0.45, 0.03), (3, 0), aim, (1.1, 0.0)),
    ])


def cannon(animation, frame):
    phase = 2.0 * math.pi * frame / FRAMES
    roll = phase if animation == "walk" else 0.0
    recoil = 0.15 * max(0.0, math.sin(phase)) if animation == "fire" else 0.0
    wheel_size = 0.22 + 0.02 * math.cos(roll)
    return merge([
        box((0.0, 0.35, -recoil), (0.12, 0.12, 0.7), (0, 1)),
        box((0.0, 0.22, -0.2 - recoil), (0.2, 0.08, 0.5), (1, 1)),
        box((-0.28, 0.22, -0.1), (0.04, wheel_size, wheel_size), (3, 0)),
        box((0.28, 0.22, -0.1), (0.04, wheel_size, wheel_size), (3, 0)),
    ]), recoil


def soft_dot(colour):
    # Full colour in the middle, darker towards the rim; evenly translucent, so
    # that points drawn without sprite coordinates still show their colour.
    def pixel(x, y):
        distance = min(1.0, math.hypot(x - 7.5, y - 7.5) / 10.6)
        shade = 1.0 - 0.5 * distance
        return tuple(int(round(c * shade)) for c in colour) + (200,)

    return pixel


def arrow_body(x, y):
    # Light across the ribbon's middle, darker towards both edges.
    edge = abs(x - 15.5) / 15.5
    level = int(round(255 - 120 * edge))
    return (level, level, level, 255)


def ring(colour, size=32):
    # A round band with soft edges and a clear middle, cast under a unit or
    # onto the province an order goes to.
    centre = (size - 1) / 2.0

    def pixel(x, y):
        distance = math.hypot(x - centre, y - centre) / centre
        alpha = max(0.0, 1.0 - abs(distance - 0.78) / 0.16)
        return colour + (int(round(255 * alpha)),)

    return pixel


def number(value):
    text = "%.4f" % value
    return "0.0000" if text == "-0.0000" else text


def write_model(name, texture, build, locator=None, effect_start=None, muzzle=(0.0, 0.35, 0.7)):
    lines = ["model = {", "\tversion = 1.0", '\tversionName = "rz5 sample"', "\tframes = %d" % FRAMES,
             '\ttextureFile = "%s"' % texture, "\tspeed = %d" % SPEED]
    if effect_start is not None:
        lines.append("\tEffectStartFrame = %d" % effect_start)
    for frame in range(FRAMES):
        built = build(frame)
        (vertices, indices), recoil = built if isinstance(built[1], float) else (built, 0.0)
        lines += ["\tframe = {", "\t\tnoOfTriangles = %d" % (len(indices) // 3),
                  "\t\tnoOfVertices = %d" % len(vertices), "\t\tstance = 0",
                  "\t\tindices = { " + " ".join(str(i) for i in indices) + " }",
                  "\t\tvertices = { " + " ".join(number(f) for vertex in vertices for f in vertex) + " }"]
        if locator is not None:
            # Rows, row-vector convention: the muzzle sits at the barrel's front end.
            rows = [1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, muzzle[0], muzzle[1], muzzle[2] - recoil, 1]
            lines += ['\t\tlocatorname = "%s"' % locator,
                      "\t\tlocatormatrix = { " + " ".join(number(f) for f in rows) + " }"]
        lines.append("\t}")
    lines.append("}")
    with open(os.path.join(ANIMS, name + ".vqxa"), "w") as out:
        out.write("\n".join(lines) + "\n")


def main():
    os.makedirs(ANIMS, exist_ok=True)
    for animation in ("idle", "walk", "fire"):
        # The soldier's musket smokes at its muzzle while it fires.
        write_model("dozavere_1_" + animation, "gfx/anims/dozavere_1.tga",
                    lambda frame, a=animation: soldier(a, frame),
                    locator="vqx_small_arms_fire_1" if animation == "fire" else None,
                    effect_start=2 if animation == "fire" else None, muzzle=(0.25, 1.05, 0.45))
        write_model("seige_" + animation, "gfx/anims/seige.tga", lambda frame, a=animation: cannon(a, frame),
                    locator="vqx_cannon_locator_1" if animation == "fire" else None,
                    effect_start=2 if animation == "fire" else None)
    grey = (128, 128, 128)
    write_tga(os.path.join(ANIMS, "dozavere_1.tga"), 64, palette_pixel(PALETTE, grey))
    write_tga(os.path.join(ANIMS, "seige.tga"), 64, palette_pixel(PALETTE, grey))
    write_tga(os.path.join(ANIMS, "dozavere_1_color.tga"), 64, palette_pixel(MASK, (0, 0, 0)))
    write_tga(os.path.join(GFX, "white.tga"), 8, lambda x, y: (255, 255, 255, 255))
    for index, shade in enumerate((200, 170, 140)):
        write_tga(os.path.join(GFX, "fx", "smoke_%d.tga" % (index + 1)), 16, soft_dot((shade, shade, shade)))
    for index, colour in enumerate(((255, 200, 60), (255, 140, 30), (230, 80, 20))):
        write_tga(os.path.join(GFX, "fx", "fire_%d.tga" % (index + 1)), 16, soft_dot(colour))
    write_tga(os.path.join(GFX, "interface", "arrow_body.tga"), 32, arrow_body)
    for name, colour in (("selection", (255, 255, 255)), ("legal_move", (60, 220, 80)),
                         ("illegal_move", (230, 50, 40))):
        write_tga(os.path.join(GFX, "fx", "projection_%s.tga" % name), 32, ring(colour))


if __name__ == "__main__":
    main()
