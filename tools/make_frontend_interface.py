#!/usr/bin/env python3
"""Writes the front end's interface: data/interface/frontend.gui, the full-screen window "country_selection_panel"
whose sub windows are the front end's screens (the main menu, the game setup, the multiplayer menu and its connection
log), with the version label; the naming window of the multiplayer menu, the rows of its lists, and the credits' window
and text types. The smaller country shields of the setup screen's panel and rows are masked shields like the map's
"country_shield", with frames and masks drawn from its own at a smaller scale: their sprites in a marked block at the
end of data/interface/core.gfx's sprite types, their textures in data/gfx/interface.

Run from the repository root.
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_interface_textures import (SHIELD_FRAME, SHIELD_MASK_HEIGHT, SHIELD_MASK_WIDTH,  # noqa: E402
                                     shield_frame, shield_mask, write_tga)
import interfacewriter  # noqa: E402

GUI = os.path.join("data", "interface", "frontend.gui")
BLOCK_START = "\t# The front end's country shields, written by tools/make_frontend_interface.py."
BLOCK_END = "\t# End of the front end's country shields."
FONT = "interface_normal"
TITLE_FONT = "interface_title"

SCREEN = (1280, 1024)
BUTTON = (240, 28)
BUTTON_GAP = 36

# The main menu's buttons in their order on the screen: name and text key.
MAIN_MENU_BUTTONS = [
    ("single_player_button", "FE_SINGLE_PLAYER"),
    ("multi_player_button", "FE_MULTIPLAYER"),
    ("tutorial_button", "FE_TUTORIAL"),
    ("settings_button", "FE_SETTINGS"),
    ("credits_button", "FE_CREDITS"),
    ("nudge_button", "FE_NUDGE"),
    ("exit_button", "FE_EXIT"),
]

# The game setup's buttons: name, text key and position in the window.
LOBBY_BUTTONS = [
    ("play_button", "FE_START", (20, 540)),
    ("back_button", "FE_BACK", (340, 540)),
]
LOBBY_SIZE = (620, 590)
# The date widget's buttons: name, text and position; the year's three rows step by 100, 10 and 1.
DATE_BUTTONS = [
    ("year_down1", "FE_BACK_100", (0, 0)), ("year_up1", "FE_FORWARD_100", (200, 0)),
    ("year_down2", "FE_BACK_10", (0, 22)), ("year_up2", "FE_FORWARD_10", (200, 22)),
    ("year_down3", "FE_BACK_1", (0, 44)), ("year_up3", "FE_FORWARD_1", (200, 44)),
    ("month_down", "FE_DOWN", (0, 66)), ("month_up", "FE_UP", (200, 66)),
    ("day_down", "FE_DOWN", (0, 88)), ("day_up", "FE_UP", (200, 88)),
]
DATE_BUTTON = (40, 20)
# The chosen country's panel: its text boxes (name, position, width) and its rating icons.
PANEL_TEXTS = [
    ("selected_nation_label", (56, 4), 220), ("selected_fog", (56, 24), 220), ("selected_ruler", (4, 52), 272),
    ("selected_nation_status_label", (4, 72), 272), ("wars_label", (4, 100), 130), ("allies_label", (146, 100), 130),
]
PANEL_ICONS = [("military_value", (4, 130)), ("economy_value", (40, 130)), ("diplomacy_value", (76, 130)),
               ("difficultybar", (112, 130)), ("religion_icon", (148, 130))]
# A bookmark's row of the bookmark list, and where the list and the saved games' list stand below the tabs.
BOOKMARK_ROW = (260, 40)
LIST_PLACE = (20, 64)
LIST_HEIGHT = 156
# The tabs of new and saved games: name, text key and position.
SETUP_TABS = [("newgame_tab", "FE_NEW_GAME", (20, 40)), ("savedgame_tab", "FE_SAVED_GAME", (160, 40))]
SETUP_TAB = (130, 20)
# A player's row of a multiplayer lobby, a saved game's row, and a line of the lobby's chat.
PLAYER_ROW = (262, 24)
SAVE_ROW = (260, 40)
CHAT_PLACE = (20, 408)
CHAT_SIZE = (580, 96)
# Where the shields the screen makes go: a bookmark's countries along the bottom of the screen (the y counted from
# the screen's height), the chosen country's enemies and allies from the right edge (the x counted from the width).
# The shields show the countries' flags in the map's country shield: a bookmark's at full size, the enemies' and
# allies' at half.
SHIELD_SPRITE = "country_shield"
SHIELD_SIZE = (64, 64)
# The smaller shields, each a frame of the given width: the chosen country's in the single-player panel and a saved
# game's (beside texts of two lines), and a player's in the lobby's one-line rows.
MEDIUM_SHIELD = ("country_shield_medium", "medium", 40)
SMALL_SHIELD = ("country_shield_small", "small", 20)
# The chosen country's shield in the single-player panel.
PLAYER_SHIELD_SIZE = (MEDIUM_SHIELD[2], MEDIUM_SHIELD[2])
WAR_SHIELD_SCALE = 0.5
SETUP_POSITIONS = [
    ("shield_position", (0, -136)), ("shield_offset", (70, 0)),
    ("warshield_position", (-160, 60)), ("alliesshield_position", (-160, 110)), ("warshield_offset", (40, 0)),
]


def text_button(name, key, position, indent, size=BUTTON):
    return interfacewriter.button(name, key, position, size, indent)


def centred_window(name, background, size, indent):
    return interfacewriter.window_head(name, size, interfacewriter.centred_position(size), indent, background)


def main_menu():
    size = (BUTTON[0] + 40, 60 + BUTTON_GAP * len(MAIN_MENU_BUTTONS))
    out = centred_window("mainmenu_panel", "mainmenu_bg", size, "\t\t")
    out += text_box("mainmenu_title", (20, 12), BUTTON[0], 28, "\t\t\t", "FE_MAIN_MENU", TITLE_FONT, "centre")
    for i, (name, key) in enumerate(MAIN_MENU_BUTTONS):
        out += text_button(name, key, (20, 50 + BUTTON_GAP * i), "\t\t\t")
    out += "\t\t}\n"
    return out


def date_widget():
    out = "\t\t\twindowType = {\n"
    out += '\t\t\t\tname = "datewidget"\n'
    out += "\t\t\t\tposition = { x = 40 y = 262 }\n"
    out += f"\t\t\t\tsize = {{ x = {BUTTON[0]} y = 110 }}\n"
    for name, text, (x, y) in DATE_BUTTONS:
        out += text_button(name, text, (x, y), "\t\t\t\t", DATE_BUTTON)
    out += text_box("year", (40, 20), 160, 24, "\t\t\t\t", None, TITLE_FONT, "centre")
    out += text_box("daymonth", (40, 77), 160, 20, "\t\t\t\t", None, FONT, "centre")
    out += "\t\t\t}\n"
    return out


def text_box(name, position, width, height, indent, key=None, font=FONT, fmt="left"):
    return interfacewriter.text_box(name, key, position, width, height, indent, font, fmt)


def bookmarks():
    out = "\t\t\twindowType = {\n"
    out += '\t\t\t\tname = "bookmarks"\n'
    out += f"\t\t\t\tposition = {{ x = {LIST_PLACE[0]} y = {LIST_PLACE[1]} }}\n"
    out += f"\t\t\t\tsize = {{ x = {BOOKMARK_ROW[0] + 20} y = {LIST_HEIGHT} }}\n"
    out += list_box("bookmarks_list", (0, 0), (BOOKMARK_ROW[0] + 20, LIST_HEIGHT), "\t\t\t\t")
    out += "\t\t\t}\n"
    return out


def save_games():
    """The saved-game tab's window, in the bookmarks' place; hidden until the tab is chosen."""
    out = "\t\t\twindowType = {\n"
    out += '\t\t\t\tname = "save_games"\n'
    out += f"\t\t\t\tposition = {{ x = {LIST_PLACE[0]} y = {LIST_PLACE[1]} }}\n"
    out += f"\t\t\t\tsize = {{ x = {BOOKMARK_ROW[0] + 20} y = {LIST_HEIGHT} }}\n"
    out += list_box("save_games_list", (0, 0), (BOOKMARK_ROW[0] + 20, LIST_HEIGHT), "\t\t\t\t")
    out += "\t\t\t}\n"
    return out


def multiplayer_panel():
    """The players of a multiplayer lobby, in the chosen country's place, which a multiplayer game does not show."""
    out = "\t\t\twindowType = {\n"
    out += '\t\t\t\tname = "multiplayer"\n'
    out += "\t\t\t\tposition = { x = 320 y = 230 }\n"
    out += "\t\t\t\tsize = { x = 280 y = 170 }\n"
    out += text_box("player_amount", (4, 2), 270, 18, "\t\t\t\t")
    out += list_box("multiplayer_list", (0, 24), (PLAYER_ROW[0], 144), "\t\t\t\t")
    out += "\t\t\t}\n"
    return out


def single_player_panel():
    out = "\t\t\twindowType = {\n"
    out += '\t\t\t\tname = "singleplayer"\n'
    out += "\t\t\t\tposition = { x = 320 y = 230 }\n"
    out += "\t\t\t\tsize = { x = 280 y = 170 }\n"
    out += (f'\t\t\t\tguiButtonType = {{ name = "player_shield" position = {{ x = 4 y = 4 }} '
            f'size = {{ x = {PLAYER_SHIELD_SIZE[0]} y = {PLAYER_SHIELD_SIZE[1]} }} quadTextureSprite = "{MEDIUM_SHIELD[0]}" }}\n')
    for name, position, width in PANEL_TEXTS:
        out += text_box(name, position, width, 18, "\t\t\t\t")
    for name, (x, y) in PANEL_ICONS:
        out += f'\t\t\t\ticonType = {{ name = "{name}" spriteType = "button_pip" position = {{ x = {x} y = {y} }} }}\n'
    out += "\t\t\t}\n"
    return out


def lobby():
    size = LOBBY_SIZE
    out = centred_window("lobby", "lobby_bg", size, "\t\t")
    out += text_box("lobby_title", (20, 12), size[0] - 40, 28, "\t\t\t", "FE_SINGLE_PLAYER", TITLE_FONT, "centre")
    for name, key, (x, y) in SETUP_TABS:
        out += text_button(name, key, (x, y), "\t\t\t", SETUP_TAB)
    out += bookmarks()
    out += save_games()
    out += text_box("scenario_description", (320, 50), 280, 170, "\t\t\t")
    out += text_box("year_label", (20, 236), 280, 20, "\t\t\t", None, FONT, "centre")
    out += date_widget()
    out += single_player_panel()
    out += text_box("no_player", (320, 230), 280, 40, "\t\t\t", "FE_NO_PLAYER")
    out += multiplayer_panel()
    out += list_box("chatlog", CHAT_PLACE, CHAT_SIZE, "\t\t\t")
    out += edit_box("lobby_chat_edit", (CHAT_PLACE[0], CHAT_PLACE[1] + CHAT_SIZE[1] + 4), (CHAT_SIZE[0], 24), "\t\t\t")
    for name, key, position in LOBBY_BUTTONS:
        out += text_button(name, key, position, "\t\t\t")
    out += "\t\t}\n"
    return out


# The multiplayer menu's buttons: name, text key and position in its window.
MULTIPLAYER_BUTTONS = [
    ("host", "FE_HOST", (20, 250)),
    ("scan", "SCAN", (20, 286)),
    ("join", "FE_JOIN", (20, 322)),
    ("join_direct", "FE_JOIN_DIRECT", (20, 358)),
    ("metaserver", "FE_METASERVER", (20, 394)),
    ("back", "FE_BACK", (20, 430)),
]
MULTIPLAYER_SIZE = (BUTTON[0] + 40, 474)
CONNECT_SIZE = (360, 300)
NAMING_SIZE = (320, 150)
CREDITS_SIZE = (280, 60)


list_box = interfacewriter.list_box
edit_box = interfacewriter.edit_box


def title(name, key, width, indent):
    return text_box(name, (20, 12), width, 28, indent, key, TITLE_FONT, "centre")


def multiplayer_menu():
    size = MULTIPLAYER_SIZE
    out = centred_window("multiplayer_menu", "multiplayer_menu_bg", size, "\t\t")
    out += title("multiplayer_title", "FE_MULTIPLAYER", BUTTON[0], "\t\t\t")
    out += text_box("playername_label", (20, 48), BUTTON[0], 20, "\t\t\t", "FE_PLAYER_NAME")
    out += edit_box("playername", (20, 70), (BUTTON[0], 24), "\t\t\t")
    out += list_box("games", (20, 104), (BUTTON[0], 136), "\t\t\t")
    for name, key, position in MULTIPLAYER_BUTTONS:
        out += text_button(name, key, position, "\t\t\t")
    out += "\t\t}\n"
    return out


def connect_menu():
    size = CONNECT_SIZE
    out = centred_window("multiplayer_connect_menu", "multiplayer_connect_bg", size, "\t\t")
    out += title("connect_title", "FE_CONNECTION", size[0] - 40, "\t\t\t")
    out += list_box("info_list", (20, 48), (size[0] - 40, size[1] - 110), "\t\t\t")
    out += text_button("back", "FE_BACK", ((size[0] - BUTTON[0]) // 2, size[1] - 48), "\t\t\t")
    out += "\t\t}\n"
    return out


def multiplayer_rows():
    out = "\twindowType = {\n"
    out += '\t\tname = "local_game_entry"\n'
    out += "\t\tposition = { x = 0 y = 0 }\n"
    out += f"\t\tsize = {{ x = {BUTTON[0] - 20} y = 24 }}\n"
    out += interfacewriter.check_box("game", (0, 0), "\t\t")
    out += "\t}\n"
    out += "\twindowType = {\n"
    out += '\t\tname = "connection_log_text"\n'
    out += "\t\tposition = { x = 0 y = 0 }\n"
    out += f"\t\tsize = {{ x = {CONNECT_SIZE[0] - 60} y = 20 }}\n"
    out += text_box("text", (4, 2), CONNECT_SIZE[0] - 68, 18, "\t\t")
    out += "\t}\n"
    return out


def naming_window():
    size = NAMING_SIZE
    out = centred_window("naming_window", "naming_window_bg", size, "\t")
    out += title("Title", "", size[0] - 40, "\t\t")
    out += edit_box("edit", (20, 50), (size[0] - 40, 24), "\t\t")
    half = ((size[0] - 50) // 2, BUTTON[1])
    out += text_button("ok_host_button", "HOST_BUTTON", (20, 100), "\t\t", half)
    out += text_button("back_button", "FE_BACK", (size[0] // 2 + 5, 100), "\t\t", half)
    out += "\t}\n"
    return out


def credits():
    # The credits' column scrolls from the text types' position, centred across the screen; the window with its
    # back button lies below the band.
    # Both fit the column's spacing: the regular lines in the small font, the bold ones in the normal one.
    out = text_box("CreditsText", (340, 400), 600, 20, "\t", None, "interface_small", "centre")
    out += text_box("CreditsTextBold", (340, 400), 600, 20, "\t", None, FONT, "centre")
    size = CREDITS_SIZE
    out += interfacewriter.window_head("CreditsWindow", size, (-(size[0] // 2), 300), "\t", "credits_bg")
    out += text_button("back_button", "FE_BACK", (20, 16), "\t\t")
    out += "\t}\n"
    return out


def setup_types():
    """The windows and widgets the setup screen makes one at a time: a bookmark's row, the shields and their
    places."""
    out = "\twindowType = {\n"
    out += '\t\tname = "bookmark_entry"\n'
    out += "\t\tposition = { x = 0 y = 0 }\n"
    out += f"\t\tsize = {{ x = {BOOKMARK_ROW[0]} y = {BOOKMARK_ROW[1]} }}\n"
    out += (f'\t\tguiButtonType = {{ name = "bookmark" quadTextureSprite = "button_standard" position = {{ x = 0 y = 0 }} '
            f'size = {{ x = {BOOKMARK_ROW[0]} y = {BOOKMARK_ROW[1]} }} clicksound = "click" }}\n')
    out += text_box("title", (54, 2), BOOKMARK_ROW[0] - 60, 18, "\t\t")
    out += text_box("date", (54, 20), BOOKMARK_ROW[0] - 60, 18, "\t\t")
    out += "\t}\n"
    out += (f'\tguiButtonType = {{ name = "shield" quadTextureSprite = "{SHIELD_SPRITE}" '
            f'size = {{ x = {SHIELD_SIZE[0]} y = {SHIELD_SIZE[1]} }} clicksound = "click" }}\n')
    # A position makes the icon one of the screen's (without one it would stand in the 3D scene).
    out += (f'\ticonType = {{ name = "war_shield" spriteType = "{SHIELD_SPRITE}" position = {{ x = 0 y = 0 }} '
            f'scale = {WAR_SHIELD_SCALE} }}\n')
    out += lobby_rows()
    for name, (x, y) in SETUP_POSITIONS:
        out += f'\tpositionType = {{ name = "{name}" position = {{ x = {x} y = {y} }} }}\n'
    return out


def lobby_rows():
    """A saved game's row, a player's rows (the host's rows of other players have kick and ban) and a chat line."""
    out = "\twindowType = {\n"
    out += '\t\tname = "savegameentry"\n'
    out += "\t\tposition = { x = 0 y = 0 }\n"
    out += f"\t\tsize = {{ x = {SAVE_ROW[0]} y = {SAVE_ROW[1]} }}\n"
    out += interfacewriter.check_box("save_game", (2, 10), "\t\t")
    out += text_box("title", (30, 2), SAVE_ROW[0] - 80, 18, "\t\t")
    out += text_box("date", (30, 20), SAVE_ROW[0] - 80, 18, "\t\t")
    out += (f'\t\tguiButtonType = {{ name = "shield" quadTextureSprite = "{MEDIUM_SHIELD[0]}" '
            f'position = {{ x = {SAVE_ROW[0] - MEDIUM_SHIELD[2]} y = 0 }} '
            f'size = {{ x = {MEDIUM_SHIELD[2]} y = {MEDIUM_SHIELD[2]} }} clicksound = "click" }}\n')
    out += "\t}\n"
    for row, server in (("multiplayer_entry", False), ("multiplayer_entry_server", True)):
        out += "\twindowType = {\n"
        out += f'\t\tname = "{row}"\n'
        out += "\t\tposition = { x = 0 y = 0 }\n"
        out += f"\t\tsize = {{ x = {PLAYER_ROW[0]} y = {PLAYER_ROW[1]} }}\n"
        out += (f'\t\tguiButtonType = {{ name = "player_shield" quadTextureSprite = "{SMALL_SHIELD[0]}" '
                f'position = {{ x = 2 y = 2 }} size = {{ x = {SMALL_SHIELD[2]} y = {SMALL_SHIELD[2]} }} }}\n')
        out += text_box("name", (52, 3), 120, 18, "\t\t")
        out += text_box("save_progress", (174, 3), 40, 18, "\t\t")
        if server:
            for name, key, x in (("button_kick", "FE_KICK", 216), ("button_ban", "FE_BAN", 240)):
                out += text_button(name, key, (x, 2), "\t\t", (20, 20))
        out += "\t}\n"
    out += "\twindowType = {\n"
    out += '\t\tname = "lobby_chat_text"\n'
    out += "\t\tposition = { x = 0 y = 0 }\n"
    out += f"\t\tsize = {{ x = {CHAT_SIZE[0] - 20} y = 18 }}\n"
    out += text_box("messagelogtext", (4, 1), CHAT_SIZE[0] - 28, 17, "\t\t")
    out += "\t}\n"
    return out


def scaled(drawing, scale):
    """The picture drawn at the scale: each pixel takes the big picture's pixel under its centre."""
    return lambda x, y: drawing(int((x + 0.5) / scale), int((y + 0.5) / scale))


def shield_textures(size):
    """The frame and the mask of a shield whose frame is the size wide: (name, width, height, drawing) each."""
    scale = size / SHIELD_FRAME
    _, suffix, _ = next(shield for shield in (MEDIUM_SHIELD, SMALL_SHIELD) if shield[2] == size)
    return [(f"shield_frame_{suffix}.tga", size, size, scaled(shield_frame, scale)),
            (f"shield_mask_{suffix}.tga", int(SHIELD_MASK_WIDTH * scale), int(SHIELD_MASK_HEIGHT * scale),
             scaled(shield_mask, scale))]


def gfx_lines():
    lines = [BLOCK_START]
    for name, suffix, _ in (MEDIUM_SHIELD, SMALL_SHIELD):
        lines += [
            "\tmaskedShieldType = {",
            f'\t\tname = "{name}"',
            f'\t\ttextureFile1 = "gfx/interface/shield_frame_{suffix}.tga"',
            f'\t\ttextureFile2 = "gfx/interface/shield_mask_{suffix}.tga"',
            '\t\teffectFile = "gfx/fx/shield.fx"',
            "\t}",
        ]
    lines.append(BLOCK_END)
    return lines


def write_shields():
    """Replaces the marked block of core.gfx, or puts it before the sprite types' closing brace; then the textures."""
    interfacewriter.replace_marked_block(gfx_lines(), BLOCK_START, BLOCK_END)
    for _, _, size in (MEDIUM_SHIELD, SMALL_SHIELD):
        for texture, width, height, drawing in shield_textures(size):
            write_tga(texture, width, height, drawing)


def main():
    write_shields()
    out = ("# The front end: the full-screen window \"country_selection_panel\" and its screens, the main menu and the\n"
           "# game setup, with the version label. Written by tools/make_frontend_interface.py.\n\n")
    out += "guitypes = {\n"
    out += "\twindowType = {\n"
    out += '\t\tname = "country_selection_panel"\n'
    out += "\t\tposition = { x = 0 y = 0 }\n"
    out += f"\t\tsize = {{ x = {SCREEN[0]} y = {SCREEN[1]} }}\n"
    out += text_box("version_label", (8, 4), 600, 18, "\t\t", None, "interface_small")
    out += main_menu()
    out += lobby()
    out += multiplayer_menu()
    out += connect_menu()
    out += "\t}\n"
    out += multiplayer_rows()
    out += naming_window()
    out += credits()
    out += setup_types()
    out += "}\n"
    interfacewriter.write_text(GUI, out, "latin-1")


if __name__ == "__main__":
    main()
