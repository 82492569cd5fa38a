// Desktop keys on a real stage, through the platform layer: SDL key events pushed on the
// offscreen driver reach the level flow, so Space presses Start once the path is drawn and then
// throws the rider, as a person at a keyboard plays it.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/core/Debug.h"
#include "engine/input/Input.h"
#include "engine/physics/Rigidbody.h"
#include "engine/platform/Platform.h"
#include "engine/prefs/Prefs.h"
#include "engine/sdl/SdlLibrary.h"
#include "engine/services/AnalyticsSdk.h"
#include "engine/services/SocialSdk.h"
#include "game/app/GameApp.h"
#include "game/drawing/DrawMeshController.h"
#include "game/flow/LevelManager.h"
#include "game/ui/CanvasVisibilityController.h"
#include "game/vehicle/Ragdoller.h"
#include "game/vehicle/Vehicle.h"
#include "game/vehicle/VehicleManager.h"
#include "tests/support/TempDir.h"

namespace game {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

class DesktopKeysOnAStage : public ::testing::Test {
 protected:
  void TearDown() override {
    if (app_) {
      engine::Engine::Current current(app_->engine());
      platform_.Close();
    }
    app_.reset();
  }

  // The first stage with its solution's stroke and nothing else: no taps on the buttons.
  void StartStageOne() {
    std::ifstream in(fs::path(PATHFALL_CONTENT_DIR) / "solutions" / "Stage1.json");
    ASSERT_TRUE(in.good());
    const json solution = json::parse(in);
    json stroke = json::array();
    for (const json& ev : solution.at("events"))
      if (ev.contains("touch")) stroke.push_back(ev);
    ASSERT_FALSE(stroke.empty());
    lastStrokeFrame_ = stroke.back().at("frame").get<int>();
    const fs::path script = dir_ / "stroke.json";
    std::ofstream(script) << json{{"events", stroke}}.dump();

    GameOptions options;
    options.echoLog = false;
    options.headless = true;
    options.dataDir = (dir_ / "data").string();
    options.contentDir = PATHFALL_CONTENT_DIR;
    options.scriptFile = script.string();
    options.frames = 100000;
    app_ = std::make_unique<GameApp>(options);
    std::string error;
    ASSERT_TRUE(app_->Start(error)) << error;
    // A window of its own for the keys, opened on the app's engine at the run's screen size.
    engine::WindowSettings ws;
    ws.offscreen = true;
    ws.width = engine::Screen::width();
    ws.height = engine::Screen::height();
    ASSERT_TRUE(platform_.Open(ws, error)) << error;
    sdl_ = engine::sdl::Loaded();  // the open window loaded SDL
    sdl_->FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
  }
  void Frames(int n) {
    std::string error;
    for (int i = 0; i < n; ++i) {
      platform_.PumpEvents(app_->engine());
      ASSERT_TRUE(app_->Step(error)) << error;
    }
  }
  // A key press as SDL delivers it: down for one frame, then up.
  void Press(SDL_Keycode sym) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = sym;
    ASSERT_EQ(sdl_->PushEvent(&e), 1) << sdl_->GetError();
    Frames(1);
    e.type = SDL_KEYUP;
    ASSERT_EQ(sdl_->PushEvent(&e), 1) << sdl_->GetError();
    Frames(1);
  }

  tests::TempDir temp_{"pathfall-keys"};
  fs::path dir_ = temp_.path();
  engine::Platform platform_;
  const engine::sdl::Api* sdl_ = nullptr;
  std::unique_ptr<GameApp> app_;
  int lastStrokeFrame_ = 0;
};

TEST_F(DesktopKeysOnAStage, SpaceStartsTheVehicleOnceThePathIsDrawnThenThrowsTheRider) {
  StartStageOne();
  Frames(20);  // the entry scene hands over to the first stage
  ASSERT_NE(LevelManager::instance(), nullptr);
  LevelManager* level = LevelManager::instance().Get();
  Vehicle* vehicle = VehicleManager::instance()->activeVehicle.Get();
  ASSERT_NE(vehicle, nullptr);
  engine::Rigidbody* body = vehicle->GetComponent<engine::Rigidbody>();
  ASSERT_NE(body, nullptr);

  Press(SDLK_SPACE);  // nothing drawn yet: Space presses nothing
  EXPECT_TRUE(body->isKinematic());
  EXPECT_EQ(level->JumpButtonCanvas->TargetAlpha(), 0.0f);

  while (app_->frameIndex() <= lastStrokeFrame_ + 30) Frames(1);
  ASSERT_TRUE(DrawMeshController::instance()->isDrawFinished);
  ASSERT_EQ(level->StartButtonCanvas->TargetAlpha(), 1.0f);

  Press(SDLK_SPACE);
  EXPECT_FALSE(body->isKinematic());
  EXPECT_EQ(level->StartButtonCanvas->TargetAlpha(), 0.0f);
  EXPECT_EQ(level->JumpButtonCanvas->TargetAlpha(), 1.0f);
  Ragdoller* rider = VehicleManager::instance()->activeRagdoller.Get();
  ASSERT_NE(rider, nullptr);
  EXPECT_FALSE(rider->isPlayerEjected);

  Frames(30);
  Press(SDLK_SPACE);
  EXPECT_TRUE(rider->isPlayerEjected);
  EXPECT_EQ(level->JumpButtonCanvas->TargetAlpha(), 0.0f);
}

}  // namespace
}  // namespace game
