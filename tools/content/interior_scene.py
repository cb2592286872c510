#!/usr/bin/env python3
"""Writes the interior scene, content/scenes/scene3.json, and its pictures under
content/sprites/Interior.

    python3 tools/content/interior_scene.py        (from anywhere; paths follow this file)

The car is seen from its side, front to the right, as a cut-away cabin: the child puts in the
dashboard (which the screw machine screws down and the glue tube glues along its foot), the
steering wheel, the console and the two seats from the grid, tightens the back seat with the
wrench, and then fits the gear stick, the headrests, the rear speaker, the mirror and the pedals.
Each part and its place share one picture (PARTS), drawn once in pixels; the grid items show the
same picture small. The tools are drawn around their working points: the machine's bit tip, the
tube's nozzle, the wrench's jaw. Everything is deterministic: run it again and the files come out
the same.

World units: 100 px of art per unit; the camera shows 13.6 x 7.68 units around (0, 0).
"""

import scene_kit as kit
from scene_kit import HIDDEN, box, comp, obj, particles, r4, rigidbody

ART = "Interior/"
OUTLINE = "#263238"
HALF = [1, 1, 1, 0.5]


def sprite(image, size, order, pivot=None, color=None):
    """A picture of the interior's art (under content/sprites/Interior)."""
    return kit.sprite(ART + image, size, order, pivot, color)


def svg(w, h, body, defs=""):
    head = kit.svg_open(w, h)
    return head + ("<defs>%s</defs>\n" % defs if defs else "") + body + "</svg>\n"


def shade(name, top, bottom):
    """A top-to-bottom gradient: the light from the top left."""
    return ('<linearGradient id="%s" x1="0%%" y1="0%%" x2="0%%" y2="100%%"><stop offset="0" '
            'stop-color="%s"/><stop offset="1" stop-color="%s"/></linearGradient>' % (name, top, bottom))


def line(d, color, width, fill="none"):
    return ('<path d="%s" fill="%s" stroke="%s" stroke-width="%s" stroke-linecap="round" '
            'stroke-linejoin="round"/>\n' % (d, fill, color, width))


def rect(x, y, w, h, rx, fill, stroke=OUTLINE, width=6):
    return ('<rect x="%s" y="%s" width="%s" height="%s" rx="%s" fill="%s" stroke="%s" '
            'stroke-width="%s"/>\n' % (x, y, w, h, rx, fill, stroke, width))


def circle(cx, cy, r, fill, stroke=OUTLINE, width=6):
    return ('<circle cx="%s" cy="%s" r="%s" fill="%s" stroke="%s" stroke-width="%s"/>\n'
            % (cx, cy, r, fill, stroke, width))


# ---- The parts: their places on the car and their pictures -----------------------------------
#
# k: (what, place centre x, y, width, height). Places lie on the car at y >= -1, clear of both
# work spots; the later parts (6 .. 11) are small enough for the lower work spot. The glue runs
# along y 0 from x 4.3 to 1.3, between the dashboard and the console, under nothing else.

PARTS = {
    1: ("dashboard", 3.2, 1.0, 2.2, 0.9),
    2: ("steering", 1.7, 1.25, 1.0, 1.0),
    3: ("console", 3.2, -0.55, 1.2, 0.8),
    4: ("frontseat", 0.2, 0.1, 1.4, 2.2),
    5: ("backseat", -2.6, 0.1, 2.0, 2.2),
    6: ("gearstick", 1.3, -0.55, 0.4, 0.9),
    7: ("fronthead", -0.08, 1.38, 0.8, 0.5),
    8: ("backhead", -3.11, 1.38, 0.9, 0.5),
    9: ("speaker", -4.35, 0.6, 1.2, 0.5),
    10: ("mirror", 1.2, 2.35, 0.7, 0.3),
    11: ("pedals", 2.2, -0.7, 0.6, 0.6),
}
GRID_SPOT = (2.73, -2.04)        # where grid parts wait (Interior's table)
LATER_SPOT = (2.7, -2.98)        # where the later parts wait
PART_START_Y = -6                # below the work spots, out of sight

SCREW = (2.45, 0.95)             # on the dashboard, clear of the machine's way up at x 1.33
BOLT = (-3.12, -0.19)            # on the back seat, where the fixed wrench's jaw goes
DOT1 = (4.3, 0)                  # inside the tube's window
GLUE_END = (1.3, 0)
GLUE_DOTS = 21


def part_body(k):
    """The picture of part K in its own pixels (its place's size times 100)."""
    what = PARTS[k][0]
    if what == "dashboard":
        return (shade("g", "#4f6470", "#2e3d44"),
                line("M 8,84 L 8,34 Q 10,8 50,8 L 190,8 Q 212,8 212,30 L 212,84 Z", OUTLINE, 6,
                     "url(#g)")
                + line("M 26,22 H 190", "#6d8592", 6)
                + circle(88, 50, 18, "#e3f2fd", OUTLINE, 5) + circle(132, 50, 18, "#e3f2fd", OUTLINE, 5)
                + line("M 88,50 L 97,39 M 132,50 L 121,40", "#ef476f", 5)
                + rect(160, 36, 42, 16, 8, "#78909c", OUTLINE, 4)
                + rect(160, 58, 42, 16, 8, "#78909c", OUTLINE, 4))
    if what == "steering":
        return ("", circle(50, 50, 40, "none", OUTLINE, 18) + circle(50, 50, 40, "none", "#37474f", 10)
                + line("M 14,50 H 86 M 50,50 V 88", OUTLINE, 14) + line("M 14,50 H 86 M 50,50 V 88", "#546e7a", 7)
                + circle(50, 50, 15, "#ffd166", OUTLINE, 5) + line("M 24,26 Q 36,14 52,12", "#78909c", 4))
    if what == "console":
        return (shade("g", "#cfd8dc", "#90a4ae"),
                rect(6, 6, 108, 68, 14, "url(#g)")
                + rect(20, 16, 56, 26, 6, "#118ab2", OUTLINE, 4) + line("M 28,24 H 50", "#7fd3f0", 4)
                + circle(94, 29, 9, "#ffd166", OUTLINE, 4)
                + circle(30, 57, 7, "#ef476f", OUTLINE, 3) + circle(52, 57, 7, "#06d6a0", OUTLINE, 3)
                + circle(74, 57, 7, "#9b5de5", OUTLINE, 3))
    if what in ("frontseat", "backseat"):
        w, h = int(PARTS[k][3] * 100), int(PARTS[k][4] * 100)
        top, bottom = ("#f58aa5", "#d13a62") if what == "frontseat" else ("#4fb3d8", "#0d6f93")
        back_w = 58 if what == "frontseat" else 70
        body = (line("M 14,%d L 10,30 Q 10,8 32,8 L %d,8 Q %d,8 %d,30 L %d,%d Z"
                     % (h - 70, back_w, back_w + 18, back_w + 18, back_w + 10, h - 70),
                     OUTLINE, 6, "url(#g)")
                + line("M 24,24 Q 30,16 %d,16" % (back_w - 4), "#ffffff", 5)
                + rect(8, h - 84, w - 16, 50, 22, "url(#g)")
                + line("M 26,%d H %d" % (h - 70, w - 28), "#ffffff", 5)
                + rect(30, h - 36, 16, 30, 4, "#78909c", OUTLINE, 4)
                + rect(w - 46, h - 36, 16, 30, 4, "#78909c", OUTLINE, 4))
        if what == "backseat":
            bx, by = (BOLT[0] - PARTS[k][1] + PARTS[k][3] / 2) * 100, (PARTS[k][2] + PARTS[k][4] / 2 - BOLT[1]) * 100
            body += (circle(r4(bx), r4(by), 13, "#cfd8dc", OUTLINE, 5)
                     + line("M %s,%s h 12" % (r4(bx - 6), r4(by)), OUTLINE, 4))
        return (shade("g", top, bottom), body)
    if what == "gearstick":
        return ("", rect(8, 62, 24, 24, 6, "#37474f") + line("M 20,64 V 24", OUTLINE, 12)
                + line("M 20,64 V 24", "#b0bec5", 5) + circle(20, 18, 12, "#ef476f", OUTLINE, 5))
    if what in ("fronthead", "backhead"):
        w = int(PARTS[k][3] * 100)
        top, bottom = ("#f58aa5", "#d13a62") if what == "fronthead" else ("#4fb3d8", "#0d6f93")
        return (shade("g", top, bottom), rect(6, 6, w - 12, 30, 14, "url(#g)")
                + line("M %d,36 V 46 M %d,36 V 46" % (w / 2 - 12, w / 2 + 12), OUTLINE, 6))
    if what == "speaker":
        return (shade("g", "#546e7a", "#37474f"), rect(6, 6, 108, 38, 12, "url(#g)")
                + circle(34, 25, 12, "#90a4ae", OUTLINE, 4) + circle(34, 25, 4, OUTLINE, OUTLINE, 2)
                + circle(86, 25, 12, "#90a4ae", OUTLINE, 4) + circle(86, 25, 4, OUTLINE, OUTLINE, 2))
    if what == "mirror":
        return ("", line("M 35,4 V 10", OUTLINE, 6) + rect(6, 8, 58, 18, 9, "#cfd8dc")
                + line("M 16,14 H 40", "#ffffff", 4))
    # pedals
    return ("", line("M 16,6 V 34 M 44,6 V 34", OUTLINE, 8)
            + rect(4, 30, 24, 24, 6, "#37474f") + rect(32, 34, 24, 20, 6, "#37474f")
            + line("M 10,40 H 22 M 38,42 H 50", "#78909c", 3))


def part_picture(k):
    w, h = int(PARTS[k][3] * 100), int(PARTS[k][4] * 100)
    defs, body = part_body(k)
    return svg(w, h, body, defs)


def item_picture(k):
    """Grid item K: a tile with part K drawn small in it."""
    w, h = int(PARTS[k][3] * 100), int(PARTS[k][4] * 100)
    defs, body = part_body(k)
    scale = min(100 / w, 70 / h)
    dx, dy = 70 - w * scale / 2, 50 - h * scale / 2
    tile = rect(5, 5, 130, 90, 18, "#ffffff", OUTLINE, 6) + line("M 22,16 H 118", "#e3f2fd", 6)
    return svg(140, 100, tile + '<g transform="translate(%s %s) scale(%s)">\n%s</g>\n'
               % (r4(dx), r4(dy), r4(scale), body), defs)


# ---- Tools ------------------------------------------------------------------------------------

# The machine, 220 x 255 px: the bit's tip at px (5, 55); the body runs right, the grip hangs
# right-below the tip (x 0.49 .. 1.49, y -1.92 .. -0.07 from it, where the code puts its collider).
MACHINE_SIZE = (2.2, 2.55)
MACHINE_PIVOT = (5 / 220, 1 - 55 / 255)
MACHINE_PICTURE = svg(220, 255, (
    line("M 6,55 L 40,55", OUTLINE, 14) + line("M 6,55 L 40,55", "#cfd8dc", 6)
    + line("M 12,49 l 6,12 M 22,49 l 6,12 M 32,49 l 6,12", "#78909c", 3)
    + rect(38, 40, 20, 30, 6, "#37474f")
    + line("M 66,92 L 150,92 L 156,240 Q 156,248 148,248 L 82,248 Q 72,248 70,238 Z", OUTLINE, 6, "#37474f")
    + line("M 84,120 h 50 M 86,150 h 50 M 88,180 h 50 M 90,210 h 50", "#546e7a", 6)
    + rect(52, 100, 16, 34, 7, "#ef476f", OUTLINE, 4)
    + rect(54, 18, 160, 78, 28, "url(#g)")
    + line("M 74,32 H 190", "#fff0b8", 7)
    + line("M 140,60 h 58", "#073b4c", 16) + line("M 146,53 l 8,14 M 162,53 l 8,14 M 178,53 l 8,14", "#ffd166", 6)
    + circle(96, 64, 10, "#06d6a0", OUTLINE, 4)),
    shade("g", "#ffe08a", "#f0b429"))

# The glue tube, 130 x 130 px: the nozzle's tip at px (122, 8), the body toward the lower left.
GLUE_SIZE = (1.3, 1.3)
GLUE_PIVOT = (122 / 130, 1 - 8 / 130)
GLUE_PICTURE = svg(130, 130, (
    '<g transform="translate(65 65) rotate(-45)">\n'
    + rect(-56, -20, 78, 40, 12, "url(#g)")
    + line("M -50,-10 H 14", "#d7f8ec", 5)
    + rect(-64, -22, 12, 44, 4, "#78909c", OUTLINE, 5)
    + line("M 22,-13 L 44,-7 L 44,7 L 22,13 Z", OUTLINE, 6, "#ffd166")
    + line("M 44,-4 L 80,-2 L 80,2 L 44,4 Z", OUTLINE, 5, "#ffd166")
    + "</g>\n"), shade("g", "#5be3bd", "#04a37a"))

# The wrench, 220 x 80 px: the open jaw's middle at px (34, 40), the handle to the right.
WRENCH_SIZE = (2.2, 0.8)
WRENCH_PIVOT = (34 / 220, 0.5)
WRENCH_SCALE = 0.75
WRENCH_PICTURE = svg(220, 80, (
    rect(50, 28, 160, 24, 12, "url(#g)")
    + line("M 60,34 H 196", "#eef3f5", 4)
    + line("M 60,14 Q 34,2 12,16 L 24,30 L 38,30 L 38,50 L 24,50 L 12,64 Q 34,78 60,66 Q 72,40 60,14 Z",
           OUTLINE, 6, "url(#g)")
    + circle(196, 40, 6, "#78909c", OUTLINE, 3)), shade("g", "#cfd8dc", "#90a4ae"))

SCREW_PICTURE = svg(44, 44, circle(22, 22, 17, "#cfd8dc", OUTLINE, 5)
                    + line("M 13,13 L 31,31 M 31,13 L 13,31", OUTLINE, 5))
PASTE_LENGTH = DOT1[0] - GLUE_END[0] + 0.2
PASTE_PICTURE = svg(int(PASTE_LENGTH * 100), 24, line(
    "M 10,12 Q 40,4 70,12 T 130,12 T 190,12 T 250,12 T %d,12" % (int(PASTE_LENGTH * 100) - 10),
    "#f0f7e6", 14) + line("M 14,10 H %d" % (int(PASTE_LENGTH * 100) - 14), "#ffffff", 4))
DROP_PICTURE = svg(24, 24, '<circle cx="12" cy="12" r="10" fill="#ffffff"/>\n')
# A hint arrow, pointing down.
ARROW_PICTURE = svg(70, 70, line("M 22,6 H 48 V 32 H 62 L 35,64 L 8,32 H 22 Z", OUTLINE, 6, "#ef476f")
                    + line("M 30,14 V 30", "#ffb3c6", 5))


# ---- Buttons and the grid ---------------------------------------------------------------------

def tool_button_picture(icon):
    return svg(140, 140, circle(70, 70, 62, "url(#g)") + line("M 30,40 Q 42,22 64,18", "#ffffff", 8)
               + icon, shade("g", "#ffe08a", "#f0b429"))


MACHINE_ICON = ('<g transform="translate(30 30) scale(0.34)">\n'
                + line("M 66,92 L 150,92 L 156,240 Q 156,248 148,248 L 82,248 Q 72,248 70,238 Z", OUTLINE, 10, "#37474f")
                + rect(54, 18, 160, 78, 28, "#118ab2", OUTLINE, 10)
                + line("M 6,55 L 54,55", OUTLINE, 18) + "</g>\n")
GLUE_ICON = ('<g transform="translate(70 70) rotate(-45)">\n'
             + rect(-42, -16, 58, 32, 10, "#06d6a0", OUTLINE, 6)
             + line("M 16,-10 L 32,-5 L 32,5 L 16,10 Z", OUTLINE, 5, "#ef476f")
             + line("M 32,-3 L 52,-2 L 52,2 L 32,3 Z", OUTLINE, 4, "#ef476f") + "</g>\n")

GRID_SIZE = (1.7, 6.2)
GRID_PICTURE = svg(170, 620, rect(5, 5, 160, 610, 26, "url(#g)", "#8aa0ad", 4)
                   + line("M 24,20 H 146", "#ffffff", 6), shade("g", "#f5fbff", "#cfe3ef"))
ITEM_SIZE = (1.4, 1.0)
ITEM_Y = [2.4, 1.2, 0, -1.2, -2.4]


# ---- The backdrop: the cabin of the car, no outlines, pale --------------------------------------

BACKDROP_PICTURE = svg(1360, 768, (
    '<rect x="0" y="0" width="1360" height="768" fill="#e3f2fd"/>\n'
    '<rect x="0" y="520" width="1360" height="248" fill="#b7c6ce"/>\n'
    '<rect x="0" y="520" width="1360" height="10" fill="#a3b4bd"/>\n'
    # The body of the car, front to the right, cut open: roof, pillars, sill, floor.
    '<path d="M 110,500 L 110,250 Q 120,150 260,110 L 640,84 Q 880,84 1000,190 L 1150,300 '
    'Q 1190,330 1190,380 L 1190,500 Z" fill="#d3dee4"/>\n'
    '<path d="M 150,300 Q 170,190 280,160 L 560,142 L 560,300 Z" fill="#f4faff"/>\n'
    '<path d="M 600,142 L 840,142 Q 900,150 960,210 L 1040,300 L 600,300 Z" fill="#f4faff"/>\n'
    '<path d="M 180,180 L 250,160 M 640,160 L 760,158" stroke="#ffffff" stroke-width="10" '
    'stroke-linecap="round"/>\n'
    '<rect x="560" y="130" width="40" height="180" rx="14" fill="#c2d0d8"/>\n'
    '<rect x="110" y="300" width="1080" height="18" fill="#c2d0d8"/>\n'
    # Inside: the door trims with their armrests and handles, and the carpet.
    '<rect x="160" y="334" width="384" height="130" rx="26" fill="#c9d6dd"/>\n'
    '<rect x="616" y="334" width="420" height="130" rx="26" fill="#c9d6dd"/>\n'
    '<rect x="200" y="372" width="300" height="18" rx="9" fill="#bccad2"/>\n'
    '<rect x="656" y="372" width="330" height="18" rx="9" fill="#bccad2"/>\n'
    '<rect x="470" y="346" width="44" height="12" rx="6" fill="#b0bfc8"/>\n'
    '<rect x="960" y="346" width="44" height="12" rx="6" fill="#b0bfc8"/>\n'
    '<rect x="120" y="466" width="1060" height="26" rx="10" fill="#aebdc6"/>\n'
    '<rect x="96" y="488" width="1110" height="44" rx="20" fill="#b4c3cc"/>\n'
    '<circle cx="340" cy="548" r="70" fill="#9fb0ba"/><circle cx="340" cy="548" r="30" fill="#c6d3da"/>\n'
    '<circle cx="1000" cy="548" r="70" fill="#9fb0ba"/><circle cx="1000" cy="548" r="30" fill="#c6d3da"/>\n'
    '<rect x="0" y="700" width="1360" height="68" fill="#a9b9c2"/>\n'))


# ---- The scene --------------------------------------------------------------------------------

def interior_objects():
    places, parts = [], []
    for k, (what, x, y, w, h) in PARTS.items():
        places.append(obj("part%da" % k, (x, y, 1), comps=[
            sprite("parts/" + what, (w, h), 2 if k in (4, 5) else 3, color=HIDDEN)]))
        spot = GRID_SPOT if k <= 5 else LATER_SPOT
        parts.append(obj("part%d" % k, (spot[0], PART_START_Y, 1), tag="parts", comps=[
            sprite("parts/" + what, (w, h), 20)]))

    items = [obj("item%d" % k, (0, ITEM_Y[k - 1], 0), comps=[
        sprite("ui/item%d" % k, ITEM_SIZE, 31), box((ITEM_SIZE[0], ITEM_SIZE[1], 0.2)),
        kit.tap_button("Interior", up="gridBtns", number=k, enabled=False, down_sound="btn_down"),
        comp("grid_btn", enabled=False)]) for k in range(1, 6)]
    grid = obj("grid", (10, -0.46, 1), comps=[sprite("ui/grid", GRID_SIZE, 30)], children=items)

    def tool_button(name, x, icon, number):
        size = (1.4, 1.4)
        return obj(name, (x, -5, 1), comps=[
            sprite("ui/" + icon, size, 32, color=HALF), box((size[0], size[1], 0.2)),
            kit.tap_button("Interior", up="toolBtns", number=number, enabled=False,
                           down_sound="btn_down")])

    glue_dots = kit.seam([DOT1, GLUE_END], GLUE_DOTS)
    tools = [
        tool_button("btn1", -3, "btn_machine", 1),
        tool_button("btn2", -5.57, "btn_glue", 2),
        obj("screw1", (SCREW[0], SCREW[1], 1), tag="newscrew", active=False, comps=[
            sprite("tools/screw", (0.44, 0.44), 5), box((0.6, 0.6, 3), trigger=True),
            comp("screw_col")], children=[obj("anchor")]),
        obj("arrw_2", (SCREW[0], SCREW[1] + 0.85, 1), comps=[
            sprite("ui/arrow", (0.7, 0.7), 7, color=HIDDEN), comp("ArrowEffect")]),
        obj("machine", (1.33, -5.7, 1), comps=[
            sprite("tools/machine", MACHINE_SIZE, 25, MACHINE_PIVOT), comp("machine_rotate", enabled=False)],
            children=[obj("col", comps=[box((0.2, 0.2, 3), trigger=True), rigidbody()])]),
        *[obj("dot%d" % (i + 1), (x, y, 1)) for i, (x, y) in enumerate(glue_dots)],
        obj("gluepaste", ((DOT1[0] + GLUE_END[0]) / 2, 0, 1), comps=[
            sprite("fx/paste", (PASTE_LENGTH, 0.24), 4, color=HIDDEN)]),
        obj("arrw_1", (DOT1[0], DOT1[1] - 0.75, 1), rot=(0, 0, 180), comps=[
            sprite("ui/arrow", (0.7, 0.7), 7, color=HIDDEN), comp("ArrowEffect")]),
        obj("glue", (3.92, -6, 1), comps=[sprite("tools/glue", GLUE_SIZE, 22, GLUE_PIVOT)],
            children=[obj("gluepar", (0, 0, -0.1), comps=[particles(
                rate=40, duration=1, looping=True, lifetime=0.45, speed=0.9, spread=360,
                gravity=3, startSize=0.12, endSize=0.05, startColor=[1, 1, 1, 1],
                endColor=[0.94, 0.97, 0.9, 0], sortingOrder=55, image=ART + "fx/drop")])]),
        obj("arrw_3", (-3.0, 0.85, 1), comps=[
            sprite("ui/arrow", (0.7, 0.7), 7, color=HIDDEN), comp("ArrowEffect")]),
        obj("wrench", (10, -5, 1), scale=(WRENCH_SCALE, WRENCH_SCALE, 1), comps=[
            sprite("tools/wrench", WRENCH_SIZE, 21, WRENCH_PIVOT)]),
        kit.next_button("Interior", (10, -2.7, 1), kit.sprite("CarAssembling/ui/next", (1.5, 1.5), 40)),
    ]

    camera = kit.camera(background=[0.89, 0.95, 0.99, 1], children=kit.feedback_effects(
        "CarAssembling/fx/star", "CarAssembling/fx/confetti"))
    interior = obj("Interior", comps=[comp("Interior", screw_1="screw1")])
    sounds = kit.sound_manager({"machineSound": "machine", "wrenchSound": "wrench"})
    backdrop = obj("cabin", (0, 0, 2), comps=[kit.backdrop(ART + "bg/cabin", (13.6, 7.68), 0)])
    return [camera, interior, sounds, backdrop, *places, grid, *parts, *tools]


def pictures():
    out = {}
    for k, (what, *_rest) in PARTS.items():
        out["parts/" + what] = part_picture(k)
    for k in range(1, 6):
        out["ui/item%d" % k] = item_picture(k)
    out.update({
        "bg/cabin": BACKDROP_PICTURE,
        "ui/grid": GRID_PICTURE,
        "ui/btn_machine": tool_button_picture(MACHINE_ICON),
        "ui/btn_glue": tool_button_picture(GLUE_ICON),
        "ui/arrow": ARROW_PICTURE,
        "tools/machine": MACHINE_PICTURE,
        "tools/glue": GLUE_PICTURE,
        "tools/wrench": WRENCH_PICTURE,
        "tools/screw": SCREW_PICTURE,
        "fx/paste": PASTE_PICTURE,
        "fx/drop": DROP_PICTURE,
    })
    return out


def main():
    by_folder = {}
    for path, text in pictures().items():
        folder, name = path.rsplit("/", 1)
        by_folder.setdefault(folder, {})[name] = text
    for folder, files in sorted(by_folder.items()):
        kit.write_pictures(ART + folder, files)
    kit.write_scene("scene3.json", interior_objects())


if __name__ == "__main__":
    main()
