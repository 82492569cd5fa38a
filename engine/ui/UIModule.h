#pragma once
// The UI module: its component types and the screen size the canvases lay out against.

namespace engine {

/// Registers this module's component types with the component registry, and the UI's builder of
/// the per-frame draw list (UiDrawList::builder).
void RegisterUIComponents();

/// The screen the UI is laid out on, in pixels. The platform sets it when the window opens or
/// changes size; until then it is a portrait phone's 1080×1920.
struct UI {
  static void SetScreenSize(int width, int height);
  static int screenWidth() { return width_; }
  static int screenHeight() { return height_; }

 private:
  static inline int width_ = 1080;
  static inline int height_ = 1920;
};

}  // namespace engine
