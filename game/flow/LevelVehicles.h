#pragma once
// What the level flow asks of the vehicle and the rider, in one place.

namespace engine {
class GameObject;
struct Vector3;
}  // namespace engine

namespace game::level_vehicles {

/// Makes the body on the active vehicle's object dynamic (it was held kinematic until Start).
void ReleaseActiveVehicle();
/// Stops the active vehicle's motor and slows it with drag (the end of the level).
void StopActiveVehicle();
/// The active vehicle's world position in `out`; false when there is none.
bool ActiveVehiclePosition(engine::Vector3& out);
/// True when `go` is one of the rider's limbs (it carries a LimbController).
bool IsLimb(const engine::GameObject* go);

}  // namespace game::level_vehicles
