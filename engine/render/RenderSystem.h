#pragma once
// The renderer as an engine system: at the render step it collects every active renderer's draw
// items (and the DrawSources'), sorts them (queues below 2500 front to back, then the rest back
// to front) and draws them with the chosen backend, then the UI's draw list on top.
//   RenderSystem render;                   // the null backend: keeps state, draws nothing
//   engine.AddSystem(&render);
//   // platform, once an SDL GL 3.3 core context is current:
//   std::string error; if (!render.UseGL(error)) ... ; render.SetDrawableSize(w, h);
//   // after the frame (before the swap): render.ReadPixels(rgba, w, h) for a screenshot.
//   // before deleting the context: render.ReleaseGL() (a backend outliving its context notices
//   // and leaves the GL objects to the context's end).
// The null backend still counts the draw calls it would make (stats()), so tests and headless
// benchmarks see the same numbers as a window; a headless game run, which shows nothing, turns
// that off (collectWhenNull).
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/render/DrawBatches.h"
#include "engine/render/DrawList.h"

namespace engine {

class Camera;

enum class RenderBackend : int { Null = 0, GL = 1 };

/// What the last frame drew.
struct RenderStats {
  int drawCalls = 0;         ///< every glDraw* the frame made (or would make), outlines and UI included
  int meshBatches = 0;       ///< instanced draws of the 3D items, outline passes included
  int opaqueItems = 0;       ///< items in queues below 2500
  int transparentItems = 0;  ///< items in queues from 2500
  int outlineDraws = 0;      ///< items drawing an inverted hull
  int culledItems = 0;       ///< items outside the camera's view
  int lines = 0;
  int uiTriangles = 0;
  double uiPixels = 0;  ///< the UI triangles' area in pixels, overlaps counted each time (its fill cost)
  int triangles = 0;    ///< 3D triangles drawn, outlines included
};

class GLBackend;
struct FrameView;
struct UiDrawList;

class RenderSystem final : public EngineSystem {
 public:
  RenderSystem();
  ~RenderSystem() override;

  /// Switches to the GL backend; needs a current OpenGL 3.3 core context. On failure the null
  /// backend stays and `error` says why.
  bool UseGL(std::string& error);
  /// Frees the GL objects (call while the context is still current); back to the null backend.
  void ReleaseGL();
  /// After a lost context has come back (a browser's WebGL): the old GL objects went with it, so
  /// they are forgotten rather than freed, and a new backend makes the programs again; meshes
  /// and textures are copied up again as they are next drawn. False, with `error`, if the new
  /// backend cannot be made (the null backend stays).
  bool RebuildGLAfterContextLoss(std::string& error);

  /// The size of the surface drawn into, pixels; 0 means Screen::width() × Screen::height().
  void SetDrawableSize(int width, int height);
  /// GL only: draw into an offscreen framebuffer of that size instead of the window (benchmarks,
  /// tests, screenshots larger than the window); 0×0 goes back to the window. False if the
  /// framebuffer cannot be made or the backend is null.
  bool SetOffscreenTarget(int width, int height);

  /// The 3D scene's size as a share of the picture's sides (the UI is always drawn at full size):
  /// from 0.1 to 1, or kAutoSceneScale, the default: kSoftwareSceneScale when the GL backend runs
  /// on a software rasteriser (which pays for every pixel on the processor), else 1.
  void SetSceneScale(float scale);
  /// The share in use (1 on the null backend).
  float sceneScale() const;
  static constexpr float kAutoSceneScale = 0.0f;
  /// Measured on llvmpipe (every stage played, 1080x1920): a half-size scene stretched pixel by
  /// pixel costs a frame 25% less processor time; a filtered stretch, or a share of 0.66 to 0.85,
  /// costs as much as the pixels it saves.
  static constexpr float kSoftwareSceneScale = 0.5f;
  /// Whether the GL backend runs on a software rasteriser (GL_RENDERER llvmpipe and the like).
  bool softwareRenderer() const;

  /// The render step: Render() at the drawable size.
  void OnRender() override;
  /// Collects, sorts and draws one frame into a width×height surface (the offscreen target's
  /// size when one is set).
  void Render(int width, int height);

  /// Reads the frame just drawn as RGBA8, width*height*4 bytes, top row first (as PNG files
  /// store it). False on the null backend.
  bool ReadPixels(std::vector<uint8_t>& rgba, int& width, int& height) const;

  /// Waits until the GPU has finished the frames drawn so far (benchmarks); no-op when null.
  void Finish();

  const RenderStats& stats() const { return stats_; }
  /// The last frame's items in draw order (opaque, then transparent).
  const DrawList& lastDrawList() const { return list_; }
  /// How the last frame's items were grouped into draws.
  const DrawBatches& lastBatches() const { return batches_; }
  /// Frames rendered so far.
  uint64_t frameCount() const { return frames_; }
  /// Fills the frame's UI draw list for a screen of that size (pixels).
  using UiBuilder = std::function<void(UiDrawList& list, int screenWidth, int screenHeight)>;
  /// What draws the UI over the scene: StandardEngine gives the UI system's builder; none, no UI.
  void SetUiBuilder(UiBuilder builder);
  /// Fills a draw list with every texture the UI can show (glyph atlases of hidden labels too), for
  /// the warm-up after a scene load, its room grown to what the whole UI would take (the frame's
  /// list reserves as much): StandardEngine gives the UI system's.
  void SetUiWarmUp(UiBuilder builder);
  /// Whether the first frame drawn after a scene load warms up (on by default; off only to
  /// measure what play costs without it).
  bool warmUpOnLoad = true;
  /// Warms up at the next frame drawn as after a scene load (a scene built in code).
  void RequestWarmUp() { warmUpRequested_ = true; }
  /// Warm-ups run so far: the GL backend warms up once after each scene load, in the first frame
  /// it draws of that scene.
  int warmUps() const { return warmUps_; }
  /// Programs the GL backend has compiled since it was made (0 on the null backend): a number
  /// that must not move in play.
  int programsCompiled() const;
  /// Whether the UI draw list is drawn over the scene (on by default).
  bool drawUi = true;
  /// Null backend only: whether a frame still collects, sorts and counts its draw list and UI
  /// (on by default, for tests reading lastDrawList() and stats()). A headless run that shows
  /// nothing turns it off; frameCount() still counts, and the list and stats stay as they were.
  bool collectWhenNull = true;
  /// While set, frames draw nothing at all (frameCount() still counts): a headless run that saves
  /// one frame draws only that one, so its memory does not grow with the frames before it.
  bool skipDrawing = false;

 private:
  void Collect(const Camera* camera, float aspect, int height);
  void Sort();
  void CountDraws();
  static void SortItems(DrawList& list);
  static FrameView ViewOf(const Camera* camera, float aspect);
  void WarmUp(const FrameView& view, int width, int height);

  DrawList list_;
  DrawBatches batches_;
  RenderStats stats_;
  std::unique_ptr<GLBackend> gl_;
  UiBuilder uiBuilder_, uiWarmUp_;
  std::unique_ptr<UiDrawList> ui_;  // filled once a frame, keeping its capacity
  void ApplySceneScale();
  float sceneScaleSetting_ = kAutoSceneScale;
  int drawableWidth_ = 0, drawableHeight_ = 0;
  int lastWidth_ = 0, lastHeight_ = 0;
  uint64_t frames_ = 0;
  uint64_t drawnFrames_ = 0;
  uint64_t warmedLoad_ = 0;  // the scene load the GL backend last warmed up for
  int warmUps_ = 0;
  bool warmUpRequested_ = false;
};

}  // namespace engine
