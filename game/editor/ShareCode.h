#pragma once
// A share code: a stage document as text a player can paste, put in a link or send to a friend.
// Bytes: a version byte, the document's length (4 bytes, little-endian), the document deflated
// (zlib), and a CRC-32 of everything before it (4 bytes, little-endian); written in the URL-safe
// base64 alphabet without padding, so it can stand after "#stage=" in a link as it is.
//
//   std::string code, text, error;
//   ShareCode::Encode(documentText, code, error);
//   if (!ShareCode::Decode(code, text, error)) Refuse(error);  // "the code is damaged: ..."
//
// A code comes from a stranger: its length is capped before anything is decoded, the checksum is
// checked before anything is inflated, and the document's stated length is capped before any
// memory is taken for it. Decode gives the document's text only; whether it is a stage that can
// be played is the stage document's check (StageDocument::FromText).
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace game {

class ShareCode {
 public:
  /// The layout this build writes and the newest it reads.
  static constexpr uint8_t kVersion = 1;
  /// Longest code read, characters (a shipped stage is about 2,000).
  static constexpr size_t kMaxCodeChars = 256 * 1024;
  /// Largest document a code may carry, bytes (a shipped stage is under 30,000 compact).
  static constexpr size_t kMaxDocumentBytes = 1024 * 1024;

  /// The code of `document` (any bytes up to kMaxDocumentBytes); false with `error` past that.
  static bool Encode(std::string_view document, std::string& code, std::string& error);
  /// The document a code carries; false with `error` saying why it is refused (too long, not a
  /// share code, damaged, made with a newer Pathfall). Spaces and line breaks around the code
  /// and inside it (a code wrapped by a mail program) are skipped, and a whole link is taken: the
  /// code is what follows "#stage=".
  static bool Decode(std::string_view code, std::string& document, std::string& error);

  // The pieces, for tests.
  static std::string ToBase64Url(std::string_view bytes);
  /// False on a character outside the alphabet or a length no base64 text has.
  static bool FromBase64Url(std::string_view text, std::string& bytes);
  static uint32_t Crc32(std::string_view bytes);
};

}  // namespace game
