// The renderer's cost on a 300-object stage (toon props with outlines, a few see-through ones,
// the ambiance's sky and fog) drawn offscreen at 1080×1920 through the GL backend (llvmpipe where
// there is no GPU; SDL's offscreen driver where there is no display). Prints
//   render_fps_1080x1920:        whole frames per second, the GPU's work included (glFinish)
//   render_ceiling_fps:          the same for a frame that is one full-screen toon-shaded, fogged
//                                quad: what this machine's GL can do at all at 1080×1920, measured
//                                in the same run, so render_fps_1080x1920 reads as a share of it
//   render_draw_calls:           draw calls of one frame (outlines and the sky included)
//   render_allocs_per_frame:     heap allocations per frame in the steady state (goal: zero)
//   render_cpu_us_per_frame:     the renderer's CPU cost of a frame (collect, cull, sort, count,
//                                and the UI's draw list) on the null backend
//   render_ui_us_per_frame:      the UI's share of it: building the UI draw list
//   render_triangles_per_frame:  3D triangles of a frame, split into surfaces and outline hulls, and
//                                each mesh's share
//   render_submit_us_per_frame:  the CPU time of Render() on the GL backend, without waiting
//   render_submit_thread_cpu_us_per_frame: the same counted on the calling thread's own CPU clock,
//                                which a loaded machine's waiting for a core does not inflate
// `render_bench --gl-frames N [--ceiling]` instead draws N finished frames of the stage (or of the
// ceiling's quad) and prints nothing: run it under callgrind for two values of N, and the
// difference of the instruction counts over the difference of N is the instructions per frame, a
// figure a loaded machine does not move.
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <new>
#include <string>

#include "engine/EngineComponents.h"
#include "engine/StandardEngine.h"
#include "engine/core/Commands.h"
#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/OffscreenContext.h"
#include "engine/render/RenderSystem.h"
#include "engine/scene/SceneLoader.h"
#include "engine/tween/Tween.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/UiDrawList.h"
#include "game/app/GameComponents.h"

#include "bench/CountingAllocator.h"
#include "bench/ThreadClock.h"

namespace {

using namespace engine;

constexpr int kWidth = 1080, kHeight = 1920;
constexpr int kObjects = 300;

/// A stage: a camera, a light, a ground slab and 299 props on a grid in front of the camera, and
/// the stages' own UI (panels, level label, fader) over it.
struct Stage {
  StandardEngine host;  // the tweens run the screen fader's fade-out; the ui builds its draw list
  Engine& engine = host.engine();
  std::vector<std::unique_ptr<Material>> materials;

  explicit Stage(unsigned systems = StandardEngine::kTweens | StandardEngine::kUi) : host(systems) {
    Debug::SetEchoToStdout(false);
    RegisterEngineComponents();
    game::RegisterGameComponents();
    game::RegisterGameCommands();
    Screen::SetSize(kWidth, kHeight);
    std::string error;
    if (!SceneLoader::LoadSceneFromText(
            PATHFALL_CONTENT_DIR, "bench/StageUI.json",
            R"({"objects": [{"name": "GameManager", "components": [{"type": "GameManager"}]},
                                                        {"prefab": "prefabs/StageUI.json", "name": "StageUI"}]})",
            engine.sceneManager().GetActiveScene(), error)) {
      std::fprintf(stderr, "render_bench: %s\n", error.c_str());
      std::exit(1);
    }
    Shader::SetGlobalColor("_kavriAmbiance_horizonColor", Color(0.9f, 0.8f, 0.7f).linear());
    Shader::SetGlobalColor("_kavriAmbiance_skyColor", Color(0.4f, 0.6f, 0.9f).linear());
    Shader::SetGlobalFloat("_kavriAmbiance_horizonLength", 0.4f);
    Shader::SetGlobalColor("_kavriAmbiance_fogColor", Color(0.9f, 0.8f, 0.7f, 1).linear());
    Shader::SetGlobalFloat("_kavriAmbiance_linearFogStart", 20);
    Shader::SetGlobalFloat("_kavriAmbiance_linearFogDepth", 40);

    GameObject* cam = GameObject::Create("Main Camera");
    cam->transform()->SetPosition({0, 6, -12});
    cam->transform()->SetEulerAngles({20, 0, 0});
    cam->AddComponent<Camera>();
    GameObject::Create("Light")->AddComponent<Light>()->transform()->SetEulerAngles({50, -30, 0});

    Shader* toon = Shader::Find("Shader Graphs/Toon-v4");
    Shader* glass = Shader::Find("Shader Graphs/Toon-v4-Transparent");
    for (int i = 0; i < 6; ++i) {
      auto m = std::make_unique<Material>(i == 5 ? glass : toon);
      m->SetColor(Color::HSVToRGB(i / 6.0f, 0.6f, 0.9f));
      if (i == 5) m->SetFloat("_alpha", 0.5f);
      materials.push_back(std::move(m));
    }
    Add(Mesh::Box({30, 1, 40}), {0, -0.5f, 10}, materials[0].get());
    Mesh* shapes[] = {Mesh::Box(),
                      Mesh::Sphere(),
                      Mesh::Capsule(0.3f, 1.2f),
                      Mesh::Cylinder(0.4f, 1),
                      Mesh::Torus(0.4f, 0.12f),
                      Mesh::Cone(0.5f, 1)};
    for (int i = 1; i < kObjects; ++i) {
      const int col = i % 13, row = i / 13;
      MeshRenderer* r =
          Add(shapes[i % 6], {(col - 6) * 1.6f, 0.6f, row * 1.6f - 4}, materials[static_cast<size_t>(i % 6)].get());
      if (i % 10 == 0) r->material()->SetFloat("_pulse", 0.5f);  // some with their own material
    }
    // The level begins (the game panel and its level label fade in) and the fader clears.
    engine.RunFrames(2, 1.0f / 60.0f);
    if (!Commands::Call("GameManager.StartGame", nlohmann::json::array(), error))
      std::fprintf(stderr, "render_bench: %s\n", error.c_str());
    engine.RunFrames(90, 1.0f / 60.0f);
  }

  /// Has a render system of its own draw this stage's UI over the scene.
  void DrawUiWith(RenderSystem& render) {
    render.SetUiBuilder([this](UiDrawList& list, int w, int h) { host.ui().BuildDrawList(list, w, h); });
  }

  MeshRenderer* Add(Mesh* mesh, Vector3 pos, Material* m) {
    GameObject* go = GameObject::Create("Prop");
    go->transform()->SetPosition(pos);
    go->transform()->SetEulerAngles({0, pos.x * 20, 0});
    go->AddComponent<MeshFilter>()->SetSharedMesh(mesh);
    auto* r = go->AddComponent<MeshRenderer>();
    r->SetSharedMaterial(m);
    return r;
  }
};

OffscreenContext g_context;
bool g_hasGl = false;
double g_submitThreadUs = 0;
double g_cpuUs = 0, g_submitUs = 0, g_fps = 0, g_uiUs = 0, g_ceilingFps = 0;
int g_uiTriangles = 0;
int g_triangles = 0, g_surfaceTriangles = 0, g_hullTriangles = 0;
std::map<std::string, int> g_meshTriangles;  // "name(triangles of one)" → triangles of the frame

template <class F>
double MicrosPerCall(benchmark::State& state, F&& f) {
  long long n = 0;
  const auto t0 = std::chrono::steady_clock::now();
  for (auto _ : state) {
    f();
    ++n;
  }
  const auto t1 = std::chrono::steady_clock::now();
  return std::chrono::duration<double, std::micro>(t1 - t0).count() / static_cast<double>(n ? n : 1);
}

void BM_RenderFrameNull(benchmark::State& state) {
  Stage stage;
  RenderSystem render;
  stage.DrawUiWith(render);
  g_cpuUs = MicrosPerCall(state, [&] { render.Render(kWidth, kHeight); });
  state.counters["draw_calls"] = render.stats().drawCalls;
  state.counters["triangles"] = render.stats().triangles;
  // Where the triangles go: surfaces and outline hulls, and each mesh's share.
  g_triangles = render.stats().triangles;
  g_surfaceTriangles = g_hullTriangles = 0;
  g_meshTriangles.clear();
  const DrawBatches& batches = render.lastBatches();
  for (const DrawBatch& b : batches.batches()) {
    const int perMesh = static_cast<int>(b.mesh->triangles.size() / 3);
    for (uint32_t i = b.first; i < b.first + b.count; ++i)
      (batches.isHull(i) ? g_hullTriangles : g_surfaceTriangles) += perMesh;
    g_meshTriangles[b.mesh->name + "(" + std::to_string(perMesh) + ")"] += perMesh * static_cast<int>(b.count);
  }
}
BENCHMARK(BM_RenderFrameNull)->Unit(benchmark::kMicrosecond);

/// The UI's share: building the frame's UI draw list alone.
void BM_UiDrawList(benchmark::State& state) {
  Stage stage;
  UiDrawList list;
  g_uiUs = MicrosPerCall(state, [&] {
    list.Clear();
    stage.host.ui().BuildDrawList(list, kWidth, kHeight);
  });
  g_uiTriangles = static_cast<int>(list.indices.size() / 3);
  state.counters["triangles"] = g_uiTriangles;
}
BENCHMARK(BM_UiDrawList)->Unit(benchmark::kMicrosecond);

/// Microseconds per frame drawn to an offscreen target at kWidth × kHeight and finished; -1 with
/// the run skipped when there is no GL target.
double TimeGLFrames(benchmark::State& state, RenderSystem& render) {
  std::string error;
  if (!render.UseGL(error) || !render.SetOffscreenTarget(kWidth, kHeight)) {
    state.SkipWithError(error.c_str());
    return -1;
  }
  render.Render(kWidth, kHeight);
  render.Finish();
  return MicrosPerCall(state, [&] {
    render.Render(kWidth, kHeight);
    render.Finish();
  });
}

void BM_RenderFrameGL(benchmark::State& state) {
  if (!g_hasGl) {
    state.SkipWithError("no GL context");
    return;
  }
  Stage stage;
  RenderSystem render;
  stage.DrawUiWith(render);
  const double us = TimeGLFrames(state, render);
  if (us < 0) return;
  g_fps = 1e6 / us;
  state.counters["fps"] = g_fps;
  render.ReleaseGL();
}
BENCHMARK(BM_RenderFrameGL)->Unit(benchmark::kMillisecond);

/// The ceiling: one opaque toon box filling the whole frame in front of an orthographic camera,
/// with the stage's fog, no sky, no UI: every pixel shaded once, one draw.
struct CeilingScene {
  Engine engine;
  std::unique_ptr<Material> toon;
  CeilingScene();
};

void BM_RenderCeilingGL(benchmark::State& state) {
  if (!g_hasGl) {
    state.SkipWithError("no GL context");
    return;
  }
  CeilingScene scene;
  RenderSystem render;
  render.drawUi = false;
  const double us = TimeGLFrames(state, render);
  if (us < 0) return;
  g_ceilingFps = 1e6 / us;
  state.counters["fps"] = g_ceilingFps;
  state.counters["draw_calls"] = render.stats().drawCalls;
  render.ReleaseGL();
}
BENCHMARK(BM_RenderCeilingGL)->Unit(benchmark::kMillisecond);

CeilingScene::CeilingScene() {
  Screen::SetSize(kWidth, kHeight);
  Shader::SetGlobalColor("_kavriAmbiance_fogColor", Color(0.9f, 0.8f, 0.7f, 1).linear());
  Shader::SetGlobalFloat("_kavriAmbiance_linearFogStart", 20);
  Shader::SetGlobalFloat("_kavriAmbiance_linearFogDepth", 40);
  GameObject* cam = GameObject::Create("Main Camera");
  auto* camera = cam->AddComponent<Camera>();
  camera->orthographic = true;
  camera->clearFlags = CameraClearFlags::SolidColor;
  GameObject::Create("Light")->AddComponent<Light>()->transform()->SetEulerAngles({50, -30, 0});
  toon = std::make_unique<Material>(Shader::Find("Shader Graphs/Toon-v4"));
  toon->SetFloat("_outlineThickness", 0.0f);
  GameObject* quad = GameObject::Create("Quad");
  quad->transform()->SetPosition({0, 0, 5});
  quad->AddComponent<MeshFilter>()->SetSharedMesh(Mesh::Box({20, 20, 0.1f}));
  quad->AddComponent<MeshRenderer>()->SetSharedMaterial(toon.get());
  engine.RunFrames(2, 1.0f / 60.0f);
}

constexpr int kWarmUpFrames = 4;

/// `--gl-frames N`: N frames drawn and finished, nothing timed; 0 when done, 1 without GL.
int DrawFixedFrames(int frames, bool ceiling) {
  if (!g_hasGl) return 1;
  std::unique_ptr<Stage> stage;
  std::unique_ptr<CeilingScene> quad;
  if (ceiling) {
    quad = std::make_unique<CeilingScene>();
  } else {
    stage = std::make_unique<Stage>();
  }
  RenderSystem render;
  render.drawUi = !ceiling;
  if (stage) stage->DrawUiWith(render);
  std::string error;
  if (!render.UseGL(error) || !render.SetOffscreenTarget(kWidth, kHeight)) {
    std::fprintf(stderr, "render_bench: %s\n", error.c_str());
    return 1;
  }
  // The first frames compile the driver's shader variants; a few more than that come first.
  for (int i = 0; i < kWarmUpFrames + frames; ++i) {
    render.Render(kWidth, kHeight);
    render.Finish();
  }
  render.ReleaseGL();
  return 0;
}

/// Whole engine frames with the GL backend: allocations, draw calls and the submit time.
void SteadyFrames(int& drawCalls, double& allocsPerFrame) {
  Stage stage(StandardEngine::kTweens | StandardEngine::kUi | StandardEngine::kRender);
  RenderSystem& render = stage.host.render();
  std::string error;
  if (g_hasGl && render.UseGL(error)) render.SetOffscreenTarget(kWidth, kHeight);
  stage.engine.RunFrames(10, 1.0f / 60.0f);
  render.Finish();
  constexpr int kFrames = 60;
  const long long before = bench::Allocations();
  for (int i = 0; i < kFrames; ++i) stage.engine.Frame(1.0f / 60.0f);
  allocsPerFrame = static_cast<double>(bench::Allocations() - before) / kFrames;
  render.Finish();
  double total = 0, threadTotal = 0;
  for (int i = 0; i < kFrames; ++i) {
    const auto t0 = std::chrono::steady_clock::now();
    const double c0 = bench::ThreadCpuSeconds();
    render.Render(kWidth, kHeight);
    threadTotal += (bench::ThreadCpuSeconds() - c0) * 1e6;
    total += std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count();
    render.Finish();  // not timed: the GPU's share
  }
  g_submitUs = total / kFrames;
  g_submitThreadUs = threadTotal / kFrames;
  drawCalls = render.stats().drawCalls;
  render.ReleaseGL();
  stage.engine.RemoveSystem(&render);
}

}  // namespace

int main(int argc, char** argv) {
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  std::string error;
  g_hasGl = g_context.Create(64, 64, error);
  if (!g_hasGl) std::fprintf(stderr, "render_bench: no GL context (%s); GL figures are missing\n", error.c_str());
  for (int i = 1; i + 1 < argc; ++i)
    if (std::string(argv[i]) == "--gl-frames") {
      const bool ceiling = i + 2 < argc && std::string(argv[i + 2]) == "--ceiling";
      const int rc = DrawFixedFrames(std::atoi(argv[i + 1]), ceiling);
      g_context.Destroy();
      return rc;
    }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  int drawCalls = 0;
  double allocs = 0;
  SteadyFrames(drawCalls, allocs);
  if (g_hasGl) {
    std::printf("render_fps_1080x1920: %.2f\n", g_fps);
    std::printf("render_ceiling_fps: %.2f\n", g_ceilingFps);
    if (g_ceilingFps > 0) std::printf("render_fps_share_of_ceiling: %.3f\n", g_fps / g_ceilingFps);
  }
  std::printf("render_draw_calls: %d\n", drawCalls);
  std::printf("render_allocs_per_frame: %.3f\n", allocs);
  std::printf("render_cpu_us_per_frame: %.1f\n", g_cpuUs);
  std::printf("render_ui_us_per_frame: %.1f\n", g_uiUs);
  std::printf("render_ui_triangles: %d\n", g_uiTriangles);
  std::printf("render_triangles_per_frame: %d (surfaces %d, outline hulls %d)\n", g_triangles, g_surfaceTriangles,
              g_hullTriangles);
  for (const auto& [mesh, triangles] : g_meshTriangles)
    std::printf("  render_triangles %s: %d\n", mesh.c_str(), triangles);
  if (g_hasGl) {
    std::printf("render_submit_us_per_frame: %.1f\n", g_submitUs);
    std::printf("render_submit_thread_cpu_us_per_frame: %.1f\n", g_submitThreadUs);
  }
  g_context.Destroy();
  return 0;
}
