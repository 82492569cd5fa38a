#!/usr/bin/env python3
"""Finishes the browser build in its output folder, after the link: the page's own files copied
beside the game, the icons drawn, the build list (files.json: each file's size and hash, and the
build's version), the service worker with that list, and every file that compresses kept beside
itself gzipped (.gz) and in brotli (.br), for servers that send precompressed files.
Only what is out of date is made again.
  web/finish-build.py --out build/web
"""
import argparse
import gzip
import hashlib
import json
import pathlib
import shutil
import subprocess
import sys

ROOT = pathlib.Path(__file__).resolve().parent.parent
PAGE = ["index.html", "pathfall-page.js", "manifest.webmanifest"]
ICONS = ["icons/icon-192.png", "icons/icon-512.png", "icons/icon-180.png", "icons/icon-maskable-512.png"]
GAME = ["pathfall.js", "pathfall.wasm", "pathfall.data"]
COMPRESSED = (".html", ".js", ".wasm", ".data", ".json", ".webmanifest")
# Debian's Python: PIL (python3-pil) is installed for it, whichever python3 runs this.
DEBIAN_PYTHON = "/usr/bin/python3"


def stale(target, *sources):
    return not target.exists() or any(s.stat().st_mtime > target.stat().st_mtime for s in sources)


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--out", required=True)
    args = parser.parse_args()
    out = pathlib.Path(args.out)
    for name in PAGE:
        if stale(out / name, ROOT / "web" / name):
            shutil.copyfile(ROOT / "web" / name, out / name)
    icon_script = ROOT / "tools/web-icons.py"
    if any(stale(out / icon, icon_script) for icon in ICONS):
        subprocess.run([DEBIAN_PYTHON, str(icon_script), "--out", str(out / "icons")], check=True)

    files = {}
    for name in PAGE + ICONS + GAME:
        data = (out / name).read_bytes()
        files[name] = {"bytes": len(data), "sha256": hashlib.sha256(data).hexdigest()}
    version = hashlib.sha256("".join(f"{n}:{f['sha256']}" for n, f in sorted(files.items())).encode()).hexdigest()[:16]
    build = json.dumps({"version": version, "files": files}, indent=1) + "\n"
    if not (out / "files.json").exists() or (out / "files.json").read_text() != build:
        (out / "files.json").write_text(build)
    cached = ["./"] + PAGE + ICONS + GAME + ["files.json"]
    worker = (ROOT / "web/sw.js").read_text().replace("@VERSION@", version).replace("@FILES@", json.dumps(cached))
    if not (out / "sw.js").exists() or (out / "sw.js").read_text() != worker:
        (out / "sw.js").write_text(worker)

    sent = {}
    for path in sorted(out.rglob("*")):
        if path.suffix not in COMPRESSED or not path.is_file():
            continue
        gz, br = path.with_name(path.name + ".gz"), path.with_name(path.name + ".br")
        if stale(gz, path):
            gz.write_bytes(gzip.compress(path.read_bytes(), 9, mtime=0))
        if stale(br, path):
            subprocess.run(["brotli", "-q", "11", "-f", "-o", str(br), str(path)], check=True)
        sent[path.name] = (path.stat().st_size, gz.stat().st_size, br.stat().st_size)
    total = [sum(v[i] for v in sent.values()) for i in range(3)]
    print(f"Web build {version}: {total[0] // 1024} KiB of files, {total[1] // 1024} KiB gzipped, "
          f"{total[2] // 1024} KiB in brotli (" +
          ", ".join(f"{n} {v[2] // 1024} KiB" for n, v in sent.items() if n in GAME) + ")")
    return 0


if __name__ == "__main__":
    sys.exit(main())
