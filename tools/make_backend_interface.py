#!/usr/bin/env python3
"""Writes the end-of-game chronicle's interface: data/interface/backend.gui.

The window "back_end" fills an 800 x 600 area in the screen's middle: the picture "Background" (the chronicle puts the
player's graphical culture's "BG_<culture>" on it), the player's shield twice ("player_shield", "player_shield_right"),
the country's name, reputation and prestige ("country_value", "reputation_value", "prestige_value") under their
captions, the list "kings" of the reigns and the button "Exit". The list's rows are "king_entry" (the monarch's "name",
"Date" and "EndDate"), "king_entry2" (a narrow gap under it) and "king_entry_text" (one line of the reign's "text").
Run from the repository root.
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import interfacewriter  # noqa: E402

OUTPUT = os.path.join("data", "interface", "backend.gui")
SMALL = "interface_small"
NORMAL = "interface_normal"
TITLE = "interface_title"

SIZE = (800, 600)
LIST_POSITION = (40, 150)
LIST_SIZE = (720, 390)
ROW_WIDTH = LIST_SIZE[0] - 24
TEXT_WIDTH = ROW_WIDTH - 16


def text_box(name, x, y, width, height, font, fmt="left", key=None):
    text = f' text = "{key}"' if key else ""
    return (f'\t\tinstantTextBoxType = {{ name = "{name}"{text} font = "{font}" position = {{ x = {x} y = {y} }} '
            f'maxWidth = {width} maxHeight = {height} format = {fmt} }}')


def main():
    lines = [
        "# The end-of-game chronicle: the country, its standing and its reigns. Written by",
        "# tools/make_backend_interface.py.",
        "",
        "guitypes = {",
        "\twindowType = {",
        '\t\tname = "back_end"',
        f"\t\tposition = {{ x = {-(SIZE[0] // 2)} y = {-(SIZE[1] // 2)} }}",
        f"\t\tsize = {{ x = {SIZE[0]} y = {SIZE[1]} }}",
        '\t\torientation = "CENTER"',
        '\t\ticonType = { name = "Background" spriteType = "BG_dozavere" position = { x = 0 y = 0 } }',
        '\t\ticonType = { name = "player_shield" spriteType = "country_shield" position = { x = 24 y = 20 } }',
        '\t\ticonType = { name = "player_shield_right" spriteType = "country_shield" position = { x = 720 y = 20 } }',
        text_box("backend_title", 100, 18, 600, 30, TITLE, "centre", "BE_TITLE"),
        text_box("country_value", 100, 52, 600, 24, NORMAL, "centre"),
        text_box("reputation_label", 60, 86, 110, 18, SMALL, "left", "BE_REPUTATION"),
        text_box("reputation_value", 170, 86, 260, 18, SMALL, "left"),
        text_box("prestige_label", 450, 86, 100, 18, SMALL, "left", "BE_PRESTIGE"),
        text_box("prestige_value", 550, 86, 200, 18, SMALL, "left"),
        text_box("kings_label", LIST_POSITION[0], 126, 400, 20, NORMAL, "left", "BE_REIGNS"),
        f'\t\tlistBoxType = {{ name = "kings" position = {{ x = {LIST_POSITION[0]} y = {LIST_POSITION[1]} }} '
        f'size = {{ x = {LIST_SIZE[0]} y = {LIST_SIZE[1]} }} borderSize = {{ x = 2 y = 2 }} '
        'scrollbarType = "standard_list_scrollbar" spacing = 0 }',
        f'\t\tguiButtonType = {{ name = "Exit" position = {{ x = {SIZE[0] // 2 - 70} y = 556 }} '
        f'size = {{ x = 140 y = 28 }} buttonText = "BE_EXIT" '
        f'buttonFont = "{NORMAL}" clicksound = "click" }}',
        "\t}",
        "\twindowType = {",
        '\t\tname = "king_entry"',
        "\t\tposition = { x = 0 y = 0 }",
        f"\t\tsize = {{ x = {ROW_WIDTH} y = 24 }}",
        text_box("name", 4, 4, 300, 18, NORMAL),
        text_box("Date", 330, 6, 160, 16, SMALL),
        text_box("EndDate", 510, 6, 170, 16, SMALL, "left", "BE_REIGN_GOES_ON"),
        "\t}",
        "\twindowType = {",
        '\t\tname = "king_entry2"',
        "\t\tposition = { x = 0 y = 0 }",
        f"\t\tsize = {{ x = {ROW_WIDTH} y = 6 }}",
        "\t}",
        "\twindowType = {",
        '\t\tname = "king_entry_text"',
        "\t\tposition = { x = 0 y = 0 }",
        f"\t\tsize = {{ x = {ROW_WIDTH} y = 16 }}",
        text_box("text", 12, 0, TEXT_WIDTH, 16, SMALL),
        "\t}",
        "}",
    ]
    interfacewriter.write_lines(OUTPUT, lines)


if __name__ == "__main__":
    main()
