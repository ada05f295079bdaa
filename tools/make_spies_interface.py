#!/usr/bin/env python3
"""Writes the espionage page's interface: data/interface/spies.gui, with the row every spy action gets
("actionentry": the action's button, its cost and chance of success, and a banner), and gives
tools/make_province_interface.py the widgets of the page itself, which stands in the province panel's sub-window
"spies" (its title, the target's shield, the list of actions and the way back). Run from the repository root.
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import interfacewriter  # noqa: E402

OUTPUT = os.path.join("data", "interface", "spies.gui")
FONT = "interface_small"
TITLE_FONT = "interface_title"
BUTTON = "button_standard"
ICON = "button_pip"
SHIELD = "country_shield"

ROW_SIZE = (440, 26)


def page_widgets(size, indent="\t\t\t"):
    """The page's widgets in a sub-window of the given size."""
    width, height = size
    return [
        f'{indent}textBoxType = {{ name = "label_sendspyto" font = "{TITLE_FONT}" position = {{ x = 64 y = 16 }} '
        f"maxWidth = {width - 80} maxHeight = 24 format = left }}",
        # The shield draws the flag of the country spied on.
        f'{indent}iconType = {{ name = "countryshield" spriteType = "{SHIELD}" position = {{ x = 8 y = 4 }} }}',
        f'{indent}listBoxType = {{ name = "spies_action_list" position = {{ x = 8 y = 60 }} '
        f"size = {{ x = {width - 16} y = {height - 100} }} borderSize = {{ x = 2 y = 2 }} "
        'scrollbarType = "standard_list_scrollbar" spacing = 2 }',
        f'{indent}guiButtonType = {{ name = "back_button" position = {{ x = {width - 112} y = {height - 32} }} '
        f'size = {{ x = 100 y = 22 }} buttonText = "PV_BACK" buttonFont = "{FONT}" }}',
    ]


def action_entry():
    width, height = ROW_SIZE
    return [
        "\twindowType = {",
        '\t\tname = "actionentry"',
        "\t\tposition = { x = 0 y = 0 }",
        f"\t\tsize = {{ x = {width} y = {height} }}",
        f'\t\ticonType = {{ name = "banner" spriteType = "{ICON}" position = {{ x = 0 y = 3 }} }}',
        # The button shows the action's name in its own font; disabled, it sends no click.
        f'\t\tguiButtonType = {{ name = "button_diploaction" position = {{ x = 24 y = 2 }} size = {{ x = 240 y = 22 }} '
        f'buttonText = "SPY_ACTION" buttonFont = "{FONT}" format = left }}',
        f'\t\ttextBoxType = {{ name = "Cost" font = "{FONT}" position = {{ x = 280 y = 4 }} maxWidth = 70 '
        "maxHeight = 18 format = right }",
        f'\t\ttextBoxType = {{ name = "Chance" font = "{FONT}" position = {{ x = 360 y = 4 }} maxWidth = 70 '
        "maxHeight = 18 format = right }",
        "\t}",
    ]


def main():
    lines = [
        "# The espionage page's rows: one spy action each. The page stands in the province panel",
        "# (interface/province.gui). Written by tools/make_spies_interface.py.",
        "",
        "guitypes = {",
    ]
    lines += action_entry()
    lines.append("}")
    interfacewriter.write_lines(OUTPUT, lines)


if __name__ == "__main__":
    main()
