#include "game/input/InputComponents.h"

#include "engine/scene/ComponentRegistry.h"

namespace game {

void RegisterInputComponents() {
  [[maybe_unused]] engine::ComponentRegistry& registry = engine::ComponentRegistry::Get();
}

}  // namespace game
