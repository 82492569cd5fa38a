// Loading and unloading a scene of many flat objects (each a bare named object), at 25,000,
// 50,000 and 100,000 objects. The cost must grow linearly with the count. Prints
//   scene_load_ms_25k, scene_load_ms_100k: one load and unload
//   scene_load_ratio_100k_25k: the second over the first (linear: about 4; quadratic: about 16)
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneManager.h"
#include "engine/scene/SceneLoader.h"

namespace {

std::string FlatScene(int n) {
  std::string text = R"({"objects": [)";
  for (int i = 0; i < n; ++i) text += std::string(i ? "," : "") + R"({"name": "O"})";
  return text + "]}";
}

/// One load of `text` into a fresh engine's active scene and its unload, in seconds.
double LoadAndUnload(engine::Engine& engine, const std::string& text) {
  const auto start = std::chrono::steady_clock::now();
  std::string error;
  if (!engine::SceneLoader::LoadSceneFromText(PATHFALL_CONTENT_DIR, "scenes/Flat.json", text,
                                              engine.sceneManager().GetActiveScene(), error)) {
    std::fprintf(stderr, "scene_load_bench: %s\n", error.c_str());
    std::exit(1);
  }
  engine.sceneManager().UnloadActiveScene();
  engine.RunFrames(1, 0.02f);  // the unloaded objects are destroyed at the frame's end
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_FlatSceneLoad(benchmark::State& state) {
  engine::Engine engine;
  engine::Debug::SetEchoToStdout(false);
  engine.sceneManager().SetBuildList({}, PATHFALL_CONTENT_DIR);
  const std::string text = FlatScene(static_cast<int>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(LoadAndUnload(engine, text));
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_FlatSceneLoad)->Arg(25000)->Arg(50000)->Arg(100000)->Unit(benchmark::kMillisecond)->Complexity();

/// The best of three loads of `n` objects, in seconds.
double BestOfThree(int n) {
  engine::Engine engine;
  engine::Debug::SetEchoToStdout(false);
  engine.sceneManager().SetBuildList({}, PATHFALL_CONTENT_DIR);
  const std::string text = FlatScene(n);
  double best = 1e9;
  for (int i = 0; i < 3; ++i) best = std::min(best, LoadAndUnload(engine, text));
  return best;
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  const double small = BestOfThree(25000), large = BestOfThree(100000);
  std::printf("scene_load_ms_25k: %.1f\n", small * 1e3);
  std::printf("scene_load_ms_100k: %.1f\n", large * 1e3);
  std::printf("scene_load_ratio_100k_25k: %.2f\n", large / small);
  return 0;
}
