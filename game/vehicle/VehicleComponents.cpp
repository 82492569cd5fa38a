/*
 * Enters the vehicle component classes, from the manager and the assemblies to the rider, its
 * pinners and the motion cycle, in the engine's component registry; nothing is registered until
 * RegisterVehicleComponents is called.
 */
#include "game/vehicle/VehicleComponents.h"

#include "engine/scene/ComponentRegistry.h"
#include "game/vehicle/BoostController.h"
#include "game/vehicle/LimbController.h"
#include "game/vehicle/MotionCycle.h"
#include "game/vehicle/Ragdoller.h"
#include "game/vehicle/Vehicle.h"
#include "game/vehicle/VehicleController.h"
#include "game/vehicle/VehicleManager.h"

namespace game {

void RegisterVehicleComponents() {
  // Bound by reference, so the entries below go into the registry that Get returns and not into a
  // local copy.
  engine::ComponentRegistry& registry = engine::ComponentRegistry::Get();
  registry.Register<VehicleManager>();
  registry.Register<Vehicle>();
  registry.Register<DisAssembler>();
  registry.Register<VehicleController>();
  registry.Register<WheelController>();
  registry.Register<Booster>();
  registry.Register<BoostController>();
  registry.Register<Ragdoller>();
  registry.Register<DynamicPinner>();
  registry.Register<TransformPinner>();
  registry.Register<LimbController>();
  registry.Register<GhostCollider>();
  registry.Register<MotionCycle>();
}

}  // namespace game
