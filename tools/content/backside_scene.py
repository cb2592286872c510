#!/usr/bin/env python3
"""Writes the back side scene, content/scenes/scene5.json, and its pictures under
content/sprites/Backside/.

    python3 tools/content/backside_scene.py        (from anywhere; paths follow this file)

The car's rear stands in the middle of the one view (13.6 x 7.68 units around the origin); the
tool buttons drop into a column on the left, and three panels (bumpers, light styles, spoilers)
slide in on the right one after the other. Everything fixed to the car (glue spot markers, glue
marks, clip targets, the bumper's and the lights' targets, the spoiler) is a child of "body", so
its local x and y are world x and y once the body has arrived at (0, 0, 1). The pictures are
drawn here from the same numbers as the scene: the five bumpers, their light pairs (each right
light is the left one mirrored, nudged so the pair sits evenly on the car) and the five spoilers
share a style table (STYLES), so a bumper, its panel button and its lights always match.
Everything is deterministic: run it again and the files come out the same.
"""

import math
import os

import scene_kit as kit
from scene_kit import HALF_SHOWN, HIDDEN, box, box_of, comp, obj, r4, sprite, svg_open

OUTLINE = "#263238"


def button(name, pos, picture, target, up, number=0, live=True, touch=None, scale=None,
           color=None, children=()):
    """A tap button object: PICTURE, a collider of TOUCH size (default the picture's) that is
    always on, and the tap button, on or off by LIVE: the stage switches the button alone. It
    clicks as the finger goes down, before the stage answers the tap."""
    w, h = touch or picture["size"]
    if color:
        picture = dict(picture, color=kit.vec(*color))
    return obj(name, pos, scale=scale, children=children, comps=[
        picture, box((w, h, 0.2)), kit.tap_button(target, up, number=number, enabled=live,
                                              down_sound="btn_down")])


# ---- The stage's numbers ------------------------------------------------------------------------

ART = "Backside/"
STAR = "CarAssembling/fx/star"
CONFETTI = "CarAssembling/fx/confetti"

# The car's rear, a picture of 12.4 x 6.2 units around the body's origin.
BODY_SIZE = (12.4, 6.2)

# Glue spot G: the window its nozzle must reach (x from, x to, y from, y to), where the tube is
# fixed and where its sweep ends. The nozzle lays the bead along the sweep, so the marker sits
# on the bead's middle (inside the window) and the glue lands on the spot the child was shown.
GLUE_SPOTS = [
    ((3.25, 4.69, -2.49, -0.98), (4.2, -1.69), (3.9, -1.69)),
    ((0.9, 2.62, -3.35, -1.67), (1.89, -2.25), (1.6, -2.25)),
    ((-2.69, -1.07, -3.29, -1.74), (-1.67, -2.25), (-1.93, -2.25)),
    ((-4.73, -3.28, -2.55, -1.08), (-3.79, -1.53), (-4.29, -1.53)),
    ((-0.94, 0.79, -1.94, -0.47), (0.2, -1), (-0.24, -1)),
]
GLUE_REST = (1.44, 1.42)

# Clip targets along the top edge of the bumper; each at least 1 from where clips wait
# (1.45, -0.4) in x or y, and the first clear of the clips button's right edge (x -5.04).
CLIP_REST = (1.45, -0.4)
CLIP_TARGETS = [(-4.3, -0.95), (-2.45, -0.95), (-0.6, -0.95), (2.9, -0.95), (4.6, -0.95)]
CLIP_SIZE = (0.8, 0.8)

BUMPER_REST = (0, 0.68)
BUMPER_TARGET = (0, -1.8)
BUMPER_SIZE = (11.6, 1.7)
BUMPER_REST_SCALE = 0.7           # it throbs from here to 0.6

HAMMER_REST = (4.21, -3.08)
HAMMER_SIZE = (2.0, 1.6)          # the picture, its origin at the end of the handle
HAMMER_PIVOT = (0.84, 0.16)
ARROW_AT = (-0.47, -0.35)

LIGHT_REST = (1.79, 0)
LIGHT_PARKED = (9, -0.59)
LIGHT_SIZE = (1.5, 1.0)
LIGHT_REST_SCALE = 0.5            # the lights throb from here to 0.4
# Where the two light targets sit for each bumper (the controller places them).
LIGHT_PLACES = {1: (-4.88, 0.55, 4.88), 2: (-5.53, 0.44, 5.38), 3: (-4.88, 0.55, 4.88),
                4: (-5.26, 0.83, 5.26), 5: (-5.26, 0.83, 5.26)}

SPOILER_AT = (0, 2.72)
SPOILER_SIZE = (7.4, 1.3)

# The panels: 2.1 wide, the view's height less a small margin at each end once in (their origin
# at y -0.59).
PANEL_SIZE = (2.1, 7.4)
PANEL_PIVOT = (0.5, 3.11 / 7.4)
PANEL_Y = -0.59
TILE_SIZE = (1.9, 1.2)
# Button heights on the panels (world y once in). The light-style and spoiler panels leave room
# for the right light, whose place is at y 0.44 .. 0.83 and drawn above the panels (the child
# drops the light there while the light styles are in): two buttons above it and three below, on
# lower tiles so that none overlaps another and all stay in the panel.
EVEN_ROWS = [2.95, 1.475, 0, -1.475, -2.95]
GAPPED_ROWS = [3.08, 1.96, -0.75, -1.86, -2.97]
GAPPED_TILE = (1.9, 1.0)
LIGHT_GAP = (-0.02, 1.37)

# Sorting orders, back to front.
ORDER = dict(backdrop=0, body=5, spoiler=6, mark=7, marker=8, clip_target=9, bumper_target=11,
             clip=20, bumper=22, light=24, glue=25, hammer=26, arrow=27, tool=30, panel=32,
             choice=33, light_target=45, next=35, box=46, box_button=47)

# One style per bumper: its colours, and the shape of its lamps (as an SVG path in a 150 x 100
# picture, for the left light).
STYLES = {
    1: dict(name="sporty red", main="#ef476f", dark="#b8334f", light="#ff8fa9", lamp="#ef476f",
            lamp_shape="M 20,50 A 30 30 0 1 1 80,50 A 30 30 0 1 1 20,50 Z M 88,50 A 22 22 0 1 1 132,50 A 22 22 0 1 1 88,50 Z"),
    2: dict(name="chrome", main="#cfd8dc", dark="#90a4ae", light="#ffffff", lamp="#f78c6b",
            lamp_shape="M 16,24 L 134,24 Q 140,24 140,30 L 140,70 Q 140,76 134,76 L 16,76 Q 10,76 10,70 L 10,30 Q 10,24 16,24 Z"),
    3: dict(name="work truck", main="#37474f", dark="#263238", light="#607d8b", lamp="#ffd166",
            lamp_shape="M 18,18 L 68,18 Q 74,18 74,24 L 74,76 Q 74,82 68,82 L 18,82 Q 12,82 12,76 L 12,24 Q 12,18 18,18 Z M 86,18 L 132,18 Q 138,18 138,24 L 138,76 Q 138,82 132,82 L 86,82 Q 80,82 80,76 L 80,24 Q 80,18 86,18 Z"),
    4: dict(name="ocean blue", main="#118ab2", dark="#0b6584", light="#5cc3e6", lamp="#ef476f",
            lamp_shape="M 14,50 Q 14,16 75,16 Q 136,16 136,50 Q 136,84 75,84 Q 14,84 14,50 Z"),
    5: dict(name="purple racer", main="#9b5de5", dark="#6f3fb0", light="#c9a4f5", lamp="#f78c6b",
            lamp_shape="M 14,80 L 60,18 Q 66,12 74,16 L 136,46 Q 142,52 136,58 L 24,88 Q 12,90 14,80 Z"),
}


def px(size, x, y, pivot=(0.5, 0.5)):
    """Pixel point of the local point (x, y) in a picture of SIZE units drawn around PIVOT."""
    w, h = size
    return "%s,%s" % (r4((x + pivot[0] * w) * 100), r4((h - (y + pivot[1] * h)) * 100))


# ---- The pictures -------------------------------------------------------------------------------

def backdrop_svg():
    """The workshop behind the car: pale wall, a tool board, a lamp, a floor with hazard stripes."""
    stripes = "".join('<path d="M %d,684 L %d,684 L %d,712 L %d,712 Z" fill="#073b4c"/>'
                      % (x, x + 30, x + 10, x - 20) for x in range(0, 1400, 60))
    tools = "".join('<rect x="%d" y="%d" width="22" height="%d" rx="11" fill="#b0c8d6"/>'
                    % (x, 130, h) for x, h in [(1080, 120), (1120, 90), (1160, 140), (1200, 100)])
    return (svg_open(1360, 768)
            + '<rect x="0" y="0" width="1360" height="684" fill="#e3f2fd"/>\n'
            + '<rect x="0" y="0" width="1360" height="40" fill="#d4e8f7"/>\n'
            + "".join('<rect x="%d" y="40" width="12" height="644" fill="#d8ebf8"/>' % x
                      for x in (220, 560, 800, 1140))
            + '\n<rect x="1050" y="100" width="200" height="200" rx="16" fill="#d0e3f0"/>\n'
            + tools + "\n"
            + '<rect x="90" y="90" width="180" height="120" rx="14" fill="#cfe6f5"/>'
            + '<rect x="104" y="104" width="152" height="92" rx="8" fill="#eaf6ff"/>\n'
            + '<path d="M 640,0 L 640,40 M 600,60 L 720,60 L 690,40 L 630,40 Z" stroke="#b7cfde" fill="#cfe2ef" stroke-width="6"/>\n'
            + '<rect x="0" y="684" width="1360" height="84" fill="#90a4ae"/>\n'
            + '<rect x="0" y="684" width="1360" height="28" fill="#ffd166"/>' + stripes + "\n"
            + '<rect x="0" y="712" width="1360" height="6" fill="#7d929c"/>\n</svg>\n')


def body_svg():
    """The rear of the car, yellow, with its window, lamp recesses, boot lid, number plate and the
    dark band along the bottom where the bumper is glued and clipped on."""
    s = BODY_SIZE

    def p(x, y):
        return px(s, x, y)

    # Corners of the body, anticlockwise from the roof: ("L", point) or ("Q", corner, end).
    pieces = [("L", (3.0, 2.6)), ("Q", (3.5, 2.6), (3.8, 2.25)), ("L", (4.6, 1.55)),
              ("Q", (4.8, 1.4), (5.3, 1.4)), ("Q", (6.15, 1.4), (6.15, 0.9)), ("L", (6.15, -2.4)),
              ("Q", (6.15, -2.75), (5.75, -2.75)), ("L", (-5.75, -2.75)),
              ("Q", (-6.15, -2.75), (-6.15, -2.4)), ("L", (-6.15, 0.9)),
              ("Q", (-6.15, 1.4), (-5.3, 1.4)), ("Q", (-4.8, 1.4), (-4.6, 1.55)),
              ("L", (-3.8, 2.25)), ("Q", (-3.5, 2.6), (-3.0, 2.6))]
    outline = "M " + p(-3.0, 2.6) + " " + " ".join(
        ("L " + p(*piece[1])) if piece[0] == "L" else ("Q %s %s" % (p(*piece[1]), p(*piece[2])))
        for piece in pieces) + " Z"
    window = "M %s L %s L %s L %s Z" % (p(-2.85, 2.32), p(2.85, 2.32), p(3.7, 1.42), p(-3.7, 1.42))
    shine = "M %s L %s L %s L %s Z" % (p(-2.4, 2.22), p(-1.6, 2.22), p(-2.45, 1.52), p(-3.25, 1.52))
    tyres = "".join('<rect x="%s" y="%s" width="150" height="60" rx="20" fill="#37474f" stroke="%s" stroke-width="6"/>'
                    % (p(cx - 0.75, -2.5).split(",")[0], p(cx - 0.75, -2.5).split(",")[1], OUTLINE)
                    for cx in (-4.6, 4.6))
    recesses = "".join('<rect x="%s" y="%s" width="200" height="150" rx="34" fill="#e6ad3a"/>'
                       % tuple(p(x0, 1.3).split(",")) for x0 in (-6.05, 4.05))
    plate = ('<rect x="%s" y="%s" width="220" height="70" rx="12" fill="#ffffff" stroke="%s" stroke-width="5"/>'
             % (*p(-1.1, -0.05).split(","), OUTLINE)
             + "".join('<circle cx="%s" cy="%s" r="9" fill="#073b4c"/>' % tuple(p(x, -0.4).split(","))
                       for x in (-0.6, -0.2, 0.2, 0.6)))
    bumper_band = ('<rect x="%s" y="%s" width="1200" height="175" rx="30" fill="#78909c"/>'
                   % tuple(p(-6.0, -1.0).split(","))
                   + '<rect x="%s" y="%s" width="1200" height="30" rx="15" fill="#90a4ae"/>'
                   % tuple(p(-6.0, -1.0).split(",")))
    return (svg_open(1240, 620)
            + '<defs><linearGradient id="paint" x1="0" y1="0" x2="0" y2="1">'
              '<stop offset="0" stop-color="#ffe199"/><stop offset="0.55" stop-color="#ffd166"/>'
              '<stop offset="1" stop-color="#e9b546"/></linearGradient>'
              '<linearGradient id="glass" x1="0" y1="0" x2="0" y2="1">'
              '<stop offset="0" stop-color="#7fd3ee"/><stop offset="1" stop-color="#118ab2"/>'
              '</linearGradient></defs>\n'
            + tyres + "\n"
            + '<path d="%s" fill="url(#paint)" stroke="%s" stroke-width="6" stroke-linejoin="round"/>\n'
            % (outline, OUTLINE)
            + '<path d="%s" fill="url(#glass)" stroke="%s" stroke-width="6" stroke-linejoin="round"/>\n'
            % (window, OUTLINE)
            + '<path d="%s" fill="#c9f0fb"/>\n' % shine
            + recesses + "\n"
            + '<rect x="%s" y="%s" width="780" height="190" rx="26" fill="none" stroke="#d9a23a" stroke-width="6"/>\n'
            % tuple(p(-3.9, 0.95).split(","))
            + plate + "\n" + bumper_band + "\n</svg>\n")


def glue_tube():
    """The glue tube, its nozzle at the origin: the tube lies pointing up to the right, so that
    turned by -142 degrees on a spot it stands up with the nozzle down on the car."""
    size, pivot = (2.6, 1.4), (2.45 / 2.6, 1.05 / 1.4)
    w, h = int(size[0] * 100), int(size[1] * 100)
    ox, oy = pivot[0] * w, (1 - pivot[1]) * h
    angle = 180 + 22           # the tube's axis, from the nozzle back to the crimped end
    return (size, pivot, svg_open(w, h)
            + '<g transform="translate(%s %s) rotate(%s)">\n' % (r4(ox), r4(oy), r4(-angle))
            # along +x from the nozzle: tip, cap, the soft tube, the crimped end
            + '<path d="M 0,-5 L 34,-11 L 34,11 L 0,5 Z" fill="#ffffff" stroke="%s" stroke-width="5" stroke-linejoin="round"/>\n' % OUTLINE
            + '<rect x="32" y="-22" width="30" height="44" rx="8" fill="#ef476f" stroke="%s" stroke-width="6"/>\n' % OUTLINE
            + '<path d="M 60,-26 Q 120,-34 190,-30 L 190,30 Q 120,34 60,26 Z" fill="#06d6a0" stroke="%s" stroke-width="6" stroke-linejoin="round"/>\n' % OUTLINE
            + '<path d="M 74,-16 Q 120,-22 176,-19" fill="none" stroke="#7ff0cf" stroke-width="8" stroke-linecap="round"/>\n'
            + '<rect x="96" y="-8" width="56" height="16" rx="8" fill="#ffffff"/>\n'
            + '<rect x="188" y="-34" width="22" height="68" rx="5" fill="#cfd8dc" stroke="%s" stroke-width="6"/>\n' % OUTLINE
            + "</g>\n</svg>\n")


def marker_svg():
    """A glue spot marker: a dashed red ring round a yellow dot (it spins while the spot is open)."""
    return (svg_open(100, 100)
            + '<circle cx="50" cy="50" r="40" fill="#ffd166" fill-opacity="0.35"/>\n'
            + '<circle cx="50" cy="50" r="40" fill="none" stroke="#ef476f" stroke-width="9" stroke-dasharray="18 11"/>\n'
            + '<circle cx="50" cy="50" r="11" fill="#ef476f"/>\n</svg>\n')


def glue_mark_svg():
    """A bead of glue left on a spot."""
    return (svg_open(100, 42)
            + '<path d="M 10,24 Q 10,6 30,8 Q 50,2 70,8 Q 92,6 92,24 Q 94,38 70,36 Q 50,40 30,36 Q 8,38 10,24 Z" fill="#fffbe6" stroke="#e6ad3a" stroke-width="5"/>\n'
            + '<path d="M 24,16 Q 40,12 56,15" fill="none" stroke="#ffffff" stroke-width="6" stroke-linecap="round"/>\n</svg>\n')


def clip_svg():
    """A bumper clip: a blue plastic U with a round head."""
    return (svg_open(80, 80)
            + '<path d="M 22,30 L 22,62 Q 22,74 34,74 L 46,74 Q 58,74 58,62 L 58,30" fill="none" stroke="%s" stroke-width="20" stroke-linecap="round"/>\n' % OUTLINE
            + '<path d="M 22,30 L 22,62 Q 22,74 34,74 L 46,74 Q 58,74 58,62 L 58,30" fill="none" stroke="#118ab2" stroke-width="9" stroke-linecap="round"/>\n'
            + '<rect x="8" y="6" width="64" height="26" rx="13" fill="#118ab2" stroke="%s" stroke-width="6"/>\n' % OUTLINE
            + '<rect x="18" y="11" width="30" height="7" rx="3.5" fill="#5cc3e6"/>\n</svg>\n')


def bumper_art(n):
    """Bumper N's drawing, in pixels of its own picture."""
    st = STYLES[n]
    w, h = int(BUMPER_SIZE[0] * 100), int(BUMPER_SIZE[1] * 100)
    body = ('<rect x="6" y="10" width="%d" height="%d" rx="60" fill="%s" stroke="%s" stroke-width="6"/>\n'
            % (w - 12, h - 20, st["main"], OUTLINE)
            + '<rect x="40" y="22" width="%d" height="18" rx="9" fill="%s"/>\n' % (w - 80, st["light"])
            + '<rect x="30" y="%d" width="%d" height="26" rx="13" fill="%s"/>\n' % (h - 52, w - 60, st["dark"]))
    extra = {
        1: '<rect x="380" y="92" width="400" height="44" rx="14" fill="#263238"/>'
           + "".join('<rect x="%d" y="98" width="12" height="32" rx="6" fill="#546e7a"/>' % x
                     for x in range(410, 770, 40)),
        2: '<rect x="60" y="70" width="1040" height="20" rx="10" fill="#eceff1" stroke="#90a4ae" stroke-width="4"/>'
           '<rect x="470" y="96" width="220" height="40" rx="10" fill="#b0bec5" stroke="%s" stroke-width="4"/>' % OUTLINE,
        3: "".join('<path d="M %d,64 L %d,64 L %d,118 L %d,118 Z" fill="#ffd166"/>'
                   % (x, x + 40, x + 10, x - 30) for x in range(120, 1060, 90)),
        4: '<path d="M 120,80 Q 580,126 1040,80" fill="none" stroke="#ffffff" stroke-width="14" stroke-linecap="round"/>',
        5: "".join('<circle cx="%d" cy="96" r="30" fill="#cfd8dc" stroke="%s" stroke-width="6"/>'
                   '<circle cx="%d" cy="96" r="16" fill="#37474f"/>' % (x, OUTLINE, x)
                   for x in (880, 960)),
    }[n]
    return body + extra + "\n"


def bumper_svg(n):
    return svg_open(int(BUMPER_SIZE[0] * 100), int(BUMPER_SIZE[1] * 100)) + bumper_art(n) + "</svg>\n"


def light_svg(n, right):
    """Light N of a pair: the left one as drawn, the right one mirrored and nudged so that the
    lamps sit evenly on the car even where the targets do not (bumper 2)."""
    st = STYLES[n]
    left_x, _, right_x = LIGHT_PLACES[n]
    nudge = (right_x + left_x) * 100 if right else 0       # px towards the car's middle
    inner = ('<path d="%s" fill="%s" stroke="%s" stroke-width="16" stroke-linejoin="round"/>\n'
             % (st["lamp_shape"], st["main"], OUTLINE)
             + '<path d="%s" fill="%s" stroke="%s" stroke-width="5" stroke-linejoin="round"/>\n'
             % (st["lamp_shape"], st["lamp"], st["main"])
             + '<path d="M 30,36 L 60,30" stroke="#ffffff" stroke-width="8" stroke-linecap="round" stroke-opacity="0.8"/>\n')
    shrink = "translate(75 50) scale(0.84) translate(-75 -50)"
    transform = ("translate(%s 0) translate(150 0) scale(-1 1) " % r4(-nudge) if right else "") + shrink
    return svg_open(150, 100) + '<g transform="%s">\n' % transform + inner + "</g>\n</svg>\n"


def light_style_svg(n):
    """The light-style button: the pair side by side on a little tile."""
    st = STYLES[n]
    return (svg_open(360, 140)
            + '<g transform="translate(20 20)"><path d="%s" fill="%s" stroke="%s" stroke-width="14"/>'
              '<path d="%s" fill="%s"/></g>\n' % (st["lamp_shape"], st["main"], OUTLINE,
                                                  st["lamp_shape"], st["lamp"])
            + '<g transform="translate(340 20) scale(-1 1)"><path d="%s" fill="%s" stroke="%s" stroke-width="14"/>'
              '<path d="%s" fill="%s"/></g>\n' % (st["lamp_shape"], st["main"], OUTLINE,
                                                  st["lamp_shape"], st["lamp"])
            + "</svg>\n")


def spoiler_art(n):
    """Spoiler N's drawing, a wing on two stands in the bumper style's colours, in pixels of its
    own picture."""
    st = STYLES[n]
    wings = {
        1: "M 20,40 Q 370,0 720,40 L 720,66 Q 370,40 20,66 Z",
        2: "M 30,30 L 710,30 Q 726,30 726,46 L 726,58 Q 726,70 710,70 L 30,70 Q 14,70 14,58 L 14,46 Q 14,30 30,30 Z",
        3: "M 10,20 L 90,20 L 110,50 L 630,50 L 650,20 L 730,20 L 730,74 L 10,74 Z",
        4: "M 40,62 Q 370,-10 700,62 Q 370,30 40,62 Z",
        5: "M 14,70 L 60,18 L 680,18 L 726,70 Q 370,50 14,70 Z",
    }
    stands = "".join('<rect x="%d" y="60" width="36" height="64" rx="10" fill="%s" stroke="%s" stroke-width="6"/>'
                     % (x, st["dark"], OUTLINE) for x in (200, 504))
    return (stands + "\n"
            + '<path d="%s" fill="%s" stroke="%s" stroke-width="6" stroke-linejoin="round"/>\n'
            % (wings[n], st["main"], OUTLINE)
            + '<path d="M 120,40 Q 370,26 620,40" fill="none" stroke="%s" stroke-width="8" stroke-linecap="round"/>\n'
            % st["light"])


def spoiler_svg(n):
    return svg_open(int(SPOILER_SIZE[0] * 100), int(SPOILER_SIZE[1] * 100)) + spoiler_art(n) + "</svg>\n"


def choice_svg(part, n):
    """A panel button: a little car's rear wearing bumper or spoiler N, so the child sees what
    the button gives."""
    art, width, left, top = ((bumper_art(n), BUMPER_SIZE[0], 15, 78) if part == "bumper"
                             else (spoiler_art(n), SPOILER_SIZE[0], 35, 6))
    scale = (150 if part == "bumper" else 110) / (width * 100)
    return (svg_open(180, 110)
            + '<path d="M 50,48 L 62,22 L 118,22 L 130,48 Z" fill="#ffd166" stroke="%s" stroke-width="4" stroke-linejoin="round"/>\n' % OUTLINE
            + '<path d="M 59,45 L 67,27 L 113,27 L 121,45 Z" fill="#118ab2"/>\n'
            + '<rect x="15" y="44" width="150" height="52" rx="14" fill="#ffd166" stroke="%s" stroke-width="4"/>\n' % OUTLINE
            + '<rect x="22" y="52" width="22" height="12" rx="5" fill="#e6ad3a"/><rect x="136" y="52" width="22" height="12" rx="5" fill="#e6ad3a"/>\n'
            + '<g transform="translate(%s %s) scale(%s)">\n' % (left, top, r4(scale)) + art + "</g>\n</svg>\n")


def hammer_svg():
    """The rubber hammer: a black rubber head on a yellow handle; the origin at the handle's end."""
    w, h = int(HAMMER_SIZE[0] * 100), int(HAMMER_SIZE[1] * 100)
    ox, oy = HAMMER_PIVOT[0] * w, (1 - HAMMER_PIVOT[1]) * h
    return (svg_open(w, h)
            + '<g transform="translate(%s %s) rotate(-135)">\n' % (r4(ox), r4(oy))
            # along +x from the end of the handle to the head
            + '<rect x="0" y="-11" width="120" height="22" rx="11" fill="#ffd166" stroke="%s" stroke-width="6"/>\n' % OUTLINE
            + '<rect x="4" y="-13" width="34" height="26" rx="9" fill="#f78c6b" stroke="%s" stroke-width="5"/>\n' % OUTLINE
            + '<rect x="112" y="-52" width="52" height="104" rx="20" fill="#37474f" stroke="%s" stroke-width="6"/>\n' % OUTLINE
            + '<rect x="120" y="-44" width="12" height="70" rx="6" fill="#607d8b"/>\n'
            + "</g>\n</svg>\n")


def arrow_svg():
    return (svg_open(80, 100)
            + '<path d="M 26,6 L 54,6 L 54,50 L 74,50 L 40,94 L 6,50 L 26,50 Z" fill="#ffd166" stroke="%s" stroke-width="6" stroke-linejoin="round"/>\n' % OUTLINE
            + '<path d="M 34,14 L 34,44" stroke="#fff3cf" stroke-width="7" stroke-linecap="round"/>\n</svg>\n')


def panel_svg(rows, tile=TILE_SIZE, gap=None):
    """A side panel with a TILE behind each button (ROWS: world y of the buttons); GAP (world y
    from, to) leaves the panel open there, so the car's right light shows through it."""
    w, h = int(PANEL_SIZE[0] * 100), int(PANEL_SIZE[1] * 100)

    def py(y):                     # pixel row of world height Y once the panel is in
        return (PANEL_SIZE[1] - (y - PANEL_Y + PANEL_PIVOT[1] * PANEL_SIZE[1])) * 100

    tiles = ""
    for y in rows:
        tiles += ('<rect x="%s" y="%s" width="%s" height="%s" rx="18" fill="#ffffff" stroke="#b0bec5" stroke-width="5"/>'
                  % (r4((w - tile[0] * 100) / 2), r4(py(y) - tile[1] * 50), r4(tile[0] * 100),
                     r4(tile[1] * 100)))
    pieces = [(4, h - 4)] if not gap else [(4, py(gap[1])), (py(gap[0]), h - 4)]
    frame = "".join('<rect x="4" y="%s" width="%d" height="%s" rx="30" fill="#118ab2" stroke="%s" stroke-width="6"/>'
                    '<rect x="16" y="%s" width="%d" height="%s" rx="22" fill="#5cc3e6"/>\n'
                    % (r4(top), w - 8, r4(bottom - top), OUTLINE, r4(top + 12), w - 32, r4(bottom - top - 24))
                    for top, bottom in pieces)
    return svg_open(w, h) + frame + tiles + "\n</svg>\n"


def tool_button_svg(icon):
    """A round tool button with an icon of its tool."""
    icons = {
        "glue": '<g transform="translate(75 78) rotate(-45)">'
                '<rect x="-28" y="-16" width="62" height="32" rx="8" fill="#06d6a0" stroke="%s" stroke-width="6"/>'
                '<rect x="32" y="-19" width="12" height="38" rx="4" fill="#cfd8dc" stroke="%s" stroke-width="5"/>'
                '<rect x="-44" y="-12" width="18" height="24" rx="5" fill="#ef476f" stroke="%s" stroke-width="5"/>'
                '<path d="M -44,-4 L -62,-2 L -62,2 L -44,4 Z" fill="#ffffff" stroke="%s" stroke-width="4"/></g>'
                '<circle cx="40" cy="116" r="9" fill="#ffffff" stroke="%s" stroke-width="4"/>' % ((OUTLINE,) * 5),
        "clip": '<path d="M 58,58 L 58,100 Q 58,114 72,114 L 78,114 Q 92,114 92,100 L 92,58" fill="none" stroke="%s" stroke-width="24" stroke-linecap="round"/>'
                '<path d="M 58,58 L 58,100 Q 58,114 72,114 L 78,114 Q 92,114 92,100 L 92,58" fill="none" stroke="#118ab2" stroke-width="11" stroke-linecap="round"/>'
                '<rect x="38" y="34" width="74" height="30" rx="15" fill="#118ab2" stroke="%s" stroke-width="6"/>' % (OUTLINE, OUTLINE),
        "hammer": '<g transform="translate(104 112) rotate(-135)">'
                  '<rect x="0" y="-9" width="74" height="18" rx="9" fill="#ffd166" stroke="%s" stroke-width="5"/>'
                  '<rect x="66" y="-34" width="36" height="68" rx="14" fill="#37474f" stroke="%s" stroke-width="6"/></g>' % (OUTLINE, OUTLINE),
    }
    return (svg_open(150, 150)
            + '<circle cx="75" cy="75" r="71" fill="#e6ad3a"/>\n'
            + '<circle cx="75" cy="71" r="66" fill="#ffd166"/>\n'
            + '<path d="M 28,52 A 50 50 0 0 1 62,24" fill="none" stroke="#fff0c4" stroke-width="9" stroke-linecap="round"/>\n'
            + icons[icon] + "\n"
            + '<circle cx="75" cy="75" r="71" fill="none" stroke="%s" stroke-width="6"/>\n</svg>\n' % OUTLINE)


def rate_box_svg():
    """The rating box: a warm panel with five stars and a heart (the question is written on it)."""
    def star(cx, cy, r):
        pts = []
        for i in range(10):
            a = math.radians(-90 + 36 * i)
            rr = r if i % 2 == 0 else r * 0.45
            pts.append("%s,%s" % (r4(cx + rr * math.cos(a)), r4(cy + rr * math.sin(a))))
        return ('<path d="M %s Z" fill="#ffd166" stroke="%s" stroke-width="6" stroke-linejoin="round"/>'
                % (" L ".join(pts), OUTLINE))
    stars = "".join(star(160 + 90 * i, 160, 36) for i in range(5))
    return (svg_open(680, 460)
            + '<rect x="4" y="4" width="672" height="452" rx="40" fill="#e6ad3a"/>\n'
            + '<rect x="4" y="4" width="672" height="440" rx="36" fill="#fff3cf"/>\n'
            + '<rect x="4" y="4" width="672" height="452" rx="40" fill="none" stroke="%s" stroke-width="6"/>\n' % OUTLINE
            + '<path d="M 330,48 C 310,22 272,36 282,66 L 330,108 L 378,66 C 388,36 350,22 330,48 Z" fill="#ef476f" stroke="%s" stroke-width="6" stroke-linejoin="round" transform="translate(10 0)"/>\n' % OUTLINE
            + stars + "\n</svg>\n")


# ---- The scene ----------------------------------------------------------------------------------

def controller_and_sounds():
    return [
        kit.camera(background=[0.89, 0.95, 0.99, 1], children=kit.feedback_effects(STAR, CONFETTI)),
        obj("BackSide", comps=[comp("BackSide", rateUsBox="rateUs")]),
        kit.sound_manager({"whistleSound": "whistle", "hammerSound": "hammer"}),
        obj("backdrop", (0, 0, 5), comps=[kit.backdrop(ART + "bg/backdrop", (13.6, 7.68), ORDER["backdrop"])]),
    ]


def car():
    """The car's rear and everything fixed to it: glue markers and marks, clip targets, the
    bumper's and the lights' targets and the spoiler, at world x, y once the body is in."""
    children = []
    for g, (_, fixed, end) in enumerate(GLUE_SPOTS, 1):
        bead = ((fixed[0] + end[0]) / 2, fixed[1], 0)
        children.append(obj("circle%d" % g, bead, comps=[
            sprite(ART + "circle", (0.9, 0.9), ORDER["marker"], color=HIDDEN),
            comp("circel_rotate", enabled=False)]))
        length = abs(fixed[0] - end[0]) + 0.7
        children.append(obj("glue%d" % g, bead, comps=[
            sprite(ART + "gluemark", (length, 0.42), ORDER["mark"], color=HIDDEN)]))
    for k, (x, y) in enumerate(CLIP_TARGETS, 1):
        children.append(obj("clip%da" % k, (x, y, 0), scale=(0.9, 0.9, 1), comps=[
            sprite(ART + "clip", CLIP_SIZE, ORDER["clip_target"], color=HIDDEN)]))
    children.append(obj("bumper_a", (*BUMPER_TARGET, 0), comps=[
        sprite(ART + "backlight/bumper-1", BUMPER_SIZE, ORDER["bumper_target"], color=HIDDEN)]))
    left_x, y, right_x = LIGHT_PLACES[1]
    children += [
        obj("light1a", (left_x, y, 0), scale=(0.8, 0.8, 1), comps=[
            sprite(ART + "backlight/light1", LIGHT_SIZE, ORDER["light_target"], color=HIDDEN)]),
        obj("light2a", (right_x, y, 0), scale=(0.8, 0.8, 1), comps=[
            sprite(ART + "backlight/light1_1", LIGHT_SIZE, ORDER["light_target"], color=HIDDEN)]),
        obj("spoiler", (*SPOILER_AT, 0), comps=[
            sprite(ART + "spoilers/spoiler1", SPOILER_SIZE, ORDER["spoiler"], color=HIDDEN)]),
    ]
    return [obj("body", (-13.6, 0, 1), comps=[sprite(ART + "body", BODY_SIZE, ORDER["body"])],
                children=children)]


def tools_and_parts():
    tube_size, tube_pivot, _ = glue_tube()
    objects = [
        button("btn%d" % b, (-5.64, 5.5, 1), sprite(ART + "ui/btn_" + icon, (1.5, 1.5), ORDER["tool"]),
               "BackSide", "toolBtns", number=b, live=False, scale=(0.8, 0.8, 1), color=HALF_SHOWN)
        for b, icon in ((1, "glue"), (2, "clip"), (3, "hammer"))]
    objects.append(obj("glue", (1.44, -6, 1), comps=[
        sprite(ART + "glue", tube_size, ORDER["glue"], pivot=tube_pivot),
        box_of(tube_size, tube_pivot)]))
    objects += [obj("clip%d" % k, (CLIP_REST[0], -6, 1), tag="clips", comps=[
        sprite(ART + "clip", CLIP_SIZE, ORDER["clip"]), box((1.2, 1.2, 1))])
        for k in range(1, 6)]
    objects.append(obj("bumper", (BUMPER_REST[0], 5.5, 1),
                       scale=(BUMPER_REST_SCALE, BUMPER_REST_SCALE, 1), comps=[
        sprite(ART + "backlight/bumper-1", BUMPER_SIZE, ORDER["bumper"]),
        box((BUMPER_SIZE[0], BUMPER_SIZE[1], 1))]))
    objects.append(obj("hammer", (HAMMER_REST[0], -6, 1), comps=[
        sprite(ART + "hammer", HAMMER_SIZE, ORDER["hammer"], pivot=HAMMER_PIVOT),
        box_of(HAMMER_SIZE, HAMMER_PIVOT), comp("rubberhammer_rotate", enabled=False)]))
    objects.append(obj("arrw_1", (*ARROW_AT, 1), comps=[
        sprite(ART + "ui/arrow", (0.8, 1.0), ORDER["arrow"], color=HIDDEN)]))
    # The lights wait small (they throb from 0.5 to 0.4) with a grip bigger than they look.
    objects += [obj("light%d" % i, (*LIGHT_PARKED, 1), tag="lights",
                    scale=(LIGHT_REST_SCALE, LIGHT_REST_SCALE, 1), comps=[
        sprite(ART + "backlight/light1" + ("_1" if i == 2 else ""), LIGHT_SIZE, ORDER["light"]),
        box((2.8, 2.4, 1))]) for i in (1, 2)]
    return objects


def panel(name, rows, picture_of, up, scale=1.0, color=None, picture_size=(1.7, 0.5),
          tile=TILE_SIZE):
    return [button(
        "%s%d" % (name, n), (0, y - PANEL_Y, -0.1),
        sprite(picture_of(n), (picture_size[0] / scale, picture_size[1] / scale), ORDER["choice"]),
        "BackSide", up, number=n, live=False, touch=(tile[0] / scale, tile[1] / scale),
        scale=(scale, scale, 1) if scale != 1 else None, color=color)
        for n, y in enumerate(rows, 1)]


def panels():
    return [
        obj("grid", (8.25, PANEL_Y, 1), comps=[
            sprite(ART + "ui/panel_even", PANEL_SIZE, ORDER["panel"], pivot=PANEL_PIVOT)],
            children=panel("btnbum", EVEN_ROWS,
                           lambda n: ART + "ui/bumperbtn%d" % n, "gridBtns",
                           picture_size=(1.8, 1.1))),
        # Only the light style of the chosen bumper is ever lit; it throbs from 0.5 to 0.4.
        obj("grid2", (13, PANEL_Y, 1), comps=[
            sprite(ART + "ui/panel_gapped", PANEL_SIZE, ORDER["panel"], pivot=PANEL_PIVOT)],
            children=panel("light_", GAPPED_ROWS, lambda n: ART + "ui/lightstyle%d" % n,
                           "grid_2Btns", scale=0.5, color=HALF_SHOWN, picture_size=(1.6, 0.62),
                           tile=GAPPED_TILE)),
        obj("grid3", (13, PANEL_Y, 1), comps=[
            sprite(ART + "ui/panel_gapped", PANEL_SIZE, ORDER["panel"], pivot=PANEL_PIVOT)],
            children=panel("spoiler_", GAPPED_ROWS, lambda n: ART + "ui/spoilerbtn%d" % n,
                           "spoilerBtns", picture_size=(1.5, 0.92), tile=GAPPED_TILE)),
    ]


def finish():
    """"next", parked off screen, and the rating box in front of where it stops."""
    next_button = obj("next", (9, -2.72, 1), comps=[
        sprite("CarAssembling/ui/next", (1.5, 1.5), ORDER["next"]), box((1.5, 1.5, 0.2)),
        kit.tap_button("BackSide", "next", enabled=False, down_sound="btn_down")])
    answers = [obj(name, (x, -1.25, -0.1), comps=[
        sprite("Menu/" + name, (1.8, 1.28), ORDER["box_button"]), kit.audio_source(),
        kit.tap_button("rateUs", up, down_sound="btn_down")])
        for name, x, up in (("yes", -1.5, "BtnYes"), ("no", 1.5, "BtnNo"))]
    question = obj("question", (0, -0.2, -0.05), comps=[comp(
        "TextLabel", fontSize=0.3, color=[0.027, 0.231, 0.298, 1], sortingOrder=ORDER["box_button"],
        text="Do you like building cars?\nRate us with five stars!")])
    rate_box = obj("rateUs", (3.35, -1.2, 0.5), active=False, comps=[
        sprite(ART + "ui/ratebox", (6.8, 4.6), ORDER["box"]), comp("RateUs", rateUsBox="rateUs")],
        children=[question] + answers)
    return [next_button, rate_box]


def pictures():
    _, _, tube = glue_tube()
    art = {
        "body": body_svg(), "glue": tube, "circle": marker_svg(), "gluemark": glue_mark_svg(),
        "clip": clip_svg(), "hammer": hammer_svg(),
    }
    ui = {"arrow": arrow_svg(), "panel_even": panel_svg(EVEN_ROWS),
          "panel_gapped": panel_svg(GAPPED_ROWS, GAPPED_TILE, LIGHT_GAP), "ratebox": rate_box_svg(),
          **{"btn_" + icon: tool_button_svg(icon) for icon in ("glue", "clip", "hammer")},
          **{"lightstyle%d" % n: light_style_svg(n) for n in STYLES},
          **{"bumperbtn%d" % n: choice_svg("bumper", n) for n in STYLES},
          **{"spoilerbtn%d" % n: choice_svg("spoiler", n) for n in STYLES}}
    lights = {**{"bumper-%d" % n: bumper_svg(n) for n in STYLES},
              **{"light%d" % n: light_svg(n, False) for n in STYLES},
              **{"light%d_1" % n: light_svg(n, True) for n in STYLES}}
    return {"": art, "ui": ui, "bg": {"backdrop": backdrop_svg()}, "backlight": lights,
            "spoilers": {"spoiler%d" % n: spoiler_svg(n) for n in STYLES}}


def main():
    kit.write_scene("scene5.json", controller_and_sounds() + car() + tools_and_parts() + panels()
                + finish())
    for folder, files in pictures().items():
        kit.write_pictures(os.path.join("Backside", folder) if folder else "Backside", files)


if __name__ == "__main__":
    main()
