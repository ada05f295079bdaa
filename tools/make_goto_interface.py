#!/usr/bin/env python3
"""Writes the go-to box's interface: data/interface/goto.gui.

The window "goto_box": a title, the edit field "goto_edit" the player types a province's name or number into, the
list "provinces" of the names that begin with the text (its rows are the in-game screen's "save_game_entry" windows,
tools/make_ingame_interface.py), and the buttons "goto" and "cancel". Run from the repository root.
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import interfacewriter  # noqa: E402

OUTPUT = os.path.join("data", "interface", "goto.gui")
FONT = "interface_small"
TITLE_FONT = "interface_title"
FRAME = "window_frame"

SIZE = (320, 260)
LIST_POSITION = (8, 64)
LIST_SIZE = (304, 156)
BUTTON_Y = 228


def button(name, x, key):
    # A button with a text is drawn as its text alone.
    return (f'\t\tguiButtonType = {{ name = "{name}" position = {{ x = {x} y = {BUTTON_Y} }} '
            f'size = {{ x = 100 y = 22 }} buttonText = "{key}" buttonFont = "{FONT}" }}')


def main():
    lines = [
        "# The go-to box: a province's name or number typed, the names that begin with it listed. Written by",
        "# tools/make_goto_interface.py.",
        "",
        "guitypes = {",
        "\twindowType = {",
        '\t\tname = "goto_box"',
        '\t\tbackground = "goto_box_bg"',
        # Anchored at the screen's centre: the box's middle stands there.
        f"\t\tposition = {{ x = {-(SIZE[0] // 2)} y = {-(SIZE[1] // 2)} }}",
        f"\t\tsize = {{ x = {SIZE[0]} y = {SIZE[1]} }}",
        '\t\torientation = "CENTER"',
        f'\t\tguiButtonType = {{ name = "goto_box_bg" quadTextureSprite = "{FRAME}" }}',
        f'\t\ttextBoxType = {{ name = "goto_title" font = "{TITLE_FONT}" position = {{ x = 12 y = 12 }} '
        'maxWidth = 296 maxHeight = 24 format = left text = "GOTO_TITLE" }',
        f'\t\teditBoxType = {{ name = "goto_edit" position = {{ x = 8 y = 36 }} size = {{ x = 304 y = 20 }} '
        f'borderSize = {{ x = 2 y = 2 }} font = "{FONT}" }}',
        f'\t\tlistBoxType = {{ name = "provinces" position = {{ x = {LIST_POSITION[0]} y = {LIST_POSITION[1]} }} '
        f'size = {{ x = {LIST_SIZE[0]} y = {LIST_SIZE[1]} }} borderSize = {{ x = 2 y = 2 }} '
        'scrollbarType = "standard_list_scrollbar" spacing = 0 }',
        button("goto", 40, "GOTO_GO"),
        button("cancel", 180, "GOTO_CANCEL"),
        "\t}",
        "}",
    ]
    interfacewriter.write_lines(OUTPUT, lines)


if __name__ == "__main__":
    main()
