#!/usr/bin/env python3
"""Writes the README's stage table from `pathfall verify --difficulty` output: each stage in play
order with its vehicle, ink, idea and win rate, then each idea with the stages that teach it.
    build/release/app/pathfall verify --difficulty > /tmp/verify.txt
    python3 tools/stage-table.py /tmp/verify.txt          (or - for standard input)
The ideas come from content/solutions/checks.json (the stage generator's idea= of each stage),
the ink from each stage file. The win-rate text of a verify row (all that follows its pose hash)
is copied as it stands, so the table follows whatever verify prints there. The table replaces
what stands between the README's "stage-table" markers; --print writes it to standard output
instead.
"""
import json
import os
import re
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
CONTENT = os.path.join(ROOT, "content")
README = os.path.join(ROOT, "README.md")
BEGIN, END = "<!-- stage-table -->", "<!-- /stage-table -->"
ROW = re.compile(r"^(\d+)\s+(\S+)\s+(\S+)\s+(won|lost)\s+(\d+)\s+([\d.]+)\s+([0-9a-f]{16})\s*(.*)$")


def verify_rows(text):
    """{scene: (index, vehicle, result, rate text)} from verify's output."""
    rows = {}
    for line in text.splitlines():
        m = ROW.match(line.strip())
        if m:
            rows[m.group(2)] = (int(m.group(1)), m.group(3), m.group(4), m.group(8).strip())
    return rows


def ink_of(scene_path):
    with open(os.path.join(CONTENT, scene_path), encoding="utf-8") as f:
        objects = json.load(f)["objects"]
    for o in objects:
        for ov in o.get("overrides", []):
            if ov.get("type") == "LevelManager" and "maxNodeCount" in ov:
                return ov["maxNodeCount"]
    return "?"


def table(text):
    rows = verify_rows(text)
    with open(os.path.join(CONTENT, "build.json"), encoding="utf-8") as f:
        scenes = json.load(f)["scenes"][1:]
    with open(os.path.join(CONTENT, "solutions", "checks.json"), encoding="utf-8") as f:
        checks = json.load(f)["stages"]
    missing = [s["name"] for s in scenes if s["name"] not in rows]
    if missing:
        raise SystemExit("stage-table: no verify row for %s (is this `pathfall verify --difficulty` output?)"
                         % ", ".join(missing))
    out = ["| # | scene | vehicle | ink | idea | result | win rate |", "|--:|---|---|--:|---|---|---|"]
    ideas = {}
    for i, s in enumerate(scenes, 1):
        idx, vehicle, result, rate = rows[s["name"]]
        idea = checks.get(s["name"], {}).get("idea", "?")
        jump = " (the Jump)" if checks.get(s["name"], {}).get("jumpIdea") else ""
        ideas.setdefault(idea, []).append("%d %s" % (i, s["name"]))
        out.append("| %d | %s | %s | %s | %s%s | %s | %s |" % (i, s["name"], vehicle.lower(), ink_of(s["path"]), idea,
                                                             jump, result, rate or "-"))
    out += ["", "%d ideas; each with the stages that teach it, in play order:" % len(ideas), "",
            "| idea | stages |", "|---|---|"]
    out += ["| %s | %s |" % (idea, ", ".join(stages)) for idea, stages in ideas.items()]
    return "\n".join(out)


def main(argv):
    args = [a for a in argv[1:] if a != "--print"]
    if len(args) != 1:
        raise SystemExit(__doc__)
    text = sys.stdin.read() if args[0] == "-" else open(args[0], encoding="utf-8").read()
    t = table(text)
    if "--print" in argv:
        print(t)
        return
    with open(README, encoding="utf-8") as f:
        readme = f.read()
    if BEGIN not in readme or END not in readme:
        raise SystemExit("stage-table: README.md has no %s ... %s markers" % (BEGIN, END))
    head, rest = readme.split(BEGIN, 1)
    _, tail = rest.split(END, 1)
    with open(README, "w", encoding="utf-8") as f:
        f.write(head + BEGIN + "\n" + t + "\n" + END + tail)


if __name__ == "__main__":
    main(sys.argv)
