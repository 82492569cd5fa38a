// Every shipped stage played by its solution with every frame drawn (offscreen, through the GL
// backend: llvmpipe where there is no GPU), so the draw lists, the UI's and the driver's work are
// all counted, unlike the headless figures, which skip drawing. Each stage is played as
// `pathfall verify` plays it, from a fresh settings store, from its first frame to the frame
// before the next scene load (its win panel and unlock card included). Prints
//   rendered_draw_allocs_after_first_frame:  heap allocations (operator new: the game's, and the
//                                            driver's C++ shader compiler's) in the render step of
//                                            every frame of every stage after the stage's first:
//                                            draw lists, the UI's, the GL driver's (goal 0)
//   rendered_allocs_after_first_frame:       the same over the whole frames: the game's own events
//                                            as well (the stroke's pieces, the best play written
//                                            at a win, the SDK's event lines)
//   rendered_compiles_after_first_frame:     GL programs compiled after a stage's first frame (goal 0)
//   stage_first_frame_ms_median, _max:       wall time of the frame that loads a stage (the scene
//                                            load and the renderer's warm-up behind the opening fade)
//   stage_first_frame_cpu_ms_median, _max:   the same in the main thread's processor time
// and a row per stage. `--stage N` plays build index N alone; `--no-warm-up` plays without the
// renderer's warm-up after each load, to show what it saves. PATHFALL_TRACE_ALLOCS=1 prints the
// call stack of each allocation after a first frame.
#include <execinfo.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/Verify.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneManager.h"
#include "engine/render/RenderSystem.h"

#include "bench/CountingAllocator.h"
#include "bench/ThreadClock.h"

namespace {

using Clock = std::chrono::steady_clock;

bool g_trace = false;
void TraceAllocation() {
  if (!g_trace) return;
  g_trace = false;  // backtrace itself may allocate
  void* frames[64];
  const int n = backtrace(frames, 64);
  std::fprintf(stderr, "---- allocation after the first frame\n");
  backtrace_symbols_fd(frames, n, 2);
  g_trace = true;
}

/// Stands in for the render system, counting the allocations its render step makes (the draw
/// lists, the UI's, the GL driver's) apart from the rest of the frame's.
class CountedRender final : public engine::EngineSystem {
 public:
  explicit CountedRender(engine::EngineSystem* inner) : inner_(inner) {}
  long long allocations = 0;
  int frame = 0;
  bool report = false;  // name each frame whose drawing allocates
  void OnFrameBegin() override { inner_->OnFrameBegin(); }
  void OnPhysicsStep(float dt) override { inner_->OnPhysicsStep(dt); }
  void OnInput() override { inner_->OnInput(); }
  void OnTweens(float dt) override { inner_->OnTweens(dt); }
  void OnRender() override {
    const long long before = bench::Allocations();
    inner_->OnRender();
    const long long made = bench::Allocations() - before;
    allocations += made;
    if (report && made > 0) std::fprintf(stderr, "frame %d: %lld allocations while drawing\n", frame, made);
  }
  void OnFrameEnd() override { inner_->OnFrameEnd(); }
  void OnObjectDestroyed(engine::Object* o) override { inner_->OnObjectDestroyed(o); }

 private:
  engine::EngineSystem* inner_;
};

struct StagePlay {
  bool ok = false;
  std::string scene, note;
  bool won = false;
  int frames = 0;                      // frames of the stage after its first
  long long allocations = 0;           // in those frames
  long long drawAllocations = 0;       // of those, in the render step
  int compiles = 0;                    // programs compiled in those frames
  double firstMs = 0, firstCpuMs = 0;  // the stage's first frame
};

bool g_warmUp = true;  // `--no-warm-up`: what play costs without the warm-up, for comparison

StagePlay Play(const std::string& contentDir, int buildIndex, const std::string& scene) {
  StagePlay out;
  out.scene = scene;
  const std::string dir = app::MakeTempDir("pathfall-warmup-");
  app::SeedStore(dir, buildIndex);
  game::GameOptions options = app::StageRunOptions(contentDir, dir, contentDir + "/solutions/" + scene + ".json");
  options.drawEveryFrame = true;
  app::LevelEndWatcher watcher;
  {
    game::GameApp gameApp(options);
    gameApp.SetObserver(&watcher);
    std::string error;
    if (!gameApp.Start(error)) {
      out.note = "the game did not start: " + error;
    } else {
      engine::Engine& eng = gameApp.engine();
      engine::SceneManager& scenes = eng.sceneManager();
      engine::RenderSystem* render = nullptr;
      for (engine::EngineSystem* s : eng.systems())
        if (auto* r = dynamic_cast<engine::RenderSystem*>(s)) render = r;
      if (render) render->warmUpOnLoad = g_warmUp;
      // The same systems in the same order, the render system behind a counter.
      std::unique_ptr<CountedRender> counted;
      if (render) {
        const std::vector<engine::EngineSystem*> systems = eng.systems();
        for (engine::EngineSystem* s : systems) eng.RemoveSystem(s);
        for (engine::EngineSystem* s : systems) {
          if (s != render) {
            eng.AddSystem(s);
            continue;
          }
          counted = std::make_unique<CountedRender>(s);
          eng.AddSystem(counted.get());
        }
      }
      long long drawAllocsAtStart = 0, drawAllocsAtEnd = 0;
      const int limit = app::FrameLimit(gameApp.script(), options.frameTime);
      bool onStage = false;
      long long allocsAtStart = 0, allocsAtEnd = 0;
      int compilesAtStart = 0, compilesAtEnd = 0, firstFrame = 0, lastFrame = 0;
      while (gameApp.frameIndex() < limit) {
        const uint64_t loads = scenes.loadCount();
        // Up to the frame before the next load: that one belongs to the next scene.
        allocsAtEnd = bench::Allocations();
        drawAllocsAtEnd = counted ? counted->allocations : 0;
        compilesAtEnd = render ? render->programsCompiled() : 0;
        lastFrame = gameApp.frameIndex();
        if (counted) counted->frame = lastFrame + 1;
        if (onStage && scenes.hasPendingLoad()) g_trace = false;  // this frame loads the next scene
        const auto t0 = Clock::now();
        const double c0 = bench::ThreadCpuSeconds();
        if (!gameApp.Step(error)) {
          out.note = "a frame failed: " + error;
          break;
        }
        if (scenes.loadCount() == loads) continue;
        if (onStage) break;  // the next scene: the stage is over
        if (scenes.GetActiveScene().buildIndex() != buildIndex) continue;
        // The stage's first frame has just run.
        out.firstMs = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
        out.firstCpuMs = (bench::ThreadCpuSeconds() - c0) * 1e3;
        onStage = true;
        allocsAtStart = bench::Allocations();
        drawAllocsAtStart = counted ? counted->allocations : 0;
        if (counted) counted->report = std::getenv("PATHFALL_TRACE_ALLOCS") != nullptr;
        compilesAtStart = render ? render->programsCompiled() : 0;
        firstFrame = gameApp.frameIndex();
        g_trace = std::getenv("PATHFALL_TRACE_ALLOCS") != nullptr;
      }
      g_trace = false;
      if (gameApp.frameIndex() >= limit) {  // ended at the limit rather than at a load
        allocsAtEnd = bench::Allocations();
        drawAllocsAtEnd = counted ? counted->allocations : 0;
        compilesAtEnd = render ? render->programsCompiled() : 0;
        lastFrame = gameApp.frameIndex();
      }
      if (counted) {  // the engine's own systems again, before it goes
        const std::vector<engine::EngineSystem*> systems = eng.systems();
        for (engine::EngineSystem* s : systems) eng.RemoveSystem(s);
        for (engine::EngineSystem* s : systems) eng.AddSystem(s == counted.get() ? render : s);
      }
      out.frames = lastFrame - firstFrame;
      out.allocations = allocsAtEnd - allocsAtStart;
      out.drawAllocations = drawAllocsAtEnd - drawAllocsAtStart;
      out.compiles = compilesAtEnd - compilesAtStart;
      out.won = watcher.done() && watcher.outcome().won;
      out.ok = out.note.empty() && onStage && render && (render->warmUps() > 0 || !g_warmUp);
      if (out.note.empty() && !onStage) out.note = "the stage never loaded";
      if (out.note.empty() && (!render || (render->warmUps() == 0 && g_warmUp)))
        out.note = "nothing was drawn (no GL context?)";
    }
  }
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
  return out;
}

double Median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) * 0.5;
}

}  // namespace

int main(int argc, char** argv) {
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  bench::onAllocation = TraceAllocation;
  const std::string contentDir = PATHFALL_CONTENT_DIR;
  int only = -1;
  for (int i = 1; i < argc; ++i) {
    if (std::string(argv[i]) == "--stage" && i + 1 < argc) only = std::atoi(argv[i + 1]);
    if (std::string(argv[i]) == "--no-warm-up") g_warmUp = false;
  }
  std::vector<std::string> names;
  if (std::string error; !app::ReadBuildNames(contentDir, names, error)) {
    std::fprintf(stderr, "warmup_bench: %s\n", error.c_str());
    return 1;
  }
  long long allocations = 0, drawAllocations = 0;
  int compiles = 0;
  std::vector<double> firstMs, firstCpuMs;
  for (int index = 1; index < static_cast<int>(names.size()); ++index) {
    if (only >= 0 && index != only) continue;
    const StagePlay p = Play(contentDir, index, names[static_cast<size_t>(index)]);
    if (!p.ok) {
      std::fprintf(stderr, "warmup_bench: %s: %s\n", p.scene.c_str(), p.note.c_str());
      return 1;
    }
    std::printf(
        "%-8s %s, %d frames after the first: %lld allocations (%lld while drawing), %d programs compiled; "
        "first frame %.1f ms (%.1f ms of the main thread's processor time)\n",
        p.scene.c_str(), p.won ? "won" : "not won", p.frames, p.allocations, p.drawAllocations, p.compiles, p.firstMs,
        p.firstCpuMs);
    allocations += p.allocations;
    drawAllocations += p.drawAllocations;
    compiles += p.compiles;
    firstMs.push_back(p.firstMs);
    firstCpuMs.push_back(p.firstCpuMs);
  }
  std::printf("rendered_draw_allocs_after_first_frame: %lld\n", drawAllocations);
  std::printf("rendered_allocs_after_first_frame: %lld\n", allocations);
  std::printf("rendered_compiles_after_first_frame: %d\n", compiles);
  std::printf("stage_first_frame_ms_median: %.1f\n", Median(firstMs));
  std::printf("stage_first_frame_ms_max: %.1f\n", *std::max_element(firstMs.begin(), firstMs.end()));
  std::printf("stage_first_frame_cpu_ms_median: %.1f\n", Median(firstCpuMs));
  std::printf("stage_first_frame_cpu_ms_max: %.1f\n", *std::max_element(firstCpuMs.begin(), firstCpuMs.end()));
  return 0;
}
