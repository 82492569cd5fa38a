// The stage's own controls and the ride's dead ends, played in-process and headless on the real
// first stage: a stroke begun at the front wheel leaves a lip the bicycle cannot climb and the
// retry button calls for attention, while the shipped solution never brings the hint; the pause
// button stops bodies, game time and the ride's keys until a tap; Space or Enter presses Continue
// once the win panel is up.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "app/Verify.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/physics/Rigidbody.h"
#include "engine/prefs/Prefs.h"
#include "game/app/GameApp.h"
#include "game/base/GamePause.h"
#include "game/base/LevelSignals.h"
#include "game/flow/GameManager.h"
#include "game/ui/CanvasManager.h"
#include "game/ui/CanvasVisibilityController.h"
#include "game/ui/RetryNudge.h"
#include "game/vehicle/Vehicle.h"
#include "game/vehicle/VehicleManager.h"
#include "tests/app/RunTools.h"

namespace app {
namespace {

using engine::GameObject;
using game::GameManager;
using nlohmann::json;

const std::string kContent = PATHFALL_CONTENT_DIR;

class ControlsScenario : public ::testing::Test {
 protected:
  // Stage 1 on a fresh store, playing `script`.
  void Launch(const json& script) {
    app_.reset();
    SeedStore(dir_.string(), testing::BuildIndexOf(kContent, "Stage1"));
    const std::string file = dir_.string() + "/script.json";
    std::ofstream(file) << script.dump();
    app_ = std::make_unique<game::GameApp>(StageRunOptions(kContent, dir_.string(), file));
    std::string error;
    ASSERT_TRUE(app_->Start(error)) << error;
  }
  // Runs until stage 1's level has started (the entry scene comes first).
  void RunUntilLevelStarts() {
    for (int i = 0; i < 180 && !(GameManager::instance() && GameManager::instance()->isLevelActive); ++i) Run(1);
    ASSERT_TRUE(GameManager::instance() && GameManager::instance()->isLevelActive);
  }
  void Run(int frames) {
    std::string error;
    for (int i = 0; i < frames; ++i) ASSERT_TRUE(app_->Step(error)) << error;
  }
  void Press(engine::KeyCode key) {
    {
      engine::Engine::Current current(app_->engine());
      engine::Input::InjectKey(key, true);
    }
    Run(1);
    {
      engine::Engine::Current current(app_->engine());
      engine::Input::InjectKey(key, false);
    }
    Run(1);
  }

  // Stage 1's winning script without its Continue tap, with `extra` events added; `startFrame`
  // gets the frame of its Start tap.
  static json Solution(int* startFrame = nullptr, const json& extra = json::array()) {
    std::ifstream in(kContent + "/solutions/Stage1.json");
    json script = json::parse(in);
    json kept = json::array();
    for (const auto& ev : script["events"]) {
      if (ev.value("tap", "") == "ContinueButton") continue;
      if (startFrame && ev.value("tap", "") == "StartButton") *startFrame = ev["frame"].get<int>();
      kept.push_back(ev);
    }
    for (const auto& ev : extra) kept.push_back(ev);
    script["events"] = kept;
    return script;
  }

  static game::RetryNudge* Nudge() {
    GameObject* retry = GameObject::Find("TopRetryButton");
    return retry ? retry->GetComponent<game::RetryNudge>() : nullptr;
  }
  static engine::Rigidbody* Bike() {
    game::VehicleManager* vehicles = game::VehicleManager::instance().Get();
    game::Vehicle* v = vehicles ? vehicles->activeVehicle.Get() : nullptr;
    return v ? v->GetComponent<engine::Rigidbody>() : nullptr;
  }
  static int Outcome() {
    const game::LevelSignals* level = game::LevelSignals::instance().Get();
    return level ? level->decidedOutcome : -99;
  }

  testing::TempDir dir_;
  std::unique_ptr<game::GameApp> app_;
};

TEST_F(ControlsScenario, AStrokeFromTheFrontWheelBringsTheStallHintAndTheSolutionNever) {
  // Down on the platform's top at the front wheel and straight across: the stroke's near end is a
  // lip under the wheel, and the bicycle rocks against it for good (no crash, no win).
  json events = json::array({{{"frame", 40}, {"touch", "down"}, {"x", 250}, {"y", 830}}});
  int frame = 41;
  for (int x = 290; x <= 890; x += 40) events.push_back({{"frame", frame++}, {"touch", "move"}, {"x", x}, {"y", 830}});
  events.push_back({{"frame", frame}, {"touch", "up"}, {"x", 890}, {"y", 830}});
  const int start = frame + 30;
  events.push_back({{"frame", start}, {"tap", "StartButton"}});
  Launch({{"screen", {1080, 1920}}, {"events", events}});
  Run(start + 60);
  ASSERT_NE(Nudge(), nullptr);
  EXPECT_FALSE(Nudge()->Showing()) << "the ride has only just begun";
  EXPECT_EQ(GameObject::Find("StallHint"), nullptr);
  int shownAt = -1;
  for (int i = 0; i < 600 && shownAt < 0; ++i) {
    Run(1);
    if (Nudge()->Showing()) shownAt = app_->frameIndex();
  }
  ASSERT_GT(shownAt, 0) << "no hint within 10 s of a stalled ride";
  EXPECT_GE(shownAt - start, 180) << "shown before three seconds of ride";
  EXPECT_NE(GameObject::Find("StallHint"), nullptr);
  EXPECT_EQ(Outcome(), 0) << "a stall decides nothing";
  Run(30);
  EXPECT_GT(Nudge()->transform()->localScale().x, 1.0f) << "the retry button beats";

  Launch(Solution());
  RunUntilLevelStarts();
  for (int i = 0; i < 500 && Outcome() == 0; ++i) {
    Run(1);
    ASSERT_FALSE(Nudge() && Nudge()->Showing()) << "hint on a winning ride at frame " << app_->frameIndex();
  }
  EXPECT_EQ(Outcome(), 1);
}

TEST_F(ControlsScenario, PauseFreezesBodiesAndGameTimeUntilATapGoesOn) {
  int start = 0;
  Solution(&start);
  const int pauseAt = start + 40, resumeAt = start + 160;
  Launch(Solution(nullptr, json::array({{{"frame", pauseAt}, {"tap", "PauseButton"}},
                                        {{"frame", resumeAt}, {"tap", "PauseVeil"}}})));
  Run(pauseAt + 1);
  ASSERT_NE(Bike(), nullptr);
  engine::Vector3 pose;
  float time = 0.0f;
  {
    engine::Engine::Current current(app_->engine());
    EXPECT_TRUE(game::GamePause::paused());
    EXPECT_NE(GameObject::Find("PauseVeil"), nullptr);
    pose = Bike()->position();
    time = engine::Time::time();
  }
  EXPECT_GT(Bike()->velocity().magnitude(), 0.5f) << "paused mid-ride";
  Press(engine::KeyCode::Space);  // the ride's keys wait too: no throw while time stands still
  EXPECT_EQ(GameObject::Find("JumpButton")->GetComponent<game::CanvasVisibilityController>()->TargetAlpha(), 1.0f);
  Run(resumeAt - pauseAt - 4);
  {
    engine::Engine::Current current(app_->engine());
    EXPECT_TRUE(game::GamePause::paused());
    EXPECT_EQ(Bike()->position(), pose);
    EXPECT_EQ(engine::Time::time(), time);
  }
  Run(3);
  {
    engine::Engine::Current current(app_->engine());
    EXPECT_FALSE(game::GamePause::paused());
    EXPECT_EQ(GameObject::Find("PauseVeil"), nullptr);
  }
  Run(20);
  EXPECT_GT((Bike()->position() - pose).magnitude(), 0.2f) << "the ride goes on";
  for (int i = 0; i < 400 && Outcome() == 0; ++i) Run(1);
  EXPECT_EQ(Outcome(), 1) << "the paused ride still wins";
}

TEST_F(ControlsScenario, SpaceOrEnterPressesContinueOnceTheWinPanelIsUp) {
  for (engine::KeyCode key : {engine::KeyCode::Space, engine::KeyCode::Return}) {
    SCOPED_TRACE(static_cast<int>(key));
    Launch(Solution());
    RunUntilLevelStarts();
    const int counter = GameManager::instance()->GetTotalStagePlayed();
    for (int i = 0; i < 500 && Outcome() == 0; ++i) Run(1);
    ASSERT_EQ(Outcome(), 1);
    Press(key);  // during the win's beat: nothing to continue yet
    EXPECT_FALSE(game::CanvasManager::instance()->StageChangeStarted());
    Run(120);
    ASSERT_TRUE(GameManager::instance() && GameManager::instance()->isLevelSuccessful);
    Press(key);
    EXPECT_TRUE(game::CanvasManager::instance()->StageChangeStarted());
    Run(90);
    engine::Engine::Current current(app_->engine());
    EXPECT_EQ(engine::Prefs::GetInt(GameManager::cumulativeStagePlayedKey, 0), counter + 1);
  }
}

}  // namespace
}  // namespace app
