#!/usr/bin/env python3
"""Writes the interface of a running multiplayer game: data/interface/multiplayer.gui, the dialog
"player_lost_window" that a lost host or lost players bring up.

Run from the repository root.
"""
import os

GUI = os.path.join("data", "interface", "multiplayer.gui")
FONT = "interface_normal"
TITLE_FONT = "interface_title"

DIALOG = (420, 230)
BUTTON = (120, 28)
# The dialog's buttons: name, text key and left edge; they stand in a row at the bottom.
LOST_BUTTONS = [
    ("continue_button", "MP_CONTINUE", 20),
    ("save_button", "MP_SAVE", 150),
    ("quit_button", "MP_AI", 280),
]


def player_lost_window():
    width, height = DIALOG
    out = "\twindowType = {\n"
    out += '\t\tname = "player_lost_window"\n'
    out += '\t\tbackground = "player_lost_bg"\n'
    # A centred window's position is its top-left corner's offset from the screen's centre.
    out += f"\t\tposition = {{ x = {-(width // 2)} y = {-(height // 2)} }}\n"
    out += f"\t\tsize = {{ x = {width} y = {height} }}\n"
    out += '\t\torientation = "CENTER"\n'
    out += (f'\t\tguiButtonType = {{ name = "player_lost_bg" quadTextureSprite = "window_frame" '
            f'size = {{ x = {width} y = {height} }} }}\n')
    out += (f'\t\tinstantTextBoxType = {{ name = "Title" font = "{TITLE_FONT}" position = {{ x = 20 y = 14 }} '
            f'maxWidth = {width - 40} maxHeight = 28 format = centre }}\n')
    out += (f'\t\tinstantTextBoxType = {{ name = "Description" font = "{FONT}" position = {{ x = 20 y = 56 }} '
            f'maxWidth = {width - 40} maxHeight = 110 format = left }}\n')
    for name, key, x in LOST_BUTTONS:
        out += (f'\t\tguiButtonType = {{ name = "{name}" position = {{ x = {x} y = {height - 48} }} '
                f'size = {{ x = {BUTTON[0]} y = {BUTTON[1]} }} buttonText = "{key}" buttonFont = "{FONT}" '
                f'clicksound = "click" }}\n')
    out += "\t}\n"
    return out


def main():
    out = ("# The interface of a running multiplayer game: the dialog of a lost host or lost players.\n"
           "# Written by tools/make_multiplayer_interface.py.\n\n")
    out += "guitypes = {\n"
    out += player_lost_window()
    out += "}\n"
    with open(GUI, "w", encoding="latin-1", newline="\n") as f:
        f.write(out)


if __name__ == "__main__":
    main()
