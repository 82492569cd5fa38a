#!/usr/bin/env bash
# Builds a Release build with the benchmarks, runs every one of them and ends with each headline
# figure on a line of its own as `name: value`.
set -euo pipefail
cd "$(dirname "$0")/.."

./tools/install-deps.sh

build=build/bench
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DPATHFALL_BENCH=ON -DPATHFALL_TESTS=OFF
cmake --build "$build" -j "$(nproc)"

log=$(mktemp)
trap 'rm -f "$log"' EXIT
for exe in "$build"/bench/*_bench; do
  [ -x "$exe" ] || continue
  echo "== $(basename "$exe")"
  "$exe" --benchmark_min_time=0.2 2>&1 | tee -a "$log"
done
if [ -x "$build/app/pathfall" ] && "$build/app/pathfall" --help 2>&1 | grep -q -- 'bench-stage'; then
  "$build/app/pathfall" bench-stage 2>&1 | tee -a "$log"
fi

echo
echo "== figures"
grep -E '^[a-z0-9_]+: [-0-9.eE+]+$' "$log" || true
