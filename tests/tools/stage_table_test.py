#!/usr/bin/env python3
"""tools/stage-table.py turns verify --difficulty rows into the README's table: each stage's idea
from content/ideas.json, else from its scene file, else blank; the ink from its LevelManager; a
stage whose rate without Jump rises clear above the one before is reported with exit 1; --readme
replaces only the table.
    python3 tests/tools/stage_table_test.py
"""
import json
import os
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
TOOL = os.path.join(ROOT, "tools", "stage-table.py")

HEADER = "index  scene         vehicle     result  frames   seconds  pose hash         win rate [95%]"
ROWS = [
    "1      Alpha         bicycle     won        293      4.88  0123456789abcdef  57.4% [55.2, 59.5]   "
    "40.1% [38.0, 42.3]   2000",
    "2      Beta          scooter     won        310      5.17  fedcba9876543210  30.0% [28.0, 32.1]   "
    "20.0% [18.3, 21.8]   2000",
    "3      Gamma         wheelchair  lost       400      6.67  00000000000000ff  10.0% [8.8, 11.4]   "
    "1.0% [0.6, 1.6]   2000",
]
RISING = ("4      Delta         skateboard  won        200      3.33  0000000000000001  50.0% [47.8, 52.2]   "
          "30.0% [28.0, 32.1]   2000")


def content(tmp, ideas):
    os.makedirs(os.path.join(tmp, "scenes"))
    scenes = [{"name": "EntryScene", "path": "scenes/EntryScene.json"}]
    for name, ink, meta in [("Alpha", 10, None), ("Beta", 7, {"idea": "a ramp down"}), ("Gamma", 12, None),
                            ("Delta", 8, None)]:
        scene = {"objects": [{"name": "Level", "components": [{"type": "LevelManager", "maxNodeCount": ink}]}]}
        if meta:
            scene["metadata"] = meta
        with open(os.path.join(tmp, "scenes", name + ".json"), "w") as f:
            json.dump(scene, f)
        scenes.append({"name": name, "path": "scenes/" + name + ".json"})
    with open(os.path.join(tmp, "build.json"), "w") as f:
        json.dump({"scenes": scenes}, f)
    if ideas is not None:
        with open(os.path.join(tmp, "ideas.json"), "w") as f:
            json.dump(ideas, f)


def run(args, text):
    return subprocess.run([sys.executable, TOOL] + args, input=text, capture_output=True, text=True)


def main():
    failures = []
    with tempfile.TemporaryDirectory() as tmp:
        content(tmp, {"Alpha": "bridge a pit | the first stroke"})
        text = "\n".join([HEADER] + ROWS + ["3 of 3 stages won"]) + "\n"
        r = run(["-", "--content", tmp], text)
        lines = r.stdout.strip().split("\n")
        if r.returncode != 0:
            failures.append("a falling curve exits " + str(r.returncode) + ": " + r.stderr)
        expected = [
            "| 1 | Alpha | bicycle | 10 | bridge a pit / the first stroke | 57.4 % [55.2, 59.5] | "
            "40.1 % [38.0, 42.3] | 2000 |",
            "| 2 | Beta | scooter | 7 | a ramp down | 30.0 % [28.0, 32.1] | 20.0 % [18.3, 21.8] | 2000 |",
            "| 3 | Gamma | wheelchair | 12 |  | 10.0 % [8.8, 11.4] | 1.0 % [0.6, 1.6] | 2000 |",
        ]
        if lines[2:] != expected:
            failures.append("rows:\n" + "\n".join(lines[2:]) + "\nexpected:\n" + "\n".join(expected))

        # A rate that rises clear of the one before is named; one within the interval is not.
        r = run(["-", "--content", tmp], "\n".join([HEADER] + ROWS + [RISING]) + "\n")
        if r.returncode != 1 or "Delta (30.0 %) after Gamma (1.0 %)" not in r.stderr or "Beta" in r.stderr:
            failures.append("a rising curve: exit " + str(r.returncode) + ", " + r.stderr)

        # No rows with rates (verify without --difficulty) is an error, not an empty table.
        r = run(["-", "--content", tmp], HEADER + "\n1      Alpha  bicycle  won  293  4.88  0123456789abcdef\n")
        if r.returncode != 2:
            failures.append("rows without rates: exit " + str(r.returncode))

        readme = os.path.join(tmp, "README.md")
        with open(readme, "w") as f:
            f.write("# Game\n\nThe stages:\n\n| # | scene | old |\n|--:|---|---|\n| 1 | Old | x |\n\nAfter.\n")
        r = run(["-", "--content", tmp, "--readme", readme], text)
        after = open(readme).read()
        if r.returncode != 0 or "| 1 | Old |" in after or not after.startswith("# Game\n\nThe stages:\n\n| # |") \
                or not after.endswith("| 2000 |\n\nAfter.\n") or after.count("| 2000 |") != 3:
            failures.append("README after --readme:\n" + after)
    for f in failures:
        print("FAIL: " + f)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
