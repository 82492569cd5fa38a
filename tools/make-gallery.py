#!/usr/bin/env python3
"""Makes the README's gallery: one screenshot per group of stages and one of the unlock screen,
each played headless from the stage's winning script, shrunk to a small PNG in docs/gallery/.
    python3 tools/make-gallery.py [PATHFALL]      (default: build/release/app/pathfall)
Build the game first (./play.sh or a Release build). Look at every picture before committing.
"""
import json
import os
import struct
import subprocess
import sys
import tempfile
import zlib

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
OUT = os.path.join(ROOT, "docs", "gallery")
SHRINK = 3  # 1080x1920 -> 360x640

# (file, scene, what the picture shows, frames after the Start tap; None: before drawing)
SHOTS = [
    ("1-stroke.png", "Stage1", "draw a bridge", 40),
    ("2-ramp.png", "Stage11", "a ramp up to the ledge", 70),
    ("3-jump.png", "Stage4", "Jump over the saws", 80),
    ("4-boost.png", "Stage13", "a boost up a ramp", 75),
    ("5-laser.png", "Stage5", "a laser", 80),
    ("6-cutter.png", "Stage8", "a cutter over lava", 60),
    ("7-all.png", "Stage10", "everything at once", 60),
    ("8-unlock.png", "Stage1", "the unlock screen after a win", 230),
]


def build_index(scene):
    with open(os.path.join(ROOT, "content", "build.json")) as f:
        names = [s["name"] for s in json.load(f)["scenes"]]
    return names.index(scene)


def start_frame(script):
    with open(script) as f:
        return next(e["frame"] for e in json.load(f)["events"] if e.get("tap") == "StartButton")


def read_png(path):
    """8-bit RGB or RGBA, not interlaced: (width, height, channels, rows of bytes)."""
    with open(path, "rb") as f:
        data = f.read()
    assert data[:8] == b"\x89PNG\r\n\x1a\n", path
    pos, idat, w = 8, b"", 0
    while pos < len(data):
        n, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + n]
        if kind == b"IHDR":
            w, h, depth, ctype, _, _, interlace = struct.unpack(">IIBBBBB", body)
            assert depth == 8 and ctype in (2, 6) and not interlace, (depth, ctype, interlace)
            ch = 3 if ctype == 2 else 4
        elif kind == b"IDAT":
            idat += body
        pos += 12 + n
    raw = zlib.decompress(idat)
    stride = w * ch
    rows, prev = [], bytearray(stride)
    for y in range(h):
        ftype, line = raw[y * (stride + 1)], bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - ch] if i >= ch else 0
            b = prev[i]
            c = prev[i - ch] if i >= ch else 0
            if ftype == 1:
                line[i] = (line[i] + a) & 255
            elif ftype == 2:
                line[i] = (line[i] + b) & 255
            elif ftype == 3:
                line[i] = (line[i] + (a + b) // 2) & 255
            elif ftype == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append(line)
        prev = line
    return w, h, ch, rows


def write_png(path, w, h, rows):
    """RGB, 8-bit."""
    raw = b"".join(b"\x00" + bytes(r) for r in rows)

    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body) & 0xffffffff)
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 2, 0, 0, 0)) +
                chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def shrink(src, dst, k=SHRINK):
    """Averages each k x k block into one pixel."""
    w, h, ch, rows = read_png(src)
    ow, oh = w // k, h // k
    out = []
    for y in range(oh):
        block = rows[y * k:(y + 1) * k]
        line = bytearray(ow * 3)
        for x in range(ow):
            for c in range(3):
                s = 0
                for r in block:
                    base = x * k * ch + c
                    s += sum(r[base + j * ch] for j in range(k))
                line[x * 3 + c] = s // (k * k)
        out.append(line)
    write_png(dst, ow, oh, out)


def main():
    exe = sys.argv[1] if len(sys.argv) > 1 else os.path.join(ROOT, "build", "release", "app", "pathfall")
    os.makedirs(OUT, exist_ok=True)
    with tempfile.TemporaryDirectory() as tmp:
        for name, scene, what, after in SHOTS:
            script = os.path.join(ROOT, "content", "solutions", scene + ".json")
            frame = start_frame(script) + after
            big = os.path.join(tmp, name)
            data = os.path.join(tmp, "data-" + name)  # a fresh settings store: the first launch
            subprocess.run([exe, "--headless", "--data-dir", data, "--stage", str(build_index(scene)),
                            "--script", script, "--screenshot", big, "--at-frame", str(frame)],
                           check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            shrink(big, os.path.join(OUT, name))
            print("docs/gallery/%s: %s, %s, frame %d" % (name, scene, what, frame))


if __name__ == "__main__":
    main()
