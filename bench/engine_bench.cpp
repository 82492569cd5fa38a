// The engine's own cost: a frame of 1,000 active objects, each with a per-frame step that raises
// an event, a physics step, and a timed routine resumed every frame (half of them wait one frame,
// half wait game time). Prints
//   engine_ns_per_component: the frame's cost divided by the number of components
//   engine_allocs_per_frame: heap allocations per frame in the steady state (goal: zero)
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <new>

#include "engine/core/Component.h"
#include "engine/core/Engine.h"
#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "engine/core/Routine.h"

#include "bench/CountingAllocator.h"

namespace {

constexpr int kObjects = 1000;
constexpr float kFrame = 1.0f / 60.0f;

/// The bench's one listener: counts the events raised by the workers.
class Listener : public engine::Component {
  PF_COMPONENT(Listener)
 public:
  long long heard = 0;
  void OnTick() { ++heard; }
};

class Worker : public engine::Component {
  PF_COMPONENT(Worker)
 public:
  engine::Event<> TickEvent;
  long long updates = 0, fixedSteps = 0, resumes = 0;
  bool waitsGameTime = false;

  void Start() override { StartCoroutine(Loop()); }
  void Update() override {
    ++updates;
    TickEvent.Raise();
  }
  void FixedUpdate() override { ++fixedSteps; }

 private:
  engine::Routine Loop() {
    for (;;) {
      ++resumes;
      if (waitsGameTime) {
        co_await engine::WaitForSeconds{0.05f};
      } else {
        co_await engine::NextFrame{};
      }
    }
  }
};

/// An engine holding the 1,000 objects, warmed up past its first frames.
struct World {
  engine::Engine engine;
  Listener* listener = nullptr;

  World() {
    listener = engine::GameObject::Create("Listener")->AddComponent<Listener>();
    for (int i = 0; i < kObjects; ++i) {
      Worker* w = engine::GameObject::Create("Worker")->AddComponent<Worker>();
      w->waitsGameTime = (i % 2) == 1;
      w->TickEvent.Subscribe(listener, &Listener::OnTick);
    }
    engine.RunFrames(10, kFrame);
  }
};

double g_nsPerFrame = 0;

void BM_EngineFrame(benchmark::State& state) {
  World world;
  const auto t0 = std::chrono::steady_clock::now();
  long long frames = 0;
  for (auto _ : state) {
    world.engine.Frame(kFrame);
    ++frames;
  }
  const auto t1 = std::chrono::steady_clock::now();
  g_nsPerFrame = std::chrono::duration<double, std::nano>(t1 - t0).count() / static_cast<double>(frames);
  benchmark::DoNotOptimize(world.listener->heard);
  state.counters["ns_per_component"] = g_nsPerFrame / static_cast<double>(world.engine.componentCount());
}
BENCHMARK(BM_EngineFrame)->Unit(benchmark::kMicrosecond);

/// Allocations per frame over 600 steady frames (after the warm-up that starts every routine).
double AllocationsPerFrame() {
  World world;
  constexpr int kFrames = 600;
  const long long before = bench::Allocations();
  world.engine.RunFrames(kFrames, kFrame);
  const long long after = bench::Allocations();
  if (world.listener->heard < static_cast<long long>(kObjects) * kFrames) {
    std::fprintf(stderr, "engine_bench: the workers' events were not all heard (%lld)\n", world.listener->heard);
    std::exit(1);
  }
  return static_cast<double>(after - before) / kFrames;
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  const double allocs = AllocationsPerFrame();
  std::printf("engine_ns_per_component: %.2f\n", g_nsPerFrame / (kObjects + 1));
  std::printf("engine_allocs_per_frame: %.3f\n", allocs);
  return 0;
}
