#pragma once
// Feeds a character's animator with how fast its object moves: every frame, after all updates, the
// distance travelled becomes a speed normalised by maxSpeed, smoothed, and written to the animator
// float "Motion" (0 standing, 1 at maxSpeed or faster).
#include "engine/animation/Animator.h"
#include "engine/core/Component.h"
#include "engine/core/Transform.h"

namespace game {

class BlendedMovementAnimator : public engine::MonoBehaviour {
  PF_COMPONENT(BlendedMovementAnimator)

 public:
  /// The animator's id of the parameter "Motion".
  static const int motionKey;

  /// World units per second that map to a motion of 1; kept at 0.1 or more.
  float maxSpeed = 1.0f;
  /// Measure the local position (in the parent's space) instead of the world position.
  bool useLocalPosition = false;
  /// Ignore movement along y.
  bool discardVerticalMovement = false;

  // ---- Debug ----
  /// The last measured normalised speed (not clamped).
  float targetMotion = 0.0f;
  /// The smoothed value sent to the animator, 0..1.
  float currentMotion = 0.0f;
  /// The position measured in the previous frame (local or world, by useLocalPosition).
  engine::Vector3 lastPos;
  engine::Ref<engine::Animator> animator;
  /// The parent at the previous measurement.
  engine::Ref<engine::Transform> previousParent;

  void Fields(engine::FieldVisitor& v) override;
  bool Validate(std::string& error) override;
  void Awake() override;
  void LateUpdate() override;

 private:
  engine::Vector3 CurrentPosition() const;
  /// Re-expresses lastPos in the new parent's space so a reparenting is not seen as movement.
  void FollowParentChange();
};

}  // namespace game
