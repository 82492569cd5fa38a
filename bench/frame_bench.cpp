// What a frame of the game costs the processor while it is drawn: every stage of the build played
// by its solution (content/solutions/<Scene>.json) in one process, each frame drawn into an
// offscreen GL picture at the solution's screen size (1080×1920) and finished before the next, as
// a window's swap would wait for it. A frame's cost is the processor time of the whole process
// over it (CLOCK_PROCESS_CPUTIME_ID): the frame thread and the software rasteriser's threads,
// which live in the process, together; waiting for a core on a loaded machine does not count.
// Prints
//   frame_cpu_ms_p50, _p99, _max: over every frame of every stage, the first ones included; the
//                          frames that load a scene (the entry scene giving way, a stage after
//                          another) are left out and reported on their own
//   frame_load_cpu_ms_max: the dearest frame that loaded a scene (behind the fade)
//   first_stage_frame_ms:  what the first frame drawn on a stage (the one after its load) costs
//                          beyond that stage's median frame: the work done on first use (atlases,
//                          shader variants, uploads), the dearest over the stages
//   first_stage_frame_cpu_ms: that frame's whole processor time, the dearest over the stages
//   frame_main_thread_ms_p50, first_stage_frame_main_thread_ms: the frame thread's own share
//   frame_ceiling_cpu_ms:  the same clock over a frame that is one full-screen toon-shaded, fogged
//                          quad at the same size, every pixel drawn (no scene scale): what this
//                          machine's GL does at all
//   frame_clear_cpu_ms:    and over a frame that only clears
//   frame_sky_cpu_ms:      and over one that is all sky (a perspective camera, nothing in view)
//   frame_cost_vs_ceiling: frame_cpu_ms_p50 over frame_ceiling_cpu_ms (the reference frames are
//                          drawn after each stage, 20 of each, so they meet the load the stages met)
//   frame_fps_wall:        frames per wall-clock second of the stages' frames (the machine's
//                          load moves it; a reported figure)
//   frame_stages_won:      stages won out of the build's stages
//   frame_scene_scale:     the share of the picture's sides the stages' 3D scene was drawn at (the
//                          renderer's own choice: below 1 on a software rasteriser)
// `frame_bench --stage N` plays only stage N; `--scene-scale S` draws the 3D scene at S times the
// picture's size (the UI stays at full size) instead of the renderer's own choice; `--frames-csv
// FILE` writes each frame's figures.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "app/Verify.h"
#include "engine/EngineComponents.h"
#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Transform.h"
#include "engine/input/Screen.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/OffscreenContext.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Shader.h"

namespace {

using Clock = std::chrono::steady_clock;

double CpuMs(clockid_t clock) {
  timespec t{};
  clock_gettime(clock, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) * 1e-6;
}
double ProcessCpuMs() { return CpuMs(CLOCK_PROCESS_CPUTIME_ID); }
double ThreadCpuMs() { return CpuMs(CLOCK_THREAD_CPUTIME_ID); }

struct FrameFigure {
  int stage = 0, frame = 0;
  bool load = false;        // the frame ran a scene load
  bool firstStage = false;  // the first frame drawn on the stage after its load
  double cpuMs = 0, wallMs = 0, threadMs = 0;
  int drawCalls = 0, triangles = 0, uiTriangles = 0;
  double uiCover = 0;  // the UI's area over the screen's, overlaps counted
};

struct StageRun {
  bool won = false;
  float sceneScale = 1;
  std::vector<FrameFigure> frames;
};

// Frames played on after the level ends: the win panel and the unlock card are drawn in them.
constexpr int kFramesAfterEnd = 120;

StageRun PlayStage(const std::string& contentDir, int buildIndex, const std::string& script, float sceneScale) {
  StageRun run;
  const std::string dir = app::MakeTempDir("pathfall-frame-");
  app::SeedStore(dir, buildIndex);
  game::GameOptions options = app::StageRunOptions(contentDir, dir, script);
  options.drawEveryFrame = true;
  app::LevelEndWatcher watcher;
  game::GameApp gameApp(options);
  gameApp.SetObserver(&watcher);
  std::string error;
  const bool started = gameApp.Start(error);
  engine::Engine::Current current(gameApp.engine());
  if (!started) {
    std::fprintf(stderr, "frame_bench: stage %d: %s\n", buildIndex, error.c_str());
    return run;
  }
  engine::Engine& e = gameApp.engine();
  engine::RenderSystem* render = nullptr;
  for (engine::EngineSystem* system : e.systems())
    if (auto* r = dynamic_cast<engine::RenderSystem*>(system)) render = r;
  if (sceneScale > 0 && render) render->SetSceneScale(sceneScale);
  if (render) run.sceneScale = render->sceneScale();
  const int limit = app::FrameLimit(gameApp.script(), options.frameTime);
  int after = -1;  // frames left once the level has ended
  bool stageSeen = false;
  while (gameApp.frameIndex() < limit && after != 0) {
    FrameFigure f;
    f.stage = buildIndex;
    f.load = e.sceneManager().hasPendingLoad();
    const auto w0 = Clock::now();
    const double c0 = ProcessCpuMs(), t0 = ThreadCpuMs();
    const bool stepped = gameApp.Step(error);
    f.cpuMs = ProcessCpuMs() - c0;
    f.threadMs = ThreadCpuMs() - t0;
    f.wallMs = std::chrono::duration<double, std::milli>(Clock::now() - w0).count();
    f.frame = gameApp.frameIndex();
    if (!stepped) {
      std::fprintf(stderr, "frame_bench: stage %d, frame %d: %s\n", buildIndex, f.frame, error.c_str());
      break;
    }
    const bool onStage = e.sceneManager().GetActiveScene().buildIndex() == buildIndex;
    f.firstStage = onStage && !stageSeen && !f.load;
    if (f.firstStage) stageSeen = true;
    if (render) {
      const engine::RenderStats& st = render->stats();
      f.drawCalls = st.drawCalls;
      f.triangles = st.triangles;
      f.uiTriangles = st.uiTriangles;
      f.uiCover = st.uiPixels / (static_cast<double>(options.screenWidth) * options.screenHeight);
    }
    run.frames.push_back(f);
    if (after > 0) --after;
    if (after < 0 && watcher.done()) after = kFramesAfterEnd;
  }
  run.won = watcher.done() && watcher.outcome().won;
  return run;
}

double Percentile(std::vector<double> v, double p) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  const size_t i = std::min(v.size() - 1, static_cast<size_t>(p * static_cast<double>(v.size() - 1) + 0.5));
  return v[i];
}

/// Process CPU milliseconds of each of `frames` frames of a one-camera scene drawn offscreen at
/// width×height and finished, after a few to warm up, added to `out`.
enum class Reference { Clear, Quad, Sky };
/// Quad: one full-screen toon box in front of an orthographic camera with the stages' kind of fog.
/// Sky: nothing but the sky gradient behind a perspective camera. Clear: the frame only clears.
void SimpleSceneFrames(int width, int height, Reference kind, int frames, std::vector<double>& out) {
  const bool quad = kind == Reference::Quad;
  engine::Engine engine;
  engine::RegisterEngineComponents();
  engine::Screen::SetSize(width, height);
  engine::Shader::SetGlobalColor("_kavriAmbiance_fogColor", engine::Color(0.9f, 0.8f, 0.7f, 1).linear());
  engine::Shader::SetGlobalFloat("_kavriAmbiance_linearFogStart", 20);
  engine::Shader::SetGlobalFloat("_kavriAmbiance_linearFogDepth", 40);
  engine::GameObject* cam = engine::GameObject::Create("Main Camera");
  auto* camera = cam->AddComponent<engine::Camera>();
  camera->orthographic = kind != Reference::Sky;
  camera->clearFlags = kind == Reference::Sky ? engine::CameraClearFlags::Skybox : engine::CameraClearFlags::SolidColor;
  engine::Shader::SetGlobalColor("_kavriAmbiance_horizonColor", engine::Color(0.9f, 0.95f, 1.0f).linear());
  engine::Shader::SetGlobalColor("_kavriAmbiance_skyColor", engine::Color(0.45f, 0.75f, 1.0f).linear());
  engine::Shader::SetGlobalFloat("_kavriAmbiance_horizonLength", 0.3f);
  engine::GameObject::Create("Light")->AddComponent<engine::Light>()->transform()->SetEulerAngles({50, -30, 0});
  engine::Material toon(engine::Shader::Find("Shader Graphs/Toon-v4"));
  toon.SetFloat("_outlineThickness", 0.0f);
  if (quad) {
    engine::GameObject* box = engine::GameObject::Create("Quad");
    box->transform()->SetPosition({0, 0, 5});
    box->AddComponent<engine::MeshFilter>()->SetSharedMesh(engine::Mesh::Box({20, 20, 0.1f}));
    box->AddComponent<engine::MeshRenderer>()->SetSharedMaterial(&toon);
  }
  engine.RunFrames(2, 1.0f / 60.0f);
  engine::RenderSystem render;
  render.drawUi = false;
  std::string error;
  if (!render.UseGL(error) || !render.SetOffscreenTarget(width, height)) {
    std::fprintf(stderr, "frame_bench: %s\n", error.c_str());
    return;
  }
  render.SetSceneScale(1.0f);  // every pixel of the picture, whatever the stages are drawn at
  for (int i = 0; i < frames + 5; ++i) {
    const double c0 = ProcessCpuMs();
    render.Render(width, height);
    render.Finish();
    if (i >= 5) out.push_back(ProcessCpuMs() - c0);
  }
  render.ReleaseGL();
}

/// The reference frames, measured after each stage so that they see the machine's load as the
/// stages did: `frames` of each kind added to the three lists.
struct References {
  std::vector<double> ceiling, clear, sky;
  void Measure(int width, int height, int frames) {
    engine::OffscreenContext context;
    std::string error;
    if (!context.Create(64, 64, error)) {
      std::fprintf(stderr, "frame_bench: no GL context for the ceiling (%s)\n", error.c_str());
      return;
    }
    SimpleSceneFrames(width, height, Reference::Quad, frames, ceiling);
    SimpleSceneFrames(width, height, Reference::Clear, frames, clear);
    SimpleSceneFrames(width, height, Reference::Sky, frames, sky);
    context.Destroy();
  }
};

}  // namespace

int main(int argc, char** argv) {
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  std::string contentDir = PATHFALL_CONTENT_DIR, csv;
  int only = 0;
  float sceneScale = 0;
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string a = argv[i];
    if (a == "--stage") {
      only = std::atoi(argv[i + 1]);
    } else if (a == "--scene-scale") {
      sceneScale = static_cast<float>(std::atof(argv[i + 1]));
    } else if (a == "--frames-csv") {
      csv = argv[i + 1];
    } else if (a == "--content") {
      contentDir = argv[i + 1];
    } else {
      std::fprintf(stderr, "frame_bench: unknown option %s\n", a.c_str());
      return 2;
    }
  }
  std::vector<std::string> names;
  if (std::string error; !app::ReadBuildNames(contentDir, names, error)) {
    std::fprintf(stderr, "frame_bench: %s\n", error.c_str());
    return 1;
  }
  const game::GameOptions defaults;
  const int width = defaults.screenWidth, height = defaults.screenHeight;
  References references;
  std::vector<FrameFigure> all;
  int won = 0, played = 0;
  float drawnScale = 1;
  for (int i = 1; i < static_cast<int>(names.size()); ++i) {
    if (only > 0 && i != only) continue;
    StageRun run =
        PlayStage(contentDir, i, contentDir + "/solutions/" + names[static_cast<size_t>(i)] + ".json", sceneScale);
    ++played;
    won += run.won;
    references.Measure(width, height, 20);
    drawnScale = run.sceneScale;
    all.insert(all.end(), run.frames.begin(), run.frames.end());
  }

  std::vector<double> cpu, thread;
  double loadMax = 0, firstExtra = 0, firstCpu = 0, firstThread = 0, wall = 0;
  for (const FrameFigure& f : all) {
    if (f.load) {
      loadMax = std::max(loadMax, f.cpuMs);
      continue;
    }
    cpu.push_back(f.cpuMs);
    thread.push_back(f.threadMs);
    wall += f.wallMs;
  }
  for (const FrameFigure& first : all) {
    if (!first.firstStage) continue;
    std::vector<double> stage;
    for (const FrameFigure& f : all)
      if (f.stage == first.stage && !f.load) stage.push_back(f.cpuMs);
    firstExtra = std::max(firstExtra, first.cpuMs - Percentile(stage, 0.5));
    firstCpu = std::max(firstCpu, first.cpuMs);
    firstThread = std::max(firstThread, first.threadMs);
  }
  if (!csv.empty()) {
    if (FILE* out = std::fopen(csv.c_str(), "w")) {
      std::fprintf(out,
                   "stage,frame,load,first_stage_frame,cpu_ms,thread_ms,wall_ms,draw_calls,triangles,ui_triangles,"
                   "ui_cover\n");
      for (const FrameFigure& f : all)
        std::fprintf(out, "%d,%d,%d,%d,%.3f,%.3f,%.3f,%d,%d,%d,%.3f\n", f.stage, f.frame, f.load, f.firstStage, f.cpuMs,
                     f.threadMs, f.wallMs, f.drawCalls, f.triangles, f.uiTriangles, f.uiCover);
      std::fclose(out);
    }
  }
  const double ceiling = Percentile(references.ceiling, 0.5), clear = Percentile(references.clear, 0.5),
               sky = Percentile(references.sky, 0.5);
  const double p50 = Percentile(cpu, 0.5);
  std::printf("frame_frames: %zu\n", cpu.size());
  std::printf("frame_cpu_ms_p50: %.3f\n", p50);
  std::printf("frame_cpu_ms_p99: %.3f\n", Percentile(cpu, 0.99));
  std::printf("frame_cpu_ms_max: %.3f\n", cpu.empty() ? 0.0 : *std::max_element(cpu.begin(), cpu.end()));
  std::printf("frame_load_cpu_ms_max: %.3f\n", loadMax);
  std::printf("first_stage_frame_ms: %.3f\n", std::max(firstExtra, 0.0));
  std::printf("first_stage_frame_cpu_ms: %.3f\n", firstCpu);
  std::printf("frame_main_thread_ms_p50: %.3f\n", Percentile(thread, 0.5));
  std::printf("first_stage_frame_main_thread_ms: %.3f\n", firstThread);
  std::printf("frame_ceiling_cpu_ms: %.3f\n", ceiling);
  std::printf("frame_clear_cpu_ms: %.3f\n", clear);
  std::printf("frame_sky_cpu_ms: %.3f\n", sky);
  if (ceiling > 0) std::printf("frame_cost_vs_ceiling: %.3f\n", p50 / ceiling);
  if (wall > 0) std::printf("frame_fps_wall: %.1f\n", 1000.0 * static_cast<double>(cpu.size()) / wall);
  std::printf("frame_scene_scale: %.2f\n", drawnScale);
  std::printf("frame_stages_won: %d\nframe_stages_played: %d\n", won, played);
  return won == played ? 0 : 1;
}
