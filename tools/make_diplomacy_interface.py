#!/usr/bin/env python3
"""Writes the foreign-country diplomacy interface: data/interface/diplomacy.gui.

The page itself is the province panel's face "diplomacy": tools/make_province_interface.py writes it into the panel
with page_widgets() below, so that the panel and its faces stay one window. This script writes what the page and its
dialogs make one at a time: the action row "diploactionentry", the idea icon "ideas_small" with the positions of the
ten icons, and the loan, subsidy and sale dialogs with the sale's province row (the confirmation of the other
actions, "DefaultDiplomacyDialog", is among the dialogs of tools/make_dialog_interface.py). The pictures are the domestic panel's strips of interface/core.gfx (ideas, advisors,
stars, religions) and the map's country shield. Run from the repository root.
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import interfacewriter  # noqa: E402

OUTPUT = os.path.join("data", "interface", "diplomacy.gui")
FONT = "interface_small"
TITLE_FONT = "interface_title"
PIP = "button_pip"
FRAME = "window_frame"
SHIELD = "country_shield"
TAB = "\t"

# The ten idea icons stand in one row under the ruler; the domestic panel's idea pictures are 40 pixels wide.
IDEA_START = (8, 206)
IDEA_OFFSET = (44, 0)
# The lists share the lower half of the face: the status lines or the relation list on the left, the actions on the
# right.
LIST_TOP = 276
LIST_HEIGHT = 290
LEFT_LIST = (8, 220)
ACTION_LIST = (240, 232)
ACTION_ROW = (212, 24)
DIALOG_SIZE = (440, 300)
SALE_SIZE = (440, 420)


def instant(name, x, y, width, indent, font=FONT, align="left"):
    return (f'{TAB * indent}instantTextBoxType = {{ name = "{name}" font = "{font}" position = {{ x = {x} y = {y} }} '
            f"maxWidth = {width} maxHeight = 18 format = {align} }}")


def caption(name, x, y, width, key, indent):
    return (f'{TAB * indent}textBoxType = {{ name = "{name}" font = "{FONT}" position = {{ x = {x} y = {y} }} '
            f'maxWidth = {width} maxHeight = 18 format = left text = "{key}" }}')


def text(name, x, y, width, height, indent, font=FONT, align="left"):
    return (f'{TAB * indent}textBoxType = {{ name = "{name}" font = "{font}" position = {{ x = {x} y = {y} }} '
            f"maxWidth = {width} maxHeight = {height} format = {align} }}")


def icon(name, sprite, x, y, indent):
    return f'{TAB * indent}iconType = {{ name = "{name}" spriteType = "{sprite}" position = {{ x = {x} y = {y} }} }}'


def button(name, x, y, width, key, indent):
    # A button with a text is drawn as its text alone.
    return (f'{TAB * indent}guiButtonType = {{ name = "{name}" position = {{ x = {x} y = {y} }} '
            f'size = {{ x = {width} y = 22 }} buttonText = "{key}" buttonFont = "{FONT}" }}')


def list_box(name, x, y, width, height, indent):
    return (f'{TAB * indent}listBoxType = {{ name = "{name}" position = {{ x = {x} y = {y} }} '
            f"size = {{ x = {width} y = {height} }} borderSize = {{ x = 2 y = 2 }} "
            'scrollbarType = "standard_list_scrollbar" spacing = 0 }')


def page_widgets(face_size, indent):
    """The face "diplomacy" of the province panel: who the country is, where the player stands with it, its ties or
    the relations it keeps, and the actions; the spy button bottom left beside the button that swaps the lists."""
    width = face_size[0]
    bottom = face_size[1] - 32
    lines = [
        # The face covers the panel's own page beneath it.
        f'{TAB * indent}background = "diplomacy_bg"',
        f'{TAB * indent}guiButtonType = {{ name = "diplomacy_bg" quadTextureSprite = "{FRAME}" '
        f"size = {{ x = {face_size[0]} y = {face_size[1]} }} }}",
        icon("countryshield", SHIELD, 8, 8, indent),
        instant("label_nation", 64, 8, 300, indent, TITLE_FONT),
        instant("label_fog", 64, 34, 300, indent),
        instant("label_ruler", 8, 64, 300, indent),
        icon("administration_stars", "domestic_stars", 330, 62, indent),
        icon("diplomacy_stars", "domestic_stars", 330, 84, indent),
        icon("warfare_stars", "domestic_stars", 330, 106, indent),
        instant("label_culture", 8, 86, 200, indent),
        icon("religion_icon", "domestic_religion", 220, 84, indent),
        icon("advisor_1", "domestic_advisor_type", 8, 112, indent),
        icon("advisor_2", "domestic_advisor_type", 52, 112, indent),
        icon("advisor_3", "domestic_advisor_type", 96, 112, indent),
        instant("land_tech", 150, 116, 160, indent),
        instant("Naval_tech", 150, 136, 160, indent),
        caption("label_stability", 8, 162, 80, "FOREIGN_STABILITY", indent),
        instant("value_stability", 90, 162, 50, indent),
        caption("label_rank", 150, 162, 60, "FOREIGN_RANK", indent),
        instant("value_rank", 212, 162, 50, indent),
        caption("label_prestige", 270, 162, 80, "FOREIGN_PRESTIGE", indent),
        instant("value_prestige", 352, 162, 80, indent),
        instant("label_reputation", 8, 184, width - 16, indent),
        instant("label_relation", 8, 252, 220, indent),
        instant("label_relation_value", 240, 252, 220, indent),
        list_box("label_diplostatus_list", LEFT_LIST[0], LIST_TOP, LEFT_LIST[1], LIST_HEIGHT, indent),
        f"{TAB * indent}windowType = {{",
        f'{TAB * (indent + 1)}name = "relation_list_window"',
        f"{TAB * (indent + 1)}position = {{ x = {LEFT_LIST[0]} y = {LIST_TOP} }}",
        f"{TAB * (indent + 1)}size = {{ x = {LEFT_LIST[1]} y = {LIST_HEIGHT} }}",
        button("sortby_nation_button", 0, 0, 106, "SORTBY_NATION", indent + 1),
        button("sortby_relation_button", 110, 0, 106, "SORTBY_RELATION", indent + 1),
        list_box("domestictext_relationlist", 0, 26, LEFT_LIST[1], LIST_HEIGHT - 26, indent + 1),
        f"{TAB * indent}}}",
        list_box("diploaction_list", ACTION_LIST[0], LIST_TOP, ACTION_LIST[1], LIST_HEIGHT, indent),
        button("send_spy_button", 4, bottom, 120, "PV_SEND_SPY", indent),
        button("toggle_diploview_button", 130, bottom, 160, "DIPLO_TOGGLE_LIST", indent),
    ]
    return lines


def action_row():
    """A row of the action list: one button wide as the list, the action's name on it."""
    return [
        "\twindowType = {",
        '\t\tname = "diploactionentry"',
        "\t\tposition = { x = 0 y = 0 }",
        f"\t\tsize = {{ x = {ACTION_ROW[0]} y = {ACTION_ROW[1]} }}",
        button("button_diploaction", 0, 1, ACTION_ROW[0], "DIPLOACTION", 2),
        "\t}",
    ]


def idea_types():
    return [
        icon("ideas_small", "domestic_idea", 0, 0, 1),
        f'\tpositionType = {{ name = "foreign_idea_start" position = {{ x = {IDEA_START[0]} y = {IDEA_START[1]} }} }}',
        f'\tpositionType = {{ name = "foreign_idea_offset" '
        f"position = {{ x = {IDEA_OFFSET[0]} y = {IDEA_OFFSET[1]} }} }}",
    ]


def dialog_head(name, size):
    return [
        "\trz5dialogtype = {",
        f'\t\tname = "{name}"',
        f'\t\tbackground = "{name}_bg"',
        # Placed where the province panel stands when it opens; centred until then.
        f"\t\tposition = {{ x = {-(size[0] // 2)} y = {-(size[1] // 2)} }}",
        f"\t\tsize = {{ x = {size[0]} y = {size[1]} }}",
        '\t\torientation = "CENTER"',
        f'\t\tguiButtonType = {{ name = "{name}_bg" quadTextureSprite = "{FRAME}" }}',
        f'\t\tshieldtype = {{ name = "LeftShield" spriteType = "{SHIELD}" position = {{ x = 16 y = 12 }} }}',
        f'\t\tshieldtype = {{ name = "RightShield" spriteType = "{SHIELD}" position = {{ x = {size[0] - 64} y = 12 }} }}',
    ]


def answers(size, agree="DIALOG_AGREEBUTTON", decline="DIALOG_DECLINEBUTTON"):
    return [
        f'\t\tguiButtonType = {{ name = "AgreeButton" position = {{ x = 80 y = {size[1] - 40} }} '
        f'size = {{ x = 100 y = 24 }} buttonText = "{agree}" buttonFont = "{FONT}" }}',
        f'\t\tguiButtonType = {{ name = "DeclineButton" position = {{ x = {size[0] - 180} y = {size[1] - 40} }} '
        f'size = {{ x = 100 y = 24 }} buttonText = "{decline}" buttonFont = "{FONT}" }}',
    ]


def slider(y):
    """The money slider: a share in percent, from 0 to 100 in steps of 1, starting at 50."""
    return [
        "\t\tscrollbarType = {",
        '\t\t\tname = "money_slider"',
        '\t\t\tparent = "standard_scrollbar"',
        f"\t\t\tposition = {{ x = 24 y = {y} }}",
        "\t\t\tsize = { x = 260 y = 16 }",
        "\t\t\tminValue = 0",
        "\t\t\tmaxValue = 100",
        "\t\t\tstepSize = 1",
        "\t\t\tstartValue = 50",
        "\t\t\thorizontal = 1",
        "\t\t}",
        instant("money_value", 300, y, 100, 2, align="right"),
    ]


def steps(name, key, y):
    """A term with its two step buttons."""
    return [
        caption(f"{name}_label", 24, y, 140, key, 2),
        button(f"decrease_{name}_button", 170, y, 24, "DIPLO_STEP_DOWN", 2),
        instant(f"{name}_value", 200, y, 100, 2, align="centre"),
        button(f"increase_{name}_button", 306, y, 24, "DIPLO_STEP_UP", 2),
    ]


def loan_dialog():
    lines = dialog_head("OfferLoanDialog", DIALOG_SIZE)
    lines.append(caption("Title", 80, 16, 280, "OFFERLOAN_DIALOG_TITLE", 2))
    lines.append(caption("Description", 24, 72, 392, "OFFERLOAN_DIALOG_DESC", 2))
    lines += slider(104)
    lines += steps("intrest", "OFFERLOAN_INTEREST", 134)
    lines += steps("duration", "OFFERLOAN_DURATION", 162)
    lines.append(text("chance_string", 24, 200, 392, 24, 2))
    lines += answers(DIALOG_SIZE)
    lines.append("\t}")
    return lines


def subsidy_dialog():
    lines = dialog_head("WarSubsidyDialog", DIALOG_SIZE)
    lines.append(caption("Title", 80, 16, 280, "WARSUBSIDY_DIALOG_TITLE", 2))
    lines.append(caption("Description", 24, 72, 392, "WARSUBSIDY_DIALOG_DESC", 2))
    lines += slider(104)
    lines += steps("duration", "WARSUBSIDY_DURATION", 134)
    lines += answers(DIALOG_SIZE)
    lines.append("\t}")
    return lines


def sale_dialog():
    lines = dialog_head("SellProvDialog", SALE_SIZE)
    lines.append(caption("Title", 80, 16, 280, "SELLPROV_DIALOG_TITLE", 2))
    lines.append(caption("Description", 24, 72, 392, "SELLPROV_DIALOG_DESC", 2))
    lines.append(list_box("provincelist", 24, 96, 380, 160, 2))
    lines += slider(266)
    lines.append(text("chance_string", 24, 292, 392, 24, 2))
    lines.append(instant("info_text", 24, 320, 392, 2))
    lines += answers(SALE_SIZE)
    lines.append("\t}")
    return lines


def sale_row():
    """A province offered for sale: its box and its name."""
    return [
        "\twindowType = {",
        '\t\tname = "sell_province_entry"',
        "\t\tposition = { x = 0 y = 0 }",
        "\t\tsize = { x = 360 y = 22 }",
        f'\t\tcheckboxType = {{ name = "sell_prov_button" quadTextureSprite = "{PIP}" position = {{ x = 2 y = 2 }} }}',
        instant("info_text", 30, 2, 320, 2),
        "\t}",
    ]


def main():
    lines = [
        "# The foreign-country page's action rows and idea icons, and the loan, subsidy and province-sale dialogs.",
        "# Written by tools/make_diplomacy_interface.py.",
        "",
        "guitypes = {",
    ]
    lines += action_row()
    lines += idea_types()
    lines += loan_dialog()
    lines += subsidy_dialog()
    lines += sale_dialog()
    lines += sale_row()
    lines.append("}")
    interfacewriter.write_lines(OUTPUT, lines)


if __name__ == "__main__":
    main()
