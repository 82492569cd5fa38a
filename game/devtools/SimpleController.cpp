/*
 * Steers an object from touch drags. The touch handlers only set the wanted input; LateUpdate
 * smooths it and does the moving, so the object glides to a stop after the finger lifts.
 */
#include "game/devtools/SimpleController.h"

#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/math/Mathf.h"
#include "engine/math/Quaternion.h"
#include "game/toolkit/KavriUtilities.h"

namespace game {

using engine::Mathf;
using engine::Quaternion;
using engine::Vector3;

void SimpleController::Fields(engine::FieldVisitor& v) {
  v("movementSpeed", movementSpeed);
  v("rotationSpeed", rotationSpeed);
  v("targetInput", targetInput);
  v("smoothInput", smoothInput);
}

void SimpleController::Start() {
  InputManager* input = InputManager::instance().Get();
  if (!input) return;
  input->TouchContinueEvent.Subscribe(this, &SimpleController::OnTouchContinue);
  input->TouchEndEvent.Subscribe(this, &SimpleController::OnTouchEnd);
}

void SimpleController::OnTouchContinue(TouchData data) {
  Vector3 a = data.absoluteDelta;
  // Shortens a long drag without changing its direction. A drag of 0.05 to the right gives x =
  // 0.5; one of 0.2 is cut to 0.1 and gives 1.
  if (a.magnitude() > kFullInputDrag) a = a.normalized() * kFullInputDrag;
  targetInput = Vector3(a.x / kFullInputDrag, 0.0f, a.y / kFullInputDrag);
}

void SimpleController::OnTouchEnd(TouchData) { targetInput = Vector3::zero(); }

void SimpleController::LateUpdate() {
  const float dt = engine::Time::deltaTime();
  smoothInput = KavriUtilities::Decay(smoothInput, targetInput, kSmoothing, dt);
  const float strength = smoothInput.magnitude();
  // Below this the input has no usable direction for LookRotation, so the object keeps its pose.
  if (strength < kStopBelow) return;

  engine::Transform* t = transform();
  const Quaternion toward = Quaternion::LookRotation(smoothInput, Vector3::up());
  const Quaternion rotation = Quaternion::Slerp(t->rotation(), toward, dt * rotationSpeed);
  // Walks along the forward axis from before this frame's turn, since the new rotation is applied
  // at the end together with the position.
  Vector3 position = t->position() + t->forward() * (dt * movementSpeed * strength);
  position.x = Mathf::Clamp(position.x, -kBound, kBound);
  position.z = Mathf::Clamp(position.z, -kBound, kBound);
  t->SetPositionAndRotation(position, rotation);
}

}  // namespace game
