#!/usr/bin/env python3
"""Regenerates the generated content (stages, solutions, stage and vehicle prefabs) into a
temporary folder and fails on any difference with the committed files, or on a committed file
that says it is generated but that no generator writes any more.
    python3 tests/content/generated_content_test.py [CONTENT_DIR]
"""
import filecmp
import json
import os
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
GENERATORS = ["content/prefabs/make_vehicles.py", "content/scenes/make_stages.py"]


def files_under(folder):
    for dirpath, _, names in os.walk(folder):
        for n in names:
            yield os.path.relpath(os.path.join(dirpath, n), folder)


def generated_by(path):
    """The generator a committed JSON file names in its "generatedBy" key, or None."""
    try:
        with open(path) as f:
            doc = json.load(f)
    except (OSError, ValueError):
        return None
    return doc.get("generatedBy") if isinstance(doc, dict) else None


MAX_STAGE_LINES = 400


def ground_faults(name, path):
    """A stage's blocks stand on the world's ground on every screen: the ground's top at the feet
    of the lowest solid block and its front face flush with theirs or nearer, so no block shows
    its foot in mid-air over the plain behind."""
    with open(path, encoding="utf-8") as f:
        objects = json.load(f)["objects"]
    feet, front = None, None
    for o in objects:
        box = next((c for c in o.get("components", []) if c.get("type") == "BoxCollider" and not c.get("isTrigger")), None)
        if box and "position" in o and not o.get("rotation"):
            bottom = o["position"][1] - box["size"][1] / 2
            near = o["position"][2] - box["size"][2] / 2
            feet = bottom if feet is None else min(feet, bottom)
            front = near if front is None else min(front, near)
    scenery = next((o for o in objects if o.get("name") == "Scenery"), {"children": []})
    top = next((o for o in scenery["children"] if o.get("name") == "WorldGroundTop"), None)
    if feet is None or top is None:
        return ["%s: no blocks or no WorldGroundTop to stand them on" % name]
    size = next(c["size"] for c in top["components"] if c.get("type") == "MeshFilter")
    faults = []
    if abs(top["position"][1] + size[1] / 2 - feet) > 1e-3:
        faults.append("%s: the ground's top is at %.3f, the blocks' feet at %.3f" % (name, top["position"][1] + size[1] / 2, feet))
    if top["position"][2] - size[2] / 2 > front + 1e-3:
        faults.append("%s: the ground's front stands behind the blocks' front" % name)
    return faults


def script_faults(content, name):
    """A stage of the build has a winning script, a losing one (the scenario tests play both) and
    an entry in the content checks' file with its idea."""
    faults = []
    for rel in ("solutions/%s.json" % name, "solutions/%s.lose.json" % name):
        if not os.path.exists(os.path.join(content, rel)):
            faults.append("%s: missing (%s has no %s script)" % (rel, name, "losing" if "lose" in rel else "winning"))
    try:
        with open(os.path.join(content, "solutions", "checks.json"), encoding="utf-8") as f:
            entry = json.load(f)["stages"].get(name)
    except (OSError, ValueError, KeyError):
        entry = None
    if not entry or not entry.get("idea"):
        faults.append("solutions/checks.json: no idea named for %s" % name)
    return faults


def main():
    content = os.path.abspath(sys.argv[1]) if len(sys.argv) > 1 else os.path.join(ROOT, "content")
    faults = []
    with tempfile.TemporaryDirectory() as out:
        for g in GENERATORS:
            subprocess.run([sys.executable, os.path.join(ROOT, g), out], check=True)
        made = set(files_under(out))
        for rel in sorted(made):
            committed = os.path.join(content, rel)
            if not os.path.exists(committed):
                faults.append("%s: generated but not committed" % rel)
            elif not filecmp.cmp(committed, os.path.join(out, rel), shallow=False):
                faults.append("%s: differs from what its generator writes" % rel)
        for rel in sorted(set(files_under(content)) - made):
            if rel.endswith(".json") and generated_by(os.path.join(content, rel)) in GENERATORS:
                faults.append("%s: says it is generated but no generator writes it" % rel)
    # A stage file stays short enough to read: mostly its own track, the shared set-up in prefabs.
    with open(os.path.join(content, "build.json"), encoding="utf-8") as f:
        scenes = json.load(f)["scenes"]
    for scene in scenes:
        with open(os.path.join(content, scene["path"]), encoding="utf-8") as f:
            lines = sum(1 for _ in f)
        if lines > MAX_STAGE_LINES:
            faults.append("%s: %d lines, more than %d" % (scene["path"], lines, MAX_STAGE_LINES))
        if scene["name"].startswith("Stage"):
            faults += ground_faults(scene["path"], os.path.join(content, scene["path"]))
            faults += script_faults(content, scene["name"])
    for f in faults:
        print("content/" + f)
    if faults:
        print("Run python3 %s after an edit and commit the result." % " and ".join(GENERATORS))
        return 1
    print("generated content matches (%d files)" % len(made))
    return 0


if __name__ == "__main__":
    sys.exit(main())
