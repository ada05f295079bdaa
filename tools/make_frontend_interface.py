#!/usr/bin/env python3
"""Writes the front end's interface: data/interface/frontend.gui, the full-screen window "country_selection_panel"
whose sub windows are the front end's screens (the main menu, the game setup), with the version label.

Run from the repository root.
"""
import os

GUI = os.path.join("data", "interface", "frontend.gui")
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
    ("start_button", "FE_START", (20, 224)),
    ("back_button", "FE_BACK", (20, 264)),
]
# The date widget's buttons: name, text and position; the year's three rows step by 100, 10 and 1.
DATE_BUTTONS = [
    ("year_down1", "FE_BACK_100", (0, 0)), ("year_up1", "FE_FORWARD_100", (200, 0)),
    ("year_down2", "FE_BACK_10", (0, 22)), ("year_up2", "FE_FORWARD_10", (200, 22)),
    ("year_down3", "FE_BACK_1", (0, 44)), ("year_up3", "FE_FORWARD_1", (200, 44)),
    ("month_down", "FE_DOWN", (0, 66)), ("month_up", "FE_UP", (200, 66)),
    ("day_down", "FE_DOWN", (0, 88)), ("day_up", "FE_UP", (200, 88)),
]
DATE_BUTTON = (40, 20)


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
    out += "\t\t\t\tposition = { x = 20 y = 100 }\n"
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


def lobby():
    size = (BUTTON[0] + 40, 310)
    out = "\t\twindowType = {\n"
    out += '\t\t\tname = "lobby"\n'
    out += '\t\t\tbackground = "lobby_bg"\n'
    out += centred(size)
    out += '\t\t\torientation = "CENTER"\n'
    out += frame("lobby_bg", size, "\t\t\t")
    out += ('\t\t\tinstantTextBoxType = { name = "lobby_title" text = "FE_SINGLE_PLAYER" font = "%s" '
            'position = { x = 20 y = 12 } maxWidth = %d maxHeight = 28 format = centre }\n' % (TITLE_FONT, BUTTON[0]))
    out += ('\t\t\tinstantTextBoxType = { name = "choice_label" font = "%s" '
            'position = { x = 20 y = 60 } maxWidth = %d maxHeight = 48 format = centre }\n' % (FONT, BUTTON[0]))
    out += date_widget()
    for name, key, position in LOBBY_BUTTONS:
        out += text_button(name, key, position, "\t\t\t")
    out += "\t\t}\n"
    return out


def main():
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
    out += "\t}\n"
    out += "}\n"
    with open(GUI, "w", encoding="latin-1", newline="\n") as f:
        f.write(out)


if __name__ == "__main__":
    main()
