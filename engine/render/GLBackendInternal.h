#pragma once
// The OpenGL 3.3 core backend of the render system (internal to engine/render; GL types stay in
// GLBackend.cpp). It needs a current context for its whole life.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/math/Matrix4x4.h"
#include "engine/render/DrawList.h"

namespace engine {

class Camera;
class DrawBatches;
struct RenderStats;
struct UiDrawList;

/// What the backend needs to know about the camera for one frame.
struct FrameView {
  Matrix4x4 view, projection;
  Vector3 cameraPosition, cameraForward;
  int clearFlags = 0;  ///< CameraClearFlags
  Color background;
  bool hasCamera = false;
};

class GLBackend {
 public:
  /// Compiles the programs and makes the shared buffers; null with `error` set on failure.
  static std::unique_ptr<GLBackend> Create(std::string& error);
  ~GLBackend();
  /// The context's objects are gone (a lost context): the backend's end deletes none of them.
  void ForgetObjects();

  /// Viewport, clear (or the sky gradient), then the scene's items as `batches` groups them
  /// (built from `list`) and the lines.
  /// `ui`, when given, is the UI DrawUi will draw next: with the scene drawn smaller, its plain
  /// panels covering the whole screen at the bottom of it are drawn into the scene's target (the
  /// same pixels once stretched, a quarter of the blending) and DrawUi leaves them out.
  void DrawScene(const DrawList& list, const DrawBatches& batches, const FrameView& view, int width, int height,
                 RenderStats& stats, const UiDrawList* ui = nullptr);
  /// The UI's triangles over the scene, in screen pixels.
  void DrawUi(const UiDrawList& ui, int width, int height, RenderStats& stats);
  /// Draws `list` and `ui` once and clears the target again: every program, buffer and texture
  /// they need is made now, and the driver has seen each draw's state (llvmpipe compiles its
  /// own code per state at the first draw).
  void WarmUp(const DrawList& list, const DrawBatches& batches, const UiDrawList& ui, const FrameView& view, int width,
              int height, RenderStats& stats);
  /// Programs compiled so far (the built-in ones at Create included).
  int programsCompiled() const;
  bool ReadPixels(int width, int height, std::vector<uint8_t>& rgba) const;
  void Finish();
  /// Draws into an offscreen framebuffer of that size from now on (0×0: the window again).
  bool SetOffscreenTarget(int width, int height);
  /// Draws the 3D scene at `scale` (0.1 to 1) times the picture's width and height, stretched onto
  /// it; the UI stays at the picture's size.
  void SetSceneScale(float scale);
  float sceneScale() const;
  /// Whether GL_RENDERER is a software rasteriser (llvmpipe, softpipe, SwiftShader).
  bool softwareRenderer() const;
  /// The offscreen target's size, 0 when drawing to the window.
  int targetWidth() const;
  int targetHeight() const;

  struct Impl;

 private:
  explicit GLBackend(std::unique_ptr<Impl> impl);
  /// Clear (or the sky), the items and the lines into the bound target.
  void DrawScenePass(const DrawList& list, const DrawBatches& batches, const FrameView& view, RenderStats& stats);
  std::unique_ptr<Impl> impl_;
};

}  // namespace engine
