#pragma once
// Bullet shapes for the collider components. Private to engine/physics.
#include <btBulletCollisionCommon.h>

#include <memory>

#include "engine/math/Vector3.h"

namespace engine {
class Collider;
}

namespace engine::physics_detail {

/// A new convex shape for `c` with the absolute world scale `scale` baked in.
std::unique_ptr<btCollisionShape> BuildShape(const Collider& c, Vector3 scale);
/// Volume of a shape built by BuildShape, m³ (hulls: their bounding box).
float ShapeVolume(const btCollisionShape& shape);
/// Smallest half extent, world units.
float ShapeMinExtent(const btCollisionShape& shape);

}  // namespace engine::physics_detail
