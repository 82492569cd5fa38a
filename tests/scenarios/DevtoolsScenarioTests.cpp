// The developer tools in the real content, played headless through the input path: the hidden
// vehicle picker on a stage, scripted dropdown choices, and the tool scenes opened with --scene
// (no entry scene, so the reports say the analytics are not initialised).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Transform.h"
#include "engine/prefs/Prefs.h"
#include "engine/services/AnalyticsSdk.h"
#include "engine/services/SocialSdk.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/Text.h"
#include "game/app/GameApp.h"
#include "game/camera/OrbitCamController.h"
#include "game/devtools/GMTool.h"
#include "game/devtools/SimpleController.h"
#include "game/input/InputManager.h"
#include "game/ui/CanvasVisibilityController.h"
#include "game/vehicle/Vehicle.h"
#include "game/vehicle/VehicleManager.h"
#include "tests/app/RunTools.h"
#include "tests/support/TempDir.h"

namespace game {
namespace {

namespace fs = std::filesystem;
using engine::GameObject;
using engine::Vector3;
using nlohmann::json;

const std::string kContent = PATHFALL_CONTENT_DIR;
const std::string kTools = kContent + "/scenes/tools";

class DevtoolsScenario : public ::testing::Test {
 protected:
  void TearDown() override { app_.reset(); }
  // Starts a fresh launch playing `events`; `sceneFile` opens that file instead of the entry scene.
  void Launch(const json& events, const std::string& sceneFile = "") {
    app_.reset();
    const fs::path script = dir_ / ("script" + std::to_string(runs_) + ".json");
    std::ofstream(script) << json{{"events", events}}.dump();
    GameOptions o;
    o.echoLog = false;
    o.headless = true;
    o.dataDir = (dir_ / ("data" + std::to_string(runs_++))).string();
    o.contentDir = kContent;
    o.scriptFile = script.string();
    o.sceneFile = sceneFile;
    app_ = std::make_unique<GameApp>(o);
    std::string error;
    ASSERT_TRUE(app_->Start(error)) << error;
  }
  // Runs to frame `frame`; false with `error` set when the run stops.
  bool RunTo(int frame, std::string& error) {
    while (app_->frameIndex() < frame)
      if (!app_->Step(error)) return false;
    return true;
  }
  void RunTo(int frame) {
    std::string error;
    ASSERT_TRUE(RunTo(frame, error)) << error;
  }
  static GameObject* ActiveVehicle() {
    VehicleManager* vm = VehicleManager::instance().Get();
    return vm && vm->activeVehicle ? vm->activeVehicle->gameObject() : nullptr;
  }
  // Six taps in the top-left corner of the 1080 x 1920 headless screen, from `frame` on.
  static void CornerTaps(json& events, int frame) {
    for (int i = 0; i < 6; ++i) {
      events.push_back({{"frame", frame + 4 * i}, {"touch", "down"}, {"x", 40}, {"y", 1890}});
      events.push_back({{"frame", frame + 4 * i + 2}, {"touch", "up"}, {"x", 40}, {"y", 1890}});
    }
  }

  tests::TempDir temp_{"pathfall-devtools"};
  fs::path dir_ = temp_.path();
  int runs_ = 0;
  std::unique_ptr<GameApp> app_;
};

TEST_F(DevtoolsScenario, SixCornerTapsASelectionAndApplyRideTheChosenVehicleOnce) {
  json events = json::array();
  CornerTaps(events, 40);
  events.push_back({{"frame", 90}, {"select", "VehicleDropdown"}, {"index", 2}});
  events.push_back({{"frame", 95}, {"tap", "ApplyButton"}});
  events.push_back({{"frame", 160}, {"call", "LevelManager.OnStartButtonPressed"}});
  events.push_back({{"frame", 260}, {"call", "GameManager.RestartStage"}});
  Launch(events);

  RunTo(80);
  ASSERT_NE(ActiveVehicle(), nullptr);
  EXPECT_EQ(ActiveVehicle(), VehicleManager::instance()->Bicycle.Get()) << "stage 1 rides the bicycle";
  const GMTool* tool = GameObject::Find("GMTool")->GetComponent<GMTool>();
  EXPECT_EQ(tool->tapCount, 6) << "the corner took all six taps";
  RunTo(96);
  EXPECT_EQ(engine::Prefs::GetInt(VehicleManager::overrideKey, -5), 2) << "Apply stored the choice";

  // The stage reloads and rides the wheelchair; the override is spent.
  RunTo(150);
  EXPECT_EQ(app_->engine().sceneManager().GetActiveScene().buildIndex(), 1);
  EXPECT_EQ(ActiveVehicle(), VehicleManager::instance()->Wheelchair.Get());
  EXPECT_EQ(GameObject::Find("GMTool")->GetComponent<GMTool>()->tapCount, 0);
  EXPECT_EQ(engine::Prefs::GetInt(VehicleManager::overrideKey, -5), -1);
  const float startX = ActiveVehicle()->transform()->position().x;
  RunTo(250);
  EXPECT_GT(ActiveVehicle()->transform()->position().x, startX + 0.5f) << "the wheelchair rides off";

  // The next load of the stage rides its own vehicle again.
  RunTo(330);
  EXPECT_EQ(ActiveVehicle(), VehicleManager::instance()->Bicycle.Get());
}

// The fail panel's backdrop covers the whole screen and takes every touch before the touch
// surface could; the corner still counts the taps.
TEST_F(DevtoolsScenario, CornerTapsCountUnderAPanelThatTakesTheTouches) {
  json events = json::array({{{"frame", 30}, {"call", "GameManager.EndGame"}, {"args", {false}}}});
  CornerTaps(events, 90);
  Launch(events);
  RunTo(85);
  const auto* input = InputManager::instance().Get();
  ASSERT_NE(input, nullptr);
  RunTo(130);
  EXPECT_EQ(input->fingerScreenPos, Vector3::zero()) << "the touch surface took none of them";
  EXPECT_EQ(GameObject::Find("GMTool")->GetComponent<GMTool>()->tapCount, 6);
  EXPECT_EQ(GameObject::Find("GMTool")->GetComponent<CanvasVisibilityController>()->TargetAlpha(), 1.0f);
}

TEST_F(DevtoolsScenario, AScriptedSelectionIsRefusedWhereAFingerCouldNotMakeIt) {
  struct Case {
    json events;
    int frame;
    const char* why;
  };
  json shown = json::array();
  CornerTaps(shown, 40);
  shown.push_back({{"frame", 90}, {"select", "VehicleDropdown"}, {"index", 4}});
  const Case cases[] = {
      {json::array({{{"frame", 60}, {"select", "VehicleDropdown"}, {"index", 1}}}), 60, "takes no touches now"},
      {json::array({{{"frame", 60}, {"select", "StartButton"}, {"index", 0}}}), 60, "has a working Dropdown"},
      {shown, 90, "has no option 4 (it has 4)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    Launch(c.events);
    std::string error;
    EXPECT_FALSE(RunTo(c.frame + 1, error));
    EXPECT_EQ(app_->frameIndex(), c.frame - 1) << "the run stops at the event's frame";
    EXPECT_NE(error.find("frame " + std::to_string(c.frame) + " (select "), std::string::npos) << error;
    EXPECT_NE(error.find(c.why), std::string::npos) << error;
  }
}

// The vehicle test scene, opened from its file: the tester releases the vehicle with no path, and
// the orbit camera follows the rider's head, also once the rider is thrown off.
TEST_F(DevtoolsScenario, VehicleTestSceneRidesWithoutAPathAndTheOrbitFollowsTheHead) {
  Launch(json::array({{{"frame", 90}, {"call", "LevelManager.OnJumpButtonPressed"}}}), kTools + "/VehicleTest.json");
  RunTo(1);
  EXPECT_EQ(app_->engine().sceneManager().GetActiveScene().name(), "VehicleTest");
  GameObject* vehicle = ActiveVehicle();
  ASSERT_NE(vehicle, nullptr);
  const float startX = vehicle->transform()->position().x;
  const auto* orbit = GameObject::Find("OrbitCam")->GetComponent<OrbitCamController>();
  const engine::Transform* head = VehicleManager::instance()->activeVehicle->RiderHead->transform();
  EXPECT_EQ(orbit->target.Get(), head);
  RunTo(85);
  EXPECT_GT(vehicle->transform()->position().x, startX + 1.0f) << "released without drawing";

  // After the Jump the head flies off the vehicle; the follow point keeps to the head.
  RunTo(150);
  const Vector3 h = head->position();
  const Vector3 v = vehicle->transform()->position();
  EXPECT_GT((h - v).magnitude(), 1.5f) << "the rider was thrown clear";
  EXPECT_LT((orbit->delayedTargetPos - h).magnitude(), (orbit->delayedTargetPos - v).magnitude());
  const engine::Transform* main = GameObject::Find("Main Camera")->transform();
  EXPECT_LT((main->position() -
             (orbit->delayedTargetPos + OrbitCamController::CalculatePosition(orbit->x, orbit->y, orbit->z)))
                .magnitude(),
            1e-3f)
      << "the main camera shows the orbit";
  EXPECT_TRUE(engine::Debug::HistoryContains("(Analytics - Not Initialized) "));
  EXPECT_FALSE(engine::Debug::HistoryContains("(Analytics) "));
}

// A scene opened from its file is outside the build: passing it plays it again (index N + 1 does
// not exist) and it is never stored as the stage to come back to.
TEST_F(DevtoolsScenario, PassingASceneOpenedFromItsFileReloadsItAndStoresNoStage) {
  Launch(json::array({{{"frame", 30}, {"call", "GameManager.NextStage"}}}), kTools + "/VehicleTest.json");
  RunTo(40);
  EXPECT_EQ(app_->engine().sceneManager().GetActiveScene().name(), "VehicleTest");
  int starts = 0;
  for (const std::string& line : engine::Debug::History())
    starts += line.find("(Analytics - Not Initialized) LevelStarted: ") != std::string::npos ? 1 : 0;
  EXPECT_EQ(starts, 2) << "loaded afresh, the level started again";
  EXPECT_FALSE(engine::Prefs::HasKey("k_lastPlayedStage"));
  EXPECT_EQ(engine::Prefs::GetInt("k_cumulativeStages", 0), 2) << "the pass still counts";
  EXPECT_TRUE(engine::Debug::HistoryContains("(Analytics - Not Initialized) LevelPassed: 1"));
}

TEST_F(DevtoolsScenario, InputAndMoverTestScenesAnswerTheFinger) {
  const json drag = json::array({{{"frame", 10}, {"touch", "down"}, {"x", 540}, {"y", 960}},
                                 {{"frame", 12}, {"touch", "move"}, {"x", 756}, {"y", 960}},
                                 {{"frame", 100}, {"touch", "up"}, {"x", 756}, {"y", 960}}});
  Launch(drag, kTools + "/InputTest.json");
  RunTo(50);
  const std::string text = GameObject::Find("InfoText")->GetComponent<engine::Text>()->text;
  EXPECT_NE(text.find("touchState:\n    Continue\n"), std::string::npos) << text;
  EXPECT_NE(text.find("absoluteDelta:\n    (0.200, 0.000, 0.000)\n"), std::string::npos) << text;

  Launch(drag, kTools + "/SimpleControllerTest.json");
  RunTo(100);
  const engine::Transform* walker = GameObject::Find("Walker")->transform();
  EXPECT_NEAR(walker->position().x, 4.0f, 1e-3f) << "walked right to the edge of the square";
  EXPECT_GT(walker->forward().x, 0.99f);
}

TEST(SceneOption, OpensAToolSceneOrRefusesAMissingFileAndCannotBeMixedWithStage) {
  tests::TempDir dir;
  const std::string base = "--headless --content " + kContent + " --data-dir " + dir.string() + " ";
  const app::testing::ExeResult ok =
      app::testing::RunPathfall(base + "--frames 60 --scene " + kTools + "/VehicleTest.json");
  EXPECT_EQ(ok.status, 0) << ok.output;
  EXPECT_NE(ok.output.find("(Analytics - Not Initialized) LevelStarted"), std::string::npos) << ok.output;

  const app::testing::ExeResult missing =
      app::testing::RunPathfall(base + "--frames 5 --scene " + dir.string() + "/none.json");
  EXPECT_NE(missing.status, 0);
  EXPECT_NE(missing.output.find("--scene " + dir.string() + "/none.json: no such file"), std::string::npos)
      << missing.output;

  const app::testing::ExeResult both =
      app::testing::RunPathfall(base + "--frames 5 --stage 2 --scene " + kTools + "/VehicleTest.json");
  EXPECT_EQ(both.status, 2) << both.output;
  EXPECT_NE(both.output.find("excludes"), std::string::npos) << both.output;
}

}  // namespace
}  // namespace game
