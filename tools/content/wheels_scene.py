#!/usr/bin/env python3
"""Writes the wheels scene, content/scenes/scene7.json, and its pictures under
content/sprites/TireFix/: the five tyre designs tire1..5 (also the paint stage's wheels), the
bare rim, the car, the wheel bay, the close-up panel, the screw and the screwdriver button (the
screw machine is the interior's picture).

    python3 tools/content/wheels_scene.py        (from anywhere; paths follow this file)

One work area, the camera at rest: the car stands on the bay's lift with its two wheels, wheel 1
at the front (right) and wheel 2 at the rear; the design row runs across the top; the tyre drops
in at the right; the close-up "popup" opens over a wheel, with the tyre's place "cartire_a" and
the four screws in a ring inside it (the ring matches the lug holes drawn in the tyres); the
screwdriver button comes in at the bottom left and the machine works from the right.
Deterministic: run it again and the files come out the same.
"""

import math

import scene_kit as kit
from scene_kit import HIDDEN, box, comp, obj, r4, rigidbody

ART = "TireFix/"
SHARED_ART = "CarAssembling/"    # the body shop's hint arrow, "next", stars and confetti
OUTLINE = "#263238"


def tap_button(up, number=0, enabled=True):
    return kit.tap_button("TireFix", up=up, number=number, enabled=enabled, down_sound="btn_down")


# ---- Layout (world units; the view is x -6.8 .. 6.8, y -3.84 .. 3.84) ---------------------------

FLOOR_Y = -2.68
WHEELS = {1: (2.27, -1.93), 2: (-2.27, -1.93)}     # the popup opens centred on each
WHEEL_SIZE = 1.5                                  # a bare rim and a fitted tyre on the car
CAR_RECT = (-3.8, -2.1, 3.8, 1.2)                 # left, bottom, right, top
DESIGN_ROW_Y = 2.85
DESIGN_XS = [-3.0, -1.5, 0.0, 1.5, 3.0]
DESIGN_SIZE = 1.3
TYRE_SIZE = 1.5               # the dragged tyre: half-height under 0.76, hidden when parked
TYRE_PARK = (4.9, 4.6, 1)
PLACE_SIZE = 2.2              # the tyre on its place in the close-up
PLACE_START = 0.68            # it pops from about the dragged tyre's size to its own
POPUP_SIZE = 3.4              # half 1.7: clear of the screwdriver beside wheel 2
SCREW_RING = 0.42             # = the lug holes of the tyre pictures, 42 of 220 px
SCREW_SIZE = 0.36
SCREW_ZONE = 0.4
SCREWDRIVER_SIZE = 1.3
MACHINE_PARK = (9, -0.85, 1)
# The interior's machine picture, 220 x 255 px around its bit tip at px (5, 55), drawn a little
# smaller here so that at its work spot beside the close-up it stays inside the view; its grip
# still lies in the rectangle the code gives the machine's collider.
MACHINE_PICTURE = "Interior/tools/machine"
MACHINE_PX = (220, 255)
MACHINE_TIP = (5, 55)
MACHINE_SCALE = 0.864


def screw_angle(s):
    """Screw 1 at the top, then clockwise: right, bottom, left."""
    return 90 - 90 * (s - 1)


def screw(s):
    a = math.radians(screw_angle(s))
    d = (math.cos(a), math.sin(a))
    # The hint arrow lies outside the ring, pointing in at its screw (the picture points left).
    arrow = obj("arrow", (d[0] * 0.55, d[1] * 0.55, 0), rot=(0, 0, screw_angle(s)), comps=[
        kit.sprite(SHARED_ART + "ui/arrw", (0.6, 0.4), 34, color=HIDDEN)])
    return obj("screw%d" % s, (d[0] * SCREW_RING, d[1] * SCREW_RING, 0), tag="screws", comps=[
        kit.sprite(ART + "screw", (SCREW_SIZE, SCREW_SIZE), 33),
        box((SCREW_ZONE, SCREW_ZONE, 3), trigger=True, enabled=False), rigidbody(),
        comp("screw_col", enabled=False)], children=[obj("anchor"), arrow])


def scene_objects():
    camera = kit.camera(background=[0.89, 0.95, 0.99, 1], children=kit.feedback_effects(
        star=SHARED_ART + "fx/star", confetti=SHARED_ART + "fx/confetti"))
    sounds = kit.sound_manager({"machineSound": "machine"})
    controller = obj("TireFix", comps=[comp("TireFix", screws="popup/screws")])

    cx = (CAR_RECT[0] + CAR_RECT[2]) / 2
    cy = (CAR_RECT[1] + CAR_RECT[3]) / 2
    car = obj("car", (cx, cy, 3), comps=[
        kit.sprite(ART + "car", (CAR_RECT[2] - CAR_RECT[0], CAR_RECT[3] - CAR_RECT[1]), 2)])
    wheels, wheel_arrows = [], []
    for n, (x, y) in WHEELS.items():
        # Behind everything the child drags (z 2), so the tyre and the machine take the press.
        wheels.append(obj("dummytire%d" % n, (x, y, 2), comps=[
            kit.sprite(ART + "rim", (WHEEL_SIZE, WHEEL_SIZE), 3),
            box((WHEEL_SIZE, WHEEL_SIZE, 0.2)), tap_button("carTiresBtn", n, enabled=False)]))
        # Above the wheel, pointing down at it.
        wheel_arrows.append(obj("arrw%d" % n, (x, y + WHEEL_SIZE / 2 + 0.55, 0.5), rot=(0, 0, 90),
                                comps=[kit.sprite(SHARED_ART + "ui/arrw", (0.9, 0.6), 20, color=HIDDEN)]))

    designs = [obj("btn%d" % n, (x, DESIGN_ROW_Y, 1), scale=(0, 0, 1), comps=[
        kit.sprite(ART + "tire%d" % n, (DESIGN_SIZE, DESIGN_SIZE), 10),
        box((DESIGN_SIZE, DESIGN_SIZE, 0.2)), tap_button("tapTireBtn", n, enabled=False)])
        for n, x in enumerate(DESIGN_XS, start=1)]

    # Root hint arrows that nudge to the right and back: at both ends of the design row and
    # beside the screwdriver's spot.
    hints = [
        obj("arrw_1", (DESIGN_XS[0] - 1.35, DESIGN_ROW_Y, 0.5), rot=(0, 0, 180), comps=[
            kit.sprite(SHARED_ART + "ui/arrw", (0.9, 0.6), 20), comp("LeftArrowEffect")]),
        obj("arrw_2", (DESIGN_XS[-1] + 1.35, DESIGN_ROW_Y, 0.5), comps=[
            kit.sprite(SHARED_ART + "ui/arrw", (0.9, 0.6), 20), comp("LeftArrowEffect")]),
        obj("arrw_3", (-4.5, -1.98, 0.5), comps=[
            kit.sprite(SHARED_ART + "ui/arrw", (0.8, 0.55), 20), comp("LeftArrowEffect")]),
    ]

    tyre = obj("cartire", TYRE_PARK, comps=[
        kit.sprite(ART + "tire1", (TYRE_SIZE, TYRE_SIZE), 35), box((TYRE_SIZE, TYRE_SIZE, 1))])
    x1, y1 = WHEELS[1]
    popup = obj("popup", (x1, y1, 0), scale=(0, 0, 1), comps=[
        kit.sprite(ART + "popup", (POPUP_SIZE, POPUP_SIZE), 30)], children=[
        obj("cartire_a", scale=(PLACE_START, PLACE_START, 1), comps=[
            kit.sprite(ART + "tire1", (PLACE_SIZE, PLACE_SIZE), 31, color=HIDDEN)]),
        obj("screws", active=False, children=[screw(s) for s in range(1, 5)])])

    screwdriver = obj("screwdriver", (-8, -1.98, 1), comps=[
        kit.sprite(ART + "screwdriver", (SCREWDRIVER_SIZE, SCREWDRIVER_SIZE), 25),
        box((SCREWDRIVER_SIZE, SCREWDRIVER_SIZE, 0.2)), tap_button("tapScrewBtn", enabled=False)])
    w, h = (MACHINE_PX[0] * MACHINE_SCALE / 100, MACHINE_PX[1] * MACHINE_SCALE / 100)
    pivot = (MACHINE_TIP[0] / MACHINE_PX[0], 1 - MACHINE_TIP[1] / MACHINE_PX[1])
    machine = obj("machine", MACHINE_PARK, children=[
        obj("col", comps=[box((0.2, 0.2, 3), trigger=True), rigidbody()]),
        obj("screwmachine", comps=[kit.sprite(MACHINE_PICTURE, (w, h), 40, pivot),
                                   comp("machine_rotate", enabled=False)])])
    next_button = kit.next_button("TireFix", (9, -2.5, 1),
                                  kit.sprite(SHARED_ART + "ui/next", (1.5, 1.5), 30))

    backdrop = obj("bay", (0, 0, 10), comps=[kit.backdrop(ART + "bay", (13.6, 7.68), -20)])
    return [camera, controller, sounds, backdrop, car, *wheels, *wheel_arrows, *designs, *hints,
            tyre, popup, screwdriver, machine, next_button]


# ---- Pictures -----------------------------------------------------------------------------------

def f(v):
    return str(r4(v))


def circle(cx, cy, r, fill, stroke=None, width=6, extra=""):
    s = '<circle cx="%s" cy="%s" r="%s" fill="%s"' % (f(cx), f(cy), f(r), fill)
    if stroke:
        s += ' stroke="%s" stroke-width="%s"' % (stroke, f(width))
    return s + extra + "/>\n"


def ring_points(cx, cy, radius, count, start=0.0):
    return [(cx + radius * math.cos(math.radians(start + 360 * i / count)),
             cy - radius * math.sin(math.radians(start + 360 * i / count))) for i in range(count)]


# Each design: (rim colour, rim light, tread kind). Rubber, sidewall and hub are shared.
DESIGNS = {
    1: ("#ef476f", "#f7a1b5", "blocks"),
    2: ("#ffd166", "#ffe8b3", "zigzag"),
    3: ("#118ab2", "#7cc4dc", "chevrons"),
    4: ("#06d6a0", "#86ecd0", "studs"),
    5: ("#9b5de5", "#cfb0f3", "whitewall"),
}
C = 110                       # the tyre pictures are 220 px, centred
LUG_RING = 42


def tread(kind):
    out = []
    if kind == "blocks":
        for i in range(18):
            a = 360 * i / 18
            out.append('<rect x="%s" y="%s" width="14" height="20" rx="4" fill="#546e7a" '
                       'transform="rotate(%s %s %s)"/>\n' % (f(C - 7), f(C - 104), f(a), C, C))
    elif kind == "zigzag":
        pts = []
        for i in range(49):
            a = math.radians(360 * i / 48)
            r = 96 if i % 2 == 0 else 84
            pts.append("%s,%s" % (f(C + r * math.cos(a)), f(C - r * math.sin(a))))
        out.append('<polyline points="%s" fill="none" stroke="#78909c" stroke-width="7" '
                   'stroke-linejoin="round"/>\n' % " ".join(pts))
    elif kind == "chevrons":
        for i in range(16):
            a0 = math.radians(360 * i / 16)
            a1 = a0 + math.radians(9)
            p = [(C + 100 * math.cos(a0), C - 100 * math.sin(a0)),
                 (C + 88 * math.cos(a1 - math.radians(4)), C - 88 * math.sin(a1 - math.radians(4))),
                 (C + 100 * math.cos(a1), C - 100 * math.sin(a1))]
            out.append('<polyline points="%s" fill="none" stroke="#90a4ae" stroke-width="6" '
                       'stroke-linecap="round" stroke-linejoin="round"/>\n'
                       % " ".join("%s,%s" % (f(x), f(y)) for x, y in p))
    elif kind == "studs":
        for x, y in ring_points(C, C, 94, 20):
            out.append(circle(x, y, 5.5, "#b0bec5"))
        for x, y in ring_points(C, C, 84, 20, 9):
            out.append(circle(x, y, 4, "#78909c"))
    elif kind == "whitewall":
        out.append(circle(C, C, 80, "none", "#ffffff", 10))
        for x, y in ring_points(C, C, 97, 36):
            out.append(circle(x, y, 2.5, "#263238"))
    return "".join(out)


def tyre_picture(n):
    rim, light, kind = DESIGNS[n]
    lugs = "".join(circle(x, y, 7, OUTLINE) for x, y in ring_points(C, C, LUG_RING, 4, 90))
    return ("<!-- tyre design %d: %s tread, coloured rim, four lug holes on the screw ring -->\n" % (n, kind)
            + kit.svg_open(220, 220)
            + circle(C, C, 104, "#37474f", OUTLINE, 6)
            + tread(kind)
            + circle(C, C, 74, "#455a64", OUTLINE, 4)
            + circle(C, C, 64, rim, OUTLINE, 5)
            + circle(C, C, 54, "none", light, 6)
            + '<path d="M 70,78 A 56 56 0 0 1 104,56" fill="none" stroke="#ffffff" '
              'stroke-opacity="0.7" stroke-width="7" stroke-linecap="round"/>\n'
            + circle(C, C, 24, "#cfd8dc", OUTLINE, 4)
            + circle(C, C, 9, "#78909c")
            + lugs
            + "</svg>\n")


def rim_picture():
    lugs = "".join(circle(x, y, 7, OUTLINE) for x, y in ring_points(C, C, LUG_RING, 4, 90))
    return ("<!-- a bare rim on the car, waiting for its tyre -->\n" + kit.svg_open(220, 220)
            + circle(C, C, 100, "#cfd8dc", None, 0, ' fill-opacity="0.45"')
            + circle(C, C, 100, "none", "#78909c", 5, ' stroke-dasharray="14 10"')
            + circle(C, C, 66, "#b0bec5", OUTLINE, 6)
            + circle(C, C, 54, "none", "#cfd8dc", 6)
            + circle(C, C, 24, "#cfd8dc", OUTLINE, 4)
            + lugs + "</svg>\n")


def car_picture():
    # 760 x 330 px over CAR_RECT; the wheel centres fall at px (607, 313) and (153, 313).
    wx = {n: (x - CAR_RECT[0]) * 100 for n, (x, _) in WHEELS.items()}
    wy = (CAR_RECT[3] - WHEELS[1][1]) * 100
    arch = 92
    half = math.sqrt(arch * arch - (wy - 292) ** 2)
    body = ("M 36,286 L 36,176 Q 36,146 70,140 L 182,128 L 252,34 Q 264,18 290,18 L 480,18 "
            "Q 506,18 522,34 L 612,128 L 704,142 Q 744,150 744,196 L 744,276 Q 744,292 726,292 "
            "L %s,292 A %d %d 0 0 0 %s,292 L %s,292 A %d %d 0 0 0 %s,292 L 52,292 Q 36,292 36,286 Z"
            % (f(wx[1] + half), arch, arch, f(wx[1] - half), f(wx[2] + half), arch, arch,
               f(wx[2] - half)))
    return ("<!-- the bare-metal car body, side on, the front to the right -->\n" + kit.svg_open(760, 330)
            + '<defs><linearGradient id="b" x1="0%" y1="0%" x2="0%" y2="100%">'
              '<stop offset="0" stop-color="#eceff1"/><stop offset="1" stop-color="#b0bec5"/>'
              '</linearGradient></defs>\n'
            + '<path d="%s" fill="url(#b)" stroke="%s" stroke-width="6" stroke-linejoin="round"/>\n'
              % (body, OUTLINE)
            + '<path d="M 200,128 L 262,44 L 374,44 L 374,128 Z" fill="#bde3f2" stroke="%s" '
              'stroke-width="5" stroke-linejoin="round"/>\n' % OUTLINE
            + '<path d="M 396,44 L 502,44 L 580,128 L 396,128 Z" fill="#bde3f2" stroke="%s" '
              'stroke-width="5" stroke-linejoin="round"/>\n' % OUTLINE
            + '<path d="M 214,120 L 256,62 M 410,120 L 410,60" stroke="#ffffff" stroke-width="6" '
              'stroke-linecap="round" stroke-opacity="0.8"/>\n'
            + '<path d="M 385,30 L 385,280 M 70,190 L 730,190" stroke="#90a4ae" stroke-width="4"/>\n'
            + '<rect x="412" y="150" width="44" height="12" rx="6" fill="#78909c"/>\n'
            + '<rect x="300" y="150" width="44" height="12" rx="6" fill="#78909c"/>\n'
            + '<path d="M 712,160 Q 738,162 740,186 L 712,186 Z" fill="#ffd166" stroke="%s" '
              'stroke-width="4" stroke-linejoin="round"/>\n' % OUTLINE
            + '<rect x="38" y="156" width="20" height="30" rx="6" fill="#ef476f" stroke="%s" '
              'stroke-width="4"/>\n' % OUTLINE
            + '<rect x="700" y="250" width="50" height="26" rx="10" fill="#37474f" stroke="%s" '
              'stroke-width="4"/>\n' % OUTLINE
            + '<rect x="30" y="250" width="46" height="26" rx="10" fill="#37474f" stroke="%s" '
              'stroke-width="4"/>\n' % OUTLINE
            + "</svg>\n")


def popup_picture():
    c = 170
    holes = "".join(circle(x, y, 9, "#37474f") for x, y in ring_points(c, c, LUG_RING, 4, 90))
    vents = "".join(circle(x, y, 6, "#90a4ae") for x, y in ring_points(c, c, 96, 12, 15))
    return ("<!-- the close-up of a wheel: brake disc and hub with four screw holes -->\n"
            + kit.svg_open(340, 340)
            + '<rect x="5" y="5" width="330" height="330" rx="46" fill="#e3f2fd" stroke="%s" '
              'stroke-width="6"/>\n' % OUTLINE
            + '<rect x="17" y="17" width="306" height="306" rx="36" fill="none" stroke="#118ab2" '
              'stroke-width="8"/>\n'
            + circle(c, c, 118, "#cfd8dc", OUTLINE, 6)
            + vents
            + circle(c, c, 70, "#b0bec5", OUTLINE, 5)
            + '<path d="M 232,98 A 98 98 0 0 1 262,138" fill="none" stroke="#ffffff" '
              'stroke-width="8" stroke-linecap="round"/>\n'
            + holes
            + circle(c, c, 24, "#78909c", OUTLINE, 4)
            + "</svg>\n")


def screw_picture():
    return ("<!-- a wheel screw's head -->\n" + kit.svg_open(40, 40)
            + circle(20, 20, 16, "#ffd166", OUTLINE, 4)
            + '<path d="M 12,20 H 28 M 20,12 V 28" stroke="%s" stroke-width="4" '
              'stroke-linecap="round"/>\n' % OUTLINE
            + "</svg>\n")


def screwdriver_picture():
    return ("<!-- the screwdriver button: a screw machine on a blue disc -->\n" + kit.svg_open(130, 130)
            + circle(65, 65, 61, "#118ab2", OUTLINE, 6)
            + circle(65, 60, 52, "#3aa5c8")
            + '<path d="M 22,44 L 44,54" stroke="#cfd8dc" stroke-width="8" stroke-linecap="round"/>\n'
            + '<rect x="40" y="40" width="64" height="30" rx="12" fill="#ffd166" stroke="%s" '
              'stroke-width="5"/>\n' % OUTLINE
            + '<path d="M 70,68 L 92,68 L 98,108 L 74,108 Z" fill="#37474f" stroke="%s" '
              'stroke-width="5" stroke-linejoin="round"/>\n' % OUTLINE
            + '<rect x="62" y="70" width="9" height="16" rx="4" fill="#ef476f"/>\n'
            + "</svg>\n")


def bay_picture():
    floor = (3.84 - FLOOR_Y) * 100
    stack = "".join(
        circle(x, y, 52, "#c5d3da") + circle(x, y, 24, "#e3ecf0")
        for x, y in [(95, floor - 52), (95, floor - 156), (205, floor - 52)])
    rack = ('<rect x="1130" y="150" width="200" height="14" rx="6" fill="#c5d3da"/>\n'
            '<rect x="1136" y="164" width="12" height="140" fill="#d3dee4"/>\n'
            '<rect x="1312" y="164" width="12" height="140" fill="#d3dee4"/>\n'
            + "".join(circle(x, 104, 44, "#c5d3da") + circle(x, 104, 20, "#e3ecf0")
                      for x in (1180, 1280)))
    stripes = "".join('<path d="M %d,%s l 24,0 l -18,22 l -24,0 Z" fill="#073b4c" '
                      'fill-opacity="0.55"/>\n' % (x, f(floor - 14)) for x in range(330, 1040, 48))
    return ("<!-- the wheel bay: pale wall, tyre stacks, a rack, the lift plate on the floor -->\n"
            + kit.svg_open(1360, 768)
            + '<rect x="0" y="0" width="1360" height="768" fill="#e3f2fd"/>\n'
            + '<rect x="0" y="%s" width="1360" height="%s" fill="#c9d6dd"/>\n' % (f(floor), f(768 - floor))
            + '<rect x="0" y="%s" width="1360" height="8" fill="#b4c3cb"/>\n' % f(floor)
            + '<rect x="0" y="%s" width="1360" height="40" fill="#dcebf6"/>\n' % f(floor - 120)
            + stack + rack
            + '<rect x="310" y="%s" width="740" height="22" rx="6" fill="#ffd166" fill-opacity="0.7"/>\n'
              % f(floor - 14)
            + stripes
            + '<rect x="560" y="90" width="240" height="6" rx="3" fill="#dcebf6"/>\n'
            + "</svg>\n")


def pictures():
    out = {"tire%d" % n: tyre_picture(n) for n in DESIGNS}
    out.update(rim=rim_picture(), car=car_picture(), popup=popup_picture(), screw=screw_picture(),
               screwdriver=screwdriver_picture(), bay=bay_picture())
    return out


def main():
    kit.write_scene("scene7.json", scene_objects())
    kit.write_pictures("TireFix", pictures())


if __name__ == "__main__":
    main()
