#!/usr/bin/env python3
"""Writes the vehicle assemblies (Bicycle, Scooter, Wheelchair, Skateboard), their riders' loose
limb copies (limbs/*.json) and the boost pad into the prefabs/ folder of a content folder:
    python3 content/prefabs/make_vehicles.py [CONTENT_DIR]     (default: this repository's content/)
The test suite regenerates into a temporary folder and fails on any difference with the
committed files, so run it after every edit.

Every assembly root faces +z (its direction of travel) with y up; place it in a stage rotated
[0, 90, 0] to ride along +x. Everything that shows, collides or rides sits under "VehicleMesh",
which starts inactive: the VehicleManager shows the chosen assembly and the rest stay inert.
"VehicleMesh/Drive" holds the rider's cycle (pedalling, kicking, pushing the rims): a MotionCycle
played from the rider's "Motion" that turns visual-only pieces and swings pinners about their
joints, so the pinned limbs follow through the physics step.
"""
import json
import math
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
GENERATED_BY = "content/prefabs/make_vehicles.py"
TOON = "Shader Graphs/Toon-v4"
# Physics layers (content/physics.json): the vehicle and its rider do not collide with each other.
VEHICLE_LAYER = 9
RIDER_LAYER = 10
OUTLINE = [0.08, 0.06, 0.1, 1]


def write(out, name, obj):
    path = os.path.join(out, "prefabs", name)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as f:
        f.write(dumps(dict({"generatedBy": GENERATED_BY}, **obj)) + "\n")


def dumps(o, ind="", width=None):
    """JSON with objects one field a line and short lists of numbers on one line; with `width`,
    an object or list whose one-line form fits in `width` characters (indent included) stays on
    one line."""
    if width is not None and isinstance(o, (dict, list)):
        flat = json.dumps(_rounded(o), separators=(", ", ": "))
        if len(ind) + len(flat) <= width:
            return flat
    if isinstance(o, dict):
        if not o:
            return "{}"
        inner = ind + "  "
        return "{\n" + ",\n".join(inner + json.dumps(k) + ": " + dumps(v, inner, width) for k, v in o.items()) + \
            "\n" + ind + "}"
    if isinstance(o, list):
        if all(not isinstance(x, (dict, list)) for x in o) or all(
                isinstance(x, list) and all(not isinstance(y, (dict, list)) for y in x) for x in o):
            return "[" + ", ".join(dumps(x, ind) for x in o) + "]"
        inner = ind + "  "
        return "[\n" + ",\n".join(inner + dumps(x, inner, width) for x in o) + "\n" + ind + "]"
    if isinstance(o, float):
        return json.dumps(round(o, 4))
    return json.dumps(o)


def _rounded(o):
    if isinstance(o, dict):
        return {k: _rounded(v) for k, v in o.items()}
    if isinstance(o, list):
        return [_rounded(x) for x in o]
    return round(o, 4) if isinstance(o, float) else o


def mesh(kind, color, **params):
    filt = {"type": "MeshFilter", "mesh": kind}
    filt.update(params)
    return [filt, {"type": "MeshRenderer", "shader": TOON, "color": color, "outlineColor": OUTLINE,
                   "outlineThickness": 0.02}]


def part(name, pos, kind, color, collider=None, rot=None, **params):
    """A visible piece; `collider` "box" gives it a box collider around its mesh, so that it is
    solid on the vehicle and lands on the ground when the vehicle falls apart."""
    comps = mesh(kind, color, **params)
    if collider == "box":
        if kind == "Cylinder":
            r, h = params["radius"], params["height"]
            size = [2 * r, h, 2 * r]
        else:
            size = params.get("size", [1, 1, 1])
        comps.append({"type": "BoxCollider", "size": size})
    o = {"name": name, "layer": VEHICLE_LAYER, "position": pos, "components": comps}
    if rot:
        o["rotation"] = rot
    return o


# ---------------------------------------------------------------- the rider
RIDER_COLOR = [1.0, 0.55, 0.15, 1]
# Limb shapes: collider and mesh piece hang from the limb's pivot along its local -y.
LIMBS = {
    "Hips": {"shape": "Box", "size": [0.3, 0.2, 0.2], "center": [0, 0, 0], "mass": 2.0},
    "Chest": {"shape": "Box", "size": [0.32, 0.32, 0.18], "center": [0, 0.16, 0], "mass": 2.0},
    "Head": {"shape": "Sphere", "radius": 0.13, "center": [0, 0.14, 0], "mass": 1.0},
    "UpperArm": {"shape": "Capsule", "radius": 0.05, "length": 0.28, "mass": 0.5},
    "LowerArm": {"shape": "Capsule", "radius": 0.045, "length": 0.26, "mass": 0.4},
    "UpperLeg": {"shape": "Capsule", "radius": 0.065, "length": 0.4, "mass": 1.0},
    "LowerLeg": {"shape": "Capsule", "radius": 0.055, "length": 0.4, "mass": 0.8},
}

# Postures: angles about x in degrees (negative leans the limb's -y axis forward).
POSTURES = {
    "Sit": {"upperArm": -60, "lowerArm": -30, "upperLeg": -80, "lowerLeg": 80, "legX": 0.15},
    "Bar": {"upperArm": -50, "lowerArm": -30, "upperLeg": -5, "lowerLeg": 5, "legX": 0.1},
    "Skate": {"upperArm": 10, "lowerArm": -15, "upperLeg": -10, "lowerLeg": 15, "legX": 0.1},
    "Chair": {"upperArm": 5, "lowerArm": -40, "upperLeg": -80, "lowerLeg": 80, "legX": 0.15},
}


def skeleton(posture):
    """(name, parent, local position, local x angle, kind) of the eleven limbs."""
    p = POSTURES[posture]
    bones = [
        ("Hips", None, [0, 0, 0], 0, "Hips"),
        ("Chest", "Hips", [0, 0.12, 0], 0, "Chest"),
        ("Head", "Chest", [0, 0.34, 0], 0, "Head"),
    ]
    for side, x in (("L", -0.2), ("R", 0.2)):
        bones.append(("UpperArm" + side, "Chest", [x, 0.28, 0], p["upperArm"], "UpperArm"))
        bones.append(("LowerArm" + side, "UpperArm" + side, [0, -0.28, 0], p["lowerArm"], "LowerArm"))
    for side, x in (("L", -p["legX"]), ("R", p["legX"])):
        bones.append(("UpperLeg" + side, "Hips", [x, -0.08, 0], p["upperLeg"], "UpperLeg"))
        bones.append(("LowerLeg" + side, "UpperLeg" + side, [0, -0.4, 0], p["lowerLeg"], "LowerLeg"))
    return bones


def rot_x(v, deg):
    a = math.radians(deg)
    return [v[0], v[1] * math.cos(a) - v[2] * math.sin(a), v[1] * math.sin(a) + v[2] * math.cos(a)]


def pivots(posture):
    """Rider-local pivot position and accumulated x angle of every limb."""
    out = {}
    for name, parent, pos, ang, _ in skeleton(posture):
        if parent is None:
            out[name] = (pos, ang)
        else:
            ppos, pang = out[parent]
            off = rot_x(pos, pang)
            out[name] = ([ppos[i] + off[i] for i in range(3)], pang + ang)
    return out


def limb_collider(kind):
    d = LIMBS[kind]
    if d["shape"] == "Box":
        return {"type": "BoxCollider", "size": d["size"], "center": d["center"]}
    if d["shape"] == "Sphere":
        return {"type": "SphereCollider", "radius": d["radius"], "center": d["center"]}
    return {"type": "CapsuleCollider", "radius": d["radius"], "height": d["length"], "direction": 1,
            "center": [0, -d["length"] / 2, 0]}


def limb_piece(kind):
    """(mesh kind, size, offset) of a limb's mesh piece."""
    d = LIMBS[kind]
    if d["shape"] == "Box":
        return "Box", d["size"], d["center"]
    if d["shape"] == "Sphere":
        return "Sphere", [d["radius"], 0, 0], d["center"]
    return "Capsule", [d["radius"], d["length"], 0], [0, -d["length"] / 2, 0]


def subtree(posture, top):
    """Limbs of the skeleton from `top` down, parents first."""
    bones = skeleton(posture)
    names = {top}
    out = []
    for b in bones:
        if b[0] == top or b[1] in names:
            names.add(b[0])
            out.append(b)
    return out


def skinned(bone_paths, kinds, layer=None):
    comp = {"type": "SkinnedMeshRenderer", "shader": TOON, "color": RIDER_COLOR, "outlineColor": OUTLINE,
            "outlineThickness": 0.025, "bones": [], "meshes": [], "sizes": [], "offsets": []}
    for path, kind in zip(bone_paths, kinds):
        m, size, off = limb_piece(kind)
        comp["bones"].append(path)
        comp["meshes"].append(m)
        comp["sizes"].append(size)
        comp["offsets"].append(off)
    o = {"name": "Mesh", "components": [comp]}
    if layer is not None:
        o["layer"] = layer
    return o


def limb_copy(posture, top):
    """The loose copy thrown when `top` is cut: one body carrying the limb and all below it."""
    bones = subtree(posture, top)
    kind = bones[0][4]
    objs = {}
    root = {"name": top + "Copy", "layer": 8, "components": [
        {"type": "Rigidbody", "mass": LIMBS[kind]["mass"], "angularDrag": 0.5}, limb_collider(kind)],
        "children": []}
    objs[top] = (root, "")
    paths, kinds = [""], [kind]
    for name, parent, pos, ang, k in bones[1:]:
        o = {"name": name, "position": pos, "rotation": [ang, 0, 0]}
        pobj, ppath = objs[parent]
        pobj.setdefault("children", []).append(o)
        path = (ppath + "/" if ppath else "") + name
        objs[name] = (o, path)
        paths.append(path)
        kinds.append(k)
    root["children"].append(skinned(paths, kinds, layer=8))
    return root


def copy_name(posture, name):
    base = name.rstrip("LR") if name[-1] in "LR" and name not in ("Head",) else name
    return "prefabs/limbs/%s%s.json" % (posture, base)


def rider(posture, prefix, pins):
    """The rider's hierarchy; `prefix` is its path from the assembly root, `pins` maps a limb to
    its pinner's path."""
    bones = skeleton(posture)
    objs = {}
    root = {"name": "Rider", "layer": RIDER_LAYER, "components": [], "children": []}
    for name, parent, pos, ang, kind in bones:
        limb = {"type": "LimbController", "limbPrefab": {"prefab": copy_name(posture, name)},
                "pinner": pins.get(name), "isHead": name == "Head", "isCritical": name in ("Hips", "Chest")}
        comps = [{"type": "Rigidbody", "mass": LIMBS[kind]["mass"], "angularDrag": 0.5}, limb_collider(kind), limb]
        if parent is not None:
            joint = {"type": "HingeJoint", "connectedBody": None, "axis": [1, 0, 0], "useLimits": True,
                     "minLimit": -15 if kind == "LowerArm" else -30, "maxLimit": 15 if kind == "LowerArm" else 30} if kind in ("LowerArm", "LowerLeg") else \
                    {"type": "CharacterJoint", "connectedBody": None, "axis": [0, 1, 0], "swingAxis": [1, 0, 0],
                     "lowTwistLimit": -20, "highTwistLimit": 20, "swing1Limit": 50, "swing2Limit": 50}
            comps.append(joint)
        o = {"name": name, "layer": RIDER_LAYER, "position": pos, "rotation": [ang, 0, 0], "components": comps}
        if parent is None:
            root["children"].append(o)
            objs[name] = (o, prefix + "/Rider/" + name)
        else:
            pobj, ppath = objs[parent]
            joint["connectedBody"] = ppath
            pobj.setdefault("children", []).append(o)
            objs[name] = (o, ppath + "/" + name)
    root["children"].append({"name": "CamTarget", "position": [0, 0.5, 0]})
    paths = [objs[b[0]][1][len(prefix) + 1:] for b in bones]
    mesh_obj = skinned(["" + p for p in paths], [b[4] for b in bones])
    # Bones are referenced from the assembly root.
    mesh_obj["components"][0]["bones"] = [prefix + "/" + p for p in paths]
    mesh_obj["components"].append({"type": "KavriMaterialOverrider"})
    root["children"].append(mesh_obj)
    root["components"] = [
        # "Motion" (0 standing .. 1 at maxSpeed) drives the assembly's MotionCycle.
        {"type": "Animator", "parameterNames": ["Motion"], "parameterDefaults": [0]},
        {"type": "BlendedMovementAnimator", "maxSpeed": RIDE_SPEED},
        {"type": "Ragdoller", "skinnedMesh": prefix + "/Rider/Mesh", "hips": prefix + "/Rider/Hips",
         "camTarget": prefix + "/Rider/CamTarget", "JumpForce": 300, "power": 10, "duration": 0.3},
        {"type": "BoxCollider", "isTrigger": True, "size": [0.5, 1.2, 0.5], "center": [0, 0.2, 0]},
    ]
    return root, {name: path for name, (o, path) in objs.items()}


def standing_height(posture, floor, clearance=0.03):
    """Rider root height that puts the lowest foot `clearance` above `floor` (assembly-local)."""
    pv = pivots(posture)
    lowest = min(pv[n][0][1] + rot_x([0, -LIMBS["LowerLeg"]["length"], 0], pv[n][1])[1]
                 for n in ("LowerLegL", "LowerLegR"))
    return round(floor + clearance - lowest, 3)


# Ride speed (units/s) at which the rider's cycle plays at its full rate.
RIDE_SPEED = 6


def crank_centre(posture, seat, side="R"):
    """Assembly-local rest position of a foot: the bicycle's crank turns about it."""
    p, a = pivots(posture)["LowerLeg" + side]
    f = rot_x([0, -LIMBS["LowerLeg"]["length"], 0], a)
    return [round(seat[i] + p[i] + f[i], 4) for i in range(3)]


def joint_at(posture, seat, limb):
    """Assembly-local rest pivot of `limb` (a hip for an upper leg, a shoulder for an upper arm)."""
    p, _ = pivots(posture)[limb]
    return [round(seat[i] + p[i], 4) for i in range(3)]


def swing(posture, seat, pinned, joint, degrees, offset=0.0):
    """A pinner that swings about a joint: the limb it holds follows through the physics step."""
    return ("VehicleMesh/Pinners/Pin" + pinned, joint_at(posture, seat, joint), degrees, offset)


def motion_cycle(cycles_per_second, pieces, visuals=()):
    """The "Drive" object: visual-only moving pieces and the MotionCycle that turns them and swings
    the rider's pinners with the rider's Motion. `pieces`: (path, pivot, swing degrees, offset)."""
    return {"name": "Drive", "components": [
        {"type": "MotionCycle", "animator": "VehicleMesh/Rider", "cyclesPerSecond": cycles_per_second,
         "axis": [1, 0, 0], "pieces": [p[0] for p in pieces], "pivots": [p[1] for p in pieces],
         "swings": [p[2] for p in pieces], "phaseOffsets": [p[3] for p in pieces]}],
        "children": list(visuals)}


PINNED = ("Hips", "Chest", "Head", "LowerArmL", "LowerArmR", "LowerLegL", "LowerLegR")


def pinners(posture, seat):
    """A pinner at the rest pivot of every pinned limb (assembly-local)."""
    pv = pivots(posture)
    out = []
    for name in PINNED:
        p, _ = pv[name]
        out.append({"name": "Pin" + name, "position": [round(seat[i] + p[i], 4) for i in range(3)],
                    "components": [{"type": "DynamicPinner", "dynamic": False, "force": 0, "damping": 0,
                                    "angularDamping": 0, "body": None}]})
    return out


def wheel(name, z, y, radius, suspension, color, spring, damper, width):
    """The wheel collider (mount at y) and its visual (a tyre and a hub under a posed object)."""
    rest_y = y - suspension * 0.5
    visual = {"name": name, "position": [0, rest_y, z], "children": [
        part("Tyre", [0, 0, 0], "Torus", [0.12, 0.12, 0.14, 1], rot=[0, 0, 90],
             radius=radius - width, tubeRadius=width),
        part("Hub", [0, 0, 0], "Cylinder", color, rot=[0, 0, 90], radius=radius * 0.35, height=width * 2.2)]}
    collider = {"name": name + "Collider", "layer": VEHICLE_LAYER, "position": [0, y, z], "components": [
        {"type": "WheelCollider", "radius": radius, "suspensionDistance": suspension, "spring": spring,
         "damper": damper, "targetPosition": 0.5, "wheelMass": 1},
        {"type": "WheelController", "visual": "VehicleMesh/Wheels/" + name}]}
    return visual, collider


def assembly(name, posture, seat, body_parts, wheels, tuning, mass, rest, drive):
    """`rest`: how far the mesh sits below the root so that the root rides at the ground's height
    (measured on flat ground with these springs)."""
    prefix = "VehicleMesh"
    pins = {n: prefix + "/Pinners/Pin" + n for n in PINNED}
    rider_obj, limb_paths = rider(posture, prefix, pins)
    rider_obj["position"] = seat
    pinner_objs = pinners(posture, seat)
    for p in pinner_objs:
        p["components"][0]["body"] = limb_paths[p["name"][3:]]
    visuals, colliders = [], []
    for w in wheels:
        v, c = wheel(*w)
        visuals.append(v)
        colliders.append(c)
    controller = {"type": "VehicleController", "comOffset": tuning.get("comOffset", -0.2),
                  "acceleration": tuning["acceleration"], "rotationCoeff": tuning.get("rotationCoeff", 0.003),
                  "downforce": tuning.get("downforce", 8), "JumpForce": 0, "startForce": tuning["startForce"],
                  "BackWheelTransform": "VehicleMesh/Wheels/" + wheels[0][0],
                  "FrontWheelTransform": "VehicleMesh/Wheels/" + wheels[-1][0]}
    return {
        "name": name,
        "layer": VEHICLE_LAYER,
        "components": [
            {"type": "Rigidbody", "mass": mass, "drag": 0.05, "angularDrag": 0.5, "isKinematic": True,
             "constraints": 56, "collisionDetectionMode": 1},
            {"type": "Vehicle", "vehicleMesh": "VehicleMesh", "VehicleBodyParts": "VehicleMesh/Body",
             "WheelMeshContainer": "VehicleMesh/Wheels", "WheelColliderContainer": "VehicleMesh/WheelColliders",
             "PinnerContainer": "VehicleMesh/Pinners", "Rider": "VehicleMesh/Rider",
             "RiderHead": limb_paths["Head"]},
            {"type": "DisAssembler"},
            controller,
            {"type": "BoostController"},
        ],
        # Lowered so that the assembly root rests at the ground's height on its wheels.
        "children": [{"name": "VehicleMesh", "active": False, "position": [0, rest, 0], "children": [
            {"name": "Body", "children": body_parts},
            {"name": "Wheels", "children": visuals},
            {"name": "WheelColliders", "children": colliders},
            {"name": "Pinners", "children": pinner_objs},
            drive,
            rider_obj,
        ]}],
    }


RED = [0.9, 0.15, 0.2, 1]
BLUE = [0.15, 0.45, 0.95, 1]
GREEN = [0.2, 0.8, 0.4, 1]
PURPLE = [0.6, 0.3, 0.9, 1]
GREY = [0.55, 0.57, 0.62, 1]
DARK = [0.15, 0.15, 0.18, 1]
WOOD = [0.85, 0.6, 0.35, 1]
# The colour each assembly is mostly drawn in (its frame, deck or seat).
VEHICLE_COLORS = {"Bicycle": RED, "Scooter": BLUE, "Wheelchair": GREEN, "Skateboard": PURPLE}

SPRING, DAMPER = 6000, 300


def bicycle():
    body = [
        part("Frame", [0, 0.62, 0], "Box", RED, "box", size=[0.08, 0.1, 0.95]),
        part("DownTube", [0, 0.5, 0.12], "Box", RED, "box", rot=[-35, 0, 0], size=[0.07, 0.07, 0.6]),
        part("SeatPost", [0, 0.78, -0.22], "Box", DARK, "box", size=[0.05, 0.3, 0.05]),
        part("Seat", [0, 0.95, -0.24], "Box", DARK, "box", size=[0.16, 0.06, 0.26]),
        part("Fork", [0, 0.72, 0.5], "Box", GREY, "box", rot=[-15, 0, 0], size=[0.05, 0.5, 0.05]),
        part("Handlebar", [0, 1.0, 0.45], "Cylinder", DARK, "box", rot=[0, 0, 90], radius=0.025, height=0.55),
    ]
    wheels = [("WheelBack", -0.55, 0.55, 0.35, 0.2, RED, SPRING, DAMPER, 0.05),
              ("WheelFront", 0.55, 0.55, 0.35, 0.2, RED, SPRING, DAMPER, 0.05)]
    seat = [0, 1.1, -0.2]
    # The crank turns about the feet's rest point; a knee swing of asin(r / thigh) lifts and drops
    # each foot by the crank's radius, in step with its pedal.
    centre = crank_centre("Sit", seat)
    centre[0] = 0
    r = 0.12
    knee = round(math.degrees(math.asin(r / LIMBS["UpperLeg"]["length"])), 2)
    foot_x = POSTURES["Sit"]["legX"]
    crank = {"name": "Crank", "position": centre, "children": [
        part("Axle", [0, 0, 0], "Cylinder", GREY, rot=[0, 0, 90], radius=0.03, height=0.2),
        part("Chainring", [0.06, 0, 0], "Torus", DARK, rot=[0, 0, 90], radius=0.09, tubeRadius=0.012),
        part("ArmR", [0.09, 0, r / 2], "Box", GREY, size=[0.025, 0.03, r + 0.03]),
        part("ArmL", [-0.09, 0, -r / 2], "Box", GREY, size=[0.025, 0.03, r + 0.03]),
        part("PedalR", [foot_x, 0, r], "Box", DARK, size=[0.1, 0.025, 0.07]),
        part("PedalL", [-foot_x, 0, -r], "Box", DARK, size=[0.1, 0.025, 0.07])]}
    drive = motion_cycle(1.5, [("VehicleMesh/Drive/Crank", centre, 0, 0),
                               swing("Sit", seat, "LowerLegR", "UpperLegR", knee),
                               swing("Sit", seat, "LowerLegL", "UpperLegL", knee, 0.5)], [crank])
    return assembly("Bicycle", "Sit", seat, body, wheels,
                    {"acceleration": 7, "startForce": 100}, 20, -0.13, drive)


def scooter():
    body = [
        part("Deck", [0, 0.2, 0], "Box", BLUE, "box", size=[0.22, 0.06, 0.8]),
        part("Column", [0, 0.62, 0.42], "Box", GREY, "box", rot=[-10, 0, 0], size=[0.05, 0.85, 0.05]),
        part("Handlebar", [0, 1.05, 0.35], "Cylinder", DARK, "box", rot=[0, 0, 90], radius=0.025, height=0.5),
        part("Fender", [0, 0.28, -0.45], "Box", BLUE, "box", size=[0.14, 0.03, 0.2]),
    ]
    wheels = [("WheelBack", -0.42, 0.24, 0.12, 0.12, BLUE, SPRING, DAMPER, 0.035),
              ("WheelFront", 0.45, 0.24, 0.12, 0.12, BLUE, SPRING, DAMPER, 0.035)]
    seat = [0, standing_height("Bar", 0.23), -0.1]
    drive = motion_cycle(1.0, [swing("Bar", seat, "LowerLegR", "UpperLegR", 20)])
    return assembly("Scooter", "Bar", seat, body, wheels,
                    {"acceleration": 1.8, "startForce": 100}, 15, -0.098, drive)


def wheelchair():
    body = [
        part("SeatBase", [0, 0.55, -0.05], "Box", GREEN, "box", size=[0.5, 0.08, 0.45]),
        part("Backrest", [0, 0.85, -0.28], "Box", GREEN, "box", size=[0.5, 0.5, 0.06]),
        part("Footrest", [0, 0.15, 0.32], "Box", GREY, "box", size=[0.35, 0.04, 0.14]),
        part("FrameL", [-0.26, 0.4, 0.05], "Box", GREY, "box", size=[0.04, 0.04, 0.6]),
        part("FrameR", [0.26, 0.4, 0.05], "Box", GREY, "box", size=[0.04, 0.04, 0.6]),
    ]
    wheels = [("WheelBack", -0.15, 0.42, 0.35, 0.12, GREY, SPRING, DAMPER, 0.04),
              ("WheelFront", 0.35, 0.17, 0.1, 0.12, GREY, SPRING, DAMPER, 0.03)]
    seat = [0, 0.76, -0.05]
    drive = motion_cycle(0.8, [swing("Chair", seat, "LowerArmL", "UpperArmL", 22),
                               swing("Chair", seat, "LowerArmR", "UpperArmR", 22)])
    return assembly("Wheelchair", "Chair", seat, body, wheels,
                    {"acceleration": 5, "startForce": 100}, 20, -0.071, drive)


def skateboard():
    body = [
        part("Deck", [0, 0.16, 0], "Box", PURPLE, "box", size=[0.24, 0.04, 0.85]),
        part("TruckBack", [0, 0.11, -0.3], "Box", GREY, "box", size=[0.2, 0.04, 0.05]),
        part("TruckFront", [0, 0.11, 0.3], "Box", GREY, "box", size=[0.2, 0.04, 0.05]),
    ]
    wheels = [("WheelBack", -0.3, 0.12, 0.06, 0.08, WOOD, SPRING, DAMPER, 0.025),
              ("WheelFront", 0.3, 0.12, 0.06, 0.08, WOOD, SPRING, DAMPER, 0.025)]
    seat = [0, standing_height("Skate", 0.18), 0]
    drive = motion_cycle(1.0, [swing("Skate", seat, "LowerLegR", "UpperLegR", 22),
                               swing("Skate", seat, "LowerArmL", "UpperArmL", 12),
                               swing("Skate", seat, "LowerArmR", "UpperArmR", 12, 0.5)])
    return assembly("Skateboard", "Skate", seat, body, wheels,
                    {"acceleration": 0.8, "startForce": 100}, 12, -0.037, drive)


def chevron(name, z, color):
    """One ">" standing on the pad, pointing along the ride (the pad's +z, the stage's +x): two bars
    in the plane the camera sees, meeting at the tip (the arrow's own origin). A bar's long axis
    is its y; a tilt of +45 about x turns that axis's top toward +z."""
    bars = []
    for side, tilt in (("Up", -45), ("Down", 45)):
        dy = 0.11 if side == "Up" else -0.11
        bars.append(part(side, [0, dy, -0.11], "Box", color, rot=[tilt, 0, 0], size=[0.08, 0.32, 0.09]))
    return {"name": name, "position": [0, 0, z], "children": bars}


def boost_pad():
    """A boost pad: a striped plate on the ground with three arrows marching along it, all pointing
    the way it throws the vehicle (the pad's forward), and a ring of sparks spinning above (the
    pad's first child, hidden once the pad is used). The arrows never turn: they stay true to the
    boost (a coin-like token reads as a pickup, not as a pad)."""
    arrow = [1, 0.85, 0.1, 1]
    sparks = [part("Spark%d" % i, [0.55 * math.cos(i * math.pi / 3), 0, 0.55 * math.sin(i * math.pi / 3)],
                   "Sphere", [1, 0.95, 0.55, 1], radius=0.05) for i in range(6)]
    return {"name": "BoostPad", "components": [
        {"type": "BoxCollider", "isTrigger": True, "size": [1.2, 0.6, 1.2], "center": [0, 0.3, 0]},
        {"type": "Booster", "speedBoost": 10, "duration": 1.5, "rotationSpeed": 4}],
        "children": [
            {"name": "Visual", "position": [0, 0.62, 0], "children": sparks},
            {"name": "Arrows", "position": [0, 0.3, 0],
             "components": [{"type": "ChevronMarch", "start": -0.35, "gap": 0.35, "rate": 1.5}],
             "children": [chevron("Arrow%d" % i, z, arrow) for i, z in enumerate((-0.35, 0.0, 0.35))]},
            part("Base", [0, 0.03, 0], "Box", [0.95, 0.45, 0.05, 1], size=[1.2, 0.06, 1.1]),
            part("Stripe", [0, 0.065, 0], "Box", [1, 0.85, 0.1, 1], size=[1.25, 0.02, 0.5])]}


def main(out):
    for make in (bicycle, scooter, wheelchair, skateboard):
        a = make()
        write(out, a["name"] + ".json", a)
    for posture in POSTURES:
        for top in ("Hips", "Chest", "Head", "UpperArmL", "LowerArmL", "UpperLegL", "LowerLegL"):
            copy = limb_copy(posture, top)
            base = top.rstrip("L") if top not in ("Head",) else top
            copy["name"] = posture + base + "Copy"
            write(out, "limbs/%s%s.json" % (posture, base), copy)
    write(out, "BoostPad.json", boost_pad())


if __name__ == "__main__":
    main(os.path.abspath(sys.argv[1]) if len(sys.argv) > 1 else os.path.dirname(HERE))
