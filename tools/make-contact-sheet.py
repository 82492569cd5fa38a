#!/usr/bin/env python3
"""Makes docs/gallery/stages.png: every stage of the build at the frame before its solution's
stroke begins (what a player first sees, first-meeting cards and all), each shrunk to a sixth, in
build order eight to a row: row r, column c is build index 8r + c + 1.
    python3 tools/make-contact-sheet.py [PATHFALL]      (default: build/release/app/pathfall)
Look at the picture before committing it.
"""
import importlib.util
import json
import os
import subprocess
import sys
import tempfile
from concurrent.futures import ThreadPoolExecutor

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
OUT = os.path.join(ROOT, "docs", "gallery", "stages.png")
SHRINK = 6  # 1080x1920 -> 180x320
COLUMNS = 8
GAP = 4  # pixels between tiles

_spec = importlib.util.spec_from_file_location("gallery", os.path.join(ROOT, "tools", "make-gallery.py"))
gallery = importlib.util.module_from_spec(_spec)
_spec.loader.exec_module(gallery)


def first_touch(scene):
    with open(os.path.join(ROOT, "content", "solutions", scene + ".json")) as f:
        return min(e["frame"] for e in json.load(f)["events"] if "touch" in e)


def shot(exe, tmp, index, scene):
    big = os.path.join(tmp, "%02d.png" % index)
    small = os.path.join(tmp, "%02d-small.png" % index)
    subprocess.run([exe, "--headless", "--data-dir", os.path.join(tmp, "data%02d" % index), "--stage", str(index),
                    "--seed", "1", "--screenshot", big, "--at-frame", str(first_touch(scene) - 1)],
                   check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    gallery.shrink(big, small, SHRINK)
    return gallery.read_png(small)


def main():
    exe = sys.argv[1] if len(sys.argv) > 1 else os.path.join(ROOT, "build", "release", "app", "pathfall")
    with open(os.path.join(ROOT, "content", "build.json")) as f:
        scenes = [s["name"] for s in json.load(f)["scenes"]][1:]
    with tempfile.TemporaryDirectory() as tmp, ThreadPoolExecutor(os.cpu_count() or 4) as pool:
        tiles = list(pool.map(lambda a: shot(exe, tmp, a[0], a[1]), enumerate(scenes, 1)))
    w, h = tiles[0][0], tiles[0][1]
    rows_n = (len(tiles) + COLUMNS - 1) // COLUMNS
    width, height = COLUMNS * (w + GAP) - GAP, rows_n * (h + GAP) - GAP
    rows = [bytearray([40, 40, 44] * width) for _ in range(height)]
    for i, (tw, th, ch, pix) in enumerate(tiles):
        ox, oy = (i % COLUMNS) * (w + GAP), (i // COLUMNS) * (h + GAP)
        for y in range(th):
            line = pix[y]
            rows[oy + y][ox * 3:(ox + tw) * 3] = bytes(b for x in range(tw) for b in line[x * ch:x * ch + 3])
    os.makedirs(os.path.dirname(OUT), exist_ok=True)
    gallery.write_png(OUT, width, height, rows)
    print("docs/gallery/stages.png: %d stages, %d to a row, build order" % (len(tiles), COLUMNS))


if __name__ == "__main__":
    main()
