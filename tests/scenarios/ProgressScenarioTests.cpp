// What a player keeps, played headless on the real content: a win's stars and best play, a worse
// win that leaves them alone, the ghost of the best ride on the next ride (its parts where the
// recording had them, frame by frame), the ghost switched off, and the stage map's side door.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <sstream>

#include "app/Verify.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Transform.h"
#include "engine/prefs/Prefs.h"
#include "engine/ui/Button.h"
#include "game/app/GameApp.h"
#include "game/flow/FinishLineController.h"
#include "game/flow/GameManager.h"
#include "game/progress/GhostRider.h"
#include "game/progress/ProgressManager.h"
#include "game/ui/CanvasManager.h"
#include "game/ui/StageMapScreen.h"
#include "game/ui/StarsRow.h"
#include "tests/app/RunTools.h"
#include "tests/support/TempDir.h"

namespace game {
namespace {

namespace fs = std::filesystem;
using engine::Prefs;

const fs::path kContent = PATHFALL_CONTENT_DIR;

std::string ReadText(const fs::path& file) {
  std::ifstream in(file);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

class ProgressScenario : public ::testing::Test {
 protected:
  void TearDown() override { app_.reset(); }

  // Opens build index `stage` headless with `script` (may be empty); `seed` runs on the store
  // before the first frame.
  void Launch(int stage, const fs::path& script, const std::function<void()>& seed = nullptr) {
    app_.reset();
    app::SeedStore(data_.string(), stage);
    GameOptions options;
    options.echoLog = false;
    options.headless = true;
    options.dataDir = data_.string();
    options.contentDir = kContent.string();
    options.scriptFile = script.string();
    options.frames = 100000;
    app_ = std::make_unique<GameApp>(options);
    std::string error;
    ASSERT_TRUE(app_->Start(error)) << error;
    if (seed) seed();
  }
  void Frames(int n, const std::function<void()>& each = nullptr) {
    std::string error;
    for (int i = 0; i < n; ++i) {
      ASSERT_TRUE(app_->Step(error)) << error;
      if (each) each();
    }
  }
  // Runs until the stage is won (at most `limit` frames), then lets the win's frame finish.
  bool RunToWin(int limit, const std::function<void()>& each = nullptr) {
    for (int i = 0; i < limit; ++i) {
      Frames(1, each);
      // A win is kept when its beat ends and the panel comes up.
      const GameManager* gm = GameManager::instance().Get();
      if (gm && gm->isLevelSuccessful) return true;
    }
    return false;
  }
  int ActiveStage() { return app_->engine().sceneManager().GetActiveScene().buildIndex(); }
  bool RunUntilLevelStarts(int stage) {
    for (int i = 0; i < 200; ++i) {
      Frames(1);
      const GameManager* gm = GameManager::instance().Get();
      if (gm && gm->isLevelActive && ActiveStage() == stage && !app_->engine().sceneManager().hasPendingLoad())
        return true;
    }
    return false;
  }
  static int Stage1() { return app::testing::BuildIndexOf(kContent.string(), "Stage1"); }

  // Stage 1 won with a stroke that sags into the pit on its way across: more ink than the
  // shipped solution's.
  fs::path SaggingStroke() {
    nlohmann::json events = nlohmann::json::array();
    const float pts[][2] = {{330, 830}, {420, 760}, {520, 730}, {620, 760}, {700, 800}, {760, 800}};
    int frame = 40;
    events.push_back({{"frame", frame}, {"touch", "down"}, {"x", pts[0][0]}, {"y", pts[0][1]}});
    for (int i = 1; i < 6; ++i)
      for (int k = 1; k <= 5; ++k)
        events.push_back({{"frame", ++frame},
                          {"touch", "move"},
                          {"x", pts[i - 1][0] + (pts[i][0] - pts[i - 1][0]) * k / 5.0f},
                          {"y", pts[i - 1][1] + (pts[i][1] - pts[i - 1][1]) * k / 5.0f}});
    events.push_back({{"frame", frame + 12}, {"touch", "up"}, {"x", 760}, {"y", 800}});
    events.push_back({{"frame", frame + 42}, {"tap", "StartButton"}});
    const fs::path out = temp_.path() / "sagging.json";
    std::ofstream(out) << nlohmann::json{{"events", events}}.dump();
    return out;
  }

  tests::TempDir temp_{"pathfall-progress"};
  fs::path data_ = temp_.path() / "data";
  std::unique_ptr<GameApp> app_;
};

TEST_F(ProgressScenario, AWinKeepsItsStarsAndPlayAndTheNextRideMeetsItsGhost) {
  Launch(Stage1(), kContent / "solutions" / "Stage1.json");
  ASSERT_TRUE(RunToWin(400));
  EXPECT_EQ(ProgressManager::instance()->winStars(), 3) << "the shipped solution's ink earns three";
  EXPECT_EQ(ProgressManager::instance()->starsRow->shown(), 3);
  EXPECT_EQ(progress::StoredStars("Stage1"), 3);
  const int bestInk = progress::StoredBestInk("Stage1");
  EXPECT_GT(bestInk, 0);
  const fs::path bestFile = data_ / "best" / "Stage1.json";
  const std::string bestText = ReadText(bestFile);
  progress::BestPlay best;
  ASSERT_TRUE(progress::LoadBestPlay(bestFile.string(), best));
  EXPECT_EQ(best.ink, bestInk);
  ASSERT_GT(best.ghost.samples.size(), 20u);
  ASSERT_FALSE(best.script.events.empty());
  EXPECT_EQ(best.script.events.back().name, "StartButton") << "the play ends with Start, the tap it was";
  // The kept play is a script that wins the stage again, from the stage's own first frame.
  const fs::path replayData = temp_.path() / "replay";
  const app::testing::ExeResult replay =
      app::testing::RunPathfall("--headless --data-dir " + replayData.string() + " --scene " +
                                (kContent / "scenes" / "Stage1.json").string() + " --script " + bestFile.string());
  EXPECT_EQ(replay.status, 0) << replay.output;
  EXPECT_NE(replay.output.find("progress: Stage1 won with ink " + std::to_string(bestInk)), std::string::npos)
      << replay.output;

  // The next ride, with more ink: its ghost follows the kept poses from the frame of Start on.
  Launch(Stage1(), SaggingStroke());
  int checked = 0;
  ASSERT_TRUE(RunToWin(400, [&] {
    const progress::GhostRider* ghost = ProgressManager::instance() ? ProgressManager::instance()->ghost() : nullptr;
    if (!ghost || ghost->frame() < 1) return;
    const int k = ghost->frame() - 1;  // frames since Start, the one just drawn
    if (k % best.ghost.every != 0 || static_cast<size_t>(k / best.ghost.every) >= best.ghost.samples.size()) return;
    const auto& sample = best.ghost.samples[static_cast<size_t>(k / best.ghost.every)];
    ASSERT_EQ(ghost->parts().size(), best.ghost.parts.size()) << "every recorded part has its ghost";
    for (size_t i = 0; i < ghost->parts().size(); ++i) {
      const engine::Transform* t = ghost->parts()[i].Get();
      const progress::PartPose& want = sample[static_cast<size_t>(ghost->columns()[i])];
      ASSERT_NE(t, nullptr);
      EXPECT_NEAR((t->position() - want.position).magnitude(), 0.0f, 1e-4f) << best.ghost.parts[i] << " at " << k;
      EXPECT_NEAR(engine::Quaternion::Angle(t->rotation(), want.rotation), 0.0f, 0.05f) << best.ghost.parts[i];
    }
    ++checked;
  }));
  EXPECT_GT(checked, 20);
  const int worse = ProgressManager::instance()->winStars();
  EXPECT_LT(worse, 3) << "the sagging stroke is no leaner than the solution";
  EXPECT_EQ(progress::StoredStars("Stage1"), 3) << "a worse win does not replace the best";
  EXPECT_EQ(progress::StoredBestInk("Stage1"), bestInk);
  EXPECT_EQ(ReadText(bestFile), bestText);

  // Switched off on the map: no ghost rides.
  Launch(Stage1(), "", [] { progress::SetGhostEnabled(false); });
  Frames(30);
  EXPECT_EQ(ProgressManager::instance()->ghost(), nullptr);
}

TEST_F(ProgressScenario, TheMapOpensReachedStagesOnlyAndAPassFromItLeavesTheMainRoad) {
  const int road = 3;  // the main road stands at build index 3, with 1 and 2 behind it
  Launch(road, "");
  ASSERT_TRUE(RunUntilLevelStarts(road));
  const int counter = Prefs::GetInt(GameManager::cumulativeStagePlayedKey, -1);
  ProgressManager::instance()->OpenMap();
  ASSERT_TRUE(ProgressManager::instance()->stageMap->isOpen());
  const int count = app_->engine().sceneManager().sceneCountInBuildSettings();
  for (int i = 1; i < count; ++i) {
    engine::GameObject* go = engine::GameObject::Find("MapStage" + std::to_string(i));
    ASSERT_NE(go, nullptr) << i;
    EXPECT_EQ(go->GetComponent<engine::Button>()->IsInteractable(), i <= road) << "stage " << i;
  }
  // A locked stage does not open, however it is tapped.
  engine::GameObject::Find("MapStage" + std::to_string(road + 1))->GetComponent<engine::Button>()->Press();
  Frames(40);
  EXPECT_EQ(ActiveStage(), road);

  engine::GameObject::Find("MapStage1")->GetComponent<engine::Button>()->Press();
  ASSERT_TRUE(RunUntilLevelStarts(1));
  EXPECT_EQ(progress::SideTripStage(), 1);
  EXPECT_EQ(progress::HighestReached(), road) << "a side trip reaches nothing new";
  // Won and continued: back on the main road where it was, the counter untouched.
  FinishLineController::instance()->isLevelSuccessful = true;
  FinishLineController::instance()->OnFinishEvent.Raise();
  Frames(120);
  CanvasManager::instance()->OnTapContinue();
  ASSERT_TRUE(RunUntilLevelStarts(road));
  EXPECT_EQ(Prefs::GetInt(GameManager::cumulativeStagePlayedKey, -1), counter);
  EXPECT_EQ(Prefs::GetInt(GameManager::lastPlayedStageKey, -1), road);
  EXPECT_EQ(progress::SideTripStage(), -1);
  EXPECT_EQ(progress::StoredStars("Stage1"), 3) << "the side trip's win is kept";

  // The main road goes on as before: its next pass counts.
  FinishLineController::instance()->isLevelSuccessful = true;
  FinishLineController::instance()->OnFinishEvent.Raise();
  Frames(120);
  CanvasManager::instance()->OnTapContinue();
  ASSERT_TRUE(RunUntilLevelStarts(road + 1));
  EXPECT_EQ(Prefs::GetInt(GameManager::cumulativeStagePlayedKey, -1), counter + 1);
  EXPECT_TRUE(progress::IsReached(road + 1, count));
}

}  // namespace
}  // namespace game
