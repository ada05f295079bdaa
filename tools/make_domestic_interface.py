#!/usr/bin/env python3
"""Writes the domestic panel's interface: data/interface/domestic.gui.

The panel window with its seven tab buttons and one page per tab; each page is written by a function of its own so
that the tabs' widgets stay apart, followed by the windows the tabs make one at a time (list rows). Laid out for a
screen of 1280 x 1024 with the sample sprites of interface/core.gfx and the fonts of interface/fonts.gfx. Run from
the repository root.
"""
import os

OUTPUT = os.path.join("data", "interface", "domestic.gui")
BUTTON = "button_standard"
FONT = "interface_small"

PANEL_POSITION = (0, 60)
PANEL_SIZE = (640, 480)
PAGE_POSITION = (10, 40)
PAGE_SIZE = (620, 420)
TAB_BUTTONS = ["tab_overview", "tab_policies", "tab_economy", "tab_court", "tab_military", "tab_religion",
               "tab_leaders"]


def text_box(name, x, y, width, indent, align="left", instant=False):
    kind = "instantTextBoxType" if instant else "textBoxType"
    return (f'{indent}{kind} = {{ name = "{name}" font = "{FONT}" position = {{ x = {x} y = {y} }} '
            f"maxWidth = {width} maxHeight = 18 format = {align} }}")


def page(name, widgets):
    """One tab's page: a sub-window of the panel holding the tab's widgets."""
    lines = [
        "\t\twindowType = {",
        f'\t\t\tname = "{name}"',
        f"\t\t\tposition = {{ x = {PAGE_POSITION[0]} y = {PAGE_POSITION[1]} }}",
        f"\t\t\tsize = {{ x = {PAGE_SIZE[0]} y = {PAGE_SIZE[1]} }}",
    ]
    lines += ["\t\t\t" + widget for widget in widgets]
    lines.append("\t\t}")
    return lines


def overview_page():
    return page("domesticpanel_overview", [])


def policies_page():
    return page("domesticpanel_policies", [])


def economy_page():
    return page("domesticpanel_economy", [])


def court_page():
    return page("domesticpanel_court", [])


def military_page():
    return page("domesticpanel_military", [])


def religion_page():
    return page("domesticpanel_religion", [])


def leaders_page():
    return page("domesticpanel_leaders", [])


# The pages in the tabs' index order.
PAGES = [overview_page, policies_page, economy_page, court_page, military_page, religion_page, leaders_page]


def panel():
    lines = [
        "\twindowType = {",
        '\t\tname = "domesticpanel"',
        '\t\tbackground = "domesticpanel_bg"',
        f"\t\tposition = {{ x = {PANEL_POSITION[0]} y = {PANEL_POSITION[1]} }}",
        f"\t\tsize = {{ x = {PANEL_SIZE[0]} y = {PANEL_SIZE[1]} }}",
        '\t\torientation = "UPPER_LEFT"',
        '\t\tguiButtonType = { name = "domesticpanel_bg" quadTextureSprite = "window_frame" }',
    ]
    for i, name in enumerate(TAB_BUTTONS):
        lines.append(f'\t\tguiButtonType = {{ name = "{name}" quadTextureSprite = "{BUTTON}" '
                     f"position = {{ x = {8 + i * 72} y = 8 }} }}")
    lines.append(text_box("domestictext_menuname", 380, 4, 96, "\t\t"))
    for make_page in PAGES:
        lines += make_page()
    lines.append("\t}")
    return lines


def relation_entry():
    """A row of a nation list: the country's flag and name, and the relation value toward it."""
    return [
        "\twindowType = {",
        '\t\tname = "domesticpanel_relation_entry"',
        "\t\tposition = { x = 0 y = 0 }",
        "\t\tsize = { x = 220 y = 20 }",
        text_box("name", 4, 1, 160, "\t\t", instant=True),
        text_box("value", 168, 1, 48, "\t\t", "right", instant=True),
        "\t}",
    ]


def main():
    lines = [
        "# The domestic panel: its tab buttons, the title of the open tab and one page per tab; the rows of the",
        "# nation lists. Written by tools/make_domestic_interface.py.",
        "",
        "guitypes = {",
    ]
    lines += panel()
    lines += relation_entry()
    lines.append("}")
    with open(OUTPUT, "w", encoding="ascii", newline="\n") as out:
        out.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()
