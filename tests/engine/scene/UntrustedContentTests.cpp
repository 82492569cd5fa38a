// Content as a hostile or careless author writes it: values of the wrong type or out of range,
// paths that leave the content folder and deep nesting are refused with a message naming the file,
// the JSON path and the reason, and never end the game (corrupt fonts and images: UiFontTests and
// UiSpritesTests).
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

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

// A component with one int field, so that a scene text can send a number through the loader into
// an int. Scene texts name it as "Counted", which works once SetUp has registered it.
class Counted : public Component {
  PF_COMPONENT(Counted)
 public:
  int count = 0;
  void Fields(FieldVisitor& v) override { v("count", count); }
};

// Each test works in a content folder that has a real file, outside.json, as its neighbour. A path
// that leads there is therefore refused for where it points, and not because the file is missing.
class UntrustedContent : public ::testing::Test {
 protected:
  void SetUp() override {
    ComponentRegistry::Get().Register<Counted>();
    // The process id keeps test processes that run side by side out of each other's files. Within
    // one process the name repeats from test to test, so TearDown has to remove the whole tree.
    root_ = fs::temp_directory_path() / ("pathfall-untrusted-" + std::to_string(::getpid()));
    dir_ = root_ / "content";
    fs::create_directories(dir_ / "prefabs");
    Write("prefabs/Box.json", R"({"name": "Box", "children": [{"name": "Lid"}]})");
    std::ofstream(root_ / "outside.json") << R"({"name": "Outside"})";
    // The build list stays empty; the call is here for its second argument. UiFont::Get takes no
    // folder, so this is how it learns where the pack lies.
    engine_.sceneManager().SetBuildList({}, dir_.string());
  }
  void TearDown() override { fs::remove_all(root_); }
  // The stream is a temporary and closes at the end of the statement, so the text is on disk
  // before the next call reads it. An existing file is replaced.
  void Write(const std::string& file, const std::string& text) { std::ofstream(dir_ / file, std::ios::binary) << text; }
  // The scene comes from the text itself: scenes/Test.json is never written and only gives the
  // messages a file name to quote. Prefabs named in the text are still read from the content
  // folder.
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
  // 4294967296 is 2^32, which cut to 32 bits would be 0, and 4294967297 would be 1, so a check
  // made after narrowing would accept both. 1e400 is beyond the largest double, about 1.8e308, and
  // is reported at the root path because the text as a whole fails.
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
    // The int field case names its object before the bad component, so this also shows that a
    // refused scene leaves no half-built object behind.
    EXPECT_EQ(GameObject::Find("A"), nullptr);
  }
}

TEST_F(UntrustedContent, TheBuildListRefusesWrongTypesHugeNumbersAndPathsOutOfTheFolder) {
  struct Case {
    const char* what;
    const char* text;
    const char* mustMention;
  };
  // From the content folder "../outside.json" is the file SetUp wrote, so only its place can be
  // the reason for refusal. The huge number is reported as a fault of the whole text, without a
  // path to the entry.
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
  // By its name the link lies inside prefabs; only following it shows that it leads out, so
  // comparing the text of the path is not enough.
  fs::create_symlink(root_ / "outside.json", dir_ / "prefabs" / "Link.json");
  // The second path starts inside the folder, then goes one step down and two up, which ends
  // beside the content folder. The third is absolute.
  for (const char* prefab : {"../outside.json", "prefabs/../../outside.json", "/etc/hostname", "prefabs/Link.json"}) {
    SCOPED_TRACE(prefab);
    std::string error;
    EXPECT_FALSE(Load(std::string(R"({"objects": [{"prefab": ")") + prefab + "\"}]}", error));
    EXPECT_NE(error.find("leaves the content folder"), std::string::npos) << error;
    EXPECT_NE(error.find("/objects/0/prefab"), std::string::npos) << error;
    // "Outside" is the object's name in outside.json, so finding it would mean the file had been
    // read and built in spite of the error.
    EXPECT_EQ(GameObject::Find("Outside"), nullptr);
  }
  std::string error;
  // The counterpart: an ordinary prefab path loads through the same call, so the refusals above
  // are not just prefabs failing in general.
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
  // /dev/zero never reaches an end of file, so a read that waited for one would not return.
  EXPECT_FALSE(ContentPath::ReadFile("/dev/zero", ContentPath::kMaxAssetBytes, bytes, why));

  std::string resolved;
  // Four steps up from the dejavu folder end in /usr, outside the folder given as the first
  // argument.
  EXPECT_FALSE(ContentPath::Resolve("/usr/share/fonts/truetype/dejavu", "../../../../etc/passwd.ttf", resolved, why));
  EXPECT_EQ(UiFont::Get("../../../../../etc/passwd"), nullptr);
}

// The build list, the layer file and the fonts folder are the pack's own: a link that leads out
// of the pack is refused as a prefab's path is, though the file it leads to is a good one.
TEST_F(UntrustedContent, BuildListLayersAndFontsAreReadOnlyFromInsideThePack) {
  // The test needs this font installed: copy_file throws when the source is missing.
  const fs::path font = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
  fs::create_directories(dir_ / "fonts");
  fs::copy_file(font, dir_ / "fonts" / "Inside.ttf");
  ASSERT_NE(UiFont::Get("Inside"), nullptr) << "a font of the pack's own fonts folder loads";
  // The real folder has to go first, since a symbolic link cannot be created under a name that is
  // taken.
  fs::remove_all(dir_ / "fonts");
  fs::create_directories(root_ / "fonts");
  fs::copy_file(font, root_ / "fonts" / "Outside.ttf");
  fs::create_symlink(root_ / "fonts", dir_ / "fonts");
  EXPECT_EQ(UiFont::Get("Outside"), nullptr) << "the fonts folder links out of the pack";

  std::ofstream(root_ / "build.json") << R"({"scenes": [{"path": "scenes/A.json"}]})";
  std::ofstream(root_ / "physics.json") << "{}";
  fs::create_symlink(root_ / "build.json", dir_ / "build.json");
  fs::create_symlink(root_ / "physics.json", dir_ / "physics.json");
  std::string error;
  EXPECT_FALSE(engine_.sceneManager().LoadBuildList(dir_.string(), error));
  EXPECT_NE(error.find("build.json: /: the path \"build.json\" leaves the content folder (through a symbolic link)"),
            std::string::npos)
      << error;
  // Emptied so that the next check reads only what the layer file's refusal wrote.
  error.clear();
  EXPECT_FALSE(Physics::LoadLayerSettings((dir_ / "physics.json").string(), error));
  EXPECT_NE(error.find("physics.json: the path \"physics.json\" leaves the content folder"), std::string::npos)
      << error;
}

TEST_F(UntrustedContent, DeepNestingIsRefusedWithAShortMessage) {
  // Wraps an empty object in the given number of parents: nested(1) gives {"objects": [{"name":
  // "N", "children": [{}]}]}. Each step adds an object and an array, so 40 steps make 83 levels of
  // brackets, counting the outer two and the innermost object.
  auto nested = [](int depth) {
    std::string text;
    for (int i = 0; i < depth; ++i) text += R"({"name": "N", "children": [)";
    text += "{}";
    for (int i = 0; i < depth; ++i) text += "]}";
    return R"({"objects": [)" + text + "]}";
  };
  std::string error;
  EXPECT_TRUE(Load(nested(40), error)) << error;
  // Clears away the 40 nested objects before the next load into the active scene.
  engine_.sceneManager().UnloadActiveScene();
  EXPECT_FALSE(Load(nested(100000), error));
  EXPECT_NE(error.find("nest deeper than"), std::string::npos) << error.substr(0, 200);
  // Each level would add "/children/0" to a full path, 11 characters, so 100000 levels would make
  // a message of over a million.
  EXPECT_LT(error.size(), 2000u) << "the path in the message stays short";
}

TEST(UntrustedScript, FramesArgsAndFrameTimesAreRangeChecked) {
  Engine engine;  // calls are checked against its command table
  struct Case {
    const char* what;
    std::string text;
    const char* mustMention;
  };
  // The brackets balance, so the text is valid JSON and depth is the only thing to refuse it for.
  std::string deepArgs = std::string(10000, '[') + std::string(10000, ']');
  // 2147483647 still fits an int, but one more would overflow. 4294967297 cut to 32 bits would
  // pass as frame 1. 1e-300 is above zero as a double and becomes 0 as a float, so the frame time
  // has to be checked after the conversion.
  const Case cases[] = {
      {"frame at the int limit", R"({"events": [{"frame": 2147483647, "call": "Input.Key"}]})", "\"frame\""},
      {"frame past 32 bits", R"({"events": [{"frame": 4294967297, "call": "Input.Key"}]})", "\"frame\""},
      {"huge number", R"({"events": [{"frame": 1, "touch": "down", "x": 1e400, "y": 0}]})", "not valid JSON"},
      {"frame time that is 0 as a float", R"({"frameTime": 1e-300, "events": []})", "/frameTime"},
      {"frame time of the wrong type", R"({"frameTime": "fast", "events": []})", "/frameTime"},
      {"deep args", R"({"events": [{"frame": 1, "call": "Test.Nothing", "args": )" + deepArgs + "}]}", "nest deeper"},
  };
  // Registered after the engine exists, because the command table is the engine's. With the name
  // known, the deep case cannot fail as an unknown call, and the last script can be accepted.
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
  // A frame number of a billion is still accepted, so the limit lies between that and the int
  // limit refused above.
  EXPECT_TRUE(
      InputScript::Parse(R"({"events": [{"frame": 1000000000, "call": "Test.Nothing"}]})", "s.json", script, error))
      << error;
}

}  // namespace
}  // namespace engine

namespace engine {
namespace {

// Cut to 32 bits, 4294967296 would be 0 and the entry would read as the ordinary pair 0 and 1. The
// message names the pair, not the number within it.
TEST(UntrustedLayers, ALayerPast32BitsIsNoLayer) {
  Engine engine;
  std::string error;
  EXPECT_FALSE(Physics::LoadLayerSettingsFromText("physics.json", R"({"ignore": [[4294967296, 1]]})", error));
  EXPECT_NE(error.find("/ignore/0"), std::string::npos) << error;
}

// The layer file is read whole: a FIFO that nobody writes is refused, not waited on for ever.
TEST(UntrustedLayers, ALayerFileThatIsNoRegularFileIsRefused) {
  Engine engine;
  const fs::path dir = fs::temp_directory_path() / ("pathfall-layers-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  // Stops here if the FIFO cannot be made: with no file at that path the load would succeed, as
  // the last check shows, and the refusal would seem broken.
  ASSERT_EQ(mkfifo((dir / "physics.json").c_str(), 0600), 0);
  std::string error;
  EXPECT_FALSE(Physics::LoadLayerSettings((dir / "physics.json").string(), error));
  EXPECT_NE(error.find("is not a regular file (it is a FIFO)"), std::string::npos) << error;
  error.clear();
  EXPECT_TRUE(Physics::LoadLayerSettings((dir / "none.json").string(), error)) << "no file: every layer collides";
  fs::remove_all(dir);
}

}  // namespace
}  // namespace engine
