#pragma once
#include "engine/core/EngineContext.h"

namespace engine {

/// The screen (the window's drawable) in pixels, as the engine current on this thread knows it.
/// The platform sets it when the window opens or changes size; headless runs set a fixed size.
/// The UI lays out against the same numbers.
struct Screen {
  static int width() { return State().width; }
  static int height() { return State().height; }
  /// Pixels at each edge that a notch, a rounded corner or a system bar may cover; the UI
  /// anchored to an edge keeps inside them. 0 on a desktop window and by default headless.
  static int safeLeft() { return State().safeLeft; }
  static int safeRight() { return State().safeRight; }
  static int safeTop() { return State().safeTop; }
  static int safeBottom() { return State().safeBottom; }
  static void SetSize(int w, int h) {
    State().width = w;
    State().height = h;
  }
  static void SetSafeInsets(int left, int top, int right, int bottom) {
    ScreenState& s = State();
    s.safeLeft = left;
    s.safeTop = top;
    s.safeRight = right;
    s.safeBottom = bottom;
  }

 private:
  static ScreenState& State() { return EngineContext::Current().screen; }
};

}  // namespace engine
