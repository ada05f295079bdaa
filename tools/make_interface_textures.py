#!/usr/bin/env python3
"""Writes the sample world's interface textures into data/gfx/interface.

Uncompressed 32-bit TGA pictures, top row first, drawn from a few shapes so
that each is small and the same on every run; run from the repository root.
"""
import os
import struct

FOLDER = os.path.join("data", "gfx", "interface")


def write_tga(name, width, height, pixel):
    """pixel(x, y) gives (r, g, b, a), y counting down from the top row."""
    header = struct.pack("<BBBHHBHHHHBB", 0, 0, 2, 0, 0, 0, 0, 0, width, height, 32, 0x28)
    body = bytearray()
    for y in range(height):
        for x in range(width):
            r, g, b, a = pixel(x, y)
            body += bytes((b, g, r, a))
    with open(os.path.join(FOLDER, name), "wb") as out:
        out.write(header + bytes(body))


def cursor(x, y):
    # An arrow: the left edge and the diagonal, black rim, white inside.
    if x > y or y > 20 or (y > 14 and x > 20 - y):
        return (0, 0, 0, 0)
    if x == 0 or x == y or y == 20 or (y > 14 and x == 20 - y):
        return (0, 0, 0, 255)
    return (255, 255, 255, 255)


BUTTON_WIDTH = 48
BUTTON_HEIGHT = 24
# In the order of the button states that pick them: up, down, over, disabled.
BUTTON_COLOURS = [(60, 90, 160), (40, 60, 110), (90, 130, 210), (110, 110, 110)]


def button(x, y):
    # Four frames side by side, a light rim, rounded corners cut out.
    frame = x // BUTTON_WIDTH
    fx = x % BUTTON_WIDTH
    corner_x = min(fx, BUTTON_WIDTH - 1 - fx)
    corner_y = min(y, BUTTON_HEIGHT - 1 - y)
    if corner_x + corner_y < 2:
        return (0, 0, 0, 0)
    r, g, b = BUTTON_COLOURS[frame]
    if corner_x < 2 or corner_y < 2:
        return (min(r + 90, 255), min(g + 90, 255), min(b + 90, 255), 255)
    return (r, g, b, 255)


FRAME_SIZE = 48
FRAME_BORDER = 16


def window_frame(x, y):
    # Dark corners with a gold rim, a brown edge band and a chequered middle.
    edge_x = x < FRAME_BORDER or x >= FRAME_SIZE - FRAME_BORDER
    edge_y = y < FRAME_BORDER or y >= FRAME_SIZE - FRAME_BORDER
    if edge_x and edge_y:
        rim = min(x, y, FRAME_SIZE - 1 - x, FRAME_SIZE - 1 - y)
        return (200, 170, 60, 255) if rim < 3 else (50, 40, 30, 255)
    if edge_x or edge_y:
        rim = min(x, y, FRAME_SIZE - 1 - x, FRAME_SIZE - 1 - y)
        return (200, 170, 60, 255) if rim < 3 else (120, 80, 40, 255)
    light = ((x // 4) + (y // 4)) % 2 == 0
    return (90, 80, 70, 255) if light else (70, 62, 55, 255)


def backdrop(x, y):
    # A tile of diagonal stripes.
    return (40, 60, 40, 255) if (x + y) % 8 < 4 else (30, 45, 30, 255)


PIP_SIZE = 12
PIP_COLOURS = [(220, 200, 120), (250, 240, 180), (255, 230, 90), (110, 110, 110)]


def pip(x, y):
    # Four frames of a round marker that multi-sprite buttons lay over their picture.
    frame = x // PIP_SIZE
    dx = x % PIP_SIZE - (PIP_SIZE - 1) / 2
    dy = y - (PIP_SIZE - 1) / 2
    if dx * dx + dy * dy > (PIP_SIZE / 2) ** 2:
        return (0, 0, 0, 0)
    r, g, b = PIP_COLOURS[frame]
    return (r, g, b, 255)


def gold_icon(x, y):
    # A gold coin with a darker rim and a bright spot, on transparency.
    dx, dy = x - 7.5, y - 7.5
    distance = (dx * dx + dy * dy) ** 0.5
    if distance > 7.5:
        return (0, 0, 0, 0)
    if distance > 6.0:
        return (150, 110, 20, 255)
    if dx < -1 and dy < -1 and distance > 2.0 and distance < 4.5:
        return (255, 240, 150, 255)
    return (230, 185, 40, 255)


MINIMAP_WIDTH = 128
MINIMAP_HEIGHT = 64


def minimap(x, y):
    # The whole world small: sea with two land masses and a light frame.
    if x == 0 or y == 0 or x == MINIMAP_WIDTH - 1 or y == MINIMAP_HEIGHT - 1:
        return (200, 190, 150, 255)
    west = ((x - 36) / 26.0) ** 2 + ((y - 30) / 20.0) ** 2 < 1.0
    east = ((x - 90) / 22.0) ** 2 + ((y - 36) / 16.0) ** 2 < 1.0
    if west or east:
        return (90, 140, 70, 255)
    return (40, 70, 130, 255)


STABILITY_SIZE = 16
# In the order of the button states that pick them: up, down, over, disabled.
STABILITY_COLOURS = [(70, 120, 200), (50, 90, 150), (150, 200, 255), (110, 110, 110)]


def stability_icon(x, y):
    # Four frames of a shield-like badge with a cross bar.
    frame = x // STABILITY_SIZE
    fx = x % STABILITY_SIZE
    if fx < 2 or fx > 13 or y < 1 or y > 14 or (y > 10 and abs(fx - 7.5) > 15 - y):
        return (0, 0, 0, 0)
    if 6 <= y <= 8 or 7 <= fx <= 8:
        return (240, 230, 200, 255)
    r, g, b = STABILITY_COLOURS[frame]
    return (r, g, b, 255)


SHIELD_FRAME = 64
SHIELD_MASK_WIDTH = 48
SHIELD_MASK_HEIGHT = 56


def inside_shield(x, y, grow=0.0):
    # A heater shield in mask pixels: straight sides down to the middle, then
    # curving to a point at the bottom; grow widens it on every side.
    cx = (SHIELD_MASK_WIDTH - 1) / 2
    half = SHIELD_MASK_WIDTH / 2 + grow
    if y < -grow or y > SHIELD_MASK_HEIGHT - 1 + grow:
        return False
    middle = SHIELD_MASK_HEIGHT / 2
    if y <= middle:
        return abs(x - cx) < half
    t = (y - middle) / (SHIELD_MASK_HEIGHT - middle + grow)
    return abs(x - cx) < half * max(0.0, 1.0 - t * t)


def shield_mask(x, y):
    return (255, 255, 255, 255) if inside_shield(x, y) else (0, 0, 0, 0)


def shield_frame(x, y):
    # A gilt rim around the mask, which lies centred in the frame.
    mx = x - (SHIELD_FRAME - SHIELD_MASK_WIDTH) // 2
    my = y - (SHIELD_FRAME - SHIELD_MASK_HEIGHT) // 2
    if inside_shield(mx, my):
        return (0, 0, 0, 0)
    if inside_shield(mx, my, 3.0):
        return (205, 165, 60, 255)
    return (0, 0, 0, 0)


def flag_retreat(x, y):
    # Diagonal stripes: the flag shows through every other band of a retreating stack.
    return (255, 255, 255, 255) if (x + y) // 4 % 2 == 0 else (255, 255, 255, 0)


def main():
    os.makedirs(FOLDER, exist_ok=True)
    write_tga("cursor.tga", 32, 32, cursor)
    write_tga("button_standard.tga", BUTTON_WIDTH * 4, BUTTON_HEIGHT, button)
    write_tga("window_frame.tga", FRAME_SIZE, FRAME_SIZE, window_frame)
    write_tga("backdrop.tga", 32, 32, backdrop)
    write_tga("button_pip.tga", PIP_SIZE * 4, PIP_SIZE, pip)
    write_tga("icon_gold.tga", 16, 16, gold_icon)
    write_tga("minimap.tga", MINIMAP_WIDTH, MINIMAP_HEIGHT, minimap)
    write_tga("icon_stability.tga", STABILITY_SIZE * 4, STABILITY_SIZE, stability_icon)
    write_tga("shield_mask.tga", SHIELD_MASK_WIDTH, SHIELD_MASK_HEIGHT, shield_mask)
    write_tga("shield_frame.tga", SHIELD_FRAME, SHIELD_FRAME, shield_frame)
    write_tga("flag_retreat.tga", 32, 32, flag_retreat)


if __name__ == "__main__":
    main()
