/*
 * Enters two component types, KavriMaterialOverrider and AmbianceManager, in the registry that
 * ComponentRegistry::Get() returns, through one function for the whole toolkit.
 */
#include "game/toolkit/ToolkitComponents.h"

#include "engine/scene/ComponentRegistry.h"
#include "game/toolkit/AmbianceManager.h"
#include "game/toolkit/KavriMaterialOverrider.h"

namespace game {

void RegisterToolkitComponents() {
  engine::ComponentRegistry& registry = engine::ComponentRegistry::Get();
  registry.Register<KavriMaterialOverrider>();
  registry.Register<AmbianceManager>();
}

}  // namespace game
