#!/usr/bin/env python3
"""Writes data/interface/ingame.gui: the windows, widgets and icons of the in-game screen.

Every name the screen's idler looks up is here, laid out for a screen of 1280 x 1024 with the windows anchored to the
screen's edges, drawn with the sample sprites of interface/core.gfx and the fonts of interface/fonts.gfx; the domestic
panel is in interface/domestic.gui (tools/make_domestic_interface.py). Run from the repository root.
"""
import os

OUTPUT = os.path.join("data", "interface", "ingame.gui")
BUTTON = "button_standard"
ICON = "button_pip"
FONT = "interface_small"

# Each window: name, position, size, orientation, buttons, text boxes, icons and sub-windows (name, position, size,
# buttons). Buttons and icons are laid out from left to right in rows.
WINDOWS = [
    ("topbar", (0, 0), (1280, 40), "UPPER_LEFT",
     ["player_shield", "button_outliner", "button_pause", "button_speedup", "button_speeddown"],
     ["DateText", "PlayerNationText", "text_gold", "text_manpower", "text_stability", "text_settlers",
      "text_merchants", "text_missionaries", "text_spies", "text_diplomats"],
     ["icon_stability", "icon_settler", "icon_merchant", "icon_missionary", "icon_spy", "icon_diplomat",
      "speed_indicator"],
     []),
    ("menubar", (0, -64), (1280, 64), "LOWER_LEFT",
     ["menu_button", "ledger_button", "hre_button", "vatican_button", "button_home", "button_goto", "mapmode_1",
      "mapmode_2", "mapmode_3", "mapmode_4", "mapmode_5", "mapmode_6", "zoom_in", "zoom_out", "OPENbutton"],
     ["mapmode_name"], [],
     [("messagelog_window", (0, -200), (480, 196), ["closebutton"]),
      ("chat_window", (0, -200), (480, 196), ["closebutton", "allies", "enemies", "all", "none"])]),
    ("menu", (0, 0), (320, 300), "CENTER",
     [], [], ["menu"],
     [("menu_panel", (20, 20), (280, 260),
       ["menu_close_button", "menu_resign_button", "menu_quit_button", "menu_save_button", "menu_message_button",
        "menu_options_button"]),
      ("menu_save", (20, 20), (280, 260), ["cancel", "save"]),
      ("menu_message_settings", (20, 20), (280, 260), ["close", "reset"])]),
    ("multi_unitpanel", (0, -300), (300, 200), "LOWER_LEFT", ["mergebutton", "reorganizebutton"], [], [], []),
    ("diplomessageicons_window", (0, -100), (480, 36), "LOWER_LEFT", [], [], [], []),
    ("endgame_dialog", (0, 0), (400, 240), "CENTER", ["quit_button"], ["headline", "bodytext"], [], []),
    # The large windows the menu and top bars open, each closed by its own button.
    ("outliner", (-260, 60), (260, 480), "UPPER_RIGHT", [], [], [], []),
    ("outliner_configuration", (-540, 60), (260, 400), "UPPER_RIGHT", ["close_button"], [], [], []),
    ("hre_window", (0, 0), (640, 480), "CENTER", ["close_button", "emperor_shield"], ["emperor_label"], [], []),
]

# The alert bar's icon and a proposal's icon. The dialogs are tools/make_dialog_interface.py's.
MESSAGE_WINDOWS = [
    ("alerticon_window", (0, 0), (32, 40), "UPPER_LEFT", [], [], ["alerticon", "alerticon_banner"], []),
    ("diplomessageicon_entry_window", (0, 0), (36, 36), "UPPER_LEFT", ["diplomessageicon_button"], ["flag"], [], []),
]
# Named positions: where the alert bar starts, the distance between its icons and between proposal icons.
POSITIONS = [("alerticon_startposition", (400, 48)), ("alerticon_offset", (36, 0)), ("diplomessageicon_offset", (4, 0))]

# Edit fields of the windows above, below their buttons.
EDIT_BOXES = {}

# Further widgets of a window or sub-window above, by its name, written as they stand.
EXTRA_WIDGETS = {
    # The treasury and manpower icons stand under their figures; hovering them explains the figures.
    "topbar": [
        f'iconType = {{ name = "icon_gold" spriteType = "{ICON}" position = {{ x = 644 y = 22 }} }}',
        f'iconType = {{ name = "icon_manpower" spriteType = "{ICON}" position = {{ x = 744 y = 22 }} }}',
    ],
    "menu_save": [
        f'listBoxType = {{ name = "games" position = {{ x = 8 y = 36 }} size = {{ x = 264 y = 160 }} '
        f'borderSize = {{ x = 2 y = 2 }} scrollbarType = "standard_list_scrollbar" spacing = 0 }}',
        f'editBoxType = {{ name = "game_name" position = {{ x = 8 y = 204 }} size = {{ x = 264 y = 20 }} '
        f'borderSize = {{ x = 2 y = 2 }} font = "{FONT}" }}',
    ],
    "chat_window": [
        f'editBoxType = {{ name = "chat_message" position = {{ x = 8 y = 168 }} size = {{ x = 464 y = 20 }} '
        f'borderSize = {{ x = 2 y = 2 }} font = "{FONT}" }}',
    ],
    # The outliner's rows and the configuration window's lines (their windows are in interface/outliner.gui).
    "outliner": [
        'listBoxType = { name = "outliner_list" position = { x = 10 y = 10 } size = { x = 240 y = 440 } '
        'borderSize = { x = 0 y = 0 } scrollbarType = "standard_list_scrollbar" spacing = 0 }',
    ],
    "outliner_configuration": [
        'listBoxType = { name = "outliner_configuration_list" position = { x = 10 y = 40 } size = { x = 240 y = 350 } '
        'borderSize = { x = 0 y = 0 } scrollbarType = "standard_list_scrollbar" spacing = 0 }',
    ],
    "menubar": [
        'listBoxType = { name = "chat_list" position = { x = 490 y = -200 } size = { x = 480 y = 196 } '
        'borderSize = { x = 2 y = 2 } scrollbarType = "standard_list_scrollbar" spacing = 0 }',
    ],
}

# Windows made one at a time by the views: list rows and entries. Each: name, size, buttons, check boxes,
# text boxes and icons.
ITEM_WINDOWS = [
    # A save game of the save window's list.
    ("save_game_entry", (260, 20), [], ["game"], [], []),
    # The chat's players (long with their names, short without) and its received lines.
    ("player_entry", (110, 40), ["name"], ["shield"], [], ["minishield_strikeout"]),
    ("short_player_entry", (40, 40), [], ["shield"], [], ["minishield_strikeout"]),
    ("chat_entry", (460, 18), [], [], ["text_shadow", "text"], ["shield"]),
]

# The suffix of a text box that shadows another, and how far the shadow lies right of and below the text.
SHADOW = "_shadow"
SHADOW_OFFSET = (1, 1)

# Widgets the views make alone: the empire window's shields and relation boxes.
TOP_BUTTONS = ["member_shield", "elector_shield", "elector_vote_shield"]
TOP_TEXT_BOXES = ["relation"]

# Named points of the views' layouts.
POSITIONS += [
    ("elector_shield_position", (320, 60)), ("elector_shield_offset", (64, 0)),
    ("elector_vote_position", (320, 120)), ("elector_relation_position", (8, 170)),
    ("member_shield_position", (320, 240)), ("member_shield_offset", (40, 0)),
    ("chat_shield_start", (8, 30)), ("chat_shield_offset", (44, 0)), ("chat_shield_offset_long", (116, 0)),
]
# Further widgets of sub-windows: the message log's list and the list of message types of the in-game menu.
SUB_LISTS = {
    "messagelog_window": '\t\t\tlistBoxType = { name = "messagelog" position = { x = 8 y = 32 } size = { x = 448 y = 160 } '
                         'borderSize = { x = 2 y = 2 } scrollbarType = "standard_list_scrollbar" }',
    "menu_message_settings": '\t\t\tlistBoxType = { name = "settings" position = { x = 8 y = 32 } '
                             'size = { x = 264 y = 220 } borderSize = { x = 2 y = 2 } '
                             'scrollbarType = "standard_list_scrollbar" }',
}

# The windows of messages: a log row, the settings of one type and a row of the menu's list of types, with the
# popup's position types (the popup itself is tools/make_dialog_interface.py's).
MESSAGE_TYPES = """\t# One row of the message log: a button showing one line.
\twindowType = {
\t\tname = "logtext"
\t\tposition = { x = 0 y = 0 }
\t\tsize = { x = 440 y = 16 }
\t\tguiButtonType = { name = "messagelogbutton" position = { x = 0 y = 0 } size = { x = 440 y = 16 } buttonText = "MESSAGE_LOG_LINE" buttonFont = "interface_small" format = left }
\t}
\tpositionType = { name = "popup_textline_dist" position = { x = 12 y = 4 } }
\tpositionType = { name = "popup_textline_dist_two" position = { x = 0 y = 8 } }
\tpositionType = { name = "popup_bottom_button_pos" position = { x = 0 y = 36 } }
\t# The settings of one message type: four boxes, down meaning on.
\twindowType = {
\t\tname = "MessageSettingWindow"
\t\tbackground = "MessageSettingWindow_bg"
\t\tposition = { x = 0 y = 0 }
\t\tsize = { x = 240 y = 180 }
\t\tguiButtonType = { name = "MessageSettingWindow_bg" quadTextureSprite = "window_frame" }
\t\tinstantTextBoxType = { name = "title_text" font = "interface_small" position = { x = 12 y = 8 } maxWidth = 216 maxHeight = 20 }
{boxes}\t\tguiButtonType = { name = "ok_button" position = { x = 20 y = 144 } size = { x = 80 y = 24 } buttonText = "MESSAGE_SETTING_OK" buttonFont = "interface_small" }
\t\tguiButtonType = { name = "cancel_button" position = { x = 140 y = 144 } size = { x = 80 y = 24 } buttonText = "MESSAGE_SETTING_CANCEL" buttonFont = "interface_small" }
\t}
\t# A row of the in-game menu's list of message types: four boxes, up meaning on.
\twindowType = {
\t\tname = "message_entry"
\t\tposition = { x = 0 y = 0 }
\t\tsize = { x = 260 y = 20 }
{row_boxes}\t\tinstantTextBoxType = { name = "text" font = "interface_small" position = { x = 100 y = 2 } maxWidth = 150 maxHeight = 16 }
\t\tguiButtonType = { name = "message" position = { x = 96 y = 0 } size = { x = 160 y = 20 } buttonText = "MESSAGE_SETTING_CHANGE" buttonFont = "interface_small" }
\t}
"""
SETTING_BOXES = ["log_button", "popup_button", "onmap_button", "pause_button"]
ROW_BOXES = ["messageicon_log", "messageicon_dialog", "messageicon_map", "messageicon_pause"]


def message_types():
    boxes = "".join(f'\t\tcheckboxType = {{ name = "{name}" quadTextureSprite = "button_pip" '
                    f'position = {{ x = 20 y = {36 + i * 26} }} }}\n' for i, name in enumerate(SETTING_BOXES))
    row_boxes = "".join(f'\t\tcheckboxType = {{ name = "{name}" quadTextureSprite = "button_pip" '
                        f'position = {{ x = {4 + i * 22} y = 2 }} }}\n' for i, name in enumerate(ROW_BOXES))
    text = MESSAGE_TYPES.replace("{boxes}", boxes).replace("{row_boxes}", row_boxes)
    return text.rstrip("\n").split("\n")


# Top-level objects: icons and text boxes.
TOP_ICONS = [("minimap_bg", "tiled_backdrop", (-144, -80), "LOWER_RIGHT"), ("pause_bg", ICON, (600, 80), "UPPER_LEFT")]
# Texts wider than the usual box: the top bar's date ("30 September 1453") stays on one line.
TEXT_WIDTHS = {"DateText": 160}
# The pause banner's texts; the first shows its localised key from the start.
TOP_TEXTS = [("PauseText", (560, 100), "GAME_PAUSED"), ("PauseText_2", (560, 120), None)]


def buttons(names, indent, top):
    lines = []
    for i, name in enumerate(names):
        x, y = 8 + (i % 16) * 72, top + (i // 16) * 24
        lines.append(f'{indent}guiButtonType = {{ name = "{name}" quadTextureSprite = "{BUTTON}" '
                     f'position = {{ x = {x} y = {y} }} }}')
    return lines


def window(name, position, size, orientation, button_names, texts, icons, subs, kind="windowType", left=380):
    lines = [
        f"\t{kind} = {{",
        f'\t\tname = "{name}"',
        f'\t\tbackground = "{name}_bg"',
        f"\t\tposition = {{ x = {position[0]} y = {position[1]} }}",
        f"\t\tsize = {{ x = {size[0]} y = {size[1]} }}",
        f'\t\torientation = "{orientation}"',
        f'\t\tguiButtonType = {{ name = "{name}_bg" quadTextureSprite = "window_frame" }}',
    ]
    lines += buttons(button_names, "\t\t", 8)
    for i, edit in enumerate(EDIT_BOXES.get(name, [])):
        lines.append(f'\t\teditBoxType = {{ name = "{edit}" position = {{ x = 8 y = {36 + i * 24} }} '
                     f'size = {{ x = 300 y = 20 }} borderSize = {{ x = 2 y = 2 }} font = "{FONT}" }}')
    x = left
    for i, text in enumerate(texts):
        if isinstance(text, tuple):
            text, (tx, ty), font, width = text + (300,)
        else:
            if i % 8 == 0:
                x = left
            tx, ty, font, width = x, 4 + (i // 8) * 18, FONT, TEXT_WIDTHS.get(text, 96)
            x += width + 4
        lines.append(f'\t\ttextBoxType = {{ name = "{text}" font = "{font}" position = {{ x = {tx} y = {ty} }} '
                     f"maxWidth = {width} maxHeight = 18 format = left }}")
    for i, icon in enumerate(icons):
        x = left + i * 24
        lines.append(f'\t\ticonType = {{ name = "{icon}" spriteType = "{ICON}" position = {{ x = {x} y = 22 }} }}')
    lines += ["\t\t" + extra for extra in EXTRA_WIDGETS.get(name, [])]
    for sub, sub_position, sub_size, sub_buttons in subs:
        lines += [
            "\t\twindowType = {",
            f'\t\t\tname = "{sub}"',
            f"\t\t\tposition = {{ x = {sub_position[0]} y = {sub_position[1]} }}",
            f"\t\t\tsize = {{ x = {sub_size[0]} y = {sub_size[1]} }}",
        ]
        lines += buttons(sub_buttons, "\t\t\t", 8)
        lines += ["\t\t\t" + extra for extra in EXTRA_WIDGETS.get(sub, [])]
        if sub in SUB_LISTS:
            lines.append(SUB_LISTS[sub])
        lines.append("\t\t}")
    lines.append("\t}")
    return lines


def item_window(name, size, button_names, check_boxes, texts, icons):
    lines = [
        "\twindowType = {",
        f'\t\tname = "{name}"',
        "\t\tposition = { x = 0 y = 0 }",
        f"\t\tsize = {{ x = {size[0]} y = {size[1]} }}",
    ]
    lines += buttons(button_names, "\t\t", size[1] - 22 if len(button_names) > 1 else 2)
    for i, box in enumerate(check_boxes):
        lines.append(f'\t\tcheckboxType = {{ name = "{box}" quadTextureSprite = "{BUTTON}" '
                     f'position = {{ x = {2 + i * 40} y = 2 }} }}')
    # Text boxes stand one under the other, 24 pixels apart; a box named after another with "_shadow" added is that
    # box's shadow: in its row, one pixel right of and below it (drawn under it when listed before it).
    rows = [text for text in texts if not text.endswith(SHADOW)]
    for text in texts:
        row = rows.index(text[:-len(SHADOW)] if text.endswith(SHADOW) else text)
        x, y = 24, 2 + row * 24
        if text.endswith(SHADOW):
            x, y = x + SHADOW_OFFSET[0], y + SHADOW_OFFSET[1]
        lines.append(f'\t\ttextBoxType = {{ name = "{text}" font = "{FONT}" position = {{ x = {x} y = {y} }} '
                     f"maxWidth = {size[0] - 30} maxHeight = 18 format = left }}")
    for icon in icons:
        lines.append(f'\t\ticonType = {{ name = "{icon}" spriteType = "{ICON}" position = {{ x = 2 y = 2 }} }}')
    lines.append("\t}")
    return lines


def main():
    lines = [
        "# The in-game screen: top bar, menu bar, in-game menu, unit panel, proposal icons, the end",
        "# of time's dialog, the outliner, the empire, peace and settings windows, the",
        "# minimap's backdrop, the pause banner and the tooltip; the alert and proposal icons, the",
        "# popups' named positions, the menu's save rows, the chat's entries and lines, the empire window's shields",
        "# and layout, and the windows of messages. Written by",
        "# tools/make_ingame_interface.py.",
        "",
        "guitypes = {",
    ]
    for spec in WINDOWS:
        lines += window(*spec)
    # The small windows lay their boxes and icons out from their own left edge.
    for spec in MESSAGE_WINDOWS:
        lines += window(*spec, left=2)
    for spec in ITEM_WINDOWS:
        lines += item_window(*spec)
    for name in TOP_BUTTONS:
        lines.append(f'\tguiButtonType = {{ name = "{name}" quadTextureSprite = "{BUTTON}" }}')
    for name in TOP_TEXT_BOXES:
        lines.append(f'\ttextBoxType = {{ name = "{name}" font = "{FONT}" maxWidth = 60 maxHeight = 18 format = left }}')
    for name, (x, y) in POSITIONS:
        lines.append(f'\tpositionType = {{ name = "{name}" position = {{ x = {x} y = {y} }} }}')
    for name, sprite, (x, y), orientation in TOP_ICONS:
        lines.append(f'\ticonType = {{ name = "{name}" spriteType = "{sprite}" position = {{ x = {x} y = {y} }} '
                     f'orientation = "{orientation}" }}')
    for name, (x, y), key in TOP_TEXTS:
        text = f' text = "{key}"' if key else ""
        lines.append(f'\ttextBoxType = {{ name = "{name}" font = "interface_title" position = {{ x = {x} y = {y} }} '
                     f"maxWidth = 300 maxHeight = 24 format = left{text} }}")
    # The floating tooltip: placed by the screen each frame.
    lines.append(f'\ttextBoxType = {{ name = "ToolTip" font = "{FONT}" position = {{ x = 0 y = 0 }} '
                 f"maxWidth = 300 maxHeight = 120 borderSize = {{ x = 4 y = 4 }} format = left }}")
    lines += message_types()
    lines.append("}")
    with open(OUTPUT, "w", encoding="ascii", newline="\n") as out:
        out.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()
