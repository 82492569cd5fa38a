#!/usr/bin/env bash
# Builds the browser build into build/web (the page, its script, its WebAssembly and the packed
# content) and serves it on 127.0.0.1, printing the address; --build-only stops after the build.
# Installs what is missing first (tools/web-deps.sh: Debian's emscripten, and Bullet, SQLite,
# FreeType, libpng and zlib built for WebAssembly from Debian's source packages).
#   ./web.sh [--build-only] [--port N]
set -euo pipefail
cd "$(dirname "$0")"

build_only=0
port=8080
while [ $# -gt 0 ]; do
  case "$1" in
    --build-only) build_only=1 ;;
    --port) port=$2; shift ;;
    *) echo "usage: ./web.sh [--build-only] [--port N]" >&2; exit 2 ;;
  esac
  shift
done

./tools/web-deps.sh

# Debian's emcc finds its JavaScript modules (acorn) there.
export NODE_PATH=/usr/share/nodejs
jobs=$(($(nproc) < 4 ? $(nproc) : 4))
build=build/web-build
emcmake cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DPATHFALL_TESTS=OFF >/dev/null
cmake --build "$build" -j "$jobs"

wasm=build/web/pathfall.wasm
echo "Built build/web: $(du -k "$wasm" | cut -f1) KiB of WebAssembly ($(gzip -9c "$wasm" | wc -c | awk '{printf "%d", $1/1024}') KiB gzipped)"
[ $build_only -eq 1 ] && exit 0
exec python3 web/serve.py --dir build/web --port "$port"
