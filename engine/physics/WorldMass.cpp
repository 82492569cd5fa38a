#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/physics/ShapesInternal.h"
#include "engine/physics/WorldInternal.h"

namespace engine::physics_detail {

// Mass spread over the solid colliders by volume; the centre of mass is their weighted centre
// unless the body sets one; the inertia tensor sums each part's own about the centre of mass and
// is turned to its principal axes, which become the Bullet body's frame (comOffset).
void World::BuildMassProperties(BodyState& b) {
  Rigidbody* rb = b.body;
  const float mass = rb->mass_;
  const Transform* t = rb->transform();
  const btTransform objInv = ObjectWorld(t).inverse();
  struct Part {
    btTransform local;
    float mass;
    btVector3 inertia;
  };
  float volume = 0.0f;
  for (ColliderState* cs : b.solids) volume += ShapeVolume(*cs->shape);
  btVector3 com(0, 0, 0);
  btMatrix3x3 tensor(0, 0, 0, 0, 0, 0, 0, 0, 0);
  if (!b.solids.empty() && volume > 0.0f) {
    for (ColliderState* cs : b.solids) {
      const btTransform local = objInv * ColliderPose(*cs->collider);
      com += local.getOrigin() * (mass * ShapeVolume(*cs->shape) / volume);
    }
    com /= mass;
    if (!rb->automaticCenterOfMass_) com = ToBt(rb->centerOfMass_);
    for (ColliderState* cs : b.solids) {
      const btTransform local = objInv * ColliderPose(*cs->collider);
      float m = mass * ShapeVolume(*cs->shape) / volume;
      btVector3 li;
      cs->shape->calculateLocalInertia(m, li);
      const btMatrix3x3& r = local.getBasis();
      btMatrix3x3 rotated = r.scaled(li) * r.transpose();  // R·diag(I)·Rᵀ
      btVector3 d = local.getOrigin() - com;
      // Parallel axis theorem: I + m(|d|²E − d dᵀ).
      float d2 = d.length2();
      btMatrix3x3 shift(d2 - d.x() * d.x(), -d.x() * d.y(), -d.x() * d.z(), -d.y() * d.x(), d2 - d.y() * d.y(),
                        -d.y() * d.z(), -d.z() * d.x(), -d.z() * d.y(), d2 - d.z() * d.z());
      for (int i = 0; i < 3; ++i) tensor[i] = tensor[i] + rotated[i] + shift[i] * m;
    }
  } else {
    if (!rb->automaticCenterOfMass_) com = ToBt(rb->centerOfMass_);
    float i = 0.4f * mass * 0.25f;  // a solid ball of radius 0.5
    tensor = btMatrix3x3(i, 0, 0, 0, i, 0, 0, 0, i);
  }
  btMatrix3x3 rot;
  tensor.diagonalize(rot, 1e-5f, 20);
  b.inertia = btVector3(std::max(tensor[0][0], 1e-6f), std::max(tensor[1][1], 1e-6f), std::max(tensor[2][2], 1e-6f));
  b.comOffset = btTransform(rot, com);
  if (rb->automaticCenterOfMass_) rb->centerOfMass_ = FromBt(com);
}

}  // namespace engine::physics_detail
