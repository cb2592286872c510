#!/usr/bin/env python3
"""Writes the seats scene, content/scenes/seats.json, and its pictures under content/sprites/Seats.

    python3 tools/content/seats_scene.py        (from anywhere; paths follow this file)

The car is seen from above, its front to the top, its seats taken out: the child puts in the
front and rear floor beams from the grid (the tunnel between the seats follows by itself), then
four times fetches a steel rod, knocks it in with the hammer and drives its four screws with the
interior's screw machine, and at last fits the four seats on the rods. The rods lie where the
hammer is set down for them: its picture is drawn around the face of its head, so the head lands
on the middle of the rod. Everything is deterministic: run it again and the files come out the
same.

World units: 100 px of art per unit; the camera shows 13.6 x 7.68 units around (0, 0).
"""

import interior_scene as interior
import scene_kit as kit
from interior_scene import circle, line, rect, shade, svg
from scene_kit import HALF_SHOWN, HIDDEN, box, comp, obj, r4, rigidbody

ART = "Seats/"
OUTLINE = "#263238"


def sprite(image, size, order, pivot=None, color=None):
    """A picture of the seats' art (under content/sprites/Seats)."""
    return kit.sprite(ART + image, size, order, pivot, color)


# ---- Where things are ---------------------------------------------------------------------------
#
# The hammer is set down for rod n at these spots (interiorseats_drag's table); each rod's place,
# its screw set and its seat lie there, so the right-hand seats stand at x 0.66 and the left-hand
# ones near -2.5, and the tunnel runs between them.
ROD_SPOTS = [(0.66, -0.33), (-2.5, -0.2), (0.66, -2.04), (-2.57, -2.04)]
CENTRE_X = -0.94                 # the car's middle, between the seat columns
WORK_SPOT = (1.83, -2.9)         # where every part waits, but the tunnel
TUNNEL_SPOT = (2.22, -1.7)
PART_START_Y = -6                # below the work spots, out of sight

# k: (picture, place centre x, y, width, height). Each place is at least 1 from its part's work
# spot in x (the rods and seats on the right by 1.17), so nothing is placed at the first touch.
FRAMES = {
    1: ("frontbeam", CENTRE_X, 0.95, 5.2, 0.45),
    2: ("rearbeam", CENTRE_X, -3.2, 5.2, 0.4),
    3: ("tunnel", CENTRE_X, -1.2, 0.5, 4.0),
}
ROD_SIZE = (1.8, 0.26)
SEAT_SIZE = (1.7, 1.6)
PARTS = dict(FRAMES)
# The seats of a row stand level, over rods that are not quite.
ROW_Y = [(ROD_SPOTS[0][1] + ROD_SPOTS[1][1]) / 2, (ROD_SPOTS[2][1] + ROD_SPOTS[3][1]) / 2]
for n, (x, y) in enumerate(ROD_SPOTS):
    PARTS[4 + n] = ("rod", x, y) + ROD_SIZE
    PARTS[8 + n] = ("seat", x, ROW_Y[n // 2]) + SEAT_SIZE
# Each rod's four screws, along it from the left.
SCREW_XS = [-0.66, -0.22, 0.22, 0.66]
ARROW_ABOVE = 0.55

# Sorting orders: the car, then the places (beams and tunnel, rods, screws, seats over them),
# the waiting parts, the tools, the grid and the buttons; a held part is lifted to 60 and the
# fixed hammer drawn at 30.
ORDER = {"frame": 2, "rod": 3, "screw": 4, "seat": 5, "arrow": 7, "part": 20, "hammer": 21,
         "machine": 25, "grid": 30, "item": 31, "button": 32}


# ---- The pictures of the parts, each drawn once in pixels of its own size -----------------------

def beam_body(w, h, top, bottom):
    rivets = "".join(circle(x, h / 2, 5, "#cfd8dc", OUTLINE, 3) for x in range(40, w - 30, 60))
    return (shade("g", top, bottom),
            rect(5, 5, w - 10, h - 10, (h - 10) / 2, "url(#g)")
            + line("M 20,13 H %d" % (w - 20), "#eef3f5", 4) + rivets)


def tunnel_body(w, h):
    ribs = "".join(line("M 14,%d H %d" % (y, w - 14), "#78909c", 4) for y in range(50, h - 30, 50))
    return (shade("g", "#b0bec5", "#78909c"),
            rect(5, 5, w - 10, h - 10, 18, "url(#g)")
            + line("M 16,20 V %d" % (h - 20), "#dfe6e9", 5)
            + ribs)


def rod_body(w, h):
    holes = "".join(circle(r4((dx + ROD_SIZE[0] / 2) * 100), h / 2, 5, OUTLINE, OUTLINE, 1)
                    for dx in SCREW_XS)
    return (shade("g", "#eceff1", "#90a4ae"),
            rect(4, 4, w - 8, h - 8, (h - 8) / 2, "url(#g)")
            + line("M 16,9 H %d" % (w - 16), "#ffffff", 3)
            + holes)


def seat_body(w, h):
    """A seat seen from above, its front to the top: cushion, backrest, headrest."""
    return (shade("g", "#f58aa5", "#d13a62"),
            rect(12, 6, w - 24, 100, 28, "url(#g)")
            + line("M 40,30 H %d M 40,56 H %d M 40,82 H %d" % ((w - 40,) * 3), "#ffd3de", 4)
            + rect(6, 92, w - 12, h - 98, 24, "#b82e55")
            + line("M 26,102 Q 40,96 60,96", "#f58aa5", 5)
            + rect(w / 2 - 32, 112, 64, 30, 12, "#f58aa5", OUTLINE, 5))


BODIES = {"frontbeam": lambda w, h: beam_body(w, h, "#4fb3d8", "#0d6f93"),
          "rearbeam": lambda w, h: beam_body(w, h, "#c39bf0", "#7b3fc9"),
          "tunnel": tunnel_body, "rod": rod_body, "seat": seat_body}


def px(units):
    return int(round(units * 100))


def part_picture(what, w, h):
    defs, body = BODIES[what](px(w), px(h))
    return svg(px(w), px(h), body, defs)


def tile(defs, body, w, h):
    """A grid tile with a picture of W x H px drawn small in it."""
    scale = min(100 / w, 70 / h)
    dx, dy = 70 - w * scale / 2, 50 - h * scale / 2
    frame = rect(5, 5, 130, 90, 18, "#ffffff", OUTLINE, 6) + line("M 22,16 H 118", "#e3f2fd", 6)
    return svg(140, 100, frame + '<g transform="translate(%s %s) scale(%s)">\n%s</g>\n'
               % (r4(dx), r4(dy), r4(scale), body), defs)


# The long parts drawn stouter on their tiles, so that they read at that size.
ICON_SIZES = {"frontbeam": (300, 64), "rearbeam": (300, 64), "rod": (300, 54)}


def item_picture(k):
    """Grid item K: what it brings, drawn small (item 4 brings screws)."""
    if k == 4:
        heads = "".join(circle(x, 50, 12, "#cfd8dc", OUTLINE, 5)
                        + line("M %d,42 l 16,16 M %d,42 l -16,16" % (x - 8, x + 8), OUTLINE, 4)
                        for x in (30, 57, 84, 111))
        return svg(140, 100, rect(5, 5, 130, 90, 18, "#ffffff", OUTLINE, 6)
                   + line("M 22,16 H 118", "#e3f2fd", 6) + heads)
    what, _x, _y, w, h = PARTS[{1: 1, 2: 2, 3: 4, 5: 8}[k]]
    w, h = ICON_SIZES.get(what, (px(w), px(h)))
    defs, body = BODIES[what](w, h)
    return tile(defs, body, w, h)


# ---- The hammer ---------------------------------------------------------------------------------
#
# 160 x 90 px, seen from the side: the head at the left, its face down, the handle to the right.
# The origin is the middle of the face (px 31, 84), which is set down on the rod; the picture
# lies above it, as the hammer's work spot is near the bottom of the view.
# The screw machine is drawn at three quarters of the interior's: it waits by the rods with its
# tip on its origin, and at full size its back would reach under the grid beside it.
MACHINE_SIZE = tuple(round(v * 0.75, 4) for v in interior.MACHINE_SIZE)
HAMMER_SIZE = (1.9, 1.07)
HAMMER_PIVOT = (31 / 160, 1 - 84 / 90)
HAMMER_PICTURE = svg(160, 90, (
    rect(50, 30, 104, 20, 10, "#f78c6b")
    + line("M 58,36 H 108", "#ffd9cc", 4)
    + rect(110, 27, 44, 26, 11, "#37474f")
    + rect(8, 6, 46, 72, 10, "url(#g)")
    + rect(8, 68, 46, 16, 6, "#78909c", OUTLINE, 5)
    + line("M 18,16 V 58", "#eef3f5", 6)), shade("g", "#cfd8dc", "#90a4ae"))
HAMMER_ICON = ('<g transform="translate(22 44) scale(0.6)">\n'
               + rect(50, 30, 104, 20, 10, "#f78c6b", OUTLINE, 8)
               + rect(8, 6, 46, 78, 10, "#b0bec5", OUTLINE, 8) + "</g>\n")


# ---- The backdrop: the car from above, its seats out; no outlines, pale ------------------------

def world_px(x, y):
    return r4((x + 6.8) * 100), r4((3.84 - y) * 100)


def backdrop_picture():
    left, right = CENTRE_X - 3.36, CENTRE_X + 3.36      # the body's sides
    cab_l, cab_r = CENTRE_X - 2.9, CENTRE_X + 2.9       # the floor pan
    bl, _ = world_px(left, 0)
    br, _ = world_px(right, 0)
    cl, ct = world_px(cab_l, 1.4)
    cr, cb = world_px(cab_r, -3.55)
    _, screen_top = world_px(0, 1.55)
    _, screen_bottom = world_px(0, 2.55)
    wheels = "".join('<rect x="%s" y="%s" width="34" height="110" rx="14" fill="#9fb0ba"/>\n'
                     % (x, y) for x in (bl - 26, br - 8) for y in (40, 650))
    brackets = ""
    for x, y in ROD_SPOTS:
        for end in (-1, 1):
            bx, by = world_px(x + end * (ROD_SIZE[0] / 2 + 0.05), y)
            brackets += '<rect x="%s" y="%s" width="16" height="34" rx="6" fill="#8fa2ad"/>\n' % (
                r4(bx - 8), r4(by - 17))
    ribs = "".join('<path d="M %s,%s H %s" stroke="#aab9c2" stroke-width="6" '
                   'stroke-linecap="round"/>\n' % (cl + 30, y, cr - 30)
                   for y in range(int(ct) + 60, int(cb) - 20, 70))
    return svg(1360, 768, (
        '<rect x="0" y="0" width="1360" height="768" fill="#e3edf2"/>\n'
        + "".join('<path d="M %d,0 V 768" stroke="#d6e2e8" stroke-width="4"/>\n' % x
                  for x in range(40, 1360, 160))
        + "".join('<path d="M 0,%d H 1360" stroke="#d6e2e8" stroke-width="4"/>\n' % y
                  for y in range(64, 768, 160))
        + wheels
        # The body, its bonnet running off the top and its boot off the bottom.
        + '<rect x="%s" y="-40" width="%s" height="848" rx="70" fill="#cfdde6"/>\n' % (bl, br - bl)
        + '<path d="M %s,40 H %s" stroke="#e4eef4" stroke-width="14" stroke-linecap="round"/>\n'
        % (bl + 60, br - 60)
        + '<path d="M %s,%s Q %s,%s %s,%s" fill="none" stroke="#bccdd8" stroke-width="8"/>\n'
        % (bl + 90, 30, (bl + br) / 2, 70, br - 90, 30)
        # The windscreen, the dashboard and the floor pan.
        + '<path d="M %s,%s Q %s,%s %s,%s L %s,%s L %s,%s Z" fill="#eef8fc"/>\n'
        % (bl + 40, screen_bottom, (bl + br) / 2, screen_bottom - 60, br - 40, screen_bottom,
           cr, screen_top, cl, screen_top)
        + '<rect x="%s" y="%s" width="%s" height="26" rx="12" fill="#b4c5cf"/>\n'
        % (cl, screen_top - 6, cr - cl)
        + '<rect x="%s" y="%s" width="%s" height="%s" rx="40" fill="#bfcdd5"/>\n'
        % (cl, ct, cr - cl, cb - ct)
        + ribs + brackets
        # The doors' seams and handles on the sides.
        + "".join('<path d="M %s,%s V %s" stroke="#b8c9d3" stroke-width="6"/>\n'
                  % (x, ct + 10, cb - 10) for x in (bl + 22, br - 22))
        + "".join('<rect x="%s" y="%s" width="12" height="44" rx="6" fill="#aebfca"/>\n' % (x, y)
                  for x in (bl + 4, br - 16) for y in (260, 470))))


# ---- The scene ----------------------------------------------------------------------------------

def screw_set(n):
    """Set n (1 .. 4): screws 4 (n - 1) + 1 .. 4 n along rod n, each with its anchor (child 0)
    and its hint arrow above it (child 1); all switched off until the stage arms them."""
    x, y = ROD_SPOTS[n - 1]
    screws = [obj("screw%d" % (4 * (n - 1) + i + 1), (dx, 0, 0), tag="screws", comps=[
        kit.sprite("Interior/tools/screw", (0.32, 0.32), ORDER["screw"]),
        box((0.4, 0.4, 3), trigger=True, enabled=False), comp("interiorseats_col", enabled=False)],
        children=[obj("anchor"), obj("arrow", (0, ARROW_ABOVE, 0), comps=[
            kit.sprite("Interior/ui/arrow", (0.5, 0.5), ORDER["arrow"], color=HIDDEN),
            comp("ArrowEffect")])]) for i, dx in enumerate(SCREW_XS)]
    return obj("screwset%d" % n, (x, y, 1), active=False, children=screws)


def seats_objects():
    places, parts = [], []
    for k, (what, x, y, w, h) in PARTS.items():
        order = ORDER.get(what, ORDER["frame"])
        places.append(obj("part%da" % k, (x, y, 1), comps=[
            sprite("parts/" + what, (w, h), order, color=HIDDEN)]))
        spot = TUNNEL_SPOT if k == 3 else WORK_SPOT
        parts.append(obj("part%d" % k, (spot[0], PART_START_Y, 1), tag="parts", comps=[
            sprite("parts/" + what, (w, h), ORDER["part"])]))

    item_size = (1.4, 1.0)
    items = [obj("item%d" % k, (0, y, 0), comps=[
        sprite("ui/item%d" % k, item_size, ORDER["item"], color=HALF_SHOWN if k >= 4 else None),
        box((item_size[0], item_size[1], 0.2)),
        kit.tap_button("InteriorSeats", up="gridBtns", number=k, enabled=False,
                       down_sound="btn_down"),
        comp("grid_btn", enabled=False)]) for k, y in zip(range(1, 6), [2.4, 1.2, 0, -1.2, -2.4])]
    grid = obj("grid", (10, -0.46, 1), comps=[
        kit.sprite("Interior/ui/grid", (1.7, 6.2), ORDER["grid"])], children=items)

    def tool_button(name, picture, number):
        size = (1.4, 1.4)
        return obj(name, (-5.25, -5.5, 1), comps=[
            kit.sprite(picture, size, ORDER["button"], color=HALF_SHOWN),
            box((size[0], size[1], 0.2)),
            kit.tap_button("InteriorSeats", up="toolBtns", number=number, enabled=False,
                           down_sound="btn_down")])

    tools = [
        tool_button("btn1", ART + "ui/btn_hammer", 1),
        tool_button("btn2", "Interior/ui/btn_machine", 2),
        obj("hammer", (2.89, -6.15, 1), comps=[
            sprite("tools/hammer", HAMMER_SIZE, ORDER["hammer"], HAMMER_PIVOT),
            comp("hammer_rotate", enabled=False)]),
        obj("machine", (3.29, -5, 1), comps=[
            kit.sprite("Interior/tools/machine", MACHINE_SIZE, ORDER["machine"],
                       interior.MACHINE_PIVOT),
            comp("machine_rotate", enabled=False)],
            children=[obj("col", comps=[box((0.2, 0.2, 3), trigger=True), rigidbody()])]),
        *[screw_set(n) for n in range(1, 5)],
    ]

    camera = kit.camera(background=[0.89, 0.93, 0.95, 1], children=kit.feedback_effects(
        "CarAssembling/fx/star", "CarAssembling/fx/confetti"))
    controller = obj("InteriorSeats", comps=[comp(
        "InteriorSeats", **{"set%d" % n: "screwset%d" % n for n in range(1, 5)})])
    sounds = kit.sound_manager({"machineSound": "machine", "hammerSound": "hammer"})
    backdrop = obj("car", (0, 0, 2), comps=[kit.backdrop(ART + "bg/car", (13.6, 7.68), 0)])
    return [camera, controller, sounds, backdrop, *places, grid, *parts, *tools]


def pictures():
    out = {"parts/" + what: part_picture(what, w, h) for what, _x, _y, w, h in PARTS.values()}
    for k in range(1, 6):
        out["ui/item%d" % k] = item_picture(k)
    out.update({
        "bg/car": backdrop_picture(),
        "ui/btn_hammer": interior.tool_button_picture(HAMMER_ICON),
        "tools/hammer": HAMMER_PICTURE,
    })
    return out


def main():
    by_folder = {}
    for path, text in pictures().items():
        folder, name = path.rsplit("/", 1)
        by_folder.setdefault(folder, {})[name] = text
    for folder, files in sorted(by_folder.items()):
        kit.write_pictures(ART + folder, files)
    kit.write_scene("seats.json", seats_objects())


if __name__ == "__main__":
    main()
