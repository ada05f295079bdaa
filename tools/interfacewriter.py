"""What the interface generators (tools/make_*_interface.py) write alike: the files themselves, a generator's marked
block of sprite types in data/interface/core.gfx with its textures, and the one-line widget blocks of the screens'
windows (centred windows on a frame, buttons with a text, instant text boxes, lists, edit boxes and check boxes).

Imported by the generators, which run from the repository root.
"""
import os

from make_interface_textures import write_tga

CORE_GFX = os.path.join("data", "interface", "core.gfx")
FONT = "interface_normal"
LIST_SCROLLBAR = "standard_list_scrollbar"
FRAME_SPRITE = "window_frame"


def write_text(path, text, encoding="ascii"):
    """Writes the text with Unix line ends."""
    with open(path, "w", encoding=encoding, newline="\n") as out:
        out.write(text)


def write_lines(path, lines, encoding="ascii"):
    """Writes the lines, each ended by a line end."""
    write_text(path, "\n".join(lines) + "\n", encoding)


def sprite_lines(name, texture, frames):
    """One sprite type of a texture in data/gfx/interface with its frames side by side."""
    return ["\tspriteType = {", f'\t\tname = "{name}"', f'\t\ttextureFile = "gfx/interface/{texture}"',
            f"\t\tnoOfFrames = {frames}", "\t\ttransparencecheck = yes", "\t}"]


def replace_marked_block(block, start, end, path=CORE_GFX):
    """Replaces the lines from start to end in the file with the block (which carries both marks), or puts the block
    before the file's last closing brace, that of its sprite types, when the file has no such block yet."""
    with open(path, encoding="ascii") as source:
        lines = source.read().split("\n")
    if start in lines:
        first = lines.index(start)
        del lines[first:lines.index(end) + 1]
    else:
        first = len(lines) - 1 - lines[::-1].index("}")
    lines[first:first] = block
    write_text(path, "\n".join(lines))


def write_sprites(sprites, start, end):
    """Writes a generator's sprites, given as (name, texture, frames, width, height, drawing): their marked block in
    core.gfx and their textures, each drawn by its function of x and y."""
    block = [start]
    for name, texture, frames, _, _, _ in sprites:
        block += sprite_lines(name, texture, frames)
    block.append(end)
    replace_marked_block(block, start, end)
    for _, texture, _, width, height, drawing in sprites:
        write_tga(texture, width, height, drawing)


def point(key, xy):
    return f"{key} = {{ x = {xy[0]} y = {xy[1]} }}"


def button(name, key, position, size, indent, font=FONT):
    """A button with a localised text that clicks."""
    return (f'{indent}guiButtonType = {{ name = "{name}" {point("position", position)} '
            f'{point("size", size)} buttonText = "{key}" buttonFont = "{font}" '
            f'clicksound = "click" }}\n')


def text_box(name, key, position, width, height, indent, font=FONT, fmt="left"):
    """An instant text box; with a key it shows that localised text until a view sets its own."""
    text = f'text = "{key}" ' if key else ""
    return (f'{indent}instantTextBoxType = {{ name = "{name}" {text}font = "{font}" '
            f'{point("position", position)} maxWidth = {width} maxHeight = {height} '
            f'format = {fmt} }}\n')


def frame(name, size, indent):
    """The framed background of a window of that size."""
    return (f'{indent}guiButtonType = {{ name = "{name}" quadTextureSprite = "{FRAME_SPRITE}" '
            f'{point("size", size)} }}\n')


def window_head(name, size, position, indent, background=None, orientation="CENTER"):
    """The opening of a window on its framed background ("<name>_bg" unless named), centred on the screen unless
    oriented otherwise: a centred window's position is its top-left corner's offset from the screen's centre. The
    caller closes the block."""
    background = background or f"{name}_bg"
    inner = indent + "\t"
    out = f"{indent}windowType = {{\n"
    out += f'{inner}name = "{name}"\n'
    out += f'{inner}background = "{background}"\n'
    out += f"{inner}{point('position', position)}\n"
    out += f"{inner}{point('size', size)}\n"
    out += f'{inner}orientation = "{orientation}"\n'
    out += frame(background, size, inner)
    return out


def centred_position(size):
    """The position that centres a window of that size on the screen."""
    return (-(size[0] // 2), -(size[1] // 2))


def list_box(name, position, size, indent, spacing=2):
    """A list with the upright list scroll bar."""
    return (f'{indent}listBoxType = {{ name = "{name}" {point("position", position)} '
            f'{point("size", size)} borderSize = {{ x = 2 y = 2 }} '
            f'scrollbarType = "{LIST_SCROLLBAR}" spacing = {spacing} }}\n')


def edit_box(name, position, size, indent, font=FONT, password=False):
    """A one-line edit box; a password box shows a mask character for each character typed."""
    masked = "password = yes " if password else ""
    return (f'{indent}editBoxType = {{ name = "{name}" {point("position", position)} '
            f'{point("size", size)} borderSize = {{ x = 4 y = 4 }} font = "{font}" {masked}}}\n')


def check_box(name, position, indent, sprite="button_standard"):
    return (f'{indent}checkboxType = {{ name = "{name}" quadTextureSprite = "{sprite}" '
            f'{point("position", position)} }}\n')
