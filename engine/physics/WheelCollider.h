#pragma once
// A raycast wheel: a ray from the wheel's mount point (the object's position + center) down its
// local −y axis, suspensionDistance + radius long, finds the ground. A spring and damper push the
// attached body up, motor torque drives it (force = motorTorque / radius at the contact), brake
// torque and friction hold it. The ray ignores triggers, the wheel's own body and every body under
// the wheel's assembly (the topmost ancestor object with a Rigidbody), so a rider does not carry
// the wheels. On dynamic ground (a drawn path) the reaction pushes the ground back.
//
//   wheel->motorTorque = 300;                 // N·m, every physics step
//   if (wheel->isGrounded()) ...
//   Vector3 p; Quaternion q; wheel->GetWorldPose(p, q);   // for the visible wheel
//
// Scene fields: "center", "radius", "suspensionDistance", "spring", "damper", "targetPosition",
// "wheelMass", "motorTorque", "brakeTorque", "steerAngle", "forwardExtremumSlip",
// "forwardExtremumValue", "forwardAsymptoteSlip", "forwardAsymptoteValue", "forwardStiffness", and
// the same five with "sideways".
#include <string>

#include "engine/core/Component.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"

namespace engine {

class Collider;
class Rigidbody;
namespace physics_detail {
class World;
}

/// Suspension spring: N/m and N·s/m; targetPosition 0..1 is the rest point along the travel
/// (0 = fully extended, 1 = fully compressed). On a body too light for them at the 0.02 s step,
/// spring and damper are capped at what one step can integrate stably (k ≤ m/(2·dt²), c ≤ m/(2·dt)
/// with m the body's mass share at the wheel).
struct JointSpring {
  float spring = 35000.0f;
  float damper = 4500.0f;
  float targetPosition = 0.5f;
};

/// Friction force / load as a function of slip: rises to extremumValue at extremumSlip, then falls
/// to asymptoteValue at asymptoteSlip and stays there; scaled by stiffness. Forward slip is m/s of
/// ground speed the drive would need beyond the rolling speed; sideways slip is m/s of sideways
/// speed at the contact.
struct WheelFrictionCurve {
  float extremumSlip = 0.4f;
  float extremumValue = 1.0f;
  float asymptoteSlip = 0.8f;
  float asymptoteValue = 0.5f;
  float stiffness = 1.0f;
  /// Force per unit load for `slip` (sign kept).
  float Evaluate(float slip) const;
};

struct WheelHit {
  Vector3 point;       ///< ground contact, world
  Vector3 normal;      ///< ground normal, world
  Vector3 forwardDir;  ///< rolling direction on the ground
  Vector3 sidewaysDir;
  float force = 0.0f;  ///< suspension force, N
  float forwardSlip = 0.0f;
  float sidewaysSlip = 0.0f;
  Collider* collider = nullptr;
};

class WheelCollider final : public Component {
  PF_COMPONENT(WheelCollider)

 public:
  Vector3 center;                   ///< mount point in the object's local space
  float radius = 0.5f;              ///< world units
  float suspensionDistance = 0.3f;  ///< world units of travel
  JointSpring suspensionSpring;
  float wheelMass = 20.0f;   ///< kg, sets how fast the wheel spins up in the air
  float motorTorque = 0.0f;  ///< N·m, positive drives along the object's +z
  float brakeTorque = 0.0f;  ///< N·m, ≥ 0
  float steerAngle = 0.0f;   ///< degrees about the object's up axis
  WheelFrictionCurve forwardFriction{0.4f, 1.0f, 0.8f, 0.5f, 1.0f};
  WheelFrictionCurve sidewaysFriction{0.2f, 1.0f, 0.5f, 0.75f, 1.0f};

  /// The last step found ground under the wheel.
  bool isGrounded() const { return grounded_; }
  /// Wheel spin, revolutions per minute.
  float rpm() const { return rpm_; }
  /// World position of the wheel's centre (with suspension travel) and its rotation (steer, spin).
  void GetWorldPose(Vector3& position, Quaternion& rotation) const;
  /// The last step's ground contact; false in the air.
  bool GetGroundHit(WheelHit& hit) const;
  /// Suspension travel from the mount point to the wheel centre, world units.
  float extension() const { return extension_; }

  void Fields(FieldVisitor& v) override;
  bool Validate(std::string& error) override;
  void OnEnable() override;
  void OnDisable() override;
  void OnTransformParentChanged() override;

 private:
  friend class physics_detail::World;
  WheelHit hit_;
  float omega_ = 0.0f;      // spin, rad/s
  float extension_ = 0.0f;  // current travel, 0..suspensionDistance
  float spinDegrees_ = 0.0f;
  float rpm_ = 0.0f;
  bool grounded_ = false;
  bool registered_ = false;
};

}  // namespace engine
