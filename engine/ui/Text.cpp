/*
 * Lays UTF-8 text out as glyph quads from a font atlas and adds them to the UI draw list. Populate
 * works in two cached stages: Layout places the quads relative to the rectangle's top-left corner,
 * then the quads become coloured screen vertices. Layout sets verticesStale_ to tell the second
 * stage that its vertices are out of date. Prelay runs only the first stage, and WarmUp also
 * reserves buffers and touches the atlas texture.
 */
#include "engine/ui/Text.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/UiFont.h"
#include "engine/ui/UiMesh.h"

namespace engine {
namespace {

// Next code point of UTF-8 text; malformed bytes read as '?'.
uint32_t NextCodepoint(const std::string& s, size_t& i) {
  // Needs i to be inside the string. At least one byte is consumed on each call, so the loops over
  // a line always advance.
  const auto c = static_cast<unsigned char>(s[i++]);
  if (c < 0x80) return c;
  int extra = (c & 0xE0) == 0xC0 ? 1 : (c & 0xF0) == 0xE0 ? 2 : (c & 0xF8) == 0xF0 ? 3 : -1;
  if (extra < 0) return '?';
  // Keeps the lead byte's payload bits. For C3 A9, extra is 1, the mask is 1F and cp starts at 3;
  // the next byte gives 3 × 64 + 41 = 233.
  uint32_t cp = c & (0x3F >> extra);
  for (int k = 0; k < extra; ++k) {
    // The byte that breaks a sequence is not consumed, so a '\n' after a truncated character still
    // ends the line.
    if (i >= s.size() || (static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) return '?';
    cp = (cp << 6) | (static_cast<unsigned char>(s[i++]) & 0x3F);
  }
  return cp;
}

// Width of the line starting at `i` (up to '\n' or the end), in pixels.
float LineWidth(const std::string& s, size_t i, UiFont& font, const UiFont::Atlas& atlas) {
  float w = 0;
  uint32_t prev = 0;
  while (i < s.size() && s[i] != '\n') {
    const uint32_t cp = NextCodepoint(s, i);
    if (prev) w += font.Kerning(prev, cp, atlas.pixelSize);
    w += atlas.glyphs[static_cast<size_t>(UiFont::GlyphIndex(cp))].advance;
    prev = cp;
  }
  return w;
}

}  // namespace

void Text::Fields(FieldVisitor& v) {
  Graphic::Fields(v);
  v("text", text);
  v("font", font);
  v("fontSize", fontSize);
  v("alignment", alignment);
  v("lineSpacing", lineSpacing);
}

bool Text::Validate(std::string& error) {
  if (fontSize < 1 || fontSize > 512) {
    error = "fontSize must be from 1 to 512 reference pixels";
    return false;
  }
  if (alignment < TextAnchor::UpperLeft || alignment > TextAnchor::LowerRight) {
    error = "alignment must be from 0 (upper left) to 8 (lower right)";
    return false;
  }
  // Written as a negated test so that NaN, which fails every comparison, is rejected too.
  if (!(lineSpacing > 0 && std::isfinite(lineSpacing))) {
    error = "lineSpacing must be a positive number";
    return false;
  }
  // Get loads the font on first use and remembers a failure, so a missing file is not tried again
  // under that name.
  if (!UiFont::Get(font)) {
    error = "font \"" + (font.empty() ? std::string("DejaVuSans") : font) + "\" cannot be read";
    return false;
  }
  return true;
}

bool Text::Layout(int pixelSize, float w, float h) {
  UiFont* f = UiFont::Get(font);
  const UiFont::Atlas* atlas = f ? f->AtlasFor(pixelSize) : nullptr;
  if (!atlas) return false;
  // These are all the inputs of the layout; a new field that affects placement must be compared
  // here and stored below, or old quads would be kept.
  if (pixelSize == laidPixelSize_ && w == laidW_ && h == laidH_ && alignment == laidAlignment_ &&
      lineSpacing == laidSpacing_ && text == laidText_ && font == laidFont_)
    return true;
  laidText_ = text;
  laidFont_ = font;
  laidPixelSize_ = pixelSize;
  laidW_ = w;
  laidH_ = h;
  laidAlignment_ = alignment;
  laidSpacing_ = lineSpacing;
  atlasTexture_ = &atlas->texture;
  quads_.clear();
  verticesStale_ = true;

  int lines = 1;
  // A trailing '\n' counts as one more, empty line.
  for (char ch : text) lines += ch == '\n';
  // The descent is negative, so subtracting it adds height. With ascent 38, descent -10, no gap
  // and spacing 1.5, a line step is 72 and two lines take 48 + 72 = 120.
  const float lineHeight = (atlas->ascent - atlas->descent + atlas->lineGap) * lineSpacing;
  const float blockHeight = atlas->ascent - atlas->descent + lineHeight * static_cast<float>(lines - 1);
  // The enum runs row by row: MiddleRight is 5, which gives column 2 and row 1.
  const int column = static_cast<int>(alignment) % 3, row = static_cast<int>(alignment) / 3;
  // Measured from the top edge, downwards: the first baseline sits one ascent below the block's top.
  const float top = row == 0 ? 0.0f : (row == 1 ? (h - blockHeight) * 0.5f : h - blockHeight);
  float widest = 0;
  size_t i = 0;
  for (int line = 0; line < lines; ++line) {
    const float lw = LineWidth(text, i, *f, *atlas);
    widest = Mathf::Max(widest, lw);
    // The line's start and baseline are rounded to whole pixels; advances and kerning may still
    // add fractions along the line.
    float x = std::round(column == 0 ? 0.0f : (column == 1 ? (w - lw) * 0.5f : w - lw));
    const float baseline = std::round(top + atlas->ascent + lineHeight * static_cast<float>(line));
    uint32_t prev = 0;
    while (i < text.size() && text[i] != '\n') {
      const uint32_t cp = NextCodepoint(text, i);
      if (prev) x += f->Kerning(prev, cp, pixelSize);
      const UiFont::Glyph& g = atlas->glyphs[static_cast<size_t>(UiFont::GlyphIndex(cp))];
      // Spaces and glyphs left out of the atlas have no box and only move the pen. Glyph boxes
      // measure y downwards and quads upwards, so y0 and y1 are negated and change places.
      if (g.x1 > g.x0)
        quads_.push_back({{x + g.x0, -(baseline + g.y1), x + g.x1, -(baseline + g.y0)}, g.u0, g.v0, g.u1, g.v1});
      x += g.advance;
      prev = cp;
    }
    // After the last line this steps past the end, but i is not read again.
    ++i;  // the '\n'
  }
  laidSize_ = {widest, blockHeight};
  return true;
}

void Text::Populate(UiDrawList& list, const UiSpace& space, float alpha) {
  const Color c = DrawColor(alpha);
  if (c.a <= 0.0f || text.empty()) return;
  const UiRect r = space.ScreenRect();
  if (!Layout(PixelSize(space), r.width(), r.height())) return;
  const Vector2 corner{r.xMin, r.yMax};
  // Moving the label or fading its colour rebuilds only the vertices, not the layout. The flag is
  // kept as a member because Prelay may have laid the text out since the last draw.
  if (verticesStale_ || !(corner == drawnCorner_) || !(c == drawnColor_)) {
    verticesStale_ = false;
    drawnCorner_ = corner;
    drawnColor_ = c;
    vertices_.clear();
    for (const GlyphQuad& q : quads_) {
      const UiRect g{r.xMin + q.rect.xMin, r.yMax + q.rect.yMin, r.xMin + q.rect.xMax, r.yMax + q.rect.yMax};
      if (g.width() <= 0 || g.height() <= 0) continue;
      // The bottom corners take v1, since v grows downwards in the image while y grows upwards on
      // the screen.
      vertices_.push_back({g.xMin, g.yMin, q.u0, q.v1, c});
      vertices_.push_back({g.xMax, g.yMin, q.u1, q.v1, c});
      vertices_.push_back({g.xMax, g.yMax, q.u1, q.v0, c});
      vertices_.push_back({g.xMin, g.yMax, q.u0, q.v0, c});
    }
  }
  UiMesh::Quads(list, atlasTexture_, vertices_.data(), vertices_.size() / 4);
}

void Text::Prelay(const UiSpace& space) {
  if (text.empty()) return;
  const UiRect r = space.ScreenRect();
  Layout(PixelSize(space), r.width(), r.height());
}

void Text::WarmUp(UiDrawList& list, const UiSpace& space) {
  // The atlas is fetched here because Prelay returns early on empty text and would not bake it.
  UiFont* f = UiFont::Get(font);
  const UiFont::Atlas* atlas = f ? f->AtlasFor(PixelSize(space)) : nullptr;
  if (!atlas) return;
  Prelay(space);
  // Room for a longer text than the one it starts with (a label filled in during play).
  const size_t room = std::max<size_t>(64, text.size());
  laidText_.reserve(room);
  quads_.reserve(room);
  // A character takes at least one byte and gives at most one quad of four vertices, so the byte
  // count is enough room.
  vertices_.reserve(room * 4);
  // Uses the atlas just fetched, as atlasTexture_ may still be null when nothing has been laid
  // out.
  UiMesh::Touch(list, &atlas->texture);
}

int Text::PixelSize(const UiSpace& space) const {
  // Only the vertical scale counts: size 48 at scale 0.75 bakes at 36 pixels. A mirrored scale
  // keeps its size, and tiny text stays at one pixel.
  return Mathf::Max(1, Mathf::RoundToInt(static_cast<float>(fontSize) * Mathf::Abs(space.scale.y)));
}

}  // namespace engine
