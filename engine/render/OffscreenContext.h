#pragma once
// A hidden window with an OpenGL 3.3 core context, for tests and benchmarks that render without
// the platform layer. With no display, set SDL_VIDEODRIVER=offscreen first (EGL, no X server).
//   OffscreenContext ctx;
//   std::string error;
//   if (!ctx.Create(64, 64, error)) GTEST_SKIP() << error;
#include <string>

namespace engine {

class OffscreenContext {
 public:
  OffscreenContext() = default;
  ~OffscreenContext();
  OffscreenContext(const OffscreenContext&) = delete;
  OffscreenContext& operator=(const OffscreenContext&) = delete;

  /// Opens the window (pixels) and makes its context current. False with `error` on failure.
  bool Create(int width, int height, std::string& error);
  void Destroy();

 private:
  void* window_ = nullptr;   // SDL_Window
  void* context_ = nullptr;  // SDL_GLContext
  bool ownsVideo_ = false;
};

}  // namespace engine
