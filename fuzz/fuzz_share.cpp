// Share codes, as a stranger might paste them. The first byte picks the layer reached: 0, the
// bytes as a code's text; 1, the bytes as a code's packed stage behind a good header and
// checksum (so the inflater sees them); 2, the bytes as the stage a good code carries (so the
// stage check sees them). Whatever decodes is checked as a stage against the real content.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/core/Engine.h"
#include "game/app/StageCheck.h"
#include "game/editor/ShareCode.h"

namespace {

std::string U32(uint32_t v) {
  std::string s;
  for (int i = 0; i < 4; ++i) s.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
  return s;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const std::string rest(reinterpret_cast<const char*>(data) + 1, size - 1);
  std::string code, error;
  switch (data[0] % 3) {
    case 0:
      code = rest;
      break;
    case 1: {
      // The stated length: the first four bytes of the rest, kept small enough to inflate quickly.
      const uint32_t length =
          rest.size() >= 4 ? (static_cast<uint8_t>(rest[0]) | static_cast<uint8_t>(rest[1]) << 8) : 0;
      std::string bytes = std::string(1, static_cast<char>(game::ShareCode::kVersion)) + U32(length) +
                          (rest.size() >= 4 ? rest.substr(4) : rest);
      bytes += U32(game::ShareCode::Crc32(bytes));
      code = game::ShareCode::ToBase64Url(bytes);
      break;
    }
    default:
      if (!game::ShareCode::Encode(rest, code, error)) return 0;
      break;
  }
  std::string text;
  if (!game::ShareCode::Decode(code, text, error)) return 0;
  static engine::Engine* engine = new engine::Engine();  // the caller's engine the check nests in
  (void)engine;
  game::StageDocument doc;
  game::CheckStage(PATHFALL_CONTENT_DIR, "shared", text, doc, error);
  return 0;
}
