#pragma once
// For test scenes: moves and turns its object on the ground plane like a virtual joystick. The
// drag since the finger went down is the stick (a tenth of the screen's width is full input; the
// screen's x drives world x, its y world z); the object turns towards the smoothed input and walks
// forward, staying inside the square -4..4 in x and z.
#include "engine/core/Component.h"
#include "engine/math/Vector3.h"
#include "game/input/InputManager.h"

namespace game {

class SimpleController : public engine::MonoBehaviour {
  PF_COMPONENT(SimpleController)

 public:
  /// World units per second at full input; set in the scene.
  float movementSpeed = 0.0f;
  /// Each frame the rotation moves frame time × rotationSpeed of the way to the input direction.
  float rotationSpeed = 0.0f;
  /// Input direction and strength from the current drag: length at most 1, y always 0.
  engine::Vector3 targetInput;
  /// targetInput smoothed over time.
  engine::Vector3 smoothInput;

  /// The drag so far becomes the input.
  void OnTouchContinue(TouchData data);
  /// The finger lifted: the input falls back to zero.
  void OnTouchEnd(TouchData data);

  void Fields(engine::FieldVisitor& v) override;
  void Start() override;
  void LateUpdate() override;

 private:
  static constexpr float kFullInputDrag = 0.1f;  // screen widths
  static constexpr float kSmoothing = 10.0f;
  static constexpr float kStopBelow = 0.001f;
  static constexpr float kBound = 4.0f;
};

}  // namespace game
