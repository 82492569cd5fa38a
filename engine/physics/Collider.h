#pragma once
// Colliders: a shape on the object's layer. A collider belongs to the nearest Rigidbody on its own
// object or an ancestor (as a child of that body's compound shape); with no body above it, it is
// static. Re-parenting the object moves the collider into the new body's compound, keeping its
// world pose. Shape sizes are in the object's local units (scaled by its world scale).
//
//   auto* box = go->AddComponent<BoxCollider>();
//   box->SetSize({1, 0.2f, 1});
//   box->SetIsTrigger(true);           // reports OnTriggerEnter/Exit, pushes nothing
//   Rigidbody* rb = box->attachedRigidbody();
//
// Scene fields: "isTrigger", "center", "friction", "bounciness", plus "size" (box), "radius"
// (sphere, capsule), "height" and "direction" (capsule: 0 = x, 1 = y, 2 = z), "vertices" (mesh).
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/math/Vector3.h"

namespace engine {

class Rigidbody;
namespace physics_detail {
struct ColliderState;
class World;
}  // namespace physics_detail

class Collider : public Component {
 public:
  ~Collider() override;

  bool isTrigger() const { return isTrigger_; }
  void SetIsTrigger(bool trigger);
  /// Shape centre in the object's local space.
  Vector3 center() const { return center_; }
  void SetCenter(Vector3 c);
  /// Coulomb friction coefficient (0..1+); a body uses the mean of its colliders' values.
  float friction() const { return friction_; }
  /// Restitution 0..1.
  float bounciness() const { return bounciness_; }

  /// The body this collider is part of, or null when static.
  Rigidbody* attachedRigidbody() const;
  /// The object of the attached body, else this collider's object.
  GameObject* bodyObject() const;
  /// Closest point on the collider's surface to `position` (the position itself when inside).
  Vector3 ClosestPoint(Vector3 position) const;

  void Fields(FieldVisitor& v) override;
  bool Validate(std::string& error) override;
  void OnEnable() override;
  void OnDisable() override;
  void OnTransformParentChanged() override;

 protected:
  /// Tells the physics system that the shape must be rebuilt before the next step or query.
  void ShapeChanged();
  /// A positive, finite size check for the derived shapes' Validate.
  static bool CheckPositive(const char* what, float value, std::string& error);

 private:
  friend class physics_detail::World;
  physics_detail::ColliderState* state_ = nullptr;
  Vector3 center_;
  float friction_ = 0.6f;
  float bounciness_ = 0.0f;
  bool isTrigger_ = false;
};

class BoxCollider final : public Collider {
  PF_COMPONENT(BoxCollider)

 public:
  /// Full edge lengths in local units.
  Vector3 size() const { return size_; }
  void SetSize(Vector3 s);
  void Fields(FieldVisitor& v) override;
  bool Validate(std::string& error) override;

 private:
  Vector3 size_ = Vector3::one();
};

class SphereCollider final : public Collider {
  PF_COMPONENT(SphereCollider)

 public:
  float radius() const { return radius_; }
  void SetRadius(float r);
  void Fields(FieldVisitor& v) override;
  bool Validate(std::string& error) override;

 private:
  float radius_ = 0.5f;
};

class CapsuleCollider final : public Collider {
  PF_COMPONENT(CapsuleCollider)

 public:
  float radius() const { return radius_; }
  void SetRadius(float r);
  /// Total length including both caps, along `direction`.
  float height() const { return height_; }
  void SetHeight(float h);
  /// Axis of the capsule: 0 = x, 1 = y, 2 = z (local).
  int direction() const { return direction_; }
  void SetDirection(int axis);
  void Fields(FieldVisitor& v) override;
  bool Validate(std::string& error) override;

 private:
  float radius_ = 0.5f;
  float height_ = 2.0f;
  int direction_ = 1;
};

/// A convex hull of a point cloud (local space). Only convex meshes are supported.
class MeshCollider final : public Collider {
  PF_COMPONENT(MeshCollider)

 public:
  bool convex = true;
  const std::vector<Vector3>& vertices() const { return vertices_; }
  void Fields(FieldVisitor& v) override;
  bool Validate(std::string& error) override;

 private:
  std::vector<Vector3> vertices_;
};

}  // namespace engine
