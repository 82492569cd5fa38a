#pragma once
// What the UI hands the renderer each frame: textured, coloured triangles in screen pixels
// (origin bottom-left), drawn after the 3D scene in order, alpha-blended.
#include <cstdint>
#include <vector>

#include "engine/math/Color.h"

namespace engine {

/// How a UiTexture's texels are stored.
enum class UiPixelFormat : uint8_t {
  Rgba8,   ///< four bytes a texel (sprites)
  Alpha8,  ///< one byte a texel: white with that coverage as alpha (glyph atlases)
};

/// A CPU-side image (glyph atlas, sprite). The renderer uploads it again when `version` changes.
struct UiTexture {
  int width = 0, height = 0;
  UiPixelFormat format = UiPixelFormat::Rgba8;
  std::vector<uint8_t> pixels;  ///< width*height texels of bytesPerTexel() bytes, first row at the top
  uint32_t version = 1;
  bool linearFilter = true;
  int bytesPerTexel() const { return format == UiPixelFormat::Alpha8 ? 1 : 4; }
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
