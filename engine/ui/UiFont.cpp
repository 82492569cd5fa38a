#include "engine/ui/UiFont.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_ADVANCES_H
#include FT_BITMAP_H
#include FT_MODULE_H
#include FT_OUTLINE_H

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/ContentPath.h"
#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneManager.h"
#include "engine/math/Mathf.h"

namespace engine {
namespace {

// Atlas ranges: printable ASCII, then printable Latin-1.
constexpr int kAsciiFirst = 32, kAsciiCount = 95;
constexpr int kLatinFirst = 160, kLatinCount = 96;
constexpr int kGlyphCount = kAsciiCount + kLatinCount;
constexpr int kMaxAtlasSide = 4096;
constexpr int kMaxGlyphEms = 8;  // widest and tallest glyph drawn, ems
// Outlines as they are drawn, unhinted and without a font's embedded bitmaps, so text keeps its
// shape at every size.
constexpr FT_Int32 kLoadFlags = FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP;

uint32_t AtlasCodepoint(int i) {
  return static_cast<uint32_t>(i < kAsciiCount ? kAsciiFirst + i : kLatinFirst + i - kAsciiCount);
}

// FreeType's message for an error code, from its own list (FT_Error_String is compiled out of
// Debian's FreeType): fterrors.h included again writes one case per error.
const char* ErrorText(FT_Error error) {
  switch (FT_ERROR_BASE(error)) {
#undef FTERRORS_H_
#define FT_ERRORDEF(e, v, s) \
  case e:                    \
    return s;
#define FT_ERROR_START_LIST
#define FT_ERROR_END_LIST
#include FT_ERRORS_H
  }
  return "unknown error";
}

std::string Why(const std::string& what, FT_Error error) { return what + " (FreeType: " + ErrorText(error) + ")"; }

std::string ContentDir() {
  if (Engine::Exists() && !Engine::Get().sceneManager().contentDir().empty())
    return Engine::Get().sceneManager().contentDir();
  return "content";
}

// The engine's fonts by name, loaded on first use and kept as long as the engine.
struct FontCache {
  std::map<std::string, std::unique_ptr<UiFont>> fonts;
};
std::map<std::string, std::unique_ptr<UiFont>>& Fonts() { return EngineContext::Current().Get<FontCache>().fonts; }

// One glyph at an atlas's size: its box in whole pixels from the pen (the outline's box, rounded
// out, as FreeType's own renderer sizes a bitmap) and its place in the atlas.
struct Box {
  FT_UInt glyph = 0;         // the font's glyph number
  int left = 0, bottom = 0;  // pixels right of and above the pen
  int width = 0, rows = 0;
  float advance = 0;  // pixels
  int x = 0, y = 0;   // texels from the atlas's top left
  bool placed = false;
};

// Places the boxes in rows of an atlas `width` texels wide, tallest first, one texel apart, and
// returns the height the rows take. One pass: the width is chosen from the glyphs' area, so the
// atlas is made at its size at once rather than grown until everything fits.
int PackRows(std::vector<Box>& glyphs, int width) {
  const int padding = 1;
  std::vector<Box*> order;
  order.reserve(glyphs.size());
  for (Box& g : glyphs) {
    g.placed = false;
    if (g.width > 0 && g.rows > 0) order.push_back(&g);
  }
  // Tallest first, so each row wastes little above its shorter glyphs; ties in the atlas's order.
  std::stable_sort(order.begin(), order.end(), [](const Box* a, const Box* b) { return a->rows > b->rows; });
  int x = padding, y = padding, bottom = padding;
  for (Box* g : order) {
    const int w = g->width + padding, h = g->rows + padding;
    if (padding + w > width) continue;  // wider than the atlas can be: left out
    if (x + w > width) x = padding, y = bottom;
    g->x = x, g->y = y, g->placed = true;
    x += w;
    bottom = std::max(bottom, y + h);
  }
  return bottom;
}

// The atlas width for these boxes: the side of a square holding their area with a little slack
// for the rows' ragged ends, at least the widest box, rounded up to a multiple of 4 texels.
int AtlasWidthFor(const std::vector<Box>& glyphs) {
  const int padding = 1;
  double area = 0;
  int widest = 1;
  for (const Box& g : glyphs) {
    if (g.width == 0 || g.rows == 0) continue;
    area += static_cast<double>(g.width + padding) * (g.rows + padding);
    widest = std::max(widest, g.width + 2 * padding);
  }
  const int side = static_cast<int>(std::ceil(std::sqrt(area * 1.15)));
  return std::min(kMaxAtlasSide, (std::max(side, widest) + 3) / 4 * 4);
}

// Renders the outline just loaded into `face`'s slot into the atlas at the glyph's place, clipped
// to its box.
void RenderInto(FT_Library library, FT_Face face, const Box& g, UiTexture& tex) {
  if (g.width == 0 || g.rows == 0) return;
  // FreeType draws straight into the atlas: the bitmap is the glyph's box inside it, its pitch
  // the atlas's row.
  FT_Bitmap target;
  FT_Bitmap_Init(&target);
  target.width = static_cast<unsigned>(g.width);
  target.rows = static_cast<unsigned>(g.rows);
  target.pitch = tex.width;  // positive: the top row first
  target.buffer = tex.pixels.data() + static_cast<size_t>(g.y) * tex.width + g.x;
  target.num_grays = 256;
  target.pixel_mode = FT_PIXEL_MODE_GRAY;
  FT_Outline* outline = &face->glyph->outline;
  // The box's lower left to the origin (26.6 fixed point: 64 to a pixel).
  FT_Outline_Translate(outline, -static_cast<FT_Pos>(g.left) * 64, -static_cast<FT_Pos>(g.bottom) * 64);
  FT_Outline_Get_Bitmap(library, outline, &target);
}

// Each atlas glyph's advance and box at the face's current size, `pixelSize` pixels to the em
// (`scale`: font units to pixels).
std::vector<Box> MeasureGlyphs(FT_Face face, int pixelSize, float scale) {
  // No text font has a glyph many ems across: one that is (a hostile font's) is left out, and so
  // cannot grow a small size's atlas to the largest (64 MB).
  const FT_Pos largest = std::min(kMaxAtlasSide - 1, kMaxGlyphEms * pixelSize + 16);
  std::vector<Box> glyphs(kGlyphCount);
  for (int i = 0; i < kGlyphCount; ++i) {
    Box& g = glyphs[static_cast<size_t>(i)];
    g.glyph = FT_Get_Char_Index(face, AtlasCodepoint(i));
    FT_Fixed advance = 0;  // font units: the pen moves by exactly advance x scale, unrounded
    if (!FT_Get_Advance(face, g.glyph, kLoadFlags | FT_LOAD_NO_SCALE, &advance))
      g.advance = static_cast<float>(advance) * scale;
    if (FT_Load_Glyph(face, g.glyph, kLoadFlags) || face->glyph->format != FT_GLYPH_FORMAT_OUTLINE) continue;
    FT_BBox box;  // 26.6 pixels, y up
    FT_Outline_Get_CBox(&face->glyph->outline, &box);
    const FT_Pos x0 = box.xMin >> 6, y0 = box.yMin >> 6, x1 = (box.xMax + 63) >> 6, y1 = (box.yMax + 63) >> 6;
    if (x1 - x0 > largest || y1 - y0 > largest) continue;  // left out; it keeps its advance
    g.left = static_cast<int>(x0), g.bottom = static_cast<int>(y0);
    g.width = static_cast<int>(x1 - x0), g.rows = static_cast<int>(y1 - y0);
  }
  return glyphs;
}

}  // namespace

// One FreeType library per font: the engine keeps no FreeType state of its own anywhere else.
struct UiFont::Info {
  FT_Library library = nullptr;
  FT_Face face = nullptr;
  ~Info() {
    if (face) FT_Done_Face(face);
    if (library) FT_Done_FreeType(library);
  }
  // Font units to pixels at an em size.
  float Scale(int pixelSize) const { return static_cast<float>(pixelSize) / static_cast<float>(face->units_per_EM); }
};

UiFont::UiFont() = default;
UiFont::~UiFont() = default;

UiFont* UiFont::Get(const std::string& requested) {
  const std::string name = requested.empty() ? "DejaVuSans" : requested;
  auto& fonts = Fonts();
  if (auto it = fonts.find(name); it != fonts.end()) return it->second.get();
  std::unique_ptr<UiFont> font(new UiFont());
  // The system's DejaVu fonts first, then the pack's fonts folder; a name never leads elsewhere.
  // The pack's fonts resolve from the pack itself, so a fonts folder that links out is refused.
  const std::pair<std::string, std::string> folders[] = {{"/usr/share/fonts/truetype/dejavu", ""},
                                                         {ContentDir(), "fonts/"}};
  bool loaded = false;
  std::string problems;
  for (const auto& [root, sub] : folders) {
    std::string path, why;
    if (ContentPath::Resolve(root, sub + name + ".ttf", path, why) && font->Load(path, why)) {
      loaded = true;
      break;
    }
    problems += (problems.empty() ? "" : "; ") + root + "/" + sub + name + ".ttf: " + why;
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
  atlases_.clear();
  info_.reset();
  data_.assign(bytes.begin(), bytes.end());
  auto info = std::make_unique<Info>();
  const auto refuse = [&](const std::string& what) {
    why = what;
    info.reset();  // the face first: it reads from data_
    data_.clear();
    return false;
  };
  if (data_.empty()) return refuse("the font file is empty");
  if (FT_Error e = FT_Init_FreeType(&info->library)) return refuse(Why("FreeType does not start", e));
  // Only the TrueType driver reads the file: those for the CFF, PostScript and bitmap formats,
  // which the game never ships, are kept away from untrusted bytes (the browser build leaves
  // them out).
  for (const char* driver : {"cff", "type1", "t1cid", "type42", "pfr", "winfonts", "pcf", "bdf"})
    if (FT_Module module = FT_Get_Module(info->library, driver)) FT_Remove_Module(info->library, module);
  // The face reads from data_, which lives as long as the face does.
  if (FT_Error e = FT_New_Memory_Face(info->library, data_.data(), static_cast<FT_Long>(data_.size()), 0, &info->face))
    return refuse(Why("not a readable font", e));
  FT_Face face = info->face;
  // Atlases are baked at any size from 1 to 512 pixels: bitmap-only fonts cannot do that.
  if (!FT_IS_SCALABLE(face) || face->units_per_EM == 0) return refuse("the font has no scalable outlines");
  if (FT_Error e = FT_Select_Charmap(face, FT_ENCODING_UNICODE))
    return refuse(Why("the font has no Unicode character map", e));
  // Every glyph an atlas holds is loaded once here, so a font whose outlines FreeType refuses is
  // refused with its file's name now, not left half-drawn at the first atlas. FreeType leaves out
  // tables that lie past the end of the file, and maps characters to glyphs it lacks to glyph 0:
  // a font cut short or mapped wrongly then loads, but draws nothing.
  int inked = 0;
  for (int i = 0; i < kGlyphCount; ++i) {
    const uint32_t c = AtlasCodepoint(i);
    if (FT_Error e = FT_Load_Glyph(face, FT_Get_Char_Index(face, c), kLoadFlags | FT_LOAD_NO_SCALE))
      return refuse(Why("the glyph for character " + std::to_string(c) + " does not load", e));
    if (c > ' ' && c <= '~' && face->glyph->format == FT_GLYPH_FORMAT_OUTLINE && face->glyph->outline.n_contours > 0)
      ++inked;
  }
  if (inked == 0) return refuse("the font has an outline for none of the printable ASCII characters");
  info_ = std::move(info);
  return true;
}

int UiFont::GlyphIndex(uint32_t c) {
  if (c >= kAsciiFirst && c < kAsciiFirst + kAsciiCount) return static_cast<int>(c) - kAsciiFirst;
  if (c >= kLatinFirst && c < kLatinFirst + kLatinCount) return kAsciiCount + static_cast<int>(c) - kLatinFirst;
  return '?' - kAsciiFirst;
}

float UiFont::Kerning(uint32_t a, uint32_t b, int pixelSize) const {
  // The 'kern' table's pair adjustment in font units (FreeType reads no GPOS kerning here).
  FT_Face face = info_->face;
  if (!FT_HAS_KERNING(face)) return 0.0f;
  FT_Vector k{0, 0};
  if (FT_Get_Kerning(face, FT_Get_Char_Index(face, a), FT_Get_Char_Index(face, b), FT_KERNING_UNSCALED, &k))
    return 0.0f;
  return info_->Scale(pixelSize) * static_cast<float>(k.x);
}

const UiFont::Atlas* UiFont::AtlasFor(int pixelSize) {
  pixelSize = Mathf::Clamp(pixelSize, 1, 512);
  if (auto it = atlases_.find(pixelSize); it != atlases_.end()) return it->second.get();
  FT_Face face = info_->face;
  if (FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(pixelSize))) return nullptr;
  const float scale = info_->Scale(pixelSize);

  // Every glyph's box first, then one packing at the width their area asks for; the atlas is as
  // tall as the rows came out, one byte of coverage a texel.
  std::vector<Box> glyphs = MeasureGlyphs(face, pixelSize, scale);
  const int width = AtlasWidthFor(glyphs);
  const int height = std::min(kMaxAtlasSide, PackRows(glyphs, width));

  auto atlas = std::make_unique<Atlas>();
  atlas->pixelSize = pixelSize;
  UiTexture& tex = atlas->texture;
  tex.width = width;
  tex.height = height;
  tex.format = UiPixelFormat::Alpha8;
  tex.pixels.assign(static_cast<size_t>(width) * height, 0);
  atlas->glyphs.resize(kGlyphCount);
  const float du = 1.0f / static_cast<float>(width), dv = 1.0f / static_cast<float>(height);
  for (int i = 0; i < kGlyphCount; ++i) {
    const Box& g = glyphs[static_cast<size_t>(i)];
    Glyph& out = atlas->glyphs[static_cast<size_t>(i)];
    out = {};
    out.advance = g.advance;
    if (!g.placed || g.width == 0 || g.y + g.rows > height) continue;
    if (FT_Load_Glyph(face, g.glyph, kLoadFlags)) continue;
    RenderInto(info_->library, face, g, tex);
    // The box in pixels from the pen on the baseline, y down.
    const float x0 = static_cast<float>(g.left), y0 = static_cast<float>(-(g.bottom + g.rows));
    out.x0 = x0, out.y0 = y0;
    out.x1 = x0 + static_cast<float>(g.width), out.y1 = y0 + static_cast<float>(g.rows);
    out.u0 = static_cast<float>(g.x) * du, out.v0 = static_cast<float>(g.y) * dv;
    out.u1 = static_cast<float>(g.x + g.width) * du, out.v1 = static_cast<float>(g.y + g.rows) * dv;
  }

  // The horizontal header's line metrics, as FreeType reads them (descent is negative).
  atlas->ascent = static_cast<float>(face->ascender) * scale;
  atlas->descent = static_cast<float>(face->descender) * scale;
  atlas->lineGap = static_cast<float>(face->height - face->ascender + face->descender) * scale;
  const Atlas* result = atlas.get();
  atlases_[pixelSize] = std::move(atlas);
  return result;
}

}  // namespace engine
