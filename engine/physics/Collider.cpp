/*
 * Holds the shape data of colliders and keeps the physics world informed about it. Enabling a
 * collider adds it to the current world, and disabling or destroying it takes it out again through
 * state_, which this code only reads. Setters refuse bad values, keep the old ones and otherwise
 * call ShapeChanged so that the world learns of the new shape. Fields exposes the same values by
 * name, and Validate checks them as a whole and reports the first problem found. Each derived
 * shape extends both by calling the Collider version first.
 */
#include "engine/physics/Collider.h"

#include <cmath>

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/WorldInternal.h"

namespace engine {

using physics_detail::CurrentWorld;

// Removal goes through the world recorded in state_, not CurrentWorld(), so it reaches the world
// that holds this collider even if another one is current. A null state_ means there is nothing to
// undo.
Collider::~Collider() {
  if (state_) state_->world->RemoveCollider(this);
}

// Without a current world this does nothing; the new value simply stays in the component's fields.
void Collider::ShapeChanged() {
  if (auto* w = CurrentWorld()) w->ColliderChanged(this);
}

bool Collider::CheckPositive(const char* what, float value, std::string& error) {
  // The finite test is needed besides the sign test because infinity is greater than zero.
  if (std::isfinite(value) && value > 0.0f) return true;
  error = std::string(what) + " must be positive and finite (got " + std::to_string(value) + "): a zero-size shape";
  return false;
}

namespace {
// Turns acceptance into refusal, so that a setter can chain several checks with || and return at
// the first bad one.
bool RefuseNonPositive(const Collider* c, const char* what, float v) {
  return !physics_detail::AcceptScalar(c, what, v, true);
}
}  // namespace

void Collider::SetIsTrigger(bool trigger) {
  // Setting the same value again returns here and spares the world a needless shape update.
  if (trigger == isTrigger_) return;
  isTrigger_ = trigger;
  ShapeChanged();
}

void Collider::SetCenter(Vector3 c) {
  if (!physics_detail::IsFinite(c)) {
    Debug::LogError("Physics: " + physics_detail::Describe(this) + " refused a non-finite center");
    return;
  }
  center_ = c;
  ShapeChanged();
}

Rigidbody* Collider::attachedRigidbody() const {
  // A registered collider takes its body from the world's record, where no owner means static.
  // Before registration the answer comes from searching the object hierarchy instead.
  if (state_) return state_->owner ? state_->owner->body : nullptr;
  return GetComponentInParent<Rigidbody>();
}

GameObject* Collider::bodyObject() const {
  Rigidbody* rb = attachedRigidbody();
  return rb ? rb->gameObject() : gameObject();
}

// Outside a world there is no shape to measure against, so the result is the shape's centre in
// world space, whatever `position` is.
Vector3 Collider::ClosestPoint(Vector3 position) const {
  if (state_) return state_->world->ClosestPoint(this, position);
  return transform()->TransformPoint(center_);
}

void Collider::Fields(FieldVisitor& v) {
  v("isTrigger", isTrigger_);
  v("center", center_);
  v("friction", friction_);
  v("bounciness", bounciness_);
}

bool Collider::Validate(std::string& error) {
  // Friction and bounciness are only required to be finite; their usual ranges are not enforced
  // here.
  if (!physics_detail::IsFinite(center_) || !std::isfinite(friction_) || !std::isfinite(bounciness_)) {
    error = std::string(TypeName()) + " center, friction and bounciness must be finite";
    return false;
  }
  return physics_detail::CheckLayer(this, error);
}

void Collider::OnEnable() {
  if (auto* w = CurrentWorld()) w->AddCollider(this);
}
void Collider::OnDisable() {
  if (state_) state_->world->RemoveCollider(this);
}
// A new parent can mean a different nearest Rigidbody, so the world is told that the hierarchy
// changed, not just this shape.
void Collider::OnTransformParentChanged() {
  if (auto* w = CurrentWorld()) w->HierarchyChanged();
}

// ---- shapes ----

void BoxCollider::SetSize(Vector3 s) {
  // All three edges are checked before size_ is written, so a refused size never leaves a
  // half-updated box: {1, 0, 2} stops at y and keeps the old size.
  if (RefuseNonPositive(this, "size x", s.x) || RefuseNonPositive(this, "size y", s.y) ||
      RefuseNonPositive(this, "size z", s.z))
    return;
  size_ = s;
  ShapeChanged();
}
void BoxCollider::Fields(FieldVisitor& v) {
  Collider::Fields(v);
  v("size", size_);
}
bool BoxCollider::Validate(std::string& error) {
  // The && chain stops at the first failure, so `error` describes that one and is not overwritten
  // by later checks.
  return Collider::Validate(error) && CheckPositive("BoxCollider size x", size_.x, error) &&
         CheckPositive("BoxCollider size y", size_.y, error) && CheckPositive("BoxCollider size z", size_.z, error);
}

void SphereCollider::SetRadius(float r) {
  if (RefuseNonPositive(this, "radius", r)) return;
  radius_ = r;
  ShapeChanged();
}
void SphereCollider::Fields(FieldVisitor& v) {
  Collider::Fields(v);
  v("radius", radius_);
}
bool SphereCollider::Validate(std::string& error) {
  return Collider::Validate(error) && CheckPositive("SphereCollider radius", radius_, error);
}

void CapsuleCollider::SetRadius(float r) {
  if (RefuseNonPositive(this, "radius", r)) return;
  radius_ = r;
  ShapeChanged();
}
void CapsuleCollider::SetHeight(float h) {
  if (RefuseNonPositive(this, "height", h)) return;
  height_ = h;
  ShapeChanged();
}
void CapsuleCollider::SetDirection(int axis) {
  // The axis is an index, so it has its own range check instead of the positive-number check used
  // for radius and height, which would refuse 0 (x).
  if (axis < 0 || axis > 2) {
    Debug::LogError("Physics: " + physics_detail::Describe(this) + " refused direction " + std::to_string(axis) +
                    " (0 = x, 1 = y, 2 = z)");
    return;
  }
  direction_ = axis;
  ShapeChanged();
}
void CapsuleCollider::Fields(FieldVisitor& v) {
  Collider::Fields(v);
  v("radius", radius_);
  v("height", height_);
  v("direction", direction_);
}
bool CapsuleCollider::Validate(std::string& error) {
  if (!Collider::Validate(error) || !CheckPositive("CapsuleCollider radius", radius_, error) ||
      !CheckPositive("CapsuleCollider height", height_, error))
    return false;
  if (direction_ < 0 || direction_ > 2) {
    error = "CapsuleCollider direction must be 0 (x), 1 (y) or 2 (z), got " + std::to_string(direction_);
    return false;
  }
  return true;
}

void MeshCollider::Fields(FieldVisitor& v) {
  Collider::Fields(v);
  v("convex", convex);
  v("vertices", vertices_);
}
bool MeshCollider::Validate(std::string& error) {
  if (!Collider::Validate(error)) return false;
  if (!convex) {
    error = "MeshCollider must be convex (only convex meshes are supported)";
    return false;
  }
  if (vertices_.size() < 3) {
    error = "MeshCollider needs at least 3 vertices, got " + std::to_string(vertices_.size()) + ": a zero-size shape";
    return false;
  }
  Vector3 lo = vertices_[0], hi = vertices_[0];
  for (Vector3 p : vertices_) {
    // Checked before Min and Max, since comparisons with NaN could hide a bad vertex from the
    // bounds.
    if (!physics_detail::IsFinite(p)) {
      error = "MeshCollider vertices must be finite";
      return false;
    }
    lo = Vector3::Min(lo, p);
    hi = Vector3::Max(hi, p);
  }
  // The diagonal of the bounding box is zero when the vertices coincide: three copies of (1, 2, 3)
  // give lo equal to hi and are refused. Points along a line still have a diagonal and pass.
  if ((hi - lo).sqrMagnitude() <= 0.0f) {
    error = "MeshCollider vertices all lie on one point: a zero-size shape";
    return false;
  }
  return true;
}

}  // namespace engine
