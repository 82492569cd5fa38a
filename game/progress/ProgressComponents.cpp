/*
 * Registers ProgressManager and GhostRider with the component registry, then binds
 * ProgressManager's OpenMap and OpenRiders to the command names "OpenMap" and "OpenRiders", so
 * both can be called by name.
 */
#include "game/progress/ProgressComponents.h"

#include "engine/core/Commands.h"
#include "engine/scene/ComponentRegistry.h"
#include "game/progress/GhostRider.h"
#include "game/progress/ProgressManager.h"

namespace game {

void RegisterProgressComponents() {
  engine::ComponentRegistry& registry = engine::ComponentRegistry::Get();
  registry.Register<ProgressManager>();
  registry.Register<progress::GhostRider>();
  engine::Commands::RegisterMethod<ProgressManager>("OpenMap", &ProgressManager::OpenMap);
  engine::Commands::RegisterMethod<ProgressManager>("OpenRiders", &ProgressManager::OpenRiders);
}

}  // namespace game
