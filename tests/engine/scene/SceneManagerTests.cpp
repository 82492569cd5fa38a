// The scene manager: the build list, loads by build index at the start of the next frame, objects
// kept across loads, and refused loads.
#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/EngineComponents.h"
#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Transform.h"
#include "tests/support/TempDir.h"

namespace engine {
namespace {

class SceneManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterEngineComponents();  // scene files are read through the scene loader
    std::filesystem::create_directories(dir_ / "scenes");
    Write("build.json", R"({"scenes": [{"name": "Entry", "path": "scenes/Entry.json"},
                                       {"name": "One", "path": "scenes/One.json"},
                                       {"path": "scenes/Broken.json"}]})");
    Write("scenes/Entry.json", R"({"objects": [{"name": "EntryThing"}, {"name": "Keeper"}]})");
    Write("scenes/One.json", R"({"objects": [{"name": "Ground", "children": [{"name": "Rock"}]}]})");
    Write("scenes/Broken.json", R"({"objects": [{"name": "Half", "components": [{"type": "NoSuchType"}]}]})");
  }
  void Write(const std::string& rel, const std::string& text) { std::ofstream(dir_ / rel) << text; }

  Engine engine_;
  SceneManager& scenes_ = engine_.sceneManager();
  tests::TempDir temp_{"pathfall-scenes"};
  std::filesystem::path dir_ = temp_.path();
};

TEST_F(SceneManagerTest, LoadsByBuildIndexAtTheNextFrameAndKeepsPersistentObjects) {
  std::string error;
  ASSERT_TRUE(scenes_.LoadBuildList(dir_.string(), error)) << error;
  EXPECT_EQ(scenes_.sceneCountInBuildSettings(), 3);
  EXPECT_EQ(scenes_.buildList()[2].name, "scenes/Broken.json");  // the name defaults to the path
  ASSERT_TRUE(scenes_.LoadSceneNow(0));
  EXPECT_EQ(scenes_.GetActiveScene().buildIndex(), 0);
  GameObject::DontDestroyOnLoad(GameObject::Find("Keeper"));
  int loaded = -1;
  scenes_.onSceneLoaded = [&](int index) { loaded = index; };

  scenes_.LoadScene(1);
  EXPECT_TRUE(scenes_.hasPendingLoad());
  EXPECT_NE(GameObject::Find("EntryThing"), nullptr);  // nothing changes before the next frame
  EXPECT_EQ(loaded, -1);
  engine_.Frame(0.02f);
  EXPECT_EQ(loaded, 1);
  EXPECT_EQ(scenes_.GetActiveScene().buildIndex(), 1);
  EXPECT_EQ(scenes_.GetActiveScene().name(), "One");
  EXPECT_EQ(GameObject::Find("EntryThing"), nullptr);
  EXPECT_NE(GameObject::Find("Rock"), nullptr);
  GameObject* keeper = GameObject::Find("Keeper");
  ASSERT_NE(keeper, nullptr);
  EXPECT_EQ(keeper->scene(), &scenes_.persistentScene());

  // Reloading the same index rebuilds the scene; the kept object is still the one object.
  GameObject* rock = GameObject::Find("Rock");
  Ref<GameObject> oldRock(rock);
  scenes_.LoadScene(1);
  engine_.Frame(0.02f);
  EXPECT_FALSE(oldRock);
  EXPECT_NE(GameObject::Find("Rock"), nullptr);
  EXPECT_EQ(GameObject::Find("Keeper"), keeper);
}

TEST_F(SceneManagerTest, IndicesOutsideTheBuildAndBadFilesAreRefused) {
  std::string error;
  ASSERT_TRUE(scenes_.LoadBuildList(dir_.string(), error)) << error;
  ASSERT_TRUE(scenes_.LoadSceneNow(1));
  for (int index : {-1, 3, 99}) {
    Debug::ClearHistory();
    scenes_.LoadScene(index);
    EXPECT_FALSE(scenes_.hasPendingLoad()) << index;
    EXPECT_TRUE(Debug::HistoryContains("build index " + std::to_string(index))) << index;
  }
  engine_.Frame(0.02f);
  EXPECT_EQ(scenes_.GetActiveScene().buildIndex(), 1);
  EXPECT_NE(GameObject::Find("Rock"), nullptr);
  EXPECT_FALSE(scenes_.contentErrorOccurred());

  // A broken scene file: nothing of it is built, and the fault names the file and the type.
  scenes_.LoadScene(2);
  engine_.Frame(0.02f);
  EXPECT_TRUE(scenes_.contentErrorOccurred());
  EXPECT_NE(scenes_.lastError().find("scenes/Broken.json"), std::string::npos) << scenes_.lastError();
  EXPECT_NE(scenes_.lastError().find("NoSuchType"), std::string::npos) << scenes_.lastError();
  EXPECT_EQ(GameObject::Find("Half"), nullptr);
}

TEST_F(SceneManagerTest, ABadBuildListIsRefusedWithTheFileAndPath) {
  // Cases: build.json text, part of the expected message.
  for (auto [text, fault] : {std::pair{"{", "not valid JSON"}, std::pair{R"({"scenes": 3})", "/scenes"},
                             std::pair{R"({"scenes": [{"name": "x"}]})", "/scenes/0"}}) {
    Write("build.json", text);
    std::string error;
    EXPECT_FALSE(scenes_.LoadBuildList(dir_.string(), error)) << text;
    EXPECT_NE(error.find("build.json"), std::string::npos) << error;
    EXPECT_NE(error.find(fault), std::string::npos) << error;
  }
  std::string error;
  EXPECT_FALSE(scenes_.LoadBuildList((dir_ / "missing").string(), error));
  EXPECT_NE(error.find("cannot open"), std::string::npos) << error;
}

}  // namespace
}  // namespace engine
