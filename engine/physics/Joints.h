#pragma once
// Joints between two bodies for a ragdoll. Put the joint on an object with a Rigidbody;
// `connectedBody` is the other body (none: fixed to the world). Linked bodies do not collide
// with each other unless enableCollision is set. The joint frame is built from the current poses
// when both bodies join the world: `anchor` (this object's local space) is the pivot, `axis` the
// twist/hinge axis; the connected side keeps the pivot where it is at that moment.
//
//   auto* knee = shin->AddComponent<HingeJoint>();
//   knee->connectedBody = thighBody;  knee->axis = {1, 0, 0};
//   knee->useLimits = true;  knee->limits = {0, 120};
//   auto* hip = thigh->AddComponent<CharacterJoint>();
//   hip->connectedBody = pelvisBody;  hip->lowTwistLimit.limit = -20;  hip->swing1Limit.limit = 40;
//
// Scene fields: "connectedBody" (path), "anchor", "axis", "enableCollision", "breakForce";
// hinge: "useLimits", "minLimit", "maxLimit"; character: "swingAxis", "lowTwistLimit",
// "highTwistLimit", "swing1Limit", "swing2Limit". Angles in degrees. Changes after the joint is
// built take effect on Rebuild().
#include <limits>
#include <string>

#include "engine/core/Component.h"
#include "engine/math/Vector3.h"

namespace engine {

class Rigidbody;
namespace physics_detail {
struct JointState;
class World;
}  // namespace physics_detail

struct SoftJointLimit {
  float limit = 0.0f;  ///< degrees
};

struct JointLimits {
  float min = 0.0f;  ///< degrees
  float max = 0.0f;  ///< degrees
};

class Joint : public Component {
 public:
  ~Joint() override;

  Ref<Rigidbody> connectedBody;
  Vector3 anchor;                   ///< pivot, this object's local space
  Vector3 axis = Vector3::right();  ///< twist / hinge axis, this object's local space
  bool enableCollision = false;
  /// Newtons of constraint force at which the joint breaks (Infinity: never).
  float breakForce = std::numeric_limits<float>::infinity();

  void Fields(FieldVisitor& v) override;
  bool Validate(std::string& error) override;
  void OnEnable() override;
  void OnDisable() override;

 protected:
  friend class physics_detail::World;
  physics_detail::JointState* state_ = nullptr;
};

/// Cone-twist joint (hips, shoulders, neck): twist about `axis` within [lowTwist, highTwist],
/// swing about `swingAxis` up to swing1 and about axis × swingAxis up to swing2.
class CharacterJoint final : public Joint {
  PF_COMPONENT(CharacterJoint)

 public:
  Vector3 swingAxis = Vector3::up();
  SoftJointLimit lowTwistLimit{-20.0f};
  SoftJointLimit highTwistLimit{70.0f};
  SoftJointLimit swing1Limit{40.0f};
  SoftJointLimit swing2Limit{40.0f};

  void Fields(FieldVisitor& v) override;
};

/// Hinge (knees, elbows): rotation about `axis` only, within `limits` when useLimits is set.
class HingeJoint final : public Joint {
  PF_COMPONENT(HingeJoint)

 public:
  bool useLimits = false;
  JointLimits limits;
  /// Current hinge angle, degrees.
  float angle() const;

  void Fields(FieldVisitor& v) override;
};

}  // namespace engine
