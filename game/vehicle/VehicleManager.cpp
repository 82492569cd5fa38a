/*
 * Picks the stage's vehicle while the scene is created and publishes its body, controller and
 * rider for other code. Awake takes the type from the scene or a stored override, maps it to a
 * root object through RootOf, then shows that root's mesh.
 */
#include "game/vehicle/VehicleManager.h"

#include "engine/prefs/Prefs.h"
#include "game/vehicle/Ragdoller.h"
#include "game/vehicle/Vehicle.h"
#include "game/vehicle/VehicleController.h"

namespace game {

void VehicleManager::Fields(engine::FieldVisitor& v) {
  v("vehicleType", vehicleType);
  v("activeVehicle", activeVehicle);
  v("ActiveController", ActiveController);
  v("activeRagdoller", activeRagdoller);
  v("Bicycle", Bicycle);
  v("Scooter", Scooter);
  v("Wheelchair", Wheelchair);
  v("Skateboard", Skateboard);
}

engine::GameObject* VehicleManager::RootOf(VehicleType type) const {
  switch (type) {
    case VehicleType::Bicycle:
      return Bicycle.Get();
    case VehicleType::Scooter:
      return Scooter.Get();
    case VehicleType::Wheelchair:
      return Wheelchair.Get();
    case VehicleType::Skateboard:
      return Skateboard.Get();
  }
  return nullptr;
}

void VehicleManager::Awake() {
  MonoSingleton::Awake();

  // -1 means no override, so a missing key and a used one read the same.
  const int stored = engine::Prefs::GetInt(overrideKey, -1);
  if (stored != -1) {
    vehicleType = static_cast<VehicleType>(stored);
    engine::Prefs::SetInt(overrideKey, -1);  // the override holds for this one load
  }

  // A number outside 0 to 3, such as a stored 7, skips the lookup and leaves the scene's preset
  // references in place.
  if (IsKnownVehicleType(static_cast<int>(vehicleType))) {
    engine::GameObject* root = RootOf(vehicleType);
    activeVehicle = root ? root->GetComponent<Vehicle>() : nullptr;
    ActiveController = root ? root->GetComponent<VehicleController>() : nullptr;
  }

  Vehicle* vehicle = activeVehicle.Get();
  if (!vehicle) {
    Logger::Log("VehicleManager: no assembly for the chosen vehicle type", Logger::LogLevel::Error, this);
    return;
  }
  if (engine::GameObject* mesh = vehicle->vehicleMesh.Get()) mesh->SetActive(true);
  // Set only once a vehicle is found; the early return above leaves it as loaded.
  activeRagdoller = vehicle->Rider;
}

}  // namespace game
