#!/usr/bin/env python3
"""Writes the interface of a running multiplayer game: data/interface/multiplayer.gui, the dialog
"player_lost_window" that a lost host or lost players bring up, and the in-game lobby "ingame_lobby_window" where
the players meet before the launched game starts, with its player and chat rows.

Run from the repository root.
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import interfacewriter  # noqa: E402
from interfacewriter import button, text_box  # noqa: E402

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
    out = interfacewriter.window_head("player_lost_window", DIALOG, interfacewriter.centred_position(DIALOG), "\t",
                                      background="player_lost_bg")
    out += text_box("Title", None, (20, 14), width - 40, 28, "\t\t", TITLE_FONT, "centre")
    out += text_box("Description", None, (20, 56), width - 40, 110, "\t\t")
    for name, key, x in LOST_BUTTONS:
        out += button(name, key, (x, height - 48), BUTTON, "\t\t")
    out += "\t}\n"
    return out


LOBBY = (560, 420)
# The player list (left) and the chat (right): position and size.
LOBBY_PLAYERS = ((20, 52), (200, 290))
LOBBY_CHAT = ((236, 52), (304, 252))
LOBBY_CHAT_EDIT = ((236, 314), (304, 28))
PLAYER_ROW = (180, 28)
CHAT_ROW = (280, 18)
SHIELD = (20, 20)


def list_box(name, position, size):
    return interfacewriter.list_box(name, position, size, "\t\t")


def lobby_window():
    width, height = LOBBY
    out = interfacewriter.window_head("ingame_lobby_window", LOBBY, interfacewriter.centred_position(LOBBY), "\t",
                                      background="background")
    out += text_box("Title", "INGAME_LOBBY", (20, 14), width - 40, 28, "\t\t", TITLE_FONT, "centre")
    out += list_box("multiplayer_list", *LOBBY_PLAYERS)
    out += list_box("chatlog", *LOBBY_CHAT)
    out += interfacewriter.edit_box("lobby_chat_edit", *LOBBY_CHAT_EDIT, "\t\t")
    for name, key, x in [("start_button", "INGAME_LOBBY_START", 20), ("back_button", "INGAME_LOBBY_BACK",
                                                                      width - 20 - BUTTON[0])]:
        out += button(name, key, (x, height - 48), BUTTON, "\t\t")
    out += "\t}\n"
    return out


def lobby_rows():
    width, height = PLAYER_ROW
    out = "\twindowType = {\n"
    out += '\t\tname = "ingame_multiplayer_entry"\n'
    out += "\t\tposition = { x = 0 y = 0 }\n"
    out += f"\t\tsize = {{ x = {width} y = {height} }}\n"
    # The shield shows the country's flag; greyed (disabled) until the player has arrived. The kick button is its
    # letter alone, as the front end's are.
    out += (f'\t\tguiButtonType = {{ name = "player_shield" quadTextureSprite = "country_shield_small" '
            f'position = {{ x = 2 y = {(height - SHIELD[1]) // 2} }} size = {{ x = {SHIELD[0]} y = {SHIELD[1]} }} }}\n')
    out += text_box("name", None, (SHIELD[0] + 10, 6), width - SHIELD[0] - 40, 18, "\t\t")
    out += (f'\t\tguiButtonType = {{ name = "button_kick" '
            f'position = {{ x = {width - 28} y = 2 }} size = {{ x = 24 y = 24 }} buttonText = "INGAME_LOBBY_KICK" '
            f'buttonFont = "{FONT}" clicksound = "click" }}\n')
    out += "\t}\n"
    width, height = CHAT_ROW
    out += "\twindowType = {\n"
    out += '\t\tname = "ingame_lobby_chat_text"\n'
    out += "\t\tposition = { x = 0 y = 0 }\n"
    out += f"\t\tsize = {{ x = {width} y = {height} }}\n"
    out += text_box("messagelogtext", None, (4, 1), width - 8, height - 2, "\t\t")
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
    interfacewriter.write_text(GUI, out, "latin-1")


if __name__ == "__main__":
    main()
