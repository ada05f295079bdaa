#!/usr/bin/env python3
"""Writes the papacy window's interface: data/interface/papacy.gui.

The window "papacy_window" (its title, the curia controller's shield and label, the close button), the entry every
cardinal gets ("cardinal_window": his controller's shield, title, name, home, the player's chance and price, and the
bribe button), and the two named positions the entries are laid out by: the middle of the row and the step from one
entry to the next. Run from the repository root.
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import interfacewriter  # noqa: E402

OUTPUT = os.path.join("data", "interface", "papacy.gui")
FONT = "interface_small"
TITLE_FONT = "interface_title"
FRAME = "window_frame"
SHIELD = "country_shield"

# Wide enough for a full college of seven entries.
WINDOW_SIZE = (760, 360)
ENTRY_SIZE = (100, 176)
ENTRY_STEP = 104
# The row's middle entry stands in the middle of the window.
ENTRY_POSITION = ((WINDOW_SIZE[0] - ENTRY_SIZE[0]) // 2, 96)


def text(name, x, y, width, indent="\t\t", font=FONT, key=None, align="left", height=18):
    shown = f' text = "{key}"' if key else ""
    return (f'{indent}textBoxType = {{ name = "{name}" font = "{font}" position = {{ x = {x} y = {y} }} '
            f"maxWidth = {width} maxHeight = {height} format = {align}{shown} }}")


def shield(name, x, y, indent="\t\t"):
    # The shield draws the flag of the country whose index the view gives it.
    return f'{indent}guiButtonType = {{ name = "{name}" quadTextureSprite = "{SHIELD}" position = {{ x = {x} y = {y} }} }}'


def button(name, x, y, width, key, indent="\t\t"):
    # A button with a text is drawn as its text alone.
    return (f'{indent}guiButtonType = {{ name = "{name}" position = {{ x = {x} y = {y} }} size = {{ x = {width} y = 22 }} '
            f'buttonText = "{key}" buttonFont = "{FONT}" }}')


def window():
    return [
        "\twindowType = {",
        '\t\tname = "papacy_window"',
        '\t\tbackground = "papacy_window_bg"',
        # Anchored at the screen's centre: the window's middle stands there.
        f"\t\tposition = {{ x = {-(WINDOW_SIZE[0] // 2)} y = {-(WINDOW_SIZE[1] // 2)} }}",
        f"\t\tsize = {{ x = {WINDOW_SIZE[0]} y = {WINDOW_SIZE[1]} }}",
        '\t\torientation = "CENTER"',
        f'\t\tguiButtonType = {{ name = "papacy_window_bg" quadTextureSprite = "{FRAME}" }}',
        text("papacy_title", 16, 12, 400, font=TITLE_FONT, key="PAPACY_TITLE"),
        shield("controller_shield", 16, 44),
        text("curia_label", 80, 60, 480),
        button("close_button", WINDOW_SIZE[0] - 116, WINDOW_SIZE[1] - 34, 100, "PAPACY_CLOSE"),
        "\t}",
    ]


def entry():
    width = ENTRY_SIZE[0]
    return [
        "\twindowType = {",
        '\t\tname = "cardinal_window"',
        "\t\tposition = { x = 0 y = 0 }",
        f"\t\tsize = {{ x = {width} y = {ENTRY_SIZE[1]} }}",
        shield("cardinal_vote_shield", (width - 48) // 2, 0),
        text("cardinal_title", 0, 56, width, align="centre"),
        text("cardinal_name", 0, 74, width, align="centre"),
        text("cardinal_location", 0, 92, width, align="centre"),
        text("cardinal_chance", 0, 116, width, align="centre"),
        text("cardinal_cost", 0, 134, width, align="centre"),
        button("bribe_button", 2, 154, width - 4, "PAPACY_BRIBE"),
        "\t}",
    ]


def main():
    lines = [
        "# The papacy window: the curia's controller, one entry per cardinal and where the entries stand. Written by",
        "# tools/make_papacy_interface.py.",
        "",
        "guitypes = {",
    ]
    lines += window() + entry()
    lines.append(f'\tpositionType = {{ name = "cardinal_shield_position" '
                 f'position = {{ x = {ENTRY_POSITION[0]} y = {ENTRY_POSITION[1]} }} }}')
    lines.append(f'\tpositionType = {{ name = "cardinal_shield_offset" position = {{ x = {ENTRY_STEP} y = 0 }} }}')
    lines.append("}")
    interfacewriter.write_lines(OUTPUT, lines)


if __name__ == "__main__":
    main()
