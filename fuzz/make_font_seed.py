#!/usr/bin/env python3
"""Writes fuzz/corpus/font/tiny.ttf: a smallest TrueType font, with one square glyph mapped from
every character 0..255, so the fuzzer starts inside the rasteriser; and cmap-glyph-past-int.ttf
(also the font test's tests/data/fonts/): the same font with a format-12 character map that sends
characters 32..255 to glyph 0xF0000000, which stb_truetype took for a negative glyph number and
crashed on."""
import os
import struct

def table_dir(tables):
    tags = sorted(tables)
    n = len(tags)
    out = struct.pack('>IHHHH', 0x00010000, n, 16, 0, n * 16 - 16)
    offset = 12 + 16 * n
    body = b''
    for t in tags:
        data = tables[t]
        out += struct.pack('>4sIII', t.encode(), 0, offset + len(body), len(data))
        body += data + b'\0' * (-len(data) % 4)
    return out + body

# Glyph 0 is empty; glyph 1 a square contour of four on-curve points.
square = struct.pack('>hhhhh', 1, 0, 0, 500, 700) + struct.pack('>H', 3) + struct.pack('>H', 0)
square += bytes([1, 1, 1, 1])                                   # flags: on curve, 2-byte x and y
square += struct.pack('>hhhh', 0, 500, 0, -500)                 # x deltas
square += struct.pack('>hhhh', 0, 0, 700, 0)                    # y deltas
glyf = square + b'\0' * (-len(square) % 2)
loca = struct.pack('>HHH', 0, 0, len(glyf) // 2)

head = struct.pack('>IIIIHHqqhhhhHHhhh', 0x00010000, 0, 0, 0x5F0F3CF5, 0, 1000, 0, 0, 0, 0, 500, 700, 0, 8, 2, 0, 0)
hhea = struct.pack('>IhhhHhhhhhhhhhhhH', 0x00010000, 800, -200, 0, 600, 0, 0, 500, 0, 1, 0, 0, 0, 0, 0, 0, 2)
maxp = struct.pack('>IH', 0x00005000, 2)
hmtx = struct.pack('>HhHh', 0, 0, 600, 0)
# cmap format 6: characters 0..255 all map to glyph 1.
cmap6 = struct.pack('>HHHHH', 6, 10 + 2 * 256, 0, 0, 256) + struct.pack('>H', 1) * 256
cmap = struct.pack('>HHHHI', 0, 1, 3, 1, 12) + cmap6
kern = struct.pack('>HHHHHHHHH', 0, 1, 0, 14 + 6, 1, 1, 0, 0, 0) + struct.pack('>HHh', 1, 1, -50)

# cmap format 12: one group, characters 32..255 from glyph 0xF0000000 on.
cmap12 = struct.pack('>HHIII', 12, 0, 16 + 12, 0, 1) + struct.pack('>III', 32, 255, 0xF0000000)

here = os.path.dirname(os.path.abspath(__file__))
tables = {'cmap': cmap, 'glyf': glyf, 'head': head, 'hhea': hhea, 'hmtx': hmtx, 'kern': kern, 'loca': loca,
          'maxp': maxp}
past_int = table_dir(dict(tables, cmap=struct.pack('>HHHHI', 0, 1, 3, 10, 12) + cmap12))
for path, font in [(os.path.join(here, 'corpus', 'font', 'tiny.ttf'), table_dir(tables)),
                   (os.path.join(here, 'corpus', 'font', 'cmap-glyph-past-int.ttf'), past_int),
                   (os.path.join(here, '..', 'tests', 'data', 'fonts', 'cmap-glyph-past-int.ttf'), past_int)]:
    with open(path, 'wb') as f:
        f.write(font)
    print(os.path.normpath(path), len(font), 'bytes')
