#pragma once

namespace engine {

/// The screen (the window's drawable) in pixels. The platform sets it when the window opens or
/// changes size; headless runs set a fixed size. The UI lays out against the same numbers.
struct Screen {
  static inline int width = 1080;   ///< pixels
  static inline int height = 1920;  ///< pixels
  static void SetSize(int w, int h) {
    width = w;
    height = h;
  }
};

}  // namespace engine
