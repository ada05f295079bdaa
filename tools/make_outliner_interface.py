#!/usr/bin/env python3
"""Writes the outliner's interface: data/interface/outliner.gui (its row windows, the configuration entry and the
bottom piece), their sprites in a marked block at the end of data/interface/core.gfx's sprite types, and the
sprites' textures in data/gfx/interface.

The panel and the configuration window themselves, with their lists, are part of the in-game screen
(tools/make_ingame_interface.py). Run from the repository root.
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import interfacewriter  # noqa: E402

GUI = os.path.join("data", "interface", "outliner.gui")
BLOCK_START = "\t# The outliner's sprites, written by tools/make_outliner_interface.py."
BLOCK_END = "\t# End of the outliner's sprites."
FONT = "interface_small"

ROW_WIDTH = 240
ROW_HEIGHT = 20
ICON = 16
# Frame 0 of the unit type icon is blank; frames 1 to 7 stand for infantry, cavalry, artillery, big ships, light
# ships, galleys and transports.
UNIT_TYPE_COLOURS = [(0, 0, 0), (170, 60, 50), (200, 160, 60), (90, 90, 90), (40, 70, 150), (70, 140, 200),
                     (120, 80, 160), (140, 120, 90)]


def row(x, y):
    # Four frames (up, down, over, disabled): a dark band with a thin lighter line at the bottom.
    frame = x // ROW_WIDTH
    base = [(28, 34, 48), (18, 22, 32), (44, 54, 76), (40, 40, 40)][frame]
    if y == ROW_HEIGHT - 1:
        return (70, 80, 100, 255)
    return base + (220,)


def header(x, y):
    # A title band: warm brown, a gold line at the bottom.
    if y >= ROW_HEIGHT - 2:
        return (200, 160, 60, 255)
    return (70, 48, 28, 235)


def bottom(x, y):
    # The panel's foot: a gold rim over a dark band, rounded at the lower corners.
    corner = min(x, ROW_WIDTH - 1 - x) + (7 - y)
    if y > 3 and corner < 4:
        return (0, 0, 0, 0)
    if y < 2:
        return (200, 160, 60, 255)
    return (40, 30, 20, 235)


def unit_type(x, y):
    # A filled disc in the unit type's colour; frame 0 is empty.
    frame = x // ICON
    fx, fy = x % ICON - 7.5, y - 7.5
    if frame == 0 or fx * fx + fy * fy > 42:
        return (0, 0, 0, 0)
    r, g, b = UNIT_TYPE_COLOURS[frame]
    return (r, g, b, 255)


def siege(x, y):
    # A small red tower: crenellations above a block.
    if y < 3:
        return (190, 40, 40, 255) if x % 5 < 3 and 2 < x < 14 else (0, 0, 0, 0)
    if 3 < x < 12 and y < 15:
        return (190, 40, 40, 255)
    return (0, 0, 0, 0)


def movement(x, y):
    # A green arrow pointing right.
    if 6 <= y <= 9 and 1 <= x <= 9:
        return (80, 200, 90, 255)
    if x >= 9 and abs(y - 7.5) <= 14 - x:
        return (80, 200, 90, 255)
    return (0, 0, 0, 0)


def siege_status(x, y):
    # A grey shield outline.
    inside = abs(x - 7.5) < 6.5 - max(0, y - 9) * 0.8 and 1 <= y <= 15
    edge = inside and (x in (1, 14) or y in (1,) or abs(x - 7.5) > 5 - max(0, y - 9) * 0.8)
    if edge:
        return (200, 200, 200, 255)
    return (90, 90, 110, 200) if inside else (0, 0, 0, 0)


SPRITES = [
    # name, texture, frames, width, height, drawing
    ("outliner_row", "outliner_row.tga", 4, ROW_WIDTH * 4, ROW_HEIGHT, row),
    ("outliner_header", "outliner_header.tga", 1, ROW_WIDTH, ROW_HEIGHT, header),
    ("outliner_bottom", "outliner_bottom.tga", 1, ROW_WIDTH, 8, bottom),
    ("outliner_unit_type", "outliner_unit_type.tga", len(UNIT_TYPE_COLOURS), ICON * len(UNIT_TYPE_COLOURS), ICON,
     unit_type),
    ("outliner_siege", "outliner_siege.tga", 1, ICON, ICON, siege),
    ("outliner_movement", "outliner_movement.tga", 1, ICON, ICON, movement),
    ("outliner_siege_status", "outliner_siege_status.tga", 1, ICON, ICON, siege_status),
]


def text_box(name, x, width, align="left"):
    return (f'\t\tinstantTextBoxType = {{ name = "{name}" font = "{FONT}" position = {{ x = {x} y = 1 }} '
            f"maxWidth = {width} maxHeight = 18 format = {align} }}")


def icon(name, sprite, x):
    return f'\t\ticonType = {{ name = "{name}" spriteType = "{sprite}" position = {{ x = {x} y = 2 }} }}'


def row_window(name, extras, surface="outliner_row"):
    lines = [
        "\twindowType = {",
        f'\t\tname = "{name}"',
        "\t\tposition = { x = 0 y = 0 }",
        f"\t\tsize = {{ x = {ROW_WIDTH} y = {ROW_HEIGHT} }}",
        f'\t\tguiButtonType = {{ name = "outliner_standard" quadTextureSprite = "{surface}" '
        "position = { x = 0 y = 0 } }",
        text_box("entry_text", 6, 150),
    ]
    lines += extras
    lines.append("\t}")
    return lines


INFO = text_box("info_text", 160, 76, "right")

# Each row window: its name and its widgets beyond the surface and the main text.
ROWS = [
    ("outliner_header_entry", [], "outliner_header"),
    ("outliner_province_entry", [text_box("occupied", 180, 36), icon("siege", "outliner_siege", 220)], None),
    ("outliner_siege_entry", [icon("siege_status", "outliner_siege_status", 140), INFO], None),
    ("outliner_combat_entry", [INFO], None),
    ("outliner_buildarmy_entry", [icon("unit_type", "outliner_unit_type", 140), INFO], None),
    ("outliner_buildnavy_entry", [icon("unit_type", "outliner_unit_type", 140), INFO], None),
    ("outliner_buildcolony_entry", [INFO], None),
    ("outliner_standard_entry", [INFO], None),
    ("outliner_unit_entry", [icon("movment", "outliner_movement", 140), INFO], None),
]


def gui_lines():
    lines = [
        "# The outliner's rows: a title per group and the row of each kind, its clickable surface \"outliner_standard\",",
        "# its main text \"entry_text\" and its state; a line of the configuration list; the panel's foot. Written by",
        "# tools/make_outliner_interface.py.",
        "",
        "guitypes = {",
    ]
    for name, extras, surface in ROWS:
        lines += row_window(name, extras, surface or "outliner_row")
    lines += [
        "\twindowType = {",
        '\t\tname = "outliner_configuration_entry"',
        "\t\tposition = { x = 0 y = 0 }",
        f"\t\tsize = {{ x = {ROW_WIDTH} y = 24 }}",
        '\t\tcheckboxType = { name = "outliner_checkbox" quadTextureSprite = "button_pip" position = { x = 4 y = 2 } }',
        f'\t\tinstantTextBoxType = {{ name = "outliner_list_text" font = "{FONT}" position = {{ x = 32 y = 4 }} '
        "maxWidth = 200 maxHeight = 18 format = left }",
        "\t}",
        '\ticonType = { name = "outliner_bottom" spriteType = "outliner_bottom" position = { x = 0 y = 0 } }',
        "}",
    ]
    return lines


def main():
    interfacewriter.write_lines(GUI, gui_lines())
    interfacewriter.write_sprites(SPRITES, BLOCK_START, BLOCK_END)


if __name__ == "__main__":
    main()
