#pragma once
// The SDL2 platform layer: one window with an OpenGL 3.3 core context made current, the event
// pump (quit, resize, minimise and background -> pause, touch, mouse, keyboard), the display's
// refresh rate, and the haptic device. With no display it opens SDL's offscreen driver, which
// gives the same GL context through EGL, so frames render and read back without an X server.
#include <memory>
#include <string>

namespace engine {

class Engine;

struct WindowSettings {
  std::string title = "Pathfall";
  int width = 540;  ///< window size, screen coordinates (pixels unless the display is high-density)
  int height = 960;
  bool fullscreen = false;  ///< borderless full screen on the current display
  bool offscreen = false;   ///< SDL's offscreen video driver: no display needed
  bool vsync = true;        ///< ask the swap to wait for the display's refresh
};

class Platform {
 public:
  Platform();
  ~Platform();
  Platform(const Platform&) = delete;
  Platform& operator=(const Platform&) = delete;

  /// True when there is an X11 or Wayland display to open a window on.
  static bool DisplayAvailable();

  /// Opens the window and its GL context (current on return) and sets the screen size to the
  /// drawable's. False with `error` set when SDL or the GL context cannot be had.
  bool Open(const WindowSettings& settings, std::string& error);
  void Close();
  bool isOpen() const;
  /// True when running on SDL's offscreen driver.
  bool offscreen() const;
  /// The name of SDL's video driver ("x11", "wayland", "offscreen").
  std::string videoDriver() const;

  /// Handles every waiting event. Quit requests set Application::quitRequested(); minimise,
  /// restore and the app's background/foreground transitions call Engine::SetApplicationPaused;
  /// fingers, the mouse and keys are queued on Input for the next input step; F1 toggles
  /// debug drawing.
  void PumpEvents(Engine& engine);
  /// Sleeps until an event arrives or `ms` milliseconds pass (while paused).
  void WaitEvent(int ms);
  /// True while minimised or in the background (or, in a browser, while the page's WebGL
  /// context is lost): no frames are run.
  bool paused() const;
  /// True once after a lost drawing context came back: the renderer must make its GPU objects
  /// again (RenderSystem::RebuildGLAfterContextLoss). Only a browser loses its context.
  bool TakeContextRestored();

  /// Presents the frame drawn since the last call.
  void SwapBuffers();

  int drawableWidth() const;   ///< pixels
  int drawableHeight() const;  ///< pixels
  /// The display's refresh rate in Hz, 0 when it does not say.
  int refreshRate() const;
  /// True when the swap interval was accepted (the swap may still not block, e.g. offscreen).
  bool vsyncActive() const;
  /// True when a haptic device was opened and pulses reach it.
  bool hasHapticDevice() const;

  /// Seconds on a monotonic clock.
  static double NowSeconds();
  static void SleepSeconds(double seconds);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace engine
