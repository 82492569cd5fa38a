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
    # Every stage drawn frame by frame: the software rasteriser's threads count, so every core.
    frame_bench) (echo "load: $(cut -d' ' -f1-3 /proc/loadavg)"; "$exe" 2>&1 || echo "frame_bench: a stage was not won") | tee -a "$log" ;;
    *) "$exe" --benchmark_min_time=0.2 2>&1 | tee -a "$log" ;;
  esac
done
if [ -x "$build/app/pathfall" ] && "$build/app/pathfall" --help 2>&1 | grep -q -- 'bench-stage'; then
  "$build/app/pathfall" bench-stage 2>&1 | tee -a "$log"
fi

# Two stages at once on two threads of one process, each with its own engine, against each alone.
if [ -x "$build/bench/engines_check" ]; then
  echo "== engines_check"
  "$build/bench/engines_check" 2>&1 | tee -a "$log" || true
  grep -q '^engines_in_one_process_ok: ' "$log" || echo "engines_in_one_process_ok: 0" | tee -a "$log"
fi

# The whole build verified both ways, as many stages at once as cores: in a child process per
# stage (the default) and on threads of one worker process; then one at a time. And the stroke
# search on the first stage on one core (the idlest), both ways: attempts per second of the
# search's processor time (its own and its children's); then on every core, attempts per second.
pathfall="$build/app/pathfall"
wall() { local t0 t1; t0=$(date +%s.%N); "$@" >/dev/null 2>&1; t1=$(date +%s.%N); awk -v a="$t0" -v b="$t1" 'BEGIN { printf "%.3f", b - a }'; }
if [ -x "$pathfall" ] && "$pathfall" --help 2>&1 | grep -q -- 'solve'; then
  echo "== verify (load: $(cut -d' ' -f1-3 /proc/loadavg))"
  "$pathfall" verify 2>&1 | tee -a "$log"
  # Paired runs, alternating, the middle of five each way.
  for run in 1 2 3 4 5; do
    echo "fork $(wall "$pathfall" verify --isolation fork)" >>"$log.verify"
    echo "threads $(wall "$pathfall" verify --isolation threads)" >>"$log.verify"
  done
  fork_s=$(sed -n 's/^fork //p' "$log.verify" | sort -g | sed -n 3p)
  threads_s=$(sed -n 's/^threads //p' "$log.verify" | sort -g | sed -n 3p)
  serial_s=$(wall "$pathfall" verify --jobs 1)
  rm -f "$log.verify"
  awk -v t="$threads_s" -v f="$fork_s" -v s="$serial_s" 'BEGIN {
    printf "verify_wall_s: %.3f\nverify_wall_s_threads: %.3f\nverify_threads_over_fork: %.2f\nverify_wall_s_serial: %.3f\n",
      f, t, t / f, s }' | tee -a "$log"
  echo "verify_load_average: $(cut -d' ' -f1 /proc/loadavg)" | tee -a "$log"

  # Three searches each way, alternating, the middle figure: one search's figure moves with what
  # else the machine runs.
  echo "== solve (load: $(cut -d' ' -f1-3 /proc/loadavg))"
  for run in 1 2 3; do
    for way in fork threads; do
      one_core "$pathfall" solve 1 --jobs 1 --attempts 300 --seconds 60 --isolation "$way" 2>&1 |
        sed -n 's/^attempts_per_cpu_second: /'"$way"' /p' | tee -a "$log.solve"
    done
  done
  fork_rate=$(sed -n 's/^fork //p' "$log.solve" | sort -g | sed -n 2p)
  threads_rate=$(sed -n 's/^threads //p' "$log.solve" | sort -g | sed -n 2p)
  rm -f "$log.solve"
  # Every core: attempts per second of wall time.
  jobs=$(nproc)
  for way in fork threads; do
    "$pathfall" solve 1 --jobs "$jobs" --attempts 1500 --seconds 60 --isolation "$way" 2>&1 |
      sed -n 's/^Stage1 (build index 1): \([0-9]*\) attempts in \([0-9.]*\) s.*/\1 \2/p' |
      awk -v w="$way" '{ printf "solve_attempts_per_second_all_cores_%s: %.1f\n", w, $1 / $2 }' | tee -a "$log"
  done
  awk -v f="$fork_rate" -v t="$threads_rate" 'BEGIN {
    printf "solve_attempts_per_second_per_core: %.1f\nsolve_attempts_per_second_per_core_threads: %.1f\nsolve_fork_over_threads: %.2f\n",
      f, t, f / t }' | tee -a "$log"
  echo "solve_load_average: $(cut -d' ' -f1 /proc/loadavg)" | tee -a "$log"
fi

echo
echo "== figures ($(uptime | sed 's/.*load average/load average/'), $(nproc) cores)"
grep -E '^[a-z0-9_]+: [-0-9.eE+]+$' "$log" || true

echo
echo "== goals"
cat <<'GOALS'
engine_allocs_per_frame: 0    physics_allocs_per_step: 0    render_allocs_per_frame: 0    ride_allocs_per_frame: 0
rendered_draw_allocs_after_first_frame: 0    rendered_compiles_after_first_frame: 0 (every stage played with every frame drawn; rendered_allocs_after_first_frame, stage_first_frame_ms_*: reported)
game_share_of_physics: <= 0.20
stage_sim_speed: >= 300 (settings store on disk)
render_fps_1080x1920: >= 60 (llvmpipe)
solve_attempts_per_second_per_core: >= 100 (forked attempts, the default; _threads: a fresh engine per attempt on threads)
stage_load_ms, verify_wall_s (a process per stage, as many at once as cores; _threads: threads of one process; _serial: one at a time): reported (the lower the better)
engines_in_one_process_ok: 1
frame_cpu_ms_max: <= 2 x frame_cpu_ms_p50 (every stage played by its solution, each frame drawn; the process's processor time)
frame_cost_vs_ceiling: <= 1.0 (frame_cpu_ms_p50 over a full-screen toon quad's frame, same run)
first_stage_frame_ms: <= 5 (what the first frame drawn on a stage costs beyond its stage's median frame, the dearest stage; _cpu_ms: the whole frame)
frame_fps_wall: reported (frames per wall second of those frames: the load moves it)
prefs_set_us_wal: reported, a settings write's cost to the frame thread (prefs_set_us_rollback, _writer_*: the alternatives)
GOALS
