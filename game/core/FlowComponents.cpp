/*
 * Fetches the engine's component registry and registers no types with it.
 */
#include "game/core/FlowComponents.h"

#include "engine/scene/ComponentRegistry.h"

namespace game {

void RegisterFlowComponents() {
  [[maybe_unused]] engine::ComponentRegistry& registry = engine::ComponentRegistry::Get();
}

}  // namespace game
