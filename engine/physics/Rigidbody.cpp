/*
 * Holds a body's settings and carries its commands into Bullet through state_, which may be null.
 * Setters store an accepted value; those that alter the Bullet body's setup then notify the
 * current world, while velocities are written to it directly. Forces either gather in state_ for
 * the coming step or change velocity at once through the world's ApplyImpulse. Pose and velocity
 * getters read Bullet when they can and otherwise fall back to the transform or the stored fields.
 */
#include "engine/physics/Rigidbody.h"

#include <cmath>

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/WorldInternal.h"

namespace engine {

using physics_detail::CurrentWorld;
using physics_detail::FromBt;
using physics_detail::ToBt;

Rigidbody::~Rigidbody() {
  if (state_) state_->world->RemoveBody(this);
}

bool Rigidbody::CheckFinite(const char* what, Vector3 v) const {
  if (physics_detail::IsFinite(v)) return true;
  Debug::LogError("Physics: " + physics_detail::Describe(this) + " refused a non-finite " + what + " (" +
                  std::to_string(v.x) + ", " + std::to_string(v.y) + ", " + std::to_string(v.z) + ")");
  return false;
}

void Rigidbody::SetMass(float kg) {
  if (!physics_detail::AcceptScalar(this, "mass", kg, true)) return;
  mass_ = kg;
  if (auto* w = CurrentWorld()) w->BodyPropertiesChanged(this);
}
void Rigidbody::SetDrag(float d) {
  if (physics_detail::AcceptScalar(this, "drag", d, false)) drag_ = d;
}
void Rigidbody::SetAngularDrag(float d) {
  if (physics_detail::AcceptScalar(this, "angular drag", d, false)) angularDrag_ = d;
}
void Rigidbody::SetMaxAngularVelocity(float w) {
  if (physics_detail::AcceptScalar(this, "max angular velocity", w, false)) maxAngularVelocity_ = w;
}
void Rigidbody::SetUseGravity(bool g) {
  useGravity_ = g;
  // Bullet does not integrate sleeping bodies, so a resting body must be woken to start falling.
  if (state_) state_->rb->activate(true);
}
void Rigidbody::SetIsKinematic(bool k) {
  if (k == isKinematic_) return;
  isKinematic_ = k;
  if (auto* w = CurrentWorld()) w->BodyPropertiesChanged(this);
}
void Rigidbody::SetCollisionDetectionMode(CollisionDetectionMode m) {
  ccdMode_ = m;
  if (auto* w = CurrentWorld()) w->BodyPropertiesChanged(this);
}
void Rigidbody::SetConstraints(RigidbodyConstraints c) {
  constraints_ = c;
  if (auto* w = CurrentWorld()) w->BodyPropertiesChanged(this);
}

Vector3 Rigidbody::velocity() const { return state_ ? FromBt(state_->rb->getLinearVelocity()) : velocity_; }
Vector3 Rigidbody::angularVelocity() const {
  return state_ ? FromBt(state_->rb->getAngularVelocity()) : angularVelocity_;
}

void Rigidbody::SetVelocity(Vector3 v) {
  if (!CheckFinite("velocity", v)) return;
  velocity_ = v;
  // Without state, or while kinematic, the value is only remembered in velocity_; with state
  // present, velocity() still reports Bullet's own.
  if (!state_ || isKinematic_) return;
  btRigidBody& r = *state_->rb;
  // The factor works per axis: (1, 0, 1) turns a velocity of (3, 4, 5) into (3, 0, 5), while
  // velocity_ keeps the full value.
  r.setLinearVelocity(ToBt(v) * r.getLinearFactor());  // frozen axes stay frozen
  r.activate(true);
}

void Rigidbody::SetAngularVelocity(Vector3 w) {
  if (!CheckFinite("angular velocity", w)) return;
  angularVelocity_ = w;
  if (!state_ || isKinematic_) return;
  btRigidBody& r = *state_->rb;
  r.setAngularVelocity(ToBt(w) * r.getAngularFactor());
  r.activate(true);
}

Vector3 Rigidbody::centerOfMass() const { return centerOfMass_; }

void Rigidbody::SetCenterOfMass(Vector3 p) {
  if (!CheckFinite("centre of mass", p)) return;
  centerOfMass_ = p;
  // Switches off the computed centre, so the given point stays in force until ResetCenterOfMass.
  automaticCenterOfMass_ = false;
  if (auto* w = CurrentWorld()) w->BodyPropertiesChanged(this);
}

void Rigidbody::ResetCenterOfMass() {
  automaticCenterOfMass_ = true;
  if (auto* w = CurrentWorld()) w->BodyPropertiesChanged(this);
}

Vector3 Rigidbody::worldCenterOfMass() const {
  if (state_ && state_->inWorld) return FromBt(state_->rb->getCenterOfMassPosition());
  return transform()->TransformPoint(centerOfMass_);
}

Vector3 Rigidbody::position() const {
  // Bullet places a body by its centre of mass, so the offset is undone to get the object's
  // origin. Unrotated, with an offset of (0, 0.5, 0), a body at (0, 2, 0) gives (0, 1.5, 0).
  if (state_ && state_->inWorld)
    return FromBt((state_->rb->getWorldTransform() * state_->comOffset.inverse()).getOrigin());
  return transform()->position();
}

Quaternion Rigidbody::rotation() const {
  if (state_ && state_->inWorld)
    return FromBt((state_->rb->getWorldTransform() * state_->comOffset.inverse()).getRotation());
  return transform()->rotation();
}

void Rigidbody::SetPosition(Vector3 p) {
  if (!CheckFinite("position", p)) return;
  // Teleport is passed no position, so the transform has to hold the new one before the call.
  transform()->SetPosition(p);
  if (state_ && state_->inWorld) state_->world->Teleport(*state_);
}

void Rigidbody::MovePosition(Vector3 p) {
  if (!CheckFinite("position", p)) return;
  if (!state_) {
    transform()->SetPosition(p);
    return;
  }
  // One target is held, not a queue: a second call before the step replaces the first.
  state_->movePosition = p;
  state_->hasMove = true;
}

// Force and Acceleration accumulate for the coming step; Impulse and VelocityChange act at once.
void Rigidbody::AddForce(Vector3 f, ForceMode mode) {
  // The finite check comes first, so bad input is logged even for a body that would ignore the
  // force. Forces on stateless or kinematic bodies are dropped, not saved for later.
  if (!CheckFinite("force", f) || !state_ || isKinematic_) return;
  btVector3 v = ToBt(f);
  switch (mode) {
    case ForceMode::Force:
      state_->force += v;
      break;
    // F = m·a: with a mass of 500, an acceleration of 2 adds a force of 1000.
    case ForceMode::Acceleration:
      state_->force += v * mass_;
      break;
    // ApplyImpulse takes velocity changes, hence the division: an impulse of 10 on a mass of 500
    // adds 0.02 m/s.
    case ForceMode::Impulse:
      state_->world->ApplyImpulse(*state_, v / mass_, btVector3(0, 0, 0));
      break;
    case ForceMode::VelocityChange:
      state_->world->ApplyImpulse(*state_, v, btVector3(0, 0, 0));
      break;
  }
  state_->rb->activate(true);
}

void Rigidbody::AddTorque(Vector3 t, ForceMode mode) {
  if (!CheckFinite("torque", t) || !state_ || isKinematic_) return;
  btRigidBody& r = *state_->rb;
  btVector3 v = ToBt(t);
  // The acceleration modes scale by the inertia tensor: T = I·α.
  const btMatrix3x3& invI = r.getInvInertiaTensorWorld();
  switch (mode) {
    case ForceMode::Force:
      state_->torque += v;
      break;
    case ForceMode::Acceleration:
      // Bullet keeps the inverse tensor, so it is inverted back to turn an angular acceleration
      // into a torque.
      state_->torque += invI.inverse() * v;
      break;
    case ForceMode::Impulse:
      state_->world->ApplyImpulse(*state_, btVector3(0, 0, 0), invI * v);
      break;
    case ForceMode::VelocityChange:
      state_->world->ApplyImpulse(*state_, btVector3(0, 0, 0), v);
      break;
  }
  r.activate(true);
}

void Rigidbody::AddForceAtPosition(Vector3 f, Vector3 p, ForceMode mode) {
  if (!CheckFinite("force", f) || !CheckFinite("force position", p) || !state_ || isKinematic_) return;
  // An off-centre force equals the same force at the centre of mass plus the torque arm × f. An
  // arm of (1, 0, 0) and a force of (0, 10, 0) give a torque of (0, 0, 10).
  Vector3 arm = p - worldCenterOfMass();
  Vector3 torque = Vector3::Cross(arm, f);
  btRigidBody& r = *state_->rb;
  switch (mode) {
    case ForceMode::Force:
      state_->force += ToBt(f);
      state_->torque += ToBt(torque);
      break;
    // Here f is an acceleration, so both it and the torque derived from it need the mass factor to
    // become real force and torque.
    case ForceMode::Acceleration:
      state_->force += ToBt(f * mass_);
      state_->torque += ToBt(torque * mass_);
      break;
    case ForceMode::Impulse:
      state_->world->ApplyImpulse(*state_, ToBt(f) / mass_, r.getInvInertiaTensorWorld() * ToBt(torque));
      break;
    // f is already a velocity change; only the spin part needs the mass, to make an angular
    // impulse before the inverse inertia is applied.
    case ForceMode::VelocityChange:
      state_->world->ApplyImpulse(*state_, ToBt(f), r.getInvInertiaTensorWorld() * ToBt(torque * mass_));
      break;
  }
  r.activate(true);
}

void Rigidbody::AddExplosionForce(float force, Vector3 centre, float radius, float upwardsModifier, ForceMode mode) {
  if (!std::isfinite(force) || !std::isfinite(radius) || !std::isfinite(upwardsModifier) ||
      !CheckFinite("explosion centre", centre) || !state_ || isKinematic_)
    return;
  // d: distance from the centre to the closest point of the body's colliders.
  float d = (worldCenterOfMass() - centre).magnitude();
  // Without solid colliders, d stays the distance to the centre of mass. Otherwise the huge start
  // value gives way to the nearest collider's distance.
  if (!state_->solids.empty()) {
    d = 1e30f;
    for (const physics_detail::ColliderState* cs : state_->solids)
      d = std::min(d, (cs->collider->ClosestPoint(centre) - centre).magnitude());
  }
  if (radius > 0.0f && d >= radius) return;
  // Linear falloff: with radius 5 and d = 2 the scale is 0.6, so a force of 800 becomes 480. A
  // radius of zero or less skips both the cut-off and the falloff.
  const float scale = radius > 0.0f ? 1.0f - d / radius : 1.0f;
  // Lowering the origin tilts the push upwards without changing d. With the centre at (0, 0, 0), a
  // modifier of 4 and the centre of mass at (3, 0, 0), the direction is (0.6, 0.8, 0).
  Vector3 from = centre - Vector3(0, upwardsModifier, 0);
  Vector3 dir = worldCenterOfMass() - from;
  // A near-zero vector has no usable direction to normalize, so the push goes straight up.
  if (dir.sqrMagnitude() < 1e-12f) dir = Vector3::up();
  AddForce(dir.normalized() * (force * scale), mode);
}

void Rigidbody::Fields(FieldVisitor& v) {
  v("mass", mass_);
  v("drag", drag_);
  v("angularDrag", angularDrag_);
  v("useGravity", useGravity_);
  v("isKinematic", isKinematic_);
  v("constraints", constraints_);
  v("automaticCenterOfMass", automaticCenterOfMass_);
  v("centerOfMass", centerOfMass_);
  v("collisionDetectionMode", ccdMode_);
  v("maxAngularVelocity", maxAngularVelocity_);
}

bool Rigidbody::Validate(std::string& error) {
  // The finite test is needed besides the comparison, because NaN <= 0 is false and would pass.
  if (!std::isfinite(mass_) || mass_ <= 0.0f) {
    error = "Rigidbody mass must be positive and finite (got " + std::to_string(mass_) + ")";
    return false;
  }
  if (!std::isfinite(drag_) || drag_ < 0.0f || !std::isfinite(angularDrag_) || angularDrag_ < 0.0f) {
    error = "Rigidbody drag and angularDrag must be zero or more and finite";
    return false;
  }
  if (!physics_detail::IsFinite(centerOfMass_)) {
    error = "Rigidbody centerOfMass must be finite";
    return false;
  }
  int bits = static_cast<int>(constraints_);
  // 126 is the sum of the six freeze bits, so 48 passes while 1 or 128 is refused.
  if (bits & ~126) {
    error = "Rigidbody constraints " + std::to_string(bits) + " has bits other than 2, 4, 8, 16, 32 and 64";
    return false;
  }
  return physics_detail::CheckLayer(this, error);
}

void Rigidbody::OnEnable() {
  if (auto* w = CurrentWorld()) w->AddBody(this);
}
void Rigidbody::OnDisable() {
  // Goes through the world that holds the state, which need not be the current one.
  if (state_) state_->world->RemoveBody(this);
}
void Rigidbody::OnTransformParentChanged() {
  // A new parent can change which body a collider counts towards, so the world is told.
  if (auto* w = CurrentWorld()) w->HierarchyChanged();
}

}  // namespace engine
