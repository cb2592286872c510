"""Writes content/scenes/scene10.json, the test drive, on the shared scene kit.

The camera scrolls two view widths along the road and jumps back, over and over, so everything
the child needs while driving rides with it: a holder at camera-local z 10 carries the car
("empty" with "car", "tire1", "tire2"), the progress "bar", the steering "circle" with its knob
"controller", the "sun", and "next", parked 11.5 units right of the camera, beyond any
letterbox bar.
The road is one seamless picture laid three times, x -6.8 .. 34, and once more at each end for a
wide screen's bars (road0, road4); the third copy has the traffic light on green, so the jump
back is not seen. Eight hurdles stand in pairs, lane after lane, in world x 7.5 .. 19.5, which
the view never shows at a jump. The pictures are hand-drawn SVGs under
content/sprites/TestDriver.
"""

import scene_kit as kit

ART = "TestDriver/"
VIEW_W = 13.6

# The lanes, as the knob sets the car holder's local y, and where the car's collider then is.
UPPER_LANE, LOWER_LANE = -1.55, -3.02
CAR_IN_HOLDER = 0.6
CAR_SIZE = (3.68, 1.84)            # the car pictures at 0.8 of the final screen's size
# The car's collider lies low, around its wheels, and is shorter than the body: a near miss is a
# miss.
CAR_BOX, CAR_BOX_CENTRE = (2.0, 0.8, 1), (0, -0.45, 0)
TYRES = ((-0.88, 0.12), (0.88, 0.12))  # over the drawn wheels (+-1.1, -0.6 at full size)
TYRE_SIZE = 0.8

# Hurdles: pairs 0.8 apart, lower lane first; 2 units of clear road between pairs, enough for
# the car to change lanes.
HURDLES = [(7.5, "low"), (8.3, "low"), (11.1, "up"), (11.9, "up"),
           (14.7, "low"), (15.5, "low"), (18.3, "up"), (19.1, "up")]
LANE_Y = {lane: y + CAR_IN_HOLDER + CAR_BOX_CENTRE[1]
          for lane, y in (("up", UPPER_LANE), ("low", LOWER_LANE))}

# The light stands just ahead of where the car stops, whole in the view while it counts down and
# clear below the progress bar.
TRAFFIC_LIGHT = (-1.8, 0.4, 1.5)
LAMPS = [("light1", "lamp_red", 1.9, 1), ("light2", "lamp_yellow", 1.2, 0),
         ("light3", "lamp_green", 0.5, 0)]


def sprite(name, size, order, **more):
    return kit.sprite(ART + name, size, order, **more)


def hud():
    car = kit.obj("empty", (-11, LOWER_LANE, 1), children=[
        kit.obj("car", (0, CAR_IN_HOLDER, 0), comps=[
            sprite("car1", CAR_SIZE, 10),
            dict(kit.box(CAR_BOX, CAR_BOX_CENTRE), is2D=True),
            dict(kit.rigidbody(), is2D=True)]),
    ] + [kit.obj("tire%d" % (i + 1), (x, y, 0), comps=[sprite("tire", (TYRE_SIZE, TYRE_SIZE), 11)])
         for i, (x, y) in enumerate(TYRES)])
    bar = [
        kit.obj("barframe", (0, 3.25, 0.1), comps=[sprite("barframe", (7.6, 0.96), 20)]),
        kit.obj("bar", (-3.6, 3.25, 0), comps=[sprite("bar", (0.05, 0.72), 21, pivot=(0, 0.5))]),
    ]
    steering = kit.obj("circle", (5.3, 0.6, 0), comps=[
        sprite("ring", (1.6, 1.6), 22, color=kit.HIDDEN)], children=[
        kit.obj("controller", comps=[
            sprite("knob", (1.0, 1.0), 23, color=kit.HIDDEN),
            kit.box((1.2, 1.2, 0.2), enabled=False),
            kit.comp("controller", enabled=False)]),
    ])
    nxt = kit.next_button("TestDriver", (11.5, -1.5, 0),
                          kit.sprite("CarAssembling/ui/next", (1.4, 1.4), 25))
    # The sun stays in the sky while the road goes by (were it in the road's picture, laid every
    # view width, a wide screen would show two).
    sun = kit.obj("sun", (4.4, 2.64, 0), comps=[sprite("sun", (1.16, 1.16), 1)])
    return kit.obj("hud", (0, 0, 10), children=[car] + bar + [steering, nxt, sun])


def on_road(name, size, order, **more):
    """A picture standing on the road: it scrolls by with it, so a wide screen's bars show it
    too, rather than cut at the view's edge."""
    return dict(sprite(name, size, order, **more), bleed=True)


def road():
    tiles = [kit.obj("road%d" % (i + 1), (i * VIEW_W, 0, 5), comps=[
        kit.backdrop(ART + "road", (VIEW_W, 7.68), 0)]) for i in range(-1, 4)]
    light = [kit.obj("trafficlight", TRAFFIC_LIGHT, comps=[on_road("trafficlight", (1, 4), 3)])]
    light += [kit.obj(name, (TRAFFIC_LIGHT[0], y, 1), comps=[
        on_road(picture, (0.6, 0.6), 4, color=[1, 1, 1, alpha])]) for name, picture, y, alpha in LAMPS]
    light.append(kit.obj("trafficlight_copy", (TRAFFIC_LIGHT[0] + 2 * VIEW_W,) + TRAFFIC_LIGHT[1:],
                         comps=[on_road("trafficlight_go", (1, 4), 3)]))
    hurdles = [kit.obj("hurdle%d" % (i + 1), (x, LANE_Y[lane], 1), tag="hurdles", comps=[
        on_road("hurdle", (0.8, 0.9), 5),
        dict(kit.box((0.6, 0.4, 1), trigger=True), is2D=True),
        kit.comp("testDrive_col", enabled=False)]) for i, (x, lane) in enumerate(HURDLES)]
    # The hurdles a bar shows just before the jump back, drawn where the same bar shows them
    # just after it, so none comes or goes there: pictures only, never met by the car.
    loop = 2 * VIEW_W
    seen = [(x + loop, lane) for x, lane in HURDLES if x < VIEW_W / 2 + kit.BLEED_SIDE]
    seen += [(x - loop, lane) for x, lane in HURDLES if x > loop - VIEW_W / 2 - kit.BLEED_SIDE]
    copies = [kit.obj("hurdle_copy%d" % (i + 1), (x, LANE_Y[lane], 1), comps=[
        on_road("hurdle", (0.8, 0.9), 5)]) for i, (x, lane) in enumerate(seen)]
    return tiles + light + hurdles + copies


def main():
    kit.write_scene("scene10.json", [
        kit.camera(children=[hud()]),
        kit.obj("TestDriver", comps=[kit.comp(
            "TestDriver", progressBar="Main Camera/hud/bar",
            controller="Main Camera/hud/circle/controller")]),
        kit.sound_manager({"hitSound": "hit"}),
        # The message pops in at the middle of the view: its holder sits one view-and-a-bit
        # to the right, and the message moves to holder-local x -14.26.
        kit.obj("popup", (14.26, 0, 0), children=[
            kit.obj("popup2", (-14.26, 8, 1), comps=[sprite("ready", (5, 3), 30)])]),
    ] + road())


if __name__ == "__main__":
    main()
