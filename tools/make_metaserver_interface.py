#!/usr/bin/env python3
"""Writes the matchmaking screen's interface: data/interface/metaserver.gui, the login windows, the main window, the
channel, chat and game-list panels, the create-game, join-password, connection-failed and network-info windows, and
the rows of the panels' lists. Every window is centred on the screen.

Run from the repository root.
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import interfacewriter  # noqa: E402

GUI = os.path.join("data", "interface", "metaserver.gui")
FONT = "interface_normal"
TITLE_FONT = "interface_title"
SMALL_FONT = "interface_small"
BUTTON = (120, 26)
COLUMN = 220
CHAT = (440, 540)
GAMES = (280, 380)


def open_window(name, position, size, indent="\t"):
    return interfacewriter.window_head(name, size, position, indent)


def close_window(indent="\t"):
    return f"{indent}}}\n"


def button(name, key, position, size=BUTTON, indent="\t\t"):
    return interfacewriter.button(name, key, position, size, indent)


def text(name, position, width, height=20, key=None, font=FONT, fmt="left", indent="\t\t"):
    return interfacewriter.text_box(name, key, position, width, height, indent, font, fmt)


def title(name, key, width, indent="\t\t"):
    return text(name, (20, 10), width, 28, key, TITLE_FONT, "centre", indent)


def edit(name, position, width, password=False, indent="\t\t"):
    return interfacewriter.edit_box(name, position, (width, 24), indent, password=password)


def list_box(name, position, size, spacing=2, indent="\t\t"):
    return interfacewriter.list_box(name, position, size, indent, spacing)


def check_box(name, position, indent="\t\t"):
    return interfacewriter.check_box(name, position, indent)


def login_windows():
    size = (600, 420)
    out = open_window("MetaseverMainLoginWindow", (-size[0] // 2, -size[1] // 2), size)
    out += title("MetaserverLoginTitle", "METASERVER_TITLE", size[0] - 40)
    out += button("BackButton", "FE_BACK", ((size[0] - BUTTON[0]) // 2, size[1] - 44))
    out += close_window()
    size = (400, 280)
    out += open_window("MetaserverLoginWindow", (-size[0] // 2, -size[1] // 2 - 10), size)
    out += title("LoginTitle", "METASERVER_LOGIN", size[0] - 40)
    out += text("LoginNameLabel", (20, 50), 120, key="METASERVER_USER")
    out += edit("LoginNameEditbox", (150, 48), 230)
    out += text("LoginPassLabel", (20, 86), 120, key="METASERVER_PASSWORD")
    out += edit("LoginPassEditbox", (150, 84), 230, password=True)
    out += text("LoginResultText", (20, 124), size[0] - 40, 60)
    out += button("LoginButton", "METASERVER_LOGIN_BUTTON", (20, size[1] - 44))
    out += button("BackButton", "FE_BACK", (size[0] - 20 - BUTTON[0], size[1] - 44))
    out += close_window()
    return out


def main_window():
    size = (1000, 700)
    out = open_window("MetaseverMainWindow", (-size[0] // 2, -size[1] // 2), size)
    out += title("MetaserverMainTitle", "METASERVER_TITLE", size[0] - 40)
    out += button("CreateGame", "METASERVER_CREATE_GAME", (size[0] - 40 - 2 * BUTTON[0], size[1] - 44))
    out += button("Backbutton", "FE_BACK", (size[0] - 20 - BUTTON[0], size[1] - 44))
    out += close_window()
    return out


def channel_panels():
    top = -290
    left = -480
    out = open_window("ChannelListActionWindow", (left, top), (COLUMN, CHAT[1]))
    out += text("ChannelListTitle", (10, 10), COLUMN - 20, key="METASERVER_CHANNELS", font=TITLE_FONT, fmt="centre")
    out += list_box("ChannelListing", (10, 40), (COLUMN - 20, 160))
    out += button("RefreshButton", "METASERVER_REFRESH", (10, 206), (96, 24))
    out += button("JoinButton", "METASERVER_JOIN", (COLUMN - 106, 206), (96, 24))
    out += list_box("ChannelUserListing", (10, 270), (COLUMN - 20, CHAT[1] - 280))
    out += close_window()
    out += open_window("MetaserverChatWindow", (left + COLUMN + 10, top), CHAT)
    out += text("MetaChatWindowTextBox", (10, 10), CHAT[0] - 20, 24, font=TITLE_FONT, fmt="centre")
    # The member list's title sits over the member list of the channel column, left of this window.
    out += text("ChatListTextBox", (-COLUMN, 240), COLUMN - 20, 24, font=TITLE_FONT, fmt="centre")
    out += list_box("MetaChat", (10, 40), (CHAT[0] - 20, CHAT[1] - 90), 0)
    out += edit("ChatWindowEditBox", (10, CHAT[1] - 40), CHAT[0] - 120)
    out += button("ChatSendButton", "METASERVER_SEND", (CHAT[0] - 100, CHAT[1] - 41), (90, 26))
    out += close_window()
    return out


def game_panels():
    top = -290
    left = -480 + COLUMN + 10 + CHAT[0] + 10
    out = open_window("GameListActionWindow", (left, top), GAMES)
    out += text("GameListTitle", (10, 10), GAMES[0] - 20, key="METASERVER_GAMES", font=TITLE_FONT, fmt="centre")
    out += list_box("ChannelListing", (10, 40), (GAMES[0] - 20, GAMES[1] - 90))
    out += button("RefreshButton", "METASERVER_REFRESH", (10, GAMES[1] - 40), (120, 26))
    out += button("JoinButton", "METASERVER_JOIN", (GAMES[0] - 130, GAMES[1] - 40), (120, 26))
    out += close_window()
    info = (GAMES[0], CHAT[1] - GAMES[1] - 10)
    out += open_window("GamesInfowindow", (left, top + GAMES[1] + 10), info)
    out += text("GameInfoBox", (10, 10), info[0] - 20, info[1] - 20)
    out += close_window()
    return out


def dialogs():
    size = (380, 220)
    out = open_window("CreateMetaGameWindow", (-size[0] // 2, -size[1] // 2), size)
    out += title("CreateGameTitle", "METASERVER_CREATE_GAME", size[0] - 40)
    out += text("HostLabel", (20, 50), 100, key="METASERVER_GAME_NAME")
    out += edit("HostEditBox", (130, 48), 230)
    # The box sits between the label and the password it enables.
    out += text("UsePasswordLabel", (20, 88), 100, key="METASERVER_PASSWORD")
    out += check_box("UsePasswordCheckBox", (130, 84))
    out += edit("HostPassEditBox", (190, 84), 170)
    out += button("StartGameButton", "METASERVER_START_GAME", (20, size[1] - 44))
    out += button("BackButton", "FE_BACK", (size[0] - 20 - BUTTON[0], size[1] - 44))
    out += close_window()
    size = (360, 170)
    out += open_window("JoinGamePassword", (-size[0] // 2, -size[1] // 2), size)
    out += title("JoinPasswordTitle", "METASERVER_GAME_PASSWORD", size[0] - 40)
    out += edit("HostEditBox", (20, 56), size[0] - 40, password=True)
    out += button("JoinGameButton", "METASERVER_JOIN", (20, size[1] - 44))
    out += button("BackButton", "FE_BACK", (size[0] - 20 - BUTTON[0], size[1] - 44))
    out += close_window()
    for name, key in (("ConnectionFailedWindow", "MS_CONNECTION_LOST"), ("NetworkInfoWindow", "METASERVER_NETWORK_INFO")):
        size = (360, 150)
        out += open_window(name, (-size[0] // 2, -size[1] // 2), size)
        out += text(name + "Text", (20, 20), size[0] - 40, 60, key=key, fmt="centre")
        out += button("OK_Button", "METASERVER_OK", ((size[0] - BUTTON[0]) // 2, size[1] - 44))
        out += close_window()
    return out


def rows():
    out = "\twindowType = {\n"
    out += '\t\tname = "chat_message"\n'
    out += "\t\tposition = { x = 0 y = 0 }\n"
    out += f"\t\tsize = {{ x = {CHAT[0] - 40} y = 16 }}\n"
    out += text("ChatMemberText", (2, 0), CHAT[0] - 44, 16, font=SMALL_FONT)
    out += "\t}\n"
    width = COLUMN - 40
    out += "\twindowType = {\n"
    out += '\t\tname = "ChannelSelectionItem"\n'
    out += "\t\tposition = { x = 0 y = 0 }\n"
    out += f"\t\tsize = {{ x = {width} y = 22 }}\n"
    out += check_box("ChannelSelectionButton", (0, 1))
    out += text("button_text", (50, 2), width - 52, 18)
    out += "\t}\n"
    out += "\twindowType = {\n"
    out += '\t\tname = "ChannelUserSelectionItem"\n'
    out += "\t\tposition = { x = 0 y = 0 }\n"
    out += f"\t\tsize = {{ x = {width} y = 20 }}\n"
    out += (f'\t\tguiButtonType = {{ name = "ChannelUserSelectionButton" position = {{ x = 0 y = 0 }} '
            f'size = {{ x = {width} y = 20 }} clicksound = "click" }}\n')
    out += text("button_text", (4, 1), width - 8, 18)
    out += "\t}\n"
    return out


def main():
    out = ("# The matchmaking screen: login, the main window with its channel, chat and game-list panels, the game\n"
           "# windows and the rows of the panels' lists. Written by tools/make_metaserver_interface.py.\n\n")
    out += "guitypes = {\n"
    out += login_windows()
    out += main_window()
    out += channel_panels()
    out += game_panels()
    out += dialogs()
    out += rows()
    out += "}\n"
    interfacewriter.write_text(GUI, out, "latin-1")


if __name__ == "__main__":
    main()
