#pragma once
// The UI module: its component types and the screen size the canvases lay out against.
#include "engine/input/Screen.h"

namespace engine {

/// Registers this module's component types with the component registry (the UI's draw list is
/// built by UISystem).
void RegisterUIComponents();

/// The screen the UI is laid out on, in pixels. The platform sets it when the window opens or
/// changes size; until then it is a portrait phone's 1080×1920.
/// The numbers are the input's `Screen`, so fingers and layout always agree.
struct UI {
  static void SetScreenSize(int width, int height) { Screen::SetSize(width, height); }
  static int screenWidth() { return Screen::width(); }
  static int screenHeight() { return Screen::height(); }
};

}  // namespace engine
