/*
 * Connects joint components to the physics world and checks their settings. Enabling a joint adds
 * it to the current world; disabling or destroying it removes it through state_, the world's
 * record of the joint. The derived joints add their own limits to the shared fields, and the hinge
 * reads its live angle back from the Bullet constraint.
 */
#include "engine/physics/Joints.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/math/Mathf.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/WorldInternal.h"

namespace engine {

using physics_detail::CurrentWorld;

Joint::~Joint() {
  if (state_) state_->world->RemoveJoint(this);
}

void Joint::Fields(FieldVisitor& v) {
  v("connectedBody", connectedBody);
  v("anchor", anchor);
  v("axis", axis);
  v("enableCollision", enableCollision);
  v("breakForce", breakForce);
}

bool Joint::Validate(std::string& error) {
  if (!physics_detail::IsFinite(anchor) || !physics_detail::IsFinite(axis) || axis.sqrMagnitude() <= 0.0f) {
    error = std::string(TypeName()) + " anchor must be finite and axis a finite, non-zero direction";
    return false;
  }
  // Tests for NaN instead of requiring a finite value, because infinity is the default and means
  // unbreakable.
  if (std::isnan(breakForce) || breakForce <= 0.0f) {
    error = std::string(TypeName()) + " breakForce must be positive";
    return false;
  }
  return true;
}

void Joint::OnEnable() {
  if (auto* w = CurrentWorld()) w->AddJoint(this);
}
void Joint::OnDisable() {
  if (state_) state_->world->RemoveJoint(this);
}

void CharacterJoint::Fields(FieldVisitor& v) {
  Joint::Fields(v);
  v("swingAxis", swingAxis);
  v("lowTwistLimit", lowTwistLimit.limit);
  v("highTwistLimit", highTwistLimit.limit);
  v("swing1Limit", swing1Limit.limit);
  v("swing2Limit", swing2Limit.limit);
}

void HingeJoint::Fields(FieldVisitor& v) {
  Joint::Fields(v);
  v("useLimits", useLimits);
  v("minLimit", limits.min);
  v("maxLimit", limits.max);
}

float HingeJoint::angle() const {
  const physics_detail::JointState* s = state_;
  // A joint can be registered without having a constraint yet, so both are checked; 0 then means
  // no reading.
  if (!s || !s->constraint) return 0.0f;
  auto* h = static_cast<btHingeConstraint*>(s->constraint.get());
  return h->getHingeAngle() * Mathf::Rad2Deg;
}

}  // namespace engine
