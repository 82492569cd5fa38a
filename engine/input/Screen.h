#pragma once

namespace engine {

/// The screen (the window's drawable) in pixels. The platform sets it when the window opens or
/// changes size; headless runs set a fixed size. The UI lays out against the same numbers.
struct Screen {
  static inline int width = 1080;   ///< pixels
  static inline int height = 1920;  ///< pixels
  /// Pixels at each edge that a notch, a rounded corner or a system bar may cover; the UI
  /// anchored to an edge keeps inside them. 0 on a desktop window and by default headless.
  static inline int safeLeft = 0, safeRight = 0, safeTop = 0, safeBottom = 0;
  static void SetSize(int w, int h) {
    width = w;
    height = h;
  }
  static void SetSafeInsets(int left, int top, int right, int bottom) {
    safeLeft = left;
    safeTop = top;
    safeRight = right;
    safeBottom = bottom;
  }
};

}  // namespace engine
