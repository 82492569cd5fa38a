#!/usr/bin/env bash
# The soak: a Release build of bench/stage_soak, then 1,000 stage loads in one process, printing
# peak memory and object counts after 100 and after 1,000 loads.  tools/soak.sh [LOADS]
set -euo pipefail
cd "$(dirname "$0")/.."
./tools/install-deps.sh
build=build/bench
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DPATHFALL_BENCH=ON -DPATHFALL_TESTS=OFF >/dev/null
cmake --build "$build" -j 6 --target stage_soak
"$build/bench/stage_soak" "${1:-1000}"
