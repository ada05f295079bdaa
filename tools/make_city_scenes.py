#!/usr/bin/env python3
"""Writes the sample city scenes of the province panel.

Per graphical culture: data/gfx/cityview/scenes/<culture>/positions.x, a text .x file whose frames are the scene's
locators (every building of data/common/buildings.txt but the fort levels, 40 generic houses, the fort walls, the
water and what covers it, the ground, the sky box and the cameras of the overview and of the close-ups), and the
culture's own meshes in data/gfx/cityview/objects/<culture>/. The meshes every culture shares go to
data/gfx/cityview/objects/common/. Every mesh is a box with a roof (or a flat plate) in material colours, no
textures. Also: the effect the scene is drawn with (data/gfx/fx/highlight.fx), the scene's light and water types
(data/interface/cityview.gfx) and the buildings page's "GFX_building_<culture>" strips (a marked block of
data/interface/core.gfx, textures in data/gfx/interface). Run from the repository root.

Locators are written as a right-handed modelling tool writes them: the game turns them into its own space by
negating the z of the translation and the two elements that couple x and z.
"""
import math
import os
import re
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_interface_textures import write_tga  # noqa: E402

CULTURES = os.path.join("data", "common", "graphicalculturetype.txt")
BUILDINGS = os.path.join("data", "common", "buildings.txt")
SCENES = os.path.join("data", "gfx", "cityview", "scenes")
OBJECTS = os.path.join("data", "gfx", "cityview", "objects")
EFFECT = os.path.join("data", "gfx", "fx", "highlight.fx")
TYPES = os.path.join("data", "interface", "cityview.gfx")
GFX = os.path.join("data", "interface", "core.gfx")
BLOCK_START = "\t# The buildings page's strips per graphical culture, written by tools/make_city_scenes.py."
BLOCK_END = "\t# End of the buildings page's strips."
STRIP_CELL = 40

# Wall, roof and ground colours of each culture's own meshes.
CULTURE_LOOKS = {
    "dozavere": {"wall": (0.82, 0.74, 0.60), "roof": (0.62, 0.22, 0.15), "ground": (0.36, 0.48, 0.22)},
    "skerrin": {"wall": (0.55, 0.45, 0.35), "roof": (0.30, 0.30, 0.34), "ground": (0.30, 0.44, 0.28)},
    "qesharic": {"wall": (0.92, 0.88, 0.78), "roof": (0.78, 0.68, 0.45), "ground": (0.70, 0.62, 0.42)},
    "isquenic": {"wall": (0.66, 0.36, 0.28), "roof": (0.20, 0.45, 0.30), "ground": (0.42, 0.50, 0.25)},
}

# The buildings every culture shares: (width, wall height, depth, roof height, wall colour, roof colour).
BUILDING_SHAPES = {
    "courthouse": (110, 70, 80, 40, (0.80, 0.78, 0.72), (0.35, 0.20, 0.15)),
    "customs_house": (90, 55, 70, 30, (0.70, 0.62, 0.48), (0.45, 0.25, 0.15)),
    "shipyard": (140, 45, 90, 35, (0.50, 0.38, 0.25), (0.35, 0.28, 0.20)),
    "drill_yard": (130, 30, 110, 10, (0.62, 0.55, 0.40), (0.40, 0.35, 0.25)),
    "granary": (70, 60, 70, 45, (0.75, 0.65, 0.40), (0.55, 0.40, 0.20)),
    "refinery": (100, 60, 70, 25, (0.45, 0.42, 0.40), (0.30, 0.25, 0.22)),
    "weapons": (100, 55, 70, 25, (0.40, 0.40, 0.45), (0.25, 0.25, 0.30)),
    "warf": (150, 50, 80, 30, (0.52, 0.40, 0.28), (0.30, 0.30, 0.32)),
    "textile": (100, 50, 75, 30, (0.78, 0.55, 0.55), (0.45, 0.25, 0.25)),
    "fine_arts_academy": (100, 75, 80, 35, (0.85, 0.85, 0.88), (0.30, 0.35, 0.55)),
    "university": (130, 85, 90, 45, (0.80, 0.72, 0.62), (0.25, 0.30, 0.45)),
}
# Where each building stands in the game's space (x, z) and its turn about y in degrees.
BUILDING_PLACES = {
    "temple": (40, 620, 0), "courthouse": (-240, 520, 10), "customs_house": (-330, 230, -5),
    "shipyard": (330, 200, 0), "drill_yard": (420, 760, 0), "granary": (-420, 760, 15),
    "refinery": (-160, 900, 0), "weapons": (60, 980, 0), "warf": (520, 420, -10),
    "textile": (240, 560, 5), "fine_arts_academy": (-60, 380, 0), "university": (260, 880, -8),
}
# The close-ups that have locators of their own; the manufactories share the university's.
OWN_CAMERAS = ["temple", "courthouse", "customs_house", "shipyard", "drill_yard", "granary", "university"]
HOUSE_COUNT = 40
FORT_WALLS = [(-600, 600, 90), (700, 600, 90), (50, 1180, 0), (-600, 1180, 0)]
WATER = (50, -120)
MAIN_CAMERA = ((47.4, 430.0, -560.0), (47.4, 0.0, 560.0))


def culture_names():
    with open(CULTURES, encoding="latin-1") as source:
        return source.read().split()


def building_keys():
    with open(BUILDINGS, encoding="latin-1") as source:
        text = re.sub(r"#[^\n]*", "", source.read())
    return re.findall(r"^([a-z_0-9]+)\s*=\s*\{", text, re.M)


# Meshes -----------------------------------------------------------------------------------------------------------

class Mesh:
    def __init__(self):
        self.vertices, self.normals, self.faces, self.materials, self.face_materials = [], [], [], [], []

    def material(self, colour, alpha=1.0):
        self.materials.append((colour, alpha))
        return len(self.materials) - 1

    def quad(self, corners, normal, material):
        first = len(self.vertices)
        self.vertices += corners
        self.normals += [normal] * len(corners)
        self.faces.append(list(range(first, first + len(corners))))
        self.face_materials.append(material)

    def box(self, x0, x1, y0, y1, z0, z1, material, inward=False):
        s = -1.0 if inward else 1.0
        self.quad([(x0, y0, z0), (x0, y1, z0), (x1, y1, z0), (x1, y0, z0)], (0, 0, -s), material)
        self.quad([(x1, y0, z1), (x1, y1, z1), (x0, y1, z1), (x0, y0, z1)], (0, 0, s), material)
        self.quad([(x0, y0, z1), (x0, y1, z1), (x0, y1, z0), (x0, y0, z0)], (-s, 0, 0), material)
        self.quad([(x1, y0, z0), (x1, y1, z0), (x1, y1, z1), (x1, y0, z1)], (s, 0, 0), material)
        self.quad([(x0, y1, z0), (x0, y1, z1), (x1, y1, z1), (x1, y1, z0)], (0, s, 0), material)
        self.quad([(x0, y0, z1), (x0, y0, z0), (x1, y0, z0), (x1, y0, z1)], (0, -s, 0), material)

    def roof(self, x0, x1, y, z0, z1, height, material):
        """A gable along x over the rectangle, its ridge at y + height."""
        zm = (z0 + z1) / 2.0
        top = y + height
        slope = math.hypot(height, (z1 - z0) / 2.0)
        nz, ny = height / slope, ((z1 - z0) / 2.0) / slope
        self.quad([(x0, y, z0), (x0, top, zm), (x1, top, zm), (x1, y, z0)], (0, ny, -nz), material)
        self.quad([(x1, y, z1), (x1, top, zm), (x0, top, zm), (x0, y, z1)], (0, ny, nz), material)
        self.quad([(x0, y, z1), (x0, top, zm), (x0, y, z0)], (-1, 0, 0), material)
        self.quad([(x1, y, z0), (x1, top, zm), (x1, y, z1)], (1, 0, 0), material)

    def plate(self, half_x, half_z, y, material):
        self.quad([(-half_x, y, -half_z), (-half_x, y, half_z), (half_x, y, half_z), (half_x, y, -half_z)],
                  (0, 1, 0), material)

    def text(self, name):
        f = "%.4f"
        lines = ["xof 0303txt 0032", "Mesh %s {" % name, " %d;" % len(self.vertices)]
        lines += [" %s;%s;%s;%s" % (f % x, f % y, f % z, "," if i + 1 < len(self.vertices) else ";")
                  for i, (x, y, z) in enumerate(self.vertices)]
        lines.append(" %d;" % len(self.faces))
        lines += [" %d;%s;%s" % (len(face), ",".join(str(v) for v in face), "," if i + 1 < len(self.faces) else ";")
                  for i, face in enumerate(self.faces)]
        lines.append(" MeshNormals {")
        lines.append("  %d;" % len(self.normals))
        lines += ["  %s;%s;%s;%s" % (f % x, f % y, f % z, "," if i + 1 < len(self.normals) else ";")
                  for i, (x, y, z) in enumerate(self.normals)]
        lines.append("  %d;" % len(self.faces))
        lines += ["  %d;%s;%s" % (len(face), ",".join(str(v) for v in face), "," if i + 1 < len(self.faces) else ";")
                  for i, face in enumerate(self.faces)]
        lines.append(" }")
        lines.append(" MeshMaterialList {")
        lines.append("  %d;" % len(self.materials))
        lines.append("  %d;" % len(self.face_materials))
        lines.append("  %s;;" % ",".join(str(m) for m in self.face_materials))
        for (r, g, b), alpha in self.materials:
            lines.append("  Material { %s;%s;%s;%s;; 8.0; 0.1;0.1;0.1;; 0.0;0.0;0.0;; }"
                         % (f % r, f % g, f % b, f % alpha))
        lines.append(" }")
        lines.append("}")
        return "\n".join(lines) + "\n"


def house_mesh(width, wall, depth, roof_height, wall_colour, roof_colour):
    mesh = Mesh()
    walls = mesh.material(wall_colour)
    roof = mesh.material(roof_colour)
    mesh.box(-width / 2.0, width / 2.0, 0, wall, -depth / 2.0, depth / 2.0, walls)
    mesh.roof(-width / 2.0 - 4, width / 2.0 + 4, wall, -depth / 2.0 - 4, depth / 2.0 + 4, roof_height, roof)
    return mesh


def temple_mesh(look):
    mesh = house_mesh(90, 80, 120, 50, look["wall"], look["roof"])
    tower = mesh.material(look["wall"])
    spire = mesh.material(look["roof"])
    mesh.box(-18, 18, 0, 170, -78, -42, tower)
    mesh.roof(-20, 20, 170, -80, -40, 60, spire)
    return mesh


def fort_mesh():
    """A stretch of wall along x with a tower at each end; the fort level stretches it upward."""
    mesh = Mesh()
    stone = mesh.material((0.55, 0.55, 0.52))
    top = mesh.material((0.42, 0.42, 0.40))
    mesh.box(-150, 150, 0, 45, -10, 10, stone)
    for x in (-150, 150):
        mesh.box(x - 22, x + 22, 0, 70, -22, 22, stone)
        mesh.box(x - 25, x + 25, 70, 78, -25, 25, top)
    for x in range(-130, 131, 26):
        mesh.box(x - 6, x + 6, 45, 55, -10, 10, top)
    return mesh


def plate_mesh(half_x, half_z, y, colour, alpha=1.0):
    mesh = Mesh()
    mesh.plate(half_x, half_z, y, mesh.material(colour, alpha))
    return mesh


def skybox_mesh():
    mesh = Mesh()
    mesh.box(-3000, 3000, -400, 2600, -3000, 3000, mesh.material((0.55, 0.72, 0.92)), inward=True)
    return mesh


def write(path, text):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="ascii", newline="\n") as out:
        out.write(text)


def write_meshes(cultures):
    common = os.path.join(OBJECTS, "common")
    for kind, shape in BUILDING_SHAPES.items():
        write(os.path.join(common, kind + ".x"), house_mesh(*shape).text(kind))
    write(os.path.join(common, "fort.x"), fort_mesh().text("fort"))
    write(os.path.join(common, "skybox.x"), skybox_mesh().text("skybox"))
    write(os.path.join(common, "waterplane.x"), plate_mesh(900, 230, 0, (0.15, 0.35, 0.55), 0.75).text("water"))
    write(os.path.join(common, "waterplane2.x"),
          plate_mesh(900, 230, 0, (0.35, 0.55, 0.70), 0.35).text("water2"))
    for culture in cultures:
        look = CULTURE_LOOKS[culture]
        folder = os.path.join(OBJECTS, culture)
        write(os.path.join(folder, "generichouse.x"),
              house_mesh(40, 28, 32, 20, look["wall"], look["roof"]).text("generichouse"))
        write(os.path.join(folder, "temple.x"), temple_mesh(look).text("temple"))
        write(os.path.join(folder, "ground.x"), plate_mesh(1300, 700, 0, look["ground"]).text("ground"))
        write(os.path.join(folder, "antiwater.x"), plate_mesh(910, 240, 0, look["ground"]).text("antiwater"))


# Scenes -----------------------------------------------------------------------------------------------------------

def locator(x, y, z, turn=0.0, scale=1.0):
    """The 16 numbers of a locator as the modelling tool writes it, from a place in the game's space."""
    a = math.radians(turn)
    c, s = math.cos(a) * scale, math.sin(a) * scale
    # The game's matrix: rows (c 0 -s 0) (0 1 0 0) (s 0 c 0) (x y z 1); the file's has the x-z coupling and z negated.
    return [c, 0.0, s, 0.0, 0.0, scale, 0.0, 0.0, -s, 0.0, c, 0.0, x, y, -z, 1.0]


class SceneWriter:
    def __init__(self):
        self.lines = ["xof 0303txt 0032", "", "Frame SCENE_ROOT {", matrix_text([1.0, 0, 0, 0, 0, 1.0, 0, 0,
                                                                                  0, 0, 1.0, 0, 0, 0, 0, 1.0], 1)]

    def frame(self, name, values):
        self.lines += [" Frame %s {" % name, matrix_text(values, 2), " }"]

    def text(self):
        return "\n".join(self.lines + ["}"]) + "\n"


def matrix_text(values, depth):
    pad = " " * depth
    return pad + "FrameTransformMatrix { " + ",".join(number(v) for v in values) + ";; }"


def number(value):
    """Four decimals, never a negative zero."""
    text = "%.4f" % value
    return "0.0000" if text == "-0.0000" else text


def house_places(culture_index):
    """Forty houses in rows between the buildings, shifted a little per culture."""
    places = []
    step = 0
    for row in range(5):
        for column in range(8):
            x = -520 + column * 150 + (row % 2) * 70 + (culture_index * 13) % 40
            z = 160 + row * 200 + ((column * 37 + culture_index * 11) % 60)
            turn = ((column * 23 + row * 41 + culture_index * 7) % 30) - 15
            places.append((x, z, turn))
            step += 1
    return places[:HOUSE_COUNT]


def camera_for(x, z):
    return (x - 70, 250.0, z - 560), (x, 70.0, z)


def scene_text(culture_index, keys):
    scene = SceneWriter()
    # What the modelling tool leaves behind: its views and the ground helper, never placed.
    for name in ("persp", "top", "front", "side", "groundPlane_transform"):
        scene.frame(name, locator(0, 0, 0))
    scene.frame("ground_0", locator(50, 0, 800))
    scene.frame("skybox_0", locator(47.4, 0, 0))
    scene.frame("water_0", locator(WATER[0], 2, WATER[1]))
    scene.frame("antiwater_0", locator(WATER[0], 8, WATER[1]))
    for key in keys:
        if key in BUILDING_PLACES:
            x, z, turn = BUILDING_PLACES[key]
            scene.frame(key + "_0", locator(x, 0, z, turn))
    for i, (x, z, turn) in enumerate(house_places(culture_index)):
        scene.frame("generichouse_%d" % i, locator(x, 0, z, turn))
    for i, (x, z, turn) in enumerate(FORT_WALLS):
        scene.frame("fort_%d" % i, locator(x, 0, z, turn))
    (cx, cy, cz), (tx, ty, tz) = MAIN_CAMERA
    scene.frame("camera_main", locator(cx, cy, cz))
    scene.frame("target_main", locator(tx, ty, tz))
    for key in OWN_CAMERAS:
        x, z, _ = BUILDING_PLACES[key]
        (cx, cy, cz), (tx, ty, tz) = camera_for(x, z)
        scene.frame("camera_" + key, locator(cx, cy, cz))
        scene.frame("target_" + key, locator(tx, ty, tz))
    # The fort levels look at the back wall.
    for key in keys:
        if key.startswith("fort"):
            x, z, _ = FORT_WALLS[2]
            (cx, cy, cz), (tx, ty, tz) = camera_for(x, z)
            scene.frame("camera_" + key, locator(cx, cy + 60, cz))
            scene.frame("target_" + key, locator(tx, ty, tz))
    return scene.text()


# Effect and types -------------------------------------------------------------------------------------------------

EFFECT_TEXT = """// The city scene's meshes: material colours lit by the scene's light and faded into the sky by distance.
// NoGlow draws an object as it is, TGlowAndTexture the object under the mouse (brighter, with a warm rim),
// NoLighting the sky box in its own colour. Written by tools/make_city_scenes.py.

mat4 WorldMatrix;
mat4 WorldViewMatrix;
mat4 WorldViewProjectionMatrix;
vec4 LightDirection;
vec4 LightColor;
vec4 LightAmbient;
vec4 Diffuse;
float FogStart;
float FogEnd;

varying vec3 SceneNormal;
varying float SceneDepth;

const vec3 FogColour = vec3(0.8667, 0.9333, 1.0);

vec4 SceneVertex()
{
    SceneNormal = normalize((vec4(gl_Normal, 0.0) * WorldMatrix).xyz);
    SceneDepth = (gl_Vertex * WorldViewMatrix).z;
    return gl_Vertex * WorldViewProjectionMatrix;
}

vec3 Lit()
{
    float light = max(dot(normalize(SceneNormal), -LightDirection.xyz), 0.0);
    return Diffuse.rgb * clamp(LightColor.rgb * light + LightAmbient.rgb, 0.0, 1.0);
}

vec3 Fogged(vec3 colour)
{
    float range = max(FogEnd - FogStart, 1.0);
    float near = clamp((FogEnd - SceneDepth) / range, 0.0, 1.0);
    return mix(FogColour, colour, near);
}

vec4 SceneColour()
{
    return vec4(Fogged(Lit()), Diffuse.a);
}

vec4 GlowColour()
{
    vec3 normal = normalize(SceneNormal);
    float rim = 1.0 - abs(normal.y);
    vec3 glow = Lit() * 1.15 + vec3(0.16, 0.13, 0.04) + vec3(0.14, 0.11, 0.03) * rim;
    return vec4(Fogged(clamp(glow, 0.0, 1.0)), Diffuse.a);
}

vec4 SkyColour()
{
    return vec4(Diffuse.rgb, 1.0);
}

technique NoGlow
{
    pass Lit
    {
        VertexProgram = compile vp SceneVertex();
        FragmentProgram = compile fp SceneColour();
        CullMode = None;
        SrcBlend = SrcAlpha;
        DestBlend = InvSrcAlpha;
    }
}

technique TGlowAndTexture
{
    pass Glow
    {
        VertexProgram = compile vp SceneVertex();
        FragmentProgram = compile fp GlowColour();
        CullMode = None;
        SrcBlend = SrcAlpha;
        DestBlend = InvSrcAlpha;
    }
}

technique NoLighting
{
    pass Sky
    {
        VertexProgram = compile vp SceneVertex();
        FragmentProgram = compile fp SkyColour();
        CullMode = None;
        ZWriteEnable = false;
    }
}
"""

TYPES_TEXT = """# The city scene's own types: its light (the province panel blends the three numbered lights per province into the
# scene's) and the two water planes that show a harbour. Written by tools/make_city_scenes.py.

lightTypes = {
\tlightType = {
\t\tname = "CityLight"
\t\tlight = "DirectionalLight"
\t\tdiffuse = { 1.0 0.96 0.88 1.0 }
\t\tambient = { 0.40 0.40 0.44 1.0 }
\t\tdirection = { 0.5 -0.8 0.4 }
\t}
\tlightType = {
\t\tname = "CityLight0"
\t\tlight = "DirectionalLight"
\t\tdiffuse = { 1.0 0.95 0.85 1.0 }
\t\tambient = { 0.42 0.40 0.38 1.0 }
\t\tdirection = { 0.6 -0.7 0.3 }
\t}
\tlightType = {
\t\tname = "CityLight1"
\t\tlight = "DirectionalLight"
\t\tdiffuse = { 0.95 0.80 0.62 1.0 }
\t\tambient = { 0.38 0.34 0.32 1.0 }
\t\tdirection = { -0.5 -0.6 0.5 }
\t}
\tlightType = {
\t\tname = "CityLight2"
\t\tlight = "DirectionalLight"
\t\tdiffuse = { 0.85 0.90 1.0 1.0 }
\t\tambient = { 0.36 0.38 0.44 1.0 }
\t\tdirection = { 0.1 -0.9 0.6 }
\t}
}

objectTypes = {
\tmeshType = {
\t\tname = "WaterPlane"
\t\txFile = "gfx/cityview/objects/common/waterplane.x"
\t\teffectFile = "gfx/FX/highlight.fx"
\t}
\tmeshType = {
\t\tname = "WaterPlane2"
\t\txFile = "gfx/cityview/objects/common/waterplane2.x"
\t\teffectFile = "gfx/FX/highlight.fx"
\t}
}
"""


# The buildings page's strips ----------------------------------------------------------------------------------------

def strip_drawing(culture, keys):
    look = CULTURE_LOOKS[culture]
    wall = tuple(int(255 * v) for v in look["wall"])
    roof = tuple(int(255 * v) for v in look["roof"])

    def draw(x, y):
        frame, fx = x // STRIP_CELL, x % STRIP_CELL
        if fx < 2 or fx > STRIP_CELL - 3 or y < 2 or y > STRIP_CELL - 3:
            return (40, 30, 20, 255)
        # A house whose height grows with the building's place in the database.
        height = 8 + (frame * 3) % 14
        eave = STRIP_CELL - 6 - height
        if y >= eave and 8 <= fx <= STRIP_CELL - 9:
            return wall + (255,)
        if eave - 10 <= y < eave and abs(fx - STRIP_CELL // 2) <= (y - (eave - 10)) + 4:
            return roof + (255,)
        return (120, 150, 190, 255)
    return draw


def write_strips(cultures, keys):
    with open(GFX, encoding="ascii") as source:
        lines = source.read().split("\n")
    if BLOCK_START in lines:
        first = lines.index(BLOCK_START)
        del lines[first:lines.index(BLOCK_END) + 1]
    else:
        first = len(lines) - 1 - lines[::-1].index("}")
    block = [BLOCK_START]
    for culture in cultures:
        texture = "building_%s.tga" % culture
        block += ["\tspriteType = {", '\t\tname = "GFX_building_%s"' % culture,
                  '\t\ttextureFile = "gfx/interface/%s"' % texture, "\t\tnoOfFrames = %d" % len(keys),
                  "\t\ttransparencecheck = yes", "\t}"]
        write_tga(texture, STRIP_CELL * len(keys), STRIP_CELL, strip_drawing(culture, keys))
    block.append(BLOCK_END)
    lines[first:first] = block
    with open(GFX, "w", encoding="ascii", newline="\n") as out:
        out.write("\n".join(lines))


def main():
    cultures = culture_names()
    keys = building_keys()
    write_meshes(cultures)
    for index, culture in enumerate(cultures):
        write(os.path.join(SCENES, culture, "positions.x"), scene_text(index, keys))
    write(EFFECT, EFFECT_TEXT)
    write(TYPES, TYPES_TEXT)
    write_strips(cultures, keys)


if __name__ == "__main__":
    main()
