// Font files for UI text: a font FreeType accepts is measured, kerned and baked.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/ui/UiFont.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  engine::UiFont font;
  std::string why;
  if (!font.LoadFromMemory(std::string(reinterpret_cast<const char*>(data), size), why)) return 0;
  (void)font.Kerning('A', 'V', 12);
  (void)font.Kerning(0x20AC, 'T', 12);
  (void)font.AtlasFor(6);
  return 0;
}
