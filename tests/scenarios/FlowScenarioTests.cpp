// The real stages played in-process, headless, as a player would: the unlock screen filling over
// four wins and starting the next figure at the fifth, the tutorial hand on stage 1, the retry
// button at the top, and the flow faults found in play (a restart racing a throw to the finish,
// two reports for one attempt, the ride's buttons and the vehicle going on behind the panels, the
// level label of a stage opened with --stage).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "app/Verify.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/input/Input.h"
#include "engine/prefs/Prefs.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/app/GameApp.h"
#include "game/flow/FinishLineController.h"
#include "game/flow/GameManager.h"
#include "game/flow/LevelManager.h"
#include "game/ui/CanvasManager.h"
#include "game/ui/CanvasVisibilityController.h"
#include "game/ui/UnlockScreenManager.h"
#include "game/vehicle/Vehicle.h"
#include "game/vehicle/VehicleManager.h"
#include "tests/app/RunTools.h"

namespace app {
namespace {

using engine::GameObject;
using engine::Prefs;
using game::GameManager;

const std::string kContent = PATHFALL_CONTENT_DIR;

class FlowScenario : public ::testing::Test {
 protected:
  void TearDown() override { app_.reset(); }

  // Opens the scene "Stage<stage>" on a fresh store with `counter` as the stage counter, playing
  // `script` (JSON text; empty: no input).
  void Launch(int stage, const std::string& script = "", int counter = 0) {
    app_.reset();
    SeedStore(dir_.string(), testing::BuildIndexOf(kContent, "Stage" + std::to_string(stage)));
    if (counter > 0) {
      engine::Engine owner;  // the store belongs to an engine
      engine::Debug::SetEchoToStdout(false);
      Prefs::Open(dir_.string());
      Prefs::SetInt(GameManager::cumulativeStagePlayedKey, counter);
      Prefs::Close();
    }
    std::string scriptFile;
    if (!script.empty()) {
      scriptFile = dir_.string() + "/script.json";
      std::ofstream(scriptFile) << script;
    }
    app_ = std::make_unique<game::GameApp>(StageRunOptions(kContent, dir_.string(), scriptFile));
    std::string error;
    ASSERT_TRUE(app_->Start(error)) << error;
  }

  // Runs until frame `frame` of the run (counted from 1) has been played.
  void RunTo(int frame) {
    std::string error;
    while (app_->frameIndex() < frame) ASSERT_TRUE(app_->Step(error)) << error;
  }
  void Run(int frames) { RunTo(app_->frameIndex() + frames); }
  // Runs until the GameManager `before` is gone with its scene (the stage was loaded again).
  void RunUntilReloaded(engine::Ref<GameManager> before, int limit = 400) {
    for (int i = 0; i < limit && before; ++i) Run(1);
    ASSERT_FALSE(before) << "the stage was not loaded again";
  }

  // Runs until the level of a stage has started; fails after `limit` frames.
  void RunUntilLevelStarts(int limit = 180) {
    for (int i = 0; i < limit; ++i) {
      GameManager* gm = GameManager::instance().Get();
      if (gm && gm->isLevelActive && !app_->engine().sceneManager().hasPendingLoad()) return;
      Run(1);
    }
    FAIL() << "no level started within " << limit << " frames";
  }

  static int Logged(const std::string& line) {
    int n = 0;
    for (const std::string& l : engine::Debug::History())
      if (l.find(line) != std::string::npos) ++n;
    return n;
  }
  static float Alpha(const std::string& path) {
    GameObject* go = GameObject::Find(path);
    engine::CanvasGroup* group = go ? go->GetComponent<engine::CanvasGroup>() : nullptr;
    return group ? group->alpha : -1.0f;
  }
  // The opacity an object is drawn with: its own group's times those of its parents.
  static float ShownAlpha(const std::string& path) {
    GameObject* go = GameObject::Find(path);
    if (!go) return -1.0f;
    float alpha = 1.0f;
    for (engine::Transform* t = go->transform(); t; t = t->parent())
      if (auto* group = t->gameObject()->GetComponent<engine::CanvasGroup>()) alpha *= group->alpha;
    return alpha;
  }
  static float Fill(const std::string& bg) {
    GameObject* go = GameObject::Find(bg);
    GameObject* fill = nullptr;
    if (go)
      for (engine::Transform* child : go->transform()->children())
        if (child->gameObject()->name == "Fill") fill = child->gameObject();
    engine::Image* image = fill ? fill->GetComponent<engine::Image>() : nullptr;
    return image ? image->fillAmount : -1.0f;
  }
  static float VehicleX() {
    game::VehicleManager* vehicles = game::VehicleManager::instance().Get();
    return vehicles && vehicles->activeVehicle ? vehicles->activeVehicle->transform()->position().x : NAN;
  }
  // The stage's winning script without its Continue tap.
  static std::string SolutionWithoutContinue(const std::string& scene, int* startFrame = nullptr) {
    std::ifstream in(kContent + "/solutions/" + scene + ".json");
    nlohmann::json script = nlohmann::json::parse(in);
    nlohmann::json kept = nlohmann::json::array();
    for (const auto& ev : script["events"]) {
      if (ev.value("tap", "") == "ContinueButton") continue;
      if (startFrame && ev.value("tap", "") == "StartButton") *startFrame = ev["frame"].get<int>();
      kept.push_back(ev);
    }
    script["events"] = kept;
    return script.dump();
  }

  testing::TempDir dir_;
  std::unique_ptr<game::GameApp> app_;
};

// Wins the running stage as the finish line does when a limb enters it.
void ReachFinish() {
  game::FinishLineController* finish = game::FinishLineController::instance().Get();
  ASSERT_NE(finish, nullptr);
  finish->isLevelSuccessful = true;
  finish->OnFinishEvent.Raise();
}

TEST_F(FlowScenario, TheUnlockFigureFillsAQuarterPerWinAndTheFifthWinStartsTheBear) {
  Launch(1);
  RunUntilLevelStarts();
  // Stored by an earlier run: the first win of a figure starts it empty all the same.
  Prefs::SetFloat(game::UnlockScreenManager::lastFillAmountKey, 0.9f);
  const float targets[] = {0.25f, 0.5f, 0.75f, 1.0f, 0.25f};
  float stored = 0.0f;
  for (int win = 1; win <= 5; ++win) {
    SCOPED_TRACE("win " + std::to_string(win));
    const std::string bg = win <= 4 ? "TestDummyBG" : "BearBG";
    EXPECT_FALSE(GameObject::Find("UnlockScreen")) << "hidden until the win";
    ReachFinish();
    Run(90);
    EXPECT_FALSE(GameObject::Find("UnlockScreen")) << "nothing over the win's beat";
    Run(9);  // the beat's end, the manager's first frame, then the frame it sets the stored fill
    ASSERT_TRUE(GameObject::Find(bg)) << bg << " shows for counter " << win;
    EXPECT_EQ(GameObject::Find(win <= 4 ? "BearBG" : "TestDummyBG"), nullptr);
    // It starts where the last screen was left (from nothing at a figure's first win) ...
    EXPECT_NEAR(Fill(bg), win % 4 == 1 ? 0.0f : stored, 0.03f);
    Run(120);
    // ... and fills towards its share, under the success panel.
    EXPECT_NEAR(Fill(bg), targets[win - 1], 0.01f);
    EXPECT_GT(Alpha("SuccessPanel"), 0.9f);
    const float shown = Fill(bg);
    game::CanvasManager::instance()->OnTapContinue();
    Run(61);
    stored = Prefs::GetFloat(game::UnlockScreenManager::lastFillAmountKey, -1.0f);
    EXPECT_NEAR(stored, shown, 0.01f) << "stored as the stage is left";
    RunUntilLevelStarts();
    EXPECT_EQ(Prefs::GetInt(GameManager::cumulativeStagePlayedKey, 0), win + 1);
  }
}

TEST_F(FlowScenario, TheTutorialHandSwingsOnStageOneUntilAPathIsStartedThenFades) {
  int start = 0;
  Launch(1, SolutionWithoutContinue("Stage1", &start));
  while (!GameObject::Find("Hand") && app_->frameIndex() < 60) Run(1);
  GameObject* hand = GameObject::Find("Hand");
  ASSERT_NE(hand, nullptr);
  // The hand's first frame started the swing and already advanced it by one frame.
  const int swing = app_->frameIndex() - 1;
  auto* rt = hand->GetComponent<engine::RectTransform>();
  EXPECT_NEAR(rt->localPosition().x, -250.0f, 1.0f);
  RunTo(swing + 45);  // one sweep of 0.75 s
  EXPECT_NEAR(rt->localPosition().x, 250.0f, 1.0f);
  RunTo(swing + 60);  // a third of the way back, eased in and out: 250 - 500 * 4 / 27
  EXPECT_NEAR(rt->localPosition().x, 250.0f - 500.0f * 4.0f / 27.0f, 2.0f);
  ASSERT_LT(swing + 60, start - 1);
  RunTo(start - 1);
  EXPECT_FLOAT_EQ(Alpha("TutorialGroup"), 1.0f) << "still shown while drawn but not started";
  RunTo(start + 30);
  EXPECT_FLOAT_EQ(Alpha("TutorialGroup"), 0.0f);

  // The other stages teach nothing with a hand.
  Launch(2);
  RunTo(10);
  EXPECT_EQ(GameObject::Find("Hand"), nullptr);
}

TEST_F(FlowScenario, TheTopRetryButtonRestartsARideWithOneTap) {
  int start = 0;
  std::string script = SolutionWithoutContinue("Stage3", &start);
  nlohmann::json j = nlohmann::json::parse(script);
  j["events"].push_back({{"frame", start + 40}, {"tap", "TopRetryButton"}});
  Launch(3, j.dump());
  RunTo(start + 39);
  EXPECT_FLOAT_EQ(Alpha("TopRetryButton"), 1.0f) << "up during the ride";
  engine::Ref<GameManager> riding = GameManager::instance();
  RunTo(start + 41 + 30);
  EXPECT_TRUE(riding) << "the screen fades out first";
  RunUntilReloaded(riding);
  RunUntilLevelStarts();
  EXPECT_EQ(app_->engine().sceneManager().GetActiveScene().buildIndex(), testing::BuildIndexOf(kContent, "Stage3"));
  EXPECT_EQ(Logged("(Analytics) LevelFailed: 1"), 1);
  EXPECT_EQ(Logged("(Analytics) LevelStarted: 1"), 2);
  EXPECT_FLOAT_EQ(Alpha("TopRetryButton"), 1.0f) << "and up again for the new attempt";
}

TEST_F(FlowScenario, ARestartBegunJustAfterAJumpVoidsTheThrowThatReachesTheFinish) {
  // Stage 4's thrown rider reaches the finish about 14 frames after the Jump: inside the fade.
  for (const bool byKey : {false, true}) {
    SCOPED_TRACE(byKey ? "R key" : "top retry button");
    nlohmann::json j = nlohmann::json::parse(SolutionWithoutContinue("Stage4"));
    int jump = 0;
    for (const auto& ev : j["events"])
      if (ev.value("tap", "") == "JumpButton") jump = ev["frame"].get<int>();
    ASSERT_GT(jump, 0);
    if (!byKey) j["events"].push_back({{"frame", jump + 2}, {"tap", "TopRetryButton"}});
    Launch(4, j.dump());
    RunTo(jump + 1);
    if (byKey) {
      engine::Input::InjectKey(engine::KeyCode::R, true);
      Run(1);
      engine::Input::InjectKey(engine::KeyCode::R, false);
    }
    engine::Ref<GameManager> riding = GameManager::instance();
    bool successShown = false, finishCounted = false;
    while (riding && app_->frameIndex() < jump + 200) {
      Run(1);
      if (GameManager* gm = GameManager::instance().Get()) successShown |= gm->isLevelSuccessful;
      if (game::FinishLineController* finish = game::FinishLineController::instance().Get())
        finishCounted |= finish->isLevelSuccessful;
      successShown |= Alpha("SuccessPanel") > 0.0f || GameObject::Find("UnlockScreen") != nullptr;
    }
    RunUntilReloaded(riding);
    RunUntilLevelStarts();
    EXPECT_FALSE(finishCounted) << "the finish no longer counts once the restart has begun";
    EXPECT_FALSE(successShown) << "no unlock screen, no LEVEL COMPLETE for an attempt given up";
    EXPECT_EQ(Logged("(Analytics) LevelFailed: 1"), 1);
    EXPECT_EQ(Logged("(Analytics) LevelPassed"), 0);
    EXPECT_EQ(Prefs::GetInt(GameManager::cumulativeStagePlayedKey, 0), 1);
  }
}

TEST_F(FlowScenario, ATinyStrokeIntoTheSpikesReportsOneFailForOneAttempt) {
  // One node, then Start: the scooter rolls off the ledge into the spikes and breaks on several
  // of them at once, each asking for the restart.
  Launch(2, R"({"events": [{"frame": 40, "touch": "down", "x": 380, "y": 794},
                {"frame": 41, "touch": "move", "x": 381, "y": 794},
                {"frame": 50, "touch": "up", "x": 381, "y": 794}, {"frame": 80, "tap": "StartButton"}]})");
  RunTo(80);
  RunUntilReloaded(GameManager::instance());
  RunUntilLevelStarts();
  EXPECT_EQ(Logged("(Analytics) LevelFailed: 1"), 1);
  EXPECT_EQ(Logged("(Analytics) LevelStarted: 1"), 2);
}

TEST_F(FlowScenario, AtTheEndOfARideItsControlsGoAndAWonVehicleStops) {
  // Stage 1 won by its solution; stage 4 lost by its rider crashing into the spikes.
  std::ifstream lose(std::string(PATHFALL_CONTENT_DIR) + "/solutions/Stage4.lose.json");
  const std::string crash((std::istreambuf_iterator<char>(lose)), std::istreambuf_iterator<char>());
  struct Case {
    int stage;
    std::string script;
    const char* panel;
  };
  for (const Case& c : {Case{1, SolutionWithoutContinue("Stage1"), "SuccessPanel"}, Case{4, crash, "FailPanel"}}) {
    SCOPED_TRACE(c.panel);
    Launch(c.stage, c.script);
    RunUntilLevelStarts();
    GameManager* gm = GameManager::instance().Get();
    for (int f = 0; f < 600 && gm->isLevelActive; ++f) Run(1);
    ASSERT_FALSE(gm->isLevelActive) << "the level did not end";
    ASSERT_EQ(gm->isLevelSuccessful, c.stage == 1);
    EXPECT_FLOAT_EQ(game::LevelManager::instance()->JumpButtonCanvas->TargetAlpha(), 0.0f) << "Jump is still up";
    Run(60);  // the panel is up
    EXPECT_GT(Alpha(c.panel), 0.99f);
    // Nothing of the ride shows through the panel.
    for (const char* item : {"JumpButton", "StartButton", "TopRetryButton", "InkBar", "LevelText"})
      EXPECT_FLOAT_EQ(ShownAlpha(item), 0.0f) << item;
    if (c.stage != 1) continue;
    const float x = VehicleX();
    // R on a won stage does nothing: it goes on with Continue.
    engine::Ref<GameManager> won = GameManager::instance();
    engine::Input::InjectKey(engine::KeyCode::R, true);
    Run(1);
    engine::Input::InjectKey(engine::KeyCode::R, false);
    Run(180);
    EXPECT_NEAR(VehicleX(), x, 0.05f) << "the won vehicle stays where it stopped";
    EXPECT_TRUE(won) << "R reloaded a won stage";
    EXPECT_EQ(Logged("(Analytics) LevelFailed"), 0);
  }
}

TEST_F(FlowScenario, AStageOpenedDirectlyShowsTheStagesPlayedNotItsBuildIndex) {
  Launch(3);
  RunUntilLevelStarts();
  GameObject* label = GameObject::Find("LevelText");
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->GetComponent<engine::Text>()->text, "LEVEL 1");
  Launch(3, "", 7);
  RunUntilLevelStarts();
  EXPECT_EQ(GameObject::Find("LevelText")->GetComponent<engine::Text>()->text, "LEVEL 7");
}

}  // namespace
}  // namespace app
