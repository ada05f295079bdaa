#!/usr/bin/env python3
"""Writes the tutorial's interface: data/interface/tutorial.gui, the front end's chapter screen "tutorial_panel" with
its eight chapter buttons and its Back button, and the windows the chapters' pages open: the plain page's window with
its lines of text and its Next button, a note window, and the interactive page's instruction, hint and completion
windows.

Run from the repository root.
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import interfacewriter  # noqa: E402

GUI = os.path.join("data", "interface", "tutorial.gui")
FONT = "interface_normal"
TITLE_FONT = "interface_title"

BUTTON = (280, 28)
BUTTON_GAP = 36
SMALL_BUTTON = (120, 28)
LINE = 22

# The chapter buttons in their order on the screen: name and text key. The names fix the chapter each one starts.
CHAPTER_BUTTONS = [
    ("tutorial_button_1a", "TUTORIAL_BUTTON_1A"),
    ("tutorial_button_1b", "TUTORIAL_BUTTON_1B"),
    ("tutorial_button_1c", "TUTORIAL_BUTTON_1C"),
    ("tutorial_button_1d", "TUTORIAL_BUTTON_1D"),
    ("tutorial_button_3a", "TUTORIAL_BUTTON_3A"),
    ("tutorial_button_2a", "TUTORIAL_BUTTON_2A"),
    ("tutorial_button_2b", "TUTORIAL_BUTTON_2B"),
    ("tutorial_button_2c", "TUTORIAL_BUTTON_2C"),
]

# The pages' windows: name, size, position (from the screen's centre), lines of text, and buttons (name, text key).
PAGE_WINDOWS = [
    ("tutorial_window", (460, 200), (-230, 140), 5, [("NextButton", "TUTORIAL_NEXT")]),
    ("tutorial_note_window", (300, 60), (-470, -300), 0, []),
    ("tutorial_instruction_window", (420, 150), (-210, 200), 3,
     [("NextButton", "TUTORIAL_NEXT"), ("HintButton", "TUTORIAL_HINT")]),
    ("tutorial_hint_window", (360, 110), (-180, 40), 2, [("CloseButton", "TUTORIAL_CLOSE")]),
    ("tutorial_done_window", (360, 110), (-180, 40), 2, [("NextButton", "TUTORIAL_NEXT")]),
]
# The note window's fixed text.
NOTE_KEY = "TUTORIAL_NOTE"


text_box = interfacewriter.text_box
button = interfacewriter.button
window_head = interfacewriter.window_head


def chapter_panel():
    size = (BUTTON[0] + 40, 100 + BUTTON_GAP * (len(CHAPTER_BUTTONS) + 1))
    out = window_head("tutorial_panel", size, (-(size[0] // 2), -(size[1] // 2)), "\t")
    out += text_box("tutorial_title", "FE_TUTORIAL", (20, 12), BUTTON[0], 28, "\t\t", TITLE_FONT, "centre")
    for i, (name, key) in enumerate(CHAPTER_BUTTONS):
        out += button(name, key, (20, 50 + BUTTON_GAP * i), BUTTON, "\t\t")
    out += button("back_button", "FE_BACK", (20, 50 + BUTTON_GAP * len(CHAPTER_BUTTONS) + 16), BUTTON, "\t\t")
    out += "\t}\n"
    return out


def page_window(name, size, position, lines, buttons):
    out = window_head(name, size, position, "\t")
    for i in range(lines):
        out += text_box(f"Text{i + 1}", None, (16, 14 + LINE * i), size[0] - 32, LINE, "\t\t")
    if name == "tutorial_note_window":
        out += text_box("note_text", NOTE_KEY, (16, 20), size[0] - 32, LINE, "\t\t")
    for i, (button_name, key) in enumerate(buttons):
        x = size[0] - 16 - SMALL_BUTTON[0] - i * (SMALL_BUTTON[0] + 10)
        out += button(button_name, key, (x, size[1] - 16 - SMALL_BUTTON[1]), SMALL_BUTTON, "\t\t")
    out += "\t}\n"
    return out


def main():
    out = "# The tutorial's chapter screen and the windows of its pages.\n"
    out += "# Written by tools/make_tutorial_interface.py.\n\n"
    out += "guitypes = {\n"
    out += chapter_panel()
    for name, size, position, lines, buttons in PAGE_WINDOWS:
        out += page_window(name, size, position, lines, buttons)
    out += "}\n"
    interfacewriter.write_text(GUI, out, "latin-1")


if __name__ == "__main__":
    main()
