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
# The one-core figures (a stage played, the search on one job) run on the core that is idlest
# just before: on a shared machine the core the shell happens to be on may be the busiest.
one_core() { taskset -c "$(python3 tools/idle-core.py)" "$@"; }
for exe in "$build"/bench/*_bench; do
  [ -x "$exe" ] || continue
  echo "== $(basename "$exe")"
  case "$(basename "$exe")" in
    stage_bench) one_core "$exe" --benchmark_min_time=0.2 2>&1 | tee -a "$log" ;;
    *) "$exe" --benchmark_min_time=0.2 2>&1 | tee -a "$log" ;;
  esac
done
if [ -x "$build/app/pathfall" ] && "$build/app/pathfall" --help 2>&1 | grep -q -- 'bench-stage'; then
  "$build/app/pathfall" bench-stage 2>&1 | tee -a "$log"
fi

# The whole build verified (one process per stage, as many at once as cores), and the stroke
# search on the first stage on one core (the idlest): attempts per second of the search's
# processor time (its own and its children's).
pathfall="$build/app/pathfall"
if [ -x "$pathfall" ] && "$pathfall" --help 2>&1 | grep -q -- 'solve'; then
  echo "== verify"
  t0=$(date +%s.%N)
  "$pathfall" verify 2>&1 | tee -a "$log"
  t1=$(date +%s.%N)
  "$pathfall" verify --jobs 1 >/dev/null 2>&1
  t2=$(date +%s.%N)
  awk -v a="$t0" -v b="$t1" -v c="$t2" \
    'BEGIN { printf "verify_wall_s: %.3f\nverify_wall_s_serial: %.3f\n", b - a, c - b }' | tee -a "$log"
  # Three searches, the middle figure: one search's figure moves with what else the machine runs.
  echo "== solve"
  for run in 1 2 3; do
    one_core "$pathfall" solve 1 --jobs 1 --attempts 300 --seconds 60 2>&1 | tee -a "$log.solve"
  done
  sed -n 's/^attempts_per_cpu_second: //p' "$log.solve" | sort -g | sed -n 2p |
    sed 's/^/solve_attempts_per_second_per_core: /' | tee -a "$log"
  rm -f "$log.solve"
fi

echo
echo "== figures ($(uptime | sed 's/.*load average/load average/'), $(nproc) cores)"
grep -E '^[a-z0-9_]+: [-0-9.eE+]+$' "$log" || true

echo
echo "== goals"
cat <<'GOALS'
engine_allocs_per_frame: 0    physics_allocs_per_step: 0    render_allocs_per_frame: 0    ride_allocs_per_frame: 0
game_share_of_physics: <= 0.20
stage_sim_speed: >= 300 (settings store on disk)
render_fps_1080x1920: >= 60 (llvmpipe)
solve_attempts_per_second_per_core: >= 100
stage_load_ms, verify_wall_s (one process per core; verify_wall_s_serial one at a time): reported (the lower the better)
prefs_set_us_wal: reported, a settings write's cost to the frame thread (prefs_set_us_rollback, _writer_*: the alternatives)
GOALS
