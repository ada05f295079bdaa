#!/usr/bin/env python3
"""Writes the unit panels' interface: data/interface/unitpanels.gui, their sprites in a marked block at the end of
data/interface/core.gfx's sprite types, and the sprites' textures in data/gfx/interface.

The row of one selected unit ("unitpanel", laid out from "unitlist_start" in steps of "unitlist_offset"), the panel
of a lone unit with its rows of regiments or ships, the reorganisation window of two units with its left and right
rows, and the leader assignment panel with its rows. Laid out for a screen of 1280 x 1024 (the unit list stays within
720 rows for three units) with the sample sprites of interface/core.gfx and the fonts of interface/fonts.gfx. Run from
the repository root.
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import interfacewriter  # noqa: E402

OUTPUT = os.path.join("data", "interface", "unitpanels.gui")
BLOCK_START = "\t# The unit panels' sprites, written by tools/make_unitpanel_interface.py."
BLOCK_END = "\t# End of the unit panels' sprites."
BUTTON = "button_standard"
FONT = "interface_small"
# Strips drawn by other tools that the panels show as they are: unit types (frame n + 1 for type n, so 1 shows
# infantry and 4 a ship), leader types and leader ratings.
UNIT_TYPES = "domestic_unit_types"
LEADER_TYPES = "domestic_leader_type"
RATINGS = "domestic_leader_rating"
# The panels' own strips.
MORALE = "unitpanel_morale"
REGIMENT_BAND = "unitpanel_band_regiment"
MERCENARY_BAND = "unitpanel_band_mercenary"
MORALE_FRAMES = 101
MORALE_SIZE = (40, 8)
BAND_SIZE = (4, 28)

UNIT_PANEL_SIZE = (220, 100)
LIST_START = (8, 96)
LIST_STEP = (0, 104)


def text(name, x, y, width, instant=False, align="left", key=None, font=FONT):
    kind = "instantTextBoxType" if instant else "textBoxType"
    caption = f' text = "{key}"' if key else ""
    return (f'{kind} = {{ name = "{name}" font = "{font}" position = {{ x = {x} y = {y} }} '
            f"maxWidth = {width} maxHeight = 18 format = {align}{caption} }}")


def button(name, x, y, width, height, sprite=BUTTON):
    """A button with the font of its caption, which the panel writes on it."""
    return (f'guiButtonType = {{ name = "{name}" quadTextureSprite = "{sprite}" position = {{ x = {x} y = {y} }} '
            f'size = {{ x = {width} y = {height} }} buttonFont = "{FONT}" clicksound = "click" }}')


def picture_button(name, sprite, x, y):
    return f'guiButtonType = {{ name = "{name}" quadTextureSprite = "{sprite}" position = {{ x = {x} y = {y} }} }}'


def icon(name, sprite, x, y):
    return f'iconType = {{ name = "{name}" spriteType = "{sprite}" position = {{ x = {x} y = {y} }} }}'


def list_box(name, x, y, width, height):
    return (f'listBoxType = {{ name = "{name}" position = {{ x = {x} y = {y} }} size = {{ x = {width} y = {height} }} '
            'borderSize = { x = 2 y = 2 } scrollbarType = "standard_list_scrollbar" spacing = 0 }')


def window(name, position, size, widgets, orientation=None, background=True, indent="\t"):
    lines = [f"{indent}windowType = {{", f'{indent}\tname = "{name}"']
    if background:
        lines.append(f'{indent}\tbackground = "{name}_bg"')
    lines += [f"{indent}\tposition = {{ x = {position[0]} y = {position[1]} }}",
              f"{indent}\tsize = {{ x = {size[0]} y = {size[1]} }}"]
    if orientation:
        lines.append(f'{indent}\torientation = "{orientation}"')
    if background:
        lines.append(f'{indent}\tguiButtonType = {{ name = "{name}_bg" quadTextureSprite = "window_frame" }}')
    for widget in widgets:
        if isinstance(widget, list):
            lines += widget
        else:
            lines.append(f"{indent}\t{widget}")
    lines.append(f"{indent}}}")
    return lines


def unit_panel():
    """One selected unit: name, type, strength, attrition, morale, leader, location, the buttons, and the armies a
    fleet carries."""
    embarked = window("embarked_unit", (150, 78), (60, 20), [
        picture_button("button_embarked", UNIT_TYPES, 0, 0),
        text("unit_count", 26, 3, 14, instant=True),
        text("regiment_count", 40, 3, 20, instant=True),
    ], background=False, indent="\t\t")
    return window("unitpanel", (0, 0), UNIT_PANEL_SIZE, [
        picture_button("unit_type", UNIT_TYPES, 4, 4),
        f'editBoxType = {{ name = "unitname" position = {{ x = 32 y = 4 }} size = {{ x = 158 y = 18 }} '
        f'borderSize = {{ x = 2 y = 2 }} font = "{FONT}" }}',
        button("remove_unit_from_selection_button", 196, 4, 20, 18),
        text("unitstrength", 32, 24, 60),
        text("unitattrition", 94, 24, 36),
        icon("unit_morale", MORALE, 134, 29),
        icon("leader_types", LEADER_TYPES, 4, 38),
        text("unitleader", 32, 42, 110),
        button("leader_button", 148, 41, 68, 18),
        text("unitlocation", 32, 60, 180),
        button("disbandbutton", 4, 78, 68, 18),
        button("newunitbutton", 76, 78, 68, 18),
        embarked,
    ])


def single_unit_panel():
    return window("single_unitpanel", (236, 96), (264, 312), [
        list_box("subunitlist", 8, 8, 240, 200),
        text("load_capacity", 8, 214, 240),
        button("attacknatives_button", 8, 240, 78, 22),
        button("burncolony_button", 92, 240, 78, 22),
        button("seizecolony_button", 176, 240, 78, 22),
        button("prev_unit_button", 8, 276, 100, 24),
        button("next_unit_button", 154, 276, 100, 24),
    ])


def sub_unit_entry():
    return window("subunit_entry", (0, 0), (236, 28), [
        icon("band_mercenary_regiment", MERCENARY_BAND, 0, 0),
        icon("icon_type", UNIT_TYPES, 6, 2),
        text("subunit_name", 32, 0, 150, instant=True),
        text("subunit_type", 32, 13, 150, instant=True),
        text("subunit_amount", 184, 6, 48, instant=True, align="right"),
    ], background=False)


def reorg_window():
    return window("reorg_window", (0, 0), (560, 360), [
        text("unitname_1", 16, 12, 250, instant=True),
        text("unitname_2", 294, 12, 250, instant=True),
        list_box("left_list", 8, 36, 262, 280),
        list_box("right_list", 290, 36, 262, 280),
        button("closebutton", 230, 326, 100, 24),
    ], orientation="CENTER")


def reorg_entry(name, transfer_x, offset):
    return window(name, (0, 0), (250, 28), [
        icon("band_reorg_regiment", REGIMENT_BAND, offset, 0),
        icon("band_reorg_mercenary_regiment", MERCENARY_BAND, offset, 0),
        icon("unit_type", UNIT_TYPES, offset + 6, 2),
        text("subunit_name", offset + 32, 0, 178, instant=True),
        text("subunit_type", offset + 32, 13, 136, instant=True),
        text("subunit_strength", offset + 170, 13, 40, instant=True, align="right"),
        button("transferbutton", transfer_x, 3, 30, 22),
    ], background=False)


def leader_panel():
    return window("leader_selection_panel", (508, 96), (320, 300), [
        list_box("leaderlist", 8, 8, 304, 240),
        button("noleader_button", 8, 264, 140, 24),
        button("back_button", 172, 264, 140, 24),
    ])


def leader_entry():
    return window("leader_entry", (0, 0), (296, 28), [
        icon("leader_types", LEADER_TYPES, 2, 2),
        text("leader_name", 30, 6, 110, instant=True),
        icon("leader_fire", RATINGS, 144, 2),
        icon("leader_shock", RATINGS, 170, 2),
        icon("leader_siege", RATINGS, 196, 2),
        icon("leader_maneuever", RATINGS, 222, 2),
        button("leader_button", 250, 3, 42, 22),
    ], background=False)


def morale(x, y):
    """A bar per frame: frame f (from 0) fills f of the 100 steps of the bar's inside."""
    frame, fx = x // MORALE_SIZE[0], x % MORALE_SIZE[0]
    if y == 0 or y == MORALE_SIZE[1] - 1 or fx == 0 or fx == MORALE_SIZE[0] - 1:
        return (30, 20, 10, 255)
    if (fx - 1) * 100 < frame * (MORALE_SIZE[0] - 2):
        return (200, 170, 60, 255)
    return (50, 40, 30, 255)


def band(colour):
    def drawing(x, y):
        return colour + (255,)
    return drawing


def sprites():
    return [
        (MORALE, "unitpanel_morale.tga", MORALE_FRAMES, MORALE_SIZE[0] * MORALE_FRAMES, MORALE_SIZE[1], morale),
        (REGIMENT_BAND, "unitpanel_band_regiment.tga", 1, BAND_SIZE[0], BAND_SIZE[1], band((90, 120, 170))),
        (MERCENARY_BAND, "unitpanel_band_mercenary.tga", 1, BAND_SIZE[0], BAND_SIZE[1], band((190, 150, 40))),
    ]


def main():
    lines = [
        "# The unit panels: the row of one selected unit (laid out from \"unitlist_start\" in steps of",
        "# \"unitlist_offset\"), the panel of a lone unit with its regiment rows, the reorganisation window of two",
        "# units with its rows, and the leader assignment panel with its rows. Texts are localisation keys. Written",
        "# by tools/make_unitpanel_interface.py.",
        "",
        "guitypes = {",
        f"\tpositionType = {{ name = \"unitlist_start\" position = {{ x = {LIST_START[0]} y = {LIST_START[1]} }} }}",
        f"\tpositionType = {{ name = \"unitlist_offset\" position = {{ x = {LIST_STEP[0]} y = {LIST_STEP[1]} }} }}",
        "",
    ]
    for part in (unit_panel(), single_unit_panel(), sub_unit_entry(), reorg_window(),
                 reorg_entry("reorg_entry", 216, 0),
                 reorg_entry("reorg_entry_right", 2, 36), leader_panel(), leader_entry()):
        lines += part + [""]
    lines[-1] = "}"
    interfacewriter.write_lines(OUTPUT, lines)
    interfacewriter.write_sprites(sprites(), BLOCK_START, BLOCK_END)


if __name__ == "__main__":
    main()
