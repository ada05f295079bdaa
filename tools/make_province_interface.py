#!/usr/bin/env python3
"""Writes the province panel's interface: data/interface/province.gui.

The panel "provincepanel" (the city scene's area and the widget that takes its input, its name and close button,
the building information and the
foreign-country and spy faces), one sub-window per page in the page area, the colony window "colonize", and the types
the overview page makes its core shields and modifier icons from. One function per page. Run from the repository
root.
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import interfacewriter  # noqa: E402
from make_spies_interface import page_widgets as spies_page_widgets  # noqa: E402
from make_diplomacy_interface import page_widgets  # noqa: E402

OUTPUT = os.path.join("data", "interface", "province.gui")
FONT = "interface_small"
TITLE_FONT = "interface_title"
BUTTON = "button_standard"
ICON = "button_pip"
FRAME = "window_frame"

PANEL_POSITION = (0, -712)
PANEL_SIZE = (516, 648)
# The city scene's window: its own size, 18 pixels into the panel; the name and close button below it.
SCENE_POSITION = (18, 18)
SCENE_SIZE = (480, 320)
NAME_Y = 344
# The page area under the city scene; every page fills it.
PAGE_POSITION = (18, 376)
PAGE_SIZE = (480, 262)


def button(name, x, y, width=100, key=None, indent=3):
    # A button with a text is drawn as its text alone; one without as the standard button.
    look = f'buttonText = "{key}" buttonFont = "{FONT}"' if key else f'quadTextureSprite = "{BUTTON}"'
    return (f'{TAB * indent}guiButtonType = {{ name = "{name}" position = {{ x = {x} y = {y} }} '
            f'size = {{ x = {width} y = 22 }} {look} }}')


def text(name, x, y, width=120, indent=3, font=FONT, key=None, align="left", height=18):
    shown = f' text = "{key}"' if key else ""
    return (f'{TAB * indent}textBoxType = {{ name = "{name}" font = "{font}" position = {{ x = {x} y = {y} }} '
            f"maxWidth = {width} maxHeight = {height} format = {align}{shown} }}")


def instant(name, x, y, width=80, indent=4):
    return (f'{TAB * indent}instantTextBoxType = {{ name = "{name}" font = "{FONT}" position = {{ x = {x} y = {y} }} '
            f"maxWidth = {width} maxHeight = 18 format = left }}")


def icon(name, x, y, sprite=ICON, indent=3):
    return f'{TAB * indent}iconType = {{ name = "{name}" spriteType = "{sprite}" position = {{ x = {x} y = {y} }} }}'


def sub_window(name, position, size, widgets, indent=2):
    lines = [
        f"{TAB * indent}windowType = {{",
        f'{TAB * (indent + 1)}name = "{name}"',
        f"{TAB * (indent + 1)}position = {{ x = {position[0]} y = {position[1]} }}",
        f"{TAB * (indent + 1)}size = {{ x = {size[0]} y = {size[1]} }}",
    ]
    lines += widgets
    lines.append(f"{TAB * indent}}}")
    return lines


TAB = "\t"

# The overview's figures: label key, label box, value box, in two columns.
FIGURES_LEFT = [
    ("PV_RESOURCE_PRICE", "provincetext_resource_price_label", "provincetext_resource_price_value"),
    ("PV_TRADE_VALUE", "provincetext_resource_trade_label", "provincetext_resource_trade_value"),
    ("PV_SUPPLY_LIMIT", "provincetext_supplylimit_label", "provincetext_supplylimit_value"),
    ("PV_MAX_ATTRITION", "provincetext_maxattrition_label", "provincetext_maxattrition_value"),
    ("PV_REVOLT_RISK", "provincetext_revoltrisk_label", "provincetext_revoltrisk_value"),
    ("PV_CULTURE", "provincetext_culture_label", "provincetext_culture_value"),
    ("PV_MANPOWER", "provincetext_manpower_label", "provincetext_manpower_value"),
]
FIGURES_RIGHT = [
    ("PV_CAPITAL", "provincetext_capital_label", "provincetext_capital_value"),
    ("PV_GARRISON", "provincetext_garrison_label", "provincetext_garrison_value"),
    ("PV_FORTIFICATION", "provincetext_fortification_label", "provincetext_fortification_value"),
    ("PV_TAX", "provincetext_tax_label", "provincetext_tax_value"),
    ("PV_PRODUCTION", "provincetext_production_label", "provincetext_production_value"),
    ("PV_TOTAL_INCOME", "provincetext_totalincome_label", "provincetext_totalincome_value"),
    ("PV_CENTER_OF_TRADE", "provincetext_centeroftrade_label", None),
]


def overview_page():
    """Page 0: figures, population, markers, the page buttons and the missionary box."""
    widgets = [
        icon("resource_icon", 4, 4),
        text("provincetext_resource_units", 28, 6, 140),
        icon("province_religion_icon", 176, 4),
        text("provincetext_generalinfo", 200, 6, 130),
        text("provincetext_growth", 332, 6, 46),
        icon("siege_indicator", 330, 26),
        icon("strait_indicator", 354, 26),
        text("siege_text", 200, 26, 124),
    ]
    for column, rows in ((4, FIGURES_LEFT), (194, FIGURES_RIGHT)):
        for i, (key, label, value) in enumerate(rows):
            y = 48 + i * 18
            if label:
                widgets.append(text(label, column, y, 110, key=key))
            if value:
                widgets.append(text(value, column + 112, y, 70))
    widgets += [
        button("Center_of_trade_button", 240, 174, 136, "PV_CENTER_OF_TRADE"),
        button("build_building_button", 4, 236, 120, "PV_BUILD_BUILDINGS"),
        button("build_landunit_button", 128, 236, 120, "PV_BUILD_ARMY"),
        button("build_navy_button", 252, 236, 124, "PV_BUILD_NAVY"),
    ]
    widgets += sub_window("send_missionary_window", (4, 176), (230, 56), [
        button("send_envoy_button", 4, 4, 90, "PV_SEND_MISSIONARY", indent=4),
        instant("missionary_cost", 100, 4),
        instant("missionary_successchance", 100, 20),
        instant("missionary_days", 100, 36),
    ], indent=3)
    return sub_window("province_info_window", PAGE_POSITION, PAGE_SIZE, widgets)


def back(indent=3):
    return button("back_button", 276, 236, 100, "PV_BACK", indent)


def cot_page():
    """Page 1: the centre of trade; the page makes its shields and merchants on their way from cot_types()."""
    return sub_window("marketplace", PAGE_POSITION, PAGE_SIZE, [
        text("totalvalueoftrade_label", 4, 4, 150, key="PV_COT_TOTAL_VALUE"),
        text("totalvalueoftrade_value", 156, 4, 80),
        text("valueofourtrade_label", 4, 22, 150, key="PV_COT_OUR_VALUE"),
        text("valueofourtrade_value", 156, 22, 80),
        text("free_slots", 4, 40, 230),
        icon("icon_enroute_merchant", 4, 188),
        text("merchantsenroute_label", 28, 190, 110, key="PV_COT_ENROUTE"),
        text("merchant_cost_label", 4, 212, 80, key="PV_COT_COST"),
        text("merchant_cost", 86, 212, 70),
        text("merchant_successchance_label", 160, 212, 140, key="PV_COT_CHANCE"),
        text("merchant_successchance", 302, 212, 70),
        button("send_merchant_button", 4, 236, 140, "PV_SEND_MERCHANT"),
        button("Back_Button", 276, 236, 100, "PV_BACK"),
    ])


# Rows of shields under the figures, one per number of merchants below a monopoly; enough rows for a monopoly of
# up to eight merchants.
COT_ROWS = 8


def cot_types():
    """The centre-of-trade page's merchant on its way, and where its monopoly shield, rows and merchants go."""
    lines = [
        icon("merchant_en_route", 0, 0, indent=1),
        '\tpositionType = { name = "merchants_level_0" position = { x = 330 y = 8 } }',
    ]
    for row in range(1, COT_ROWS):
        lines.append(f'\tpositionType = {{ name = "merchants_level_{row}" position = {{ x = 8 y = {44 + row * 22} }} }}')
    lines += [
        '\tpositionType = { name = "merchant_en_route_start" position = { x = 140 y = 188 } }',
        '\tpositionType = { name = "merchant_en_route_offset" position = { x = 22 y = 0 } }',
    ]
    return lines


def buildings_page():
    """Page 2: buildings and forts; the page makes its buttons and overlays from the types of building_types()."""
    return sub_window("build_buildings", PAGE_POSITION, PAGE_SIZE,
                      [button("Back_Button", 276, 236, 100, "PV_BACK")])


def building_types():
    """The buildings page's button and overlay, and where its three rows start."""
    return [
        f'\tguiButtonType = {{ name = "build_building_button" quadTextureSprite = "{BUTTON}" '
        "size = { x = 40 y = 40 } }",
        icon("building_overlay", 0, 0, indent=1),
        '\tpositionType = { name = "buildingbutton_row_1" position = { x = 8 y = 8 } }',
        '\tpositionType = { name = "buildingbutton_row_2" position = { x = 8 y = 60 } }',
        '\tpositionType = { name = "buildingbutton_row_3" position = { x = 8 y = 112 } }',
        '\tpositionType = { name = "buildingbutton_horizontal_offset" position = { x = 44 y = 0 } }',
    ]


def army_page():
    """Page 3: regiments; the rows are the military interface's (tools/make_military_interface.py)."""
    return sub_window("regimental_camp", PAGE_POSITION, PAGE_SIZE, [
        text("label_morale", 160, 4, 50, key="RECRUIT_MORALE_LABEL"),
        text("label_fire", 216, 4, 50, key="RECRUIT_FIRE_LABEL"),
        text("label_shock", 272, 4, 50, key="RECRUIT_SHOCK_LABEL"),
        back()])


def navy_page():
    """Page 4: ships; the rows are the military interface's (tools/make_military_interface.py)."""
    return sub_window("shipyard", PAGE_POSITION, PAGE_SIZE, [
        text("label_fire", 160, 4, 50, key="RECRUIT_HULL_LABEL"),
        text("label_shock", 216, 4, 50, key="RECRUIT_CANNONS_LABEL"),
        text("label_morale", 272, 4, 50, key="RECRUIT_SPEED_LABEL"),
        back()])


def faces():
    """The foreign-country and spy faces and the building information, over the page area."""
    face_size = (SCENE_SIZE[0], PANEL_SIZE[1] - SCENE_POSITION[1] - 10)
    lines = sub_window("diplomacy", SCENE_POSITION, face_size, page_widgets(face_size, 3))
    # The espionage page lays out its own widgets (tools/make_spies_interface.py).
    lines += sub_window("spies", SCENE_POSITION, face_size, spies_page_widgets(face_size))
    lines += sub_window("building_info_window", PAGE_POSITION, PAGE_SIZE, [
        text("name", 8, 8, 360, font=TITLE_FONT),
        text("effect", 8, 36, 360, height=160),
        text("build_year", 8, 236, 360),
    ])
    return lines


def panel():
    lines = [
        "\twindowType = {",
        '\t\tname = "provincepanel"',
        '\t\tbackground = "provincepanel_bg"',
        f"\t\tposition = {{ x = {PANEL_POSITION[0]} y = {PANEL_POSITION[1]} }}",
        f"\t\tsize = {{ x = {PANEL_SIZE[0]} y = {PANEL_SIZE[1]} }}",
        '\t\torientation = "LOWER_LEFT"',
        f'\t\tguiButtonType = {{ name = "provincepanel_bg" quadTextureSprite = "{FRAME}" }}',
        text("provincetext_provincename", SCENE_POSITION[0], NAME_Y, 420, indent=2, font=TITLE_FONT),
        button("closebutton", PANEL_SIZE[0] - 18 - 48, NAME_Y, 24, indent=2),
        f'\t\tthreeDguiType = {{ name = "city_gfx_view" position = {{ x = {SCENE_POSITION[0]} y = {SCENE_POSITION[1]} }} '
        f'size = {{ x = {SCENE_SIZE[0]} y = {SCENE_SIZE[1]} }} }}',
    ]
    lines += sub_window("provincepanel_city", SCENE_POSITION, SCENE_SIZE, [])
    lines += overview_page() + cot_page() + buildings_page() + army_page() + navy_page() + faces()
    lines.append("\t}")
    return lines


def colony_window():
    """The colony face: its own window over the panel's page area."""
    rows = [("PV_BASETAX", "label_basetax_value"), ("PV_COLONY_TIME", "label_colony_time_value"),
            ("PV_COLONY_CHANCE", "label_colony_chance_value"), ("PV_COLONY_COST", "label_colony_cost_value"),
            ("PV_NATIVES", "label_natives_value"), ("PV_NATIVES_HOSTILITY", "label_natives_hostility_value"),
            ("PV_NATIVES_FEROCITY", "label_natives_ferocity_value")]
    lines = [
        "\twindowType = {",
        '\t\tname = "colonize"',
        '\t\tbackground = "colonize_bg"',
        f"\t\tposition = {{ x = {PANEL_POSITION[0] + PAGE_POSITION[0]} y = {PANEL_POSITION[1] + PAGE_POSITION[1]} }}",
        f"\t\tsize = {{ x = {PAGE_SIZE[0]} y = {PAGE_SIZE[1]} }}",
        '\t\torientation = "LOWER_LEFT"',
        f'\t\tguiButtonType = {{ name = "colonize_bg" quadTextureSprite = "{FRAME}" }}',
        text("province_name", 12, 8, 300, indent=2, font=TITLE_FONT),
    ]
    for i, (key, value) in enumerate(rows):
        lines.append(text(value.replace("_value", "_label"), 12, 40 + i * 20, 160, indent=2, key=key))
        lines.append(text(value, 180, 40 + i * 20, 120, indent=2))
    lines += [
        text("label_colony", 12, 190, 300, indent=2),
        icon("natives", 320, 40, indent=2),
        icon("colony_sea", 320, 64, indent=2),
        button("colonize_button", 250, 230, 120, "PV_SEND_COLONIST", indent=2),
        "\t}",
    ]
    return lines


def shared_types():
    """Where the overview's core shields and modifier icons go, and what they are drawn with."""
    return [
        '\tpositionType = { name = "core_pos" position = { x = 244 y = 204 } }',
        '\tpositionType = { name = "province_modifier_start" position = { x = 4 y = 26 } }',
        '\tpositionType = { name = "province_modifier_offset" position = { x = 22 y = 0 } }',
        icon("MarketShield", 0, 0, indent=1),
        icon("province_modifier", 0, 0, indent=1),
    ]


def main():
    lines = [
        "# The province panel: its name, close button, city scene area, page area with the overview, centre of trade,",
        "# buildings, regiment and ship pages, the foreign-country and spy faces, the building information; the colony",
        "# window; the overview's shield and modifier types; the centre of trade's types. Written by tools/make_province_interface.py.",
        "",
        "guitypes = {",
    ]
    lines += panel() + colony_window() + shared_types() + building_types() + cot_types()
    lines.append("}")
    interfacewriter.write_lines(OUTPUT, lines)


if __name__ == "__main__":
    main()
