#!/usr/bin/env bash
# Installs what is missing, builds the test build (AddressSanitizer + UndefinedBehaviorSanitizer)
# and runs the whole test suite.
set -euo pipefail
cd "$(dirname "$0")"

./tools/install-deps.sh

build=build/test
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPATHFALL_SANITIZE=ON -DPATHFALL_TESTS=ON
cmake --build "$build" -j "$(nproc)"

# No display needed: rendering tests use SDL's offscreen driver.
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=0:abort_on_error=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
ctest --test-dir "$build" --output-on-failure -j "$(nproc)" "$@"

# Then the browser build, played by touch in headless chromium (a few minutes on a first run,
# mostly building the engine for WebAssembly; later runs rebuild only what changed). Skipped when
# ctest was given arguments, or with PATHFALL_WEB_TEST=0.
if [ $# -eq 0 ] && [ "${PATHFALL_WEB_TEST:-1}" != 0 ]; then
  web/test/run.sh
fi
