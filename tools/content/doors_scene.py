#!/usr/bin/env python3
"""Writes the doors scene, content/scenes/scene4.json, and its pictures under
content/sprites/Doors/.

    python3 tools/content/doors_scene.py        (from anywhere; paths follow this file)

Two doors are built on the same bench, the front door and then the back door. Each door is a
group (root at DOOR_AT) holding its door body, and the body holds that door's eight places, its
four screws (a screw set), its fifth screw, its 29 glue dots and its glue paste; the sixteen
parts, the glue tube and the screw machine are root objects outside the doors, so that a part
that is dropped goes back to where it waited. Every door is described by one table (FRONT,
BACK): the outline of the door body and of its window, and each part with its place on the door
and its picture. The same numbers draw the pictures and lay out the scene, so a part placed
covers its drawn place exactly. Everything is deterministic.

World units: 100 px of art per unit; the camera shows 13.6 x 7.68 units around (0, 0).
"""

import interior_scene as interior
import scene_kit as kit
from scene_kit import HIDDEN, box, comp, obj, particles, r4, rigidbody

ART = "Doors/"
DOOR_AT = (0.06, -0.5, 1)        # where the body of the door being built stands
OFF_LEFT = (-12, -0.5, 1)        # a body waits out of sight until its pass
PART_SPOT = (-2, -3.04)          # where parts 1..6 and 8 wait to be taken
SEAL_SPOT = (-1.01, -2.35)       # part 7, the rubber seal
PARKED_Y = -6                    # below the view
OUTLINE = "#263238"


def sprite(image, size, order, pivot=None, color=None):
    """A picture of the doors' art (under content/sprites/Doors)."""
    return kit.sprite(ART + image, size, order, pivot, color)


def local(world_point, parent=DOOR_AT):
    """A world point on the door, as a position inside the body (the group and the body share
    DOOR_AT once the body has slid in)."""
    return (world_point[0] - parent[0], world_point[1] - parent[1], 0)


# ---- The doors --------------------------------------------------------------------------------
#
# Outlines are polygons of world points with the door in place; the door bodies' pictures are
# drawn around them with rounded joins. Each part: its kind (which picture), its place (centre,
# world) and its size. Screws 1..4 lie on part 1's place (the door card), the fifth screw on
# part 6's (the pull pocket). The 29 glue dots run along the belt line from the glue window
# leftwards, where the rubber seal (part 7) goes.

BELT_Y = -0.12
WINDOW_FOOT = 0.15               # the doors' outlines turn at the window's foot
GLUE_LINE = [(2.45, BELT_Y), (-2.95, BELT_Y)]
DOTS = 29

FRONT = {
    "suffix": "", "body": "front_body", "group": "front_door", "steel": "steel_front_door",
    "set": "sset1", "paste": "glue1",
    "outline": [(-3.5, -2.05), (3.35, -2.05), (3.55, -1.8), (3.55, WINDOW_FOOT), (3.3, 2.55),
                (-1.05, 2.6), (-3.25, 0.5), (-3.5, 0.2)],
    "window": [(-2.75, 0.12), (3.1, 0.12), (2.95, 2.25), (-0.95, 2.3), (-2.75, 0.6)],
    "parts": {
        1: ("card", (-0.4, -1.12), (3.3, 1.5)),
        2: ("glass", None, None),
        3: ("handle", (2.55, -0.72), (1.1, 0.42)),
        4: ("lock", (1.65, -0.72), (0.46, 0.46)),
        5: ("mirror", (-3.2, 0.55), (1.05, 0.8)),
        6: ("pocket", (-2.75, -1.12), (0.8, 1.2)),
        7: ("seal", (-0.2, BELT_Y), (5.95, 0.26)),
        8: ("speaker", (2.35, -1.5), (0.9, 0.9)),
    },
}

BACK = {
    "suffix": "_", "body": "back_body", "group": "back_door", "steel": "steel_back_door",
    "set": "sset_2", "paste": "glue2",
    "outline": [(-3.45, -2.05), (2.2, -2.05), ("arch", 3.05, -2.05, 0.75), (3.55, WINDOW_FOOT),
                (1.6, 2.6), (-3.2, 2.6), (-3.45, 2.3)],
    "window": [(-2.95, 0.12), (1.45, 0.12), (1.45, 2.3), (-2.9, 2.3)],
    "parts": {
        1: ("card", (-0.55, -1.12), (3.3, 1.5)),
        2: ("glass", None, None),
        3: ("handle", (2.45, -0.72), (1.1, 0.42)),
        4: ("lock", (1.5, -0.72), (0.46, 0.46)),
        5: ("quarter", None, None),
        6: ("pocket", (-2.85, -1.12), (0.8, 1.2)),
        7: ("seal", (-0.2, BELT_Y), (5.95, 0.26)),
        8: ("speaker", (1.75, -1.5), (0.9, 0.9)),  # clear of the wheel arch
    },
    # The small fixed window behind the pillar (1.45 .. 1.68).
    "quarter": [(1.68, 0.12), (3.2, 0.12), (1.68, 2.12)],
}

# Screws 1..4 at the corners of the door card, from its centre.
SCREW_CORNERS = [(-1.35, 0.5), (1.35, 0.5), (-1.35, -0.5), (1.35, -0.5)]


def bounds(points):
    xs = [p[0] for p in points]
    ys = [p[1] for p in points]
    return min(xs), min(ys), max(xs), max(ys)


def polygon_part(points):
    """The place (centre) and size of a part drawn as a polygon."""
    left, bottom, right, top = bounds(points)
    return ((left + right) / 2, (bottom + top) / 2), (right - left, top - bottom)


def parts_of(door):
    """Part n: (kind, centre, size, polygon or None)."""
    out = {}
    for n, (kind, centre, size) in door["parts"].items():
        shape = None
        if kind == "glass":
            shape = door["window"]
        elif kind == "quarter":
            shape = door["quarter"]
        if shape:
            centre, size = polygon_part(shape)
        out[n] = (kind, centre, size, shape)
    return out


# ---- Pictures -----------------------------------------------------------------------------------

def px(v):
    return r4(v * 100)


def head(w, h):
    return kit.svg_open(round(w * 100), round(h * 100))


def expanded(points):
    """POINTS with each ("arch", cx, cy, r) turned into the row of points of a wheel arch."""
    return [c[:2] for c in kit.corners([p if p[0] == "arch" else (p[0], p[1], 0)
                                        for p in points])]


def path_of(points, rect):
    """A closed path of world POINTS in pixels of a picture covering RECT; ("arch", cx, cy, r)
    inserts a wheel arch cut upwards into the bottom edge."""
    d = [("M " if i == 0 else "L ") + kit.picture_point(rect, x, y)
         for i, (x, y) in enumerate(expanded(points))]
    return " ".join(d) + " Z"


def rect_around(centre, size):
    x, y = centre
    w, h = size
    return (x - w / 2, y - h / 2, x + w / 2, y + h / 2)


GRADIENT = ('<linearGradient id="{id}" x1="0%" y1="0%" x2="0%" y2="100%">'
            '<stop offset="0" stop-color="{a}"/><stop offset="1" stop-color="{b}"/>'
            '</linearGradient>')


def door_body_picture(door):
    left, bottom, right, top = bounds(expanded(door["outline"]))
    rect = (left - 0.1, bottom - 0.1, right + 0.1, top + 0.1)
    w, h = rect[2] - rect[0], rect[3] - rect[1]
    body = path_of(door["outline"], rect)
    holes = [path_of(door["window"], rect)]
    if "quarter" in door:
        holes.append(path_of(door["quarter"], rect))
    belt = kit.picture_point(rect, left + 0.2, BELT_Y + 0.3)
    # The belt line's highlight ends short of the door's rear corner at the window's foot (the
    # back door's outline reaches further right only round its wheel arch).
    rear = max(p[0] for p in door["outline"] if p[0] != "arch" and p[1] == WINDOW_FOOT)
    belt_end = kit.picture_point(rect, rear - 0.2, BELT_Y + 0.3)
    shine_a = kit.picture_point(rect, left + 0.35, bottom + 0.35)
    arches = [p for p in door["outline"] if p[0] == "arch"]
    crease_end = min([a[1] - a[3] - 0.2 for a in arches] + [right - 0.5])
    shine_b = kit.picture_point(rect, crease_end, bottom + 0.35)
    svg = (head(w, h) + "<defs>" + GRADIENT.format(id="p", a="#4fb3d6", b="#0d6d8f") + "</defs>\n"
           + '<path fill-rule="evenodd" fill="url(#p)" stroke="%s" stroke-width="6" '
             'stroke-linejoin="round" d="%s %s"/>\n' % (OUTLINE, body, " ".join(holes))
           + '<path d="M %s L %s" stroke="#8fd3ea" stroke-width="6" stroke-linecap="round"/>\n'
           % (belt, belt_end)
           + '<path d="M %s L %s" stroke="#073b4c" stroke-opacity="0.35" stroke-width="8" '
             'stroke-linecap="round"/>\n' % (shine_a, shine_b)
           + "</svg>\n")
    centre = ((rect[0] + rect[2]) / 2, (rect[1] + rect[3]) / 2)
    pivot = ((DOOR_AT[0] - rect[0]) / w, (DOOR_AT[1] - rect[1]) / h)
    return svg, (w, h), pivot, centre


def screw_holes(size, spots, r=9):
    w, h = size
    return "".join('<circle cx="%s" cy="%s" r="%d" fill="#78909c" stroke="%s" stroke-width="3"/>'
                   % (px(w / 2 + x), px(h / 2 - y), r, OUTLINE) for x, y in spots)


def part_picture(kind, size, shape=None, centre=None):
    w, h = size
    W, H = px(w), px(h)
    out = head(w, h)
    if kind in ("glass", "quarter"):
        rect = rect_around(centre, size)
        out += ("<defs>" + GRADIENT.format(id="g", a="#d6f1fb", b="#7cc6e4") + "</defs>\n"
                + '<path fill="url(#g)" fill-opacity="0.9" stroke="%s" stroke-width="6" '
                  'stroke-linejoin="round" d="%s"/>\n' % (OUTLINE, path_of(shape, rect))
                + '<path d="M %s,%s L %s,%s" stroke="#ffffff" stroke-width="10" '
                  'stroke-linecap="round" stroke-opacity="0.8"/>\n'
                % (r4(W * 0.3), r4(H * 0.75), r4(W * 0.5), r4(H * 0.3)))
    elif kind == "card":
        out += ("<defs>" + GRADIENT.format(id="c", a="#e9eef1", b="#b0bec5") + "</defs>\n"
                + '<rect x="3" y="3" width="%s" height="%s" rx="24" fill="url(#c)" stroke="%s" '
                  'stroke-width="6"/>\n' % (r4(W - 6), r4(H - 6), OUTLINE)
                + '<rect x="%s" y="%s" width="%s" height="%s" rx="16" fill="#cfd8dc" '
                  'stroke="#78909c" stroke-width="4"/>\n'
                % (r4(W * 0.22), r4(H * 0.28), r4(W * 0.56), r4(H * 0.44))
                + screw_holes(size, SCREW_CORNERS))
    elif kind == "handle":
        out += ("<defs>" + GRADIENT.format(id="h", a="#eceff1", b="#90a4ae") + "</defs>\n"
                + '<rect x="3" y="3" width="%s" height="%s" rx="%s" fill="url(#h)" stroke="%s" '
                  'stroke-width="6"/>\n' % (r4(W - 6), r4(H - 6), r4((H - 6) / 2), OUTLINE)
                + '<rect x="%s" y="%s" width="%s" height="%s" rx="7" fill="#546e7a"/>\n'
                % (r4(W * 0.2), r4(H * 0.42), r4(W * 0.6), r4(H * 0.2)))
    elif kind == "lock":
        out += ('<circle cx="%s" cy="%s" r="%s" fill="#ffd166" stroke="%s" stroke-width="6"/>\n'
                % (r4(W / 2), r4(H / 2), r4(W / 2 - 3), OUTLINE)
                + '<circle cx="%s" cy="%s" r="6" fill="%s"/>' % (r4(W / 2), r4(H * 0.42), OUTLINE)
                + '<rect x="%s" y="%s" width="6" height="14" rx="3" fill="%s"/>\n'
                % (r4(W / 2 - 3), r4(H * 0.42), OUTLINE))
    elif kind == "mirror":
        out += ('<path d="M %s,%s L %s,8 Q %s,8 %s,30 L %s,%s Q %s,%s %s,%s Z" fill="#118ab2" '
                'stroke="%s" stroke-width="6" stroke-linejoin="round"/>\n'
                % (r4(W - 6), r4(H * 0.85), r4(W * 0.35), r4(W * 0.08), r4(W * 0.08),
                   r4(W * 0.08), r4(H * 0.6), r4(W * 0.08), r4(H - 8), r4(W * 0.4), r4(H - 8),
                   OUTLINE)
                + '<rect x="%s" y="%s" width="%s" height="%s" rx="12" fill="#d6f1fb" '
                  'stroke="%s" stroke-width="4"/>\n'
                % (r4(W * 0.16), r4(H * 0.2), r4(W * 0.46), r4(H * 0.5), OUTLINE))
    elif kind == "pocket":
        out += ('<rect x="3" y="3" width="%s" height="%s" rx="22" fill="#37474f" stroke="%s" '
                'stroke-width="6"/>\n' % (r4(W - 6), r4(H - 6), OUTLINE)
                + '<rect x="%s" y="%s" width="%s" height="%s" rx="14" fill="#546e7a"/>\n'
                % (r4(W * 0.22), r4(H * 0.62), r4(W * 0.56), r4(H * 0.24))
                + screw_holes(size, [(0, 0)], r=10))
    elif kind == "seal":
        out += ('<rect x="3" y="3" width="%s" height="%s" rx="%s" fill="#37474f" stroke="%s" '
                'stroke-width="6"/>\n' % (r4(W - 6), r4(H - 6), r4((H - 6) / 2), OUTLINE)
                + '<path d="M 20,%s L %s,%s" stroke="#607d8b" stroke-width="4" '
                  'stroke-linecap="round"/>\n' % (r4(H * 0.38), r4(W - 20), r4(H * 0.38)))
    elif kind == "speaker":
        c = (r4(W / 2), r4(H / 2))
        out += ('<circle cx="%s" cy="%s" r="%s" fill="#37474f" stroke="%s" stroke-width="6"/>\n'
                % (c[0], c[1], r4(W / 2 - 3), OUTLINE)
                + '<circle cx="%s" cy="%s" r="%s" fill="#546e7a"/>\n' % (c[0], c[1], r4(W * 0.32))
                + '<circle cx="%s" cy="%s" r="%s" fill="#9b5de5" stroke="%s" stroke-width="4"/>\n'
                % (c[0], c[1], r4(W * 0.14), OUTLINE)
                + '<circle cx="%s" cy="%s" r="%s" fill="none" stroke="#78909c" '
                  'stroke-width="3"/>\n' % (c[0], c[1], r4(W * 0.4)))
    return out + "</svg>\n"


def small_pictures():
    """The screw head, the hints, the grid, "next", the paste, the backdrop and the effects'
    stars."""
    pics = {}
    pics["screw"] = (head(0.46, 0.46)
                     + '<circle cx="23" cy="23" r="19" fill="#cfd8dc" stroke="%s" '
                       'stroke-width="6"/>\n' % OUTLINE
                     + '<path d="M 15,15 L 31,31 M 31,15 L 15,31" stroke="#546e7a" '
                       'stroke-width="5" stroke-linecap="round"/>\n</svg>\n')
    pics["arrow"] = (head(0.6, 0.8)
                     + '<path d="M 30,74 L 6,44 H 19 V 6 H 41 V 44 H 54 Z" fill="#ef476f" '
                       'stroke="%s" stroke-width="6" stroke-linejoin="round"/>\n' % OUTLINE
                     + '<path d="M 27,14 V 40" stroke="#ffffff" stroke-opacity="0.6" '
                       'stroke-width="5" stroke-linecap="round"/>\n</svg>\n')
    pics["grid"] = (head(1.6, 6.4)
                    + '<rect x="3" y="3" width="154" height="634" rx="30" fill="#073b4c" '
                      'fill-opacity="0.85" stroke="%s" stroke-width="6"/>\n</svg>\n' % OUTLINE)
    pics["next"] = (head(1.5, 1.5)
                    + '<circle cx="75" cy="75" r="71" fill="#04a37a"/>\n'
                    + '<circle cx="75" cy="70" r="66" fill="#06d6a0"/>\n'
                    + '<path d="M 40,62 H 76 V 40 L 112,75 L 76,110 V 88 H 40 Z" fill="#ffffff" '
                      'stroke="#ffffff" stroke-width="10" stroke-linejoin="round"/>\n'
                    + '<circle cx="75" cy="75" r="71" fill="none" stroke="%s" stroke-width="6"/>\n'
                      '</svg>\n' % OUTLINE)
    for name, colour in (("paste_front", "#fff3c4"), ("paste_back", "#fff3c4")):
        pics[name] = (head(6.1, 0.4)
                      + '<rect x="4" y="6" width="602" height="28" rx="14" fill="%s" '
                        'stroke="#ffd166" stroke-width="5"/>\n' % colour
                      + '<path d="M 30,14 L 580,14" stroke="#ffffff" stroke-width="5" '
                        'stroke-linecap="round"/>\n</svg>\n')
    # The door bench: a pale wall with a pegboard, the floor, and the trestles under the door.
    pics["bg_wall"] = (head(13.6, 7.68)
                       + '<rect width="1360" height="768" fill="#e3f2fd"/>\n'
                       + '<rect y="640" width="1360" height="128" fill="#90a4ae"/>\n'
                       + '<rect y="632" width="1360" height="12" fill="#78909c"/>\n'
                       + "".join('<rect x="%d" y="636" width="40" height="6" fill="#ffd166"/>'
                                 % x for x in range(0, 1360, 80)) + "\n</svg>\n")
    pics["bg_pegboard"] = (head(3.0, 2.0)
                           + '<rect x="0" y="0" width="300" height="200" rx="16" fill="#cfd8dc"/>\n'
                           + "".join('<circle cx="%d" cy="%d" r="5" fill="#b0bec5"/>' % (x, y)
                                     for x in range(25, 300, 40) for y in range(25, 200, 40))
                           + '\n<path d="M 60,60 L 60,150 M 120,50 L 150,150" stroke="#b0bec5" '
                             'stroke-width="14" stroke-linecap="round"/>\n</svg>\n')
    pics["bg_trestle"] = (head(1.2, 1.3)
                          + '<path d="M 10,10 H 110 M 30,10 L 10,130 M 90,10 L 110,130" '
                            'stroke="#b0bec5" stroke-width="16" stroke-linecap="round"/>\n'
                            '</svg>\n')
    pics["star"] = (head(0.3, 0.3)
                    + '<path d="M 15,1 L 19,11 L 29,12 L 21,19 L 24,29 L 15,23 L 6,29 L 9,19 '
                      'L 1,12 L 11,11 Z" fill="#ffffff"/>\n</svg>\n')
    pics["confetti"] = head(0.2, 0.12) + '<rect width="20" height="12" rx="3" fill="#ffffff"/>\n</svg>\n'
    pics["drop"] = head(0.2, 0.2) + '<circle cx="10" cy="10" r="9" fill="#ffffff"/>\n</svg>\n'
    return pics


# Grid items show the part they call: item 1 the door card, 2 the glass, 3 the handle, 4 the
# pull pocket (part 6), 5 the speaker (part 8); each icon is the front door's own picture.
ITEM_PARTS = {1: 1, 2: 2, 3: 3, 4: 6, 5: 8}
ITEM = 1.1


def item_picture(kind, size, shape, centre):
    """A grid tile with the part's picture scaled into it."""
    inner = part_picture(kind, size, shape, centre)
    body = inner[inner.index("\n") + 1:inner.rindex("</svg>")]
    w, h = px(size[0]), px(size[1])
    s = min(84 / w, 84 / h)
    tx, ty = 55 - w * s / 2, 55 - h * s / 2
    return (head(ITEM, ITEM)
            + '<rect x="3" y="3" width="104" height="104" rx="22" fill="#ffffff" stroke="%s" '
              'stroke-width="6"/>\n' % OUTLINE
            + '<g transform="translate(%s %s) scale(%s)">\n' % (r4(tx), r4(ty), r4(s))
            + body.replace('id="g"', 'id="gi"').replace("url(#g)", "url(#gi)")
            + "</g>\n</svg>\n")


# ---- The scene ----------------------------------------------------------------------------------

def part_name(door, n):
    return "part" + door["suffix"] + str(n)


def screw(name, at, tag, hint_name, active=True):
    """A screw: its trigger and doorscrew_col off until the stage hands it to the machine;
    child 0 the anchor the machine's tip is put on, child 1 its hint arrow."""
    return obj(name, at, tag=tag, active=active, comps=[
        sprite("parts/screw", (0.46, 0.46), 6),
        box((0.5, 0.5, 3), trigger=True, enabled=False), rigidbody(),
        comp("doorscrew_col", enabled=False)], children=[
        obj("anchor"),
        # Left of the screw, pointing at it: clear of the screw next to it and of the machine,
        # which is held from the lower right.
        obj(hint_name, (-0.62, 0, -0.1), rot=(0, 0, 90),
            comps=[sprite("ui/arrow", (0.6, 0.8), 30, color=HIDDEN), comp("ArrowEffect")])])


def door(d, front):
    parts = parts_of(d)
    places = []
    for n, (kind, centre, size, shape) in parts.items():
        places.append(obj(part_name(d, n) + "a", local(centre), comps=[
            sprite("parts/%s%d" % ("front" if front else "back", n), size,
                   4 if n != 7 else 5, color=HIDDEN)]))
    card = parts[1][1]
    screws = [screw("screw%d" % (s + 1), local((card[0] + x, card[1] + y)), "screws",
                    ("arrw%d" % (s + 1)) if front else "hint")
              for s, (x, y) in enumerate(SCREW_CORNERS)]
    pocket = parts[6][1]
    fifth = screw("screw5", local(pocket), "newscrew", "hint", active=False)
    dots = [obj("dot%s%d" % (d["suffix"], i + 1), local(p))
            for i, p in enumerate(kit.seam(GLUE_LINE, DOTS))]
    seal = parts[7]
    paste = obj(d["paste"], local(seal[1]), comps=[
        sprite("door/paste_%s" % ("front" if front else "back"), (6.1, 0.4), 3, color=HIDDEN)])
    _, size, pivot, _ = door_body_picture(d)
    body = obj(d["steel"], (OFF_LEFT[0] - DOOR_AT[0], OFF_LEFT[1] - DOOR_AT[1], 0),
               comps=[sprite("door/" + d["body"], size, 1, pivot)],
               children=places + [obj(d["set"], active=False, children=screws), fifth, paste]
               + dots)
    return obj(d["group"], DOOR_AT, active=front, children=[body])


def loose_parts(d, front):
    out = []
    for n, (kind, centre, size, shape) in parts_of(d).items():
        spot = SEAL_SPOT if n == 7 else PART_SPOT
        out.append(obj(part_name(d, n), (spot[0], PARKED_Y, 1), tag="parts", comps=[
            sprite("parts/%s%d" % ("front" if front else "back", n), size, 12 if n != 7 else 13)]))
    return out


def switched_off_button(name, pos, picture, up, number, depth=0.2):
    """A tap button the stage switches on: its collider is there from the start, so only the
    button component waits to be enabled. It clicks as the finger goes down."""
    w, h = picture["size"]
    return obj(name, pos, comps=[picture, box((w, h, depth)),
                                 kit.tap_button("Doors", up=up, number=number, enabled=False,
                                                down_sound="btn_down")])


# The grid's column sits this far above the grid's origin, so the panel keeps clear of the view's
# bottom edge.
GRID_LIFT = 0.2


def grid():
    items = []
    for k in range(1, 6):
        item = switched_off_button("item%d" % k, (0, GRID_LIFT + 2.44 - 1.22 * (k - 1), -0.1),
                                   sprite("items/item%d" % k, (ITEM, ITEM), 26), "gridBtns", k)
        item["components"].append(comp("grid_btn", enabled=False))
        items.append(item)
    return obj("grid", (10, -0.59, 1), comps=[
        sprite("ui/grid", (1.6, 6.4), 25, (0.5, 0.5 - GRID_LIFT / 6.4))], children=items)


# The screw machine, the glue tube and their buttons are the interior's own pictures, with the
# interior generator's sizes and pivots: the same tools in every stage. The machine is drawn
# around its bit's tip, the tube around its nozzle.
INTERIOR = "Interior/"
MACHINE_SIZE, MACHINE_PIVOT = interior.MACHINE_SIZE, interior.MACHINE_PIVOT
GLUE_SIZE, GLUE_PIVOT = interior.GLUE_SIZE, interior.GLUE_PIVOT


def tools():
    def button_picture(icon):
        return kit.sprite(INTERIOR + "ui/" + icon, (1.4, 1.4), 26, color=kit.HALF_SHOWN)

    return [
        switched_off_button("btn1", (-5.36, -5.5, 1), button_picture("btn_machine"), "toolBtns", 1),
        # The glue button pulses toward a depth of 0; its box stays 1 deep in the scene.
        switched_off_button("btn2", (-5.36, -5.5, 1), button_picture("btn_glue"), "toolBtns", 2,
                            depth=1),
        # Drawn above the grid, which its picture reaches while it waits at its work spot.
        obj("machine", (3.06, PARKED_Y, 1), comps=[
            kit.sprite(INTERIOR + "tools/machine", MACHINE_SIZE, 27, MACHINE_PIVOT),
            box((1, 1.85, 1), (0.99, -0.99, 0)), comp("machine_rotate", enabled=False)],
            children=[obj("col", comps=[box((0.2, 0.2, 3), trigger=True), rigidbody()])]),
        obj("glue", (3.92, PARKED_Y, 1), comps=[
            kit.sprite(INTERIOR + "tools/glue", GLUE_SIZE, 20, GLUE_PIVOT),
            kit.box_of(GLUE_SIZE, GLUE_PIVOT)],
            children=[obj("gluepar", (0, 0, -0.1), comps=[particles(
                burst=6, rate=40, duration=1, looping=True, lifetime=0.5, speed=0.8, spread=60,
                gravity=3, startSize=0.14, endSize=0.06, startColor=[1, 0.95, 0.75, 1],
                endColor=[1, 0.82, 0.4, 0], sortingOrder=55, image=ART + "fx/drop")])]),
        obj("arrw_5", (GLUE_LINE[0][0], GLUE_LINE[0][1] + 0.75, 0.5), comps=[
            sprite("ui/arrow", (0.6, 0.8), 30, color=HIDDEN), comp("ArrowEffect")]),
        kit.next_button("Doors", (10, -2.7, 1), sprite("ui/next", (1.5, 1.5), 30)),
    ]


def backdrop():
    return [
        obj("bg_wall", (0, 0, 10), comps=[kit.backdrop(ART + "bg/bg_wall", (13.6, 7.68), -20)]),
        obj("bg_pegboard", (-4.6, 2.4, 10), comps=[sprite("bg/bg_pegboard", (3.0, 2.0), -19)]),
        obj("bg_trestle1", (-2.6, -2.85, 10), comps=[sprite("bg/bg_trestle", (1.2, 1.3), -19)]),
        obj("bg_trestle2", (2.6, -2.85, 10), comps=[sprite("bg/bg_trestle", (1.2, 1.3), -19)]),
    ]


def shared():
    camera = kit.camera((0, 0, -10), background=[0.89, 0.95, 0.99, 1],
                        children=kit.feedback_effects(ART + "fx/star", ART + "fx/confetti"))
    f, b = FRONT, BACK
    doors = obj("Doors", comps=[comp(
        "Doors", front_Door=f["group"], back_Door=b["group"],
        steel_front_door=f["group"] + "/" + f["steel"],
        steel_back_door=b["group"] + "/" + b["steel"],
        sset1="%s/%s/%s" % (f["group"], f["steel"], f["set"]),
        sset_2="%s/%s/%s" % (b["group"], b["steel"], b["set"]),
        secrew5="%s/%s/screw5" % (f["group"], f["steel"]),
        secrew_5="%s/%s/screw5" % (b["group"], b["steel"]))])
    sounds = kit.sound_manager({"machineSound": "machine", "whistleSound": "whistle"})
    return [camera, doors, sounds]


def write_pictures():
    by_folder = {"door": {}, "parts": {}, "items": {}, "ui": {}, "bg": {}, "fx": {}}
    for d, front in ((FRONT, True), (BACK, False)):
        svg, _, _, _ = door_body_picture(d)
        by_folder["door"][d["body"]] = svg
        for n, (kind, centre, size, shape) in parts_of(d).items():
            by_folder["parts"]["%s%d" % ("front" if front else "back", n)] = part_picture(
                kind, size, shape, centre)
    front_parts = parts_of(FRONT)
    for k, n in ITEM_PARTS.items():
        kind, centre, size, shape = front_parts[n]
        by_folder["items"]["item%d" % k] = item_picture(kind, size, shape, centre)
    for name, text in small_pictures().items():
        folder = ("parts" if name == "screw" else "door" if name.startswith("paste") else "bg" if name.startswith("bg_")
                  else "fx" if name in ("star", "confetti", "drop") else "ui")
        by_folder[folder][name] = text
    for folder, pictures in by_folder.items():
        kit.write_pictures(ART + folder, pictures)


def main():
    kit.write_scene("scene4.json", shared() + backdrop()
                    + [door(FRONT, True), door(BACK, False)]
                    + loose_parts(FRONT, True) + loose_parts(BACK, False) + [grid()] + tools())
    write_pictures()


if __name__ == "__main__":
    main()
