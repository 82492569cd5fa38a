#!/usr/bin/env python3
"""The gallery's PNG reader undoes every row filter a PNG writer may choose, and the shrink
averages each block of pixels, so the README's pictures are the screenshots, only smaller.
    python3 tests/tools/gallery_png_test.py
"""
import os
import random
import runpy
import struct
import sys
import tempfile
import types
import zlib

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
# The tool's file name has a dash, so it is read as a script (its main() does not run) and its
# functions taken from there.
gallery = types.SimpleNamespace(**runpy.run_path(os.path.join(ROOT, "tools", "make-gallery.py")))


def paeth(a, b, c):
    p = a + b - c
    pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
    return a if pa <= pb and pa <= pc else b if pb <= pc else c


def encode(w, h, ch, rows, filters):
    """A PNG whose row y is written with filter filters[y % len(filters)]."""
    raw, prev = b"", bytes(w * ch)
    for y, row in enumerate(rows):
        f = filters[y % len(filters)]
        out = bytearray()
        for i, v in enumerate(row):
            a = row[i - ch] if i >= ch else 0
            b = prev[i]
            c = prev[i - ch] if i >= ch else 0
            pred = [0, a, b, (a + b) // 2, paeth(a, b, c)][f]
            out.append((v - pred) & 255)
        raw += bytes([f]) + bytes(out)
        prev = row

    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body) & 0xffffffff)
    ctype = 2 if ch == 3 else 6
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, ctype, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(raw)) + chunk(b"IEND", b""))


def main():
    rng = random.Random(7)
    faults = []
    with tempfile.TemporaryDirectory() as tmp:
        # Every filter, in RGB and RGBA, on random pixels (the worst case for the predictors).
        for ch in (3, 4):
            w, h = 7, 10
            rows = [bytes(rng.randrange(256) for _ in range(w * ch)) for _ in range(h)]
            path = os.path.join(tmp, "f%d.png" % ch)
            with open(path, "wb") as f:
                f.write(encode(w, h, ch, rows, [0, 1, 2, 3, 4]))
            got = gallery.read_png(path)
            if got[:3] != (w, h, ch) or [bytes(r) for r in got[3]] != rows:
                faults.append("read_png: %d channels do not round-trip through the five filters" % ch)
        # Shrink by 3: each output pixel is its block's mean, alpha dropped.
        w, h, k = 6, 3, 3
        rows = [bytes(v for x in range(w) for v in ((30 * x + y) % 256, 200, 10 * y, 99)) for y in range(h)]
        src, dst = os.path.join(tmp, "big.png"), os.path.join(tmp, "small.png")
        with open(src, "wb") as f:
            f.write(encode(w, h, 4, rows, [4]))
        gallery.shrink(src, dst, k)
        sw, sh, sch, srows = gallery.read_png(dst)
        want = [bytes([(sum(30 * x + y for x in range(bx * k, bx * k + k) for y in range(h))) // 9 % 256, 200, 10,
                       ][c] for bx in range(2) for c in range(3))]
        if (sw, sh, sch) != (2, 1, 3) or [bytes(r) for r in srows] != want:
            faults.append("shrink: got %s %s, want 2x1 RGB %s" % ((sw, sh, sch), [list(r) for r in srows],
                                                                  [list(r) for r in want]))
    for f in faults:
        print(f)
    print("gallery PNG: %s" % ("FAILED" if faults else "ok"))
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
