#!/usr/bin/env bash
# Fails when a C++ source file differs from what clang-format makes of it (.clang-format at the
# top). With --fix, formats them in place instead.
set -euo pipefail
cd "$(dirname "$0")/.."

mode=(--dry-run -Werror)
if [ "${1:-}" = "--fix" ]; then
  mode=(-i)
fi

mapfile -t files < <(find app bench engine game tests tools fuzz -type f \( -name '*.cpp' -o -name '*.h' \) 2>/dev/null | sort)
clang-format --style=file "${mode[@]}" "${files[@]}"
