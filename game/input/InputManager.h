#pragma once
// One-finger touch tracking. The touch surface reports pointer down and up; the manager takes the
// first of the platform's active fingers, raises a start event, a continue event every frame while
// the finger stays down, and an end event when it lifts. Records are in screen widths.
#include <cstdint>
#include <functional>

#include "engine/core/Event.h"
#include "engine/math/Vector3.h"
#include "game/base/MonoSingleton.h"

namespace game {

class InputManager : public MonoSingleton<InputManager> {
  PF_COMPONENT(InputManager)

 public:
  enum class TouchState : int32_t {
    Start = 0,     ///< a finger has just been taken for tracking; the start event has been raised
    Continue = 1,  ///< the tracked finger is down; a continue event is raised every frame
    End = 2,       ///< the tracked finger has lifted; the end event has been raised
    None = 3,      ///< no finger is tracked
  };

  /// A touch record: positions are pixels divided by the screen width (x 0..1, y 0..height/width,
  /// z always 0). Passed and stored by value.
  struct TouchData {
    engine::Vector3 initialPos;     ///< where the touch started
    engine::Vector3 currentPos;     ///< where the finger is now
    engine::Vector3 absoluteDelta;  ///< currentPos − initialPos
    engine::Vector3 frameDelta;     ///< currentPos − the trailing position (before this frame's update)
  };

  /// A touch event callback.
  using TouchDelegate = std::function<void(TouchData)>;

  /// Time constant (s, 0..1) with which the trailing position follows the finger; 0: no smoothing.
  float frameDeltaSmoothing = 0.0f;

  engine::Event<TouchData> TouchStartEvent;     ///< a finger was taken for tracking
  engine::Event<TouchData> TouchContinueEvent;  ///< every frame while the tracked finger is down
  engine::Event<TouchData> TouchEndEvent;       ///< the tracked finger lifted

  /// Current state of the tracked touch.
  TouchState touchState = TouchState::None;
  /// Tracked finger's position in pixels (origin bottom-left, z = 0); keeps its last value.
  engine::Vector3 fingerScreenPos;
  /// The record last raised; all zero at creation and one frame after the end.
  TouchData touchData{};

  /// Takes the first active finger for tracking and raises the start event (surface pointer down).
  void OnPointerDown();
  /// Ends the touch if the tracked finger's touch has ended (surface pointer up).
  void OnPointerUp();
  /// The record for the tracked finger at this moment; all zero when no finger is tracked.
  TouchData GenerateTouchData() const;

  void Fields(engine::FieldVisitor& v) override;
  bool Validate(std::string& error) override;
  void Awake() override;
  void Update() override;

 private:
  /// Screen position of the tracked finger in pixels, z = 0.
  engine::Vector3 TrackedFingerPixels() const;
  /// Pixels divided by the screen width on both axes.
  static engine::Vector3 Normalise(engine::Vector3 pixels);
  void RaiseContinue();

  engine::Vector3 initialTouchPos;
  engine::Vector3 trailingTouchPos;
  /// The tracked finger (the platform's finger id), or kNoFinger.
  int activeFinger = kNoFinger;
  static constexpr int kNoFinger = -1;
};

using TouchData = InputManager::TouchData;
using TouchState = InputManager::TouchState;
using TouchDelegate = InputManager::TouchDelegate;

}  // namespace game
