// A stage as a player meets it, headless on the real content: what it sounds like (counted, since
// nothing is heard), the mute key across launches, and what the camera shows on every screen,
// while drawing and after Start.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <vector>

#include "app/Verify.h"
#include "engine/audio/Audio.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "engine/input/Screen.h"
#include "engine/prefs/Prefs.h"
#include "engine/render/Camera.h"
#include "engine/render/ParticleSystem.h"
#include "engine/services/AnalyticsSdk.h"
#include "engine/services/SocialSdk.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/app/GameApp.h"
#include "game/base/CameraCues.h"
#include "game/base/Sounds.h"
#include "game/camera/CameraManager.h"
#include "game/camera/StageView.h"
#include "game/flow/FinishLineController.h"
#include "game/flow/GameManager.h"
#include "game/flow/LevelManager.h"
#include "game/vehicle/Vehicle.h"
#include "game/vehicle/VehicleManager.h"
#include "tests/app/RunTools.h"
#include "tests/support/TempDir.h"

namespace game {
namespace {

namespace fs = std::filesystem;
using engine::Audio;
using engine::Vector3;

const fs::path kContent = PATHFALL_CONTENT_DIR;
const fs::path kLosing = fs::path(PATHFALL_CONTENT_DIR) / "solutions";  // the stage generator's losing scripts

class StageFeedback : public ::testing::Test {
 protected:
  void TearDown() override { app_.reset(); }

  // Opens the scene "Stage<stage>" headless, with `script` (may be empty) on a `w`×`h` screen.
  void Launch(int stage, const fs::path& script, int w = 1080, int h = 1920) {
    app_.reset();
    app::SeedStore(data_.string(), app::testing::BuildIndexOf(kContent.string(), "Stage" + std::to_string(stage)));
    GameOptions options;
    options.echoLog = false;
    options.headless = true;
    options.dataDir = data_.string();
    options.contentDir = kContent.string();
    options.scriptFile = script.string();
    options.screenWidth = w;
    options.screenHeight = h;
    options.frames = 100000;
    app_ = std::make_unique<GameApp>(options);
    std::string error;
    ASSERT_TRUE(app_->Start(error)) << error;
  }
  // Runs `n` frames, calling `each` after every one.
  void Frames(int n, const std::function<void()>& each = nullptr) {
    std::string error;
    for (int i = 0; i < n; ++i) {
      ASSERT_TRUE(app_->Step(error)) << error;
      if (each) each();
    }
  }
  void RunScript(const std::function<void()>& each = nullptr) {
    Frames(app_->script().lastFrame() - app_->frameIndex() + 30, each);
  }
  static fs::path Solution(int stage) { return kContent / "solutions" / ("Stage" + std::to_string(stage) + ".json"); }

  // The stage's winning script carried to a `w`×`h` screen: each touch moved to where the same
  // point of the track plane shows there, as a player on that screen would draw the same stroke.
  fs::path CarriedSolution(int stage, int w, int h) {
    std::ifstream in(Solution(stage));
    nlohmann::json script = nlohmann::json::parse(in);
    const auto cameraAt = [&](int sw, int sh) {
      Launch(stage, "", sw, sh);
      Frames(20);
      return engine::Camera::main();
    };
    std::vector<Vector3> world;
    const engine::Camera* made = cameraAt(script["screen"][0], script["screen"][1]);
    for (const auto& e : script["events"])
      if (e.contains("x")) world.push_back(made->ScreenToWorldPoint({e["x"].get<float>(), e["y"].get<float>(), 11.0f}));
    const engine::Camera* there = cameraAt(w, h);
    size_t i = 0;
    for (auto& e : script["events"]) {
      if (!e.contains("x")) continue;
      const Vector3 px = there->WorldToScreenPoint(world[i++]);
      e["x"] = px.x;
      e["y"] = px.y;
    }
    script["screen"] = {w, h};
    const fs::path out = temp_ / ("carried" + std::to_string(stage) + ".json");
    std::ofstream(out) << script.dump();
    return out;
  }

  tests::TempDir temp_{"pathfall-feedback"};
  fs::path data_ = temp_ / "data";
  std::unique_ptr<GameApp> app_;
};

TEST_F(StageFeedback, AWonStagePlaysTheWinSoundWithTheConfettiAndTheSoundsOfTheRide) {
  Launch(1, Solution(1));
  bool burst = false;  // the confetti flew while the success panel was up
  RunScript([&] {
    const CameraManager* cams = CameraManager::instance().Get();
    if (cams && cams->confetti && cams->confetti->particleCount() > 0) burst = true;
  });
  ASSERT_TRUE(GameManager::instance()->isLevelSuccessful);
  EXPECT_TRUE(burst);
  EXPECT_EQ(Audio::PlayCount(sounds::kWin), 1);
  EXPECT_EQ(Audio::PlayCount(sounds::kFail), 0);
  EXPECT_GT(Audio::PlayCount(sounds::kDraw), 3) << "one per node laid";
  EXPECT_EQ(Audio::PlayCount(sounds::kPush), 1);
  EXPECT_GE(Audio::PlayCount(sounds::kRolling), 1);
  EXPECT_GE(Audio::PlayCount(sounds::kButton), 2) << "Start, then Continue";
  EXPECT_EQ(Audio::PlayCount(sounds::kCrash), 0);
}

// Stage 1's losing script draws nothing: the bicycle falls into the spikes and breaks. Stage 4's
// rides the board into the saws without a Jump: the rider crashes.
TEST_F(StageFeedback, ALostStageHoldsTheCameraOnTheCrashWithItsSounds) {
  struct Case {
    int stage;
    const char* sound;
    int shakes;
  };
  for (const Case& c : {Case{1, sounds::kBreak, 1}, Case{4, sounds::kCrash, 0}}) {
    SCOPED_TRACE("Stage" + std::to_string(c.stage));
    Launch(c.stage, kLosing / ("Stage" + std::to_string(c.stage) + ".lose.json"));
    bool held = false;
    int heldFor = 0;
    Vector3 heldAt;
    float drift = 0.0f;
    int shakes = 0;  // read while held: a broken vehicle's restart starts the cues afresh
    Frames(400, [&] {
      const engine::Camera* main = engine::Camera::main();
      if (!main || !CameraCues::framingHeld() || heldFor > 60) return;
      // Measured once a shake has died out (under half a second).
      if (++heldFor == 30) heldAt = main->transform()->position();
      if (heldFor > 30) drift = std::max(drift, Vector3::Distance(main->transform()->position(), heldAt));
      held = true;
      shakes = std::max(shakes, CameraCues::shakeCount());
    });
    ASSERT_TRUE(held) << "the lost stage held the framing";
    EXPECT_LT(drift, 0.01f) << "the camera stays on the crash instead of following the body";
    EXPECT_GE(Audio::PlayCount(c.sound), 1);
    EXPECT_EQ(shakes, c.shakes);
    EXPECT_EQ(Audio::PlayCount(sounds::kWin), 0);
  }
}

TEST_F(StageFeedback, ALostLevelPlaysTheFailSound) {
  Launch(4, kLosing / "Stage4.lose.json");
  Frames(400);
  ASSERT_FALSE(GameManager::instance()->isLevelActive);
  ASSERT_FALSE(GameManager::instance()->isLevelSuccessful);
  EXPECT_EQ(Audio::PlayCount(sounds::kFail), 1);
}

TEST_F(StageFeedback, TheMuteKeyIsKeptAcrossALaunchAndSilencesTheNext) {
  Launch(1, "");
  Frames(20);
  ASSERT_NE(LevelManager::instance(), nullptr);
  engine::Input::InjectKey(engine::KeyCode::M, true);
  Frames(1);
  engine::Input::InjectKey(engine::KeyCode::M, false);
  Frames(1);
  EXPECT_TRUE(Audio::IsMuted());
  app_.reset();  // a new launch starts unmuted until it reads the store

  Launch(1, Solution(1));
  EXPECT_TRUE(Audio::IsMuted());
  RunScript();
  ASSERT_TRUE(GameManager::instance()->isLevelSuccessful);
  EXPECT_EQ(Audio::TotalPlayCount(), 0) << "muted: nothing would have played";
  EXPECT_EQ(engine::Prefs::GetInt(kMutedKey, 0), 1);
}

TEST_F(StageFeedback, RunningOutOfInkTurnsTheBarRedAndIsHeardOnce) {
  Launch(1, "");
  Frames(20);
  // A long zigzag: far more than the stage's ink.
  float x = 200;
  engine::Input::InjectFingerDown(engine::Input::kScriptFingerId, {x, 1500});
  for (int i = 0; i < 120; ++i) {
    x = (i / 20) % 2 ? x - 25 : x + 25;
    engine::Input::InjectFingerMove(engine::Input::kScriptFingerId, {x, 1500});
    Frames(1);
  }
  LevelManager* level = LevelManager::instance().Get();
  EXPECT_EQ(Audio::PlayCount(sounds::kInkOut), 1);
  EXPECT_GT(level->inkBar->color.r, 0.8f);
  EXPECT_LT(level->inkBar->color.g, 0.4f);
}

// The rider stays on the screen from Start to the finish of every winning ride (Stage 4's board
// crashes into the saws after the Jump: the camera keeps following the thrown rider), on the
// portrait screen the scripts were made at and with the same strokes on a landscape one and a tablet.
TEST_F(StageFeedback, TheRideViewKeepsTheRiderOnScreen) {
  for (const auto& [w, h] : {std::pair{1080, 1920}, std::pair{1920, 1080}, std::pair{1536, 2048}}) {
    for (int stage = 1; stage <= 4; ++stage) {
      const std::string where = "Stage" + std::to_string(stage) + " at " + std::to_string(w) + "x" + std::to_string(h);
      Launch(stage, w == 1080 ? Solution(stage) : CarriedSolution(stage, w, h), w, h);
      ASSERT_EQ(engine::Screen::width(), w) << where;
      float worst = 0.0f;  // how far outside 0..1 the rider's hips got, in screen shares
      RunScript([&] {
        Vehicle* v = VehicleManager::instance() ? VehicleManager::instance()->activeVehicle.Get() : nullptr;
        if (!v || !v->RiderHead || !engine::Camera::main()) return;
        if (FinishLineController::instance()->isLevelSuccessful) return;  // past the finish it may ride off
        const Vector3 p = engine::Camera::main()->WorldToViewportPoint(v->RiderHead->transform()->position());
        worst = std::max({worst, -p.x, p.x - 1.0f, -p.y, p.y - 1.0f});
      });
      EXPECT_TRUE(FinishLineController::instance()->isLevelSuccessful) << where << ": the same stroke wins";
      EXPECT_LE(worst, 0.0f) << where;
    }
  }
}

// While drawing, the whole declared region shows clear of the interface, whatever the screen, and
// the interface's pieces keep clear of each other (on a wide screen they move into side columns).
TEST_F(StageFeedback, TheDrawingViewShowsTheWholeRegionClearOfTheInterfaceOnEveryScreen) {
  using engine::UiRect;
  const std::pair<int, int> screens[] = {{1080, 1920}, {1080, 2400}, {1080, 2520}, {1536, 2048}, {1080, 1080},
                                         {1920, 1080}, {2400, 1080}, {2048, 1536}, {720, 1600}};
  const auto rectOf = [](const char* path) {
    const engine::GameObject* go = engine::GameObject::Find(path);
    EXPECT_NE(go, nullptr) << path;
    return go ? go->GetComponent<engine::RectTransform>()->GetScreenRect() : UiRect{};
  };
  const auto overlap = [](const UiRect& a, const UiRect& b) {
    return a.xMin < b.xMax && b.xMin < a.xMax && a.yMin < b.yMax && b.yMin < a.yMax;
  };
  const char* const hud[] = {"LevelBadge", "InkBarBack", "TopRetryButton", "StartButton", "JumpButton"};
  for (int stage = 1; stage <= 4; ++stage) {
    for (auto [w, h] : screens) {
      Launch(stage, "", w, h);
      Frames(20);
      const std::string where = "Stage" + std::to_string(stage) + " at " + std::to_string(w) + "x" + std::to_string(h);
      const DrawingView* view = engine::GameObject::Find("GameCam")->GetComponent<DrawingView>();
      ASSERT_NE(view, nullptr);
      const engine::Camera* cam = engine::Camera::main();
      const bool wide = WideLayout(static_cast<float>(w), static_cast<float>(h));
      const Vector3 lo = cam->WorldToScreenPoint({view->regionMin.x, view->regionMin.y, 0});
      const Vector3 hi = cam->WorldToScreenPoint({view->regionMax.x, view->regionMax.y, 0});
      const UiRect region{lo.x, lo.y, hi.x, hi.y};
      EXPECT_GE(region.xMin, -0.5f) << where;
      EXPECT_LE(region.xMax, w + 0.5f) << where;
      EXPECT_GE(region.yMin, -0.5f) << where;
      EXPECT_LE(region.yMax, h + 0.5f) << where;
      const UiRect inside{region.xMin + 1, region.yMin + 1, region.xMax - 1, region.yMax - 1};  // rounding

      std::vector<UiRect> rects;
      for (const char* name : hud) rects.push_back(rectOf(name));
      for (size_t i = 0; i < rects.size(); ++i) {
        const UiRect& r = rects[i];
        EXPECT_TRUE(r.xMin >= 0 && r.yMin >= 0 && r.xMax <= w && r.yMax <= h)
            << where << ": " << hud[i] << " off screen";
        for (size_t j = 0; j < i; ++j) {
          // The ink bar may stand inside the level badge (the upright screens' layout), whole.
          if (i == 1 && j == 0 && r.xMin >= rects[j].xMin && r.xMax <= rects[j].xMax && r.yMin >= rects[j].yMin &&
              r.yMax <= rects[j].yMax)
            continue;
          EXPECT_FALSE(overlap(r, rects[j])) << where << ": " << hud[i] << " on " << hud[j];
        }
        // Start and Jump come up once the stroke is drawn: in portrait a pit's floor may lie behind them.
        const bool button = i >= 3;
        if (wide || !button) {
          EXPECT_FALSE(overlap(inside, r)) << where << ": the region under " << hud[i];
        }
      }
      if (wide) {
        // The wide screen is used: the region (or the frame the stage was laid out in) takes most
        // of its height, and a stage zooms in past its own portrait view.
        EXPECT_GT(region.height(), 0.6f * h) << where;
        EXPECT_LT(cam->fieldOfView, view->minFieldOfView) << where;
      } else {
        EXPECT_GE(cam->fieldOfView, view->minFieldOfView) << where;
      }
      if (wide || w * 16 > h * 9) {
        // Where the view is fitted for a shape the stages were not laid out on, what hangs over
        // the track (up to the stage's frame) shows below the top of the interface too.
        const float frameTop = cam->WorldToScreenPoint({0.0f, view->Home().y + view->ownFrameMax.y, 0.0f}).y;
        if (wide) {
          EXPECT_LE(frameTop, h + 0.5f) << where;  // the columns stand beside it
        }
        for (size_t i = 0; i < 3 && !wide; ++i)
          EXPECT_LE(frameTop, rects[i].yMin + 0.5f) << where << ": under " << hud[i];
      }
      if (stage == 1) {
        // The tutorial: its hint clear of the top of the interface, its hand's track on the gap.
        const UiRect hint = rectOf("Hint");
        for (size_t i = 0; i < 3; ++i) EXPECT_FALSE(overlap(hint, rects[i])) << where << ": the hint on " << hud[i];
        const engine::Vector2 track = rectOf("Track").center();
        const Vector3 gap = cam->WorldToScreenPoint({0.0f, -0.1f, 0.0f});
        EXPECT_NEAR(track.x, gap.x, 1.0f) << where;
        EXPECT_NEAR(track.y, gap.y, 1.0f) << where;
      }
    }
  }
}

TEST_F(StageFeedback, AHeadlessRunPlaysAtTheScreenItsScriptWasMadeAt) {
  const fs::path script = temp_ / "script.json";
  std::ofstream(script) << R"({"screen": [720, 1280], "events": [{"frame": 5, "touch": "down", "x": 1, "y": 1}]})";
  Launch(1, script, 1080, 1920);
  EXPECT_EQ(engine::Screen::width(), 720);
  EXPECT_EQ(engine::Screen::height(), 1280);
  EXPECT_EQ(app_->script().screenWidth, 720);
}

}  // namespace
}  // namespace game
