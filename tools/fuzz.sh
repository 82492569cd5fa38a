#!/usr/bin/env bash
# Builds the libFuzzer targets with clang 14 (AddressSanitizer) and runs each for SECONDS seconds
# on up to JOBS cores (default 6), starting from its seed corpus in fuzz/corpus/<target>.
# Prints every target's executions and crashes; exits 1 if any target crashed, ran nothing or has
# no seed corpus.
#   tools/fuzz.sh SECONDS [TARGET...]
set -euo pipefail
cd "$(dirname "$0")/.."

seconds="${1:?usage: tools/fuzz.sh SECONDS [TARGET...]}"
shift
jobs="${JOBS:-6}"
all_targets=(scene script replay build_list layers font png share)
targets=("$@")
[ ${#targets[@]} -eq 0 ] && targets=("${all_targets[@]}")

# What the fuzz build needs beyond tools/install-deps.sh, installed the same way.
./tools/install-deps.sh
packages=(clang-14 libclang-rt-14-dev)
missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  sudo_cmd=()
  [ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
  export DEBIAN_FRONTEND=noninteractive
  "${sudo_cmd[@]}" apt-get update -qq
  "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

build=build/fuzz
root="$PWD"
CC=clang-14 CXX=clang++-14 cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DPATHFALL_FUZZ=ON -DPATHFALL_TESTS=OFF -DPATHFALL_SANITIZE=OFF >/dev/null
cmake --build "$build" -j "$jobs" --target $(printf 'fuzz_%s ' "${targets[@]}")

export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=0:allocator_may_return_null=1}"
out="$PWD/$build/runs"
mkdir -p "$out"
failed=0
printf '%-12s %12s %8s\n' target executions crashes
for t in "${targets[@]}"; do
  if [ ! -d "fuzz/corpus/$t" ]; then
    echo "fuzz.sh: no seed corpus fuzz/corpus/$t" >&2
    failed=1
    continue
  fi
  corpus="$PWD/$build/corpus/$t"  # grows during runs; the seeds stay as committed
  mkdir -p "$corpus" "$out/$t"
  rm -f "$out/$t"/fuzz-*.log "$out/$t"/crash-* "$out/$t"/leak-* "$out/$t"/timeout-* "$out/$t"/oom-*
  (cd "$out/$t" && "$root/$build/fuzz/fuzz_$t" -max_total_time="$seconds" -jobs="$jobs" -workers="$jobs" \
    -max_len=65536 -rss_limit_mb=2048 -timeout=10 -print_final_stats=1 \
    "$corpus" "$root/fuzz/corpus/$t" >/dev/null 2>&1) || true
  execs=$( (cat "$out/$t"/fuzz-*.log 2>/dev/null || true) | awk '/stat::number_of_executed_units:/ {s += $2} END {print s + 0}')
  crashes=$(ls "$out/$t" | grep -cE '^(crash|leak|timeout|oom)-' || true)
  printf '%-12s %12s %8s\n' "$t" "$execs" "$crashes"
  if [ "$execs" -eq 0 ]; then
    echo "    $t ran nothing: see $out/$t/fuzz-0.log" >&2
    failed=1
  fi
  if [ "$crashes" -gt 0 ]; then
    failed=1
    ls "$out/$t" | grep -E '^(crash|leak|timeout|oom)-' | sed "s|^|    $out/$t/|"
  fi
done
exit $failed
