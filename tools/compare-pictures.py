#!/usr/bin/env python3
"""Pictures of every stage from two builds, compared pixel by pixel: for a change that must not
change the look (a cheaper way to draw the same thing).
    python3 tools/compare-pictures.py shoot PATHFALL DIR   # DIR/<Stage>-<frame>.png, full size
    python3 tools/compare-pictures.py diff DIR_A DIR_B     # one line per picture in both
Each stage is shot headless from its winning script (seed 1) at three frames: before drawing, 40 frames
after the Start tap and 200 after it (the win). `diff` prints, per picture, the largest difference
of one channel of one pixel (0-255), how many pixels differ at all and by more than 2 levels, and
the mean difference; it exits 1 when a picture differs by more than --max levels anywhere.
"""
import importlib.util
import json
import os
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
_spec = importlib.util.spec_from_file_location("gallery", os.path.join(ROOT, "tools", "make-gallery.py"))
gallery = importlib.util.module_from_spec(_spec)
_spec.loader.exec_module(gallery)

AFTER_START = [None, 40, 200]


def shoot(exe, out):
    os.makedirs(out, exist_ok=True)
    with open(os.path.join(ROOT, "content", "build.json")) as f:
        names = [s["name"] for s in json.load(f)["scenes"]][1:]
    with tempfile.TemporaryDirectory() as tmp:
        for scene in names:
            script = os.path.join(ROOT, "content", "solutions", scene + ".json")
            start = gallery.start_frame(script)
            for after in AFTER_START:
                frame = start - 5 if after is None else start + after
                name = "%s-%d.png" % (scene, frame)
                data = os.path.join(tmp, "data-" + name)
                subprocess.run([exe, "--headless", "--seed", "1", "--data-dir", data, "--stage", str(gallery.build_index(scene)),
                                "--script", script, "--screenshot", os.path.join(out, name), "--at-frame",
                                str(frame)], check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
                print(name)


def diff(a_dir, b_dir, limit):
    worst = 0
    for name in sorted(os.listdir(a_dir)):
        b = os.path.join(b_dir, name)
        if not name.endswith(".png") or not os.path.exists(b):
            continue
        wa, ha, ca, ra = gallery.read_png(os.path.join(a_dir, name))
        wb, hb, cb, rb = gallery.read_png(b)
        if (wa, ha) != (wb, hb):
            print("%s: sizes differ (%dx%d, %dx%d)" % (name, wa, ha, wb, hb))
            worst = 256
            continue
        most = differing = over2 = total = 0
        for la, lb in zip(ra, rb):
            if la == lb:
                continue
            for x in range(wa):
                d = max(abs(la[x * ca + c] - lb[x * cb + c]) for c in range(3))
                if d:
                    differing += 1
                    total += d
                    over2 += d > 2
                    most = max(most, d)
        pixels = wa * ha
        print("%s: max %d, differing %d (%.2f%%), over 2 levels %d, mean %.4f" %
              (name, most, differing, 100.0 * differing / pixels, over2, total / pixels))
        worst = max(worst, most)
    return 0 if worst <= limit else 1


def main():
    if len(sys.argv) >= 4 and sys.argv[1] == "shoot":
        shoot(sys.argv[2], sys.argv[3])
        return 0
    if len(sys.argv) >= 4 and sys.argv[1] == "diff":
        limit = int(sys.argv[5]) if len(sys.argv) >= 6 and sys.argv[4] == "--max" else 255
        return diff(sys.argv[2], sys.argv[3], limit)
    print(__doc__)
    return 2


if __name__ == "__main__":
    sys.exit(main())
