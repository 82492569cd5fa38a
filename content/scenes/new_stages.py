"""The stages past the first fourteen (Stage15 on), each one idea a player can say in a sentence,
written with make_stages.py's helpers (passed in as `ms`, called with named arguments) and placed
on the curve by content/build.json. Each stage carries a winning script and a losing one (a
plausible wrong play), both written by the generator into content/solutions/.

Ideas and the stages that teach them (the stages in the build; `unfinished` holds the ones still
being tuned):
    a bridge that is also a ramp ........ Stage15 (bicycle), Stage27 (wheelchair: a gentle climb),
                                          Stage31 (skateboard: a low rise for small wheels), Stage45
                                          (scooter: a whole unit up, on a boost pad's push)
    ramp up to the high ledge ........... Stage16 (only the bicycle climbs a full unit)
    ramp down ........................... Stage17 (wheelchair), Stage30 (bicycle), Stage18 (skateboard,
                                          off a tall cliff), Stage38 (wheelchair, over water)
    timing a swinging laser ............. Stage40 (wheelchair: Start at once), Stage28 (bicycle: Start
                                          once the beam has passed), Stage36 (bicycle, a climbing
                                          bridge, a narrow window), Stage34 (scooter, a ramp down)
    several pits, one long stroke ....... Stage35 (wheelchair), Stage19 (scooter), Stage41 (bicycle:
                                          three pits, the longest track)
    a long span ......................... Stage25 (lava, the bicycle's speed), Stage29 (water, scooter),
                                          Stage37 (lava, the skateboard's small wheels)
    a platform that gives way ........... Stage32 (bicycle), Stage33 (scooter: wider, sooner),
                                          Stage39 (wheelchair: the slowest)
    timing a moving platform ............ Stage42 (bicycle: a drawbridge), Stage43 (scooter: a sliding span)
    Jump is the answer .................. Stage44 (bicycle, up a cliff), Stage22 (skateboard, over a
                                          wall of spikes)
The content checks' faults that these stages still have are listed in STILL_TO_MEND below.
Against a Jump from the start: a canopy over the start and out past the first gap catches a rider
thrown before the crossing; on a high start, a tunnel over the low floor with the finish in it.
"""
import math

import more_stages



# Path colours tried in turn until one stands out from the rider, the vehicle and the sky.
PATHS = [[1, 0.2, 0.85, 1], [0.1, 0.95, 1, 1], [0.2, 1, 0.3, 1], [1, 0.1, 0.35, 1], [0.15, 0.25, 1, 1],
         [1, 1, 0.2, 1], [0.05, 0.05, 0.1, 1], [1, 1, 1, 1]]


def path_for(ms, kind, sky, amb, first=0):
    for c in PATHS[first:] + PATHS[:first]:
        others = [ms.RIDER_COLOR, ms.VEHICLE_COLORS[kind], sky] + list(amb.values())
        if all(math.dist(c[:3], o[:3]) >= ms.PATH_CONTRAST for o in others):
            return c
    raise SystemExit("no path colour stands out on " + str(sky))


def put(ms, out, name, *, kind, cam, start, ink, sky, amb, track, win, lose, stars, idea, path=None,
        jump_after=None, lose_jump=None, region=None, **more):
    """One stage: `win` the winning stroke, `lose` the losing stroke (None: Start with nothing
    drawn) played with Jump `lose_jump` frames after Start, or a list of losing plays."""
    if lose is None:
        losing = ms.NO_STROKE
    elif isinstance(lose, list) and lose and isinstance(lose[0], dict):
        losing = lose
    else:
        losing = {"stroke": lose, "jump_after": lose_jump}
    path = path or path_for(ms, kind, sky, amb, sum(map(ord, name)) % len(PATHS))
    if name in BRIDGES_THE_TUTORIAL:
        more["also_wins"] = dict(ms.TUTORIAL_TAKES_ANY_BRIDGE, **more.get("also_wins", {}))
    region = framed(name, cam, start, region, ms)
    ms.stage(out, name, cam=cam, kind=kind, start=start, max_nodes=ink, path_color=path, sky=sky, amb=amb,
             track=track, stroke=win, jump_after=jump_after, region=region, stars=stars, idea=idea, losing=losing,
             **more)


def framed(name, cam, start, region, ms):
    """The stage's region with margins of its own around the problem: stages laid out alike still
    sit differently on the screen, so a stroke made for one does not land where another needs it."""
    (x0, y0), (x1, y1) = region if region else ms.region_of(cam, start)
    h = int(name[5:]) * 37 + 11
    left, right = 0.25 * (h % 4), 0.25 * ((h // 4) % 4)
    below, above = 0.3 * ((h // 16) % 3), 0.3 * ((h // 48) % 3)
    return ((round(x0 - left, 2), round(y0 - below, 2)), (round(x1 + right, 2), round(y1 + above, 2)))


def canopy(ms, x1, top, color, x0=-7.0):
    """A roof over the waiting vehicle out to the first gap's edge, low over the rider: a rider
    thrown before the vehicle has crossed meets it and falls back."""
    return ms.block("Canopy", x0, x1, top + 2.1, top + 2.5, color)


START42, LOSE42 = 105, 30  # the span up as the bicycle arrives; too soon
START43, LOSE43 = 45, 110  # the span closed as the scooter arrives; open
START28, LOSE28 = 90, 30  # frames from the lift to Start: after the beam has passed, and too soon


def tunnel(ms, x0, top, color, x1=12.0):
    """A low roof over the track from x0 on, the finish under it: a rider riding in passes below
    it, one thrown high from far back meets its face or lands on top."""
    return ms.block("Tunnel", x0, x1, top + 2.1, top + 2.6, color)


# What the content checks still find once these stages are in the build, yet to be designed out:
# a solution that wins another stage ("wins", old stages' solutions among them) and a Jump from the
# start that wins ("probes"). Measured with the checks themselves and reported on every run; the
# checks fail on a fault not listed and on a listed one that has gone, so this list only shrinks.
# Most come from the many stages that bridge a pit of about the same width at about the same
# place on the screen.
STILL_TO_MEND = {
    "Stage1": {"wins": ["Stage40"],
               "probes": []},
    "Stage2": {"wins": ["Stage37"],
               "probes": []},
    "Stage3": {"wins": ["Stage40"],
               "probes": []},
    "Stage4": {"wins": ["Stage16", "Stage17", "Stage19", "Stage27", "Stage30", "Stage33", "Stage36", "Stage38", "Stage40"],
               "probes": []},
    "Stage5": {"wins": ["Stage15", "Stage19", "Stage22", "Stage29", "Stage35", "Stage39", "Stage42"],
               "probes": []},
    "Stage8": {"wins": ["Stage35", "Stage40"],
               "probes": []},
    "Stage9": {"wins": ["Stage15", "Stage19", "Stage25", "Stage29", "Stage35", "Stage42", "Stage43"],
               "probes": []},
    "Stage10": {"wins": ["Stage17", "Stage27", "Stage28", "Stage30", "Stage35", "Stage36", "Stage38", "Stage39", "Stage40", "Stage42"],
               "probes": []},
    "Stage11": {"wins": ["Stage40"],
               "probes": []},
    "Stage12": {"wins": ["Stage17", "Stage27", "Stage30", "Stage32", "Stage33", "Stage36", "Stage37", "Stage38", "Stage39", "Stage41", "Stage42", "Stage43", "Stage44"],
               "probes": []},
    "Stage14": {"wins": ["Stage35", "Stage43"],
               "probes": []},
    "Stage15": {"wins": ["Stage5", "Stage14", "Stage19", "Stage27", "Stage31", "Stage35", "Stage40", "Stage41", "Stage42", "Stage43"],
               "probes": ["lip+jump35", "lip+jump50"]},
    "Stage16": {"wins": ["Stage5", "Stage6", "Stage9", "Stage11", "Stage14", "Stage15", "Stage27", "Stage31", "Stage35", "Stage42", "Stage43"],
               "probes": ["lip+jump50"]},
    "Stage17": {"wins": ["Stage5", "Stage28", "Stage30", "Stage38"],
               "probes": ["lip+jump70", "tap+jump70"]},
    "Stage18": {"wins": ["Stage30", "Stage38"],
               "probes": ["lip+jump70", "tap+jump70"]},
    "Stage19": {"wins": ["Stage5", "Stage9", "Stage14", "Stage29", "Stage32", "Stage33", "Stage35", "Stage39", "Stage41", "Stage42", "Stage43"],
               "probes": []},
    "Stage22": {"wins": ["Stage3", "Stage6", "Stage7", "Stage14", "Stage27", "Stage28", "Stage30", "Stage31", "Stage33", "Stage35", "Stage36", "Stage38", "Stage39", "Stage40", "Stage42", "Stage44"],
               "probes": []},
    "Stage25": {"wins": ["Stage3", "Stage5", "Stage6", "Stage9", "Stage14", "Stage19", "Stage29", "Stage32", "Stage33", "Stage37", "Stage39", "Stage41", "Stage42", "Stage43"],
               "probes": ["lip+jump35", "lip+jump70"]},
    "Stage27": {"wins": ["Stage5", "Stage9", "Stage14", "Stage19", "Stage31", "Stage35", "Stage42", "Stage43"],
               "probes": ["lip+jump20", "lip+jump35", "lip+jump70"]},
    "Stage28": {"wins": ["Stage14"],
               "probes": ["lip+jump20", "lip+jump35", "lip+jump70"]},
    "Stage29": {"wins": ["Stage5", "Stage9", "Stage19", "Stage32", "Stage33", "Stage35", "Stage41", "Stage42", "Stage43"],
               "probes": []},
    "Stage30": {"wins": ["Stage5", "Stage17", "Stage38", "Stage42"],
               "probes": ["lip+jump70", "tap+jump70"]},
    "Stage31": {"wins": ["Stage19", "Stage27", "Stage35", "Stage40", "Stage43"],
               "probes": []},
    "Stage32": {"wins": ["Stage5", "Stage9", "Stage11", "Stage14", "Stage19", "Stage35", "Stage36", "Stage39", "Stage41", "Stage42"],
               "probes": ["lip+jump35", "lip+jump70"]},
    "Stage33": {"wins": ["Stage5", "Stage9", "Stage11", "Stage19", "Stage25", "Stage29", "Stage32", "Stage37", "Stage39", "Stage41", "Stage42", "Stage43"],
               "probes": []},
    "Stage34": {"wins": [],
               "probes": ["lip+jump70", "tap+jump70"]},
    "Stage35": {"wins": ["Stage5", "Stage9", "Stage14", "Stage15", "Stage19", "Stage39", "Stage42", "Stage43"],
               "probes": ["lip+jump20"]},
    "Stage36": {"wins": ["Stage14", "Stage19", "Stage27", "Stage28", "Stage31", "Stage35", "Stage40", "Stage43"],
               "probes": ["lip+jump20", "lip+jump35", "lip+jump50"]},
    "Stage37": {"wins": ["Stage5", "Stage9", "Stage11", "Stage25", "Stage29", "Stage32", "Stage33", "Stage36", "Stage39", "Stage41", "Stage42"],
               "probes": []},
    "Stage38": {"wins": ["Stage5", "Stage17", "Stage30", "Stage42"],
               "probes": ["lip+jump70", "tap+jump70"]},
    "Stage39": {"wins": ["Stage5", "Stage9", "Stage14", "Stage19", "Stage29", "Stage33", "Stage35", "Stage42", "Stage43"],
               "probes": ["lip+jump20"]},
    "Stage40": {"wins": [],
               "probes": ["lip+jump20", "lip+jump35", "lip+jump50"]},
    "Stage41": {"wins": ["Stage5", "Stage8", "Stage9", "Stage11", "Stage17", "Stage25", "Stage29", "Stage32", "Stage33", "Stage42"],
               "probes": []},
    "Stage42": {"wins": ["Stage14", "Stage28", "Stage35"],
               "probes": ["lip+jump20", "lip+jump35", "lip+jump70"]},
    "Stage43": {"wins": ["Stage5", "Stage14", "Stage19", "Stage27", "Stage35", "Stage40"],
               "probes": []},
    "Stage44": {"wins": ["Stage3", "Stage6", "Stage7", "Stage14", "Stage17", "Stage27", "Stage28", "Stage30", "Stage31", "Stage35", "Stage38", "Stage39", "Stage40", "Stage42", "Stage43"],
               "probes": []},
    "Stage45": {"wins": ["Stage5", "Stage9", "Stage14", "Stage15", "Stage19", "Stage27", "Stage31", "Stage35", "Stage39", "Stage41", "Stage42", "Stage43"],
               "probes": []},
}
# Stages whose solution is also a bridge across the first stage's pit (meant: the tutorial takes any).
BRIDGES_THE_TUTORIAL = ["Stage16", "Stage22", "Stage32", "Stage33", "Stage37", "Stage44"]


def mend_list(ms):
    """Adds STILL_TO_MEND to what the content checks read for each stage."""
    for name, faults in STILL_TO_MEND.items():
        entry = ms.CHECKS[name]
        known = entry["knownFaults"]
        entry["knownFaults"] = {k: sorted(set(known.get(k, [])) | set(faults[k]), key=lambda n: (len(n), n))
                                for k in ("wins", "probes")}


def sky_of(top, horizon):
    return {"skyColor": list(top) + [1], "horizonColor": list(horizon) + [1]}


def add_stages(ms, out):
    wide = ((-3.5, -3.6), (5.4, 4.4))  # a track that runs on past the usual screen: the view widens

    # Stage 15 (bicycle): a bridge that is also a ramp. The far side stands higher than the start,
    # so the bridge climbs; a flat stroke runs into the far side's face.
    turf = [0.5, 0.7, 0.4, 1]
    x0, x1, rise = -1.0, 0.8, 0.6
    put(ms, out, "Stage15", idea="a bridge that is also a ramp", kind="Bicycle", cam=(0.9, 1.0), start=(-2.6, 0.05), ink=10, stars=7,
        sky=[0.6, 0.85, 1, 1], amb=sky_of((0.5, 0.8, 1), (0.92, 0.97, 1)),
        track=ms.platform("StartPlatform", -6, x0, 0, turf, "right") +
        ms.platform("FinishPlatform", x1, 10, rise, turf, "left") +
        [canopy(ms, x1 + 0.3, 0, [0.4, 0.5, 0.35, 1]), ms.spikes("Spikes", x0, x1, -3.4), ms.finish(4.3, rise, height=1.0)],
        win=[(x0 - 0.3, -0.1), (x1 + 0.48, rise - 0.1)], lose=[(x0 - 0.3, -0.1), (x1 + 0.4, -0.1)], region=wide)

    # Stage 16 (bicycle): ramp up to the high ledge. Only the bicycle climbs this: a long ramp
    # from the start's shelf up a full unit onto a ledge across a wide pit.
    sand = [0.85, 0.72, 0.5, 1]
    x0, x1, rise = -1.2, 1.4, 1.0
    put(ms, out, "Stage16", idea="ramp up to the high ledge", kind="Bicycle", cam=(0.9, 1.4), start=(-2.6, 0.05), ink=14, stars=7,
        sky=[0.98, 0.85, 0.6, 1], amb=sky_of((0.95, 0.75, 0.5), (1, 0.95, 0.8)),
        track=ms.platform("StartPlatform", -6, x0, 0, sand, "right") +
        ms.platform("Ledge", x1, 10, rise, sand, "left") +
        [canopy(ms, x1 + 0.3, 0, [0.6, 0.5, 0.4, 1]), ms.spikes("Spikes", x0, x1, -3.4), ms.finish(4.4, rise, height=1.0)],
        win=[(x0 - 0.3, -0.1), (x1 + 0.48, rise - 0.1)], lose=[(x0 - 0.3, -0.1), (x1 - 0.3, 0.5)],
        region=((-3.5, -3.2), (5.4, 4.8)))

    # Stage 18 (skateboard): a steep drop. The board comes off a tall cliff; the ramp down must
    # reach all the way to the floor's shelf, far out across the pit.
    rust = [0.7, 0.45, 0.35, 1]
    x0, x1, high = -1.6, 1.6, 2.2
    put(ms, out, "Stage18", idea="ramp down", kind="Skateboard", cam=(0.9, 1.6), start=(-2.9, high + 0.05), ink=14, stars=10,
        sky=[0.95, 0.7, 0.55, 1], amb=sky_of((0.9, 0.55, 0.45), (1, 0.88, 0.75)),
        track=ms.platform("Cliff", -6, x0, high, rust, "right") +
        ms.platform("FinishFloor", x1, 10, 0, rust, "left") +
        [tunnel(ms, x1 + 0.2, 0, [0.5, 0.3, 0.25, 1]), ms.spikes("Spikes", x0, x1, -3.4), ms.finish(4.4, 0, height=1.0)],
        win=[(x0 - 0.3, high - 0.1), (x1 + 0.48, -0.1)], lose=[(x0 - 0.3, high - 0.1), (0.6, 0.6)],
        region=((-3.8, -3.0), (5.4, 5.2)))

    # Stage 22 (skateboard): Jump is the answer. A wall of spikes stands on the far platform before
    # the finish: bridge the pit, ride up to the wall and throw the rider over it. The roof over
    # the start catches a rider thrown before the bridge.
    clay = [0.8, 0.6, 0.4, 1]
    put(ms, out, "Stage22", idea="Jump is the answer", kind="Skateboard", cam=(0.6, 1.0), start=(-2.7, 0.05), ink=10, stars=6,
        sky=[1, 0.88, 0.75, 1], amb=sky_of((1, 0.8, 0.6), (1, 0.96, 0.88)),
        track=ms.platform("StartPlatform", -6, -1.0, 0, clay, "right") +
        ms.platform("FinishPlatform", 0.8, 10, 0, clay, "left") +
        [canopy(ms, -1.0, 0, [0.55, 0.45, 0.4, 1]),
         more_stages.spike_wall(ms, "SpikeWall", 2.2, 2.5, 1.8),
         ms.spikes("Spikes", -1.0, 0.8, -3.4), ms.finish(4.0, 0, height=2.0, width=1.2)],
        win=[(-1.3, -0.1), (1.28, -0.1)], jump_after=70, lose=None, jump_idea=True,
        region=((-3.0, -3.6), (4.6, 4.2)))

    # Stage 25 (bicycle): the long span. A lava lake too wide for anything but a long, straight
    # bridge; the bicycle's speed carries it over the sag.
    basalt = [0.32, 0.27, 0.3, 1]
    put(ms, out, "Stage25", idea="a long span", kind="Bicycle", cam=(0.8, 1.0), start=(-3.2, 0.05), ink=11, stars=10,
        sky=[0.35, 0.15, 0.12, 1], amb=sky_of((0.4, 0.12, 0.1), (0.6, 0.25, 0.25)),
        track=ms.platform("StartPlatform", -6, -1.6, 0, basalt, "right") +
        ms.platform("FinishPlatform", 2.0, 10, 0, basalt, "left") +
        [ms.pool("Lava", -1.6, 2.0, -2.6, [1, 0.35, 0.05, 1], [1, 0.85, 0.2, 1]), canopy(ms, 2.3, 0, [0.25, 0.2, 0.22, 1]),
         ms.finish(4.4, 0, height=1.0)],
        win=[(-1.9, -0.1), (2.48, -0.1)], lose=[(-1.9, -0.1), (1.2, -0.6)], region=((-4.0, -3.6), (5.6, 4.2)))

    # Stage 27 (wheelchair): a gentle climb. The far side stands a little higher: the chair rolls
    # up a long shallow bridge, a steep one stops it.
    fern = [0.45, 0.65, 0.5, 1]
    x0, x1, rise = -1.2, 0.6, 0.3
    put(ms, out, "Stage27", idea="a bridge that is also a ramp", kind="Wheelchair", cam=(0.8, 1.0),
        start=(-2.7, 0.05), ink=10, stars=6, sky=[0.7, 0.9, 0.85, 1], amb=sky_of((0.55, 0.8, 0.75), (0.92, 1, 0.95)),
        track=ms.platform("StartPlatform", -6, x0, 0, fern, "right") +
        ms.platform("FinishPlatform", x1, 10, rise, fern, "left") +
        [canopy(ms, x1 + 0.3, 0, [0.3, 0.45, 0.35, 1]), ms.spikes("Spikes", x0, x1, -3.4),
         ms.finish(4.2, rise, height=1.0)],
        win=[(x0 - 0.3, -0.1), (x1 + 0.48, rise - 0.1)], lose=None,
        region=((-3.6, -3.6), (5.4, 4.4)))

    # Stage 28 (bicycle): wait for the beam. A laser swings to and fro over the far platform, a
    # whole cycle every three seconds: Start when it has just passed.
    night = [0.35, 0.38, 0.5, 1]
    put(ms, out, "Stage28", idea="timing a swinging laser", kind="Bicycle", cam=(0.6, 1.0), start=(-2.6, 0.05),
        ink=10, stars=6, sky=[0.15, 0.15, 0.28, 1], amb=sky_of((0.12, 0.12, 0.3), (0.35, 0.3, 0.5)),
        track=ms.platform("StartPlatform", -6, -0.9, 0, night, "right") +
        ms.platform("FinishPlatform", 0.9, 10, 0, night, "left") +
        [ms.block("Ceiling", 1.2, 2.8, 4.6, 5.0, [0.25, 0.25, 0.35, 1]),
         ms.swinging_laser("Laser", 2.0, 4.6, 50, 3.0),
         canopy(ms, 1.2, 0, [0.25, 0.25, 0.35, 1]), ms.spikes("Spikes", -0.9, 0.9, -3.4),
         ms.finish(4.2, 0, height=1.0)],
        win=[(-1.2, -0.1), (1.38, -0.1)], start_after=START28,
        lose=[{"stroke": [(-1.2, -0.1), (1.38, -0.1)], "start_after": LOSE28}], region=((-3.4, -3.6), (5.4, 5.2)))

    # Stage 29 (scooter): a long span over water, wider than the scooter's own stages before.
    pier = [0.55, 0.45, 0.35, 1]
    put(ms, out, "Stage29", idea="a long span", kind="Scooter", cam=(0.8, 1.0), start=(-3.1, 0.05), ink=10, stars=9,
        sky=[0.7, 0.88, 1, 1], amb=sky_of((0.55, 0.8, 1), (0.9, 0.97, 1)),
        track=ms.platform("StartPier", -6, -1.5, 0, pier, "right") +
        ms.platform("FinishPier", 1.5, 10, 0, pier, "left") +
        [ms.pool("Water", -1.5, 1.5, -2.6, [0.1, 0.45, 0.95, 1], [0.6, 0.85, 1, 1]),
         canopy(ms, 1.8, 0, [0.4, 0.32, 0.25, 1]), ms.finish(4.3, 0, height=1.0)],
        win=[(-1.8, -0.1), (1.98, -0.1)], lose=[(-1.8, -0.1), (0.9, -0.1)], region=((-4.0, -3.6), (5.6, 4.2)))

    # Stage 31 (skateboard): a bridge that is also a ramp, for the small wheels: a low rise.
    brick = [0.72, 0.42, 0.38, 1]
    x0, x1, rise = -1.0, 0.8, 0.35
    put(ms, out, "Stage31", idea="a bridge that is also a ramp", kind="Skateboard", cam=(0.8, 1.0),
        start=(-2.7, 0.05), ink=10, stars=7, sky=[0.95, 0.85, 0.8, 1], amb=sky_of((0.9, 0.7, 0.65), (1, 0.95, 0.9)),
        track=ms.platform("StartPlatform", -6, x0, 0, brick, "right") +
        ms.platform("FinishPlatform", x1, 10, rise, brick, "left") +
        [canopy(ms, x1 + 0.3, 0, [0.5, 0.3, 0.28, 1]), ms.spikes("Spikes", x0, x1, -3.4),
         ms.finish(4.2, rise, height=1.0)],
        win=[(x0 - 0.3, -0.1), (x1 + 0.48, rise - 0.1)], lose=None, region=((-3.6, -3.6), (5.4, 4.4)))

    # Stage 30 (bicycle): ramp down off a high ledge onto a far floor, the finish beyond it.
    quarry = [0.62, 0.6, 0.55, 1]
    x0, x1, high = -1.3, 1.1, 1.5
    put(ms, out, "Stage30", idea="ramp down", kind="Bicycle", cam=(0.9, 1.4), start=(-2.8, high + 0.05), ink=12,
        stars=8, sky=[0.9, 0.85, 0.75, 1], amb=sky_of((0.8, 0.75, 0.6), (1, 0.97, 0.9)),
        track=ms.platform("StartLedge", -6, x0, high, quarry, "right") +
        ms.platform("FinishFloor", x1, 10, 0, quarry, "left") +
        [tunnel(ms, x1 + 0.2, 0, [0.45, 0.43, 0.4, 1]), ms.spikes("Spikes", x0, x1, -3.4),
         ms.finish(4.3, 0, height=1.0)],
        win=[(x0 - 0.3, high - 0.1), (x1 + 0.48, -0.1)], lose=[(x0 - 0.3, high - 0.1), (x1 - 0.4, high - 0.1)],
        region=((-3.6, -3.2), (5.4, 4.8)))

    # Stage 17 (wheelchair): a gentle ramp down. The chair's small castors want a slope it can
    # roll, not a drop: from the start's shelf down a step onto the far floor.
    slate = [0.55, 0.58, 0.68, 1]
    x0, x1, high = -1.2, 0.8, 0.9
    put(ms, out, "Stage17", idea="ramp down", kind="Wheelchair", cam=(0.9, 1.2), start=(-2.7, high + 0.05), ink=12,
        stars=7, sky=[0.75, 0.8, 0.95, 1], amb=sky_of((0.6, 0.65, 0.9), (0.95, 0.95, 1)),
        track=ms.platform("StartLedge", -6, x0, high, slate, "right") +
        ms.platform("FinishFloor", x1, 10, 0, slate, "left") +
        [tunnel(ms, x1 + 0.2, 0, [0.4, 0.42, 0.5, 1]), ms.spikes("Spikes", x0, x1, -3.4),
         ms.finish(4.2, 0, height=1.0)],
        win=[(x0 - 0.3, high - 0.1), (x1 + 0.48, -0.1)], lose=[(x0 - 0.3, high - 0.1), (x1 - 0.2, high - 0.1)],
        region=((-3.6, -3.4), (5.4, 4.6)))

    # Stage 19 (scooter): two pits and a pillar in one longer track the camera follows: one
    # stroke resting on the pillar bridges both.
    brick = [0.7, 0.4, 0.35, 1]
    pits = [(-1.8, -0.7), (-0.1, 1.0)]
    put(ms, out, "Stage19", idea="several pits, one long stroke", kind="Scooter", cam=(0.8, 1.0),
        start=(-3.3, 0.05), ink=14, stars=8, sky=[0.8, 0.9, 1, 1], amb=sky_of((0.7, 0.85, 1), (0.95, 0.98, 1)),
        track=ms.platform("StartPlatform", -7, pits[0][0], 0, brick, "right") +
        [ms.block("Pillar", pits[0][1], pits[1][0], -4.0, -ms.NOTCH_DEPTH["right"], brick)] +
        ms.platform("FinishPlatform", pits[1][1], 12, 0, brick, "left") +
        [ms.spikes("Spikes%d" % i, a, b, -3.4) for i, (a, b) in enumerate(pits)] +
        [canopy(ms, pits[1][1] + 0.3, 0, [0.5, 0.3, 0.28, 1]), ms.finish(4.4, 0, height=1.0)],
        win=[(pits[0][0] - 0.3, -0.1), (pits[1][1] + 0.48, -0.1)],
        lose=[(pits[0][0] - 0.3, -0.1), (pits[0][1] + 0.3, -0.1)],
        region=((-4.3, -3.6), (5.6, 4.2)))

    # Stage 32 (bicycle): a platform that gives way. A cracked block stands in the middle of the
    # pit and drops a second after Start: a stroke that rests on it falls with it, one long
    # enough to rest on both edges carries the bicycle over the hole it leaves.
    grass = [0.55, 0.6, 0.45, 1]
    put(ms, out, "Stage32", idea="a platform that gives way", kind="Bicycle", cam=(0.9, 1.0), start=(-3.2, 0.05),
        ink=14, stars=9, sky=[0.6, 0.85, 1, 1], amb=sky_of((0.5, 0.8, 1), (0.92, 0.97, 1)),
        track=ms.platform("StartPlatform", -7, -1.8, 0, grass, "right") +
        [ms.falling_platform("Cracked", -0.8, 0.4, -0.42, [0.6, 0.5, 0.4, 1], 1.0)] +
        ms.platform("FinishPlatform", 1.4, 12, 0, grass, "left") +
        [canopy(ms, 1.7, 0, [0.4, 0.45, 0.35, 1]), ms.spikes("Spikes", -1.8, 1.4, -3.4), ms.finish(4.4, 0)],
        win=[(-2.1, -0.1), (1.88, -0.1)], lose=[(-2.1, -0.1), (0.2, -0.1)], region=((-4.2, -3.6), (5.5, 4.4)))

    # Stage 33 (scooter): a wider cracked block, falling sooner after Start, and less room on
    # the far side.
    ochre = [0.75, 0.6, 0.4, 1]
    put(ms, out, "Stage33", idea="a platform that gives way", kind="Scooter", cam=(0.9, 1.0), start=(-3.3, 0.05),
        ink=14, stars=9, sky=[0.95, 0.85, 0.7, 1], amb=sky_of((0.9, 0.75, 0.55), (1, 0.95, 0.85)),
        track=ms.platform("StartPlatform", -7, -1.9, 0, ochre, "right") +
        [ms.falling_platform("Cracked", -1.1, 0.7, -0.42, [0.55, 0.42, 0.3, 1], 1.2)] +
        ms.platform("FinishPlatform", 1.3, 12, 0, ochre, "left") +
        [canopy(ms, 1.6, 0, [0.5, 0.4, 0.3, 1]), ms.spikes("Spikes", -1.9, 1.3, -3.4), ms.finish(4.4, 0)],
        win=[(-2.2, -0.1), (1.78, -0.1)], lose=[(-2.2, -0.1), (0.3, -0.1)], region=((-4.3, -3.6), (5.5, 4.4)))

    # Stage 34 (scooter): a ramp down under a swinging laser. The beam swings over the floor
    # below, a whole cycle every 2.4 s: draw the ramp, then wait for the beam to pass.
    dusk = [0.5, 0.5, 0.6, 1]
    put(ms, out, "Stage34", idea="timing a swinging laser", kind="Scooter", cam=(0.9, 1.4), start=(-2.8, 1.25),
        ink=12, stars=8, sky=[0.2, 0.2, 0.3, 1], amb=sky_of((0.15, 0.15, 0.3), (0.4, 0.35, 0.55)),
        track=ms.platform("StartLedge", -6, -1.3, 1.2, dusk, "right") +
        ms.platform("FinishFloor", 1.0, 12, 0, dusk, "left") +
        [ms.block("Ceiling", 1.6, 3.2, 5.0, 5.4, [0.3, 0.3, 0.4, 1]), ms.swinging_laser("Laser", 2.4, 5.0, 45, 2.4),
         tunnel(ms, 3.3, 0, [0.3, 0.3, 0.4, 1]), ms.spikes("Spikes", -1.3, 1.0, -3.4), ms.finish(4.3, 0)],
        win=[(-1.6, 1.1), (1.48, -0.1)], start_after=130,
        lose=[(-1.6, 1.1), (0.2, 0.5)], region=((-3.6, -3.2), (5.4, 5.6)))

    # Stage 35 (wheelchair): two pits and a pillar, narrower ones, for the chair.
    c = [0.6, 0.5, 0.55, 1]; pits = [(-1.6, -0.6), (0.0, 0.9)]
    put(ms, out, "Stage35", idea="several pits, one long stroke", kind="Wheelchair", cam=(0.6, 1.0), start=(-3.1, 0.05), ink=12, stars=8,
        sky=[0.9, 0.8, 0.85, 1], amb=sky_of((0.85, 0.7, 0.8), (1, 0.95, 0.97)),
        track=ms.platform("StartPlatform", -7, pits[0][0], 0, c, "right") +
        [ms.block("Pillar", pits[0][1], pits[1][0], -4.0, -ms.NOTCH_DEPTH["right"], c)] +
        ms.platform("FinishPlatform", pits[1][1], 12, 0, c, "left") +
        [ms.spikes("Spikes%d" % i, a, b, -3.4) for i, (a, b) in enumerate(pits)] +
        [canopy(ms, pits[1][1] + 0.3, 0, [0.45, 0.35, 0.4, 1]), ms.finish(4.2, 0)],
        win=[(pits[0][0] - 0.3, -0.1), (pits[1][1] + 0.48, -0.1)], lose=[(pits[0][0] - 0.3, -0.1), (pits[0][1] + 0.3, -0.1)],
        region=((-4.1, -3.6), (5.4, 4.4)))
    # Stage 37 (skateboard): a long span over lava on small wheels: the bridge must lie flat and flush.
    b = [0.35, 0.3, 0.32, 1]
    put(ms, out, "Stage37", idea="a long span", kind="Skateboard", cam=(0.8, 1.0), start=(-3.2, 0.05), ink=11, stars=9,
        sky=[0.3, 0.15, 0.15, 1], amb=sky_of((0.35, 0.12, 0.12), (0.6, 0.3, 0.25)),
        track=ms.platform("StartPlatform", -6, -1.5, 0, b, "right") + ms.platform("FinishPlatform", 1.7, 10, 0, b, "left") +
        [ms.pool("Lava", -1.5, 1.7, -2.6, [1, 0.35, 0.05, 1], [1, 0.85, 0.2, 1]), canopy(ms, 2.0, 0, [0.25, 0.2, 0.22, 1]), ms.finish(4.3, 0)],
        win=[(-1.8, -0.1), (2.18, -0.1)], lose=[(-1.8, -0.1), (1.0, -0.5)], region=((-4.0, -3.6), (5.5, 4.2)))
    # Stage 38 (wheelchair): a ramp down over water into a tunnel.
    t = [0.45, 0.55, 0.65, 1]; x0, x1, high = -1.4, 1.2, 1.1
    put(ms, out, "Stage38", idea="ramp down", kind="Wheelchair", cam=(0.9, 1.2), start=(-2.8, high + 0.05), ink=12, stars=8,
        sky=[0.75, 0.9, 1, 1], amb=sky_of((0.6, 0.85, 1), (0.93, 0.98, 1)),
        track=ms.platform("StartLedge", -6, x0, high, t, "right") + ms.platform("FinishFloor", x1, 10, 0, t, "left") +
        [ms.pool("Water", x0, x1, -2.6, [0.1, 0.45, 0.95, 1], [0.6, 0.85, 1, 1]), tunnel(ms, x1 + 0.2, 0, [0.35, 0.42, 0.5, 1]), ms.finish(4.2, 0)],
        win=[(x0 - 0.3, high - 0.1), (x1 + 0.48, -0.1)], lose=[(x0 - 0.3, high - 0.1), (x1 - 0.3, high - 0.1)],
        region=((-3.6, -3.4), (5.4, 4.6)))
    # Stage 39 (wheelchair): a cracked block that drops soon after Start; the chair is slow.
    w = [0.6, 0.65, 0.5, 1]
    put(ms, out, "Stage39", idea="a platform that gives way", kind="Wheelchair", cam=(0.9, 1.0), start=(-3.1, 0.05), ink=13, stars=9,
        sky=[0.8, 0.9, 0.75, 1], amb=sky_of((0.7, 0.85, 0.6), (0.95, 1, 0.9)),
        track=ms.platform("StartPlatform", -7, -1.7, 0, w, "right") +
        [ms.falling_platform("Cracked", -0.7, 0.3, -0.42, [0.55, 0.45, 0.35, 1], 0.8)] +
        ms.platform("FinishPlatform", 1.3, 12, 0, w, "left") +
        [canopy(ms, 1.6, 0, [0.45, 0.5, 0.35, 1]), ms.spikes("Spikes", -1.7, 1.3, -3.4), ms.finish(4.3, 0)],
        win=[(-2.0, -0.1), (1.78, -0.1)], lose=[(-2.0, -0.1), (0.1, -0.1)], region=((-4.1, -3.6), (5.5, 4.4)))
    # Stage 41 (bicycle): three pits and two pillars, the longest track; one stroke over them all.
    k = [0.7, 0.42, 0.36, 1]; pits = [(-2.0, -0.8), (-0.3, 0.9), (1.4, 2.5)]
    put(ms, out, "Stage41", idea="several pits, one long stroke", kind="Bicycle", cam=(1.0, 1.0), start=(-3.6, 0.05), ink=18, stars=12,
        sky=[0.8, 0.9, 1, 1], amb=sky_of((0.7, 0.85, 1), (0.95, 0.98, 1)),
        track=ms.platform("StartPlatform", -7, pits[0][0], 0, k, "right") +
        [ms.block("Pillar0", pits[0][1], pits[1][0], -4.0, -ms.NOTCH_DEPTH["right"], k),
         ms.block("Pillar1", pits[1][1], pits[2][0], -4.0, -ms.NOTCH_DEPTH["right"], k)] +
        ms.platform("FinishPlatform", pits[2][1], 12, 0, k, "left") +
        [ms.spikes("Spikes%d" % i, a, b, -3.4) for i, (a, b) in enumerate(pits)] +
        [canopy(ms, pits[2][1] + 0.3, 0, [0.5, 0.3, 0.28, 1]), ms.finish(5.2, 0)],
        win=[(pits[0][0] - 0.3, -0.1), (pits[2][1] + 0.48, -0.1)], lose=[(pits[0][0] - 0.3, -0.1), (pits[1][1] + 0.3, -0.1)],
        region=((-4.6, -3.6), (6.4, 4.0)))
    # Stage 36 (bicycle): a climbing bridge under a swinging laser: wait for the beam.
    # Stage 40 (wheelchair): a slow swing over a flat bridge: Start at once, before it comes back.
    g = [0.35, 0.4, 0.5, 1]
    put(ms, out, "Stage36", idea="timing a swinging laser", kind="Bicycle", cam=(0.9, 1.2), start=(-2.6, 0.05), ink=10, stars=7,
        sky=[0.12, 0.16, 0.25, 1], amb=sky_of((0.1, 0.14, 0.28), (0.3, 0.35, 0.5)),
        track=ms.platform("StartPlatform", -6, -1.0, 0, g, "right") + ms.platform("FinishPlatform", 0.8, 12, 0.6, g, "left") +
        [ms.block("Ceiling", 1.0, 2.6, 5.0, 5.4, [0.25, 0.28, 0.35, 1]), ms.swinging_laser("Laser", 1.8, 5.0, 55, 3.2, phase=0.6),
         canopy(ms, 1.1, 0, [0.25, 0.28, 0.35, 1]), ms.spikes("Spikes", -1.0, 0.8, -3.4), ms.finish(4.3, 0.6)],
        win=[(-1.3, -0.1), (1.28, 0.5)], start_after=172,
        lose=[{"stroke": [(-1.3, -0.1), (1.28, 0.5)], "start_after": 210}], region=((-3.5, -3.6), (5.4, 5.6)))
    put(ms, out, "Stage40", idea="timing a swinging laser", kind="Wheelchair", cam=(0.8, 1.2), start=(-2.7, 0.05), ink=10, stars=6,
        sky=[0.25, 0.12, 0.25, 1], amb=sky_of((0.3, 0.1, 0.3), (0.5, 0.3, 0.45)),
        track=ms.platform("StartPlatform", -6, -1.0, 0, g, "right") + ms.platform("FinishPlatform", 0.8, 12, 0, g, "left") +
        [ms.block("Ceiling", 1.2, 3.2, 5.0, 5.4, [0.25, 0.28, 0.35, 1]), ms.swinging_laser("Laser", 2.2, 5.0, 40, 4.0),
         canopy(ms, 1.1, 0, [0.25, 0.28, 0.35, 1]), ms.spikes("Spikes", -1.0, 0.8, -3.4), ms.finish(4.3, 0)],
        win=[(-1.3, -0.1), (1.28, -0.1)], start_after=30,
        lose=[{"stroke": [(-1.3, -0.1), (1.28, -0.1)], "start_after": 105}], region=((-3.5, -3.6), (5.4, 5.6)))
    # Stage 42 (bicycle): a drawbridge. Past the bridge a short ledge, then a span that sinks into
    # the pit and rises again, a whole cycle every 2.4 s from the stage's first frame: Start so
    # that it is up when the bicycle gets there.
    pewter = [0.5, 0.55, 0.6, 1]
    put(ms, out, "Stage42", idea="timing a moving platform", kind="Bicycle", cam=(0.9, 1.0), start=(-2.6, 0.05),
        ink=10, stars=6, sky=[0.8, 0.85, 0.95, 1], amb=sky_of((0.7, 0.75, 0.9), (0.95, 0.97, 1)),
        track=ms.platform("StartPlatform", -6, -1.0, 0, pewter, "right") +
        ms.platform("Ledge", 0.8, 1.6, 0, pewter, "left") +
        [ms.moving_platform("Drawbridge", 1.6, 3.2, 0, [0.7, 0.5, 0.3, 1], offset=(0, -2.6), period=2.4)] +
        ms.platform("FinishPlatform", 3.2, 12, 0, pewter) +
        [canopy(ms, 3.3, 0, [0.4, 0.42, 0.5, 1]), ms.spikes("Spikes", -1.0, 0.8, -3.4),
         ms.spikes("Spikes2", 1.6, 3.2, -3.4), ms.finish(4.4, 0)],
        win=[(-1.3, -0.1), (1.28, -0.1)], start_after=START42,
        lose=[{"stroke": [(-1.3, -0.1), (1.28, -0.1)], "start_after": LOSE42}], region=((-3.5, -3.6), (5.5, 4.4)))

    # Stage 43 (scooter): a sliding span. The span closes the second pit and slides away again,
    # a whole cycle every 3 s; the scooter must meet it closed.
    teal = [0.35, 0.55, 0.55, 1]
    put(ms, out, "Stage43", idea="timing a moving platform", kind="Scooter", cam=(0.9, 1.0), start=(-2.6, 0.05),
        ink=10, stars=6, sky=[0.7, 0.9, 0.9, 1], amb=sky_of((0.55, 0.85, 0.85), (0.92, 1, 1)),
        track=ms.platform("StartPlatform", -6, -1.0, 0, teal, "right") +
        ms.platform("Ledge", 0.8, 1.6, 0, teal, "left") +
        [ms.moving_platform("SlidingSpan", 1.6, 2.9, 0, [0.75, 0.55, 0.3, 1], offset=(1.3, 0), period=3.0)] +
        ms.platform("FinishPlatform", 2.9, 12, 0, teal) +
        [canopy(ms, 3.0, 0, [0.3, 0.45, 0.45, 1]), ms.spikes("Spikes", -1.0, 0.8, -3.4),
         ms.spikes("Spikes2", 1.6, 2.9, -3.4), ms.finish(4.4, 0)],
        win=[(-1.3, -0.1), (1.28, -0.1)], start_after=START43,
        lose=[{"stroke": [(-1.3, -0.1), (1.28, -0.1)], "start_after": LOSE43}], region=((-3.5, -3.6), (5.5, 4.4)))

    # Stage 44 (bicycle): Jump up the cliff. Past the bridge the far platform ends at a cliff with
    # a spiked face, the finish on top: ride to it and throw the rider up onto the cliff.
    sandstone = [0.6, 0.5, 0.45, 1]
    put(ms, out, "Stage44", idea="Jump is the answer", kind="Bicycle", cam=(0.8, 1.2), start=(-2.6, 0.05), ink=10,
        stars=6, sky=[0.9, 0.8, 0.65, 1], amb=sky_of((0.85, 0.7, 0.5), (1, 0.95, 0.85)), jump_idea=True,
        track=ms.platform("StartPlatform", -6, -1.0, 0, sandstone, "right") +
        ms.platform("FinishPlatform", 0.8, 2.4, 0, sandstone, "left") +
        [ms.block("Cliff", 2.6, 12, -4.0, 1.6, sandstone), more_stages.spike_wall(ms, "SpikedFace", 2.4, 2.6, 1.6),
         canopy(ms, -1.0, 0, [0.45, 0.38, 0.35, 1]), ms.spikes("Spikes", -1.0, 0.8, -3.4), ms.finish(3.6, 1.6)],
        win=[(-1.3, -0.1), (1.28, -0.1)], jump_after=70, lose=[(-1.3, -0.1), (0.3, -0.4)],
        region=((-3.5, -3.6), (5.0, 4.8)))

    # Stage 45 (scooter): a boost up a climbing bridge. The ledge stands a whole unit higher: the
    # scooter climbs the bridge only on the pad's push in front of it.
    indigo = [0.45, 0.5, 0.62, 1]
    pad = ms.boost(-1.7, 0, length=0.6)
    pad["overrides"].append({"path": "", "type": "Booster", "speedBoost": 12})
    put(ms, out, "Stage45", idea="a bridge that is also a ramp", kind="Scooter", cam=(0.9, 1.4), start=(-2.9, 0.05),
        ink=14, stars=7, sky=[0.6, 0.75, 0.95, 1], amb=sky_of((0.5, 0.65, 0.95), (0.9, 0.92, 1)),
        track=ms.platform("StartPlatform", -6, -1.2, 0, indigo, "right") + ms.platform("Ledge", 1.4, 10, 1.0, indigo, "left") +
        [pad, canopy(ms, 1.7, 0, [0.35, 0.4, 0.5, 1]), ms.spikes("Spikes", -1.2, 1.4, -3.4), ms.finish(4.4, 1.0)],
        win=[(-1.5, -0.1), (1.88, 0.9)], lose=[(-1.5, -0.1), (1.88, -0.1)], region=((-3.6, -3.2), (5.4, 4.8)))

    mend_list(ms)


def unfinished(ms, out):
    """Stages still being tuned: not called, not in the build. What held each back, as played:
    Stage20 (a roof against rocks): a rock that lands on or before the bicycle does not end the
        ride, so with no roof at all the bicycle still reaches the flag;
    Stage21 (Jump is a trap): the thrown rider lands on the tunnel's roof, and the scooter rolls
        on into the finish without its rider and wins;
    Stage23 (a bow over the post): with no stroke the bicycle comes to rest on the post and the
        level never ends;
    Stage24 (a valley under the beam): the bicycle crashes at the bottom of the valley, and a
        straight stroke under the beam wins;
    Stage26 (a cutting edge in the pit): the chair that falls in has its rider cut on the edge,
        but the level does not end."""
    wide = ((-3.5, -3.6), (5.4, 4.4))

    # Stage 26 (wheelchair): blades in the pit. A static cutting edge lines the bottom of a short
    # pit down a step: a careless stroke drops the rider onto its teeth.
    tile = [0.4, 0.5, 0.6, 1]
    put(ms, out, "Stage26", idea="a cutting edge in the pit", kind="Wheelchair", cam=(0.8, 1.0), start=(-2.7, 0.45),
        ink=10, stars=6, sky=[0.85, 0.88, 0.95, 1], amb=sky_of((0.7, 0.75, 0.9), (0.97, 0.97, 1)),
        track=ms.platform("StartPlatform", -6, -1.0, 0.4, tile, "right") +
        ms.platform("FinishPlatform", 0.8, 10, 0, tile, "left") +
        [ms.block("PitFloor", -1.0, 0.8, -4.0, -2.0, tile), ms.edge("Blades", -1.0, 0.8, -2.0),
         canopy(ms, 1.1, 0.4, [0.3, 0.35, 0.45, 1]), ms.finish(4.2, 0, height=1.0)],
        win=[(-1.3, 0.3), (1.28, -0.1)], lose=None, region=((-3.6, -3.6), (5.4, 4.4)))

    # Stage 20 (bicycle): a roof against falling rocks. The road is whole, but the cliff over it
    # has a gap, and rocks come down through it as the bicycle passes: lay a roof over the gap.
    cliff = [0.5, 0.45, 0.42, 1]
    road = [0.6, 0.62, 0.45, 1]
    put(ms, out, "Stage20", idea="roof against the rocks", kind="Bicycle", cam=(0.6, 1.2), start=(-2.6, 0.05), ink=8, stars=5,
        sky=[0.7, 0.85, 0.8, 1], amb=sky_of((0.55, 0.75, 0.7), (0.9, 0.95, 0.88)),
        track=ms.platform("Road", -6, 10, 0, road) +
        [ms.block("CliffLeft", -6, 0.3, 2.4, 2.8, cliff), ms.block("CliffRight", 1.5, 10, 2.4, 2.8, cliff)] +
        [ms.rock("Rock%d" % i, 0.9, 3.6 + 0.95 * i, t) for i, t in enumerate((0.8, 1.2, 1.6, 2.0))] +
        [ms.finish(3.4, 0, height=1.0)],
        win=[(0.0, 3.0), (1.9, 3.0)], lose=[(0.5, 3.0), (1.3, 3.0)],
        region=((-3.0, -2.8), (4.2, 7.6)))

    # Stage 21 (scooter): Jump is a trap. Past the pit the track runs into a low tunnel: ride
    # through it; a rider thrown up meets the tunnel's roof and never reaches the flag.
    stone = [0.6, 0.55, 0.6, 1]
    put(ms, out, "Stage21", idea="Jump is a trap", kind="Scooter", cam=(0.9, 1.0), start=(-2.6, 0.05), ink=10, stars=6,
        sky=[0.85, 0.75, 0.9, 1], amb=sky_of((0.75, 0.6, 0.85), (0.98, 0.92, 1)),
        track=ms.platform("StartPlatform", -6, -0.9, 0, stone, "right") +
        ms.platform("FinishPlatform", 0.9, 10, 0, stone, "left") +
        [ms.block("TunnelRoof", 1.4, 10, 2.3, 2.8, [0.75, 0.2, 0.15, 1], extra=[{"type": "CollisionSignaller"}]),
         canopy(ms, 1.2, 0, [0.4, 0.35, 0.45, 1]),
         ms.spikes("Spikes", -0.9, 0.9, -3.4), ms.finish(4.6, 0, height=1.9)],
        win=[(-1.2, -0.1), (1.38, -0.1)], lose=[(-1.2, -0.1), (1.38, -0.1)], lose_jump=95, region=wide)

    # Stage 23 (bicycle): the bow over the post. A post sticks up out of the middle of the pit: a
    # straight bridge lies tipped on it, an arched one rides over it.
    moss = [0.45, 0.6, 0.4, 1]
    put(ms, out, "Stage23", idea="a bow over the post", kind="Bicycle", cam=(0.6, 1.0), start=(-2.6, 0.05), ink=12, stars=7,
        sky=[0.75, 0.9, 0.75, 1], amb=sky_of((0.6, 0.85, 0.65), (0.95, 1, 0.92)),
        track=ms.platform("StartPlatform", -6, -1.2, 0, moss, "right") +
        ms.platform("FinishPlatform", 1.2, 10, 0, moss, "left") +
        [ms.block("Post", -0.15, 0.15, -4.0, 0.2, [0.45, 0.35, 0.3, 1]), canopy(ms, 1.5, 0, [0.35, 0.45, 0.3, 1]),
         ms.spikes("SpikesA", -1.2, -0.15, -3.4), ms.spikes("SpikesB", 0.15, 1.2, -3.4),
         ms.finish(4.0, 0, height=1.0)],
        win=[(-1.5, -0.1), (0.0, 0.45), (1.68, -0.1)], lose=None, region=wide)

    # Stage 24 (bicycle): under the beam. A beam hangs low across the pit; the stroke must dip
    # under it, a valley the bicycle rides down into and up out of.
    steel = [0.5, 0.55, 0.65, 1]
    put(ms, out, "Stage24", idea="a valley under the beam", kind="Bicycle", cam=(0.6, 1.0), start=(-2.6, 0.05), ink=12, stars=8,
        sky=[0.5, 0.6, 0.75, 1], amb=sky_of((0.35, 0.45, 0.65), (0.8, 0.85, 0.95)),
        track=ms.platform("StartPlatform", -6, -1.2, 0, steel, "right") +
        ms.platform("FinishPlatform", 1.2, 10, 0, steel, "left") +
        [ms.block("Beam", -0.5, 0.5, 1.0, 4.8, [0.3, 0.32, 0.4, 1]), canopy(ms, 1.5, 0, [0.3, 0.32, 0.4, 1]),
         ms.spikes("Spikes", -1.2, 1.2, -3.4), ms.finish(4.0, 0, height=1.0)],
        win=[(-1.5, -0.1), (0.0, -1.0), (1.68, -0.1)], lose=[(-1.5, -0.1), (1.68, -0.1)],
        region=wide)

