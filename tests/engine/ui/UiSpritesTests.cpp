// PNG sprites through libpng: every colour type decodes to straight RGBA, top row first, and a
// file that is cut short, corrupt or claims more than it holds is refused with a reason before
// anything the size of its claim is allocated.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/ui/UiSprites.h"

namespace engine {
namespace {

std::string Be32(uint32_t v) { return {char(v >> 24), char(v >> 16), char(v >> 8), char(v)}; }

uint32_t Crc32(const std::string& bytes) {
  uint32_t crc = 0xffffffffu;
  for (char c : bytes) {
    crc ^= static_cast<uint8_t>(c);
    for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1)));
  }
  return ~crc;
}

// Length, type, data and the CRC of type and data.
std::string Chunk(const std::string& type, const std::string& data) {
  return Be32(static_cast<uint32_t>(data.size())) + type + data + Be32(Crc32(type + data));
}

// A zlib stream of one stored (uncompressed) block, with its Adler-32.
std::string Zlib(const std::string& raw) {
  uint32_t a = 1, b = 0;
  for (char c : raw) a = (a + static_cast<uint8_t>(c)) % 65521, b = (b + a) % 65521;
  const auto n = static_cast<uint16_t>(raw.size());
  return std::string("\x78\x01\x01", 3) + char(n & 0xff) + char(n >> 8) + char(~n & 0xff) + char((~n >> 8) & 0xff) +
         raw + Be32(b << 16 | a);
}

// A PNG file: the header for `w` x `h` pixels of `depth` bits and colour `type`, the chunks
// between it and the data, then `data` (a zlib stream of the rows, each after its filter byte).
std::string PngOf(uint32_t w, uint32_t h, int depth, int type, const std::string& data,
                  const std::string& between = "") {
  const std::string ihdr = Be32(w) + Be32(h) + char(depth) + char(type) + std::string(3, '\0');
  return std::string("\x89PNG\r\n\x1a\n", 8) + Chunk("IHDR", ihdr) + between + Chunk("IDAT", data) + Chunk("IEND", "");
}
std::string Png(uint32_t w, uint32_t h, int depth, int type, const std::string& raw, const std::string& between = "") {
  return PngOf(w, h, depth, type, Zlib(raw), between);
}

std::vector<uint8_t> Bytes(std::initializer_list<int> values) { return {values.begin(), values.end()}; }

TEST(UiSprites, EveryColourTypeDecodesToStraightRgbaTopRowFirst) {
  const struct {
    const char* what;
    std::string png;
    int width, height;
    std::vector<uint8_t> rgba;
  } cases[] = {
      {"RGBA, 8 bits", Png(2, 1, 8, 6, std::string("\0\xff\x00\x00\x80\x10\x20\x30\x00", 9)), 2, 1,
       Bytes({255, 0, 0, 128, 16, 32, 48, 0})},
      {"RGB, 8 bits, two rows", Png(1, 2, 8, 2, std::string("\0\x01\x02\x03\0\x04\x05\x06", 8)), 1, 2,
       Bytes({1, 2, 3, 255, 4, 5, 6, 255})},
      {"grey, 8 bits", Png(3, 1, 8, 0, std::string("\0\x00\x55\xff", 4)), 3, 1,
       Bytes({0, 0, 0, 255, 85, 85, 85, 255, 255, 255, 255, 255})},
      {"grey and alpha", Png(1, 1, 8, 4, std::string("\0\x40\x80", 3)), 1, 1, Bytes({64, 64, 64, 128})},
      {"grey, 1 bit", Png(3, 1, 1, 0, std::string("\0\xa0", 2)), 3, 1,
       Bytes({255, 255, 255, 255, 0, 0, 0, 255, 255, 255, 255, 255})},
      {"RGBA, 16 bits, rounded to 8", Png(1, 1, 16, 6, std::string("\0\xff\xff\x00\x00\x80\x80\xff\xff", 9)), 1, 1,
       Bytes({255, 0, 128, 255})},
      {"palette with transparency",
       Png(2, 1, 8, 3, std::string("\0\x01\x00", 3),
           Chunk("PLTE", std::string("\x10\x20\x30\xa0\xb0\xc0", 6)) + Chunk("tRNS", std::string("\x7f", 1))),
       2, 1, Bytes({160, 176, 192, 255, 16, 32, 48, 127})},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    UiTexture texture;
    std::string error;
    ASSERT_TRUE(UiSprites::DecodePng(c.png, texture, error)) << error;
    EXPECT_EQ(texture.width, c.width);
    EXPECT_EQ(texture.height, c.height);
    EXPECT_EQ(texture.pixels, c.rgba);
  }
}

TEST(UiSprites, CorruptPngsAreRefusedWithAReason) {
  const std::string good = Png(2, 2, 8, 6, std::string(1, '\0') + std::string(8, '\x11') + std::string(1 + 8, '\0'));
  UiTexture texture;
  std::string error;
  ASSERT_TRUE(UiSprites::DecodePng(good, texture, error)) << error;
  // Cut off after its image data, every pixel is still there: it decodes, as it did before.
  EXPECT_TRUE(UiSprites::DecodePng(good.substr(0, good.size() - 12), texture, error)) << error;

  std::string flipped = good;
  flipped[flipped.size() - 20] ^= 0x40;  // a byte of the image data: its chunk's CRC no longer holds
  std::string badFilter = Png(1, 1, 8, 6, std::string("\x05\x01\x02\x03\x04", 5));
  std::string fewRows = Png(2, 2, 8, 6, std::string(1 + 8, '\0'));
  std::string badDepth = Png(1, 1, 7, 6, std::string(5, '\0'));
  std::string wrongAdler = Zlib(std::string(1, '\0') + std::string(8, '\x11') + std::string(1 + 8, '\0'));
  wrongAdler.back() ^= 1;
  wrongAdler = PngOf(2, 2, 8, 6, wrongAdler);
  const struct {
    const char* what;
    std::string bytes;
  } bad[] = {
      {"no bytes", ""},
      {"text", "not a png"},
      {"the signature alone", good.substr(0, 8)},
      {"cut in half", good.substr(0, good.size() / 2)},
      {"a flipped byte in the image data", flipped},
      {"an unknown row filter", badFilter},
      {"fewer rows than the header says", fewRows},
      {"7 bits per channel", badDepth},
      {"a wrong zlib checksum", wrongAdler},
  };
  for (const auto& b : bad) {
    SCOPED_TRACE(b.what);
    UiTexture out;
    std::string why;
    EXPECT_FALSE(UiSprites::DecodePng(b.bytes, out, why));
    EXPECT_NE(why.find("not a readable PNG ("), std::string::npos) << why;
    EXPECT_GT(why.size(), std::string("not a readable PNG ()").size()) << "libpng's reason follows";
    EXPECT_TRUE(out.pixels.empty());
  }
}

TEST(UiSprites, HugeImagesAreRefusedBeforeTheyAreDecoded) {
  // Headers that claim 16384 x 16384 pixels (a gigabyte of RGBA) over one tiny row.
  UiTexture texture;
  std::string why;
  EXPECT_FALSE(UiSprites::DecodePng(Png(16384, 16384, 8, 6, std::string(5, '\0')), texture, why));
  EXPECT_NE(why.find("the image is 16384x16384 pixels; at most 4096x4096"), std::string::npos) << why;
  EXPECT_FALSE(UiSprites::DecodePng(Png(4097, 1, 8, 6, std::string(5, '\0')), texture, why));
  EXPECT_NE(why.find("4097x1"), std::string::npos) << why;
  EXPECT_TRUE(texture.pixels.empty());

  // A small picture whose data chunk claims a gigabyte, also when the file ends right after the
  // chunk's type: refused by its claim, not read for it.
  for (const std::string& after : {std::string(16, '\0'), std::string()}) {
    const std::string head = Png(2, 2, 8, 6, std::string(18, '\0'));
    const std::string claimsMore = head.substr(0, head.find("IDAT") - 4) + "\x40\x00\x00\x00IDAT" + after;
    EXPECT_FALSE(UiSprites::DecodePng(claimsMore, texture, why));
    EXPECT_NE(why.find("not a readable PNG"), std::string::npos) << why;
    EXPECT_TRUE(texture.pixels.empty());
  }
}

}  // namespace
}  // namespace engine
