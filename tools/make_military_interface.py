#!/usr/bin/env python3
"""Writes the military views' interface: data/interface/military.gui (the rows of the regiment and ship pages, the
battle window "combat" with its modifier boxes, regiment markers and ship rows, and the siege window "siege"), their
sprites in a marked block at the end of data/interface/core.gfx's sprite types (unit types, ratings, morale bar,
siege progress, leader types, modifiers, markers, the battle backgrounds and one combat picture per terrain), and the
sprites' textures in data/gfx/interface.

The pages themselves ("regimental_camp" and "shipyard") are sub-windows of the province panel
(tools/make_province_interface.py). Run from the repository root.
"""
import os
import sys
import zlib

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import interfacewriter  # noqa: E402

GUI = os.path.join("data", "interface", "military.gui")
BLOCK_START = "\t# The military views' sprites, written by tools/make_military_interface.py."
BLOCK_END = "\t# End of the military views' sprites."
FONT = "interface_small"
NORMAL_FONT = "interface_normal"
TITLE_FONT = "interface_title"
SHIELD = "country_shield"

TYPE_ICON = 20
RATING = (24, 12)
MORALE = (80, 10)
TOWN = (80, 60)
MARKER = (7, 10)
MODIFIER_ICON = 20
TERRAIN = (268, 60)
# The terrains' names as the English localisation writes them: the battle window asks for
# "GFX_combatterrain_" + the name.
TERRAINS = ["Plains", "Farmland", "Steppe", "Hills", "Mountains", "Impassable Mountains", "Desert", "Jungle", "Marsh",
            "Broadleaf Forest", "Coniferous Forest"]
TERRAIN_COLOURS = {"Plains": (150, 170, 80), "Farmland": (180, 160, 70), "Steppe": (190, 180, 110),
                   "Hills": (130, 120, 80), "Mountains": (120, 115, 110), "Impassable Mountains": (90, 90, 95),
                   "Desert": (215, 190, 120), "Jungle": (40, 110, 50), "Marsh": (80, 110, 90),
                   "Broadleaf Forest": (60, 120, 50), "Coniferous Forest": (40, 90, 60)}
# The interface counts frames from 1 (frame 0 shows the first picture too): frame n is the strip's picture n - 1.
# Frames 1 to 7: infantry, cavalry, artillery, big ships, light ships, galleys, transports.
UNIT_TYPE_COLOURS = [(170, 60, 50), (200, 160, 60), (90, 90, 90), (40, 70, 150), (70, 140, 200),
                     (120, 80, 160), (140, 120, 90)]
# Frames 1 to 4: general, admiral, conquistador, explorer.
LEADER_COLOURS = [(190, 60, 50), (50, 90, 170), (200, 150, 40), (60, 150, 90)]
# Frames 1 to 5: dice, shock, fire, terrain, crossing.
MODIFIER_COLOURS = [(230, 230, 230), (200, 70, 50), (230, 150, 40), (110, 150, 60), (60, 120, 200)]


def disc(frame_colours, size):
    def draw(x, y):
        frame = x // size
        fx, fy = x % size - (size - 1) / 2, y - (size - 1) / 2
        radius = size / 2 - 1
        if frame >= len(frame_colours) or fx * fx + fy * fy > radius * radius:
            return (0, 0, 0, 0)
        r, g, b = frame_colours[frame]
        edge = fx * fx + fy * fy > (radius - 1.5) ** 2
        return (r // 2, g // 2, b // 2, 255) if edge else (r, g, b, 255)
    return draw


def rating(x, y):
    # Frame f (value f - 1) shows f - 1 gold pips on a dark strip.
    width, height = RATING
    picture, fx = x // width, x % width
    pip = fx // 3
    if 2 <= y < height - 2 and fx % 3 != 2 and pip < picture:
        return (230, 190, 70, 255)
    return (30, 26, 20, 200)


def morale(x, y):
    # Frame f fills f percent of the bar in green, the rest dark (frames 0 and 1 both show one percent).
    width, height = MORALE
    frame, fx = x // width + 1, x % width
    if y in (0, height - 1) or fx in (0, width - 1):
        return (10, 10, 10, 255)
    if fx - 1 < frame * (width - 2) / 100:
        return (70, 170, 60, 255)
    return (40, 40, 40, 230)


def town(x, y):
    # Frame f of the siege's progress: a town whose walls crumble and burn as the frame rises (0 and 1 stand intact).
    width, height = TOWN
    frame, fx = x // width + 1, x % width
    ground = y > height - 12
    if ground:
        return (90, 80, 50, 255)
    wall = height - 30 <= y <= height - 12 and 6 <= fx <= width - 7
    battlement = height - 34 <= y < height - 30 and 6 <= fx <= width - 7 and fx % 8 < 4
    breach = frame > 2 and abs(fx - width / 2) < (frame - 2) * 3 and y < height - 14
    if (wall or battlement) and not breach:
        return (150, 140, 125, 255)
    fire = frame > 4 and y < height - 30 and abs(fx - width / 2) < (frame - 4) * 5 and (fx + y) % 5 < 2
    if fire:
        return (220, 110, 40, 255)
    return (0, 0, 0, 0)


def marker(x, y):
    # A white regiment block: the battle window tints it with the owner's colour and strength.
    width, height = MARKER
    fx = x % width
    if fx == width - 1:
        return (0, 0, 0, 0)
    return (255, 255, 255, 255) if 0 < y < height - 1 and 0 < fx < width - 2 else (200, 200, 200, 255)


def flag_icon(colour):
    def draw(x, y):
        if 1 <= x <= 14 and 2 <= y <= 13:
            return colour + (255,)
        return (0, 0, 0, 0)
    return draw


def land_background(x, y):
    sky = (110 + y // 2, 130 + y // 2, 160 + y // 3)
    return sky + (255,) if y < 30 else (100, 120, 70, 255)


def naval_background(x, y):
    return (40 + y // 2, 70 + y // 2, 120 + y, 255)


def terrain_picture(name):
    r, g, b = TERRAIN_COLOURS[name]
    seed = zlib.crc32(name.encode("ascii"))

    def draw(x, y):
        width, height = TERRAIN
        horizon = 18 + seed % 10
        if y < horizon:
            return (120 + y * 2, 150 + y * 2, 190, 255)
        # A few bumps on the horizon, from the terrain's own name.
        ridge = horizon + int(6 * abs(((x + seed % 97) % 64) - 32) / 32)
        shade = 20 if y < ridge else 0
        return (min(255, r + shade), min(255, g + shade), min(255, b + shade), 255)
    return draw


SPRITES = [
    # name, texture, frames, width, height, drawing
    ("military_unit_type", "military_unit_type.tga", len(UNIT_TYPE_COLOURS), TYPE_ICON * len(UNIT_TYPE_COLOURS),
     TYPE_ICON, disc(UNIT_TYPE_COLOURS, TYPE_ICON)),
    ("military_rating", "military_rating.tga", 8, RATING[0] * 8, RATING[1], rating),
    ("military_morale", "military_morale.tga", 100, MORALE[0] * 100, MORALE[1], morale),
    ("military_siege_town", "military_siege_town.tga", 8, TOWN[0] * 8, TOWN[1], town),
    ("military_leader_type", "military_leader_type.tga", len(LEADER_COLOURS), TYPE_ICON * len(LEADER_COLOURS),
     TYPE_ICON, disc(LEADER_COLOURS, TYPE_ICON)),
    ("military_modifier", "military_modifier.tga", len(MODIFIER_COLOURS), MODIFIER_ICON * len(MODIFIER_COLOURS),
     MODIFIER_ICON, disc(MODIFIER_COLOURS, MODIFIER_ICON)),
    ("military_counter", "military_counter.tga", 8, MARKER[0] * 8, MARKER[1], marker),
    ("military_assault", "military_assault.tga", 1, 16, 16, flag_icon((200, 50, 40))),
    ("military_breach", "military_breach.tga", 1, 16, 16, flag_icon((60, 60, 60))),
    ("military_combat_bg", "military_combat_bg.tga", 1, 544, 60, land_background),
    ("military_combat_naval_bg", "military_combat_naval_bg.tga", 1, 544, 60, naval_background),
] + [("GFX_combatterrain_" + name, "military_terrain_" + name.lower().replace(" ", "_") + ".tga", 1, TERRAIN[0],
      TERRAIN[1], terrain_picture(name)) for name in TERRAINS]

TAB = "\t"


def pos(x, y):
    return f"position = {{ x = {x} y = {y} }}"


def text(name, x, y, width, indent, font=FONT, key=None, align="left"):
    shown = f' text = "{key}"' if key else ""
    return (f'{TAB * indent}textBoxType = {{ name = "{name}" font = "{font}" {pos(x, y)} maxWidth = {width} '
            f"maxHeight = 18 format = {align}{shown} }}")


def instant(name, x, y, width, indent, align="left"):
    return (f'{TAB * indent}instantTextBoxType = {{ name = "{name}" font = "{FONT}" {pos(x, y)} maxWidth = {width} '
            f"maxHeight = 18 format = {align} }}")


def icon(name, sprite, x, y, indent):
    return f'{TAB * indent}iconType = {{ name = "{name}" spriteType = "{sprite}" {pos(x, y)} }}'


def button(name, x, y, width, height, indent, key=None):
    look = (f'buttonText = "{key}" buttonFont = "{FONT}"' if key else 'quadTextureSprite = "button_standard"')
    return f'{TAB * indent}guiButtonType = {{ name = "{name}" {pos(x, y)} size = {{ x = {width} y = {height} }} {look} }}'


def window(name, x, y, width, height, widgets, indent=1, background=None, orientation=None):
    lines = [f"{TAB * indent}windowType = {{", f'{TAB * (indent + 1)}name = "{name}"']
    if background:
        lines.append(f'{TAB * (indent + 1)}background = "{background}"')
    lines += [f"{TAB * (indent + 1)}{pos(x, y)}", f"{TAB * (indent + 1)}size = {{ x = {width} y = {height} }}"]
    if orientation:
        lines.append(f'{TAB * (indent + 1)}orientation = "{orientation}"')
    if background:
        lines.append(f'{TAB * (indent + 1)}guiButtonType = {{ name = "{background}" quadTextureSprite = "window_frame" }}')
    lines += widgets
    lines.append(f"{TAB * indent}}}")
    return lines


# The recruitment rows: the banner under everything, the type, name, value icons, cost and time.
ROW_WIDTH = 472
ROW_HEIGHT = 28
VALUE_COLUMNS = [160, 186, 216, 242, 272, 298]


def recruit_row(name, value_icons):
    widgets = [button("build_unit_banner", 0, 0, ROW_WIDTH, ROW_HEIGHT, 2),
               icon("icon_type", "military_unit_type", 4, 4, 2),
               text("unit_name", 28, 6, 130, 2)]
    widgets += [icon(value, "military_rating", x, 8, 2) for value, x in zip(value_icons, VALUE_COLUMNS)]
    widgets += [text("unit_cost", 330, 6, 66, 2, align="right"), text("unit_buildtime", 400, 6, 68, 2, align="right")]
    return window(name, 0, 0, ROW_WIDTH, ROW_HEIGHT, widgets)


ARMY_VALUES = ["morale_offensive", "morale_defensive", "fire_offensive", "fire_defensive", "shock_offensive",
               "shock_defensive"]
NAVY_VALUES = ["size_value", "cannons_value", "speed_value"]


def navy_row():
    widgets = [button("build_unit_banner", 0, 0, ROW_WIDTH, ROW_HEIGHT, 2),
               icon("icon_type", "military_unit_type", 4, 4, 2),
               text("unit_name", 28, 6, 130, 2)]
    widgets += [icon(value, "military_rating", x, 8, 2) for value, x in zip(NAVY_VALUES, [160, 216, 272])]
    widgets += [text("unit_cost", 330, 6, 66, 2, align="right"), text("unit_buildtime", 400, 6, 68, 2, align="right")]
    return window("naval_unit", 0, 0, ROW_WIDTH, ROW_HEIGHT, widgets)


# The battle window: the title, phase and terrain above two side windows; the ships' lists over the markers.
COMBAT_SIZE = (560, 360)
SIDE_SIZE = (268, 232)


def side_window(name, x):
    widgets = [icon("shield", SHIELD, 4, 4, 3),
               icon("leader_icon", "military_leader_type", 66, 6, 3),
               text("leader_name", 90, 8, 174, 3, font=NORMAL_FONT),
               text("morale_label", 66, 34, 60, 3),
               icon("morale", "military_morale", 130, 38, 3)]
    for i in range(4):
        widgets.append(icon(f"unit_type_{i + 1}", "military_unit_type", 4 + i * 66, 72, 3))
        widgets.append(text(f"unit_type_{i + 1}_value", 26 + i * 66, 74, 40, 3))
    return window(name, x, 120, SIDE_SIZE[0], SIDE_SIZE[1], widgets, indent=2)


def combat_window():
    widgets = [icon("combat_bg", "military_combat_bg", 8, 54, 2),
               icon("combat_naval_bg", "military_combat_naval_bg", 8, 54, 2),
               icon("combat_terrain1", "military_combat_bg", 8, 54, 2),
               icon("combat_terrain2", "military_combat_bg", 284, 54, 2),
               text("label_battlename", 12, 8, 480, 2, font=TITLE_FONT),
               text("phase_name", 12, 32, 240, 2, font=NORMAL_FONT),
               button("closebutton", 520, 8, 30, 22, 2)]
    widgets += side_window("attacker", 8) + side_window("defender", 284)
    naval = [f'{TAB * 3}listBoxType = {{ name = "left_side" {pos(0, 0)} size = {{ x = 262 y = 96 }} '
             'borderSize = { x = 0 y = 0 } scrollbarType = "standard_list_scrollbar" spacing = 0 }',
             f'{TAB * 3}listBoxType = {{ name = "right_side" {pos(276, 0)} size = {{ x = 262 y = 96 }} '
             'borderSize = { x = 0 y = 0 } scrollbarType = "standard_list_scrollbar" spacing = 0 }']
    widgets += window("naval", 8, 222, 544, 96, naval, indent=2)
    return window("combat", 0, -COMBAT_SIZE[1], COMBAT_SIZE[0], COMBAT_SIZE[1], widgets, background="combat_window_bg",
                  orientation="LOWER_LEFT")


def combat_types():
    lines = window("combat_modifier", 0, 0, 48, 24, [icon("modifier_icon", "military_modifier", 0, 2, 2),
                                                     text("modifier_value", 22, 4, 24, 2)])
    lines += window("ship_unit", 0, 0, 262, 22, [icon("navy_icon", "military_unit_type", 2, 1, 2),
                                                  instant("ship_name", 26, 2, 160, 2),
                                                  instant("ship_str", 190, 2, 66, 2, align="right")])
    lines.append(icon("counter", "military_counter", 0, 0, 1))
    # Positions inside a side window: the markers' rows and the modifier boxes under them.
    lines += [f'\tpositionType = {{ name = "counter_start" {pos(4, 102)} }}',
              f'\tpositionType = {{ name = "counter_offset" {pos(8, 12)} }}',
              f'\tpositionType = {{ name = "counter_start2" {pos(4, 102)} }}',
              f'\tpositionType = {{ name = "counter_offset2" {pos(8, 12)} }}',
              f'\tpositionType = {{ name = "modifier_start" {pos(4, 204)} }}',
              f'\tpositionType = {{ name = "modifier_offset" {pos(52, 0)} }}']
    return lines


def siege_window():
    widgets = [text("label_siegename", 12, 8, 290, 2, font=TITLE_FONT),
               button("closebutton", 320, 8, 30, 22, 2),
               icon("attacker_shield", SHIELD, 12, 40, 2),
               icon("defender_shield", SHIELD, 304, 40, 2),
               icon("siege_town", "military_siege_town", 140, 36, 2),
               icon("has_assault", "military_assault", 116, 44, 2),
               icon("has_breach", "military_breach", 228, 44, 2),
               text("attacker_morale_text", 12, 104, 60, 2),
               icon("attacker_morale", "military_morale", 76, 108, 2),
               text("defender_morale_text", 184, 104, 60, 2),
               icon("defender_morale", "military_morale", 252, 108, 2)]
    for i in range(3):
        widgets.append(icon(f"unit_type_{i + 1}", "military_unit_type", 12 + i * 56, 128, 2))
        widgets.append(text(f"attacker_unit{i + 1}_value", 34 + i * 56, 130, 32, 2))
    widgets += [text("wall_size", 184, 130, 40, 2), text("garrison_value", 232, 130, 70, 2),
                text("attacker_attrition_value", 12, 154, 90, 2), text("defender_status", 184, 154, 160, 2),
                button("assault_button", 12, 174, 100, 20, 2, key="SIEGE_ASSAULT_BUTTON")]
    return window("siege", 0, -200, 360, 200, widgets, background="siege_bg", orientation="LOWER_LEFT")


def gui_lines():
    lines = [
        "# The military views: the rows of the regiment page (\"unit\", \"merc\") and of the ship page (\"naval_unit\")",
        "# laid out from \"build_unit\" in steps of \"build_unit_offset\"; the battle window \"combat\" with its side",
        "# windows, modifier boxes, regiment markers (\"counter\") and ship rows (\"ship_unit\"); the siege window",
        "# \"siege\". Written by tools/make_military_interface.py.",
        "",
        "guitypes = {",
        f'\tpositionType = {{ name = "build_unit" {pos(4, 22)} }}',
        f'\tpositionType = {{ name = "build_unit_offset" {pos(0, 30)} }}',
        f'\tpositionType = {{ name = "build_merc_offset" {pos(0, 6)} }}',
    ]
    lines += recruit_row("unit", ARMY_VALUES) + recruit_row("merc", ARMY_VALUES) + navy_row()
    lines += combat_window() + combat_types() + siege_window()
    lines.append("}")
    return lines


def main():
    interfacewriter.write_lines(GUI, gui_lines())
    interfacewriter.write_sprites(SPRITES, BLOCK_START, BLOCK_END)


if __name__ == "__main__":
    main()
