#!/usr/bin/env python3
"""Writes the settings screen's interface: data/interface/settings.gui, the window "menu_settings" with its four panes
(game, video, audio, controls), its tab buttons and its Apply and Back buttons; and the map-object editor's window
"nudge_window": data/interface/nudge.gui.

Run from the repository root.
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import interfacewriter  # noqa: E402

SETTINGS_GUI = os.path.join("data", "interface", "settings.gui")
NUDGE_GUI = os.path.join("data", "interface", "nudge.gui")
FONT = "interface_normal"
TITLE_FONT = "interface_title"

WINDOW = (600, 440)
PANE_ORIGIN = (20, 96)
PANE = (560, 270)
TAB = (130, 28)
BUTTON = (140, 28)
ARROW = (28, 24)
SLIDER = (240, 16)
LABEL_WIDTH = 200
VALUE_WIDTH = 160
ROW = 40

TABS = [("settings_tab_1", "SETTINGS_GAME"), ("settings_tab_2", "SETTINGS_VIDEO"),
        ("settings_tab_3", "SETTINGS_AUDIO"), ("settings_tab_4", "SETTINGS_CONTROLS")]

# Each pane's rows in order: ("arrows", name, label key), ("check", name, label key) or ("slider", name, label key).
PANES = [
    ("menu_settings_GAME", [
        ("arrows", "autosave", "SETTINGS_AUTOSAVE"),
        ("arrows", "difficulty", "SETTINGS_DIFFICULTY"),
    ]),
    ("menu_settings_VIDEO", [
        ("arrows", "resolution", "SETTINGS_RESOLUTION"),
        ("arrows", "refreshrate", "SETTINGS_REFRESHRATE"),
        ("arrows", "multisample", "SETTINGS_MULTISAMPLE"),
        ("slider", "gamma_slider", "SETTINGS_GAMMA"),
        ("check", "shadows_checkbox", "SETTINGS_SHADOWS"),
        ("check", "trees_checkbox", "SETTINGS_TREES"),
        ("check", "water_checkbox", "SETTINGS_WATER"),
        ("check", "onmap_checkbox", "SETTINGS_ONMAP"),
    ]),
    ("menu_settings_AUDIO", [
        ("slider", "mastervolume_slider", "SETTINGS_MASTER_VOLUME"),
        ("slider", "effectvolume_slider", "SETTINGS_EFFECT_VOLUME"),
        ("slider", "musicvolume_slider", "SETTINGS_MUSIC_VOLUME"),
        ("slider", "ambient_slider", "SETTINGS_AMBIENT_VOLUME"),
    ]),
    ("menu_settings_CONTROLS", [
        ("slider", "scrollspeed_slider", "SETTINGS_SCROLL_SPEED"),
        ("slider", "zoomspeed_slider", "SETTINGS_ZOOM_SPEED"),
    ]),
]


text_box = interfacewriter.text_box
button = interfacewriter.button


def pane_rows(rows, indent):
    out = ""
    # The video pane has more rows than fit in one column: the check boxes stand in a second column.
    y = 4
    check_y = 4
    for kind, name, key in rows:
        if kind == "check":
            x = 300
            out += interfacewriter.check_box(name, (x, check_y), indent)
            out += text_box(name + "_label", key, (x + 56, check_y + 4), 180, 20, indent)
            check_y += ROW
            continue
        out += text_box(name + "_label" if kind == "slider" else name + "_title", key, (0, y + 2), LABEL_WIDTH,
                        20, indent)
        if kind == "arrows":
            out += button(f"decrease_{name}_button", "FE_DOWN", (0, y + 20), ARROW, indent)
            out += text_box(f"{name}_value", None, (ARROW[0] + 4, y + 24), VALUE_WIDTH, 20, indent, FONT, "centre")
            out += button(f"increase_{name}_button", "FE_UP", (ARROW[0] + VALUE_WIDTH + 8, y + 20), ARROW, indent)
            y += ROW + 14
        else:
            # A scrollbar's position with a coordinate of 0 counts as unset and is taken from its parent type.
            out += (f'{indent}scrollbarType = {{ name = "{name}" parent = "standard_scrollbar" '
                    f'position = {{ x = 4 y = {y + 24} }} size = {{ x = {SLIDER[0]} y = {SLIDER[1]} }} '
                    f'minValue = 0 maxValue = 100 stepSize = 1 horizontal = 1 }}\n')
            y += ROW + 14
    return out


def settings_window():
    width, height = WINDOW
    out = interfacewriter.window_head("menu_settings", WINDOW, interfacewriter.centred_position(WINDOW), "\t")
    out += text_box("settings_title", "FE_SETTINGS", (20, 12), width - 40, 28, "\t\t", TITLE_FONT, "centre")
    for i, (name, key) in enumerate(TABS):
        out += button(name, key, (20 + i * (TAB[0] + 10), 52), TAB, "\t\t")
    for name, rows in PANES:
        out += "\t\twindowType = {\n"
        out += f'\t\t\tname = "{name}"\n'
        out += f"\t\t\tposition = {{ x = {PANE_ORIGIN[0]} y = {PANE_ORIGIN[1]} }}\n"
        out += f"\t\t\tsize = {{ x = {PANE[0]} y = {PANE[1]} }}\n"
        out += pane_rows(rows, "\t\t\t")
        out += "\t\t}\n"
    out += button("ApplyButton", "SETTINGS_APPLY", (20, height - 48), BUTTON, "\t\t")
    out += button("BackButton", "FE_BACK", (width - 20 - BUTTON[0], height - 48), BUTTON, "\t\t")
    out += "\t}\n"
    return out


NUDGE_WINDOW = (300, 330)
NUDGE_BUTTON = (40, 24)
# The editor's buttons: name, text key and position.
NUDGE_BUTTONS = [
    ("nudge_up", "NUDGE_UP", (20, 150)), ("nudge_zero", "NUDGE_ZERO", (64, 150)), ("nudge_down", "NUDGE_DOWN", (108, 150)),
    ("nudge_x_minus", "NUDGE_X_MINUS", (20, 190)), ("nudge_x_plus", "NUDGE_X_PLUS", (64, 190)),
    ("nudge_z_minus", "NUDGE_Z_MINUS", (108, 190)), ("nudge_z_plus", "NUDGE_Z_PLUS", (152, 190)),
    ("nudge_rotation_minus_minus", "NUDGE_ROTATE_MINUS_MINUS", (20, 250)),
    ("nudge_rotation_minus", "NUDGE_ROTATE_MINUS", (64, 250)),
    ("nudge_rotation_plus", "NUDGE_ROTATE_PLUS", (108, 250)),
    ("nudge_rotation_plus_plus", "NUDGE_ROTATE_PLUS_PLUS", (152, 250)),
]
# The mode group's check boxes with their captions, two columns.
NUDGE_MODES = [
    ("nudge_selection_city", "NUDGE_CITY"), ("nudge_selection_unit", "NUDGE_UNIT"),
    ("nudge_selection_port", "NUDGE_PORT"), ("nudge_selection_cot", "NUDGE_COT"),
    ("nudge_selection_manufactory", "NUDGE_MANUFACTORY"), ("nudge_selection_text", "NUDGE_TEXT"),
]


def nudge_window():
    width, height = NUDGE_WINDOW
    out = interfacewriter.window_head("nudge_window", NUDGE_WINDOW, (20, 20), "\t", orientation="UPPER_LEFT")
    out += text_box("nudge_name", None, (20, 12), width - 40, 24, "\t\t", TITLE_FONT, "centre")
    for i, (name, key) in enumerate(NUDGE_MODES):
        x = 16 + (i % 2) * 136
        y = 44 + (i // 2) * 30
        out += interfacewriter.check_box(name, (x, y), "\t\t")
        out += text_box(name + "_label", key, (x + 52, y + 4), 90, 20, "\t\t")
    for name, key, position in NUDGE_BUTTONS:
        out += button(name, key, position, NUDGE_BUTTON, "\t\t")
    out += text_box("nudge_x", None, (20, 220), 120, 20, "\t\t")
    out += text_box("nudge_z", None, (150, 220), 120, 20, "\t\t")
    out += text_box("nudge_rotation_title", "NUDGE_ROTATION", (200, 250), 80, 20, "\t\t")
    out += text_box("nudge_rotation", None, (200, 270), 80, 20, "\t\t")
    out += text_box("nudge_warning", "NUDGE_PORT_ON_LAND", (20, 280), 170, 20, "\t\t")
    out += button("nudge_save", "NUDGE_SAVE", (width - 100, height - 36), (80, 24), "\t\t")
    out += "\t}\n"
    return out


def main():
    out = ("# The settings screen of the main menu and of the in-game menu.\n"
           "# Written by tools/make_settings_interface.py.\n\n")
    out += "guitypes = {\n"
    out += settings_window()
    out += "}\n"
    interfacewriter.write_text(SETTINGS_GUI, out, "latin-1")
    out = ("# The map-object position editor's window.\n"
           "# Written by tools/make_settings_interface.py.\n\n")
    out += "guitypes = {\n"
    out += nudge_window()
    out += "}\n"
    interfacewriter.write_text(NUDGE_GUI, out, "latin-1")


if __name__ == "__main__":
    main()
