#!/usr/bin/env python3
"""Writes the domestic panel's interface: data/interface/domestic.gui, the panel's sprites in a marked block at the
end of data/interface/core.gfx's sprite types, and the sprites' textures in data/gfx/interface.

The panel window with its seven tab buttons and one page per tab; each page is written by a function of its own so
that the tabs' widgets stay apart, followed by the windows the tabs make one at a time (list rows), their icon types
and named positions. Laid out for a screen of 1280 x 1024 with the sample sprites of interface/core.gfx and the fonts
of interface/fonts.gfx. Run from the repository root.
"""
import os
import re
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_interface_textures import write_tga  # noqa: E402

OUTPUT = os.path.join("data", "interface", "domestic.gui")
GFX = os.path.join("data", "interface", "core.gfx")
RELIGIONS = os.path.join("data", "common", "religion.txt")
BLOCK_START = "\t# The domestic panel's sprites, written by tools/make_domestic_interface.py."
BLOCK_END = "\t# End of the domestic panel's sprites."
BUTTON = "button_standard"
FONT = "interface_small"

PANEL_POSITION = (0, 60)
PANEL_SIZE = (640, 480)
PAGE_POSITION = (10, 40)
PAGE_SIZE = (620, 420)
TAB_BUTTONS = ["tab_overview", "tab_policies", "tab_economy", "tab_court", "tab_military", "tab_religion",
               "tab_leaders"]
# The tabs' name keys, shown on their buttons.
TAB_NAMES = ["OVERVIEW", "POLICIES", "ECONOMY", "COURT", "MILITARY", "RELIGION", "LEADER"]


VASSAL_BUTTON = "vassalls_button"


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


def button(name, x, y, text=None, sprite=BUTTON):
    caption = f' buttonText = "{text}" buttonFont = "{FONT}"' if text else ""
    return f'guiButtonType = {{ name = "{name}" quadTextureSprite = "{sprite}" position = {{ x = {x} y = {y} }}{caption} }}'


def icon(name, sprite, x, y):
    return f'iconType = {{ name = "{name}" spriteType = "{sprite}" position = {{ x = {x} y = {y} }} }}'


def caption(name, x, y, key, width=90):
    return (f'textBoxType = {{ name = "{name}" font = "{FONT}" position = {{ x = {x} y = {y} }} '
            f'maxWidth = {width} maxHeight = 18 format = left text = "{key}" }}')


def list_box(name, x, y, width, height):
    return (f'listBoxType = {{ name = "{name}" position = {{ x = {x} y = {y} }} size = {{ x = {width} y = {height} }} '
            'borderSize = { x = 2 y = 2 } scrollbarType = "standard_list_scrollbar" spacing = 0 }')


def overview_page():
    """Government, ruler and culture; the summary; prestige, rank and reputation; the relation list with its sort
    buttons; the shields; the vassal button and the vassal list over the page."""
    widgets = [
        text_box("domestictext_typeofgov", 8, 8, 300, "", instant=True),
        text_box("domestictext_ruler", 8, 28, 300, "", instant=True),
        text_box("domestictext_culture", 8, 48, 300, "", instant=True),
        icon("overview_religion_icon", "domestic_religion", 232, 70),
        icon("shield_hre", "domestic_shield_hre", 264, 70),
        icon("shield_vatican", "domestic_shield_vatican", 292, 70),
        caption("label_prestige", 8, 76, "CVIEW_PRESTIGE_LABEL"),
        text_box("domestictext_victorypoints", 110, 76, 100, "", instant=True),
        caption("label_rank", 8, 96, "CVIEW_RANK_LABEL"),
        text_box("domestictext_ranking", 110, 96, 100, "", instant=True),
        caption("label_reputation", 8, 116, "CVIEW_REPUTATION_LABEL"),
        text_box("domestictext_reputation", 110, 116, 210, "", instant=True),
        list_box("domestictext_textlist", 8, 156, 190, 200),
        button("sortby_nation_button", 330, 8, "SORTBY_NATION"),
        button("sortby_relation_button", 440, 8, "SORTBY_RELATION"),
        list_box("domestictext_relationlist", 330, 36, 240, 340),
        button(VASSAL_BUTTON, 8, 384, "VASSALBUTTON"),
        "windowType = {",
        '\tname = "domesticpanel_vassal_select"',
        '\tbackground = "domesticpanel_vassal_select_bg"',
        "\tposition = { x = 0 y = 0 }",
        f"\tsize = {{ x = {PAGE_SIZE[0]} y = {PAGE_SIZE[1]} }}",
        '\tguiButtonType = { name = "domesticpanel_vassal_select_bg" quadTextureSprite = "window_frame" }',
        "\t" + caption("vassal_select_title", 16, 12, "VASSALLISTTITLE", 400),
        "\t" + list_box("domesticpanel_vassal_select_list", 16, 40, 580, 320),
        "\t" + button("back_button", 16, 380, "VASSALBACK"),
        "}",
    ]
    return page("domesticpanel_overview", widgets)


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
    for i, (name, caption_key) in enumerate(zip(TAB_BUTTONS, TAB_NAMES)):
        lines.append(f'\t\tguiButtonType = {{ name = "{name}" quadTextureSprite = "{BUTTON}" '
                     f'position = {{ x = {8 + i * 72} y = 8 }} buttonText = "{caption_key}" buttonFont = "{FONT}" }}')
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


def item(name, size, widgets):
    lines = ["\twindowType = {", f'\t\tname = "{name}"', "\t\tposition = { x = 0 y = 0 }",
             f"\t\tsize = {{ x = {size[0]} y = {size[1]} }}"]
    lines += ["\t\t" + widget for widget in widgets]
    lines.append("\t}")
    return lines


def overview_items():
    """A line of the diplomatic summary, a row of the vassal list, the modifier icons and where they stand."""
    lines = item("domestic_entry", (180, 18), [text_box("text", 0, 0, 176, "", instant=True)])
    lines += item("domesticpanel_vassal_selection_entry", (560, 40), [
        button("vassal_selection_button", 4, 4),
        text_box("name", 80, 2, 300, "", instant=True),
        text_box("provinces", 80, 20, 470, "", instant=True),
    ])
    lines.append('\ticonType = { name = "modifier_icon" spriteType = "domestic_modifier" position = { x = 0 y = 0 } }')
    lines.append('\tpositionType = { name = "modifier_icon_start" position = { x = 110 y = 356 } }')
    lines.append('\tpositionType = { name = "modifier_icon_offset" position = { x = 28 y = 0 } }')
    return lines


# Sprites: the state religions in the religion file's order, the two shields and the modifier icons.
ICON = 24
MODIFIER_COLOURS = [(120, 120, 120), (70, 150, 70), (170, 60, 50), (60, 100, 170), (200, 160, 60), (130, 80, 160),
                    (60, 150, 150), (190, 110, 60)]


def religion_colours():
    with open(RELIGIONS, encoding="latin-1") as source:
        return [tuple(int(c) for c in m) for m in re.findall(r"color = \{ (\d+) (\d+) (\d+) \}", source.read())]


def disc(colours):
    def draw(x, y):
        frame, fx, fy = x // ICON, x % ICON - 11.5, y - 11.5
        r2 = fx * fx + fy * fy
        if r2 > 120:
            return (0, 0, 0, 0)
        if r2 > 90:
            return (30, 24, 16, 255)
        r, g, b = colours[frame]
        return (r, g, b, 255)
    return draw


def shield(colour, mark):
    def draw(x, y):
        half = 10 - max(0, y - 12) * 0.8
        if y < 2 or y > 22 or abs(x - 11.5) > half:
            return (0, 0, 0, 0)
        if abs(x - 11.5) > half - 2 or y < 4:
            return (40, 30, 20, 255)
        return mark if abs(x - 11.5) < 2 or 9 <= y <= 12 else colour + (255,)
    return draw


def modifier(x, y):
    frame, fx, fy = x // ICON, x % ICON, y
    if fx < 2 or fx > 21 or fy < 2 or fy > 21:
        return (0, 0, 0, 0)
    if fx < 4 or fx > 19 or fy < 4 or fy > 19:
        return (200, 160, 60, 255)
    r, g, b = MODIFIER_COLOURS[frame]
    return (r, g, b, 255)


def sprites():
    religions = religion_colours()
    return [
        ("domestic_religion", "domestic_religion.tga", len(religions), ICON * len(religions), ICON, disc(religions)),
        ("domestic_shield_hre", "domestic_shield_hre.tga", 1, ICON, ICON, shield((200, 160, 40), (30, 30, 30, 255))),
        ("domestic_shield_vatican", "domestic_shield_vatican.tga", 1, ICON, ICON,
         shield((235, 235, 225), (220, 180, 40, 255))),
        ("domestic_modifier", "domestic_modifier.tga", len(MODIFIER_COLOURS), ICON * len(MODIFIER_COLOURS), ICON,
         modifier),
    ]


def gfx_lines(sprite_list):
    lines = [BLOCK_START]
    for name, texture, frames, _, _, _ in sprite_list:
        lines += ["\tspriteType = {", f'\t\tname = "{name}"', f'\t\ttextureFile = "gfx/interface/{texture}"',
                  f"\t\tnoOfFrames = {frames}", "\t\ttransparencecheck = yes", "\t}"]
    lines.append(BLOCK_END)
    return lines


def write_sprites(sprite_list):
    """Replaces the marked block of core.gfx, or puts it before the sprite types' closing brace."""
    with open(GFX, encoding="ascii") as source:
        lines = source.read().split("\n")
    if BLOCK_START in lines:
        first = lines.index(BLOCK_START)
        del lines[first:lines.index(BLOCK_END) + 1]
    else:
        first = len(lines) - 1 - lines[::-1].index("}")
    lines[first:first] = gfx_lines(sprite_list)
    with open(GFX, "w", encoding="ascii", newline="\n") as out:
        out.write("\n".join(lines))
    for _, texture, _, width, height, drawing in sprite_list:
        write_tga(texture, width, height, drawing)


def main():
    lines = [
        "# The domestic panel: its tab buttons, the title of the open tab and one page per tab; the rows of the",
        "# nation lists; the overview's summary lines, vassal rows and modifier icons. Written by",
        "# tools/make_domestic_interface.py.",
        "",
        "guitypes = {",
    ]
    lines += panel()
    lines += relation_entry()
    lines += overview_items()
    lines.append("}")
    with open(OUTPUT, "w", encoding="ascii", newline="\n") as out:
        out.write("\n".join(lines) + "\n")
    write_sprites(sprites())


if __name__ == "__main__":
    main()
