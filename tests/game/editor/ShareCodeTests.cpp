// Share codes: a stage survives the trip byte for byte; every kind of damage is refused with its
// reason before anything is inflated; a stage that is not a playable stage file is refused; an
// imported stage lands in the data folder under a name the game chose.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/Share.h"
#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "game/editor/MyStages.h"
#include "game/editor/ShareCode.h"
#include "tests/support/TempDir.h"

namespace game {
namespace {

// Reads in binary mode, so line endings come through untouched and two files can be compared byte
// for byte. A file that cannot be opened gives an empty string, not an error.
std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST(ShareCode, RoundTripsAnyBytesInTheUrlSafeAlphabet) {
  std::string binary;
  // 131 is odd, so i * 131 taken modulo 256 goes through all 256 byte values before it repeats (i
  // = 2 gives 262 & 255 = 6). The 3000 bytes therefore include zeros, line breaks and bytes above
  // 127.
  for (int i = 0; i < 3000; ++i) binary.push_back(static_cast<char>((i * 131) & 0xff));
  for (const std::string& doc : {std::string(), std::string("{}"), std::string(70000, 'a'), binary}) {
    std::string code, back, error;
    ASSERT_TRUE(ShareCode::Encode(doc, code, error)) << error;
    EXPECT_EQ(code.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_"),
              std::string::npos);
    ASSERT_TRUE(ShareCode::Decode(code, back, error)) << error;
    EXPECT_EQ(back, doc);
    // A link and a code wrapped over lines are the same code.
    ASSERT_TRUE(ShareCode::Decode("https://pathfall.example/#stage=" + code, back, error)) << error;
    EXPECT_EQ(back, doc);
    std::string wrapped = code;
    // The loop body runs at most once, because the step sets `at` to 0. It breaks the code in the
    // middle with a line end and an indent, as a mail program might, and the condition skips a
    // code too short to split.
    for (size_t at = wrapped.size() / 2; at > 0 && at < wrapped.size(); at = 0) wrapped.insert(at, "\r\n  ");
    ASSERT_TRUE(ShareCode::Decode(" " + wrapped + "\n", back, error)) << error;
    EXPECT_EQ(back, doc);
  }
}

TEST(ShareCode, DamagedCodesAreRefusedWithTheirReason) {
  std::string code, text, error;
  ASSERT_TRUE(ShareCode::Encode(std::string(500, 'x') + "a stage", code, error));
  // Seals a hand-made packet: four bytes are added, the CRC of everything before them is written
  // there low byte first (0x11223344 becomes 44 33 22 11), and the whole is turned into base64.
  // With a right checksum the packet gets past that check, so the refusal has to come from a later
  // one.
  auto bytes = [](std::string b) {
    b += std::string(4, '\0');
    const uint32_t crc = ShareCode::Crc32(std::string_view(b).substr(0, b.size() - 4));
    for (int i = 0; i < 4; ++i) b[b.size() - 4 + i] = static_cast<char>((crc >> (8 * i)) & 0xff);
    return ShareCode::ToBase64Url(b);
  };
  std::string changed = code;
  // Swaps one character for another of the same alphabet, so the text still decodes and only the
  // checksum can tell. The test for 'A' makes sure the character really changes.
  changed[code.size() / 2] = changed[code.size() / 2] == 'A' ? 'B' : 'A';
  // Hand-made packets begin with a version byte and four length bytes, low byte first: 01 ff ff ff
  // 7f is version 1 with 2147483647 bytes promised. The explicit size of 5 keeps the zero bytes,
  // at which a plain C string would end.
  struct Case {
    std::string code, reason;
  } cases[] = {
      {"", "empty"},
      {"   \n", "empty"},
      {code.substr(0, code.size() - 4), "damaged"},  // three bytes lost
      {changed, "checksum"},
      {code + "Q", "not a share code"},  // a length no base64 text has
      {code.substr(0, 10) + "+/" + code.substr(12), "not a share code"},
      {"AAAA", "too short"},
      {bytes(std::string("\x09\0\0\0\0", 5)), "newer Pathfall"},
      {bytes(std::string("\0\0\0\0\0", 5)), "version 0"},
      {bytes(std::string("\x01\xff\xff\xff\x7f", 5) + "xx"), "more than the limit"},  // a length lie: 2 GB
      {bytes(std::string("\x01\x10\0\0\0", 5) + "not deflate"), "unpack"},
      {std::string(ShareCode::kMaxCodeChars + 10000, 'A'), "more than the limit"},
  };
  // The trace is cut to 40 characters because one of the codes is longer than kMaxCodeChars.
  // Besides the reason, each refusal must leave the output text empty.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code.substr(0, 40));
    EXPECT_FALSE(ShareCode::Decode(c.code, text, error));
    EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    EXPECT_TRUE(text.empty());
  }
  // A stage that unpacks to more or less than it says is damage too.
  std::string packed;
  // Byte 1 is the low byte of the stated length. The document has 507 bytes (0x01FB), so adding
  // one makes the packet claim 508. The old checksum is cut off before `bytes` adds a fresh one,
  // else the checksum would be blamed instead of the length.
  ASSERT_TRUE(ShareCode::FromBase64Url(code, packed));
  packed[1] = static_cast<char>(packed[1] + 1);
  EXPECT_FALSE(ShareCode::Decode(bytes(packed.substr(0, packed.size() - 4)), text, error));
  EXPECT_NE(error.find("length it states"), std::string::npos) << error;
  // One byte over the limit is refused on the sending side already, so no code is made that the
  // receiver would turn down for its size.
  EXPECT_FALSE(ShareCode::Encode(std::string(ShareCode::kMaxDocumentBytes + 1, ' '), code, error));
}

TEST(MyStages, NamesStayInsideTheFolder) {
  struct Case {
    const char* wanted;
    const char* name;
  } cases[] = {{"Bridge_2", "Bridge_2"},
               {"../../etc/passwd", "______etc_passwd"},
               {"", "Stage"},
               {"..", "__"},
               {"a b/c\\d", "a_b_c_d"},
               {"/abs", "_abs"}};
  // Dots, slashes, backslashes and spaces each become one underscore, so "../../" turns into six
  // of them and no path step is left. An empty name gets a stand-by, since a file needs one.
  for (const Case& c : cases) EXPECT_EQ(MyStages::SafeName(c.wanted), c.name) << c.wanted;
  EXPECT_EQ(MyStages::SafeName(std::string(100, 'z')).size(), MyStages::kMaxNameChars);

  engine::Engine engine;
  tests::TempDir data("pathfall-mystages");
  StageDocument doc;
  std::string a, b, c, error;
  ASSERT_TRUE(MyStages::SaveNew(data.string(), "../Mine", doc, a, error)) << error;
  EXPECT_EQ(a, data.string() + "/stages/___Mine.json");
  // Saving compares contents as well as names: an equal document gets its old path back, while a
  // changed one under the same name gets the suffix -2 and the first file is kept.
  ASSERT_TRUE(MyStages::SaveNew(data.string(), "../Mine", doc, b, error)) << error;
  EXPECT_EQ(b, a);  // the same stage keeps its file
  doc.root()["objects"].push_back({{"name", "Other"}});
  ASSERT_TRUE(MyStages::SaveNew(data.string(), "../Mine", doc, c, error)) << error;
  EXPECT_EQ(c, data.string() + "/stages/___Mine-2.json");
  EXPECT_EQ(MyStages::List(data.string()), (std::vector<std::string>{"___Mine", "___Mine-2"}));
  // Joined to the folder, this name would lead back to the existing ___Mine file, so the refusal
  // shows that Delete takes plain names and not paths.
  EXPECT_FALSE(MyStages::Delete(data.string(), "../stages/___Mine", error));
  ASSERT_TRUE(MyStages::Delete(data.string(), "___Mine", error)) << error;
  EXPECT_EQ(MyStages::List(data.string()), (std::vector<std::string>{"___Mine-2"}));
}

TEST(ShareAndImport, AShippedStageComesBackAsTheSameFileAndABadStageIsRefused) {
  engine::Engine engine;
  engine::Debug::SetEchoToStdout(false);
  tests::TempDir data("pathfall-import");
  const std::string content = PATHFALL_CONTENT_DIR;
  std::string code, path, error;
  ASSERT_TRUE(app::ShareStage(content, content + "/scenes/Stage8.json", code, error)) << error;
  ASSERT_TRUE(app::ImportStage(content, data.string(), code, path, error)) << error;
  EXPECT_EQ(std::filesystem::path(path).parent_path(), data.path() / "stages");
  EXPECT_EQ(path.rfind(data.string() + "/stages/Shared-", 0), 0u) << path;
  // Byte for byte the shipped file, but for the generator's mark.
  std::string shipped = ReadAll(content + "/scenes/Stage8.json");
  const size_t mark = shipped.find("  \"generatedBy\"");
  // The count runs from the start of the line through its newline, hence the + 1, so no blank line
  // stays behind. The shipped file must contain the mark: erase throws when given npos as its
  // position.
  shipped.erase(mark, shipped.find('\n', mark) + 1 - mark);
  EXPECT_EQ(ReadAll(path), shipped);

  // Good codes of stages the game would not load.
  const char* refused[][2] = {
      {R"({"objects": [{"name": "A", "components": [{"type": "NoSuchThing"}]}]})", "NoSuchThing"},
      {R"({"objects": [{"prefab": "../../etc/passwd"}]})", "prefab"},
      {R"({"objects": [{"name": "A", "layer": 99}]})", "layer"},
      {R"({"objects": [{"name": "NoSetup"}]})", "StageSetup"},
      {R"([1, 2, 3])", "objects"},
  };
  // Encode must succeed here, as it does not look at what the text means. The refusal thus comes
  // from the import's check of the stage, and its message has to name the culprit.
  for (const auto& r : refused) {
    ASSERT_TRUE(ShareCode::Encode(r[0], code, error));
    EXPECT_FALSE(app::ImportStage(content, data.string(), code, path, error)) << r[0];
    EXPECT_NE(error.find(r[1]), std::string::npos) << error;
  }
  // Only the good import from above is in the folder; a refused stage must not leave a file
  // behind.
  EXPECT_EQ(MyStages::List(data.string()).size(), 1u);
}

}  // namespace
}  // namespace game
