#!/usr/bin/env python3
"""Writes the paint shop, content/scenes/scene8.json, and the decoration studio,
content/scenes/scene9.json, with their pictures under content/sprites/PaintScene/,
content/sprites/CarDecor/ and the plain tyre content/sprites/TireFix/tire0.svg.

    python3 tools/content/paint_decor_scene.py        (from anywhere; paths follow the kit)

The six cars are the test drive's cars (content/sprites/TestDriver/car1..6.svg, read here): in
the paint shop each stands as bare metal ("PaintScene/body<k>") with its paint as a layer above
it ("PaintScene/paint<k>", transparent until sprayed), both without the wheels, since the tyres
of the wheels stage turn on them; painted, with its wheels, it is "PaintScene/car<k>", the car
to decorate and its thumbnail in the choice. Everything is deterministic: run it again and the
files come out the same.

Scene 8: three views side by side (camera x 0, 17.7, 37.4), two cars in each. The cars roll in
one view width from the left; each paint stand stands in world space in front of its car, so
only the cars in view can be painted. "next", the hits and "endtask" ride with the camera.

Scene 9: the car sits low in the middle of the studio, so that the three places the
decorations drop to lie on it: the sticker on the rear quarter (-2.65, -2), the fire sticker on
the door (0.17, -2.68), the light on the roof (-0.28, -0.78). The sticker buttons stand in a
column on the left, the fire sticker below them, the lights in a row along the top.
"""

import os
import re

import scene_kit as kit

TEST_DRIVER = os.path.join(kit.SPRITE_DIR, "TestDriver")

OUTLINE = "#263238"
RED, YELLOW, GREEN, BLUE, NAVY, ORANGE, PURPLE = (
    "#ef476f", "#ffd166", "#06d6a0", "#118ab2", "#073b4c", "#f78c6b", "#9b5de5")
METAL_LIGHT, METAL, METAL_DARK, RUBBER = "#cfd8dc", "#b0bec5", "#78909c", "#37474f"
WALL, FLOOR = "#e3f2fd", "#90a4ae"

# Car k's paint (the button, the spray), in the order of the test drive's cars: red hatchback,
# blue pickup, yellow sports car, green van, orange jeep, purple coupe.
CAR_COLOURS = [RED, BLUE, YELLOW, GREEN, ORANGE, PURPLE]
CAR_NAMES = ["red hatchback", "blue pickup", "yellow sports car", "green van", "orange jeep",
             "purple coupe"]


def rgba(hex_colour, alpha=1.0):
    return [round(int(hex_colour[i:i + 2], 16) / 255, 3) for i in (1, 3, 5)] + [alpha]


# ---- The cars, from the test drive's pictures ------------------------------------------------
#
# Each test-drive car is 460 x 230 px with its wheels (circles at (120, 175) and (340, 175),
# radius 50, and a highlight arc each) drawn last, and its paint as the gradient "body".

WHEEL_LINE = re.compile(r'<circle cx="(120|340)" cy="175"|<path d="M (90|310),149 A 40 40')
GRADIENT_STOP = re.compile(r'stop-color="#[0-9a-f]{6}"')
METAL_STOPS = [METAL_LIGHT, METAL_LIGHT, METAL, METAL, METAL_DARK, METAL_DARK]


def test_driver_car(k):
    with open(os.path.join(TEST_DRIVER, "car%d.svg" % k)) as f:
        return f.read().rstrip("\n").split("\n")


def sized(lines, width, height, comment):
    """The picture drawn WIDTH x HEIGHT px (its 460 x 230 viewBox kept) with a new comment."""
    out = []
    for line in lines:
        if line.startswith("<svg"):
            line = ('<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" '
                    'viewBox="0 0 460 230">' % (width, height))
        elif line.startswith("<!--"):
            line = "<!-- %s -->" % comment
        out.append(line)
    return "\n".join(out) + "\n"


def without_wheels(lines):
    return [line for line in lines if not WHEEL_LINE.match(line)]


def bare_metal(lines, k):
    """The body in primer: the paint gradient in metal greys (the jeep's door too)."""
    out = []
    for line in lines:
        if 'linearGradient id="body"' in line:
            stops = iter(METAL_STOPS)
            line = GRADIENT_STOP.sub(lambda m: 'stop-color="%s"' % next(stops), line)
        elif k == 5:
            line = line.replace('fill="#f78c6b"', 'fill="%s"' % METAL)
        out.append(line)
    return out


def car_pictures():
    pictures = {}
    for k in range(1, 7):
        lines = test_driver_car(k)
        name = CAR_NAMES[k - 1]
        pictures["body%d" % k] = sized(
            bare_metal(without_wheels(lines), k), 460, 230,
            "%s in bare metal, without its wheels: the paint shop's tyres turn on it" % name)
        pictures["paint%d" % k] = sized(
            without_wheels(lines), 460, 230,
            "%s painted, without its wheels: the layer the spray fades in over the bare body"
            % name)
        pictures["car%d" % k] = sized(
            lines, 690, 345, "%s painted, with its wheels: the car to decorate" % name)
    return pictures


# ---- Paint shop pictures ------------------------------------------------------------------------

def paint_button(colour):
    """A round button in the car's colour with a white spray can on it: it spins when tapped."""
    return kit.svg_open(130, 130) + (
        '<circle cx="65" cy="65" r="60" fill="%s" stroke="%s" stroke-width="6"/>\n'
        '<path d="M 28,44 A 44 44 0 0 1 60,22" fill="none" stroke="#ffffff" stroke-width="7" '
        'stroke-linecap="round" opacity="0.6"/>\n'
        '<rect x="48" y="46" width="34" height="52" rx="8" fill="#ffffff" stroke="%s" '
        'stroke-width="5"/>\n'
        '<rect x="56" y="32" width="18" height="16" rx="4" fill="%s" stroke="%s" '
        'stroke-width="4"/>\n'
        '<rect x="48" y="62" width="34" height="14" fill="%s"/>\n'
        '<circle cx="90" cy="36" r="4" fill="#ffffff"/>\n'
        '<circle cx="100" cy="28" r="3" fill="#ffffff"/>\n'
        '<circle cx="100" cy="44" r="3" fill="#ffffff"/>\n'
        '</svg>\n') % (colour, OUTLINE, OUTLINE, METAL_LIGHT, OUTLINE, colour)


# The spray stand: a base with hazard stripes, a pole, and the nozzle head on top aiming up at
# the car; the round button sits on the pole. 110 x 230 px, drawn around its centre.
STAND = kit.svg_open(110, 230) + """\
<rect x="48" y="40" width="14" height="160" rx="6" fill="#90a4ae" stroke="#263238" stroke-width="5"/>
<path d="M 40,44 L 34,16 Q 33,8 41,8 L 69,8 Q 77,8 76,16 L 70,44 Z" fill="#78909c" stroke="#263238" stroke-width="5" stroke-linejoin="round"/>
<rect x="46" y="2" width="18" height="10" rx="4" fill="#37474f" stroke="#263238" stroke-width="3"/>
<rect x="8" y="196" width="94" height="28" rx="10" fill="#ffd166" stroke="#263238" stroke-width="6"/>
<path d="M 24,199 L 14,221 M 44,199 L 34,221 M 64,199 L 54,221 M 84,199 L 74,221 M 100,203 L 94,221" stroke="#073b4c" stroke-width="7" stroke-linecap="round"/>
</svg>
"""

# The plain tyre for a paint shop started without the wheels stage: rubber, a grey hub, five
# nuts, 190 px across (drawn at half scale on the cars).
TIRE0 = kit.svg_open(190, 190) + """\
<circle cx="95" cy="95" r="90" fill="#37474f" stroke="#263238" stroke-width="6"/>
<circle cx="95" cy="95" r="66" fill="none" stroke="#263238" stroke-width="4" stroke-dasharray="10 12"/>
<circle cx="95" cy="95" r="46" fill="#b0bec5" stroke="#263238" stroke-width="5"/>
<circle cx="95" cy="95" r="14" fill="#78909c" stroke="#263238" stroke-width="4"/>
<circle cx="95" cy="67" r="6" fill="#cfd8dc"/>
<circle cx="122" cy="86" r="6" fill="#cfd8dc"/>
<circle cx="112" cy="118" r="6" fill="#cfd8dc"/>
<circle cx="78" cy="118" r="6" fill="#cfd8dc"/>
<circle cx="68" cy="86" r="6" fill="#cfd8dc"/>
<path d="M 35,60 A 70 70 0 0 1 70,28" fill="none" stroke="#546e7a" stroke-width="8" stroke-linecap="round"/>
</svg>
"""

# Backdrop pieces, pale and without outlines: the wall, the booth floor, and per view a booth
# with its ceiling lamps, extractor vents and the spray hoses hanging at its sides.
BOOTH_WALL = kit.svg_open(680, 768) + """\
<rect x="0" y="0" width="680" height="768" fill="#e3f2fd"/>
<rect x="0" y="0" width="680" height="60" fill="#d4e6f3"/>
<rect x="0" y="440" width="680" height="14" fill="#cfe0ee"/>
</svg>
"""

BOOTH_FLOOR = kit.svg_open(680, 320) + """\
<rect x="0" y="0" width="680" height="320" fill="#b8c7ce"/>
<rect x="0" y="0" width="680" height="16" fill="#90a4ae"/>
<path d="M 0,70 L 680,70 M 0,150 L 680,150 M 0,240 L 680,240" stroke="#a9b9c1" stroke-width="6"/>
</svg>
"""

BOOTH = kit.svg_open(1300, 520) + """\
<defs>
<linearGradient id="glow" x1="0%" y1="0%" x2="0%" y2="100%"><stop offset="0" stop-color="#fff8e1" stop-opacity="0.9"/><stop offset="1" stop-color="#fff8e1" stop-opacity="0"/></linearGradient>
</defs>
<rect x="40" y="40" width="1220" height="480" rx="24" fill="#d6e8f4"/>
<rect x="0" y="0" width="1300" height="52" rx="20" fill="#b9cfdc"/>
<rect x="10" y="40" width="44" height="480" rx="16" fill="#b9cfdc"/>
<rect x="1246" y="40" width="44" height="480" rx="16" fill="#b9cfdc"/>
<path d="M 230,52 L 170,300 L 450,300 L 390,52 Z M 570,52 L 510,300 L 790,300 L 730,52 Z M 910,52 L 850,300 L 1130,300 L 1070,52 Z" fill="url(#glow)"/>
<rect x="240" y="44" width="140" height="22" rx="11" fill="#fff3c4"/>
<rect x="580" y="44" width="140" height="22" rx="11" fill="#fff3c4"/>
<rect x="920" y="44" width="140" height="22" rx="11" fill="#fff3c4"/>
<rect x="110" y="120" width="70" height="90" rx="12" fill="#c5d8e4"/>
<path d="M 122,140 L 168,140 M 122,160 L 168,160 M 122,180 L 168,180" stroke="#adc3d1" stroke-width="8" stroke-linecap="round"/>
<rect x="1120" y="120" width="70" height="90" rx="12" fill="#c5d8e4"/>
<path d="M 1132,140 L 1178,140 M 1132,160 L 1178,160 M 1132,180 L 1178,180" stroke="#adc3d1" stroke-width="8" stroke-linecap="round"/>
<path d="M 80,52 Q 60,200 96,300" fill="none" stroke="#a6bccb" stroke-width="10" stroke-linecap="round"/>
<path d="M 84,296 L 112,296 L 116,330 L 80,330 Z" fill="#a6bccb"/>
<path d="M 1220,52 Q 1240,200 1204,300" fill="none" stroke="#a6bccb" stroke-width="10" stroke-linecap="round"/>
<path d="M 1188,296 L 1216,296 L 1220,330 L 1184,330 Z" fill="#a6bccb"/>
</svg>
"""


# ---- Decoration pictures ------------------------------------------------------------------------

def badge(inner, size=140):
    """A round white badge with a design on it: the picture of a decoration button."""
    c = size / 2
    return kit.svg_open(size, size) + (
        '<circle cx="%g" cy="%g" r="%g" fill="#ffffff" stroke="%s" stroke-width="6"/>\n'
        '<circle cx="%g" cy="%g" r="%g" fill="none" stroke="%s" stroke-width="4" '
        'opacity="0.5"/>\n' % (c, c, c - 5, OUTLINE, c, c, c - 14, METAL)) + inner + '</svg>\n'


def shifted(svg_body, dx, dy, scale=1.0):
    return '<g transform="translate(%g %g) scale(%g)">\n%s</g>\n' % (dx, dy, scale, svg_body)


# The four sticker designs, 130 x 130 px: a star, a lightning bolt, a heart, a flower.
STICKER_SHAPES = [
    '<path d="M 65,8 L 80,45 L 120,48 L 89,74 L 99,114 L 65,92 L 31,114 L 41,74 L 10,48 L 50,45 Z" '
    'fill="#ffd166" stroke="#263238" stroke-width="6" stroke-linejoin="round"/>\n'
    '<path d="M 56,40 L 63,24" stroke="#ffffff" stroke-width="6" stroke-linecap="round"/>\n',
    '<path d="M 78,6 L 26,72 L 60,72 L 46,124 L 104,52 L 70,52 L 88,6 Z" fill="#118ab2" '
    'stroke="#263238" stroke-width="6" stroke-linejoin="round"/>\n'
    '<path d="M 66,20 L 44,50" stroke="#ffd166" stroke-width="6" stroke-linecap="round"/>\n',
    '<path d="M 65,118 Q 12,80 10,48 Q 10,14 40,12 Q 58,12 65,32 Q 72,12 90,12 Q 120,14 120,48 '
    'Q 118,80 65,118 Z" fill="#ef476f" stroke="#263238" stroke-width="6" stroke-linejoin="round"/>\n'
    '<path d="M 30,40 Q 32,28 44,26" fill="none" stroke="#ffffff" stroke-width="7" '
    'stroke-linecap="round"/>\n',
    '<circle cx="65" cy="30" r="22" fill="#9b5de5" stroke="#263238" stroke-width="5"/>\n'
    '<circle cx="100" cy="56" r="22" fill="#9b5de5" stroke="#263238" stroke-width="5"/>\n'
    '<circle cx="87" cy="98" r="22" fill="#9b5de5" stroke="#263238" stroke-width="5"/>\n'
    '<circle cx="43" cy="98" r="22" fill="#9b5de5" stroke="#263238" stroke-width="5"/>\n'
    '<circle cx="30" cy="56" r="22" fill="#9b5de5" stroke="#263238" stroke-width="5"/>\n'
    '<circle cx="65" cy="66" r="24" fill="#ffd166" stroke="#263238" stroke-width="5"/>\n'
    '<circle cx="58" cy="58" r="6" fill="#ffffff"/>\n',
]

# The fire sticker, 160 x 80 px: flames licking backwards along the door.
FIRE_SHAPE = """\
<path d="M 150,58 Q 156,40 140,30 Q 144,44 130,46 Q 132,24 112,12 Q 116,32 100,36 Q 98,18 78,10 Q 84,30 66,32 Q 62,20 44,16 Q 52,32 36,38 Q 26,32 10,36 Q 22,44 14,56 Q 40,74 90,72 Q 138,70 150,58 Z" fill="#ef476f" stroke="#263238" stroke-width="6" stroke-linejoin="round"/>
<path d="M 138,58 Q 140,48 130,44 Q 128,52 116,52 Q 116,38 102,32 Q 102,46 88,46 Q 84,36 70,34 Q 72,46 58,48 Q 50,42 36,46 Q 44,52 36,58 Q 60,66 96,64 Q 128,64 138,58 Z" fill="#f78c6b"/>
<path d="M 124,58 Q 124,52 116,50 Q 112,56 102,56 Q 98,48 88,50 Q 84,56 72,54 Q 64,52 54,56 Q 76,62 100,61 Q 118,61 124,58 Z" fill="#ffd166"/>
"""


def fire_sticker():
    return kit.svg_open(160, 80) + FIRE_SHAPE + "</svg>\n"


# The five roof lights, 130 x 130 px, each standing on its base at the middle of the picture (so
# it stands on the roof where it drops):
# a red beacon, a blue beacon, a red-and-blue light bar, two yellow spotlights, a green star lamp.
LIGHT_SHAPES = [
    '<rect x="30" y="52" width="70" height="14" rx="6" fill="#78909c" stroke="#263238" '
    'stroke-width="5"/>\n'
    '<path d="M 40,54 L 40,30 Q 40,8 65,8 Q 90,8 90,30 L 90,54 Z" fill="#ef476f" stroke="#263238" '
    'stroke-width="6" stroke-linejoin="round"/>\n'
    '<path d="M 52,28 Q 54,18 64,16" fill="none" stroke="#ffffff" stroke-width="6" '
    'stroke-linecap="round"/>\n'
    '<path d="M 14,24 L 26,30 M 116,24 L 104,30 M 10,44 L 26,44 M 120,44 L 104,44" '
    'stroke="#ffd166" stroke-width="6" stroke-linecap="round"/>\n',
    '<rect x="30" y="52" width="70" height="14" rx="6" fill="#78909c" stroke="#263238" '
    'stroke-width="5"/>\n'
    '<path d="M 40,54 L 40,30 Q 40,8 65,8 Q 90,8 90,30 L 90,54 Z" fill="#118ab2" stroke="#263238" '
    'stroke-width="6" stroke-linejoin="round"/>\n'
    '<path d="M 52,28 Q 54,18 64,16" fill="none" stroke="#ffffff" stroke-width="6" '
    'stroke-linecap="round"/>\n'
    '<path d="M 14,24 L 26,30 M 116,24 L 104,30 M 10,44 L 26,44 M 120,44 L 104,44" '
    'stroke="#ffd166" stroke-width="6" stroke-linecap="round"/>\n',
    '<rect x="10" y="52" width="110" height="14" rx="6" fill="#78909c" stroke="#263238" '
    'stroke-width="5"/>\n'
    '<path d="M 12,54 L 12,34 Q 12,22 26,22 L 65,22 L 65,54 Z" fill="#ef476f" stroke="#263238" '
    'stroke-width="6" stroke-linejoin="round"/>\n'
    '<path d="M 65,54 L 65,22 L 104,22 Q 118,22 118,34 L 118,54 Z" fill="#118ab2" stroke="#263238" '
    'stroke-width="6" stroke-linejoin="round"/>\n'
    '<path d="M 24,34 L 48,34 M 80,34 L 104,34" stroke="#ffffff" stroke-width="6" '
    'stroke-linecap="round" opacity="0.7"/>\n',
    '<rect x="14" y="52" width="102" height="14" rx="6" fill="#78909c" stroke="#263238" '
    'stroke-width="5"/>\n'
    '<path d="M 34,52 L 34,42 M 96,52 L 96,42" stroke="#263238" stroke-width="8"/>\n'
    '<circle cx="34" cy="28" r="20" fill="#ffd166" stroke="#263238" stroke-width="6"/>\n'
    '<circle cx="96" cy="28" r="20" fill="#ffd166" stroke="#263238" stroke-width="6"/>\n'
    '<circle cx="34" cy="28" r="8" fill="#fff3c4"/>\n'
    '<circle cx="96" cy="28" r="8" fill="#fff3c4"/>\n',
    '<rect x="30" y="52" width="70" height="14" rx="6" fill="#78909c" stroke="#263238" '
    'stroke-width="5"/>\n'
    '<path d="M 65,4 L 73,22 L 93,24 L 78,37 L 83,56 L 65,46 L 47,56 L 52,37 L 37,24 L 57,22 Z" '
    'fill="#06d6a0" stroke="#263238" stroke-width="6" stroke-linejoin="round"/>\n'
    '<circle cx="60" cy="28" r="5" fill="#ffffff"/>\n',
]


def decoration(shape, width, height):
    return kit.svg_open(width, height) + shape + "</svg>\n"


# The studio: a pale wall with shelves of sticker rolls and lamps, a soft spotlight on the car,
# and the floor; 1360 x 768 px, the whole view.
STUDIO = kit.svg_open(1360, 768) + """\
<defs>
<linearGradient id="spot" x1="0%" y1="0%" x2="0%" y2="100%"><stop offset="0" stop-color="#fff8e1" stop-opacity="0.9"/><stop offset="1" stop-color="#fff8e1" stop-opacity="0"/></linearGradient>
</defs>
<rect x="0" y="0" width="1360" height="768" fill="#e3f2fd"/>
<rect x="0" y="0" width="1360" height="40" fill="#d4e6f3"/>
<rect x="0" y="600" width="1360" height="168" fill="#b8c7ce"/>
<rect x="0" y="600" width="1360" height="14" fill="#90a4ae"/>
<path d="M 560,40 L 300,600 L 1080,600 L 820,40 Z" fill="url(#spot)"/>
<rect x="1040" y="190" width="260" height="16" rx="8" fill="#c5d8e4"/>
<rect x="1040" y="330" width="260" height="16" rx="8" fill="#c5d8e4"/>
<circle cx="1080" cy="160" r="28" fill="#f9c5d1"/>
<circle cx="1080" cy="160" r="10" fill="#e3f2fd"/>
<circle cx="1150" cy="160" r="28" fill="#bfe0ee"/>
<circle cx="1150" cy="160" r="10" fill="#e3f2fd"/>
<circle cx="1220" cy="160" r="28" fill="#fff0c9"/>
<circle cx="1220" cy="160" r="10" fill="#e3f2fd"/>
<circle cx="1100" cy="300" r="28" fill="#c2f3e4"/>
<circle cx="1100" cy="300" r="10" fill="#e3f2fd"/>
<circle cx="1170" cy="300" r="28" fill="#e1cff7"/>
<circle cx="1170" cy="300" r="10" fill="#e3f2fd"/>
<circle cx="1240" cy="300" r="28" fill="#fcd8cc"/>
<circle cx="1240" cy="300" r="10" fill="#e3f2fd"/>
<rect x="160" y="120" width="150" height="110" rx="14" fill="#d4e6f3"/>
<path d="M 190,200 L 230,150 L 260,185 L 280,165" fill="none" stroke="#c5d8e4" stroke-width="10" stroke-linecap="round" stroke-linejoin="round"/>
<rect x="540" y="28" width="280" height="24" rx="12" fill="#fff3c4"/>
</svg>
"""

# The car choice panel, 1260 x 680 px: a white card with a yellow rim, a blue band on top and a
# pale card under each of the six thumbnails.
POPUP = kit.svg_open(1260, 680) + """\
<rect x="8" y="8" width="1244" height="664" rx="48" fill="#ffffff" stroke="#263238" stroke-width="6"/>
<rect x="24" y="24" width="1212" height="632" rx="36" fill="none" stroke="#ffd166" stroke-width="12"/>
<rect x="40" y="40" width="1180" height="30" rx="15" fill="#118ab2" opacity="0.25"/>
<rect x="50" y="90" width="360" height="240" rx="28" fill="#e3f2fd"/>
<rect x="450" y="90" width="360" height="240" rx="28" fill="#e3f2fd"/>
<rect x="850" y="90" width="360" height="240" rx="28" fill="#e3f2fd"/>
<rect x="50" y="370" width="360" height="240" rx="28" fill="#e3f2fd"/>
<rect x="450" y="370" width="360" height="240" rx="28" fill="#e3f2fd"/>
<rect x="850" y="370" width="360" height="240" rx="28" fill="#e3f2fd"/>
</svg>
"""


# ---- Scene 8: the paint shop ---------------------------------------------------------------------

VIEW_XS = [0, 17.7, 37.4]
CARS_START = (-13.6, 0, 1)        # one view width left of where they stop
CAR_XS = [-3.3, 3.3, 14.4, 21, 34.1, 40.7]
CAR_Y = 0.4
CAR_SIZE = (4.6, 2.3)             # the test-drive pictures at 100 px a unit
WHEEL_AT = [(-1.1, -0.6), (1.1, -0.6)]
TYRE_SIZE = 1.9                   # drawn at half scale: 0.95, the wheel arches' tyre
STAND_Y = -2.6
STAND_SIZE = (1.1, 2.3)
BUTTON_AT = (0, -0.1)
BUTTON_SIZE = 1.3
NOZZLE_ABOVE_BUTTON = 1.0         # where the spray leaves the stand, from the button's centre
NEXT_PARKED = (11.5, -2.1, 1)     # far beyond the view, even on the widest screens
FLOOR_TOP = -0.7


def spray(colour):
    """The paint mist: a cone of soft dots in the car's colour, blown up at the car."""
    return kit.particles(burst=6, rate=50, duration=1, looping=True, lifetime=0.8, speed=3.8,
                         spread=44, gravity=0, startSize=0.3, endSize=0.9,
                         startColor=rgba(colour, 0.85), endColor=rgba(colour, 0), sortingOrder=45)


def car_body(k):
    x = CAR_XS[k - 1]
    layer = kit.obj("colour%d" % k, comps=[
        kit.sprite("PaintScene/paint%d" % k, CAR_SIZE, 11, color=kit.HIDDEN)])
    tyres = [kit.obj("dummytire%d" % (2 * k - 1 + i), (wx, wy, 0), comps=[
        kit.sprite("TireFix/tire0", (TYRE_SIZE, TYRE_SIZE), 12)]) for i, (wx, wy) in
        enumerate(WHEEL_AT)]
    return kit.obj("body%d" % k, (x, CAR_Y, 0), comps=[
        kit.sprite("PaintScene/body%d" % k, CAR_SIZE, 10)], children=[layer] + tyres)


def paint_stand(i):
    colour = CAR_COLOURS[i - 1]
    button_name = "paintbutton%d" % i
    button = kit.obj(button_name, (*BUTTON_AT, 0), comps=[
        kit.sprite("PaintScene/button%d" % i, (BUTTON_SIZE, BUTTON_SIZE), 21),
        kit.box((BUTTON_SIZE, BUTTON_SIZE, 0.2)),
        kit.tap_button("paint%d/%s" % (i, button_name), up="paintBtn", enabled=False,
                       down_sound="btn_down"),
        kit.comp("PaintBtns", buttonNumber=i),
    ], children=[
        kit.obj("par%d" % i, (0, NOZZLE_ABOVE_BUTTON, 0), comps=[spray(colour)]),
        kit.obj("sound%d" % i, comps=[kit.audio_source("spray", loop=True)]),
    ])
    return kit.obj("paint%d" % i, (CAR_XS[i - 1], STAND_Y, 1), comps=[
        kit.sprite("PaintScene/stand", STAND_SIZE, 20)], children=[button])


def paint_backdrop():
    objects = []
    # Eight tiles under the three views, and a ninth on the left for a wide screen's bar there.
    for n in range(-1, 8):
        x = -3.4 + 6.8 * n
        objects.append(kit.obj("wall%d" % (n + 1), (x, 0, 10), comps=[
            kit.backdrop("PaintScene/bg/wall", (6.8, 7.68), -20)]))
        objects.append(kit.obj("floor%d" % (n + 1), (x, FLOOR_TOP - 1.6, 10), comps=[
            kit.backdrop("PaintScene/bg/floor", (6.8, 3.2), -18)]))
    for v, x in enumerate(VIEW_XS):
        objects.append(kit.obj("booth%d" % (v + 1), (x, 1.25, 10), comps=[
            dict(kit.sprite("PaintScene/bg/booth", (13, 5.2), -19), bleed=True)]))
    return objects


def scene8():
    feedback = [o for o in kit.feedback_effects("CarAssembling/fx/star",
                                                "CarAssembling/fx/confetti")
                if o["name"] != "task"]
    next_button = kit.next_button("Paint", NEXT_PARKED,
                                  kit.sprite("CarAssembling/ui/next", (1.4, 1.4), 30))
    return [
        kit.camera(background=rgba(WALL), children=feedback + [next_button]),
        kit.obj("Paint", comps=[kit.comp("Paint")]),
        kit.sound_manager({}),
        *paint_backdrop(),
        kit.obj("cars", CARS_START, children=[car_body(k) for k in range(1, 7)]),
        *[paint_stand(i) for i in range(1, 7)],
    ]


# ---- Scene 9: the decoration studio --------------------------------------------------------------

CAR_AT = (0.05, -2.0, 1)        # the gap between the wheels under the fire sticker's place
DECOR_CAR_SIZE = (6.9, 3.45)
PARKED = (0, 5.67, 0)             # above the view, where a part waits for its design
THUMB_SIZE = (3.4, 1.7)
THUMB_XS, THUMB_YS = (-4, 0, 4), (1.3, -1.5)
BUTTON_ART = 1.4                  # grown to 0.9: 1.26 across
STICKER_BUTTON_YS = (2.9, 1.6, 0.3, -1)
LIGHT_BUTTON_XS = (-2.8, -1.4, 0, 1.4, 2.8)
SHRUNK = (0, 0, 1)
STICKER_SIZE = (1.15, 1.15)
FIRE_SIZE = (1.3, 0.65)
LIGHT_SIZE = (1.3, 1.3)        # the lamp in the upper half: its base on the roof


def decor_button(name, pos, image, up, number=0, live=False):
    return kit.obj(name, pos, scale=SHRUNK, comps=[
        kit.sprite(image, (BUTTON_ART, BUTTON_ART), 25),
        kit.box((BUTTON_ART, BUTTON_ART, 0.2)),
        kit.tap_button("Decor", up=up, number=number, enabled=live, down_sound="btn_down")])


def car_choice():
    thumbs = []
    for i in range(1, 7):
        x, y = THUMB_XS[(i - 1) % 3], THUMB_YS[(i - 1) // 3]
        thumbs.append(kit.obj("car%d" % i, (x, y, 0), scale=SHRUNK, comps=[
            kit.sprite("PaintScene/car%d" % i, THUMB_SIZE, 41),
            kit.box((THUMB_SIZE[0], THUMB_SIZE[1], 0.2)),
            kit.tap_button("Decor", up="tapToSelect", number=i, enabled=False,
                           down_sound="btn_down")]))
    return kit.obj("popup", (0, 0, 1), scale=SHRUNK, comps=[
        kit.sprite("CarDecor/popup", (12.6, 6.8), 40)], children=thumbs)


def decorations():
    return [
        kit.obj("sticker", PARKED, comps=[
            kit.sprite("CarDecor/sticker/sticker1", STICKER_SIZE, 30)]),
        kit.obj("sticker_a", (-2.65, -2, 0), comps=[
            kit.sprite("CarDecor/sticker/sticker1", STICKER_SIZE, 20, color=kit.HIDDEN)]),
        kit.obj("firesticker", PARKED, comps=[
            kit.sprite("CarDecor/firesticker", FIRE_SIZE, 31),
            kit.box((FIRE_SIZE[0], FIRE_SIZE[1], 1), enabled=False),
            kit.comp("firesticker_drag", enabled=False)]),
        kit.obj("firesticker_a", (0.17, -2.68, 0), comps=[
            kit.sprite("CarDecor/firesticker", FIRE_SIZE, 21, color=kit.HIDDEN)]),
        kit.obj("light", PARKED, comps=[
            kit.sprite("CarDecor/lights/light1", LIGHT_SIZE, 30)]),
        kit.obj("light_a", (-0.28, -0.78, 0), comps=[
            kit.sprite("CarDecor/lights/light1", LIGHT_SIZE, 20, color=kit.HIDDEN)]),
    ]


def scene9():
    buttons = [decor_button("stickerBtn%d" % i, (-5.9, y, 1), "CarDecor/ui/sticker%d" % i,
                            "stickerBtn", i) for i, y in enumerate(STICKER_BUTTON_YS, 1)]
    buttons.append(decor_button("fireStickerBtn", (-5.9, -2.5, 1), "CarDecor/ui/firesticker",
                                "stickerFireBtn", live=True))
    buttons += [decor_button("light%d" % i, (x, 3, 1), "CarDecor/ui/light%d" % i, "lightBtn", i)
                for i, x in enumerate(LIGHT_BUTTON_XS, 1)]
    return [
        kit.camera(background=rgba(WALL), children=kit.feedback_effects(
            "CarAssembling/fx/star", "CarAssembling/fx/confetti")),
        kit.obj("Decor", comps=[kit.comp("Decor")]),
        kit.sound_manager({"whistleSound": "whistle"}),
        kit.obj("studio", (0, 0, 10), comps=[kit.backdrop("CarDecor/bg/studio", (13.6, 7.68), -20)]),
        # No picture until a car is chosen: nothing shows around the choice panel.
        kit.obj("car", CAR_AT, comps=[kit.sprite("", DECOR_CAR_SIZE, 10)]),
        *decorations(),
        *buttons,
        car_choice(),
        kit.next_button("Decor", (11.5, -3.03, 1),
                        kit.sprite("CarAssembling/ui/next", (1.5, 1.5), 30)),
    ]


# ---- Writing -------------------------------------------------------------------------------------

def main():
    paint = car_pictures()
    paint.update({"button%d" % i: paint_button(c) for i, c in enumerate(CAR_COLOURS, 1)})
    paint["stand"] = STAND
    kit.write_pictures("PaintScene", paint)
    kit.write_pictures("PaintScene/bg", {"wall": BOOTH_WALL, "floor": BOOTH_FLOOR,
                                         "booth": BOOTH})
    kit.write_pictures("TireFix", {"tire0": TIRE0})

    kit.write_pictures("CarDecor/sticker", {
        "sticker%d" % i: decoration(s, 130, 130) for i, s in enumerate(STICKER_SHAPES, 1)})
    kit.write_pictures("CarDecor/lights", {
        "light%d" % i: decoration(s, 130, 130) for i, s in enumerate(LIGHT_SHAPES, 1)})
    ui = {"sticker%d" % i: badge(shifted(s, 22, 22, 0.74)) for i, s in
          enumerate(STICKER_SHAPES, 1)}
    ui.update({"light%d" % i: badge(shifted(s, 18, 40, 0.8)) for i, s in
               enumerate(LIGHT_SHAPES, 1)})
    ui["firesticker"] = badge(shifted(FIRE_SHAPE, 14, 40, 0.7))
    kit.write_pictures("CarDecor/ui", ui)
    kit.write_pictures("CarDecor", {"firesticker": fire_sticker(), "popup": POPUP})
    kit.write_pictures("CarDecor/bg", {"studio": STUDIO})

    kit.write_scene("scene8.json", scene8())
    kit.write_scene("scene9.json", scene9())


if __name__ == "__main__":
    main()
