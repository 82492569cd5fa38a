#!/usr/bin/env bash
# Builds the browser build and plays it in headless chromium (web/test/browser-test.mjs: one step per
# check; --only WORDS runs the steps named so).
# Installs what it needs first: Debian's emscripten and chromium, puppeteer-core from npm, and
# Bullet, SQLite, FreeType, libpng and zlib for WebAssembly (tools/web-deps.sh). Prints how long each step took.
set -euo pipefail
cd "$(dirname "$0")/../.."

start=$SECONDS
./tools/web-deps.sh --browser
deps=$SECONDS
./web.sh --build-only
built=$SECONDS
node web/test/browser-test.mjs "$@"
echo "browser test: $((deps - start)) s for the tools and libraries, $((built - deps)) s to build, $((SECONDS - built)) s in chromium"
