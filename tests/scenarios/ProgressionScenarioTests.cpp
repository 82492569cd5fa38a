// Plays the real content headless: first launch, every stage of the build in order, random stages
// after the last one, a restart, and a relaunch on the success panel. After each step the settings
// store and both event files must hold exactly what the player's progress implies.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <memory>

#include "engine/EngineComponents.h"
#include "engine/StandardEngine.h"
#include "engine/core/Commands.h"
#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/Random.h"
#include "engine/core/SceneManager.h"
#include "engine/prefs/Prefs.h"
#include "engine/services/AnalyticsSdk.h"
#include "engine/services/SdkSystem.h"
#include "engine/services/SocialSdk.h"
#include "game/app/GameComponents.h"
#include "game/flow/GameManager.h"
#include "tests/support/TempDir.h"

namespace game {
namespace {

namespace fs = std::filesystem;
using engine::Prefs;
using nlohmann::json;

std::vector<std::string> ReadLines(const fs::path& file) {
  std::ifstream in(file);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

std::string AppLine(const std::string& event, int counter) {
  const std::string level = std::to_string(counter);
  if (event == "level_started")
    return R"({"event": "level_started", "valueToSum": null, "params": {"fb_level": ")" + level +
           R"(", "fb_description": "level started"}})";
  const bool passed = event == "level_passed";
  return R"({"event": ")" + event + R"(", "valueToSum": null, "params": {"fb_level": ")" + level +
         R"(", "fb_description": ")" + (passed ? "level passed" : "level failed") + R"(", "fb_success": )" +
         (passed ? "1" : "0") + "}}";
}

std::string ProgressionLine(const std::string& status, int counter) {
  return R"({"kind": "progression", "status": ")" + status + R"(", "progression01": ")" + std::to_string(counter) +
         R"("})";
}

class ProgressionScenario : public ::testing::Test {
 protected:
  void SetUp() override { Launch(); }

  void TearDown() override { Quit(); }

  // Starts the app as a launch does: stores opened on the data folder, build list read, entry
  // scene loaded.
  void Launch() {
    host_ = std::make_unique<engine::StandardEngine>(engine::StandardEngine::kSdk);
    engine_ = &host_->engine();
    engine::Debug::SetEchoToStdout(false);
    // The random state runs on from launch to launch, as one long play would draw it.
    engine::Random::InitState(7 + launches_++);
    engine::RegisterEngineComponents();
    RegisterGameComponents();
    RegisterGameCommands();
    Prefs::Open(dataDir_.string());
    engine::SocialSdk::Configure(dataDir_.string());
    engine::AnalyticsSdk::Configure(dataDir_.string());
    std::string error;
    ASSERT_TRUE(engine_->sceneManager().LoadBuildList(PATHFALL_CONTENT_DIR, error)) << error;
    sceneCount_ = engine_->sceneManager().sceneCountInBuildSettings();
    ASSERT_GE(sceneCount_, 3);
    ASSERT_TRUE(engine_->sceneManager().LoadSceneNow(0)) << engine_->sceneManager().lastError();
  }

  void Quit() {
    engine_ = nullptr;
    host_.reset();
  }

  void Call(const std::string& name, json args = json::array()) {
    std::string error;
    ASSERT_TRUE(engine::Commands::Call(name, args, error)) << name << ": " << error;
  }

  // Runs frames until a stage's level has started; the stage's build index.
  int PlayUntilLevelStarts() {
    for (int i = 0; i < 120; ++i) {
      engine_->Frame(1.0f / 60.0f);
      EXPECT_FALSE(engine_->sceneManager().contentErrorOccurred()) << engine_->sceneManager().lastError();
      GameManager* gm = GameManager::instance().Get();
      if (gm && gm->isLevelActive && !engine_->sceneManager().hasPendingLoad())
        return engine_->sceneManager().GetActiveScene().buildIndex();
    }
    ADD_FAILURE() << "no level started within 120 frames";
    return -1;
  }

  // The settings store and both event files against what the player has done so far.
  void ExpectStored(int counter, int lastPlayed, bool random) {
    EXPECT_EQ(Prefs::GetInt("k_cumulativeStages", -1), counter);
    EXPECT_EQ(Prefs::GetInt("k_lastPlayedStage", -1), lastPlayed);
    if (random) {
      EXPECT_EQ(Prefs::GetInt("k_randomizeStages", -1), 1);
    } else {
      EXPECT_FALSE(Prefs::HasKey("k_randomizeStages") && Prefs::GetInt("k_randomizeStages", 0) != 0);
    }
    EXPECT_EQ(ReadLines(dataDir_ / "app_events.jsonl"), appLines_);
    EXPECT_EQ(ReadLines(dataDir_ / "analytics_events.jsonl"), analyticsLines_);
  }

  void Started(int counter) {
    appLines_.push_back(AppLine("level_started", counter));
    analyticsLines_.push_back(ProgressionLine("Start", counter));
  }
  void Passed(int counter) {
    appLines_.push_back(AppLine("level_passed", counter));
    analyticsLines_.push_back(ProgressionLine("Complete", counter));
  }
  void Failed(int counter) {
    appLines_.push_back(AppLine("level_failed", counter));
    analyticsLines_.push_back(ProgressionLine("Fail", counter));
  }

  tests::TempDir temp_{"pathfall-progression"};
  fs::path dataDir_ = temp_.path();
  std::unique_ptr<engine::StandardEngine> host_;
  engine::Engine* engine_ = nullptr;  // host_'s engine
  int sceneCount_ = 0;
  int launches_ = 0;
  std::vector<std::string> appLines_, analyticsLines_;
};

TEST_F(ProgressionScenario, FirstLaunchThroughEveryStageThenRandomStagesARestartAndARelaunch) {
  // First launch: stage 1 with counter 1.
  ASSERT_EQ(PlayUntilLevelStarts(), 1);
  EXPECT_TRUE(engine::Debug::HistoryContains("(Analytics) Begin SDK init."));
  EXPECT_TRUE(engine::Debug::HistoryContains("(Analytics) Begin game."));
  EXPECT_TRUE(engine::Debug::HistoryContains("(Analytics) LevelStarted: 1"));
  Started(1);
  ExpectStored(1, 1, false);

  // Every stage in build order.
  int counter = 1;
  for (int stage = 1; stage < sceneCount_ - 1; ++stage) {
    SCOPED_TRACE("passing build index " + std::to_string(stage));
    Call("GameManager.EndGame", json::array({true}));
    Call("GameManager.NextStage");
    Passed(counter);
    ++counter;
    ASSERT_EQ(PlayUntilLevelStarts(), stage + 1);
    Started(counter);
    ExpectStored(counter, stage + 1, false);
  }

  // Passing the last scene turns random order on; it stays on.
  for (int pass = 0; pass < 4; ++pass) {
    SCOPED_TRACE("random pass " + std::to_string(pass));
    Call("GameManager.EndGame", json::array({true}));
    Call("GameManager.NextStage");
    Passed(counter);
    ++counter;
    const int stage = PlayUntilLevelStarts();
    EXPECT_GE(stage, 2);
    EXPECT_LT(stage, sceneCount_);
    Started(counter);
    ExpectStored(counter, stage, true);
  }

  // A lost stage restarted: reported with the same counter, same stage, nothing stored changes.
  const int stage = engine_->sceneManager().GetActiveScene().buildIndex();
  Call("GameManager.EndGame", json::array({false}));
  Call("GameManager.RestartStage");
  Failed(counter);
  ASSERT_EQ(PlayUntilLevelStarts(), stage);
  Started(counter);
  ExpectStored(counter, stage, true);

  // Won, then the app is closed on the success panel: the next launch opens the same stage with
  // the same counter, and the event files keep growing.
  Call("GameManager.EndGame", json::array({true}));
  Quit();
  Launch();
  ASSERT_EQ(PlayUntilLevelStarts(), stage);
  Started(counter);
  ExpectStored(counter, stage, true);
  EXPECT_TRUE(engine::Debug::HistoryContains("(Analytics) LevelStarted: " + std::to_string(counter)));
}

}  // namespace
}  // namespace game
