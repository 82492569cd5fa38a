#!/usr/bin/env python3
"""The stage generator refuses a stage with a mistake in it, naming the stage and the object, and
writes nothing for it; a good stage is written with its winning and losing scripts.
    python3 tests/content/stage_refusals_test.py
"""
import os
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
sys.path.insert(0, os.path.join(ROOT, "content", "scenes"))
sys.dont_write_bytecode = True
import make_stages as ms  # noqa: E402

G = [0.5, 0.6, 0.4, 1]


def good(**change):
    """A small stage of the build that the generator takes, with `change` applied to its options."""
    track = (ms.platform("StartPlatform", -6, -0.9, 0, G, "right") + ms.platform("FinishPlatform", 0.9, 10, 0, G, "left") +
             [ms.spikes("Spikes", -0.9, 0.9, -3.4), ms.finish(2.9, 0)])
    opts = dict(cam=(0, 1.0), kind="Bicycle", start=(-2.6, 0.05), max_nodes=10, track=track,
                stroke=[(-1.2, -0.1), (1.38, -0.1)], idea="bridge the pit", losing=ms.NO_STROKE, stars=6)
    opts.update(change)
    return opts


def track_with(*extra):
    return good()["track"] + list(extra)


# (what, options, words the message must hold besides the stage's name)
CASES = [
    ("an unknown option", good(jmp_after=40), ["stage()", "jmp_after"]),
    ("no idea", good(idea=None), ["idea"]),
    ("no losing script", good(losing=None), ["losing"]),
    ("an unknown vehicle", good(kind="Unicycle"), ["kind", "Unicycle"]),
    ("ink out of range", good(max_nodes=0), ["max_nodes", "0"]),
    ("Start too soon after the lift", good(start_after=5), ["start_after"]),
    ("a rock timer out of range", good(track=track_with(ms.rock("Rock", 1.5, 4, -1))), ["Rock", "timer"]),
    ("a cutter spinning too fast", good(track=track_with(ms.cutter("Cutter", 2, 3, speed=90))),
     ["Cutter/Blades", "rotationSpeed"]),
    ("a block in the waiting vehicle's place", good(track=track_with(ms.block("Crate", -2.8, -2.2, 0.5, 1.0, G))),
     ["Crate", "overlaps"]),
    ("no platform under the start", good(start=(-2.6, 1.05)), ["start", "no platform"]),
    ("the finish off the screen", good(track=good()["track"][:-1] + [ms.finish(6.0, 0)]),
     ["FinishLine", "off the drawing screen"]),
    ("a stroke that starts inside a block", good(stroke=[(-2.0, -0.5), (1.38, -0.1)]),
     ["stroke", "StartPlatform"]),
    ("a stroke longer than the ink", good(max_nodes=4), ["stroke", "ink"]),
    ("two objects of one name", good(track=track_with(ms.block("Spikes", 5, 6, 0, 1, G))), ["Spikes", "name"]),
    ("a losing play with an unknown key", good(losing={"stroke": None, "jump": 30}), ["losing", "jump"]),
]


def main():
    faults = []
    with tempfile.TemporaryDirectory() as out:
        for what, opts, words in CASES:
            try:
                ms.stage(out, "Stage99", **opts)
            except ms.StageMistake as e:
                msg = str(e)
                missing = [w for w in ["Stage99"] + words if w not in msg]
                if missing:
                    faults.append("%s: the refusal %r does not name %s" % (what, msg, missing))
                if os.path.exists(os.path.join(out, "scenes", "Stage99.json")):
                    faults.append("%s: refused, yet the stage was written" % what)
            else:
                faults.append("%s: not refused" % what)
        ms.stage(out, "Stage99", **good())
        for rel in ("scenes/Stage99.json", "solutions/Stage99.json", "solutions/Stage99.lose.json"):
            if not os.path.exists(os.path.join(out, rel)):
                faults.append("a good stage: %s not written" % rel)
    for f in faults:
        print(f)
    print("%d refusal cases, %d faults" % (len(CASES), len(faults)))
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
