#pragma once
// A rigid body on Bullet. Colliders on this object and on descendants without a body of their own
// make up its shape. Its world pose is written back to the transform after every physics step;
// moving the transform from code teleports the body before the next step.
//
//   auto* rb = go->AddComponent<Rigidbody>();
//   rb->SetMass(500);
//   rb->SetConstraints(RigidbodyConstraints::FreezeRotationX | RigidbodyConstraints::FreezeRotationY);  // 48
//   rb->AddForce({0, 10, 0}, ForceMode::Impulse);
//   rb->AddExplosionForce(800, centre, 5, 0.5f, ForceMode::Impulse);
//   rb->SetIsKinematic(false);          // a held body starts falling at the next step
//
// Scene fields: "mass", "drag", "angularDrag", "useGravity", "isKinematic", "constraints" (bits),
// "centerOfMass" (with "automaticCenterOfMass" false), "collisionDetectionMode", "maxAngularVelocity".
// Non-finite values are refused with a logged message naming the object.
#include <string>

#include "engine/core/Component.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "engine/physics/Physics.h"

namespace engine {

namespace physics_detail {
struct BodyState;
class World;
}  // namespace physics_detail

/// Freeze flags; FreezeRotationX | FreezeRotationY = 48.
enum class RigidbodyConstraints : int {
  None = 0,
  FreezePositionX = 2,
  FreezePositionY = 4,
  FreezePositionZ = 8,
  FreezeRotationX = 16,
  FreezeRotationY = 32,
  FreezeRotationZ = 64,
  FreezePosition = 14,
  FreezeRotation = 112,
  FreezeAll = 126,
};
constexpr RigidbodyConstraints operator|(RigidbodyConstraints a, RigidbodyConstraints b) {
  return static_cast<RigidbodyConstraints>(static_cast<int>(a) | static_cast<int>(b));
}
constexpr RigidbodyConstraints operator&(RigidbodyConstraints a, RigidbodyConstraints b) {
  return static_cast<RigidbodyConstraints>(static_cast<int>(a) & static_cast<int>(b));
}

/// Discrete: plain steps. Continuous (and the others): a body that moves more than half its
/// smallest extent in one step is swept, so that it does not pass through thin colliders. Bodies
/// that carry WheelColliders (vehicles) are always swept.
enum class CollisionDetectionMode : int {
  Discrete = 0,
  Continuous = 1,
  ContinuousDynamic = 2,
  ContinuousSpeculative = 3
};

class Rigidbody final : public Component {
  PF_COMPONENT(Rigidbody)

 public:
  ~Rigidbody() override;

  float mass() const { return mass_; }  ///< kg, > 0
  void SetMass(float kg);
  float drag() const { return drag_; }  ///< linear damping, 1/s
  void SetDrag(float d);
  float angularDrag() const { return angularDrag_; }  ///< angular damping, 1/s
  void SetAngularDrag(float d);
  void SetUseGravity(bool g);
  bool isKinematic() const { return isKinematic_; }
  /// Kinematic bodies are moved by code (MovePosition, the transform) and push dynamic ones.
  void SetIsKinematic(bool k);
  RigidbodyConstraints constraints() const { return constraints_; }
  void SetConstraints(RigidbodyConstraints c);
  void SetConstraints(int bits) { SetConstraints(static_cast<RigidbodyConstraints>(bits)); }
  void SetCollisionDetectionMode(CollisionDetectionMode m);
  /// rad/s; the angular speed is clamped to this after every step.
  void SetMaxAngularVelocity(float radPerSecond);

  /// Velocity of the centre of mass, m/s (world).
  Vector3 velocity() const;
  void SetVelocity(Vector3 v);
  /// rad/s (world).
  Vector3 angularVelocity() const;
  void SetAngularVelocity(Vector3 w);

  /// Centre of mass in the object's local space (unscaled). Computed from the colliders unless set.
  Vector3 centerOfMass() const;
  void SetCenterOfMass(Vector3 localPoint);
  /// Goes back to the centre of mass computed from the colliders.
  void ResetCenterOfMass();
  Vector3 worldCenterOfMass() const;

  /// World pose of the body's object (its origin, not the centre of mass).
  Vector3 position() const;
  Quaternion rotation() const;
  /// Teleports the body and its transform at once.
  void SetPosition(Vector3 p);
  /// Kinematic: moves to the pose during the next step (pushing what is in the way).
  /// Dynamic: teleports before the next step.
  void MovePosition(Vector3 p);

  void AddForce(Vector3 force, ForceMode mode = ForceMode::Force);
  void AddTorque(Vector3 torque, ForceMode mode = ForceMode::Force);
  void AddForceAtPosition(Vector3 force, Vector3 worldPosition, ForceMode mode = ForceMode::Force);
  /// A force of explosionForce·(1 − d/radius) along the direction from the centre (lowered by
  /// upwardsModifier) to the centre of mass, d being the distance from the centre to the body's
  /// closest point. Bodies with d ≥ radius get nothing; radius 0 reaches every body at full force.
  void AddExplosionForce(float explosionForce, Vector3 explosionPosition, float explosionRadius,
                         float upwardsModifier = 0.0f, ForceMode mode = ForceMode::Force);

  void Fields(FieldVisitor& v) override;
  bool Validate(std::string& error) override;
  void OnEnable() override;
  void OnDisable() override;
  void OnTransformParentChanged() override;

 private:
  friend class physics_detail::World;
  bool CheckFinite(const char* what, Vector3 v) const;
  physics_detail::BodyState* state_ = nullptr;
  float mass_ = 1.0f;
  float drag_ = 0.0f;
  float angularDrag_ = 0.05f;
  float maxAngularVelocity_ = 7.0f;
  bool useGravity_ = true;
  bool isKinematic_ = false;
  bool automaticCenterOfMass_ = true;
  Vector3 velocity_, angularVelocity_;  // kept while the body is not in a world
  Vector3 centerOfMass_;                // local, meaningful when !automaticCenterOfMass_ or as the last computed value
  RigidbodyConstraints constraints_ = RigidbodyConstraints::None;
  CollisionDetectionMode ccdMode_ = CollisionDetectionMode::Discrete;
};

}  // namespace engine
