/*
 * Enters the obstacle components in the engine's shared component registry, one call per type, and
 * then lets HazardMeshes register its meshes.
 */
#include "game/obstacles/ObstacleComponents.h"

#include "engine/scene/ComponentRegistry.h"
#include "game/obstacles/ChevronMarch.h"
#include "game/obstacles/CollisionSignaller.h"
#include "game/obstacles/FuseCountdown.h"
#include "game/obstacles/HazardEffects.h"
#include "game/obstacles/HazardMeshes.h"
#include "game/obstacles/LaserController.h"
#include "game/obstacles/LaserMovement.h"
#include "game/obstacles/ObstacleController.h"
#include "game/obstacles/PlatformMover.h"
#include "game/obstacles/Rotater.h"
#include "game/obstacles/SawController.h"
#include "game/obstacles/TNTController.h"

namespace game {

// The registry comes from a static getter, so the entries outlast this call. A type is registered
// under its class, and a new obstacle component needs its own line here to join the others.
void RegisterObstacleComponents() {
  engine::ComponentRegistry& registry = engine::ComponentRegistry::Get();
  registry.Register<ObstacleController>();
  registry.Register<SawController>();
  registry.Register<Rotater>();
  registry.Register<LaserController>();
  registry.Register<LaserMovement>();
  registry.Register<TNTController>();
  registry.Register<FuseCountdown>();
  registry.Register<ChevronMarch>();
  registry.Register<OneShotEffect>();
  registry.Register<CollisionSignaller>();
  registry.Register<PlatformMover>();
  HazardMeshes::Register();  // the hazard prefabs name these meshes
}

}  // namespace game
