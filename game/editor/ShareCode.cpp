/*
 * Packs document bytes into URL-safe text and unpacks them again. Encode compresses the document
 * behind a version and length header, appends a checksum and spells the result in base64; Decode
 * undoes these steps in reverse, testing sizes, version and checksum before it inflates. The order
 * of those tests decides which message a player sees and bounds the work done on bad input. Decode
 * clears its output first, and a failed inflate clears it again, so a refused code leaves no
 * partial document. There is no shared state.
 */
#include "game/editor/ShareCode.h"

#include <zlib.h>

#include <algorithm>

namespace game {
namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
constexpr size_t kHeaderBytes = 1 + 4;  // version, document length
constexpr size_t kCrcBytes = 4;

// Writes the lowest byte first by shifting, so the result is the same on any machine: 258 becomes
// 02 01 00 00.
void PutU32(std::string& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
}

// The caller must make sure that four bytes follow `at`. Going through unsigned char keeps a byte
// of 0x80 or more from being sign-extended over the higher bytes.
uint32_t GetU32(std::string_view in, size_t at) {
  uint32_t v = 0;
  for (int i = 0; i < 4; ++i) v |= uint32_t{static_cast<unsigned char>(in[at + i])} << (8 * i);
  return v;
}

// -1 for a character outside the alphabet.
int Sextet(char c) {
  // The inverse of kAlphabet: the offsets 0, 26, 52, 62 and 63 are the positions there, so the two
  // must be changed together.
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '-') return 62;
  if (c == '_') return 63;
  return -1;
}

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// Inflates exactly `length` bytes from `packed`: more or fewer, or a stream zlib refuses, is damage.
bool Inflate(std::string_view packed, size_t length, std::string& out, std::string& error) {
  // The output gets its full size up front and does not grow, so a stream that holds more than the
  // stated length runs out of room instead of taking more memory.
  out.assign(length, '\0');
  z_stream z{};
  if (inflateInit(&z) != Z_OK) {
    error = "the code cannot be unpacked (out of memory)";
    return false;
  }
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(packed.data()));
  z.avail_in = static_cast<uInt>(packed.size());
  z.next_out = reinterpret_cast<Bytef*>(out.data());
  z.avail_out = static_cast<uInt>(length);
  const int rc = inflate(&z, Z_FINISH);
  // All three must hold: the stream ended, it filled the output, and no input was left behind it.
  const bool whole = rc == Z_STREAM_END && z.avail_out == 0 && z.avail_in == 0;
  inflateEnd(&z);
  if (!whole) {
    error = "the code is damaged: its stage does not unpack to the length it states";
    out.clear();
  }
  return whole;
}

}  // namespace

std::string ShareCode::ToBase64Url(std::string_view bytes) {
  std::string out;
  // Rounds 4/3 of the size up, which is the exact length without padding: 1 byte gives 2
  // characters, 2 give 3 and 3 give 4.
  out.reserve((bytes.size() * 4 + 2) / 3);
  size_t i = 0;
  for (; i + 3 <= bytes.size(); i += 3) {
    const uint32_t v = uint32_t{static_cast<unsigned char>(bytes[i])} << 16 |
                       uint32_t{static_cast<unsigned char>(bytes[i + 1])} << 8 |
                       static_cast<unsigned char>(bytes[i + 2]);
    for (int s = 18; s >= 0; s -= 6) out.push_back(kAlphabet[(v >> s) & 63]);
  }
  const size_t rest = bytes.size() - i;
  // The missing bytes count as zero, so the unused low bits of the last character are zero;
  // FromBase64Url insists on that.
  if (rest > 0) {
    uint32_t v = uint32_t{static_cast<unsigned char>(bytes[i])} << 16;
    if (rest == 2) v |= uint32_t{static_cast<unsigned char>(bytes[i + 1])} << 8;
    out.push_back(kAlphabet[(v >> 18) & 63]);
    out.push_back(kAlphabet[(v >> 12) & 63]);
    if (rest == 2) out.push_back(kAlphabet[(v >> 6) & 63]);
  }
  return out;
}

bool ShareCode::FromBase64Url(std::string_view text, std::string& bytes) {
  bytes.clear();
  if (text.size() % 4 == 1) return false;  // one sextet holds no whole byte
  bytes.reserve(text.size() * 3 / 4);
  uint32_t acc = 0;
  int bits = 0;
  for (char c : text) {
    const int s = Sextet(c);
    if (s < 0) return false;
    // Old bits may fall off the top of acc: at most 12 of its low bits are still in use. For "QQ",
    // Q being 16, acc becomes 16 and then 1040; with 12 bits held, 1040 >> 4 gives 65, the letter
    // A, and the 4 bits left are zero. "QR" would leave a 1 and be refused.
    acc = (acc << 6) | static_cast<uint32_t>(s);
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      bytes.push_back(static_cast<char>((acc >> bits) & 0xff));
    }
  }
  // The bits left over must be zero, so that each code has one spelling.
  return (acc & ((1u << bits) - 1)) == 0;
}

uint32_t ShareCode::Crc32(std::string_view bytes) {
  // With a null buffer zlib returns the starting value of the checksum, which is also the result
  // for empty input.
  uLong crc = crc32(0L, Z_NULL, 0);
  // zlib takes uInt lengths: feed it in pieces a uInt holds.
  for (size_t at = 0; at < bytes.size(); at += 1u << 30) {
    const size_t n = std::min<size_t>(bytes.size() - at, 1u << 30);
    crc = crc32(crc, reinterpret_cast<const Bytef*>(bytes.data() + at), static_cast<uInt>(n));
  }
  return static_cast<uint32_t>(crc);
}

bool ShareCode::Encode(std::string_view document, std::string& code, std::string& error) {
  if (document.size() > kMaxDocumentBytes) {
    error = "the stage is " + std::to_string(document.size()) + " bytes, more than a code carries (" +
            std::to_string(kMaxDocumentBytes) + ")";
    return false;
  }
  // compressBound is the worst case for this size, so the buffer has room even for data that does
  // not shrink. compress2 then overwrites packedSize with the length really used.
  uLongf packedSize = compressBound(static_cast<uLong>(document.size()));
  std::string bytes(kHeaderBytes + packedSize, '\0');
  bytes[0] = static_cast<char>(kVersion);
  std::string length;
  PutU32(length, static_cast<uint32_t>(document.size()));
  bytes.replace(1, 4, length);
  if (compress2(reinterpret_cast<Bytef*>(bytes.data() + kHeaderBytes), &packedSize,
                reinterpret_cast<const Bytef*>(document.data()), static_cast<uLong>(document.size()),
                Z_BEST_COMPRESSION) != Z_OK) {
    error = "the stage could not be packed (out of memory)";
    return false;
  }
  // The unused tail must go before the checksum is taken, since Decode finds the checksum by
  // counting back from the end. Crc32 runs before PutU32 appends, so it covers the header and
  // packed data but not itself.
  bytes.resize(kHeaderBytes + packedSize);
  PutU32(bytes, Crc32(bytes));
  code = ToBase64Url(bytes);
  return true;
}

bool ShareCode::Decode(std::string_view code, std::string& document, std::string& error) {
  document.clear();
  // 7 is the length of "#stage="; text without that marker is taken as the code itself.
  if (const size_t at = code.find("#stage="); at != std::string_view::npos) code.remove_prefix(at + 7);
  if (code.size() > kMaxCodeChars + 4096) {  // room for the spaces of a wrapped code
    error = "the code is " + std::to_string(code.size()) + " characters, more than the limit " +
            std::to_string(kMaxCodeChars);
    return false;
  }
  std::string text;
  for (char c : code)
    if (!IsSpace(c)) text.push_back(c);
  if (text.empty()) {
    error = "the code is empty";
    return false;
  }
  // The exact limit applies once spaces are gone; the looser test above only bounds the copying.
  if (text.size() > kMaxCodeChars) {
    error = "the code is " + std::to_string(text.size()) + " characters, more than the limit " +
            std::to_string(kMaxCodeChars);
    return false;
  }
  std::string bytes;
  if (!FromBase64Url(text, bytes)) {
    error = "not a share code: it holds characters or a length a code never has";
    return false;
  }
  // Header and checksum take 9 bytes; with fewer, the reads below would run past the end.
  if (bytes.size() < kHeaderBytes + kCrcBytes) {
    error = "the code is damaged: it is too short to hold a stage";
    return false;
  }
  const auto version = static_cast<uint8_t>(bytes[0]);
  // Tested before the checksum, so that a code with a newer layout is reported as newer and not as
  // damaged.
  if (version > kVersion) {
    error = "the code was made with a newer Pathfall (code version " + std::to_string(version) + ", this build reads " +
            std::to_string(kVersion) + ")";
    return false;
  }
  if (version == 0) {
    error = "not a share code: version 0";
    return false;
  }
  const size_t body = bytes.size() - kCrcBytes;
  if (Crc32(std::string_view(bytes).substr(0, body)) != GetU32(bytes, body)) {
    error = "the code is damaged: its checksum does not match (a character lost or changed?)";
    return false;
  }
  const uint32_t length = GetU32(bytes, 1);
  if (length > kMaxDocumentBytes) {
    error = "the code's stage would be " + std::to_string(length) + " bytes, more than the limit " +
            std::to_string(kMaxDocumentBytes);
    return false;
  }
  // What lies between header and checksum is the packed stream; `length` is within the cap by now,
  // and Inflate holds the stream to it.
  return Inflate(std::string_view(bytes).substr(kHeaderBytes, body - kHeaderBytes), length, document, error);
}

}  // namespace game
