// A stage file whose level-flow references are missing is refused at load with a message that
// names the component and the reference, instead of failing at its first frame.
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/physics/PhysicsSystem.h"
#include "engine/scene/SceneLoader.h"
#include "game/drawing/DrawMeshController.h"
#include "game/flow/LevelManager.h"
#include "tests/game/app/GameTestFixture.h"

namespace game::testing {
namespace {

using nlohmann::json;

// Each test works on JSON parsed in memory: take the stage, optionally edit it, then load its dump
// into the active scene, so no edit reaches the file on disk.
class StageValidation : public GameTest {
 protected:
  static json Fixture() {
    std::ifstream in(std::string(PATHFALL_TEST_DATA_DIR) + "/game/flow/FlowStage.json");
    std::stringstream text;
    text << in.rdbuf();
    return json::parse(text.str());
  }
  // Returns a reference into the caller's scene, so writing through it edits that scene in place.
  // Only the top-level objects are searched, and a name that is not found throws, so a case cannot
  // go on with an unedited stage.
  static json& Object(json& scene, const std::string& name) {
    for (json& o : scene["objects"])
      if (o["name"] == name) return o;
    throw std::runtime_error("no object " + name);
  }
  // The content comes from the edited JSON; the path passed beside it supplies the file name that
  // refusals are expected to quote.
  bool Load(const json& scene, std::string& error) {
    return engine::SceneLoader::LoadSceneFromText(PATHFALL_TEST_DATA_DIR, "scenes/FlowStage.json", scene.dump(),
                                                  scenes().GetActiveScene(), error);
  }
  void TearDown() override {
    StopEngine();
    GameTest::TearDown();
  }
  unsigned EngineSystems() const override { return engine::StandardEngine::kSdk | engine::StandardEngine::kPhysics; }
};

TEST_F(StageValidation, TheFixtureStageLoads) {
  std::string error;
  ASSERT_TRUE(Load(Fixture(), error)) << error;
  Frames(2);
  EXPECT_NE(DrawMeshController::instance(), nullptr);
  EXPECT_EQ(LevelManager::instance()->MaxCapacity(), 30);
}

TEST_F(StageValidation, MissingReferencesAreRefusedByName) {
  // The message is matched as a substring of the error, so a case may give the whole phrase or
  // just the quoted reference.
  struct Case {
    const char* what;
    std::function<void(json&)> edit;
    const char* message;
  };
  // Both forms of a missing reference are covered: a key that is absent (erase) and one that is
  // present but null. Components are picked by position, so reordering them in the fixture would
  // make an edit hit the wrong one.
  const Case cases[] = {
      {"no ink bar", [](json& s) { Object(s, "LevelManager")["components"][0].erase("inkBar"); },
       "LevelManager: missing reference \"inkBar\""},
      {"no Start button", [](json& s) { Object(s, "LevelManager")["components"][0]["StartButtonCanvas"] = nullptr; },
       "\"StartButtonCanvas\""},
      {"no node template", [](json& s) { Object(s, "DrawMeshController")["components"][0].erase("nodeCapsule"); },
       "DrawMeshController: missing reference \"nodeCapsule\""},
      {"no camera", [](json& s) { Object(s, "CameraManager")["components"][0].erase("mainCam"); },
       "CameraManager: missing reference \"mainCam\""},
      {"no flag", [](json& s) { Object(s, "FinishLine")["components"][1].erase("flagMesh"); }, "\"flagMesh\""},
      {"no level manager",
       [](json& s) {
         auto& objs = s["objects"];
         // The size is read again on each pass, so the index stays in range after an erase: with 5
         // objects and the match at 4, the size drops to 4 and the loop ends.
         for (size_t i = 0; i < objs.size(); ++i)
           if (objs[i]["name"] == "LevelManager") objs.erase(i);
       },
       "the scene has no LevelManager"},
      {"no camera manager",
       [](json& s) {
         auto& objs = s["objects"];
         for (size_t i = 0; i < objs.size(); ++i)
           if (objs[i]["name"] == "CameraManager") objs.erase(i);
       },
       "the scene has no CameraManager"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    json scene = Fixture();
    c.edit(scene);
    std::string error;
    EXPECT_FALSE(Load(scene, error));
    EXPECT_NE(error.find(c.message), std::string::npos) << error;
    EXPECT_NE(error.find("FlowStage.json"), std::string::npos) << error;
    // A refused load must leave no manager registered, even when the LevelManager object was
    // present and something else was missing.
    EXPECT_EQ(LevelManager::instance(), nullptr);
  }
}

}  // namespace
}  // namespace game::testing
