/*
 * Builds Bullet collision shapes from collider components and measures the results. BuildShape
 * picks the shape by the collider's concrete type and bakes the scale into its dimensions.
 * ShapeVolume and ShapeMinExtent then work from the finished shape alone, without the collider.
 * The scale, the hull volume and the smallest extent each have a small positive floor.
 */
#include "engine/physics/ShapesInternal.h"

#include <BulletCollision/CollisionShapes/btConvexHullShape.h>

#include <algorithm>
#include <cmath>

#include "engine/math/Mathf.h"
#include "engine/physics/Collider.h"

namespace engine::physics_detail {
namespace {

constexpr float kDefaultMargin = 0.04f;

// Bullet keeps a collision margin inside boxes and capsules; on thin shapes it must stay below the
// smallest half extent or the shape turns inside out.
float MarginFor(float smallestHalfExtent) { return std::min(kDefaultMargin, 0.25f * smallestHalfExtent); }

// The cylinder length is the distance between the two cap centres, not the full height. At zero or
// below a sphere of the same radius replaces the capsule.
std::unique_ptr<btCollisionShape> Capsule(float radius, float cylinder, int axis) {
  std::unique_ptr<btCollisionShape> s;
  if (cylinder <= 0.0f) {
    s = std::make_unique<btSphereShape>(radius);
  } else if (axis == 0) {
    s = std::make_unique<btCapsuleShapeX>(radius, cylinder);
  } else if (axis == 2) {
    s = std::make_unique<btCapsuleShapeZ>(radius, cylinder);
  } else {
    s = std::make_unique<btCapsuleShape>(radius, cylinder);
  }
  return s;
}

}  // namespace

std::unique_ptr<btCollisionShape> BuildShape(const Collider& c, Vector3 scale) {
  // A zero scale (a hidden limb) leaves a tiny shape rather than a degenerate one.
  scale = {std::max(std::fabs(scale.x), 1e-4f), std::max(std::fabs(scale.y), 1e-4f),
           std::max(std::fabs(scale.z), 1e-4f)};
  if (auto* box = dynamic_cast<const BoxCollider*>(&c)) {
    btVector3 half = btVector3(box->size().x * scale.x, box->size().y * scale.y, box->size().z * scale.z) * 0.5f;
    auto s = std::make_unique<btBoxShape>(half);
    // A box 0.08 thick has a half extent of 0.04, so its margin drops to 0.01.
    s->setMargin(MarginFor(std::min({half.x(), half.y(), half.z()})));
    return s;
  }
  if (auto* sphere = dynamic_cast<const SphereCollider*>(&c)) {
    float r = sphere->radius() * std::max({scale.x, scale.y, scale.z});
    return std::make_unique<btSphereShape>(r);
  }
  if (auto* cap = dynamic_cast<const CapsuleCollider*>(&c)) {
    int axis = std::clamp(cap->direction(), 0, 2);
    // The radius follows the larger of the two cross axes, the height the capsule's own axis.
    float along = scale[axis];
    float across = std::max(scale[(axis + 1) % 3], scale[(axis + 2) % 3]);
    float r = cap->radius() * across;
    // Height 2 and radius 0.5 at scale 1 leave a cylinder of 1. Doubling only the cross scale
    // gives radius 1 and cylinder 0, hence a sphere.
    float cylinder = cap->height() * along - 2.0f * r;
    return Capsule(r, cylinder, axis);
  }
  if (auto* mesh = dynamic_cast<const MeshCollider*>(&c)) {
    auto hull = std::make_unique<btConvexHullShape>();
    // Passing false skips the bounds update per point, so recalcLocalAabb must follow the loop.
    for (Vector3 v : mesh->vertices()) hull->addPoint(btVector3(v.x * scale.x, v.y * scale.y, v.z * scale.z), false);
    hull->recalcLocalAabb();
    hull->setMargin(0.01f);
    return hull;
  }
  // Other collider types get a fixed sphere that ignores the scale.
  return std::make_unique<btSphereShape>(0.5f);
}

float ShapeVolume(const btCollisionShape& shape) {
  switch (shape.getShapeType()) {
    case BOX_SHAPE_PROXYTYPE: {
      btVector3 h = static_cast<const btBoxShape&>(shape).getHalfExtentsWithMargin();
      return 8.0f * h.x() * h.y() * h.z();
    }
    case SPHERE_SHAPE_PROXYTYPE: {
      float r = static_cast<const btSphereShape&>(shape).getRadius();
      return 4.0f / 3.0f * Mathf::PI * r * r * r;
    }
    case CAPSULE_SHAPE_PROXYTYPE: {
      const auto& c = static_cast<const btCapsuleShape&>(shape);
      float r = c.getRadius();
      // Radius 0.5 and cylinder 1 give about 0.785 + 0.524 = 1.309.
      return Mathf::PI * r * r * (2.0f * c.getHalfHeight()) + 4.0f / 3.0f * Mathf::PI * r * r * r;
    }
    default: {
      btVector3 lo, hi;
      shape.getAabb(btTransform::getIdentity(), lo, hi);
      btVector3 d = hi - lo;
      // Half the bounding box stands in for the volume: bounds of 2 by 1 by 1 give 1.
      return std::max(1e-6f, 0.5f * d.x() * d.y() * d.z());
    }
  }
}

float ShapeMinExtent(const btCollisionShape& shape) {
  btVector3 lo, hi;
  // Identity keeps the bounds on the shape's own axes; a rotation could widen them.
  shape.getAabb(btTransform::getIdentity(), lo, hi);
  btVector3 d = (hi - lo) * 0.5f;
  return std::max(1e-3f, std::min({d.x(), d.y(), d.z()}));
}

}  // namespace engine::physics_detail
