#!/usr/bin/env python3
"""Writes the unlock screen's character silhouettes (content/textures/dummy.png, bear.png,
oldlady.png): white figures whose alpha is their coverage, tinted by the images that show them (a
dark shadow under a coloured fill). Run from anywhere: python3 content/textures/make_characters.py

Each figure is a signed distance in the square [-1, 1] x [-1, 1] (y up, negative inside), drawn
with one texel of anti-aliasing across its edge, like the interface's own procedural shapes.
"""
import math
import os
import struct
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
SIZE = 256  # texels across


def length(x, y):
    return math.hypot(x, y)


def circle(p, c, r):
    return length(p[0] - c[0], p[1] - c[1]) - r


def ellipse(p, c, rx, ry):
    # Not exact away from the edge, but exact enough for a one-texel edge on round shapes.
    x, y = (p[0] - c[0]) / rx, (p[1] - c[1]) / ry
    return (length(x, y) - 1.0) * min(rx, ry)


def capsule(p, a, b, r):
    pax, pay = p[0] - a[0], p[1] - a[1]
    bax, bay = b[0] - a[0], b[1] - a[1]
    h = max(0.0, min(1.0, (pax * bax + pay * bay) / (bax * bax + bay * bay)))
    return length(pax - bax * h, pay - bay * h) - r


def rounded_box(p, c, half, r):
    qx = abs(p[0] - c[0]) - half[0] + r
    qy = abs(p[1] - c[1]) - half[1] + r
    return length(max(qx, 0.0), max(qy, 0.0)) + min(max(qx, qy), 0.0) - r


def polygon(p, v):
    best, inside = float("inf"), False
    j = len(v) - 1
    for i in range(len(v)):
        ex, ey = v[j][0] - v[i][0], v[j][1] - v[i][1]
        wx, wy = p[0] - v[i][0], p[1] - v[i][1]
        h = max(0.0, min(1.0, (wx * ex + wy * ey) / (ex * ex + ey * ey)))
        best = min(best, (wx - ex * h) ** 2 + (wy - ey * h) ** 2)
        if (v[i][1] > p[1]) != (v[j][1] > p[1]) and \
                p[0] < (v[j][0] - v[i][0]) * (p[1] - v[i][1]) / (v[j][1] - v[i][1]) + v[i][0]:
            inside = not inside
        j = i
    d = math.sqrt(best)
    return -d if inside else d


def union(*ds):
    return min(ds)


def cut(d, hole):
    return max(d, -hole)


def dummy(p):
    """A crash-test dummy standing: segmented limbs with round joints, the target mark on its head."""
    head = cut(circle(p, (0, 0.68), 0.2), union(
        capsule(p, (-0.07, 0.68), (0.07, 0.68), 0.022), capsule(p, (0, 0.61), (0, 0.75), 0.022)))
    d = union(head, capsule(p, (0, 0.5), (0, 0.4), 0.07),
              rounded_box(p, (0, 0.2), (0.24, 0.22), 0.08),     # chest
              rounded_box(p, (0, -0.1), (0.2, 0.1), 0.06))      # hips
    for s in (-1, 1):
        d = union(d, circle(p, (0.3 * s, 0.36), 0.08),                             # shoulder
                  capsule(p, (0.3 * s, 0.36), (0.4 * s, 0.1), 0.07),               # upper arm
                  circle(p, (0.4 * s, 0.1), 0.075),                                # elbow
                  capsule(p, (0.4 * s, 0.1), (0.44 * s, -0.16), 0.065),            # forearm
                  circle(p, (0.45 * s, -0.22), 0.075),                             # hand
                  capsule(p, (0.11 * s, -0.2), (0.13 * s, -0.5), 0.085),           # thigh
                  circle(p, (0.13 * s, -0.52), 0.085),                             # knee
                  capsule(p, (0.13 * s, -0.52), (0.14 * s, -0.82), 0.075),         # shin
                  rounded_box(p, (0.19 * s, -0.88), (0.12, 0.05), 0.04))           # foot
    return d


def bear(p):
    """A bear standing up on its hind legs, front paws raised."""
    d = union(circle(p, (0, 0.5), 0.27),                      # head
              circle(p, (-0.22, 0.72), 0.1), circle(p, (0.22, 0.72), 0.1),  # ears
              ellipse(p, (0, 0.36), 0.13, 0.1),               # snout and jaw
              ellipse(p, (0, -0.12), 0.42, 0.5))              # body
    for s in (-1, 1):
        d = union(d, capsule(p, (0.3 * s, 0.1), (0.6 * s, 0.36), 0.12),   # front legs up
                  circle(p, (0.63 * s, 0.4), 0.11),
                  capsule(p, (0.22 * s, -0.5), (0.27 * s, -0.82), 0.16),  # hind legs
                  ellipse(p, (0.3 * s, -0.88), 0.19, 0.08))
    return cut(d, union(circle(p, (-0.22, 0.72), 0.04), circle(p, (0.22, 0.72), 0.04)))


def oldlady(p):
    """An old lady seen from the side, bent over her cane, hair in a bun, handbag on her arm."""
    skirt = polygon(p, [(-0.3, 0.02), (0.12, 0.02), (0.26, -0.72), (-0.42, -0.72)])
    d = union(circle(p, (0.12, 0.56), 0.16),                     # head
              circle(p, (-0.02, 0.7), 0.09),                     # bun
              capsule(p, (0.04, 0.4), (-0.12, 0.1), 0.17),       # hunched back
              rounded_box(p, (-0.08, 0.02), (0.24, 0.08), 0.07),  # waist
              skirt,
              capsule(p, (-0.16, -0.72), (-0.16, -0.86), 0.06),  # legs
              capsule(p, (0.08, -0.72), (0.1, -0.86), 0.06),
              ellipse(p, (-0.12, -0.89), 0.11, 0.04), ellipse(p, (0.15, -0.89), 0.11, 0.04),
              capsule(p, (0.06, 0.3), (0.36, 0.06), 0.06),       # arm out to the cane
              capsule(p, (0.42, 0.06), (0.46, -0.88), 0.035),    # cane
              capsule(p, (0.32, 0.08), (0.44, 0.08), 0.035),     # its handle
              rounded_box(p, (-0.36, -0.12), (0.12, 0.1), 0.04),  # handbag
              capsule(p, (-0.22, 0.2), (-0.32, -0.04), 0.03))    # its strap
    return d


def write_png(path, size, alpha):
    rows = b"".join(b"\x00" + b"".join(b"\xff\xff\xff" + bytes([a]) for a in alpha[y * size:(y + 1) * size])
                    for y in range(size))

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xffffffff)

    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0)) + \
        chunk(b"IDAT", zlib.compress(rows, 9)) + chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(png)


def rasterise(shape, size=SIZE):
    per_unit = size * 0.5
    alpha = []
    for y in range(size):
        for x in range(size):
            p = ((x + 0.5) / per_unit - 1.0, 1.0 - (y + 0.5) / per_unit)  # row 0 is the top
            coverage = max(0.0, min(1.0, 0.5 - shape(p) * per_unit))
            alpha.append(int(coverage * 255 + 0.5))
    return alpha


def main():
    for name, shape in (("dummy", dummy), ("bear", bear), ("oldlady", oldlady)):
        write_png(os.path.join(HERE, name + ".png"), SIZE, rasterise(shape))


if __name__ == "__main__":
    main()
