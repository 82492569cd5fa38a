#!/usr/bin/env python3
"""Draws the web app's icons: a hand-drawn line over a gap, a cart with its rider on it, and the
finish flag beyond, on the evening sky of the game's splash. Drawn at 4x and scaled down smooth.
  tools/web-icons.py --out build/web/icons
Writes icon-192.png, icon-512.png, icon-180.png (home screens that take no manifest) and
icon-maskable-512.png (everything inside the middle 80%, for launchers that cut their own shape).
"""
import argparse
import math
import pathlib
import sys

from PIL import Image, ImageDraw

SKY_TOP, SKY_BOTTOM = (58, 96, 160), (29, 43, 69)
INK = (255, 210, 74)
GROUND = (16, 24, 40)


def draw(size, inset):
    """The picture at size x size, its subject kept inside the middle (1 - 2 * inset) of it."""
    s = size * 4
    img = Image.new("RGB", (s, s))
    d = ImageDraw.Draw(img)
    for y in range(s):
        t = y / (s - 1)
        d.line([(0, y), (s, y)], fill=tuple(round(a + (b - a) * t) for a, b in zip(SKY_TOP, SKY_BOTTOM)))
    box = s * (1 - 2 * inset)
    ox = oy = s * inset

    def p(x, y):  # a point of the subject's unit square
        return (ox + x * box, oy + y * box)

    # Two ledges and the gap between them.
    d.polygon([p(0.0, 0.72), p(0.26, 0.72), p(0.26, 1.0), p(0.0, 1.0)], fill=GROUND)
    d.polygon([p(0.74, 0.64), p(1.0, 0.64), p(1.0, 1.0), p(0.74, 1.0)], fill=GROUND)
    # The drawn line: a sagging curve from ledge to ledge, thick with round ends.
    pts = []
    for i in range(41):
        t = i / 40
        x = 0.18 + 0.64 * t
        y = 0.72 - 0.08 * t + 0.10 * math.sin(math.pi * t)
        pts.append(p(x, y))
    width = round(box * 0.06)
    d.line(pts, fill=INK, width=width, joint="curve")
    for q in (pts[0], pts[-1]):
        d.ellipse([q[0] - width / 2, q[1] - width / 2, q[0] + width / 2, q[1] + width / 2], fill=INK)
    # The cart on the line, and its rider.
    wheel = box * 0.06
    cx, cy = p(0.44, 0.0)[0], None
    for wx in (0.36, 0.52):
        t = (wx - 0.18) / 0.64
        wy = 0.72 - 0.08 * t + 0.10 * math.sin(math.pi * t) - 0.03 - 0.06
        c = p(wx, wy)
        d.ellipse([c[0] - wheel, c[1] - wheel, c[0] + wheel, c[1] + wheel], fill=(235, 240, 250))
        d.ellipse([c[0] - wheel * 0.4, c[1] - wheel * 0.4, c[0] + wheel * 0.4, c[1] + wheel * 0.4], fill=GROUND)
        cy = c[1] if cy is None else min(cy, c[1])
    d.rounded_rectangle([p(0.31, 0.60), p(0.57, 0.68)], radius=box * 0.02, fill=(230, 80, 70))
    # The rider: head, body leaning forward, an arm out.
    d.line([p(0.43, 0.60), p(0.47, 0.47)], fill=(235, 240, 250), width=round(box * 0.035))
    d.line([p(0.465, 0.50), p(0.55, 0.53)], fill=(235, 240, 250), width=round(box * 0.03))
    h = p(0.48, 0.42)
    r = box * 0.045
    d.ellipse([h[0] - r, h[1] - r, h[0] + r, h[1] + r], fill=(235, 240, 250))
    # The finish flag on the far ledge.
    d.line([p(0.88, 0.64), p(0.88, 0.36)], fill=(235, 240, 250), width=round(box * 0.02))
    flag = [p(0.885, 0.36), p(0.99, 0.40), p(0.885, 0.44)]
    d.polygon(flag, fill=(120, 220, 120))
    return img.resize((size, size), Image.LANCZOS)


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--out", required=True)
    args = parser.parse_args()
    out = pathlib.Path(args.out)
    out.mkdir(parents=True, exist_ok=True)
    for name, size, inset in (("icon-192.png", 192, 0.06), ("icon-512.png", 512, 0.06), ("icon-180.png", 180, 0.06),
                              ("icon-maskable-512.png", 512, 0.16)):
        draw(size, inset).save(out / name, optimize=True)
    print(f"Icons drawn in {out}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
