#!/usr/bin/env python3
"""Turns `pathfall verify --difficulty` output into the README's stage table.

    build/release/app/pathfall verify --difficulty --attempts 2000 > difficulty.txt
    tools/stage-table.py difficulty.txt                  # prints the table
    tools/stage-table.py difficulty.txt --readme README.md   # replaces the table in the README

Each stage's idea comes from the content: `content/ideas.json` ({"Stage1": "the idea", ...}, or a
list of {"stage": ..., "idea": ...}), else an "idea" field of the stage's scene file (at its top
or in its "metadata"); a stage with neither leaves the column blank. The ink is the scene's
LevelManager maxNodeCount. Inversions of the curve (a stage whose win rate without Jump is above
the one before it, with intervals that do not overlap) are listed on standard error, and the exit
status is then 1.
"""
import argparse
import json
import os
import re
import sys

# index scene vehicle result frames seconds hash  W% [lo, hi]  W% [lo, hi]  attempts
ROW = re.compile(
    r"^(?P<index>\d+)\s+(?P<scene>\S+)\s+(?P<vehicle>\S+)\s+(?P<result>won|lost)\s+\d+\s+[\d.]+\s+[0-9a-f]{16}"
    r"\s+(?P<with>[\d.]+)% \[(?P<with_lo>[\d.]+), (?P<with_hi>[\d.]+)\]"
    r"\s+(?P<without>[\d.]+)% \[(?P<without_lo>[\d.]+), (?P<without_hi>[\d.]+)\]\s+(?P<attempts>\d+)\s*$")
HEADER = "| # | scene | vehicle | ink | idea | win rate [95%] | without Jump [95%] | attempts |"
RULE = "|--:|---|---|--:|---|--:|--:|--:|"


def read_json(path):
    try:
        with open(path, encoding="utf-8") as f:
            return json.load(f)
    except (OSError, ValueError):
        return None


def ideas_file(content):
    data = read_json(os.path.join(content, "ideas.json"))
    if isinstance(data, dict) and isinstance(data.get("ideas"), (dict, list)):
        data = data["ideas"]
    ideas = {}
    if isinstance(data, dict):
        ideas = {k: v for k, v in data.items() if isinstance(v, str)}
    elif isinstance(data, list):
        for entry in data:
            if isinstance(entry, dict) and isinstance(entry.get("stage"), str) and isinstance(entry.get("idea"), str):
                ideas[entry["stage"]] = entry["idea"]
    return ideas


def find_level_ink(node):
    if isinstance(node, dict):
        if node.get("type") == "LevelManager" and isinstance(node.get("maxNodeCount"), int):
            return node["maxNodeCount"]
        children = node.values()
    elif isinstance(node, list):
        children = node
    else:
        return None
    for child in children:
        ink = find_level_ink(child)
        if ink is not None:
            return ink
    return None


def scene_facts(content, scene):
    """(idea, ink) from the stage's scene file, by the build list's path for it."""
    build = read_json(os.path.join(content, "build.json")) or {}
    path = None
    for entry in build.get("scenes", []) if isinstance(build, dict) else []:
        if isinstance(entry, dict) and entry.get("name") == scene and isinstance(entry.get("path"), str):
            path = entry["path"]
    data = read_json(os.path.join(content, path)) if path else None
    if not isinstance(data, dict):
        return "", None
    idea = data.get("idea")
    if not isinstance(idea, str) and isinstance(data.get("metadata"), dict):
        idea = data["metadata"].get("idea")
    return (idea if isinstance(idea, str) else ""), find_level_ink(data)


def parse_rows(text):
    rows = []
    for line in text.splitlines():
        m = ROW.match(line.rstrip())
        if m:
            rows.append(m.groupdict())
    return rows


def make_table(rows, content):
    ideas = ideas_file(content)
    lines = [HEADER, RULE]
    for r in rows:
        idea, ink = scene_facts(content, r["scene"])
        idea = ideas.get(r["scene"], idea).replace("|", "/")
        lines.append("| {} | {} | {} | {} | {} | {} % [{}, {}] | {} % [{}, {}] | {} |".format(
            r["index"], r["scene"], r["vehicle"], "" if ink is None else ink, idea, r["with"], r["with_lo"],
            r["with_hi"], r["without"], r["without_lo"], r["without_hi"], r["attempts"]))
    return lines


def inversions(rows):
    """Stages whose rate without Jump rises above the stage before, the intervals apart."""
    found = []
    for a, b in zip(rows, rows[1:]):
        if float(b["without_lo"]) > float(a["without_hi"]):
            found.append("{} ({} %) after {} ({} %): the intervals [{}, {}] and [{}, {}] do not overlap".format(
                b["scene"], b["without"], a["scene"], a["without"], b["without_lo"], b["without_hi"],
                a["without_lo"], a["without_hi"]))
    return found


def replace_table(readme_text, table):
    """The README with its stage table (the block of lines from the one starting "| # | scene |") replaced."""
    lines = readme_text.split("\n")
    start = next((i for i, l in enumerate(lines) if l.startswith("| # | scene |")), None)
    if start is None:
        return None
    end = start
    while end < len(lines) and lines[end].startswith("|"):
        end += 1
    return "\n".join(lines[:start] + table + lines[end:])


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("output", help="the output of pathfall verify --difficulty (- for standard input)")
    parser.add_argument("--content", default=os.path.join(os.path.dirname(__file__), "..", "content"))
    parser.add_argument("--readme", help="replace the stage table of this README in place")
    args = parser.parse_args(argv)
    text = sys.stdin.read() if args.output == "-" else open(args.output, encoding="utf-8").read()
    rows = parse_rows(text)
    if not rows:
        print("stage-table: no stage row with win rates in " + args.output + " (run verify --difficulty)",
              file=sys.stderr)
        return 2
    table = make_table(rows, args.content)
    if args.readme:
        with open(args.readme, encoding="utf-8") as f:
            updated = replace_table(f.read(), table)
        if updated is None:
            print("stage-table: " + args.readme + " has no stage table (a line starting \"| # | scene |\")",
                  file=sys.stderr)
            return 2
        with open(args.readme + ".tmp", "w", encoding="utf-8") as f:
            f.write(updated)
        os.replace(args.readme + ".tmp", args.readme)
    else:
        print("\n".join(table))
    bad = inversions(rows)
    for line in bad:
        print("stage-table: the curve rises: " + line, file=sys.stderr)
    return 1 if bad else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
