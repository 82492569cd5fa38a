// Game time and the physics step, the pause/resume notification, the seedable random generator
// and the debug log.
#include <gtest/gtest.h>

#include <unistd.h>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "engine/core/Application.h"
#include "engine/core/Component.h"
#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "tests/support/TempDir.h"

namespace engine {
namespace {

// Records what the engine passes to a component on each step. A fixed step that runs while the
// clock is not in fixed-step mode is stored as -1, which fails the later comparison with 0.02.
class Stepper : public Component {
  PF_COMPONENT(Stepper)
 public:
  int fixedSteps = 0;
  std::vector<float> fixedDts;
  std::vector<bool> pauses;
  float updateDt = 0.0f;
  void FixedUpdate() override {
    ++fixedSteps;
    fixedDts.push_back(Time::inFixedTimeStep() ? Time::deltaTime() : -1.0f);
  }
  void Update() override { updateDt = Time::deltaTime(); }
  void OnApplicationPause(bool paused) override { pauses.push_back(paused); }
};

// Time left over after a step is carried into the next frame. Two frames of 0.05 s give two steps
// with 0.01 s left, then three, five in all; six frames of 1/60 s also add up to 0.1 s and five
// steps.
TEST(EngineTime, PhysicsStepsRunEveryFiftiethOfASecondOfGameTime) {
  // Cases: frame time, frames, physics steps expected in total.
  for (auto [dt, frames, steps] :
       {std::tuple{1.0f / 60.0f, 6, 5}, std::tuple{0.05f, 2, 5}, std::tuple{0.02f, 10, 10}}) {
    SCOPED_TRACE(dt);
    // A new engine for each case, so the clock and the carried time start from zero.
    Engine engine;
    Stepper* s = GameObject::Create("S")->AddComponent<Stepper>();
    engine.RunFrames(frames, dt);
    EXPECT_EQ(s->fixedSteps, steps);
    for (float stepDt : s->fixedDts) EXPECT_FLOAT_EQ(stepDt, 0.02f);
    EXPECT_FLOAT_EQ(s->updateDt, dt);  // the frame time comes back after the steps
    EXPECT_NEAR(Time::time(), dt * static_cast<float>(frames), 1e-5f);
    EXPECT_FLOAT_EQ(Time::fixedDeltaTime(), 0.02f);
  }
}

TEST(EngineTime, ALongFrameIsClampedAndRunsAtMostEightSteps) {
  Engine engine;
  Stepper* s = GameObject::Create("S")->AddComponent<Stepper>();
  engine.RunFrames(1, 5.0f);
  // The 5 s frame is first cut to a third of a second, which would still hold 16 steps of 0.02 s;
  // the limit of eight then applies.
  EXPECT_EQ(s->fixedSteps, 8);
  EXPECT_FLOAT_EQ(s->updateDt, 1.0f / 3.0f);
  // The backlog is dropped rather than replayed over the next frames.
  s->fixedSteps = 0;
  // A frame of zero length brings no time of its own, so any step here could only come from time
  // left over by the long frame.
  engine.RunFrames(1, 0.0f);
  EXPECT_EQ(s->fixedSteps, 0);
}

TEST(EngineTime, PauseAndResumeReachEveryActiveComponent) {
  Engine engine;
  Stepper* active = GameObject::Create("Active")->AddComponent<Stepper>();
  GameObject* hidden = GameObject::Create("Hidden");
  Stepper* inactive = hidden->AddComponent<Stepper>();
  // Switched off only after the component was added, so it has been awake once and still must not
  // be told of the pause.
  hidden->SetActive(false);
  engine.RunFrames(1, 0.02f);

  engine.SetApplicationPaused(true);
  EXPECT_TRUE(Application::isPaused());
  engine.SetApplicationPaused(false);
  EXPECT_FALSE(Application::isPaused());
  EXPECT_EQ(active->pauses, (std::vector<bool>{true, false}));
  EXPECT_TRUE(inactive->pauses.empty());
}

TEST(RandomTest, IntegerRangeIsHalfOpenUniformAndRepeatableFromASeed) {
  Engine engine;
  Random::InitState(42);
  std::vector<int> first;
  for (int i = 0; i < 20; ++i) first.push_back(Random::Range(0, 1000));
  // The same seed must restart the sequence from its beginning, even after 20 draws have been
  // taken.
  Random::InitState(42);
  for (int i = 0; i < 20; ++i) EXPECT_EQ(Random::Range(0, 1000), first[static_cast<size_t>(i)]);

  // Cases: lower bound, exclusive upper bound.
  for (auto [lo, hi] : {std::pair{2, 6}, std::pair{-3, 1}, std::pair{0, 2}}) {
    // One counter per value in the range, indexed by distance from the lower bound so that
    // negative bounds work: with -3 to 1, a draw of -3 counts in slot 0.
    std::vector<int> seen(static_cast<size_t>(hi - lo), 0);
    for (int i = 0; i < 4000; ++i) {
      int r = Random::Range(lo, hi);
      ASSERT_GE(r, lo);
      ASSERT_LT(r, hi);
      ++seen[static_cast<size_t>(r - lo)];
    }
    // Every value comes out, each roughly equally often.
    const int expected = 4000 / (hi - lo);
    // The margin is a quarter of the expected count: four values give 1000 ± 250, two give 2000 ±
    // 500. The fixed seed keeps the outcome the same on every run.
    for (int count : seen) EXPECT_NEAR(count, expected, expected / 4);
  }
  // An empty range gives its lower bound.
  EXPECT_EQ(Random::Range(3, 3), 3);
  // Bounds in reverse order count as empty too, so the first argument comes back.
  EXPECT_EQ(Random::Range(5, 2), 5);
}

TEST(RandomTest, InsideUnitSphereFillsTheBallAndNothingOutsideIt) {
  Engine engine;
  Random::InitState(7);
  Vector3 sum;
  int inner = 0;
  std::set<int> octants;
  for (int i = 0; i < 4000; ++i) {
    Vector3 p = Random::insideUnitSphere();
    ASSERT_LE(p.sqrMagnitude(), 1.0f);
    // Tells even filling from crowding at the centre: drawing the radius evenly would put about
    // 2000 of the 4000 points in here.
    if (p.magnitude() < 0.5f) ++inner;
    // One bit per axis, set when that coordinate is positive, gives a number from 0 to 7: (0.2,
    // -0.1, 0.4) gives 1 + 4 = 5.
    octants.insert((p.x > 0) | (p.y > 0) << 1 | (p.z > 0) << 2);
    sum = sum + p;
  }
  EXPECT_EQ(octants.size(), 8u);
  EXPECT_LT((sum / 4000.0f).magnitude(), 0.05f);
  // Uniform in volume: an eighth of the points lie within half the radius.
  EXPECT_NEAR(inner, 500, 100);
}

TEST(DebugLog, EachMessageIsOneLineExactlyAsWrittenInTheHistoryAndTheLogFile) {
  const ::tests::TempDir temp("pathfall-log");
  const std::string file = (temp.path() / "debug.txt").string();
  // Declared after the temporary directory, so the engine is destroyed before the directory is.
  Engine engine;
  Debug::SetLogFile(file);
  Debug::Log("(Analytics) LevelStarted: 1");
  Debug::LogWarning("a warning");
  Debug::LogError("an error");
  Debug::SetLogFile("");

  // Comparing the whole list also shows that a new engine starts with an empty history and that
  // warnings and errors get no prefix.
  EXPECT_EQ(Debug::History(), (std::vector<std::string>{"(Analytics) LevelStarted: 1", "a warning", "an error"}));
  EXPECT_TRUE(Debug::HistoryContains("LevelStarted: 1"));
  EXPECT_FALSE(Debug::HistoryContains("LevelPassed"));
  std::ifstream in(file);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(text, "(Analytics) LevelStarted: 1\na warning\nan error\n");
}

// A long session logs without end; the history keeps the newest lines only, in order.
TEST(DebugLog, TheHistoryKeepsTheNewestLinesAndStaysBounded) {
  Engine engine;
  Debug::SetEchoToStdout(false);
  // Several times the kept amount, so old lines must be dropped repeatedly; the extra 3 ends the
  // run off a round multiple.
  const size_t total = 5 * Debug::kHistoryLines + 3;
  size_t largest = 0;
  for (size_t i = 0; i < total; ++i) {
    Debug::Log("line " + std::to_string(i));
    // Measured after every line, since the size at the end alone could hide a larger one along the
    // way.
    largest = std::max(largest, Debug::History().size());
  }
  // The history may grow to twice the kept amount, so its exact size is not fixed; the checks
  // below work from the actual size.
  EXPECT_LE(largest, 2 * Debug::kHistoryLines);
  const auto& history = Debug::History();
  ASSERT_GE(history.size(), Debug::kHistoryLines);
  EXPECT_EQ(history.back(), "line " + std::to_string(total - 1));
  EXPECT_EQ(history.front(), "line " + std::to_string(total - history.size())) << "the newest lines, none missing";
}

}  // namespace
}  // namespace engine
