#pragma once
// Where the platform's pointer coordinates land on the screen: pixels of the drawable, origin at
// the bottom-left corner, y up.
#include "engine/math/Vector2.h"

namespace engine {

/// A touch as SDL reports it (normalised 0..1 across the window, origin top-left) in pixels.
inline Vector2 TouchToScreen(float nx, float ny, int drawableW, int drawableH) {
  return {nx * static_cast<float>(drawableW), (1.0f - ny) * static_cast<float>(drawableH)};
}

/// A mouse position in window coordinates (origin top-left; on high-density displays the window
/// has fewer coordinates than pixels) at the centre of the pixel it points at.
inline Vector2 WindowToScreen(int mx, int my, int windowW, int windowH, int drawableW, int drawableH) {
  const float sx = windowW > 0 ? static_cast<float>(drawableW) / static_cast<float>(windowW) : 1.0f;
  const float sy = windowH > 0 ? static_cast<float>(drawableH) / static_cast<float>(windowH) : 1.0f;
  return {(static_cast<float>(mx) + 0.5f) * sx, (static_cast<float>(windowH - my) - 0.5f) * sy};
}

}  // namespace engine
