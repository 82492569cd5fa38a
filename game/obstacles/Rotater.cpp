#include "game/obstacles/Rotater.h"

#include "engine/core/Transform.h"

namespace game {

void Rotater::Update() {
  // Local-space increment: current rotation × (rotationSpeed° about z).
  engine::Transform* t = transform();
  t->SetLocalRotation(t->localRotation() * engine::Quaternion::AngleAxis(rotationSpeed, engine::Vector3::forward()));
}

}  // namespace game
