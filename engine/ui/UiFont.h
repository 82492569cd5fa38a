#pragma once
// TrueType fonts for UI text through FreeType: the file is read once, and glyph atlases are baked
// per pixel size on first use (printable ASCII and Latin-1).
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/ui/UiDrawList.h"

namespace engine {

class UiFont {
 public:
  /// One glyph of an atlas: its box relative to the pen on the baseline (pixels, y down) and
  /// its texture coordinates.
  struct Glyph {
    float x0, y0, x1, y1;
    float u0, v0, u1, v1;
    float advance;  ///< pen movement, pixels
  };
  struct Atlas {
    int pixelSize = 0;  ///< em size in pixels
    UiTexture texture;
    float ascent = 0, descent = 0, lineGap = 0;  ///< pixels; descent is negative
    std::vector<Glyph> glyphs;                   ///< indexed by GlyphIndex()
  };

  /// The font of that name ("" or "DejaVuSans": the system's DejaVu Sans, else the copy in
  /// content/fonts); null if no file could be read (reported once on the debug log).
  static UiFont* Get(const std::string& name);
  UiFont();
  ~UiFont();

  /// Reads a font file (at most 32 MB); false with `why` if FreeType refuses it or any glyph of
  /// the atlas does not load.
  bool Load(const std::string& path, std::string& why);
  /// The same from the file's bytes.
  bool LoadFromMemory(const std::string& bytes, std::string& why);

  /// The atlas for an em size in pixels (1..512), baked on first use.
  const Atlas* AtlasFor(int pixelSize);
  /// Index into Atlas::glyphs for a code point; characters outside the atlas map to '?'.
  static int GlyphIndex(uint32_t codepoint);
  /// Kerning between two code points at an em size, pixels.
  float Kerning(uint32_t a, uint32_t b, int pixelSize) const;

 private:
  std::vector<unsigned char> data_;
  struct Info;
  std::unique_ptr<Info> info_;
  std::map<int, std::unique_ptr<Atlas>> atlases_;
};

}  // namespace engine
