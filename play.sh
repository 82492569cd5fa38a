#!/usr/bin/env bash
# Installs what is missing, builds a Release build and starts the game: a window where a display
# exists, otherwise a headless run of the first stage (playing its solution when the content has
# one) that prints the debug log.
set -euo pipefail
cd "$(dirname "$0")"

./tools/install-deps.sh

build=build/release
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DPATHFALL_TESTS=OFF
cmake --build "$build" -j "$(nproc)"

if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
  exec "$build/app/pathfall" "$@"
fi
echo "No display found: playing the first stage headless."
solution=content/solutions/Stage1.json
if [ -f "$solution" ]; then
  # A settings store of its own, so the run opens stage 1 whatever was played before.
  data=$(mktemp -d)
  trap 'rm -rf "$data"' EXIT
  "$build/app/pathfall" --headless --data-dir "$data" --script "$solution" "$@"
  exit
fi
exec "$build/app/pathfall" --headless "$@"
