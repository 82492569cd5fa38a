/*
 * Holds the wheel's side of the suspension model: its friction curve, its visible pose, and its
 * settings with their checks. The physics world, a friend of the class, owns the motion state
 * (travel, spin, contact) and the methods here only read it. Enabling and disabling register the
 * wheel with the current world, if there is one.
 */
#include "engine/physics/WheelCollider.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/math/Mathf.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/WorldInternal.h"

namespace engine {

float WheelFrictionCurve::Evaluate(float slip) const {
  const float s = std::fabs(slip);
  float f;
  if (s <= extremumSlip) {
    // A zero extremumSlip would give 0/0 at zero slip, so the curve then starts at its peak.
    f = extremumSlip > 0.0f ? extremumValue * s / extremumSlip : extremumValue;
  } else if (s < asymptoteSlip) {
    // Reached only when asymptoteSlip is above extremumSlip, so the divisor is positive. With
    // 0.4/1.0 and 0.8/0.5, slip 0.6 gives t = 0.5 and a result of 0.75.
    float t = (s - extremumSlip) / (asymptoteSlip - extremumSlip);
    f = extremumValue + (asymptoteValue - extremumValue) * t;
  } else {
    f = asymptoteValue;
  }
  return std::copysign(f * stiffness, slip);
}

void WheelCollider::GetWorldPose(Vector3& position, Quaternion& rotation) const {
  const Transform* t = transform();
  const Vector3 up = t->up();
  // The object's scale applies to the mount point but not to the travel, which is in world units.
  position = t->TransformPoint(center) - up * extension_;
  // The rightmost turn applies first: spin about the axle, then steer, then the object's rotation.
  // Another order would tilt the axle as the wheel rolls.
  rotation = t->rotation() * Quaternion::AngleAxis(steerAngle, Vector3::up()) *
             Quaternion::AngleAxis(spinDegrees_, Vector3::right());
}

bool WheelCollider::GetGroundHit(WheelHit& hit) const {
  // The caller's hit stays untouched in the air.
  if (!grounded_) return false;
  hit = hit_;
  return true;
}

void WheelCollider::Fields(FieldVisitor& v) {
  v("center", center);
  v("radius", radius);
  v("suspensionDistance", suspensionDistance);
  v("spring", suspensionSpring.spring);
  v("damper", suspensionSpring.damper);
  v("targetPosition", suspensionSpring.targetPosition);
  v("wheelMass", wheelMass);
  v("motorTorque", motorTorque);
  v("brakeTorque", brakeTorque);
  v("steerAngle", steerAngle);
  v("forwardExtremumSlip", forwardFriction.extremumSlip);
  v("forwardExtremumValue", forwardFriction.extremumValue);
  v("forwardAsymptoteSlip", forwardFriction.asymptoteSlip);
  v("forwardAsymptoteValue", forwardFriction.asymptoteValue);
  v("forwardStiffness", forwardFriction.stiffness);
  v("sidewaysExtremumSlip", sidewaysFriction.extremumSlip);
  v("sidewaysExtremumValue", sidewaysFriction.extremumValue);
  v("sidewaysAsymptoteSlip", sidewaysFriction.asymptoteSlip);
  v("sidewaysAsymptoteValue", sidewaysFriction.asymptoteValue);
  v("sidewaysStiffness", sidewaysFriction.stiffness);
}

bool WheelCollider::Validate(std::string& error) {
  auto positive = [&](const char* what, float x) {
    if (std::isfinite(x) && x > 0.0f) return true;
    error = std::string("WheelCollider ") + what + " must be positive and finite (got " + std::to_string(x) + ")";
    return false;
  };
  auto nonNegative = [&](const char* what, float x) {
    if (std::isfinite(x) && x >= 0.0f) return true;
    error = std::string("WheelCollider ") + what + " must be zero or more and finite (got " + std::to_string(x) + ")";
    return false;
  };
  auto finite = [&](const char* what, float x) {
    if (std::isfinite(x)) return true;
    error = std::string("WheelCollider ") + what + " must be finite";
    return false;
  };
  if (!physics_detail::IsFinite(center)) {
    error = "WheelCollider center must be finite";
    return false;
  }
  // The chain stops at the first failure, so error names one field, the earliest bad one in this
  // order.
  return positive("radius", radius) && nonNegative("suspensionDistance", suspensionDistance) &&
         nonNegative("spring", suspensionSpring.spring) && nonNegative("damper", suspensionSpring.damper) &&
         positive("wheelMass", wheelMass) && nonNegative("brakeTorque", brakeTorque) &&
         nonNegative("forwardStiffness", forwardFriction.stiffness) &&
         nonNegative("sidewaysStiffness", sidewaysFriction.stiffness) && finite("motorTorque", motorTorque) &&
         finite("steerAngle", steerAngle);
}

void WheelCollider::OnEnable() {
  if (auto* w = physics_detail::CurrentWorld()) w->AddWheel(this);
}
void WheelCollider::OnDisable() {
  if (auto* w = physics_detail::CurrentWorld()) w->RemoveWheel(this);
}
void WheelCollider::OnTransformParentChanged() {
  // The carrying body is found through the parents, so a new parent can change it.
  if (auto* w = physics_detail::CurrentWorld()) w->HierarchyChanged();
}

}  // namespace engine
