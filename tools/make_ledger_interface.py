#!/usr/bin/env python3
"""Writes data/interface/ledger.gui: the statistics ledger's book window with its page, chapter and close buttons,
the graph pages' frame with the legend entry, the notice for pages without statistics, and the widget types the
ledger's tables, pies and rows make one at a time.

Drawn with the sample sprites of interface/core.gfx and the fonts of interface/fonts.gfx; the book is 1024 x 720,
centred on a screen of 1280 x 1024. Run from the repository root.
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import interfacewriter  # noqa: E402

OUTPUT = os.path.join("data", "interface", "ledger.gui")
BUTTON = "button_standard"
ICON = "button_pip"
FONT = "interface_small"
TITLE_FONT = "interface_title"

BOOK_WIDTH = 1024
BOOK_HEIGHT = 720

# The chapter buttons along the top, each with its caption key.
CHAPTERS = [
    ("ledger_national_comparison", "LEDGER_CHAPTER_COMPARISON"),
    ("ledger_national_stastistics", "LEDGER_CHAPTER_STATISTICS"),
    ("ledger_military_statistics", "LEDGER_CHAPTER_MILITARY"),
    ("ledger_economics", "LEDGER_CHAPTER_ECONOMICS"),
    ("ledger_relations", "LEDGER_CHAPTER_RELATIONS"),
]
# The page buttons at the foot and the close button at the top right.
PAGE_BUTTONS = [
    ("previous_button", (24, BOOK_HEIGHT - 40), "LEDGER_PREVIOUS"),
    ("next_button", (BOOK_WIDTH - 124, BOOK_HEIGHT - 40), "LEDGER_NEXT"),
    ("close_button", (BOOK_WIDTH - 124, 12), "LEDGER_CLOSE"),
]
# The graph frame: where the year labels stand under the plot and the value labels right of it.
GRAPH_LEFT = 40
GRAPH_TOP = 100
GRAPH_WIDTH = 640
GRAPH_HEIGHT = 400


def text(name, x, y, width, height=18, font=FONT, key=None, align="left"):
    shown = f' text = "{key}"' if key else ""
    return (f'instantTextBoxType = {{ name = "{name}" font = "{font}" position = {{ x = {x} y = {y} }} '
            f"maxWidth = {width} maxHeight = {height} format = {align}{shown} }}")


def button(name, x, y, key, width=100):
    return (f'guiButtonType = {{ name = "{name}" position = {{ x = {x} y = {y} }} size = {{ x = {width} y = 24 }} '
            f'buttonText = "{key}" buttonFont = "{FONT}" }}')


def graph_background():
    lines = [
        "windowType = {",
        '\tname = "graph_background"',
        "\tposition = { x = 0 y = 0 }",
        f"\tsize = {{ x = {BOOK_WIDTH} y = {BOOK_HEIGHT - 60} }}",
        "\t" + button("prev_graph_button", GRAPH_LEFT, 60, "LEDGER_GRAPH_PREVIOUS", 40),
        "\t" + button("next_graph_button", GRAPH_LEFT + 300, 60, "LEDGER_GRAPH_NEXT", 40),
        "\t" + text("graph_label", GRAPH_LEFT + 50, 64, 240),
    ]
    for i in range(4):
        x = GRAPH_LEFT + (i + 1) * GRAPH_WIDTH // 4 - 30
        lines.append("\t" + text(f"horizontal_{i + 2}", x, GRAPH_TOP + GRAPH_HEIGHT + 6, 60, align="centre"))
    for i in range(4):
        y = GRAPH_TOP + i * GRAPH_HEIGHT // 4 - 9
        lines.append("\t" + text(f"vertical_{i + 1}", GRAPH_LEFT + GRAPH_WIDTH + 8, y, 80))
    lines += [
        "\t# One legend entry, copied once per curve, four to a row.",
        "\twindowType = {",
        '\t\tname = "graph_entry"',
        f"\t\tposition = {{ x = {GRAPH_LEFT - 10} y = {GRAPH_TOP + GRAPH_HEIGHT + 36} }}",
        "\t\tsize = { x = 220 y = 26 }",
        f'\t\tcheckboxType = {{ name = "checkbox" quadTextureSprite = "{ICON}" position = {{ x = 0 y = 4 }} }}',
        "\t\t" + text("legend_label", 80, 4, 130),
        "\t}",
        "}",
    ]
    return lines


def no_graph_data():
    return [
        "windowType = {",
        '\tname = "no_graph_data"',
        f"\tposition = {{ x = {GRAPH_LEFT} y = {GRAPH_TOP + 150} }}",
        f"\tsize = {{ x = {GRAPH_WIDTH} y = 40 }}",
        "\t" + text("no_graph_data_text", 0, 10, GRAPH_WIDTH, 20, TITLE_FONT, "LEDGER_NO_GRAPH_DATA", "centre"),
        "}",
    ]


def book():
    lines = [
        "windowType = {",
        '\tname = "ledger"',
        '\tbackground = "ledger_bg"',
        "\t# Centred: the position is the top-left corner's offset from the screen's centre.",
        f"\tposition = {{ x = {-BOOK_WIDTH // 2} y = {-BOOK_HEIGHT // 2} }}",
        f"\tsize = {{ x = {BOOK_WIDTH} y = {BOOK_HEIGHT} }}",
        '\torientation = "CENTER"',
        '\tguiButtonType = { name = "ledger_bg" quadTextureSprite = "window_frame" }',
    ]
    for name, (x, y), key in PAGE_BUTTONS:
        lines.append("\t" + button(name, x, y, key))
    for i, (name, key) in enumerate(CHAPTERS):
        lines.append("\t" + button(name, 24 + i * 150, 12, key, 140))
    lines += [
        "\t" + text("header", 24, 44, 600, 24, TITLE_FONT),
        "\t" + text("page_number", BOOK_WIDTH // 2 - 30, BOOK_HEIGHT - 36, 60, align="centre"),
        f'\ticonType = {{ name = "ledger_overlay" spriteType = "{ICON}" position = {{ x = {BOOK_WIDTH - 40} y = 48 }} }}',
    ]
    lines += ["\t" + line for line in graph_background() + no_graph_data()]
    lines.append("}")
    return lines


def widget_types():
    return [
        "# The widgets the ledger's tables, pie charts and technology overview make one at a time.",
        text("TableHeaderText", 0, 0, 120, 24, TITLE_FONT),
        text("TableItemText", 0, 0, 120, 20),
        text("pie_heading", 0, 0, 240, 24, TITLE_FONT),
        text("pie_text", 0, 0, 200, 16),
        text("ledger_row_heading", 0, 0, 200, 20, TITLE_FONT),
        text("ledger_row_entry", 0, 0, 160, 20),
        f'iconType = {{ name = "MarketShield" spriteType = "{ICON}" position = {{ x = 0 y = 0 }} }}',
        "scrollbarType = {",
        '\tname = "standardlistbox_slider"',
        '\tparent = "standard_scrollbar"',
        "\tsize = { x = 16 y = 400 }",
        "\thorizontal = 0",
        "}",
        "# Where the pie charts stand and how large they are, from the screen's centre.",
        'positionType = { name = "pie_LR" position = { x = 212 y = 10 } }',
    ]


def building_keys():
    """The buildings of the sample rules, in file order: each gets its picture column on the buildings page."""
    keys = []
    with open(os.path.join("data", "common", "buildings.txt"), encoding="latin-1") as rules:
        for line in rules:
            stripped = line.split("#", 1)[0].rstrip()
            if stripped and not stripped[0].isspace() and stripped.endswith("{") and "=" in stripped:
                keys.append(stripped.split("=", 1)[0].strip())
    return keys


# The pictures the table pages name, each a frame of the sample pip: (name, frame). Frame 1 marks what is there or
# may be done, frame 2 what is lacking, frame 3 what stands against the player.
PICTURES = [
    ("ledger_building", 1), ("ledger_no_building", 2),
    ("ledger_COT_free_slot", 0), ("ledger_COT_number_merchants", 1), ("ledger_COT_placement_cost", 2),
    ("ledger_COT_chance", 3), ("ledger_COT_merchant_enroute", 0),
    ("ledger_friendly_relations", 1), ("ledger_friendly_relations_lesser", 2), ("ledger_hostile_marker", 3),
    ("ledger_CB_left", 3), ("ledger_CB_right", 3), ("ledger_Embargo_left", 2), ("ledger_Embargo_right", 2),
    ("ledger_truce", 1),
    ("ledger_o-shock", 0), ("ledger_d-shock", 1), ("ledger_o-fire", 2), ("ledger_d-fire", 3), ("ledger_o-morale", 0),
    ("ledger_d-morale", 1), ("ledger_manuever", 2),
]


def pictures():
    lines = ["# The pictures of the table pages' headers and cells."]
    shown = PICTURES + [("ledger_buildings_" + key, 0) for key in building_keys()]
    for name, frame in shown:
        lines.append(f'iconType = {{ name = "{name}" spriteType = "{ICON}" position = {{ x = 0 y = 0 }} '
                     f"frame = {frame} }}")
    return lines


def main():
    lines = [
        "# The statistics ledger: the book window, its graph frame and legend entry, the notice for pages without",
        "# statistics, and the widget types of its tables, pies and rows. Written by tools/make_ledger_interface.py.",
        "guitypes = {",
    ]
    lines += ["\t" + line for line in book()]
    lines += ["\t" + line for line in widget_types()]
    lines += ["\t" + line for line in pictures()]
    lines.append("}")
    interfacewriter.write_lines(OUTPUT, lines)


if __name__ == "__main__":
    main()
