/*
 * Looks up the vehicle manager afresh on each call and keeps no state of its own, so callers need
 * no reference to the vehicle. With no manager or no active vehicle, the commands do nothing and
 * the position query returns false.
 */
#include "game/flow/LevelVehicles.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Rigidbody.h"
#include "game/vehicle/LimbController.h"
#include "game/vehicle/Vehicle.h"
#include "game/vehicle/VehicleController.h"
#include "game/vehicle/VehicleManager.h"

namespace game::level_vehicles {

void ReleaseActiveVehicle() {
  VehicleManager* vehicles = VehicleManager::instance().Get();
  Vehicle* vehicle = vehicles ? vehicles->activeVehicle.Get() : nullptr;
  if (!vehicle) return;
  if (engine::Rigidbody* body = vehicle->GetComponent<engine::Rigidbody>()) body->SetIsKinematic(false);
}

// Goes through the manager's ActiveController, not activeVehicle as the other two lookups do.
void StopActiveVehicle() {
  VehicleManager* vehicles = VehicleManager::instance().Get();
  if (VehicleController* controller = vehicles ? vehicles->ActiveController.Get() : nullptr)
    controller->StopTheVehicle(false);
}

// `out` is written only on success, so check the result before reading it.
bool ActiveVehiclePosition(engine::Vector3& out) {
  VehicleManager* vehicles = VehicleManager::instance().Get();
  const Vehicle* vehicle = vehicles ? vehicles->activeVehicle.Get() : nullptr;
  if (!vehicle) return false;
  out = vehicle->transform()->position();
  return true;
}

bool IsLimb(const engine::GameObject* go) { return go && go->GetComponent<LimbController>() != nullptr; }

}  // namespace game::level_vehicles
