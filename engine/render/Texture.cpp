#include "engine/render/Texture.h"

#include <algorithm>
#include <memory>

#include "engine/core/EngineContext.h"

namespace engine {

namespace {
// The engine's textures: uids, the ones gone since the backend last asked, and the plain white
// and black ones (made on first request, living as long as the engine).
struct TextureState {
  uint64_t nextUid = 1;
  std::vector<uint64_t> released;
  std::unique_ptr<Texture2D> white, black;
};
TextureState& State() { return EngineContext::Current().Get<TextureState>(); }
}  // namespace

Texture::Texture() : uid_(State().nextUid++) {}

Texture::~Texture() {
  // The white and black textures go with the texture state itself: no list left to join.
  EngineContext* context = EngineContext::TryCurrent();
  if (TextureState* s = context ? context->Find<TextureState>() : nullptr) s->released.push_back(uid_);
}

void TakeReleasedTextures(std::vector<uint64_t>& out) {
  out.clear();
  out.swap(State().released);
}

Texture2D::Texture2D(int width, int height) { Resize(width, height); }

// Old pixels are discarded, not rescaled, and a negative side becomes 0.
void Texture2D::Resize(int width, int height) {
  width_ = std::max(width, 0);
  height_ = std::max(height, 0);
  rgba_.assign(static_cast<size_t>(width_) * static_cast<size_t>(height_) * 4, 255);
  ++version_;
}

void Texture2D::SetPixel(int x, int y, Color c) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  // Rows are packed without padding: in a texture 4 wide, pixel (1, 2) starts at byte (2 * 4 + 1)
  // * 4 = 36.
  uint8_t* p = &rgba_[(static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)) * 4];
  const float ch[4] = {c.r, c.g, c.b, c.a};
  for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(Mathf::RoundToInt(Mathf::Clamp01(ch[i]) * 255.0f));
}

Texture2D* Texture2D::whiteTexture() {
  TextureState& s = State();
  if (!s.white) {
    s.white = std::make_unique<Texture2D>(4, 4);
    s.white->name = "White";
  }
  return s.white.get();
}

Texture2D* Texture2D::blackTexture() {
  TextureState& s = State();
  if (!s.black) {
    s.black = std::make_unique<Texture2D>(4, 4);
    s.black->name = "Black";
    for (int y = 0; y < 4; ++y)
      for (int x = 0; x < 4; ++x) s.black->SetPixel(x, y, Color::black());
  }
  return s.black.get();
}

}  // namespace engine
