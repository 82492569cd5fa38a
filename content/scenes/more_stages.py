"""The stages that fill the curve between the first ones and the hazards (Start timing, a first
Jump, a boost, one more combination), and the scenery every stage stands in: hills and clouds
behind the track, a few props beside it, and the ground the level ends on, so that the bottom of
the screen is earth instead of sky. Imported by make_stages.py, which passes itself in (`ms`) so
that these stages are written with the same helpers.

Scenery has no colliders: it is only drawn, never touched, so it changes no ride. Its shapes are
the engine's shared primitives (one Box, Sphere, Cone or Cylinder mesh each, scaled), a dozen draws
a stage.
"""
import math

# Behind the track plane (z = 0); the far hills stand well back so that they read as distance.
Z_HILLS = 14.0
Z_CLOUDS = 22.0
BARRIER = 1.4
PIT_END = 4.3  # where the first Jump's far pit ends


def mix(a, b, t):
    return [round(a[i] + (b[i] - a[i]) * t, 3) for i in range(3)] + [1]


def _scene_mesh(ms, kind, color, **params):
    out = ms.mesh(kind, color, **params)
    out[1]["outlineThickness"] = 0  # backdrop: no outline, so that it stays quiet behind the track
    del out[1]["outlineColor"]
    return out


def _box_span(o):
    """(x0, x1, y0, y1) of a solid track block on the plane (a box collider that is no trigger,
    not turned), else None."""
    box = next((c for c in o.get("components", []) if c.get("type") == "BoxCollider" and not c.get("isTrigger")), None)
    if box is None or o.get("rotation") or "position" not in o:
        return None
    (x, y, _), (w, h, _) = o["position"], box["size"]
    return (x - w / 2, x + w / 2, y - h / 2, y + h / 2)


def _ground_under(track, x, feet):
    """The top of the highest block standing on the ground at x, else the ground itself: where a
    prop behind the track stands."""
    tops = [s[3] for s in map(_box_span, track) if s and s[0] <= x <= s[1] and s[2] <= feet + 0.01]
    return max(tops, default=feet)


def scenery(ms, name, cam, sky, amb, track):
    """Backdrop and world end for a stage whose drawing camera stands at `cam`; colours follow the
    stage's sky, horizon and ground so each stage keeps its own palette. Placed from a hash of the
    stage's name, so stages differ but a stage is the same each time it is generated."""
    seed = sum(ord(c) * (i + 1) for i, c in enumerate(name))
    ground = next(c["color"] for c in track[0]["components"] if c["type"] == "MeshRenderer")
    horizon = amb.get("horizonColor", sky)
    far = mix(ground, horizon, 0.4)
    near = mix(ground, [0.05, 0.05, 0.08], 0.35)
    earth = mix(ground, [0.1, 0.08, 0.06], 0.6)
    cx = cam[0]
    # The world's end: the ground the platforms stand on, its top at their feet and its front flush
    # with theirs, so that every block rises out of it on any screen shape; a thin layer of topsoil
    # on it, and far behind it the plain the hills stand on.
    feet = min(_box_span(o)[2] for o in track if _box_span(o))
    front, back = -ms.DEPTH / 2, 6.0
    objs = [
        {"name": "WorldGround", "position": [cx, round(feet - 5.1, 4), round((front + back) / 2, 4)],
         "components": _scene_mesh(ms, "Box", earth, size=[60, 10, back - front])},
        {"name": "WorldGroundTop", "position": [cx, round(feet - 0.05, 4), round((front + back) / 2, 4)],
         "components": _scene_mesh(ms, "Box", near, size=[60, 0.1, back - front])},
        {"name": "FarPlain", "position": [cx, -6.0, Z_HILLS + 2],
         "components": _scene_mesh(ms, "Box", far, size=[90, 10, 1])},
    ]
    for i in range(4):
        r = 4.0 + ((seed >> i) % 5)
        x = cx - 12 + i * 8 + ((seed * (i + 3)) % 5) - 2
        objs.append({"name": "Hill%d" % i, "position": [x, -2.5 - r * 0.3, Z_HILLS + i % 2],
                     "scale": [r * 2.2, r * 1.3, 2],
                     "components": _scene_mesh(ms, "Sphere", mix(far, near, 0.25 * (i % 2)), radius=0.5)})
    cloud = mix([1, 1, 1], sky, 0.15)
    for i in range(3):
        x = cx - 9 + i * 8 + ((seed * (i + 7)) % 5)
        y = cam[1] + 4.5 + (i % 2) * 3 + ((seed >> (i + 2)) % 3)
        objs.append({"name": "Cloud%d" % i, "position": [x, y, Z_CLOUDS], "scale": [5 + i % 2 * 2, 1.4, 1],
                     "components": _scene_mesh(ms, "Sphere", cloud, radius=0.5)})
    # Props at the sides of the track, behind the plane the vehicle rides in: a tree or a post.
    trunk = mix(near, [0.25, 0.15, 0.08], 0.6)
    for i, x in enumerate((cx - 5.2, cx + 5.6)):
        base = _ground_under(track, x, feet)
        objs.append({"name": "Prop%d" % i, "position": [x, round(base + 0.9, 4), 3.5], "children": [
            {"name": "Trunk", "components": _scene_mesh(ms, "Cylinder", trunk, radius=0.12, height=1.8)},
            {"name": "Crown", "position": [0, 1.5, 0],
             "components": _scene_mesh(ms, "Cone", mix(ground, [0.1, 0.4, 0.15], 0.5), radius=0.7, height=1.8)}]})
    return [{"name": "Scenery", "children": objs}]


def add_stages(ms, out):
    """Writes the four stages of this module (Stage11..14); build.json places them on the curve."""
    # Stage 11 (bicycle): ramp up. The far platform stands higher than the start: a flat bridge
    # meets its wall, a stroke from the start shelf up to the ledge's shelf carries the bicycle up.
    moss = [0.4, 0.62, 0.35, 1]
    ms.stage(out, "Stage11", cam=(0, 1.0), kind="Bicycle", start=(-2.6, 0.05), max_nodes=12,
             path_color=[0.75, 0.1, 0.95, 1], sky=[0.85, 0.93, 0.75, 1],
             amb={"skyColor": [0.7, 0.88, 0.65, 1], "horizonColor": [0.97, 1, 0.9, 1]},
             track=ms.platform("StartPlatform", -6, -0.9, 0, moss, "right") +
             ms.platform("HighLedge", 0.9, 10, 0.6, moss, "left", friction=ms.ROUGH) +
             [ms.spikes("Spikes", -0.9, 0.9, -3.4),
              ms.boost(-1.6, 0, length=0.6),
              ms.finish(2.9, 0.6)],
             stroke=[(-1.2, -0.1), (1.9, 0.75)],
             idea="ramp up", also_wins=ms.TUTORIAL_TAKES_ANY_BRIDGE, losing=[(-1.2, -0.1), (1.38, -0.1)])
    # Stage 12 (skateboard): the first Jump. Past the bridge a barrier stands at the end of the
    # middle platform, and past it a second pit too wide for the ink: the board stops at the
    # barrier (or a ramp over it drops the board into the pit), a rider thrown over it lands in the
    # finish. No boost: the throw alone carries the rider.
    clay = [0.8, 0.55, 0.35, 1]
    ms.stage(out, "Stage12", (0.4, 1.0), "Skateboard", (-2.7, 0.05), 8, [0.1, 0.8, 0.3, 1], [1, 0.85, 0.7, 1],
             {"skyColor": [1, 0.78, 0.6, 1], "horizonColor": [1, 0.95, 0.85, 1]},
             ms.platform("StartPlatform", -6, -1.0, 0, clay, "right") +
             ms.platform("MiddlePlatform", 0.8, 1.6, 0, clay, "left") +
             ms.platform("FinishPlatform", PIT_END, 10, 0, clay) +
             [ms.block("Barrier", 1.4, 1.6, 0, BARRIER, clay),
              ms.spikes("Spikes", -1.0, 0.8, -3.4),
              ms.spikes("Spikes2", 1.6, PIT_END, -3.4),
              ms.finish(PIT_END + 0.75, 0, height=2.5, width=1.5)],
             stroke=[(-1.3, -0.1), (1.28, -0.1)], jump_after=75,
             region=((-3.3, -4.1), (PIT_END + 1.5, 4.2)),
             idea="jump the barrier", jump_idea=True, losing=[(-1.16, -0.11), (-0.75, -0.11)])  # the flag's cloth reaches past the finish
    # Stage 13 (scooter): the boost. The stroke bridges the first pit onto a ledge with a boost pad;
    # past it a long, steep ramp climbs to the finish, higher than a thrown rider rises. The pad is
    # stronger than the prefab's so that the scooter climbs the whole ramp on it; without it the
    # scooter stalls low on the ramp and rolls back. The ramp is rough, so that a rider thrown onto
    # it does not slide on up to the top; the finish stands back from the top
    # edge and is wide, so that a rider thrown from the top is still caught.
    slate = [0.45, 0.5, 0.62, 1]
    ledge_end, run, high = 1.3, 6.0, 4.75
    top = ledge_end + run
    pad = ms.boost(0.85, 0, length=0.6)
    pad["overrides"].append({"path": "", "type": "Booster", "speedBoost": 15})
    ms.stage(out, "Stage13", (1.0, 1.0), "Scooter", (-2.9, 0.05), 7, [1, 0.1, 0.45, 1], [0.6, 0.75, 0.95, 1],
             {"skyColor": [0.5, 0.65, 0.95, 1], "horizonColor": [0.9, 0.92, 1, 1]},
             ms.platform("StartPlatform", -6, -1.7, 0, slate, "right") +
             ms.platform("Ledge", 0.0, ledge_end, 0, slate, "left") +
             [ramp(ms, "Ramp", ledge_end, top, 0, high, slate, friction=2.0),
              ms.block("FinishFloor", top, 12, -4.0, high, slate),
              ms.spikes("Spikes", -1.7, 0.0, -3.4),
              pad,
              ms.finish(top + 2.0, high, height=3.0, width=2.5)],
             stroke=[(-2.0, -0.1), (0.32, -0.1)],
             region=((-3.6, -4.1), (top + 2.8, high + 2.6)),
             idea="boost up the ramp", losing=ms.NO_STROKE)  # from behind the scooter to the flag's cloth
    # Stage 14 (wheelchair): rocks and a crate. A boulder drops onto the bridge after Start and a
    # crate by the finish blows soon after: cross at once, without a sagging stroke, on tight ink.
    dune = [0.75, 0.6, 0.45, 1]
    ms.stage(out, "Stage14", cam=(0, 1.0), kind="Wheelchair", start=(-2.9, 0.05), max_nodes=7,
             path_color=[0.15, 0.75, 1, 1], sky=[0.9, 0.7, 0.75, 1],
             amb={"skyColor": [0.85, 0.6, 0.7, 1], "horizonColor": [1, 0.9, 0.85, 1]},
             track=ms.platform("StartPlatform", -6, -1.3, 0, dune, "right") +
             ms.platform("FinishPlatform", 0.1, 10, 0, dune, "left", friction=ms.ROUGH) +
             [ms.block("Cliff", -3.6, 1.0, 3.45, 3.85, [0.5, 0.4, 0.38, 1]),
              ms.rock("Rock0", -2.2, 3.0, 1.5),
              ms.rock("Rock1", -0.6, 3.0, 2.0),
              ms.tnt("TNT", 1.3, 0, 3.0),
              ms.spikes("Spikes", -1.3, 0.1, -3.4),
              ms.finish(3.6, 0, floor=ms.RIDE_FLOOR)],
             stroke=[(-1.6, -0.1), (0.58, -0.1)], region=ms.WIDE_REGION,
             idea="rocks and a blast", losing=[(-1.6, -0.1), (-0.5, -0.1)])

def ramp(ms, name, x0, x1, y0, y1, color, friction=None, thickness=0.5):
    """A slab whose top runs straight from (x0, y0) up to (x1, y1); `friction` overrides its
    collider's."""
    angle = math.atan2(y1 - y0, x1 - x0)
    length = math.hypot(x1 - x0, y1 - y0)
    # The slab's centre lies half its thickness below the middle of its top face.
    cx = (x0 + x1) / 2 + math.sin(angle) * thickness / 2
    cy = (y0 + y1) / 2 - math.cos(angle) * thickness / 2
    o = ms.block(name, cx - length / 2, cx + length / 2, cy - thickness / 2, cy + thickness / 2, color,
                 rot=[0, 0, round(math.degrees(angle), 3)])
    if friction is not None:
        next(c for c in o["components"] if c["type"] == "BoxCollider")["friction"] = friction
    return o


def spike_wall(ms, name, x0, x1, height):
    """A low wall topped and faced with spikes: a vehicle that meets it breaks."""
    wall = ms.block(name, x0, x1, 0, height, [0.4, 0.35, 0.35, 1], layer=ms.LAYER_BREAK)
    n = max(1, int(math.floor(height / 0.35)))
    wall["children"] = [{"name": "Point%d" % i, "position": [-(x1 - x0) / 2 - 0.2, round(-height / 2 + (i + 0.5) *
                                                                                       height / n, 4), 0],
                         "rotation": [0, 0, 90],
                         "components": ms.mesh("Cone", [0.95, 0.2, 0.1, 1], radius=0.14, height=0.4)}
                        for i in range(n)]
    wall["children"].append({"name": "Top", "position": [0, round(height / 2 + 0.2, 4), 0],
                             "components": ms.mesh("Cone", [0.95, 0.2, 0.1, 1], radius=0.16, height=0.4)})
    return wall
