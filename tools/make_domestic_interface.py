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
import interfacewriter  # noqa: E402

OUTPUT = os.path.join("data", "interface", "domestic.gui")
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
CLAIM_BUTTON = "defender_of_the_faith_button"
# A button wide enough for a government's name.
WIDE_BUTTON = "domestic_wide_button"
IDEAS = os.path.join("data", "common", "ideas.txt")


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
    """The government button over the idea slots (placed at run time from idea_start), the policy sliders' column
    (placed from domestic_policy_slider_start) and the two selection windows over the page."""
    widgets = [
        caption("policies_government_label", 8, 8, "POLICIES_GOVERNMENT", 120),
        # Its text is the government's name, written by the tab in the button's font.
        f'guiButtonType = {{ name = "FOG_button" quadTextureSprite = "{WIDE_BUTTON}" position = {{ x = 8 y = 26 }} '
        f'buttonFont = "{FONT}" }}',
        caption("policies_ideas_label", 8, 66, "POLICIES_IDEAS", 200),
        caption("policies_sliders_label", 260, 8, "POLICIES_SLIDERS", 200),
        "windowType = {",
        '\tname = "domesticpanel_idea_select"',
        '\tbackground = "domesticpanel_idea_select_bg"',
        "\tposition = { x = 0 y = 0 }",
        f"\tsize = {{ x = {PAGE_SIZE[0]} y = {PAGE_SIZE[1]} }}",
        '\tguiButtonType = { name = "domesticpanel_idea_select_bg" quadTextureSprite = "window_frame" }',
        "\t" + caption("idea_select_title", 16, 12, "IDEA_SELECT_TITLE", 400),
        "\t" + button("back_button", 16, 380, "IDEA_SELECT_BACK"),
        "}",
        "windowType = {",
        '\tname = "domesticpanel_fog_select"',
        '\tbackground = "domesticpanel_fog_select_bg"',
        "\tposition = { x = 0 y = 0 }",
        f"\tsize = {{ x = {PAGE_SIZE[0]} y = {PAGE_SIZE[1]} }}",
        '\tguiButtonType = { name = "domesticpanel_fog_select_bg" quadTextureSprite = "window_frame" }',
        text_box("domestictext_fog_selection_name_current", 16, 12, 580, "\t", instant=True),
        "\t" + (f'instantTextBoxType = {{ name = "domestictext_fog_selection_name_effect" font = "{FONT}" '
                 "position = { x = 16 y = 34 } maxWidth = 580 maxHeight = 60 format = left }"),
        "\t" + list_box("domesticpanel_fog_select_list", 16, 100, 580, 270),
        "\t" + button("back_button", 16, 380, "FOG_SELECT_BACK"),
        "}",
    ]
    return page("domesticpanel_policies", widgets)


# The economy tab's figures, one row each: the label box and the value boxes beside it.
ECONOMY_ROWS = [
    ("domestictext_income", []),
    ("domestictext_taxes", ["domestictext_taxes_value", "domestictext_taxes_modifier"]),
    ("domestictext_goods", ["domestictext_goods_value", "domestictext_goods_modifier"]),
    ("domestictext_trading", ["domestictext_trading_value", "domestictext_trading_modifier"]),
    ("domestictext_mines", ["domestictext_mines_value"]),
    ("domestictext_subsidies", ["domestictext_subsidies_value"]),
    (None, ["domestictext_incometotal_value"]),
    ("domestictext_fixedexpense", []),
    ("domestictext_advisorcost", ["domestictext_advisorcost_value"]),
    ("domestictext_militarymaintenance", ["domestictext_militarymaintenance_value"]),
    ("domestictext_interest", ["domestictext_interest_value"]),
    ("domestictext_investments", ["domestictext_investments_value"]),
    (None, ["domestictext_expensetotal_value"]),
    ("domestictext_balance", ["domestictext_balance_value"]),
    ("domestictext_inflation", ["domestictext_inflation_value"]),
]
ECONOMY_ROW_HEIGHT = 20
SLIDER_SIZE = (292, 44)


def sized_text(name, x, y, width, height, align="left"):
    return (f'instantTextBoxType = {{ name = "{name}" font = "{FONT}" position = {{ x = {x} y = {y} }} '
            f"maxWidth = {width} maxHeight = {height} format = {align} }}")


def economy_page():
    """Last month's figures in rows down the left, the bank loan and war tax buttons under them; the budget sliders
    are made one per setting and placed down the right from the named positions."""
    widgets = []
    for i, (label, values) in enumerate(ECONOMY_ROWS):
        y = 8 + i * ECONOMY_ROW_HEIGHT
        if label is not None:
            widgets.append(sized_text(label, 8, y, 150, 18))
        for k, value in enumerate(values):
            widgets.append(sized_text(value, 160 + k * 70, y, 64, 18, "right"))
    buttons_y = 8 + len(ECONOMY_ROWS) * ECONOMY_ROW_HEIGHT + 12
    widgets.append(button("button_take_loan", 8, buttons_y, "ECO_TAKE_LOAN"))
    widgets.append(button("button_raise_war_taxes", 140, buttons_y, "ECO_WAR_TAXES"))
    return page("domesticpanel_economy", widgets)


def economy_items():
    """A budget slider: the setting's title, level and progress, its boost button, the slider and its value; and
    where the sliders stand."""
    lines = item("domesticpanel_slider", SLIDER_SIZE, [
        sized_text("title", 4, 2, 150, 18),
        icon("tech_circle", "domestic_tech_circle", 156, 0),
        sized_text("current_tech_level", 158, 2, 20, 18, "centre"),
        icon("domesticpanel_slider_progress", "domestic_progress", 184, 6),
        button("boost_button", 268, 0, sprite="button_pip"),
        "scrollbarType = {",
        '\tname = "actual_slider"',
        '\tparent = "standard_scrollbar"',
        "\tposition = { x = 4 y = 24 }",
        "\tsize = { x = 200 y = 16 }",
        "\tminValue = 0",
        "\tmaxValue = 100",
        "\tstepSize = 0.1",
        "\thorizontal = 1",
        "}",
        sized_text("value", 210, 24, 60, 18, "right"),
    ])
    lines.append('\tpositionType = { name = "domestic_eco_slider_start" position = { x = 320 y = 8 } }')
    lines.append(f'\tpositionType = {{ name = "domestic_eco_slider_offset" position = {{ x = 0 y = {SLIDER_SIZE[1] + 4} }} }}')
    return lines


def court_page():
    """The ruler's title, name, accession and three skills over the three advisor seats (made one per seat and
    placed from the named positions); the selection list of a seat over the page."""
    widgets = [
        sized_text("domestictext_rulertitles", 8, 8, 240, 18),
        sized_text("domestictext_rulername", 8, 28, 240, 18),
        sized_text("domestictext_inaugurationyear", 8, 48, 240, 18),
        icon("administration_skill", "domestic_stars", 300, 8),
        icon("diplomatic_skill", "domestic_stars", 300, 30),
        icon("military_skill", "domestic_stars", 300, 52),
        "windowType = {",
        '\tname = "domesticpanel_court_select"',
        '\tbackground = "domesticpanel_court_select_bg"',
        "\tposition = { x = 0 y = 0 }",
        f"\tsize = {{ x = {PAGE_SIZE[0]} y = {PAGE_SIZE[1]} }}",
        '\tguiButtonType = { name = "domesticpanel_court_select_bg" quadTextureSprite = "window_frame" }',
        "\t" + icon("greatmen_selection_current", "domestic_advisor_type", 8, 8),
        "\t" + icon("greatman_skill", "domestic_skill", 8, 60),
        "\t" + sized_text("domestictext_greatmen_selection_name_current", 64, 8, 260, 18),
        "\t" + sized_text("domestictext_greatmen_selection_name_effect", 64, 28, 260, 54),
        "\t" + sized_text("domestictext_greatmen_selection_cost_title", 340, 8, 260, 18),
        "\t" + sized_text("domestictext_greatmen_selection_cost_value", 340, 28, 260, 18),
        "\t" + sized_text("domestictext_greatmen_selection_desc", 340, 48, 260, 18),
        "\t" + list_box("domesticpanel_court_select_slider", 8, 90, 600, 280),
        "\t" + sized_text("no_advisors_label", 24, 100, 400, 18).replace("font =", 'text = "COURT_NO_ADVISORS" font ='),
        "\t" + button("back_button", 16, 380, "VASSALBACK"),
        "\t" + button("dismiss_button", 140, 380, "COURT_DISMISS"),
        "}",
    ]
    return page("domesticpanel_court", widgets)


ADVISOR_ENTRY_SIZE = (600, 96)


def court_items():
    """An advisor seat, a row of the selection list, and where the seats stand."""
    lines = item("domesticpanel_greatmenentry", ADVISOR_ENTRY_SIZE, [
        button("greatmen_button", 4, 4, sprite="domestic_advisor_type"),
        icon("greatman_skill", "domestic_skill", 4, 58),
        sized_text("domestictext_greatmen_name", 64, 4, 260, 18),
        sized_text("domestictext_greatmen_effect", 64, 24, 260, 66),
        sized_text("domestictext_greatmen_title", 340, 4, 250, 18),
        sized_text("domestictext_greatmen_value", 340, 24, 250, 18),
        sized_text("domestictext_greatmen_desc", 340, 44, 250, 18),
    ])
    lines += item("domesticpanel_greatmen_selection_entry", (580, 80), [
        button("greatmen_button", 4, 4, sprite="domestic_advisor_type"),
        icon("great_men_exclusive_overlay", "domestic_exclusive", 4, 4),
        icon("greatman_skill", "domestic_skill", 4, 58),
        sized_text("name", 64, 2, 250, 18),
        sized_text("effect", 64, 20, 250, 56),
        sized_text("title", 320, 2, 120, 18),
        sized_text("value", 320, 20, 120, 18),
        sized_text("desc", 320, 38, 150, 18),
        sized_text("purchase", 476, 2, 100, 18),
        sized_text("purchase_cost", 476, 20, 100, 18),
    ])
    lines.append('\tpositionType = { name = "domestic_advisor_start" position = { x = 8 y = 84 } }')
    lines.append(f'\tpositionType = {{ name = "domestic_advisor_offset" position = {{ x = 0 y = {ADVISOR_ENTRY_SIZE[1] + 8} }} }}')
    return lines


# The military tab's unit types: icon, type widget, count, in SubUnitType order; the first three are land types.
MILITARY_TYPES = [("unit_type_infantry", "infantry_type_button", "infantry_count"),
                  ("unit_type_cavalry", "cavalry_type_button", "cavalry_count"),
                  ("unit_type_artillery", "artillery_type_button", "artillery_count"),
                  ("unit_type_bigship", "ship1_type_label", "ship1_count"),
                  ("unit_type_smallship", "ship2_type_label", "ship2_count"),
                  ("unit_type_galley", "ship3_type_label", "ship3_count"),
                  ("unit_type_transport", "ship4_type_label", "ship4_count")]


def military_column(x, naval):
    """One column of the military tab: land (x = 8) or naval; section labels filled by the tab."""
    suffix = "_naval" if naval else ""
    types = MILITARY_TYPES[3:] if naval else MILITARY_TYPES[:3]
    widgets = [text_box("domestic_military_land_label" + suffix, x, 8, 200, "", instant=True)]
    y = 32
    for icon_name, type_widget, count in types:
        widgets.append(icon(icon_name, "domestic_unit_types", x, y))
        if naval:
            widgets.append(text_box(type_widget, x + 32, y + 4, 170, "", instant=True))
        else:
            widgets.append(f'guiButtonType = {{ name = "{type_widget}" quadTextureSprite = "{WIDE_BUTTON}" '
                           f'position = {{ x = {x + 32} y = {y} }} buttonFont = "{FONT}" }}')
        widgets.append(text_box(count, x + 200, y + 4, 60, "", "right", instant=True))
        y += 30
    y = 160
    widgets += [
        text_box("domestic_military_morale_label" + suffix, x, y + 4, 100, "", instant=True),
        icon("domestic_military_morale_value" + suffix, "domestic_morale", x + 110, y),
        text_box("domestic_military_total_label" + suffix, x, y + 34, 100, "", instant=True),
        text_box("domestic_military_total_value" + suffix, x + 110, y + 34, 80, "", instant=True),
        text_box("domestic_military_maximum_label" + suffix, x, y + 54, 100, "", instant=True),
        text_box("domestic_military_maximum_value" + suffix, x + 110, y + 54, 80, "", instant=True),
        text_box("domestic_military_maintenance" + suffix, x, y + 80, 200, "", instant=True),
        f'scrollbarType = {{ name = "{"naval_slider" if naval else "land_slider"}" '
        f'parent = "{"navalslider" if naval else "landslider"}" position = {{ x = {x} y = {y + 100} }} '
        "size = { x = 200 y = 16 } minValue = 0 maxValue = 100 stepSize = 1 horizontal = 1 }",
        text_box("domestic_military_maintenance_value" + suffix, x + 210, y + 100, 60, "", "right", instant=True),
    ]
    return widgets


def military_page():
    """Land forces on the left, naval on the right, each with morale, totals, limit and maintenance slider; the
    selection of a preferred land type over the page."""
    widgets = military_column(8, False) + military_column(320, True)
    widgets += [
        "windowType = {",
        '\tname = "domesticpanel_unit_select"',
        '\tbackground = "domesticpanel_unit_select_bg"',
        "\tposition = { x = 0 y = 0 }",
        f"\tsize = {{ x = {PAGE_SIZE[0]} y = {PAGE_SIZE[1]} }}",
        '\tguiButtonType = { name = "domesticpanel_unit_select_bg" quadTextureSprite = "window_frame" }',
        "\t" + caption("unit_select_title", 16, 12, "MIL_UNIT_SELECT_TITLE", 400),
        "\t" + list_box("domesticpanel_unit_select_list", 16, 40, 580, 320),
        "\t" + button("back_button", 16, 380, "MIL_UNIT_SELECT_BACK"),
        "}",
    ]
    return page("domesticpanel_military", widgets)


def religion_page():
    """The state religion with its group's picture, the defender of the faith (a shield and a line) or the claim
    button; the tolerance entries are placed at run time from domestic_rel_tolerance_start."""
    widgets = [
        text_box("domestictext_ourreligion", 8, 8, 300, "", instant=True),
        icon("illustration_religion", "domestic_religion_group", 8, 30),
        "windowType = {",
        '\tname = "defender_window"',
        "\tposition = { x = 330 y = 30 }",
        "\tsize = { x = 280 y = 40 }",
        f'\tguiButtonType = {{ name = "shield_button" quadTextureSprite = "domestic_shield_hre" '
        "position = { x = 0 y = 4 } }",
        text_box("label_defender", 32, 8, 240, "\t", instant=True),
        "}",
        button(CLAIM_BUTTON, 330, 30, sprite=WIDE_BUTTON),
        caption("religion_tolerance_label", 8, 110, "RELIGION_TOLERANCES", 300),
    ]
    return page("domesticpanel_religion", widgets)


# The leaders' rating columns: the caption icon over the column and the row's icon in it.
RATING_COLUMNS = [("maneuver_icon", "leader_maneuever"), ("siege_icon", "leader_siege"), ("fire_icon", "leader_fire"),
                  ("shock_icon", "leader_shock")]
RATING_X = 380
RATING_STEP = 32


def leaders_page():
    """The five recruitment buttons, the two traditions, the rating captions and the list of leaders."""
    widgets = [
        button("button_recruit_general", 8, 8),
        button("button_recruit_admiral", 130, 8),
        button("button_recruit_explorer", 252, 8),
        button("button_recruit_conquistador", 374, 8),
        button("button_makerulergeneral", 496, 8),
        sized_text("landtradition_label", 8, 48, 150, 18),
        text_box("landtradition_value", 160, 48, 60, ""),
        sized_text("navaltradition_label", 8, 68, 150, 18),
        text_box("navaltradition_value", 160, 68, 60, ""),
        list_box("leaderlist", 8, 124, 600, 280),
    ]
    for k, (caption_icon, _) in enumerate(RATING_COLUMNS):
        widgets.append(icon(caption_icon, "domestic_rating_caption", RATING_X + k * RATING_STEP + 8, 100))
    return page("domesticpanel_leaders", widgets)


def leaders_items():
    """A row of the leader list."""
    widgets = [
        icon("leader_types", "domestic_leader_type", 4, 2),
        sized_text("leader_name", 36, 4, 180, 18),
        sized_text("leader_assignment", 220, 4, 150, 18),
    ]
    for k, (_, row_icon) in enumerate(RATING_COLUMNS):
        widgets.append(icon(row_icon, "domestic_leader_rating", RATING_X - 8 + k * RATING_STEP, 2))
    return item("leader_list_entry", (580, 28), widgets)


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


def policies_items():
    """The idea slot buttons and the idea selection buttons, the restriction marker, one policy's slider window with
    its scrollbar (-5 to 5 in steps of 1), a row of the government list and the positions they are placed at."""
    lines = [
        f'\tguiButtonType = {{ name = "idea_button" quadTextureSprite = "domestic_idea" position = {{ x = 0 y = 0 }} }}',
        f'\tguiButtonType = {{ name = "idea_selection_button" quadTextureSprite = "domestic_idea" '
        "position = { x = 0 y = 0 } }",
        '\tguiButtonType = { name = "restriction_button" quadTextureSprite = "domestic_restriction" '
        "position = { x = 0 y = 0 } }",
        "\tscrollbarType = {",
        '\t\tname = "policy_scrollbar"',
        '\t\tslider = "ds_SliderButton"',
        '\t\ttrack = "ds_TrackButton"',
        '\t\tleftButton = "ds_upButton"',
        '\t\trightButton = "ds_downButton"',
        "\t\tsize = { x = 200 y = 16 }",
        "\t\tminValue = -5",
        "\t\tmaxValue = 5",
        "\t\tstepSize = 1",
        "\t\thorizontal = 1",
        '\t\tguiButtonType = { name = "ds_SliderButton" quadTextureSprite = "button_pip" }',
        '\t\tguiButtonType = { name = "ds_TrackButton" quadTextureSprite = "progress_bar" }',
        '\t\tguiButtonType = { name = "ds_upButton" quadTextureSprite = "button_pip" }',
        '\t\tguiButtonType = { name = "ds_downButton" quadTextureSprite = "button_pip" }',
        "\t}",
    ]
    # The scrollbar stands at the window's origin, its end names under its two ends.
    lines += item("domestic_policy_slider_window", (340, 44), [
        'scrollbarType = { name = "policy_slider" parent = "policy_scrollbar" position = { x = 0 y = 0 } '
        "size = { x = 200 y = 16 } minValue = -5 maxValue = 5 stepSize = 1 horizontal = 1 }",
        text_box("policy_left", 0, 20, 150, "", instant=True),
        text_box("policy_right", 80, 20, 150, "", "right", instant=True),
    ])
    lines += item("domesticpanel_fog_selection_entry", (560, 84), [
        button("fog_selection_button", 4, 4, "FOG_SELECT"),
        text_box("gov_name", 80, 2, 360, "", instant=True),
        text_box("circle_text", 480, 2, 60, "", "right", instant=True),
        'instantTextBoxType = { name = "effect" font = "interface_small" position = { x = 80 y = 22 } '
        "maxWidth = 470 maxHeight = 60 format = left }",
    ])
    for name, x, y in [("idea_start", 8, 88), ("idea_offset", 48, 48), ("domestic_policy_slider_start", 260, 30),
                       ("domestic_policy_slider_offset", 0, 50), ("idea_selection_start", 24, 44),
                       ("idea_selection_offset", 200, 48)]:
        lines.append(f'\tpositionType = {{ name = "{name}" position = {{ x = {x} y = {y} }} }}')
    return lines


def military_items():
    """The maintenance sliders' types (0 to 100, their parts named after the slider) and a row of the unit type
    selection with its six rating icons."""
    lines = []
    for name in ("landslider", "navalslider"):
        lines += [
            "\tscrollbarType = {",
            f'\t\tname = "{name}"',
            f'\t\tslider = "{name}_SliderButton"',
            f'\t\ttrack = "{name}_TrackButton"',
            f'\t\tleftButton = "{name}_downButton"',
            f'\t\trightButton = "{name}_upButton"',
            "\t\tsize = { x = 200 y = 16 }",
            "\t\tminValue = 0",
            "\t\tmaxValue = 100",
            "\t\tstepSize = 1",
            "\t\thorizontal = 1",
            f'\t\tguiButtonType = {{ name = "{name}_SliderButton" quadTextureSprite = "button_pip" }}',
            f'\t\tguiButtonType = {{ name = "{name}_TrackButton" quadTextureSprite = "progress_bar" }}',
            f'\t\tguiButtonType = {{ name = "{name}_downButton" quadTextureSprite = "button_pip" }}',
            f'\t\tguiButtonType = {{ name = "{name}_upButton" quadTextureSprite = "button_pip" }}',
            "\t}",
        ]
    row = [button("unit_selection_button", 4, 4, "MIL_UNIT_SELECT"), text_box("name", 60, 8, 190, "", instant=True)]
    for i, rating in enumerate(["fire_offensive", "fire_defensive", "shock_offensive", "shock_defensive",
                                "morale_offensive", "morale_defensive"]):
        row.append(icon(rating, "domestic_rating", 260 + 40 * i, 4))
    lines += item("domesticpanel_unit_selection_entry", (560, 32), row)
    return lines


def religion_items():
    """A tolerance entry: the religion's icon and name, the convert button and the slider (0 to 10: the tolerance
    plus 5), and where the entries stand."""
    lines = [
        "\tscrollbarType = {",
        '\t\tname = "tolerance_scrollbar"',
        '\t\tslider = "ds_SliderButton"',
        '\t\ttrack = "ds_TrackButton"',
        '\t\tleftButton = "ds_upButton"',
        '\t\trightButton = "ds_downButton"',
        "\t\tsize = { x = 200 y = 16 }",
        "\t\tminValue = 0",
        "\t\tmaxValue = 10",
        "\t\tstepSize = 1",
        "\t\thorizontal = 1",
        '\t\tguiButtonType = { name = "ds_SliderButton" quadTextureSprite = "button_pip" }',
        '\t\tguiButtonType = { name = "ds_TrackButton" quadTextureSprite = "progress_bar" }',
        '\t\tguiButtonType = { name = "ds_upButton" quadTextureSprite = "button_pip" }',
        '\t\tguiButtonType = { name = "ds_downButton" quadTextureSprite = "button_pip" }',
        "\t}",
    ]
    lines += item("domestice_rel_tolerance", (600, 30), [
        icon("domestic_religion_icon", "domestic_religion_entry", 0, 2),
        text_box("religion_type", 32, 6, 180, "", instant=True),
        button("button", 220, 2, "RELIGION_CONVERT"),
        'scrollbarType = { name = "tolerance_slider" parent = "tolerance_scrollbar" position = { x = 300 y = 6 } '
        "size = { x = 200 y = 16 } minValue = 0 maxValue = 10 stepSize = 1 horizontal = 1 }",
    ])
    lines.append('\tpositionType = { name = "domestic_rel_tolerance_start" position = { x = 8 y = 134 } }')
    lines.append('\tpositionType = { name = "domestic_rel_tolerance_offset" position = { x = 0 y = 34 } }')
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


# The idea strip: one frame per idea in the ideas file's order, coloured by its group, then the empty slot.
IDEA = 40
IDEA_GROUP_COLOURS = [(60, 100, 170), (170, 60, 50), (70, 150, 70), (200, 160, 60), (130, 80, 160)]


def idea_groups():
    """The group number of each idea, in file order."""
    groups = []
    group = -1
    with open(IDEAS, encoding="latin-1") as source:
        for line in source:
            if re.match(r"^[a-z_]+ = \{", line):
                group += 1
            elif re.match(r"^\t[a-z_]+ = \{", line):
                groups.append(group)
    return groups


def idea(groups):
    def draw(x, y):
        frame, fx, fy = x // IDEA, x % IDEA, y
        if fx < 2 or fx > IDEA - 3 or fy < 2 or fy > IDEA - 3:
            return (0, 0, 0, 0)
        border = fx < 5 or fx > IDEA - 6 or fy < 5 or fy > IDEA - 6
        if frame >= len(groups):
            return (110, 100, 80, 255) if border else (40, 36, 30, 200)
        if border:
            return (200, 170, 90, 255)
        r, g, b = IDEA_GROUP_COLOURS[groups[frame] % len(IDEA_GROUP_COLOURS)]
        # A lighter lozenge whose size tells the ideas of a group apart.
        size = 5 + 2 * (frame % 4)
        if abs(fx - IDEA / 2) + abs(fy - IDEA / 2) < size:
            return (min(255, r + 80), min(255, g + 80), min(255, b + 80), 255)
        return (r, g, b, 255)
    return draw


def restriction(x, y):
    """Two frames: the marker of a minimum (pointing right) and of a maximum (pointing left)."""
    frame, fx = x // 12, x % 12
    reach = y // 2 if y < 8 else (15 - y) // 2
    inside = fx <= reach + 2 if frame == 0 else 11 - fx <= reach + 2
    return (210, 60, 40, 255) if inside and 0 <= y < 16 else (0, 0, 0, 0)


def wide_button(x, y):
    frame, fx = x // 160, x % 160
    if fx == 0 or fx == 159 or y == 0 or y == 23:
        return (40, 30, 20, 255)
    shades = [(120, 100, 70), (90, 75, 50), (150, 125, 85), (90, 90, 90)]
    r, g, b = shades[frame]
    return (r, g, b, 255) if y > 2 else (min(255, r + 40), min(255, g + 40), min(255, b + 40), 255)


def unit_types(x, y):
    """Seven frames: infantry, cavalry and artillery in earth colours, the four ship types in sea colours."""
    frame, fx, fy = x // ICON, x % ICON, y
    if fx < 2 or fx > 21 or fy < 2 or fy > 21:
        return (0, 0, 0, 0)
    colours = [(150, 60, 50), (190, 150, 60), (90, 90, 90), (40, 70, 140), (60, 120, 170), (50, 140, 120),
               (120, 110, 90)]
    r, g, b = colours[frame]
    # A mark whose width counts the frame, so that the types tell apart without colour.
    if 6 <= fy <= 17 and abs(fx - 11.5) < 1 + frame:
        return (235, 225, 200, 255)
    return (r, g, b, 255)


def morale(x, y):
    """Six frames: a bar filled to one sixth more each frame."""
    frame, fx = x // 48, x % 48
    if y < 4 or y > 19 or fx < 1 or fx > 46:
        return (0, 0, 0, 0)
    if fx < 3 or fx > 44 or y < 6 or y > 17:
        return (200, 170, 90, 255)
    return (70, 160, 70, 255) if fx - 3 < (frame + 1) * 7 else (40, 36, 30, 255)


def rating(x, y):
    """Eight frames (ratings 0 to 7): as many pips as the rating."""
    frame, fx = x // ICON, x % ICON
    if y < 2 or y > 21 or fx < 1 or fx > 22:
        return (0, 0, 0, 0)
    pip = fx // 3 if 1 <= fx <= 21 else 99
    if 8 <= y <= 15 and pip < frame and fx % 3 != 0:
        return (230, 200, 110, 255)
    return (60, 50, 40, 255)


def religion_entry(colours):
    """The religions' discs in file order, then grey discs standing for another group."""
    return disc(colours + [(150, 150, 150), (150, 150, 150)])


def religion_group(x, y):
    """One picture per religion group (four), a coloured field with a lighter band."""
    frame, fx = x // 48, x % 48
    if y < 2 or y > 45 or fx < 2 or fx > 45:
        return (0, 0, 0, 0)
    colours = [(170, 140, 60), (70, 110, 160), (150, 70, 60), (80, 140, 90)]
    r, g, b = colours[frame]
    if 18 <= y <= 28:
        return (min(255, r + 60), min(255, g + 60), min(255, b + 60), 255)
    return (r, g, b, 255)


# Strips of the court, leaders and economy tabs. A widget's frame k draws picture k - 1 (frame 0 the first): picture k
# of a count strip shows k pips.
STAR_FRAMES = 8
RATING_FRAMES = 8
ADVISOR_TYPES = os.path.join("data", "common", "advisortypes.txt")
ADVISOR_ICON = 48
PROGRESS_SIZE = (80, 10)
PROGRESS_FRAMES = 101


def advisor_type_count():
    with open(ADVISOR_TYPES, encoding="latin-1") as source:
        return len(re.findall(r"^[A-Za-z_]+ = \{", source.read(), re.MULTILINE))


def pips(colour, size=ICON):
    def draw(x, y):
        frame, fx = x // size, x % size
        if y < 8 or y > 15 or fx % 8 > 5 or fx // 8 >= frame or fx // 8 >= size // 8:
            return (0, 0, 0, 0)
        return colour + (255,)
    return draw


ADVISOR_TYPE_COUNT = advisor_type_count()


def leader_rating(x, y):
    """Picture k, a rating of k: a column k steps high over a foot."""
    frame, fx = x // ICON, x % ICON
    if fx < 7 or fx > 16 or y < ICON - 3 - frame * 3 or y > ICON - 2:
        return (0, 0, 0, 0)
    return (200, 90, 60, 255)


def advisor_type(x, y):
    """Frame k draws picture k - 1: one picture per advisor type in the file's order, then a plain frame for an empty
    seat."""
    picture, fx = x // ADVISOR_ICON, x % ADVISOR_ICON
    if fx < 2 or fx > ADVISOR_ICON - 3 or y < 2 or y > ADVISOR_ICON - 3:
        return (60, 45, 30, 255)
    if picture >= ADVISOR_TYPE_COUNT:
        return (90, 80, 70, 255)
    r, g, b = MODIFIER_COLOURS[(picture + 1) % len(MODIFIER_COLOURS)]
    head = (fx - ADVISOR_ICON / 2) ** 2 + (y - 18) ** 2 < 64
    body = y > 28 and abs(fx - ADVISOR_ICON / 2) < (y - 22)
    return (230, 210, 180, 255) if head else ((r, g, b, 255) if body else (r // 3, g // 3, b // 3, 255))


def leader_type(x, y):
    frame, fx = x // ICON, x % ICON
    colours = [(120, 120, 120), (170, 60, 50), (60, 100, 170), (200, 160, 60), (70, 150, 70)]
    if abs(fx - 11.5) + abs(y - 11.5) > 11:
        return (0, 0, 0, 0)
    r, g, b = colours[frame % len(colours)]
    return (r, g, b, 255)


def progress(x, y):
    frame, fx = x // PROGRESS_SIZE[0], x % PROGRESS_SIZE[0]
    if y == 0 or y == PROGRESS_SIZE[1] - 1 or fx == 0 or fx == PROGRESS_SIZE[0] - 1:
        return (40, 30, 20, 255)
    if (fx - 1) * 100 < frame * (PROGRESS_SIZE[0] - 2):
        return (70, 150, 70, 255)
    return (30, 30, 30, 255)


def caption_marks(x, y):
    frame, fx = x // ICON, x % ICON
    if fx < 4 or fx > 19 or y < 4 or y > 19:
        return (0, 0, 0, 0)
    r, g, b = MODIFIER_COLOURS[(frame + 2) % len(MODIFIER_COLOURS)]
    return (r, g, b, 255)


def exclusive(x, y):
    if x < 36 or y > 11:
        return (0, 0, 0, 0)
    return (220, 180, 40, 255)


def tech_circle(x, y):
    r2 = (x - 11.5) ** 2 + (y - 11.5) ** 2
    if r2 > 130 or r2 < 80:
        return (0, 0, 0, 0)
    return (200, 160, 60, 255)


def tab_sprites():
    types = ADVISOR_TYPE_COUNT + 1
    return [
        ("domestic_stars", "domestic_stars.tga", STAR_FRAMES, ICON * 3 * STAR_FRAMES, ICON,
         pips((220, 180, 40), ICON * 3)),
        ("domestic_skill", "domestic_skill.tga", STAR_FRAMES, ICON * 3 * STAR_FRAMES, ICON,
         pips((90, 170, 220), ICON * 3)),
        ("domestic_advisor_type", "domestic_advisor_type.tga", types, ADVISOR_ICON * types, ADVISOR_ICON,
         advisor_type),
        ("domestic_exclusive", "domestic_exclusive.tga", 1, ADVISOR_ICON, ADVISOR_ICON, exclusive),
        ("domestic_leader_type", "domestic_leader_type.tga", 5, ICON * 5, ICON, leader_type),
        ("domestic_leader_rating", "domestic_leader_rating.tga", RATING_FRAMES, ICON * RATING_FRAMES, ICON,
         leader_rating),
        ("domestic_rating_caption", "domestic_rating_caption.tga", 1, ICON, ICON, caption_marks),
        ("domestic_progress", "domestic_progress.tga", PROGRESS_FRAMES, PROGRESS_SIZE[0] * PROGRESS_FRAMES,
         PROGRESS_SIZE[1], progress),
        ("domestic_tech_circle", "domestic_tech_circle.tga", 1, ICON, ICON, tech_circle),
    ]


def sprites():
    religions = religion_colours()
    groups = idea_groups()
    return tab_sprites() + [
        ("domestic_religion", "domestic_religion.tga", len(religions), ICON * len(religions), ICON, disc(religions)),
        ("domestic_shield_hre", "domestic_shield_hre.tga", 1, ICON, ICON, shield((200, 160, 40), (30, 30, 30, 255))),
        ("domestic_shield_vatican", "domestic_shield_vatican.tga", 1, ICON, ICON,
         shield((235, 235, 225), (220, 180, 40, 255))),
        ("domestic_modifier", "domestic_modifier.tga", len(MODIFIER_COLOURS), ICON * len(MODIFIER_COLOURS), ICON,
         modifier),
        ("domestic_idea", "domestic_idea.tga", len(groups) + 1, IDEA * (len(groups) + 1), IDEA, idea(groups)),
        ("domestic_restriction", "domestic_restriction.tga", 2, 24, 16, restriction),
        (WIDE_BUTTON, "domestic_wide_button.tga", 4, 640, 24, wide_button),
        ("domestic_unit_types", "domestic_unit_types.tga", 7, ICON * 7, ICON, unit_types),
        ("domestic_morale", "domestic_morale.tga", 6, 48 * 6, 24, morale),
        ("domestic_rating", "domestic_rating.tga", 8, ICON * 8, ICON, rating),
        ("domestic_religion_entry", "domestic_religion_entry.tga", len(religions) + 2, ICON * (len(religions) + 2),
         ICON, religion_entry(religions)),
        ("domestic_religion_group", "domestic_religion_group.tga", 4, 48 * 4, 48, religion_group),
    ]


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
    lines += policies_items()
    lines += economy_items()
    lines += court_items()
    lines += military_items()
    lines += religion_items()
    lines += leaders_items()
    lines.append("}")
    interfacewriter.write_lines(OUTPUT, lines)
    interfacewriter.write_sprites(sprites(), BLOCK_START, BLOCK_END)


if __name__ == "__main__":
    main()
