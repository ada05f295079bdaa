#!/usr/bin/env python3
"""Lists the localisation keys that the data files name and the localisation tables lack: the provinces' PROV<id>,
the terrain tags, the continents and the keys of the rule files, each with the suffixes its texts need. Prints one
key a line; exits 1 when any is missing. Run it from anywhere."""
import pathlib
import re
import sys

DATA = pathlib.Path(__file__).resolve().parent.parent / "data"


def strip_comments(text):
    return re.sub(r"#[^\n]*", "", text)


def blocks(text):
    """The top-level statements of a file: (key, body text or value)."""
    text = strip_comments(text)
    result = []
    i = 0
    pattern = re.compile(r"\s*([A-Za-z0-9_.\-]+)\s*=\s*")
    while i < len(text):
        match = pattern.match(text, i)
        if not match:
            i += 1
            continue
        key = match.group(1)
        i = match.end()
        if i < len(text) and text[i] == "{":
            depth = 0
            start = i
            while i < len(text):
                if text[i] == "{":
                    depth += 1
                elif text[i] == "}":
                    depth -= 1
                    if depth == 0:
                        break
                i += 1
            result.append((key, text[start + 1:i]))
            i += 1
        else:
            value = re.match(r'"[^"]*"|\S+', text[i:])
            result.append((key, value.group(0) if value else ""))
            i += value.end() if value else 1
    return result


def read(path):
    return (DATA / path).read_text(encoding="latin-1")


def required_keys():
    keys = []
    for i in range(1, 88):
        keys.append("PROV%d" % i)
    keys += [k for k, _ in blocks(read("map/terrain_types.txt"))]
    keys += [k for k, _ in blocks(read("map/continents.txt"))]
    for group, body in blocks(read("common/cultures.txt")):
        keys.append(group)
        keys += re.findall(r"[A-Za-z_]+", body)
    for group, body in blocks(read("common/religion.txt")):
        keys.append(group)
        keys += [k for k, _ in blocks(body)]
    for key, _ in blocks(read("common/governments.txt")):
        keys += [key, key + "_desc", key + "_ruler", key + "_ruler_female"]
    for group, body in blocks(read("common/ideas.txt")):
        keys.append(group)
        for idea, _ in blocks(body):
            keys += [idea, idea + "_desc"]
    for key, _ in blocks(read("common/policies.txt")):
        keys += [key, key + "_left", key + "_right"]
    for key, _ in blocks(read("common/buildings.txt")):
        keys += [key, key + "_short"]
    for key, _ in blocks(read("common/tradegoods.txt")):
        keys += [key, key + "DESC"]
    for key, _ in blocks(read("common/advisortypes.txt")):
        keys += [key, key + "_desc"]
    for key, _ in blocks(read("common/spies.txt")):
        keys += [key, key + "_desc"]
    for key, body in blocks(read("common/technology.txt")):
        if key == "tables":
            for table, _ in blocks(body):
                keys += [table, table + "_short"]
        elif key == "groups":
            keys += [group for group, _ in blocks(body)]
    for unit in sorted((DATA / "common" / "units").glob("*.txt")):
        keys += [unit.stem, unit.stem + "DESCR"]
    keys += [k for k, _ in blocks(read("common/natives.txt"))]
    for source in ("common/static_modifiers.txt", "common/triggered_modifiers.txt"):
        for key, _ in blocks(read(source)):
            keys += [key, "desc_" + key]
    for _, body in blocks(read("common/bookmarks.txt")):
        keys += re.findall(r'(?:name|desc)\s*=\s*"([^"]+)"', body)
    for events in sorted((DATA / "events").glob("*.txt")):
        keys += re.findall(r'(?:name|desc)\s*=\s*"([^"]+)"', strip_comments(events.read_text(encoding="latin-1")))
    seen = set()
    return [k for k in keys if not (k in seen or seen.add(k))]


def known_keys():
    known = set()
    for table in (DATA / "localisation").glob("*.csv"):
        for line in table.read_text(encoding="latin-1").splitlines():
            if line and not line.startswith("#"):
                known.add(line.split(";", 1)[0])
    return known


def main():
    known = known_keys()
    missing = [k for k in required_keys() if k not in known]
    for key in missing:
        print(key)
    return 1 if missing else 0


if __name__ == "__main__":
    sys.exit(main())
