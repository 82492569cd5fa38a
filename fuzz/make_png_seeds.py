#!/usr/bin/env python3
"""Writes fuzz/corpus/png/*.png: tiny images in the colour types the sprite loader meets (RGBA,
grey, palette), each a few pixels, so the fuzzer starts inside the decoder."""
import os
import struct
import zlib


def chunk(kind, data):
    return struct.pack('>I', len(data)) + kind + data + struct.pack('>I', zlib.crc32(kind + data) & 0xffffffff)


def png(width, height, colour_type, rows, palette=None):
    ihdr = struct.pack('>IIBBBBB', width, height, 8, colour_type, 0, 0, 0)
    raw = b''.join(b'\x00' + row for row in rows)  # filter 0 on every row
    out = b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', ihdr)
    if palette:
        out += chunk(b'PLTE', palette)
    return out + chunk(b'IDAT', zlib.compress(raw)) + chunk(b'IEND', b'')


def main():
    folder = os.path.join(os.path.dirname(os.path.abspath(__file__)), 'corpus', 'png')
    os.makedirs(folder, exist_ok=True)
    seeds = {
        'rgba-2x2.png': png(2, 2, 6, [b'\xff\x00\x00\xff\x00\xff\x00\x80', b'\x00\x00\xff\x40\xff\xff\xff\x00']),
        'grey-4x1.png': png(4, 1, 0, [b'\x00\x55\xaa\xff']),
        'palette-3x2.png': png(3, 2, 3, [b'\x00\x01\x02', b'\x02\x01\x00'], palette=b'\xff\x00\x00\x00\xff\x00\x00\x00\xff'),
    }
    for name, data in seeds.items():
        with open(os.path.join(folder, name), 'wb') as f:
            f.write(data)


if __name__ == '__main__':
    main()
