#pragma once
// CPU-side RGBA8 textures; the GL backend uploads a texture again whenever its version changes.
//   auto* tex = new Texture2D(4, 4); tex->SetPixel(0, 0, Color::red()); tex->Apply();
//   material.SetTexture("_tex", Texture2D::whiteTexture());
// Materials and property blocks hold plain pointers: a texture must outlive what uses it.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/math/Color.h"

namespace engine {

class Texture {
 public:
  Texture();
  virtual ~Texture();
  Texture(const Texture&) = delete;
  Texture& operator=(const Texture&) = delete;

  std::string name;
  int width() const { return width_; }    ///< pixels
  int height() const { return height_; }  ///< pixels
  /// Bilinear filtering when true, nearest otherwise.
  bool linearFilter = true;
  /// Repeat outside 0..1 when true, clamp otherwise.
  bool wrapRepeat = true;
  /// width*height*4 bytes, first row at the bottom (v = 0), as GL expects.
  const std::vector<uint8_t>& pixels() const { return rgba_; }
  /// Bumped by Apply; the GPU copy follows it.
  uint32_t version() const { return version_; }
  /// Unique for the run (backends key their GPU copies on it; never reused).
  uint64_t uid() const { return uid_; }

 protected:
  int width_ = 0, height_ = 0;
  std::vector<uint8_t> rgba_;
  uint32_t version_ = 1;

 private:
  uint64_t uid_;
};

class Texture2D final : public Texture {
 public:
  /// A width×height texture, filled with opaque white.
  Texture2D(int width, int height);

  /// Pixel (x, y) with y = 0 at the bottom row; out-of-range coordinates are ignored.
  void SetPixel(int x, int y, Color c);
  void Resize(int width, int height);
  /// Marks the pixels changed (uploaded at the next frame).
  void Apply() { ++version_; }

  /// The engine's plain white 4×4 texture (never destroyed).
  static Texture2D* whiteTexture();
  static Texture2D* blackTexture();
};

/// Textures destroyed since the last call (backends free their GPU copies).
void TakeReleasedTextures(std::vector<uint64_t>& out);

}  // namespace engine
