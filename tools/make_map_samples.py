#!/usr/bin/env python3
"""Writes the sample world's map pictures and meshes: terrain, water, border and
river textures, one texture per terrain and tree type, the map objects with
their shared texture, the shore waves and the loading screens.

Every picture is drawn here from simple patterns; nothing is copied from
anywhere. Run from the repository root; the output is the same on every run.
"""
import math
import os
import struct

MAP_TERRAIN = os.path.join("data", "map", "terrain")
MAP_OBJECTS = os.path.join(MAP_TERRAIN, "mapobjects")
SHORE = os.path.join("data", "gfx", "test")
LOADING = os.path.join("data", "gfx", "loadingscreens")

# The terrain types that carry a texture, and their ground colours.
TERRAIN_COLOURS = {
    "plains": (150, 170, 90),
    "farmland": (170, 160, 80),
    "steppe": (180, 170, 110),
    "hills": (130, 120, 80),
    "mountains": (120, 115, 110),
    "impassable_mountains": (200, 200, 205),
    "desert": (220, 200, 140),
    "jungle": (60, 110, 50),
    "marsh": (90, 110, 80),
    "decidous_forest": (80, 120, 60),
    "coniferous_forest": (60, 95, 60),
    "ocean": (30, 60, 110),
    "inland_ocean": (40, 70, 115),
    "lake": (50, 90, 130),
}
TREE_COLOURS = {
    "broadleaf": (50, 110, 40),
    "conifer": (30, 80, 45),
    "palm": (70, 130, 50),
}


def clamp(v):
    return max(0, min(255, int(v)))


def write(path, data):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(data)


def tga(path, width, height, pixel):
    """An uncompressed 32-bit TGA, top row first; pixel(x, y) gives (r, g, b, a)."""
    header = struct.pack("<BBBHHBHHHHBB", 0, 0, 2, 0, 0, 0, 0, 0, width, height, 32, 0x28)
    body = bytearray()
    for y in range(height):
        for x in range(width):
            r, g, b, a = pixel(x, y)
            body += bytes((clamp(b), clamp(g), clamp(r), clamp(a)))
    write(path, header + bytes(body))


def dds(path, width, height, pixel):
    """An uncompressed A8R8G8B8 DDS of one level; pixel(x, y) gives (r, g, b, a)."""
    header = b"DDS " + struct.pack("<7I", 124, 0x1 | 0x2 | 0x4 | 0x8 | 0x1000, height, width, width * 4, 0, 1)
    header += b"\0" * 44
    header += struct.pack("<8I", 32, 0x41, 0, 32, 0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000)
    header += struct.pack("<I", 0x1000) + b"\0" * 16
    body = bytearray()
    for y in range(height):
        for x in range(width):
            r, g, b, a = pixel(x, y)
            body += bytes((clamp(b), clamp(g), clamp(r), clamp(a)))
    write(path, header + bytes(body))


def grain(x, y, seed):
    """A repeatable small variation in -1 .. 1."""
    n = (x * 374761393 + y * 668265263 + seed * 2147483647) & 0xFFFFFFFF
    n = ((n ^ (n >> 13)) * 1274126177) & 0xFFFFFFFF
    return ((n >> 8) & 0xFF) / 127.5 - 1.0


def ground(colour, seed):
    return lambda x, y: (colour[0] + 14 * grain(x, y, seed), colour[1] + 14 * grain(x, y, seed + 1),
                         colour[2] + 14 * grain(x, y, seed + 2), 255)


def terrain_textures():
    for n, (tag, colour) in enumerate(sorted(TERRAIN_COLOURS.items())):
        dds(os.path.join(MAP_TERRAIN, tag + ".dds"), 32, 32, ground(colour, n))
    dds(os.path.join(MAP_TERRAIN, "base.dds"), 64, 32, ground((128, 128, 100), 40))
    # The colour map: green lowlands to the south, paler to the north.
    dds(os.path.join(MAP_TERRAIN, "colormap.dds"), 64, 32,
        lambda x, y: (110 + y * 2, 140 + y, 80 + y, 255))
    dds(os.path.join(MAP_TERRAIN, "colormap_water.dds"), 64, 32,
        lambda x, y: (20 + y, 50 + y, 100 + 2 * y, 255))
    # Diagonal stripes for occupied provinces.
    dds(os.path.join(MAP_TERRAIN, "stripes.dds"), 16, 16,
        lambda x, y: (255, 255, 255, 255 if (x + y) % 8 < 3 else 0))
    dds(os.path.join(MAP_TERRAIN, "noise-2d.dds"), 32, 32,
        lambda x, y: (128 + 100 * grain(x, y, 50),) * 3 + (255,))
    dds(os.path.join(MAP_TERRAIN, "water_blur_20_pixels_tilable.dds"), 32, 32,
        lambda x, y: (128 + 60 * math.sin(x * math.pi / 16),) * 3 + (255,))
    dds(os.path.join(MAP_TERRAIN, "water.dds"), 32, 32,
        lambda x, y: (30 + 20 * math.sin((x + y) * math.pi / 8), 70, 130 + 20 * math.cos(x * math.pi / 16), 255))
    # The terrain alpha atlas: 4 x 4 cells of 16 pixels, cell (mask & 3, mask >> 2);
    # each cell fades towards the sides whose neighbours differ (bits 1 right, 2 up, 4 left, 8 down).
    def alpha(x, y):
        mask = (x // 16) + 4 * (y // 16)
        u = (x % 16 + 0.5) / 16
        v = (y % 16 + 0.5) / 16
        a = 1.0
        if mask & 1:
            a = min(a, (1.0 - u) * 4)
        if mask & 2:
            a = min(a, v * 4)
        if mask & 4:
            a = min(a, u * 4)
        if mask & 8:
            a = min(a, (1.0 - v) * 4)
        return (255, 255, 255, 255 * max(0.0, min(1.0, a)))
    tga(os.path.join(MAP_TERRAIN, "terrainalpha.tga"), 64, 64, alpha)


def border_textures():
    # A line across the middle of the texture; the hard ones are sharper.
    def line(width, colour):
        return lambda x, y: colour + (255 if abs(y - 7.5) < width else 0,)
    tga(os.path.join(MAP_TERRAIN, "province_border.tga"), 16, 16, line(1.5, (60, 50, 40)))
    tga(os.path.join(MAP_TERRAIN, "province_border_hard.tga"), 16, 16, line(0.6, (40, 30, 20)))
    tga(os.path.join(MAP_TERRAIN, "country_border.tga"), 16, 16, line(2.5, (150, 30, 30)))
    tga(os.path.join(MAP_TERRAIN, "country_border_hard.tga"), 16, 16, line(1.2, (120, 20, 20)))
    tga(os.path.join(MAP_TERRAIN, "diag_border.tga"), 16, 16,
        lambda x, y: (60, 50, 40, 255 if abs(x - y) < 1.5 else 0))
    tga(os.path.join(MAP_TERRAIN, "diag_border_hard.tga"), 16, 16,
        lambda x, y: (40, 30, 20, 255 if abs(x - y) < 0.6 else 0))
    tga(os.path.join(MAP_TERRAIN, "river_body.tga"), 16, 32,
        lambda x, y: (40, 80, 140, 255 * math.sin(math.pi * (x + 0.5) / 16)))
    tga(os.path.join(MAP_TERRAIN, "river_movement.tga"), 16, 32,
        lambda x, y: (128 + 60 * math.sin(y * math.pi / 8),) * 3 + (255,))


def tree_textures():
    # Four layers side by side in u (0.5 down to 0), a crown fading to the edges in v.
    for n, (name, colour) in enumerate(sorted(TREE_COLOURS.items())):
        def crown(x, y, colour=colour, n=n):
            dv = abs(y - 15.5) / 16
            a = 255 if dv < 0.8 + 0.15 * grain(x, y, n) else 0
            return colour[0] + 10 * grain(x, y, n), colour[1], colour[2], a
        dds(os.path.join(MAP_TERRAIN, "tree_" + name + ".dds"), 64, 32, crown)


def box_vertices(x0, y0, z0, x1, y1, z1, u, v):
    """The six faces of a box: (position, ignored, normal, texture) per vertex and the indices."""
    faces = [
        ((1, 0, 0), [(x1, y0, z0), (x1, y1, z0), (x1, y1, z1), (x1, y0, z1)]),
        ((-1, 0, 0), [(x0, y0, z1), (x0, y1, z1), (x0, y1, z0), (x0, y0, z0)]),
        ((0, 1, 0), [(x0, y1, z0), (x0, y1, z1), (x1, y1, z1), (x1, y1, z0)]),
        ((0, 0, 1), [(x1, y0, z1), (x1, y1, z1), (x0, y1, z1), (x0, y0, z1)]),
        ((0, 0, -1), [(x0, y0, z0), (x0, y1, z0), (x1, y1, z0), (x1, y0, z0)]),
    ]
    vertices = []
    indices = []
    for normal, corners in faces:
        base = len(vertices)
        for c in corners:
            vertices.append(c + (0.0,) + normal + (u, v))
        indices += [base, base + 1, base + 2, base, base + 2, base + 3]
    return vertices, indices


def vqxa(path, boxes):
    vertices = []
    indices = []
    for box in boxes:
        v, i = box_vertices(*box)
        indices += [n + len(vertices) for n in i]
        vertices += v
    text = "model = {\n\tversion = 1.0\n\tversionName = \"rz5 sample\"\n\tframes = 1\n"
    text += "\ttextureFile = \"map/terrain/mapobjects/map_objects.tga\"\n\tspeed = 1\n"
    text += "\tframe = {\n\t\tnoOfTriangles = %d\n\t\tnoOfVertices = %d\n\t\tstance = 0\n" % (len(indices) // 3, len(vertices))
    text += "\t\tindices = { " + " ".join(str(n) for n in indices) + " }\n"
    text += "\t\tvertices = { " + " ".join("%.4f" % f for vertex in vertices for f in vertex) + " }\n"
    text += "\t}\n}\n"
    write(path, text.encode("ascii"))


def map_objects():
    # The shared texture: grey stone on the left half, straw on the right.
    tga(os.path.join(MAP_OBJECTS, "map_objects.tga"), 32, 32,
        lambda x, y: (130 + 20 * grain(x, y, 70),) * 3 + (255,) if x < 16 else (210, 180 + 20 * grain(x, y, 71), 90, 255))
    vqxa(os.path.join(MAP_OBJECTS, "boulder.vqxa"),
         [(-0.3, 0.0, -0.25, 0.3, 0.35, 0.25, 0.25, 0.5), (-0.15, 0.35, -0.1, 0.15, 0.5, 0.15, 0.25, 0.5)])
    vqxa(os.path.join(MAP_OBJECTS, "haystack.vqxa"),
         [(-0.25, 0.0, -0.25, 0.25, 0.4, 0.25, 0.75, 0.5), (-0.15, 0.4, -0.15, 0.15, 0.6, 0.15, 0.75, 0.5)])


def shore_and_loading():
    # A wave crest: bright foam along v = 0 fading out towards v = 1.
    tga(os.path.join(SHORE, "shore.tga"), 32, 32,
        lambda x, y: (230, 240, 250, 255))
    tga(os.path.join(SHORE, "shore_alpha.tga"), 32, 32,
        lambda x, y: (255, 255, 255, 255 * max(0.0, 1.0 - y / 24) * (0.7 + 0.3 * math.sin(x * math.pi / 8))))
    for n, colour in enumerate([(60, 50, 40), (40, 55, 70), (70, 40, 40)]):
        def picture(x, y, colour=colour, n=n):
            # A compass rose of rings over a parchment gradient.
            d = math.hypot(x - 64, y - 64)
            ring = 40 if int(d) % (12 + 4 * n) < 2 else 0
            return colour[0] + y // 2 + ring, colour[1] + y // 3 + ring, colour[2] + ring, 255
        dds(os.path.join(LOADING, "loading_%d.dds" % (n + 1)), 128, 128, picture)


if __name__ == "__main__":
    terrain_textures()
    border_textures()
    tree_textures()
    map_objects()
    shore_and_loading()
