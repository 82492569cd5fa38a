#!/usr/bin/env python3
"""Writes the four stages (scenes/Stage1..4.json), the winning input script of each
(solutions/StageN.json) and the prefabs every stage shares (prefabs/StageSetup.json: managers,
cameras, interface, path templates, vehicles, light and ambiance; prefabs/FinishLine.json;
prefabs/Spike.json) into a content folder:
    python3 content/scenes/make_stages.py [CONTENT_DIR]     (default: this repository's content/)
The test suite regenerates into a temporary folder and fails on any difference with the
committed files, so run it after every edit. The scenario tests' losing scripts
(tests/scenarios/data/StageN.lose.json) are written by hand.

Every stage is one portrait screen: the main camera sits at (cx, cy, -11) looking along +z with a
vertical field of view of 60 degrees, so the track plane z = 0 shows 12.7 units high and 7.14 wide
(9:16). The vehicle starts on the start platform facing +x, the stroke bridges the gap or the drop,
and the finish line stands at the right. The ink bar sits at the top of the screen, Start and Jump
at the bottom (in the stage interface's canvas, content/prefabs/StageUI.json): keep the track
between y = cy - 4.6 and cy + 4.8.
"""
import json
import math
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
CONTENT = os.path.dirname(HERE)
sys.dont_write_bytecode = True  # no __pycache__ in the content folder
sys.path.insert(0, os.path.join(CONTENT, "prefabs"))
from make_vehicles import dumps  # noqa: E402  (one JSON layout for every generated file)

GENERATED_BY = "content/scenes/make_stages.py"
WIDTH = 110  # an object or list that fits in this many characters stays on one line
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


def platform(name, x0, x1, top, color, notch=None, bottom=-4.0):
    """A platform with its top at `top`; notch "right" (the start side) or "left" (the finish
    side) cuts a shelf into that end where the end of a drawn bridge can rest."""
    if notch is None:
        return [block(name, x0, x1, bottom, top, color)]
    depth = NOTCH_DEPTH[notch]
    if notch == "right":
        return [block(name, x0, x1 - NOTCH_WIDTH, bottom, top, color),
                block(name + "Shelf", x1 - NOTCH_WIDTH, x1, bottom, top - depth, color)]
    return [block(name, x0 + NOTCH_WIDTH, x1, bottom, top, color),
            block(name + "Shelf", x0, x0 + NOTCH_WIDTH, bottom, top - depth, color)]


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
    """The main camera and two virtual cameras: the drawing view of the whole stage and, above it
    in priority, the ride view that keeps the rider's hips where they rest at the start, so that
    both show the same picture until Start. The rider sits pinned on the waiting (kinematic)
    vehicle, so the view holds still while the player draws; then it follows the rider with
    damping, on the vehicle and through the air after Jump. A stage places the three cameras and
    aims the ride view (stage_overrides)."""
    return [
        {"name": "Main Camera", "position": [0, 0, -11],
         "components": [{"type": "Camera", "fieldOfView": 60, "nearClipPlane": 0.3, "farClipPlane": 200,
                         "backgroundColor": [0.55, 0.8, 1, 1]}, {"type": "CameraBrain", "blendTime": 0.5}]},
        {"name": "GameCam", "position": [0, 0, -11],
         "components": [{"type": "VirtualCamera", "priority": 10, "damping": [0, 0, 0]}]},
        {"name": "FollowCam", "position": [0, 0, -11],
         "components": [{"type": "VirtualCamera", "priority": 20, "follow": "Vehicles/Bicycle/VehicleMesh/Rider/Hips",
                         "followOffset": [0, 0, -11], "damping": [0.6, 0.9, 0]}]},
        {"name": "CameraManager", "components": [{"type": "CameraManager", "mainCam": "Main Camera",
                                                  "gameCam": "GameCam", "vehicleCam": "FollowCam"}]},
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
    ]


def stage_ui():
    """The interface; its Start and Jump buttons call the level manager beside it ("./" reaches
    from the top of the stage set-up)."""
    return {"prefab": "prefabs/StageUI.json", "name": "StageUI", "overrides": [
        {"path": "Canvas/%sButton" % b, "type": "Button", "onClickTargets": ["./LevelManager"],
         "onClickMethods": ["LevelManager.On%sButtonPressed" % b]} for b in ("Start", "Jump")]}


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


def stage_overrides(cam, kind, start, max_nodes, path_color, sky, amb):
    """What a stage sets on its StageSetup instance."""
    tx, ty = start[0] + RIDER_HIPS[kind][0], start[1] + RIDER_HIPS[kind][1]
    eye = [cam[0], cam[1], -11]
    out = [{"path": "LevelManager", "type": "LevelManager", "maxNodeCount": max_nodes}]
    out += [{"path": c, "type": "Transform", "localPosition": eye} for c in ("Main Camera", "GameCam", "FollowCam")]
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


def finish_volume(height, width):
    return {"type": "BoxCollider", "isTrigger": True, "size": [width, height, DEPTH], "center": [0, height / 2, 0]}


def finish(x, y, height=1.5, width=1.2):
    """The finish line standing at (x, y); a taller or wider volume than the prefab's overrides it."""
    line = {"prefab": FINISH, "name": "FinishLine", "position": [x, y, 0]}
    if (height, width) != (1.5, 1.2):
        line["overrides"] = [dict({"path": ""}, **finish_volume(height, width))]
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


def to_pixels(cam, x, y):
    """Where the track-plane point (x, y, 0) shows on the screen (pixels, origin bottom-left)."""
    half_h = 11 * math.tan(math.radians(FOV / 2))
    half_w = half_h * SCREEN[0] / SCREEN[1]
    return (round((0.5 + (x - cam[0]) / (2 * half_w)) * SCREEN[0], 1),
            round((0.5 + (y - cam[1]) / (2 * half_h)) * SCREEN[1], 1))


def stroke_events(cam, points, first_frame=40, speed=0.35, hold=12):
    """A finger that goes down on the first point and moves along the polyline at `speed` world
    units a frame (the chain lays at most one 0.5 node a frame), rests, then lifts. The chain
    ends on the last whole spacing: make a stroke a little longer than the bridge it must be."""
    samples = [points[0]]
    for (x0, y0), (x1, y1) in zip(points, points[1:]):
        n = max(1, math.ceil(math.hypot(x1 - x0, y1 - y0) / speed))
        samples += [(x0 + (x1 - x0) * i / n, y0 + (y1 - y0) * i / n) for i in range(1, n + 1)]
    frame = first_frame
    x, y = to_pixels(cam, *samples[0])
    events = [{"frame": frame, "touch": "down", "x": x, "y": y}]
    for p in samples[1:]:
        frame += 1
        x, y = to_pixels(cam, *p)
        events.append({"frame": frame, "touch": "move", "x": x, "y": y})
    frame += hold
    events.append({"frame": frame, "touch": "up", "x": x, "y": y})
    return events, frame


def solution(cam, points, jump_after=None, start_after=30, continue_after=None):
    """The stroke, Start 0.5 s after the lift, Jump `jump_after` frames after Start and, once the
    success panel is up, Continue `continue_after` frames after Start (a headless run then logs
    the pass)."""
    events, frame = stroke_events(cam, points)
    frame += start_after
    events.append({"frame": frame, "tap": "StartButton"})
    if jump_after is not None:
        events.append({"frame": frame + jump_after, "tap": "JumpButton"})
    if continue_after is not None:
        events.append({"frame": frame + continue_after, "tap": "ContinueButton"})
    return {"events": events}


def stage(out, name, cam, kind, start, max_nodes, path_color, sky, amb, track, stroke, jump_after=None):
    """Writes the stage and its solution into the content folder `out`."""
    setup = {"prefab": "prefabs/StageSetup.json", "name": "StageSetup",
             "overrides": stage_overrides(cam, kind, start, max_nodes, path_color, sky, amb)}
    write_json(os.path.join(out, "scenes", name + ".json"),
               {"generatedBy": GENERATED_BY, "objects": [setup] + track})
    script = solution(cam, stroke, jump_after, continue_after=240)
    write_json(os.path.join(out, "solutions", name + ".json"), dict({"generatedBy": GENERATED_BY}, **script))


def saw_wall(name, x0, x1, height, color):
    """A wall of spinning saw blades: a vehicle that touches it crashes, a limb that touches a
    blade is cut."""
    wall = block(name, x0, x1, 0, height, [0.35, 0.35, 0.4, 1], extra=[{"type": "SawController"}])
    blades = []
    for i, y in enumerate((height * 0.3, height * 0.75)):
        blades.append({"name": "Blade%d" % i, "position": [0, round(y - height / 2, 4), -DEPTH / 2 - 0.06],
                       "components": mesh("Cylinder", color, radius=0.45, height=0.06) +
                                     [{"type": "Rotater", "rotationSpeed": 6 if i == 0 else -6},
                                      {"type": "SawController"}]})
    for b in blades:
        b["rotation"] = [90, 0, 0]  # discs on the wall's face, turned to the camera
    wall["children"] = blades
    return wall


def main(out):
    write_json(os.path.join(out, "prefabs", "StageSetup.json"), stage_setup())
    write_json(os.path.join(out, "prefabs", "FinishLine.json"), finish_line())
    write_json(os.path.join(out, "prefabs", "Spike.json"), dict({"generatedBy": GENERATED_BY}, **spike()))
    ground = [0.45, 0.75, 0.35, 1]
    # Stage 1 (bicycle) teaches the stroke: a pit of spikes between two platforms that only a
    # drawn bridge crosses. Each edge has a shelf where a bridge's end lies flush with the top.
    stage(out, "Stage1", (0, 1.0), "Bicycle", (-2.6, 0.05), 10, [1, 0.3, 0.75, 1], [0.55, 0.8, 1, 1],
          {"skyColor": [0.45, 0.75, 1, 1], "horizonColor": [0.9, 0.95, 1, 1]},
          platform("StartPlatform", -6, -0.9, 0, ground, "right") +
          platform("FinishPlatform", 0.9, 10, 0, ground, "left") +
          [spikes("Spikes", -0.9, 0.9, -3.4),
           boost(1.5, 0),
           finish(2.6, 0),
           tutorial()],
          stroke=[(-1.2, -0.1), (1.38, -0.1)])
    # Stage 2 (scooter): a drop. The start ledge is high, the finish floor low across a chasm too
    # wide to jump; the stroke is a ramp down from shelf to shelf.
    rock = [0.6, 0.55, 0.5, 1]
    stage(out, "Stage2", (0.3, 0.5), "Scooter", (-2.5, 2.05), 14, [1, 0.55, 0.1, 1], [0.95, 0.75, 0.55, 1],
          {"skyColor": [0.95, 0.6, 0.4, 1], "horizonColor": [1, 0.9, 0.7, 1]},
          platform("StartLedge", -6, -1.6, 2, rock, "right") +
          platform("FinishFloor", 1.8, 10, 0, rock, "left") +
          [spikes("Spikes", -1.6, 1.8, -3.4),
           boost(2.9, 0),
           finish(3.4, 0)],
          stroke=[(-1.9, 1.95), (2.2, -0.03)])
    # Stage 3 (wheelchair): down a step. The start platform stands higher than the finish; the
    # bridge runs down from shelf to shelf, and the overhang over the gap keeps the stroke low.
    ice = [0.7, 0.85, 0.95, 1]
    stage(out, "Stage3", (0, 1.0), "Wheelchair", (-2.6, 0.65), 12, [0.2, 0.9, 0.3, 1], [0.75, 0.85, 0.95, 1],
          {"skyColor": [0.6, 0.7, 0.9, 1], "horizonColor": [0.95, 0.97, 1, 1]},
          platform("StartPlatform", -6, -1.1, 0.6, ice, "right") +
          platform("FinishPlatform", 1.1, 10, 0, ice, "left") +
          [block("Overhang", -0.9, 0.9, 2.2, 3.2, [0.45, 0.5, 0.6, 1]),
           spikes("Spikes", -1.1, 1.1, -3.4),
           boost(1.7, 0),
           finish(2.6, 0)],
          stroke=[(-1.4, 0.6), (1.6, -0.06)])
    # Stage 4 (skateboard): Jump. A wall of saws stands before the finish: the board cannot pass
    # it, a rider thrown at the right moment flies over it into the finish. The roof over the
    # start catches a rider thrown too early.
    brick = [0.75, 0.35, 0.3, 1]
    stage(out, "Stage4", (0, 1.0), "Skateboard", (-2.7, 0.05), 12, [0.2, 0.7, 1, 1], [0.35, 0.3, 0.5, 1],
          {"skyColor": [0.3, 0.25, 0.5, 1], "horizonColor": [0.8, 0.5, 0.6, 1]},
          platform("StartPlatform", -6, -1.0, 0, brick, "right") +
          platform("FinishPlatform", 0.8, 10, 0, brick, "left") +
          [block("Roof", -6, -0.4, 2.0, 2.5, [0.5, 0.45, 0.5, 1]),
           saw_wall("SawWall", 1.6, 1.9, 1.9, [0.85, 0.85, 0.9, 1]),
           spikes("Spikes", -1.0, 0.8, -3.4),
           boost(-1.55, 0, length=0.6),
           finish(2.85, 0, height=4.5, width=1.5)],
          stroke=[(-1.3, -0.1), (1.28, -0.1)], jump_after=75)


if __name__ == "__main__":
    main(os.path.abspath(sys.argv[1]) if len(sys.argv) > 1 else CONTENT)
