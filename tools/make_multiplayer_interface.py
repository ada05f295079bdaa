#!/usr/bin/env python3
"""Writes the interface of a running multiplayer game: data/interface/multiplayer.gui, the dialog
"player_lost_window" that a lost host or lost players bring up, and the in-game lobby "ingame_lobby_window" where
the players meet before the launched game starts, with its player and chat rows.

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


LOBBY = (560, 420)
# The player list (left) and the chat (right): position and size.
LOBBY_PLAYERS = ((20, 52), (200, 290))
LOBBY_CHAT = ((236, 52), (304, 252))
LOBBY_CHAT_EDIT = ((236, 314), (304, 28))
PLAYER_ROW = (180, 28)
CHAT_ROW = (280, 18)
SHIELD = (44, 24)


def list_box(name, position, size):
    return (f'\t\tlistBoxType = {{ name = "{name}" position = {{ x = {position[0]} y = {position[1]} }} '
            f'size = {{ x = {size[0]} y = {size[1]} }} borderSize = {{ x = 2 y = 2 }} '
            f'scrollbarType = "standard_list_scrollbar" spacing = 2 }}\n')


def lobby_window():
    width, height = LOBBY
    out = "\twindowType = {\n"
    out += '\t\tname = "ingame_lobby_window"\n'
    out += '\t\tbackground = "background"\n'
    out += f"\t\tposition = {{ x = {-(width // 2)} y = {-(height // 2)} }}\n"
    out += f"\t\tsize = {{ x = {width} y = {height} }}\n"
    out += '\t\torientation = "CENTER"\n'
    out += (f'\t\tguiButtonType = {{ name = "background" quadTextureSprite = "window_frame" '
            f'size = {{ x = {width} y = {height} }} }}\n')
    out += (f'\t\tinstantTextBoxType = {{ name = "Title" text = "INGAME_LOBBY" font = "{TITLE_FONT}" '
            f'position = {{ x = 20 y = 14 }} maxWidth = {width - 40} maxHeight = 28 format = centre }}\n')
    out += list_box("multiplayer_list", *LOBBY_PLAYERS)
    out += list_box("chatlog", *LOBBY_CHAT)
    (x, y), (w, h) = LOBBY_CHAT_EDIT
    out += (f'\t\teditBoxType = {{ name = "lobby_chat_edit" position = {{ x = {x} y = {y} }} '
            f'size = {{ x = {w} y = {h} }} borderSize = {{ x = 4 y = 4 }} font = "{FONT}" }}\n')
    for name, key, x in [("start_button", "INGAME_LOBBY_START", 20), ("back_button", "INGAME_LOBBY_BACK",
                                                                      width - 20 - BUTTON[0])]:
        out += (f'\t\tguiButtonType = {{ name = "{name}" position = {{ x = {x} y = {height - 48} }} '
                f'size = {{ x = {BUTTON[0]} y = {BUTTON[1]} }} buttonText = "{key}" buttonFont = "{FONT}" '
                f'clicksound = "click" }}\n')
    out += "\t}\n"
    return out


def lobby_rows():
    width, height = PLAYER_ROW
    out = "\twindowType = {\n"
    out += '\t\tname = "ingame_multiplayer_entry"\n'
    out += "\t\tposition = { x = 0 y = 0 }\n"
    out += f"\t\tsize = {{ x = {width} y = {height} }}\n"
    # The shield carries the country's letters; greyed (disabled) until the player has arrived.
    out += (f'\t\tguiButtonType = {{ name = "player_shield" quadTextureSprite = "button_standard" '
            f'position = {{ x = 0 y = 2 }} size = {{ x = {SHIELD[0]} y = {SHIELD[1]} }} buttonFont = "{FONT}" }}\n')
    out += (f'\t\tinstantTextBoxType = {{ name = "name" font = "{FONT}" position = {{ x = {SHIELD[0] + 6} y = 6 }} '
            f'maxWidth = {width - SHIELD[0] - 40} maxHeight = 18 format = left }}\n')
    out += (f'\t\tguiButtonType = {{ name = "button_kick" quadTextureSprite = "button_standard" '
            f'position = {{ x = {width - 28} y = 2 }} size = {{ x = 24 y = 24 }} buttonText = "INGAME_LOBBY_KICK" '
            f'buttonFont = "{FONT}" clicksound = "click" }}\n')
    out += "\t}\n"
    width, height = CHAT_ROW
    out += "\twindowType = {\n"
    out += '\t\tname = "ingame_lobby_chat_text"\n'
    out += "\t\tposition = { x = 0 y = 0 }\n"
    out += f"\t\tsize = {{ x = {width} y = {height} }}\n"
    out += (f'\t\tinstantTextBoxType = {{ name = "messagelogtext" font = "{FONT}" position = {{ x = 4 y = 1 }} '
            f'maxWidth = {width - 8} maxHeight = {height - 2} format = left }}\n')
    out += "\t}\n"
    return out


def main():
    out = ("# The interface of a running multiplayer game: the dialog of a lost host or lost players, and the "
           "in-game lobby.\n"
           "# Written by tools/make_multiplayer_interface.py.\n\n")
    out += "guitypes = {\n"
    out += player_lost_window()
    out += lobby_window()
    out += lobby_rows()
    out += "}\n"
    with open(GUI, "w", encoding="latin-1", newline="\n") as f:
        f.write(out)


if __name__ == "__main__":
    main()
