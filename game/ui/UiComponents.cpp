#include "game/ui/UiComponents.h"

#include "engine/scene/ComponentRegistry.h"

namespace game {

void RegisterUiComponents() {
  [[maybe_unused]] engine::ComponentRegistry& registry = engine::ComponentRegistry::Get();
}

}  // namespace game
