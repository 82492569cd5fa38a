#!/usr/bin/env python3
"""Cuts the UI font down to the glyphs the game can show, for the browser build (the whole of
DejaVu Sans is most of what the page would load otherwise).

The glyphs kept: those the UI's atlas holds (printable ASCII and Latin-1, which also covers
numbers, names and codes made at run time), and every other character that stands in a string
the game carries: the content's JSON strings, and the string literals of the game's and the
engine's sources. The 'kern' table stays (the UI reads its pairs); the shaping tables the UI does
not read go, and so does hinting (the UI loads its glyphs unhinted).
  tools/web-font-subset.py --font DejaVuSans.ttf --out build/web-font/DejaVuSans.ttf [--root .]
"""
import argparse
import json
import pathlib
import re
import subprocess
import sys

LITERAL = re.compile(r'"((?:[^"\\\n]|\\.)*)"')


def strings_in_json(value, out):
    if isinstance(value, str):
        out.update(value)
    elif isinstance(value, list):
        for v in value:
            strings_in_json(v, out)
    elif isinstance(value, dict):
        for k, v in value.items():
            out.update(k)
            strings_in_json(v, out)


def characters(root):
    chars = set(chr(c) for c in list(range(0x20, 0x7F)) + list(range(0xA0, 0x100)))
    for path in sorted((root / "content").rglob("*.json")):
        try:
            strings_in_json(json.loads(path.read_text(encoding="utf-8")), chars)
        except (UnicodeDecodeError, json.JSONDecodeError):
            continue  # a broken file is the loader's to report, not the font's
    for folder in ("game", "engine"):
        for path in sorted((root / folder).rglob("*")):
            if path.suffix not in (".cpp", ".h"):
                continue
            for line in path.read_text(encoding="utf-8", errors="replace").splitlines():
                code = line.split("//", 1)[0] if '"' not in line.split("//", 1)[0] else line
                for literal in LITERAL.findall(code):
                    chars.update(literal)
    return sorted(c for c in chars if c.isprintable() or c == " ")


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--font", required=True)
    parser.add_argument("--out", required=True)
    parser.add_argument("--root", default=str(pathlib.Path(__file__).resolve().parent.parent))
    args = parser.parse_args()
    chars = characters(pathlib.Path(args.root))
    out = pathlib.Path(args.out)
    out.parent.mkdir(parents=True, exist_ok=True)
    text = out.with_suffix(".txt")
    text.write_text("".join(chars), encoding="utf-8")
    subprocess.run(["pyftsubset", args.font, f"--text-file={text}", f"--output-file={out}", "--no-hinting",
                    "--layout-features=", "--drop-tables+=GPOS,GSUB,GDEF,FFTM", "--notdef-outline"], check=True)
    before, after = pathlib.Path(args.font).stat().st_size, out.stat().st_size
    print(f"UI font: {len(chars)} characters kept, {before // 1024} KiB -> {after // 1024} KiB")
    return 0


if __name__ == "__main__":
    sys.exit(main())
