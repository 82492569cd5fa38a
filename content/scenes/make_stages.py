#!/usr/bin/env python3
"""Writes the stages (scenes/StageN.json), the winning and losing input scripts of each
(solutions/StageN.json, solutions/StageN.lose.json), what the content checks read
(solutions/checks.json) and the prefabs every stage shares (prefabs/StageSetup.json: managers,
cameras, interface, path templates, vehicles, light and ambiance; prefabs/FinishLine.json;
prefabs/Spike.json) into a content folder:
    python3 content/scenes/make_stages.py [CONTENT_DIR]     (default: this repository's content/)
The test suite regenerates into a temporary folder and fails on any difference with the
committed files, so run it after every edit. Stages come from this file, more_stages.py and,
when it is there, new_stages.py (its add_stages(ms, out), `ms` being this module).

Everything is in world units on the track plane z = 0 (x to the right, y up); scripts are
converted to screen pixels here, on the drawing view the game will fit to the 1080x1920 screen.

    stage(out, name, cam=, kind=, start=, max_nodes=, path_color=, sky=, amb=, track=, stroke=, ...)
      cam          (x, y) of the drawing camera (it stands at z = -11 looking along +z)
      kind         "Bicycle", "Scooter", "Wheelchair" or "Skateboard"
      start        (x, y) where the vehicle waits: its wheels on a platform top, y = top + 0.05
      max_nodes    the ink, in path nodes 0.5 apart (1..200)
      path_color, sky, amb   the stroke's colour, the sky and the AmbianceManager's colours
                   (optional; the path colour must stand out from the rider, vehicle and sky)
      track        the stage's objects: the helpers below (platform, block, spikes, rock, ...)
      stroke       the winning stroke, a list of (x, y) points the finger passes through
      jump_after   frames from Start to the winning script's Jump (none: no Jump)
      start_after  frames from the lift to Start (default START_AFTER = 30; 20..1200): the
                   Start timing of the winning script, and of each losing play unless it says
      region       ((x0, y0), (x1, y1)) that must be seen while drawing (default: REGION
                   around cam, raised to take in the rider on a high start)
      stars        the three-star ink (default: STAR_INK's figure, else the nodes the stroke lays)
      losing       the losing script(s): a stroke (list of points), a list of strokes, a dict
                   {"stroke": points or None, "start_after": n, "jump_after": n}, a list of
                   those, or NO_STROKE (Start with nothing drawn). Written to StageN.lose.json,
                   StageN.lose2.json, ...; a stage of the build must have one, and it must lose.
      idea         the stage's idea in a few words ("ramp up", "roof against the rocks"): the
                   README's stage table groups stages by it; a stage of the build must name one
      jump_idea    True when Jump is the stage's answer (the Jump-from-the-start check skips it)
      also_wins    {"StageM": "why"}: stages this stage's solution is meant to win as well
      finish_in_view  False only for a stage whose finish lies past the drawing screen (the bench)
    Refused, with the stage and the object named: an unknown option or a missing one, a value out
    of its range (ink, timers, spins, laser steps, sizes), a start with no platform under it or
    an object in the waiting vehicle's place, a finish off the drawing screen, a stroke off the
    screen, one that starts inside a block or needs more ink than the stage gives, two track
    objects of one name, a prefab that does not exist.

Track helpers (all positions world units; timers are seconds after Start):
    platform(name, x0, x1, top, color, notch=None)   a platform; notch "right"/"left" cuts a shelf
    block(name, x0, x1, y0, y1, color, ...)          a solid box; ramp(name, x0, x1, y0, y1, color)
    spikes(name, x0, x1, y)  pool(name, x0, x1, y, color, glow)   what breaks a vehicle in a pit
                                           (pool: prefabs/Lava.json or Water.json)
    finish(x, y, height=, width=)  boost(x, y, length=)  tutorial()
    rock(name, x, y, timer, radius=)       prefabs/Rock.json, dropped at `timer`
    rolling_rock(name, x, y, timer, radius=)  a rock set on a slope at (x, y) (its foot), let go at `timer`
    saw(name, x, y, timer, radius=)        prefabs/Saw.json, let fall at `timer`
    cutter(name, x, y, arm=, speed=, hung=True)  prefabs/Cutter.json on a post `arm` long
    laser(name, x, y, pattern, start=, rotation=)  prefabs/Laser.json; pattern: (angle, turn s, hold s[, blink])
    swinging_laser(name, x, y, swing, period, phase=)  a laser swinging +-swing degrees about
                                           straight down, `period` seconds a whole cycle
    tnt(name, x, y, timer, rng=)           prefabs/TNT.json
    moving_platform(name, x0, x1, top, color, offset=(dx, dy), period=, phase=, after_start=False)
                                           a kinematic platform that travels to top + offset and back
    falling_platform(name, x0, x1, top, color, timer)  a platform let fall `timer` s after Start
    seesaw(name, x, y, length, color, tilt=0)  a plank pivoting about its middle at (x, y)
    edge(name, x0, x1, y)                  a static cutting edge along y, its teeth up: cuts limbs
    saw_wall(name, x0, x1, height, color)  spike_wall(ms, name, x0, x1, height) (more_stages)

Every stage is one portrait screen: the main camera sits at (cx, cy, -11) looking along +z with a
vertical field of view of 60 degrees, so the track plane z = 0 shows 12.7 units high and 7.14 wide
(9:16). The vehicle starts on the start platform facing +x. The ink bar sits at the top of the
screen, Start and Jump at the bottom (in the stage interface's canvas,
content/prefabs/StageUI.json): keep the track between y = cy - 4.6 and cy + 4.8.
"""
import json
import math
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
CONTENT = os.path.dirname(HERE)
sys.dont_write_bytecode = True  # no __pycache__ in the content folder
sys.path.insert(0, os.path.join(CONTENT, "prefabs"))
from make_vehicles import RIDER_COLOR, VEHICLE_COLORS, dumps  # noqa: E402  (one JSON layout for every file)
import more_stages  # noqa: E402  (more stages and every stage's scenery)

GENERATED_BY = "content/scenes/make_stages.py"
WIDTH = 150  # an object or list that fits in this many characters stays on one line
SCREEN = (1080, 1920)  # the headless runs' screen, pixels
FOV = 60.0
TOON = "Shader Graphs/Toon-v4"

# Physics layers (content/physics.json): the track and its walls are on Default, which the drawing
# refuses to start over or cross (its layer mask); the path is on "Path".
LAYER_BLOCK = 0
LAYER_PATH = 11
LAYER_BREAK = 17
BLOCK_MASK = 1 << LAYER_BLOCK
VEHICLES = ["Bicycle", "Scooter", "Wheelchair", "Skateboard"]
DEPTH = 3.0  # track depth along z: wider than any vehicle


def mesh(kind, color, outline=(0.08, 0.06, 0.1, 1), **params):
    f = {"type": "MeshFilter", "mesh": kind}
    f.update(params)
    return [f, {"type": "MeshRenderer", "shader": TOON, "color": list(color), "outlineColor": list(outline),
                "outlineThickness": 0.03}]


def block(name, x0, x1, y0, y1, color, layer=LAYER_BLOCK, rot=None, depth=DEPTH, extra=None):
    """A solid box spanning x0..x1 and y0..y1 on the track plane."""
    size = [round(x1 - x0, 4), round(y1 - y0, 4), depth]
    o = {"name": name, "layer": layer, "position": [round((x0 + x1) / 2, 4), round((y0 + y1) / 2, 4), 0],
         "components": mesh("Box", color, size=size) + [{"type": "BoxCollider", "size": size}]}
    if rot:
        o["rotation"] = rot
    if extra:
        o["components"] += extra
    return o


NOTCH_WIDTH = 0.6
# A path node (0.32 across) resting on a shelf this deep lies a little below the platform's top on
# the start side and a little above it on the finish side, so that small wheels roll down onto
# the bridge and down off it instead of meeting a step up.
NOTCH_DEPTH = {"right": 0.42, "left": 0.25}


ROUGH = 2.0  # the friction of a rough platform: a thrown rider who lands on it stops where it lands


def platform(name, x0, x1, top, color, notch=None, bottom=-4.0, friction=None):
    """A platform with its top at `top`; notch "right" (the start side) or "left" (the finish
    side) cuts a shelf into that end where the end of a drawn bridge can rest; `friction` sets
    its colliders' (ROUGH: a rider thrown onto it does not slide on into the finish)."""
    out = _platform(name, x0, x1, top, color, notch, bottom)
    if friction is not None:
        for o in out:
            next(c for c in o["components"] if c["type"] == "BoxCollider")["friction"] = friction
    return out


def _platform(name, x0, x1, top, color, notch, bottom):
    if notch is None:
        return [block(name, x0, x1, bottom, top, color)]
    depth = NOTCH_DEPTH[notch]
    if notch == "right":
        body, shelf = (block(name, x0, x1 - NOTCH_WIDTH, bottom, top, color),
                       block(name + "Shelf", x1 - NOTCH_WIDTH, x1, bottom, top - depth, color))
    else:
        body, shelf = (block(name, x0 + NOTCH_WIDTH, x1, bottom, top, color),
                       block(name + "Shelf", x0, x0 + NOTCH_WIDTH, bottom, top - depth, color))
    # The body is drawn a little deeper than its collider: the shelf's outline would otherwise poke
    # out of their shared front face and draw a seam down it.
    look = body["components"][0]
    look["size"] = look["size"][:2] + [DEPTH + 0.07]  # a list of its own: the collider shares the first
    return [body, shelf]


SPIKE = "prefabs/Spike.json"


def spike():
    """One point of a bed of spikes (prefabs/Spike.json): only its look; the bed's trigger breaks."""
    return {"name": "Spike", "components": mesh("Cone", [0.95, 0.2, 0.1, 1], radius=0.18, height=0.6)}


def spikes(name, x0, x1, y):
    """A bed of spikes along the bottom of a pit: a solid base and, over the points, a trigger on
    the breaking layer, so a vehicle that falls in breaks apart and the stage restarts."""
    n = max(1, int(round((x1 - x0) / 0.4)))
    base = block(name, x0, x1, y - 0.3, y, [0.3, 0.3, 0.33, 1])
    step = (x1 - x0) / n
    base["children"] = [{"prefab": SPIKE, "name": "Spike%d" % i,
                         "position": [round(-(x1 - x0) / 2 + (i + 0.5) * step, 4), 0.45, 0]} for i in range(n)]
    base["children"].append({"name": "Points", "layer": LAYER_BREAK, "position": [0, 0.6, 0], "components": [
        {"type": "BoxCollider", "isTrigger": True, "size": [round(x1 - x0, 4), 0.9, DEPTH]}]})
    return base


# Where each assembly's seated rider's hips ("VehicleMesh/Rider/Hips") rest from the start position
# of the assembly (placed facing +x), in track-plane units.
RIDER_HIPS = {"Bicycle": (-0.2, 0.9648), "Scooter": (-0.1, 1.0345), "Wheelchair": (-0.05, 0.7336),
              "Skateboard": (0.0, 1.0395)}


def cameras():
    """The main camera and two virtual cameras: the drawing view, which fits the stage's region to
    the screen (DrawingView), and above it in priority the ride view (RideCamera), which shows the
    drawing view until Start and then follows the rider (its virtual camera's follow target) a
    little ahead, without leaving the region by more than a unit, and holds still on a crash. A
    stage places the three cameras, declares its region and names the rider (stage_overrides)."""
    return [
        {"name": "Main Camera", "position": [0, 0, -11],
         "components": [{"type": "Camera", "fieldOfView": 60, "nearClipPlane": 0.3, "farClipPlane": 200,
                         "backgroundColor": [0.55, 0.8, 1, 1]}, {"type": "CameraBrain", "blendTime": 0.5}],
         # Played on a win (CameraManager.confetti): shot up from the bottom of the view, in front of the
         # track, so that it fills the screen wherever the ride view has got to.
         "children": [{"name": "Confetti", "position": [0, -4.6, 8.5],
                       "components": [{"type": "ParticleSystem", "preset": "Confetti", "playOnAwake": False}]}]},
        {"name": "GameCam", "position": [0, 0, -11],
         "components": [{"type": "VirtualCamera", "priority": 10, "damping": [0, 0, 0]},
                        {"type": "DrawingView", "canvas": "StageUI/Canvas"}]},
        {"name": "FollowCam", "position": [0, 0, -11],
         "components": [{"type": "VirtualCamera", "priority": 20, "follow": "Vehicles/Bicycle/VehicleMesh/Rider/Hips",
                         "followOffset": [0, 0, -11], "damping": [0.6, 0.9, 0]},
                        {"type": "RideCamera", "drawingView": "GameCam"}]},
        {"name": "CameraManager", "components": [{"type": "CameraManager", "mainCam": "Main Camera",
                                                  "gameCam": "GameCam", "vehicleCam": "FollowCam",
                                                  "confetti": "Main Camera/Confetti"}]},
    ]


def level():
    return [
        {"name": "GameManager", "components": [{"type": "GameManager"}]},
        {"name": "GameStarter", "components": [{"type": "GameStarter"}]},
        {"name": "LevelManager", "components": [{"type": "LevelManager", "maxNodeCount": 10,
                                                 "inkBar": "StageUI/Canvas/GamePanel/GameCanvas/InkBar",
                                                 "StartButtonCanvas": "StageUI/Canvas/StartButton",
                                                 "JumpButtonCanvas": "StageUI/Canvas/JumpButton",
                                                 "TopRetryButtonCanvas": "StageUI/Canvas/GamePanel/TopRetryButton",
                                                 "GameCanvas": "StageUI/Canvas/GamePanel/GameCanvas",
                                                 "UnlockScreenCanvas": "StageUI/Canvas/UnlockScreen"}]},
        {"name": "Progress", "components": [{"type": "ProgressManager",
                                             "starsRow": "StageUI/Canvas/SuccessPanel/StarsRow",
                                             "stageMap": "StageUI/Canvas/StageMap"}]},
    ]


def stage_ui():
    """The interface; its Start and Jump buttons call the level manager beside it ("./" reaches
    from the top of the stage set-up)."""
    return {"prefab": "prefabs/StageUI.json", "name": "StageUI", "overrides": [
        {"path": "Canvas/%sButton" % b, "type": "Button", "onClickTargets": ["./LevelManager"],
         "onClickMethods": ["LevelManager.On%sButtonPressed" % b]} for b in ("Start", "Jump")] + [
        {"path": p, "type": "Button", "onClickTargets": ["./Progress"], "onClickMethods": ["ProgressManager.OpenMap"]}
        for p in ("Canvas/GamePanel/MapButton", "Canvas/SuccessPanel/WinMapButton")]}


def drawing():
    """The path templates: a rod across the track per node, a plank per segment (1 unit along x).
    A stage colours them (stage_overrides)."""
    color = [1, 1, 1, 1]
    return [
        {"name": "PathNode", "active": False, "layer": LAYER_PATH, "rotation": [90, 0, 0],
         "components": mesh("Capsule", color, radius=0.16, height=1.3) +
                       [{"type": "CapsuleCollider", "radius": 0.16, "height": 1.3, "direction": 1}]},
        {"name": "PathSegment", "active": False, "layer": LAYER_PATH,
         "components": mesh("Box", color, size=[1, 0.3, 1.1]) + [{"type": "BoxCollider", "size": [1, 0.3, 1.1]}]},
        {"name": "DrawMeshController", "components": [
            {"type": "DrawMeshController", "nodeCapsule": "PathNode", "nodeBox": "PathSegment",
             "layerMask": BLOCK_MASK}]},
    ]


def vehicles():
    """All four assemblies on the start pose, under the manager that shows the stage's own kind
    (vehicleType); a stage moves each assembly to its start position."""
    return {"name": "Vehicles", "components": [dict(
        {"type": "VehicleManager", "vehicleType": 0}, **{v: "Vehicles/" + v for v in VEHICLES})],
        "children": [{"prefab": "prefabs/%s.json" % v, "name": v, "rotation": [0, 90, 0]} for v in VEHICLES]}


def ambiance():
    return {"name": "Ambiance", "components": [
        {"type": "AmbianceManager", "skyColor": [0.45, 0.75, 1, 1], "horizonColor": [0.9, 0.95, 1, 1]}]}


def light():
    return {"name": "Sun", "rotation": [50, -30, 0], "components": [{"type": "Light", "color": [1, 0.97, 0.9, 1],
                                                                      "intensity": 1.0}]}


def stage_setup():
    """prefabs/StageSetup.json: what every stage holds besides its track."""
    return {"generatedBy": GENERATED_BY, "name": "StageSetup",
            "children": level() + cameras() + [stage_ui()] + drawing() + [vehicles(), light(), ambiance()]}


# What a stage must show while drawing, from its camera's centre, track-plane units: the whole
# width of the 9:16 screen the stages are laid out for, from the pit's floor to a little above the
# flag, so it fits that screen at 60 degrees as it always did. A narrower screen widens the view
# until this width fits; a landscape one until this height fits between the ink bar and the buttons.
REGION = ((-3.57, -4.6), (3.57, 3.2))
# A stage with rocks waiting on a shelf over the track (its top at 5.85 with the camera at y 1):
# the shelf and the rocks are part of what must be seen, below the ink bar (the shelf's front
# face stands nearer the camera and so shows higher than its top).
ROCK_SHELF_REGION = ((-3.57, -3.6), (3.57, 6.3))
# A stage whose finish stands farther right than a rider thrown from the start reaches: the
# drawing view widens a little to take it in.
WIDE_REGION = ((-3.57, -3.6), (4.4, 4.2))
WIDE_ROCK_SHELF_REGION = ((-3.57, -3.6), (4.4, 6.3))


RIDER_HEIGHT = 2.3  # from the start position to above the waiting rider's head


def region_of(cam, start, region=None):
    """The stage's region as world corners: `region` ((x0, y0), (x1, y1)) is given in the track
    plane's own coordinates; by default REGION around the camera, raised to take in the waiting
    rider on a high start."""
    if region is not None:
        return [list(region[0]), list(region[1])]
    top = max(cam[1] + REGION[1][1], start[1] + RIDER_HEIGHT)
    return [[round(cam[0] + REGION[0][0], 4), round(cam[1] + REGION[0][1], 4)],
            [round(cam[0] + REGION[1][0], 4), round(top, 4)]]


# Stars for an elegant stroke: a win with at most this many path nodes earns three stars, one with
# at most half as many again two, any other win one. Each figure is the ink of the stage's own
# shipped solution (the node count `pathfall verify` reports), so three stars ask for a stroke at
# least as lean as the one that proves the stage. A stage may pass `stars=` to stage() instead.
STAR_INK = {
    "Stage1": 6, "Stage2": 10, "Stage3": 7, "Stage4": 6, "Stage5": 6, "Stage6": 6, "Stage7": 6,
    "Stage8": 7, "Stage9": 8, "Stage10": 6, "Stage11": 8, "Stage12": 6, "Stage13": 6, "Stage14": 6,
}


def star_thresholds(name, stars=None, stroke=None):
    """(three-star ink, two-star ink) in path nodes for the stage `name`: `stars`, else its figure
    in STAR_INK, else the nodes its solution's stroke lays (chain_nodes)."""
    own = chain_nodes(stroke) if stroke and name.startswith("Stage") else 0
    three = stars if stars is not None else STAR_INK.get(name, own)
    # A stage of the build without a figure would give every win three stars; the bench stage
    # (no build list) needs none.
    assert three > 0 or not name.startswith("Stage"), name + ": no three-star ink in STAR_INK (or stars=)"
    return three, math.ceil(three * 1.5)


def stage_overrides(cam, kind, start, max_nodes, path_color, sky, amb, region=None, stars=(0, 0)):
    """What a stage sets on its StageSetup instance."""
    tx, ty = start[0] + RIDER_HIPS[kind][0], start[1] + RIDER_HIPS[kind][1]
    eye = [cam[0], cam[1], -11]
    lo, hi = region_of(cam, start, region)
    out = [{"path": "LevelManager", "type": "LevelManager", "maxNodeCount": max_nodes},
           {"path": "Progress", "type": "ProgressManager", "threeStarInk": stars[0], "twoStarInk": stars[1]}]
    out += [{"path": c, "type": "Transform", "localPosition": eye} for c in ("Main Camera", "GameCam", "FollowCam")]
    out += [{"path": "GameCam", "type": "DrawingView", "regionMin": lo, "regionMax": hi}]
    out += [{"path": "Main Camera", "type": "Camera", "backgroundColor": sky},
            {"path": "FollowCam", "type": "VirtualCamera", "follow": "./Vehicles/%s/VehicleMesh/Rider/Hips" % kind,
             "followOffset": [round(cam[0] - tx, 4), round(cam[1] - ty, 4), -11]}]
    out += [{"path": p, "type": "MeshRenderer", "color": path_color} for p in ("PathNode", "PathSegment")]
    # Each assembly is placed itself, with "Vehicles" left at the origin: the physics writes a
    # body's pose back relative to its parent, and a parent off the origin would round it.
    out += [{"path": "Vehicles/" + v, "type": "Transform", "localPosition": [start[0], start[1], 0]} for v in VEHICLES]
    out += [{"path": "Vehicles", "type": "VehicleManager", "vehicleType": VEHICLES.index(kind)},
            dict({"path": "Ambiance", "type": "AmbianceManager"}, **amb)]
    return out


FINISH = "prefabs/FinishLine.json"
GENERATED_PREFABS = {"prefabs/StageSetup.json", FINISH, "prefabs/Spike.json"}


def finish_line(height=1.5, width=1.2):
    """prefabs/FinishLine.json: the finish volume (a trigger that counts limbs) with its line on
    the ground and its flag, which spins when the stage is won."""
    pole = [0.9, 0.9, 0.92, 1]
    cloth = {"name": "Cloth", "position": [0.35, 0, 0], "components": mesh("Box", [1, 0.2, 0.25, 1],
                                                                             size=[0.7, 0.45, 0.04])}
    return {"generatedBy": GENERATED_BY, "name": "FinishLine", "components": [
        finish_volume(height, width), {"type": "FinishLineController", "flagMesh": "Pole/Flag"}],
        "children": [
            {"name": "Pole", "position": [0, 0, 0.9], "children": [
                {"name": "Stick", "position": [0, 1.3, 0],
                 "components": mesh("Cylinder", pole, radius=0.05, height=2.6)},
                {"name": "Flag", "position": [0, 2.3, 0], "children": [cloth]}]},
            {"name": "Line", "position": [0, 0.02, 0],
             "components": mesh("Box", [1, 1, 1, 1], size=[0.25, 0.04, DEPTH])}]}


def finish_volume(height, width, floor=0.0):
    return {"type": "BoxCollider", "isTrigger": True, "size": [width, height, DEPTH],
            "center": [0, round(floor + height / 2, 4), 0]}


# How far above the ground a riding finish's volume begins: the seated rider's hips and all
# above them pass through it, a thrown rider who lands and slides along the ground does not.
RIDE_FLOOR = 0.55


def finish(x, y, height=1.5, width=1.2, floor=0.0):
    """The finish line standing at (x, y); a taller, wider or raised volume (its bottom `floor`
    above the ground: RIDE_FLOOR for a finish that only a ride reaches) overrides the prefab's."""
    line = {"prefab": FINISH, "name": "FinishLine", "position": [x, y, 0]}
    if (height, width, floor) != (1.5, 1.2, 0.0):
        line["overrides"] = [dict({"path": ""}, **finish_volume(height, width, floor))]
    return line


def tutorial():
    """The tutorial hand (stage 1): it swings along the gap until a drawn path is started."""
    return {"prefab": "prefabs/Tutorial.json", "name": "Tutorial"}


def boost(x, y, length=None):
    """A boost pad across the track; `length` shortens its trigger along the ride (1.2 units in
    the prefab) where the pad must fit close in front of the waiting vehicle."""
    pad = {"prefab": "prefabs/BoostPad.json", "name": "BoostPad", "position": [x, y, 0], "rotation": [0, 90, 0]}
    if length is not None:
        pad["overrides"] = [{"path": "", "type": "BoxCollider", "size": [1.2, 0.6, length]}]
    return pad


def write_json(path, obj):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as f:
        f.write(dumps(obj, width=WIDTH) + "\n")


# The drawing view's bands on SCREEN (DrawingView's topBand and bottomBand; the canvas scale is 1
# on the 1080x1920 layout).
BANDS = (340, 260)


def drawing_view(cam, region):
    """Where the drawing view stands on SCREEN and its field of view, as DrawingView fits it: the
    stage's camera at 60 degrees when that shows `region` between the bands, else the region
    centred between them and the view widened until it fits. The solutions are made on this view."""
    (x0, y0), (x1, y1) = region
    w, h = SCREEN
    top, bottom = BANDS
    own = 11 * math.tan(math.radians(FOV / 2))
    need = max((y1 - cam[1]) / (1 - 2 * top / h), (cam[1] - y0) / (1 - 2 * bottom / h),
               max(x1 - cam[0], cam[0] - x0) * h / w)
    if need <= own:
        return cam, FOV
    free = h - top - bottom
    half = max((y1 - y0) / 2 * h / free, (x1 - x0) / 2 / (w / h), own)
    off_y = bottom + free / 2 - h / 2
    return ((x0 + x1) / 2, (y0 + y1) / 2 - off_y / (h / 2) * half), 2 * math.degrees(math.atan(half / 11))


def to_pixels(view, x, y):
    """Where the track-plane point (x, y, 0) shows on the screen (pixels, origin bottom-left) seen
    from the drawing view `view` (its centre and field of view)."""
    (cx, cy), fov = view
    half_h = 11 * math.tan(math.radians(fov / 2))
    half_w = half_h * SCREEN[0] / SCREEN[1]
    return (round((0.5 + (x - cx) / (2 * half_w)) * SCREEN[0], 1),
            round((0.5 + (y - cy) / (2 * half_h)) * SCREEN[1], 1))


def stroke_events(view, points, first_frame=40, speed=0.35, hold=12):
    """A finger that goes down on the first point and moves along the polyline at `speed` world
    units a frame (the chain lays at most one 0.5 node a frame), rests, then lifts. The chain
    ends on the last whole spacing: make a stroke a little longer than the bridge it must be."""
    samples = [points[0]]
    for (x0, y0), (x1, y1) in zip(points, points[1:]):
        n = max(1, math.ceil(math.hypot(x1 - x0, y1 - y0) / speed))
        samples += [(x0 + (x1 - x0) * i / n, y0 + (y1 - y0) * i / n) for i in range(1, n + 1)]
    frame = first_frame
    x, y = to_pixels(view, *samples[0])
    events = [{"frame": frame, "touch": "down", "x": x, "y": y}]
    for p in samples[1:]:
        frame += 1
        x, y = to_pixels(view, *p)
        events.append({"frame": frame, "touch": "move", "x": x, "y": y})
    frame += hold
    events.append({"frame": frame, "touch": "up", "x": x, "y": y})
    return events, frame


def solution(view, points, jump_after=None, start_after=30, continue_after=None):
    """The stroke, Start 0.5 s after the lift, Jump `jump_after` frames after Start and, once the
    success panel is up, Continue `continue_after` frames after Start (a headless run then logs
    the pass)."""
    events, frame = stroke_events(view, points)
    frame += start_after
    events.append({"frame": frame, "tap": "StartButton"})
    if jump_after is not None:
        events.append({"frame": frame + jump_after, "tap": "JumpButton"})
    if continue_after is not None:
        events.append({"frame": frame + continue_after, "tap": "ContinueButton"})
    return {"screen": list(SCREEN), "events": events}


# How far apart (RGB distance) the path's colour stays from the rider, the stage's vehicle and the
# stage's sky colours, so that the stroke reads as the player's own at a glance.
PATH_CONTRAST = 0.5


def check_path_color(name, kind, path_color, sky, amb):
    others = {"the rider": RIDER_COLOR, "the " + kind: VEHICLE_COLORS[kind], "the background": sky}
    others.update({"the ambiance's " + k: v for k, v in amb.items()})
    for what, c in others.items():
        if math.dist(path_color[:3], c[:3]) < PATH_CONTRAST:
            raise SystemExit("%s: the path colour %s is too close to %s (%s)" % (name, path_color, what, c))


class StageMistake(SystemExit):
    """A stage the generator refuses: the message names the stage and the object."""


def refuse(stage_name, what, why):
    raise StageMistake("make_stages: %s: %s: %s" % (stage_name, what, why))


# Frames from the lift to the Start tap in a script made by stage(): the Start button fades in
# over about 20 frames after the lift and takes taps from then on.
START_AFTER = 30
# The range each tuning value a stage may set is refused outside of (inclusive).
RANGES = {
    "max_nodes": (1, 200), "start_after": (20, 1200), "jump_after": (1, 600), "stars": (1, 200),
    "timer": (0, 60), "range": (0.1, 10), "rotationSpeed": (-45, 45), "duration": (0, 30), "period": (0.2, 60),
    "radius": (0.05, 3), "dropAfter": (-1, 60),
}


def check_range(stage_name, what, key, value):
    lo, hi = RANGES[key]
    if not isinstance(value, (int, float)) or isinstance(value, bool) or not lo <= value <= hi:
        refuse(stage_name, what, "%s %r is outside %s..%s" % (key, value, lo, hi))


STAGE_OPTIONS = ("cam", "kind", "start", "max_nodes", "path_color", "sky", "amb", "track", "stroke", "jump_after",
                 "start_after", "region", "stars", "losing", "idea", "jump_idea", "also_wins", "finish_in_view")


def _spans(track):
    """(name, (x0, x1, y0, y1)) of every solid, unturned box on the track plane, nested ones too."""
    out = []

    def walk(o, ox, oy, path):
        name = path + o.get("name", "GameObject")
        pos = o.get("position", [0, 0, 0])
        x, y = ox + pos[0], oy + pos[1]
        box = next((c for c in o.get("components", []) if c.get("type") == "BoxCollider" and not c.get("isTrigger")),
                   None)
        moving = any(c.get("type") == "Rigidbody" for c in o.get("components", []))
        if box and not o.get("rotation") and not moving and not o.get("prefab"):
            w, h = box["size"][0], box["size"][1]
            cx, cy = box.get("center", [0, 0, 0])[:2]
            out.append((name, (x + cx - w / 2, x + cx + w / 2, y + cy - h / 2, y + cy + h / 2)))
        for c in o.get("children", []):
            walk(c, x, y, name + "/")

    for o in track:
        walk(o, 0, 0, "")
    return out


def _inside(p, lo, hi, margin=0.0):
    return lo[0] - margin <= p[0] <= hi[0] + margin and lo[1] - margin <= p[1] <= hi[1] + margin


def _check_components(stage_name, track):
    """The tuning values the hazards carry, wherever they sit (the objects or their overrides)."""
    def comps(o):
        yield from o.get("components", [])
        yield from o.get("overrides", [])

    def walk(o, path):
        name = path + o.get("name", "GameObject")
        for c in comps(o):
            t = c.get("component", c.get("type"))
            where = name + (("/" + c["path"]) if c.get("path") else "")
            if t == "ObstacleController" and "timer" in c:
                check_range(stage_name, where, "timer", c["timer"])
            elif t == "TNTController":
                for k in ("timer", "range"):
                    if k in c:
                        check_range(stage_name, where, k, c[k])
            elif t == "Rotater":
                check_range(stage_name, where, "rotationSpeed", c.get("rotationSpeed", 0))
            elif t == "LaserMovement":
                for step in c.get("movementPattern", []):
                    check_range(stage_name, where, "duration", step["duration"])
                    check_range(stage_name, where, "duration", step["rotationSpeed"])
                if c.get("movementPattern") is not None and not any(
                        s["duration"] > 0 or s["rotationSpeed"] > 0 for s in c["movementPattern"]):
                    refuse(stage_name, where, "a laser pattern that takes no time")
            elif t == "PlatformMover":
                if c.get("period", 0):
                    check_range(stage_name, where, "period", c["period"])
                check_range(stage_name, where, "dropAfter", c.get("dropAfter", -1))
            elif t in ("SphereCollider",) and "radius" in c and not c.get("isTrigger"):
                check_range(stage_name, where, "radius", c["radius"])
            if t in ("BoxCollider", "MeshFilter") and "size" in c and min(c["size"]) <= 0:
                refuse(stage_name, where, "a %s of size %s" % (t, c["size"]))
        for ch in o.get("children", []):
            walk(ch, name + "/")

    seen = set()
    for o in track:
        n = o.get("name", "GameObject")
        if n in seen:
            refuse(stage_name, n, "two objects of the track have this name (references find the first)")
        seen.add(n)
        if "prefab" in o and not (os.path.exists(os.path.join(CONTENT, o["prefab"])) or o["prefab"] in GENERATED_PREFABS):
            refuse(stage_name, n, "no prefab %s" % o["prefab"])
        walk(o, "")


def _check_layout(stage_name, cam, kind, start, track, region, finish_in_view=True):
    spans = _spans(track)
    lo, hi = region
    # The vehicle waits standing on the start platform, clear of everything else.
    under = [n for n, (x0, x1, y0, y1) in spans if x0 <= start[0] <= x1 and abs(y1 - (start[1] - 0.05)) <= 0.1]
    if not under:
        refuse(stage_name, "the %s's start %s" % (kind, list(start)),
               "no platform top 0.05 below it to stand on (the start is the wheels' contact, a platform's top + 0.05)")
    body = (start[0] - 0.6, start[0] + 0.7, start[1] + 0.12, start[1] + 1.9)
    for n, (x0, x1, y0, y1) in spans:
        if x0 < body[1] and x1 > body[0] and y0 < body[3] and y1 > body[2]:
            refuse(stage_name, n, "overlaps the waiting %s and its rider at %s" % (kind, list(start)))
    if not _inside(start, lo, hi):
        refuse(stage_name, "the %s's start %s" % (kind, list(start)), "outside the stage's region %s" % [lo, hi])
    finishes = [o for o in track if o.get("prefab") == FINISH]
    if len(finishes) != 1:
        refuse(stage_name, "FinishLine", "a stage has one finish, this one has %d" % len(finishes))
    f = finishes[0]["position"]
    for p in ((f[0], f[1]), (f[0], f[1] + 1.0)):
        if finish_in_view and not _inside(p, lo, hi):
            refuse(stage_name, finishes[0]["name"], "%s is off the drawing screen (region %s)" % (list(p), [lo, hi]))
    return spans


def _check_stroke(stage_name, what, points, spans, region, max_nodes, ink_checked=True):
    if not points:
        return
    lo, hi = region
    for p in points:
        if len(p) != 2 or not _inside(p, lo, hi, margin=0.3):
            refuse(stage_name, what, "the point %s is off the drawing screen (region %s)" % (list(p), [lo, hi]))
    x, y = points[0]
    for n, (x0, x1, y0, y1) in spans:
        if x0 <= x <= x1 and y0 <= y <= y1:
            refuse(stage_name, what, "starts inside %s, where no stroke may start" % n)
    if ink_checked:
        nodes = chain_nodes(points)
        if nodes > max_nodes:
            refuse(stage_name, what, "needs %d nodes of ink, the stage gives %d (max_nodes)" % (nodes, max_nodes))


def chain_nodes(points, speed=0.35, hold=12):
    """How many path nodes the drawing lays for a finger moving through `points` as stroke_events
    moves it (ink unlimited, nothing in the way): a node a frame, one spacing towards the finger,
    while it is a spacing or more away, then the last one at the lift point."""
    samples = [points[0]]
    for (x0, y0), (x1, y1) in zip(points, points[1:]):
        n = max(1, math.ceil(math.hypot(x1 - x0, y1 - y0) / speed))
        samples += [(x0 + (x1 - x0) * i / n, y0 + (y1 - y0) * i / n) for i in range(1, n + 1)]
    samples += [samples[-1]] * hold
    last, nodes = samples[0], 1
    for f in samples[1:]:
        d = math.dist(last, f)
        if d >= 0.5:
            last = (last[0] + (f[0] - last[0]) / d * 0.5, last[1] + (f[1] - last[1]) / d * 0.5)
            nodes += 1
    while math.dist(last, samples[-1]) >= 0.1:  # the lift: catch up, the last node on the lift point
        d = math.dist(last, samples[-1])
        last = samples[-1] if d <= 0.5 else (last[0] + (samples[-1][0] - last[0]) / d * 0.5,
                                             last[1] + (samples[-1][1] - last[1]) / d * 0.5)
        nodes += 1
    return nodes


def _losing_plays(stage_name, losing, start_after):
    """The losing plays as dicts {"stroke", "start_after", "jump_after"}: `losing` is one stroke
    (a list of points), a list of strokes, a dict, a list of dicts, or NO_STROKE."""
    if losing is None:
        return []
    if isinstance(losing, dict):
        plays = [losing]
    elif not losing or (isinstance(losing[0], (list, tuple)) and losing[0] and isinstance(losing[0][0], (int, float))):
        plays = [{"stroke": list(losing)}]
    else:
        plays = [p if isinstance(p, dict) else {"stroke": p} for p in losing]
    out = []
    for p in plays:
        extra = set(p) - {"stroke", "start_after", "jump_after"}
        if extra:
            refuse(stage_name, "losing", "unknown key(s) %s (stroke, start_after, jump_after)" % sorted(extra))
        out.append({"stroke": p.get("stroke") or None, "start_after": p.get("start_after", start_after),
                    "jump_after": p.get("jump_after")})
    return out


NO_STROKE = {"stroke": None}  # a losing play that draws nothing and calls Start


def no_stroke_script(frame=60):
    """Start called with no stroke drawn (the button is not shown then: the call stands for it)."""
    return {"screen": list(SCREEN), "events": [{"frame": frame, "call": "LevelManager.OnStartButtonPressed"}]}


# Faults the content checks still find in the stages of the build and that are yet to be
# designed out: a stage whose solution also wins another stage ("wins"), a Jump from the start
# that wins ("probes"). This is no list of what is meant (that is each stage's also_wins): the
# checks report these on every run, fail on any fault not listed here, and fail on a listed
# fault that has gone, so that the list only shrinks. A new stage gets no entry.
KNOWN_FAULTS = {
    "Stage1": {"wins": [], "probes": ["lip+jump20", "lip+jump35", "lip+jump70"]},
    "Stage2": {"wins": ["Stage13"], "probes": ["lip+jump50", "tap+jump50"]},
    "Stage3": {"wins": ["Stage5", "Stage14"], "probes": ["tap+jump50", "tap+jump70"]},
    "Stage4": {"wins": ["Stage3", "Stage6", "Stage8", "Stage10", "Stage14"], "probes": []},
    "Stage5": {"wins": ["Stage14"], "probes": ["lip+jump20", "lip+jump35", "lip+jump70"]},
    "Stage6": {"wins": ["Stage10", "Stage11"], "probes": ["lip+jump35", "lip+jump70"]},
    "Stage8": {"wins": ["Stage3", "Stage11"], "probes": []},
    "Stage9": {"wins": ["Stage5", "Stage6"], "probes": ["lip+jump20", "lip+jump35", "tap+jump35", "tap+jump50"]},
    "Stage10": {"wins": ["Stage3", "Stage4", "Stage6", "Stage14"], "probes": []},
    "Stage11": {"wins": ["Stage10"], "probes": ["lip+jump20", "lip+jump50", "tap+jump20", "tap+jump50"]},
    "Stage12": {"wins": ["Stage3", "Stage5", "Stage6", "Stage8", "Stage14"], "probes": []},
    "Stage14": {"wins": ["Stage5"], "probes": ["lip+jump70"]},
}


# The tutorial's pit is there to be bridged any way at all: a later stage whose solution is a
# bridge long enough for it wins it too, and that is meant.
TUTORIAL_TAKES_ANY_BRIDGE = {"Stage1": "the first stage takes any bridge across its pit, this one's too"}


# What the content checks read beside the scripts (solutions/checks.json): each stage's idea,
# whether Jump is its answer, the pairs whose solutions are meant to win each other's stage and
# why, and the probes of a Jump from the start.
CHECKS = {}
JUMP_PROBE_DELAYS = (20, 35, 50, 70)  # frames from Start to the probes' Jump


def _first_edge(start, spans):
    """Where the start platform ends (its shelf included): the right edge of the solid run under the start."""
    edge = start[0]
    for _ in range(8):
        nxt = [x1 for _, (x0, x1, y0, y1) in spans if x0 <= edge + 0.01 < x1 and y1 >= start[1] - 0.7]
        if not nxt:
            break
        edge = max(nxt)
    return edge


FRONT = {"Bicycle": 0.72, "Scooter": 0.55, "Wheelchair": 0.5, "Skateboard": 0.5}  # start to the front wheel's front


def jump_probes(view, kind, start, spans, start_after):
    """Plays that a Jump alone should not win: a stray tap whose blob falls into the first gap,
    and a short bridge laid from the front wheel that keeps the vehicle behind its lip; each
    then Start and Jump after each of JUMP_PROBE_DELAYS."""
    edge = _first_edge(start, spans)
    front = start[0] + FRONT[kind]
    tap = [(edge + 0.5, start[1] + 0.6)]
    lip = [(front + 0.05, start[1] + 0.25), (max(front + 1.6, edge + 0.9), start[1] + 0.25)]
    probes = []
    for label, pts in (("tap", tap), ("lip", lip)):
        for d in JUMP_PROBE_DELAYS:
            script = solution(view, pts, jump_after=d, start_after=start_after)
            probes.append({"name": "%s+jump%d" % (label, d), "script": script})
    return probes


def stage(out, name, cam=None, kind=None, start=None, max_nodes=None, path_color=None, sky=None, amb=None,
          track=None, stroke=None, jump_after=None, region=None, stars=None, *, start_after=START_AFTER,
          losing=None, idea=None, jump_idea=False, also_wins=None, finish_in_view=True, **unknown):
    """Writes the stage, its winning script and its losing scripts into the content folder `out`.
    The options are described at the top of this file."""
    if unknown:
        refuse(name, "stage()", "unknown option(s) %s; the options are %s" % (sorted(unknown), ", ".join(STAGE_OPTIONS)))
    for opt, v in (("cam", cam), ("kind", kind), ("start", start), ("max_nodes", max_nodes), ("track", track),
                   ("stroke", stroke)):
        if v is None:
            refuse(name, "stage()", "the option %s is missing" % opt)
    if kind not in VEHICLES:
        refuse(name, "kind", "%r is no vehicle (%s)" % (kind, ", ".join(VEHICLES)))
    path_color = path_color or [1, 0.3, 0.75, 1]
    sky = sky or [0.55, 0.8, 1, 1]
    amb = amb if amb is not None else {"skyColor": [0.45, 0.75, 1, 1], "horizonColor": [0.9, 0.95, 1, 1]}
    check_range(name, "max_nodes", "max_nodes", max_nodes)
    check_range(name, "start_after", "start_after", start_after)
    if jump_after is not None:
        check_range(name, "jump_after", "jump_after", jump_after)
    if stars is not None:
        check_range(name, "stars", "stars", stars)
    in_build = name.startswith("Stage")
    if in_build and not idea:
        refuse(name, "idea", "a stage of the build names its idea (idea=\"ramp up\", ...)")
    plays = _losing_plays(name, losing, start_after)
    if in_build and not plays:
        refuse(name, "losing", "a stage of the build has a losing script (losing=[points] or NO_STROKE)")
    check_path_color(name, kind, path_color, sky, amb)
    _check_components(name, track)
    seen = region_of(cam, start, region)
    spans = _check_layout(name, cam, kind, start, track, seen, finish_in_view)
    _check_stroke(name, "stroke", stroke, spans, seen, max_nodes)
    for i, p in enumerate(plays):
        _check_stroke(name, "losing[%d]" % i, p["stroke"], spans, seen, max_nodes, ink_checked=False)

    track = track + more_stages.scenery(sys.modules[__name__], name, cam, sky, amb, track)
    setup = {"prefab": "prefabs/StageSetup.json", "name": "StageSetup",
             "overrides": stage_overrides(cam, kind, start, max_nodes, path_color, sky, amb, region,
                                          star_thresholds(name, stars, stroke))}
    write_json(os.path.join(out, "scenes", name + ".json"),
               {"generatedBy": GENERATED_BY, "objects": [setup] + track})
    view = drawing_view(cam, seen)
    script = solution(view, stroke, jump_after, start_after=start_after, continue_after=240)
    write_json(os.path.join(out, "solutions", name + ".json"), dict({"generatedBy": GENERATED_BY}, **script))
    for i, p in enumerate(plays):
        lose = (no_stroke_script() if p["stroke"] is None else
                solution(view, p["stroke"], p["jump_after"], start_after=p["start_after"]))
        write_json(os.path.join(out, "solutions", "%s.lose%s.json" % (name, "" if i == 0 else i + 1)),
                   dict({"generatedBy": GENERATED_BY}, **lose))
    if in_build:
        CHECKS[name] = {"idea": idea, "jumpIdea": bool(jump_idea), "alsoWins": dict(also_wins or {}),
                        "knownFaults": KNOWN_FAULTS.get(name, {"wins": [], "probes": []}),
                        "losing": len(plays), "probes": jump_probes(view, kind, start, spans, start_after)}


def write_checks(out):
    write_json(os.path.join(out, "solutions", "checks.json"), {"generatedBy": GENERATED_BY, "stages": CHECKS})


def saw_wall(name, x0, x1, height, color):
    """A wall of spinning saw blades: a vehicle that touches it crashes, a limb that touches a
    blade is cut. The blades are toothed discs on the wall's face, turning in the plane the camera
    sees, so their teeth read as teeth."""
    wall = block(name, x0, x1, 0, height, [0.35, 0.35, 0.4, 1], extra=[{"type": "SawController"}])
    k = round(0.45 / 0.58, 4)  # the blade mesh is 0.58 to the tips
    blades = []
    for i, y in enumerate((height * 0.3, height * 0.75)):
        blades.append({"name": "Blade%d" % i, "position": [0, round(y - height / 2, 4), -DEPTH / 2 - 0.06],
                       "components": [{"type": "Rotater", "rotationSpeed": 6 if i == 0 else -6},
                                      {"type": "SawController"}],
                       "children": [{"name": "Disc", "scale": [k, k, 1.2],
                                     "components": mesh("Hazard/SawBlade", color, outline=(0.1, 0.1, 0.14, 1))},
                                    {"name": "Hub", "position": [0, 0, -0.05], "rotation": [90, 0, 0],
                                     "components": mesh("Cylinder", [0.3, 0.3, 0.34, 1], radius=0.1, height=0.06)}]})
    wall["children"] = blades
    return wall


WARN = [1, 0.8, 0.05, 1]  # hazard yellow
IN_PLANE = 8 | 16 | 32  # a loose hazard stays on the track plane: z frozen, turning only about z


def rock(name, x, y, timer, radius=0.45):
    """A boulder (prefabs/Rock.json) held still until `timer` seconds after Start, then dropped
    onto the track; `radius` scales it from the prefab's 0.45."""
    o = {"prefab": "prefabs/Rock.json", "name": name, "position": [x, y, 0],
         "overrides": [{"path": "", "component": "ObstacleController", "timer": timer}]}
    if radius != 0.45:
        k = round(radius / 0.45, 4)
        o["overrides"] += [{"path": "", "type": "SphereCollider", "radius": radius},
                           {"path": "Boulder", "type": "Transform", "localScale": [k, k, k]},
                           {"path": "Marker", "type": "Transform", "localPosition": [0, round(radius + 0.07, 4), 0]}]
    return o


def rolling_rock(name, x, y, timer, radius=0.45):
    """A boulder set on a slope or a ledge's edge (prefabs/Rock.json) and let go `timer` seconds
    after Start: it rolls down whatever it stands on, at the rider, until something stops it."""
    return rock(name, x, y + radius, timer, radius)


def blades(name, radius, speed, color, kind="Hazard/SawBlade", hub=WARN):
    """A spinning toothed disc (a saw blade, or the four blades of a cutter) facing the camera, on a
    hub; its trigger cuts limbs. The meshes are 0.58 (saw) and 0.6 (cutter) units
    to the tips, scaled to `radius`."""
    tips = 0.58 if kind == "Hazard/SawBlade" else 0.6
    k = round(radius / tips, 4)
    return {"name": name, "layer": 12, "components": [
        {"type": "Rotater", "rotationSpeed": speed}, {"type": "SphereCollider", "isTrigger": True, "radius": radius}],
        "children": [{"name": "Disc", "scale": [k, k, 1.6],
                      "components": mesh(kind, color, outline=(0.35, 0.05, 0.03, 1))},
                     {"name": "Hub", "position": [0, 0, -0.06], "rotation": [90, 0, 0],
                      "components": mesh("Cylinder", hub, radius=radius * 0.28, height=0.1)}]}


def saw(name, x, y, timer, radius=0.5):
    """A saw blade (prefabs/Saw.json) held still until `timer` seconds after Start, then let fall
    and roll; its blade's trigger is `radius` across, the body a little smaller."""
    k = round(radius / 0.62, 4)  # the prefab's blade trigger is 0.62 to the edge
    return {"prefab": "prefabs/Saw.json", "name": name, "position": [x, y, 0], "overrides": [
        {"path": "", "component": "ObstacleController", "type": 1, "timer": timer},
        {"path": "", "type": "SphereCollider", "radius": round(radius * 0.85, 4)},
        {"path": "Blade", "type": "Transform", "localScale": [k, k, 1]}]}


def cutter(name, x, y, arm=1.0, speed=5, hung=True):
    """A spinning cutter (prefabs/Cutter.json) on a post `arm` long: hung from above (`hung`) or
    standing on the ground. A vehicle that meets the post crashes, a limb that meets the blades is
    cut; `speed` is the blades' turn in degrees a frame."""
    post_y = round(arm / 2 if hung else -arm / 2, 4)
    size = [0.16, arm, 0.16]
    return {"prefab": "prefabs/Cutter.json", "name": name, "position": [x, y, 0], "overrides": [
        {"path": "Post", "type": "Transform", "localPosition": [0, post_y, 0.3]},
        {"path": "Post", "type": "BoxCollider", "size": size},
        {"path": "Post", "type": "MeshFilter", "size": size},
        {"path": "Blades", "type": "Rotater", "rotationSpeed": speed}]}


def pool(name, x0, x1, y, color, glow):
    """Lava or water (prefabs/Lava.json, or Water.json unless `name` begins with "Lava") filling
    a pit from x0 to x1 up to y, in the stage's own colours: its breaker on the breaking layer
    breaks a vehicle."""
    w = round(x1 - x0, 4)
    prefab = "prefabs/Lava.json" if name.startswith("Lava") else "prefabs/Water.json"
    return {"prefab": prefab, "name": name, "position": [round((x0 + x1) / 2, 4), y, 0], "overrides": [
        {"path": "", "type": "BoxCollider", "size": [w, 0.6, DEPTH], "center": [0, -0.3, 0]},
        {"path": "Pool", "type": "Transform", "localPosition": [0, -0.25, 0]},
        {"path": "Pool", "type": "MeshFilter", "size": [w, 0.6, DEPTH]},
        {"path": "Pool", "type": "MeshRenderer", "color": color},
        {"path": "Glow", "type": "MeshFilter", "size": [round(w - 0.3, 4), 0.02, DEPTH - 0.4]},
        {"path": "Glow", "type": "MeshRenderer", "color": glow},
        {"path": "Breaker", "type": "BoxCollider", "size": [w, 0.9, DEPTH]}]}

def laser(name, x, y, pattern, start=None, rotation=0):
    """A laser hung from a ceiling at (x, y), its beam pointing down (or `rotation` degrees about z
    from down) and swept through `pattern`: (angle about z, turn seconds, hold seconds[, blink])."""
    steps = [{"blinkLaser": len(p) > 3 and p[3], "blinkSpeed": 0.15, "duration": p[2], "rotationSpeed": p[1],
              "rotationVector": [0, 0, p[0]]} for p in pattern]
    o = {"prefab": "prefabs/Laser.json", "name": name, "position": [x, y, 0], "rotation": [0, 0, rotation],
         "overrides": [{"path": "", "type": "LaserMovement", "movementPattern": steps,
                        "currentPattern": start or {"rotationVector": [0, 0, rotation]}}]}
    return o


def tnt(name, x, y, timer, z=1.0, rng=2.5):
    o = {"prefab": "prefabs/TNT.json", "name": name, "position": [x, y, z]}
    if (timer, rng) != (2, 2.5):
        o["overrides"] = [{"path": "", "type": "TNTController", "timer": timer, "range": rng}]
    return o


def swinging_laser(name, x, y, swing, period, phase=0.0):
    """A laser hung at (x, y) swinging from `swing` degrees one side of straight down to `swing`
    the other and back, `period` seconds the whole cycle, for ever from the stage's first frame:
    whenever Start is pressed, the beam comes round again within one period. `phase` (0..1) is
    where in its cycle it begins: below 0.5 at +swing, else at -swing."""
    half = round(period / 2, 4)
    a, b = (swing, -swing) if phase < 0.5 else (-swing, swing)
    return laser(name, x, y, [(b, half, half), (a, half, half)], start={"rotationVector": [0, 0, a]}, rotation=a)

def moving_platform(name, x0, x1, top, color, offset=(0, 1), period=4.0, phase=0.0, after_start=False,
                    thickness=0.4):
    """A kinematic platform x0..x1 with its top at `top` that travels smoothly to `offset` away and
    back, `period` seconds the round trip (PlatformMover), from the stage's first frame or from
    Start (`after_start`). It carries what rests on it and blocks the stroke like any platform."""
    o = block(name, x0, x1, top - thickness, top, color)
    o["components"] += [{"type": "Rigidbody", "mass": 200, "isKinematic": True},
                        {"type": "PlatformMover", "offset": [offset[0], offset[1], 0], "period": period,
                         "phase": phase, "afterStart": after_start}]
    return o


def falling_platform(name, x0, x1, top, color, timer, thickness=0.4):
    """A platform held up until `timer` seconds after Start, then let fall (PlatformMover's
    dropAfter): whatever is still on it falls with it."""
    o = block(name, x0, x1, top - thickness, top, color)
    o["components"] += [{"type": "Rigidbody", "mass": 200, "isKinematic": True, "constraints": IN_PLANE},
                        {"type": "PlatformMover", "dropAfter": timer}]
    # A crack across its face: it reads as something that gives way.
    o["children"] = [{"name": "Crack", "position": [0, 0, round(-DEPTH / 2 - 0.02, 4)], "rotation": [0, 0, 70],
                      "components": mesh("Box", [0.15, 0.1, 0.1, 1], size=[round(thickness * 1.1, 4), 0.05, 0.02])}]
    return o


def seesaw(name, x, y, length, color, tilt=0.0, thickness=0.3, mass=40):
    """A plank `length` long whose top middle is at (x, y), pivoting there (its body may turn about
    z only, and not move): what lands on one end tips it. `tilt` degrees is its angle at the start
    (positive: the right end up). The fulcrum under it is only drawn."""
    o = block(name, x - length / 2, x + length / 2, y - thickness, y, color, rot=[0, 0, tilt] if tilt else None)
    # The pivot is the body's centre of mass, the plank's middle: nothing but turning is left free.
    o["components"] += [{"type": "Rigidbody", "mass": mass, "angularDrag": 0.6, "constraints": 2 | 4 | 8 | 16 | 32}]
    o["children"] = [{"name": "Fulcrum", "position": [0, round(-thickness / 2 - 0.35, 4), 0.4],
                      "components": mesh("Cone", [0.3, 0.28, 0.3, 1], radius=0.35, height=0.7)}]
    return o


EDGE_STEEL = [0.86, 0.88, 0.92, 1]


def edge(name, x0, x1, y, height=0.25):
    """A static cutting edge standing on y from x0 to x1: a row of steel teeth whose trigger cuts
    every limb that touches it (CollisionSignaller). A vehicle rolls over its solid base."""
    n = max(1, int(round((x1 - x0) / 0.25)))
    step = (x1 - x0) / n
    teeth = [{"name": "Tooth%d" % i, "position": [round(-(x1 - x0) / 2 + (i + 0.5) * step, 4), 0, 0],
              "components": mesh("Cone", EDGE_STEEL, outline=(0.6, 0.05, 0.05, 1), radius=0.1, height=height)}
             for i in range(n)]
    return {"name": name, "position": [round((x0 + x1) / 2, 4), round(y + height / 2, 4), 0], "children": [
        {"name": "Blade", "layer": 12, "components": [
            {"type": "BoxCollider", "isTrigger": True, "size": [round(x1 - x0, 4), height, DEPTH]},
            {"type": "CollisionSignaller"}], "children": teeth}]}


def ramp(name, x0, x1, y0, y1, color, friction=None, thickness=0.5):
    """A slab whose top runs straight from (x0, y0) to (x1, y1)."""
    return more_stages.ramp(sys.modules[__name__], name, x0, x1, y0, y1, color, friction, thickness)



LINTEL = [0.42, 0.38, 0.36, 1]


def lintel(name, x0, x1, top, color=LINTEL, clearance=2.45):
    """A low beam over a gap, `clearance` above the track top `top`: a rider who rides across
    passes under it, one thrown before the far side meets it (a Jump is no way across)."""
    return block(name, x0, x1, top + clearance, top + clearance + 0.45, color)

def main(out):
    write_json(os.path.join(out, "prefabs", "StageSetup.json"), stage_setup())
    write_json(os.path.join(out, "prefabs", "FinishLine.json"), finish_line())
    write_json(os.path.join(out, "prefabs", "Spike.json"), dict({"generatedBy": GENERATED_BY}, **spike()))
    ground = [0.45, 0.75, 0.35, 1]
    # Stage 1 (bicycle) teaches the stroke: a pit of spikes between two platforms that only a
    # drawn bridge crosses. Each edge has a shelf where a bridge's end lies flush with the top.
    # The finish reaches high, so that a rider who comes in flying counts too: a first stroke wins.
    stage(out, "Stage1", (0, 1.0), "Bicycle", (-2.6, 0.05), 10, [1, 0.3, 0.75, 1], [0.55, 0.8, 1, 1],
          {"skyColor": [0.45, 0.75, 1, 1], "horizonColor": [0.9, 0.95, 1, 1]},
          platform("StartPlatform", -6, -0.9, 0, ground, "right") +
          platform("FinishPlatform", 0.9, 10, 0, ground, "left", friction=ROUGH) +
          [spikes("Spikes", -0.9, 0.9, -3.4),
           lintel("Lintel", -3.6, 1.3, 0),
           boost(1.5, 0),
           finish(2.9, 0, floor=RIDE_FLOOR),
           tutorial()],
          stroke=[(-1.2, -0.1), (1.38, -0.1)],
          idea="bridge the pit", losing=NO_STROKE)
    # Stage 2 (scooter): a drop. The start ledge is high, the finish floor low across a chasm too
    # wide to jump; the stroke is a ramp down from shelf to shelf.
    stone = [0.6, 0.55, 0.5, 1]
    stage(out, "Stage2", (0.3, 0.5), "Scooter", (-2.5, 2.05), 16, [0.1, 0.85, 0.35, 1], [0.95, 0.75, 0.55, 1],
          {"skyColor": [0.95, 0.6, 0.4, 1], "horizonColor": [1, 0.9, 0.7, 1]},
          platform("StartLedge", -6, -1.6, 2, stone, "right") +
          platform("FinishFloor", 1.8, 10, 0, stone, "left", friction=ROUGH) +
          [spikes("Spikes", -1.6, 1.8, -3.4),
           boost(2.9, 0),
           finish(3.4, 0, floor=RIDE_FLOOR)],
          stroke=[(-1.9, 1.95), (2.2, -0.03)],
          region=((-3.27, -4.1), (4.25, 4.35)),
          idea="ramp down", losing=NO_STROKE)  # the flag's cloth reaches x = 4.1
    # Stage 3 (wheelchair): down a step. The start platform stands higher than the finish; the
    # bridge runs down from shelf to shelf, and the overhang over the gap keeps the stroke low.
    ice = [0.7, 0.85, 0.95, 1]
    stage(out, "Stage3", (0, 1.0), "Wheelchair", (-2.6, 0.65), 12, [1, 0.25, 0.6, 1], [0.75, 0.85, 0.95, 1],
          {"skyColor": [0.6, 0.7, 0.9, 1], "horizonColor": [0.95, 0.97, 1, 1]},
          platform("StartPlatform", -6, -1.1, 0.6, ice, "right") +
          platform("FinishPlatform", 1.1, 10, 0, ice, "left", friction=ROUGH) +
          [block("Overhang", -0.9, 1.6, 2.6, 3.5, [0.45, 0.5, 0.6, 1]),
           lintel("Lintel", -3.6, -0.9, 0.6, color=[0.45, 0.5, 0.6, 1]),
           spikes("Spikes", -1.1, 1.1, -3.4),
           boost(1.7, 0),
           finish(3.0, 0, floor=RIDE_FLOOR)],
          stroke=[(-1.4, 0.6), (1.6, -0.06)],
          idea="keep the bridge low", also_wins=TUTORIAL_TAKES_ANY_BRIDGE, losing=NO_STROKE)
    # Stage 4 (skateboard): Jump. A wall of saws stands before the finish: the board cannot pass
    # it, a rider thrown at the right moment flies over it into the finish. The roof over the
    # start catches a rider thrown too early.
    brick = [0.75, 0.35, 0.3, 1]
    stage(out, "Stage4", (0, 1.0), "Skateboard", (-2.7, 0.05), 12, [0.2, 0.7, 1, 1], [0.35, 0.3, 0.5, 1],
          {"skyColor": [0.3, 0.25, 0.5, 1], "horizonColor": [0.8, 0.5, 0.6, 1]},
          platform("StartPlatform", -6, -1.0, 0, brick, "right") +
          platform("FinishPlatform", 0.8, 10, 0, brick, "left", friction=ROUGH) +
          [block("Roof", -6, -1.4, 2.0, 2.5, [0.5, 0.45, 0.5, 1]),
           saw_wall("SawWall", 1.6, 1.9, 1.9, [0.85, 0.85, 0.9, 1]),
           spikes("Spikes", -1.0, 0.8, -3.4),
           boost(-1.55, 0, length=0.6),
           finish(2.85, 0, height=4.5, width=1.5)],
          stroke=[(-1.3, -0.1), (1.28, -0.1)], jump_after=75,
          idea="jump the wall", also_wins=TUTORIAL_TAKES_ANY_BRIDGE, jump_idea=True, losing=[(-1.3, -0.1), (1.28, -0.1)])

    # Stage 5 (bicycle): the laser. A beam hung over the far platform swings away from the track and
    # back down onto it; Start as it comes down, and the rider passes under it while it is away.
    steel = [0.55, 0.6, 0.68, 1]
    stage(out, "Stage5", (0, 1.0), "Bicycle", (-2.9, 0.05), 10, [0.1, 1, 0.55, 1], [0.12, 0.14, 0.22, 1],
          {"skyColor": [0.1, 0.12, 0.25, 1], "horizonColor": [0.35, 0.3, 0.45, 1]},
          platform("StartPlatform", -6, -1.45, 0, steel, "right") +
          platform("FinishPlatform", 0.35, 10, 0, steel, "left", friction=ROUGH) +
          [block("Ceiling", 0.9, 2.5, 4.6, 5.0, [0.3, 0.32, 0.38, 1]),
           laser("Laser", 1.7, 4.6, [(70, 0.35, 1.4), (0, 0.35, 1.4)]),
           spikes("Spikes", -1.45, 0.35, -3.4),
           lintel("Lintel", -3.9, 0.7, 0),
           finish(3.6, 0, height=1.3, floor=RIDE_FLOOR)],
          stroke=[(-1.75, -0.1), (0.83, -0.1)], region=WIDE_REGION,
          idea="wait for the laser", losing={"stroke": [(-1.75, -0.1), (0.83, -0.1)], "start_after": 125})
    # Stage 6 (scooter): TNT. A crate beside the far platform blows 2.6 s after Start: a straight
    # bridge and the boost carry the rider past it in time, a sagging stroke does not.
    sand = [0.85, 0.7, 0.45, 1]
    stage(out, "Stage6", (0, 1.0), "Scooter", (-2.6, 0.05), 10, [0.1, 0.85, 0.35, 1], [0.98, 0.9, 0.7, 1],
          {"skyColor": [0.95, 0.85, 0.55, 1], "horizonColor": [1, 0.97, 0.85, 1]},
          platform("StartPlatform", -6, -0.35, 0, sand, "right") +
          platform("FinishPlatform", 1.45, 10, 0, sand, "left", friction=ROUGH) +
          [spikes("Spikes", -0.35, 1.45, -3.4),
           lintel("Lintel", -3.6, 1.8, 0),
           boost(-1.6, 0, length=0.6),
           tnt("TNT", 2.15, 0, 2.6),
           finish(3.6, 0, floor=RIDE_FLOOR)],
          stroke=[(-0.65, -0.1), (1.93, -0.1)], region=WIDE_REGION,
          idea="outrun the blast", also_wins=TUTORIAL_TAKES_ANY_BRIDGE, losing=[(-0.65, -0.1), (1.45, -0.1), (1.45, 1.2)])
    # Stage 7 (wheelchair): rocks. Boulders drop from the cliff in turn after Start, each just
    # behind a rider who crosses without dawdling; a stroke that holds the chair back gets it hit.
    cliff = [0.5, 0.45, 0.4, 1]
    stage(out, "Stage7", (0, 1.0), "Wheelchair", (-2.6, 0.05), 10, [1, 0.25, 0.85, 1], [0.7, 0.85, 0.8, 1],
          {"skyColor": [0.55, 0.75, 0.7, 1], "horizonColor": [0.9, 0.95, 0.85, 1]},
          platform("StartPlatform", -6, 0.1, 0, [0.55, 0.6, 0.4, 1], "right") +
          platform("FinishPlatform", 1.9, 10, 0, [0.55, 0.6, 0.4, 1], "left", friction=ROUGH) +
          [block("Cliff", -2.6, 3.6, 5.45, 5.85, cliff),
           rock("Rock0", -1.5, 5.0, 1.5),
           rock("Rock1", 2.5, 5.0, 2.3),
           spikes("Spikes", 0.1, 1.9, -3.4),
           lintel("Lintel", -0.4, 2.2, 0),
           finish(3.6, 0, floor=RIDE_FLOOR)],
          stroke=[(-0.2, -0.1), (2.38, -0.1)], region=WIDE_ROCK_SHELF_REGION,
          idea="outrun the rocks", losing=[(-0.2, -0.1), (1.1, 0.5), (2.38, -0.1)])
    # Stage 8 (bicycle): a spinning cutter over a lava pit, down a step. The bridge must run low
    # under the blades; one too short drops the bicycle into the lava.
    basalt = [0.3, 0.25, 0.28, 1]
    stage(out, "Stage8", (0, 1.0), "Bicycle", (-2.6, 0.65), 12, [0.2, 0.95, 1, 1], [0.35, 0.12, 0.1, 1],
          {"skyColor": [0.4, 0.1, 0.08, 1], "horizonColor": [0.55, 0.22, 0.28, 1]},
          platform("StartPlatform", -6, -0.5, 0.6, basalt, "right") +
          platform("FinishPlatform", 1.7, 10, 0, basalt, "left", friction=ROUGH) +
          [block("Beam", -0.4, 1.6, 4.4, 4.8, [0.2, 0.18, 0.2, 1]),
           cutter("Cutter", 0.7, 2.8, arm=1.6),
           lintel("Lintel", -3.6, -0.6, 0.6, color=[0.2, 0.18, 0.2, 1]),
           pool("Lava", -0.5, 1.7, -2.6, [1, 0.35, 0.05, 1], [1, 0.85, 0.2, 1]),
           finish(3.6, 0, height=1.6, floor=RIDE_FLOOR)],
          stroke=[(-0.8, 0.6), (2.2, -0.06)], region=WIDE_REGION,
          idea="under the cutter", also_wins=TUTORIAL_TAKES_ANY_BRIDGE, losing=[(-0.8, 0.6), (0.8, 0.3)])
    # Stage 9 (scooter): a saw. The blade drops from its hook onto the far platform and rolls
    # back at the rider; cross quickly and it falls behind you into the water.
    tile = [0.35, 0.55, 0.75, 1]
    stage(out, "Stage9", (0, 1.0), "Scooter", (-2.9, 0.05), 10, [0.95, 0.2, 0.75, 1], [0.8, 0.92, 1, 1],
          {"skyColor": [0.6, 0.85, 1, 1], "horizonColor": [0.95, 1, 1, 1]},
          platform("StartPlatform", -6, -1.5, 0, tile, "right") +
          platform("FinishPlatform", 0.9, 10, 0, tile, "left", friction=ROUGH) +
          [block("Hook", 1.0, 2.2, 4.6, 5.0, [0.25, 0.3, 0.4, 1]),
           saw("Saw", 1.6, 4.0, 1.3),
           pool("Water", -1.5, 0.9, -2.6, [0.1, 0.45, 0.95, 1], [0.6, 0.85, 1, 1]),
           lintel("Lintel", -3.9, 0.8, 0),
           boost(-2.15, 0, length=0.6),
           finish(3.6, 0, floor=RIDE_FLOOR)],
          stroke=[(-1.8, -0.1), (1.38, -0.1)], region=WIDE_REGION,
          idea="outrun the saw", losing=[(-1.8, -0.1), (0.2, -0.1)])
    # Stage 10 (skateboard): everything at once. A laser sweeps the far platform and swings up out
    # of the way, a crate beside the bridge's end blows 2.6 s after Start, a cutter guards the
    # finish: ride under the laser as it swings up, then Jump over the cutter into the finish before
    # the crate goes off. The roof over the start catches a rider thrown too early; the ink is
    # tight.
    neon = [0.25, 0.2, 0.35, 1]
    stage(out, "Stage10", (0, 1.0), "Skateboard", (-2.7, 0.05), 8, [0.2, 0.95, 1, 1], [0.1, 0.05, 0.15, 1],
          {"skyColor": [0.15, 0.05, 0.2, 1], "horizonColor": [0.6, 0.2, 0.45, 1]},
          platform("StartPlatform", -6, -1.0, 0, neon, "right") +
          platform("FinishPlatform", 0.8, 10, 0, neon, "left", friction=ROUGH) +
          [block("Ceiling", 0.4, 2.0, 4.6, 5.0, [0.35, 0.3, 0.45, 1]),
           block("Roof", -6, -1.65, 2.0, 2.5, [0.35, 0.3, 0.45, 1]),
           laser("Laser", 1.2, 4.6, [(0, 0.35, 1.4), (100, 0.4, 2.8)]),
           cutter("Cutter", 1.9, 0.6, arm=0.01),
           tnt("TNT", 0.6, 0, 2.6, rng=1.6),
           spikes("Spikes", -1.0, 0.8, -3.4),
           boost(-1.55, 0, length=0.6),
           finish(2.85, 0, height=2.0, width=1.2)],
          stroke=[(-1.3, -0.1), (1.28, -0.1)], jump_after=70,
          idea="everything at once", also_wins=TUTORIAL_TAKES_ANY_BRIDGE, jump_idea=True, losing=[(-1.3, -0.1), (1.28, -0.1)])

    more_stages.add_stages(sys.modules[__name__], out)
    if os.path.exists(os.path.join(HERE, "new_stages.py")):
        import new_stages  # noqa: E402  (the stages that fill out the build, written with these helpers)
        new_stages.add_stages(sys.modules[__name__], out)
    bench_stage(out)
    write_checks(out)


def bench_stage(out):
    """scenes/HazardBench.json, played by the stage benchmark only (it is in no build list): a plain
    bridge with a long run to the finish, while three patterned lasers sweep the ground behind the
    start, ten rocks drop behind a stop wall there, two crates blow beside them and two cutters spin
    overhead, all clear of the ride, so the ride pays for the hazards without being cut short."""
    steel = [0.5, 0.52, 0.58, 1]
    lasers = [laser("Laser%d" % i, x, 4.6, [(0, 0.3, 0.5 + 0.2 * i), (-35, 0.3, 0.4, True), (-15, 0.2, 0.3)])
              for i, x in enumerate((-5.6, -4.9, -4.2))]
    rocks = [rock("Rock%d" % i, round(-5.8 + 0.5 * (i % 5), 2), 3.2 + 0.9 * (i // 5), round(0.3 + 0.2 * i, 2),
                  radius=0.22) for i in range(10)]
    stage(out, "HazardBench", (0, 1.0), "Bicycle", (-2.6, 0.05), 10, [1, 0.3, 0.75, 1], [0.55, 0.8, 1, 1],
          {"skyColor": [0.45, 0.75, 1, 1], "horizonColor": [0.9, 0.95, 1, 1]},
          platform("StartPlatform", -7, -0.9, 0, steel, "right") +
          platform("FinishPlatform", 0.9, 12, 0, steel, "left", friction=ROUGH) +
          [block("Ceiling", -6.2, -3.6, 4.6, 5.0, steel),
           block("StopWall", -3.5, -3.3, 0, 0.7, steel)] + lasers + rocks +
          [tnt("TNT0", -5.3, 0, 1.0, rng=1.2), tnt("TNT1", -4.3, 0, 2.2, rng=1.2),
           cutter("Cutter0", 2.5, 4.2), cutter("Cutter1", 4.5, 4.2),
           spikes("Spikes", -0.9, 0.9, -3.4),
           finish(7.5, 0)],
          stroke=[(-1.2, -0.1), (1.38, -0.1)], finish_in_view=False)  # the bench rides on past the screen


if __name__ == "__main__":
    main(os.path.abspath(sys.argv[1]) if len(sys.argv) > 1 else CONTENT)
