#include "game/vehicle/VehicleComponents.h"

#include "engine/scene/ComponentRegistry.h"

namespace game {

void RegisterVehicleComponents() {
  [[maybe_unused]] engine::ComponentRegistry& registry = engine::ComponentRegistry::Get();
}

}  // namespace game
