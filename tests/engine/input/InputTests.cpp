// Finger tracking, the pointer and the keyboard: what one input step makes of the queued events.
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/input/Input.h"

namespace {

using engine::Input;
using engine::KeyCode;
using engine::TouchPhase;
using engine::Vector2;

class InputTest : public ::testing::Test {
 protected:
  // gtest builds a new fixture for each test, so fingers, keys and queued events never carry over
  // from one test to the next. The static Input calls take no engine argument and act on this one
  // while it is the current engine.
  engine::Engine engine_;
};

TEST_F(InputTest, FingersKeepPlatformOrderAndLeaveTheStepAfterTheyEnd) {
  // The higher id goes down first, so a list sorted by id would fail the index checks below.
  Input::InjectFingerDown(7, {10, 20});
  Input::InjectFingerDown(3, {30, 40});
  Input::Update();
  ASSERT_EQ(Input::touchCount(), 2);
  EXPECT_EQ(Input::GetTouch(0).fingerId, 7);
  EXPECT_EQ(Input::GetTouch(1).fingerId, 3);
  EXPECT_TRUE(Input::GetTouch(0).began());
  // No mouse event was queued: a finger going down is enough to press button 0.
  EXPECT_TRUE(Input::GetMouseButtonDown(0));

  Input::InjectFingerMove(3, {35, 50});
  // Events for two different fingers fit in one step, so the move of 3 and the up of 7 both show
  // after a single Update.
  Input::InjectFingerUp(7);
  Input::Update();
  ASSERT_EQ(Input::touchCount(), 2);
  EXPECT_TRUE(Input::FindTouch(7)->ended());
  const engine::Touch* moved = Input::FindTouch(3);
  EXPECT_EQ(moved->phase, TouchPhase::Moved);
  // The delta is the new position minus the last one, (35 - 30, 50 - 40) = (5, 10), while the
  // start position stays where the finger went down.
  EXPECT_EQ(moved->deltaPosition, Vector2(5, 10));
  EXPECT_EQ(moved->startPosition, Vector2(30, 40));
  // Finger 7 went down at x = 10 and ends in this step, so 35 can only come from finger 3.
  EXPECT_EQ(Input::mousePosition().x, 35.0f);

  Input::Update();
  ASSERT_EQ(Input::touchCount(), 1);
  EXPECT_EQ(Input::GetTouch(0).fingerId, 3);
  // With nothing queued for it, a finger that is still down falls back from Moved to Stationary.
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Stationary);
}

TEST_F(InputTest, DownAndUpBetweenTwoFramesShowAsTwoSteps) {
  Input::InjectFingerDown(1, {5, 5});
  Input::InjectFingerUp(1, {8, 5});
  Input::Update();
  ASSERT_NE(Input::FindTouch(1), nullptr);
  EXPECT_TRUE(Input::FindTouch(1)->began());
  EXPECT_EQ(Input::FindTouch(1)->position, Vector2(8, 5));  // a move applies at once
  EXPECT_EQ(Input::queuedEventCount(), 1);                  // the up waits for the next step
  Input::Update();
  ASSERT_NE(Input::FindTouch(1), nullptr);
  EXPECT_EQ(Input::FindTouch(1)->phase, TouchPhase::Ended);
  EXPECT_EQ(Input::FindTouch(1)->position, Vector2(8, 5));
  EXPECT_TRUE(Input::GetMouseButtonUp(0));
  Input::Update();
  EXPECT_EQ(Input::touchCount(), 0);
}

TEST_F(InputTest, MouseLeftButtonIsOneMoreFinger) {
  Input::InjectFingerDown(4, {100, 100});
  // The button event carries no position, so the move has to be queued first for the mouse finger
  // to begin at (300, 600).
  Input::InjectMouseMove({300, 600});
  Input::InjectMouseButton(0, true);
  Input::Update();
  ASSERT_EQ(Input::touchCount(), 2);
  const engine::Touch* mouse = Input::FindTouch(Input::kMouseFingerId);
  ASSERT_NE(mouse, nullptr);
  EXPECT_EQ(mouse->position, Vector2(300, 600));
  Input::InjectMouseMove({310, 590});
  Input::InjectMouseButton(0, false);
  Input::Update();
  EXPECT_TRUE(Input::FindTouch(Input::kMouseFingerId)->ended());
  EXPECT_EQ(Input::FindTouch(Input::kMouseFingerId)->position, Vector2(310, 590));
  EXPECT_TRUE(Input::GetMouseButton(0));  // finger 4 still holds button 0
}

TEST_F(InputTest, WheelTurnsAddUpWithinAStepAndAreNeverHeldBack) {
  // A click whose up waits for the next step does not hold back the turns queued after it.
  Input::InjectMouseButton(0, true);
  Input::InjectMouseButton(0, false);
  Input::InjectMouseScroll({0, 1});
  Input::InjectMouseScroll({0.5f, 2});
  Input::Update();
  // The two turns add per axis: x is 0 + 0.5 and y is 1 + 2.
  EXPECT_EQ(Input::mouseScrollDelta(), Vector2(0.5f, 3));
  EXPECT_TRUE(Input::GetMouseButton(0));
  Input::Update();  // the click's up; no turn in this step
  EXPECT_EQ(Input::mouseScrollDelta(), Vector2(0, 0));
  EXPECT_FALSE(Input::GetMouseButton(0));
  Input::InjectMouseScroll({0, -1});
  Input::Update();
  EXPECT_EQ(Input::mouseScrollDelta(), Vector2(0, -1));
  // The scroll is cleared by Reset itself, with no Update in between.
  Input::Reset();
  EXPECT_EQ(Input::mouseScrollDelta(), Vector2(0, 0));
}

TEST_F(InputTest, CancelAllFingersEndsEveryFinger) {
  Input::InjectFingerDown(1, {1, 1});
  Input::InjectFingerDown(2, {2, 2});
  Input::Update();
  Input::CancelAllFingers();
  Input::Update();
  // Cancelled fingers stay listed for the step that reports them, just as ended ones do, yet they
  // no longer hold button 0.
  ASSERT_EQ(Input::touchCount(), 2);
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Canceled);
  EXPECT_EQ(Input::GetTouch(1).phase, TouchPhase::Canceled);
  EXPECT_FALSE(Input::GetMouseButton(0));
}

TEST_F(InputTest, KeysChangeOncePerStep) {
  // One row is one step: the events queued before a single Update, then what the three queries
  // must return after it. Rows build on each other, so the release held back in the first row
  // surfaces in the second, which queues nothing.
  struct Step {
    std::vector<std::pair<KeyCode, bool>> events;
    bool held, down, up;
  };
  // Space: pressed and released between two frames, then a repeated down and a stray up.
  const std::vector<Step> steps = {
      {{{KeyCode::Space, true}, {KeyCode::Space, false}}, true, true, false},   {{}, false, false, true},
      {{{KeyCode::Space, true}, {KeyCode::Space, true}}, true, true, false},    {{}, true, false, false},
      {{{KeyCode::Space, false}, {KeyCode::Space, false}}, false, false, true}, {{}, false, false, false},
  };
  for (size_t i = 0; i < steps.size(); ++i) {
    for (auto [key, down] : steps[i].events) Input::InjectKey(key, down);
    Input::Update();
    EXPECT_EQ(Input::GetKey(KeyCode::Space), steps[i].held) << "step " << i;
    EXPECT_EQ(Input::GetKeyDown(KeyCode::Space), steps[i].down) << "step " << i;
    EXPECT_EQ(Input::GetKeyUp(KeyCode::Space), steps[i].up) << "step " << i;
    // R is never injected, so it must stay up whatever Space does.
    EXPECT_FALSE(Input::GetKey(KeyCode::R)) << "step " << i;
  }
}

TEST_F(InputTest, KeysAreIndependentAndResetClearsThem) {
  Input::InjectKey(KeyCode::R, true);
  Input::InjectKey(KeyCode::Escape, true);
  Input::InjectKey(KeyCode::None, true);  // not a key: ignored
  Input::Update();
  EXPECT_TRUE(Input::GetKeyDown(KeyCode::R));
  EXPECT_TRUE(Input::GetKeyDown(KeyCode::Escape));
  EXPECT_FALSE(Input::GetKey(KeyCode::None));
  Input::Reset();
  EXPECT_FALSE(Input::GetKey(KeyCode::R));
  Input::Update();
  EXPECT_FALSE(Input::GetKeyUp(KeyCode::R));  // a reset forgets; it does not release
}

// Each engine has fingers and keys of its own: a second one starts with none, and what is queued
// on it never reaches the first.
TEST_F(InputTest, AnotherEngineHasItsOwnFingersAndKeys) {
  Input::InjectFingerDown(1, {10, 10});
  Input::InjectKey(KeyCode::R, true);
  Input::Update();
  {
    // While this engine lives, the Input calls act on it; when the block ends and destroys it,
    // they act on the fixture's engine again.
    engine::Engine other;
    EXPECT_EQ(Input::touchCount(), 0);
    EXPECT_FALSE(Input::GetKey(KeyCode::R));
    EXPECT_FALSE(Input::GetMouseButton(0));
    Input::InjectFingerDown(2, {20, 20});
    // Finger 1 is down only on the first engine. The up adds no touch here, and had it leaked
    // across, the Stationary check at the end would fail.
    Input::InjectFingerUp(1);
    Input::Update();
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).fingerId, 2);
  }
  Input::Update();
  ASSERT_EQ(Input::touchCount(), 1);
  EXPECT_EQ(Input::GetTouch(0).fingerId, 1);
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Stationary);
  EXPECT_TRUE(Input::GetKey(KeyCode::R));
}

}  // namespace
