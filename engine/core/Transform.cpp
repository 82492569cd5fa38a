/*
 * Stores each pose relative to the parent and works out world values by walking up the parent
 * chain. World setters first convert into the parent's space, and pose setters end in MarkChanged,
 * which raises poseVersion_ through the subtree. That makes the world position and rotation kept
 * by position() and rotation() stale, as their stamps no longer match. Changes that bypass it, in
 * DetachFromParent and Fields, clear the stamps with ForgetWorldPose instead.
 */
#include "engine/core/Transform.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"

namespace engine {
namespace {

// v divided by the scale, 0 on an axis scaled to 0. Most transforms are unscaled, and a division
// by exactly 1 changes nothing, so those skip the three divisions (a deep skeleton makes many).
Vector3 UnscaleBy(Vector3 v, Vector3 scale) {
  if (scale.x == 1.0f && scale.y == 1.0f && scale.z == 1.0f) return v;
  auto safeDiv = [](float a, float s) { return s != 0.0f ? a / s : 0.0f; };
  return {safeDiv(v.x, scale.x), safeDiv(v.y, scale.y), safeDiv(v.z, scale.z)};
}

}  // namespace

// Recurses into the children because their world poses hang on this one. With poseVersion_ at 5 a
// kept pose carries stamp 6; after the bump the getters look for 7 and derive it again.
void Transform::MarkChanged(bool setHasChanged) {
  if (setHasChanged) hasChanged = true;
  ++poseVersion_;
  for (Transform* c : children_) c->MarkChanged(setHasChanged);
}

void Transform::SetLocalPosition(Vector3 p) {
  localPosition_ = p;
  MarkChanged(true);
}
void Transform::SetLocalRotation(Quaternion q) {
  localRotation_ = q.normalized();
  MarkChanged(true);
}
void Transform::SetLocalScale(Vector3 s) {
  localScale_ = s;
  MarkChanged(true);
}

// A new transform has version 0 and looks for stamp 1, so 0 can stand for nothing kept. Neither
// poseVersion_ nor hasChanged moves here.
void Transform::ForgetWorldPose() {
  worldPositionStamp_ = worldRotationStamp_ = 0;
  for (Transform* c : children_) c->ForgetWorldPose();
}

// A root's local position is its world position, so it skips the stamp.
Vector3 Transform::position() const {
  if (!parent_) return localPosition_;
  if (worldPositionStamp_ != poseVersion_ + 1) {
    worldPosition_ = parent_->TransformPoint(localPosition_);
    worldPositionStamp_ = poseVersion_ + 1;
  }
  return worldPosition_;
}

Quaternion Transform::rotation() const {
  if (!parent_) return localRotation_;
  if (worldRotationStamp_ != poseVersion_ + 1) {
    // The recursion also fills the kept rotation of the ancestors that have a parent, so siblings
    // asked next reuse it.
    worldRotation_ = parent_->rotation() * localRotation_;
    worldRotationStamp_ = poseVersion_ + 1;
  }
  return worldRotation_;
}

// Multiplied per axis up the chain on each call, not kept: 3 under a parent scale of 2 gives 6.
Vector3 Transform::lossyScale() const {
  return parent_ ? Vector3::Scale(parent_->lossyScale(), localScale_) : localScale_;
}

void Transform::SetPosition(Vector3 p) {
  localPosition_ = parent_ ? parent_->InverseTransformPoint(p) : p;
  MarkChanged(true);
}

void Transform::SetRotation(Quaternion q) {
  // World rotation is parent * local, so local is the parent's inverse * q. Normalizing keeps
  // rounding errors from building up in the stored quaternion.
  localRotation_ = (parent_ ? Quaternion::Inverse(parent_->rotation()) * q : q).normalized();
  MarkChanged(true);
}

void Transform::SetPositionAndRotation(Vector3 p, Quaternion q) {
  localPosition_ = parent_ ? parent_->InverseTransformPoint(p) : p;
  localRotation_ = (parent_ ? Quaternion::Inverse(parent_->rotation()) * q : q).normalized();
  // One call for both values, so the subtree is walked once instead of twice.
  MarkChanged(true);
}

void Transform::SetWorldPoseFromPhysics(Vector3 p, Quaternion q) {
  localPosition_ = parent_ ? parent_->InverseTransformPoint(p) : p;
  localRotation_ = (parent_ ? Quaternion::Inverse(parent_->rotation()) * q : q).normalized();
  // The version still goes up, so kept world poses of the subtree are derived again; just
  // hasChanged is left as it was.
  MarkChanged(false);
}

// Scale, then rotation, then translation, then the same in each ancestor. Unrotated at x = 1 with
// scale 2, a point at x = 3 lands at 3 * 2 + 1 = 7.
Vector3 Transform::TransformPoint(Vector3 p) const {
  Vector3 local = localRotation_ * Vector3::Scale(localScale_, p) + localPosition_;
  return parent_ ? parent_->TransformPoint(local) : local;
}

// Undoes TransformPoint in reverse, outermost ancestor first: x = 7 gives (7 - 1) / 2 = 3. An axis
// scaled to 0 cannot be undone and yields 0.
Vector3 Transform::InverseTransformPoint(Vector3 p) const {
  Vector3 inParent = parent_ ? parent_->InverseTransformPoint(p) : p;
  Vector3 unrotated = Quaternion::Inverse(localRotation_) * (inParent - localPosition_);
  return UnscaleBy(unrotated, localScale_);
}

Vector3 Transform::TransformVector(Vector3 v) const {
  Vector3 local = localRotation_ * Vector3::Scale(localScale_, v);
  return parent_ ? parent_->TransformVector(local) : local;
}

Vector3 Transform::InverseTransformVector(Vector3 v) const {
  Vector3 inParent = parent_ ? parent_->InverseTransformVector(v) : v;
  return UnscaleBy(Quaternion::Inverse(localRotation_) * inParent, localScale_);
}

void Transform::Rotate(Vector3 eulerDeg, Space space) {
  Quaternion r = Quaternion::Euler(eulerDeg);
  if (space == Space::Self) {
    // Multiplying on the right turns about the transform's own axes; the world branch multiplies
    // on the left.
    SetLocalRotation(localRotation_ * r);
  } else {
    SetRotation(r * rotation());
  }
}

void Transform::Rotate(Vector3 axis, float degrees, Space space) {
  if (space == Space::Self) {
    SetLocalRotation(localRotation_ * Quaternion::AngleAxis(degrees, axis));
  } else {
    SetRotation(Quaternion::AngleAxis(degrees, axis) * rotation());
  }
}

// A Self move is rotated but not scaled, so 2 units cover 2 world units even under a scale of 3.
void Transform::Translate(Vector3 d, Space space) {
  SetPosition(position() + (space == Space::Self ? TransformDirection(d) : d));
}

void Transform::LookAt(Vector3 worldTarget, Vector3 worldUp) {
  Vector3 dir = worldTarget - position();
  // Closer than about 1e-6 units there is no usable direction, so the rotation stays as it is.
  if (dir.sqrMagnitude() < 1e-12f) return;
  SetRotation(Quaternion::LookRotation(dir, worldUp));
}

Matrix4x4 Transform::localToWorldMatrix() const {
  Matrix4x4 local = Matrix4x4::TRS(localPosition_, localRotation_, localScale_);
  return parent_ ? parent_->localToWorldMatrix() * local : local;
}

Transform* Transform::root() {
  Transform* t = this;
  while (t->parent_) t = t->parent_;
  return t;
}

// Takes the first child of that name not pending destruction and does not backtrack: with two
// children "A", "A/B" is looked up under the first alone. An empty part, as in "A/", looks for a
// child with an empty name.
Transform* Transform::Find(const std::string& path) const {
  const Transform* t = this;
  size_t start = 0;
  while (start <= path.size()) {
    size_t slash = path.find('/', start);
    std::string part = path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
    const Transform* next = nullptr;
    for (Transform* c : t->children_)
      if (c->gameObject()->name == part && !c->gameObject()->IsDestroyPending()) {
        next = c;
        break;
      }
    if (!next) return nullptr;
    t = next;
    if (slash == std::string::npos) break;
    start = slash + 1;
  }
  return const_cast<Transform*>(t);
}

// True for the transform itself too, which lets the assert in SetParent also catch parenting to
// oneself.
bool Transform::IsChildOf(const Transform* other) const {
  for (const Transform* t = this; t; t = t->parent_)
    if (t == other) return true;
  return false;
}

void Transform::DetachFromParent() {
  if (!parent_) return;
  ForgetWorldPose();
  auto& siblings = parent_->children_;
  siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
  parent_ = nullptr;
}

void Transform::NotifyParentChanged() {
  for (const auto& c : gameObject()->components()) c->OnTransformParentChanged();
  for (Transform* child : children_) child->NotifyParentChanged();
}

// Handing in the current parent does nothing and notifies nobody.
void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
  assert(!(newParent && newParent->IsChildOf(this)) && "SetParent would make a cycle in the hierarchy");
  if (newParent == parent_) return;
  // Read before detaching, since all three derive from the old parent.
  Vector3 p = position();
  Quaternion q = rotation();
  Vector3 s = lossyScale();
  DetachFromParent();
  parent_ = newParent;
  if (newParent) {
    newParent->children_.push_back(this);
    Scene* target = newParent->gameObject()->scene();
    // Runs after the link is made, and just when the new parent lives in another scene.
    if (target && target != gameObject()->scene()) target->AdoptSubtree(gameObject());
  }
  if (worldPositionStays) {
    localPosition_ = parent_ ? parent_->InverseTransformPoint(p) : p;
    localRotation_ = (parent_ ? Quaternion::Inverse(parent_->rotation()) * q : q).normalized();
    Vector3 ps = parent_ ? parent_->lossyScale() : Vector3::one();
    auto safeDiv = [](float a, float b) { return b != 0.0f ? a / b : 0.0f; };
    // World scale over the new parent's: 6 under a parent of 2 becomes 3, and a parent axis of 0
    // gives 0.
    localScale_ = {safeDiv(s.x, ps.x), safeDiv(s.y, ps.y), safeDiv(s.z, ps.z)};
  }
  // Needed without worldPositionStays too, as the same local values now give another world pose.
  MarkChanged(true);
  gameObject()->RefreshActiveInHierarchy();
  // Last, so handlers in the subtree see the new parent and pose.
  NotifyParentChanged();
}

void Transform::Fields(FieldVisitor& v) {
  v("localPosition", localPosition_);
  v("localRotation", localRotation_);
  v("localScale", localScale_);
  // Values a visitor writes above bypass the setters, so world poses kept from the old ones must
  // go.
  ForgetWorldPose();
}

}  // namespace engine
