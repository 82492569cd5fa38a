#include "game/drawing/DrawingComponents.h"

#include "engine/scene/ComponentRegistry.h"

namespace game {

void RegisterDrawingComponents() {
  [[maybe_unused]] engine::ComponentRegistry& registry = engine::ComponentRegistry::Get();
}

}  // namespace game
