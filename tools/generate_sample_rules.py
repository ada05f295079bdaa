#!/usr/bin/env python3
"""Writes the sample world's technology tables and unit files into data/common.

The values follow the sample world guide; run from the repository root.
"""
import os

COMMON = os.path.join("data", "common")
LEVELS = 31

BUILDINGS_BY_LEVEL = {
    0: ["temple", "drill_yard", "granary", "fort1"],
    3: ["courthouse", "customs_house"],
    4: ["shipyard"],
    5: ["fort2"],
    6: ["refinery", "textile"],
    8: ["warf"],
    9: ["weapons"],
    12: ["fort3"],
    14: ["fine_arts_academy"],
    16: ["university"],
    20: ["fort4"],
}
GOVERNMENTS_BY_LEVEL = {
    0: ["crown_monarchy", "burgher_republic", "temple_theocracy", "tribal_chiefdom"],
    12: ["crown_absolute"],
}

# key: kind, group, morale off/def, fire off/def, shock off/def, maneuver, (hull, cannons, sail), table, level
LAND = [
    ("hl_foot_1", "infantry", "heartland", (2, 2), (0, 1), (1, 2), 1, 0),
    ("hl_foot_2", "infantry", "heartland", (2, 3), (2, 2), (1, 2), 1, 7),
    ("hl_foot_3", "infantry", "heartland", (3, 3), (3, 3), (2, 2), 1, 18),
    ("hl_horse_1", "cavalry", "heartland", (2, 2), (0, 0), (2, 1), 2, 0),
    ("hl_horse_2", "cavalry", "heartland", (3, 2), (1, 1), (3, 2), 2, 11),
    ("hl_guns_1", "artillery", "heartland", (1, 1), (2, 1), (0, 0), 1, 2),
    ("hl_guns_2", "artillery", "heartland", (2, 2), (3, 2), (0, 1), 1, 14),
    ("nm_foot_1", "infantry", "northmarch", (2, 2), (0, 1), (2, 2), 1, 0),
    ("nm_foot_2", "infantry", "northmarch", (2, 3), (2, 2), (2, 2), 1, 7),
    ("nm_horse_1", "cavalry", "northmarch", (2, 1), (0, 0), (2, 1), 2, 0),
    ("nm_horse_2", "cavalry", "northmarch", (3, 2), (1, 0), (3, 2), 2, 11),
    ("nm_guns_1", "artillery", "northmarch", (1, 1), (2, 1), (0, 0), 1, 2),
    ("dw_foot_1", "infantry", "dunewind", (2, 2), (0, 1), (1, 2), 1, 0),
    ("dw_foot_2", "infantry", "dunewind", (2, 2), (2, 2), (1, 1), 1, 7),
    ("dw_horse_1", "cavalry", "dunewind", (2, 2), (0, 0), (3, 2), 2, 0),
    ("dw_horse_2", "cavalry", "dunewind", (3, 2), (1, 1), (4, 2), 2, 11),
    ("dw_guns_1", "artillery", "dunewind", (1, 1), (2, 1), (0, 0), 1, 2),
    ("wl_foot_1", "infantry", "wildland", (1, 2), (0, 0), (1, 1), 1, 0),
    ("wl_horse_1", "cavalry", "wildland", (1, 1), (0, 0), (1, 1), 2, 0),
    ("wl_guns_1", "artillery", "wildland", (1, 1), (1, 0), (0, 0), 1, 8),
]
# key, kind, group, hull, cannons, sail speed, naval level
SHIPS = [
    ("hl_bigship_1", "big_ship", "heartland", 30, 24, 6, 2),
    ("hl_bigship_2", "big_ship", "heartland", 40, 40, 7, 10),
    ("hl_lightship_1", "light_ship", "heartland", 15, 10, 9, 0),
    ("hl_galley_1", "galley", "heartland", 12, 8, 5, 0),
    ("hl_transport_1", "transport", "heartland", 20, 2, 6, 0),
    ("nm_bigship_1", "big_ship", "northmarch", 32, 22, 6, 2),
    ("nm_lightship_1", "light_ship", "northmarch", 15, 8, 9, 0),
    ("nm_galley_1", "galley", "northmarch", 12, 6, 5, 0),
    ("nm_transport_1", "transport", "northmarch", 22, 2, 6, 0),
    ("dw_bigship_1", "big_ship", "dunewind", 28, 24, 6, 2),
    ("dw_lightship_1", "light_ship", "dunewind", 14, 10, 10, 0),
    ("dw_galley_1", "galley", "dunewind", 14, 10, 5, 0),
    ("dw_galley_2", "galley", "dunewind", 20, 16, 5, 10),
    ("dw_transport_1", "transport", "dunewind", 20, 2, 6, 0),
    ("wl_bigship_1", "big_ship", "wildland", 10, 2, 4, 2),
    ("wl_lightship_1", "light_ship", "wildland", 6, 1, 7, 0),
    ("wl_galley_1", "galley", "wildland", 6, 1, 5, 0),
    ("wl_transport_1", "transport", "wildland", 8, 0, 4, 0),
]
SHIP_FIRE = {"big_ship": (3, 3), "light_ship": (2, 1), "galley": (2, 2), "transport": (0, 0)}
SHIP_SHOCK = {"big_ship": (1, 2), "light_ship": (1, 1), "galley": (2, 2), "transport": (0, 0)}


def average_year(level):
    if level == 0:
        return 1400
    if level == 1:
        return 1430
    return 1445 + 12 * (level - 2)


def number(value):
    return ("%.3f" % value).rstrip("0").rstrip(".") if "." in ("%.3f" % value) else str(value)


def level_lines(table, n):
    lines = []
    if table == "land":
        lines.append("land_morale = %s" % number(2.0 + 0.1 * n))
        for kind, fire, shock in (("infantry", (0.5, 0.05), (0.5, 0.03)), ("cavalry", (0.3, 0.02), (0.8, 0.04)),
                                  ("artillery", (0.8, 0.06), (0.2, 0.02))):
            lines.append("%s_fire = %s" % (kind, number(fire[0] + fire[1] * n)))
            lines.append("%s_shock = %s" % (kind, number(shock[0] + shock[1] * n)))
        lines.append("sprite_level = %d" % (3 if n >= 20 else 2 if n >= 10 else 1))
        lines += ["enable = %s" % unit[0] for unit in LAND if unit[7] == n]
    elif table == "naval":
        lines.append("naval_morale = %s" % number(2.0 + 0.1 * n))
        for kind in ("bigship", "lightship", "galley", "transport"):
            lines.append("%s_fire = %s" % (kind, number(0.5 + 0.05 * n)))
            lines.append("%s_shock = %s" % (kind, number(0.5 + 0.05 * n)))
        if n >= 3:
            lines.append("blockade = yes")
        if n >= 12:
            lines.append("reduced_naval_attrition = yes")
        lines += ["enable = %s" % ship[0] for ship in SHIPS if ship[6] == n]
    elif table == "production":
        lines.append("production_efficiency = %s" % number(0.10 + 0.02 * n))
        lines += ["%s = yes" % building for building in BUILDINGS_BY_LEVEL.get(n, [])]
    elif table == "trade":
        lines.append("trade_efficiency = %s" % number(0.10 + 0.02 * n))
        lines.append("merchants = yes")
        if n >= 6:
            lines.append("monopoly = yes")
    elif table == "government":
        ideas = 0 if n == 0 else min(8, 1 + (n - 1) // 4)
        lines.append("allowed_ideas = %d" % ideas)
        lines += ["%s = yes" % government for government in GOVERNMENTS_BY_LEVEL.get(n, [])]
    return lines


def write(path, text):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="latin-1", newline="\n") as handle:
        handle.write(text)


def main():
    for table in ("land", "naval", "production", "trade", "government"):
        blocks = ["# The %s technology table: one block per level, from the first.\n" % table]
        for n in range(LEVELS):
            body = ["\tid = %d" % n, "\taverage_year = %d" % average_year(n)]
            body += ["\t" + line for line in level_lines(table, n)]
            blocks.append("technology = {\n%s\n}\n" % "\n".join(body))
        write(os.path.join(COMMON, "technologies", table + ".txt"), "\n".join(blocks))
    for key, kind, group, morale, fire, shock, maneuver, _ in LAND:
        write(os.path.join(COMMON, "units", key + ".txt"),
              "type = %s\ntechnology_group = %s\nmaneuver = %d\n"
              "offensive_morale = %d\ndefensive_morale = %d\noffensive_fire = %d\ndefensive_fire = %d\n"
              "offensive_shock = %d\ndefensive_shock = %d\n"
              % (kind, group, maneuver, morale[0], morale[1], fire[0], fire[1], shock[0], shock[1]))
    for key, kind, group, hull, cannons, sail, _ in SHIPS:
        fire, shock = SHIP_FIRE[kind], SHIP_SHOCK[kind]
        write(os.path.join(COMMON, "units", key + ".txt"),
              "type = %s\ntechnology_group = %s\nmaneuver = 1\n"
              "offensive_morale = 2\ndefensive_morale = 2\noffensive_fire = %d\ndefensive_fire = %d\n"
              "offensive_shock = %d\ndefensive_shock = %d\nhull_size = %d\nbase_cannons = %d\nsail_speed = %d\n"
              % (kind, group, fire[0], fire[1], shock[0], shock[1], hull, cannons, sail))


if __name__ == "__main__":
    main()
