#include "engine/physics/PhysicsSystem.h"

#include "engine/physics/WorldInternal.h"

namespace engine {
namespace {
PhysicsSystem* g_current = nullptr;
}

namespace physics_detail {
World* CurrentWorld() { return g_current ? &g_current->world() : nullptr; }
}  // namespace physics_detail

PhysicsSystem::PhysicsSystem() : world_(std::make_unique<physics_detail::World>()), previous_(g_current) {
  g_current = this;
}

PhysicsSystem::~PhysicsSystem() {
  if (g_current == this) g_current = previous_;
  world_.reset();
}

PhysicsSystem* PhysicsSystem::current() { return g_current; }

void PhysicsSystem::OnPhysicsStep(float dt) { world_->Step(dt); }

void PhysicsSystem::DrawDebug(PhysicsDebugDraw& sink, int what) const { world_->DrawDebug(sink, what); }
uint64_t PhysicsSystem::PoseHash() const { return world_->PoseHash(); }
int PhysicsSystem::bodyCount() const { return world_->bodyCount(); }
int PhysicsSystem::colliderCount() const { return world_->colliderCount(); }
int PhysicsSystem::stepCount() const { return world_->stepCount(); }

}  // namespace engine
