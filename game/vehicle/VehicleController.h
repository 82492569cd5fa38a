#pragma once
// Drives the active vehicle: half a second after Start a push along its forward axis, then the
// same motor torque on every wheel each physics step, a downforce, and in the air a spin that
// turns it back upright. Running into an obstacle or a saw is a crash.
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "engine/render/Gizmos.h"

namespace engine {
class Rigidbody;
class WheelCollider;
}  // namespace engine

namespace game {

class WheelController;

class VehicleController : public engine::MonoBehaviour, public engine::GizmoDrawer {
  PF_COMPONENT(VehicleController)

 public:
  // Vehicle Settings
  float comOffset = 0.0f;      ///< centre of mass raised along local up at the first frame (units)
  float acceleration = 0.0f;   ///< motor torque given to every wheel each physics step (N·m)
  float rotationCoeff = 0.0f;  ///< gain of the righting spin in the air
  float downforce = 0.0f;      ///< acceleration along the vehicle's down axis (units/s²)
  float JumpForce = 0.0f;      ///< kept for the scenes; the jump belongs to the rider
  /// The torque given in the last physics step.
  float currentAcceleration = 0.0f;
  engine::Ref<engine::Rigidbody> rb;
  bool allowMovement = false;
  float startForce = 0.0f;  ///< start push along forward, as an acceleration (units/s²)
  // WheelTransforms (kept for the scenes)
  engine::Ref<engine::Transform> BackWheelTransform;
  engine::Ref<engine::Transform> FrontWheelTransform;
  /// The wheels on this object and its active descendants.
  std::vector<engine::Ref<WheelController>> wheels;

  engine::Event<> VehicleCrashEvent;
  /// Below this height a vehicle has left the world (units): it crashes, once.
  static constexpr float kFallLimitY = -100.0f;

  void Fields(engine::FieldVisitor& v) override;
  void Awake() override;
  void Start() override;
  void FixedUpdate() override;
  void Update() override;
  void OnCollisionEnter(const engine::Collision& collision) override;
  void OnEnable() override { GizmoDrawer::Register(this); }
  void OnDisable() override { GizmoDrawer::Unregister(this); }
  /// The centre of mass, as a yellow sphere.
  void OnDrawGizmos() override;

  /// Motor torque to 0 for the rest of the stage; unless `excludeDrag`, drag 3.5 and angular
  /// drag 10. Keeps allowMovement.
  void StopTheVehicle(bool excludeDrag);
  /// True when every wheel touches ground (and for a vehicle without wheels).
  bool IsGrounded() const;

 private:
  void OnStartButton();
  void OnJumpButton();
  engine::Routine InitializeMovement();
  void CarStabilizer();
  void JumpTheVehicle();
  void FindWheels();
  void Crash();
  bool fellOut_ = false;
  bool motorStopped = false;  // StopTheVehicle has run: no more drive torque this stage
};

/// Keeps a wheel's visible mesh on the pose of its wheel collider.
class WheelController : public engine::MonoBehaviour {
  PF_COMPONENT(WheelController)

 public:
  engine::Ref<engine::Transform> visual;
  /// The wheel collider on this object; found when the component is created.
  engine::Ref<engine::WheelCollider> cldr;

  void Fields(engine::FieldVisitor& v) override;
  void Awake() override;
  void FixedUpdate() override;
};

}  // namespace game
