#include "engine/physics/PhysicsSystem.h"

#include <algorithm>
#include <vector>

#include "engine/physics/WorldInternal.h"

namespace engine {
namespace {
// Systems alive now, oldest first; the newest is current.
std::vector<PhysicsSystem*>& Live() {
  static std::vector<PhysicsSystem*> live;
  return live;
}
}  // namespace

namespace physics_detail {
World* CurrentWorld() {
  PhysicsSystem* s = PhysicsSystem::current();
  return s ? &s->world() : nullptr;
}
}  // namespace physics_detail

PhysicsSystem::PhysicsSystem() : world_(std::make_unique<physics_detail::World>()) { Live().push_back(this); }

PhysicsSystem::~PhysicsSystem() {
  auto& live = Live();
  live.erase(std::remove(live.begin(), live.end(), this), live.end());
  world_.reset();
}

PhysicsSystem* PhysicsSystem::current() { return Live().empty() ? nullptr : Live().back(); }

void PhysicsSystem::OnPhysicsStep(float dt) { world_->Step(dt); }

void PhysicsSystem::DrawDebug(PhysicsDebugDraw& sink, int what) const { world_->DrawDebug(sink, what); }
int PhysicsSystem::bodyCount() const { return world_->bodyCount(); }

}  // namespace engine
