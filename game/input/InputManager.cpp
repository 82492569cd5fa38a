/*
 * Turns pointer down and up calls into one tracked touch. A down takes a finger and raises the
 * start event, Update then raises a continue event per frame, and an up raises the end event and
 * frees the finger. The state set by a pointer call is moved on by the next Update, so Start and
 * End stay visible until then.
 */
#include "game/input/InputManager.h"

#include <string>

#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "game/toolkit/KavriUtilities.h"

namespace game {

using engine::Input;
using engine::Vector3;

void InputManager::Fields(engine::FieldVisitor& v) {
  v("frameDeltaSmoothing", frameDeltaSmoothing);
  v("touchState", touchState);
  v("fingerScreenPos", fingerScreenPos);
}

bool InputManager::Validate(std::string& error) {
  if (frameDeltaSmoothing >= 0.0f && frameDeltaSmoothing <= 1.0f) return true;
  error = "frameDeltaSmoothing must lie in 0..1 (seconds), got " + std::to_string(frameDeltaSmoothing);
  return false;
}

void InputManager::Awake() {
  MonoSingleton::Awake();
  // The platform tracks fingers from the start; there is nothing to switch on.
  activeFinger = kNoFinger;
  touchState = TouchState::None;
  touchData = TouchData{};
  initialTouchPos = Vector3::zero();
  trailingTouchPos = Vector3::zero();
}

// Both axes are divided by the width, so a drag of equal pixels gives equal deltas in x and y. On
// a 1000 by 2000 screen, pixel (500, 1000) becomes (0.5, 1.0).
Vector3 InputManager::Normalise(Vector3 pixels) {
  const float w = static_cast<float>(engine::Screen::width());
  return {pixels.x / w, pixels.y / w, 0.0f};
}

Vector3 InputManager::TrackedFingerPixels() const {
  const engine::Touch* t = Input::FindTouch(activeFinger);
  if (!t) return fingerScreenPos;  // the platform dropped the finger: keep the last position
  return {t->position.x, t->position.y, 0.0f};
}

InputManager::TouchData InputManager::GenerateTouchData() const {
  if (activeFinger == kNoFinger) return TouchData{};
  const Vector3 current = Normalise(TrackedFingerPixels());
  return {initialTouchPos, current, current - initialTouchPos, current - trailingTouchPos};
}

void InputManager::OnPointerDown() {
  if (activeFinger != kNoFinger) return;  // a second finger never takes over
  if (Input::touchCount() == 0) return;
  const engine::Touch& first = Input::GetTouch(0);
  activeFinger = first.fingerId;
  touchState = TouchState::Start;
  fingerScreenPos = {first.position.x, first.position.y, 0.0f};
  initialTouchPos = Normalise(fingerScreenPos);
  // Starting the trailing position on the finger makes the start event's frame delta zero.
  trailingTouchPos = initialTouchPos;
  touchData = GenerateTouchData();
  if (TouchStartEvent.HasSubscribers()) TouchStartEvent.Raise(touchData);
}

void InputManager::Update() {
  switch (touchState) {
    case TouchState::End:
      // The end record is kept until this Update, then cleared without raising an event.
      touchState = TouchState::None;
      touchData = TouchData{};
      return;
    case TouchState::Start:
      touchState = TouchState::Continue;
      RaiseContinue();
      return;
    case TouchState::Continue:
      RaiseContinue();
      return;
    case TouchState::None:
      return;
  }
}

void InputManager::RaiseContinue() {
  fingerScreenPos = TrackedFingerPixels();
  const TouchData data = GenerateTouchData();
  touchData = data;
  if (TouchContinueEvent.HasSubscribers()) TouchContinueEvent.Raise(data);
  // The trailing position moves only after the subscribers have seen this frame's delta.
  if (frameDeltaSmoothing > 0.0f) {
    // The time constant becomes a decay rate: 0.1 s gives 10 per second. Zero would divide by
    // zero, so it takes the other branch, where frameDelta is simply the movement since the last
    // raise.
    trailingTouchPos =
        KavriUtilities::Decay(trailingTouchPos, data.currentPos, 1.0f / frameDeltaSmoothing, engine::Time::deltaTime());
  } else {
    trailingTouchPos = data.currentPos;
  }
}

void InputManager::OnPointerUp() {
  if (activeFinger == kNoFinger) return;
  const engine::Touch* t = Input::FindTouch(activeFinger);
  if (!t || !t->ended()) return;  // another finger lifted, or ours is still down
  // Must run before activeFinger is cleared, as without a tracked finger the record would be all
  // zero.
  touchData = GenerateTouchData();
  fingerScreenPos = {t->position.x, t->position.y, 0.0f};
  // Freed before the event is raised, so subscribers already see the End state and no tracked
  // finger.
  activeFinger = kNoFinger;
  touchState = TouchState::End;
  if (TouchEndEvent.HasSubscribers()) TouchEndEvent.Raise(touchData);
}

}  // namespace game
