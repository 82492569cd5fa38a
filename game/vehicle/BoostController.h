#pragma once
// Boost pads: driving through a pad raises the vehicle's motor torque for the pad's duration.
#include "engine/core/GameObject.h"

namespace game {

class VehicleController;

/// A boost pad; its collider is on the same object and its first child is the spinning visual.
class Booster : public engine::MonoBehaviour {
  PF_COMPONENT(Booster)

 public:
  float speedBoost = 0.0f;     ///< added to the vehicle's motor torque (N·m)
  float duration = 0.0f;       ///< seconds of game time the boost lasts
  float rotationSpeed = 0.0f;  ///< spin of the visual about its up axis, degrees per frame

  void Fields(engine::FieldVisitor& v) override;
  void Update() override;
};

/// On the vehicle's assembly root, beside its VehicleController.
class BoostController : public engine::MonoBehaviour {
  PF_COMPONENT(BoostController)

 public:
  engine::Ref<VehicleController> vehicleController;  ///< found at the first frame
  float standardAcceleration = 0.0f;                 ///< the controller's torque at the first frame
  // Status
  bool hasBoost = false;
  /// Seconds left of the running boost; keeps counting below zero.
  float boostDuration = 0.0f;

  void Fields(engine::FieldVisitor& v) override;
  void Start() override;
  void Update() override;
  void OnTriggerEnter(engine::Collider* other) override;

 private:
  engine::Routine GetBoost(Booster* booster);
};

}  // namespace game
