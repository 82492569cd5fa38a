/*
 * Checks how InputManager turns fingers and pointer callbacks into a single tracked touch with
 * start, continue and end events. Tests inject finger changes, apply them with Input::Update, call
 * the pointer callback by hand and run a frame, whose update raises a continue or clears an ended
 * touch. The callback must come after Input::Update because the manager looks at the applied
 * finger state. TouchRecorder listens to the three events and keeps a copy of each, which the
 * tests compare afterwards.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/input/Input.h"
#include "game/input/InputManager.h"
#include "tests/game/app/GameTestFixture.h"

namespace game {
namespace {

using engine::Input;
using engine::Vector2;
using engine::Vector3;

// Every touch event heard, with the manager's state at the moment of the call.
class TouchRecorder : public engine::MonoBehaviour {
  PF_COMPONENT(TouchRecorder)

 public:
  enum Kind { Start, Continue, End };
  // State and finger position are copied at the call because they do not last: End, for example,
  // is already None after the next update.
  struct Heard {
    Kind kind;
    TouchData data;
    TouchState state;
    Vector3 fingerScreenPos;
  };
  std::vector<Heard> heard;

  // Subscribes at once, not in Start, so a touch that begins before the first frame is heard too.
  // The manager pointer is set first because Record reads from it.
  void Listen(InputManager* im) {
    manager = im;
    im->TouchStartEvent.Subscribe(this, &TouchRecorder::OnStart);
    im->TouchContinueEvent.Subscribe(this, &TouchRecorder::OnContinue);
    im->TouchEndEvent.Subscribe(this, &TouchRecorder::OnEnd);
  }
  int Count(Kind k) const {
    int n = 0;
    for (const Heard& h : heard) n += h.kind == k;
    return n;
  }

 private:
  void Record(Kind k, TouchData d) { heard.push_back({k, d, manager->touchState, manager->fingerScreenPos}); }
  void OnStart(TouchData d) { Record(Start, d); }
  void OnContinue(TouchData d) { Record(Continue, d); }
  void OnEnd(TouchData d) { Record(End, d); }
  InputManager* manager = nullptr;
};

// In screen widths the tolerance is a hundredth of a pixel on a screen 1000 pixels wide.
void ExpectVec(Vector3 actual, Vector3 expected, const char* what) {
  EXPECT_NEAR(actual.x, expected.x, 1e-5f) << what;
  EXPECT_NEAR(actual.y, expected.y, 1e-5f) << what;
  EXPECT_NEAR(actual.z, expected.z, 1e-5f) << what;
}

// Compares exactly, since a cleared record has to be reset to zero and not merely be close to it.
bool IsZero(const TouchData& d) {
  return d.initialPos == Vector3::zero() && d.currentPos == Vector3::zero() && d.absoluteDelta == Vector3::zero() &&
         d.frameDelta == Vector3::zero();
}

// Frames as the engine runs them: the input step (fingers, then the surface's pointer callbacks),
// then the per-frame updates.
class InputManagerTest : public testing::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    // A width of 1000 keeps the numbers easy: 250 px is 0.25. Heights are divided by the width as
    // well, so 500 px up is 0.5 although the screen is 2000 high.
    engine::Screen::SetSize(1000, 2000);
    engine::GameObject* go = engine::GameObject::Create("InputManager");
    manager = go->AddComponent<InputManager>();
    recorder = go->AddComponent<TouchRecorder>();
    recorder->Listen(manager);
  }
  // One frame: injected fingers apply, then the surface hears `pointer` (if any), then updates.
  enum Pointer { kNone, kDown, kUp };
  void Step(Pointer pointer = kNone) {
    Input::Update();
    if (pointer == kDown) manager->OnPointerDown();
    if (pointer == kUp) manager->OnPointerUp();
    Frames(1);
  }
  // Runs a whole frame, so an accepted touch has already raised its start and one continue when
  // this returns.
  void Down(int id, Vector2 px) {
    Input::InjectFingerDown(id, px);
    Step(kDown);
  }

  InputManager* manager = nullptr;
  TouchRecorder* recorder = nullptr;
};

TEST_F(InputManagerTest, StillTapRaisesStartContinuesAndEndThenClears) {
  EXPECT_EQ(manager->touchState, TouchState::None);
  EXPECT_TRUE(IsZero(manager->touchData));

  // Finger 3 shows that the tracked finger need not have id 0. The steps are written out instead
  // of calling Down, so that the start can be examined before the frame's update moves the state
  // to Continue.
  Input::InjectFingerDown(3, {250, 500});
  Input::Update();
  manager->OnPointerDown();
  ASSERT_EQ(recorder->heard.size(), 1u);
  const auto& start = recorder->heard[0];
  EXPECT_EQ(start.kind, TouchRecorder::Start);
  EXPECT_EQ(start.state, TouchState::Start);
  ExpectVec(start.data.initialPos, {0.25f, 0.5f, 0}, "start initialPos");
  ExpectVec(start.data.currentPos, start.data.initialPos, "start currentPos");
  EXPECT_EQ(start.data.absoluteDelta, Vector3::zero());
  EXPECT_EQ(start.data.frameDelta, Vector3::zero());
  ExpectVec(start.fingerScreenPos, {250, 500, 0}, "fingerScreenPos at start");
  Frames(1);
  Step();
  Step();
  // One continue comes from the frame of the down itself and two from the steps after it, even
  // though the finger never moved.
  EXPECT_EQ(recorder->Count(TouchRecorder::Continue), 3);
  for (const auto& h : recorder->heard)
    if (h.kind == TouchRecorder::Continue) {
      EXPECT_EQ(h.state, TouchState::Continue);
      EXPECT_EQ(h.data.absoluteDelta, Vector3::zero());
      EXPECT_EQ(h.data.frameDelta, Vector3::zero());
    }

  // The finger slides to (400, 300) as it lifts: the end record holds the lift position.
  Input::InjectFingerUp(3, {400, 300});
  Input::Update();
  manager->OnPointerUp();
  // The end is raised inside OnPointerUp, before another frame has run.
  ASSERT_EQ(recorder->Count(TouchRecorder::End), 1);
  const auto& end = recorder->heard.back();
  EXPECT_EQ(end.state, TouchState::End);
  ExpectVec(end.data.currentPos, {0.4f, 0.3f, 0}, "end currentPos");
  // 400 px less 250 px is 0.15 widths, and 300 px less 500 px is -0.2. As the finger had been
  // still, the trailing position was still at the start and both deltas agree.
  ExpectVec(end.data.absoluteDelta, {0.15f, -0.2f, 0}, "end absoluteDelta");
  ExpectVec(end.data.frameDelta, {0.15f, -0.2f, 0}, "end frameDelta (trailing left at the start)");
  ExpectVec(end.fingerScreenPos, {400, 300, 0}, "fingerScreenPos at end");
  EXPECT_EQ(manager->touchState, TouchState::End);

  Frames(1);  // the next update clears the record without an event
  EXPECT_EQ(manager->touchState, TouchState::None);
  EXPECT_TRUE(IsZero(manager->touchData));
  ExpectVec(manager->fingerScreenPos, {400, 300, 0}, "fingerScreenPos after the end");
  // One start, three continues and one end make five; neither the clearing update nor an idle
  // frame adds to them.
  EXPECT_EQ(recorder->heard.size(), 5u);
  Step();
  EXPECT_EQ(recorder->heard.size(), 5u);
}

TEST_F(InputManagerTest, SteadyMotionGivesOneFrameOfMovementAsFrameDelta) {
  Down(0, {100, 100});
  for (int i = 1; i <= 5; ++i) {
    Input::InjectFingerMove(0, {100.0f + 10.0f * static_cast<float>(i), 100});
    Step();
  }
  std::vector<TouchData> continues;
  for (const auto& h : recorder->heard)
    if (h.kind == TouchRecorder::Continue) continues.push_back(h.data);
  ASSERT_EQ(continues.size(), 6u);  // one at the down frame's update, then one per move
  EXPECT_EQ(continues[0].frameDelta, Vector3::zero());
  // Each move of 10 px is 0.01 widths. frameDelta stays at that value, while absoluteDelta grows
  // from the start to 0.05 at the fifth move.
  for (size_t i = 1; i < continues.size(); ++i) {
    ExpectVec(continues[i].frameDelta, {0.01f, 0, 0}, "frameDelta");
    ExpectVec(continues[i].absoluteDelta, {0.01f * static_cast<float>(i), 0, 0}, "absoluteDelta");
  }
}

// With smoothing the trailing position closes the gap by e^(−dt/τ) per frame, so a finger that
// jumps and then holds still sees frameDelta shrink by that factor every frame.
TEST_F(InputManagerTest, SmoothedTrailingPositionFollowsWithItsTimeConstant) {
  manager->frameDeltaSmoothing = 0.25f;
  Down(0, {0, 0});
  Input::InjectFingerMove(0, {500, 0});
  Step();
  std::vector<float> dx;
  for (int i = 0; i < 4; ++i) Step();
  for (const auto& h : recorder->heard)
    if (h.kind == TouchRecorder::Continue) dx.push_back(h.data.frameDelta.x);
  // The frame of the down, the frame of the jump and four frames of holding still.
  ASSERT_EQ(dx.size(), 6u);
  // The delta is taken before the trailing position moves, so the jump of 500 px first shows in
  // full as 0.5 and the decay begins with the following entry.
  EXPECT_FLOAT_EQ(dx[1], 0.5f);
  const float factor = std::exp(-testing::kFrame / 0.25f);
  for (size_t i = 2; i < dx.size(); ++i) EXPECT_NEAR(dx[i], dx[i - 1] * factor, 1e-5f);
}

TEST_F(InputManagerTest, PositionsAreInScreenWidths) {
  engine::Screen::SetSize(1080, 1920);
  Down(0, {1080, 1920});
  // On a portrait screen y goes above 1. Dividing both axes by the width keeps equal pixel
  // distances equal in either direction.
  ExpectVec(manager->touchData.currentPos, {1.0f, 1920.0f / 1080.0f, 0}, "top-right corner");
  EXPECT_NEAR(manager->touchData.currentPos.y, 1.78f, 0.005f);
}

TEST_F(InputManagerTest, OnlyTheTrackedFingerCounts) {
  Down(1, {100, 100});
  Step();
  const size_t before = recorder->heard.size();
  Down(2, {800, 800});  // the second finger's down raises no start
  EXPECT_EQ(recorder->Count(TouchRecorder::Start), 1);
  Input::InjectFingerUp(2);
  Step(kUp);  // nor does its lift end anything
  EXPECT_EQ(recorder->Count(TouchRecorder::End), 0);
  // The first touch carries on through the other finger's down and lift, and its continues keep
  // coming.
  EXPECT_EQ(manager->touchState, TouchState::Continue);
  ExpectVec(manager->fingerScreenPos, {100, 100, 0}, "still the first finger");
  EXPECT_GT(recorder->heard.size(), before);

  Input::InjectFingerDown(2, {800, 800});
  Step(kDown);
  Input::InjectFingerUp(1);
  Step(kUp);  // the tracked finger lifts while the second stays down
  EXPECT_EQ(recorder->Count(TouchRecorder::End), 1);
  // The finger that stays down is not taken over as a new touch.
  EXPECT_EQ(recorder->Count(TouchRecorder::Start), 1);
  EXPECT_EQ(manager->touchState, TouchState::None);  // the same frame's update already cleared
}

TEST_F(InputManagerTest, PointerCallsThatDoNotFitChangeNothing) {
  // A pointer down with no finger on the platform.
  manager->OnPointerDown();
  EXPECT_EQ(manager->touchState, TouchState::None);
  EXPECT_TRUE(recorder->heard.empty());
  // A pointer up while the tracked finger is still down.
  Down(0, {10, 10});
  manager->OnPointerUp();
  // The state is already Continue because Down ran a frame; the unfitting pointer up leaves it so.
  EXPECT_EQ(manager->touchState, TouchState::Continue);
  EXPECT_EQ(recorder->Count(TouchRecorder::End), 0);
  Step();
  // One continue from Down and one from this step: the touch lives on after the refused pointer
  // up.
  EXPECT_EQ(recorder->Count(TouchRecorder::Continue), 2);
}

TEST_F(InputManagerTest, ADownBeforeTheClearingFrameStartsAgainAtOnce) {
  Down(0, {10, 10});
  Input::InjectFingerUp(0);
  Input::Update();
  manager->OnPointerUp();
  ASSERT_EQ(manager->touchState, TouchState::End);
  // No frame runs between the lift and this down, so the manager is still in End when the new
  // finger arrives. Waiting for the clearing update would lose this start.
  Input::InjectFingerDown(5, {20, 20});
  Input::Update();
  manager->OnPointerDown();
  EXPECT_EQ(manager->touchState, TouchState::Start);
  EXPECT_EQ(recorder->Count(TouchRecorder::Start), 2);
  Frames(1);
  EXPECT_EQ(manager->touchState, TouchState::Continue);
  // 20 px is 0.02, the position of finger 5; a record left over from the first touch would show
  // 0.01.
  ExpectVec(manager->touchData.initialPos, {0.02f, 0.02f, 0}, "the new touch");
}

TEST_F(InputManagerTest, SmoothingOutsideItsRangeIsRefused) {
  struct Case {
    float value;
    bool ok;
  };
  // Both ends of the range from 0 to 1 are allowed. NaN has its own case because every ordered
  // comparison with it is false, so a check only for below 0 or above 1 would let it through.
  for (Case c :
       {Case{0, true}, Case{0.4f, true}, Case{1, true}, Case{-0.1f, false}, Case{1.5f, false}, Case{NAN, false}}) {
    manager->frameDeltaSmoothing = c.value;
    std::string error;
    EXPECT_EQ(manager->Validate(error), c.ok) << c.value;
    if (!c.ok) {
      // The message has to name the field, so that whoever reads it knows which setting to change.
      EXPECT_NE(error.find("frameDeltaSmoothing"), std::string::npos);
    }
  }
}

}  // namespace
}  // namespace game
