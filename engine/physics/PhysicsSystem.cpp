/*
 * Passes the engine's physics step, debug drawing and body count on to an owned World, and keeps a
 * per-engine list of live systems whose newest entry is the current one. Destroying the newest
 * system makes the one before it current again.
 */
#include "engine/physics/PhysicsSystem.h"

#include <algorithm>
#include <vector>

#include "engine/core/EngineContext.h"
#include "engine/physics/WorldInternal.h"

namespace engine {
namespace {
// The engine's physics systems alive now, oldest first; the newest is current.
struct PhysicsSystems {
  std::vector<PhysicsSystem*> live;
};
std::vector<PhysicsSystem*>& Live() { return EngineContext::Current().Get<PhysicsSystems>().live; }
}  // namespace

namespace physics_detail {
World* CurrentWorld() {
  PhysicsSystem* s = PhysicsSystem::current();
  return s ? &s->world() : nullptr;
}
}  // namespace physics_detail

PhysicsSystem::PhysicsSystem() : world_(std::make_unique<physics_detail::World>()), live_(&Live()) {
  live_->push_back(this);
}

PhysicsSystem::~PhysicsSystem() {
  // Uses the list saved at construction, since another engine may be current by now; unlisting
  // first keeps CurrentWorld() from returning a half-destroyed world.
  live_->erase(std::remove(live_->begin(), live_->end(), this), live_->end());
  world_.reset();
}

PhysicsSystem* PhysicsSystem::current() {
  const std::vector<PhysicsSystem*>& live = Live();
  return live.empty() ? nullptr : live.back();
}

void PhysicsSystem::OnPhysicsStep(float dt) { world_->Step(dt); }

void PhysicsSystem::DrawDebug(PhysicsDebugDraw& sink, int what) const { world_->DrawDebug(sink, what); }
int PhysicsSystem::bodyCount() const { return world_->bodyCount(); }

}  // namespace engine
