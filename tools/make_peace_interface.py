#!/usr/bin/env python3
"""Writes the peace window's interface: data/interface/peace.gui.

The first page "pre_peace_window" (both flags, the war score, the target's willingness and the five ways on), the
terms editor "peace_window" (four tabs over the term list, the small map's place and the 3D object it draws through,
the terms' description, gold and cost, the three force boxes, send, cancel and reset) and the four term rows. Every
sprite is an existing one of core.gfx and map.gfx. Run from the repository root.
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import interfacewriter  # noqa: E402

OUTPUT = os.path.join("data", "interface", "peace.gui")
FONT = "interface_small"
TITLE_FONT = "interface_title"
FRAME = "window_frame"
PIP = "button_pip"
SHIELD = "country_shield"
TAB = "\t"

PRE_SIZE = (440, 330)
PEACE_SIZE = (664, 580)
# The map widget's place and size; the view makes a widget of the same size there.
MAP_POSITION = (276, 108)
MAP_SIZE = (375, 301)
ROW_WIDTH = 240
PROVINCE_ROW_HEIGHT = 24
COUNTRY_ROW_HEIGHT = 36


def button(name, x, y, key, width=152, indent=2):
    # A button is drawn as its text alone; the view sets the same text again where the window names it.
    return (f'{TAB * indent}guiButtonType = {{ name = "{name}" position = {{ x = {x} y = {y} }} '
            f'size = {{ x = {width} y = 22 }} buttonText = "{key}" buttonFont = "{FONT}" }}')


def text(name, x, y, width, height=18, key=None, font=FONT, align="left", indent=2):
    shown = f' text = "{key}"' if key else ""
    return (f'{TAB * indent}textBoxType = {{ name = "{name}" font = "{font}" position = {{ x = {x} y = {y} }} '
            f"maxWidth = {width} maxHeight = {height} format = {align}{shown} }}")


def instant(name, x, y, width, font=FONT, align="left", indent=2):
    return (f'{TAB * indent}instantTextBoxType = {{ name = "{name}" font = "{font}" position = {{ x = {x} y = {y} }} '
            f"maxWidth = {width} maxHeight = 20 format = {align} }}")


def icon(name, x, y, sprite, indent=2, scale=None):
    scaled = f" scale = {scale}" if scale else ""
    return (f'{TAB * indent}iconType = {{ name = "{name}" spriteType = "{sprite}" '
            f"position = {{ x = {x} y = {y} }}{scaled} }}")


def check_box(name, x, y, indent=2):
    return f'{TAB * indent}checkboxType = {{ name = "{name}" quadTextureSprite = "{PIP}" position = {{ x = {x} y = {y} }} }}'


def window(name, size, widgets, orientation="CENTER", indent=1):
    position = (-size[0] // 2, -size[1] // 2) if orientation == "CENTER" else (0, 0)
    lines = [
        f"{TAB * indent}windowType = {{",
        f'{TAB * (indent + 1)}name = "{name}"',
        f'{TAB * (indent + 1)}background = "{name}_bg"',
        f"{TAB * (indent + 1)}position = {{ x = {position[0]} y = {position[1]} }}",
        f"{TAB * (indent + 1)}size = {{ x = {size[0]} y = {size[1]} }}",
    ]
    if orientation:
        lines.append(f'{TAB * (indent + 1)}orientation = "{orientation}"')
    lines.append(f'{TAB * (indent + 1)}guiButtonType = {{ name = "{name}_bg" quadTextureSprite = "{FRAME}" }}')
    lines += widgets
    lines.append(f"{TAB * indent}}}")
    return lines


def pre_peace_window():
    """The first page: flags, war score, willingness, and annex, demand, white peace, offer and back."""
    width, height = PRE_SIZE
    return window("pre_peace_window", PRE_SIZE, [
        icon("player_shield", 16, 12, SHIELD),
        icon("opponent_shield", width - 80, 12, SHIELD),
        instant("warscore", width // 2 - 40, 30, 80, font=TITLE_FONT, align="centre"),
        text("desc", 24, 84, width - 48, 120),
        button("demand_button", 24, 216, "DEMAND_PEACE"),
        button("offer_button", width - 184, 216, "OFFER_PEACE"),
        button("whitepeace_button", 24, 248, "OFFER_WP"),
        button("annex_button", width - 184, 248, "ANNEX_NATION"),
        button("cancel_button", width // 2 - 80, height - 44, "BACK"),
    ])


def peace_window():
    """The terms editor."""
    width, height = PEACE_SIZE
    tabs = ["secede_provinces", "give_up_cores", "cancel_vassals", "release_nations"]
    TAB_KEYS = ["PROVINCES", "GIVE_UP_CORES", "CANCEL_VASSALS", "RELEASE_NATIONS"]
    widgets = [
        icon("player_shield", 16, 12, SHIELD),
        icon("opponent_shield", width - 80, 12, SHIELD),
        instant("warscore", width // 2 - 40, 30, 80, font=TITLE_FONT, align="centre"),
    ]
    widgets += [button(name, 12 + i * 160, 80, key) for i, (name, key) in enumerate(zip(tabs, TAB_KEYS))]
    widgets += [
        f'{TAB * 2}listBoxType = {{ name = "peace_list" position = {{ x = 12 y = {MAP_POSITION[1]} }} '
        f'size = {{ x = {ROW_WIDTH + 16} y = {MAP_SIZE[1]} }} borderSize = {{ x = 0 y = 0 }} '
        f'scrollbarType = "standard_list_scrollbar" spacing = 0 }}',
        icon("mapwidget_start", MAP_POSITION[0], MAP_POSITION[1], PIP),
        f'{TAB * 2}threeDguiType = {{ name = "peace_gfx_view" position = {{ x = {MAP_POSITION[0]} y = {MAP_POSITION[1]} }} '
        f'size = {{ x = {MAP_SIZE[0]} y = {MAP_SIZE[1]} }} }}',
        text("desc", 12, 418, 400, 112),
        text("cash_label", 424, 422, 100, key="PEACE_GOLD"),
        button("deccash", 528, 418, "PEACE_LESS", width=24),
        instant("cash", 574, 422, 40, align="centre"),
        button("inccash", 616, 418, "PEACE_MORE", width=24),
        text("offer_score_label", 424, 448, 150, key="PEACE_COST"),
        instant("offer_score", 574, 448, 40, align="centre"),
        check_box("force_vassal_checkbox", 424, 478),
        text("force_vassal_label", 442, 476, 210, key="PEACE_FORCE_VASSAL"),
        check_box("force_religion_checkbox", 424, 498),
        text("force_religion_label", 442, 496, 210, key="PEACE_FORCE_RELIGION"),
        check_box("force_union_checkbox", 424, 518),
        instant("force_union_label", 442, 516, 210),
        button("send", 12, height - 36, "SEND_OFFER"),
        button("reset_button", width // 2 - 76, height - 36, "PEACE_RESET"),
        button("cancel", width - 164, height - 36, "CANCEL_OFFER"),
    ]
    return window("peace_window", PEACE_SIZE, widgets)


def row(name, height, widgets):
    lines = [
        f"{TAB}windowType = {{",
        f'{TAB * 2}name = "{name}"',
        f"{TAB * 2}position = {{ x = 0 y = 0 }}",
        f"{TAB * 2}size = {{ x = {ROW_WIDTH} y = {height} }}",
    ]
    lines += widgets
    lines.append(f"{TAB}}}")
    return lines


def rows():
    """The term rows: a province's name and share of the cost, or a country's flag, name and release cost."""
    province_y = (PROVINCE_ROW_HEIGHT - 12) // 2
    country_y = (COUNTRY_ROW_HEIGHT - 12) // 2
    lines = []
    for name in ("secede_province_entry", "renounce_core_entry"):
        lines += row(name, PROVINCE_ROW_HEIGHT, [
            check_box("select", 4, province_y),
            text("text", 22, province_y - 2, 160),
            instant("score", 186, province_y - 2, 50, align="right"),
        ])
    lines += row("cancel_vassal_entry", COUNTRY_ROW_HEIGHT, [
        check_box("select", 4, country_y),
        icon("shield", 20, 2, SHIELD, scale=0.5),
        text("text", 56, country_y - 2, 180),
    ])
    lines += row("release_country_entry", COUNTRY_ROW_HEIGHT, [
        check_box("select", 4, country_y),
        icon("shield", 20, 2, SHIELD, scale=0.5),
        text("text", 56, country_y - 2, 130),
        instant("desc", 186, country_y - 2, 50, align="right"),
    ])
    return lines


def main():
    lines = [
        "# The peace window: its first page \"pre_peace_window\", the terms editor \"peace_window\" with the place of",
        "# its small map, and the rows of its term list. Written by tools/make_peace_interface.py.",
        "",
        "guitypes = {",
    ]
    lines += pre_peace_window() + peace_window() + rows()
    lines.append("}")
    interfacewriter.write_lines(OUTPUT, lines)


if __name__ == "__main__":
    main()
