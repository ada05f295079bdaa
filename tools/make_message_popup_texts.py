#!/usr/bin/env python3
"""Writes data/localisation/messagepopups.csv: the popup and map texts of every message type that pops up or shows on
the map, and the texts of the message settings and their dialogs.

A popup's header is the type's settings name, its first line the type's log line (same parameters), the other lines
absent ("*"); a map text is the log line. Every language repeats the English text. Run from the repository root.
"""
import os
import re

TYPES = os.path.join("data", "interface", "messagetypes.txt")
MESSAGES = os.path.join("data", "localisation", "messages.csv")
OUTPUT = os.path.join("data", "localisation", "messagepopups.csv")
LANGUAGES = 13
HEADER = "#CODE;ENGLISH;FRENCH;GERMAN;POLISH;SPANISH;ITALIAN;SWEDISH;CZECH;HUNGARIAN;DUTCH;PORTUGESE;RUSSIAN;FINNISH;"

FIXED = [
    ("RESTART_REQ", "Restart Required"),
    ("RESTART_REQ_DESC", "The message settings go back to their defaults when the game is started again."),
    ("MESSAGE_IS_LOG", "Shown in the message log: $TRUTH$"),
    ("MESSAGE_IS_POPUP", "Shown in a popup: $TRUTH$"),
    ("MESSAGE_IS_ONMAP", "Shown on the map: $TRUTH$"),
    ("MESSAGE_SETTING_TRUE", "yes"),
    ("MESSAGE_SETTING_FALSE", "no"),
    ("MESSAGE_SETTING_OK", "OK"),
    ("MESSAGE_SETTING_CANCEL", "Cancel"),
    ("MESSAGE_LOG_LINE", "-"),
    ("MESSAGE_SETTING_CHANGE", "Change"),
    ("DIALOG_AGREEBUTTON", "Agree"),
    ("DIALOG_DECLINEBUTTON", "Decline"),
]


def row(key, text):
    return ";".join([key] + [text] * LANGUAGES) + ";"


def main():
    types = re.findall(r"(\w+)\s*=\s*\{([^}]*)\}", open(TYPES, encoding="latin-1").read())
    english = {}
    for line in open(MESSAGES, encoding="latin-1"):
        if line.startswith("#") or ";" not in line:
            continue
        parts = line.split(";")
        english[parts[0]] = parts[1]
    lines = [HEADER, "# The popups and map texts of messages, and the message settings' own texts."]
    for key, text in FIXED:
        lines.append(row(key, text))
    for name, block in types:
        shows = re.search(r"\b(popup|pausepopup|onmap)\s*=\s*yes", block)
        if not shows:
            continue
        log = english.get(name + "_LOG", name)
        lines.append(row(name + "_MAP", log))
        lines.append(row(name + "_HEADER", english.get(name + "_SETUP", name)))
        lines.append(row(name + "_1", log))
        for i in range(2, 7):
            lines.append(row(f"{name}_{i}", "*"))
        lines.append(row(name + "_BTN1", "Very well"))
        lines.append(row(name + "_BTN2", "Close"))
        lines.append(row(name + "_BTN3", "Show me"))
    with open(OUTPUT, "w", encoding="latin-1", newline="\n") as out:
        out.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()
