#include "game/devtools/DevtoolsComponents.h"

#include "engine/scene/ComponentRegistry.h"

namespace game {

void RegisterDevtoolsComponents() {
  [[maybe_unused]] engine::ComponentRegistry& registry = engine::ComponentRegistry::Get();
}

}  // namespace game
