#pragma once
// Appends shapes to a UiDrawList. Consecutive shapes with the same texture share one command.
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiDrawList.h"

namespace engine {

/// Texture coordinates of a quad: u across, v = 0 at the image's top row.
struct UiUv {
  float u0 = 0, vTop = 0, u1 = 1, vBottom = 1;
};

struct UiMesh {
  /// Screen rectangle `r` (pixels) textured with the `uv` part of `texture` (null: plain colour).
  static void Quad(UiDrawList& list, const UiTexture* texture, const UiRect& r, const UiUv& uv, Color color);
  /// A fan from `centre` through `points` (a convex outline in order), with texture coordinates
  /// taken from each point's place in `uvRect` (which maps to the whole texture).
  static void Fan(UiDrawList& list, const UiTexture* texture, Vector2 centre, const Vector2* points, int count,
                  const UiRect& uvRect, Color color);

 private:
  static void Use(UiDrawList& list, const UiTexture* texture, uint32_t indexCount);
};

}  // namespace engine
