#!/usr/bin/env python3
"""Makes docs/gallery/contact-sheet.png: every stage of the build at the frame its winning script
first touches the screen (what a player sees before drawing), in play order, left to right and
top to bottom, each shrunk to a sixth, on one picture.
    python3 tools/contact-sheet.py [PATHFALL] [--out FILE] [--frame N]
(default: build/release/app/pathfall). Look at the picture before committing it.
    python3 tools/contact-sheet.py --montage OUT.png A.png B.png ...   any screenshots side by side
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

SHRINK = 6  # 1080x1920 -> 180x320
COLUMNS = 8
GAP = 4  # pixels between the pictures, in the sheet's background colour
BACKGROUND = (24, 22, 30)


def shrunk(path, k):
    """(w, h, rows of RGB bytes) of the PNG at `path`, each k x k block averaged."""
    w, h, ch, rows = gallery.read_png(path)
    ow, oh = w // k, h // k
    out = []
    for y in range(oh):
        block = rows[y * k:(y + 1) * k]
        line = bytearray(ow * 3)
        for c in range(3):
            sums = [0] * ow
            for r in block:
                col = r[c::ch]
                for x in range(ow):
                    sums[x] += sum(col[x * k:(x + 1) * k])
            line[c::3] = bytes(s // (k * k) for s in sums)
        out.append(line)
    return ow, oh, out


def montage(out, pictures, columns=COLUMNS, k=SHRINK):
    tiles = [shrunk(p, k) for p in pictures]
    tw, th = tiles[0][0], tiles[0][1]
    cols = min(columns, len(tiles))
    rows_n = (len(tiles) + cols - 1) // cols
    W, H = cols * tw + (cols + 1) * GAP, rows_n * th + (rows_n + 1) * GAP
    sheet = [bytearray(bytes(BACKGROUND) * W) for _ in range(H)]
    for i, (w, h, rows) in enumerate(tiles):
        x0 = GAP + (i % cols) * (tw + GAP)
        y0 = GAP + (i // cols) * (th + GAP)
        for y in range(min(h, th)):
            sheet[y0 + y][x0 * 3:(x0 + min(w, tw)) * 3] = rows[y][:min(w, tw) * 3]
    gallery.write_png(out, W, H, sheet)


def first_touch(script):
    with open(script) as f:
        return min(e["frame"] for e in json.load(f)["events"] if "touch" in e)


def main(argv):
    if "--montage" in argv:
        i = argv.index("--montage")
        montage(argv[i + 1], argv[i + 2:], columns=len(argv) - i - 2, k=3)
        return
    out = os.path.join(ROOT, "docs", "gallery", "contact-sheet.png")
    if "--out" in argv:
        out = argv[argv.index("--out") + 1]
    frame = int(argv[argv.index("--frame") + 1]) if "--frame" in argv else None
    rest = [a for i, a in enumerate(argv[1:], 1) if not a.startswith("--") and argv[i - 1] not in ("--out", "--frame")]
    exe = rest[0] if rest else os.path.join(ROOT, "build", "release", "app", "pathfall")
    with open(os.path.join(ROOT, "content", "build.json")) as f:
        names = [s["name"] for s in json.load(f)["scenes"]][1:]
    shots = []
    with tempfile.TemporaryDirectory() as tmp:
        for i, name in enumerate(names, 1):
            script = os.path.join(ROOT, "content", "solutions", name + ".json")
            at = frame if frame is not None else first_touch(script)
            big = os.path.join(tmp, "%02d-%s.png" % (i, name))
            subprocess.run([exe, "--headless", "--data-dir", os.path.join(tmp, "data%d" % i), "--stage", str(i),
                            "--script", script, "--screenshot", big, "--at-frame", str(at)],
                           check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            shots.append(big)
            print("%2d %s at frame %d" % (i, name, at))
        os.makedirs(os.path.dirname(out), exist_ok=True)
        montage(out, shots)
    print(os.path.relpath(out, ROOT))


if __name__ == "__main__":
    main(sys.argv)
