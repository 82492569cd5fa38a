// Content as a hostile or careless author writes it: values of the wrong type or out of range,
// paths that leave the content folder, corrupt fonts, huge images and deep nesting are refused with
// a message naming the file, the JSON path and the reason, and never end the game.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>

#include "engine/core/Commands.h"
#include "engine/core/Component.h"
#include "engine/core/ContentPath.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/input/InputScript.h"
#include "engine/physics/Physics.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/SceneLoader.h"
#include "engine/ui/UiFont.h"
#include "engine/ui/UiSprites.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

class Counted : public Component {
  PF_COMPONENT(Counted)
 public:
  int count = 0;
  void Fields(FieldVisitor& v) override { v("count", count); }
};

std::string ReadAll(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

class UntrustedContent : public ::testing::Test {
 protected:
  void SetUp() override {
    ComponentRegistry::Get().Register<Counted>();
    root_ = fs::temp_directory_path() / ("pathfall-untrusted-" + std::to_string(::getpid()));
    dir_ = root_ / "content";
    fs::create_directories(dir_ / "prefabs");
    Write("prefabs/Box.json", R"({"name": "Box", "children": [{"name": "Lid"}]})");
    std::ofstream(root_ / "outside.json") << R"({"name": "Outside"})";
    engine_.sceneManager().SetBuildList({}, dir_.string());
  }
  void TearDown() override { fs::remove_all(root_); }
  void Write(const std::string& file, const std::string& text) { std::ofstream(dir_ / file, std::ios::binary) << text; }
  bool Load(const std::string& text, std::string& error) {
    return SceneLoader::LoadSceneFromText(dir_.string(), "scenes/Test.json", text,
                                          engine_.sceneManager().GetActiveScene(), error);
  }

  Engine engine_;
  fs::path root_, dir_;
};

TEST_F(UntrustedContent, WrongTypesAndOutOfRangeNumbersAreRefusedWithFileAndPath) {
  struct Case {
    const char* what;
    std::string text;
    const char* path;  // the JSON path the message must name
  };
  const Case cases[] = {
      {"object name", R"({"objects": [{"name": 5}]})", "/objects/0/name"},
      {"override path",
       R"({"objects": [{"prefab": "prefabs/Box.json", "overrides": [{"path": 5, "type": "Transform"}]}]})",
       "/objects/0/overrides/0/path"},
      {"layer past 32 bits", R"({"objects": [{"name": "A", "layer": 4294967296}]})", "/objects/0/layer"},
      {"negative layer past 32 bits", R"({"objects": [{"name": "A", "layer": -4294967296}]})", "/objects/0/layer"},
      {"int field past 32 bits",
       R"({"objects": [{"name": "A", "components": [{"type": "Counted", "count": 4294967297}]}]})",
       "/objects/0/components/0/count"},
      {"number overflowing a double", R"({"objects": [{"name": "A", "position": [1e400, 0, 0]}]})", "Test.json: /:"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string error;
    EXPECT_FALSE(Load(c.text, error));
    EXPECT_NE(error.find("Test.json"), std::string::npos) << error;
    EXPECT_NE(error.find(c.path), std::string::npos) << error;
    EXPECT_EQ(GameObject::Find("A"), nullptr);
  }
}

TEST_F(UntrustedContent, TheBuildListRefusesWrongTypesHugeNumbersAndPathsOutOfTheFolder) {
  struct Case {
    const char* what;
    const char* text;
    const char* mustMention;
  };
  const Case cases[] = {
      {"scene name", R"({"scenes": [{"path": "scenes/A.json", "name": 5}]})", "/scenes/0/name"},
      {"huge number", R"({"scenes": [{"path": "scenes/A.json", "x": 1e400}]})", "not valid JSON"},
      {"path out", R"({"scenes": [{"path": "../outside.json"}]})", "leaves the content folder"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Write("build.json", c.text);
    std::string error;
    EXPECT_FALSE(engine_.sceneManager().LoadBuildList(dir_.string(), error));
    EXPECT_NE(error.find("build.json"), std::string::npos) << error;
    EXPECT_NE(error.find(c.mustMention), std::string::npos) << error;
  }
}

TEST_F(UntrustedContent, PrefabSpriteAndFontPathsStayInTheContentFolder) {
  fs::create_symlink(root_ / "outside.json", dir_ / "prefabs" / "Link.json");
  for (const char* prefab : {"../outside.json", "prefabs/../../outside.json", "/etc/hostname", "prefabs/Link.json"}) {
    SCOPED_TRACE(prefab);
    std::string error;
    EXPECT_FALSE(Load(std::string(R"({"objects": [{"prefab": ")") + prefab + "\"}]}", error));
    EXPECT_NE(error.find("leaves the content folder"), std::string::npos) << error;
    EXPECT_NE(error.find("/objects/0/prefab"), std::string::npos) << error;
    EXPECT_EQ(GameObject::Find("Outside"), nullptr);
  }
  std::string error;
  EXPECT_TRUE(Load(R"({"objects": [{"prefab": "prefabs/Box.json"}]})", error)) << error;

  for (const char* sprite : {"../outside.png", "../../../../../../dev/zero.png", "/dev/zero.png"}) {
    SCOPED_TRACE(sprite);
    std::string why;
    EXPECT_FALSE(UiSprites::Check(sprite, why));
    EXPECT_NE(why.find("leaves the content folder"), std::string::npos) << why;
  }
  // A device inside the folder is no image either, and is never read whole.
  fs::create_directories(dir_ / "textures");
  std::string bytes, why;
  EXPECT_FALSE(ContentPath::ReadFile("/dev/zero", ContentPath::kMaxAssetBytes, bytes, why));

  std::string resolved;
  EXPECT_FALSE(ContentPath::Resolve("/usr/share/fonts/truetype/dejavu", "../../../../etc/passwd.ttf", resolved, why));
  EXPECT_EQ(UiFont::Get("../../../../../etc/passwd"), nullptr);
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

TEST_F(UntrustedContent, CorruptFontsAreRefusedAndAGoodOneLoads) {
  const std::string good = ReadAll("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
  ASSERT_GT(good.size(), 100000u);
  UiFont font;
  std::string why;
  ASSERT_TRUE(font.LoadFromMemory(good, why)) << why;
  ASSERT_NE(font.AtlasFor(16), nullptr);

  std::string flipped = good;
  flipped[12 + 16 * 10 + 8] = '\x7f';  // the 'glyf' table's offset, far past the end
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
  const struct {
    const char* what;
    std::string bytes;
  } bad[] = {
      {"12 bytes", good.substr(0, 12)},
      {"the directory alone", good.substr(0, 12 + 16 * 20)},
      {"cut in half", good.substr(0, good.size() / 2)},
      {"a table offset past the end", flipped},
      {"no bytes", ""},
      {"a glyph box turned inside out (a negative bitmap width when baked)", insideOut},
      {"a last contour of one point off the curve (the rasteriser reads past the outline)", lonePoint},
  };
  for (const auto& b : bad) {
    SCOPED_TRACE(b.what);
    UiFont f;
    std::string error;
    EXPECT_FALSE(f.LoadFromMemory(b.bytes, error));
    EXPECT_FALSE(error.empty());
  }
}

// Glyphs far wider than the largest atlas (boxes across the whole x range, and tall enough at 512
// pixels per em that one, below the one-pixel row of the space, reaches the bottom row of a
// 1024 x 1024 atlas) pass the check; they do not fit, so they are left out, not drawn past its end.
TEST_F(UntrustedContent, GlyphsWiderThanTheAtlasAreLeftOut) {
  std::string wide = ReadAll("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
  ASSERT_GT(EditGlyphs(wide,
                       [&](size_t at) {
                         wide[at + 2] = '\x80', wide[at + 3] = '\x00';  // xMin -32768
                         wide[at + 4] = '\x00', wide[at + 5] = '\x00';  // yMin 0
                         wide[at + 6] = '\x7f', wide[at + 7] = '\xff';  // xMax 32767
                         wide[at + 8] = '\x0f', wide[at + 9] = '\xf8';  // yMax 4088: 1,022 pixels
                         return true;
                       }),
            50);
  UiFont font;
  std::string why;
  ASSERT_TRUE(font.LoadFromMemory(wide, why)) << why;
  const UiFont::Atlas* atlas = font.AtlasFor(512);
  ASSERT_NE(atlas, nullptr);
  EXPECT_LE(atlas->texture.width, 4096);
}

// A PNG whose header claims `w` x `h` pixels, with one tiny compressed row: stb reads the size
// before it inflates anything.
std::string PngClaiming(uint32_t w, uint32_t h) {
  auto be32 = [](uint32_t v) { return std::string{char(v >> 24), char(v >> 16), char(v >> 8), char(v)}; };
  std::string ihdr = "IHDR" + be32(w) + be32(h) + std::string("\x08\x06\x00\x00\x00", 5);
  return std::string("\x89PNG\r\n\x1a\n", 8) + be32(13) + ihdr + be32(0) + be32(0) + "IEND" + be32(0);
}

TEST_F(UntrustedContent, HugeImagesAreRefusedBeforeTheyAreDecoded) {
  UiTexture texture;
  std::string why;
  EXPECT_FALSE(UiSprites::DecodePng(PngClaiming(16384, 16384), texture, why));
  EXPECT_NE(why.find("16384x16384"), std::string::npos) << why;
  EXPECT_TRUE(texture.rgba.empty());
  EXPECT_FALSE(UiSprites::DecodePng("not a png", texture, why));

  // A small picture whose data chunk claims a gigabyte: stb would size its buffer by the claim,
  // also when the file ends right after the chunk's type.
  for (const std::string& after : {std::string(16, '\0'), std::string()}) {
    std::string claimsMore = PngClaiming(2, 2);
    claimsMore.resize(claimsMore.size() - 12);  // without IEND
    claimsMore += std::string("\x40\x00\x00\x00IDAT", 8) + after;
    EXPECT_FALSE(UiSprites::DecodePng(claimsMore, texture, why));
    EXPECT_NE(why.find("more than the file holds"), std::string::npos) << why;
  }
}

TEST_F(UntrustedContent, DeepNestingIsRefusedWithAShortMessage) {
  auto nested = [](int depth) {
    std::string text;
    for (int i = 0; i < depth; ++i) text += R"({"name": "N", "children": [)";
    text += "{}";
    for (int i = 0; i < depth; ++i) text += "]}";
    return R"({"objects": [)" + text + "]}";
  };
  std::string error;
  EXPECT_TRUE(Load(nested(40), error)) << error;
  engine_.sceneManager().UnloadActiveScene();
  EXPECT_FALSE(Load(nested(100000), error));
  EXPECT_NE(error.find("nest deeper than"), std::string::npos) << error.substr(0, 200);
  EXPECT_LT(error.size(), 2000u) << "the path in the message stays short";
}

TEST(UntrustedScript, FramesArgsAndFrameTimesAreRangeChecked) {
  Engine engine;  // calls are checked against its command table
  struct Case {
    const char* what;
    std::string text;
    const char* mustMention;
  };
  std::string deepArgs = std::string(10000, '[') + std::string(10000, ']');
  const Case cases[] = {
      {"frame at the int limit", R"({"events": [{"frame": 2147483647, "call": "Input.Key"}]})", "\"frame\""},
      {"frame past 32 bits", R"({"events": [{"frame": 4294967297, "call": "Input.Key"}]})", "\"frame\""},
      {"huge number", R"({"events": [{"frame": 1, "touch": "down", "x": 1e400, "y": 0}]})", "not valid JSON"},
      {"frame time that is 0 as a float", R"({"frameTime": 1e-300, "events": []})", "/frameTime"},
      {"frame time of the wrong type", R"({"frameTime": "fast", "events": []})", "/frameTime"},
      {"deep args", R"({"events": [{"frame": 1, "call": "Test.Nothing", "args": )" + deepArgs + "}]}", "nest deeper"},
  };
  Commands::Register("Test.Nothing", [](const nlohmann::json&, std::string&) { return true; });
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    InputScript script;
    std::string error;
    EXPECT_FALSE(InputScript::Parse(c.text, "s.json", script, error));
    EXPECT_NE(error.find("s.json"), std::string::npos) << error;
    EXPECT_NE(error.find(c.mustMention), std::string::npos) << error;
  }
  InputScript script;
  std::string error;
  EXPECT_TRUE(
      InputScript::Parse(R"({"events": [{"frame": 1000000000, "call": "Test.Nothing"}]})", "s.json", script, error))
      << error;
}

}  // namespace
}  // namespace engine

namespace engine {
namespace {

TEST(UntrustedLayers, ALayerPast32BitsIsNoLayer) {
  Engine engine;
  std::string error;
  EXPECT_FALSE(Physics::LoadLayerSettingsFromText("physics.json", R"({"ignore": [[4294967296, 1]]})", error));
  EXPECT_NE(error.find("/ignore/0"), std::string::npos) << error;
}

// The layer file is read whole: a link to a device that never ends is refused, not read for ever.
TEST(UntrustedLayers, ALayerFileThatIsNoRegularFileIsRefused) {
  Engine engine;
  const fs::path dir = fs::temp_directory_path() / ("pathfall-layers-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  fs::create_symlink("/dev/zero", dir / "physics.json");
  std::string error;
  EXPECT_FALSE(Physics::LoadLayerSettings((dir / "physics.json").string(), error));
  EXPECT_NE(error.find("not a regular file"), std::string::npos) << error;
  error.clear();
  EXPECT_TRUE(Physics::LoadLayerSettings((dir / "none.json").string(), error)) << "no file: every layer collides";
  fs::remove_all(dir);
}

}  // namespace
}  // namespace engine
