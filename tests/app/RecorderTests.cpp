// The replay recorder on its own: what a person's finger does becomes touch events at the frames
// the input step saw them, with each frame's time, and the frame times are run-length coded.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "app/Replay.h"
#include "engine/StandardEngine.h"
#include "engine/core/Commands.h"
#include "engine/core/Engine.h"
#include "engine/input/Input.h"

namespace app {
namespace {

using engine::ScriptEvent;

TEST(Recorder, TurnsTheFingerSeenByTheInputStepIntoTouchEvents) {
  engine::Input::Reset();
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
  engine::Input::Reset();
}

}  // namespace
}  // namespace app
