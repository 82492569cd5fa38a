// Input scripts feed the same fingers as real input: touch events drive the script's finger,
// and a tap puts a finger down at the centre of the named UI object and lifts it a frame later.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/input/Input.h"
#include "engine/ui/Image.h"
#include "game/app/GameApp.h"
#include "tests/support/TempDir.h"

namespace {

namespace fs = std::filesystem;
using engine::Input;
using engine::TouchPhase;
using engine::Vector2;

class ScriptInputTest : public ::testing::Test {
 protected:
  void StartWith(const std::string& script, const std::string& content = PATHFALL_TEST_DATA_DIR "/platform") {
    const std::string file = dir_ + "/script.json";
    std::ofstream(file) << script;
    game::GameOptions o;
    o.headless = true;
    o.dataDir = dir_ + "/data" + std::to_string(runs_++);  // each run is a first launch
    o.contentDir = content;
    o.scriptFile = file;
    o.echoLog = false;
    app_ = std::make_unique<game::GameApp>(o);
    std::string error;
    ASSERT_TRUE(app_->Start(error)) << error;
  }
  void Step() {
    std::string error;
    ASSERT_TRUE(app_->Step(error)) << error;
  }

  // Member order matters: dir_ is read from temp_, and app_, declared last, is destroyed before
  // the directory it uses.
  tests::TempDir temp_{"pathfall-script"};
  std::string dir_ = temp_.string();
  int runs_ = 0;
  std::unique_ptr<game::GameApp> app_;
};

TEST_F(ScriptInputTest, TapGoesDownAtTheRectangleCentreAndUpOnTheNextFrame) {
  StartWith(R"({"events": [{"frame": 2, "tap": "Target"}]})");
  Step();
  EXPECT_EQ(Input::touchCount(), 0);
  Step();  // frame 2
  const engine::Touch* t = Input::FindTouch(Input::kScriptTapFingerId);
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->phase, TouchPhase::Began);
  // The centre is (100 + 300) / 2 = 200 across and (200 + 300) / 2 = 250 up.
  EXPECT_EQ(t->position, Vector2(200, 250));  // (100..300, 200..300) on a 1080x1920 screen
  EXPECT_TRUE(Input::GetMouseButtonDown(0));
  // The script has no event for frame 3; the tap lifts its own finger here, and the frame after
  // that lists no touch.
  Step();
  ASSERT_NE(Input::FindTouch(Input::kScriptTapFingerId), nullptr);
  EXPECT_EQ(Input::FindTouch(Input::kScriptTapFingerId)->phase, TouchPhase::Ended);
  Step();
  EXPECT_EQ(Input::touchCount(), 0);
}

TEST_F(ScriptInputTest, TouchEventsMoveOneFinger) {
  StartWith(R"({"events": [{"frame": 1, "touch": "down", "x": 50, "y": 60},
                           {"frame": 2, "touch": "move", "x": 70, "y": 65},
                           {"frame": 4, "touch": "up", "x": 80, "y": 65}]})");
  struct Expect {
    TouchPhase phase;
    Vector2 position;
  };
  // One entry per frame. Frame 3 has no event, so the finger stays where frame 2 left it and its
  // phase becomes Stationary.
  const Expect frames[] = {{TouchPhase::Began, {50, 60}},
                           {TouchPhase::Moved, {70, 65}},
                           {TouchPhase::Stationary, {70, 65}},
                           {TouchPhase::Ended, {80, 65}}};
  for (const Expect& e : frames) {
    Step();
    ASSERT_EQ(Input::touchCount(), 1) << "frame " << app_->frameIndex();
    EXPECT_EQ(Input::GetTouch(0).fingerId, Input::kScriptFingerId);
    EXPECT_EQ(Input::GetTouch(0).phase, e.phase) << "frame " << app_->frameIndex();
    EXPECT_EQ(Input::GetTouch(0).position, e.position) << "frame " << app_->frameIndex();
  }
}

TEST_F(ScriptInputTest, TapOnNoLiveUiObjectStopsTheRunNamingTheEvent) {
  struct Case {
    const char* name;
    const char* why;
  };
  const Case cases[] = {{"Nowhere", "no active UI object"},
                        {"Hidden", "no active UI object"},  // inactive objects take no taps
                        {"NotUi", "no RectTransform"}};
  for (const Case& c : cases) {
    StartWith(std::string(R"({"events": [{"frame": 3, "tap": ")") + c.name + R"("}]})");
    // Frames 1 and 2 must pass, since the bad tap is not looked up until its own frame.
    Step();
    Step();
    std::string error;
    // Calls the app directly because the fixture's Step asserts success, and this frame has to
    // fail.
    EXPECT_FALSE(app_->Step(error)) << c.name;
    EXPECT_NE(error.find(std::string("frame 3 (tap ") + c.name + ")"), std::string::npos) << error;
    EXPECT_NE(error.find(c.why), std::string::npos) << error;
    app_.reset();
  }
}

// The real stage: a tap on the success panel's Continue button travels fingers -> event system
// -> button, fades the screen out and opens the next stage, which fades in. The same tap while the
// panel is hidden does nothing. One game per case, each its own first launch.
struct ContinueCase {
  bool won;
  int stageAfter;
};

void PrintTo(const ContinueCase& c, std::ostream* out) { *out << (c.won ? "won" : "not won"); }

class ScriptInputContinueTest : public ScriptInputTest, public ::testing::WithParamInterface<ContinueCase> {};

TEST_P(ScriptInputContinueTest, TappingContinueOnTheSuccessPanelOpensTheNextStage) {
  const ContinueCase c = GetParam();
  const std::string endGame = c.won ? R"({"frame": 40, "call": "GameManager.EndGame", "args": [true]},)" : "";
  StartWith(R"({"events": [)" + endGame + R"({"frame": 100, "tap": "ContinueButton"}]})", PATHFALL_CONTENT_DIR);
  float faderBefore = -1, faderPeak = 0;
  while (app_->frameIndex() < 260) {
    Step();
    const engine::GameObject* fader = engine::GameObject::Find("ScreenFader");
    const float a = fader ? fader->GetComponent<engine::Image>()->color.a : -1;
    if (app_->frameIndex() == 100) faderBefore = a;
    if (app_->frameIndex() > 100 && app_->frameIndex() < 150) faderPeak = std::max(faderPeak, a);
  }
  EXPECT_EQ(app_->engine().sceneManager().GetActiveScene().buildIndex(), c.stageAfter);
  EXPECT_EQ(engine::Debug::HistoryContains("(Analytics) LevelStarted: 2"), c.won);
  EXPECT_EQ(faderBefore, 0.0f);
  if (c.won) {
    EXPECT_GT(faderPeak, 0.9f);  // the screen faded out before the load
    EXPECT_LT(engine::GameObject::Find("ScreenFader")->GetComponent<engine::Image>()->color.a, 0.05f);
  } else {
    EXPECT_EQ(faderPeak, 0.0f);
  }
}

INSTANTIATE_TEST_SUITE_P(Panel, ScriptInputContinueTest,
                         ::testing::Values(ContinueCase{true, 2}, ContinueCase{false, 1}),
                         [](const auto& info) { return std::string(info.param.won ? "Won" : "NotWon"); });

}  // namespace
