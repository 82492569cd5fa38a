#include "engine/ui/UiFont.h"

#include <fstream>
#include <iterator>
#include <vector>

#include "engine/core/ContentPath.h"
#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneManager.h"
#include "engine/math/Mathf.h"
#include "engine/ui/FontCheck.h"

#define STBTT_STATIC
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb/stb_truetype.h>

namespace engine {
namespace {

// Atlas ranges: printable ASCII, then printable Latin-1.
constexpr int kAsciiFirst = 32, kAsciiCount = 95;
constexpr int kLatinFirst = 160, kLatinCount = 96;

std::string ContentDir() {
  if (Engine::Exists() && !Engine::Get().sceneManager().contentDir().empty())
    return Engine::Get().sceneManager().contentDir();
  return "content";
}

// Packs and renders the ranges into the context's side x side atlas; false if a glyph was left
// out. stb's simple packer starts a new row for a glyph wider than the atlas and places it all the
// same, so its bitmap would run past the row (and, at the bottom, past the buffer): such a glyph is
// left out instead, as one that did not fit.
bool PackRanges(stbtt_pack_context& ctx, const stbtt_fontinfo& font, stbtt_pack_range* ranges, int count, int side) {
  int n = 0;
  for (int i = 0; i < count; ++i) {
    n += ranges[i].num_chars;
    for (int j = 0; j < ranges[i].num_chars; ++j) ranges[i].chardata_for_range[j] = {};
  }
  std::vector<stbrp_rect> rects(static_cast<size_t>(n));
  n = stbtt_PackFontRangesGatherRects(&ctx, &font, ranges, count, rects.data());
  stbtt_PackFontRangesPackRects(&ctx, rects.data(), n);
  bool all = true;
  for (int i = 0; i < n; ++i) {
    stbrp_rect& r = rects[static_cast<size_t>(i)];
    if (r.was_packed && (r.w < 0 || r.h < 0 || r.w > side - r.x || r.h > side - r.y)) {
      r.was_packed = 0;
      all = false;
    }
  }
  return stbtt_PackFontRangesRenderIntoRects(&ctx, &font, ranges, count, rects.data()) != 0 && all;
}

// The engine's fonts by name, loaded on first use and kept as long as the engine.
struct FontCache {
  std::map<std::string, std::unique_ptr<UiFont>> fonts;
};
std::map<std::string, std::unique_ptr<UiFont>>& Fonts() { return EngineContext::Current().Get<FontCache>().fonts; }

}  // namespace

struct UiFont::Info {
  stbtt_fontinfo font;
};

UiFont::UiFont() = default;
UiFont::~UiFont() = default;

UiFont* UiFont::Get(const std::string& requested) {
  const std::string name = requested.empty() ? "DejaVuSans" : requested;
  auto& fonts = Fonts();
  if (auto it = fonts.find(name); it != fonts.end()) return it->second.get();
  std::unique_ptr<UiFont> font(new UiFont());
  // The system's DejaVu fonts first, then the pack's fonts folder; a name never leads elsewhere.
  const std::string folders[] = {"/usr/share/fonts/truetype/dejavu", ContentDir() + "/fonts"};
  bool loaded = false;
  std::string problems;
  for (const std::string& folder : folders) {
    std::string path, why;
    if (ContentPath::Resolve(folder, name + ".ttf", path, why) && font->Load(path, why)) {
      loaded = true;
      break;
    }
    problems += (problems.empty() ? "" : "; ") + folder + "/" + name + ".ttf: " + why;
  }
  if (!loaded) {
    Debug::LogError("UI font \"" + name + "\": no usable font file (" + problems + ")");
    font.reset();
  }
  UiFont* result = font.get();
  fonts[name] = std::move(font);
  return result;
}

bool UiFont::Load(const std::string& path, std::string& why) {
  std::string bytes;
  if (!ContentPath::ReadFile(path, ContentPath::kMaxAssetBytes, bytes, why)) return false;
  return LoadFromMemory(bytes, why);
}

bool UiFont::LoadFromMemory(const std::string& bytes, std::string& why) {
  info_.reset();
  data_.assign(bytes.begin(), bytes.end());
  const auto refuse = [&](const std::string& what) {
    why = what;
    info_.reset();
    data_.clear();
    return false;
  };
  if (!FontCheck::Check(data_.data(), data_.size(), why)) return refuse(why);
  info_ = std::make_unique<Info>();
  if (!stbtt_InitFont(&info_->font, data_.data(), 0)) return refuse("the font does not initialise");
  // Kerning comes from the 'kern' table, which the check covers; the GPOS tables are not checked.
  info_->font.gpos = 0;
  // Glyph metrics are read without a range check: every character drawn must map to a glyph.
  for (int c = 0; c < 256; ++c)
    if (stbtt_FindGlyphIndex(&info_->font, c) >= info_->font.numGlyphs)
      return refuse("character " + std::to_string(c) + " maps to a glyph the font does not hold");
  return true;
}

int UiFont::GlyphIndex(uint32_t c) {
  if (c >= kAsciiFirst && c < kAsciiFirst + kAsciiCount) return static_cast<int>(c) - kAsciiFirst;
  if (c >= kLatinFirst && c < kLatinFirst + kLatinCount) return kAsciiCount + static_cast<int>(c) - kLatinFirst;
  return '?' - kAsciiFirst;
}

float UiFont::Kerning(uint32_t a, uint32_t b, int pixelSize) const {
  const float scale = stbtt_ScaleForMappingEmToPixels(&info_->font, static_cast<float>(pixelSize));
  return scale *
         static_cast<float>(stbtt_GetCodepointKernAdvance(&info_->font, static_cast<int>(a), static_cast<int>(b)));
}

const UiFont::Atlas* UiFont::AtlasFor(int pixelSize) {
  pixelSize = Mathf::Clamp(pixelSize, 1, 512);
  if (auto it = atlases_.find(pixelSize); it != atlases_.end()) return it->second.get();
  auto atlas = std::make_unique<Atlas>();
  atlas->pixelSize = pixelSize;
  std::vector<stbtt_packedchar> packed(kAsciiCount + kLatinCount);
  stbtt_pack_range ranges[2] = {};
  ranges[0].font_size = STBTT_POINT_SIZE(static_cast<float>(pixelSize));
  ranges[0].first_unicode_codepoint_in_range = kAsciiFirst;
  ranges[0].num_chars = kAsciiCount;
  ranges[0].chardata_for_range = packed.data();
  ranges[1] = ranges[0];
  ranges[1].first_unicode_codepoint_in_range = kLatinFirst;
  ranges[1].num_chars = kLatinCount;
  ranges[1].chardata_for_range = packed.data() + kAsciiCount;

  // Grow the atlas until every glyph fits.
  std::vector<unsigned char> alpha;
  int side = 128;
  for (;; side *= 2) {
    alpha.assign(static_cast<size_t>(side) * side, 0);
    stbtt_pack_context ctx;
    if (!stbtt_PackBegin(&ctx, alpha.data(), side, side, 0, 1, nullptr)) return nullptr;
    const bool ok = PackRanges(ctx, info_->font, ranges, 2, side);
    stbtt_PackEnd(&ctx);
    if (ok || side >= 4096) break;
  }

  UiTexture& tex = atlas->texture;
  tex.width = tex.height = side;
  tex.rgba.assign(static_cast<size_t>(side) * side * 4, 255);
  for (size_t i = 0; i < alpha.size(); ++i) tex.rgba[i * 4 + 3] = alpha[i];

  const float scale = stbtt_ScaleForMappingEmToPixels(&info_->font, static_cast<float>(pixelSize));
  int ascent, descent, gap;
  stbtt_GetFontVMetrics(&info_->font, &ascent, &descent, &gap);
  atlas->ascent = static_cast<float>(ascent) * scale;
  atlas->descent = static_cast<float>(descent) * scale;
  atlas->lineGap = static_cast<float>(gap) * scale;

  atlas->glyphs.resize(packed.size());
  for (size_t i = 0; i < packed.size(); ++i) {
    float x = 0, y = 0;
    stbtt_aligned_quad q;
    stbtt_GetPackedQuad(packed.data(), side, side, static_cast<int>(i), &x, &y, &q, 0);
    atlas->glyphs[i] = {q.x0, q.y0, q.x1, q.y1, q.s0, q.t0, q.s1, q.t1, packed[i].xadvance};
  }
  const Atlas* result = atlas.get();
  atlases_[pixelSize] = std::move(atlas);
  return result;
}

}  // namespace engine
