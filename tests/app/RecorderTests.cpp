// The replay recorder on its own: what a person's finger does becomes touch events at the frames
// the input step saw them, with each frame's time, and the frame times are run-length coded.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "app/Replay.h"
#include "engine/StandardEngine.h"
#include "engine/core/Commands.h"
#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/input/Screen.h"

namespace app {
namespace {

using engine::ScriptEvent;

TEST(Recorder, TurnsTheFingerSeenByTheInputStepIntoTouchEvents) {
  Recorder recorder(/*fromScript=*/false);  // outlives the engine that calls it
  engine::StandardEngine host(engine::StandardEngine::kInput);
  host.SetObserver(&recorder);
  engine::Engine& eng = host.engine();

  // Frame 1: nothing. Frame 2: down. Frame 3: held still, Space pressed. Frame 4: moved, Space
  // released. Frame 5: lifted.
  const float dts[] = {0.016f, 0.016f, 0.02f, 0.02f, 0.02f};
  for (int frame = 1; frame <= 5; ++frame) {
    if (frame == 2) engine::Input::InjectFingerDown(0, {100, 200});
    if (frame == 3) engine::Input::InjectKey(engine::KeyCode::Space, true);
    if (frame == 4) engine::Input::InjectFingerMove(0, {160, 260});
    if (frame == 4) engine::Input::InjectKey(engine::KeyCode::Space, false);
    if (frame == 5) engine::Input::InjectFingerUp(0);
    eng.Frame(dts[frame - 1]);
    recorder.OnFrameDone(frame, dts[frame - 1]);
  }

  const std::vector<ScriptEvent>& ev = recorder.script().events;
  ASSERT_EQ(ev.size(), 5u);
  EXPECT_EQ(ev[0].frame, 2);
  EXPECT_EQ(ev[0].touch, ScriptEvent::TouchPhase::Down);
  EXPECT_FLOAT_EQ(ev[0].x, 100);
  EXPECT_FLOAT_EQ(ev[0].y, 200);
  EXPECT_NEAR(ev[0].time, 0.032f, 1e-6f);
  EXPECT_EQ(ev[1].frame, 3);
  EXPECT_EQ(ev[1].kind, ScriptEvent::Kind::Call);
  EXPECT_EQ(ev[1].name, "Input.Key");
  EXPECT_EQ(ev[1].args, nlohmann::json::array({static_cast<int>(engine::KeyCode::Space), true}));
  // Keys come first within a frame, then the finger.
  EXPECT_EQ(ev[2].frame, 4);
  EXPECT_EQ(ev[2].args[1], false);
  EXPECT_EQ(ev[3].frame, 4);
  EXPECT_EQ(ev[3].touch, ScriptEvent::TouchPhase::Move);
  EXPECT_FLOAT_EQ(ev[3].x, 160);
  EXPECT_EQ(ev[4].frame, 5);
  EXPECT_EQ(ev[4].touch, ScriptEvent::TouchPhase::Up);
  EXPECT_FLOAT_EQ(ev[4].y, 260);  // lifted where it was

  // Played back as a script, the key call presses the key at the same input step.
  RegisterReplayCommands();
  std::string callError;
  ASSERT_TRUE(engine::Commands::Call("Input.Key", ev[1].args, callError)) << callError;
  eng.Frame(0.02f);
  EXPECT_TRUE(engine::Input::GetKeyDown(engine::KeyCode::Space));
  EXPECT_FALSE(engine::Commands::Call("Input.Key", nlohmann::json::array({0, true}), callError));

  const std::vector<std::pair<float, int>> runs{{0.016f, 2}, {0.02f, 3}};
  EXPECT_EQ(recorder.frameTimes(), runs);

  // The written replay reads back: the events as a script, the frame times one per frame.
  const std::string text =
      ReplayText(recorder, 0.016f, 7, {{"k_lastPlayedStage", false, 2, 0}}, {"Stage2", 2, 5, "ab"});
  engine::InputScript script;
  std::string error;
  ASSERT_TRUE(engine::InputScript::Parse(text, "replay.json", script, error)) << error;
  EXPECT_EQ(script.events.size(), 5u);
  EXPECT_EQ(nlohmann::json::parse(text)["prefs"][0]["value"], 2);
  eng.RemoveSystem(&recorder);
}

}  // namespace
}  // namespace app

namespace app {
namespace {

TEST(Recorder, RecordsTheFrameTimeTheGameUsedAndTheScreen) {
  engine::Engine engine;
  engine::Screen::SetSize(540, 960);
  Recorder recorder(/*fromScript=*/true);
  recorder.OnFrameDone(1, 0.016f);
  recorder.OnFrameDone(2, 2.5f);  // a stalled window: the engine ran the frame with its clamp
  engine::Screen::SetSize(1080, 1920);
  ASSERT_EQ(recorder.frameTimes().size(), 2u);
  EXPECT_FLOAT_EQ(recorder.frameTimes()[1].first, engine::Time::maximumDeltaTime());
  EXPECT_EQ(recorder.screenWidth(), 540);
  EXPECT_EQ(recorder.screenHeight(), 960);

  // What it writes reads back: the stalled frame is no longer refused.
  const std::string text = ReplayText(recorder, 0.016f, 7, {}, {"Stage1", 1, 2, "0123456789abcdef"});
  Replay replay;
  std::string error;
  ASSERT_TRUE(LoadReplayText(text, "r.json", replay, error)) << error;
  EXPECT_TRUE(replay.hasScreen);
  EXPECT_EQ(replay.screenWidth, 540);
  EXPECT_EQ(replay.screenHeight, 960);
  ASSERT_EQ(replay.frameTimes.size(), 2u);
}

TEST(ReplayFile, WrongTypesAndUnboundedRunsAreRefusedWithThePath) {
  struct Case {
    const char* what;
    const char* text;
    const char* path;
  };
  const Case cases[] = {
      {"pref type", R"({"events": [], "prefs": [{"key": "k", "type": 5, "value": 1}]})", "/prefs/0/type"},
      {"pref past 32 bits", R"({"events": [], "prefs": [{"key": "k", "value": 4294967297}]})", "/prefs/0/value"},
      {"end scene", R"({"events": [], "end": {"scene": 5, "buildIndex": 1, "frames": 1, "hash": "h"}})", "/end/scene"},
      {"end build index", R"({"events": [], "end": {"scene": "S", "buildIndex": "x", "frames": 1, "hash": "h"}})",
       "/end/buildIndex"},
      {"end frames", R"({"events": [], "end": {"scene": "S", "buildIndex": 1, "frames": 2147483647, "hash": "h"}})",
       "/end/frames"},
      {"huge frame-time runs", R"({"events": [], "frameTimes": [[0.016, 100000000], [0.016, 100000000]]})",
       "/frameTimes/0"},
      {"screen", R"({"events": [], "screen": [0, 960]})", "/screen"},
      {"huge number", R"({"events": [], "seed": 1e400})", "not valid JSON"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Replay replay;
    std::string error;
    EXPECT_FALSE(LoadReplayText(c.text, "r.json", replay, error));
    EXPECT_NE(error.find("r.json"), std::string::npos) << error;
    EXPECT_NE(error.find(c.path), std::string::npos) << error;
    EXPECT_LT(replay.frameTimes.size(), 1000000u) << "refused before the runs are spelled out";
  }
}

}  // namespace
}  // namespace app
