#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/math/Matrix4x4.h"

namespace engine {

enum class Space : int { World = 0, Self = 1 };

/// Position, rotation and scale in a hierarchy. World values are derived from the parents (the
/// world position and rotation are kept until this transform or an ancestor changes); setters of
/// world values convert into the parent's space.
class Transform final : public Component {
  PF_COMPONENT(Transform)

 public:
  Vector3 localPosition() const { return localPosition_; }
  Quaternion localRotation() const { return localRotation_; }
  Vector3 localScale() const { return localScale_; }
  void SetLocalPosition(Vector3 p);
  void SetLocalRotation(Quaternion q);
  void SetLocalScale(Vector3 s);
  void SetLocalEulerAngles(Vector3 e) { SetLocalRotation(Quaternion::Euler(e)); }

  Vector3 position() const;
  Quaternion rotation() const;
  /// World scale, ignoring skew from rotated non-uniform parents.
  Vector3 lossyScale() const;
  void SetPosition(Vector3 p);
  void SetRotation(Quaternion q);
  void SetPositionAndRotation(Vector3 p, Quaternion q);
  void SetEulerAngles(Vector3 e) { SetRotation(Quaternion::Euler(e)); }

  Vector3 forward() const { return rotation() * Vector3::forward(); }
  Vector3 up() const { return rotation() * Vector3::up(); }
  Vector3 right() const { return rotation() * Vector3::right(); }

  Transform* parent() const { return parent_; }
  /// Reparents; with `worldPositionStays` the world pose is kept (local values are recomputed).
  void SetParent(Transform* parent, bool worldPositionStays = true);
  Transform* root();
  const std::vector<Transform*>& children() const { return children_; }
  int childCount() const { return static_cast<int>(children_.size()); }
  Transform* GetChild(int i) const { return children_[static_cast<size_t>(i)]; }
  /// A descendant by a "/"-separated path of names, or null.
  Transform* Find(const std::string& path) const;
  bool IsChildOf(const Transform* other) const;

  Vector3 TransformPoint(Vector3 p) const;
  Vector3 InverseTransformPoint(Vector3 p) const;
  Vector3 TransformDirection(Vector3 d) const { return rotation() * d; }
  Vector3 TransformVector(Vector3 v) const;
  Vector3 InverseTransformVector(Vector3 v) const;

  /// Euler rotation applied in local space (Space::Self) or world space.
  void Rotate(Vector3 eulerDeg, Space space = Space::Self);
  void Rotate(Vector3 axis, float degrees, Space space = Space::Self);
  void Translate(Vector3 d, Space space = Space::Self);
  void LookAt(Vector3 worldTarget, Vector3 worldUp = Vector3::up());

  Matrix4x4 localToWorldMatrix() const;

  /// Set on this transform and its descendants by every pose change made through the setters.
  bool hasChanged = false;
  /// Bumped on every pose change of this transform or an ancestor (for caches such as renderers).
  uint32_t poseVersion() const { return poseVersion_; }

  /// Pose write-back from physics: sets the world pose without marking `hasChanged`.
  void SetWorldPoseFromPhysics(Vector3 p, Quaternion q);

  void Fields(FieldVisitor& v) override;

 private:
  friend class GameObject;
  friend class Engine;
  void MarkChanged(bool setHasChanged);
  /// Forgets the kept world pose of this transform and its descendants (for changes that do not
  /// go through MarkChanged).
  void ForgetWorldPose();
  void DetachFromParent();
  void NotifyParentChanged();

  Vector3 localPosition_;
  Quaternion localRotation_;
  Vector3 localScale_ = Vector3::one();
  Transform* parent_ = nullptr;
  std::vector<Transform*> children_;
  uint32_t poseVersion_ = 0;
  // The world position and rotation as last derived, valid while the stamp is poseVersion_ + 1
  // (0: none kept). Read far more often than poses change: physics, cameras and hazards ask for
  // the same ones several times a step.
  mutable Vector3 worldPosition_;
  mutable Quaternion worldRotation_;
  mutable uint32_t worldPositionStamp_ = 0;
  mutable uint32_t worldRotationStamp_ = 0;
};

}  // namespace engine
