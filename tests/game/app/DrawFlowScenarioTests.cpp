// The drawing and the level flow played headless through the real input path: a scripted finger
// on the touch surface draws the stroke (starting only once it has left a blocking wall), the
// lifted finger makes the path holder and brings up Start, and a tap on Start brings up Jump.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/prefs/Prefs.h"
#include "engine/services/AnalyticsSdk.h"
#include "engine/services/SocialSdk.h"
#include "engine/ui/Image.h"
#include "game/app/GameApp.h"
#include "game/drawing/DrawMeshController.h"
#include "game/flow/LevelManager.h"
#include "game/ui/CanvasVisibilityController.h"
#include "tests/support/TempDir.h"

namespace game {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// Pixels of world point (x, y) on the stage's drawing plane (orthographic, 192 px per unit).
json Touch(int frame, const char* phase, float x, float y) {
  return {{"frame", frame}, {"touch", phase}, {"x", 540.0f + 192.0f * x}, {"y", 960.0f + 192.0f * y}};
}

class DrawFlowScenario : public ::testing::Test {
 protected:
  void TearDown() override { app_.reset(); }
  // Runs the script up to and including `frames` frames.
  void Play(const json& events, int frames) {
    const fs::path script = dir_ / "script.json";
    std::ofstream(script) << json{{"events", events}}.dump();
    GameOptions options;
    options.echoLog = false;
    options.headless = true;
    options.dataDir = (dir_ / "data").string();
    options.contentDir = std::string(PATHFALL_TEST_DATA_DIR) + "/game/flow/content";
    options.scriptFile = script.string();
    options.frames = frames;
    app_ = std::make_unique<GameApp>(options);
    std::string error;
    ASSERT_TRUE(app_->Start(error)) << error;
    while (app_->frameIndex() < frames) ASSERT_TRUE(app_->Step(error)) << error;
  }
  tests::TempDir temp_{"pathfall-drawflow"};
  fs::path dir_ = temp_.path();
  std::unique_ptr<GameApp> app_;
};

TEST_F(DrawFlowScenario, AStrokeDrawnOnTheTouchSurfaceBecomesThePathAndStartBringsUpJump) {
  json events = json::array();
  events.push_back(Touch(40, "down", -2.0f, 2.0f));  // over the wall: refused until the finger leaves it
  for (int f = 41; f <= 53; ++f) events.push_back(Touch(f, "move", -2.0f + 0.3f * static_cast<float>(f - 40), 2.0f));
  events.push_back(Touch(54, "move", 2.0f, 2.0f));
  events.push_back(Touch(62, "up", 2.0f, 2.0f));
  events.push_back({{"frame", 100}, {"tap", "StartButton"}});
  Play(events, 60);

  DrawMeshController* draw = DrawMeshController::instance().Get();
  ASSERT_NE(draw, nullptr);
  // The first node is where the finger first was clear of the wall (x −1.4), then one spacing a
  // frame up to x 2 with 0.4 left over.
  ASSERT_EQ(draw->GetNodeCapsulesCount(), 7);
  EXPECT_NEAR(draw->ValidCapsules()[0]->position().x, -1.4f, 1e-3f);
  EXPECT_NEAR(draw->ValidCapsules()[6]->position().x, 1.6f, 1e-3f);
  EXPECT_FALSE(draw->isDrawFinished);

  std::string error;
  while (app_->frameIndex() < 70) ASSERT_TRUE(app_->Step(error)) << error;
  EXPECT_TRUE(draw->isDrawFinished);
  engine::GameObject* holder = engine::GameObject::Find("PathHolder");
  ASSERT_NE(holder, nullptr);
  // The lift laid one node more, on the finger's point at x 2: eight nodes and seven segments.
  EXPECT_EQ(holder->transform()->childCount(), 15);
  LevelManager* level = LevelManager::instance().Get();
  EXPECT_EQ(level->StartButtonCanvas->TargetAlpha(), 1.0f);
  // The bar eases towards the ink left (4/12), a share 2 × frame time of the gap per frame.
  EXPECT_LT(level->inkBar->fillAmount, 0.9f);
  EXPECT_GT(level->inkBar->fillAmount, 4.0f / 12.0f);

  while (app_->frameIndex() < 110) ASSERT_TRUE(app_->Step(error)) << error;
  EXPECT_EQ(level->StartButtonCanvas->TargetAlpha(), 0.0f);
  EXPECT_EQ(level->JumpButtonCanvas->TargetAlpha(), 1.0f);
  EXPECT_LT(holder->transform()->position().y, -1.0f);  // the path fell towards the ground
}

}  // namespace
}  // namespace game
