#!/usr/bin/env python3
"""Writes the dialogs' interface: data/interface/dialogs.gui, with every dialog type the game asks for
("rz5dialogtype" blocks) and the event window with its option button and the option buttons' positions.

Run from the repository root.
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import interfacewriter  # noqa: E402

OUTPUT = os.path.join("data", "interface", "dialogs.gui")
FONT = "interface_small"
TITLE_FONT = "interface_title"
FRAME = "window_frame"
SHIELD = "country_shield"


def head(name, size, kind="rz5dialogtype", centred=True):
    return [
        f"\t{kind} = {{",
        f'\t\tname = "{name}"',
        f'\t\tbackground = "{name}_bg"',
        # Anchored at the screen's centre: the window's middle stands there (a popup is placed by its named
        # positions from the centre instead).
        f"\t\tposition = {{ x = {-(size[0] // 2) if centred else 0} y = {-(size[1] // 2) if centred else 0} }}",
        f"\t\tsize = {{ x = {size[0]} y = {size[1]} }}",
        '\t\torientation = "CENTER"',
        f'\t\tguiButtonType = {{ name = "{name}_bg" quadTextureSprite = "{FRAME}" }}',
    ]


def text(name, font, x, y, width, height, fmt):
    return (f'\t\ttextBoxType = {{ name = "{name}" font = "{font}" position = {{ x = {x} y = {y} }} '
            f"maxWidth = {width} maxHeight = {height} format = {fmt} }}")


def button(name, x, y, key):
    return (f'\t\tguiButtonType = {{ name = "{name}" position = {{ x = {x} y = {y} }} size = {{ x = 100 y = 24 }} '
            f'buttonText = "{key}" buttonFont = "{FONT}" }}')


def answer_dialog():
    # The answer to another country's request or a repayment: the two countries' shields in the upper corners, the
    # title between them, a description tall enough for most requests (the dialog grows for longer ones) and the two
    # answers along the bottom.
    return two_country_dialog("DefaultDialog", (440, 520), 1200)


def popup():
    # The popup of a message: a header, six lines, one centred button or two, and the shields of the message's
    # countries hung over the upper corners, clear of the header.
    lines = head("DefaultPopup", (400, 300), centred=False)
    lines.append(f'\t\tshieldtype = {{ name = "LeftShield" spriteType = "{SHIELD}" position = {{ x = -44 y = 4 }} }}')
    lines.append(f'\t\tshieldtype = {{ name = "RightShield" spriteType = "{SHIELD}" position = {{ x = 392 y = 4 }} }}')
    lines.append(text("Header", TITLE_FONT, 20, 12, 360, 24, "centre"))
    lines += [text(f"Line{i}", FONT, 20, 40, 360, 18, "left") for i in range(1, 7)]
    lines.append(button("CenterOK", 150, 260, "DIALOG_AGREEBUTTON"))
    lines.append(button("AgreeButton", 60, 260, "DIALOG_AGREEBUTTON"))
    lines.append(button("DeclineButton", 240, 260, "DIALOG_DECLINEBUTTON"))
    lines.append("\t}")
    return lines


def notice(name, buttons):
    # An information or a yes-or-no question: title, description and the buttons along the bottom.
    lines = head(name, (400, 200))
    lines.append(text("Title", TITLE_FONT, 20, 12, 360, 24, "centre"))
    lines.append(text("Description", FONT, 20, 44, 360, 100, "left"))
    lines += [button(b, x, 160, f"DIALOG_{b.upper()}") for b, x in buttons]
    lines.append("\t}")
    return lines


def two_country_dialog(name, size=(440, 260), description_height=132, chance=False):
    # A question between two countries: their shields in the upper corners, the title between them; a diplomatic
    # request adds the estimate of its answer under the description.
    lines = head(name, size)
    lines.append(f'\t\tshieldtype = {{ name = "LeftShield" spriteType = "{SHIELD}" position = {{ x = 16 y = 12 }} }}')
    lines.append(f'\t\tshieldtype = {{ name = "RightShield" spriteType = "{SHIELD}" position = {{ x = 376 y = 12 }} }}')
    lines.append(text("Title", TITLE_FONT, 80, 16, 280, 24, "centre"))
    lines.append(text("Description", FONT, 24, 72, 392, description_height - (24 if chance else 0), "left"))
    if chance:
        lines.append(text("chance_string", FONT, 24, 72 + description_height - 20, 392, 20, "left"))
    lines.append(button("AgreeButton", 80, size[1] - 40, "DIALOG_AGREEBUTTON"))
    lines.append(button("DeclineButton", 260, size[1] - 40, "DIALOG_DECLINEBUTTON"))
    lines.append("\t}")
    return lines


# The event window: title, description, and the option buttons the window lays out from the two positions; the
# background grows by one step for each option beyond the second.
EVENT_SIZE = (420, 212)
OPTION_START = (20, 140)
OPTION_OFFSET = (0, 32)


def event_window():
    lines = head("EventWindow", EVENT_SIZE, kind="windowType")
    lines.append(text("Title", TITLE_FONT, 20, 14, 380, 24, "centre"))
    lines.append(text("Description", FONT, 20, 48, 380, 84, "left"))
    lines.append("\t}")
    # A text button, as the dialogs' answer buttons: the window writes the option's name over its text.
    lines.append(f'\tguiButtonType = {{ name = "EventOptionButton" size = {{ x = 380 y = 24 }} '
                 f'buttonText = "EVENT_OPTION_BUTTON" buttonFont = "{FONT}" }}')
    lines.append(f'\tpositionType = {{ name = "event_option_start" '
                 f"position = {{ x = {OPTION_START[0]} y = {OPTION_START[1]} }} }}")
    lines.append(f'\tpositionType = {{ name = "event_option_offset" '
                 f"position = {{ x = {OPTION_OFFSET[0]} y = {OPTION_OFFSET[1]} }} }}")
    return lines


def main():
    lines = [
        "# The dialogs: the answer dialog of proposals and repayments, the message popup, the information and",
        "# confirmation dialogs, the dialogs between two countries (diplomacy, espionage) and the event window with its",
        "# option button. Written by tools/make_dialog_interface.py.",
        "",
        "guitypes = {",
    ]
    lines += answer_dialog()
    lines += popup()
    lines += notice("DefaultInfoDialog", [("AgreeButton", 150)])
    lines += notice("DefaultConfirm", [("AgreeButton", 60), ("DeclineButton", 240)])
    lines += two_country_dialog("DefaultDiplomacyDialog", chance=True)
    lines += two_country_dialog("DefaultSpyDialog")
    lines += event_window()
    lines.append("}")
    interfacewriter.write_lines(OUTPUT, lines)


if __name__ == "__main__":
    main()
