/*
 * Adds the physics bodies, colliders and joints to the shared component registry; a new component
 * type needs its own Register line here to be included in this call.
 */
#include "engine/physics/PhysicsModule.h"

#include "engine/physics/Collider.h"
#include "engine/physics/Joints.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/WheelCollider.h"
#include "engine/scene/ComponentRegistry.h"

namespace engine {

void RegisterPhysicsComponents() {
  ComponentRegistry& r = ComponentRegistry::Get();
  r.Register<Rigidbody>();
  r.Register<BoxCollider>();
  r.Register<SphereCollider>();
  r.Register<CapsuleCollider>();
  r.Register<MeshCollider>();
  r.Register<WheelCollider>();
  r.Register<CharacterJoint>();
  r.Register<HingeJoint>();
}

}  // namespace engine
