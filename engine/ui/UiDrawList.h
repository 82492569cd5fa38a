#pragma once
// What the UI hands the renderer each frame: textured, coloured triangles in screen pixels
// (origin bottom-left), drawn after the 3D scene in order, alpha-blended.
#include <cstdint>
#include <vector>

#include "engine/math/Color.h"

namespace engine {

/// A CPU-side RGBA8 image (glyph atlas, sprite). The renderer uploads it again when `version` changes.
struct UiTexture {
  int width = 0, height = 0;
  std::vector<uint8_t> rgba;  ///< width*height*4 bytes, first row at the top
  uint32_t version = 1;
  bool linearFilter = true;
};

struct UiVertex {
  float x, y;  ///< screen pixels, origin bottom-left
  float u, v;  ///< texture coordinates, v = 0 at the top row of the image
  Color color;
};

struct UiDrawCommand {
  const UiTexture* texture;  ///< null: plain colour
  uint32_t firstIndex;
  uint32_t indexCount;
};

struct UiDrawList {
  std::vector<UiVertex> vertices;
  std::vector<uint32_t> indices;
  std::vector<UiDrawCommand> commands;
  void Clear() {
    vertices.clear();
    indices.clear();
    commands.clear();
  }
};

}  // namespace engine
