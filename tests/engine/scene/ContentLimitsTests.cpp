// What a scene file may cost: sizes it chooses are bounded, a file of too many values is refused
// before it is built, prefabs that refer to themselves are refused with the chain, and running out
// of memory while a scene loads is a refusal naming the file. Every case here stays small: each
// asks for one more than its limit.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <new>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/SceneLoader.h"
#include "engine/spline/Spline.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/Text.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

// Points at another object or a prefab asset.
class Pointing : public Component {
  PF_COMPONENT(Pointing)
 public:
  Ref<GameObject> target;
  void Fields(FieldVisitor& v) override { v("target", target); }
};

// Its creation step runs out of memory, as a huge reservation would.
class Greedy : public Component {
  PF_COMPONENT(Greedy)
 public:
  void Fields(FieldVisitor&) override {}
  void Awake() override { throw std::bad_alloc(); }
};

class ContentLimits : public ::testing::Test {
 protected:
  void SetUp() override {
    ComponentRegistry& registry = ComponentRegistry::Get();
    registry.Register<Pointing>();
    registry.Register<Greedy>();
    registry.Register<ParticleSystem>();
    registry.Register<MeshFilter>();
    registry.Register<Text>();
    registry.Register<Dropdown>();
    registry.Register<Spline>();
    dir_ = fs::temp_directory_path() / ("pathfall-limits-" + std::to_string(::getpid())) / "content";
    fs::create_directories(dir_ / "prefabs");
    engine_.sceneManager().SetBuildList({}, dir_.string());
  }
  void TearDown() override { fs::remove_all(dir_.parent_path()); }
  void Write(const std::string& file, const std::string& text) { std::ofstream(dir_ / file) << text; }
  bool Load(const std::string& text, std::string& error) {
    return SceneLoader::LoadSceneFromText(dir_.string(), "scenes/Test.json", text,
                                          engine_.sceneManager().GetActiveScene(), error);
  }
  static std::string Repeated(const std::string& item, int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s += (i ? "," : "") + item;
    return s;
  }
  // The scene's one object "A" with one component.
  static std::string WithComponent(const std::string& component) {
    return R"({"objects": [{"name": "A", "components": [)" + component + "]}]}";
  }

  Engine engine_;
  fs::path dir_;
};

TEST_F(ContentLimits, SizesPastTheirLimitAreRefusedNamingFilePathAndLimit) {
  struct Case {
    const char* what;
    std::string text;
    std::string message;  // after "scenes/Test.json: "
  };
  const Case cases[] = {
      {"particles", WithComponent(R"({"type": "ParticleSystem", "maxParticles": 2147483647})"),
       "/objects/0/components/0/maxParticles: 2147483647 is more than the limit 10000"},
      {"sphere segments", WithComponent(R"({"type": "MeshFilter", "mesh": "Sphere", "segments": 20000})"),
       "/objects/0/components/0/segments: 20000 is more than the limit 256"},
      {"sphere rings", WithComponent(R"({"type": "MeshFilter", "mesh": "Sphere", "rings": 257})"),
       "/objects/0/components/0/rings: 257 is more than the limit 256"},
      {"label text", WithComponent(R"({"type": "Text", "text": ")" + std::string(4097, 'W') + "\"}"),
       "/objects/0/components/0/text: a string of 4097 bytes is more than the limit 4096"},
      {"dropdown options", WithComponent(R"({"type": "Dropdown", "options": [)" + Repeated("\"o\"", 257) + "]}"),
       "/objects/0/components/0/options: a list of 257 entries is more than the limit 256"},
      {"spline points", WithComponent(R"({"type": "Spline", "points": [)" + Repeated("{}", 1025) + "]}"),
       "/objects/0/components/0/points: a list of 1025 entries is more than the limit 1024"},
      {"object name", R"({"objects": [{"name": ")" + std::string(257, 'N') + "\"}]}",
       "/objects/0/name: a name of 257 bytes is more than the limit 256"},
      // The root object, the list and 249,999 empty lists make 250,001 values.
      {"values in a file", R"({"objects": [)" + Repeated("[]", 249999) + "]}",
       "/objects/249998: the file holds more than the limit 250000 JSON values"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string error;
    EXPECT_FALSE(Load(c.text, error));
    EXPECT_EQ(error, "scenes/Test.json: " + c.message);
    EXPECT_EQ(GameObject::Find("A"), nullptr);
    engine_.sceneManager().UnloadActiveScene();  // a case loaded by mistake leaves the next its own scene
    engine_.RunFrames(1, 0.02f);
  }
  // At the limits, the same fields load.
  std::string error;
  EXPECT_TRUE(Load(R"({"objects": [{"name": ")" + std::string(256, 'N') + R"(", "components": [
      {"type": "ParticleSystem", "maxParticles": 10000},
      {"type": "MeshFilter", "mesh": "Sphere", "segments": 256, "rings": 256},
      {"type": "Text", "text": ")" +
                       std::string(4096, 'W') + "\"}]}]}",
                   error))
      << error;
}

TEST_F(ContentLimits, PrefabInstancesCannotMultiplyASceneBeyondItsBudget) {
  // 1,000 objects a prefab, 101 instances: each file is small, the scene would be 101,000 objects.
  Write("prefabs/Crowd.json", R"({"name": "Crowd", "children": [)" + Repeated("{}", 999) + "]}");
  std::string error;
  EXPECT_FALSE(Load(R"({"objects": [)" + Repeated(R"({"prefab": "prefabs/Crowd.json"})", 101) + "]}", error));
  EXPECT_EQ(error, "prefabs/Crowd.json: /: more objects than the limit 100000 in one load");
  EXPECT_EQ(GameObject::Find("Crowd"), nullptr);
}

TEST_F(ContentLimits, PrefabsThatReferToThemselvesAreRefusedWithTheChain) {
  Write("prefabs/Self.json",
        R"({"name": "Self", "components": [{"type": "Pointing", "target": {"prefab": "prefabs/Self.json"}}]})");
  Write("prefabs/A.json",
        R"({"name": "PA", "components": [{"type": "Pointing", "target": {"prefab": "prefabs/B.json"}}]})");
  Write("prefabs/B.json",
        R"({"name": "PB", "components": [{"type": "Pointing", "target": {"prefab": "prefabs/A.json"}}]})");
  Write("prefabs/Nest.json", R"({"name": "Nest", "children": [{"prefab": "prefabs/Inner.json"}]})");
  Write("prefabs/Inner.json", R"({"name": "Inner", "children": [{"prefab": "prefabs/Nest.json"}]})");
  struct Case {
    const char* prefab;
    bool asReference;   // a field's {"prefab": FILE}, else an instance
    const char* where;  // the start of the message
    const char* chain;
  };
  const Case cases[] = {
      {"prefabs/Self.json", true, "scenes/Test.json: /objects/0/components/0/target",
       "prefabs/Self.json \u2192 prefabs/Self.json"},
      {"prefabs/A.json", true, "scenes/Test.json: /objects/0/components/0/target",
       "prefabs/A.json \u2192 prefabs/B.json \u2192 prefabs/A.json"},
      {"prefabs/Nest.json", false, "prefabs/Inner.json: /children/0/prefab",
       "prefabs/Nest.json \u2192 prefabs/Inner.json \u2192 prefabs/Nest.json"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.prefab);
    const std::string prefab = std::string(R"({"prefab": ")") + c.prefab + "\"}";
    std::string error;
    EXPECT_FALSE(Load(c.asReference ? WithComponent(R"({"type": "Pointing", "target": )" + prefab + "}")
                                    : R"({"objects": [)" + prefab + "]}",
                      error));
    EXPECT_EQ(error.rfind(c.where, 0), 0u) << error;
    EXPECT_NE(error.find(c.chain), std::string::npos) << error;
  }
  EXPECT_EQ(GameObject::Find("A"), nullptr);
}

TEST_F(ContentLimits, RunningOutOfMemoryInACreationStepRefusesTheScene) {
  std::string error;
  EXPECT_FALSE(
      Load(R"({"objects": [{"name": "A", "children": [{"name": "B", "components": [{"type": "Greedy"}]}]}]})", error));
  EXPECT_NE(error.find("scenes/Test.json: /: out of memory while loading"), std::string::npos) << error;
  engine_.RunFrames(1, 0.02f);
  EXPECT_EQ(GameObject::Find("A"), nullptr);
  EXPECT_EQ(GameObject::Find("B"), nullptr);
}

}  // namespace
}  // namespace engine
