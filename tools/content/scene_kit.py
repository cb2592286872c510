"""The shared kit of the scene generators: each stage's tools/content/<stage>_scene.py builds its
scene from plain Python tables with these helpers and writes content/scenes/sceneN.json (and any
pictures it draws) with them. The kit knows the scene-file format and the conventions every stage
shares; a stage's generator keeps only what is its own (positions, pictures, its controller's
fields). Only the standard library is used, with SDL_image's library through ctypes to sample the
backdrops' edges.

    import scene_kit as kit

    kit.write_scene("scene5.json", [
        kit.camera((0, 0, -10), children=kit.feedback_effects(star="Backside/fx/star",
                                                               confetti="Backside/fx/confetti")),
        kit.obj("BackSide", comps=[kit.comp("BackSide", rateUsBox="rateUs")]),   # named like its class
        kit.sound_manager({"whistleSound": "whistle", "hammerSound": "hammer"}),
        kit.button("btn1", (-5.64, 5.5, 1), kit.sprite("Backside/ui/glue", (1.2, 1.2), 9),
                   target="BackSide", up="toolBtns", number=1, live=False),
        kit.obj("clip1", (1.45, -6, 1), tag="clips", comps=[
            kit.sprite("Backside/clip", (0.8, 0.5), 12, pivot=(0.5, 1)),
            kit.box_of((0.8, 0.5), (0.5, 1))]),
        kit.obj("sparks", (0, 0, -0.1), comps=[kit.burst([1, 0.9, 0.5, 1], "Backside/fx/star")]),
        kit.next_button("BackSide", (9, -2.72, 1), kit.sprite("Backside/ui/next", (1.5, 1.5), 30),
                        live=False),
    ])

A generator lives beside the kit (Python finds it there) and runs from anywhere, since the paths
follow the kit's file. A stage keeps its art folder in a small wrapper, as the body shop's
sprite(image, ...) = kit.sprite("CarAssembling/" + image, ...). What the helpers write:

- obj(name, pos, comps, children, tag, active, rot, scale): one scene object; fields left at their
  defaults (no tag, active, no rotation, scale 1) are not written. Positions are local to the
  parent; rotations are Euler degrees.
- comp(type, enabled, **fields): any component, fields in the order given; sprite, box, box_of,
  rigidbody, particles, burst, audio_source, animator and track, tap_button are the common ones.
  Images and clips are resource paths ("Folder/picture" under content/sprites, clip names under
  content/sounds); the kit adds no folder of its own.
- Trigger colliders (dots, magnets, zones, tool tips) should be at least 3 deep, so that a tool
  dragged at z 0 or -1 meets a dot at z 1.
- camera(pos, children): "Main Camera" with the game's view (13.6 x 7.68 units); feedback_effects()
  are the stage feedback "hit1" .. "hit4", "task" and "endtask" (with its sound) as children of the
  camera, so they show wherever the camera goes.
- backdrop(image, size, order): a backdrop picture for screens of another shape: drawn with the
  margins BACKDROP_MARGINS gives it and marked to bleed into the letterbox bars; write_pictures
  adds those margins to the picture. Scenery that runs past the view's edge is a sprite with
  "bleed": True.
- sound_manager(clips): the one SoundManager of a stage with its effect and loop sources.
- button(...) and next_button(...): a picture that is a tap button (its collider as big as the
  picture); tap_button(...) alone is the component, for a button whose collider differs.
- Pictures: rounded outlines (corners with radii, wheel arches), points at equal steps along an
  outline or a seam, and the SVG path of an outline, for stages that draw their pictures from the
  same numbers as the scene (see tools/content/bodyshop_scene.py's sheets).

Everything is deterministic: numbers are rounded to four decimals, so running a generator again
writes the same bytes (the CI checks this).
"""

import ctypes
import json
import math
import os
import re
import sys

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
SCENE_DIR = os.path.join(ROOT, "content", "scenes")
SPRITE_DIR = os.path.join(ROOT, "content", "sprites")

HIDDEN = [1, 1, 1, 0]            # a sprite colour: drawn fully transparent
HALF_SHOWN = [1, 1, 1, 0.5]

# The view every scene is laid out for: 13.6 x 7.68 units, 100 px of art per unit.
CAMERA_Z = -10
ORTHOGRAPHIC_SIZE = 3.84
ASPECT = 1.7708334
PX_PER_UNIT = 100


def r4(v):
    """Rounds for the file: four decimals, and -0 written as 0."""
    v = round(float(v), 4)
    return 0 if v == 0 else (int(v) if v == int(v) else v)


def vec(*values):
    return [r4(v) for v in values]


# ---- Objects and components -------------------------------------------------------------------

def obj(name, pos=(0, 0, 0), comps=(), children=(), tag="", active=True, rot=None, scale=None):
    o = {"name": name}
    if tag:
        o["tag"] = tag
    if not active:
        o["active"] = False
    o["position"] = vec(*pos)
    if rot:
        o["rotation"] = vec(*rot)
    if scale:
        o["scale"] = vec(*scale)
    if comps:
        o["components"] = list(comps)
    if children:
        o["children"] = list(children)
    return o


def comp(kind, enabled=True, **fields):
    c = {"type": kind}
    if not enabled:
        c["enabled"] = False
    c.update(fields)
    return c


def sprite(image, size, order, pivot=None, color=None):
    """A picture of SIZE units around PIVOT (0..1 of the size; default the centre)."""
    c = {"type": "SpriteRenderer", "image": image, "size": vec(*size)}
    if pivot:
        c["pivot"] = vec(*pivot)
    if color:
        c["color"] = vec(*color)
    c["sortingOrder"] = order
    return c


def box(size, center=(0, 0, 0), trigger=False, enabled=True):
    c = {"type": "BoxCollider"}
    if not enabled:
        c["enabled"] = False
    c["center"] = vec(*center)
    c["size"] = vec(*size)
    if trigger:
        c["isTrigger"] = True
    return c


def box_of(size, pivot, enabled=True):
    """The collider (1 deep) that covers a sprite of SIZE drawn around PIVOT."""
    w, h = size
    return box((w, h, 1), ((0.5 - pivot[0]) * w, (0.5 - pivot[1]) * h, 0), enabled=enabled)


def rigidbody():
    """Kinematic: nothing in the game falls; a rigid body only lets its triggers fire."""
    return {"type": "Rigidbody", "isKinematic": True}


def audio_source(clip=None, loop=False, play_on_awake=False):
    c = {"type": "AudioSource"}
    if clip:
        c["clip"] = clip
    if loop:
        c["loop"] = True
    c["playOnAwake"] = play_on_awake
    return c


def particles(**fields):
    """A particle system: burst, rate, duration, looping, playOnAwake, lifetime, speed, spread,
    gravity, startSize, endSize, startColor, endColor, sortingOrder, image."""
    return comp("ParticleSystem", **fields)


def burst(color, image, **more):
    """A short puff of particles (14 stars flying out all round), in COLOR fading out."""
    fields = dict(burst=14, duration=0.1, lifetime=0.6, speed=2.5, spread=360, gravity=2,
                  startSize=0.26, endSize=0.06, startColor=color, endColor=color[:3] + [0],
                  sortingOrder=50, image=image)
    fields.update(more)
    return particles(**fields)


def track(path, prop, keys, ease=None):
    """An animator track: PROP ("position", "rotation", ...) of the child at PATH, keys (time,
    (x, y, z)); EASE names the easing between keys (default linear)."""
    t = {"path": path, "property": prop}
    if ease:
        t["ease"] = ease
    t["keys"] = [[r4(time), vec(*value)] for time, value in keys]
    return t


def animator(clips, enabled=True):
    """Clips: {"name", "when" (the parameter that starts it), "loop", "length", "tracks",
    "events": [{"time", "call"}]}."""
    return comp("Animator", enabled=enabled, clips=clips)


# ---- Tap buttons ------------------------------------------------------------------------------

def tap_button(target, up="", down="", number=0, enabled=True, down_sound="", up_sound="",
               pressed_sound=""):
    """The tap button component: touch down sends DOWN, touch up sends UP to the object named
    TARGET, with NUMBER as the operation's argument (0: none)."""
    c = comp("VorlButton", enabled=enabled, targetObject=target)
    if down:
        c["TouchDown"] = down
    if up:
        c["TouchUp"] = up
    if number:
        c["ObjectNumber"] = number
    if down_sound:
        c["buttonDownSound"] = down_sound
    if up_sound:
        c["buttonUpSound"] = up_sound
    if pressed_sound:
        c["buttonPressedSound"] = pressed_sound
    return c


def button(name, pos, picture, target, up="", down="", number=0, live=True, children=(),
           active=True, depth=0.2, **sounds):
    """A tap button object: PICTURE (a sprite), a collider as big as the picture and the button,
    both switched by LIVE. SOUNDS: down_sound, up_sound, pressed_sound."""
    w, h = picture["size"]
    return obj(name, pos, active=active, children=children, comps=[
        picture, box((w, h, depth), enabled=live),
        tap_button(target, up, down, number, enabled=live, **sounds)])


def next_button(target, pos, picture, live=True, down_sound="btn_down"):
    """"next": parked off screen at POS; the stage controller TARGET slides it in."""
    return button("next", pos, picture, target, up="next", live=live, down_sound=down_sound)


# ---- Camera, stage feedback, sounds ---------------------------------------------------------

def camera(pos=(0, 0, CAMERA_Z), background=None, children=()):
    fields = dict(orthographicSize=ORTHOGRAPHIC_SIZE, aspect=ASPECT)
    if background:
        fields["background"] = background
    return obj("Main Camera", pos, comps=[comp("Camera", **fields)], children=children)


HIT_COLORS = [[1, 0.82, 0.4, 1], [0.02, 0.84, 0.63, 1], [0.07, 0.54, 0.7, 1], [0.94, 0.28, 0.44, 1]]


def feedback_effects(star, confetti, endtask_clip="endtask"):
    """"hit1" .. "hit4" (a puff in each quarter of the view), "task" (a big white puff) and
    "endtask" (confetti with its sound), placed for children of the camera."""
    hits = [obj("hit%d" % (i + 1), (x, y, 10), comps=[burst(color, star)])
            for i, ((x, y), color) in enumerate(zip([(-4.6, 2.3), (4.6, 2.3), (-4.6, -1.5),
                                                      (4.6, -1.5)], HIT_COLORS))]
    return hits + [
        obj("task", (0, 0.6, 10), comps=[burst([1, 1, 1, 1], star, burst=30, lifetime=0.9,
                                               speed=3.5, startSize=0.34,
                                               endColor=[1, 0.82, 0.4, 0])]),
        obj("endtask", (0, 1.5, 10), comps=[
            particles(burst=90, rate=60, duration=0.8, lifetime=1.8, speed=5, spread=140,
                      gravity=4, startSize=0.24, endSize=0.16, startColor=[1, 0.82, 0.4, 1],
                      endColor=[0.94, 0.28, 0.44, 0], sortingOrder=50, image=confetti),
            audio_source(endtask_clip)]),
    ]


def sound_manager(clips, name="SoundManager", cheers=("cheer1", "cheer2", "cheer3"),
                  picks=("pick1", "pick2", "pick3"), clicks=("click1", "click2", "click3")):
    """The stage's SoundManager with its sources NAME/effect and NAME/loop; CLIPS maps the
    manager's single-clip fields ("hammerSound", ...) to clip names."""
    return obj(name, comps=[comp(
        "SoundManager", effectSource=name + "/effect", loopSource=name + "/loop", **clips,
        arrayOfCheerUps=list(cheers), arrayRandomSounds=list(picks),
        arraybuttonSounds=list(clicks))], children=[
        obj("effect", comps=[audio_source()]),
        obj("loop", comps=[audio_source(loop=True)])])


# ---- Backdrops for screens of another shape ----------------------------------------------------
#
# The view is the part of the scene every screen shows; a wider screen (2400x1080, up to 21:9)
# shows up to 2.2 units more at each side, a 4:3 one 1.3 more above and below, in letterbox bars
# that take no input. A backdrop marked to bleed runs on into them, so its picture has margins
# that carry the colours along each edge straight out (walls, floor bands and the road continue
# instead of ending in black); the picture inside the view is the same as without them. Tiles
# laid side by side grow only up and down: their scenes lay one more tile at each end instead.
BLEED_SIDE = 2.2
BLEED_TOP = 1.3
_ALL_ROUND = (BLEED_SIDE, BLEED_SIDE, BLEED_TOP, BLEED_TOP)
_UP_AND_DOWN = (0, 0, BLEED_TOP, BLEED_TOP)
BACKDROP_MARGINS = {                      # picture: (left, right, top, bottom) in units
    "Menu/backdrop": _ALL_ROUND,
    "Loading/backdrop": _ALL_ROUND,
    "CarAssembling/bg/wall": _UP_AND_DOWN,
    "Interior/bg/cabin": _ALL_ROUND,
    "Doors/bg/bg_wall": _ALL_ROUND,
    "Backside/bg/backdrop": _ALL_ROUND,
    "Frontside/bg/wall": _ALL_ROUND,
    "TireFix/bay": _ALL_ROUND,
    "PaintScene/bg/wall": _UP_AND_DOWN,
    "PaintScene/bg/floor": (0, 0, 0, BLEED_TOP),
    "CarDecor/bg/studio": _ALL_ROUND,
    "TestDriver/road": _UP_AND_DOWN,
    "Final/backdrop": _ALL_ROUND,
    "Seats/bg/car": _ALL_ROUND,
}


def backdrop(image, size, order):
    """A sprite of IMAGE (a picture in BACKDROP_MARGINS) whose view part is SIZE units around the
    object, drawn with its margins and marked to bleed into the letterbox bars."""
    left, right, top, bottom = BACKDROP_MARGINS[image]
    w, h = size[0] + left + right, size[1] + top + bottom
    c = sprite(image, (w, h), order, pivot=((left + size[0] / 2) / w, (bottom + size[1] / 2) / h))
    if c["pivot"] == [0.5, 0.5]:
        del c["pivot"]
    c["bleed"] = True
    return c


MARGINS_NOTE = "<!-- margins for wider and taller screens: the edges' colours carried out -->"
TOLERANCE = 3   # of 255 per channel: how far a margin's gradient may stray from the edge
RGBA32 = 376840196  # SDL_PIXELFORMAT_ABGR8888: bytes r, g, b, a in memory on this machine


class _Surface(ctypes.Structure):
    _fields_ = [("flags", ctypes.c_uint32), ("format", ctypes.c_void_p), ("w", ctypes.c_int),
                ("h", ctypes.c_int), ("pitch", ctypes.c_int), ("pixels", ctypes.c_void_p)]


def render(path, width, height):
    """The picture's pixels as rows of (r, g, b), drawn by the game's own SVG reader (SDL_image)
    at its file size, one pixel per unit of its viewBox."""
    sdl = ctypes.CDLL("libSDL2-2.0.so.0")
    image = ctypes.CDLL("libSDL2_image-2.0.so.0")
    image.IMG_Load.restype = ctypes.POINTER(_Surface)
    sdl.SDL_ConvertSurfaceFormat.restype = ctypes.POINTER(_Surface)
    loaded = image.IMG_Load(path.encode())
    if not loaded:
        sys.exit("%s: cannot be read" % path)
    rgba = sdl.SDL_ConvertSurfaceFormat(loaded, RGBA32, 0)
    sdl.SDL_FreeSurface(loaded)
    s = rgba.contents
    if (s.w, s.h) != (width, height):
        sys.exit("%s: drawn %dx%d, not %dx%d" % (path, s.w, s.h, width, height))
    raw = ctypes.string_at(s.pixels, s.pitch * s.h)
    rows = [[tuple(raw[y * s.pitch + 4 * x:y * s.pitch + 4 * x + 3]) for x in range(width)]
            for y in range(height)]
    sdl.SDL_FreeSurface(rgba)
    return rows


def stops(colours):
    """Indices of the pixels of COLOURS, a line of pixels, where a straight run of colour starts
    or ends, so that each run stays within TOLERANCE of every pixel it passes."""
    n = len(colours)
    found, start = [0], 0
    while start < n - 1:
        end = start + 1
        while end + 1 < n and fits(colours, start, end + 1):
            end += 1
        found.append(end)
        start = end
    return found


def fits(colours, start, end):
    a, b = colours[start], colours[end]
    for i in range(start + 1, end):
        t = (i - start) / (end - start)
        if any(abs(a[c] + (b[c] - a[c]) * t - colours[i][c]) > TOLERANCE for c in range(3)):
            return False
    return True


def hex_of(colour):
    return "#%02x%02x%02x" % colour


def add_margins(picture):
    """Gives content/sprites/PICTURE.svg its margins from BACKDROP_MARGINS (in units), unless it
    has them already (it carries MARGINS_NOTE)."""
    left, right, top, bottom = (round(m * PX_PER_UNIT) for m in BACKDROP_MARGINS[picture])
    path = os.path.join(SPRITE_DIR, picture + ".svg")
    text = open(path).read()
    if MARGINS_NOTE in text:
        return
    box = re.search(r'viewBox="0 0 ([\d.]+) ([\d.]+)"', text)
    if not box:
        sys.exit("%s: a backdrop's viewBox must start at 0 0" % path)
    width, height = int(float(box.group(1))), int(float(box.group(2)))
    pixels = render(path, width, height)
    # Two pixels in from each edge, past the edge's antialiasing.
    edges = {
        "left": [row[2] for row in pixels], "right": [row[width - 3] for row in pixels],
        "top": pixels[2], "bottom": pixels[height - 3],
    }
    defs, shapes = [], []

    def band(name, x, y, w, h, vertical):
        """The margin along one edge: a strip per run of the edge's colours, flat or a ramp (the
        reader's gradients have few steps, so one gradient over the whole edge would blur its
        sharp changes)."""
        if w <= 0 or h <= 0:
            return
        line = edges[name]
        at = stops(line)
        for k, (a, b) in enumerate(zip(at, at[1:])):
            last = k == len(at) - 2
            start, length = a, (b + 1 if last else b) - a
            rect = (x, y + start, w, length) if vertical else (x + start, y, length, h)
            fill = hex_of(line[a])
            if line[a] != line[b] and length > 1:
                ramp = "bleed_%s%d" % (name, k)
                end = 'x2="0%" y2="100%"' if vertical else 'x2="100%" y2="0%"'
                defs.append('<linearGradient id="%s" x1="0%%" y1="0%%" %s><stop offset="0" '
                            'stop-color="%s"/><stop offset="1" stop-color="%s"/></linearGradient>'
                            % (ramp, end, hex_of(line[a]), hex_of(line[b])))
                fill = "url(#%s)" % ramp
            shapes.append('<rect x="%d" y="%d" width="%d" height="%d" fill="%s"/>'
                          % (rect + (fill,)))

    def corner(colour, x, y, w, h):
        if w > 0 and h > 0:
            shapes.append('<rect x="%d" y="%d" width="%d" height="%d" fill="%s"/>'
                          % (x, y, w, h, hex_of(colour)))

    band("left", -left, 0, left, height, True)
    band("right", width, 0, right, height, True)
    band("top", 0, -top, width, top, False)
    band("bottom", 0, height, width, bottom, False)
    corner(pixels[2][2], -left, -top, left, top)
    corner(pixels[2][width - 3], width, -top, right, top)
    corner(pixels[height - 3][2], -left, height, left, bottom)
    corner(pixels[height - 3][width - 3], width, height, right, bottom)

    new_w, new_h = width + left + right, height + top + bottom
    head = re.search(r"<svg[^>]*>", text)
    svg = head.group(0)
    svg = re.sub(r'width="[\d.]+"', 'width="%d"' % new_w, svg, count=1)
    svg = re.sub(r'height="[\d.]+"', 'height="%d"' % new_h, svg, count=1)
    svg = svg.replace(box.group(0), 'viewBox="%d %d %d %d"' % (-left, -top, new_w, new_h))
    margins = ("\n" + MARGINS_NOTE + "\n<defs>" + "".join(defs) + "</defs>\n" + "\n".join(shapes) + "\n")
    text = text[:head.start()] + svg + margins + text[head.end():]
    with open(path, "w") as out:
        out.write(text)


# ---- Writing ----------------------------------------------------------------------------------

def write_scene(file_name, objects):
    """Writes content/scenes/FILE_NAME."""
    with open(os.path.join(SCENE_DIR, file_name), "w") as f:
        json.dump({"objects": objects}, f, indent=1)
        f.write("\n")


def write_pictures(folder, pictures):
    """Writes content/sprites/FOLDER/NAME.svg for each NAME: text in PICTURES."""
    directory = os.path.join(SPRITE_DIR, folder)
    os.makedirs(directory, exist_ok=True)
    for name, text in pictures.items():
        with open(os.path.join(directory, name + ".svg"), "w") as f:
            f.write(text)
        picture = os.path.join(folder, name)
        if picture in BACKDROP_MARGINS:
            add_margins(picture)


# ---- Outlines, seams and SVG paths --------------------------------------------------------------
#
# An outline is a list of corners (x, y, corner radius) in world units, anticlockwise, from its
# first point, which must lie on a straight edge (radius 0). A big radius (20) turns a flat
# corner into a gentle bulge; ("arch", centre x, centre y, radius) inserts a wheel arch into a
# bottom edge as a row of points.

def svg_open(width, height):
    return ('<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" viewBox="0 0 %d %d">\n'
            % (width, height, width, height))


def corners(shape):
    """The outline's corner list with the arches expanded into points (radius 0)."""
    out = []
    for c in shape:
        if c[0] == "arch":
            _, cx, cy, r = c
            out.append((cx - r, cy, 0))
            for a in range(165, 0, -15):          # over the wheel, left to right
                out.append((cx + r * math.cos(math.radians(a)), cy + r * math.sin(math.radians(a)), 0))
            out.append((cx + r, cy, 0))
        else:
            out.append(c)
    return out


def outline_segments(shape):
    """The outline as ("L", end) and ("Q", control, end) pieces from its first point back to it:
    each rounded corner becomes a quadratic curve with the corner as its control point."""
    pts = corners(shape)
    n = len(pts)
    segs = []
    for i in range(1, n + 1):
        x, y, r = pts[i % n]
        px, py, _ = pts[i - 1]
        nx, ny, _ = pts[(i + 1) % n]
        if r == 0:
            segs.append(("L", (x, y)))
            continue
        a = (px - x, py - y)
        b = (nx - x, ny - y)
        la, lb = math.hypot(*a), math.hypot(*b)
        half = math.acos(max(-1, min(1, (a[0] * b[0] + a[1] * b[1]) / (la * lb)))) / 2
        d = min(r / math.tan(half), la * 0.45, lb * 0.45)
        t1 = (x + a[0] / la * d, y + a[1] / la * d)
        t2 = (x + b[0] / lb * d, y + b[1] / lb * d)
        segs.append(("L", t1))
        segs.append(("Q", (x, y), t2))
    return segs


def polyline(segs, start):
    """The pieces as a row of points from START, each curve in 16 steps."""
    pts = [start]
    for s in segs:
        if s[0] == "L":
            pts.append(s[1])
        else:
            p0, c, p1 = pts[-1], s[1], s[2]
            for i in range(1, 17):
                t = i / 16
                pts.append(((1 - t) ** 2 * p0[0] + 2 * (1 - t) * t * c[0] + t * t * p1[0],
                            (1 - t) ** 2 * p0[1] + 2 * (1 - t) * t * c[1] + t * t * p1[1]))
    return pts


def start_of(shape):
    return tuple(shape[0][:2])


def dots_along(shape, count):
    """COUNT points at equal steps along the closed outline, the first at its first point; and
    the step between them."""
    pts = polyline(outline_segments(shape), start_of(shape))
    lengths = [math.dist(pts[i], pts[i + 1]) for i in range(len(pts) - 1)]
    total = sum(lengths)
    out, walked, i = [], 0.0, 0
    for n in range(count):
        want = total * n / count
        while walked + lengths[i] < want:
            walked += lengths[i]
            i += 1
        t = (want - walked) / lengths[i]
        out.append((pts[i][0] + (pts[i + 1][0] - pts[i][0]) * t,
                    pts[i][1] + (pts[i + 1][1] - pts[i][1]) * t))
    return out, total / count


def seam(points, count):
    """COUNT points at equal steps from the first to the last point of an open polyline."""
    lengths = [math.dist(points[i], points[i + 1]) for i in range(len(points) - 1)]
    total, out = sum(lengths), []
    for n in range(count):
        want, i, walked = total * n / (count - 1), 0, 0.0
        while i < len(lengths) - 1 and walked + lengths[i] < want:
            walked += lengths[i]
            i += 1
        t = min(1, (want - walked) / lengths[i])
        out.append((points[i][0] + (points[i + 1][0] - points[i][0]) * t,
                    points[i][1] + (points[i + 1][1] - points[i][1]) * t))
    return out


def picture_point(rect, x, y, dy=0.0):
    """The world point (x, y - DY) as "u,v" pixels of a picture that covers RECT (left, bottom,
    right, top) in the world."""
    left, bottom, right, top = rect
    return "%s,%s" % (r4((x - left) * PX_PER_UNIT), r4((top - y - dy) * PX_PER_UNIT))


def svg_path(shape, rect, dy=0.0):
    """The closed outline as the "d" of an SVG path, in pixels of a picture covering RECT."""
    d = ["M " + picture_point(rect, *start_of(shape), dy)]
    for s in outline_segments(shape):
        if s[0] == "L":
            d.append("L " + picture_point(rect, *s[1], dy))
        else:
            d.append("Q %s %s" % (picture_point(rect, *s[1], dy), picture_point(rect, *s[2], dy)))
    return " ".join(d) + " Z"
