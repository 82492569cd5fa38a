/*
 * Pure arithmetic on the arguments: each function fills a small result struct and leaves it to the
 * caller to apply it to a body.
 */
#include "game/vehicle/VehicleMath.h"

#include "engine/math/Quaternion.h"

namespace game {

using engine::Quaternion;
using engine::Vector3;

StabilizerPush ComputeStabilizer(bool grounded, Vector3 up, float downforce, float rotationCoeff) {
  StabilizerPush push;
  if (grounded) {
    push.acceleration = -up * downforce;
    return push;
  }
  push.acceleration = up * downforce * -0.5f;
  float theta = 0.0f;  // degrees
  Vector3 axis;
  // A body tilted by 90 degrees with a rotationCoeff of 0.1 gets a change of length 9 about the
  // tilt axis.
  Quaternion::FromToRotation(up, Vector3::up()).ToAngleAxis(theta, axis);
  push.angularVelocityChange = axis * (theta * rotationCoeff);
  return push;
}

PinnerStep ComputePinnerStep(bool dynamic, float force, float damping, float angularDamping, Vector3 d,
                             Vector3 velocity, Vector3 angularVelocity) {
  // The pinner's own step length, not Time::fixedDeltaTime(): one 0.02 s step lands the body on its pin.
  constexpr float kPinStep = 0.02f;
  PinnerStep step;
  if (dynamic) {
    step.acceleration = d * force - velocity * damping;
  } else {
    step.setsVelocity = true;
    // An offset of 0.1 gives a speed of 5, whatever velocity the body had.
    step.velocity = d / kPinStep;
  }
  // Runs in both modes: 0 stops the spin, 0.1 turns a spin of 10 into -1.
  step.angularVelocity = angularVelocity * -angularDamping;
  return step;
}

}  // namespace game
