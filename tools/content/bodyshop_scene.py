#!/usr/bin/env python3
"""Writes the body shop scene, content/scenes/scene2.json, and the fifteen sheet pictures
content/sprites/CarAssembling/sheet/{sheet,sketch,cutsheet}1..5.svg.

    python3 tools/content/bodyshop_scene.py        (from anywhere; paths follow this file)

The scene is a list of plain Python tables below (one per work area), turned into objects by the
shared kit, tools/content/scene_kit.py; this file holds only what is the body shop's. The 125 sheet dots are not typed in: each sheet's cutting outline is a
polygon with rounded corners (SHEETS), and the same outline gives both the dashed line and the
cut piece drawn in the sheet pictures and the 25 dots, laid at equal steps along it, starting at
the dot-1 point DOT1 (the same on every sheet, where the hint arrow "arrw" points) and going
anticlockwise. The 21 weld dots follow the seams listed in WELD_JOBS. Everything is
deterministic: run it again and the files come out the same.

World units: 100 px of art per unit. The camera shows 13.6 x 7.68 units around (-13.6, 0),
(0.2, 0) and (13.6, 0): the belt, the cutting station and the frame bench.
"""

import scene_kit as kit
from scene_kit import HIDDEN, box, box_of, comp, obj, particles, r4, rigidbody

ART = "CarAssembling/"
BAR_REACH = kit.BLEED_SIDE       # how far a wide screen's bar reaches past the view's side
SHEET_FOLDER = ART + "sheet"
RED = [1, 0.13, 0.2, 1]          # a dot still to touch
DIMMED = [0.6, 0.64, 0.66, 0.5]  # a switched-off button: grey and half transparent
FLOOR_Y = -2.55                  # the floor line, the same in the three areas


def sprite(image, size, order, pivot=None, color=None):
    """A picture of the body shop's art (under content/sprites/CarAssembling)."""
    return kit.sprite(ART + image, size, order, pivot, color)


# ---- Backdrops: wall tiles and pale pieces, no outlines, drawn behind everything ---------------
#
# Six wall tiles (6.8 wide) run from x -20.4 to 20.4 under the three views, and one more at each
# end for a wide screen's bars (wall0, wall7); the pieces on them
# tell the areas apart: gantry columns and the jig under the lower body (belt), the cutting
# station's frame and trough (cutting), the conveyor, the items' lift and the hammer's shelf
# (frame bench). (name, image, centre x, centre y, width, height)
BACKDROP = [
    *[("wall%d" % (i + 1), "wall", -17.0 + 6.8 * i, 0, 6.8, 7.68) for i in range(-1, 7)],
    ("bg_column1", "column", -20.13, 0.645, 0.38, 6.39),
    ("bg_column2", "column", -7.07, 0.645, 0.38, 6.39),
    ("bg_pipes", "pipes", -18.85, 0.44, 1.9, 4.4),
    ("bg_window1", "window", -14.95, 0.94, 2.1, 1.5),
    ("bg_window2", "window", -12.15, 0.94, 2.1, 1.5),
    ("bg_window3", "window", -9.35, 0.94, 2.1, 1.5),
    ("bg_jig", "jig", -12.5, -2.47, 8.2, 0.44),
    ("bg_station", "station", -0.05, 0.34, 7.8, 5.8),
    ("bg_toolboard1", "toolboard", -5.4, 1.39, 2.0, 1.9),
    ("bg_window4", "window", 5.4, 1.09, 2.1, 1.5),
    ("bg_trough", "trough", -0.05, -2.355, 6.9, 0.39),
    ("bg_window5", "window", 12.5, 1.64, 2.1, 1.5),
    ("bg_window6", "window", 15.4, 1.64, 2.1, 1.5),
    ("bg_conveyor", "conveyor", 15.1, 3.23, 10.0, 0.4),
    ("bg_lift", "lift", 9.6, -1.395, 2.2, 2.31),
    ("bg_shelf", "shelf", 18.3, -0.28, 2.4, 0.6),
    ("bg_toolboard2", "toolboard", 19.3, 1.65, 2.0, 1.9),
]


# The gantry columns reach the view's top; above it, in a 4:3 screen's bar, they run on to the
# ceiling.
COLUMN_TOPS = [("bg_column1_top", "column", -20.13, 3.84 + kit.BLEED_TOP / 2, 0.38, kit.BLEED_TOP),
               ("bg_column2_top", "column", -7.07, 3.84 + kit.BLEED_TOP / 2, 0.38, kit.BLEED_TOP)]


def backdrop():
    def picture(image, w, h):
        if image == "wall":
            return kit.backdrop(ART + "bg/wall", (w, h), -20)
        return sprite("bg/" + image, (w, h), -19)
    return ([obj(name, (x, y, 10), comps=[picture(image, w, h)])
             for name, image, x, y, w, h in BACKDROP]
            + [obj(name, (x, y, 10), comps=[dict(sprite("bg/" + image, (w, h), -19), bleed=True)])
               for name, image, x, y, w, h in COLUMN_TOPS])


# ---- Area 1: the belt, the first robot arm, its buttons, the cabin and the lever ---------------
#
# A lower part hangs from the magnet with its top edge at the magnet's face: parts 1-4 sit at
# the magnet's origin, parts 5-10 0.358 higher (the code's hang offsets), so each part's pivot
# is put that far above its top edge. On the belt (top at y -2.0) the parts then stand on the
# belt at their arrival heights (-0.84 for 1-6, -1.1 for 7-10), which is what fixes their
# heights (parts/part<k>.svg are drawn at these sizes). The outlines "part<k>a" use the same
# picture and pivot, so a part that settles at its outline's position covers it exactly. They
# build the lower body of a car on the jig: bumpers 5 and 6 at the ends, blocks 1-4 between
# them, panels 7-10 on top of the blocks.

BELT_TOP = -2.0
JIG_TOP = -2.25
LOWER_PARTS = {  # k: (width, outline x, row)
    1: (1.6, -14.6, "block"), 2: (1.3, -13.15, "block"), 3: (1.3, -11.85, "block"),
    4: (1.6, -10.4, "block"), 5: (1.0, -15.9, "bumper"), 6: (1.0, -9.1, "bumper"),
    7: (1.45, -14.675, "panel"), 8: (1.45, -13.225, "panel"), 9: (1.45, -11.775, "panel"),
    10: (1.45, -10.325, "panel"),
}
PART_WAIT_X = -23            # upstream on the belt, out of sight


def hang(k):
    return 0.358 if k >= 5 else 0.0


def arrive_y(k):
    return -1.1 if k >= 7 else -0.84


def height(k):
    return round(arrive_y(k) - hang(k) - BELT_TOP, 3)


ROW_TOP = {"block": JIG_TOP + height(1), "bumper": JIG_TOP + height(5),
           "panel": JIG_TOP + height(1) + height(7)}


def lower_part(k):
    width, outline_x, row = LOWER_PARTS[k]
    size = (width, height(k))
    pivot = (0.5, 1 + hang(k) / height(k))
    image = "parts/part%d" % k
    part = obj("part%d" % k, (PART_WAIT_X, arrive_y(k), 0), tag="parts", comps=[
        sprite(image, size, 12, pivot), box_of(size, pivot, enabled=False)])
    outline = obj("part%da" % k, (outline_x, ROW_TOP[row] + hang(k), 1), tag="partsfixed", comps=[
        sprite(image, size, 10, pivot, HIDDEN), box_of(size, pivot, enabled=False)])
    return part, outline


# The arms: "hook" (the carriage) hangs from the rail at y 2.9 with its bottom edge at its origin
# (local y 2.03); "rod" moves up and down through it; the magnet hangs at the rod's foot, its
# face (where things hang) at its origin. The first arm's magnet is 1.4 below the rod's origin,
# so that at the rod's lowest (-2.09) it reaches the parts on the belt; the second arm's is 0.33
# below (see area 3), and with its rod all the way up it disappears into the carriage. Drawn
# back to front: rod, magnet, carried item (area 3), carriage, rail.
CARRIAGE_Y = 2.03


def rail_end(name, x, height):
    """The stop at a rail's inner end, X along the rail: the rails of the belt area end in the 0.2
    between its view and the cutting station's (x -6.8 .. -6.6), so a wide screen shows their
    stops instead of rails cut off; the frame bench's starts there too."""
    return obj(name, (x, 0, 0), comps=[dict(sprite("arm/rail_end", (0.2, height), 6), bleed=True)])


def robot_arm(root, hook_x, rod_image, rod_size, rod_pivot, magnet_name, magnet_y, magnet_box,
              rail_x, active, outward):
    magnet = obj(magnet_name, (0, magnet_y, 0), comps=[
        sprite("arm/magnet", (0.9, 0.36), 3, (0.5, 0)),
        box(*magnet_box, trigger=True), rigidbody(), comp("robotarm_col")])
    rod = obj("rod", (0, 0.84, 0), comps=[sprite(rod_image, rod_size, 2, rod_pivot)],
              children=[magnet])
    hook = obj("hook", (hook_x, CARRIAGE_Y, 0),
               comps=[sprite("arm/carriage", (1.2, 0.8), 5, (0.5, 0))],
               children=[rod])
    # The rail spans its area's 13.8 units around RAIL_X and runs on out of the view on the far
    # side (OUTWARD -1: left, 1: right) into a wide screen's bar; the picture's extra length is
    # on its right, mirrored for a rail running out to the left.
    rail_picture = dict(sprite("arm/rail", (13.8 + BAR_REACH, 0.24), 6,
                               (0.5 + (BAR_REACH / 2 if outward < 0 else -BAR_REACH / 2)
                                / (13.8 + BAR_REACH), 0.5)), bleed=True)
    if outward < 0:
        rail_picture["flipX"] = True
    rail = obj(root + "_rail", (rail_x, 2.9, 0.2), comps=[rail_picture],
               children=[rail_end(root + "_rail_end", -outward * 7.0, 0.4)])
    return obj(root, children=[rail, hook], active=active)


# The arrow-button panels: four tap buttons, each with its pulsing hint arrow as a child. The
# panel itself is only a picture (no collider) and has exactly these four children.
ARROW_BUTTONS = [  # name, local x, hint name, hint rotation, touch down, touch up
    ("btn_left", -2.175, "left", 180, "btnLeft", "btnLeftUp"),
    ("btn_right", -0.825, "right", 0, "btnRight", "btnRightUp"),
    ("btn_up", 0.825, "top", 90, "btnUp", "btnUpUp"),
    ("btn_down", 2.175, "bottom", -90, "btnDown", "btnDownUp"),
]
BUTTON = 1.25


def arrow_panel(name, pos, live, active):
    tint = None if live else DIMMED
    buttons = []
    for button, x, hint, turn, down, up in ARROW_BUTTONS:
        arrow = obj(hint, (0, 0, -0.05), rot=(0, 0, turn), comps=[
            sprite("ui/hint_arrow", (0.7, 0.56), 10), comp("ArrowEffect")])
        buttons.append(kit.button(
            button, (x, 0, 0), sprite("ui/arrow_button", (BUTTON, BUTTON), 9, color=tint), "Cutting", up=up,
            down=down, live=live, children=[arrow], down_sound="btn_down",
            pressed_sound="btn_up"))
    return obj(name, pos, active=active, comps=[sprite("ui/console", (5.9, 1.45), 8, color=tint)],
               children=buttons)


# The animated robot beside the jig, moved by the lever "arrow": "move" waves it (each wave ends
# with stopAnim, which stills the lever's pulse), "idle" nods it back to rest.
def key_track(path, keys, ease="InOutSine"):
    return kit.track(path, "rotation", [(t, (0, 0, z)) for t, z in keys], ease)


ROBOT_CLIPS = [
    {"name": "move", "when": "move", "loop": True, "length": 2.0,
     "tracks": [key_track("robot_upper", [(0, 0), (0.5, 18), (1.0, -12), (1.5, 10), (2.0, 0)]),
                key_track("robot_upper/robot_fore",
                          [(0, 50), (0.5, 85), (1.0, 20), (1.5, 70), (2.0, 50)]),
                key_track("robot_upper/robot_fore/robot_claw",
                          [(0, 0), (0.25, 25), (0.75, -25), (1.25, 25), (1.75, -25), (2.0, 0)])],
     "events": [{"time": 2.0, "call": "stopAnim"}]},
    {"name": "idle", "when": "idle", "length": 0.8,
     "tracks": [key_track("robot_upper", [(0, 0), (0.4, -6), (0.8, 0)]),
                key_track("robot_upper/robot_fore", [(0, 50)]),
                key_track("robot_upper/robot_fore/robot_claw", [(0, 0)])]},
]

# The belt runs while its animator is on: the tread's stripes (0.4 apart) slide one stripe and
# the end rollers turn a quarter in 0.1 s, about the speed of an arriving part.
BELT_CLIPS = [
    {"name": "run", "loop": True, "length": 0.1,
     "tracks": [kit.track("belt_tread", "position", [(0, (-0.2, 0.215, -0.05)), (0.1, (0.2, 0.215, -0.05))]),
                kit.track("belt_roller1", "rotation", [(0, (0, 0, 0)), (0.1, (0, 0, -90))]),
                kit.track("belt_roller2", "rotation", [(0, (0, 0, 0)), (0.1, (0, 0, -90))])]},
]


def area_belt():
    parts, outlines = zip(*(lower_part(k) for k in range(1, 11)))
    # The belt starts out of the view on the left: a wide screen's bar shows its end.
    def on_belt(image, size, order):
        return dict(sprite(image, size, order), bleed=True)
    belt = obj("belt", (-19.2, BELT_TOP - 0.275, 0.5), comps=[
        on_belt("belt/belt", (4.8, 0.55), 4),
        kit.animator(BELT_CLIPS, enabled=False)], children=[
        obj("belt_tread", (0, 0.215, -0.05), comps=[on_belt("belt/tread", (4.2, 0.12), 5)]),
        obj("belt_roller1", (-2.2, 0.125, -0.1), comps=[on_belt("belt/roller", (0.4, 0.4), 6)]),
        obj("belt_roller2", (2.2, 0.125, -0.1), comps=[on_belt("belt/roller", (0.4, 0.4), 6)])])
    robot = obj("robot", (-7.5, FLOOR_Y, 0.5), comps=[
        kit.animator(ROBOT_CLIPS, enabled=False), comp("roboticArm")], children=[
        obj("robot_base", comps=[sprite("robot/base", (1.0, 0.5), 7, (0.5, 0))]),
        obj("robot_upper", (0, 0.42, 0), comps=[sprite("robot/upper", (0.34, 1.2), 8, (0.5, 0.12))],
            children=[obj("robot_fore", (0, 0.95, 0), rot=(0, 0, 50),
                          comps=[sprite("robot/fore", (0.3, 0.95), 9, (0.5, 0.14))],
                          children=[obj("robot_claw", (0, 0.8, 0),
                                        comps=[sprite("robot/claw", (0.5, 0.45), 10, (0.5, 0.1))])])])])
    lever_pivot = (0.14, 0.5)
    return [
        belt, *parts, *outlines,
        robot_arm("rodhook1", -15.0, "arm/rod_long", (0.24, 3.7), (0.5, 1.1 / 3.7), "magnetCol",
                  -1.4, ((0.6, 0.4, 3),), -13.7, True, -1),
        arrow_panel("controller1", (-12.175, -3.1, 1), True, True),
        obj("cabin_rail", (-13.6 - BAR_REACH / 2, 3.8, 0.2), comps=[
            dict(sprite("arm/cabin_rail", (13.6 + BAR_REACH, 0.12), 6), bleed=True)],
            children=[rail_end("cabin_rail_end", 6.8 + BAR_REACH / 2 + 0.1, 0.24)]),

        obj("box", (-12.0, 3.36, 0), comps=[
            sprite("arm/cabin", (1.5, 0.85), 7), box((1.5, 0.85, 1)), comp("box_move")]),
        obj("lever_base", (-8.85, -3.3, 0.1), comps=[sprite("arm/lever_base", (0.7, 0.6), 6)]),
        obj("arrow", (-8.85, -3.3, 0), comps=[
            sprite("arm/lever", (1.1, 0.4), 7, lever_pivot),
            box((1.1, 0.5, 1), ((0.5 - lever_pivot[0]) * 1.1, 0, 0)),
            comp("screwdriveRotation", robotArm1="robot")]),
        robot,
    ]


# ---- Area 2: the cutting station -----------------------------------------------------------
#
# "hook1" goes down to local (3.92, 2.97, 1) with the sheet; its three pictures ("sheet1",
# "sketch1", "part_1") are drawn around a pivot far from the picture, so that the sheet hangs
# at SHEET_RECT while the hook's origin sits where the code moves it. "sketch1" and "part_1" are
# nudged by the code on sheets 3 and 4: the pictures of those sheets are drawn the same amount
# the other way, so outline, piece and hole always line up with the dots. The sheet pictures
# have a hole where the piece is; the piece covers it until it drops away.

HOOK_DOWN = (3.92, 2.97, 1)
HOOK_UP = (3.92, 10, 1)
SHEET_RECT = (-3.25, -2.4, 2.95, 1.9)      # left, bottom, right, top in world units
DOT1 = (2.4, -0.25)
CODE_NUDGE = {3: (0.03, 0.04), 4: (0.12, 0.11)}   # sheet: (sketch y, cut piece y), from the code

# Each outline: its name, then the corners (x, y, corner radius), anticlockwise from DOT1,
# which lies on a straight edge. A big radius (20) turns a flat corner into a gentle bulge;
# "arch" inserts a wheel arch (centre x, y, radius) into the bottom edge as a row of points.
SHEETS = {
    1: ("hood", [DOT1 + (0,), (2.4, 1.3, 0.3), (-1.5, 1.0, 0.35), (-2.2, 0.65, 0.45),
                 (-2.2, -0.95, 0.45), (-1.5, -1.3, 0.35), (2.4, -1.6, 0.3)]),
    2: ("door", [DOT1 + (0,), (2.4, 1.45, 0.3), (0.2, 1.45, 0.2), (-1.7, 0.05, 0.25),
                 (-1.85, -1.85, 0.35), (2.4, -1.85, 0.35)]),
    3: ("roof", [DOT1 + (0,), (2.4, 0.85, 0.4), (0.0, 1.2, 20), (-2.75, 0.9, 0.4),
                 (-2.75, -1.1, 0.4), (0.0, -1.4, 20), (2.4, -1.05, 0.4)]),
    4: ("side", [DOT1 + (0,), (2.4, 0.35, 0.25), (1.35, 0.5, 0.15), (0.6, 1.35, 0.25),
                 (-0.95, 1.35, 0.25), (-1.75, 0.55, 0.15), (-2.85, 0.3, 0.3),
                 (-2.85, -1.4, 0.25), ("arch", -1.7, -1.4, 0.6), ("arch", 1.2, -1.4, 0.6),
                 (2.4, -1.4, 0.25)]),
    5: ("trunk", [DOT1 + (0,), (2.4, 0.1, 0.2), (2.0, 0.95, 0.3), (0.2, 1.3, 20),
                  (-1.6, 0.95, 0.3), (-2.0, 0.1, 0.2), (-2.0, -1.5, 0.25), (-0.4, -1.5, 0.08),
                  (-0.4, -1.05, 0.08), (1.0, -1.05, 0.08), (1.0, -1.5, 0.08),
                  (2.4, -1.5, 0.25)]),
}
DOTS_PER_SHEET = 25


def sheet_pivot():
    left, bottom, right, top = SHEET_RECT
    w, h = right - left, top - bottom
    return (w, h), ((HOOK_DOWN[0] - left) / w, (HOOK_DOWN[1] - bottom) / h)


def area_cutting():
    size, pivot = sheet_pivot()
    sets = []
    for s in range(1, 6):
        dots, _ = kit.dots_along(SHEETS[s][1], DOTS_PER_SHEET)
        sets.append(obj("sheetset%d" % s, active=(s == 1), children=[
            obj("dot%d" % (n + 1), (x - HOOK_DOWN[0], y - HOOK_DOWN[1], 0), tag="dots", comps=[
                sprite("dots/dot", (0.3, 0.3), 8, color=RED),
                box((0.45, 0.45, 3), trigger=True, enabled=False), rigidbody(), comp("dots_col")])
            for n, (x, y) in enumerate(dots)]))
    left, bottom, right, top = SHEET_RECT
    hanger_rect = (left - 0.05, 1.8, right + 0.05, 4.3)
    hanger_size = (hanger_rect[2] - hanger_rect[0], hanger_rect[3] - hanger_rect[1])
    hanger_pivot = ((HOOK_DOWN[0] - hanger_rect[0]) / hanger_size[0],
                    (HOOK_DOWN[1] - hanger_rect[1]) / hanger_size[1])
    gun_pivot = (10 / 195, 1 - 10 / 180)          # the nozzle's tip, px (10, 10) of 195 x 180
    return [
        obj("hook1", HOOK_UP, children=[
            obj("hangers", comps=[sprite("sheet/hangers", hanger_size, 4, hanger_pivot)]),
            obj("sheet1", comps=[sprite("sheet/sheet1", size, 5, pivot)]),
            obj("part_1", comps=[sprite("sheet/cutsheet1", size, 6, pivot)]),
            obj("sketch1", comps=[sprite("sheet/sketch1", size, 7, pivot)]),
            *sets]),
        obj("scrap_bin", (-2.6, -3.35, 0.5), comps=[sprite("sheet/scrap_bin", (3.4, 1.0), 7)]),
        obj("arrw", (DOT1[0] + 0.8, DOT1[1], 0.5), comps=[
            sprite("ui/arrw", (0.9, 0.6), 9, color=HIDDEN)]),
        obj("welding", (4.57, -6.83, 1), comps=[sprite("tools/gun", (1.95, 1.8), 20, gun_pivot)],
            children=[
                obj("col", comps=[box((0.25, 0.25, 3), trigger=True), rigidbody()]),
                obj("flare", (0, 0, -0.1), comps=[particles(
                    burst=12, rate=90, duration=1, looping=True, lifetime=0.35, speed=2.8,
                    spread=360, gravity=5, startSize=0.12, endSize=0.02,
                    startColor=[1, 0.95, 0.6, 1], endColor=[1, 0.55, 0.2, 0], sortingOrder=65)])]),
    ]


# ---- Area 3: the frame bench -------------------------------------------------------------------
#
# The second arm's magnet face can come down to y -1.0 (rod at -2.7, magnet 0.33 below it) and
# its trigger lies just above its face. An item hangs from the magnet by its top edge (pivot at
# the top centre), so it is the item's own collider that reaches the drop zone "col_<n>" below
# the magnet's lowest point: the zone is never touched twice. The items rise from the floor pit
# at LIFT_X (their sets sit 3.27 below the rise, out of sight behind the pit's front) to the
# rise point, where the magnet reaches them when the rod is all the way down.

LIFT_X = 9.6
RISE_TOP = -0.6
SET_POS = (LIFT_X, RISE_TOP - 3.27, 0)
ITEM_H = 1.3
FRAME_PARKED = (17.44, 8.21, -1)
FRAME_DOWN = {1: (17.44, 2.05, -1), 2: (17.44, 0.71, -1), 3: (17.44, 0.71, -1)}
FRAME_RECT = {1: (10.2, -2.3, 18.0, 4.3), 2: (10.9, -2.35, 17.5, 4.3), 3: (11.7, -2.35, 18.1, 4.3)}
ITEMS = {  # n: (frame, width, place = top centre on the frame, rotation while it waits)
    1: (1, 1.8, (14.8, -0.62), 0), 2: (1, 1.9, (11.6, -0.92), 0),
    3: (2, 1.9, (14.2, -0.72), 10), 4: (3, 1.9, (14.9, -0.62), 6),
}
ZONE_Y = (-1.8, -1.15)        # bottom and top of every drop zone, below the magnet's reach


# Weld jobs: frame, first dot, the seam (world, frame down) and its number of dots. The seams
# run along the items' lower edges, where the hammer lands (the code sets it down on each seam);
# job 1 ends at the far right, away from job 2 on the same frame.
WELD_JOBS = [
    (1, 1, [(14.2, -1.85), (15.55, -1.85)], 4),
    (1, 5, [(10.85, -2.14), (12.5, -2.14)], 4),
    (2, 9, [(13.3, -1.0), (13.3, -1.93), (15.1, -1.93), (15.1, -1.0)], 9),
    (3, 18, [(14.15, -1.85), (15.65, -1.85)], 4),
]


def frame_pivot(c):
    left, bottom, right, top = FRAME_RECT[c]
    w, h = right - left, top - bottom
    x, y, _ = FRAME_DOWN[c]
    return (w, h), ((x - left) / w, (y - bottom) / h)


def area_frames():
    frames = []
    for c in (1, 2, 3):
        size, pivot = frame_pivot(c)
        fx, fy, _ = FRAME_DOWN[c]
        sets = []
        for j, (frame, first, line, count) in enumerate(WELD_JOBS, start=1):
            if frame != c:
                continue
            sets.append(obj("weldset%d" % j, active=False, children=[
                obj("dot%d" % (first + i), (x - fx, y - fy, 0), tag="cardots", comps=[
                    sprite("dots/dot", (0.3, 0.3), 16, color=RED),
                    box((0.45, 0.45, 3), trigger=True, enabled=False), rigidbody(), comp("dots_col")])
                for i, (x, y) in enumerate(kit.seam(line, count))]))
        frames.append(obj("carframe%d" % c, FRAME_PARKED, active=False, children=sets,
                          comps=[sprite("frames/carframe%d" % c, size, 1, pivot)]))

    item_sets = []
    for c in (1, 2, 3):
        children = []
        for n, (frame, width, place, turn) in ITEMS.items():
            if frame != c:
                continue
            size, pivot = (width, ITEM_H), (0.5, 1)
            children.append(obj("caritem%d" % n, rot=(0, 0, turn) if turn else None, tag="carparts",
                                comps=[sprite("items/caritem%d" % n, size, 4, pivot),
                                       box((width, ITEM_H + 0.1, 1), (0, -(ITEM_H - 0.1) / 2, 0),
                                           enabled=False)]))
        for n, (frame, width, place, turn) in ITEMS.items():
            if frame != c:
                continue
            # The item's place: its own picture, shown at half alpha while the item is carried.
            children.append(obj("caritem%da" % n, (place[0] - SET_POS[0], place[1] - SET_POS[1], 1),
                                comps=[sprite("items/caritem%d" % n, (width, ITEM_H), 2, (0.5, 1),
                                              HIDDEN)]))
            zone_h = ZONE_Y[1] - ZONE_Y[0]
            children.append(obj("col_%d" % n, (place[0] - SET_POS[0],
                                               (ZONE_Y[0] + ZONE_Y[1]) / 2 - SET_POS[1], 0),
                                tag="othercols", comps=[
                box((1.0, zone_h, 3), trigger=True, enabled=False), rigidbody(), comp("robotarm_col")]))
        item_sets.append(obj("itemset%d" % c, SET_POS, active=False, children=children))

    # The hammer, drawn raised 30 degrees about its grip end (its origin): knocking turns it
    # down to level, where the head's face is 1.3 left of and 0.32 below the origin, on the seam
    # at each of the code's drop places. Carried raised, the face's middle is 1.29 left of and
    # 0.37 above the origin: the point that hammer_drag takes into the work area (kHammerHead).
    hammer_size, hammer_pivot = (1.74, 1.35), (1.56 / 1.74, 0.17 / 1.35)
    return [
        robot_arm("rodhook2", 8.04, "arm/rod_short", (0.24, 3.0), (0.5, 0.05 / 3.0), "magCol",
                  -0.33, ((0.5, 0.3, 3), (0, 0.15, 0)), 13.7, False, 1),
        arrow_panel("controller2", (13.6, -3.1, 1), False, False),
        *frames, *item_sets,
        obj("lift_front", (LIFT_X, -3.2, 0.3), comps=[sprite("frames/lift_front", (1.9, 1.3), 15)]),
        obj("hammer", (23, 2, 1), comps=[
            sprite("tools/hammer", hammer_size, 21, hammer_pivot), box_of(hammer_size, hammer_pivot),
            comp("ham_rotate", enabled=False)]),
        kit.next_button("Cutting", (23, 0, 1), sprite("ui/next", (1.5, 1.5), 30)),
    ]


# ---- Shared: camera with the feedback effects, controller, sounds -------------------------------

def shared():
    camera = kit.camera((-13.6, 0, -10), background=[0.89, 0.95, 0.99, 1],
                        children=kit.feedback_effects(ART + "fx/star", ART + "fx/confetti"))
    cutting = obj("Cutting", comps=[comp(
        "Cutting",
        **{"set%d" % s: "hook1/sheetset%d" % s for s in range(1, 6)},
        **{"sheet%d" % c: "carframe%d" % c for c in (1, 2, 3)},
        **{"caritemSet%d" % c: "itemset%d" % c for c in (1, 2, 3)},
        hook1="hook1", controller1="controller1", controller2="controller2",
        rodhook1="rodhook1", rodhook2="rodhook2",
        **{"dotset%d" % j: "carframe%d/weldset%d" % (WELD_JOBS[j - 1][0], j) for j in range(1, 5)})])
    sounds = kit.sound_manager({"robotSound": "robot", "sparkSound": "spark",
                                "hammerSound": "hammer"})
    return [camera, cutting, sounds]


# ---- The sheet pictures ----------------------------------------------------------------------

SVG_HEAD = kit.svg_open(620, 430)
METAL = ('<linearGradient id="m" x1="0%" y1="0%" x2="0%" y2="100%">'
         '<stop offset="0" stop-color="{a}"/><stop offset="1" stop-color="{b}"/></linearGradient>')
SHEET_TINTS = {1: ("#dfe6ea", "#b7c4cb"), 2: ("#dce5ec", "#b3c2cc"), 3: ("#e1e7e9", "#bac5c9"),
               4: ("#dbe4ea", "#b0bfc8"), 5: ("#e0e6eb", "#b6c3cb")}
# What is pressed into each cut piece, in sheet pixels, so a child sees what is being cut.
PIECE_DETAILS = {
    1: '<path d="M 120,230 Q 330,205 520,215 M 120,170 Q 330,195 520,185" fill="none" stroke="#9aaab3" stroke-width="6" stroke-linecap="round"/>',
    2: '<path d="M 305,70 L 540,70 L 540,160 L 205,160 Z" fill="#a9bcc6" stroke="#8fa1ab" stroke-width="5" stroke-linejoin="round"/>'
       '<rect x="450" y="215" width="70" height="20" rx="10" fill="#8fa1ab"/>'
       '<path d="M 160,300 L 545,300" stroke="#9aaab3" stroke-width="5" stroke-linecap="round"/>',
    3: '<rect x="215" y="130" width="190" height="150" rx="24" fill="#a9bcc6" stroke="#8fa1ab" stroke-width="5"/>'
       '<path d="M 90,110 Q 320,90 545,120 M 90,300 Q 320,320 545,290" fill="none" stroke="#9aaab3" stroke-width="5" stroke-linecap="round"/>',
    4: '<path d="M 245,70 L 320,70 L 320,130 L 180,130 Z M 375,70 L 375,130 L 440,130 Z" fill="#a9bcc6" stroke="#8fa1ab" stroke-width="5" stroke-linejoin="round"/>'
       '<path d="M 345,130 L 345,290 M 60,150 L 555,150" stroke="#9aaab3" stroke-width="5" stroke-linecap="round"/>'
       '<rect x="270" y="165" width="45" height="14" rx="7" fill="#8fa1ab"/><rect x="400" y="165" width="45" height="14" rx="7" fill="#8fa1ab"/>',
    5: '<rect x="290" y="210" width="110" height="60" rx="10" fill="#a9bcc6" stroke="#8fa1ab" stroke-width="5"/>'
       '<path d="M 175,130 Q 345,95 515,130" fill="none" stroke="#9aaab3" stroke-width="6" stroke-linecap="round"/>'
       '<rect x="315" y="165" width="60" height="22" rx="11" fill="#8fa1ab"/>',
}
RIVETS = "".join('<circle cx="%d" cy="%d" r="7" fill="#8c9ba3"/>' % (x, y)
                 for x in (22, 598) for y in (22, 215, 408))


def write_sheet_pictures():
    files = {}
    for s, (name, shape) in SHEETS.items():
        sketch_dy, piece_dy = CODE_NUDGE.get(s, (0, 0))
        a, b = SHEET_TINTS[s]
        outline = kit.svg_path(shape, SHEET_RECT)
        files["sheet%d" % s] = (
            "<!-- raw sheet %d: metal with the %s's hole, which the cut piece covers -->\n" % (s, name)
            + SVG_HEAD + "<defs>" + METAL.format(a=a, b=b) + "</defs>\n"
            + '<path fill-rule="evenodd" fill="url(#m)" stroke="#263238" stroke-width="6" d="'
            + "M 3,3 L 617,3 L 617,427 L 3,427 Z " + outline + '"/>\n'
            + '<path d="M 20,60 L 70,20 M 560,420 L 610,380 M 30,400 L 80,360" stroke="#f4f7f9" stroke-width="6" stroke-linecap="round"/>\n'
            + RIVETS + "\n</svg>\n")
        files["cutsheet%d" % s] = (
            "<!-- cut piece %d: the %s, the sheet's own metal until it drops away -->\n" % (s, name)
            + SVG_HEAD + "<defs>" + METAL.format(a="#e9eef1", b="#c3ced4") + "</defs>\n"
            + '<g transform="translate(0 %s)">\n' % r4(piece_dy * 100)
            + '<path fill="url(#m)" stroke="#90a4ae" stroke-width="3" d="' + outline + '"/>\n'
            + PIECE_DETAILS[s] + "\n</g>\n</svg>\n")
        files["sketch%d" % s] = (
            "<!-- cutting line %d: the %s's outline, dashed -->\n" % (s, name)
            + SVG_HEAD + '<g transform="translate(0 %s)" fill="none" stroke-linejoin="round">\n' % r4(sketch_dy * 100)
            + '<path stroke="#ffffff" stroke-width="12" d="' + outline + '"/>\n'
            + '<path stroke="#073b4c" stroke-width="6" stroke-dasharray="16 10" d="' + outline + '"/>\n'
            + "</g>\n</svg>\n")
    kit.write_pictures(SHEET_FOLDER, files)


def main():
    kit.write_scene("scene2.json",
                    shared() + backdrop() + area_belt() + area_cutting() + area_frames())
    write_sheet_pictures()
    for s, (name, shape) in SHEETS.items():
        _, step = kit.dots_along(shape, DOTS_PER_SHEET)
        print("sheet %d (%s): dots %.2f apart" % (s, name, step))


if __name__ == "__main__":
    main()
