#include "game/core/LevelVehicles.h"

// Stand-in until the vehicle registry, the vehicle controller and the limbs are in the tree.
namespace game::level_vehicles {

void ReleaseActiveVehicle() {}
void StopActiveVehicle() {}
bool IsLimb(const engine::GameObject*) { return false; }

}  // namespace game::level_vehicles
