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
  /// `count` quads of `texture` whose corners are already in `vertices` (4 a quad, in Quad's order).
  static void Quads(UiDrawList& list, const UiTexture* texture, const UiVertex* vertices, size_t count);
  /// One texel of `texture`, fully transparent, at the screen's corner: a draw that shows nothing
  /// but has the renderer upload the texture (the warm-up after a scene load).
  static void Touch(UiDrawList& list, const UiTexture* texture);

 private:
  static void Use(UiDrawList& list, const UiTexture* texture, uint32_t indexCount);
};

}  // namespace engine
