#pragma once
// The stage's vehicle registry: chooses one assembly when it is created, shows it and publishes
// it as the active vehicle. The other assemblies are left exactly as the scene has them.
#include <string>

#include "engine/core/GameObject.h"
#include "game/base/MonoSingleton.h"
#include "game/vehicle/VehicleType.h"

namespace game {

class Vehicle;
class VehicleController;
class Ragdoller;

class VehicleManager : public MonoSingleton<VehicleManager> {
  PF_COMPONENT(VehicleManager)

 public:
  /// Settings key of the one-shot override: a VehicleType, or -1 for none.
  static inline const std::string overrideKey = "hbz_vehicleOverride";

  /// The stage's vehicle; replaced by a stored override.
  VehicleType vehicleType = VehicleType::Bicycle;
  /// The chosen assembly; used as preset when `vehicleType` is none of the four types.
  engine::Ref<Vehicle> activeVehicle;
  engine::Ref<VehicleController> ActiveController;
  engine::Ref<Ragdoller> activeRagdoller;
  engine::Ref<engine::GameObject> Bicycle;
  engine::Ref<engine::GameObject> Scooter;
  engine::Ref<engine::GameObject> Wheelchair;
  engine::Ref<engine::GameObject> Skateboard;

  void Fields(engine::FieldVisitor& v) override;

 protected:
  /// Registers, applies the stored override once and shows the chosen assembly.
  void Awake() override;

 private:
  engine::GameObject* RootOf(VehicleType type) const;
};

}  // namespace game
