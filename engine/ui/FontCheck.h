#pragma once
// Checks a TrueType file before the rasteriser sees it: the rasteriser trusts every offset and
// count in the file, so a short or corrupt font would read far past its end.
#include <cstddef>
#include <string>

namespace engine {

class FontCheck {
 public:
  /// True if every table, character map, glyph location, glyph outline and kerning table that the
  /// rasteriser reads lies inside the `size` bytes at `data`; else false with `why`.
  static bool Check(const unsigned char* data, size_t size, std::string& why);
};

}  // namespace engine
