#!/usr/bin/env python3
"""Writes port/shell/d3d9/glenumnames.inc: the name of each OpenGL enum value,
for the recorded GL call lines. The first name a value has in gl.h, then
glext.h, wins (so the core names come before the extension aliases); bit
masks and values below 0x100 are left out (they are printed as numbers)."""
import re
import sys

names = {}
for header in ("/usr/include/GL/gl.h", "/usr/include/GL/glext.h"):
    for line in open(header, encoding="latin-1"):
        m = re.match(r"#define\s+(GL_[A-Za-z0-9_]+)\s+(0x[0-9A-Fa-f]+|\d+)\s*$", line)
        if not m:
            continue
        name, value = m.group(1), int(m.group(2), 0)
        if value < 0x100 or value > 0xFFFFF or "_BIT" in name:
            continue
        names.setdefault(value, name)

out = sys.argv[1] if len(sys.argv) > 1 else "port/shell/d3d9/glenumnames.inc"
with open(out, "w") as f:
    f.write("// OpenGL enum names by value, made by tools/gen_glenumnames.py from the system's GL headers.\n")
    for value in sorted(names):
        f.write("{0x%05X, \"%s\"},\n" % (value, names[value]))
