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

GUI = os.path.join("data", "interface", "frontend.gui")
GFX = os.path.join("data", "interface", "core.gfx")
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


def text_button(name, key, position, indent):
    x, y = position
    return (f'{indent}guiButtonType = {{ name = "{name}" position = {{ x = {x} y = {y} }} '
            f'size = {{ x = {BUTTON[0]} y = {BUTTON[1]} }} buttonText = "{key}" buttonFont = "{FONT}" '
            f'clicksound = "click" }}\n')


def frame(name, size, indent):
    return (f'{indent}guiButtonType = {{ name = "{name}" quadTextureSprite = "window_frame" '
            f'size = {{ x = {size[0]} y = {size[1]} }} }}\n')


def centred(size):
    # A centred window's position is its top-left corner's offset from the screen's centre.
    return (f"\t\t\tposition = {{ x = {-(size[0] // 2)} y = {-(size[1] // 2)} }}\n"
            f"\t\t\tsize = {{ x = {size[0]} y = {size[1]} }}\n")


def main_menu():
    size = (BUTTON[0] + 40, 60 + BUTTON_GAP * len(MAIN_MENU_BUTTONS))
    out = "\t\twindowType = {\n"
    out += '\t\t\tname = "mainmenu_panel"\n'
    out += '\t\t\tbackground = "mainmenu_bg"\n'
    out += centred(size)
    out += '\t\t\torientation = "CENTER"\n'
    out += frame("mainmenu_bg", size, "\t\t\t")
    out += ('\t\t\tinstantTextBoxType = { name = "mainmenu_title" text = "FE_MAIN_MENU" font = "%s" '
            'position = { x = 20 y = 12 } maxWidth = %d maxHeight = 28 format = centre }\n' % (TITLE_FONT, BUTTON[0]))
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
        out += (f'\t\t\t\tguiButtonType = {{ name = "{name}" position = {{ x = {x} y = {y} }} '
                f'size = {{ x = {DATE_BUTTON[0]} y = {DATE_BUTTON[1]} }} buttonText = "{text}" buttonFont = "{FONT}" '
                f'clicksound = "click" }}\n')
    out += ('\t\t\t\tinstantTextBoxType = { name = "year" font = "%s" position = { x = 40 y = 20 } '
            'maxWidth = 160 maxHeight = 24 format = centre }\n' % TITLE_FONT)
    out += ('\t\t\t\tinstantTextBoxType = { name = "daymonth" font = "%s" position = { x = 40 y = 77 } '
            'maxWidth = 160 maxHeight = 20 format = centre }\n' % FONT)
    out += "\t\t\t}\n"
    return out


def text_box(name, position, width, height, indent, key=None, font=FONT, fmt="left"):
    text = f' text = "{key}"' if key else ""
    return (f'{indent}instantTextBoxType = {{ name = "{name}"{text} font = "{font}" '
            f'position = {{ x = {position[0]} y = {position[1]} }} maxWidth = {width} maxHeight = {height} '
            f'format = {fmt} }}\n')


def bookmarks():
    out = "\t\t\twindowType = {\n"
    out += '\t\t\t\tname = "bookmarks"\n'
    out += f"\t\t\t\tposition = {{ x = {LIST_PLACE[0]} y = {LIST_PLACE[1]} }}\n"
    out += f"\t\t\t\tsize = {{ x = {BOOKMARK_ROW[0] + 20} y = {LIST_HEIGHT} }}\n"
    out += (f'\t\t\t\tlistBoxType = {{ name = "bookmarks_list" position = {{ x = 0 y = 0 }} '
            f'size = {{ x = {BOOKMARK_ROW[0] + 20} y = {LIST_HEIGHT} }} borderSize = {{ x = 2 y = 2 }} '
            f'scrollbarType = "standard_list_scrollbar" spacing = 2 }}\n')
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
    out = "\t\twindowType = {\n"
    out += '\t\t\tname = "lobby"\n'
    out += '\t\t\tbackground = "lobby_bg"\n'
    out += centred(size)
    out += '\t\t\torientation = "CENTER"\n'
    out += frame("lobby_bg", size, "\t\t\t")
    out += text_box("lobby_title", (20, 12), size[0] - 40, 28, "\t\t\t", "FE_SINGLE_PLAYER", TITLE_FONT, "centre")
    for name, key, (x, y) in SETUP_TABS:
        out += (f'\t\t\tguiButtonType = {{ name = "{name}" position = {{ x = {x} y = {y} }} '
                f'size = {{ x = {SETUP_TAB[0]} y = {SETUP_TAB[1]} }} buttonText = "{key}" buttonFont = "{FONT}" '
                f'clicksound = "click" }}\n')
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


def list_box(name, position, size, indent):
    return (f'{indent}listBoxType = {{ name = "{name}" position = {{ x = {position[0]} y = {position[1]} }} '
            f'size = {{ x = {size[0]} y = {size[1]} }} borderSize = {{ x = 2 y = 2 }} '
            f'scrollbarType = "standard_list_scrollbar" spacing = 2 }}\n')


def edit_box(name, position, size, indent):
    return (f'{indent}editBoxType = {{ name = "{name}" position = {{ x = {position[0]} y = {position[1]} }} '
            f'size = {{ x = {size[0]} y = {size[1]} }} borderSize = {{ x = 4 y = 4 }} font = "{FONT}" }}\n')


def title(name, key, width, indent):
    text = f'text = "{key}" ' if key else ""
    return (f'{indent}instantTextBoxType = {{ name = "{name}" {text}font = "{TITLE_FONT}" '
            f'position = {{ x = 20 y = 12 }} maxWidth = {width} maxHeight = 28 format = centre }}\n')


def multiplayer_menu():
    size = MULTIPLAYER_SIZE
    out = "\t\twindowType = {\n"
    out += '\t\t\tname = "multiplayer_menu"\n'
    out += '\t\t\tbackground = "multiplayer_menu_bg"\n'
    out += centred(size)
    out += '\t\t\torientation = "CENTER"\n'
    out += frame("multiplayer_menu_bg", size, "\t\t\t")
    out += title("multiplayer_title", "FE_MULTIPLAYER", BUTTON[0], "\t\t\t")
    out += ('\t\t\tinstantTextBoxType = { name = "playername_label" text = "FE_PLAYER_NAME" font = "%s" '
            'position = { x = 20 y = 48 } maxWidth = %d maxHeight = 20 format = left }\n' % (FONT, BUTTON[0]))
    out += edit_box("playername", (20, 70), (BUTTON[0], 24), "\t\t\t")
    out += list_box("games", (20, 104), (BUTTON[0], 136), "\t\t\t")
    for name, key, position in MULTIPLAYER_BUTTONS:
        out += text_button(name, key, position, "\t\t\t")
    out += "\t\t}\n"
    return out


def connect_menu():
    size = CONNECT_SIZE
    out = "\t\twindowType = {\n"
    out += '\t\t\tname = "multiplayer_connect_menu"\n'
    out += '\t\t\tbackground = "multiplayer_connect_bg"\n'
    out += centred(size)
    out += '\t\t\torientation = "CENTER"\n'
    out += frame("multiplayer_connect_bg", size, "\t\t\t")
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
    out += ('\t\tcheckboxType = { name = "game" quadTextureSprite = "button_standard" position = { x = 0 y = 0 } }\n')
    out += "\t}\n"
    out += "\twindowType = {\n"
    out += '\t\tname = "connection_log_text"\n'
    out += "\t\tposition = { x = 0 y = 0 }\n"
    out += f"\t\tsize = {{ x = {CONNECT_SIZE[0] - 60} y = 20 }}\n"
    out += ('\t\tinstantTextBoxType = { name = "text" font = "%s" position = { x = 4 y = 2 } maxWidth = %d '
            'maxHeight = 18 format = left }\n' % (FONT, CONNECT_SIZE[0] - 68))
    out += "\t}\n"
    return out


def naming_window():
    size = NAMING_SIZE
    out = "\twindowType = {\n"
    out += '\t\tname = "naming_window"\n'
    out += '\t\tbackground = "naming_window_bg"\n'
    out += ("\t\tposition = { x = %d y = %d }\n\t\tsize = { x = %d y = %d }\n"
            % (-(size[0] // 2), -(size[1] // 2), size[0], size[1]))
    out += '\t\torientation = "CENTER"\n'
    out += frame("naming_window_bg", size, "\t\t")
    out += title("Title", "", size[0] - 40, "\t\t")
    out += edit_box("edit", (20, 50), (size[0] - 40, 24), "\t\t")
    out += text_button("ok_host_button", "HOST_BUTTON", (20, 100), "\t\t").replace(
        f"x = {BUTTON[0]} y", f"x = {(size[0] - 50) // 2} y")
    out += text_button("back_button", "FE_BACK", (size[0] // 2 + 5, 100), "\t\t").replace(
        f"x = {BUTTON[0]} y", f"x = {(size[0] - 50) // 2} y")
    out += "\t}\n"
    return out


def credits():
    # The credits' column scrolls from the text types' position, centred across the screen; the window with its
    # back button lies below the band.
    # Both fit the column's spacing: the regular lines in the small font, the bold ones in the normal one.
    out = ('\tinstantTextBoxType = { name = "CreditsText" font = "interface_small" position = { x = 340 y = 400 } '
           'maxWidth = 600 maxHeight = 20 format = centre }\n')
    out += ('\tinstantTextBoxType = { name = "CreditsTextBold" font = "%s" position = { x = 340 y = 400 } '
            'maxWidth = 600 maxHeight = 20 format = centre }\n' % FONT)
    size = CREDITS_SIZE
    out += "\twindowType = {\n"
    out += '\t\tname = "CreditsWindow"\n'
    out += '\t\tbackground = "credits_bg"\n'
    out += f"\t\tposition = {{ x = {-(size[0] // 2)} y = 300 }}\n\t\tsize = {{ x = {size[0]} y = {size[1]} }}\n"
    out += '\t\torientation = "CENTER"\n'
    out += frame("credits_bg", size, "\t\t")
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
    out += ('\t\tcheckboxType = { name = "save_game" quadTextureSprite = "button_standard" '
            'position = { x = 2 y = 10 } }\n')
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
                out += (f'\t\tguiButtonType = {{ name = "{name}" position = {{ x = {x} y = 2 }} '
                        f'size = {{ x = 20 y = 20 }} buttonText = "{key}" buttonFont = "{FONT}" '
                        f'clicksound = "click" }}\n')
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
    with open(GFX, encoding="ascii") as source:
        lines = source.read().split("\n")
    if BLOCK_START in lines:
        first = lines.index(BLOCK_START)
        del lines[first:lines.index(BLOCK_END) + 1]
    else:
        first = len(lines) - 1 - lines[::-1].index("}")
    lines[first:first] = gfx_lines()
    with open(GFX, "w", encoding="ascii", newline="\n") as out:
        out.write("\n".join(lines))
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
    out += ('\t\tinstantTextBoxType = { name = "version_label" font = "interface_small" position = { x = 8 y = 4 } '
            'maxWidth = 600 maxHeight = 18 format = left }\n')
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
    with open(GUI, "w", encoding="latin-1", newline="\n") as f:
        f.write(out)


if __name__ == "__main__":
    main()
