#pragma once
// One vehicle assembly: its visible mesh, the parts that fly apart, the wheels, the pinners and
// the rider. Everything that shows, collides or rides sits under `vehicleMesh`, which stays
// inactive until the registry chooses this assembly, so the other assemblies of a stage are inert.
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

namespace game {

class Ragdoller;
class DisAssembler;

class Vehicle : public engine::MonoBehaviour {
  PF_COMPONENT(Vehicle)

 public:
  /// Physics layer that breaks a vehicle on contact (spikes, water, lava).
  static constexpr int kBreakingLayer = 17;
  /// Seconds between the break and the stage restart.
  static constexpr float kRestartDelay = 2.0f;
  /// The camera shake of a vehicle falling apart: world units, seconds.
  static constexpr float kBreakShake = 0.22f;
  static constexpr float kBreakShakeSeconds = 0.45f;

  engine::Ref<engine::GameObject> vehicleMesh;             ///< inactive until chosen
  engine::Ref<engine::GameObject> VehicleBodyParts;        ///< children fly apart on a break
  engine::Ref<engine::GameObject> WheelMeshContainer;      ///< wheel visuals
  engine::Ref<engine::GameObject> WheelColliderContainer;  ///< wheel colliders
  engine::Ref<engine::GameObject> PinnerContainer;         ///< children carry the rider's pinners
  engine::Ref<Ragdoller> Rider;
  engine::Ref<engine::GameObject> RiderHead;  ///< followed by the orbit camera
  /// Found on this object at the first frame.
  engine::Ref<DisAssembler> disAssembler;

  void Fields(engine::FieldVisitor& v) override;
  void Start() override;
  void OnTriggerEnter(engine::Collider* other) override;

 private:
  engine::Routine DestroyVehicle();
  bool breakShown = false;  // the break's sound and shake have played
};

/// Breaks an assembly into loose bodies.
class DisAssembler : public engine::MonoBehaviour {
  PF_COMPONENT(DisAssembler)

 public:
  /// Explosion pushed on every loose part (a force), and its reach in world units.
  static constexpr float kExplosionForce = 300.0f;
  static constexpr float kExplosionRadius = 15.0f;

  /// Gives every child of `seperatedObject` a body, detaches it (keeping its world pose) and
  /// pushes it away with an explosion and a random whole-number torque.
  void SeperateParts(engine::Transform* seperatedObject);
};

}  // namespace game
