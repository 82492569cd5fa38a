#pragma once
// The rider: a ragdoll held to the vehicle by pinners. Jump throws it off; a vehicle crash lets it
// go; a laser makes it flash.
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/render/Gizmos.h"
#include "game/obstacles/HazardTargets.h"

namespace engine {
class Animator;
class Rigidbody;
}  // namespace engine

namespace game {

class KavriMaterialOverrider;

class Ragdoller : public engine::MonoBehaviour, public FlashableRider {
  PF_COMPONENT(Ragdoller)

 public:
  /// Seconds a thrown rider has to reach the finish before the throw counts as a crash.
  static constexpr float kFinishCheckSeconds = 2.5f;

  /// Every body of the rider's hierarchy, inactive ones included; filled at the first frame.
  std::vector<engine::Ref<engine::Rigidbody>> rigidbodies;
  /// The animator on the rider's root, found at the first frame; the ragdoll never drives it.
  engine::Ref<engine::Animator> animator;
  /// The object with the rider's skinned mesh and its material overrider.
  engine::Ref<engine::Transform> skinnedMesh;
  /// Found on `skinnedMesh` at the first frame.
  engine::Ref<KavriMaterialOverrider> matOverrider;
  engine::Ref<engine::Transform> hips;
  /// Dropped from the rider (kept in place in the world) when the rider touches an obstacle.
  engine::Ref<engine::Transform> camTarget;
  engine::Ref<engine::Rigidbody> rb;
  float JumpForce = 0.0f;  ///< strength of the throw, an acceleration (units/s²)
  float power = 10.0f;
  /// True while a shock pulse runs (the laser looks at it).
  bool isAlreadyHit = false;
  /// Set when Jump has thrown the rider off.
  bool isPlayerEjected = false;
  // Shock Pulse Settings
  float duration = 0.0f;  ///< seconds the pulse stays at full strength

  void Fields(engine::FieldVisitor& v) override;
  void Start() override;
  void OnTriggerEnter(engine::Collider* other) override;

  /// Throws every body forward and up along the rider's axes, lets go, and stops the motor.
  void EjectRagdoll();
  /// Detaches the rider, switches off its box, releases the pinners and reports the crash (at once,
  /// or after the finish check when the rider was thrown).
  void ReleaseAllPinners();
  /// The shock pulse; run by the laser on its own component while `isAlreadyHit` is clear.
  engine::Routine Pulse() override;
  bool IsFlashing() const override { return isAlreadyHit; }

 private:
  engine::Routine WaitForFinishCheck();
  void OnJumpButtonEvent();
  void OnVehicleCrashEvent();
  void DropCamTarget();
};

/// Holds one rider body to this point on the vehicle, every physics step.
class DynamicPinner : public engine::MonoBehaviour, public engine::GizmoDrawer {
  PF_COMPONENT(DynamicPinner)

 public:
  bool dynamic = false;         ///< spring mode when set, velocity mode when clear
  float force = 0.0f;           ///< spring stiffness (1/s²)
  float damping = 0.0f;         ///< spring damping (1/s)
  float angularDamping = 0.0f;  ///< the held body's spin is replaced by spin × (−angularDamping)
  /// The held body; empty once released.
  engine::Ref<engine::Rigidbody> body;

  void Fields(engine::FieldVisitor& v) override;
  void FixedUpdate() override;
  void Release() { body.Reset(); }
  void OnEnable() override { GizmoDrawer::Register(this); }
  void OnDisable() override { GizmoDrawer::Unregister(this); }
  /// The pin point in red, and a line to the held body.
  void OnDrawGizmos() override;
};

/// Copies the position (not the rotation) of `pinTarget` after every frame's updates.
class TransformPinner : public engine::MonoBehaviour {
  PF_COMPONENT(TransformPinner)

 public:
  engine::Ref<engine::Transform> pinTarget;

  void Fields(engine::FieldVisitor& v) override { v("pinTarget", pinTarget); }
  void LateUpdate() override;
};

}  // namespace game
