#include "game/obstacles/ObstacleComponents.h"

#include "engine/scene/ComponentRegistry.h"

namespace game {

void RegisterObstacleComponents() {
  [[maybe_unused]] engine::ComponentRegistry& registry = engine::ComponentRegistry::Get();
}

}  // namespace game
