// Fonts through FreeType: DejaVu Sans bakes with its own metrics, atlases hold every glyph they
// place, and a font file that is cut short, corrupt or made to mislead is refused with a reason
// or, where FreeType copes with it, drawn inside its atlas; never read past its end.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiFont.h"
#include "tests/support/TempDir.h"

namespace engine {
namespace {

const char* const kDejaVu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
// A font the fuzzer's way into stb_truetype: its format-12 character map sends characters 32..255
// to glyph 0xF0000000, which stb took for a negative glyph number and read the glyph locations
// half a gigabyte before the file with (a SEGV in stbtt__GetGlyfOffset, through AtlasFor).
const char* const kGlyphPastInt = PATHFALL_TEST_DATA_DIR "/fonts/cmap-glyph-past-int.ttf";

// A bitmap font of one 8 x 8 glyph in the BDF text format.
const char* const kBdfFont =
    "STARTFONT 2.1\nFONT -misc-test-medium-r-normal--8-80-75-75-c-80-iso10646-1\nSIZE 8 75 75\n"
    "FONTBOUNDINGBOX 8 8 0 0\nCHARS 1\nSTARTCHAR A\nENCODING 65\nSWIDTH 500 0\nDWIDTH 8 0\nBBX 8 8 0 0\n"
    "BITMAP\nFF\n81\n81\n81\n81\n81\n81\nFF\nENDCHAR\nENDFONT\n";

std::string ReadAll(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

uint32_t U16(const std::string& b, size_t at) {
  return uint32_t{static_cast<uint8_t>(b[at])} << 8 | static_cast<uint8_t>(b[at + 1]);
}
uint32_t U32(const std::string& b, size_t at) { return U16(b, at) << 16 | U16(b, at + 2); }

// Calls `edit(at)` with the byte offset of each outlined glyph among the first 100 of the TrueType
// font `ttf` until it returns false; the number of glyphs it was called for.
template <typename Edit>
int EditGlyphs(std::string& ttf, Edit edit) {
  size_t head = 0, loca = 0, glyf = 0;
  for (uint32_t i = 0, n = U16(ttf, 4); i < n; ++i) {
    const std::string tag = ttf.substr(12 + 16 * i, 4);
    const size_t offset = U32(ttf, 12 + 16 * i + 8);
    if (tag == "head") head = offset;
    if (tag == "loca") loca = offset;
    if (tag == "glyf") glyf = offset;
  }
  const bool longOffsets = U16(ttf, head + 50) != 0;
  int edited = 0;
  for (uint32_t g = 0; g < 100; ++g) {
    const size_t a = longOffsets ? U32(ttf, loca + 4 * g) : 2 * U16(ttf, loca + 2 * g);
    const size_t b = longOffsets ? U32(ttf, loca + 4 * g + 4) : 2 * U16(ttf, loca + 2 * g + 2);
    if (b <= a || U16(ttf, glyf + a + 2) == U16(ttf, glyf + a + 6)) continue;  // empty, or no width
    ++edited;
    if (!edit(glyf + a)) break;
  }
  return edited;
}

// Turns the last contour of the simple glyph at `at` into one point off the curve (the contour
// before it takes the other points); false if the glyph has fewer than two contours.
bool MakeLastContourOneOffCurvePoint(std::string& ttf, size_t at) {
  const int contours = static_cast<int16_t>(U16(ttf, at));
  if (contours < 2) return false;
  const size_t endPts = at + 10;
  const uint32_t points = U16(ttf, endPts + 2 * (contours - 1)) + 1;
  const uint32_t newEnd = points - 2;  // the second-to-last contour now ends here
  ttf[endPts + 2 * (contours - 2)] = static_cast<char>(newEnd >> 8);
  ttf[endPts + 2 * (contours - 2) + 1] = static_cast<char>(newEnd & 0xff);
  size_t p = endPts + 2 * contours;
  p += 2 + U16(ttf, p);  // instructions
  for (uint32_t covered = 0;;) {
    const size_t flag = p++;
    uint32_t run = 1;
    if (ttf[flag] & 8) run += static_cast<uint8_t>(ttf[p++]);
    if (covered + run >= points) {  // this flag byte covers the last point; bit 0 is "on the curve"
      ttf[flag] = static_cast<char>(ttf[flag] & ~1);
      return true;
    }
    covered += run;
  }
}

// Every glyph the atlas placed samples exactly its own box of texels inside the texture (one byte
// of coverage a texel), no two boxes overlap, and the atlas is no bigger than its glyphs need: the
// number of glyphs with ink.
int ExpectGlyphsInsideTheAtlas(const UiFont::Atlas& atlas) {
  const float width = static_cast<float>(atlas.texture.width), height = static_cast<float>(atlas.texture.height);
  EXPECT_EQ(atlas.texture.format, UiPixelFormat::Alpha8);
  EXPECT_EQ(atlas.texture.pixels.size(), static_cast<size_t>(atlas.texture.width) * atlas.texture.height);
  int inked = 0;
  double inkedArea = 0;
  std::vector<UiRect> boxes;
  for (size_t i = 0; i < atlas.glyphs.size(); ++i) {
    const UiFont::Glyph& g = atlas.glyphs[i];
    SCOPED_TRACE("glyph " + std::to_string(i) + " at " + std::to_string(atlas.pixelSize) + " pixels");
    EXPECT_TRUE(g.x0 <= g.x1 && g.y0 <= g.y1);
    EXPECT_TRUE(0 <= g.u0 && g.u0 <= g.u1 && g.u1 <= 1 && 0 <= g.v0 && g.v0 <= g.v1 && g.v1 <= 1);
    EXPECT_NEAR((g.u1 - g.u0) * width, g.x1 - g.x0, 1e-3f);
    EXPECT_NEAR((g.v1 - g.v0) * height, g.y1 - g.y0, 1e-3f);
    if (g.x1 <= g.x0) continue;
    ++inked;
    inkedArea += static_cast<double>(g.x1 - g.x0 + 1) * (g.y1 - g.y0 + 1);
    const UiRect box{g.u0 * width, g.v0 * height, g.u1 * width, g.v1 * height};
    for (const UiRect& other : boxes) {
      EXPECT_TRUE(box.xMax <= other.xMin || other.xMax <= box.xMin || box.yMax <= other.yMin || other.yMax <= box.yMin)
          << "two glyphs share texels";
    }
    boxes.push_back(box);
  }
  // Packed at the size the glyphs' area asks for, not grown to the next power of two and beyond.
  if (inked > 0 && width < 4096 && height < 4096) {
    EXPECT_LE(static_cast<double>(width) * height, 1.6 * inkedArea + 8 * (width + height));
  }
  return inked;
}

TEST(UiFont, DejaVuSansBakesWithTheMetricsAndKerningItHadUnderStbTruetype) {
  UiFont font;
  std::string why;
  ASSERT_TRUE(font.LoadFromMemory(ReadAll(kDejaVu), why)) << why;
  // Figures stb_truetype baked for the same file: line metrics, the advance of 'A' and the
  // kerning of its 'kern' table stay as they were. The atlases are single-channel now, packed at
  // the size their glyphs take (stb's were 256 and 1024 texels square, four bytes a texel).
  const struct {
    int pixelSize, oldSide;
    float ascent, descent, advanceA, kernAV, kernTo;
  } sizes[] = {{16, 256, 14.8516f, -3.7734f, 10.9453f, -1.0234f, -2.7188f},
               {84, 1024, 77.9707f, -19.8105f, 57.4629f, -5.3730f, -14.2734f}};
  for (const auto& s : sizes) {
    SCOPED_TRACE(s.pixelSize);
    const UiFont::Atlas* atlas = font.AtlasFor(s.pixelSize);
    ASSERT_NE(atlas, nullptr);
    EXPECT_EQ(atlas->pixelSize, s.pixelSize);
    // Under a quarter of the old atlas's bytes.
    EXPECT_LT(atlas->texture.pixels.size(), static_cast<size_t>(s.oldSide) * s.oldSide);
    EXPECT_NEAR(atlas->ascent, s.ascent, 1e-3f);
    EXPECT_NEAR(atlas->descent, s.descent, 1e-3f);
    EXPECT_EQ(atlas->lineGap, 0.0f);
    EXPECT_NEAR(atlas->glyphs[UiFont::GlyphIndex('A')].advance, s.advanceA, 1e-3f);
    EXPECT_NEAR(font.Kerning('A', 'V', s.pixelSize), s.kernAV, 1e-3f);
    EXPECT_NEAR(font.Kerning('T', 'o', s.pixelSize), s.kernTo, 1e-3f);
    // 'A' at 16 pixels: 11 wide, 12 tall, standing on the baseline.
    if (s.pixelSize == 16) {
      const UiFont::Glyph& a = atlas->glyphs[UiFont::GlyphIndex('A')];
      EXPECT_EQ(a.x0, 0.0f);
      EXPECT_EQ(a.y0, -12.0f);
      EXPECT_EQ(a.x1, 11.0f);
      EXPECT_EQ(a.y1, 0.0f);
    }
    // Every character but the two spaces has ink.
    EXPECT_EQ(ExpectGlyphsInsideTheAtlas(*atlas), 95 + 96 - 2);
  }
  EXPECT_EQ(font.AtlasFor(16), font.AtlasFor(16)) << "one atlas per size, baked once";
  EXPECT_EQ(font.AtlasFor(9999)->pixelSize, 512);
}

TEST(UiFont, CorruptFontsAreRefusedWithAReason) {
  const std::string good = ReadAll(kDejaVu);
  ASSERT_GT(good.size(), 100000u);
  std::string glyfPastTheEnd = good;
  glyfPastTheEnd[12 + 16 * 10 + 8] = '\x7f';  // the 'glyf' table's offset, far past the end
  const struct {
    const char* what;
    std::string bytes;
    const char* mustMention;
  } bad[] = {
      {"no bytes", "", "empty"},
      {"12 bytes", good.substr(0, 12), "not a readable font (FreeType: "},
      {"the directory alone", good.substr(0, 12 + 16 * 20), "not a readable font"},
      {"cut in half", good.substr(0, good.size() / 2), "not a readable font"},
      {"a page of text", std::string(100, '.') + "not a font", "not a readable font (FreeType: "},
      // FreeType's bitmap font drivers never see the file: this would load, but draw at 8 pixels only.
      {"a BDF bitmap font", kBdfFont, "not a readable font (FreeType: unknown file format)"},
      // FreeType drops a table that lies past the end: the font would load with no outlines.
      {"the outlines' table past the end", glyfPastTheEnd, "none of the printable ASCII characters"},
      // FreeType maps a character to a glyph the font lacks to glyph 0, here empty.
      {"the fuzzer's font (glyph 0xF0000000)", ReadAll(kGlyphPastInt), "none of the printable ASCII characters"},
  };
  for (const auto& b : bad) {
    SCOPED_TRACE(b.what);
    UiFont font;
    std::string error;
    EXPECT_FALSE(font.LoadFromMemory(b.bytes, error));
    EXPECT_NE(error.find(b.mustMention), std::string::npos) << error;
    EXPECT_EQ(error.find("unknown error"), std::string::npos) << "FreeType's own message: " << error;
  }
  ASSERT_EQ(ReadAll(kGlyphPastInt).size(), 356u) << "the fuzzer's font is in " << kGlyphPastInt;

  // A refused font leaves nothing behind; the same object then loads a good one.
  UiFont font;
  std::string why;
  EXPECT_FALSE(font.LoadFromMemory(good.substr(0, 12), why));
  ASSERT_TRUE(font.LoadFromMemory(good, why)) << why;
  ASSERT_NE(font.AtlasFor(16), nullptr);
}

// Outlines that stb_truetype would have drawn past its bitmap (so the old font check refused
// them): FreeType takes a glyph's box from its points, not from the header, and closes a contour
// of one point. They load and draw inside their atlas.
TEST(UiFont, OutlinesThatMisleadARasteriserAreDrawnInsideTheAtlas) {
  const std::string good = ReadAll(kDejaVu);
  std::string insideOut = good;
  ASSERT_EQ(EditGlyphs(insideOut,
                       [&](size_t at) {
                         for (size_t k = 2; k < 4; ++k) std::swap(insideOut[at + k], insideOut[at + 4 + k]);  // x
                         return false;  // the first one only
                       }),
            1);
  std::string lonePoint = good;
  bool madeLonePoint = false;
  EditGlyphs(lonePoint, [&](size_t at) { return !(madeLonePoint = MakeLastContourOneOffCurvePoint(lonePoint, at)); });
  ASSERT_TRUE(madeLonePoint);
  const std::pair<const char*, const std::string*> fonts[] = {
      {"a glyph box turned inside out", &insideOut}, {"a last contour of one point off the curve", &lonePoint}};
  for (const auto& [what, bytes] : fonts) {
    SCOPED_TRACE(what);
    UiFont font;
    std::string why;
    ASSERT_TRUE(font.LoadFromMemory(*bytes, why)) << why;
    for (int size : {6, 16, 84}) {
      const UiFont::Atlas* atlas = font.AtlasFor(size);
      ASSERT_NE(atlas, nullptr);
      EXPECT_GE(ExpectGlyphsInsideTheAtlas(*atlas), 180);
    }
  }
}

// The byte offset of the table `tag` in the font `ttf`.
size_t TableOffset(const std::string& ttf, const std::string& tag) {
  for (uint32_t i = 0, n = U16(ttf, 4); i < n; ++i)
    if (ttf.substr(12 + 16 * i, 4) == tag) return U32(ttf, 12 + 16 * i + 8);
  return 0;
}

// DejaVu Sans with fewer font units to the em: every outline grows by 2048 / units. Glyphs larger
// than the largest atlas, or more than 8 ems across, are left out (they still move the pen);
// those placed stay inside the atlas, and a small size's atlas does not grow for the others.
TEST(UiFont, GlyphsTooLargeForTheAtlasAreLeftOut) {
  const struct {
    int unitsPerEm, pixelSize;
    int maxSide;      // atlas side at most
    bool somePlaced;  // whether any glyph with ink fits at all
  } cases[] = {
      {16, 16, 128, false},    // 128 times larger: over 1,000 pixels, beyond 8 ems
      {16, 512, 128, false},   // beyond the largest atlas
      {256, 16, 2048, true},   // 8 times larger: about 5 ems, kept
      {256, 512, 4096, true},  // up to some 3,000 pixels: as many as fit, the rest left out
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.unitsPerEm) + " units per em at " + std::to_string(c.pixelSize) + " pixels");
    std::string big = ReadAll(kDejaVu);
    const size_t head = TableOffset(big, "head");
    ASSERT_NE(head, 0u);
    big[head + 18] = static_cast<char>(c.unitsPerEm >> 8), big[head + 19] = static_cast<char>(c.unitsPerEm & 0xff);
    UiFont font;
    std::string why;
    ASSERT_TRUE(font.LoadFromMemory(big, why)) << why;
    const UiFont::Atlas* atlas = font.AtlasFor(c.pixelSize);
    ASSERT_NE(atlas, nullptr);
    EXPECT_LE(atlas->texture.width, c.maxSide);
    EXPECT_LE(atlas->texture.height, c.maxSide);
    const int inked = ExpectGlyphsInsideTheAtlas(*atlas);
    EXPECT_EQ(inked > 0, c.somePlaced) << inked;
    int leftOut = 0;
    for (const UiFont::Glyph& g : atlas->glyphs) leftOut += g.x1 == g.x0 && g.advance > 0;
    EXPECT_EQ(leftOut + inked, 95 + 96) << "every glyph is drawn or left out with its advance";
  }
}

// A font file in the content folder that FreeType refuses: the log names the file and the reason,
// the font counts as missing, and a label that asks for it does not validate.
TEST(UiFont, ABadFontFileIsRefusedByItsPathAndItsLabelsDoNotValidate) {
  const ::tests::TempDir content("pathfall-ui-font");
  std::filesystem::create_directories(content / "fonts");
  const std::filesystem::path file = content / "fonts" / "BrokenForUiFontTest.ttf";
  std::ofstream(file, std::ios::binary) << ReadAll(kGlyphPastInt);
  Engine engine;
  engine.sceneManager().SetBuildList({}, content.string());
  Debug::ClearHistory();
  EXPECT_EQ(UiFont::Get("BrokenForUiFontTest"), nullptr);
  EXPECT_TRUE(Debug::HistoryContains(file.string() + ": the font has an outline for none of the printable ASCII"));
  auto* text = GameObject::Create("Label")->AddComponent<Text>();
  text->font = "BrokenForUiFontTest";
  std::string error;
  EXPECT_FALSE(text->Validate(error));
  EXPECT_NE(error.find("\"BrokenForUiFontTest\" cannot be read"), std::string::npos) << error;
  text->font = "";
  EXPECT_TRUE(text->Validate(error)) << "DejaVu Sans, the fallback, loads: " << error;
}

}  // namespace
}  // namespace engine
