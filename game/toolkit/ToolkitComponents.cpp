#include "game/toolkit/ToolkitComponents.h"

#include "engine/scene/ComponentRegistry.h"

namespace game {

void RegisterToolkitComponents() {
  [[maybe_unused]] engine::ComponentRegistry& registry = engine::ComponentRegistry::Get();
}

}  // namespace game
