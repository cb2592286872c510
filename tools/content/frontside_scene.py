#!/usr/bin/env python3
"""Writes the front side scene, content/scenes/scene6.json, and its pictures under
content/sprites/Frontside/.

    python3 tools/content/frontside_scene.py        (from anywhere; paths follow this file)

One view (the camera stays at the origin, 13.6 x 7.68 units) with three places: the car's front
with its bonnet and the crane hook above it; the engine panel "popup", which opens over the car
and holds the engine block where four engine parts, two welding spots and the first wrench
turn go; and the engine bay with the side panel "grid" of item buttons on the right. Every
object the controller moves by a local move is a root object, so its local positions are world
positions. The pictures are drawn here from the same sizes the scene gives them, 100 px of art
per unit; each part's picture is also drawn into its item button and used for its place in the
panel or the bay. Everything is deterministic: run it again and the files come out the same.
"""

import os
from collections import defaultdict

import scene_kit as kit
from scene_kit import HALF_SHOWN, HIDDEN, box, comp, obj, r4, rigidbody

ART = "Frontside/"
OUTLINE = "#263238"


def sprite(image, size, order, pivot=None, color=None):
    return kit.sprite(ART + image, size, order, pivot, color)


def box_of(size, pivot=(0.5, 0.5)):
    return kit.box_of(size, pivot)


def tap_button(up, number=0, enabled=True):
    return kit.tap_button("FrontSide", up, number=number, enabled=enabled, down_sound="btn_down")


def button(name, pos, picture, up, number=0, live=True, color=None, order=38):
    """A tap button of the stage: its picture, a collider as big as it, and the button, switched
    by LIVE (the controller switches the button alone, so the collider stays on)."""
    return obj(name, pos, comps=[sprite(picture, BUTTON, order, color=color),
                                 box((BUTTON[0], BUTTON[1], 0.2)),
                                 tap_button(up, number, enabled=live)])


# ---- Pictures ---------------------------------------------------------------------------------
#
# Each picture is an SVG fragment drawn in a box of (w, h) pixels: (w, h, fragment). A part's
# fragment is drawn again, smaller, on its item button.

def svg(w, h, body):
    return kit.svg_open(w, h) + body + "\n</svg>\n"


def rrect(x, y, w, h, r, fill, stroke=OUTLINE, sw=6):
    return ('<rect x="%s" y="%s" width="%s" height="%s" rx="%s" fill="%s" stroke="%s" '
            'stroke-width="%s"/>' % (r4(x), r4(y), r4(w), r4(h), r4(r), fill, stroke, sw))


def circle(cx, cy, r, fill, stroke=OUTLINE, sw=6):
    return ('<circle cx="%s" cy="%s" r="%s" fill="%s" stroke="%s" stroke-width="%s"/>'
            % (r4(cx), r4(cy), r4(r), fill, stroke, sw))


def path(d, fill="none", stroke=OUTLINE, sw=6, cap="round"):
    return ('<path d="%s" fill="%s" stroke="%s" stroke-width="%s" stroke-linecap="%s" '
            'stroke-linejoin="round"/>' % (d, fill, stroke, sw, cap))


def shine(x, y, w):
    """The light band from the top left on a rounded part."""
    return path("M %s,%s L %s,%s" % (r4(x), r4(y), r4(x + w), r4(y)), stroke="#ffffff", sw=6)


def bolt(cx, cy, r=9):
    return circle(cx, cy, r, "#cfd8dc", sw=4) + circle(cx, cy, r * 0.35, "#78909c", sw=0)


# The engine block and its four parts, drawn to their sizes in the scene.
def engine_block(w, h):
    ribs = "".join(path("M %d,%d L %d,%d" % (x, 30, x, h - 30), stroke="#78909c", sw=5)
                   for x in range(60, w - 40, 45))
    return (rrect(3, 3, w - 6, h - 6, 26, "#b0bec5") + rrect(18, 14, w - 36, 20, 10, "#cfd8dc", sw=0)
            + ribs)


def cylinder_head(w, h):
    caps = "".join(rrect(x, 24, 46, h - 44, 12, "#ef476f", sw=5) for x in (30, 100, 170, 240)
                   if x + 46 < w - 10)
    return rrect(3, 3, w - 6, h - 6, 22, "#78909c") + caps + shine(24, 14, w - 60)


def oil_pan(w, h):
    return (path("M 6,6 L %d,6 L %d,%d Q %d,%d %d,%d L %d,%d Q %d,%d 30,%d Z"
                 % (w - 6, w - 30, h - 24, w - 34, h - 6, w - 56, h - 6, 56, h - 6, 34, h - 6,
                    h - 24), fill="#37474f")
            + shine(24, 18, w - 60) + bolt(w / 2, h / 2 + 4, 8))


def pulley(w, h):
    return (rrect(w / 2 - 16, 10, 32, h - 20, 14, "#37474f")
            + circle(w / 2, h * 0.3, w * 0.4, "#ffd166") + circle(w / 2, h * 0.3, w * 0.14, "#78909c", sw=4)
            + circle(w / 2, h * 0.74, w * 0.3, "#ffd166") + circle(w / 2, h * 0.74, w * 0.1, "#78909c", sw=4))


def manifold(w, h):
    pipes = "".join(path("M %d,%d Q %d,%d %d,%d" % (w - 10, y, 14, y, w / 2, h - 12),
                         stroke="#f78c6b", sw=16) for y in (30, h / 2 - 20, h / 2 + 20))
    return (pipes + "".join(path("M %d,%d Q %d,%d %d,%d" % (w - 10, y, 14, y, w / 2, h - 12), sw=4)
                            for y in (30, h / 2 - 20, h / 2 + 20))
            + rrect(w - 26, 10, 20, h - 40, 8, "#b0bec5", sw=5))


# The engine as the hook first brings it (a bare block), and finished.
def engine(w, h):
    return (rrect(20, 40, w - 40, h - 60, 28, "#b0bec5") + rrect(50, 10, w - 100, 50, 14, "#78909c")
            + circle(w / 2, 8, 12, "#cfd8dc", sw=5)
            + "".join(path("M %d,%d L %d,%d" % (x, 70, x, h - 40), stroke="#78909c", sw=5)
                      for x in range(70, w - 50, 40)))


def engine_fit(w, h):
    return (rrect(20, 40, w - 40, h - 60, 28, "#118ab2")
            + rrect(40, 10, w - 80, 48, 14, "#ef476f") + circle(w / 2, 8, 12, "#cfd8dc", sw=5)
            + "".join(rrect(x, 18, 26, 32, 8, "#ffd166", sw=4) for x in range(66, w - 80, 46))
            + rrect(40, h - 40, w - 80, 30, 12, "#37474f")
            + circle(44, h / 2 + 10, 26, "#ffd166") + circle(44, h / 2 + 10, 9, "#78909c", sw=4)
            + shine(50, 62, w - 110))


# The bay parts.
def battery(w, h):
    return (rrect(6, 24, w - 12, h - 30, 14, "#37474f") + rrect(20, 10, 26, 20, 6, "#ef476f", sw=5)
            + rrect(w - 46, 10, 26, 20, 6, "#118ab2", sw=5)
            + path("M %d,%d L %d,%d M %d,%d L %d,%d" % (w / 2 - 14, h / 2 + 8, w / 2 + 14, h / 2 + 8,
                                                        w / 2, h / 2 - 6, w / 2, h / 2 + 22),
                   stroke="#ffd166", sw=8))


def coolant_tank(w, h):
    return (rrect(8, 18, w - 16, h - 24, 22, "#e3f2fd") + rrect(14, h / 2, w - 28, h / 2 - 12, 14, "#06d6a0", sw=0)
            + rrect(w / 2 - 18, 4, 36, 20, 8, "#ffd166", sw=5) + shine(24, 32, w - 60))


def air_filter(w, h):
    return (rrect(6, 10, w - 12, h - 20, (h - 20) / 2, "#073b4c")
            + "".join(path("M %d,%d L %d,%d" % (x, 22, x, h - 22), stroke="#118ab2", sw=6)
                      for x in range(34, w - 24, 18)))


def wire(color):
    def draw(w, h):
        return (path("M 14,%d Q %d,%d %d,%d T %d,%d" % (h / 2, w * 0.3, 6, w / 2, h / 2, w - 14, h / 2),
                     stroke=OUTLINE, sw=22)
                + path("M 14,%d Q %d,%d %d,%d T %d,%d" % (h / 2, w * 0.3, 6, w / 2, h / 2, w - 14, h / 2),
                       stroke=color, sw=12)
                + circle(14, h / 2, 12, "#cfd8dc", sw=4) + circle(w - 14, h / 2, 12, "#cfd8dc", sw=4))
    return draw


def fan(w, h):
    cx, cy, r = w / 2, h / 2, min(w, h) / 2 - 6
    blades = "".join(path("M %s,%s Q %s,%s %s,%s" % (r4(cx), r4(cy), r4(cx + dx * r * 0.9 - dy * 20),
                                                    r4(cy + dy * r * 0.9 + dx * 20),
                                                    r4(cx + dx * r * 0.8), r4(cy + dy * r * 0.8)),
                          stroke="#9b5de5", sw=14) for dx, dy in ((1, 0), (0, 1), (-1, 0), (0, -1)))
    return (rrect(4, 4, w - 8, h - 8, 18, "#cfd8dc") + circle(cx, cy, r - 4, "#37474f") + blades
            + circle(cx, cy, 12, "#ffd166", sw=4))


def headlight(w, h):
    return (rrect(4, 4, w - 8, h - 8, (h - 8) / 2, "#cfd8dc")
            + rrect(18, 16, w - 36, h - 32, (h - 32) / 2, "#ffd166")
            + circle(w * 0.35, h / 2, (h - 40) / 2, "#ffffff", sw=0))


def clip(w, h):
    return (path("M 8,%d L 8,12 L %d,12 L %d,%d" % (h - 8, w - 8, w - 8, h - 8), sw=18)
            + path("M 8,%d L 8,12 L %d,12 L %d,%d" % (h - 8, w - 8, w - 8, h - 8), stroke="#ffd166", sw=9)
            + bolt(w / 2, 14, 8))


def bumper(w, h):
    return (rrect(4, 6, w - 8, h - 12, (h - 12) / 2, "#b0bec5")
            + rrect(w * 0.3, h / 2 - 10, w * 0.4, 26, 12, "#37474f", sw=4)
            + shine(40, 20, w - 80))


# Tools.
def welding_gun(w, h, tip):
    tx, ty = tip
    return (path("M %d,%d L %d,%d" % (tx, ty, 62, 36), stroke=OUTLINE, sw=20)
            + path("M %d,%d L %d,%d" % (tx + 4, ty + 4, 62, 36), stroke="#78909c", sw=10)
            + rrect(54, 18, w - 60, 54, 18, "#ffd166")
            + path("M 80,22 L 96,68 M 112,22 L 128,68 M 144,22 L 160,68", stroke="#073b4c", sw=9, cap="butt")
            + rrect(86, 70, 50, h - 74, 16, "#37474f") + circle(tx, ty, 5, "#f78c6b", sw=3))


def wrench(w, h, head):
    hx, hy = head
    return (rrect(hx + 20, hy - 16, w - hx - 26, 32, 16, "#b0bec5")
            + circle(hx, hy, 30, "#cfd8dc") + circle(hx, hy, 13, "#37474f", sw=4)
            + shine(hx + 40, hy - 6, w - hx - 80))


def spot(w, h):
    return circle(w / 2, h / 2, w / 2 - 5, "#f78c6b") + circle(w / 2, h / 2, w / 4, "#ef476f", sw=0)


def weld_ring(share):
    """The ring round a spot that fills clockwise from the top as the weld goes on: SHARE of
    it done (0 .. 1), on a pale track."""
    def draw(w, h):
        r = w / 2 - 11
        length = 2 * 3.14159265 * r
        arc = ('<circle cx="%s" cy="%s" r="%s" fill="none" stroke="#ffd166" stroke-width="12" '
               'stroke-linecap="round" stroke-dasharray="%s %s" transform="rotate(-90 %s %s)"/>'
               % (r4(w / 2), r4(h / 2), r4(r), r4(share * length), r4(length), r4(w / 2),
                  r4(h / 2))) if share > 0 else ""
        return (circle(w / 2, h / 2, r, "none", stroke=OUTLINE, sw=20)
                + circle(w / 2, h / 2, r, "none", stroke="#eceff1", sw=11) + arc)
    return draw


def hint_arrow(w, h):
    """An arrow pointing down, its tip at the bottom middle."""
    return path("M %d,6 L %d,6 L %d,%d L %d,%d L %d,%d L %d,%d L %d,%d Z"
                % (w * 0.32, w * 0.68, w * 0.68, h * 0.5, w - 6, h * 0.5, w / 2, h - 6, 6,
                   h * 0.5, w * 0.32, h * 0.5), fill="#ffd166")


def hook(w, h, origin_y):
    """The crane's rope and hook; the hook's bend reaches the engine's lifting eye below the
    origin."""
    cx = w / 2
    bend = origin_y + 62
    return (path("M %d,0 L %d,%d" % (cx, cx, origin_y - 30), stroke=OUTLINE, sw=16)
            + path("M %d,0 L %d,%d" % (cx, cx, origin_y - 30), stroke="#78909c", sw=8)
            + rrect(cx - 26, origin_y - 40, 52, 34, 10, "#ffd166")
            + path("M %d,%d L %d,%d Q %d,%d %d,%d Q %d,%d %d,%d" % (
                cx, origin_y - 6, cx, bend - 14, cx, bend + 12, cx + 16, bend + 12,
                cx + 30, bend + 12, cx + 28, bend - 10), stroke="#37474f", sw=12))


def tool_button(icon):
    def draw(w, h):
        return (circle(w / 2, h / 2, w / 2 - 4, "#118ab2") + circle(w / 2, h / 2 - 4, w / 2 - 12, "#1b9fc9", sw=0)
                + icon(w, h))
    return draw


def gun_icon(w, h):
    return ('<g transform="translate(22 30) scale(0.42)">' + welding_gun(190, 135, (6, 6)) + "</g>")


def wrench_icon(w, h):
    return ('<g transform="translate(20 88) rotate(-35) scale(0.45)">' + wrench(230, 64, (34, 32)) + "</g>")


def item_button(part, pw, ph):
    def draw(w, h):
        s = min((w - 44) / pw, (h - 44) / ph)
        return (rrect(4, 4, w - 8, h - 8, 24, "#ffffff") + rrect(12, 12, w - 24, h - 24, 18, "#e3f2fd", sw=0)
                + '<g transform="translate(%s %s) scale(%s)">' % (r4((w - pw * s) / 2), r4((h - ph * s) / 2), r4(s))
                + part(pw, ph) + "</g>")
    return draw


def next_arrow(w, h):
    return (circle(w / 2, h / 2, w / 2 - 4, "#06d6a0")
            + path("M 40,62 H 76 V 40 L 112,75 L 76,110 V 88 H 40 Z", fill="#ffffff", stroke="#ffffff", sw=10))


# ---- The car's front, the bonnets, the backdrop ------------------------------------------------

FRONT = (0, -1.25)            # centre of the car's front picture
FRONT_SIZE = (10.4, 5.0)
BAY = (-3.3, -2.3, 3.3, 0.9)  # the engine bay: left, bottom, right, top (world)
CROSS_BOLT = (0.09, -2.59)    # where the wrench turns the second time
HEADLIGHTS = [(-4.25, -1.0), (4.25, -1.0)]


def to_px(x, y, centre, size):
    """A world point in the pixels of a picture of SIZE centred at CENTRE."""
    return ((x - centre[0] + size[0] / 2) * 100, (centre[1] + size[1] / 2 - y) * 100)


def car_front(w, h):
    def p(x, y):
        px, py = to_px(x, y, FRONT, FRONT_SIZE)
        return "%s,%s" % (r4(px), r4(py))
    left, bottom, right, top = BAY
    shell = path("M %s L %s Q %s %s L %s Q %s %s L %s Q %s %s L %s Q %s %s Z"
                 % (p(-4.6, 1.15), p(4.6, 1.15), p(5.15, 1.15), p(5.15, 0.5), p(5.15, -3.1),
                    p(5.15, -3.6), p(4.6, -3.6), p(-4.6, -3.6), p(-5.15, -3.6), p(-5.15, -3.1),
                    p(-5.15, 0.5), p(-5.15, 1.15), p(-4.6, 1.15)), fill="#ef476f")
    wheels = "".join(rrect(to_px(x, 0, FRONT, FRONT_SIZE)[0] - 55, h - 60, 110, 56, 20, "#37474f")
                     for x in (-4.1, 4.1))
    bx, by = to_px(left, top, FRONT, FRONT_SIZE)
    bay = rrect(bx, by, (right - left) * 100, (top - bottom) * 100, 40, "#37474f")
    bay_floor = rrect(bx + 20, by + 20, (right - left) * 100 - 40, (top - bottom) * 100 - 40, 30,
                      "#455a64", sw=0)
    cx, cy = to_px(CROSS_BOLT[0], CROSS_BOLT[1], FRONT, FRONT_SIZE)
    cross = rrect(bx - 10, cy - 22, (right - left) * 100 + 20, 44, 18, "#78909c") + bolt(cx, cy, 14)
    sockets = "".join(rrect(to_px(x, y, FRONT, FRONT_SIZE)[0] - 70, to_px(x, y, FRONT, FRONT_SIZE)[1] - 50,
                            140, 100, 46, "#263238", sw=0) for x, y in HEADLIGHTS)
    return (wheels + shell + path("M %s L %s" % (p(-4.6, 0.95), p(4.6, 0.95)), stroke="#f78c6b", sw=10)
            + bay + bay_floor + cross + sockets)


def bonnet_closed(w, h):
    return (rrect(4, 4, w - 8, h - 8, 50, "#ef476f") + rrect(30, 24, w - 60, 24, 12, "#f78c6b", sw=0)
            + path("M %d,%d Q %d,%d %d,%d" % (w * 0.3, h * 0.5, w / 2, h * 0.68, w * 0.7, h * 0.5),
                   stroke="#c9375a", sw=10))


def bonnet_open(w, h):
    return (path("M 40,%d L %d,%d L %d,20 L 120,20 Z" % (h - 10, w - 40, h - 10, w - 120),
                 fill="#c9375a")
            + path("M 140,50 L %d,50" % (w - 140), stroke="#ef476f", sw=18))


def wall(w, h):
    return ('<rect x="0" y="0" width="%d" height="%d" fill="#e3f2fd"/>' % (w, h)
            + '<rect x="0" y="%d" width="%d" height="%d" fill="#90a4ae"/>' % (h - 130, w, 130)
            + '<rect x="0" y="%d" width="%d" height="14" fill="#78909c"/>' % (h - 134, w)
            + "".join('<rect x="%d" y="60" width="180" height="130" rx="14" fill="#cfe6f7"/>' % x
                      for x in (120, 1060)))


def popup_panel(w, h):
    """The assembly panel: a bench top with the engine block drawn on it, and a tray on the
    left where the engine parts arrive."""
    bx, by = to_px(BLOCK[0] - BLOCK_SIZE[0] / 2, BLOCK[1] + BLOCK_SIZE[1] / 2, POPUP, POPUP_SIZE)
    tx, ty = to_px(PART_REST[0] - 0.95, PART_REST[1] + 1.05, POPUP, POPUP_SIZE)
    return (rrect(4, 4, w - 8, h - 8, 40, "#cfd8dc") + rrect(22, 22, w - 44, h - 44, 28, "#e3f2fd", sw=0)
            + "".join('<rect x="%d" y="22" width="24" height="%d" fill="#ffd166"/>' % (x, 30)
                      for x in range(60, w - 60, 60))
            + rrect(tx, ty, 190, 210, 24, "#b0bec5", sw=4)
            + '<g transform="translate(%s %s)">' % (r4(bx), r4(by))
            + engine_block(round(BLOCK_SIZE[0] * 100), round(BLOCK_SIZE[1] * 100))
            + bolt(*[(WRENCH_BOLT[0] - BLOCK[0] + BLOCK_SIZE[0] / 2) * 100,
                     (BLOCK[1] + BLOCK_SIZE[1] / 2 - WRENCH_BOLT[1]) * 100], r=16)
            + "</g>")


def grid_panel(w, h):
    return rrect(4, 4, w - 8, h - 8, 30, "#073b4c") + rrect(16, 16, w - 32, h - 32, 22, "#0b5269", sw=0)


def star(w, h):
    return path("M 20,2 L 25,15 L 38,15 L 27,24 L 31,38 L 20,29 L 9,38 L 13,24 L 2,15 L 15,15 Z",
                fill="#ffffff", stroke="none", sw=0)


def confetti(w, h):
    return rrect(2, 2, w - 4, h - 4, 4, "#ffffff", stroke="none", sw=0)


# ---- The scene ---------------------------------------------------------------------------------

BUTTON = (1.2, 1.2)
ITEM_SIZE = (1.15, 1.15)

# The engine panel, the block on it and what goes there (world positions).
POPUP = (0, -0.33)            # the panel rests level with the wrench's bolt, so it leaves level
POPUP_SIZE = (8.6, 6.8)        # inside the view, over the tray and every place on it
BLOCK = (0.6, -0.4)
BLOCK_SIZE = (3.0, 2.4)
PART_REST = (-2.8, -0.89)     # where each engine part waits
WRENCH_BOLT = (0.36, -0.33)   # turn 1: the wrench is set here on the block
ENGINE_PARTS = {  # n: (picture, size, place)
    1: ("cylinder_head", (3.0, 0.9), (0.6, 1.25)),
    2: ("oil_pan", (2.8, 0.8), (0.6, -2.0)),
    3: ("pulley", (1.0, 1.6), (-1.45, -0.4)),
    4: ("manifold", (0.8, 2.0), (2.6, -0.4)),
}
SPOTS = {1: (1.5, -1.62), 2: (-0.92, 0.3)}   # welded after engine parts 2 and 3
SPOT_SIZE = 0.46
# Round each spot, hidden until the tip touches it, a ring fills as the weld goes on, one frame
# for each twelfth; it stands over the gun, which hides half the spot.
RING_SIZE = 0.84
RING_STEPS = 12
RING_FRAMES = ["%sweld/ring%d" % (ART, k) for k in range(RING_STEPS + 1)]

# The gun, drawn from its tip (its origin) down to the right; the code sets its grip there.
GUN_SIZE = (1.9, 1.35)
GUN_TIP_PX = (6, 6)
# The wrench, drawn from its head (its origin, on the bolt) to the right.
WRENCH_SIZE = (2.3, 0.64)
WRENCH_HEAD_PX = (34, 32)

# The hook and the engine hanging from it.
HOOK_REST = (0, 8, 1)
ENGINE_UNDER_HOOK = (0, -1.6, 0)
ENGINE_SIZE = (2.6, 1.9)
HOOK_SIZE = (0.9, 7.2)
HOOK_EYE = 0.9                # the picture goes this far below the hook's origin

# The bay: each part's picture, size and place (world); they wait beside the bay at BAY_REST.
BAY_REST = (4.08, 0.33)
BAY_PARTS = {
    1: ("battery", (1.3, 1.0), (-2.3, 0.25)),
    2: ("coolant_tank", (1.0, 1.0), (2.35, 0.25)),
    3: ("air_filter", (1.3, 0.8), (-2.3, -1.45)),
    4: ("wire_red", (1.3, 0.5), (-0.6, 0.4)),
    5: ("wire_blue", (1.3, 0.5), (0.8, 0.4)),
    6: ("fan", (1.1, 1.0), (2.35, -1.45)),
    7: ("headlight", (1.3, 0.9), HEADLIGHTS[0]),
    8: ("headlight", (1.3, 0.9), HEADLIGHTS[1]),
}
CLIP_SIZE = (0.6, 0.5)
CLIP_PLACES = [(-2.4, -2.62), (2.5, -2.62), (-1.2, -2.62)]
BUMPER_SIZE = (7.4, 0.85)
BUMPER_PLACE = (0.09, -3.22)
ITEMS = {1: 1, 2: 2, 3: 3, 4: 4, 5: 7}      # item button: the bay part it shows
ITEM_YS = [3.05, 1.87, 0.69, -0.49, -1.67]  # the last one clear above "next"
GRID_REST = (9, -0.62, 1)
GRID_W = 1.35
GRID_ITEM_X = 0               # the panel keeps clear of the view's right edge
NEXT_PARKED = (11, -3, 1)     # a tap on a letterbox bar of a wide phone reaches no further

DRAW = {
    "cylinder_head": cylinder_head, "oil_pan": oil_pan, "pulley": pulley, "manifold": manifold,
    "battery": battery, "coolant_tank": coolant_tank, "air_filter": air_filter,
    "wire_red": wire("#ef476f"), "wire_blue": wire("#118ab2"), "fan": fan, "headlight": headlight,
}


def local(world_xy, parent_xy):
    return (world_xy[0] - parent_xy[0], world_xy[1] - parent_xy[1])


def arrow(name, at, order, parent=(0, 0), turn=0):
    """A hint arrow pointing down at AT (or turned by TURN about its tip), hidden at first."""
    x, y = local(at, parent)
    return obj(name, (x, y, 0 if parent != (0, 0) else 0.5), rot=(0, 0, turn) if turn else None,
               comps=[sprite("ui/arrow", (0.6, 0.75), order, (0.5, 0), HIDDEN)])


def popup():
    places = []
    for n, (picture, size, place) in ENGINE_PARTS.items():
        x, y = local(place, POPUP)
        places.append(obj("enginepart%da" % n, (x, y, 0), scale=(0.85, 0.85, 1),
                          comps=[sprite("parts/" + picture, size, 32, color=HIDDEN)]))
    # The spot welded second waits dimmed until the gun is handed over for it.
    ring = [obj("ring", comps=[dict(sprite("weld/ring0", (RING_SIZE, RING_SIZE), 42, color=HIDDEN),
                                    frames=RING_FRAMES)])]
    spots = [obj("col%d" % n, (*local(at, POPUP), 0), tag="cols", children=ring, comps=[
        sprite("spot", (SPOT_SIZE, SPOT_SIZE), 34, color=HALF_SHOWN if n > 1 else None),
        box((SPOT_SIZE, SPOT_SIZE, 3), trigger=True, enabled=False), rigidbody(),
        comp("gun_col", enabled=False)]) for n, at in SPOTS.items()]
    hints = [arrow("arrw_%d" % n, (at[0], at[1] + 0.3), 36, POPUP) for n, at in SPOTS.items()]
    hints.append(arrow("arrw_3", (WRENCH_BOLT[0], WRENCH_BOLT[1] + 0.35), 36, POPUP))
    # The panel is taller than the view: on a 4:3 screen it runs on under the bars rather than
    # end at the view's edge. It leaves far enough right that no bar shows it afterwards.
    return obj("popup", (*POPUP, 1), scale=(0, 0, 1),
               comps=[dict(sprite("panel", POPUP_SIZE, 30), bleed=True)],
               children=places + [obj("engineColliders", active=False, children=spots)] + hints)


def engine_parts():
    return [obj("enginepart%d" % n, (-9, PART_REST[1], 1), tag="parts", comps=[
        sprite("parts/" + picture, size, 35), box_of(size)])
        for n, (picture, size, _) in ENGINE_PARTS.items()]


def tools():
    gun_pivot = (GUN_TIP_PX[0] / (GUN_SIZE[0] * 100), 1 - GUN_TIP_PX[1] / (GUN_SIZE[1] * 100))
    wrench_pivot = (WRENCH_HEAD_PX[0] / (WRENCH_SIZE[0] * 100),
                    1 - WRENCH_HEAD_PX[1] / (WRENCH_SIZE[1] * 100))
    return [
        button("btn1", (-8, -2.77, 1), "ui/btn_gun", "tapBtnTools", 1, live=False, color=HALF_SHOWN),
        button("btn2", (-8, -1.43, 1), "ui/btn_wrench", "tapBtnTools", 2, live=False,
               color=HALF_SHOWN),
        obj("welding", (10, 0, 1), comps=[sprite("gun", GUN_SIZE, 40, gun_pivot)], children=[
            obj("col", comps=[box((0.25, 0.25, 3), trigger=True), rigidbody()]),
            obj("flare", (0, 0, -0.1), comps=[kit.particles(
                burst=12, rate=90, duration=1, looping=True, lifetime=0.35, speed=2.8,
                spread=360, gravity=5, startSize=0.12, endSize=0.02,
                startColor=[1, 0.95, 0.6, 1], endColor=[1, 0.55, 0.2, 0], sortingOrder=55)])]),
        obj("wrench", (10, -0.37, 1), comps=[
            sprite("wrench", WRENCH_SIZE, 41, wrench_pivot), box_of(WRENCH_SIZE, wrench_pivot)]),
    ]


def car():
    engine_px = ENGINE_SIZE
    bonnet_size = (BAY[2] - BAY[0] + 0.15, BAY[3] - BAY[1] + 0.1)
    bonnet_at = ((BAY[0] + BAY[2]) / 2, (BAY[1] + BAY[3]) / 2)
    return [
        obj("front", (*FRONT, 2), comps=[sprite("front", FRONT_SIZE, 1)]),
        obj("closebonnet", (*bonnet_at, 1), comps=[
            sprite("bonnet_closed", bonnet_size, 14), box((*bonnet_size, 0.2)),
            tap_button("tapBonnet")]),
        obj("openbonnet", (0, 2.25, 2), active=False, comps=[sprite("bonnet_open", (6.6, 2.3), 0)]),
        arrow("arrw1", (0, 1.05), 25),
        obj("hook1", HOOK_REST, comps=[sprite("hook", HOOK_SIZE, 20, (0.5, HOOK_EYE / HOOK_SIZE[1]))],
            children=[obj("main", ENGINE_UNDER_HOOK, comps=[
                sprite("engine", engine_px, 6), box((*engine_px, 0.2)),
                tap_button("tapEngine", enabled=False)])]),
        # Beside the engine where it hangs for each tap, pointing at it.
        arrow("arrw2", (ENGINE_SIZE[0] / 2 + 0.1, 1.68 - 1.6), 25, turn=-90),
        arrow("arw_1", (-4.15 + ENGINE_SIZE[0] / 2 + 0.1, 1.68 - 1.6), 25, turn=-90),
        arrow("arw_2", (0.09 + ENGINE_SIZE[0] / 2 + 0.1, 1.68 - 1.6), 25, turn=-90),
    ]


def bay():
    objects = []
    for n, (picture, size, place) in BAY_PARTS.items():
        objects.append(obj("part%d" % n, (BAY_REST[0], -6, 1), tag="parts", comps=[
            sprite("parts/" + picture, size, 28), box_of(size)]))
        # The headlights sit on the car's front, above the bonnet; the rest in the bay under it.
        objects.append(obj("part%da" % n, (*place, 1), comps=[
            sprite("parts/" + picture, size, 16 if n >= 7 else 7, color=HIDDEN)]))
    for k, place in enumerate(CLIP_PLACES, start=1):
        objects.append(obj("clip%d" % k, (BAY_REST[0], -6, 1), tag="clips", comps=[
            sprite("parts/clip", CLIP_SIZE, 28), box_of(CLIP_SIZE)]))
        objects.append(obj("clip%da" % k, (*place, 1), comps=[
            sprite("parts/clip", CLIP_SIZE, 10, color=HIDDEN)]))
    objects += [
        obj("bumper", (3.36, -6, 1), comps=[sprite("parts/bumper", BUMPER_SIZE, 28), box_of(BUMPER_SIZE)]),
        obj("bumper_a", (*BUMPER_PLACE, 1), comps=[sprite("parts/bumper", BUMPER_SIZE, 12, color=HIDDEN)]),
        arrow("arrw_4", (CROSS_BOLT[0] - 0.3, CROSS_BOLT[1]), 25, turn=90),
    ]
    items = [obj("item%d" % i, (GRID_ITEM_X, ITEM_YS[i - 1] - GRID_REST[1], 0), comps=[
        sprite("ui/item%d" % i, ITEM_SIZE, 27, color=HALF_SHOWN), box((*ITEM_SIZE, 0.2)),
        tap_button("gridBtns", i, enabled=False)]) for i in ITEMS]
    grid_h = ITEM_YS[0] - ITEM_YS[-1] + ITEM_SIZE[1] + 0.2
    grid_y = (ITEM_YS[0] + ITEM_YS[-1]) / 2 - GRID_REST[1]
    objects.append(obj("grid", GRID_REST, children=[
        obj("grid_panel", (GRID_ITEM_X, grid_y, 0.1), comps=[sprite("ui/grid", (GRID_W, grid_h), 26)]),
        *items]))
    return objects


def shared():
    camera = kit.camera(background=[0.89, 0.95, 0.99, 1], children=kit.feedback_effects(
        star=ART + "fx/star", confetti=ART + "fx/confetti"))
    controller = obj("FrontSide", comps=[comp(
        "FrontSide", openBonnent="openbonnet", closeBonnet="closebonnet",
        engineColliders="popup/engineColliders")])
    sounds = kit.sound_manager({"sparkSound": "spark", "wrenchSound": "wrench"})
    backdrop = obj("backdrop", (0, 0, 10), comps=[kit.backdrop(ART + "bg/wall", (13.6, 7.68), -20)])
    return [camera, controller, sounds, backdrop]


def pictures():
    out = {}

    def put(name, size_units, draw):
        w, h = round(size_units[0] * 100), round(size_units[1] * 100)
        out[name] = svg(w, h, draw(w, h))

    for picture, size, _ in ENGINE_PARTS.values():
        put("parts/" + picture, size, DRAW[picture])
    for picture, size, _ in BAY_PARTS.values():
        put("parts/" + picture, size, DRAW[picture])
    put("parts/clip", CLIP_SIZE, clip)
    put("parts/bumper", BUMPER_SIZE, bumper)
    put("engine", ENGINE_SIZE, engine)
    put("engine-fit", ENGINE_SIZE, engine_fit)
    put("panel", POPUP_SIZE, popup_panel)
    put("spot", (SPOT_SIZE, SPOT_SIZE), spot)
    for k in range(RING_STEPS + 1):
        put("weld/ring%d" % k, (RING_SIZE, RING_SIZE), weld_ring(k / RING_STEPS))
    put("gun", GUN_SIZE, lambda w, h: welding_gun(w, h, GUN_TIP_PX))
    put("wrench", WRENCH_SIZE, lambda w, h: wrench(w, h, WRENCH_HEAD_PX))
    put("hook", HOOK_SIZE, lambda w, h: hook(w, h, h - HOOK_EYE * 100))
    put("front", FRONT_SIZE, car_front)
    put("bonnet_closed", (BAY[2] - BAY[0] + 0.15, BAY[3] - BAY[1] + 0.1), bonnet_closed)
    put("bonnet_open", (6.6, 2.3), bonnet_open)
    put("bg/wall", (13.6, 7.68), wall)
    put("ui/arrow", (0.6, 0.75), hint_arrow)
    put("ui/btn_gun", BUTTON, tool_button(gun_icon))
    put("ui/btn_wrench", BUTTON, tool_button(wrench_icon))
    for i, n in ITEMS.items():
        picture, size, _ = BAY_PARTS[n]
        put("ui/item%d" % i, ITEM_SIZE, item_button(DRAW[picture], round(size[0] * 100), round(size[1] * 100)))
    put("ui/grid", (GRID_W, ITEM_YS[0] - ITEM_YS[-1] + ITEM_SIZE[1] + 0.2), grid_panel)
    put("ui/next", (1.5, 1.5), next_arrow)
    put("fx/star", (0.4, 0.4), star)
    put("fx/confetti", (0.2, 0.14), confetti)
    return out


def main():
    objects = (shared() + car() + [popup()] + engine_parts() + tools() + bay()
               + [kit.next_button("FrontSide", NEXT_PARKED, sprite("ui/next", (1.5, 1.5), 45))])
    kit.write_scene("scene6.json", objects)
    folders = defaultdict(dict)
    for name, text in pictures().items():
        folder, _, picture = (ART + name).rpartition("/")
        folders[folder][picture] = text
    for folder, pictures_in_it in folders.items():
        kit.write_pictures(folder, pictures_in_it)


if __name__ == "__main__":
    main()
