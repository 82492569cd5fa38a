#pragma once
// The physics world as an engine system. Add one to the engine before loading scenes; components
// find it on their own. It runs at the engine's physics step:
//   pending world changes (new bodies and colliders, re-parenting, kinematic switches), transforms
//   moved by code, pre-step forces (wheels, force accumulators, gravity, drag), one Bullet step of
//   0.02 s, pose write-back, then trigger and collision enter/exit events.
//
//   engine::PhysicsSystem physics;        // made once the engine exists
//   engine.AddSystem(&physics);
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Engine.h"

namespace engine {

class PhysicsDebugDraw;
namespace physics_detail {
class World;
}

class PhysicsSystem final : public EngineSystem {
 public:
  PhysicsSystem();
  ~PhysicsSystem() override;
  PhysicsSystem(const PhysicsSystem&) = delete;
  PhysicsSystem& operator=(const PhysicsSystem&) = delete;

  /// The system components register with: the current engine's most recently made one still
  /// alive, or null. A system belongs to the engine current when it is made and must go before it.
  static PhysicsSystem* current();

  void OnPhysicsStep(float dt) override;

  /// Draws the world into `sink` (see PhysicsDebugDraw::What).
  void DrawDebug(PhysicsDebugDraw& sink, int what) const;
  int bodyCount() const;

  physics_detail::World& world() { return *world_; }

 private:
  std::unique_ptr<physics_detail::World> world_;
  std::vector<PhysicsSystem*>* live_;  // its engine's list of live systems
};

}  // namespace engine
