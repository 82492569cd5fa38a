// A whole stage played headless from its solution (stage 1, as `pathfall verify` plays it), on one
// thread. Prints
//   stage_sim_speed:       simulated game seconds per wall-clock second (goal >= 300)
//   stage_sim_speed_cpu:   the same per second of the playing thread's processor time, which
//                          waiting for a core on a loaded machine does not inflate
//   game_share_of_physics: the game's own per-frame cost (everything but the engine systems) as a
//                          share of the physics step's cost (goal <= 0.20)
//   ride_allocs_per_frame: heap allocations per frame from the frame after Start to the end of the
//                          level (goal 0)
//   stage_load_ms:         wall time of the frame that loads the stage (the entry scene gives way
//                          to it) in the fastest play; the prefabs are parsed once per process, so
//                          this is a load with them parsed, as every stage but the first has it
// and the same two figures for the hazard stage (scenes/HazardBench.json: three patterned lasers,
// two TNT, ten rocks and two cutters beside a plain ride), played from a copy of the content folder
// whose build list holds it:
//   hazard_stage_sim_speed, hazard_ride_allocs_per_frame (goals >= 300 and 0)
// The speeds, the load and the allocations come from the fastest of five plays with only each
// frame timed; the shares from the fastest of three more with a stopwatch around every engine
// system (about 16 clock reads a frame, which would otherwise count against the game's speed).
// `--plays N` plays the first stage N times and prints nothing: the loop to run under a profiler
// (callgrind's --toggle-collect='game::GameApp::Step*' keeps to the timed frames).
// PATHFALL_TRACE_ALLOCS=1 prints the call stack and frame of each allocation while riding.
#include <benchmark/benchmark.h>
#include <cxxabi.h>
#include <execinfo.h>
#include <sched.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <new>
#include <vector>

#include "app/Verify.h"
#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"

#include "bench/CountingAllocator.h"
#include "bench/ThreadClock.h"

namespace {
// PATHFALL_TRACE_ALLOCS set: print the call stack of every allocation while riding.
bool g_traceAllocations = false;
int g_traceFrame = 0;  // the frame being played, named in the trace
void TraceAllocation() {
  if (!g_traceAllocations) return;
  g_traceAllocations = false;  // backtrace itself may allocate
  void* frames[24];
  const int n = backtrace(frames, 24);
  std::fprintf(stderr, "---- allocation while riding, in frame %d\n", g_traceFrame);
  backtrace_symbols_fd(frames, n, 2);
  g_traceAllocations = true;
}
}  // namespace

namespace {

using Clock = std::chrono::steady_clock;

std::string g_contentDir = PATHFALL_CONTENT_DIR;
// Plays timed for the speeds: the fastest is the one least disturbed by the rest of the machine.
constexpr int kSpeedPlays = 5;

double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

/// Times every hook of the engine system it stands in for.
class TimedSystem final : public engine::EngineSystem {
 public:
  explicit TimedSystem(engine::EngineSystem* inner) : inner_(inner) {}
  /// The class name of the system timed.
  std::string Name() const {
    int status = 0;
    char* name = abi::__cxa_demangle(typeid(*inner_).name(), nullptr, nullptr, &status);
    std::string out = status == 0 && name ? name : typeid(*inner_).name();
    std::free(name);
    return out;
  }
  double physicsSeconds = 0, otherSeconds = 0;

  void OnFrameBegin() override {
    Time(otherSeconds, [&] { inner_->OnFrameBegin(); });
  }
  void OnPhysicsStep(float dt) override {
    Time(physicsSeconds, [&] { inner_->OnPhysicsStep(dt); });
  }
  void OnInput() override {
    Time(otherSeconds, [&] { inner_->OnInput(); });
  }
  void OnTweens(float dt) override {
    Time(otherSeconds, [&] { inner_->OnTweens(dt); });
  }
  void OnRender() override {
    Time(otherSeconds, [&] { inner_->OnRender(); });
  }
  void OnFrameEnd() override {
    Time(otherSeconds, [&] { inner_->OnFrameEnd(); });
  }
  void OnObjectDestroyed(engine::Object* o) override { inner_->OnObjectDestroyed(o); }

 private:
  template <class F>
  static void Time(double& total, F&& f) {
    const auto t0 = Clock::now();
    f();
    total += Seconds(Clock::now() - t0);
  }
  engine::EngineSystem* inner_;
};

/// Notes the frame at which Start is pressed, on top of watching for the end of the level.
class StageWatcher final : public app::LevelEndWatcher {
 public:
  int startFrame = -1;
  void OnScriptEvent(const engine::ScriptEvent& ev, int frame) override {
    const bool start = (ev.kind == engine::ScriptEvent::Kind::Tap && ev.name == "StartButton") ||
                       (ev.kind == engine::ScriptEvent::Kind::Call && ev.name == "LevelManager.OnStartButtonPressed");
    if (start && startFrame < 0) startFrame = frame;
  }
};

double SumPhysics(const std::vector<std::unique_ptr<TimedSystem>>& timed) {
  double s = 0;
  for (const auto& t : timed) s += t->physicsSeconds;
  return s;
}

double SumSystems(const std::vector<std::unique_ptr<TimedSystem>>& timed) {
  double s = 0;
  for (const auto& t : timed) s += t->physicsSeconds + t->otherSeconds;
  return s;
}

struct PlayFigures {
  bool ok = false;
  std::string note;
  double gameSeconds = 0, wallSeconds = 0, cpuSeconds = 0;
  double physicsSeconds = 0, systemSeconds = 0, rideWallSeconds = 0;  // over the riding frames
  double slowestFrameSeconds = 0;                                     // the stage's load, as a rule
  double loadSeconds = 0;                                             // the frame that loaded the stage
  int slowestFrame = 0;
  std::string systemCosts;  // each engine system's time over the whole run
  long long rideAllocations = 0;
  int rideFrames = 0;
  bool won = false;
};

/// One play of the stage's script. With `timeSystems` a stopwatch stands in for every engine
/// system (for the shares); without, only each frame is timed, so the play's speed is the game's
/// own and not the stopwatches'.
PlayFigures PlayOnce(const std::string& contentDir, int buildIndex, const std::string& script, bool timeSystems) {
  PlayFigures fig;
  const std::string dir = app::MakeTempDir("pathfall-bench-");
  app::SeedStore(dir, buildIndex);
  game::GameOptions options = app::StageRunOptions(contentDir, dir, script);
  StageWatcher watcher;
  {
    game::GameApp gameApp(options);
    gameApp.SetObserver(&watcher);
    std::string error;
    if (!gameApp.Start(error)) {
      fig.note = "the game did not start: " + error;
    } else {
      // Stand a timer in for every engine system, in the same order.
      engine::Engine& eng = gameApp.engine();
      std::vector<engine::EngineSystem*> inner = eng.systems();
      std::vector<std::unique_ptr<TimedSystem>> timed;
      if (timeSystems) {
        for (engine::EngineSystem* s : inner) eng.RemoveSystem(s);
        for (engine::EngineSystem* s : inner) {
          timed.push_back(std::make_unique<TimedSystem>(s));
          eng.AddSystem(timed.back().get());
        }
      }
      const int limit = app::FrameLimit(gameApp.script(), options.frameTime);
      long long allocsAtRide = -1, allocsBeforeStep = 0;
      int rideStart = 0;
      double ridePhysics = 0, rideSystems = 0, rideWall = 0;
      const auto t0 = Clock::now();
      const double cpu0 = bench::ThreadCpuSeconds();
      while (!watcher.done() && gameApp.frameIndex() < limit) {
        if (watcher.startFrame >= 0 && allocsAtRide < 0 && gameApp.frameIndex() > watcher.startFrame) {
          allocsAtRide = bench::Allocations();
          rideStart = gameApp.frameIndex();
          g_traceAllocations = std::getenv("PATHFALL_TRACE_ALLOCS") != nullptr;
          if (g_traceAllocations) bench::onAllocation = TraceAllocation;
        }
        const double physicsBefore = SumPhysics(timed), systemsBefore = SumSystems(timed);
        const auto f0 = Clock::now();
        allocsBeforeStep = bench::Allocations();
        g_traceFrame = gameApp.frameIndex() + 1;
        const int sceneBefore = eng.sceneManager().GetActiveScene().buildIndex();
        if (!gameApp.Step(error)) {
          fig.note = "a frame failed: " + error;
          break;
        }
        const double frameSeconds = Seconds(Clock::now() - f0);
        if (sceneBefore != buildIndex && eng.sceneManager().GetActiveScene().buildIndex() == buildIndex)
          fig.loadSeconds = frameSeconds;
        if (frameSeconds > fig.slowestFrameSeconds) {
          fig.slowestFrameSeconds = frameSeconds;
          fig.slowestFrame = gameApp.frameIndex();
        }
        // The frame in which the level ended shows the end panels: it belongs to the end, not the ride.
        if (allocsAtRide >= 0 && !watcher.done()) {
          ridePhysics += SumPhysics(timed) - physicsBefore;
          rideSystems += SumSystems(timed) - systemsBefore;
          rideWall += Seconds(Clock::now() - f0);
        }
      }
      g_traceAllocations = false;
      fig.wallSeconds = Seconds(Clock::now() - t0);
      fig.cpuSeconds = bench::ThreadCpuSeconds() - cpu0;
      if (allocsAtRide >= 0) {
        const bool endFrame = watcher.done();
        fig.rideFrames = gameApp.frameIndex() - rideStart - (endFrame ? 1 : 0);
        fig.rideAllocations = (endFrame ? allocsBeforeStep : bench::Allocations()) - allocsAtRide;
      }
      for (const auto& t : timed) {
        char buf[160];
        std::snprintf(buf, sizeof buf, "%s%s %.1f ms", fig.systemCosts.empty() ? "" : ", ", t->Name().c_str(),
                      (t->physicsSeconds + t->otherSeconds) * 1e3);
        fig.systemCosts += buf;
      }
      fig.physicsSeconds = ridePhysics;
      fig.systemSeconds = rideSystems;
      fig.rideWallSeconds = rideWall;
      fig.gameSeconds = engine::Time::time();
      if (timeSystems) {
        for (const auto& t : timed) eng.RemoveSystem(t.get());
        for (engine::EngineSystem* s : inner) eng.AddSystem(s);
      }
      fig.won = watcher.done() && watcher.outcome().won;
      fig.ok = fig.note.empty() && watcher.startFrame >= 0;
      if (fig.note.empty() && watcher.startFrame < 0) fig.note = "the solution never presses Start";
    }
  }
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
  return fig;
}

std::string StageOneScript(const std::string& contentDir, std::string& scene) {
  engine::Engine reader;
  std::string error;
  if (!reader.sceneManager().LoadBuildList(contentDir, error) || reader.sceneManager().buildList().size() < 2)
    return "";
  scene = reader.sceneManager().buildList()[1].name;
  return contentDir + "/solutions/" + scene + ".json";
}

/// A copy of the content folder whose build list is the entry scene, the hazard stage and stage 1
/// (a build list needs two stages); "" when it cannot be made.
std::string HazardContent(const std::string& contentDir, std::string& script) {
  namespace fs = std::filesystem;
  const std::string dir = app::MakeTempDir("pathfall-bench-hazard-");
  std::error_code ec;
  fs::copy(contentDir, dir, fs::copy_options::recursive | fs::copy_options::overwrite_existing, ec);
  if (ec) return "";
  std::ofstream list(dir + "/build.json", std::ios::trunc);
  list << R"({"scenes": [{"name": "EntryScene", "path": "scenes/EntryScene.json"},
    {"name": "HazardBench", "path": "scenes/HazardBench.json"}, {"name": "Stage1", "path": "scenes/Stage1.json"}]})";
  if (!list) return "";
  script = dir + "/solutions/HazardBench.json";
  return dir;
}

/// The fastest of `plays` plays: the least disturbed by whatever else runs on the machine.
bool BestOf(int plays, bool timeSystems, const std::string& contentDir, const std::string& scene,
            const std::string& script, PlayFigures& best) {
  for (int i = 0; i < plays; ++i) {
    PlayFigures fig = PlayOnce(contentDir, 1, script, timeSystems);
    if (!fig.ok) {
      std::fprintf(stderr, "stage_bench: %s: %s\n", scene.c_str(), fig.note.c_str());
      return false;
    }
    if (!best.ok || fig.wallSeconds < best.wallSeconds) best = fig;
  }
  return true;
}

double AllocsPerFrame(const PlayFigures& fig) {
  return fig.rideFrames > 0 ? static_cast<double>(fig.rideAllocations) / fig.rideFrames : 0.0;
}

void BM_StagePlay(benchmark::State& state) {
  std::string scene;
  const std::string script = StageOneScript(g_contentDir, scene);
  for (auto _ : state) {
    PlayFigures fig = PlayOnce(g_contentDir, 1, script, false);
    if (!fig.ok) state.SkipWithError(fig.note.c_str());
    state.counters["sim_speed"] = fig.wallSeconds > 0 ? fig.gameSeconds / fig.wallSeconds : 0;
  }
}
BENCHMARK(BM_StagePlay)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

/// Keeps the process on the core it runs on now: the figures are for one core.
void PinToOneCore() {
  cpu_set_t set;
  CPU_ZERO(&set);
  const int cpu = sched_getcpu();
  CPU_SET(cpu < 0 ? 0 : cpu, &set);
  sched_setaffinity(0, sizeof set, &set);
}

int main(int argc, char** argv) {
  PinToOneCore();
  benchmark::Initialize(&argc, argv);
  // `--content DIR` plays another content folder's first stage.
  if (argc == 3 && std::string(argv[1]) == "--content") {
    g_contentDir = argv[2];
    argc = 1;
  }
  // `--plays N` plays the first stage N times and prints nothing else: a loop to profile.
  if (argc == 3 && std::string(argv[1]) == "--plays") {
    std::string scene;
    const std::string script = StageOneScript(g_contentDir, scene);
    const int plays = std::atoi(argv[2]);
    for (int i = 0; i < plays; ++i)
      if (!PlayOnce(g_contentDir, 1, script, false).ok) return 1;
    return 0;
  }
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();

  std::string scene;
  const std::string script = StageOneScript(g_contentDir, scene);
  if (script.empty() || !std::filesystem::exists(script)) {
    std::fprintf(stderr, "stage_bench: no solution for the first stage (%s)\n", script.c_str());
    return 1;
  }
  // The speeds from plays without the systems' stopwatches, the shares from plays with them.
  PlayFigures best, timedBest;
  if (!BestOf(kSpeedPlays, false, g_contentDir, scene, script, best) ||
      !BestOf(3, true, g_contentDir, scene, script, timedBest))
    return 1;
  // Over the riding frames: everything but the engine systems is the game's own cost (its
  // components' steps, routines and the engine's dispatch of them).
  const double gameCost = timedBest.rideWallSeconds - timedBest.systemSeconds;
  std::printf(
      "stage: %s, %s after %.2f s of game time in %.3f s of wall time; over %d riding frames: "
      "physics %.3f s, game %.3f s, %lld allocations\n",
      scene.c_str(), best.won ? "won" : "not won", best.gameSeconds, best.wallSeconds, timedBest.rideFrames,
      timedBest.physicsSeconds, gameCost, timedBest.rideAllocations);
  std::printf("slowest frame: %d, %.1f ms\n", best.slowestFrame, best.slowestFrameSeconds * 1e3);
  std::printf("engine systems over the whole run: %s\n", timedBest.systemCosts.c_str());
  std::printf("stage_sim_speed: %.1f\n", best.gameSeconds / best.wallSeconds);
  std::printf("stage_sim_speed_cpu: %.1f\n", best.cpuSeconds > 0 ? best.gameSeconds / best.cpuSeconds : 0.0);
  std::printf("stage_load_ms: %.2f\n", best.loadSeconds * 1e3);
  std::printf("game_share_of_physics: %.3f\n",
              timedBest.physicsSeconds > 0 ? gameCost / timedBest.physicsSeconds : 0.0);
  std::printf("ride_allocs_per_frame: %.3f\n", AllocsPerFrame(best));

  std::string hazardScript;
  const std::string hazardContent = HazardContent(g_contentDir, hazardScript);
  if (hazardContent.empty() || !std::filesystem::exists(hazardScript)) {
    std::fprintf(stderr, "stage_bench: no hazard stage in %s\n", g_contentDir.c_str());
    return 1;
  }
  PlayFigures hazard, timedHazard;
  const bool played = BestOf(kSpeedPlays, false, hazardContent, "HazardBench", hazardScript, hazard) &&
                      BestOf(3, true, hazardContent, "HazardBench", hazardScript, timedHazard);
  std::error_code ec;
  std::filesystem::remove_all(hazardContent, ec);
  if (!played) return 1;
  std::printf(
      "hazard stage: %s after %.2f s of game time in %.3f s of wall time; over %d riding frames: "
      "physics %.3f s, %lld allocations\n",
      hazard.won ? "won" : "not won", hazard.gameSeconds, hazard.wallSeconds, hazard.rideFrames,
      timedHazard.physicsSeconds, hazard.rideAllocations);
  std::printf("hazard_stage_sim_speed: %.1f\n", hazard.gameSeconds / hazard.wallSeconds);
  std::printf("hazard_ride_allocs_per_frame: %.3f\n", AllocsPerFrame(hazard));
  return 0;
}
