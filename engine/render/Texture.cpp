#include "engine/render/Texture.h"

#include <algorithm>

namespace engine {

namespace {
uint64_t nextTextureUid = 1;
std::vector<uint64_t>& Released() {
  static auto* r = new std::vector<uint64_t>();  // never freed: objects may leave during static teardown
  return *r;
}
}  // namespace

Texture::Texture() : uid_(nextTextureUid++) {}
Texture::~Texture() { Released().push_back(uid_); }

void TakeReleasedTextures(std::vector<uint64_t>& out) {
  out.clear();
  out.swap(Released());
}

Texture2D::Texture2D(int width, int height) { Resize(width, height); }

void Texture2D::Resize(int width, int height) {
  width_ = std::max(width, 0);
  height_ = std::max(height, 0);
  rgba_.assign(static_cast<size_t>(width_) * static_cast<size_t>(height_) * 4, 255);
  ++version_;
}

void Texture2D::SetPixel(int x, int y, Color c) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  uint8_t* p = &rgba_[(static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)) * 4];
  const float ch[4] = {c.r, c.g, c.b, c.a};
  for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(Mathf::RoundToInt(Mathf::Clamp01(ch[i]) * 255.0f));
}

Texture2D* Texture2D::whiteTexture() {
  static Texture2D* white = [] {
    auto* t = new Texture2D(4, 4);
    t->name = "White";
    return t;
  }();
  return white;
}

Texture2D* Texture2D::blackTexture() {
  static Texture2D* black = [] {
    auto* t = new Texture2D(4, 4);
    t->name = "Black";
    for (int y = 0; y < 4; ++y)
      for (int x = 0; x < 4; ++x) t->SetPixel(x, y, Color::black());
    return t;
  }();
  return black;
}

}  // namespace engine
