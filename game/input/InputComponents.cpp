/*
 * Registers the input manager and the surface that feeds it with the engine's component registry,
 * in one call.
 */
#include "game/input/InputComponents.h"

#include "engine/scene/ComponentRegistry.h"
#include "game/input/InputManager.h"
#include "game/input/TouchSurface.h"

namespace game {

void RegisterInputComponents() {
  engine::ComponentRegistry& registry = engine::ComponentRegistry::Get();
  registry.Register<InputManager>();
  registry.Register<TouchSurface>();
}

}  // namespace game
