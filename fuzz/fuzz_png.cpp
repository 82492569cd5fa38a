// PNG files for UI sprites.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/ui/UiSprites.h"

// The result is ignored, since refusing a broken picture is as good an outcome as decoding it.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  engine::UiTexture texture;
  std::string error;
  engine::UiSprites::DecodePng(std::string(reinterpret_cast<const char*>(data), size), texture, error);
  return 0;
}
